#include "production/TtolidForm.h"

#include "core/ui/ListGrid.h"
#include "core/FmainReports.h"
#include "production/RunPrints.h"
#include "production/EditorGrids.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>

namespace {
using productiongrids::cell;
using productiongrids::editorGrid;
// Editable columns of the editor's grids, by the controller's names.
const QStringList kMaterialColumns{{}, QStringLiteral("goods"), {}, QStringLiteral("meg"), {}, QStringLiteral("meg2"), {},
                                   QStringLiteral("warehouse"), {}};
const QStringList kPersonColumns{{}, QStringLiteral("person"), {}, QStringLiteral("price"), QStringLiteral("sharh")};

QString quantity(double v) { return v == 0 ? QString() : QString::number(v, 'g', 12); }
}

TtolidForm::TtolidForm(Ttolid &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Ttolid;
    setObjectName(QStringLiteral("tolid"));
    setWindowTitle(QStringLiteral("تعريف فرمولهاي توليد"));
    grid = makeListGrid(this, &c.rows);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    linesGrid = makeListGrid(this, &c.lines);
    personsGrid = makeListGrid(this, &c.persons);
    materialsGrid = editorGrid(this, {QStringLiteral("رديف"), QStringLiteral("كد كالا"), QStringLiteral("نام كالا"), QStringLiteral("مقدار"),
                                      QStringLiteral("واحد"), QStringLiteral("مقدار2"), QStringLiteral("واحد2"), QStringLiteral("كد انبار"),
                                      QStringLiteral("نام انبار")});
    peopleGrid = editorGrid(this, {QStringLiteral("رديف"), QStringLiteral("كد شخص"), QStringLiteral("نام شخص"), QStringLiteral("مبلغ جزء"),
                                   QStringLiteral("شرح")});
    const QString S = QStringLiteral("Search"), E = QStringLiteral("Editor");
    build({
        panel(S),
        combo("SearchKind", &C::SearchKind).items(&C::SearchKindItems).caption(QStringLiteral("نوع جستجو")).in(S).at(0, 0).change(&C::search)
            .key(Qt::Key_F11),
        edit("SearchText", &C::SearchText, 25).caption(QStringLiteral("متن جستجو")).in(S).at(0, 2).change(&C::search).key(Qt::Key_F12),
        check("GoodsLimit", QStringLiteral("محدوديت بر اساس نام کالا "), &C::GoodsLimit).in(S).at(0, 4).click(&C::search),
        edit("GoodsCode", &C::GoodsCode, 10).flags(bound::Digits).in(S).at(0, 5).exit(&C::goodsLimitExit),
        widget("grid", grid).tall(2),
        label("Label_sharh", &C::Label_sharh),
        text("linesCaption", QStringLiteral("ليست کالاي مصرفي")),
        widget("linesGrid", linesGrid).tall(1),
        text("personsCaption", QStringLiteral("ليست اشخاص")),
        widget("personsList", personsGrid).tall(1),
        panel(E, QStringLiteral("فرمول توليد")),
        label("codeLabel", &C::codeLabel).caption(QStringLiteral("كد توليد")).in(E).at(0, 0),
        edit("productCode", &C::productCode, 10).caption(QStringLiteral("كد كالا")).flags(bound::Digits).in(E).at(0, 2)
            .exit(&C::productExit).pick(&C::productPick).plus(&C::productPick),
        label("productName", &C::productName).in(E).at(0, 4),
        edit("sharh", &C::sharh, 30).caption(QStringLiteral("شرح")).in(E).at(1, 0, 1, 4),
        widget("materialsGrid", materialsGrid).in(E).at(2, 0, 1, 6),
        widget("personsGrid", peopleGrid).in(E).at(3, 0, 1, 6),
        button("btnSave", QStringLiteral("ذخيره  F2"), &C::saveClick).in(E).at(4, 0),
        button("btnCancel", QStringLiteral("انصراف  Esc"), &C::cancelClick).in(E).at(4, 1),
        button("btnNew", QStringLiteral("جــديـد  F2"), &C::newClick).bar(),
        button("btnEdit", QStringLiteral("اصـــلاح   F4"), &C::editClick).bar(),
        button("btnDelete", QStringLiteral("حذف  F5"), &C::deleteClick).bar(),
        button("btnPreview", QStringLiteral(" پيش نمايش F6"), &C::previewClick).bar(),
        button("btnPrint", QStringLiteral(" چاپ F7"), &C::printClick).bar(),
        button("btnDesigner", QStringLiteral("گزارش ساز"), &C::designerClick).bar(),
        button("btnCopy", QStringLiteral("کپي فرمول F10"), &C::copyClick).bar(),
        button("btnExcel", QStringLiteral("خروجي اکسل"), [this](C &formulas) {
            if (formulas.excel_btnClick())
                TFmainReports::ExportExcel(linesGrid);
        }).bar(),
        button("btnSelect", QStringLiteral("انتخابEnter"), &C::selectClick).bar(),
        button("btnExit", QStringLiteral("خروج  Esc"), &C::cancelClick).bar(),
    });
    bindKey(Qt::Key_F2, [this] { act(controller.editing ? &C::saveClick : &C::newClick); });
    bindKey(Qt::Key_F4, whenEnabled("btnEdit", &C::editClick));
    bindKey(Qt::Key_F5, whenEnabled("btnDelete", &C::deleteClick));
    bindKey(Qt::Key_F10, whenEnabled("btnCopy", &C::copyClick));
    bindKey(Qt::Key_F6, whenEnabled("btnPreview", &C::previewClick));
    bindKey(Qt::Key_F7, whenEnabled("btnPrint", &C::printClick));
    // The prints' menus: the list or the current formula.
    for (const auto &[menuName, step] :
         {std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("previewMenu"), [](Ttolid &t, int type) { t.printFormula(type, true); }},
          std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("printMenu"), [](Ttolid &t, int type) { t.printFormula(type, false); }},
          std::pair<QString, std::function<void(Ttolid &, int)>>{QStringLiteral("designerMenu"), [](Ttolid &t, int type) { t.formulaDesigner(type); }}}) {
        auto *menu = new QMenu(this);
        for (const auto &[caption, type] : {std::pair{"ليست ", runprints::kFormulaList}, std::pair{"فرمول توليد", runprints::kFormula}})
            menu->addAction(QString::fromUtf8(caption), this, [this, run = step, t = type] { act([this, run, t] { run(controller, t); }); });
        menus_.insert(menuName, menu);
    }
    bindKey(Qt::Key_Escape, [this] { act(&C::cancelClick); });
    connect(grid, &QTableView::doubleClicked, this, [this] { act(&C::selectClick); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    // A typed cell goes to the controller, which looks the names up again.
    connect(materialsGrid, &QTableWidget::cellChanged, this, [this](int r, int col) {
        if (!filling_ && !kMaterialColumns.value(col).isEmpty())
            act([this, r, col] { controller.setMaterial(r, kMaterialColumns.at(col), materialsGrid->item(r, col)->text()); });
    });
    connect(peopleGrid, &QTableWidget::cellChanged, this, [this](int r, int col) {
        if (!filling_ && !kPersonColumns.value(col).isEmpty())
            act([this, r, col] { controller.setPerson(r, kPersonColumns.at(col), peopleGrid->item(r, col)->text()); });
    });
    // Insert adds a row, Delete asks and removes the current one.
    for (QTableWidget *g : {materialsGrid, peopleGrid})
        g->installEventFilter(this);
    afterRefresh_ << [this] {
        grid->setColumnHidden(6, true);   // whether the product is serial-tracked
        selectListRow(grid, controller.row);
        fillEditorGrids();
        if (QMenu *menu = menus_.value(controller.droppedMenu)) {
            controller.droppedMenu.clear();
            menu->popup(mapToGlobal(rect().center()));
        }
        if (controller.focused == QLatin1String("materialsGrid") && controller.focusedRow >= 0)
            materialsGrid->setCurrentCell(controller.focusedRow, 1);
        if (controller.focused == QLatin1String("personsGrid") && controller.focusedRow >= 0)
            peopleGrid->setCurrentCell(controller.focusedRow, 1);
    };
    onShow_ = [this] { controller.FormShow(); };
    refresh();
    resize(1200, 700);
}

bool TtolidForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == materialsGrid || watched == peopleGrid)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool materials = watched == materialsGrid;
        if (key == Qt::Key_Insert) {
            act(materials ? &Ttolid::addMaterial : &Ttolid::addPerson);
            return true;
        }
        if (key == Qt::Key_Delete) {
            const int r = static_cast<QTableWidget *>(watched)->currentRow();
            act([this, materials, r] { materials ? controller.removeMaterial(r) : controller.removePerson(r); });
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}

void TtolidForm::fillEditorGrids()
{
    filling_ = true;
    materialsGrid->setRowCount(int(controller.materials.size()));
    for (int r = 0; r < controller.materials.size(); ++r) {
        const Ttolid::Material &m = controller.materials.at(r);
        const QStringList cells{QString::number(r + 1), m.goods ? QString::number(m.goods) : QString(), m.name, quantity(m.meg), m.unit,
                                quantity(m.meg2), m.unit2, m.warehouse ? QString::number(m.warehouse) : QString(), m.warehouseName};
        for (int col = 0; col < cells.size(); ++col)
            materialsGrid->setItem(r, col, cell(cells.at(col), !kMaterialColumns.value(col).isEmpty()));
    }
    peopleGrid->setRowCount(int(controller.people.size()));
    for (int r = 0; r < controller.people.size(); ++r) {
        const Ttolid::Person &p = controller.people.at(r);
        const QStringList cells{QString::number(r + 1), p.person ? QString::number(p.person) : QString(), p.name,
                                p.price.isZero() ? QString() : p.price.toString(), p.sharh};
        for (int col = 0; col < cells.size(); ++col)
            peopleGrid->setItem(r, col, cell(cells.at(col), !kPersonColumns.value(col).isEmpty()));
    }
    filling_ = false;
}

std::function<void()> TtolidForm::whenEnabled(const char *button, void (Ttolid::*step)())
{
    return [this, name = QString::fromLatin1(button), step] {
        if (controller.enabled(name))
            act([this, step] { (controller.*step)(); });
    };
}
