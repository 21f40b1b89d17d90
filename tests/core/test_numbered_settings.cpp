// Numbered settings on a real schema: the off rule, the cache, direct and batch writes.
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "schema/SchemaUpgrade.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Each test gets a database of its own, but the settings cache is static and shared by them all,
// so it is reset on both sides of a test.
class NumberedSettings : public ::testing::Test {
protected:
    // The rows are put in place first and the cache is reset last, so the first read of a test
    // sees this table. Codes that the schema already seeded keep their seeded names, because the
    // insert skips them.
    void SetUp() override
    {
        QSqlDatabase c = db.connect(kMainConnection);
        QSqlQuery q(c);
        q.exec("SET search_path TO hesab1, public");
        // A known table: codes 1 to 700 only.
        db.exec("DELETE FROM hesab1.setting WHERE code > 700");
        // Seven hundred codes in one set-based statement.
        db.exec("INSERT INTO hesab1.setting (code, name) SELECT g, '0' FROM generate_series(1, 700) g ON CONFLICT DO NOTHING");
        TSettings::resetSettingsCache();
    }
    void TearDown() override { TSettings::resetSettingsCache(); }
    void setName(int code, const QString &sql) const
    {
        // The value is pasted in as SQL, so callers bring their own quotes, as in "'0'", or pass
        // NULL. The update goes round TSettings, so the cache does not learn of it.
        db.exec(QStringLiteral("UPDATE hesab1.setting SET name = %1 WHERE code = %2").arg(sql).arg(code));
    }
    kdtest::TestDatabase db{kdtest::Contents::Company};
};

}

TEST_F(NumberedSettings, OffRule)
{
    struct Case { int code; const char *sqlValue; bool on; const char *value; };
    // The test is on the text, not on its meaning: a blank, a null and exactly "0" are off, while
    // "00" and "false" are on. The value comes back as stored, with null read as empty.
    const Case cases[] = {{101, "' '", false, " "}, {102, "NULL", false, ""}, {103, "'0'", false, "0"},
                          {104, "'00'", true, "00"}, {105, "'false'", true, "false"}, {106, "'1'", true, "1"}};
    for (const Case &c : cases)
        setName(c.code, c.sqlValue);
    // Reading starts only after all the writes, because the first read fills the cache and later
    // updates by setName would go unseen.
    for (const Case &c : cases) {
        QString value;
        EXPECT_EQ(TSettings::LoadSettings(c.code, value), c.on) << c.code;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.code;
    }
    QString missing;
    // The table ends at 700, so 950 has no row. That reads as "0", unlike the row holding null,
    // which reads as empty.
    EXPECT_FALSE(TSettings::LoadSettings(950, missing));
    EXPECT_EQ(missing, "0");
}

TEST_F(NumberedSettings, ReadsComeFromTheCacheUntilAWrite)
{
    setName(200, "'1'");
    EXPECT_TRUE(TSettings::LoadSettings(200));
    setName(200, "'0'"); // another workstation's change is seen only after the cache reopens
    EXPECT_TRUE(TSettings::LoadSettings(200));
    // Saving code 201 drops the whole cache, so code 200 is read again and its "0" is seen at
    // last.
    TSettings::SaveSettings(201, "x", "");
    EXPECT_FALSE(TSettings::LoadSettings(200));
}

TEST_F(NumberedSettings, DirectWriteFillsMissingCodes)
{
    // The highest code is 700, so writing 705 first adds 701 to 704 with the name "0", the four
    // rows counted below.
    TSettings::SaveSettings(705, "42", "توضيح", "3");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.setting WHERE code BETWEEN 701 AND 704 AND name = '0'").toInt(), 4);
    EXPECT_EQ(db.scalar("SELECT name || '|' || share || '|' || status FROM hesab1.setting WHERE code = 705").toString(), "42|توضيح|3");
    QString value;
    EXPECT_TRUE(TSettings::LoadSettings(705, value));
    EXPECT_EQ(value, "42");

    // A status that is not a number, or below 1, stores null; a code in a gap gets its own row.
    db.exec("DELETE FROM hesab1.setting WHERE code = 350");
    TSettings::SaveSettings(350, "5", "", "abc");
    EXPECT_TRUE(db.scalar("SELECT status IS NULL FROM hesab1.setting WHERE code = 350").toBool());
    // Writing 350 filled the gap in place and added nothing after 705.
    EXPECT_EQ(db.scalar("SELECT max(code) FROM hesab1.setting").toInt(), 705);
}

TEST_F(NumberedSettings, BatchWritesAtTheLastLine)
{
    // The last two arguments mark a batch and its final line. These three calls only collect; the
    // call for 303 writes all four rows.
    TSettings::SaveSettings(301, "a", "یک", "", true, false);
    TSettings::SaveSettings(302, "b", "دو", "2", true, false);
    // Quotes, backslashes, commas, braces and blanks reach the table as written.
    TSettings::SaveSettings(304, "q\"b\\c,{d} ", "\"", "", true, false);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.setting WHERE code IN (301, 302) AND name <> '0'").toInt(), 0);
    TSettings::SaveSettings(303, "c", "سه", "", true, true);
    // An empty status in a batch is stored as 0, hence "aیک0". A null there would make the joined
    // text null, and string_agg would leave that row out.
    EXPECT_EQ(db.scalar("SELECT string_agg(name || share || status, ',' ORDER BY code) FROM hesab1.setting WHERE code IN (301, 302, 303)").toString(),
              "aیک0,bدو2,cسه0");
    EXPECT_EQ(db.scalar("SELECT name || '|' || share FROM hesab1.setting WHERE code = 304").toString(), "q\"b\\c,{d} |\"");
    QString value;
    EXPECT_TRUE(TSettings::LoadSettings(302, value));
    EXPECT_EQ(value, "b");
}

TEST_F(NumberedSettings, ShenaseKalaSettings)
{
    // By hand, in column order: the lookup reads the row as stored.
    db.exec("INSERT INTO hesab1.shenasekala_setting VALUES (2, 'formatDateExpire', 'yyyy/mm')");
    QString value;
    EXPECT_TRUE(TSettings::LoadSettingShenaseKala(2, "formatDateExpire", value));
    EXPECT_EQ(value, "yyyy/mm");
    // The variable still holds "yyyy/mm" from the lookup before, so this also proves that a failed
    // lookup empties it.
    EXPECT_FALSE(TSettings::LoadSettingShenaseKala(3, "formatDateExpire", value));
    EXPECT_TRUE(value.isEmpty());
}

TEST(NumberedSettingsFailure, ADatabaseErrorIsToldAndReadsOff)
{
    kdtest::TestDatabase db;
    db.connect(kMainConnection); // no setting table in this database
    // Without the reset a cache filled earlier could answer, and the missing table would not be
    // noticed.
    TSettings::resetSettingsCache();
    kdtest::MessageAnswers answers({1});
    QString value;
    EXPECT_FALSE(TSettings::LoadSettings(54, value));
    EXPECT_EQ(value, "0");
    // One failed read gives one message, and the caller still gets false and "0".
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_EQ(answers.seen()[0].kind, 2);
}
