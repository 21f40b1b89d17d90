/*
 * Shows the documents received for a settlement in a grid, with three entry panels, for a cheque,
 * a bank transfer and a cash payment, and a footer of totals. Function keys and Esc all pass
 * through key(), which sends them to the open panel or, when none is open, to the controller. The
 * grid's current row is copied to the controller when the user moves, and follow() sets it from
 * the controller after a refresh.
 */
#include "treasury/settlement/TparForm.h"

#include "core/ui/ListGrid.h"
#include "core/ui/WaitingForms.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

// Builds the grid and the controls first, then adds validators, masks, keys and signals, which
// need the named widgets to exist.
TparForm::TparForm(Tpar &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tpar;
    setObjectName(QStringLiteral("par"));
    setWindowTitle(QStringLiteral("اسناد دريافتي"));
    resize(980, 620);
    // The grid works on the controller's own edit_p table, so the controller has to outlive the
    // form.
    grid = makeListGrid(this, &c.edit_p);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The eight widths go to columns 0 to 7 in order. Column 7 is the last one visible, so it also
    // takes the width left over.
    for (int col = 0; const int width : {90, 120, 120, 130, 120, 120, 90, 50})
        grid->setColumnWidth(col++, width);
    // The hidden columns start where the list of widths ends. Showing one more column means adding
    // a width and raising this 8 together.
    for (int col = 8; col < TParGrid::kColumns; ++col)
        grid->setColumnHidden(col, true);
    // These flags are shared by most text boxes below. The editable combos take Highlight without
    // UpDown, as does the cash amount.
    const unsigned box = bound::Highlight | bound::UpDown;
    const auto P1 = QStringLiteral("Panel1"), P01 = QStringLiteral("Panel01"), G1 = QStringLiteral("GroupBox1");
    const auto bar = QStringLiteral("Panel4");
    // The captions mention F2, F3 and so on, but no key is attached to a button here. The three
    // entry panels each have an F2 and an Esc button, so key() decides which of them a key press
    // means.
    build({
        panel("Panel4").flags(bound::Plain),
        button("BitBtn3", QStringLiteral("چک دريافتي F2 "), &C::BitBtn3Click).in(bar).at(0, 0),
        button("BitBtn8", QStringLiteral("حواله بانكي  F3"), &C::BitBtn8Click).in(bar).at(0, 1),
        button("BitBtn12", QStringLiteral("اصلاح  F4"), &C::BitBtn12Click).in(bar).at(0, 2),
        button("BitBtn2", QStringLiteral("اسناد امانتي F5"), &C::BitBtn2Click).in(bar).at(0, 3),
        button("BitBtn7", QStringLiteral("دفتر اقساط F6"), &C::BitBtn7Click).in(bar).at(0, 4),
        button("BitBtn4", QStringLiteral("حذف سطر F7"), &C::BitBtn4Click).in(bar).at(0, 5),
        button("BitBtn13", QStringLiteral("پيگيري F8"), &C::BitBtn13Click).in(bar).at(0, 6),
        button("btn_SabtbankKardKhan", QStringLiteral("بانک کارت خوان F9"), &C::btn_SabtbankKardKhanClick).in(bar).at(0, 7),
        button("BitBtn17", QStringLiteral("پرداخت نقدي"), &C::BitBtn17Click).in(bar).at(0, 8),
        button("BitBtn1", QStringLiteral("خروج ESC"), &C::BitBtn1Click).in(bar).at(0, 9),
        widget("edit_p", grid).tall(1),
        // The old-model cheque.
        panel("Panel1", QStringLiteral("چک دريافتي")),
        edit("edit_date1", &C::edit_date1, 10).flags(box).caption(QStringLiteral("تاريخ سررسيد")).in(P1).at(0, 0),
        edit("num_chek", &C::num_chek, 10).flags(box).caption(QStringLiteral("شماره چك")).in(P1).at(0, 2),
        edit("num_h", &C::num_h, 15).flags(box).caption(QStringLiteral("شماره حساب")).in(P1).at(0, 4),
        combo("bank", &C::bank).items(&C::bankItems).flags(bound::Editable | bound::Highlight).length(20).caption(QStringLiteral("نام بانك"))
            .in(P1).at(1, 0),
        edit("shobe", &C::shobe, 20).flags(box).caption(QStringLiteral("نام شعبه")).in(P1).at(1, 2),
        edit("mab", &C::mab, 15).flags(box).caption(QStringLiteral("مبلغ")).in(P1).at(1, 4).change(&C::mabChange).exit(&C::mabExit),
        edit("saiad_number", &C::saiad_number, 16).flags(box | bound::Digits).caption(QStringLiteral("شناسه صیاد")).in(P1).at(2, 0),
        edit("keeping_Storage", &C::keeping_Storage, 100).flags(box).caption(QStringLiteral("محل نگهداري")).in(P1).at(2, 2, 1, 3),
        button("BitBtn5", QStringLiteral("ثبت F2"), &C::BitBtn5Click).in(P1).at(3, 0),
        button("BitBtn6", QStringLiteral("انصراف Esc"), &C::BitBtn6Click).in(P1).at(3, 1),
        // The bank transfer received.
        panel("Panel01", QStringLiteral("حواله بانكي")),
        edit("edit_date3", &C::edit_date3, 10).flags(box).caption(QStringLiteral("تاريخ")).in(P01).at(0, 0).exit(&C::edit_date3Exit),
        edit("num", &C::num, 50).flags(box).caption(QStringLiteral("شماره حواله")).in(P01).at(0, 2),
        edit("cod_b", &C::cod_b, 20).flags(box | bound::Digits).caption(QStringLiteral("كد بانك")).in(P01).at(1, 0)
            .exit(&C::cod_bExit).pick(&C::BitBtn11Click),
        dots("BitBtn11", &C::BitBtn11Click).beside("cod_b"),
        label("ns", &C::ns).in(P01).at(1, 2),
        label("sh", &C::sh).in(P01).at(1, 3),
        edit("mab1", &C::mab1, 14).flags(box).caption(QStringLiteral("مبلغ")).in(P01).at(2, 0).change(&C::mab1Change).exit(&C::mab1Exit),
        button("BitBtn10", QStringLiteral("ثبت F2"), [](C &p) { p.BitBtn10Click(); }).in(P01).at(3, 0),
        button("BitBtn9", QStringLiteral("انصراف Esc"), &C::BitBtn9Click).in(P01).at(3, 1),
        // Cash paid out to the buyer.
        panel("GroupBox1", QStringLiteral("پرداخت نقدي به مشتري ")),
        edit("DATE_NAGHDI", &C::DATE_NAGHDI, 10).flags(box).caption(QStringLiteral("تاريخ")).in(G1).at(0, 0).exit(&C::DATE_NAGHDIExit),
        combo("SHARH_NAGHDI", &C::SHARH_NAGHDI).items(&C::cashDescriptions).flags(bound::Editable | bound::Highlight).length(500)
            .caption(QStringLiteral("شرح")).in(G1).at(0, 2).exit(&C::SHARH_NAGHDIExit).pick(&C::BitBtn20Click),
        dots("BitBtn20", &C::BitBtn20Click).beside("SHARH_NAGHDI"),
        edit("MAB_NAGHDI", &C::MAB_NAGHDI, 12).flags(bound::Highlight).caption(QStringLiteral("مبلغ")).in(G1).at(1, 0)
            .change(&C::MAB_NAGHDIChange),
        panel("pnl_coffer").flags(bound::Plain).in(G1).at(1, 2, 1, 3),
        edit("Coffer_edt", &C::Coffer_edt, 10).flags(box | bound::Digits).caption(QStringLiteral("صندوق")).in("pnl_coffer").at(0, 0)
            .change(&C::Coffer_edtChange).exit(&C::Coffer_edtExit).pick(&C::Coffer_btnClick),
        dots("Coffer_btn", &C::Coffer_btnClick).beside("Coffer_edt"),
        label("Coffer_lbl", &C::Coffer_lbl).in("pnl_coffer").at(0, 2),
        button("BitBtn18", QStringLiteral("ثبت F2"), &C::BitBtn18Click).in(G1).at(2, 0),
        button("BitBtn19", QStringLiteral("Esc انصراف"), &C::BitBtn19Click).in(G1).at(2, 1),
        // The totals.
        panel("footer").flags(bound::Plain),
        label("gamp", &C::gamp).caption(QStringLiteral("جمع پرداختي")).in("footer").at(0, 0),
        label("g_fa", &C::g_fa).in("footer").at(0, 2, 1, 4),
        label("Label1", &C::Label1).caption(QStringLiteral("تعداد")).in("footer").at(0, 6),
        label("Panel26", &C::Panel26).caption(QStringLiteral("راس گيري سند")).in("footer").at(1, 0),
        text("Panel26Days", QStringLiteral("روز")).in("footer").at(1, 2),
        edit("edtdarsad", &C::edtdarsad, 6).flags(bound::Highlight).caption(QStringLiteral("درصد (30روز) :")).in("footer").at(1, 3)
            .exit(&C::edtdarsadExit),
        label("Label10", &C::Label10).caption(QStringLiteral("سود :")).in("footer").at(1, 5),
        label("Label15", &C::Label15).caption(QStringLiteral("مانده :")).in("footer").at(1, 7),
        button("SpeedButton2", QStringLiteral("خريد دين"), &C::SpeedButton2Click).in("footer").at(1, 9),
    });
    // Amounts and the rate take digits, the group separators and one decimal point.
    for (const char *amount : {"mab", "mab1", "MAB_NAGHDI", "edtdarsad"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(amount)))
            ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*\\.?[0-9]*")), this));
    // With this mask the slashes are part of the text, so an empty date reads "//" and code that
    // tests for a missing date has to allow for that.
    for (const char *date : {"edit_date1", "edit_date3", "DATE_NAGHDI"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(date)))->setInputMask(QStringLiteral("9999/99/99"));
    // All nine keys share one function; k is captured by value, so each binding keeps its own key
    // code.
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_Escape})
        bindKey(k, [this, k] { key(k); });
    // Leaving the rate box is handled by exit() in the list above, but entering it is not, so
    // eventFilter() watches the box for focus.
    named(QStringLiteral("edtdarsad"))->installEventFilter(this);
    // Rows that change while the form is busy are not recorded, so edit_p_row keeps the
    // controller's value. When the grid has no current row, -1 is stored, and follow() ignores it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.edit_p_row = at.row();
    });
    // The current row and the tooltips are not part of the bound control list, so they are brought
    // up to date by this extra step.
    afterRefresh_ << [this] { follow(); };
}

// F2 saves and Esc cancels the panel that is open; otherwise the grid's keys.
void TparForm::key(int k)
{
    // The reference is const, so this function can ask which panel is shown but has to change
    // state through act().
    const Tpar &c = controller;
    if (c.shown(QStringLiteral("Panel1")) || c.shown(QStringLiteral("Panel01")) || c.shown(QStringLiteral("GroupBox1"))) {
        // The cheque panel is tested first, then the transfer; when both are false, the cash panel
        // must be the open one. With Panel01 open, for example, cheque is false and transfer is
        // true, so F2 runs BitBtn10Click and Esc runs BitBtn9Click.
        const bool cheque = c.shown(QStringLiteral("Panel1")), transfer = c.shown(QStringLiteral("Panel01"));
        // The flags are captured by value, so the choice of panel is the one made when the key was
        // pressed, even if the panel closes during the action.
        if (k == Qt::Key_F2)
            act([this, cheque, transfer] {
                if (cheque)
                    controller.BitBtn5Click();
                else if (transfer)
                    controller.BitBtn10Click();
                else
                    controller.BitBtn18Click();
            });
        else if (k == Qt::Key_Escape)
            act(cheque ? &Tpar::BitBtn6Click : transfer ? &Tpar::BitBtn9Click : &Tpar::BitBtn19Click);
        // Other keys end here while a panel is open. F7, for instance, does not reach the row
        // deletion behind the panel.
        return;
    }
    // With no panel open, the controller receives the Qt key code and does the mapping to actions
    // itself, so a new key needs an entry in the constructor's list and a case in chek_key().
    act([this, k] { controller.chek_key(k); });
}

// Runs the controller's entry handler when the rate box gets the focus, the counterpart of the
// exit handler bound in the constructor.
bool TparForm::eventFilter(QObject *watched, QEvent *event)
{
    // The watched object is compared because the base class may watch other widgets through the
    // same function. Focus that arrives while the form is busy does not start an action.
    if (watched == named(QStringLiteral("edtdarsad")) && event->type() == QEvent::FocusIn && !busy())
        act(&Tpar::edtdarsadEnter);
    // The event is always passed on, so the box still takes the focus in the usual way after the
    // handler has run.
    return TBoundForm::eventFilter(watched, event);
}

// Brings the grid's row and the side buttons' tooltips in line with the controller after a
// refresh.
void TparForm::follow()
{
    const Tpar &c = controller;
    // The row is set only if it exists and differs from the grid's. Without the comparison, a user
    // standing in row 4, column 3 would be thrown back to column 0 at each refresh. On an empty
    // table, row 0 fails the size test and nothing moves.
    if (c.edit_p_row >= 0 && c.edit_p_row < c.edit_p.size() && grid->currentIndex().row() != c.edit_p_row)
        grid->setCurrentIndex(c.edit_p.index(c.edit_p_row, 0));
    // The side actions come with their own work.
    for (const char *b : {"BitBtn2", "BitBtn7", "BitBtn13", "SpeedButton2"})
        if (QWidget *w = named(QString::fromLatin1(b)))
            w->setToolTip(c.enabled(QString::fromLatin1(b)) ? QString() : WaitingForms::hint());
}
