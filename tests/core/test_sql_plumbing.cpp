// The database plumbing every unit shares: the transaction guard's savepoints, exact amounts,
// checked names, the identity counter moved back only when safe, and the client-tool launcher.
#include "core/db/Identity.h"
#include "core/db/PgTools.h"
#include "core/db/RecordMarks.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Clock.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Gives the first column of the first row, or an invalid QVariant when the statement fails or has
// no rows. QSqlDatabase is a handle, so the copy passed in still works on the caller's connection
// and inside its transaction.
QVariant valueOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Records a failing statement with its text and lets the case go on, so the checks after it still
// run.
void runOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
}

}

TEST(TransactionGuard, InsideACallersTransactionItIsASavepoint)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE t (x int)");
    QSqlDatabase db = tdb.connect("guard");
    {
        // With no transaction open the guard begins one of its own, and its commit is a real one.
        // The row with 1 is what the other connection sees at the end.
        Transaction alone(db);
        ASSERT_TRUE(alone.began());
        EXPECT_FALSE(alone.nested());
        runOn(db, "INSERT INTO t VALUES (1)");
        EXPECT_TRUE(alone.commit());
    }
    EXPECT_FALSE(Transaction::inTransaction(db));

    ASSERT_TRUE(db.transaction());   // the caller's own
    runOn(db, "INSERT INTO t VALUES (2)");
    {
        Transaction kept(db);
        EXPECT_TRUE(kept.nested());
        runOn(db, "INSERT INTO t VALUES (3)");
        // Inside the caller's transaction commit gives up the savepoint and nothing more: row 3
        // now shares the fate of the caller's row 2.
        EXPECT_TRUE(kept.commit());
    }
    {
        Transaction undone(db);
        runOn(db, "INSERT INTO t VALUES (4)");
        QSqlQuery failing(db);
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, at least to a savepoint. The guard's destructor has to do that, or the SELECT
        // below would fail.
        EXPECT_FALSE(failing.exec("INSERT INTO t VALUES ('not a number')"));
        // Goes out of scope uncommitted: back to its savepoint, the caller's work still usable.
    }
    EXPECT_TRUE(Transaction::inTransaction(db));
    // Row 4 went with the savepoint, while 2 and 3 are still visible on this connection because
    // its transaction is open.
    EXPECT_EQ(valueOn(db, "SELECT string_agg(x::text, ',' ORDER BY x) FROM t").toString(), "1,2,3");
    // Nothing of the caller's was committed by the units inside it.
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM t").toInt(), 1);
    // Undoes the caller's work including row 3, although the guard around that row had committed.
    db.rollback();
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM t").toInt(), 1);
}

// Joined to the caller's transaction a unit opens no savepoint: its commit keeps nothing apart
// from the caller's, and its rollback leaves the undoing to the caller; alone it is a transaction.
TEST(TransactionGuard, JoinedToTheCallersWorkItIsTheCallersTransaction)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE t (x int)");
    QSqlDatabase db = tdb.connect("joined");
    {
        // With no transaction to join, this mode also begins one of its own, and the commit makes
        // the row visible to the other connection.
        Transaction alone(db, Transaction::Inside::CallersWork);
        EXPECT_FALSE(alone.nested());
        runOn(db, "INSERT INTO t VALUES (1)");
        EXPECT_TRUE(alone.commit());
    }
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM t").toInt(), 1);
    // Both endings are tried, because neither may end the caller's transaction: it must still be
    // open after the guard is gone.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(db.transaction());
        {
            Transaction joined(db, Transaction::Inside::CallersWork);
            EXPECT_TRUE(joined.began());
            // nested says that a caller's transaction is around the unit. It is true here as well,
            // although no savepoint was opened.
            EXPECT_TRUE(joined.nested());
            runOn(db, "INSERT INTO t VALUES (2)");
            // No savepoint: a failed statement spoils the caller's transaction itself.
            QSqlQuery failing(db);
            EXPECT_FALSE(failing.exec("INSERT INTO t VALUES ('not a number')"));
            // Even a harmless statement fails now, which shows that the error reached the caller's
            // transaction and was not held back by a savepoint.
            EXPECT_FALSE(QSqlQuery(db).exec("SELECT 1"));
            if (keep)
                EXPECT_TRUE(joined.commit());
            else
                joined.rollback();
        }
        EXPECT_TRUE(Transaction::inTransaction(db));
        // The caller alone can clear the failed state. After this the next round of the loop can
        // begin a new transaction on the same connection.
        db.rollback();
        EXPECT_EQ(tdb.scalar("SELECT count(*) FROM t").toInt(), 1);
    }
}

TEST(TransactionGuard, TakingAMarkNeverCommitsTheCallersWork)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE form_log_user (id_user int NOT NULL, name_form varchar(100) NOT NULL, id_in_form int NOT NULL,"
             " holder_pid int, holder_start timestamptz, UNIQUE (name_form, id_in_form));"
             "CREATE TABLE document (n int)");
    QSqlDatabase db = tdb.connect("marks");
    ASSERT_TRUE(db.transaction());
    runOn(db, "INSERT INTO document VALUES (7)");
    // The mark is taken in the middle of the caller's transaction. If take committed, the row in
    // document would survive the rollback below.
    EXPECT_TRUE(RecordMarks::take(db, 3, "san", 10));
    db.rollback();
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM document").toInt(), 0);
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM form_log_user").toInt(), 0);
    // The same mark can be taken again, as the rollback removed the first. With no transaction
    // around it, take makes its row permanent itself, and the other connection sees it.
    EXPECT_TRUE(RecordMarks::take(db, 3, "san", 10));
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM form_log_user").toInt(), 1);
}

TEST(SqlValues, AmountsTravelAsExactText)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE amounts (a numeric(19,4))");
    QSqlDatabase db = tdb.connect("amounts");
    // The policy is inherited by queries created afterwards, so it is set before the first one. It
    // makes the driver hand numeric values over as text instead of as doubles.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Nineteen digits, filling numeric(19,4) to the last one. A double keeps about sixteen, so a
    // detour through one would change the amount.
    const Money big = *Money::parse(u"922337203685477.5807");
    QSqlQuery q(db);
    q.prepare("INSERT INTO amounts VALUES (?)");
    q.addBindValue(SqlValues::bind(big));
    ASSERT_TRUE(q.exec());
    // One row with the three kinds of column money has to tell apart: an exact numeric, a NULL and
    // an integer.
    ASSERT_TRUE(q.exec("SELECT a, NULL::numeric, 12::int FROM amounts") && q.next());
    EXPECT_EQ(SqlValues::money(q.value(0)), big);
    // A NULL stays distinguishable from an amount of zero. A caller that wants zero for it has to
    // ask for that with moneyOrZero.
    EXPECT_EQ(SqlValues::money(q.value(1)), std::nullopt);
    EXPECT_EQ(SqlValues::moneyOrZero(q.value(1)), Money());
    EXPECT_EQ(SqlValues::money(q.value(2)), Money::fromWhole(12));
    // A double has already lost digits: it is not read as an amount.
    EXPECT_EQ(SqlValues::money(QVariant(0.1)), std::nullopt);
}

TEST(SchemaNames, OnlyCheckedNamesMakeATableName)
{
    struct Case { const char *schema; const char *table; const char *expected; };
    // A schema passes as hesab in small letters followed by a number, and blanks or semicolons
    // spoil either name. A refused name yields an empty string, so callers must test for that
    // before they build a statement from it.
    const Case cases[] = {
        {"hesab1", "userk", "hesab1.userk"}, {"hesab12", "fo", "hesab12.fo"},
        {"hesab", "userk", ""}, {"Hesab1", "userk", ""}, {"hesab1;drop", "userk", ""},
        {"hesab1", "user k", ""}, {"hesab1", "userk; --", ""}, {"public", "userk", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SchemaName::table(c.schema, c.table), QString::fromUtf8(c.expected)) << c.schema << "." << c.table;
}

TEST(Identity, MovesBackOnlyWhenNoOtherSessionHoldsARow)
{
    kdtest::TestDatabase tdb;
    // Five rows use the codes 1 to 5 and two are deleted. The highest code left is 3 while the
    // counter stands at 5, so there is a gap to move back over.
    tdb.exec("CREATE TABLE doc (code int GENERATED BY DEFAULT AS IDENTITY, x int);"
             "INSERT INTO doc (x) SELECT g FROM generate_series(1, 5) g; DELETE FROM doc WHERE code > 3");
    QSqlDatabase mine = tdb.connect("mine");
    QSqlDatabase other = tdb.connect("other");
    // Reads the counter from the sequence's own row, since calling nextval to look at it would use
    // up a number.
    auto next = [&] { return tdb.scalar("SELECT last_value + 1 FROM doc_code_seq").toInt(); };
    EXPECT_EQ(next(), 6);

    // Another workstation is saving a row: the counter stays, and the call does not wait.
    ASSERT_TRUE(other.transaction());
    // The uncommitted row has already drawn a code that this session cannot see. Moving the
    // counter back now could hand the same code out again.
    runOn(other, "INSERT INTO doc (x) VALUES (9)");
    EXPECT_EQ(Identity::moveBackToMaximum(mine, "doc", "code"), Identity::Move::Busy);
    // The rollback removes the row but not the number it drew, because sequences in PostgreSQL are
    // not transactional. The highest stored code is still 3.
    other.rollback();

    // The call refuses to work inside a transaction of its own connection as well, and says so
    // with a separate result.
    ASSERT_TRUE(mine.transaction());
    EXPECT_EQ(Identity::moveBackToMaximum(mine, "doc", "code"), Identity::Move::InTransaction);
    mine.rollback();
    EXPECT_EQ(Identity::moveBackToMaximum(mine, "doc; DROP TABLE doc", "code"), Identity::Move::BadName);

    EXPECT_EQ(Identity::moveBackToMaximum(mine, "doc", "code"), Identity::Move::Moved);
    // Here nextval is used on purpose: the next number really handed out must be 4, one above the
    // highest code.
    EXPECT_EQ(tdb.scalar("SELECT nextval('doc_code_seq')").toInt(), 4);
}

TEST(PgTools, RunsAgainstTheConnectionAndStopsAtItsTimeOut)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("tools");
    const PgTools::Target target = PgTools::targetOf(db);
    EXPECT_EQ(target.database, tdb.name());
    // The server's major version is passed on to path and run, which look for the client tools
    // with it.
    const int major = PgTools::serverMajor(db);
    EXPECT_GE(major, 15);
    EXPECT_TRUE(PgTools::path("pg_dump", major).endsWith("/bin/pg_dump"));

    // -At leaves out headers and alignment, so that the output is the bare value and can be
    // compared after trimming the line end.
    PgTools::Run quick = PgTools::run("psql", target, {"-At", "-c", "SELECT 40 + 2", target.database}, 30000, major);
    EXPECT_TRUE(quick.ok) << quick.error.toStdString();
    EXPECT_EQ(quick.output.trimmed(), "42");

    // The installed clock is not advanced during the run. The time out still has to strike, so it
    // must not be measured with the program's Clock.
    ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Clock::install(&clock);
    // 2000 milliseconds against a sleep of 30 seconds, so the run can end in time only by being
    // stopped.
    PgTools::Run slow = PgTools::run("psql", target, {"-c", "SELECT pg_sleep(30)", target.database}, 2000, major);
    // Taken out before the checks: the clock is a local variable, and its address must not stay
    // installed once the case ends.
    Clock::install(nullptr);
    EXPECT_FALSE(slow.ok);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_TRUE(slow.message.contains(QStringLiteral("در زمان مقرر"))) << slow.message.toStdString();
}

namespace {

// The driver's own prepared run of one statement, the reference for what the kept one gives.
QVariant driverPrepared(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Failures come back as words instead of an invalid QVariant, which could be mistaken for a
    // NULL from the server.
    if (!q.prepare(sql))
        return QStringLiteral("prepare failed");
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant(QStringLiteral("exec failed"));
}

// Counts the kept statements whose text contains the marker, or gives -1 if the query fails.
// pg_prepared_statements lists those of the current session alone, so it has to be asked on the
// connection under test. The marker is a comment written into the statement's text.
int keptCount(QSqlDatabase db, const QString &marker)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'kd_ps_%' AND statement LIKE '%")
                  + marker + QStringLiteral("%'"))
                   && q.next()
               ? q.value(0).toInt()
               : -1;
}

}

TEST(KeptStatements, EveryKindOfValueArrivesAsTheDriverSendsIt)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("kept_values");
    // Chosen for what is easily lost on the way: null against empty text, quotes and backslashes,
    // an invalid date, and 9007199254740993, which is one above 2 to the power of 53 and has no
    // exact double. The byte array is given its length because it holds a zero byte.
    const QList<QVariant> values{QVariant(),
                                 QVariant(QString()),
                                 QString(),
                                 QString(""),
                                 QStringLiteral("it's a \\ back'slash"),
                                 QStringLiteral("کالای ۱ ي ك"),
                                 42,
                                 qint64(9007199254740993LL),
                                 -0.125,
                                 true,
                                 false,
                                 QDate(2024, 3, 20),
                                 QDate(),
                                 QDateTime(QDate(2024, 3, 20), QTime(13, 5, 7)),
                                 QTime(23, 59, 1),
                                 QByteArray("a\0b'\\", 5),
                                 QStringLiteral("12345678901234567890.123456")};
    for (const QVariant &v : values) {
        // The last two give rows shaped by their tables when they run ("*"): run with the values
        // written in, not kept prepared.
        for (const QString &sql : {QStringLiteral("SELECT quote_nullable(?)"), QStringLiteral("SELECT ?::text IS NULL"),
                                   QStringLiteral("SELECT quote_nullable(?), s.* FROM (SELECT 1) s"),
                                   QStringLiteral("SELECT ?::text IS NULL, s.* FROM (SELECT 1) s")}) {
            const QVariantList binds{v};
            // quote_nullable shows the value as the server received it, and IS NULL separates a
            // null from an empty text. The driver's own answer serves as the expected one, so no
            // server text format is written into the test.
            const QVariant expected = driverPrepared(db, sql, binds);
            // Twice: prepared on the first run, run by name on the second.
            for (int round = 0; round < 2; ++round) {
                QSqlQuery q(db);
                QString error;
                ASSERT_TRUE(SqlRun::exec(q, sql, binds, &error)) << error.toStdString();
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0), expected) << v.typeName() << " " << sql.toStdString();
            }
        }
    }
}

TEST(KeptStatements, PreparedOnceAndUsableNestedAfterRollbacksAndReopening)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE kept_t (x int PRIMARY KEY, y text)");
    tdb.exec("INSERT INTO kept_t SELECT g, 'r' || g FROM generate_series(1, 5) g");
    QSqlDatabase db = tdb.connect("kept_once");
    // The comment inside the SQL is the marker that keptCount looks for. It is part of the
    // statement's text and so has to stay the same in all runs.
    const QString rows = QStringLiteral("SELECT x, y FROM kept_t WHERE x >= ? /* kept_rows */ ORDER BY x");
    // The same statement run inside the reading of its own rows leaves the outer rows whole.
    QSqlQuery outer(db);
    ASSERT_TRUE(SqlRun::exec(outer, rows, {2}));
    QStringList seen;
    while (outer.next()) {
        QSqlQuery inner(db);
        // Asks for the rows after the current one of the outer query. At r2 these are 3, 4 and 5,
        // hence r2:3, and at r5 none are left.
        ASSERT_TRUE(SqlRun::exec(inner, rows, {outer.value(0).toInt() + 1}));
        int after = 0;
        while (inner.next())
            ++after;
        seen << QStringLiteral("%1:%2").arg(outer.value(1).toString()).arg(after);
    }
    EXPECT_EQ(seen.join(u' '), "r2:3 r3:2 r4:1 r5:0");
    // One outer and four inner runs share a single prepared statement on the server.
    EXPECT_EQ(keptCount(db, "kept_rows"), 1);

    // Prepared inside a transaction that is undone: still there for the next one.
    const QString insert = QStringLiteral("INSERT INTO kept_t (x, y) VALUES (?, ?) /* kept_insert */");
    ASSERT_TRUE(db.transaction());
    EXPECT_TRUE(SqlRun::exec(db, insert, {10, "ten"}));
    // PostgreSQL keeps a prepared statement through a rollback although the row is undone. The
    // bookkeeping on the program's side has to agree with that, or the next run would prepare it a
    // second time.
    db.rollback();
    ASSERT_TRUE(db.transaction());
    EXPECT_TRUE(SqlRun::exec(db, insert, {11, "eleven"}));
    // A refused row reports the server's state, and the transaction is spoilt as with the driver.
    QSqlQuery refused(db);
    // The row with 11 was inserted two steps earlier in this transaction, so the primary key
    // refuses it. 23505 is PostgreSQL's code for a unique violation.
    EXPECT_FALSE(SqlRun::exec(refused, insert, {11, "again"}));
    EXPECT_EQ(refused.lastError().nativeErrorCode(), "23505");
    db.rollback();
    EXPECT_TRUE(SqlRun::exec(db, insert, {12, "twelve"}));
    EXPECT_EQ(keptCount(db, "kept_insert"), 1);
    // 10 and 11 went with their rollbacks; 12 was inserted outside a transaction and stays.
    EXPECT_EQ(tdb.scalar("SELECT string_agg(x::text, ',' ORDER BY x) FROM kept_t WHERE x > 5").toString(), "12");

    // A function called with named arguments, as the saves call their procedures.
    ASSERT_TRUE(SqlRun::exec(db, "CREATE FUNCTION kept_f(p_a int, p_b text) RETURNS TABLE (error text, n int) "
                                 "LANGUAGE sql AS $$ SELECT p_b, p_a $$"));
    // The bound number changes between the rounds, so the second run has to bring its own value
    // and not the first one's result.
    for (int round = 0; round < 2; ++round) {
        QSqlQuery called(db);
        ASSERT_TRUE(SqlRun::exec(called, "SELECT error, n FROM kept_f(p_a => ?, p_b => ?) /* kept_call */", {round, "x"}));
        ASSERT_TRUE(called.next());
        EXPECT_EQ(called.value(1).toInt(), round);
    }
    EXPECT_EQ(keptCount(db, "kept_call"), 1);

    // The connection closed and opened again: the statement is prepared again on the new one.
    db.close();
    // Prepared statements end with the server session. A name remembered from the old connection
    // would be unknown to the new one, so the count of 1 below is that of a fresh preparation.
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(SqlRun::exec(db, insert, {13, "thirteen"}));
    EXPECT_EQ(keptCount(db, "kept_insert"), 1);
    EXPECT_EQ(SqlRun::scalar(db, rows, {13}).toInt(), 13);
}

TEST(KeptStatements, RowsFollowATableThatChangesShape)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("kept_shape");
    ASSERT_TRUE(SqlRun::exec(db, "CREATE TABLE shaped (x int, y int)"));
    ASSERT_TRUE(SqlRun::exec(db, "INSERT INTO shaped VALUES (1, 2)"));
    // One statement takes its columns from the table and the other names them. A changed table
    // alters the number of columns in the first and the type of the column in the second.
    const QString star = QStringLiteral("SELECT * FROM shaped WHERE x = ?");
    const QString named = QStringLiteral("SELECT y FROM shaped WHERE x = ?");
    QSqlQuery q(db);
    ASSERT_TRUE(SqlRun::exec(q, star, {1}));
    EXPECT_EQ(q.record().count(), 2);
    EXPECT_EQ(SqlRun::scalar(db, named, {1}), QVariant(2));
    // Begins with WITH but is a write that returns no rows. It is run before the table is
    // replaced, so that the run after it meets a statement already kept.
    EXPECT_TRUE(SqlRun::exec(db, "WITH v AS (SELECT ?::int AS x) UPDATE shaped s SET x = v.x FROM v WHERE s.x = v.x", {1}));
    ASSERT_TRUE(SqlRun::exec(db, "DROP TABLE shaped"));
    // y changes from int to text and z is added. PostgreSQL refuses to run a prepared statement
    // whose result columns have changed, which is the error the calls below must not let through.
    ASSERT_TRUE(SqlRun::exec(db, "CREATE TABLE shaped (x int, y text, z int)"));
    ASSERT_TRUE(SqlRun::exec(db, "INSERT INTO shaped VALUES (1, 'two', 3)"));
    QString error;
    QSqlQuery again(db);
    ASSERT_TRUE(SqlRun::exec(again, star, {1}, &error)) << error.toStdString();
    // Three columns show that the star was expanded against the new table and not against the
    // first one.
    EXPECT_EQ(again.record().count(), 3);
    // A write over the table gives no rows: kept, and run again over the new shape.
    EXPECT_TRUE(SqlRun::exec(db, "WITH v AS (SELECT ?::int AS x) UPDATE shaped s SET x = v.x FROM v WHERE s.x = v.x", {1}, &error))
        << error.toStdString();
    // Outside a transaction a kept statement whose rows changed type is prepared again at once.
    EXPECT_EQ(SqlRun::scalar(db, named, {1}, &error), QVariant("two")) << error.toStdString();
}

TEST(KeptStatements, RowsReadWholeGiveWhatTheDriverGives)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("kept_whole");
    const QList<QVariant> values{QVariant(),       QString(),  QStringLiteral("it's a \\ back'slash"), QStringLiteral("کالای ۱ ي ك"),
                                 42,               qint64(9007199254740993LL), -0.125, true, false, QDate(2024, 3, 20),
                                 QTime(23, 59, 1), QByteArray("a\0b'\\", 5)};
    for (const QVariant &v : values)
        for (const QString &sql : {QStringLiteral("SELECT quote_nullable(?) /* whole_q */"), QStringLiteral("SELECT ?::text IS NULL /* whole_n */")}) {
            const QVariant expected = driverPrepared(db, sql, {v});
            // The first round prepares the statement and the second finds it kept; both must give
            // the same row.
            for (int round = 0; round < 2; ++round) {
                QList<QVariantList> rows;
                QString error;
                ASSERT_TRUE(SqlRun::execKeptRows(db, sql, {v}, &rows, &error)) << error.toStdString();
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(rows.first().value(0), expected) << v.typeName() << " " << sql.toStdString();
            }
        }
    // A date and time goes with its zone, the same moment the driver sends; bytes arrive whole.
    const QDateTime moment(QDate(2024, 3, 20), QTime(13, 5, 7), Qt::UTC);
    QList<QVariantList> rows;
    ASSERT_TRUE(SqlRun::execKeptRows(db, "SELECT ?::timestamptz = TIMESTAMPTZ '2024-03-20 13:05:07+00', ?::bytea", {moment, QByteArray("a\0b", 3)},
                                     &rows));
    EXPECT_EQ(rows, (QList<QVariantList>{{true, QByteArray("a\0b", 3)}}));
    // Each column's type and value as the driver's, numbers at either precision.
    const QString typed = QStringLiteral(
        "SELECT 1::integer, 2::smallint, 9007199254740993::bigint, 12.50::numeric, 0.5::double precision, true, 'x'::text, "
        "NULL::integer, NULL::text, DATE '2024-03-20', TIME '13:05:07', TIMESTAMP '2024-03-20 13:05:07.25', '\\x00ff'::bytea "
        "WHERE ?::integer = 1");
    // The policy decides which type the driver returns for numeric columns, so the rows read whole
    // have to follow it under both settings.
    for (const QSql::NumericalPrecisionPolicy precision : {QSql::HighPrecision, QSql::LowPrecisionDouble}) {
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(precision);
        ASSERT_TRUE(SqlRun::exec(q, typed, {1}));
        ASSERT_TRUE(q.next());
        const QVariantList expected = SqlRun::rowValues(q, q.record().count());
        QList<QVariantList> rows;
        ASSERT_TRUE(SqlRun::execKeptRows(db, typed, {1}, &rows, nullptr, {}, precision));
        ASSERT_EQ(rows.size(), 1);
        for (int c = 0; c < expected.size(); ++c) {
            EXPECT_EQ(rows.first().value(c), expected.at(c)) << "column " << c;
            // QVariant can call two numbers equal although their types differ, so the type is
            // checked separately from the value.
            EXPECT_EQ(rows.first().value(c).typeId(), expected.at(c).typeId()) << "column " << c;
        }
    }
}

TEST(KeptStatements, StatementsAroundGoWithItAndStopAtAFailure)
{
    kdtest::TestDatabase tdb;
    tdb.exec("CREATE TABLE around_t (x int PRIMARY KEY)");
    QSqlDatabase db = tdb.connect("kept_around");
    const QString insert = QStringLiteral("INSERT INTO around_t VALUES (?) RETURNING x");
    // Reads on the test database's own connection and therefore sees committed rows alone.
    const auto stored = [&] { return tdb.scalar("SELECT string_agg(x::text, ',' ORDER BY x) FROM around_t").toString(); };
    {
        // BEGIN with the first statement and COMMIT with it: seen by another connection after.
        Transaction work(db, Transaction::Inside::Savepoint, Transaction::Start::WithFirstStatement);
        // began is already true although nothing has gone to the server. The BEGIN is waiting in
        // opening, which is why the connection is not yet in a transaction.
        ASSERT_TRUE(work.began());
        EXPECT_FALSE(Transaction::inTransaction(db));
        QList<QVariantList> rows;
        QString error;
        // The lists of statements go before and after the insert. opening supplies the BEGIN and
        // closing the COMMIT, so the guard's own commit is not called.
        ASSERT_TRUE(SqlRun::execKeptRows(db, insert, {1}, &rows, &error, {work.opening(), work.closing()})) << error.toStdString();
        // The COMMIT ran outside the guard, so the guard has to be told the outcome. Otherwise it
        // would still take the work as unfinished when it goes out of scope.
        EXPECT_TRUE(work.kept(true));
        EXPECT_EQ(rows, QList<QVariantList>{{1}});
        EXPECT_FALSE(Transaction::inTransaction(db));
        EXPECT_EQ(stored(), "1");
    }
    {
        // A failing statement: the COMMIT behind it is not run, and the rollback undoes what went
        // before it in the same round trip.
        Transaction work(db, Transaction::Inside::Savepoint, Transaction::Start::WithFirstStatement);
        QString error;
        // The extra insert of 2 succeeds and the kept insert of 1 then meets the primary key.
        // Since the COMMIT is not reached, the transaction stays open until the rollback, and 2 is
        // lost with it.
        EXPECT_FALSE(SqlRun::execKeptRows(db, insert, {1}, nullptr, &error,
                                          {work.opening() << QStringLiteral("INSERT INTO around_t VALUES (2)"), work.closing()}));
        EXPECT_TRUE(error.contains(QStringLiteral("(23505)"))) << error.toStdString();
        EXPECT_TRUE(Transaction::inTransaction(db));
        work.rollback();
        EXPECT_FALSE(Transaction::inTransaction(db));
        EXPECT_EQ(stored(), "1");
    }
    {
        // Inside a caller's transaction it is a savepoint; never begun, it sends nothing.
        ASSERT_TRUE(db.transaction());
        Transaction nested(db, Transaction::Inside::Savepoint, Transaction::Start::WithFirstStatement);
        const QStringList opening = nested.opening();
        ASSERT_EQ(opening.size(), 1);
        EXPECT_TRUE(opening.first().startsWith(QStringLiteral("SAVEPOINT ")));
        // The opening is handed out once. A second SAVEPOINT from the same guard would have no
        // matching release.
        EXPECT_TRUE(nested.opening().isEmpty());
        const QStringList closing = nested.closing();
        ASSERT_EQ(closing.size(), 1);
        EXPECT_TRUE(closing.first().startsWith(QStringLiteral("RELEASE SAVEPOINT ")));
        ASSERT_TRUE(SqlRun::execKeptRows(db, insert, {3}, nullptr, nullptr, {opening, closing}));
        EXPECT_TRUE(nested.kept(true));
        {
            // This guard goes out of scope without its opening having been asked for. If it sent a
            // rollback to a savepoint that does not exist, the error would spoil the caller's
            // transaction and the commit below would not keep row 3.
            Transaction unsent(db, Transaction::Inside::Savepoint, Transaction::Start::WithFirstStatement);
        }
        EXPECT_TRUE(db.commit());
        EXPECT_EQ(stored(), "1,3");
    }
    // While a query of the driver still streams its rows, the statements go one after another.
    QSqlQuery streaming(db);
    // A forward-only query lets the PostgreSQL driver fetch its rows one at a time. After a single
    // next the connection is still busy with the remaining rows when the insert is sent.
    streaming.setForwardOnly(true);
    ASSERT_TRUE(streaming.exec("SELECT g FROM generate_series(1, 20000) g"));
    ASSERT_TRUE(streaming.next());
    QList<QVariantList> rows;
    QString error;
    // BEGIN and COMMIT are passed as plain text here, without a guard, so the check that no
    // transaction is left open shows that both were run in this slower path too.
    ASSERT_TRUE(SqlRun::execKeptRows(db, insert, {4}, &rows, &error, {{QStringLiteral("BEGIN")}, {QStringLiteral("COMMIT")}}))
        << error.toStdString();
    EXPECT_FALSE(Transaction::inTransaction(db));
    EXPECT_EQ(rows, QList<QVariantList>{{4}});
    EXPECT_EQ(stored(), "1,3,4");
}
