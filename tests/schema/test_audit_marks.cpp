// The activity log, the invoice trail and the record-in-use marks on a built schema.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/UserMarks.h"
#include "core/db/RecordMarks.h"
#include "core/values/Version.h"
#include "core/values/SolarCalendar.h"
#include "core/db/dataAudit.h"
#include "support/MessageAnswers.h"

#include <QSqlQuery>

class AuditTest : public BuiltSchemaTest {
protected:
    void SetUp() override
    {
        BuiltSchemaTest::SetUp();
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO hesab1, public"));
        CurrentUserCode = 0;
    }
    void TearDown() override
    {
        CurrentUserCode = 0;
        BuiltSchemaTest::TearDown();
    }
    TdataAudit audit;
};

TEST_F(AuditTest, ActivityRowsCarryTheirEventCodes)
{
    database.exec(QStringLiteral("INSERT INTO hesab1.userk (codeuser, nameuser) VALUES (5, 'دوم')"));
    struct Case { int user; int code; int number; QString description; int storedUser; QString storedText; };
    const QString longText(1500, QChar(u'ب'));
    const Case cases[] = {
        {0, 450, 0, QStringLiteral("از 0 - 127.0.0.1"), 1, QStringLiteral("از 0 - 127.0.0.1")},  // before login: smallest user
        {5, 20, 17, QString(), 5, QString()},
        {5, 96, 3, QStringLiteral("it's"), 5, QStringLiteral("it's")},
        {5, 99, 4, longText, 5, longText.left(1000)},
    };
    for (const Case &c : cases) {
        CurrentUserCode = c.user;
        ASSERT_TRUE(audit.DaysEvent(c.code, c.number, c.description));
    }
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT usercode, eventcode, numsanad, sharh, versionsoft, length(dateevent), "
                                      "length(datemiladi), length(timeevent) FROM event ORDER BY r")));
    for (const Case &c : cases) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.storedUser);
        EXPECT_EQ(q.value(1).toInt(), c.code);
        EXPECT_EQ(q.value(2).toInt(), c.number);
        EXPECT_EQ(q.value(3).toString(), c.storedText);
        EXPECT_EQ(q.value(4).toString(), kProgramVersion);
        EXPECT_EQ(q.value(5).toInt(), 10);
        EXPECT_EQ(q.value(6).toInt(), 10);
        EXPECT_EQ(q.value(7).toInt(), 8);
    }
    EXPECT_FALSE(q.next());
}

// One reading of the server's clock for the three fields: the solar date is the one the program's
// own calendar gives for the Gregorian date stored with it, the time is the server's; a failing
// insert hands its server text back and is logged.
TEST_F(AuditTest, ActivityRowDatesAgreeWithTheCalendar)
{
    QString error;
    ASSERT_TRUE(TdataAudit::DaysEventOn(db, 20, 7, QStringLiteral("یک"), &error)) << error.toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT datemiladi, dateevent, timeevent, localtimestamp(0) FROM event ORDER BY r DESC LIMIT 1")));
    ASSERT_TRUE(q.next());
    const QDate gregorian = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy/MM/dd"));
    ASSERT_TRUE(gregorian.isValid());
    EXPECT_EQ(q.value(1).toString(), solar::fromGregorian(gregorian));
    const QTime time = QTime::fromString(q.value(2).toString(), QStringLiteral("hh:mm:ss"));
    ASSERT_TRUE(time.isValid());
    const QDateTime stored(gregorian, time), server = q.value(3).toDateTime();
    EXPECT_GE(stored.secsTo(server), 0);
    EXPECT_LE(stored.secsTo(server), 60);

    // The solar text of day numbers around a year's turn, as the C++ calendar has them.
    for (const QDate &d : {QDate(2024, 3, 19), QDate(2024, 3, 20), QDate(2025, 3, 20), QDate(2025, 3, 21), QDate(2026, 12, 20)}) {
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT solar_text(gregorian_daynum('%1'::date))").arg(d.toString(Qt::ISODate))) && q.next());
        EXPECT_EQ(q.value(0).toString(), solar::fromGregorian(d)) << d.toString(Qt::ISODate).toStdString();
    }

    ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE event ADD CONSTRAINT event_no_97 CHECK (eventcode <> 97)")));
    error.clear();
    EXPECT_FALSE(TdataAudit::DaysEventOn(db, 97, 1, QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("event_no_97"))) << error.toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("DaysEvent")));
    ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE event DROP CONSTRAINT event_no_97")));
}

TEST_F(AuditTest, InvoiceTrailOnlyWhenSwitchedOn)
{
    audit.FactorEvent(3, 12, QStringLiteral("اقدام به ثبت فاکتور"));
    EXPECT_FALSE(errorLog().contains(QStringLiteral("FactorEvent")));

    database.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name) VALUES (683, ' 0 ')"));
    audit.FactorEvent(3, 12, QStringLiteral("اقدام به ثبت فاکتور"));
    EXPECT_FALSE(errorLog().contains(QStringLiteral("FactorEvent")));
    database.exec(QStringLiteral("DELETE FROM hesab1.setting WHERE code = 683"));

    // On (any value the off rule does not call off), with a log database that cannot be
    // reached: the text-log line is all that is written.
    database.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name) VALUES (683, 'True'), "
                                 "(684, 'PostgreSQL*@~!127.0.0.1:1*@~!kdlog*@~!u*@~!pw-684-secret*@~!')"));
    audit.FactorEvent(4, 12, QStringLiteral("فاکتور ثبت شد"));
    // The log database's password, accepted plain, never reaches the text log.
    EXPECT_FALSE(errorLog().contains(QStringLiteral("pw-684-secret")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("FactorEvent = hesab1, 12,4,0,'','فاکتور ثبت شد','")
                                    + kProgramVersion)) << errorLog().toStdString();

    // Reachable: the row lands in the log database.
    database.exec(QStringLiteral("UPDATE hesab1.setting SET name = 'PostgreSQL*@~!%1:%2*@~!%3*@~!%4*@~!' WHERE code = 684")
                      .arg(db.hostName()).arg(db.port()).arg(database.name(), db.userName()));
    audit.FactorEvent(11, 12, QStringLiteral("حذف فاکتور"));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT eventcode || '|' || numberfactor || '|' || detail FROM public.factorevent")).toString(),
              QStringLiteral("11|12|حذف فاکتور"));
}

// Two workstations: each its own connection, its own user.
class MarksTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        other = database.connect(QStringLiteral("otherWorkstation"));
        QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    }
    QSqlDatabase other;
};

TEST_F(MarksTest, OneOfTwoGetsTheMarkAndOnlyItsHolderReleasesIt)
{
    const QString refused = QStringLiteral("کاربر دیگری در حال تغییر این سند می باشد.");
    CurrentUserCode = 3;
    EXPECT_FALSE(TUserMarks::check_is_user_use(QStringLiteral("san"), 10));
    EXPECT_TRUE(TUserMarks::add_user_use(QStringLiteral("san"), 10));

    // User 4 on the other workstation sees it taken and cannot take it.
    EXPECT_TRUE(RecordMarks::heldByOther(other, 4, QStringLiteral("san"), 10));
    EXPECT_FALSE(RecordMarks::take(other, 4, QStringLiteral("san"), 10));
    EXPECT_FALSE(TUserMarks::check_is_user_use(QStringLiteral("san"), 10));  // own mark
    // User 4 releasing its marks leaves user 3's.
    EXPECT_TRUE(RecordMarks::releaseAll(other, 4));
    EXPECT_TRUE(RecordMarks::heldByOther(other, 4, QStringLiteral("san"), 10));

    {
        CurrentUserCode = 4;
        kdtest::MessageAnswers answers({1});
        EXPECT_FALSE(TUserMarks::take_user_use(QStringLiteral("san"), 10, refused));
        EXPECT_EQ(answers.texts(), QStringList{refused});
        CurrentUserCode = 3;
    }
    TUserMarks::remove_user_use(QStringLiteral("san"));
    EXPECT_TRUE(RecordMarks::take(other, 4, QStringLiteral("san"), 10));
}

TEST_F(MarksTest, AUserKeepsOneMarkPerForm)
{
    CurrentUserCode = 3;
    ASSERT_TRUE(TUserMarks::add_user_use(QStringLiteral("factor"), 5));
    ASSERT_TRUE(TUserMarks::add_user_use(QStringLiteral("factor"), 6));
    ASSERT_TRUE(TUserMarks::add_user_use(QStringLiteral("san"), 1));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT string_agg(name_form || id_in_form, ',' ORDER BY name_form) "
                                             "FROM hesab1.form_log_user WHERE id_user = 3")).toString(),
              QStringLiteral("factor6,san1"));
    TUserMarks::remove_all_user_us();
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM hesab1.form_log_user")).toInt(), 0);
}

TEST_F(MarksTest, AMarkOfAnEndedSessionIsFree)
{
    ASSERT_TRUE(RecordMarks::take(other, 4, QStringLiteral("san"), 10));
    other.close();   // the workstation's program ended without releasing
    // Its backend may take a moment to leave pg_stat_activity; wait for it without a time limit.
    while (database.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = "
                                          "(SELECT holder_pid FROM hesab1.form_log_user)")).toInt() > 0)
        QThread::msleep(10);
    CurrentUserCode = 3;
    EXPECT_FALSE(TUserMarks::check_is_user_use(QStringLiteral("san"), 10));
    EXPECT_TRUE(TUserMarks::add_user_use(QStringLiteral("san"), 10));
}
