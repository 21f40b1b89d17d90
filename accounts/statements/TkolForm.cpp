/*
 * Builds the statement window's widgets and keeps them in step with one Tkol controller. Clicks
 * and keys go through act() or the declared handlers to the controller. Texts the declarations
 * don't carry are copied over in afterTake_, and captions, visibility and both grids are redrawn
 * from the controller in afterRefresh_. The controller owns the rows, the current row and the
 * selected row numbers, and the grids only mirror them. While the grids are being refilled,
 * filling_ is true so that the signals the refill causes don't write back into the controller.
 */
#include "accounts/statements/TkolForm.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridDisplay.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kol_view {

// Column order is fixed by position: fillSummary writes cells 0 to 6 in this order and hides
// column 6, the Gregorian date, unless the controller's datem is set.
const char *const kSummaryTitles[] = {"تاريخ", "شرح", "بدهكار", "بستانكار", "وضعيت", "باقيمانده", "تاريخ ميلادي"};
// These twelve titles match, by position, the cell list in fillDetail. Columns 2, 3 and 4 are the
// dimensions that fillDetail hides for other software types, so inserting a column means changing
// the index tests there as well.
const char *const kDetailTitles[] = {"تاريخ", "شرح", "طول", "عرض", "قطر", "مقدار", "واحد", "قيمت", "بدهكار", "بستانكار", "وضعيت",
                                     "باقيمانده"};

// Makes an empty, read-only table with one column per title. The titles array must hold at least
// count entries, as it is read by index. The parent owns the table.
QTableWidget *grid(QWidget *parent, const char *name, const char *const *titles, int count)
{
    auto *g = new QTableWidget(0, count, parent);
    g->setObjectName(QString::fromLatin1(name));
    QStringList t;
    for (int i = 0; i < count; ++i)
        t << QString::fromUtf8(titles[i]);
    g->setHorizontalHeaderLabels(t);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode a plain click adds or removes one row, and selectRow adds to what is already
    // selected. The fill methods rely on that when they put back several selected rows one after
    // another.
    g->setSelectionMode(QAbstractItemView::MultiSelection);
    g->verticalHeader()->hide();
    // Column 1 is the description in both grids, so it takes the width the other columns leave.
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    return g;
}


// The caller must hand the item to a table with setItem, which takes ownership of it.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Shows up to 12 significant digits without trailing zeros, so 2.50 becomes "2.5". A missing
// quantity gives an empty cell, while a real zero gives "0".
QString quantity(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 12) : QString(); }

}


// The grids, footers, text boxes and design menu are created first because build() places the
// ready widgets by pointer. Key bindings and refresh hooks come after it, since they look up
// widgets by the names it declares.
TkolForm::TkolForm(Tkol &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tkol;
    setObjectName(QStringLiteral("kol"));
    setWindowTitle(QStringLiteral("           گردش حساب"));
    resize(1300, 700);
    CtrlSOpensLayoutSettings = true;

    list_k = kol_view::grid(this, "list_k", kol_view::kSummaryTitles, int(std::size(kol_view::kSummaryTitles)));
    DBGrid1 = kol_view::grid(this, "DBGrid1", kol_view::kDetailTitles, int(std::size(kol_view::kDetailTitles)));
    summaryFooter_ = GridDisplay::footerFor(list_k, this);
    detailFooter_ = GridDisplay::footerFor(DBGrid1, this);
    // The footers stretch the same column as their grids, so that the totals stay under the
    // columns they belong to.
    for (QTableWidget *f : {summaryFooter_, detailFooter_})
        f->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    footnote_ = new QPlainTextEdit(this);
    footnote_->setObjectName(QStringLiteral("footnote"));

    // One kol_view::grid shows at a time, in the same place, its footer under it.
    auto *gridStack = new QWidget(this);
    // A hidden widget takes no room in a box layout, so the visible grid and its footer fill the
    // whole area. Only the grids have a stretch factor, which leaves the footers at their own
    // height.
    auto *stack = new QVBoxLayout(gridStack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(list_k, 1);
    stack->addWidget(summaryFooter_);
    stack->addWidget(DBGrid1, 1);
    stack->addWidget(detailFooter_);

    auto *designButton = new QPushButton(QStringLiteral("گزارش ساز"), this);
    designButton->setObjectName(QStringLiteral("BitBtn15"));
    designMenu_ = new QMenu(designButton);
    QAction *summaryDesign = designMenu_->addAction(QStringLiteral("خلاصه"));
    QAction *detailDesign = designMenu_->addAction(QStringLiteral("تفضيلي"));
    connect(summaryDesign, &QAction::triggered, this, step(&C::designSummary));
    connect(detailDesign, &QAction::triggered, this, step(&C::designDetail));
    // The two entries are enabled at the moment of the click, from SelectDBGrid: 1 allows the
    // summary design and 2 the detailed one. The menu opens at the button's lower left corner, in
    // screen coordinates.
    connect(designButton, &QPushButton::clicked, this, [this, designButton, summaryDesign, detailDesign] {
        summaryDesign->setEnabled(controller.SelectDBGrid == 1);
        detailDesign->setEnabled(controller.SelectDBGrid == 2);
        designMenu_->popup(designButton->mapToGlobal(QPoint(0, designButton->height())));
    });
    // Exports the table widget itself, so the file holds the texts as shown. The permission is
    // asked first, and afterExcel runs only once an export has been made.
    const auto excel = [this](C &k) {
        if (!k.excelEnabled())
            return;
        TFmainReports::ExportExcel(k.SelectDBGrid == 2 ? DBGrid1 : list_k);
        k.afterExcel();
    };
    // Passes the person's code and the kind of statement on view to the sending form, by parameter
    // name. A SelectDBGrid other than 2 counts as the summary.
    const auto messenger = [](C &k) {
        FormRegistry::openModal(QStringLiteral("Tfrm_send_to_whatsapp_file"),
                                {{QStringLiteral("Codeperson"), k.Edit2.trimmed()},
                                 {QStringLiteral("name_type_sending"),
                                  k.SelectDBGrid == 2 ? QStringLiteral("تفصیلی گردش شخص") : QStringLiteral("خلاصه گردش شخص")}});
    };

    // The merge check and the voucher-kind combo share one handler, so either change leads to the
    // same step. Buttons captioned F2, F12 and Esc get no key here: those keys are bound below,
    // because F2 and Esc depend on which panel is open. Clicking BitBtn5 runs go_to directly,
    // whatever panel is open.
    build({
        panel("head").flags(bound::Plain).at(0, 0, 1, 2),
        label("NAME1", &C::NAME1).in("head"),
        label("Label6", &C::Label6).caption(QStringLiteral("آدرس :")).in("head"),
        label("Label8", &C::Label8).caption(QStringLiteral("تلفن :")).in("head").beside("Label6"),
        label("AGHSAT", &C::AGHSAT).in("head"),
        label("lb_mandeh_with_check_bargashti", &C::lb_mandeh_with_check_bargashti).in("head"),

        panel("grids").flags(bound::Plain).at(1, 0).wide(1).tall(1),
        widget("gridStack", gridStack).in("grids").tall(1),

        panel("side").at(1, 1),
        check("NumFact_CHX", QStringLiteral("چاپ شماره فاکتور"), &C::NumFact_CHX).in("side").at(0, 0),
        check("CHTEADRESMOSHTARI", QStringLiteral("چاپ آدرس و تلفن مشتري"), &C::CHTEADRESMOSHTARI).in("side").at(0, 1),
        check("chsave", QStringLiteral("ذخيره گزارش"), &C::chsave).in("side").at(1, 0),
        check("CheckBox1", QStringLiteral("چاپ پاورقي"), &C::CheckBox1).in("side").at(1, 1),
        check("chsarbargh", QStringLiteral("چاپ سربرگ"), &C::chsarbargh).in("side").at(2, 0),
        check("ch_print_bed", QStringLiteral("چاپ بدهکار"), &C::ch_print_bed).click(&C::ch_print_bedClick).in("side").at(3, 0),
        check("ch_print_bes", QStringLiteral("چاپ بستانکار"), &C::ch_print_bes).click(&C::ch_print_besClick).in("side").at(3, 1),
        check("ch_showAllTogether", QStringLiteral("ادغام اسناد دریافت و پرداخت"), &C::ch_showAllTogether)
            .click(&C::ch_showAllTogetherClick).in("side").at(4, 0, 1, 2),
        combo("cmb_Just_sanad_hesabdari")
            .items({QStringLiteral("همه گردش"), QStringLiteral("اسناد حسابداری"), QStringLiteral("بهغیر از اسناد حسابداری")})
            .index(&C::cmb_Just_sanad_hesabdari).change(&C::ch_showAllTogetherClick).in("side").at(5, 0, 1, 2),
        check("CheckBox2", QStringLiteral("نام حساب"), &C::CheckBox2).click(&C::CheckBox2Click).in("side").at(6, 0),
        combo("ComboBox2").items(&C::databases).index(&C::ComboBox2).change(&C::ComboBox2Change).in("side").at(6, 1),
        button("Tik_btn", QStringLiteral("ذخيره سطرهاي انتخابي"), &C::Tik_btnClick).in("side").at(7, 0),
        button("freeSelect_btn", QStringLiteral("غير فعال کردن سطرهاي انتخاب شده"), &C::freeSelect_btnClick).in("side").at(7, 1),
        button("selectAll_btn", QStringLiteral("انتخاب همه"), &C::selectAll_btnClick).in("side").at(8, 0),
        button("SelectedPrint_btn", QStringLiteral("گزارش ساز انتخابي"), &C::SelectedPrint_btnClick).in("side").at(8, 1),
        widget("BitBtn15", designButton).in("side").at(9, 0),
        button("footnote_btn", QStringLiteral("پاورقي صورت حساب"), &C::footnoteClick).in("side").at(9, 1),
        button("btn_send_to_whatsapp", QStringLiteral("ارسال واتس آپ"), messenger).in("side").at(10, 0),

        panel("bottom").flags(bound::Plain).at(2, 0, 1, 2),
        label("mah_f", &C::mah_f).caption(QStringLiteral("مانده :")).in("bottom").at(0, 0),
        label("Edit1", &C::Edit1).in("bottom").beside("mah_f"),
        edit("tozihprint", &C::tozihprint, 200).caption(QStringLiteral("شرح چاپ :")).in("bottom").at(0, 2),
        button("tozih_btn", QStringLiteral("ثبت شرح"), &C::tozihprintSave).in("bottom").beside("tozihprint"),

        panel("pnlmemo", QStringLiteral("يادداشت")).at(3, 0, 1, 2),
        label("CODMEMO", &C::CODMEMO).caption(QStringLiteral("كد :")).in("pnlmemo").at(0, 0),
        label("NAMEMEMO", &C::NAMEMEMO).in("pnlmemo").beside("CODMEMO"),
        widget("Memo1", memo_).in("pnlmemo").at(1, 0, 1, 2),
        button("memoSave", QStringLiteral("ثبت           F2"), &C::memoSave).in("pnlmemo").at(2, 0),
        button("memoCancel", QStringLiteral("      انصراف Esc"), &C::memoCancel).in("pnlmemo").at(2, 1),

        panel("pnlSoratHesab", QStringLiteral("پاورقي صورت حساب")).at(4, 0, 1, 2),
        widget("footnote", footnote_).in("pnlSoratHesab").at(0, 0, 1, 2),
        button("footnoteSave", QStringLiteral("ثبت F2"), &C::footnoteSave).in("pnlSoratHesab").at(1, 0),
        button("footnoteCancel", QStringLiteral("انصراف Esc"), &C::footnoteCancel).in("pnlSoratHesab").at(1, 1),

        panel("Panel3", QStringLiteral("ميانگين حساب")).at(5, 0, 1, 2),
        edit("edit_date2", &C::edit_date2, 10).caption(QStringLiteral("تا تاريخ :")).change(&C::edit_date2Change)
            .on(Qt::Key_Return, &C::averageCompute).on(Qt::Key_Enter, &C::averageCompute).in("Panel3").at(0, 0),
        button("averageCompute", QStringLiteral("محاسبه"), &C::averageCompute).in("Panel3").beside("edit_date2"),
        label("averageResult", &C::averageResult).caption(QStringLiteral("ميانگين :")).in("Panel3").beside("edit_date2"),
        button("averageExit", QStringLiteral("خروج"), &C::averageExit).in("Panel3").beside("edit_date2"),

        button("BitBtn5", QStringLiteral("نمايش سند F2"), &C::go_to).bar(),
        button("BitBtn6", QStringLiteral("تفصيلي F3"), &C::BitBtn6Click).key(Qt::Key_F3).bar(),
        button("BitBtn1", QStringLiteral("چاپ F6"), &C::BitBtn1Click).key(Qt::Key_F6).bar(),
        button("BitBtn4", QStringLiteral("پيش نمايش F7"), &C::BitBtn4Click).key(Qt::Key_F7).bar(),
        button("BitBtn7", QStringLiteral("چاپ انتخابي F8"), &C::BitBtn7Click).key(Qt::Key_F8).bar(),
        button("YADASHT", QStringLiteral("يادداشت F9"), &C::YADASHTClick).key(Qt::Key_F9).bar(),
        button("BitBtn10", QStringLiteral("ميانگين حساب  F10"), &C::averageClick).key(Qt::Key_F10).bar(),
        button("BitBtn12", QStringLiteral("چاپ رسيد F12"), &C::BitBtn12Click).bar(),
        button("BitBtn16", QStringLiteral("خروجی Excel"), excel).bar(),
        button("BitBtn2", QStringLiteral("خروج Esc"), [this](C &) { escape(); }).bar(),
    });
    // Caps the width of the options column so that a wider window gives its extra room to the
    // grids.
    named(QStringLiteral("side"))->setMaximumWidth(420);
    // These four widgets sit inside gridStack and are not declared in build(), so they are
    // registered by object name here.
    for (QTableWidget *g : {list_k, DBGrid1, summaryFooter_, detailFooter_})
        addNamed(g->objectName(), g);
    bindKey(Qt::Key_Escape, [this] { escape(); });
    bindKey(Qt::Key_F2, [this] { f2(); });
    bindKey(Qt::Key_F12, [this] { act(&C::BitBtn12Click); });
    // Both grids answer the same keys: Enter opens the current line and Space toggles it. The
    // controller decides which grid is meant, so the handlers pass no row.
    for (QTableWidget *g : {list_k, DBGrid1}) {
        bindEnter(g, [this] { act(&C::go_to); });
        bindWidgetKey(g, Qt::Key_Space, [this] { act(&C::toggleCurrent); });
        connect(g, &QTableWidget::itemSelectionChanged, this, [this] { takeSelection(); });
    }
    connect(list_k, &QTableWidget::cellDoubleClicked, this, [this] { act(&C::go_to); });
    // Refilling the table moves the current cell by itself. Without the filling_ test, that
    // movement would overwrite the row refreshGrids is about to restore.
    connect(list_k, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            controller.currentSummary = row;
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            controller.currentDetail = row;
    });
    // The note and the footnote are many lines: taken before every step, shown after it.
    afterTake_ << [this] {
        // Copied whether or not their panels are open, so that a save step finds the text as it
        // was last typed.
        controller.Memo1 = memo_->toPlainText();
        controller.footnote = footnote_->toPlainText();
    };
    afterRefresh_ << [this] {
        // The text is replaced only when it differs. Setting it each time would send the cursor to
        // the start and drop the undo history after every step.
        if (memo_->toPlainText() != controller.Memo1)
            memo_->setPlainText(controller.Memo1);
        if (footnote_->toPlainText() != controller.footnote)
            footnote_->setPlainText(controller.footnote);
        // The caption names the view the button leads to, not the one on screen: with the detailed
        // grid shown (SelectDBGrid 2) it offers the summary.
        named(QStringLiteral("BitBtn6"))->setProperty("text", controller.SelectDBGrid == 2 ? QStringLiteral("خلاصه F3")
                                                                                          : QStringLiteral("تفصيلي F3"));
        named(QStringLiteral("BitBtn5"))->setProperty("text", controller.CheckBox2 ? QStringLiteral("نمايش گردش F2")
                                                                                   : QStringLiteral("نمايش سند F2"));
        named(QStringLiteral("YADASHT"))->setStyleSheet(controller.YADASHTRed ? QStringLiteral("color: red") : QString());
        // A light yellow background marks the average's end date while the controller holds it as
        // not valid. The empty style sheet puts the normal look back.
        named(QStringLiteral("edit_date2"))
            ->setStyleSheet(controller.averageDateValid ? QString() : QStringLiteral("background: rgb(255, 255, 128)"));
        list_k->setVisible(controller.shown(QStringLiteral("list_k")));
        DBGrid1->setVisible(controller.shown(QStringLiteral("DBGrid1")));
        // Each footer follows its grid, so the grids must be set first. isVisibleTo tells whether
        // the grid would show with this window, which also gives the right answer before the
        // window itself is on screen; isVisible would say false then.
        summaryFooter_->setVisible(list_k->isVisibleTo(this));
        detailFooter_->setVisible(DBGrid1->isVisibleTo(this));
        list_k->setEnabled(controller.enabled(QStringLiteral("list_k")));
        DBGrid1->setEnabled(controller.enabled(QStringLiteral("DBGrid1")));
        WaitingForms::hold(named(QStringLiteral("btn_send_to_whatsapp")), QStringLiteral("Tfrm_send_to_whatsapp_file"));
        // The grids are rebuilt in full at every refresh, from whatever rows the controller holds
        // at that time.
        refreshGrids();
    };
    onShow_ = [this] { controller.FormShow(); };
}

// The saved grid layout is applied on the first show only, before the base class shows the form.
// On a later show, the widths changed by hand in the meantime stay as they are.
void TkolForm::FormShow()
{
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    TBoundForm::FormShow();
}

// Lets the controller run its closing work when the window is ended without it, for example from
// the title bar. If closed is already set, FormClose isn't run a second time.
void TkolForm::done(int result)
{
    if (!controller.closed)
        controller.FormClose();
    TBoundForm::done(result);
}

// One press closes one level. An open note is cancelled first, then the footnote, then the average
// panel, and only with none of them open does the statement itself close.
void TkolForm::escape()
{
    if (controller.pnlmemo)
        act(&Tkol::memoCancel);
    else if (controller.pnlSoratHesab)
        act(&Tkol::footnoteCancel);
    else if (controller.Panel3)
        act(&Tkol::averageExit);
    else
        act(&Tkol::FormClose);
}

// Saves the note or the footnote if its panel is open, otherwise opens the current line. The
// average panel has nothing to save, so F2 still runs go_to while it is open.
void TkolForm::f2()
{
    if (controller.pnlmemo)
        act(&Tkol::memoSave);
    else if (controller.pnlSoratHesab)
        act(&Tkol::footnoteSave);
    else
        act(&Tkol::go_to);
}

// Rebuilds the controller's set of selected rows from the grid that sent the signal. It has to be
// reached through itemSelectionChanged: called directly, sender() is null and the summary grid
// would be read.
void TkolForm::takeSelection()
{
    // The fill methods clear the selection and then read the controller's set to restore it.
    // Taking that cleared selection here would empty the set before it was used.
    if (filling_)
        return;
    const bool detail = sender() == DBGrid1;
    QSet<int> &selection = detail ? controller.detailSelection : controller.summarySelection;
    // The set holds row numbers, not record codes. With rows 2 and 5 selected it becomes {2, 5},
    // whatever it held before.
    selection.clear();
    for (const QModelIndex &i : (detail ? DBGrid1 : list_k)->selectionModel()->selectedRows())
        selection.insert(i.row());
}

void TkolForm::refreshGrids()
{
    // The guard restores the earlier value on every way out of the method, so the signals can't
    // stay muted.
    const QScopedValueRollback guard(filling_, true);
    fillSummary();
    fillDetail();
    QTableWidget *visible = controller.SelectDBGrid == 2 ? DBGrid1 : list_k;
    const int current = controller.SelectDBGrid == 2 ? controller.currentDetail : controller.currentSummary;
    // An index of -1, or one past the end after the list got shorter, is left alone. NoUpdate
    // moves the current cell without touching the selection that the fill has just restored.
    if (current >= 0 && current < visible->rowCount()) {
        visible->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
        visible->scrollTo(visible->model()->index(current, 0));
    }
}

// Writes the summary rows in the controller's order, so that table row r is sql1[r]. The stored
// selection and current row depend on this match.
void TkolForm::fillSummary()
{
    const Tkol &c = controller;
    list_k->setRowCount(int(c.sql1.size()));
    list_k->clearSelection();
    // For the two currency callers, amounts are shown as the plain number text. For the others
    // they pass through TAmounts::vel1, in the rows and the footer alike.
    const bool plain = c.GardeshCaller == Tkol::kCurrencyTurnover || c.GardeshCaller == Tkol::kPersonCurrency;
    const auto amount = [plain](Money m) { return plain ? m.toString() : TAmounts::vel1(m.toString()); };
    for (int r = 0; r < c.sql1.size(); ++r) {
        const statement::SummaryRow &s = c.sql1[r];
        list_k->setItem(r, 0, kol_view::cell(s.date1));
        list_k->setItem(r, 1, kol_view::cell(s.sharh));
        list_k->setItem(r, 2, kol_view::cell(amount(s.bed), true));
        list_k->setItem(r, 3, kol_view::cell(amount(s.bes), true));
        list_k->setItem(r, 4, kol_view::cell(s.tashkhis));
        list_k->setItem(r, 5, kol_view::cell(amount(s.mandeh), true));
        // The Gregorian date is worked out only when its column shows and the line has a date.
        // Otherwise the cell is empty.
        list_k->setItem(r, 6, kol_view::cell(c.datem && !s.date1.isEmpty() ? TDates::ShamsiToMiladi(s.date1) : QString()));
        if (c.summarySelection.contains(r))
            list_k->selectRow(r);
    }
    list_k->setColumnHidden(6, !c.datem);
    summaryFooter_->setColumnHidden(6, !c.datem);
    // The footer gives the row count, the totals and the closing nature and balance. The totals
    // are asked for only while the summary is the chosen view; otherwise a zero amount is shown in
    // their place.
    const QStringList footer = {QString::number(c.sql1.size()), QStringLiteral("جمع مقادير"), amount(c.SelectDBGrid == 1 ? c.sumBed() : Money()),
                                amount(c.SelectDBGrid == 1 ? c.sumBes() : Money()), c.natureFooter, c.balanceFooter, QString()};
    // Columns 2, 3 and 5 are debit, credit and balance, aligned like the amounts above them.
    for (int i = 0; i < footer.size(); ++i)
        summaryFooter_->setItem(0, i, kol_view::cell(footer[i], i == 2 || i == 3 || i == 5));
}

// Writes the detailed rows in the order of sql3 and adds up their debit and credit on the way, as
// the footer needs both totals.
void TkolForm::fillDetail()
{
    const Tkol &c = controller;
    DBGrid1->setRowCount(int(c.sql3.size()));
    DBGrid1->clearSelection();
    // Length, width and diameter are shown only for software type 3. The grid and its footer hide
    // the same columns, or the totals would move under the wrong titles.
    const bool stone = session().SoftwareType == 3;
    for (int col : {2, 3, 4}) {
        DBGrid1->setColumnHidden(col, !stone);
        detailFooter_->setColumnHidden(col, !stone);
    }
    Money bed, bes;
    for (int r = 0; r < c.sql3.size(); ++r) {
        const statement::DetailRow &d = c.sql3[r];
        // A line without a unit price gets an empty cell, whereas the three dimensions are printed
        // even when they are zero.
        const QStringList cells = {d.tarikh,
                                   d.sharh,
                                   QString::number(d.tol),
                                   QString::number(d.arz),
                                   QString::number(d.ghotr),
                                   kol_view::quantity(d.meghdar),
                                   d.vahed,
                                   d.gheymat ? TAmounts::vel1(d.gheymat->toString()) : QString(),
                                   TAmounts::vel1(d.bed.toString()),
                                   TAmounts::vel1(d.bes.toString()),
                                   d.tashkhis,
                                   TAmounts::vel1(d.mandeh.toString())};
        // Cells 7, 8, 9 and 11 are price, debit, credit and balance. Cell 10 is the nature text,
        // so it is left out of the number alignment.
        for (int i = 0; i < cells.size(); ++i)
            DBGrid1->setItem(r, i, kol_view::cell(cells[i], i >= 7 && i != 10));
        if (c.detailSelection.contains(r))
            DBGrid1->selectRow(r);
        bed += d.bed;
        bes += d.bes;
    }
    // Two lines with debits of 100 and 50 and one with a credit of 30 give 3, 150 and 30 here. The
    // nature and the balance come from the controller and aren't computed from these totals.
    const QStringList footer = {QString::number(c.sql3.size()), QString(), QString(), QString(), QString(), QString(), QString(),
                                QString(), TAmounts::vel1(bed.toString()), TAmounts::vel1(bes.toString()), c.natureFooter,
                                c.balanceFooter};
    for (int i = 0; i < footer.size(); ++i)
        detailFooter_->setItem(0, i, kol_view::cell(footer[i], i >= 8 && i != 10));
}
