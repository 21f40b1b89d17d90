// Saving a purchase invoice unseen: the rows one save writes, the stock cost, a re-save and a
// renumbering, the refusals, a failure part-way, and two workstations taking numbers.
#include "PurchaseFixture.h"
#include "core/db/Globals.h"
#include "core/db/CurrentUser.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

class PurchaseSave : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        for (const char *table : {"oldobject", "kharid_avarezsatri", "anbarreceipt", "kmo", "motor"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        supplier(5, QStringLiteral("رضايي"));
        supplier(9, QStringLiteral("باربر"));
        goods({.code = 7, .name = QStringLiteral("پيچ"), .geyk = 100});
        goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 600});
    }
    // A new invoice of supplier 5 with its totals computed as the form computes them.
    Tkharid_f &fresh()
    {
        Tkharid_f &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        return f;
    }
    static void totals(Tkharid_f &f)
    {
        f.SetSeprator();
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
    }
    // The fixture purchase: goods on two warehouses with a line discount and freight to a person
    // and to the cash box, an expense, a final discount, an addition of each kind, a levy, a line
    // levy and cash.
    void fixture(Tkharid_f &f)
    {
        line({.id = 1, .kalacode = 7, .comment = QStringLiteral("قرمز"), .meg = 10, .gey = "100", .takhdar = 10, .takhmab = "100"});
        line({.id = 2, .kalacode = 8, .meg = 5, .gey = "600", .anbar = 2});
        line({.id = 3, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "400"});
        sql("UPDATE tmp_khariddtl SET hamlcost = 50, hamltyp = 1, hamlid = 9, hamltaf2 = 0, barnameid = 'B1', comment = 'قرمز' "
            "WHERE id = 1");
        sql("UPDATE tmp_khariddtl SET hamlcost = 30, hamltyp = 0, hamlid = 0, hamltaf2 = 0 WHERE id = 2");
        sql("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) VALUES "
            "('باربري', 60, 'شخص', 9, 0), ('صندوق', 20, 'صندوق', 0, 0), ('بانک', 20, 'بانک', 2, 0)");
        sql("INSERT INTO tmp_tmpavarez (comment, cost, hesabcode, taf2) VALUES ('عوارض', 90, 11, 0)");
        sql("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, taf2, type) "
            "VALUES (1, 'ماليات', 45, 5, 11, 0, 'مالیات')");
        f.takh = QStringLiteral("200");
        f.Panel12 = QStringLiteral("100");
        f.Panel15 = QStringLiteral("90");
        totals(f);
        f.dar_n = QStringLiteral("500");
        f.sharh = QStringLiteral("خريد اول");
    }
    // Every stored row of the invoice's tables, to compare before and after.
    QString everything()
    {
        return value("SELECT (SELECT COALESCE(string_agg(numkh || ':' || codename || ':' || mabkol, ',' ORDER BY numkh), '') FROM list_kharid) "
                     "|| '|' || (SELECT count(*) FROM kharid_f) || '|' || (SELECT count(*) FROM kardex_an) || '|' || "
                     "(SELECT COALESCE(sum(bed - bes), 0) || '/' || count(*) FROM kol WHERE va IN ('r', 'k')) || '|' || "
                     "(SELECT count(*) FROM kharid_avarezsatri)")
            .toString();
    }
};

TEST_F(PurchaseSave, TheFixturePurchaseWritesItsRows)
{
    Tkharid_f &f = fresh();
    fixture(f);
    ASSERT_EQ(f.edt_avarez_satri, "45");
    ASSERT_EQ(f.gab, "4,235");
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(value("SELECT numkh || ':' || codename || ':' || mabkol::numeric(19,0) || ':' || sharh FROM list_kharid").toString(),
              "1:5:4400:خريد اول");
    EXPECT_EQ(value("SELECT string_agg(radif || ':' || codekala || ':' || meg || ':' || mab::numeric(19,0) || ':' || kera::numeric(19,0) "
                    "|| ':' || codanbar, ',' ORDER BY radif) FROM kharid_f WHERE numkh = 1")
                  .toString(),
              "1:7:10:1000:50:1,2:8:5:3000:30:2,3:-3:1:400:0:0");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl d JOIN kharid_f f ON f.num = d.num AND f.radif = d.id").toInt(), 3);
    // Stock in at the cost: amount less discount, freight and the additions' share of the net.
    EXPECT_EQ(value("SELECT string_agg(codekala || ':' || codanbar || ':' || megv || ':' || mabv || ':' || radifkardex || ':' || sharh, ',' "
                    "ORDER BY radifkardex) FROM kardex_an WHERE va = 'v' AND numfk = 1")
                  .toString(),
              "7:1:10:973.0769:1:رسيد خريد شماره  1,8:2:5:3106.9231:2:رسيد خريد شماره  1");
    // The ledger lines of kind 'r' in their order.
    EXPECT_EQ(value("SELECT string_agg(noa || ':' || codkol || ':' || cod_n || ':' || bed::numeric(19,0) || ':' || bes::numeric(19,0), ',' "
                    "ORDER BY num_kol) FROM kol WHERE va = 'r' AND n_sanad = 1")
                  .toString(),
              QStringLiteral("E:0:5:0:200,k:7:5:1000:0,k:8:5:3000:0,k:7:5:50:0,k:8:5:30:0,m:9:-%1:0:50,s:6:-%2:0:30,h:3:-123:400:0,"
                             "m:5:5:0:4235,s:-2:5:0:500,m:5:5:500:0")
                  .arg(value("SELECT num FROM kharid_f WHERE numkh = 1 AND radif = 1").toInt())
                  .arg(value("SELECT num FROM kharid_f WHERE numkh = 1 AND radif = 2").toInt()));
    EXPECT_EQ(value("SELECT sharh FROM kol WHERE va = 'r' AND noa = 'k' AND codkol = 7 ORDER BY num_kol LIMIT 1").toString(),
              "خريدكالا شماره(1)قرمز");
    // Additions, the levy and the line levy, each on its own account.
    EXPECT_EQ(value("SELECT string_agg(noa || ':' || codkol || ':' || cod_n || ':' || bed::numeric(19,0) || ':' || bes::numeric(19,0) "
                    "|| ':' || COALESCE(bag, 0)::integer || ':' || sharh, ',' ORDER BY num_kol) FROM kol WHERE va = 'k' AND n_sanad = 1")
                  .toString(),
              "m:9:-1006:0:60:0:(خ1)باربري,s:0:-1007:0:20:0:(خ1)صندوق,d:2:-1007:0:20:0:(خ1)بانک,m:11:-1006:90:0:0:(خ1)عوارض,"
              "m:11:-1006:45:0:-1:(خ1)- ماليات");
    EXPECT_EQ(value("SELECT id_factor || ':' || id_radif || ':' || cost::numeric(19,0) FROM kharid_avarezsatri").toString(), "1:1:45");
    // Debits less credits over the invoice's rows: the line discounts less the additions.
    EXPECT_EQ(value("SELECT sum(bed - bes)::numeric(19,0) FROM kol WHERE va IN ('r', 'k') AND n_sanad = 1").toString(), "0");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE mah <> '~' AND va IN ('r', 'k')").toInt(), 0);
}

TEST_F(PurchaseSave, TheStockCostCarriesTheAdditionsShare)
{
    // Goods 1,000 and 3,000, additions 400, no discount: a tenth of each net; freight 50 on the first.
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
    line({.id = 2, .kalacode = 8, .meg = 5, .gey = "600"});
    sql("UPDATE tmp_khariddtl SET hamlcost = 50, hamltyp = 0, hamlid = 0 WHERE id = 1");
    sql("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) VALUES ('باربري', 400, 'شخص', 9, 0)");
    totals(f);
    f.Panel12 = QStringLiteral("400");
    MessageAnswers none;
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(value("SELECT mabv::numeric(19,0) || ':' || geyv::numeric(19,0) FROM kardex_an WHERE va = 'v' AND codekala = 7").toString(),
              "1150:115");
    EXPECT_EQ(value("SELECT geykardex FROM kharid_f WHERE codekala = 7").toDouble(), 115.0);
    EXPECT_EQ(value("SELECT geyv::numeric(19,0) FROM kardex_an WHERE va = 'v' AND codekala = 8").toString(), "660");
}

TEST_F(PurchaseSave, ASecondSaveReplacesAndARenumberingMovesEverything)
{
    Tkharid_f &f = fresh();
    fixture(f);
    MessageAnswers none;
    ASSERT_TRUE(f.save_kharid());
    const QString once = everything();
    // Saved again unchanged: the same rows, none doubled.
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(everything(), once);
    // Another number, free: every row moves to it and none stays under the old one.
    f.numfactor = QStringLiteral("7");
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(f.numfactorold, "7");
    QString moved = once;
    EXPECT_EQ(everything(), moved.replace(0, 1, "7"));
    for (const char *left : {"SELECT count(*) FROM kol WHERE n_sanad = 1 AND va IN ('r', 'k')", "SELECT count(*) FROM kharid_f WHERE numkh = 1",
                             "SELECT count(*) FROM kardex_an WHERE numfk = 1", "SELECT count(*) FROM kharid_avarezsatri WHERE id_factor = 1"})
        EXPECT_EQ(value(QString::fromLatin1(left)).toInt(), 0) << left;
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl d JOIN kharid_f f ON f.num = d.num AND f.numkh = 7").toInt(), 3);
    // The number of another stored invoice: the largest plus one instead.
    stored(12, 5);
    f.numfactor = QStringLiteral("12");
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(f.numfactor, "13");
    EXPECT_EQ(value("SELECT string_agg(numkh::text, ',' ORDER BY numkh) FROM list_kharid").toString(), "12,13");
}

TEST_F(PurchaseSave, AFailureInTheLastWriteLeavesEveryTableAsItWas)
{
    Tkharid_f &f = fresh();
    fixture(f);
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    const QString before = everything();
    ddl("CREATE FUNCTION test_refuse_purchase_levies() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
    ddl("CREATE TRIGGER refuse_levies BEFORE INSERT ON kharid_avarezsatri FOR EACH ROW EXECUTE FUNCTION test_refuse_purchase_levies()");
    f.numfactor = QStringLiteral("7");
    sql("UPDATE tmp_khariddtl SET meg = 20, mabkol = 2000 WHERE id = 1");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_kharid());
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().startsWith("خطا در اجرای ثبت فاکتور.") && answers.texts().first().contains("disk full"))
            << answers.texts().first().toStdString();
    }
    EXPECT_TRUE(f.error);
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(everything(), before);
    // Mended, the retry saves once.
    ddl("DROP TRIGGER refuse_levies ON kharid_avarezsatri");
    ddl("DROP FUNCTION test_refuse_purchase_levies()");
    MessageAnswers none;
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM kharid_f").toInt(), 3);
    EXPECT_EQ(value("SELECT sum(meg) FROM kharid_f WHERE numkh = 7 AND codekala = 7").toDouble(), 20.0);
}

// Each refusal: its message and focus, error set, nothing stored, the form as it was.
TEST_F(PurchaseSave, RefusalsTable)
{
    struct Case {
        const char *name;
        std::function<void(PurchaseSave &, Tkharid_f &)> setUp;
        QStringList messages;
        const char *focus;
    };
    const Case cases[] = {
        {"net below zero", [](PurchaseSave &, Tkharid_f &f) { f.takh = QStringLiteral("101"); },
         {"کاربر گرامی مبلغ خالص نمیتواند منفی باشد! "}, ""},
        {"no supplier", [](PurchaseSave &, Tkharid_f &f) { f.cod_n.clear(); }, {"مشخصات فروشنده را وارد نكرده ايد"}, "cod_n"},
        {"unknown supplier", [](PurchaseSave &, Tkharid_f &f) { f.cod_n = QStringLiteral("77"); }, {"مشخصات فروشنده را وارد نكرده ايد"},
         "cod_n"},
        {"no lines", [](PurchaseSave &t, Tkharid_f &) { t.sql("DELETE FROM tmp_khariddtl"); }, {"مشخصات كالاها مشخص نشده است"},
         "FactorDTL_dbg"},
        {"compulsory detail-2 account", [](PurchaseSave &, Tkharid_f &) { CurrentUser.Taf2Person = CurrentUser.Taf2PersonEjbar = true; },
         {"تفصيلي شخص را انتخاب نکرده ايد"}, "Taf2_edt"},
        {"compulsory cash box", [](PurchaseSave &, Tkharid_f &f) {
             f.dar_n = QStringLiteral("10");
             CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = true;
         },
         {"صندوق را انتخاب نکرده ايد"}, "Coffer_edt"},
        {"commercial coding", [](PurchaseSave &, Tkharid_f &) { setFlag(1318); }, {"کدینگ انتخاب نشده است"}, ""},
        {"in a voucher", [](PurchaseSave &t, Tkharid_f &f) {
             t.sql("INSERT INTO list_kharid (numkh, codename, numsanad) VALUES (1, 5, 31)");
             f.numfactor = QStringLiteral("1");
         },
         {"اين فاکتور داراي سند حسابداري به شماره 31 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!"}, ""},
        {"read-only year", [](PurchaseSave &, Tkharid_f &) { session().FiscalYearReadOnly = true; }, {}, ""},
    };
    for (const Case &c : cases) {
        sql("DELETE FROM list_kharid");
        CurrentUser.Taf2Person = CurrentUser.Taf2PersonEjbar = CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = false;
        setFlag(1318, false);
        session().FiscalYearReadOnly = false;
        Tkharid_f &f = fresh();
        line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
        totals(f);
        f.focused.clear();
        c.setUp(*this, f);
        const QString before = everything();
        const QStringList lines_ = lines();
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        EXPECT_FALSE(f.save_kharid()) << c.name;
        EXPECT_TRUE(f.error) << c.name;
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages)) << c.name;
        if (*c.focus) {
            EXPECT_EQ(f.focused, c.focus) << c.name;
        }
        EXPECT_EQ(everything(), before) << c.name;
        EXPECT_EQ(lines(), lines_) << c.name;
        EXPECT_EQ(f.numfactorold, "ثبت نشده") << c.name;
    }
    session().FiscalYearReadOnly = false;
    CurrentUser.Taf2Person = CurrentUser.Taf2PersonEjbar = CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = false;
}

// Two workstations with one proposed number: the one that saves second takes the next number at
// once, whether the first has stored its invoice or is still saving it.
TEST_F(PurchaseSave, TwoWorkstationsWithOneProposedNumber)
{
    const QString path = value("SELECT current_setting('search_path')").toString();
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    totals(f);
    ASSERT_EQ(f.numfactor, "1");
    {
        QSqlDatabase other = db_.connect(QStringLiteral("purchase-other-workstation"));
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        // The other workstation is inside its save of number 1: the number is held, not stored.
        ASSERT_TRUE(b.exec("BEGIN"));
        ASSERT_TRUE(b.exec("SELECT purchase_take_number(1)") && b.next());
        ASSERT_TRUE(b.value(0).toBool());
        {
            MessageAnswers none;
            ASSERT_TRUE(f.save_kharid());
        }
        EXPECT_EQ(f.numfactor, "2");
        ASSERT_TRUE(b.exec("INSERT INTO list_kharid (numkh, codename) VALUES (1, 9)"));
        ASSERT_TRUE(b.exec("COMMIT"));
        b.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("purchase-other-workstation"));
    // A new invoice proposed 3 while another workstation stored 3: saved under 4.
    Tkharid_f &g = fresh();
    line({.id = 1, .kalacode = 8, .meg = 1, .gey = "600"});
    totals(g);
    ASSERT_EQ(g.numfactor, "3");
    stored(3, 9);
    MessageAnswers none;
    ASSERT_TRUE(g.save_kharid());
    EXPECT_EQ(g.numfactor, "4");
    EXPECT_EQ(value("SELECT string_agg(numkh || ':' || codename, ',' ORDER BY numkh) FROM list_kharid").toString(), "1:9,2:5,3:9,4:5");
}

// A motorcycle purchase: its mirror in kmo and one motor row per unit no waybill holds; saved
// again with fewer units, the free rows follow; without motorcycles the mirror goes.
TEST_F(PurchaseSave, MotorcyclesFollowTheSave)
{
    sql("UPDATE kala SET ismotor = 1 WHERE code = 7");
    Tkharid_f &f = fresh();
    f.is_motor = true;
    line({.id = 1, .kalacode = 7, .meg = 3, .gey = "100"});
    line({.id = 2, .kalacode = 8, .meg = 1, .gey = "600"});
    totals(f);
    MessageAnswers none;
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(value("SELECT code || ':' || codn || ':' || mab::numeric(19,0) FROM kmo").toString(), "1:5:900");
    EXPECT_EQ(value("SELECT count(*) || ':' || min(codk) || ':' || min(coda) || ':' || min(geyk)::numeric(19,0) FROM motor WHERE codkh = 1")
                  .toString(),
              "3:7:1:100");
    sql("UPDATE motor SET bar = 4 WHERE code = (SELECT min(code) FROM motor)");
    sql("UPDATE tmp_khariddtl SET meg = 2, mabkol = 200, khales = 200 WHERE id = 1");
    totals(f);
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(value("SELECT count(*) || ':' || count(bar) FROM motor WHERE codkh = 1").toString(), "2:1");
    // A number another purchase's motorcycles hold is refused.
    sql("INSERT INTO kmo (code) VALUES (9)");
    f.numfactor = QStringLiteral("9");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_kharid());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"برای این شماره در جدول موتور اطلاعات ثبت شده است و قابل انتخاب نیست."}));
    }
    f.numfactor = QStringLiteral("1");
    sql("DELETE FROM tmp_khariddtl WHERE id = 1");
    totals(f);
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(value("SELECT count(*) FROM kmo WHERE code = 1").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM motor WHERE codkh = 1").toString(), "1");
}

// The save command's own guards: changing a stored invoice needs flag 527; an invoice with
// serials keeps its number.
TEST_F(PurchaseSave, TheCommandGuardsAStoredInvoice)
{
    setFlag(527);
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    totals(f);
    {
        MessageAnswers none;
        f.BitBtn2Click();
    }
    ASSERT_EQ(f.numfactorold, "1");
    setFlag(527, false);
    const QString before = everything();
    {
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي اين فاکتور، امکان اصلاح وجود ندارد"});
    }
    EXPECT_EQ(everything(), before);
    setFlag(527);
    sql("INSERT INTO serial_master (numfact, va_fact) VALUES (1, 'k')");
    f.numfactor = QStringLiteral("6");
    {
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامی فاکتور سریال دار می باشید امکان تغییر شماره فاکتور وجود ندارد"}));
    }
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.numfactor, "1");
    EXPECT_EQ(value("SELECT string_agg(numkh::text, ',') FROM list_kharid").toString(), "1");
    sql("DELETE FROM serial_master");
}
