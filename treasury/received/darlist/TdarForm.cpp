/*
 * Shows the receipt voucher list as a window over Tdar, which holds the state. A control writes
 * its value into the controller's filter and calls the matching handler; refresh then copies the
 * controller's state back to the widgets, so changes the controller made itself, such as a range
 * put back, appear too. The constructor sets the controller's hooks and the destructor clears
 * them, so the controller must outlive the form. The editor's view is made at its first opening
 * and reused, and its closing enables and reloads the list.
 */
#include "treasury/received/darlist/TdarForm.h"
#include "core/ui/Captions.h"

#include "core/values/Amounts.h"
#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"
#include "treasury/received/darlist/Tdar.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace dar_form_detail {

// The amounts in money format, grouped without decimals.
class AmountsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the displayed text is changed; other roles get the raw value. The field is found by
    // name, since its position depends on the statement. A null amount stays blank, while text
    // that does not parse shows as zero. The cast requires the source model to be a
    // QSqlQueryModel.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || !sourceModel())
            return v;
        const QString field = static_cast<QSqlQueryModel *>(sourceModel())->record().fieldName(index.column());
        if (field == QLatin1String("mab") && !v.isNull())
            return TAmounts::vel1(Money::parse(v.toString()).value_or(Money()).toString(0));
        return v;
    }
};

}

// Builds the widgets and connections once, without data: the combo items and the rows come with
// FormShow at the first showing. The object names matter, because focus requests and button states
// from the controller find their widgets by name.
TdarForm::TdarForm(Tdar &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("dar"));
    setWindowTitle(QStringLiteral("اسناد دریافتی"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 600);
    CtrlSOpensLayoutSettings = true;
    auto *root = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    root->addLayout(filters);
    CheckBox1 = new QCheckBox(this);
    Captions::setCaption(CheckBox1, QStringLiteral("&محدوديت"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto *fromLabel = new QLabel(QStringLiteral("از"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    auto *toLabel = new QLabel(QStringLiteral("تا"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    MaskEdit1 = edit("MaskEdit1");
    MaskEdit2 = edit("MaskEdit2");
    // Each 9 demands a digit, so Qt emits editingFinished only for a complete date; boundExit then
    // judges the date itself.
    for (QLineEdit *d : {MaskEdit1, MaskEdit2})
        d->setInputMask(QStringLiteral("9999/99/99"));
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    filters->addWidget(CheckBox1);
    filters->addWidget(ComboBox1);
    filters->addWidget(fromLabel);
    // The three lower bounds share one place in the row, as do the three upper ones below;
    // showBounds leaves at most one of each visible.
    for (QLineEdit *e : {MaskEdit1, Edit1, Edit3})
        filters->addWidget(e);
    filters->addWidget(toLabel);
    for (QLineEdit *e : {MaskEdit2, Edit2, Edit4})
        filters->addWidget(e);
    auto *searchLabel = new QLabel(QStringLiteral("جستجو F12"), this);
    searchLabel->setObjectName(QStringLiteral("Label3"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Edit5 = edit("Edit5");
    filters->addWidget(searchLabel);
    filters->addWidget(ComboBox2);
    filters->addWidget(Edit5, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *amounts = new dar_form_detail::AmountsModel(this);
    // The controller runs its queries into this same model object, so the grid is attached once
    // and follows each reload.
    amounts->setSourceModel(&controller.sql1);
    DBGrid1->setModel(amounts);
    sortByTitles(*DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    root->addWidget(DBGrid1, 1);
    footer = new QLabel(this);
    footer->setObjectName(QStringLiteral("footer"));
    root->addWidget(footer);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    const auto button = [&](const char *name, const char *text, std::function<void()> handler) {
        auto *b = new QPushButton(this);
        Captions::setCaption(b, QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        // refresh follows each handler, because a handler changes only the controller and the
        // widgets would otherwise show the old state.
        connect(b, &QPushButton::clicked, this, [this, handler] {
            handler();
            refresh();
        });
    };
    button("BitBtn1", "F2 جديد", [this] { controller.BitBtn1Click(); });
    button("BitBtn4", "F3 بازبيني", [this] { controller.BitBtn4Click(); });
    button("BitBtn2", "F4 اصلاح", [this] { controller.BitBtn2Click(); });
    button("BitBtn3", "F5 حذف", [this] { controller.BitBtn3Click(); });
    button("BitBtn7", "F6 پيش نمايش", [this] { controller.BitBtn7Click(); });
    button("BitBtn5", "F7 چاپ", [this] { controller.BitBtn5Click(); });
    button("BitBtn8", "F8 چاپ ليست", [this] { controller.BitBtn8Click(); });
    button("Gozareshsaze2", "&گزارش ساز ", [this] { controller.Gozareshsaze2Click(); });
    button("excel_btn", "خروجی اکسل", [this] { excel_btnClick(); });
    button("BitBtn6", "Esc خروج", [this] { close(); });
    // The function keys go through FormKeyDown and not straight to the handlers, so a key respects
    // the disabled state of its button.
    for (int key : {int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F4), int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7), int(Qt::Key_F8),
                    int(Qt::Key_F11), int(Qt::Key_F12)})
        bindKey(key, [this, key] {
            controller.FormKeyDown(key);
            refresh();
            // The controller only names the widget that should have the focus; F12, for example,
            // names Edit5.
            if (QWidget *w = findChild<QWidget *>(controller.focused))
                w->setFocus();
        });
    // Esc closes the window directly, and closeEvent then tells the controller.
    bindKey(Qt::Key_Escape, [this] { close(); });
    for (QLineEdit *e : {MaskEdit1, MaskEdit2, Edit1, Edit2, Edit3, Edit4, Edit5}) {
        bindWidgetKey(e, Qt::Key_Up, [this] { focusPreviousChild(); });
        bindWidgetKey(e, Qt::Key_Down, [this] { DBGrid1->setFocus(); });
    }

    // toggled also fires when code changes the box, which is why refresh blocks its signals. The
    // combo boxes use activated, which reports only the user's choice.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        controller.filter.restricted = on;
        controller.CheckBox1Click();
        refresh();
    });
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        // The index is the enum value, so this relies on the order of Tdar::restrictionItems; the
        // search box below relies on searchItems in the same way.
        controller.filter.kind = darlist::Restriction(i);
        controller.ComboBox1Change();
        refresh();
    });
    connect(ComboBox2, &QComboBox::activated, this, [this](int i) {
        controller.filter.search = darlist::Search(i);
        controller.searchKindChange();
        refresh();
    });
    connect(Edit5, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The whole text is filtered, so pasted text is covered as well: "12a3" in a number search
        // becomes "123", and refresh writes that back into the field.
        QString kept;
        for (QChar ch : text)
            if (controller.searchAccepts(ch))
                kept += ch;
        controller.filter.text = kept;
        controller.searchTextChange();
        refresh();
    });
    // Ties each field to its member of the filter and to the bound reported on leaving it, so that
    // one loop can connect all six.
    const struct {
        QLineEdit *edit;
        QString darlist::Filter::*field;
        Tdar::Bound bound;
        bool amount;
    } bounds[] = {
        {MaskEdit1, &darlist::Filter::fromDate, Tdar::Bound::FromDate, false},
        {MaskEdit2, &darlist::Filter::toDate, Tdar::Bound::ToDate, false},
        {Edit1, &darlist::Filter::fromAmount, Tdar::Bound::FromAmount, true},
        {Edit2, &darlist::Filter::toAmount, Tdar::Bound::ToAmount, true},
        {Edit3, &darlist::Filter::fromNumber, Tdar::Bound::FromNumber, false},
        {Edit4, &darlist::Filter::toNumber, Tdar::Bound::ToNumber, false},
    };
    for (const auto &b : bounds) {
        // Copies for the lambdas, which live on after this local table is gone.
        QLineEdit *e = b.edit;
        const auto field = b.field;
        const Tdar::Bound bound = b.bound;
        if (e != MaskEdit1 && e != MaskEdit2)
            e->setValidator(nullptr);
        if (b.amount)
            connect(e, &QLineEdit::textEdited, this, [e](const QString &t) {
                // Dropping everything but digits removes the old separators, so the grouping is
                // done afresh: "1,2345" becomes "12345" and then "12,345". setText does not emit
                // textEdited, so the handler does not call itself.
                QString digits;
                for (QChar ch : t)
                    if (ch.isDigit())
                        digits += ch;
                e->setText(ReceiptBalance::grouped(digits));
            });
        else if (e != MaskEdit1 && e != MaskEdit2)
            connect(e, &QLineEdit::textEdited, this, [e](const QString &t) {
                QString digits;
                for (QChar ch : t)
                    if (ch.isDigit())
                        digits += ch;
                e->setText(digits);
            });
        connect(e, &QLineEdit::editingFinished, this, [this, e, field, bound] {
            // The filter must hold the new text before boundExit, which reads the bound from
            // there. refresh then shows what became of it, such as "0" for a blank amount.
            controller.filter.*field = e->text();
            const bool left = controller.boundExit(bound);
            refresh();
            // Last, after refresh, so that a refused date gets the focus back with its field
            // already up to date.
            if (!left)
                e->setFocus();
        });
    }
    // Must come after setModel, which gives the grid its selection model. When there is no current
    // index the row is -1, and setCurrentRow ignores it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &at) { controller.setCurrentRow(at.row()); });

    // New, review and edit use the first hook and go on at once; the instalment receipt uses the
    // second and waits until the editor is closed.
    controller.showEditor = [this] { openEditor(false); };
    controller.showEditorModal = [this] { openEditor(true); };
    controller.closeList = [this] { close(); };
}

// The hooks capture this form, so they must be emptied before it goes. The editor's view has no
// parent, so Qt would not free it with the form.
TdarForm::~TdarForm()
{
    controller.showEditor = nullptr;
    controller.showEditorModal = nullptr;
    controller.closeList = nullptr;
    delete editorView.data();
}

// The combo boxes are filled before refresh, which sets their index and needs the items to be
// there. The second number is offered only when its setting is on.
void TdarForm::FormShow()
{
    CheckBox1->setChecked(controller.filter.restricted);
    ComboBox1->clear();
    ComboBox1->addItems(Tdar::restrictionItems(controller.secondNumberShown()));
    ComboBox2->clear();
    ComboBox2->addItems(Tdar::searchItems(controller.secondNumberShown()));
    controller.FormShow();
    refresh();
}

void TdarForm::showEvent(QShowEvent *event)
{
    TFirstForm::showEvent(event);
    // Qt sends a show event each time the window appears. Running FormShow again would put the
    // dates back to today and reload the list, so it is done once.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
        // After FormShow, because the grid has no columns to restore until the first query has
        // run.
        SaveRestoreGridLayout(this, CurrentUser.Code);
        controller.is_first = false;
    }
}

void TdarForm::closeEvent(QCloseEvent *event)
{
    // Empties the model and clears the editor's instalment mark, so the rows are gone once the
    // window has closed.
    controller.FormClose();
    TFirstForm::closeEvent(event);
}

void TdarForm::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    // Without columns the stored width is kept, so the first resize after a query hands out the
    // whole difference.
    const int columns = DBGrid1->model() ? DBGrid1->model()->columnCount() : 0;
    if (columns == 0)
        return;
    // Spreads the change of width evenly over the columns. From 790 to 1010 with 11 columns it is
    // 220 / 11, so each visible column grows by 20; a shrinking window gives a negative share, and
    // no column goes below 20.
    const int grown = qRound(double(DBGrid1->width() - controller.Size) / columns);
    controller.Size = DBGrid1->width();
    if (grown == 0)
        return;
    for (int c = 0; c < columns; ++c)
        if (!DBGrid1->isColumnHidden(c))
            DBGrid1->setColumnWidth(c, std::max(20, DBGrid1->columnWidth(c) + grown));
}

// With the restriction off no bound is shown, and with it on just the pair of the chosen kind.
// Number and second number share Edit3 and Edit4, and with them the same two filter members.
void TdarForm::showBounds()
{
    const bool on = controller.filter.restricted;
    const darlist::Restriction kind = controller.filter.kind;
    MaskEdit1->setVisible(on && kind == darlist::Restriction::Date);
    MaskEdit2->setVisible(on && kind == darlist::Restriction::Date);
    Edit1->setVisible(on && kind == darlist::Restriction::Amount);
    Edit2->setVisible(on && kind == darlist::Restriction::Amount);
    const bool numbers = kind == darlist::Restriction::Number || kind == darlist::Restriction::SecondNumber;
    Edit3->setVisible(on && numbers);
    Edit4->setVisible(on && numbers);
    ComboBox1->setVisible(on);
    for (const char *l : {"Label1", "Label2"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(l)))
            w->setVisible(on);
}

// Copies the controller's state to the widgets and never the other way, so it may be called after
// any change.
void TdarForm::refresh()
{
    const darlist::Filter &f = controller.filter;
    {
        // Without the blockers, setChecked could run the box's handler, which puts the kind back
        // to date, reloads and calls refresh again.
        const QSignalBlocker a(CheckBox1), b(ComboBox1), c(ComboBox2);
        CheckBox1->setChecked(f.restricted);
        ComboBox1->setCurrentIndex(int(f.kind));
        ComboBox2->setCurrentIndex(int(f.search));
    }
    MaskEdit1->setText(f.fromDate);
    MaskEdit2->setText(f.toDate);
    Edit1->setText(f.fromAmount);
    Edit2->setText(f.toAmount);
    Edit3->setText(f.fromNumber);
    Edit4->setText(f.toNumber);
    // setText moves the cursor to the end, so the field is written only when the text differs;
    // otherwise typing in the middle of a word would jump.
    if (Edit5->text() != f.text)
        Edit5->setText(f.text);
    showBounds();
    const QSqlRecord record = controller.sql1.record();
    const auto &columns = Tdar::gridColumns();
    // Hide everything first, then bring back the listed columns, so that codes the statement
    // returns for the program's own use stay out of sight.
    for (int c = 0; c < record.count(); ++c)
        DBGrid1->setColumnHidden(c, true);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = record.indexOf(columns[i].first);
        if (c < 0)
            continue;
        const bool currency = columns[i].first == QLatin1String("arz") || columns[i].first == QLatin1String("namearz");
        const bool second = columns[i].first == QLatin1String("num");
        DBGrid1->setColumnHidden(c, (currency && !controller.currencyColumnsShown()) || (second && !controller.secondNumberShown()));
        controller.sql1.setHeaderData(c, Qt::Horizontal, columns[i].second);
        // Places are filled from the left: once column i is moved to place i, later moves happen
        // to its right and leave it there. The current place is asked each time because earlier
        // moves shift it.
        DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(c), i);
    }
    if (controller.row >= 0)
        DBGrid1->selectRow(controller.row);
    footer->setText(QStringLiteral("تعداد: %1    جمع مبلغ: %2")
                        .arg(controller.sql1.rowCount())
                        .arg(ReceiptBalance::grouped(controller.columnSum(QStringLiteral("mab")).toString())));
    // The buttons follow the controller's flags by name; a control it has no entry for counts as
    // enabled.
    for (const char *b : {"BitBtn1", "BitBtn4", "BitBtn2", "BitBtn3", "BitBtn7", "BitBtn5", "BitBtn8", "Gozareshsaze2"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(b)))
            w->setEnabled(controller.enabled(QString::fromLatin1(b)));
    // The controller clears Enabled when a new voucher is started. With no editor view there is
    // nothing whose closing would set it again, so the list then stays usable.
    setEnabled(controller.Enabled || !editorView);
}

void TdarForm::openEditor(bool modal)
{
    if (!dar_s)
        return;
    if (!editorView) {
        // Connected once, with the view (Qt refuses a unique connection to a lambda, which left
        // the list disabled after the voucher closed).
        editorView = new Tdar_sForm(*dar_s, nullptr);
        connect(dar_s.data(), &Tdar_s::finished, editorView.data(), [this](int) {
            // The editor's controller ends the voucher and the view follows; closing the dialog
            // raises its own finished signal, handled below.
            if (editorView)
                editorView->close();
        });
        connect(editorView.data(), &QDialog::finished, this, [this](int) {
            // Enabled comes first, because refresh reads it to unlock the list. The current code
            // is read before the reload replaces the rows, so the same voucher stays current if it
            // is still listed.
            controller.Enabled = true;
            controller.ApplyFilter(controller.currentCode());
            refresh();
        });
    }
    // Needed at each opening, since the view is reused and must take up the voucher now loaded.
    editorView->FormShow();
    if (modal) {
        runModal(*editorView);
    } else {
        // The modal branch holds the user by itself. Here the list is disabled instead, until the
        // finished handler above enables it; raise brings forward a view that was already open.
        setEnabled(false);
        editorView->show();
        editorView->raise();
    }
}

void TdarForm::excel_btnClick()
{
    // An empty list exports nothing. The grid is passed as it stands, while the controller only
    // says whether there are rows.
    if (controller.excel_btnClick())
        TFmainReports::ExitExcel(DBGrid1, this);
}
