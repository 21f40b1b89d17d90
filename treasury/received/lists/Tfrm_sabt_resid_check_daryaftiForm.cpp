/*
 * Builds the receipt dialog's widgets and keeps them in step with a controller that holds the
 * values and takes the decisions. A user action passes through act(): takeInput() copies the
 * widgets into the controller, the controller's handler runs, and refresh() writes the resulting
 * state back. refresh() also runs on the controller's rowsChanged signal and after FormShow().
 * Widgets are registered by name in named_, so the tables and the visibility rules can reach them
 * by string, and filling_ keeps signals raised by that writing from starting another round.
 */
#include "treasury/received/lists/Tfrm_sabt_resid_check_daryaftiForm.h"

#include "treasury/received/lists/AmountColumnProxy.h"
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Query columns that stay visible, with their headings. refresh() hides the whole record first and
// then shows these by name, so a query column not listed here stays hidden. The order on screen is
// the query's, not this table's.
const struct {
    const char *name, *title;
} kChequeColumns[] = {
    {"idcheck", "کد"}, {"checkserinumber", "شماره سری / شماره چک"}, {"duedate", "تاریخ سررسید"},
    {"namepayingperson", "پرداخت کننده"}, {"mabcheck", "مبلغ چك"}, {"bankname", "بانك"}, {"shobename", "شعبه"},
    {"accountnumber", "شماره حساب"}, {"getdate", "تاريخ دریافت"}, {"saiadnumber", "شناسه صیاد"}, {"description", "توضیحات"},
    {"backnumber", "پشت نمره"}, {"isavaldoreh", "اول دوره"},
};

// The text fields with their captions.
const struct {
    // Each entry ties a widget name to a controller member, so takeInput() and refresh() can copy
    // in both directions with one loop. A new text field needs only an entry here, unless leaving
    // it must also call a handler.
    const char *name, *caption;
    QString Tfrm_sabt_resid_check_daryafti::*field;
} kEdits[] = {
    {"edt_residNumber", "شماره رسید :", &Tfrm_sabt_resid_check_daryafti::edt_residNumber},
    {"edt_Resid_Date", "تاریخ رسید :", &Tfrm_sabt_resid_check_daryafti::edt_Resid_Date},
    {"edt_description", "توضیحات :", &Tfrm_sabt_resid_check_daryafti::edt_description},
    {"edt_CodeBes", "", &Tfrm_sabt_resid_check_daryafti::edt_CodeBes},
    {"edt_taf2", "تفصيلي2 :", &Tfrm_sabt_resid_check_daryafti::edt_taf2},
    {"edtKol", "کل :", &Tfrm_sabt_resid_check_daryafti::edtKol},
    {"edtMoein", "معين :", &Tfrm_sabt_resid_check_daryafti::edtMoein},
};

}

// The controller is kept by reference, and its cheques() model is wired straight into the grid, so
// it has to exist for as long as the form does.
Tfrm_sabt_resid_check_daryaftiForm::Tfrm_sabt_resid_check_daryaftiForm(Tfrm_sabt_resid_check_daryafti &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("frm_sabt_resid_check_daryafti"));
    setWindowTitle(QStringLiteral("ثبت رسید چک دریافتی"));
    setLayoutDirection(Qt::RightToLeft);
    resize(980, 560);
    auto *root = new QVBoxLayout(this);
    const auto keep = [this](QWidget *w, const QString &name) {
        w->setObjectName(name);
        named_.insert(name, w);
        return w;
    };
    auto *head = new QGridLayout;
    root->addLayout(head);
    int col = 0;
    for (const auto &e : kEdits) {
        auto *edit = new QLineEdit(this);
        keep(edit, QString::fromLatin1(e.name));
        auto *caption = new QLabel(QString::fromUtf8(e.caption), this);
        // This caption is no fixed text: it takes the controller's lbl_name_Bestankari on each
        // refresh, hence the different name and the empty caption in kEdits.
        if (QLatin1String(e.name) == QLatin1String("edt_CodeBes"))
            keep(caption, QStringLiteral("lbl_name_Bestankari"));
        else
            keep(caption, QStringLiteral("cap_") + QString::fromLatin1(e.name));
        // Four caption and edit pairs fit in a row, two grid columns each. The fifth entry, index
        // 4, lands in row 1, columns 0 and 1. Row 2 holds the combo box, so more than eight
        // entries would run into it.
        const int row = col / 4;
        head->addWidget(caption, row, (col % 4) * 2);
        head->addWidget(edit, row, (col % 4) * 2 + 1);
        ++col;
        // The name is captured by value because the loop variable is gone when the signal fires.
        // Fields without a branch below trigger nothing on leaving; their text reaches the
        // controller with the next act().
        connect(edit, &QLineEdit::editingFinished, this, [this, name = QString::fromLatin1(e.name)] {
            // refresh() can move the focus or disable the box that has it, which makes the box
            // emit editingFinished. Such an exit is not the user's and must not run a handler.
            if (filling_)
                return;
            if (name == QLatin1String("edt_CodeBes"))
                act([this] { controller.edt_CodeBesExit(); });
            else if (name == QLatin1String("edt_taf2"))
                act([this] { controller.edt_taf2Exit(); });
            else if (name == QLatin1String("edtMoein"))
                act([this] { controller.edtMoeinExit(); });
            else if (name == QLatin1String("edt_Resid_Date"))
                act([this] { controller.edt_Resid_DateExit(); });
        });
    }
    qobject_cast<QLineEdit *>(named(QStringLiteral("edt_residNumber")))->setReadOnly(true);
    // With a mask set, QLineEdit emits editingFinished only for input that fills it, so
    // edt_Resid_DateExit() never runs on a half-typed date. The slashes are part of text(), so the
    // controller receives them too.
    qobject_cast<QLineEdit *>(named(QStringLiteral("edt_Resid_Date")))->setInputMask(QStringLiteral("9999/99/99"));
    cbdaryaft = new QComboBox(this);
    keep(cbdaryaft, QStringLiteral("cbdaryaft"));
    cbdaryaft->addItems({QStringLiteral("شخص"), QStringLiteral("هزينه")});
    head->addWidget(cbdaryaft, 2, 0);
    auto *name = new QLabel(this);
    keep(name, QStringLiteral("name_Bes_lbl"));
    head->addWidget(name, 2, 1, 1, 3);
    auto *moeinName = new QLabel(this);
    keep(moeinName, QStringLiteral("lbMoeinName"));
    head->addWidget(moeinName, 2, 4, 1, 3);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    keep(pick, QStringLiteral("btn_select_bank"));
    head->addWidget(pick, 2, 7);
    connect(pick, &QPushButton::clicked, this, [this] { act([this] { controller.btn_select_bankClick(); }); });
    // activated fires only on a user's choice, so the setCurrentIndex() in refresh() does not call
    // cbdaryaftChange().
    connect(cbdaryaft, &QComboBox::activated, this, [this] { act([this] { controller.cbdaryaftChange(); }); });

    DBGrid_ListCheck_TeyDoreh = new QTableView(this);
    DBGrid_ListCheck_TeyDoreh->setObjectName(QStringLiteral("DBGrid_ListCheck_TeyDoreh"));
    DBGrid_ListCheck_TeyDoreh->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_ListCheck_TeyDoreh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The proxy is a child of the grid and is deleted with it; the source model stays with the
    // controller.
    auto *amounts = new AmountColumnProxy(QStringLiteral("mabcheck"), DBGrid_ListCheck_TeyDoreh);
    amounts->setSourceModel(&controller.cheques());
    DBGrid_ListCheck_TeyDoreh->setModel(amounts);
    DBGrid_ListCheck_TeyDoreh->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    root->addWidget(DBGrid_ListCheck_TeyDoreh, 3);
    auto *footer = new QLabel(this);
    keep(footer, QStringLiteral("lbl_footer"));
    root->addWidget(footer);

    DBGridkarmozd = new QTableWidget(this);
    keep(DBGridkarmozd, QStringLiteral("DBGridkarmozd"));
    DBGridkarmozd->setColumnCount(3);
    DBGridkarmozd->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("مبلغ کارمزد"), QStringLiteral("بانک / صندوق")});
    DBGridkarmozd->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    root->addWidget(DBGridkarmozd, 1);
    connect(DBGridkarmozd, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // setItem() in refresh() emits itemChanged as well, and without this test filling the grid
        // would post the fees back. Only column 1, the amount, can be edited.
        if (filling_ || item->column() != 1)
            return;
        // Id and text are taken out before act() because a refresh replaces the row's items, after
        // which the item pointer is no longer valid.
        const qint64 id = DBGridkarmozd->item(item->row(), 0)->text().toLongLong();
        act([this, id, text = item->text()] { controller.karmozdRowPosted(id, text); });
    });

    auto *average = new QLabel(this);
    keep(average, QStringLiteral("lbl_rass_checkha"));
    root->addWidget(average);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *add = new QPushButton(QStringLiteral("افزودن چک"), this);
    keep(add, QStringLiteral("btn_AddCheck"));
    auto *remove = new QPushButton(QStringLiteral("حذف چک"), this);
    keep(remove, QStringLiteral("btn_RemoveCheck"));
    auto *save = new QPushButton(QStringLiteral("ثبت رسید   F2"), this);
    keep(save, QStringLiteral("btn_save"));
    auto *close = new QPushButton(QStringLiteral("خروج   ESC"), this);
    for (QPushButton *b : {add, remove, save, close})
        buttons->addWidget(b);
    connect(add, &QPushButton::clicked, this, [this] { act([this] { controller.btn_AddCheckClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { act([this] { controller.btn_RemoveCheckClick(); }); });
    // Shared by the button and F2. The dialog closes only when btn_saveClick() has set ModalResult
    // to 1; after a refused save it stays open with the controller's values.
    const auto saveNow = [this] {
        act([this] { controller.btn_saveClick(); });
        if (controller.ModalResult == 1)
            accept();
    };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, saveNow);
    // "+" in the code and detail-2 boxes opens their pickers.
    bindWidgetKey(named(QStringLiteral("edt_CodeBes")), Qt::Key_Plus, [this] { act([this] { controller.btn_select_bankClick(); }); });
    bindWidgetKey(named(QStringLiteral("edt_taf2")), Qt::Key_Plus, [this] { act([this] { controller.btn_select_Taf2Click(); }); });
    connect(&controller, &Tfrm_sabt_resid_check_daryafti::rowsChanged, this, &Tfrm_sabt_resid_check_daryaftiForm::refresh);
}

// Cuts the link before the members are destroyed. QObject's own disconnect comes later, and a
// rowsChanged in between would call refresh() on a form that has already lost named_.
Tfrm_sabt_resid_check_daryaftiForm::~Tfrm_sabt_resid_check_daryaftiForm() { disconnect(&controller, nullptr, this, nullptr); }

// The order is fixed: the handler must see what is on screen, and the refresh must come after it
// to show corrected or cleared fields. It also runs after a refusal, which puts the focus where
// the controller asked for it.
template <class F>
void Tfrm_sabt_resid_check_daryaftiForm::act(F &&handler)
{
    takeInput();
    handler();
    refresh();
}

void Tfrm_sabt_resid_check_daryaftiForm::takeInput()
{
    if (filling_)
        return;
    // Copies every field, not just the one that fired, since a handler may read several of them.
    for (const auto &e : kEdits)
        controller.*e.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(e.name)))->text();
    controller.cbdaryaft = cbdaryaft->currentIndex();
    // With no current cell the controller keeps the row it had before.
    if (DBGrid_ListCheck_TeyDoreh->currentIndex().isValid())
        controller.selectedRow = DBGrid_ListCheck_TeyDoreh->currentIndex().row();
}

void Tfrm_sabt_resid_check_daryaftiForm::FormShow()
{
    // The controller sets its starting state first; refreshing before that would show the old
    // values.
    controller.FormShow();
    refresh();
}

// Redraws the form from the controller alone. It can be called at any time, but text typed and not
// yet taken by takeInput() is overwritten.
void Tfrm_sabt_resid_check_daryaftiForm::refresh()
{
    // A signal raised while the widgets are being filled may lead back here; the outer call is
    // already doing the work.
    if (filling_)
        return;
    filling_ = true;
    Tfrm_sabt_resid_check_daryafti &c = controller;
    setWindowTitle(c.Caption.isEmpty() ? QStringLiteral("ثبت رسید چک دریافتی") : c.Caption);
    for (const auto &e : kEdits)
        qobject_cast<QLineEdit *>(named(QString::fromLatin1(e.name)))->setText(c.*e.field);
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_name_Bestankari")))->setText(c.lbl_name_Bestankari);
    qobject_cast<QLabel *>(named(QStringLiteral("name_Bes_lbl")))->setText(c.name_Bes_lbl);
    qobject_cast<QLabel *>(named(QStringLiteral("lbMoeinName")))->setText(c.lbMoeinName);
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_rass_checkha")))->setText(c.lbl_rass_checkha);
    cbdaryaft->setCurrentIndex(c.cbdaryaft);
    // The form has no widget for this panel, so its state is applied to the members one by one. A
    // member with a flag of its own needs both: cbdaryaft shows only if the panel and cbdaryaft
    // are shown.
    const bool target = c.shown(QStringLiteral("pbl_ToBankAndCash"));
    for (const char *n : {"edt_CodeBes", "lbl_name_Bestankari", "name_Bes_lbl", "btn_select_bank"})
        named(QString::fromLatin1(n))->setVisible(target);
    cbdaryaft->setVisible(target && c.shown(QStringLiteral("cbdaryaft")));
    for (const char *n : {"edt_taf2", "cap_edt_taf2"})
        named(QString::fromLatin1(n))->setVisible(target && c.shown(QStringLiteral("edt_taf2")));
    for (const char *n : {"edtKol", "edtMoein", "lbMoeinName", "cap_edtKol", "cap_edtMoein"})
        named(QString::fromLatin1(n))->setVisible(c.shown(QStringLiteral("pnl_hesabdari")));
    // Enabling follows the same rule: a disabled panel disables the code box and its button
    // whatever their own flags say.
    const bool targetOn = c.enabled(QStringLiteral("pbl_ToBankAndCash"));
    named(QStringLiteral("edt_CodeBes"))->setEnabled(targetOn && c.enabled(QStringLiteral("edt_CodeBes")));
    named(QStringLiteral("btn_select_bank"))->setEnabled(targetOn && c.enabled(QStringLiteral("btn_select_bank")));
    named(QStringLiteral("edt_Resid_Date"))->setEnabled(c.enabled(QStringLiteral("edt_Resid_Date")));
    for (const char *n : {"btn_AddCheck", "btn_RemoveCheck", "btn_save"}) {
        named(QString::fromLatin1(n))->setVisible(c.shown(QString::fromLatin1(n)));
        named(QString::fromLatin1(n))->setEnabled(c.enabled(QString::fromLatin1(n)));
    }
    QSqlQueryModel &m = c.cheques();
    const QSqlRecord rec = m.record();
    // A new query may bring other columns, so hiding starts from zero each time.
    for (int i = 0; i < rec.count(); ++i)
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(i, true);
    for (const auto &col : kChequeColumns) {
        const int i = rec.indexOf(QString::fromLatin1(col.name));
        // A query without this column is accepted, and its heading is left out.
        if (i < 0)
            continue;
        m.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(col.title));
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(i, false);
    }
    Money total;
    // An amount that Money::parse rejects adds nothing to the sum, yet its row still counts: two
    // rows of 500 and one unreadable amount give a count of 3 and a sum of 1000.
    for (int r = 0; r < m.rowCount(); ++r)
        total += Money::parse(m.record(r).value(QStringLiteral("mabcheck")).toString()).value_or(Money());
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_footer")))->setText(QStringLiteral("تعداد: %1   جمع مبلغ: %2").arg(m.rowCount()).arg(total.toString(0)));
    DBGridkarmozd->setVisible(c.shown(QStringLiteral("DBGridkarmozd")));
    QSqlQueryModel &f = c.fees();
    DBGridkarmozd->setRowCount(f.rowCount());
    for (int r = 0; r < f.rowCount(); ++r) {
        // Fees are read by position, so the query must deliver id, amount and bank in this order.
        const QSqlRecord fr = f.record(r);
        auto *id = new QTableWidgetItem(fr.value(0).toString());
        // Enabled alone leaves out the editable flag. The id must not change, as the itemChanged
        // handler uses it to find the fee.
        id->setFlags(Qt::ItemIsEnabled);
        auto *amount = new QTableWidgetItem(Money::parse(fr.value(1).toString()).value_or(Money()).toString(0));
        // A new item is editable by default, so only the disabled case needs its flags cut down.
        if (!c.enabled(QStringLiteral("DBGridkarmozd")))
            amount->setFlags(Qt::ItemIsEnabled);
        auto *bank = new QTableWidgetItem(fr.value(2).toString());
        bank->setFlags(Qt::ItemIsEnabled);
        DBGridkarmozd->setItem(r, 0, id);
        DBGridkarmozd->setItem(r, 1, amount);
        DBGridkarmozd->setItem(r, 2, bank);
    }
    // One-time request from the controller. It is cleared after use, otherwise each later refresh
    // would pull the cursor back to the same box.
    if (!c.focused.isEmpty()) {
        if (QWidget *w = named(c.focused))
            w->setFocus();
        c.focused.clear();
    }
    // Reset only after setFocus(), because the box losing the focus emits editingFinished, which
    // has to be ignored too.
    filling_ = false;
}
