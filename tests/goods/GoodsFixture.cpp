/*
 * Gives each goods test the same starting company. SetUp extends the statement fixture, then
 * empties the units, groups, warehouses and goods and adds rows with fixed codes, which the tests
 * rely on. goods() adds an item to them, and openRecord() brings the record form up on a saved
 * code.
 */
#include "GoodsFixture.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "support/Builders.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "goods/nkala.h"


namespace kdtest {

void GoodsTest::SetUp()
{
    StatementTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so it has to be checked here
    // before going on.
    if (HasFatalFailure())
        return;
    session().SoftwareType = 0;
    session().FiscalYearReadOnly = false;
    sql("DELETE FROM vahed");
    ASSERT_TRUE(add(Unit{.code = 1, .name = "عدد", .type = 1}));
    ASSERT_TRUE(add(Unit{.code = 2, .name = "کیلو", .type = 0}));
    ASSERT_TRUE(add(Unit{.code = 3, .name = "بسته", .type = 1}));
    sql("DELETE FROM gkala");
    ASSERT_TRUE(add(GoodsGroup{.code = 0, .name = "كليه كالاها"}));
    ASSERT_TRUE(add(GoodsGroup{.code = 1, .name = "خوراکی", .g_kala = 0}));
    ASSERT_TRUE(add(GoodsGroup{.code = 2, .name = "نوشیدنی", .g_kala = 0}));
    sql("DELETE FROM anbar");
    ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
    ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار دوم"}));
    sql("DELETE FROM kala");
    for (int flag : {5, 6, 7, 8, 78, 79, 80, 81, 82, 83, 84, 85, 157, 520, 562, 563, 564, 565, 566})
        allow(flag, true);
    for (int flag : {1260, 1299, 1370, 1371, 1372, 1442})
        allow(flag, false);
    if (Fmain)
        Fmain->date_aval = QStringLiteral("1403/01/01");
}

void GoodsTest::goods(const GoodsSpec &s)
{
    ASSERT_TRUE(add(Goods{.code = s.code, .name = s.name, .gcod = s.gcod,
                          .more = {{"ekh", s.ekh}, {"v1", s.v1}, {"v2", s.v2}, {"v3", s.v3}, {"active", s.active},
                                   {"ismotor", s.ismotor}, {"mogod", 0}, {"mogod_f", 0}}}));
}

void GoodsTest::openRecord(Tnkala &f, int code)
{
    f.FormCreate();
    // The code and the edit mark are set between FormCreate and FormShow, so that they are in
    // place when the record is shown.
    f.Edit4 = QString::number(code);
    f.codk = QString::number(code);
    f.isedit = 1;
    f.FormShow();
}

}
