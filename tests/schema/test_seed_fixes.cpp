// Rows and fixes of the seed script that every run of the builder applies.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

#include <QSqlQuery>

namespace {

const QString kOldCaption = QStringLiteral("عنوان جستجو در کالاه");

}

TEST_F(BuiltSchemaTest, Setting473HoldingItsOldCaptionIsReset)
{
    struct Case { const char *what; QVariant share; QString after; };
    const Case cases[] = {
        {"the caption", kOldCaption, "0|null"},
        {"the caption between blanks", "  " + kOldCaption + " ", "0|null"},
        {"another text", QStringLiteral("عنوان جستجو"), QStringLiteral("1|عنوان جستجو")},
        {"the caption and more", kOldCaption + ".", "1|" + kOldCaption + "."},
        {"no text", QVariant(QMetaType(QMetaType::QString)), "1|null"},
    };
    for (const Case &c : cases) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO hesab1.setting (code, name, share) VALUES (473, '1', ?) "
                                 "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share"));
        q.addBindValue(c.share);
        ASSERT_TRUE(q.exec()) << c.what;
        ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
        EXPECT_EQ(database.scalar(QStringLiteral("SELECT name || '|' || coalesce(share, 'null') FROM hesab1.setting "
                                                 "WHERE code = 473")).toString(),
                  c.after)
            << c.what;
    }
}

TEST_F(BuiltSchemaTest, EveryEventKindTheProgramWritesHasItsText)
{
    struct Case { int code; const char *text; };
    const Case cases[] = {
        {152, "ايجاد کاربر"}, {153, "اصلاح کاربر"}, {154, "حذف کاربر"}, {159, "ورود به نرم افزار"},
        {160, "خروج از نرم افزار"}, {190, "تنظيمات کاربران"}, {383, "تغییر رمز کاربر"}, {450, "تغییر ورژن"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab1.definevent WHERE code = %1").arg(c.code)).toString(),
                  QString::fromUtf8(c.text))
            << c.code;

    // A text stored before is kept; a missing kind comes back.
    database.exec(QStringLiteral("UPDATE hesab1.definevent SET sharh = 'ورود' WHERE code = 159; "
                                 "DELETE FROM hesab1.definevent WHERE code = 160"));
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT string_agg(code || ':' || sharh, ',' ORDER BY code) FROM hesab1.definevent "
                                             "WHERE code IN (159, 160)")).toString(),
              QStringLiteral("159:ورود,160:خروج از نرم افزار"));
}

namespace {

// Every table of `schema`: its name, row count and a digest of its rows, a line each.
QStringList tableRows(kdtest::TestDatabase &database, const QString &schema)
{
    const QString tables = database.scalar(QStringLiteral(
        "SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class WHERE relnamespace = '%1'::regnamespace "
        "AND relkind = 'r'").arg(schema)).toString();
    QStringList out;
    for (const QString &t : tables.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << t + QLatin1Char(' ')
                   + database.scalar(QStringLiteral("SELECT count(*) || ' ' || coalesce(md5(string_agg(x::text, '|' ORDER BY x::text)), '') "
                                                    "FROM %1.%2 x").arg(schema, t)).toString();
    return out;
}

}

// The repairs and seeds of a build run again on every start: a second run changes no row.
TEST_F(BuiltSchemaTest, BuildingAgainChangesNoRow)
{
    buildCurrent(QStringLiteral("hesab2"));
    for (const char *schema : {"hesab1", "hesab2"}) {
        SCOPED_TRACE(schema);
        const QStringList before = tableRows(database, QString::fromUtf8(schema));
        ASSERT_TRUE(SchemaBuilder::build(db, QString::fromUtf8(schema)).ok()) << errorLog().toStdString();
        const QStringList after = tableRows(database, QString::fromUtf8(schema));
        QStringList changed;
        for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
            if (before[i] != after[i])
                changed << after[i].section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(before.size(), after.size());
        EXPECT_EQ(changed, QStringList{});
        EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM %1.taf WHERE va = 7 AND como = 0 AND sharh = 'صندوق'")
                                      .arg(QString::fromUtf8(schema))).toInt(), 1);
    }
}
