// Rows and fixes of the seed script that every run of the builder applies.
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
