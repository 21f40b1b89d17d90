/*
 * Shows the income codes as a list with a floating entry panel, both driven by the controller c.
 * Buttons and keys call c; c answers with its changed signal, which makes refresh repaint the
 * window, or with finished, which closes it. What the user types in the panel stays in the widgets
 * until gather copies it to c, so gather has to run before a call that uses those fields. Closing
 * goes through done, which tells the controller first.
 */
#include "treasury/expenses/Tlist_daForm.h"
#include "core/db/LookupServices.h"
#include "treasury/expenses/CodeListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// All widgets are created and filled before any signal is connected. Adding the first items to
// ComboBox1 changes its index from -1 to 0, and that must not reach the controller as a search
// choice.
Tlist_daForm::Tlist_daForm(Tlist_da &controller, QWidget *parent) : TFirstForm(parent), c(controller)
{
    setWindowTitle(QStringLiteral("                    تنظيم فهرست ساير درآمدها"));
    setFixedSize(760, 500);
    auto *top = new QVBoxLayout(this);
    ComboBox1 = new QComboBox;
    ComboBox1->addItems({QStringLiteral("کد"), QStringLiteral("کد اختصاري"), QStringLiteral("شرح")});
    Edit6 = new QLineEdit;
    Edit6->setPlaceholderText(QStringLiteral("F12 جستجو "));
    btn_level_daramad = new QPushButton(QStringLiteral("سطوح محاسباتی"));
    top->addLayout(codelist::row({ComboBox1, Edit6, btn_level_daramad}));
    DBGrid1 = codelist::grid({QStringLiteral("كد"), QStringLiteral("کد اختصاري"), QStringLiteral("شـــــــــــرح"),
                              QStringLiteral("زمان"), QStringLiteral("قيمت 1"), QStringLiteral("قيمت2"),
                              QStringLiteral("سطح محاسباتی")});
    top->addWidget(DBGrid1, 1);
    NEW_1 = new QPushButton(QStringLiteral("جديد F2"));
    BitBtn1 = new QPushButton(QStringLiteral("اصلاح   F3"));
    del_1 = new QPushButton(QStringLiteral("حـــذف F5"));
    BitBtn4 = new QPushButton(QStringLiteral("انتخاب Enter"));
    quit_1 = new QPushButton(QStringLiteral("خــروج Esc"));
    top->addLayout(codelist::row({NEW_1, BitBtn1, del_1, BitBtn4, quit_1}));

    Panel5 = codelist::floatingPanel(this, 520, 356);
    Panel5->setWindowTitle(QStringLiteral("اطلاعات درآمد و خدمات"));
    // The cast is unchecked, so it relies on floatingPanel giving the panel a QVBoxLayout.
    auto *panel = static_cast<QVBoxLayout *>(Panel5->layout());
    edtMoein = codelist::accountEdit();
    btnMoein = new QPushButton(QStringLiteral("..."));
    lbMoeinName = new QLabel;
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("سرفصل معين")), edtMoein, btnMoein, lbMoeinName}));
    ComboBox2 = new QComboBox;
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("گروه تفضيلي")), ComboBox2}));
    Edit1 = new QLineEdit;
    Edit1->setMaxLength(100);
    Edit1->setStyleSheet(codelist::kFocusYellow);
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("شــــرح")), Edit1}));
    Edit2 = codelist::digitsEdit(9);
    Edit3 = new QLineEdit;
    Edit3->setMaxLength(20);
    Edit3->setStyleSheet(codelist::kFocusYellow);
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("زمان")), Edit2, new QLabel(QStringLiteral("(دقيقه)")),
                                    new QLabel(QStringLiteral("کد اختصاري")), Edit3}));
    Edit4 = codelist::digitsEdit(24);
    Edit5 = codelist::digitsEdit(24);
    // Prices take digit groups as they are typed.
    for (QLineEdit *price : {Edit4, Edit5}) {
        // The field has to hold commas as well as digits, so the validator that came with it is
        // removed.
        price->setValidator(nullptr);
        // Old commas are removed before grouping anew: typing 5 after "1,234" gives "1,2345",
        // which becomes "12345" and then "12,345". setText does not emit textEdited, so the
        // handler does not call itself.
        connect(price, &QLineEdit::textEdited, price, [price](const QString &t) {
            price->setText(TLookupServices::delv(QString(t).remove(QLatin1Char(','))));
        });
    }
    panel->addLayout(codelist::row({new QLabel(QStringLiteral("قيمت 1")), Edit4, new QLabel(QStringLiteral("قيمت2")), Edit5}));
    maliat_ch = new QCheckBox(QStringLiteral("ماليات ارزش افزوده"));
    panel->addWidget(maliat_ch);
    moadian_box = new QGroupBox(QStringLiteral("اطلاعات سامانه مودیان"));
    auto *box = new QVBoxLayout(moadian_box);
    sstid_moadain = new QLineEdit;
    sstt_moadain = new QLineEdit;
    mu_moadain = new QLineEdit;
    box->addLayout(codelist::row({new QLabel(QStringLiteral("شناسه خدمات")), sstid_moadain}));
    box->addLayout(codelist::row({new QLabel(QStringLiteral("شرح خدمات")), sstt_moadain}));
    box->addLayout(codelist::row({new QLabel(QStringLiteral("کد واحد")), mu_moadain}));
    panel->addWidget(moadian_box);
    BitBtn3 = new QPushButton(QStringLiteral("ذخيره F2"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف Esc"));
    panel->addLayout(codelist::row({BitBtn3, BitBtn2}));

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        c.setSearchField(i);
        Edit6->setFocus();
    });
    // If the controller rejects the text, the box is put back to the search text it still holds.
    connect(Edit6, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!c.setSearchText(t))
            Edit6->setText(c.Edit6);
    });
    // The row number is a position in c.shown, not in c.rows, because refresh adds one grid row
    // per entry of c.shown. It is -1 when the grid has no current cell.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) { c.current = r; });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { c.BitBtn4Click(); });
    connect(btn_level_daramad, &QPushButton::clicked, this, [this] { c.btn_level_daramadClick(); });
    connect(NEW_1, &QPushButton::clicked, this, [this] { c.NEW_1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { c.BitBtn1Click(); });
    connect(del_1, &QPushButton::clicked, this, [this] { c.del_1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { c.BitBtn4Click(); });
    connect(quit_1, &QPushButton::clicked, this, &QDialog::reject);
    // The typed fields are handed over first, because the controller knows them only through
    // gather. The group in particular would be lost otherwise, since refresh sets it again from c.
    connect(btnMoein, &QPushButton::clicked, this, [this] { gather(); c.btnMoeinClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { gather(); c.BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { c.BitBtn2Click(); });
    connect(&c, &Tlist_da::changed, this, &Tlist_daForm::refresh);
    // The call goes through the done override, so a close requested by the controller also runs
    // FormClose.
    connect(&c, &Tlist_da::finished, this, [this](int r) { done(r); });
    // The form holds c by reference and cannot work without it, so it is deleted once the
    // controller is gone.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);

    // With the panel open, F2 does the same as the save button, including the gather before it;
    // with the panel closed it opens a new entry.
    bindKey(Qt::Key_F2, [this] {
        if (c.panelShown) {
            gather();
            c.BitBtn3Click();
        } else {
            c.NEW_1Click();
        }
    });
    bindKey(Qt::Key_F3, [this] { c.BitBtn1Click(); });
    bindKey(Qt::Key_F5, [this] { c.del_1Click(); });
    bindKey(Qt::Key_F11, [this] { ComboBox1->setFocus(); });
    bindKey(Qt::Key_F12, [this] { Edit6->setFocus(); });
    // Escape goes back one level at a time: it cancels the open panel first, and only closes the
    // window when no panel is shown.
    bindKey(Qt::Key_Escape, [this] {
        if (c.panelShown)
            c.BitBtn2Click();
        else
            reject();
    });
    bindEnter(DBGrid1, [this] { c.BitBtn4Click(); });
    bindEnter(Edit6, [this] { DBGrid1->setFocus(); });
    bindWidgetKey(Edit6, Qt::Key_Down, [this] { DBGrid1->setFocus(); });
    bindWidgetKey(DBGrid1, Qt::Key_Delete, [this] { c.del_1Click(); });
    // On many keyboards plus is Shift with the equals key, so binding both lets the key open the
    // account choice with or without Shift.
    bindWidgetKey(edtMoein, Qt::Key_Plus, [this] { gather(); c.btnMoeinClick(); });
    bindWidgetKey(edtMoein, Qt::Key_Equal, [this] { gather(); c.btnMoeinClick(); });
}

// Left to Qt, the children would be deleted in QWidget's destructor, after the members of
// TFirstForm are gone. Direct children are enough, as each deletes its own subtree.
Tlist_daForm::~Tlist_daForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

// Copies the panel to the controller as typed: a price shown as "12,345" is passed with its comma.
// The account field is not copied, because its text comes from the controller in refresh.
void Tlist_daForm::gather()
{
    c.Edit1 = Edit1->text();
    c.Edit2 = Edit2->text();
    c.Edit3 = Edit3->text();
    c.Edit4 = Edit4->text();
    c.Edit5 = Edit5->text();
    c.maliat_ch = maliat_ch->isChecked();
    c.ComboBox2 = ComboBox2->currentIndex();
    c.sstid_moadain = sstid_moadain->text();
    c.sstt_moadain = sstt_moadain->text();
    c.mu_moadain = mu_moadain->text();
}

void Tlist_daForm::refresh()
{
    QList<QStringList> cells;
    // c.shown holds indexes into c.rows. If it is {4, 7}, grid row 1 shows c.rows[7].
    for (int i : c.shown) {
        const IncomeRow &r = c.rows[i];
        cells << QStringList{QString::number(r.code), r.ektesar, r.sharh, QString::number(r.time), r.gey1, r.gey2,
                             r.isContainLevel ? QStringLiteral("✓") : QString()};
    }
    codelist::fill(DBGrid1, cells, c.current);
    // While the panel is open the list, the search and the list buttons are disabled, so the row
    // being edited cannot be changed underneath it. With the panel closed, the controller's own
    // flags decide for new, edit, delete and choose.
    const bool list = !c.panelShown;
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, ComboBox1, Edit6, quit_1})
        w->setEnabled(list);
    NEW_1->setEnabled(list && c.canNew);
    BitBtn1->setEnabled(list && c.canEdit);
    del_1->setEnabled(list && c.canDelete);
    BitBtn4->setEnabled(list && c.BitBtn4Enabled);
    btn_level_daramad->setVisible(c.levelButtonShown);
    btn_level_daramad->setEnabled(list);
    moadian_box->setVisible(c.showTax);
    // Without the tax box the panel needs less height; 356 is the size it was created with.
    Panel5->setFixedHeight(c.showTax ? 356 : 240);
    codelist::fillGroups(ComboBox2, c.groups);
    // This must be worked out before setVisible, after which the panel would no longer count as
    // newly opened. The fields in the block below are loaded on opening only, so a later refresh
    // does not overwrite what the user has typed.
    const bool opening = c.panelShown && !Panel5->isVisible();
    Panel5->setVisible(c.panelShown);
    if (opening) {
        Edit1->setText(c.Edit1);
        Edit2->setText(c.Edit2);
        Edit3->setText(c.Edit3);
        Edit4->setText(TLookupServices::delv(c.Edit4));
        Edit5->setText(TLookupServices::delv(c.Edit5));
        maliat_ch->setChecked(c.maliat_ch);
        sstid_moadain->setText(c.sstid_moadain);
        sstt_moadain->setText(c.sstt_moadain);
        mu_moadain->setText(c.mu_moadain);
        codelist::centre(Panel5, this);
        edtMoein->setFocus();
    }
    // Unlike the typed fields, the group and the account are set on every refresh, so an account
    // chosen while the panel is open appears at once. The index is set after fillGroups, since it
    // refers to the entries filled there.
    ComboBox2->setCurrentIndex(c.ComboBox2);
    ComboBox2->setEnabled(!c.accountLocked);
    btnMoein->setEnabled(!c.accountLocked);
    edtMoein->setText(c.edtMoein);
    lbMoeinName->setText(c.lbMoeinName);
    codelist::syncSearch(ComboBox1, Edit6, c.ComboBox1, c.Edit6);
}

// The controller prepares its data before the search box gets the focus. The cursor is then put at
// the end with nothing selected, so typing adds to a kept search text instead of replacing it.
void Tlist_daForm::FormShow()
{
    c.FormShow();
    Edit6->setFocus();
    Edit6->deselect();
    Edit6->setCursorPosition(int(Edit6->text().size()));
}

// QDialog's accept and reject also end here, so the controller is told whichever way the window
// closes, and before the dialog itself finishes.
void Tlist_daForm::done(int result)
{
    c.FormClose();
    TFirstForm::done(result);
}
