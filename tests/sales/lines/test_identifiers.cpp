// Goods identifiers on the invoice: the working table's columns follow the definitions (date in
// either calendar, text, other kinds none), and a saved sale's identifiers load back by line and
// turn the return button off.
#include "../InvoiceFixture.h"
#include "support/Builders.h"

#include "core/db/Connections.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceIdentifiers : public InvoiceTest {
protected:
    QString columns()
    {
        return value("SELECT string_agg(a.attname, ',' ORDER BY a.attnum) FROM pg_attribute a "
                     "WHERE a.attrelid = 'pg_temp.tmp_shenasekalaforoshcreate'::regclass AND a.attnum > 0 AND NOT a.attisdropped")
            .toString();
    }
};

TEST_F(InvoiceIdentifiers, ColumnsFollowTheDefinitions)
{
    sql("DELETE FROM shenasekala_define");
    {
        Tfactor &f = invoice();
        EXPECT_TRUE(f.nameColInkardex.isEmpty());
        EXPECT_EQ(columns(), "id_radif,comment,meg");
    }
    EXPECT_TRUE(add(IdentifierKind{.id = 3, .name = "انقضا", .typeshenase = "DateExpire"}));
    EXPECT_TRUE(add(IdentifierKind{.id = 5, .name = "بچ", .typeshenase = "String"}));
    EXPECT_TRUE(add(IdentifierKind{.id = 6, .name = "دیگر", .typeshenase = "Other"}));
    EXPECT_TRUE(add(IdentifierKind{.id = 7, .name = "تاریخ", .typeshenase = "DateExpire"}));
    EXPECT_TRUE(add(IdentifierSetting{.idshenase = 3, .namsesetting = "formatDateExpire", .valuesetting = "1"}));
    EXPECT_TRUE(add(IdentifierSetting{.idshenase = 7, .namsesetting = "formatDateExpire", .valuesetting = "0"}));
    Tfactor &f = invoice();
    EXPECT_EQ(f.nameColInkardex, "DateExpire3_SH_miladi,String5_SH_,DateExpire7_SH_shamsi");
    EXPECT_EQ(columns(), "id_radif,comment,meg,dateexpire3_sh_miladi,string5_sh_,dateexpire7_sh_shamsi");
    // The text column is required with an empty default; the dates may stay empty.
    sql("INSERT INTO tmp_shenasekalaforoshcreate (id_radif, meg) VALUES (1, 2)");
    EXPECT_EQ(value("SELECT string5_sh_ = '' AND dateexpire3_sh_miladi IS NULL FROM tmp_shenasekalaforoshcreate").toBool(), true);
    // A new invoice rebuilds the table empty.
    f.test_save = true;
    f.BitBtn1Click();
    EXPECT_EQ(value("SELECT count(*) FROM tmp_shenasekalaforoshcreate").toInt(), 0);
}

TEST_F(InvoiceIdentifiers, ASavedSalesIdentifiersLoadBackByLine)
{
    sql("DELETE FROM shenasekala_define");
    EXPECT_TRUE(add(IdentifierKind{.id = 3, .name = "انقضا", .typeshenase = "DateExpire"}));
    EXPECT_TRUE(add(IdentifierKind{.id = 5, .name = "بچ", .typeshenase = "String"}));
    ASSERT_TRUE(QSqlQuery(mainConnection()).exec(QStringLiteral("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS "
                                                                "dateexpire3_sh_shamsi varchar(10), ADD COLUMN IF NOT EXISTS string5_sh_ varchar(500)")));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO kardex_an (num, va, codekala, megs, numfk, radifkardex) VALUES (801, 's', 10, 2, 40, 2), "
        "(802, 's', 10, 1, 41, 1), (803, 'v', 10, 5, 40, 1)");
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, comment, dateexpire3_sh_shamsi, string5_sh_) VALUES "
        "(801, 2, 'c', '1404/01/01', 'L7'), (802, 1, 'd', '1404/02/02', 'L8'), (803, 5, 'e', '1404/03/03', 'L9')");
    setFlag(166);   // the return button
    Tfactor &f = invoice();
    ASSERT_TRUE(f.enabled("BitBtn12"));
    f.LoadInvoiceIdentifiers();   // invoice 0: nothing of it
    EXPECT_EQ(value("SELECT count(*) FROM tmp_shenasekalaforoshcreate").toInt(), 0);
    EXPECT_TRUE(f.enabled("BitBtn12"));
    f.numfactor = QStringLiteral("40");
    f.LoadInvoiceIdentifiers();
    EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || meg || ':' || comment || ':' || dateexpire3_sh_shamsi || ':' "
                    "|| string5_sh_, ' ') FROM tmp_shenasekalaforoshcreate")
                  .toString(),
              "2:2:c:1404/01/01:L7");
    EXPECT_FALSE(f.enabled("BitBtn12"));
}
