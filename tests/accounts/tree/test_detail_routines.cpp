// The routines of the detail levels: detail groups, detail and second-level accounts, the staged
// links of detail groups, and the chart lookups; with a second workstation where two saves meet.
#include "TreeFixture.h"
#include "accounts/tree/DetailRoutines.h"
#include "support/Builders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <thread>

using namespace kdtest;

namespace {

// Each test drives the detail-level routines against a real PostgreSQL schema and checks two
// things: the code a routine returns and the rows it leaves behind. Test data, routine calls and
// rows() share mainConnection(), so a test reads its own work even inside an open transaction.
// refuse() plants a trigger that makes a chosen write fail, which shows whether a routine undoes
// its earlier steps. The last test adds a second connection on its own thread and holds the first
// transaction open, so that two saves really meet.
class DetailRoutines : public TreeTest {
protected:
    // The rows of a statement, a line each, columns joined by "|".
    QStringList rows(const QString &statement, const QVariantList &values = {})
    {
        // Values are bound by position, so the order of `values` must follow the question marks.
        QSqlQuery q(mainConnection());
        q.prepare(statement);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QStringList out;
        // A failed statement records a test failure and then returns no rows. Without that record,
        // a broken query would pass wherever an empty list is expected.
        if (!q.exec()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return out;
        }
        while (q.next()) {
            QStringList cols;
            // A NULL column comes out as empty text, the same as an empty string. Statements that
            // must tell them apart have to do it in SQL, for instance with coalesce.
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    // Makes a removal or change of `table` fail inside the routine.
    void refuse(const char *table, const char *operation)
    {
        // All triggers share this one function, and OR REPLACE lets refuse() be called again for
        // another table.
        ddl(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        // For "taf" and "DELETE" this makes trigger refuse_taf_DELETE, BEFORE DELETE ON taf. It is
        // a row trigger, so it raises only when the statement reaches a stored row; a removal
        // matching nothing would still succeed. The trigger stays in place for the rest of the
        // test, so call refuse() only after the steps that need the table writable.
        ddl(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_write()")
                .arg(QLatin1String(table), QLatin1String(operation)));
    }
    // A statement the server does not prepare (tables, functions, triggers).
    void ddl(const QString &statement)
    {
        // The text goes to exec() directly, without prepare(). The tests also send BEGIN and
        // COMMIT this way, so a transaction opened here encloses the routine calls that follow on
        // the same connection.
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
};

TEST_F(DetailRoutines, DetailGroupsAccountsAndSecondLevelAccountsTableOfCases)
{
    using chart::Update_GTaf;
    using chart::Update_Taf;
    using chart::Update_Taf2;
    QSqlDatabase db = mainConnection();
    const int a = Update_GTaf(db, 0, QStringLiteral("پروژه ها"), chart::Insert).newKey;
    const int b = Update_GTaf(db, 0, QStringLiteral("شعب"), chart::Insert).newKey;
    // New groups must get keys above 20, and b a later key than a.
    ASSERT_GT(a, 20);
    ASSERT_GT(b, a);
    // The starting rows the cases refer to: accounts 7 and 8 in group a, second-level 3 under
    // account 7, and second-level 4 under no account at all.
    const int t1 = Update_Taf(db, 0, 0, 7, QStringLiteral("الف"), 0, a, chart::Insert).newKey;
    ASSERT_GT(t1, 0);
    const int t2 = Update_Taf(db, 0, 0, 8, QStringLiteral("ب"), 0, a, chart::Insert).newKey;
    const int s1 = Update_Taf2(db, 0, 0, 3, QStringLiteral("يک"), t1, chart::Insert).newKey;
    const int free1 = Update_Taf2(db, 0, 0, 4, QStringLiteral("آزاد"), std::nullopt, chart::Insert).newKey;
    ASSERT_GT(free1, 0);
    struct Case {
        const char *what;
        // The call is stored and runs only in the loop, so each case sees what the earlier ones
        // left behind.
        std::function<chart::RoutineResult()> call;
        int result;
        const char *check;   // a statement whose rows show the effect
        QVariantList values;
        QStringList expected;
    };
    // The order matters, since successful cases change the rows later ones read. An insert onto a
    // taken name or number answers -100, a change onto a taken number -110. Names of 201
    // characters answer -10 on insert and -33 on change. Moving t2 from 8 to 7 gives -110 with
    // kodedit 1, where the routine looks first, and with kodedit 0, where the unique key stops the
    // write. A change ignores the como it is given: 5 is passed and 0 stays. For second-level
    // accounts, a missing parent and parent 0 count as the same place.
    const Case cases[] = {
        {"a group name taken, other case and blanks", [&] { return Update_GTaf(db, 0, QStringLiteral(" پروژه ها "), chart::Insert); },
         -100, "SELECT count(*) FROM g_taf WHERE trim(nam_gtaf) = 'پروژه ها'", {}, {"1"}},
        {"a group renamed to a name another has", [&] { return Update_GTaf(db, b, QStringLiteral("پروژه ها"), chart::Change); }, 0,
         "SELECT nam_gtaf FROM g_taf WHERE id_gtaf = ?", {b}, {"پروژه ها"}},
        {"a detail number taken in its group", [&] { return Update_Taf(db, 0, 0, 7, QStringLiteral("ديگر"), 0, a, chart::Insert); },
         -100, "SELECT sharh FROM taf WHERE codgtaf = ? AND cota = 7", {a}, {"الف"}},
        {"the same number in another group", [&] { return Update_Taf(db, 0, 0, 7, QStringLiteral("شعبه"), 0, b, chart::Insert); }, 0,
         "SELECT sharh || '|' || como FROM taf WHERE codgtaf = ? AND cota = 7", {b}, {"شعبه|0"}},
        {"changed keeping its number (kodedit 0)", [&] { return Update_Taf(db, 0, t1, 7, QStringLiteral("الف۲"), 5, a, chart::Change); },
         0, "SELECT sharh || '|' || como FROM taf WHERE code = ?", {t1}, {"الف۲|0"}},
        {"changed to a number taken (kodedit 1)", [&] { return Update_Taf(db, 1, t2, 7, QStringLiteral("ب"), 0, a, chart::Change); },
         -110, "SELECT cota FROM taf WHERE code = ?", {t2}, {"8"}},
        {"changed to a number taken, untested (kodedit 0): the key refuses",
         [&] { return Update_Taf(db, 0, t2, 7, QStringLiteral("ب"), 0, a, chart::Change); }, -110,
         "SELECT cota FROM taf WHERE code = ?", {t2}, {"8"}},
        {"a second-level number taken under its account",
         [&] { return Update_Taf2(db, 0, 0, 3, QStringLiteral("دو"), t1, chart::Insert); }, -100,
         "SELECT count(*) FROM taf2 WHERE codtaf = ?", {t1}, {"1"}},
        {"a free second-level number taken under 0", [&] { return Update_Taf2(db, 0, 0, 4, QStringLiteral("صفر"), 0, chart::Insert); },
         -100, "SELECT count(*) FROM taf2 WHERE coalesce(codtaf, 0) = 0", {}, {"1"}},
        {"the same second-level number under another account",
         [&] { return Update_Taf2(db, 0, 0, 3, QStringLiteral("سه"), t2, chart::Insert); }, 0,
         "SELECT sharh FROM taf2 WHERE codtaf = ?", {t2}, {"سه"}},
        {"a second-level account moved onto a taken pair (kodedit 1)",
         [&] { return Update_Taf2(db, 1, free1, 3, QStringLiteral("آزاد"), t1, chart::Change); }, -110,
         "SELECT coalesce(codtaf, 0) || '|' || cotaf2 FROM taf2 WHERE codetaf2 = ?", {free1}, {"0|4"}},
        {"a second-level account removed", [&] { return Update_Taf2(db, 0, s1, 0, {}, 0, chart::Remove); }, 0,
         "SELECT count(*) FROM taf2 WHERE codetaf2 = ?", {s1}, {"0"}},
        {"a detail account too long a name", [&] { return Update_Taf(db, 0, 0, 9, QString(201, QChar(u'ن')), 0, a, chart::Insert); },
         -10, "SELECT count(*) FROM taf WHERE cota = 9", {}, {"0"}},
        {"a detail account changed to too long a name",
         [&] { return Update_Taf(db, 0, t2, 8, QString(201, QChar(u'ن')), 0, a, chart::Change); }, -33,
         "SELECT sharh FROM taf WHERE code = ?", {t2}, {"ب"}},
        {"a detail group removed", [&] { return Update_GTaf(db, b, {}, chart::Remove); }, 0, "SELECT count(*) FROM g_taf WHERE id_gtaf = ?",
         {b}, {"0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const chart::RoutineResult r = c.call();
        EXPECT_EQ(r.result, c.result);
        // A refused call must not hand out a key, or a caller could go on with a row that was
        // never stored.
        if (r.result != 0)
            EXPECT_EQ(r.newKey, 0);
        // The check runs after refusals too, where it shows that the stored row kept its old
        // value.
        EXPECT_EQ(rows(QString::fromUtf8(c.check), c.values), c.expected);
    }
    // A removal that fails is undone and answers -35; the caller's own work goes on.
    refuse("taf", "DELETE");
    // PostgreSQL aborts a whole transaction on an error that is not contained in a subtransaction.
    // That the group inserted next survives the COMMIT therefore proves the routine confined the
    // trigger's error to its own work.
    ddl("BEGIN");
    sql("INSERT INTO g_taf (nam_gtaf, va) VALUES ('در همان تراکنش', 0)");
    EXPECT_EQ(Update_Taf(db, 0, t2, 0, {}, 0, a, chart::Remove).result, -35);
    ddl("COMMIT");
    // Account t2 is still stored, so the refused removal took nothing away.
    EXPECT_EQ(rows("SELECT count(*) FROM taf WHERE code = ?", {t2}), QStringList{"1"});
    EXPECT_EQ(rows("SELECT count(*) FROM g_taf WHERE nam_gtaf = 'در همان تراکنش'"), QStringList{"1"});
}

TEST_F(DetailRoutines, StagedLinksReplaceTheStoredOnesOrNothing)
{
    QSqlDatabase db = mainConnection();
    const int ko = general(20, 11, "صندوق");
    const int moe = subsidiary(ko, 1, "اصلي");
    const int other = subsidiary(ko, 2, "فرعي");
    const int g1 = add(DetailGroup{.nam_gtaf = "الف", .va = 0});
    const int g2 = add(DetailGroup{.nam_gtaf = "ب", .va = 0});
    const int g3 = add(DetailGroup{.nam_gtaf = "پ", .va = 0});
    ASSERT_TRUE(allowDetailGroup(moe, g1));
    // The second subsidiary account has a link of its own, to show that saving the links of `moe`
    // leaves other accounts alone.
    ASSERT_TRUE(allowDetailGroup(other, g1));
    // Each link reads as "subsidiary:group". The sort makes the lists comparable, and the expected
    // lists rely on keys rising in the order the records were made.
    const QString links = QStringLiteral("SELECT id_moin || ':' || id_gtaf FROM rtion_gtaf_moe ORDER BY id_moin, id_gtaf");
    // g3 is staged twice on purpose. Both calls answer 0, yet the save must store the pair once.
    for (int g : {g2, g3, g3})
        EXPECT_EQ(chart::Add_TO_TempTable_Relation(db, moe, g), 0);
    // g1 was linked to `moe` but is not staged, so the save drops it: `moe` goes from {g1} to {g2,
    // g3}.
    EXPECT_EQ(chart::Sabt_TempTable_RtionToMaintable(db, moe), 0);
    const QString m = QString::number(moe), o = QString::number(other);
    EXPECT_EQ(rows(links), (QStringList{m + ':' + QString::number(g2), m + ':' + QString::number(g3), o + ':' + QString::number(g1)}));

    struct Case {
        const char *what;
        std::function<void()> prepare;
        int result;
    };
    // Whichever step fails, the stored links must read exactly as before, so the removal and the
    // insert have to succeed or be undone together.
    const Case cases[] = {
        {"the insert fails (-15)", [&] {
             // The staging table outlives the successful save above, so it can be dropped here.
             // The pg_temp prefix keeps the DROP to this session's own table.
             ddl("DROP TABLE pg_temp.tmp_tmprelatinship");
             // With a text column the staging table accepts 'x', which then cannot become a group
             // key when the save copies it over.
             ddl("CREATE TEMP TABLE tmp_tmprelatinship (id_moin integer, id_gtaf text)");
             sql("INSERT INTO tmp_tmprelatinship VALUES (?, 'x')", {moe});
         }, -15},
        {"the removal fails (-10)", [&] {
             ddl("DROP TABLE pg_temp.tmp_tmprelatinship");
             // The table has just been dropped, so this also shows that staging a link creates the
             // table again when it is absent.
             EXPECT_EQ(chart::Add_TO_TempTable_Relation(db, moe, g1), 0);
             // This case stands last because the trigger is not dropped and would go on refusing
             // removals. It fires because `moe` still has its links to g2 and g3.
             refuse("rtion_gtaf_moe", "DELETE");
         }, -10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(chart::Sabt_TempTable_RtionToMaintable(db, moe), c.result);
        EXPECT_EQ(rows(links), (QStringList{m + ':' + QString::number(g2), m + ':' + QString::number(g3), o + ':' + QString::number(g1)}));
    }
}

TEST_F(DetailRoutines, LookupsAnswerInKeyOrder)
{
    const int grp = group(1);
    // k2 is made before k1 but answers after it, while m2 is made before m1 and answers first
    // despite its higher number. Sorting by creation would break the first pair, sorting by number
    // the second.
    const int k2 = general(31, 12, "دوم");
    const int k1 = general(30, 11, "اول");
    const int m2 = subsidiary(k1, 2, "ب");
    const int m1 = subsidiary(k1, 1, "الف");
    const int gt = add(DetailGroup{.nam_gtaf = "گروه", .va = 0});
    const int ta = add(Taf{.cota = 5, .sharh = "تفصيلي", .como = 0, .codgtaf = gt});
    // The group's code and name are chosen by group(), so they are read back instead of being
    // written into the expectations.
    const QString grpCode = value("SELECT code_ghesab || '|' || nam_ghesab FROM g_hesab WHERE id_ghesab = ?", {grp}).toString();
    struct Case {
        const char *statement;
        QVariant key;
        QStringList expected;
    };
    const QString K1 = QString::number(k1), K2 = QString::number(k2), M1 = QString::number(m1), M2 = QString::number(m2);
    const QString G = QString::number(grp);
    // The first lookup takes an account's number, 11; the others take keys. The last case asks for
    // a group without general accounts and must get no rows, not an error. rows() keeps the order
    // of the answer, so the comparison covers order as well as content.
    const Case cases[] = {
        {"SELECT code, cod, name FROM get_code_fromko(?)", 11, {K1 + "|11|اول"}},
        {"SELECT nameko, cokomoe, codeko, codemoe, comomoe FROM get_codemoefrommeincodeinko(?)", m2, {"اول|" + K1 + '|' + K1 + '|' + M2 + "|2"}},
        {"SELECT codemoe FROM get_codemoefrommeincodeinko_02(?)", k1, {M2, M1}},
        {"SELECT code_ghesab || '|' || nam_ghesab, code, gko FROM get_ghesabfromko(?)", grp,
         {grpCode + '|' + K1 + '|' + G, grpCode + '|' + K2 + '|' + G}},
        {"SELECT code FROM get_ghesabfromkoforedit(?)", grp, {K1, K2}},
        {"SELECT code, name FROM get_sharhfromko(?)", k2, {K2 + "|دوم"}},
        {"SELECT sharh, coko, code, como FROM get_sharhfrommeinko(?)", k1, {"ب|" + K1 + '|' + M2 + "|2", "الف|" + K1 + '|' + M1 + "|1"}},
        {"SELECT code, cota, sharh, codgtaf, id_gtaf, nam_gtaf FROM get_taffromg_taf_id(?)", gt,
         {QString::number(ta) + "|5|تفصيلي|" + QString::number(gt) + '|' + QString::number(gt) + "|گروه"}},
        {"SELECT code FROM get_countfromghesab_id(?)", grp, {K1, K2}},
        {"SELECT code FROM get_countfromghesab_id(?)", group(2), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(rows(QString::fromUtf8(c.statement), {c.key}), c.expected);
    }
}

// The other workstation's insert runs while this one's is written and not yet committed: its own
// test finds nothing, its write waits for this one and is refused once this one commits.
TEST_F(DetailRoutines, TwoWorkstationsSavingOneNumberStoreItOnce)
{
    const int gt = add(DetailGroup{.nam_gtaf = "گروه", .va = 0});
    const int ta = add(Taf{.cota = 1, .sharh = "والد", .como = 0, .codgtaf = gt});
    // The second connection starts with its own search_path. It is given this one, so that both
    // sessions work on the same tables.
    const QString path = value("SELECT current_setting('search_path')").toString();
    struct Case {
        const char *what;
        QString call;
        QVariantList values;
        const char *count;
    };
    // The two second-level cases use different numbers, 9 and 8, so each count finds only the rows
    // of its own case.
    const Case cases[] = {
        {"a new detail group's name", "SELECT result FROM update_gtaf(0, ?, 1)", {"همزمان"},
         "SELECT count(*) FROM g_taf WHERE nam_gtaf = 'همزمان'"},
        {"a detail number", "SELECT result FROM update_taf(0, 0, 9, ?, 0, ?, 1)", {"همزمان", gt},
         "SELECT count(*) FROM taf WHERE cota = 9"},
        {"a free second-level number", "SELECT result FROM update_taf2(0, 0, 9, ?, NULL, 1)", {"همزمان"},
         "SELECT count(*) FROM taf2 WHERE cotaf2 = 9"},
        {"a second-level number under a detail account", "SELECT result FROM update_taf2(0, 0, 8, ?, ?, 1)", {"همزمان", ta},
         "SELECT count(*) FROM taf2 WHERE cotaf2 = 8"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Qt knows connections by name, so each case gets a fresh one.
        const QString name = QStringLiteral("second-workstation-%1").arg(++n);
        const auto call = [&](QSqlDatabase db) {
            QSqlQuery q(db);
            q.prepare(c.call);
            for (const QVariant &v : c.values)
                q.addBindValue(v);
            // A statement that fails or returns no row gives 1, which matches neither 0 nor -100,
            // so it cannot pass for a proper answer.
            return q.exec() && q.next() ? q.value(0).toInt() : 1;
        };
        ddl("BEGIN");
        // A fatal failure here leaves the test before the thread exists; destroying a thread that
        // was not joined would end the whole program.
        ASSERT_EQ(call(mainConnection()), 0);
        std::atomic<int> second{1};
        std::thread secondWorkstation([&] {
            // The connection is opened inside the thread because a QSqlDatabase may be used only
            // by the thread that created it.
            QSqlDatabase b = db_.connect(name);
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO ") + path);
            second = call(b);
        });
        // Commits once the other workstation waits for this one.
        for (int i = 0; i < 500; ++i) {
            // Up to 500 tries with 20 ms pauses, so about 10 seconds. If no wait is seen the loop
            // simply ends and the COMMIT still follows, so the join below is not left waiting on
            // this transaction. The filter on the database ignores sessions working elsewhere on
            // the server.
            QSqlQuery waiting(other());
            if (waiting.exec("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type IN ('Lock', 'Advisory') "
                             "AND datname = current_database()") && waiting.next() && waiting.value(0).toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ddl("COMMIT");
        secondWorkstation.join();
        // The late save gets the same -100 as an ordinary duplicate, so a caller needs no separate
        // handling for a collision.
        EXPECT_EQ(second.load(), -100);
        EXPECT_EQ(value(QString::fromUtf8(c.count)).toInt(), 1);
    }
}

}
