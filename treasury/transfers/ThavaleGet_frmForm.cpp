/*
 * Builds the editor window for one transfer from a table of inputs, labels and buttons, each tied
 * to a member of the controller, plus a grid of currency rows that is filled by hand. Input runs
 * through the bound handlers into the controller, and the afterRefresh_ hook then redraws the grid
 * and binds the code pickers again. Edits to the grid's count and rate cells return to the
 * controller through act(), while filling_ keeps the form's own writes from being taken for edits.
 * The grid must exist before build(), which embeds it, and the hook must be in place before the
 * closing refresh().
 */
#include "treasury/transfers/ThavaleGet_frmForm.h"

#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>

ThavaleGet_frmForm::ThavaleGet_frmForm(ThavaleGet_frm &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = ThavaleGet_frm;
    setObjectName(QStringLiteral("havaleGet_frm"));
    setWindowTitle(QStringLiteral("صدور حواله"));
    resize(900, 640);
    // A blank or all-space setting 418 falls back to the rial, so the three headings made from
    // this text are never without a unit.
    const QString unit = c.setting(418).trimmed().isEmpty() ? QStringLiteral("ريال") : c.setting(418).trimmed();
    // The grid starts without rows, and fillGrid() sets their number. The column numbers are fixed
    // knowledge elsewhere: 2 is the count and 3 the rate, both in the change handler and in
    // fillGrid(), so a new column before them means changing those tests too.
    ArzList_dbg = new QTableWidget(0, 6, this);
    ArzList_dbg->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("ارز"), QStringLiteral("تعداد"),
                                            QStringLiteral(" نرخ ارز به ") + unit, QStringLiteral(" نسبت ") + unit + QStringLiteral(" به ارز"),
                                            unit});
    ArzList_dbg->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ArzList_dbg->setMinimumHeight(120);
    // The combo hands the controller an index, not a caption, so the order here is data: person,
    // bank, cash box, then income for a payer or expense for a receiver. It is also the order of
    // the kinds' table in TransferStore.cpp.
    const QStringList payers{QStringLiteral("شخص"), QStringLiteral("بانک"), QStringLiteral("صندوق"), QStringLiteral("درآمد")};
    const QStringList receivers{QStringLiteral("شخص"), QStringLiteral("بانک"), QStringLiteral("صندوق"), QStringLiteral("هزينه")};
    // Shorthand for a highlighted text box. The entries that pass flags of their own name
    // Highlight again beside the extra ones.
    const auto box = [](const char *name, QString C::*field, int length) {
        return edit(QString::fromLatin1(name), field, length).flags(bound::Highlight);
    };
    // Controls refer to one another by object name: in() names a panel, beside() a neighbour, and
    // named() looks the same names up further down. Renaming a control means renaming those
    // references as well, and the compiler will not point them out.
    const QString par = QStringLiteral("payer"), dar = QStringLiteral("receiver");
    // The two sides carry the same inputs under different names, such as codp and codd, Coffer_edt
    // and Coffer_edt1, or edtKol and edtkolbed, so a change to one side usually has a twin. Where
    // a box has a dots button, plus() gets the same handler as the button, so the key and the
    // click open the same list.
    build({
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ حواله")).flags(bound::LeaveExit | bound::Highlight)
            .exit(&C::edit_date1Exit),
        label("lbl_Code_havale", &C::lbl_Code_havale).caption(QStringLiteral("کد حواله:")).beside(QStringLiteral("edit_date1")),

        panel(par, QStringLiteral("پرداخت كننده / بستانکار")),
        combo("ComboBox1").items(payers).index(&C::ComboBox1).change(&C::ComboBox1Change).in(par),
        box("codp", &C::codp, 9).tip(QStringLiteral("كليد + نمايش ليست اشخاص")).flags(bound::Digits | bound::Highlight).exit(&C::codpExit)
            .plus(&C::codpPick).beside(QStringLiteral("ComboBox1")),
        dots("BitBtn7", &C::codpPick).beside(QStringLiteral("ComboBox1")),
        box("Coffer_edt", &C::Coffer_edt, 10).tip(QStringLiteral("كليد + نمايش ليست صندوق ها")).flags(bound::Digits | bound::Highlight | bound::KeepEnter)
            .exit(&C::Coffer_edtExit).plus(&C::Coffer_btnClick).beside(QStringLiteral("ComboBox1")),
        dots("Coffer_btn", &C::Coffer_btnClick).beside(QStringLiteral("ComboBox1")),
        label("name_Par_lbl", &C::name_Par_lbl).in(par),
        box("eptaf2", &C::eptaf2, 10).caption(QStringLiteral("تفصیلی2")).flags(bound::Digits | bound::Highlight).exit(&C::eptaf2Exit)
            .plus(&C::eptaf2Pick).in(par),
        box("taf2dara_edt", &C::taf2dara_edt, 4).caption(QStringLiteral("تفصیلی2")).flags(bound::Digits | bound::Highlight | bound::KeepEnter)
            .exit(&C::taf2dara_edtExit).plus(&C::taf2Par_btnClick).in(par),
        dots("taf2Par_btn", &C::taf2Par_btnClick).beside(QStringLiteral("taf2dara_edt")),
        label("taf2daralbl_lbl", &C::taf2daralbl_lbl).beside(QStringLiteral("taf2dara_edt")),
        box("edtKol", &C::edtKol, 9).caption(QStringLiteral("کل")).flags(bound::Digits | bound::Highlight).exit(&C::edtKolExit)
            .plus(&C::BitBtn1Click).in(par),
        box("edtMoein", &C::edtMoein, 9).caption(QStringLiteral("معين")).flags(bound::Digits | bound::Highlight).exit(&C::edtMoeinExit)
            .plus(&C::BitBtn1Click).beside(QStringLiteral("edtKol")),
        dots("BitBtn1", &C::BitBtn1Click).beside(QStringLiteral("edtKol")),
        label("lbMoeinName", &C::lbMoeinName).in(par),
        label("man_pay_lbl", &C::man_pay_lbl).caption(QStringLiteral("مانده از قبل:")).in(par),
        label("mah_pay_lbl", &C::mah_pay_lbl).beside(QStringLiteral("man_pay_lbl")),
        label("man_pay_with_current_lbl", &C::man_pay_with_current_lbl).caption(QStringLiteral("مانده:")).in(par),
        label("mah_pay_with_current_lbl", &C::mah_pay_with_current_lbl).beside(QStringLiteral("man_pay_with_current_lbl")),
        label("Last_record_par_lbl", &C::Last_record_par_lbl).tip(QStringLiteral("آخرین سابقه حواله قبل از این حواله")).in(par),

        panel(dar, QStringLiteral("دريافت كننده / بدهکار")),
        combo("Daryaft_CMB").items(receivers).index(&C::Daryaft_CMB).change(&C::Daryaft_CMBChange).in(dar),
        box("codd", &C::codd, 9).tip(QStringLiteral("كليد + نمايش ليست اشخاص")).flags(bound::Digits | bound::Highlight).exit(&C::coddExit)
            .plus(&C::coddPick).beside(QStringLiteral("Daryaft_CMB")),
        dots("BitBtn8", &C::coddPick).beside(QStringLiteral("Daryaft_CMB")),
        box("Coffer_edt1", &C::Coffer_edt1, 10).tip(QStringLiteral("كليد + نمايش ليست صندوق ها")).flags(bound::Digits | bound::Highlight | bound::KeepEnter)
            .exit(&C::Coffer_edt1Exit).plus(&C::Coffer_btn1Click).beside(QStringLiteral("Daryaft_CMB")),
        dots("Coffer_btn1", &C::Coffer_btn1Click).beside(QStringLiteral("Daryaft_CMB")),
        label("name_Dar_lbl", &C::name_Dar_lbl).in(dar),
        box("edtaf2", &C::edtaf2, 10).caption(QStringLiteral("تفصیلی 2")).flags(bound::Digits | bound::Highlight).exit(&C::edtaf2Exit)
            .plus(&C::edtaf2Pick).in(dar),
        box("taf2hazen_edt", &C::taf2hazen_edt, 4).caption(QStringLiteral("تفصیلی 2")).flags(bound::Digits | bound::Highlight | bound::KeepEnter)
            .exit(&C::taf2hazen_edtExit).plus(&C::taf2hazen_btnClick).in(dar),
        dots("taf2hazen_btn", &C::taf2hazen_btnClick).beside(QStringLiteral("taf2hazen_edt")),
        label("taf2hazenlbl_lbl", &C::taf2hazenlbl_lbl).beside(QStringLiteral("taf2hazen_edt")),
        box("edtkolbed", &C::edtkolbed, 9).caption(QStringLiteral("کل")).flags(bound::Digits | bound::Highlight).exit(&C::edtkolbedExit)
            .plus(&C::BitBtn2Click).in(dar),
        box("edtmoeinbed", &C::edtmoeinbed, 9).caption(QStringLiteral("معين")).flags(bound::Digits | bound::Highlight).exit(&C::edtmoeinbedExit)
            .plus(&C::BitBtn2Click).beside(QStringLiteral("edtkolbed")),
        dots("BitBtn2", &C::BitBtn2Click).beside(QStringLiteral("edtkolbed")),
        label("lbMoeinNamebed", &C::lbMoeinNamebed).in(dar),
        label("man_dar_lbl", &C::man_dar_lbl).caption(QStringLiteral("مانده از قبل:")).in(dar),
        label("mah_dar_lbl", &C::mah_dar_lbl).beside(QStringLiteral("man_dar_lbl")),
        label("man_Dar_with_current_lbl", &C::man_Dar_with_current_lbl).caption(QStringLiteral("مانده:")).in(dar),
        label("mah_Dar_with_current_lbl", &C::mah_Dar_with_current_lbl).beside(QStringLiteral("man_Dar_with_current_lbl")),
        label("Last_record_dar_lbl", &C::Last_record_dar_lbl).tip(QStringLiteral("آخرین سابقه حواله قبل از این حواله")).in(dar),

        box("mab", &C::mab, 20).caption(QStringLiteral("مبلغ")).change(&C::mabChange).exit(&C::mabExit),
        check("CheckBox2", QStringLiteral("ارزي"), &C::CheckBox2).click(&C::CheckBox2Click).beside(QStringLiteral("mab")),
        label("Label1", &C::Label1),
        panel("Panel2").flags(bound::Plain),
        combo("cmb_az").items(&C::convertItems).index(&C::cmb_az).exit(&C::cmb_azExit).caption(QStringLiteral("تبديل از:"))
            .in(QStringLiteral("Panel2")),
        combo("cmb_b").items(&C::convertItems).index(&C::cmb_b).exit(&C::cmb_bExit).caption(QStringLiteral("تبديل به:"))
            .beside(QStringLiteral("cmb_az")),
        widget("ArzList_dbg", ArzList_dbg).span(2),
        box("Karmozd", &C::Karmozd, 18).caption(QStringLiteral("کارمزد")).change(&C::KarmozdChange),
        combo("sharh", &C::sharh).flags(bound::Editable).items(&C::sharhItems).pick(&C::BitBtn10Click).length(500)
            .caption(QStringLiteral("توضيحات")),
        dots("BitBtn10", &C::BitBtn10Click).beside(QStringLiteral("sharh")),
        button("btnSaveSharh", QStringLiteral("ذخيره شرح"), &C::btnSaveSharhClick).beside(QStringLiteral("sharh")),
        box("Num_Contract_EDT", &C::Num_Contract_EDT, 9).caption(QStringLiteral("قرار داد تالار")).flags(bound::Digits | bound::Highlight),
        dots("Num_Contract_btn", [](C &) {}).beside(QStringLiteral("Num_Contract_EDT")),
        button("BitBtn4", QStringLiteral("ثبت  F2"), &C::BitBtn4Click).key(Qt::Key_F2).bar(),
        button("BitBtn16", QStringLiteral("انصراف  Esc"), &C::BitBtn16Click).bar(),
        button("ArzUpdate_btn", QStringLiteral("بازخواني قيمت ارز"), &C::ArzUpdate_btnClick).bar(),
        button("btnPicScan", QStringLiteral("بایگانی اسناد"), [](C &) {}).bar(),
    });
    // The mask keeps the slashes in place and fills the ten characters the entry allows. With a
    // mask set, a cleared date reads back as "//" and not as an empty string, which matters to
    // code that tests for a missing date. The cast relies on the entry having been built as a
    // QLineEdit.
    static_cast<QLineEdit *>(named(QStringLiteral("edit_date1")))->setInputMask(QStringLiteral("9999/99/99"));
    // The pattern limits the characters, not the form: "1,250.5" can be typed, and so can "1..2"
    // or nothing at all, so the controller still has to parse the text. Only Latin digits pass.
    // The form owns both validators.
    for (const char *name : {"mab", "Karmozd"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))
            ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this));
    // Escape takes the same step as the cancel button, whose table entry sets no key of its own,
    // unlike F2 on the save button.
    bindKey(Qt::Key_Escape, [this] { act(&C::BitBtn16Click); });
    // cellChanged also fires when the program sets an item, hence the filling_ test. Only the
    // count and rate columns are passed on.
    connect(ArzList_dbg, &QTableWidget::cellChanged, this, [this](int r, int col) {
        if (filling_ || (col != 2 && col != 3))
            return;
        // The text and the row's index are copied out before act() runs, because a refresh fills
        // the grid again and replaces the items they are read from.
        const QString text = ArzList_dbg->item(r, col)->text();
        // A grid row is not a controller row, since hidden currencies are skipped. If rows 0 and 2
        // of the controller are shown, an edit in grid row 1 finds 2 here and passes 2 on.
        const int at = ArzList_dbg->item(r, 0)->data(Qt::UserRole).toInt();
        act([this, at, col, text] { col == 2 ? controller.setArzCount(at, text) : controller.setArzPrice(at, text); });
    });
    // The pickers are bound anew on each run because codeSearchKind() is asked afresh, and the
    // kind of a side can change while the form is open.
    afterRefresh_ << [this] {
        fillGrid();
        // A letter typed into a side's code searches that side's list; a bank's code takes digits only.
        bindPicker(static_cast<QLineEdit *>(named(QStringLiteral("codp"))), controller.codeSearchKind(true), nullptr,
                   [this] { act(&ThavaleGet_frm::codpExit); });
        // The callback is the field's own exit step, so a code that arrives through the picker is
        // handled like one typed and left.
        bindPicker(static_cast<QLineEdit *>(named(QStringLiteral("codd"))), controller.codeSearchKind(false), nullptr,
                   [this] { act(&ThavaleGet_frm::coddExit); });
        WaitingForms::hold(named(QStringLiteral("btnPicScan")), QStringLiteral("TScan_List_FRM"));
        // The hall contract list is not built: its button waits, the number is typed.
        WaitingForms::hold(named(QStringLiteral("Num_Contract_btn")), QStringLiteral("TContractMajlesList_FRM"));
    };
    refresh();
}

// Rebuilds the whole grid from controller.arz in two passes: first the indexes of the rows to
// show, then their cells. Nothing is kept from the former contents, so the controller stays the
// only source of the values.
void ThavaleGet_frmForm::fillGrid()
{
    // Without this flag the setItem() calls below would send the counts and rates straight back to
    // the controller as if the user had typed them.
    filling_ = true;
    const auto &rows = controller.arz;
    QList<int> shown;
    for (int r = 0; r < rows.size(); ++r)
        if (controller.arzRowShown(r))
            shown << r;
    ArzList_dbg->setRowCount(int(shown.size()));
    for (int r = 0; r < shown.size(); ++r) {
        const auto &a = rows.at(shown[r]);
        // The amount is count times rate, so 3 at 2.5 gives 7.5. Dividing by a whole 1 leaves the
        // value as it is and lets mulDiv() do the rounding. A count or rate that does not parse
        // counts as zero, and so does a product mulDiv() cannot deliver.
        const Money sum = Money::parse(a.count).value_or(Money())
                              .mulDiv(Money::parse(a.price).value_or(Money()), Money::fromWhole(1), Money::Rounding::HalfEven)
                              .value_or(Money());
        // The first cell numbers the visible rows without gaps, so it cannot serve as an index
        // into controller.arz.
        const QStringList cells{QString::number(r + 1), a.name, a.count, a.price, a.relative, sum.toString()};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            if (col != 2 && col != 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The controller's index travels with the row in its first cell, where the change
            // handler reads it.
            if (col == 0)
                item->setData(Qt::UserRole, shown[r]);
            // The grid takes ownership of the item and deletes the one it replaces.
            ArzList_dbg->setItem(r, col, item);
        }
    }
    filling_ = false;
}
