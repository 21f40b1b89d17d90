// The layout routines of a company against the tables they read and write, two workstations
// taking keys at once, and grids sorted by several columns: restored from a layout and by
// Ctrl-clicks on the titles.
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "support/CompanyFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

using namespace kdtest;

namespace {

// A form with one grid over a proxy sorting by several keys: columns x, y, z.
class SortProbe : public QWidget {
public:
    explicit SortProbe(const QString &name = QStringLiteral("sortprobe"))
    {
        setObjectName(name);
        model.setHorizontalHeaderLabels({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        for (int c = 0; c < 3; ++c)
            model.setHeaderData(c, Qt::Horizontal, QStringList{"x", "y", "z"}[c], Qt::UserRole);
        // (x, y, z): z names the row.
        const int rows[][2] = {{2, 1}, {1, 1}, {2, 3}, {1, 2}, {2, 2}};
        for (int r = 0; r < 5; ++r)
            model.appendRow({new QStandardItem(QString::number(rows[r][0])), new QStandardItem(QString::number(rows[r][1])),
                             new QStandardItem(QString(QChar(u'a' + r)))});
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                model.item(r, c)->setData(model.item(r, c)->text().toInt(), Qt::DisplayRole);
        proxy.setSourceModel(&model);
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setModel(&proxy);
        grid->setGeometry(0, 0, 400, 300);
        resize(400, 300);
    }
    // The rows' names in the shown order.
    QString order() const
    {
        QString s;
        for (int r = 0; r < proxy.rowCount(); ++r)
            s += proxy.index(r, 2).data().toString();
        return s;
    }
    QStandardItemModel model;
    TSortKeysProxy proxy;
    QTableView *grid = nullptr;
};

// A click on a title, with or without Ctrl, and what follows: the grid's keys, its rows' names
// (none: not looked at) and whether the title's mark shows.
using K = QList<TSortKey>;
struct TitleStep {
    int column;
    bool ctrl;
    K keys;
    const char *order;
    bool indicator = true;
};

// A click on a grid's column title, with the keys held.
void clickTitle(QTableView &grid, int column, Qt::KeyboardModifiers mods)
{
    QHeaderView *h = grid.horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
}

class LayoutRoutineTest : public CompanyTest {
protected:
    QSqlDatabase db() { return mainConnection(); }
    // Every row of a statement as the server writes a row, in the statement's order.
    QStringList rows(const QString &sql)
    {
        const QString all = scalar("SELECT string_agg(t::text, E'\\n') FROM (" + sql + ") t").toString();
        return all.isEmpty() ? QStringList{} : all.split(QLatin1Char('\n'));
    }
    QVariant scalar(const QString &sql)
    {
        QSqlDatabase d = db();
        return SqlRun::scalar(d, sql);
    }
};

}

TEST_F(LayoutRoutineTest, RoutinesReadAndWriteTheTablesRows)
{
    SortProbe probe;
    probe.show();
    SaveRestoreGridLayout(&probe, 0);
    FormLayouts::Layout l = FormLayouts::current(&probe, false);
    ASSERT_TRUE(FormLayouts::store(db(), "sortprobe", 5, l));
    ASSERT_TRUE(FormLayouts::store(db(), "sortprobe_list", 5, l));

    // The browse takes a LIKE pattern: the containing name matches too.
    EXPECT_EQ(rows("SELECT * FROM tbl_form_user_browse('%sortprobe%', 5)"),
              rows("SELECT * FROM tbl_form_user WHERE id_user = 5 ORDER BY id_form"));
    EXPECT_EQ(rows("SELECT * FROM tbl_form_user_browse('%sortprobe%', 5)").size(), 2);
    EXPECT_EQ(rows("SELECT * FROM tbl_form_get_id(' sortprobe ', 5)"),
              rows("SELECT id_form, s_width, s_height FROM tbl_form_user WHERE id_user = 5 AND n_form = 'sortprobe'"));
    EXPECT_EQ(rows("SELECT * FROM tbl_form_grid_get_id('sortprobe', 'grid')"),
              rows("SELECT g.* FROM tbl_grid_user g JOIN tbl_form_user f USING (id_form) "
                   "WHERE f.id_user = 0 AND f.n_form = 'sortprobe'"));
    const QString form = scalar("SELECT id_form FROM tbl_form_user WHERE id_user = 5 AND n_form = 'sortprobe'").toString();
    const QString grid = scalar("SELECT id_grid FROM tbl_grid_user WHERE id_form = " + form).toString();
    EXPECT_EQ(rows("SELECT * FROM tbl_grid_user_browse(" + form + ")"),
              rows("SELECT * FROM tbl_grid_user WHERE id_form = " + form));
    EXPECT_EQ(rows("SELECT n_col FROM tbl_grid_col_user_browse(" + grid + ")"), (QStringList{"(x)", "(y)", "(z)"}));
    EXPECT_EQ(rows("SELECT * FROM tbl_grid_col_user_browse(" + grid + ")"),
              rows("SELECT * FROM tbl_grid_col_user WHERE id_grid = " + grid + " ORDER BY col_order"));

    // Each insert takes the largest key plus one; a second and third column of one name get "_".
    const int nextCol = scalar("SELECT max(id_col) + 1 FROM tbl_grid_col_user").toInt();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(scalar("SELECT tbl_grid_col_user_insert(5, " + form + ", " + grid +
                         ", 'x', 't', 'd', 1, 0, 2, 0, 0, 50, 4, 0)").toInt(),
                  nextCol + i);
    EXPECT_EQ(rows("SELECT n_col FROM tbl_grid_col_user WHERE id_grid = " + grid + " AND n_col LIKE '%x' ORDER BY id_col"),
              (QStringList{"(x)", "(_x)", "(__x)"}));
    const int nextForm = scalar("SELECT max(id_form) + 1 FROM tbl_form_user").toInt();
    EXPECT_EQ(scalar("SELECT tbl_form_user_insert(6, 'other', 1, 2, 1, 30, 40, 30, 40)").toInt(), nextForm);

    // The deletes remove one form row's rows of each table.
    QSqlDatabase d = db();
    for (const char *routine : {"tbl_grid_col_user_delete", "tbl_grid_user_delete", "tbl_form_user_delete"})
        ASSERT_TRUE(SqlRun::exec(d, QStringLiteral("SELECT %1(%2)").arg(QLatin1String(routine), form)));
    for (const char *table : {"tbl_grid_col_user", "tbl_grid_user", "tbl_form_user"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id_form = %2").arg(QLatin1String(table), form)).toInt(), 0);
    EXPECT_EQ(rows("SELECT n_form FROM tbl_form_user WHERE id_user = 5"), QStringList{"(sortprobe_list)"});

    // The program's reads are exact: the other form's rows are not this one's.
    EXPECT_FALSE(FormLayouts::stored(db(), "sortprobe", 5));
    EXPECT_TRUE(FormLayouts::stored(db(), "sortprobe_list", 5));
    // A key's own wildcard matches only itself.
    EXPECT_FALSE(FormLayouts::stored(db(), "sortprobe%", 5));
    EXPECT_FALSE(FormLayouts::stored(db(), "sortprobe_lis_", 5));

    // The keys are unique.
    QSqlQuery dup(db());
    EXPECT_FALSE(dup.exec("INSERT INTO tbl_form_user (id_user, id_form, n_form) SELECT 9, max(id_form), 'x' FROM tbl_form_user"));
}

TEST_F(LayoutRoutineTest, AddColWritesOneRowPerColumnOfTheNamedGrid)
{
    SortProbe probe;
    probe.show();
    probe.grid->setColumnHidden(1, true);
    const int form = scalar("SELECT tbl_form_user_insert(3, 'sortprobe', 0, 0, 1, 400, 300, 400, 300)").toInt();
    const int grid = scalar(QStringLiteral("SELECT tbl_grid_user_insert(3, %1, 'grid', 'Sans', 9, 0, 'Sans', 9, 1, 0, '', 0)")
                                .arg(form))
                         .toInt();
    setSortKeys(*probe.grid, {{0, Qt::DescendingOrder}});
    ASSERT_TRUE(Add_col(&probe, 3, form, grid, 0, QStringLiteral("grid")));
    EXPECT_EQ(rows(QStringLiteral("SELECT n_col, visible, col_order, sort_type, sort_order, id_form FROM tbl_grid_col_user "
                                  "WHERE id_grid = %1 ORDER BY col_order").arg(grid)),
              (QStringList{QStringLiteral("(x,1,1,2,0,%1)").arg(form), QStringLiteral("(y,0,2,2,0,%1)").arg(form),
                           QStringLiteral("(z,1,3,2,0,%1)").arg(form)}));
    // A sorting grid keeps its marks; a grid of another name writes nothing.
    ASSERT_TRUE(Add_col(&probe, 4, form, grid, 1, QStringLiteral("grid")));
    EXPECT_EQ(rows(QStringLiteral("SELECT sort_type || '/' || sort_order FROM tbl_grid_col_user WHERE id_user = 4 "
                                  "AND n_col = 'x'")),
              QStringList{"(1/1)"});
    ASSERT_TRUE(Add_col(&probe, 4, form, grid, 1, QStringLiteral("none")));
    EXPECT_EQ(scalar("SELECT count(*) FROM tbl_grid_col_user WHERE id_user = 4").toInt(), 3);
}

TEST_F(LayoutRoutineTest, TwoWorkstationsInsertingAtOnceGetDistinctKeys)
{
    QSqlDatabase here = db();
    ASSERT_TRUE(here.transaction());
    const int first = scalar("SELECT tbl_form_user_insert(1, 'one', 0, 0, 1, 10, 10, 10, 10)").toInt();
    ASSERT_GT(first, 0);

    // The other workstation inserts while this one's transaction holds its new key.
    std::atomic<int> second{0};
    std::atomic<bool> failed{false};
    const QString connection = here.connectionName();
    std::thread other([&] {
        {
            QSqlDatabase peer = QSqlDatabase::cloneDatabase(connection, QStringLiteral("layout_peer"));
            if (!peer.open()) {
                failed = true;
                return;
            }
            QSqlQuery q(peer);
            if (!q.exec("SET search_path TO hesab1, public")
                || !q.exec("SELECT tbl_form_user_insert(2, 'two', 0, 0, 1, 10, 10, 10, 10)") || !q.next())
                failed = true;
            else
                second = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("layout_peer"));
    });
    // Until the other waits on the lock: its insert cannot have read the largest key yet.
    // Watched from a third connection: inside a transaction the activity view keeps one snapshot.
    QSqlDatabase watch = db_.connect(QStringLiteral("layout_watch"));
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting && !failed; ++i) {
        waiting = SqlRun::scalar(watch, "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                        "AND query LIKE '%tbl_form_user_insert(2%'")
                      .toInt() > 0;
        if (!waiting)
            QThread::msleep(50);
    }
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(here.commit());
    other.join();
    ASSERT_FALSE(failed);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_form) FROM tbl_form_user WHERE n_form IN ('one', 'two')").toInt(), 2);
}

TEST_F(LayoutRoutineTest, AGridRestoresItsSortBySeveralKeys)
{
    SortProbe probe;
    probe.show();
    FormLayouts::Layout l = FormLayouts::current(&probe, false);
    ASSERT_EQ(l.grids.size(), 1);
    ASSERT_TRUE(l.grids[0].sortable);
    // x ascending first, then y descending.
    l.grids[0].columns[0].sortType = 0;
    l.grids[0].columns[0].sortOrder = 1;
    l.grids[0].columns[1].sortType = 1;
    l.grids[0].columns[1].sortOrder = 2;
    ASSERT_TRUE(FormLayouts::store(db(), "sortprobe", 8, l));

    SortProbe again;
    again.show();
    SaveRestoreGridLayout(&again, 0);
    const auto stored = FormLayouts::stored(db(), "sortprobe", 8);
    ASSERT_TRUE(stored);
    FormLayouts::apply(&again, *stored, true);
    EXPECT_EQ(sortKeysOf(*again.grid), (QList<TSortKey>{{0, Qt::AscendingOrder}, {1, Qt::DescendingOrder}}));
    // (1,2) d, (1,1) b, (2,3) c, (2,2) e, (2,1) a
    EXPECT_EQ(again.order(), "dbcea");
    EXPECT_EQ(again.grid->horizontalHeader()->sortIndicatorSection(), 0);

    // What is captured from the sorted grid is the same two keys.
    const FormLayouts::Layout captured = FormLayouts::current(&again, false);
    EXPECT_EQ(captured.grids[0].columns[0].sortOrder, 1);
    EXPECT_EQ(captured.grids[0].columns[1].sortOrder, 2);
    EXPECT_EQ(captured.grids[0].columns[1].sortType, 1);
    EXPECT_EQ(captured.grids[0].columns[2].sortOrder, 0);

    // Appending one key to the sort.
    setSortKeys(*again.grid, {});
    EXPECT_EQ(again.order(), "abcde");
    AppendColumnSort(*again.grid, 1, 1);
    AppendColumnSort(*again.grid, 0, 2);
    // y ascending, then x descending: (2,1) a, (1,1) b, (2,2) e, (1,2) d, (2,3) c
    EXPECT_EQ(again.order(), "abedc");
}

TEST_F(LayoutRoutineTest, TitleClicksWithAndWithoutCtrlOnARealGrid)
{
    SortProbe probe;
    TGridSort sort{TGridSort::Steps::DescendingAscendingNone};
    QObject::connect(probe.grid->horizontalHeader(), &QHeaderView::sectionClicked, probe.grid,
                     [&](int column) { SortGridByColumn(*probe.grid, column, sort); });
    probe.show();
    QHeaderView *header = probe.grid->horizontalHeader();
    const auto click = [&](int column, Qt::KeyboardModifiers mods) { clickTitle(*probe.grid, column, mods); };
    const Qt::SortOrder asc = Qt::AscendingOrder, desc = Qt::DescendingOrder;
    const TitleStep steps[] = {
        // Three plain clicks: descending, ascending, the model's own order.
        {0, false, K{{0, desc}}, "aceb" "d", true},
        {0, false, K{{0, asc}}, "bdace", true},
        {0, false, K{}, "abcde", false},
        // Ctrl on x then y: x descending then y descending.
        {0, true, K{{0, desc}}, "aceb" "d", true},
        {1, true, K{{0, desc}, {1, desc}}, "ceadb", true},
        // Ctrl on x again: x ascending in its place; once more: x removed, y descending left.
        {0, true, K{{0, asc}, {1, desc}}, "dbcea", true},
        {0, true, K{{1, desc}}, "cdeab", true},
        // A plain click starts over on one column.
        {2, false, K{{2, desc}}, "edcba", true},
    };
    for (const TitleStep &s : steps) {
        click(s.column, s.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(sort.keys(), s.keys) << s.column << " " << s.ctrl << " " << s.order;
        EXPECT_EQ(probe.order(), QString::fromLatin1(s.order)) << s.column << " " << s.ctrl;
        EXPECT_EQ(header->isSortIndicatorShown(), s.indicator);
    }
    probe.grab().save(QStringLiteral(KD_ARTIFACTS "/grid_sort_keys.png"));
}

// A grid over a query's rows: its titles order the query on the server, the owner's next query
// comes back in the same order, the current row stays on its record, and taking the keys off
// gives the owner's order again.
TEST_F(LayoutRoutineTest, AQueryGridSortsOnTheServerByItsTitles)
{
    QWidget form;
    form.setObjectName(QStringLiteral("queryprobe"));
    QSqlQueryModel rows;
    auto *grid = new QTableView(&form);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setGeometry(0, 0, 400, 300);
    grid->setModel(&rows);
    // (x, y, z) with z naming the row; the owner's order is by z, and f is left out by its filter.
    const auto run = [&](const char *placeholder, int low) {
        QSqlQuery q(db());
        const QString sql = QStringLiteral("SELECT x, y, z FROM (VALUES (2, 1, 'a'), (1, 1, 'b'), (2, 3, 'c'), (1, 2, 'd'), "
                                           "(2, 2, 'e'), (0, 9, 'f')) t(x, y, z) WHERE x >= %1 ORDER BY z;")
                                .arg(QLatin1String(placeholder));
        ASSERT_TRUE(q.prepare(sql));
        q.addBindValue(low);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        rows.setQuery(std::move(q));
    };
    const auto order = [&] {
        QString s;
        for (int r = 0; r < rows.rowCount(); ++r)
            s += rows.index(r, 2).data().toString();
        return s;
    };
    run("?", 1);
    sortByTitles(*grid);
    form.show();
    grid->setColumnHidden(1, false);
    QHeaderView *header = grid->horizontalHeader();
    const auto click = [&](int column, Qt::KeyboardModifiers mods) { clickTitle(*grid, column, mods); };
    grid->setCurrentIndex(rows.index(4, 0));   // e
    const Qt::SortOrder asc = Qt::AscendingOrder, desc = Qt::DescendingOrder;
    const TitleStep steps[] = {
        {0, false, K{{0, asc}}, nullptr},   // x ascending, then descending: equal x in the owner's order
        {0, false, K{{0, desc}}, "aceb" "d"},
        {1, true, K{{0, desc}, {1, desc}}, "ceadb"},
        {1, true, K{{0, desc}, {1, asc}}, "aecbd"},
        {0, true, K{{0, asc}, {1, asc}}, "bdaec"},
    };
    for (const TitleStep &s : steps) {
        click(s.column, s.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(sortKeysOf(*grid), s.keys) << s.column << " " << s.ctrl;
        if (s.order)
            EXPECT_EQ(order(), QString::fromLatin1(s.order)) << s.column << " " << s.ctrl;
        // The same record stays current.
        EXPECT_EQ(rows.index(grid->currentIndex().row(), 2).data().toString(), QStringLiteral("e"));
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), s.keys.first().column);
    }
    // The owner runs its query again, now with a named placeholder and another filter: the keys hold.
    grid->setColumnHidden(1, true);
    run(":low", 0);
    EXPECT_EQ(order(), QStringLiteral("fbdaec"));
    EXPECT_TRUE(grid->isColumnHidden(1));
    // A layout's keys put back on the grid order it; none give the owner's own order.
    setSortKeys(*grid, {{1, desc}});
    EXPECT_TRUE(order().startsWith(QStringLiteral("fc"))) << order().toStdString();
    setSortKeys(*grid, {});
    EXPECT_EQ(order(), QStringLiteral("abcdef"));
    EXPECT_FALSE(header->isSortIndicatorShown());
    run("?", 1);
    EXPECT_EQ(order(), QStringLiteral("abcde"));

    // A query the owner runs through SqlRun (a statement its connection keeps prepared).
    const QString keptSql = QStringLiteral("SELECT x, y, z FROM (VALUES (2, 1, 'a'), (1, 1, 'b'), (2, 3, 'c'), (1, 2, 'd'), "
                                           "(2, 2, 'e'), (0, 9, 'f')) t(x, y, z) WHERE x >= ? AND z <> ? ORDER BY z");
    QSqlQuery kept(db());
    ASSERT_TRUE(SqlRun::exec(kept, keptSql, {1, QStringLiteral("it's")}));
    rows.setQuery(std::move(kept));
    EXPECT_EQ(order(), QStringLiteral("abcde"));
    setSortKeys(*grid, {{0, desc}, {1, asc}});
    EXPECT_EQ(order(), QStringLiteral("aecbd"));
    // Run again by its owner: the same order.
    QSqlQuery again(db());
    ASSERT_TRUE(SqlRun::exec(again, keptSql, {0, QStringLiteral("it's")}));
    rows.setQuery(std::move(again));
    EXPECT_EQ(order(), QStringLiteral("aecbdf"));
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'kd_grid_sort%'").toInt(), 0);
}
