/*
 * Builds the fast invoice's window and keeps it in step with its controller, Tfactor_fast. One
 * list in the constructor binds the boxes, labels and buttons to the controller's fields and
 * methods; the grids, the keypad and the touch pages are made by hand and placed into it. User
 * actions run through act(), with takeGrids carrying the grid positions to the controller and
 * refreshRest bringing lines, search results and visibility back. The controller's changed signal
 * also refreshes the window, except while an action is running. Function keys take their own way
 * through eventFilter, and closing asks the controller first.
 */
#include "sales/fast/Tfactor_fastForm.h"
#include "core/db/Connections.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/GridSort.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/FastTables.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Makes a read-only grid on which one whole row is selected at a time. The parent owns it, and the
// caller gives it its model.
QTableView *fastPlainGrid(const QString &name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The Persian face's widest glyph would make every column 90 pixels and more.
    g->horizontalHeader()->setMinimumSectionSize(40);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// A goods grid's current goods code and name; 0 when none.
std::pair<int, QString> fastCurrentGoods(const QTableView *grid)
{
    const QModelIndex at = grid->currentIndex();
    const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
    if (!at.isValid() || !model)
        return {0, {}};
    // The fields are read by name from the model, so the code is found although FormShow hides its
    // column.
    const QSqlRecord r = model->record(at.row());
    return {r.value(QStringLiteral("code")).toInt(), r.value(QStringLiteral("name")).toString()};
}

}

// Builds the window in a fixed order: the grids, keypad and tab widget first, because the list
// given to build() takes their pointers; then build(); then the sizes and connections, which look
// the controls up by name; and last the first refresh.
Tfactor_fastForm::Tfactor_fastForm(Tfactor_fast &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("factor_fast"));
    setWindowTitle(QStringLiteral("فاكتور فروش(v)"));
    setMinimumSize(1100, 660);
    resize(1340, 720);
    focusMode_ = bound::Focus::Tracked;
    using namespace bound;
    using F = Tfactor_fast;
    FactorDTL_dbg = fastPlainGrid(QStringLiteral("FactorDTL_dbg"), this);
    // The model stays empty here; refreshRest gives it its query on each refresh.
    lines_ = new QSqlQueryModel(this);
    FactorDTL_dbg->setModel(lines_);
    auto *goodsGrids = makeGoodsGrids();
    auto *keypad = makeKeypad();
    PageControl1 = new QTabWidget(this);
    // The tab widget carries the name Panel2, under which the controller shows or hides the touch
    // panel; FormShow and refreshRest ask for it by that name.
    PageControl1->setObjectName(QStringLiteral("Panel2"));
    DBGridEh5 = new QTableWidget(this);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    // Column 0 must stay the goods code: the click handler and takeGrids read it back from the
    // cell's text. The order of the four titles has to match the cells that refreshRest writes.
    DBGridEh5->setColumnCount(4);
    DBGridEh5->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام کالا"), QStringLiteral("قيمت"), QStringLiteral("موجودي")});
    DBGridEh5->verticalHeader()->hide();
    DBGridEh5->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh5->horizontalHeader()->setStretchLastSection(true);
    // The quick card payment waits for its part of the payment panel.
    auto *quickCard = new QPushButton(QStringLiteral("پا کارتخوان F10"), this);
    quickCard->setToolTip(QStringLiteral("پا کارتخوان F10  تنظيمات چاپ"));
    connect(quickCard, &QPushButton::clicked, this, [this] { act(&Tfactor_fast::BitBtn17Click); });
    // Short names for the container panels. In the list, in() names the container of a control and
    // at() its row and column there, while beside() puts it next to another control.
    const QString H = QStringLiteral("Panel1"), T = QStringLiteral("Panel7"), Q = QStringLiteral("Panel48"),
                  E = QStringLiteral("panel_kala"), P = QStringLiteral("pnlpar"), S = QStringLiteral("SearchKala_PNL"),
                  B = QStringLiteral("Panel101");
    // The first text of each entry is the name by which named(), and the controller's setShown and
    // focus, find the control; the second ties it to a controller member. Renaming a control
    // therefore means changing the strings in the controller too, such as "Coffer_edt" in
    // dar_nExit.
    build({
        // The header, the lines and the totals on the right; the goods on the left.
        panel(QStringLiteral("Panel54")).flags(Plain).at(0, 0).wide(3).tall(1),
        panel(H).in(QStringLiteral("Panel54")),
        edit(QStringLiteral("cod_n"), &F::cod_n, 10).caption(QStringLiteral("كد خريدار")).flags(Digits | Highlight).in(H).at(0, 0)
            .change(&F::cod_nChange).exit(&F::cod_nExit).pick(&F::l_nClick),
        dots(QStringLiteral("l_n"), &F::l_nClick).beside(QStringLiteral("cod_n")),
        label(QStringLiteral("n_dar"), &F::n_dar).caption(QStringLiteral("نام خريدار")).in(H).at(0, 2, 1, 3).wide(2),
        label(QStringLiteral("lblsath"), &F::lblsath).caption(QStringLiteral("سطح قيمت")).flags(ValuesRight).in(H).at(0, 6),
        check(QStringLiteral("ch2"), QStringLiteral("ويزيتور"), &F::ch2).in(H).at(0, 8).click(&F::ch2Click),
        edit(QStringLiteral("Edit5"), &F::Edit5, 10).flags(Digits | Highlight).beside(QStringLiteral("ch2")).exit(&F::Edit5Exit).pick(&F::l_n1Click),
        dots(QStringLiteral("l_n1"), &F::l_n1Click).beside(QStringLiteral("ch2")),
        label(QStringLiteral("label1"), &F::label1).beside(QStringLiteral("ch2")),
        edit(QStringLiteral("numfactor"), &F::numfactor, 20).caption(QStringLiteral("شماره فاكتور")).flags(Digits | Highlight).in(H).at(1, 0)
            .change(&F::sharhChange).exit(&F::numfactorExit),
        edit(QStringLiteral("Shseri_edt"), &F::Shseri_edt, 6).caption(QStringLiteral("سري")).flags(Digits).in(H).at(1, 2).exit(&F::Shseri_edtExit),
        edit(QStringLiteral("seri_edt"), &F::seri_edt, 6).caption(QStringLiteral("شمارنده")).flags(Digits).in(H).at(1, 4)
            .change(&F::seri_edtChange).exit(&F::seri_edtExit),
        button(QStringLiteral("SpinButton2Down"), QStringLiteral("▼"), &F::SpinButton2DownClick).flags(NoFocus).beside(QStringLiteral("numfactor")),
        button(QStringLiteral("SpinButton2Up"), QStringLiteral("▲"), &F::SpinButton2UpClick).flags(NoFocus).beside(QStringLiteral("numfactor")),
        edit(QStringLiteral("edit_date"), &F::edit_date, 10).caption(QStringLiteral("تاريخ")).flags(Highlight).in(H).at(1, 6)
            .change(&F::edit_dateChange).exit(&F::edit_dateExit),
        edit(QStringLiteral("Edit3"), &F::Edit3, 50).caption(QStringLiteral("توسط"), QStringLiteral("Panel27")).in(H).at(1, 8).change(&F::sharhChange),
        label(QStringLiteral("edittel"), &F::edittel).caption(QStringLiteral("تلفن")).flags(ValuesRight).in(H).at(2, 0, 1, 3),
        label(QStringLiteral("editadress"), &F::editadress).caption(QStringLiteral("آدرس")).in(H).at(2, 4, 1, 3),
        label(QStringLiteral("lblakhrainfactor"), &F::lblakhrainfactor).caption(QStringLiteral("آخرين فاكتور")).flags(ValuesRight).in(H).at(2, 8),
        edit(QStringLiteral("Barcode"), &F::Barcode, 50).caption(QStringLiteral("باركد"), QStringLiteral("PnlBarcode")).flags(Highlight).in(H).at(3, 0, 1, 3),
        edit(QStringLiteral("AellehShakhs_EDT"), &F::AellehShakhs_EDT, 50).caption(QStringLiteral("تعداد افراد خانواده")).in(H).at(3, 4),
        edit(QStringLiteral("PerCode_EDT"), &F::PerCode_EDT, 10).caption(QStringLiteral("كد شخص")).flags(Digits).in(H).at(3, 6),
        label(QStringLiteral("Lbl_Last_mab"), &F::Lbl_Last_mab).caption(QStringLiteral("آخرين مبلغ")).flags(ValuesRight).in(H).at(3, 8),
        widget(QStringLiteral("FactorDTL_dbg"), FactorDTL_dbg).in(QStringLiteral("Panel54")).tall(1),
        // The line editor, opened over the lines.
        panel(E, QStringLiteral("انتخاب و ثبت كالا در فاكتور")).in(QStringLiteral("Panel54")),
        edit(QStringLiteral("cod_k"), &F::cod_k, 10).caption(QStringLiteral("كد كالا")).flags(Digits | Highlight).in(E).at(0, 0)
            .exit(&F::cod_kExit).pick(&F::l_kClick),
        dots(QStringLiteral("l_k"), &F::l_kClick).beside(QStringLiteral("cod_k")),
        label(QStringLiteral("n_k"), &F::n_k).in(E).at(0, 2, 1, 3),
        label(QStringLiteral("Label14"), &F::Label14).caption(QStringLiteral("واحد")).in(E).at(0, 6),
        label(QStringLiteral("Label15"), &F::Label15).caption(QStringLiteral("F3 قيمت خريد")).flags(ValuesRight).in(E).at(0, 8),
        label(QStringLiteral("Label16"), &F::Label16).in(E).at(3, 4, 1, 3),
        edit(QStringLiteral("meg"), &F::meg, 12).caption(QStringLiteral("مقدار")).flags(Highlight).in(E).at(1, 0).exit(&F::megExit),
        combo(QStringLiteral("gey_"), &F::gey_).items(&F::gey_Items).flags(Editable).caption(QString(), QStringLiteral("Panel44")).in(E).at(1, 2)
            .exit(&F::gey_Change),
        edit(QStringLiteral("edtcodanbar"), &F::edtcodanbar, 6).caption(QStringLiteral("انبار")).flags(Digits).in(E).at(1, 4)
            .exit(&F::edtcodanbarExit).pick(&F::anClick),
        dots(QStringLiteral("an"), &F::anClick).beside(QStringLiteral("edtcodanbar")),
        label(QStringLiteral("nameanbar"), &F::nameanbar).beside(QStringLiteral("edtcodanbar")),
        edit(QStringLiteral("Edit13"), &F::Edit13, 35).caption(QStringLiteral("شرح")).in(E).at(1, 6, 1, 3),
        edit(QStringLiteral("edtvizitor"), &F::edtvizitor, 3).caption(QStringLiteral("درصد ويزيتور"), QStringLiteral("pnlvizitor")).flags(Digits).in(E).at(2, 0),
        edit(QStringLiteral("Edttakhfifforosh"), &F::Edttakhfifforosh, 6).caption(QStringLiteral("درصد تخفيف"), QStringLiteral("Pnltakhfif")).in(E).at(2, 2),
        edit(QStringLiteral("Edttakhfifforosh_"), &F::Edttakhfifforosh_, 12).caption(QStringLiteral("مبلغ تخفيف"), QStringLiteral("lblTakhfif_")).in(E).at(2, 4),
        edit(QStringLiteral("edtmodat"), &F::edtmodat, 8).caption(QStringLiteral("مدت")).flags(Digits).in(E).at(2, 6),
        check(QStringLiteral("chtolid"), QStringLiteral("ثبت سند توليد"), &F::chtolid).in(E).at(2, 8),
        button(QStringLiteral("taeed"), QStringLiteral("تائيد  F2"), &F::taeedClick).in(E).at(3, 0),
        button(QStringLiteral("BitBtn13"), QStringLiteral("خروج  Esc"), &F::BitBtn13Click).in(E).at(3, 1),
        // The payment panel of a remainder left owed.
        panel(P, QStringLiteral("نحوه پرداخت")).in(QStringLiteral("Panel54")),
        radio(QStringLiteral("rbsandog"), QStringLiteral("دريافت صندوق"), &F::rbsandog, true).click(&F::rbsandogClick).in(P).at(0, 0),
        radio(QStringLiteral("rbmoshtari"), QStringLiteral("ثبت در حساب مشتري"), &F::rbmoshtari, true).click(&F::rbmoshtariClick).in(P).at(0, 1),
        radio(QStringLiteral("rbpeyk"), QStringLiteral("ثبت در حساب پيك "), &F::rbpeyk, true).click(&F::rbpeykClick).in(P).at(0, 2),
        radio(QStringLiteral("bank_ch"), QStringLiteral("بانک "), &F::bank_ch, true).click(&F::bank_chClick).in(P).at(0, 3),
        radio(QStringLiteral("cart_ch"), QStringLiteral("کارت خوان"), &F::cart_ch, true).click(&F::cart_chClick).in(P).at(0, 4),
        edit(QStringLiteral("bank_edt"), &F::bank_edt, 4).flags(Digits | Highlight).in(P).at(3, 0).exit(&F::bank_edtExit).pick(&F::bank_btnClick),
        dots(QStringLiteral("bank_btn"), &F::bank_btnClick).beside(QStringLiteral("bank_edt")),
        label(QStringLiteral("bank_lbl"), &F::bank_lbl).in(P).at(3, 1, 1, 2),
        edit(QStringLiteral("cart_edt"), &F::cart_edt, 4).flags(Digits | Highlight).in(P).at(1, 0).exit(&F::cart_edtExit).pick(&F::cart_btnClick),
        dots(QStringLiteral("cart_btn"), &F::cart_btnClick).beside(QStringLiteral("cart_edt")),
        label(QStringLiteral("cart_lbl"), &F::cart_lbl).in(P).at(1, 1),
        edit(QStringLiteral("edt_mab_kart_khan"), &F::edt_mab_kart_khan, 15).caption(QStringLiteral("مبلغ کارت خوان"), QStringLiteral("mab_kart_khan_lbl"))
            .flags(Highlight).in(P).at(1, 2).change(&F::edt_mab_kart_khanChange),
        button(QStringLiteral("sabt"), QStringLiteral("ثبت F2"), &F::sabtClick).in(P).at(2, 0),
        button(QStringLiteral("exitpnl"), QStringLiteral("انصراف Esc"), &F::exitpnlClick).in(P).at(2, 1),
        widget(QStringLiteral("BitBtn17"), quickCard).in(P).at(2, 2),
        // The totals: four places to a row.
        panel(T).in(QStringLiteral("Panel54")),
        label(QStringLiteral("mabkol"), &F::mabkol).caption(QStringLiteral("مبلغ فاكتور")).flags(ValuesRight).in(T).at(0, 0),
        edit(QStringLiteral("takhfif"), &F::takhfif, 15).caption(QStringLiteral("تخفيف / F9 درصد")).flags(Highlight).in(T).at(0, 2).exit(&F::man_man),
        label(QStringLiteral("takhfif_dar"), &F::takhfif_dar).caption(QStringLiteral("تخفيف سطرها")).flags(ValuesRight).in(T).at(0, 4),
        label(QStringLiteral("khales"), &F::khales).caption(QStringLiteral("خالص فاكتور")).flags(ValuesRight).in(T).at(0, 6),
        check(QStringLiteral("CH1"), QStringLiteral("مانده ازقبل"), &F::CH1).in(T).at(1, 0).click(&F::CH1Click),
        label(QStringLiteral("man"), &F::man).flags(ValuesRight).beside(QStringLiteral("CH1")),
        label(QStringLiteral("mah"), &F::mah).beside(QStringLiteral("CH1")),
        edit(QStringLiteral("edtkeraye"), &F::edtkeraye, 15).caption(QStringLiteral("كرايه حمل")).flags(Highlight).in(T).at(1, 2).exit(&F::edtkerayeExit),
        check(QStringLiteral("chhazenekeraye"), QStringLiteral("ثبت كرايه در هزينه ها"), &F::chhazenekeraye).in(T).at(1, 4).click(&F::chhazenekerayeClick),
        label(QStringLiteral("avarez"), &F::avarez).caption(QStringLiteral("اضافات")).flags(ValuesRight).in(T).at(1, 6),
        label(QStringLiteral("gabelpardakht"), &F::gabelpardakht).caption(QStringLiteral("قابل پرداخت")).flags(ValuesRight).in(T).at(2, 0),
        label(QStringLiteral("mah_g"), &F::mah_g).beside(QStringLiteral("gabelpardakht")),
        edit(QStringLiteral("dar_n"), &F::dar_n, 15).caption(QStringLiteral("دريافت نقدي")).flags(Highlight).in(T).at(2, 2).exit(&F::dar_nExit),
        label(QStringLiteral("m_chek"), &F::m_chek).caption(QStringLiteral("اسناد دريافتي")).flags(ValuesRight).in(T).at(2, 4),
        button(QStringLiteral("s_chek"), QStringLiteral("اسناد دریافتی F7"), &F::s_chekClick).beside(QStringLiteral("m_chek")),
        label(QStringLiteral("g_d"), &F::g_d).caption(QStringLiteral("جمع دريافتي")).flags(ValuesRight).in(T).at(2, 6),
        label(QStringLiteral("mand"), &F::mand).caption(QStringLiteral("مانده")).flags(ValuesRight).in(T).at(3, 0),
        label(QStringLiteral("manh"), &F::manh).beside(QStringLiteral("mand")),
        edit(QStringLiteral("edtcodranande"), &F::edtcodranande, 10).caption(QStringLiteral("پيك"), QStringLiteral("pnlRanandeh")).flags(Digits | Highlight)
            .in(T).at(3, 2).exit(&F::edtcodranandeExit).pick(&F::spranandehClick),
        dots(QStringLiteral("spranandeh"), &F::spranandehClick).beside(QStringLiteral("edtcodranande")),
        label(QStringLiteral("lblnameranandeh"), &F::lblnameranandeh).beside(QStringLiteral("edtcodranande")),
        edit(QStringLiteral("Coffer_edt"), &F::Coffer_edt, 10).caption(QStringLiteral("صندوق")).flags(Digits)
            .in(T).at(3, 4).exit(&F::Coffer_edtExit).pick(&F::Coffer_btnClick),
        dots(QStringLiteral("Coffer_btn"), &F::Coffer_btnClick).beside(QStringLiteral("Coffer_edt")),
        label(QStringLiteral("Coffer_lbl"), &F::Coffer_lbl).beside(QStringLiteral("Coffer_edt")),
        combo(QStringLiteral("sharh"), &F::sharh).items(&F::sharhItems).flags(Editable).length(200).caption(QStringLiteral("شرح")).in(T).at(3, 6)
            .exit(&F::sharhExit),
        // The goods: the quick line, the group grids or the touch panel, the keypad, the search.
        panel(QStringLiteral("Panel47")).flags(Plain).at(0, 1).wide(2).tall(1),
        panel(Q, QStringLiteral("ثبت سريع")).in(QStringLiteral("Panel47")),
        edit(QStringLiteral("EDTCOD"), &F::EDTCOD, 10).caption(QStringLiteral("كد كالا")).flags(Digits | Highlight).in(Q).at(0, 0).exit(&F::EDTCODExit),
        edit(QStringLiteral("edtmeg"), &F::edtmeg, 12).caption(QStringLiteral("مقدار")).flags(Highlight).in(Q).at(0, 2),
        combo(QStringLiteral("edtgey"), &F::edtgey).items(&F::edtgeyItems).flags(Editable).caption(QStringLiteral("قيمت")).in(Q).at(1, 0)
            .exit(&F::edtgeyChange),
        button(QStringLiteral("btnsabt"), QStringLiteral("ثبت "), &F::btnsabtClick).in(Q).at(1, 2),
        label(QStringLiteral("lblghaza"), &F::lblghaza).in(Q).at(2, 0),
        label(QStringLiteral("lblnamekala"), &F::lblnamekala).in(Q).at(2, 1, 1, 3),
        widget(QStringLiteral("goodsGrids"), goodsGrids).in(QStringLiteral("Panel47")).tall(1),
        widget(QStringLiteral("Panel2"), PageControl1).in(QStringLiteral("Panel47")),
        panel(S, QStringLiteral("F12 جستجو بر اساس نام کالا")).in(QStringLiteral("Panel47")),
        edit(QStringLiteral("SearchKala_EDT"), &F::SearchKala_EDT, 50).in(S).at(0, 0).change(&F::SearchKala_EDTChange),
        widget(QStringLiteral("DBGridEh5"), DBGridEh5).in(S).at(1, 0),
        widget(QStringLiteral("Panel36"), keypad).in(QStringLiteral("Panel47")),
        // The commands.
        button(QStringLiteral("BitBtn2"), QStringLiteral("F2  ذخيره"), &F::BitBtn2Click).bar(),
        button(QStringLiteral("BitBtn3"), QStringLiteral("F3 بازبيني"), &F::BitBtn3Click).bar(),
        button(QStringLiteral("BitBtn1"), QStringLiteral("F4  جــديد"), &F::BitBtn1Click).bar(),
        button(QStringLiteral("BitBtn4"), QStringLiteral("F5  چــاپ"), [](F &) {}).bar(),
        button(QStringLiteral("Button1"), QStringLiteral("حــذف  F6"), [](F &) {}).bar(),
        button(QStringLiteral("BitBtn9"), QStringLiteral("سود F8"), [](F &) {}).bar(),
        button(QStringLiteral("BitBtn5"), QStringLiteral("خروج Esc"), &F::BitBtn5Click).bar(),
    });
    Q_UNUSED(B);
    // Each name in these loops must belong to a control made above, because the result of named()
    // is used directly. A control dropped from the list has to be dropped here as well.
    for (const char *box : {"cod_n", "numfactor", "edit_date", "EDTCOD", "edtmeg", "takhfif", "edtkeraye", "dar_n", "Edit3",
                            "AellehShakhs_EDT", "PerCode_EDT", "Shseri_edt", "seri_edt", "Edit5", "edtcodranande", "Coffer_edt",
                            "cod_k", "meg", "edtcodanbar", "edtvizitor", "Edttakhfifforosh", "Edttakhfifforosh_", "edtmodat"})
        named(QString::fromLatin1(box))->setMaximumWidth(120);
    for (const char *small : {"l_n", "l_n1", "SpinButton2Down", "SpinButton2Up", "l_k", "an", "spranandeh", "Coffer_btn"})
        named(QString::fromLatin1(small))->setFixedWidth(30);
    // The goods beside the invoice take a column of their own width.
    named(QStringLiteral("Panel47"))->setMaximumWidth(380);
    for (QTableView *g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4})
        g->setMinimumWidth(150);
    // Prices of seven digits with their separators, and a description one can read.
    named(QStringLiteral("gey_"))->setMinimumWidth(110);
    named(QStringLiteral("edtgey"))->setMinimumWidth(100);
    named(QStringLiteral("sharh"))->setMinimumWidth(90);
    // The mask keeps the date at four, two and two digits with fixed slashes. QLineEdit leaves the
    // slashes in its text, so a box without digits reads "//" and not an empty text. The cast
    // relies on edit_date being a line edit.
    static_cast<QLineEdit *>(named(QStringLiteral("edit_date")))->setInputMask(QStringLiteral("9999/99/99"));
    // Two hooks join the hand-made grids to the bound controls: takeGrids hands their current rows
    // to the controller after the boxes are taken, and refreshRest fills them again after the
    // bound controls are refreshed.
    afterTake_ << [this] { takeGrids(); };
    afterRefresh_ << [this] { refreshRest(); };
    // The line is opened by its idkey, read from the model's record, and not by its row number,
    // which changes as lines come and go.
    connect(FactorDTL_dbg, &QTableView::doubleClicked, this, [this](const QModelIndex &at) {
        act([this, at] { controller.openLineEditor(lines_->record(at.row()).value(QStringLiteral("idkey")).toInt()); });
    });
    connect(DBGridEh5, &QTableWidget::cellClicked, this, [this](int row, int) {
        act([this, row] { controller.choose_searched(DBGridEh5->item(row, 0)->text().toInt()); });
    });
    // Controller methods such as man_man emit changed in the middle of their work. While an action
    // runs the signal is ignored, so the window is not redrawn from half-finished figures, nor its
    // boxes overwritten during the action.
    connect(&controller, &Tfactor_fast::changed, this, [this] {
        if (!busy())
            refresh();
    });
    // Shows the controller's starting state. refreshRest looks up many controls by name, so this
    // has to come after build().
    refresh();
}

// Cuts the connections while the object is still whole. Qt deletes the child widgets in the base
// class's destructor, after this class's own part is gone, and a signal sent by a child at that
// moment, for example on losing the focus, would otherwise run a lambda on members that no longer
// exist.
Tfactor_fastForm::~Tfactor_fastForm()
{
    disconnect(&controller, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// Makes the four goods grids side by side: the goods of group 1, those of group 2, the list of
// groups, and the goods of the group clicked in that list. The first three models get their
// queries in FormShow, the fourth on a click.
QWidget *Tfactor_fastForm::makeGoodsGrids()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = fastPlainGrid(QStringLiteral("DBGridEh1"), box);
    DBGridEh2 = fastPlainGrid(QStringLiteral("DBGridEh2"), box);
    DBGridEh3 = fastPlainGrid(QStringLiteral("DBGridEh3"), box);
    DBGridEh4 = fastPlainGrid(QStringLiteral("DBGridEh4"), box);
    group1_ = new QSqlQueryModel(this);
    group2_ = new QSqlQueryModel(this);
    groups_ = new QSqlQueryModel(this);
    groupGoods_ = new QSqlQueryModel(this);
    DBGridEh1->setModel(group1_);
    DBGridEh2->setModel(group2_);
    DBGridEh3->setModel(groups_);
    DBGridEh4->setModel(groupGoods_);
    for (QTableView *g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4}) {
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        row->addWidget(g);
        // build() receives just the box around the grids, so each grid is registered here under
        // its own name to be found like the other controls.
        addNamed(g->objectName(), g);
        sortByTitles(*g);
    }
    // DBGridEh3 is left out because its rows are groups; a click there fills DBGridEh4 instead of
    // adding goods.
    for (QTableView *g : {DBGridEh1, DBGridEh2, DBGridEh4})
        connect(g, &QTableView::clicked, this, [this, g] {
            // Code and name are copied before the action starts, so the controller gets the
            // clicked goods even if the grid loses its current row meanwhile.
            const auto [code, name] = fastCurrentGoods(g);
            act([this, code, name] { controller.GroupGoodsClick(code, name); });
        });
    // Moving in the groups shows the chosen group's goods.
    connect(DBGridEh3, &QTableView::clicked, this, [this](const QModelIndex &at) {
        // A row without a usable code reads as 0, and then the goods shown stay as they are. The
        // group goes into the query as an integer, so the text put in place of %1 can only be a
        // number.
        const int group = groups_->record(at.row()).value(QStringLiteral("code")).toInt();
        if (group != 0)
            groupGoods_->setQuery(QStringLiteral("SELECT code, name, COALESCE(gey, 0) AS gey FROM kala WHERE code > 0 AND gcod = %1 "
                                                 "ORDER BY code")
                                      .arg(group),
                                  mainConnection());
    });
    return box;
}

QWidget *Tfactor_fastForm::makeKeypad()
{
    auto *pad = new QWidget(this);
    // A keypad reads as a keypad, 7 8 9 from the left, in a right-to-left window too.
    pad->setLayoutDirection(Qt::LeftToRight);
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int digit = 1; digit <= 9; ++digit) {
        auto *b = new QPushButton(QString::number(digit), pad);
        b->setObjectName(QStringLiteral("keypad%1").arg(digit));
        // The keys take no focus, so the box being filled keeps it while the keypad is clicked. A
        // key that took the focus would also set off that box's exit handler after each digit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(34);
        // Rows count from the top, so the digits run upwards: 7 gives row (9-7)/3 = 0 and column
        // 6%3 = 0, the top left; 5 gives row 1, column 1; 1 gives row 8/3 = 2, column 0.
        grid->addWidget(b, (9 - digit) / 3, (digit - 1) % 3);
        connect(b, &QPushButton::clicked, this, [this, digit] { act([this, digit] { controller.keypadDigit(digit); }); });
    }
    auto *point = new QPushButton(QStringLiteral("."), pad);
    point->setObjectName(QStringLiteral("SpeedButton25"));
    point->setFocusPolicy(Qt::NoFocus);
    // Row 3 lies under the digits' rows 0 to 2, and the point takes its full width of three
    // columns.
    grid->addWidget(point, 3, 0, 1, 3);
    connect(point, &QPushButton::clicked, this, step(&Tfactor_fast::SpeedButton25Click));
    return pad;
}

// Makes one scrolling tab for each of the controller's touch pages, with the buttons at the
// positions the controller worked out. touchBuilt_ then keeps refreshRest from building them again
// on each refresh.
void Tfactor_fastForm::buildTouchPages()
{
    PageControl1->clear();
    for (const Tfactor_fast::TouchPage &page : controller.touchPages) {
        auto *scroll = new QScrollArea(PageControl1);
        scroll->setObjectName(QStringLiteral("SB_%1").arg(page.group));
        auto *inner = new QWidget(scroll);
        // Follows the lower edge of the lowest button. The buttons are placed by coordinates
        // without a layout, so nothing else would tell the scroll area how high the page is.
        int bottom = 0;
        for (const Tfactor_fast::TouchButton &t : page.buttons) {
            auto *b = new QPushButton(t.caption, inner);
            b->setObjectName(QStringLiteral("SPB_%1").arg(t.code));
            b->setGeometry(t.left, t.top, 100, 80);
            b->setStyleSheet(QStringLiteral("background-color: rgb(255, 164, 164);"));
            b->setFocusPolicy(Qt::NoFocus);
            // The code is copied for the click handler, which runs long after the loop and must
            // not refer to an entry of touchPages that may have changed by then.
            const int code = t.code;
            connect(b, &QPushButton::clicked, this, [this, code] { act([this, code] { controller.cxButton1Click(code); }); });
            bottom = std::max(bottom, t.top + 80);
        }
        // Fixes the size that the scroll area works with. Buttons with tops at 0 and 90 end at 80
        // and 170, so the page is 180 high; the width of 660 holds six buttons of 100 with 10
        // after each.
        inner->setMinimumSize(6 * 110, bottom + 10);
        scroll->setWidget(inner);
        PageControl1->addTab(scroll, page.name);
        PageControl1->widget(PageControl1->count() - 1)->setObjectName(QStringLiteral("TS_%1").arg(page.group));
    }
    touchBuilt_ = true;
}

// Opens the controller first, so that what it decides, such as whether Panel2 is shown, is known
// here; then loads the goods grids and the touch pages. The base class's FormShow comes last, when
// the grids have their contents.
void Tfactor_fastForm::FormShow()
{
    // Set before the controller's FormShow, so that the value is already there when that method
    // runs.
    controller.countedOpen = true;
    controller.FormShow();
    group1_->setQuery(QStringLiteral("SELECT code, name, COALESCE(gey, 0) AS gey FROM kala WHERE code > 0 AND gcod = 1 ORDER BY code"),
                      mainConnection());
    group2_->setQuery(QStringLiteral("SELECT code, name, COALESCE(gey, 0) AS gey FROM kala WHERE code > 0 AND gcod = 2 ORDER BY code"),
                      mainConnection());
    groups_->setQuery(QStringLiteral("SELECT code, name FROM gkala ORDER BY code"), mainConnection());
    // Titles can be set only after the queries, because QSqlQueryModel refuses header data for
    // columns it does not have yet. A model without a query has no columns and is passed over.
    for (QSqlQueryModel *m : {group1_, group2_, groups_, groupGoods_})
        for (int col = 0; col < m->columnCount(); ++col) {
            static const QHash<QString, QString> titles = {{QStringLiteral("code"), QStringLiteral("کد")},
                                                           {QStringLiteral("name"), QStringLiteral("نام")},
                                                           {QStringLiteral("gey"), QStringLiteral("قيمت")}};
            m->setHeaderData(col, Qt::Horizontal, titles.value(m->record().fieldName(col)));
        }
    // The code is hidden to leave the narrow grids to name and price, but it stays in the model,
    // where the click handlers read it.
    for (QTableView *g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4})
        g->setColumnHidden(0, true);
    // When the touch panel is not shown at opening, its pages wait until refreshRest finds it
    // shown.
    if (controller.shown(QStringLiteral("Panel2")))
        buildTouchPages();
    TBoundView::FormShow();
}

// Tells the controller where the two grids stand: the idkey of the current invoice line and the
// code of the current search result, with 0 for none. It is the counterpart of refreshRest, which
// sets the rows from the controller.
void Tfactor_fastForm::takeGrids()
{
    const QModelIndex at = FactorDTL_dbg->currentIndex();
    controller.currentLine = at.isValid() ? lines_->record(at.row()).value(QStringLiteral("idkey")).toInt() : 0;
    const int search = DBGridEh5->currentRow();
    // A table cell has no item until one is set, so the item is tested before its text is read.
    controller.searchCurrent = search >= 0 && DBGridEh5->item(search, 0) ? DBGridEh5->item(search, 0)->text().toInt() : 0;
}

// Refreshes what the bound list cannot: the invoice lines, two captions, the date's colour, labels
// that follow their figure, the disabled commands and the search results. It works from the
// controller's state alone, so running it again changes nothing more.
void Tfactor_fastForm::refreshRest()
{
    const Tfactor_fast &c = controller;
    // The working table may have changed in any action, so the query is run again each time. A new
    // query resets the model and the grid loses its current row, which is why the row is looked up
    // again below by idkey.
    lines_->setQuery(FastTables::gridQuery(), mainConnection());
    // The table of titles also decides what is seen: a column whose name is not in it, such as
    // idkey, is hidden but can still be read from the record. A new column in gridQuery stays
    // hidden until it gets a title here.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("radif"), QStringLiteral("رديف")},     {QStringLiteral("codekala"), QStringLiteral("كد كالا")},
        {QStringLiteral("n_kala"), QStringLiteral("شرح كالا")}, {QStringLiteral("n_vahed"), QStringLiteral("واحد")},
        {QStringLiteral("n_anbar"), QStringLiteral("انبار")},  {QStringLiteral("meg_text"), QStringLiteral("مقدار")},
        {QStringLiteral("gey_text"), QStringLiteral("قيمت")},  {QStringLiteral("mab_text"), QStringLiteral("مبلغ")},
        {QStringLiteral("takhfif"), QStringLiteral("تخفيف")},  {QStringLiteral("mabkhales"), QStringLiteral("خالص")}};
    QHeaderView *header = FactorDTL_dbg->horizontalHeader();
    for (int col = 0; col < lines_->columnCount(); ++col) {
        const QString name = lines_->record().fieldName(col);
        FactorDTL_dbg->setColumnHidden(col, !titles.contains(name));
        lines_->setHeaderData(col, Qt::Horizontal, titles.value(name));
        // The goods name takes the width that is left over; the other columns have fixed widths
        // that still allow resizing.
        if (name == QLatin1String("n_kala"))
            header->setSectionResizeMode(col, QHeaderView::Stretch);
        else
            header->resizeSection(col, name == QLatin1String("radif") ? 44 : name == QLatin1String("n_anbar") ? 96 : 76);
    }
    // fastPlainGrid stretches the last column. Here the goods name stretches instead, and with
    // both on the last column would not keep its width.
    header->setStretchLastSection(false);
    // Quantity, price and amount come from the query as ready texts; discount and net come as
    // figures, so these two are handed over to be shown as amounts.
    QList<int> amounts;
    for (const char *name : {"takhfif", "mabkhales"})
        amounts << lines_->record().indexOf(QLatin1String(name));
    showAmountColumns(FactorDTL_dbg, amounts);
    // The grid stands on the controller's line; none for a new line.
    for (int row = 0; row < lines_->rowCount(); ++row)
        if (c.currentLine > 0 && lines_->record(row).value(QStringLiteral("idkey")).toInt() == c.currentLine)
            FactorDTL_dbg->setCurrentIndex(lines_->index(row, lines_->record().indexOf(QStringLiteral("n_kala"))));
    if (c.currentLine == 0)
        FactorDTL_dbg->setCurrentIndex({});
    if (QWidget *by = named(QStringLiteral("Panel27")))
        static_cast<QLabel *>(by)->setText(c.caption(QStringLiteral("Panel27")));
    if (QWidget *level = named(QStringLiteral("Panel44")))
        static_cast<QLabel *>(level)->setText(c.Panel44);
    // The date a check refused stays yellow until it is right.
    named(QStringLiteral("edit_date"))->setStyleSheet(c.shown(QStringLiteral("dateRefused")) ? QStringLiteral("background-color: rgb(255, 255, 0);")
                                                                                            : QString());
    // The side labels have no visibility of their own and follow their figure. isHidden() is asked
    // rather than isVisible(), because before the window is first shown isVisible() is false for
    // each control, and the constructor's refresh would then hide all three labels.
    for (const auto &[part, figure] : {std::pair{"mah", "man"}, std::pair{"mah_g", "gabelpardakht"}, std::pair{"manh", "mand"}})
        named(QString::fromLatin1(part))->setVisible(!named(QString::fromLatin1(figure))->isHidden());
    named(QStringLiteral("edt_mab_kart_khan"))->setToolTip(c.edt_mab_kart_khanMouseMove());
    for (const char *readOnly : {"numfactor", "edt_mab_kart_khan"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(readOnly)))->setReadOnly(c.readOnly(QString::fromLatin1(readOnly)));
    // What is not built yet: disabled with the waiting hint.
    WaitingForms::hold(named(QStringLiteral("BitBtn3")), QStringLiteral("Tser_facfast"));
    // The documents dialog does not take this invoice as its host yet.
    for (const char *stub : {"BitBtn4", "Button1", "BitBtn9", "s_chek"}) {
        named(QString::fromLatin1(stub))->setEnabled(false);
        named(QString::fromLatin1(stub))->setToolTip(WaitingForms::hint());
    }
    // The current row is noted before the table is resized, since fewer rows may move it. It is
    // then held within the new results: row 7 with three results left becomes 2, and -1, no row,
    // becomes 0.
    const int searchRow = DBGridEh5->currentRow();
    // The rows must exist before the cells are set. The table owns its items and deletes the old
    // one when a cell is set again, so nothing has to be cleared first.
    DBGridEh5->setRowCount(int(c.searched.size()));
    for (int row = 0; row < c.searched.size(); ++row) {
        const Tfactor_fast::SearchedGoods &g = c.searched[row];
        const QStringList cells = {QString::number(g.code), g.name, FastFigures::grouped(g.gey), QString::number(g.stock)};
        for (int col = 0; col < cells.size(); ++col)
            DBGridEh5->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    // Enter in the search takes the first goods until another is chosen.
    if (!c.searched.isEmpty())
        DBGridEh5->setCurrentCell(std::clamp(searchRow, 0, int(c.searched.size()) - 1), 1);
    // Covers a touch panel that the controller shows, or whose pages it fills, after the window
    // was opened.
    if (c.shown(QStringLiteral("Panel2")) && !touchBuilt_ && !c.touchPages.isEmpty())
        buildTouchPages();
}

// Sends the form's keys to the controller before the box with the focus sees them. It acts on key
// presses in widgets of this window alone, so an open dialog keeps its own keys, and it stands
// aside while an action is running.
bool Tfactor_fastForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !busy()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        // Only the keys of the form's table go to the controller; typing stays in the boxes.
        const int key = k->key();
        // Plus, minus, asterisk and slash count only from the numeric keypad; the same signs on
        // the main keys are typed into the box.
        const bool formKey = (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Escape || key == Qt::Key_Return
                             || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Delete
                             || (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Asterisk || key == Qt::Key_Slash));
        if (!formKey) {
            controller.UnhandledKey = true;
            return TBoundForm::eventFilter(watched, event);
        }
        bool handled = false;
        // act() must have run the lambda by the time it returns: handled is a local captured by
        // reference, and k belongs to the event being filtered.
        act([this, &handled, k, ctrl, keypad] { handled = controller.FormKeyDown(k->key(), keypad, ctrl); });
        // The key may have closed the invoice. The window then follows, and the event ends here so
        // that it does not go on to a closing window. closeEvent sees controller.closed and does
        // not ask again.
        if (controller.closed) {
            close();
            return true;
        }
        // The controller asks for a focus move by the sign of focusStep: above 0 goes to the next
        // control, below 0 to the previous one. It is set back to 0 before the move, because
        // leaving a box can start its exit handler, and the same request must not be served twice.
        if (controller.focusStep != 0) {
            const bool next = controller.focusStep > 0;
            controller.focusStep = 0;
            focusNextPrevChild(next);
        }
        if (handled)
            return true;
    }
    return TBoundForm::eventFilter(watched, event);
}

void Tfactor_fastForm::changeEvent(QEvent *event)
{
    // Qt sends this event on losing the activation as well as on gaining it, so isActiveWindow()
    // picks out the gain. The busy test skips a return from a dialog that an action opened, since
    // that action is still running.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !busy() && isVisible())
        act(&Tfactor_fast::FormActivate);
    TBoundForm::changeEvent(event);
}

// Asks the controller whether the window may close, and tells it once the answer is yes. Both
// steps are skipped when the controller has closed the invoice itself or when closing was already
// agreed, so the question is not put twice.
void Tfactor_fastForm::closeEvent(QCloseEvent *event)
{
    if (!closing_ && !controller.closed) {
        // Takes over what stands in the boxes first, so that FormCloseQuery judges the latest
        // typing and not the state of the last action.
        takeInput();
        if (!controller.FormCloseQuery()) {
            event->ignore();
            return;
        }
        // Runs only after FormCloseQuery has agreed; a refusal leaves the controller open and the
        // window in use.
        controller.FormClose();
    }
    closing_ = true;
    TBoundForm::closeEvent(event);
}
