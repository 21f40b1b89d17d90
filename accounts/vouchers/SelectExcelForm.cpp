/*
 * Builds the three windows of the Excel import: the formula sets with the workbook choice, the
 * formulas of one set, and the pick of a structure. Each window holds no data of its own: edits
 * and row changes are written into its controller's public fields, buttons call the controller's
 * methods, and a step added to afterRefresh_ copies the fields back into the grids and edits. The
 * set and formula windows each have a panel whose open flag lives in the controller, and that flag
 * decides what their shared keys do. Each constructor must create its hand-made widgets before
 * build() places them, and add its copy-back step before the closing refresh(), or the first
 * showing would lack the lists.
 */
#include "accounts/vouchers/SelectExcelForm.h"

#include "core/ui/ExcelFileDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace selectexcel {

// A list grid over rows of texts, whole rows chosen; its current row written back through `choose`.
QTableWidget *textGrid(const QStringList &titles, const std::function<void(int)> &choose)
{
    auto *g = new QTableWidget(0, int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // The row turns -1 when the grid loses its current cell, for instance when it is emptied; such
    // a change is not passed on, so the controller's row keeps its last value.
    QObject::connect(g, &QTableWidget::currentCellChanged, g, [choose](int row, int, int, int) {
        if (row >= 0)
            choose(row);
    });
    return g;
}

// The window takes the size its contents ask for whenever its panel opens or closes: the list and
// the panel take turns in its room.
void fitToPanel(QWidget *window, bool panelOpen, bool &was)
{
    // Refreshes come often and the panel seldom changes, so a size the user gave the window stays
    // until the panel really opens or closes.
    if (panelOpen == was)
        return;
    was = panelOpen;
    // The layout is recomputed first, because adjustSize() works from the size hint, which could
    // still be the one from before the panel was shown or hidden.
    if (QLayout *l = window->layout())
        l->activate();
    window->adjustSize();
}

// Rebuilds all cells from `rows` and marks row `current`; a `current` of -1 or past the end marks
// nothing. A row with fewer texts than the grid has columns gets empty cells, and surplus texts
// are dropped.
void fillGrid(QTableWidget *g, const QList<QStringList> &rows, int current)
{
    // Setting the row count and selecting a row both move the current cell. With signals on, that
    // would call `choose` and overwrite the controller's row in the middle of showing it.
    const QSignalBlocker quiet(g);
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    if (current >= 0 && current < rows.size())
        g->selectRow(current);
}

}

// ---------------------------------------------------------------------------------------------

TF_Select_ExcelForm::TF_Select_ExcelForm(TF_Select_Excel &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TF_Select_Excel;
    setObjectName(QStringLiteral("F_Select_Excel"));
    setWindowTitle(QStringLiteral("انتخاب فرمول و فايل اکسل"));
    grid = selectexcel::textGrid({QStringLiteral("کد تنظيمات"), QStringLiteral("شرح")}, [this](int r) { controller.row = r; });
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setMinimumSize(520, 220);
    grid->setColumnWidth(0, 110);
    auto *choose = new QPushButton(QStringLiteral("انتخاب فایل اکسل ..."));
    connect(choose, &QPushButton::clicked, this, [this] { chooseWorkbook(); });
    // The column types: three columns of nine letters.
    auto *entries = new QWidget;
    auto *g = new QGridLayout(entries);
    g->setContentsMargins(0, 0, 0, 0);
    // Each block takes three grid columns (letter, type, size), with the headings in row 0.
    for (int half = 0; half < 3; ++half) {
        g->addWidget(new QLabel(QStringLiteral("نام ستون")), 0, half * 3);
        g->addWidget(new QLabel(QStringLiteral("نوع اطلاعات")), 0, half * 3 + 1);
        g->addWidget(new QLabel(QStringLiteral("اندازه")), 0, half * 3 + 2);
    }
    for (int i = 0; i < Excel::kMaxColumns; ++i) {
        // Letters run down nine rows and then on to the next block: K is i = 10, so r = 1 + 10 % 9
        // = 2 and col = (10 / 9) * 3 = 3, the second row of the second block.
        const int r = 1 + i % 9, col = (i / 9) * 3;
        g->addWidget(new QLabel(QString(QChar('A' + i))), r, col);
        types[i] = new QComboBox;
        // The order matters: the list index is stored as the type code in CB, so 0 must stay text,
        // 1 number and 2 amount.
        types[i]->addItems({QStringLiteral("رشته اي"), QStringLiteral("عددي"), QStringLiteral("مبلغي")});
        sizes[i] = new QLineEdit;
        sizes[i]->setValidator(new QIntValidator(0, 4000, sizes[i]));
        sizes[i]->setMaximumWidth(70);
        g->addWidget(types[i], r, col + 1);
        g->addWidget(sizes[i], r, col + 2);
        // Widget names count from 1 and the arrays from 0, so CB_1 and edtsize_1 belong to index
        // 0, column A.
        addNamed(QStringLiteral("CB_%1").arg(i + 1), types[i]);
        addNamed(QStringLiteral("edtsize_%1").arg(i + 1), sizes[i]);
        // activated comes only from the user's choice, so the setCurrentIndex of the copy-back
        // step does not land here and start another refresh.
        connect(types[i], &QComboBox::activated, this, [this, i](int t) {
            controller.CB[i] = t;
            refresh();
        });
        // Sent at each keystroke, also when the box has been emptied, so the controller can hold
        // an empty size. A setText from the copy-back step does not raise textEdited.
        connect(sizes[i], &QLineEdit::textEdited, this, [this, i](const QString &t) { controller.edtsize[i] = t; });
    }
    // Keys reach the panel while it shows, the list otherwise.
    const auto listStep = [](void (C::*m)()) {
        // Wraps a controller method so that it does nothing while pnl_field is open. The method
        // pointer is captured by value because the returned step outlives this call.
        return [m](C &x) {
            if (!x.pnl_field)
                (x.*m)();
        };
    };
    // F2 and Esc serve both states: with the panel open they confirm or leave it, otherwise they
    // start a new set or close the window. The remaining bar keys are ignored until the panel
    // closes.
    build({
        widget("DBGrid1", grid).at(0, 0).span(6).tall(1),
        widget("Mosbat_BTN", choose).at(1, 0).span(2),
        label("Label2", &C::Label2).at(1, 2).span(4),
        combo("CB_Sheet").items(&C::sheetItems).index(&C::CB_Sheet).caption(QStringLiteral("صفحه:")).change(&C::CB_SheetChange).at(2, 0),
        check("ch_first_row_is_data", QStringLiteral("سطر اول اطلاعات می باشد"), &C::ch_first_row_is_data).at(2, 2).span(2),
        panel("pnl_field", QStringLiteral("تنظيم نوع اطلاعات")).at(3, 0).span(6),
        widget("pnl_entries", entries).in("pnl_field"),
        button("SpeedButton2", QStringLiteral("F2 تاييد"), &C::SpeedButton2Click).in("pnl_field"),
        button("BitBtn_New", QStringLiteral("F2 جديد"), [](C &x) { x.pnl_field ? x.SpeedButton2Click() : x.BitBtn_NewClick(); })
            .key(Qt::Key_F2).bar(),
        button("BitBtn_Edit", QStringLiteral("F4 اصلاح"), listStep(&C::BitBtn_EditClick)).key(Qt::Key_F4).bar(),
        button("BitBtn_Delete", QStringLiteral("F5 حذف"), listStep(&C::BitBtn_DeleteClick)).key(Qt::Key_F5).bar(),
        button("BitBtn_Review", QStringLiteral("F6 بازبيني"), listStep(&C::BitBtn_ReviewClick)).key(Qt::Key_F6).bar(),
        button("Btn_select", QStringLiteral("F8 انتخاب"), [](C &x) {
            // Written out because listStep takes only methods returning void, and Btn_selectClick
            // returns bool.
            if (!x.pnl_field)
                x.Btn_selectClick();
        }).key(Qt::Key_F8).bar(),
        button("Btn_SetField", QStringLiteral("F9 تنظيم نوع اطلاعات"), listStep(&C::Btn_SetFieldClick)).key(Qt::Key_F9).bar(),
        button("BitBtn_Close", QStringLiteral("Esc خروج"), [](C &x) { x.pnl_field ? x.panelEscape() : x.closeClick(); })
            .key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] {
        QList<QStringList> rows;
        for (const TF_Select_Excel::Set &s : controller.sets)
            rows << QStringList{QString::number(s.srl), s.sharh};
        selectexcel::fillGrid(grid, rows, controller.row);
        selectexcel::fitToPanel(this, controller.pnl_field, panelWas_);
        // A size is rewritten only when it differs, since setText moves the cursor to the end and
        // would disturb someone typing in the middle of the number.
        for (int i = 0; i < Excel::kMaxColumns; ++i) {
            types[i]->setCurrentIndex(controller.CB[i]);
            if (sizes[i]->text() != controller.edtsize[i])
                sizes[i]->setText(controller.edtsize[i]);
        }
    };
    refresh();
}

void TF_Select_ExcelForm::chooseWorkbook()
{
    // An empty path means no file was chosen; the workbook and sheet list already in the
    // controller then stay as they are.
    const QString path = chooseExcelWorkbook(this);
    if (!path.isEmpty())
        act([this, path] { controller.GetExcelTabs(path); });
}

// ---------------------------------------------------------------------------------------------

TF_Formula_ExcelForm::TF_Formula_ExcelForm(TF_Formula_Excel &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TF_Formula_Excel;
    setObjectName(QStringLiteral("F_Formula_Excel"));
    setWindowTitle(QStringLiteral("فرمول خواندن از اکسل"));
    grid = selectexcel::textGrid({QStringLiteral("شرط"), QStringLiteral("تعداد مقادير"), QStringLiteral("شرح")}, [this](int r) { controller.row = r; });
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setMinimumSize(640, 150);
    grid->setColumnWidth(0, 300);
    auto *values = new QWidget;
    auto *g = new QGridLayout(values);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < vouchers::kFormulaValues; ++i) {
        // Twenty values stand in two blocks of ten rows, five grid columns each: i = 13 gives r =
        // 3 and col = 5, the fourth row of the second block, labelled 14.
        const int r = i % 10, col = (i / 10) * 5;
        names[i] = new QLineEdit;
        formulas[i] = new QLineEdit;
        formulas[i]->setMaxLength(50);
        names[i]->setMinimumWidth(110);
        formulas[i]->setMinimumWidth(130);
        g->addWidget(new QLabel(QStringLiteral("%1 - مقدار").arg(i + 1)), r, col);
        g->addWidget(names[i], r, col + 1);
        g->addWidget(new QLabel(QStringLiteral("با")), r, col + 2);
        g->addWidget(formulas[i], r, col + 3);
        g->addWidget(new QLabel(QStringLiteral("پرشود.")), r, col + 4);
        addNamed(QStringLiteral("Edt1_Field%1").arg(i + 1), names[i]);
        addNamed(QStringLiteral("Edt2_Field%1").arg(i + 1), formulas[i]);
        // Only the formula boxes write back. The name boxes have no such connection and are set
        // from Edt1 at each refresh.
        connect(formulas[i], &QLineEdit::textEdited, this, [this, i](const QString &t) { controller.Edt2[i] = t; });
    }
    // The same guard as in the set window, here on Pnl_Save: the list's formulas cannot be added,
    // opened or reviewed while one is in the panel.
    const auto listStep = [](void (C::*m)()) {
        return [m](C &x) {
            if (!x.Pnl_Save)
                (x.*m)();
        };
    };
    // F2 depends on the panel: open, it stores the formula being edited; closed, it saves the
    // whole set. Esc goes to closeClick in both states.
    build({
        edit("Edt_Sharh", &C::Edt_Sharh, 50).caption(QStringLiteral("شرح:")).change(&C::Edt_SharhChange).at(0, 0).span(3),
        widget("DBGrid1", grid).at(1, 0).span(6).tall(1),
        panel("Pnl_Save").at(2, 0).span(6),
        label("ruleLabel", &C::ruleLabel).in("Pnl_Save").at(0, 2).span(3),
        dots("Mosbat_BTN", &C::Mosbat_BTNClick).caption(QStringLiteral("انتخاب ساختار تعريف شده:")).in("Pnl_Save").at(0, 0),
        edit("Edt_condition", &C::Edt_condition, 1000).caption(QStringLiteral("شرط :")).in("Pnl_Save").at(1, 0).span(4),
        widget("Pnl_values", values).in("Pnl_Save").at(2, 0).span(5),
        button("SpeedButton3", QStringLiteral("F2 ذخيره"), &C::SpeedButton3Click).in("Pnl_Save").at(3, 0),
        button("SpeedButton4", QStringLiteral("Esc انصراف"), &C::SpeedButton4Click).in("Pnl_Save").at(3, 1),
        button("BitBtn1", QStringLiteral("F2 ذخيره"), [](C &x) { x.Pnl_Save ? x.SpeedButton3Click() : x.BitBtn1Click(); })
            .key(Qt::Key_F2).bar(),
        button("BitBtn_Add", QStringLiteral("F3 افزودن فرمول"), listStep(&C::BitBtn_AddClick)).key(Qt::Key_F3).bar(),
        button("BitBtn_Edit", QStringLiteral("F4 ويرايش فرمول"), listStep(&C::BitBtn_EditClick)).key(Qt::Key_F4).bar(),
        button("BitBtn_Review", QStringLiteral("F5 بازبيني فرمول"), listStep(&C::BitBtn_ReviewClick)).key(Qt::Key_F5).bar(),
        button("BitBtn_Delete", QStringLiteral("F6 حذف فرمول"), [](C &x) {
            // Besides the panel, this checks for review mode (kind_form 3), in which F6 must not
            // remove a formula.
            if (!x.Pnl_Save && x.kind_form != 3)
                x.BitBtn_DeleteClick();
        }).key(Qt::Key_F6).bar(),
        button("BitBtn_Close", QStringLiteral("Esc خروج"), &C::closeClick).key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] {
        QList<QStringList> rows;
        for (const vouchers::ExcelFormula &f : controller.temp_excel)
            rows << QStringList{f.condition, QString::number(f.rule.countField), f.rule.sharh};
        selectexcel::fillGrid(grid, rows, controller.row);
        selectexcel::fitToPanel(this, controller.Pnl_Save, panelWas_);
        // Names are overwritten each time, while formulas are set only on a difference, to keep
        // the cursor in place during typing.
        for (int i = 0; i < vouchers::kFormulaValues; ++i) {
            names[i]->setText(controller.Edt1[i]);
            if (formulas[i]->text() != controller.Edt2[i])
                formulas[i]->setText(controller.Edt2[i]);
        }
    };
    refresh();
}

// Closing the window must pass through the controller's closeClick, which may save or refuse. An
// open panel is cancelled first, dropping its unsaved edits; that loop ends only once
// SpeedButton4Click has cleared Pnl_Save. When `closed` is already true the base class closes the
// window, without asking closeClick a second time.
void TF_Formula_ExcelForm::reject()
{
    if (!controller.closed) {
        // The close step closes the window itself when it allows closing.
        while (controller.Pnl_Save)
            controller.SpeedButton4Click();
        act(&TF_Formula_Excel::closeClick);
        return;
    }
    TBoundForm::reject();
}

// ---------------------------------------------------------------------------------------------

TF_Select_Ecxel_RuleForm::TF_Select_Ecxel_RuleForm(TF_Select_Ecxel_Rule &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TF_Select_Ecxel_Rule;
    setObjectName(QStringLiteral("F_Select_Ecxel_Rule"));
    setWindowTitle(QStringLiteral("انتخاب ساختار"));
    // Two leading columns plus one per value make 22; the copy-back step must list its texts in
    // this same order.
    QStringList titles{QStringLiteral("شرح"), QStringLiteral("تعداد مقادير")};
    for (int i = 1; i <= vouchers::kFormulaValues; ++i)
        titles << QStringLiteral("مقدار %1").arg(i);
    grid = selectexcel::textGrid(titles, [this](int r) { controller.row = r; });
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setMinimumSize(760, 260);
    // Undoes the stretch set by textGrid, as the columns here are sized to their contents and may
    // run wider than the window.
    grid->horizontalHeader()->setStretchLastSection(false);
    // The row is set explicitly, because a double click on the row that is already current raises
    // no currentCellChanged.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        controller.row = r;
        act(&C::BitBtn_SelectClick);
    });
    // Enter takes the row last written to the controller, just as F8 does.
    bindEnter(grid, [this] { act(&C::BitBtn_SelectClick); });
    build({
        widget("DBGrid1", grid).at(0, 0).tall(1),
        button("BitBtn_Select", QStringLiteral("F8 انتخاب"), &C::BitBtn_SelectClick).key(Qt::Key_F8).bar(),
        button("BitBtn_Close", QStringLiteral("Esc خروج"), &C::closeClick).key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] {
        QList<QStringList> rows;
        for (const vouchers::ExcelRule &r : controller.rules)
            rows << (QStringList{r.sharh, QString::number(r.countField)} + r.names);
        selectexcel::fillGrid(grid, rows, controller.row);
        // Must follow the fill, since the widths are measured from the texts in the cells.
        grid->resizeColumnsToContents();
    };
    refresh();
}
