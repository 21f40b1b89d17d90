/*
 * Shows pro-formas in one window with a list view and an entry view of header, lines and totals,
 * both driven by the Tpishfa controller. User actions mostly go through act into controller
 * methods, and the afterRefresh_ hook copies controller state back into tabs, captions and grids.
 * During that copy filling_ mutes the change signals, so that it is not taken for a user's choice.
 * Rows are tied to controller data by ownerRow in the sortable list and by lineIds_ in the entry
 * lines. The income and expense panels float over the lines grid, positioned by placeLinePanels.
 */
#include "sales/proforma/TpishfaForm.h"
#include "core/db/Session.h"
#include "core/ui/EditKeys.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"

#include "core/ui/KeyFilter.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QTabBar>
#include <QTableWidget>

namespace proforma_view {


// The money columns of all three grids take their text from here, so a change of format shows in
// each of them.
QString amount(Money m) { return TAmounts::vel1(m.toString()); }
// Fifteen significant digits hide binary rounding noise and drop trailing zeros: 0.1 + 0.2 shows
// as 0.3 and 2.50 as 2.5. The default of six digits would turn 1234567.5 into 1.23457e+06.
QString number(double v) { return QString::number(v, 'g', 15); }

// The name is the key passed to lineColumnShown to ask whether the column is visible; the title is
// the header text, held as UTF-8.
struct LineColumn {
    const char *name;
    const char *title;
};
// The order here is shared with cells() and with lineWidths in the constructor, so a column must
// be added or moved in all three. Some positions are also used directly: column 1 stretches and
// takes the current cell, column 2 is retitled by SoftwareType, and the last column takes the levy
// caption.
const LineColumn kLineColumns[] = {
    {"ID", "رديف"}, {"KalaName", "نام کالا"}, {"tol", "طول"}, {"arz", "عرض"}, {"Ghotr", "قطر"}, {"Meg2", "تعداد"},
    {"V2", "واحد"}, {"Meg1", "مقدار"}, {"V1", "واحد"}, {"TakhFif_Dar", "تخفيف %"}, {"takh_mab", "تخفيف مبلغ"},
    {"gey", "قيمت"}, {"MabKol", "مبلغ کل"}, {"MabKhales", "مبلغ خالص"}, {"Avarez_Ezafat_satri", "عوارض سطری"},
};
constexpr int kLineColumnCount = int(std::size(kLineColumns));

// Returns one text per entry of kLineColumns, in the same order. A text missing here would shift
// the later values under the wrong titles.
QStringList cells(const Tpishfa::Line &l)
{
    return {QString::number(l.ID), l.KalaName, number(l.tol), number(l.arz), number(l.Ghotr), number(l.Meg2), l.V2,
            number(l.Meg1), l.V1, number(l.TakhFif_Dar), amount(l.Takh_mab), amount(l.gey), amount(l.MabKol),
            amount(l.MabKhales), amount(l.Avarez_Ezafat_satri)};
}

// Runs `moved` whenever the watched widget is moved, resized or shown.
class GeometryWatch : public QObject {
public:
    GeometryWatch(QObject *parent, std::function<void()> moved) : QObject(parent), moved_(std::move(moved)) {}

protected:
    // Returning false lets the event go on to the widget, so watching does not change how the grid
    // itself handles it.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show)
            moved_();
        return false;
    }

private:
    std::function<void()> moved_;
};

// A button whose work comes with a part of the program not built yet.
void waiting(QWidget *button)
{
    // named() is passed in directly by the caller, so a null result simply leaves nothing to
    // disable.
    if (!button)
        return;
    button->setEnabled(false);
    button->setToolTip(WaitingForms::hint());
}

}

TpishfaForm::TpishfaForm(Tpishfa &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tpishfa;
    using namespace proforma_view;
    setObjectName(QStringLiteral("pishfa"));
    setWindowTitle(QStringLiteral("پيش فاكتور فروش  ، خريد"));
    focusMode_ = bound::Focus::Tracked;
    resize(1300, 700);

    // The tab bars and grids are created before build because the list below places them through
    // widget(). Index 0 is sale and index 1 is purchase; both tabs are added before currentChanged
    // is connected, so adding them does not reach the controller.
    TabControl1 = new QTabBar(this);
    TabControl1->addTab(QStringLiteral("پيش فاکتور فروش"));
    TabControl1->addTab(QStringLiteral("پيش فاکتور خريد"));
    // Starts empty; its tabs come from FactID_TabItems at each refresh.
    FactID_Tab = new QTabBar(this);
    // The eight columns match the eight texts that refreshListLines builds for a row.
    DBGrid2 = new QTableWidget(0, 8, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("نام كالا"), QStringLiteral("مقدار"), QStringLiteral("حواله خورده"),
                                        QStringLiteral("فاکتور خورده"), QStringLiteral("شماره فاکتور"), QStringLiteral("قيمت"),
                                        QStringLiteral("تخفيف"), QStringLiteral("مبلغ")});
    DBGrid2->setMaximumHeight(160);
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("تاريخ"), QStringLiteral("كد شخص"),
                                        QStringLiteral("نام شخص"), QStringLiteral("مبلغ كل"), QStringLiteral("توضيحات"),
                                        QStringLiteral("شماره دوم")});
    List_DBG = new QTableWidget(0, kLineColumnCount, this);
    QStringList titles;
    for (const LineColumn &col : kLineColumns)
        titles << QString::fromUtf8(col.title);
    List_DBG->setHorizontalHeaderLabels(titles);
    // Settings common to the three grids. Cells cannot be edited in place, and whole rows are
    // selected, which selectedRows() needs, since it reports only rows selected in full.
    for (QTableWidget *g : {DBGrid1, List_DBG, DBGrid2}) {
        g->verticalHeader()->hide();
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    DBGrid1->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    // Must follow the loop above, which sets single selection on this grid too. Several pro-formas
    // can then be chosen for conversion.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only this grid is sorted by its titles, so only here can a grid row differ from its index in
    // controller.rows. Code that reads a row of DBGrid1 must go through ownerRow.
    sortByTitles(*DBGrid1);
    List_DBG->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Widths in the order of kLineColumns. An extra width fails to compile, but a missing one
    // silently becomes 0.
    const int lineWidths[kLineColumnCount] = {40, 220, 55, 55, 55, 60, 55, 70, 55, 60, 90, 100, 110, 110, 90};
    for (int col = 0; col < kLineColumnCount; ++col)
        List_DBG->setColumnWidth(col, lineWidths[col]);

    // Binds fields to controller members and places them by row and column within the panel named
    // in in(). The string names matter beyond the layout: named() looks widgets up by them further
    // down, and shown() and caption() are asked about some of them, so a rename must be carried
    // through there too.
    build({
        // The list of the kind's pro-formas.
        panel("Panel8").at(0, 0).flags(bound::Plain).tall(1),
        widget("TabControl1", TabControl1).in("Panel8"),
        panel("Panel9").in("Panel8").flags(bound::Plain),
        check("CheckBox2", QStringLiteral("جستجو F12"), &C::CheckBox2).in("Panel9").at(0, 0).click(&C::CheckBox2Click),
        combo("ComboBox1").items(&C::ComboBox1Items).index(&C::ComboBox1).in("Panel9").at(0, 1).change(&C::ComboBox1Change),
        edit("Edit1", &C::Edit1, 50).in("Panel9").at(0, 2).change(&C::SetListFilter),
        check("CheckBox1", QStringLiteral("محدوديت"), &C::CheckBox1).in("Panel9").at(0, 3).click(&C::CheckBox1Click),
        combo("ComboBox2").items(&C::ComboBox2Items).index(&C::ComboBox2).in("Panel9").at(0, 4).change(&C::ComboBox2Change),
        edit("d1", &C::d1, 10).caption(QStringLiteral("از")).in("Panel9").at(0, 5).exit(&C::SetListFilter),
        edit("d2", &C::d2, 10).caption(QStringLiteral("تا")).in("Panel9").at(0, 7).exit(&C::SetListFilter),
        edit("g1", &C::g1, 15).caption(QStringLiteral("از")).flags(bound::Digits).in("Panel9").at(0, 9).exit(&C::SetListFilter),
        edit("g2", &C::g2, 15).caption(QStringLiteral("تا")).flags(bound::Digits).in("Panel9").at(0, 11).exit(&C::SetListFilter),
        edit("numsanad", &C::numsanad, 9).caption(QStringLiteral("از")).flags(bound::Digits).in("Panel9").at(0, 13).exit(&C::SetListFilter),
        edit("numsanad2", &C::numsanad2, 9).caption(QStringLiteral("تا")).flags(bound::Digits).in("Panel9").at(0, 15).exit(&C::SetListFilter),
        edit("ExEdit1", &C::ExEdit1, 6).flags(bound::Digits).in("Panel9").at(0, 17).exit(&C::ExEdit1Exit)
            .tip(QStringLiteral("كليد + نمايش ليست گروه اشخاص")),
        label("ExEdit1Name", &C::ExEdit1Name).in("Panel9").at(0, 18),
        widget("DBGrid1", DBGrid1).in("Panel8").tall(1),
        widget("DBGrid2", DBGrid2).in("Panel8"),
        widget("FactID_Tab", FactID_Tab).in("Panel8"),
        panel("listBar").in("Panel8").flags(bound::Plain),
        button("BitBtn6", QStringLiteral("F2 جديد"), &C::BitBtn6Click).in("listBar").at(0, 0),
        button("SpeedButton2", QStringLiteral("F3 بازبيني"), &C::SpeedButton2Click).in("listBar").at(0, 1),
        button("BitBtn7", QStringLiteral("F4 اصلاح"), &C::BitBtn7Click).in("listBar").at(0, 2),
        button("BitBtn10", QStringLiteral("F5 حذف"), &C::BitBtn10Click).in("listBar").at(0, 3),
        button("BitBtn1", QStringLiteral("پيش نمايش F6"), [](C &) {}).in("listBar").at(0, 4),
        button("BitBtn3", QStringLiteral("F8 تبديل به فاكتور فروش"), &C::BitBtn3Click).in("listBar").at(0, 5),
        button("btnConvertTohavale", QStringLiteral("تبدیل به حواله انبار"), &C::btnConvertTohavaleClick).in("listBar").at(0, 6),
        button("btnCopypishfactor", QStringLiteral("کپی پیش فاکتور "), &C::btnCopypishfactorClick).in("listBar").at(0, 7),
        button("BitBtn12", QStringLiteral("Esc خروج"), &C::BitBtn12Click).in("listBar").at(0, 8),

        // The entry view: header, visitors, lines, totals.
        panel("Panel1").beside("Panel8").flags(bound::Plain),
        label("Label8", &C::Label8).in("Panel1").at(0, 0, 1, 2),
        panel("header").in("Panel1").at(1, 0),
        label("Label2", &C::Label2).caption(QStringLiteral("شماره")).in("header").at(0, 0),
        edit("edit_date", &C::edit_date, 10).caption(QStringLiteral("تاريخ")).in("header").at(0, 2).flags(bound::Highlight)
            .exit([](C &c) { c.edit_dateExit(); }).change(&C::headerChanged),
        edit("num2_edt", &C::num2_edt, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("شماره دوم"))
            .in("header").at(0, 4).exit([](C &c) { c.num2_edtExit(); }),
        edit("cod_n", &C::cod_n, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("کدشخص")).in("header").at(1, 0)
            .tip(QStringLiteral("كليد + نمايش ليست اشخاص")).exit(&C::cod_nExit).change(&C::headerChanged)
            .picker(PickKind::Person, &C::cod_nExit),
        dots("l_n", [](C &c) { c.cod_nPick(); }).in("header").at(1, 2),
        label("n_dar", &C::n_dar).in("header").at(1, 3, 1, 3),
        label("edittel", &C::edittel).caption(QStringLiteral("تلفن")).in("header").at(2, 0, 1, 2),
        label("editadress", &C::editadress).caption(QStringLiteral("آدرس")).in("header").at(2, 3, 1, 3),
        edit("sharh", &C::sharh, 500).caption(QStringLiteral("توضيحات")).in("header").at(3, 0, 1, 5).flags(bound::Highlight)
            .change(&C::headerChanged),
        combo("tavasot", &C::tavasot).items(&C::tavasotItems).flags(bound::Editable).caption(QStringLiteral("توسط"))
            .in("header").at(4, 0, 1, 2).exit(&C::tavasotExit).pick(&C::tavasotPick),
        check("arzy", QStringLiteral("ارزی"), &C::arzy).in("header").at(4, 4),
        panel("visitor_pnl").in("Panel1").at(1, 1),
        check("Vizitor_CHX", QStringLiteral("ويزيتور"), &C::Vizitor_CHX).in("visitor_pnl").at(0, 0).click(&C::Vizitor_CHXClick),
        edit("Vizitor_EDT", &C::Vizitor_EDT, 9).flags(bound::Digits | bound::Highlight).in("visitor_pnl").at(1, 0)
            .exit(&C::Vizitor_EDTExit),
        dots("Vizitor_BTN", &C::Vizitor_BTNClick).in("visitor_pnl").at(1, 1),
        label("Vizitor_LBL1", &C::Vizitor_LBL1).in("visitor_pnl").at(1, 2),
        edit("DarsadVisitor_EDT", &C::DarsadVisitor_EDT, 18).caption(QStringLiteral("مبلغF9 / درصدويزيتور")).in("visitor_pnl")
            .at(2, 0).flags(bound::Highlight),
        edit("Vtaf2_edt", &C::Vtaf2_edt, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("تفصيلي 2"))
            .in("visitor_pnl").at(3, 0).exit(&C::Vtaf2_edtExit).change(&C::headerChanged),
        button("btnVizitors", QStringLiteral("ویزیتورها"), &C::btnVizitorsClick).in("visitor_pnl").at(4, 0),
        panel("linesBar").in("Panel1").at(2, 0, 1, 2).flags(bound::Plain),
        button("SpeedButton1", QStringLiteral("كالا"), &C::SpeedButton1Click).in("linesBar").at(0, 0),
        button("SpeedButton4", QStringLiteral("درامد"), &C::SpeedButton4Click).in("linesBar").at(0, 1),
        button("SpeedButton3", QStringLiteral("حذف"), &C::SpeedButton3Click).in("linesBar").at(0, 2)
            .tip(QStringLiteral("حذف يك سطر از فاكتور ، كليد Delete در جدول فاكتور")),
        edit("Barcode", &C::Barcode, 50).caption(QStringLiteral("باركد")).in("linesBar").at(0, 4).flags(bound::KeepEnter),
        widget("List_DBG", List_DBG).in("Panel1").at(3, 0, 1, 2).tall(1),
        panel("totals").in("Panel1").at(4, 0, 1, 2),
        label("Label1", &C::Label1).caption(QStringLiteral(" مبلغ كل")).in("totals").at(0, 0).flags(bound::ValuesRight),
        edit("takhfif", &C::takhfif, 20).caption(QStringLiteral("تخفيف درصدي")).in("totals").at(0, 2).flags(bound::ReadOnly)
            .exit(&C::takhfifExit),
        edit("TakhfifCost_edt", &C::TakhfifCost_edt, 20).caption(QStringLiteral("تخفيف مبلغي / F9")).in("totals").at(0, 4)
            .flags(bound::Highlight).change(&C::TakhfifCost_edtChange).exit(&C::TakhfifCost_edtExit),
        edit("edtavarez", &C::edtavarez, 20).caption(QStringLiteral("عوارض / F9")).in("totals").at(0, 6).flags(bound::Highlight)
            .change(&C::edtavarezChange).exit(&C::edtavarezExit),
        check("ch_avarez_satri", QStringLiteral("عوارض سطری"), &C::ch_avarez_satri).in("totals").at(1, 0)
            .click(&C::ch_avarez_satriClick),
        label("edt_avarez_satri", &C::edt_avarez_satri).in("totals").at(1, 1).flags(bound::ValuesRight),
        label("Label29", &C::Label29).in("totals").at(1, 2),
        label("Label9", &C::Label9).in("totals").at(1, 3).flags(bound::ValuesRight),
        label("Label7", &C::Label7).caption(QStringLiteral("خالص")).in("totals").at(1, 4).flags(bound::ValuesRight),
        label("Label3", &C::Label3).in("totals").at(2, 0, 1, 8),

        // The income line panel (sale) and the expense line panel (purchase).
        panel("Panel21", QStringLiteral("درآمد")).at(2, 0),
        edit("cod_h", &C::cod_h, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("كد درآمد")).in("Panel21")
            .at(0, 0).tip(QStringLiteral("كليد + نمايش ليست درآمد")).exit(&C::cod_hExit).picker(PickKind::Income, &C::cod_hExit),
        label("h_dar", &C::h_dar).in("Panel21").at(0, 2, 1, 3),
        edit("Edit2", &C::Edit2, 200).caption(QStringLiteral("شرح")).in("Panel21").at(1, 0, 1, 5).flags(bound::Highlight),
        edit("Edit4", &C::Edit4, 9).caption(QStringLiteral("مقدار")).in("Panel21").at(2, 0).flags(bound::Highlight)
            .exit(&C::incomeAmountsExit),
        edit("Edit3", &C::Edit3, 18).caption(QStringLiteral("قيمت")).in("Panel21").at(2, 2).flags(bound::Highlight)
            .change(&C::Edit3Change).exit(&C::incomeAmountsExit),
        panel("pnl_ezafat_satri_daramad").in("Panel21").at(3, 0, 1, 5).flags(bound::Plain),
        label("edt_ezafat_satri_daramad", &C::edt_ezafat_satri_daramad).caption(QStringLiteral("اضافات سطری"))
            .in("pnl_ezafat_satri_daramad").at(0, 0),
        dots("btn_avarez_satri_daramad", &C::btn_avarez_satri_daramadClick).in("pnl_ezafat_satri_daramad").at(0, 2),
        label("lbl_takhfif_avarez_satri_daramad", &C::lbl_takhfif_avarez_satri_daramad).in("Panel21").at(4, 0, 1, 5),
        button("BitBtn4", QStringLiteral("F2 ثبت"), &C::BitBtn4Click).in("Panel21").at(5, 0),
        button("BitBtn8", QStringLiteral("Esc انصراف "), &C::BitBtn8Click).in("Panel21").at(5, 2),
        panel("Panel25", QStringLiteral("هزينه")).beside("Panel21"),
        edit("Edit7", &C::Edit7, 9).flags(bound::Digits | bound::Highlight).caption(QStringLiteral("كد هزينه")).in("Panel25")
            .at(0, 0).tip(QStringLiteral("كليد + نمايش ليست هزینه ها")).exit(&C::Edit7Exit).pick(&C::BitBtn9Click),
        dots("BitBtn9", &C::BitBtn9Click).in("Panel25").at(0, 2),
        label("Label11", &C::Label11).in("Panel25").at(0, 3, 1, 2),
        edit("Edit5", &C::Edit5, 50).caption(QStringLiteral("شرح")).in("Panel25").at(1, 0, 1, 5).flags(bound::Highlight),
        edit("Edit8", &C::Edit8, 15).caption(QStringLiteral("مقدار")).in("Panel25").at(2, 0).flags(bound::Highlight)
            .exit(&C::expenseAmountsExit),
        edit("Edit6", &C::Edit6, 18).caption(QStringLiteral("قيمت")).in("Panel25").at(2, 2).flags(bound::Highlight)
            .change(&C::Edit6Change).exit(&C::expenseAmountsExit),
        panel("pnl_avarez_satri_hazineh").in("Panel25").at(3, 0, 1, 5).flags(bound::Plain),
        label("edt_avarez_satri_hazine", &C::edt_avarez_satri_hazine).caption(QStringLiteral("عوارض سطری"))
            .in("pnl_avarez_satri_hazineh").at(0, 0),
        dots("btn_avarez_satri_hazine", &C::btn_avarez_satri_hazineClick).in("pnl_avarez_satri_hazineh").at(0, 2),
        label("lbl_takhfif_avarez_satri_hazie", &C::lbl_takhfif_avarez_satri_hazie).in("Panel25").at(4, 0, 1, 5),
        button("BitBtn13", QStringLiteral("ثبت F2"), &C::BitBtn13Click).in("Panel25").at(5, 0),
        button("BitBtn11", QStringLiteral("انصراف Esc"), &C::BitBtn11Click).in("Panel25").at(5, 2),

        // The entry view's commands.
        panel("entryBar").at(4, 0).flags(bound::Plain),
        button("BitBtn2", QStringLiteral("F2 ثبت"), &C::BitBtn2Click).in("entryBar").at(0, 0),
        button("daryaft_btn", QStringLiteral("دريافت F3"), &C::daryaft_btnClick).in("entryBar").at(0, 1),
        button("pardakht_btn", QStringLiteral("پرداخت F4"), &C::pardakht_btnClick).in("entryBar").at(0, 2),
        button("BitBtn5", QStringLiteral("Esc انصراف"), &C::BitBtn5Click).in("entryBar").at(0, 3),
    });
    // The same key is printed on buttons of different views, such as F2 on BitBtn6, BitBtn2,
    // BitBtn4 and BitBtn13. The keys are therefore not tied to buttons here but handed to
    // FormKeyDown as a code, which leaves the choice of action to the controller.
    for (const int key : {int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F4), int(Qt::Key_F5), int(Qt::Key_F8), int(Qt::Key_F9),
                          int(Qt::Key_Escape)})
        bindKey(key, [this, key] { act([this, key] { controller.FormKeyDown(key); }); });
    // Return adds the scanned or typed line; the field carries KeepEnter in the build list for
    // this.
    bindWidgetKey(named(QStringLiteral("Barcode")), Qt::Key_Return, [this] { act(&C::AddBarcodeLine); });
    // Backspace and Delete in the date field end it as Enter does.
    for (const int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)})
        bindWidgetKey(named(QStringLiteral("edit_date")), key, [this] { focusNextChild(); });
    // The index is stored before TabControl1Change is called, so the handler already finds the new
    // kind. Changes made by the refresh hook are skipped through filling_.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) {
        if (!filling_)
            act([this, index] {
                controller.TabControl1 = index;
                controller.TabControl1Change();
            });
    });
    connect(FactID_Tab, &QTabBar::currentChanged, this, [this](int index) {
        // QTabBar reports -1 when its last tab is removed, and that must not reach the controller
        // as a chosen tab.
        if (!filling_ && index >= 0)
            act([this, index] {
                controller.FactID_Tab = index;
                controller.SetListFilter();
            });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Moving through the list updates only the lines grid below it and does not go through
        // act. ownerRow turns the grid row into the index in controller.rows, which differs from
        // it once the list is sorted.
        if (!filling_) {
            controller.current = ownerRow(*DBGrid1, row);
            refreshListLines();
        }
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { act(&C::SpeedButton2Click); });
    // The rows F8 converts under flag 530: those the user selected (Ctrl or Shift with a click).
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        // Built anew from the whole selection at each change, so a deselected pro-forma drops out
        // and none is listed twice. The codes follow grid order, while the bounds check guards the
        // index into controller.rows.
        controller.selectedCodes.clear();
        for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
            if (const int r = ownerRow(*DBGrid1, i.row()); r >= 0 && r < controller.rows.size())
                controller.selectedCodes << controller.rows[r].Codlp;
    });
    connect(List_DBG, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The empty last row holds id 0 in lineIds_, and value() also gives 0 for row -1, so a
        // currentLine of 0 means that no existing line is selected.
        if (!filling_)
            controller.currentLine = lineIds_.value(row);
    });
    connect(List_DBG, &QTableWidget::cellDoubleClicked, this, [this] { act(&C::SpeedButton1Click); });
    List_DBG->installEventFilter(new KeyFilter(this, [this](QKeyEvent *e) { return linesKey(e); }));
    // Enter opens the current pro-forma just as a double click does. Other keys return false and
    // are left to the grid, such as the arrows that move through the list.
    DBGrid1->installEventFilter(new KeyFilter(this, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        act(&C::SpeedButton2Click);
        return true;
    }));
    // The line panels leave the layout: each covers the lines grid while it is open.
    for (const char *name : {"Panel21", "Panel25"})
        if (QWidget *p = named(QString::fromLatin1(name))) {
            // build put the panel into some layout, and which one is not known here. removeWidget
            // does nothing on a layout that does not hold the widget, so it is called on all of
            // them. Without this the layout would go on overriding the geometry set by
            // placeLinePanels.
            for (QLayout *l : findChildren<QLayout *>())
                l->removeWidget(p);
            // A child widget does not paint its own background by default, so the grid underneath
            // would show through the panel.
            p->setAutoFillBackground(true);
            linePanels_ << p;
        }
    // The layout can move or resize the grid while the form keeps its size, for example when rows
    // above it are hidden, and resizeEvent would not notice that.
    List_DBG->installEventFilter(new GeometryWatch(this, [this] { placeLinePanels(); }));
    onShow_ = [this] { controller.FormShow(); };
    // Runs the copy from controller to window. Tabs and captions come first, then the three grids,
    // and the floating panels last, when the content that decides their size is in place.
    afterRefresh_ << [this] {
        filling_ = true;
        TabControl1->setCurrentIndex(controller.TabControl1);
        // Existing tabs are reused instead of being cleared and added again. With 4 tabs and 3
        // items, one tab is removed and three are renamed; with 2 tabs and 3 items, two are
        // renamed and one is added.
        while (FactID_Tab->count() > controller.FactID_TabItems.size())
            FactID_Tab->removeTab(FactID_Tab->count() - 1);
        for (int i = 0; i < controller.FactID_TabItems.size(); ++i)
            if (i < FactID_Tab->count())
                FactID_Tab->setTabText(i, controller.FactID_TabItems[i]);
            else
                FactID_Tab->addTab(controller.FactID_TabItems[i]);
        FactID_Tab->setCurrentIndex(controller.FactID_Tab);
        // filling_ is a plain flag, not a counter. refreshList and refreshLines set and clear it
        // themselves, so holding it across those calls would not work: the first of them would
        // already drop it.
        filling_ = false;
        setWindowTitle(controller.isSale() ? QStringLiteral("پيش فاكتور فروش  ، خريد") + QStringLiteral(" - پيش فاکتور فروش")
                                           : QStringLiteral("پيش فاكتور فروش  ، خريد") + QStringLiteral(" - پيش فاکتور خريد"));
        if (QWidget *b = named(QStringLiteral("SpeedButton4")))
            b->setProperty("text", controller.SpeedButton4Caption);
        // An empty caption keeps the text from the build list. The result of named() is used
        // unchecked once there is a caption, so these three names must exist in that list.
        for (const char *name : {"BitBtn3", "ch_avarez_satri", "btnConvertTohavale"})
            if (const QString t = controller.caption(QString::fromLatin1(name)); !t.isEmpty())
                named(QString::fromLatin1(name))->setProperty("text", t);
        // Column 6 is the second number, which is shown only when the entry view shows its field
        // num2_edt.
        DBGrid1->setColumnHidden(6, !controller.shown(QStringLiteral("num2_edt")));
        refreshList();
        refreshListLines();
        refreshLines();
        // Prints of pro-formas come with their own part.
        waiting(named(QStringLiteral("BitBtn1")));
        placeLinePanels();
    };
}

void TpishfaForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    placeLinePanels();
}

// Centres each panel on the lines grid, at least two thirds as wide as the grid, and keeps it 10
// pixels inside the form. For a 1200x400 grid at (20, 200) in a 1300x700 form, a panel with a
// 500x220 hint becomes 800x220; the grid's centre is (619, 399), so the panel goes to (219, 289),
// and neither clamp moves it.
void TpishfaForm::placeLinePanels()
{
    // mapTo gives the grid's corner in the form's coordinates, since the grid sits inside nested
    // panels and its own position is relative to its parent.
    const QRect over(List_DBG->mapTo(this, QPoint(0, 0)), List_DBG->size());
    const int margin = 10;
    for (QWidget *p : std::as_const(linePanels_)) {
        QSize s = p->sizeHint();
        s.setWidth(std::min(std::max(s.width(), over.width() * 2 / 3), width() - 2 * margin));
        s.setHeight(std::min(s.height(), height() - 2 * margin));
        QPoint at = over.center() - QPoint(s.width() / 2, s.height() / 2);
        // std::clamp needs an upper bound not below the lower one, which the inner max guarantees.
        at.setX(std::clamp(at.x(), margin, std::max(margin, width() - s.width() - margin)));
        at.setY(std::clamp(at.y(), margin, std::max(margin, height() - s.height() - margin)));
        p->setGeometry(QRect(at, s));
        // Keeps the panel above the grid, which is its neighbour in the window and could otherwise
        // cover it.
        p->raise();
    }
}

// The lines of the list's current pro-forma; the note columns only in note mode.
void TpishfaForm::refreshListLines()
{
    const QList<Tpishfa::ListLine> lines = controller.DBGrid2();
    DBGrid2->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const Tpishfa::ListLine &l = lines[r];
        // The order follows the header labels set in the constructor. The cells are new items each
        // time, and setItem makes the grid their owner and deletes the ones they replace.
        const QStringList texts{l.namekala, QString::number(l.meg), QString::number(l.havale_meg), QString::number(l.factor_meg),
                                l.Code_factor, proforma_view::amount(l.gey), QString::number(l.takh), proforma_view::amount(l.mab)};
        for (int col = 0; col < texts.size(); ++col)
            DBGrid2->setItem(r, col, new QTableWidgetItem(texts[col]));
    }
    const bool notes = controller.noteMode();
    // Column 2 counts goods sent out for a sale and goods received for a purchase, so its title
    // follows the kind.
    DBGrid2->horizontalHeaderItem(2)->setText(controller.isSale() ? QStringLiteral("حواله خورده") : QStringLiteral("رسید خورده"));
    DBGrid2->setColumnHidden(2, !notes);
    // The two invoice columns need both note mode and a sale, so a purchase in note mode shows
    // only column 2 of the three.
    DBGrid2->setColumnHidden(3, !notes || !controller.isSale());
    DBGrid2->setColumnHidden(4, !notes || !controller.isSale());
}

// Refills the list without losing the user's sort order or current row. The rows are written in
// controller order, marked with their index, sorted again, and only then is the current one looked
// up.
void TpishfaForm::refreshList()
{
    filling_ = true;
    DBGrid1->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const Tpishfa::ListRow &row = controller.rows[r];
        // A second number of 0 is shown as an empty cell, though its sort value below is still 0.
        const QStringList texts{QString::number(row.Codlp), row.Datelp, QString::number(row.Codnlp), row.name,
                                proforma_view::amount(row.Mablp), row.Sharhlp, row.Numfact2 ? QString::number(row.Numfact2) : QString()};
        // Numeric columns carry a value beside their text so that they can be sorted as numbers:
        // as text, "10" would come before "9". Money gives its raw integer. The empty entries are
        // the text columns, which get plain items.
        const QVariant values[] = {row.Codlp, {}, row.Codnlp, {}, qlonglong(row.Mablp.raw()), {}, row.Numfact2};
        for (int col = 0; col < texts.size(); ++col)
            DBGrid1->setItem(r, col, values[col].isValid() ? new TValueItem(texts[col], values[col]) : new QTableWidgetItem(texts[col]));
    }
    // The marking must happen while grid row r still holds controller.rows[r]. After resortRows
    // the two orders may differ, and the indexes would be wrong.
    markOwnerRows(*DBGrid1);
    resortRows(*DBGrid1);
    // controller.current is an index into controller.rows, so it is turned into a grid row first.
    // A negative result means there is no such row, and no cell is made current here.
    if (const int at = gridRowOf(*DBGrid1, controller.current); at >= 0)
        DBGrid1->setCurrentCell(at, 0);
    filling_ = false;
    // The selection is the grid's again after the list was read.
    controller.selectedCodes.clear();
    // The selection handler ignored the changes made while filling_ was set, so selectedCodes is
    // rebuilt here from what the grid now has selected.
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        if (const int r = ownerRow(*DBGrid1, i.row()); r >= 0 && r < controller.rows.size())
            controller.selectedCodes << controller.rows[r].Codlp;
}

// Refills the entry lines and keeps lineIds_ in step with them, one id per grid row. Three lines
// with ids 5, 6 and 9 give four rows and the ids 5, 6, 9, 0.
void TpishfaForm::refreshLines()
{
    using namespace proforma_view;
    filling_ = true;
    const QList<Tpishfa::Line> lines = controller.List_qry();
    lineIds_.clear();
    // The lines, then the empty row a new line goes into.
    List_DBG->setRowCount(int(lines.size()) + 1);
    // Starts on the empty row, which stays current unless a line with the id in currentLine is
    // found.
    int current = int(lines.size());
    // The loop runs one past the last line on purpose: that pass has no texts and id 0, and so
    // clears whatever the row held before.
    for (int r = 0; r <= lines.size(); ++r) {
        const QStringList texts = r < lines.size() ? cells(lines[r]) : QStringList();
        lineIds_ << (r < lines.size() ? lines[r].ID : 0);
        if (r < lines.size() && lines[r].ID == controller.currentLine)
            current = r;
        for (int col = 0; col < kLineColumnCount; ++col) {
            // Cells are reused across refreshes, and a new item is made only where the grid has
            // none yet.
            auto *item = List_DBG->item(r, col);
            if (!item) {
                item = new QTableWidgetItem;
                List_DBG->setItem(r, col, item);
            }
            item->setText(texts.value(col));
        }
    }
    // Set at each refresh, as the controller's answer may change with its state. Hidden columns
    // are still filled, so the positions stay the same as in kLineColumns.
    for (int col = 0; col < kLineColumnCount; ++col)
        List_DBG->setColumnHidden(col, !controller.lineColumnShown(QString::fromLatin1(kLineColumns[col].name)));
    const QString levyTitle = controller.caption(QStringLiteral("Avarez_Ezafat_satri"));
    if (!levyTitle.isEmpty())
        List_DBG->horizontalHeaderItem(kLineColumnCount - 1)->setText(levyTitle);
    List_DBG->horizontalHeaderItem(2)->setText(session().SoftwareType == 8 ? QStringLiteral("ارتفاع") : QStringLiteral("طول"));
    // Done while filling_ is still set, so that moving the cell does not write back to
    // controller.currentLine.
    List_DBG->setCurrentCell(current, 1);
    filling_ = false;
}

// Handles a key pressed in the lines grid and returns true if it was used. Fixed commands are
// tested first, and a printable character that is left over goes to gridTyped, so a new command
// key must be placed above that part.
bool TpishfaForm::linesKey(QKeyEvent *e)
{
    // While the form is busy no action may start, and combinations with Ctrl or Alt are left to
    // other handlers.
    if (busy() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    using C = Tpishfa;
    const int key = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (key == Qt::Key_Plus) {
        act(&C::SpeedButton1Click);
        return true;
    }
    // Enter goes on to the next field, as everywhere in the entry view.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    // Only the keypad minus adds an income or expense line. The one on the main keyboard goes on
    // to the typed characters, whereas plus is taken from either place.
    if (key == Qt::Key_Minus && keypad) {
        act(&C::SpeedButton4Click);
        return true;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        act(&C::SpeedButton3Click);
        return true;
    }
    // The last row is the empty one, so the last real line is at rowCount - 2: with three lines
    // there are four rows, and Down on row 2 lands here. From other rows the grid moves by itself.
    if (key == Qt::Key_Down && List_DBG->currentRow() == List_DBG->rowCount() - 2) {
        act(&C::gridDownOnLast);
        return true;
    }
    const QChar ch = editkeys::typedChar(e);
    // Space and keys without a printable character, such as the arrows, return false and keep
    // their usual effect in the grid.
    if (ch.isNull() || !ch.isPrint() || ch.isSpace())
        return false;
    act([this, ch] { controller.gridTyped(QString(ch)); });
    return true;
}

// Asks the controller before closing unless it has already marked itself closed. takeInput comes
// before the question. A refusal ignores the event, refreshes the window and returns early, so the
// form stays wired and usable.
void TpishfaForm::closeEvent(QCloseEvent *event)
{
    if (!controller.closed) {
        takeInput();
        if (!controller.FormCloseQuery()) {
            event->ignore();
            refresh();
            return;
        }
    }
    // Reached only when the close goes ahead, since a refused close must leave the connections in
    // place.
    unwire();
    TBoundForm::closeEvent(event);
}
