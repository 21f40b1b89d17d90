// Every grid of rows on every registered form sorts by two columns through its titles (a click,
// then a Ctrl-click on the next column), the user's layout keeps both keys, and the form made
// again sorts by both once its layout is restored.
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The grids of a form a person sorts: named (the layout keeps them by name), shown, with titles
// and at least two columns shown. A grid whose cells are typed into is left out: most keep the order
// their rows were entered in (invoice lines, a person's phones); a voucher's lines, on a page the
// walk never shows, and the report builder's lists, which no registered form opens, sort through
// the titles as their own tests show.
bool typedInto(const QTableView *g)
{
    const QAbstractItemModel *m = g->model();
    if (g->editTriggers() == QAbstractItemView::NoEditTriggers)
        return false;
    for (int c = 0; m->rowCount() > 0 && c < m->columnCount(); ++c)
        if (m->flags(m->index(0, c)).testFlag(Qt::ItemIsEditable))
            return true;
    // Without rows: a query's rows are never typed into, other models' may be.
    const QAbstractItemModel *source = m;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    return m->rowCount() == 0 && !qobject_cast<const QSqlQueryModel *>(source);
}

QList<QTableView *> rowGrids(QWidget *form)
{
    QList<QTableView *> out;
    for (QTableView *g : FormLayouts::grids(form, false))
        if (g->isVisibleTo(form) && !g->horizontalHeader()->isHidden() && g->model()->columnCount() >= 2
            && !typedInto(g))
            out << g;
    return out;
}

// The first two columns shown, in the order the titles stand.
std::pair<int, int> firstTwoShown(QTableView *g)
{
    QHeaderView *h = g->horizontalHeader();
    QList<int> shown;
    for (int v = 0; v < h->count() && shown.size() < 2; ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            shown << h->logicalIndex(v);
    return shown.size() == 2 ? std::pair{shown[0], shown[1]} : std::pair{-1, -1};
}

void clickTitle(QTableView *g, int column, Qt::KeyboardModifiers mods)
{
    QHeaderView *h = g->horizontalHeader();
    g->scrollTo(g->model()->index(0, column));
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
}

QList<int> columnsOf(const QList<TSortKey> &keys)
{
    QList<int> out;
    for (const TSortKey &k : keys)
        out << k.column;
    return out;
}

class GridSorts : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every right, so that each form shows all of its grids; two persons for the lists of rows.
        CurrentUserFlags = QByteArray(2000, '1');
        for (const int code : {5, 6})
            ASSERT_TRUE(add(Person{.code = code, .name = code == 5 ? "رضايي" : "احمدي", .gcod = 1}));
    }
    void TearDown() override
    {
        installUnexpectedModalGuard();
        installUnexpectedDialogGuard();
        CompanyTest::TearDown();
    }
};

// The grids that keep an order of their own, by form and grid: the lines of a document in the
// order they were entered (invoice, pro-forma, receipt and production-formula lines, a voucher's
// lines read from a workbook), a statement whose balance runs down its rows, a follow-up's steps
// in the order they were passed on; a form that keeps no layout (the goods record: its barcode
// list sorts by its titles, but no layout keeps the keys); a grid disabled as the form opens (the
// bank accounts of the bank fees, while every bank is shown). Listed so that a grid added without
// the shared sort shows here.
const QStringList kOwnSort = {
    // Document lines.
    "Tfactor.FactorDTL_dbg", "Tfactor_fast.FactorDTL_dbg", "Tkharid_f.FactorDTL_dbg", "Tpishfa.DBGrid2", "Tdar_s.edit_p",
    "Ttolid.linesGrid", "Tfrm_input_sanadHesabdari_excel_preview.dbgConnectToExcel",
    // Statements with a running balance; a follow-up's steps.
    "Tkol.list_k", "Tgar_vaz.list_k", "TFrm_EditPaygiri.grid",
    // A form without a layout; a grid disabled as its form opens.
    "Tnkala (no layout key)", "Tkarmf.DBGrid2",
    // The formula sets, which their controller knows by row.
    "TF_Select_Excel.DBGrid1",
};

}

TEST_F(GridSorts, EveryGridSortsByTwoColumnsAndItsLayoutKeepsThem)
{
    FarsiMessageHook::set([](const FarsiMessageHook::Request &) { return 2; });
    setModalHook([](QDialog &) { return 0; });
    QStringList own, checked;
    const auto open = [](const FormRegistry::Entry &entry, bool longLived) -> QPointer<QWidget> {
        QPointer<QWidget> view = longLived ? FormRegistry::currentView(entry) : FormRegistry::createView(entry, true);
        if (!view)
            return view;
        FormRegistry::prepare(entry, *view, {});
        view->show();
        QApplication::processEvents();
        return view && view->isVisible() ? view : QPointer<QWidget>();
    };
    for (const QString &name : FormRegistry::classNames()) {
        SCOPED_TRACE(name.toStdString());
        const FormRegistry::Entry *entry = FormRegistry::byClass(name);
        const bool longLived = FormRegistry::holds(*entry);
        QPointer<QWidget> view = open(*entry, longLived);
        if (!view)
            continue;
        QHash<QString, QList<TSortKey>> sorted;   // by grid: the keys the clicks gave
        for (QPointer<QTableView> g : rowGrids(view)) {
            const auto [a, b] = firstTwoShown(g);
            clickTitle(g, a, Qt::NoModifier);
            if (g)
                clickTitle(g, b, Qt::ControlModifier);
            QApplication::processEvents();
            if (!view || !g)
                break;
            const QString where = name + QLatin1Char('.') + g->objectName();
            const QList<TSortKey> keys = sortKeysOf(*g);
            if (columnsOf(keys) != QList<int>{a, b}) {
                own << where;
                continue;
            }
            checked << where;
            sorted.insert(g->objectName(), keys);
        }
        if (!view)
            continue;
        const QString key = FormLayouts::key(view);
        if (key.isEmpty() && !sorted.isEmpty()) {
            own << name + QStringLiteral(" (no layout key)");
            sorted.clear();
        }
        if (!sorted.isEmpty()) {
            ASSERT_TRUE(FormLayouts::store(mainConnection(), key, CurrentUserCode, FormLayouts::current(view, false)));
        }
        view->hide();
        if (!longLived)
            FormRegistry::release(*entry, view);
        if (sorted.isEmpty())
            continue;
        // Made again: the layout restored on its activation gives the two keys back.
        QPointer<QWidget> again = open(*entry, longLived);
        ASSERT_TRUE(again);
        // A long-lived list is the same window: its sort is taken off before the layout puts it back.
        if (longLived)
            for (auto it = sorted.cbegin(); it != sorted.cend(); ++it)
                if (auto *g = again->findChild<QTableView *>(it.key()))
                    setSortKeys(*g, {});
        SaveRestoreGridLayout(again, CurrentUserCode);
        for (auto it = sorted.cbegin(); it != sorted.cend(); ++it) {
            auto *g = again->findChild<QTableView *>(it.key());
            ASSERT_NE(g, nullptr) << it.key().toStdString();
            EXPECT_EQ(sortKeysOf(*g), it.value()) << it.key().toStdString();
            EXPECT_EQ(g->horizontalHeader()->sortIndicatorSection(), it.value().first().column) << it.key().toStdString();
        }
        again->hide();
        if (!longLived)
            FormRegistry::release(*entry, again);
        // A later test of the run meets the form as designed.
        ASSERT_TRUE(FormLayouts::remove(mainConnection(), key, CurrentUserCode));
    }
    QStringList expected = kOwnSort;
    std::sort(own.begin(), own.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(own, expected);
    if (own != expected) {
        QFile out(QStringLiteral(KD_ARTIFACTS "/grid_sorts_own.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(own.join(QLatin1Char('\n')).toUtf8());
    }
    EXPECT_GE(checked.size(), 13) << checked.join(QLatin1Char(' ')).toStdString();
    RecordProperty("shared", checked.join(QLatin1Char(' ')).toStdString());
}
