/*
 * Shows the expense codes as a filtered list with a floating entry panel over the controller c.
 * User actions call c, and its changed signal brings everything back through refresh, which
 * redraws the list and the state of the buttons. The panel's fields are loaded once, when it
 * opens, and return to c only through gather, so saving and choosing an account both gather first.
 * The finished signal and the user's own closing meet in done.
 */
#include "treasury/expenses/Tlist_haForm.h"
#include "treasury/expenses/CodeListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tlist_haForm::Tlist_haForm(Tlist_ha &controller, QWidget *parent) : TFirstForm(parent), c(controller)
{
    setWindowTitle(QStringLiteral("                    تنظيم فهرست هزينه ها"));
    resize(640, 460);
    auto *top = new QVBoxLayout(this);
    cb_filter = new QComboBox;
    cb_filter->addItems({QStringLiteral("کد + شرح"), QStringLiteral("کد هزينه"), QStringLiteral("شرح")});
    edt_filter = new QLineEdit;
    edt_filter->setPlaceholderText(QStringLiteral("F12 جستجو "));
    top->addLayout(codelist::row({cb_filter, edt_filter}));
    DBGrid1 = codelist::grid({QStringLiteral("كد هزينه"), QStringLiteral("شـــــــــــرح"), QStringLiteral("جــــمع")});
    top->addWidget(DBGrid1, 1);
    new_1 = new QPushButton(QStringLiteral("جـــديد F2"));
    BitBtn1 = new QPushButton(QStringLiteral("اصلاح F4"));
    del_1 = new QPushButton(QStringLiteral("حــــذف F5"));
    BitBtn4 = new QPushButton(QStringLiteral("انتخاب Enter"));
    quit_1 = new QPushButton(QStringLiteral("خـــروج  Esc"));
    top->addLayout(codelist::row({new_1, BitBtn1, del_1, BitBtn4, quit_1}));

    Panel5 = codelist::floatingPanel(this, 440, 230);
    // floatingPanel must supply a QVBoxLayout here, as the cast does not check it.
    auto *panel = static_cast<QVBoxLayout *>(Panel5->layout());
    edtMoein = codelist::accountEdit();
    btnMoein = new QPushButton(QStringLiteral("..."));
    lbMoeinName = new QLabel;
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("سرفصل معين")), new QLabel(QStringLiteral("کد ")), edtMoein,
                                    btnMoein, lbMoeinName}));
    ComboBox1 = new QComboBox;
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("گروه تفصيلي")), ComboBox1}));
    code_edt = codelist::digitsEdit(10);
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("کد هزينه")), code_edt}));
    Edit1 = new QLineEdit;
    Edit1->setMaxLength(30);
    Edit1->setStyleSheet(codelist::kFocusYellow);
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("شــــرح")), Edit1}));
    maliat_ch = new QCheckBox(QStringLiteral("ماليات ارزش افزوده"));
    panel->addWidget(maliat_ch);
    BitBtn3 = new QPushButton(QStringLiteral("ذخيره  F2"));
    BitBtn2 = new QPushButton(QStringLiteral("انصرافEsc"));
    panel->addLayout(codelist::row({BitBtn3, BitBtn2}));

    connect(cb_filter, &QComboBox::currentIndexChanged, this, [this](int i) { c.setFilterField(i); });
    // Refused text is replaced by the filter the controller kept. setText does not emit
    // textEdited, so this does not run twice.
    connect(edt_filter, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!c.setFilterText(t))
            edt_filter->setText(c.edt_filter);
    });
    // Stores a position among the displayed rows, which refresh takes from c.shown; it is not an
    // index into c.rows.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) { c.current = r; });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { c.BitBtn4Click(); });
    connect(new_1, &QPushButton::clicked, this, [this] { c.new_1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { c.BitBtn1Click(); });
    connect(del_1, &QPushButton::clicked, this, [this] { c.del_1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { c.BitBtn4Click(); });
    connect(quit_1, &QPushButton::clicked, this, &QDialog::reject);
    // gather comes first so that a repaint caused by the choice finds the selected group in c;
    // refresh would otherwise set the group back to the old one.
    connect(btnMoein, &QPushButton::clicked, this, [this] { gather(); c.btnMoeinClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { gather(); c.BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { c.BitBtn2Click(); });
    connect(&c, &Tlist_ha::changed, this, &Tlist_haForm::refresh);
    connect(&c, &Tlist_ha::finished, this, [this](int r) { done(r); });
    // c is a reference, so the form must not stay in use after its controller is destroyed.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);

    // F2 follows the panel: it saves the entry when the panel is open, after gathering the fields,
    // and starts a new one when it is closed.
    bindKey(Qt::Key_F2, [this] {
        if (c.panelShown) {
            gather();
            c.BitBtn3Click();
        } else {
            c.new_1Click();
        }
    });
    bindKey(Qt::Key_F4, [this] { c.BitBtn1Click(); });
    bindKey(Qt::Key_F5, [this] { c.del_1Click(); });
    bindKey(Qt::Key_F12, [this] { edt_filter->setFocus(); });
    // The first Escape cancels an open panel and leaves the window standing; a second one closes
    // the window.
    bindKey(Qt::Key_Escape, [this] {
        if (c.panelShown)
            c.BitBtn2Click();
        else
            reject();
    });
    bindEnter(DBGrid1, [this] { c.BitBtn4Click(); });
    bindWidgetKey(DBGrid1, Qt::Key_Delete, [this] { c.del_1Click(); });
    // Delete in the filter box is bound to the list's delete step too, so a row can be removed
    // without leaving the filter.
    bindWidgetKey(edt_filter, Qt::Key_Delete, [this] { c.del_1Click(); });
    bindWidgetKey(edtMoein, Qt::Key_Plus, [this] { gather(); c.btnMoeinClick(); });
    // Equals is the unshifted plus on many keyboards, so the account choice opens without Shift as
    // well.
    bindWidgetKey(edtMoein, Qt::Key_Equal, [this] { gather(); c.btnMoeinClick(); });
}

// Deleting the direct children here takes their subtrees along, and leaves none for QWidget's
// destructor, which runs only after the members of TFirstForm are gone.
Tlist_haForm::~Tlist_haForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

// Copies what the user can enter, unchecked and as it stands. The account is missing on purpose of
// the data flow: refresh writes it from c, and it is not read back here.
void Tlist_haForm::gather()
{
    c.code_edt = code_edt->text();
    c.Edit1 = Edit1->text();
    c.maliat_ch = maliat_ch->isChecked();
    c.ComboBox1 = ComboBox1->currentIndex();
}

void Tlist_haForm::refresh()
{
    QList<QStringList> cells;
    // Each entry of c.shown is an index into c.rows, so the grid follows the filter's selection:
    // with {2, 5}, the first grid row is c.rows[2].
    for (int i : c.shown) {
        const ExpenseRow &r = c.rows[i];
        cells << QStringList{QString::number(r.code), r.sharh, r.mab};
    }
    codelist::fill(DBGrid1, cells, c.current);
    // The total is filled in for each row and only hidden here, so 2 has to remain its place in
    // the header list and in the cells above.
    DBGrid1->setColumnHidden(2, !c.showTotal);
    // An open panel locks the list, the filter and even the quit button, so the panel has to be
    // saved or cancelled before going on.
    const bool list = !c.panelShown;
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, cb_filter, edt_filter, quit_1})
        w->setEnabled(list);
    new_1->setEnabled(list && c.canNew);
    BitBtn1->setEnabled(list && c.canEdit);
    del_1->setEnabled(list && c.canDelete);
    BitBtn4->setEnabled(list && c.BitBtn4Enabled);
    codelist::fillGroups(ComboBox1, c.groups);
    // Compares the wanted state with the present one, and so must come before setVisible. If the
    // panel is already open the result is false, and the typed code, description and tax mark
    // survive the refresh.
    const bool opening = c.panelShown && !Panel5->isVisible();
    Panel5->setVisible(c.panelShown);
    if (opening) {
        code_edt->setText(c.code_edt);
        Edit1->setText(c.Edit1);
        maliat_ch->setChecked(c.maliat_ch);
        codelist::centre(Panel5, this);
        edtMoein->setFocus();
    }
    // The group, the account and its name come from the controller each time, because they can
    // change while the panel is open. When accountLocked is set, neither the group nor the account
    // button can be used.
    ComboBox1->setCurrentIndex(c.ComboBox1);
    ComboBox1->setEnabled(!c.accountLocked);
    btnMoein->setEnabled(!c.accountLocked);
    edtMoein->setText(c.edtMoein);
    lbMoeinName->setText(c.lbMoeinName);
    codelist::syncSearch(cb_filter, edt_filter, c.cb_filter, c.edt_filter);
}

void Tlist_haForm::FormShow()
{
    c.FormShow();
    edt_filter->setFocus();
}

// Both rejecting the dialog and the controller's finished signal lead here, so FormClose runs
// before the base class ends the dialog.
void Tlist_haForm::done(int result)
{
    c.FormClose();
    TFirstForm::done(result);
}
