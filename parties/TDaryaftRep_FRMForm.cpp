/*
 * Builds the window of the marketers' report over its controller and keeps the two in step. The
 * constructor makes the page grids by hand, declares the remaining controls in one build table
 * bound to controller fields and methods, then connects pages, tabs and keys. User choices are
 * written to the controller's page, tab or currentRow, and after a refresh showPages copies that
 * state back. The page, tab and row handlers do nothing while busy(), and showPages blocks
 * signals, so copying back doesn't start new steps.
 */
#include "parties/TDaryaftRep_FRMForm.h"
#include "core/ui/ClickFilter.h"
#include "core/Fmain.h"
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace mk = marketers;

// The order matters: the pages exist before build places PageControl1, and named can find the
// boxes for masks and validators only once build has made them.
TDaryaftRep_FRMForm::TDaryaftRep_FRMForm(TDaryaftRep_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TDaryaftRep_FRM;
    setObjectName(QStringLiteral("DaryaftRep_FRM"));
    setWindowTitle(QStringLiteral("گزارش ويزيتورها"));
    if (Fmain)
        resize(Fmain->size());
    else
        resize(1340, 720);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // One name for each page, in page order and not in number order: page 4 is DBGridEh2.
    static const char *gridNames[mk::kPages] = {"DBgrid1", "DBGridEh1", "DBGridEh3", "DBGridEh5", "DBGridEh2",
                                            "DBGridEh4", "DBGridEh6", "DBGridEh7", "DBGridEh8"};
    for (int p = 0; p < mk::kPages; ++p) {
        auto *page = new QWidget;
        auto *rows = new QVBoxLayout(page);
        rows->setContentsMargins(2, 2, 2, 2);
        // tab is set only here, and the connection below and showPages use it without a test, so
        // one page must be mk::Cheques.
        if (p == mk::Cheques) {
            tab = new QTabBar(page);
            tab->setObjectName(QStringLiteral("tab"));
            for (const QString &caption : mk::tabCaptions())
                tab->addTab(caption);
            rows->addWidget(tab);
        }
        grids[p] = makeListGrid(page, c.model(p));
        grids[p]->setObjectName(QString::fromLatin1(gridNames[p]));
        grids[p]->horizontalHeader()->setSectionsClickable(true);
        grids[p]->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        grids[p]->horizontalHeader()->setStretchLastSection(true);
        rows->addWidget(grids[p], 1);
        footers[p] = new QLabel(page);
        footers[p]->setObjectName(QStringLiteral("footer%1").arg(p));
        rows->addWidget(footers[p]);
        // Pages are added in index order, so a tab's index is also the page number that
        // controller.page, grids and footers use.
        PageControl1->addTab(page, mk::pageCaption(p));
        connect(grids[p]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, p](int column) {
            // Each page keeps its own sort state. After sorting, the old row number points at
            // another record, so controller and grid both go back to row 0.
            SortGridByColumn(*grids[p], column, sorts_[p]);
            controller.currentRow[p] = 0;
            selectListRow(grids[p], 0);
        });
        // With no current row, at.row() is -1, and that's what the controller gets. The connection
        // belongs to this selection model, so it wouldn't follow if the grid were given another
        // model later.
        connect(grids[p]->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, p](const QModelIndex &at) {
            if (!busy())
                controller.currentRow[p] = at.row();
        });
    }
    // Shared base of the four date boxes; the 10 fits a date such as 1402/05/17. d1 and d2 add an
    // exit step in their rows, d3 and d4 have none.
    const auto date = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field, 10).flags(bound::LeaveExit | bound::Highlight | bound::UpDown);
    };
    const QString filters = QStringLiteral("filters"), totals = QStringLiteral("GroupBox1"), box = QStringLiteral("GroupBox2"),
                  panel7 = QStringLiteral("Panel7");
    // Row 0 of the layout holds the filters, row 1 the stretching pages, row 2 three boxes side by
    // side and row 3 the percentage panel. Names tie the rows together: the filter controls are
    // placed beside Vizitor_CHX, so renaming that row means changing them too.
    build({
        panel(filters).flags(bound::Plain).at(0, 0, 1, 3),
        check("Vizitor_CHX", QStringLiteral("محدوديت ويزيتور"), &C::Vizitor_CHX).click(&C::Vizitor_CHXClick).in(filters),
        edit("PerCode_EDT", &C::PerCode_EDT, 10).flags(bound::Digits | bound::Highlight).exit(&C::PerCode_EDTExit)
            .pick(&C::PerCode_BTNClick).beside(QStringLiteral("Vizitor_CHX")),
        dots("PerCode_BTN", &C::PerCode_BTNClick).beside(QStringLiteral("Vizitor_CHX")),
        label("PerCode_LBL", &C::PerCode_LBL).beside(QStringLiteral("Vizitor_CHX")),
        check("Date_CHX", QStringLiteral("محدوديت تاريخ"), &C::Date_CHX).click(&C::Date_CHXClick).beside(QStringLiteral("Vizitor_CHX")),
        date("d1", &C::d1).caption(QStringLiteral("از")).exit(&C::d1Exit).beside(QStringLiteral("Vizitor_CHX")),
        date("d2", &C::d2).caption(QStringLiteral("تا")).exit(&C::d2Exit).beside(QStringLiteral("Vizitor_CHX")),
        check("CheckDate_CHX", QStringLiteral("محدوديت تاريخ سررسيد"), &C::CheckDate_CHX).click(&C::CheckDate_CHXClick)
            .beside(QStringLiteral("Vizitor_CHX")),
        date("d3", &C::d3).caption(QStringLiteral("از")).beside(QStringLiteral("Vizitor_CHX")),
        date("d4", &C::d4).caption(QStringLiteral("تا")).beside(QStringLiteral("Vizitor_CHX")),
        check("ch_tajmi_forosh", QStringLiteral("تجمیع"), &C::ch_tajmi_forosh).click(&C::ch_tajmi_foroshClick)
            .beside(QStringLiteral("Vizitor_CHX")),
        button("BitBtn3", QStringLiteral("Esc خروج"), &C::BitBtn3Click).beside(QStringLiteral("Vizitor_CHX")),

        widget("PageControl1", PageControl1).at(1, 0, 1, 3).wide(1).tall(1),

        panel(totals, QStringLiteral("جمع مقادير")).at(2, 0),
        label("totalReceipts", &C::totalReceipts).caption(QStringLiteral("اسناد دريافتي")).flags(bound::ValuesRight).in(totals),
        label("totalCheques", &C::totalCheques).caption(QStringLiteral("چک ها")).flags(bound::ValuesRight).at(0, 2).in(totals),
        label("totalCash", &C::totalCash).caption(QStringLiteral("نقدي")).flags(bound::ValuesRight).at(0, 4).in(totals),
        label("totalDiscounts", &C::totalDiscounts).caption(QStringLiteral("تخفيفات")).flags(bound::ValuesRight).at(0, 6).in(totals),
        label("totalTransfers", &C::totalTransfers).caption(QStringLiteral("حواله هاي نقدي")).flags(bound::ValuesRight).at(1, 0).in(totals),
        label("totalUncleared", &C::totalUncleared).caption(QStringLiteral("چک هاي پاس نشده")).flags(bound::ValuesRight).at(1, 2).in(totals),
        label("totalBounced", &C::totalBounced).caption(QStringLiteral("چک هاي برگشتي")).flags(bound::ValuesRight).at(1, 4).in(totals),

        panel(box, QStringLiteral("درصد ويزيتور")).at(2, 1),
        edit("Percent_EDT", &C::Percent_EDT, 5).caption(QStringLiteral("درصد:")).flags(bound::Highlight).change(&C::Percent_EDTChange).in(box),
        text("percentSign", QStringLiteral("%")).beside(QStringLiteral("Percent_EDT")),
        button("BitBtn7", QStringLiteral("محاسبه"), &C::BitBtn7Click).beside(QStringLiteral("Percent_EDT")),
        label("SumPerChek_LAB", &C::SumPerChek_LAB).caption(QStringLiteral("جمع درصد چکها:")).flags(bound::ValuesRight).at(1, 0).in(box),
        label("SumPerNaghdi_LAB", &C::SumPerNaghdi_LAB).caption(QStringLiteral("جمع درصد نقدي:")).flags(bound::ValuesRight).at(1, 2).in(box),
        label("SumPerHavale_LAB", &C::SumPerHavale_LAB).caption(QStringLiteral("جمع درصد حواله:")).flags(bound::ValuesRight).at(2, 0).in(box),
        label("SumKol_LAB", &C::SumKol_LAB).caption(QStringLiteral("جمع کل:")).flags(bound::ValuesRight).at(2, 2).in(box),

        panel(QStringLiteral("percentButtons"), QStringLiteral("درصد ويزيتور رديف")).at(2, 2),
        button("BitBtn1", QStringLiteral("درصد ويزيتور چک"), &C::BitBtn1Click).in(QStringLiteral("percentButtons")),
        button("BitBtn5", QStringLiteral("درصد ويزيتور نقدي"), &C::BitBtn5Click).in(QStringLiteral("percentButtons")),
        button("BitBtn6", QStringLiteral("درصد ويزيتور حواله"), &C::BitBtn6Click).in(QStringLiteral("percentButtons")),

        panel(panel7, QStringLiteral("درصد ويزيتور")).at(3, 0, 1, 3),
        edit("VisitorCode_EDT_Panel", &C::VisitorCode_EDT_Panel, 5).caption(QStringLiteral("درصد")).flags(bound::Highlight)
            .change(&C::VisitorCode_EDT_PanelChange).in(panel7),
        text("panelPercentSign", QStringLiteral("%")).beside(QStringLiteral("VisitorCode_EDT_Panel")),
        button("BitBtn2", QStringLiteral("F2 ثبت"), &C::BitBtn2Click).beside(QStringLiteral("VisitorCode_EDT_Panel")),
        button("BitBtn4", QStringLiteral("Esc خروج"), &C::BitBtn4Click).beside(QStringLiteral("VisitorCode_EDT_Panel")),
    });
    // The mask's slashes stay in the text: an untouched box reads "//", not an empty string.
    for (const char *name : {"d1", "d2", "d3", "d4"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // Digits with at most one dot, so "12", "12.5" and ".5" can be typed, but also "." alone or
    // nothing. No range is checked here.
    for (const char *name : {"Percent_EDT", "VisitorCode_EDT_Panel"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))
            ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this));

    {
        // Only PageControl1's own signal is held back; its inner tab bar still switches the page.
        const QSignalBlocker b(PageControl1);
        PageControl1->setCurrentIndex(c.page);
    }
    // The new index is stored before PageControl1Change runs, so that method sees the page just
    // chosen.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (busy())
            return;
        act([this, index] {
            controller.page = index;
            controller.PageControl1Change();
        });
    });
    // Connected only now: adding the first caption above already made it current, and an earlier
    // connection would have taken that for a choice.
    connect(tab, &QTabBar::currentChanged, this, [this](int index) {
        if (busy())
            return;
        act([this, index] {
            controller.tab = index;
            controller.tabChange();
        });
    });
    // panelShown is read at each key press, so Escape runs the panel's exit button while the panel
    // is up and the form's exit button otherwise.
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::BitBtn4Click : &C::BitBtn3Click); });
    // The key doesn't pass through the button, so the button's enabled state is tested here.
    bindKey(Qt::Key_F2, [this] {
        if (controller.panelShown && controller.enabled(QStringLiteral("BitBtn2")))
            act(&C::BitBtn2Click);
    });
    // A click on the percentage box outside its controls applies the percentage too.
    new ClickFilter(named(QStringLiteral("GroupBox2")), [this] {
        if (!busy())
            act(&C::GroupBox2Click);
    });
    afterRefresh_ << [this] { showPages(); };
    onShow_ = [this] { controller.FormShow(); };
}

void TDaryaftRep_FRMForm::showPages()
{
    {
        // Without the blocker, setting the index would look like a click on a tab.
        const QSignalBlocker b(tab);
        tab->setCurrentIndex(controller.tab);
    }
    for (int p = 0; p < mk::kPages; ++p) {
        // Selecting the stored row must not be taken for a new choice and written back to
        // currentRow.
        const QSignalBlocker b(grids[p]->selectionModel());
        selectListRow(grids[p], controller.currentRow[p]);
        QStringList parts;
        // Columns without a footer value are skipped: values 5, empty and 7 under titles A, B and
        // C give "A: 5    C: 7". A page with none gets an empty label.
        const QList<mk::Column> &cols = mk::columns(p);
        for (int col = 0; col < cols.size(); ++col) {
            const QString f = controller.footer(p, col);
            if (!f.isEmpty())
                parts << cols[col].title + QStringLiteral(": ") + f;
        }
        footers[p]->setText(parts.join(QStringLiteral("    ")));
    }
    // Set for each column on every refresh, in both directions, so a column hidden earlier can
    // come back. The position in mk::columns serves as the grid's column number, so both orders
    // have to agree.
    const QList<mk::Column> &sales = mk::columns(mk::Sales);
    for (int col = 0; col < sales.size(); ++col)
        grids[mk::Sales]->setColumnHidden(col, !controller.salesColumnShown(sales[col].field));
}
