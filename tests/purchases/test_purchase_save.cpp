// Saving a purchase invoice unseen: the rows one save writes, the stock cost, a re-save and a
// renumbering, the refusals, a failure part-way, two workstations taking numbers, and the stored
// figures a save moves, also with another workstation's moves in the middle of it.
#include "SavedPurchaseFixture.h"
#include "core/db/Balances.h"
#include "core/db/Connections.h"
#include "core/db/StockLookups.h"
#include "purchases/invoice/PurchaseSideForms.h"
#include "core/db/Globals.h"
#include "core/db/CurrentUser.h"
#include "support/IssuedCheques.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

TEST_F(PurchaseSave, TheFixturePurchaseWritesItsRows)
{
    Tkharid_f &f = fresh();
    fixture(f);
    // The line levy from the default: 5 percent of the line's net less its share of the final discount.
    ASSERT_EQ(f.edt_avarez_satri, "43");
    ASSERT_EQ(f.gab, "4,233");
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
    }
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(value("SELECT numkh || ':' || codename || ':' || mabkol::numeric(19,0) || ':' || sharh || ':' || codemkh FROM list_kharid").toString(),
              QStringLiteral("1:5:4400:خريد اول:%1").arg(subsidiary));
    EXPECT_EQ(value("SELECT string_agg(radif || ':' || codekala || ':' || meg || ':' || mab::numeric(19,0) || ':' || kera::numeric(19,0) "
                    "|| ':' || codanbar, ',' ORDER BY radif) FROM kharid_f WHERE numkh = 1")
                  .toString(),
              "1:7:10:1000:50:1,2:8:5:3000:30:2,3:-3:1:400:0:0");
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl d JOIN kharid_f f ON f.num = d.num AND f.radif = d.id").toInt(), 3);
    // Stock in at the cost: amount less discount, freight and the additions' share of the net
    // (110 over the goods' 4,000 less the line discounts 100).
    EXPECT_EQ(value("SELECT string_agg(codekala || ':' || codanbar || ':' || megv || ':' || mabv || ':' || geyv || ':' || radifkardex || ':' "
                    "|| sharh, ',' ORDER BY radifkardex) FROM kardex_an WHERE va = 'v' AND numfk = 1")
                  .toString(),
              "7:1:10:975.3846:97.5385:1:رسيد خريد شماره  1,8:2:5:3114.6154:622.9231:2:رسيد خريد شماره  1");
    // The ledger lines of kind 'r' in their order.
    EXPECT_EQ(ledger("va = 'r' AND n_sanad = 1"),
              QStringLiteral("E:0:5:0:200,k:7:5:1000:0,k:8:5:3000:0,k:7:5:50:0,k:8:5:30:0,m:9:-%1:0:50,s:6:-%2:0:30,h:3:-123:400:0,"
                             "m:5:5:0:4233,s:-2:5:0:500,m:5:5:500:0")
                  .arg(value("SELECT num FROM kharid_f WHERE numkh = 1 AND radif = 1").toInt())
                  .arg(value("SELECT num FROM kharid_f WHERE numkh = 1 AND radif = 2").toInt()));
    EXPECT_EQ(value("SELECT sharh FROM kol WHERE va = 'r' AND noa = 'k' AND codkol = 7 ORDER BY num_kol LIMIT 1").toString(),
              "خريدكالا شماره(1)قرمز");
    // Additions, the levy and the line levy, each on its own account; the spent cheque's pair.
    EXPECT_EQ(value("SELECT string_agg(noa || ':' || codkol || ':' || cod_n || ':' || bed::numeric(19,0) || ':' || bes::numeric(19,0) "
                    "|| ':' || COALESCE(bag, 0)::integer || ':' || sharh, ',' ORDER BY num_kol) FROM kol WHERE va = 'k' AND n_sanad = 1 "
                    "AND cod_n < 0")
                  .toString(),
              "m:9:-1006:0:60:0:(خ1)باربري,s:0:-1007:0:20:0:(خ1)صندوق,d:2:-1007:0:30:0:(خ1)بانک,m:11:-1006:90:0:0:(خ1)عوارض,"
              "m:11:-1006:43:0:-1:(خ1)- ماليات");
    EXPECT_EQ(value("SELECT id_factor || ':' || id_radif || ':' || cost::numeric(19,0) || ':' || percent::numeric(19,0) FROM kharid_avarezsatri").toString(),
              "1:1:43:5");
    // Debits less credits over the invoice's rows: the line discounts less the additions.
    EXPECT_EQ(value("SELECT sum(bed - bes)::numeric(19,0) FROM kol WHERE va IN ('r', 'k') AND n_sanad = 1").toString(), "-10");

    // The payment documents: each stored, each pair of lines balanced.
    const int cheque = value("SELECT code FROM chek_p").toInt();
    EXPECT_EQ(value("SELECT codbank || ':' || nchek || ':' || mab::numeric(19,0) || ':' || date2 || ':' || codname || ':' || noa || ':' || "
                    "nsanad || ':' || pas || ':' || sharh FROM chek_p")
                  .toString(),
              QStringLiteral("2:501:300:%1:5:d:1:d:در رسيد خريد شماره1 ثبت شده است").arg(f.edit_date));
    EXPECT_EQ(ledger("va = 'd' AND n_sanad = 1"), QStringLiteral("d:2:%1:0:300,m:5:%1:300:0").arg(cheque));
    EXPECT_EQ(value("SELECT sharh FROM kol WHERE va = 'd' AND noa = 'm'").toString(),
              QStringLiteral("چك صادره(%1) 1403/03/01 ش 501 خ 1").arg(cheque));
    EXPECT_EQ(ledger("va = 'k' AND n_sanad = 1 AND cod_n = 70"), "b:2:70:0:200,m:5:70:200:0");
    EXPECT_EQ(value("SELECT pas || ':' || karg FROM chek WHERE num_ch = 70").toString(), "k:5");
    const int bankTransfer = value("SELECT code FROM hav_p WHERE num = 'T1'").toInt();
    const int cashTransfer = value("SELECT code FROM hav_p WHERE num = 'T2'").toInt();
    EXPECT_EQ(value("SELECT string_agg(cod_p || ':' || mab::numeric(19,0) || ':' || noa || ':' || n_sanad || ':' || COALESCE(taf2::text, '-'), ',' "
                    "ORDER BY code) FROM hav_p")
                  .toString(),
              "5:400:y:1:-,5:100:y:1:0");
    EXPECT_EQ(ledger(QStringLiteral("va = 'y' AND n_sanad = %1").arg(bankTransfer)), "d:2:1:0:400,m:5:1:400:0");
    EXPECT_EQ(ledger(QStringLiteral("va = 'y' AND n_sanad = %1").arg(cashTransfer)), "s:-9:1:0:100,m:5:1:100:0");
    const int fee = value("SELECT code FROM karmoz").toInt();
    EXPECT_EQ(value("SELECT codbank || ':' || mab::numeric(19,0) || ':' || va || ':' || n_sanad FROM karmoz").toString(),
              QStringLiteral("2:15:k:%1").arg(bankTransfer));
    EXPECT_EQ(ledger(QStringLiteral("va = 'j' AND n_sanad = %1 AND bag = 1").arg(fee)),
              QStringLiteral("h:-3:%1:15:0,d:2:%1:0:15").arg(bankTransfer));
    for (const char *kind : {"d", "y", "j"})
        EXPECT_EQ(value(QStringLiteral("SELECT sum(bed - bes)::numeric(19,0) FROM kol WHERE va = '%1'").arg(QLatin1String(kind))).toString(), "0")
            << kind;
    // The payment rows now name their stored documents.
    EXPECT_EQ(value("SELECT string_agg(va || ':' || code_, ',' ORDER BY id) FROM tmp_pardetail").toString(),
              QStringLiteral("0:%1,1:70,2:%2,2:%3,3:%4")
                  .arg(cheque)
                  .arg(bankTransfer)
                  .arg(cashTransfer)
                  .arg(value("SELECT id FROM checkque_pardakhti").toInt()));
    // The class-model cheque in the invoice's receipt of kind 8, issued to the supplier.
    EXPECT_EQ(value("SELECT r.typeresid || ':' || r.idsanadforeignkey || ':' || c.coderecipientperson || ':' || c.mabcheck::numeric(19,0) "
                    "FROM checkque_pardakhti_resid r JOIN checkque_pardakhti_action a ON a.idresid = r.idresid "
                    "JOIN checkque_pardakhti c ON c.id = a.idcheck")
                  .toString(),
              "8:1:5:250");
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE mah <> '~' AND va IN ('r', 'k', 'd', 'y', 'j')").toInt(), 0);
    // The supplier's stored balance takes the invoice and its payments.
    EXPECT_EQ(value("SELECT (SELECT sum(bes - bed) FROM kol WHERE noa = 'm' AND codkol = 5)::numeric(19,0)").toString(),
              QString::number(4233 - 500 - 300 - 200 - 400 - 100 - 250));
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
    const QString under = QStringLiteral("%1:5:4400.0000|3|2|-10.0000/26|1|1:%1|2:%1,%1|1|k|1:%1");
    ASSERT_EQ(everything(), under.arg(1));
    // Saved again unchanged: the same rows, none doubled; the documents are edited, not added.
    const QString documents = value("SELECT string_agg(va || ':' || code_, ',' ORDER BY id) FROM tmp_pardetail").toString();
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(everything(), under.arg(1));
    EXPECT_EQ(value("SELECT string_agg(va || ':' || code_, ',' ORDER BY id) FROM tmp_pardetail").toString(), documents);
    // Another number, free: every row and document moves to it and none stays under the old one.
    f.numfactor = QStringLiteral("7");
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(f.numfactorold, "7");
    EXPECT_EQ(everything(), under.arg(7));
    for (const char *left : {"SELECT count(*) FROM kol WHERE n_sanad = 1 AND va IN ('r', 'k', 'd')", "SELECT count(*) FROM kol WHERE cod_n = 1 AND va = 'y'",
                             "SELECT count(*) FROM kol WHERE bag = 1 AND va = 'j'", "SELECT count(*) FROM kharid_f WHERE numkh = 1",
                             "SELECT count(*) FROM kardex_an WHERE numfk = 1", "SELECT count(*) FROM kharid_avarezsatri WHERE id_factor = 1",
                             "SELECT count(*) FROM hav_p WHERE n_sanad = 1", "SELECT count(*) FROM chek_p WHERE nsanad = 1",
                             "SELECT count(*) FROM checkque_pardakhti_resid WHERE idsanadforeignkey = 1"})
        EXPECT_EQ(value(QString::fromLatin1(left)).toInt(), 0) << left;
    EXPECT_EQ(value("SELECT count(*) FROM tmp_khariddtl d JOIN kharid_f f ON f.num = d.num AND f.numkh = 7").toInt(), 3);
    EXPECT_EQ(ledger("va = 'k' AND n_sanad = 7 AND cod_n = 70"), "b:2:70:0:200,m:5:70:200:0");
    // The number of another stored invoice: the largest plus one instead.
    stored(12, 5);
    f.numfactor = QStringLiteral("12");
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(f.numfactor, "13");
    EXPECT_EQ(value("SELECT string_agg(numkh::text, ',' ORDER BY numkh) FROM list_kharid").toString(), "12,13");
    // Without its documents: every transfer, fee and cheque goes, the spent cheque back in hand.
    sql("DELETE FROM tmp_pardetail");
    f.Checkque_PardakhtiObjectList.clear();
    ASSERT_TRUE(f.save_kharid());
    EXPECT_EQ(everything(), "13:5:4400.0000|3|2|-10.0000/16|1|0:|0:|0|m|0:");
    EXPECT_EQ(value("SELECT count(*) FROM checkque_pardakhti").toInt(), 0);
}

TEST_F(PurchaseSave, AFailureInTheLastWritesLeavesEveryTableAsItWas)
{
    // A failure in each of the last writes: the line levies, the transfer fees, the cheque receipt.
    for (const char *table : {"kharid_avarezsatri", "karmoz", "checkque_pardakhti_resid"}) {
        SCOPED_TRACE(table);
        for (const char *t : {"list_kharid", "kharid_f", "kardex_an", "kol", "kharid_avarezsatri", "chek_p", "hav_p", "karmoz",
                              "checkque_pardakhti_resid", "checkque_pardakhti_action", "checkque_pardakhti"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        sql("UPDATE chek SET pas = 'm', karg = NULL");
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = 100000, .va = "a", .n_sanad = 0, .date1 = "1403/01/01"}));
        ASSERT_TRUE(add(Kol{.codkol = 11, .bes = 5, .cod_n = 1, .va = QStringLiteral("خ"), .n_sanad = 4, .more = {{"bag", 1}}}));
        Tkharid_f &f = fresh();
        fixture(f);
        const QString before = everything();
        const QString rows = value("SELECT string_agg(va || ':' || code_, ',' ORDER BY id) FROM tmp_pardetail").toString();
        ddl("CREATE FUNCTION test_refuse_purchase() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
        ddl(QStringLiteral("CREATE TRIGGER refuse_purchase BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION test_refuse_purchase()")
                .arg(QString::fromLatin1(table)));
        {
            MessageAnswers answers({1});
            EXPECT_FALSE(f.save_kharid());
            ASSERT_EQ(answers.texts().size(), 1);
            // The receipt tells its own words for the server's failure.
            EXPECT_TRUE(answers.texts().first().startsWith("خطا در اجرای ثبت فاکتور.")
                        && (answers.texts().first().contains("disk full") || QByteArray(table) == "checkque_pardakhti_resid"))
                << answers.texts().first().toStdString();
        }
        EXPECT_TRUE(f.error);
        EXPECT_EQ(f.numfactorold, "ثبت نشده");
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(value("SELECT string_agg(va || ':' || code_, ',' ORDER BY id) FROM tmp_pardetail").toString(), rows);
        ASSERT_EQ(f.Checkque_PardakhtiObjectList.size(), 1u);
        EXPECT_EQ(f.Checkque_PardakhtiObjectList.front()->id, 0);
        // Mended, the retry saves once.
        ddl(QStringLiteral("DROP TRIGGER refuse_purchase ON %1").arg(QString::fromLatin1(table)));
        ddl("DROP FUNCTION test_refuse_purchase()");
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid());
        EXPECT_EQ(everything(), QStringLiteral("1:5:4400.0000|3|2|-10.0000/26|1|1:1|2:1,1|1|k|1:1"));
    }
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
        {"unknown supplier", [](PurchaseSave &, Tkharid_f &f) { f.cod_n = QStringLiteral("77"); }, {"شخصي با اين كد وجود ندارد"}, "cod_n"},
        {"supplier outside the user's groups", [](PurchaseSave &t, Tkharid_f &) {
             // The user may see group 1 only, and the supplier moved to group 2 meanwhile.
             setFlag(314);
             t.sql("DELETE FROM permission WHERE operationtype = 1");
             t.sql("INSERT INTO permission (operationtype, operationcode, usercode, status) VALUES (1, 1, ?, 1)", {CurrentUserCode});
             t.sql("UPDATE name_mo SET gcod = 2 WHERE code = 5");
         },
         {"شخصي با اين كد وجود ندارد"}, "cod_n"},
        {"no subsidiary account", [](PurchaseSave &t, Tkharid_f &) { t.sql("UPDATE name_mo SET codetaf = NULL WHERE code = 5"); },
         {"کد معين را انتخاب نکرده ايد"}, ""},
        {"cash beyond the cash box", [](PurchaseSave &, Tkharid_f &f) { f.dar_n = QStringLiteral("200,000"); },
         {"موجودي صندوق 100,000 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"}, "dar_n"},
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
        setFlag(314, false);
        sql("UPDATE name_mo SET gcod = 1, codetaf = 960 WHERE code = 5");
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

// Another workstation renames the supplier and stores a purchase of his while the form waits:
// the save writes the name as stored now; the previous purchase shown stays as it was read.
TEST_F(PurchaseSave, TheSaveReadsTheSupplierAgainAndKeepsWhatItOnlyShows)
{
    const QString path = value("SELECT current_setting('search_path')").toString();
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    totals(f);
    f.dar_n = QStringLiteral("40");
    ASSERT_EQ(f.lblakhrainfactor, "اولين فاكتور");
    {
        QSqlDatabase other = db_.connect(QStringLiteral("purchase-renaming-workstation"));
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        ASSERT_TRUE(b.exec("UPDATE name_mo SET name = 'نوروزي' WHERE code = 5"));
        ASSERT_TRUE(b.exec("INSERT INTO list_kharid (numkh, codename, date1) VALUES (7, 5, '1403/01/02')"));
        b.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("purchase-renaming-workstation"));
    MessageAnswers none;
    ASSERT_TRUE(f.save_kharid());
    EXPECT_TRUE(f.n_dar.contains(QStringLiteral("نوروزي"))) << f.n_dar.toStdString();
    EXPECT_TRUE(value("SELECT sharh FROM kol WHERE va = 'r' AND noa = 's' AND n_sanad = 1").toString().contains(QStringLiteral("نوروزي")));
    EXPECT_EQ(f.lblakhrainfactor, "اولين فاكتور");
    // Chosen again, the supplier shows his previous purchase.
    f.cod_nExit();
    EXPECT_EQ(f.lblakhrainfactor, "7  -  1403/01/02");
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

// After a save the command offers, in order: the follow-up, the sale prices from the purchase price
// (a new invoice only) and the barcode labels; the text message goes through its hook.
TEST_F(PurchaseSave, TheCommandsStepsAfterTheSave)
{
    setFlag(1474);
    setSetting(603, "1");
    setSetting(667, "1");
    setSetting(580, "1");
    setSetting(581, "1");
    sql("UPDATE kala SET prc_sood1 = 10, prc_sood2 = 20 WHERE code = 7");
    sql("INSERT INTO barcodketab (barcod, codkala, codeshakhs) VALUES ('626007', 7, 0)");
    QList<std::tuple<int, qint64, QString>> sent;
    Tkharid_f::Send_smsgIR = [&](int kind, qint64 n, const QString &supplier) { sent.append({kind, n, supplier}); };
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 3, .gey = "150"});
    line({.id = 2, .kalacode = 8, .meg = 1.5, .gey = "600"});
    totals(f);
    QStringList forms;
    QList<TfrmBarcodePrint::Label> labels;
    QString mode;
    f.answerSubs([&](const QString &name, QObject &sub) {
        forms << name;
        if (auto *l = qobject_cast<TfrmBarcodePrint *>(&sub))
            labels = l->labels;
        if (auto *p = qobject_cast<TFrm_EditPaygiri *>(&sub))
            mode = p->Mode + QLatin1Char(':') + p->Edit1 + QLatin1Char(':') + p->name + QLatin1Char(':') + PaygiriNoaSanad + QString::number(PaygiriNSanad);
        return true;
    });
    {
        // The text message, the follow-up, the sale prices, the labels: yes to each.
        MessageAnswers answers({1, 1, 1, 1});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), (QStringList{"آيا پيامک ارسال شود ؟", "تمايل به ثبت در دفتر پيگيري داريد ؟",
                                                "آیا قیمت فروش برمبنای خرید در اطلاعات کالا تغییر کند؟", "آيا بارکد ثبت شود؟"}));
    }
    EXPECT_FALSE(f.error);
    EXPECT_EQ(sent, (QList<std::tuple<int, qint64, QString>>{{15, 1, QStringLiteral("5")}}));
    EXPECT_EQ(forms, (QStringList{"TFrm_EditPaygiri", "TfrmBarcodePrint"}));
    EXPECT_EQ(mode, "New:پیگیری فاکتور خرید:5:k1");
    // Goods 7's prices take their markups; goods 8 has none and takes the price.
    EXPECT_EQ(value("SELECT string_agg(code || ':' || gey::numeric(19,0) || ':' || geycf::numeric(19,0), ',' ORDER BY code) FROM kala").toString(),
              "7:165:180,8:600:600");
    // A label for each goods line with a barcode, its quantity when whole.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().barcode, "626007");
    EXPECT_EQ(labels.first().tedad, 3.0);
    // Saved again: the follow-up is there to edit; no sale prices for a stored invoice.
    sql("INSERT INTO paygere (noa_sanad, n_sanad) VALUES ('k', 1)");
    setFlag(527);
    forms.clear();
    {
        MessageAnswers answers({2, 1, 1, 2});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), (QStringList{"آيا پيامک ارسال شود ؟", "تمايل به ثبت در دفتر پيگيري داريد ؟", "پیگری برای فاکتور ثبت شده است",
                                                "آيا بارکد ثبت شود؟"}));
    }
    EXPECT_EQ(mode.section(':', 0, 0), "Edit");
    EXPECT_EQ(forms, QStringList{"TFrm_EditPaygiri"});
    EXPECT_EQ(sent.size(), 1);
    Tkharid_f::Send_smsgIR = nullptr;
}

// After the save the serials picker opens when a line takes serials, and only then.
TEST_F(PurchaseSave, TheSerialsOpenAfterTheSaveForLinesThatTakeThem)
{
    for (const bool serials : {true, false}) {
        SCOPED_TRACE(serials);
        Tkharid_f &f = fresh();
        line({.id = 1, .kalacode = 7, .meg = 2, .gey = "150"});
        if (serials)
            sql("UPDATE tmp_khariddtl SET ser = 1");
        totals(f);
        QStringList forms;
        f.answerSubs([&](const QString &name, QObject &) {
            forms << name;
            return true;
        });
        f.BitBtn2Click();
        EXPECT_FALSE(f.error);
        EXPECT_EQ(forms.contains("TSerial_detailkharid_Frm"), serials);
        EXPECT_EQ(f.SaveSerial, serials);
    }
}

// A closed period and a waybill's invoice are refused before anything is checked or written.
TEST_F(PurchaseSave, TheCommandRefusesAClosedPeriodAndAWaybillsInvoice)
{
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 1, .gey = "100"});
    totals(f);
    setSetting(384, "0");
    sql("INSERT INTO fact (numfact, date1, numsanad) VALUES (900, ?, 41)", {f.edit_date});
    {
        MessageAnswers answers({1});
        f.BitBtn2Click();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("41")) << answers.texts().first().toStdString();
    }
    sql("DELETE FROM fact");
    sql("INSERT INTO waybill (num_kharid) VALUES (1)");
    {
        MessageAnswers answers({1});
        f.BitBtn2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان اصلاح وجود ندارد"}));
    }
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid").toInt(), 0);
    sql("DELETE FROM waybill");
}

// The stored figures a save moves (banks, the cash box, expenses, the goods' stock columns and
// card balance) equal their recompute from every row after each save: new purchases by their own
// rows, one with payment documents and a re-save by the recompute.
TEST_F(PurchaseSave, StoredFiguresAfterEachSaveAreTheirRecompute)
{
    sql("INSERT INTO hazen (code, sharh, mab) VALUES (3, 'حمل', 0), (0, 'کليه هزينه ها', 0)");
    QSqlDatabase db = mainConnection();
    const auto recompute = [&] {
        ASSERT_TRUE(Balances::banks(db) && Balances::singleCashBox(db) && Balances::expenses(db));
        ASSERT_TRUE(StockLookups::kalakol(db, nullptr));
        sql("UPDATE kala k SET kardex_balance = COALESCE((SELECT sum(megv::numeric) - sum(megs::numeric) FROM kardex_an a "
            "WHERE a.codekala = k.code), 0)");
    };
    const QString stored = QStringLiteral(
        "SELECT (SELECT string_agg(code || ':' || COALESCE(mog_n::text, '-'), ' ' ORDER BY code) FROM bank) || ' | ' || "
        "(SELECT string_agg(code || ':' || COALESCE(mab::text, '-'), ' ' ORDER BY code) FROM hazen) || ' | ' || "
        "(SELECT string_agg(code || ':' || COALESCE(mogod, 0) || ':' || COALESCE(mogod1, 0) || ':' || COALESCE(kardex_balance, 0)::numeric(19,4), ' ' "
        "ORDER BY code) FROM kala WHERE code IN (7, 8))");
    recompute();
    const struct Case {
        const char *name;
        std::function<void(Tkharid_f &)> fill;
        bool again = false;
    } cases[] = {
        {"freight to the cash box and a bank, an expense, additions, cash",
         [&](Tkharid_f &f) {
             line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
             line({.id = 2, .kalacode = 8, .meg = 2.5, .gey = "600", .anbar = 2});
             line({.id = 3, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "400"});
             sql("UPDATE tmp_khariddtl SET hamlcost = 30, hamltyp = 0, hamlid = 0, hamltaf2 = 0 WHERE id = 1");
             sql("UPDATE tmp_khariddtl SET hamlcost = 70, hamltyp = 0, hamlid = 2, hamltaf2 = 0 WHERE id = 2");
             sql("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) VALUES "
                 "('صندوق', 20, 'صندوق', 0, 0), ('بانک', 35, 'بانک', 2, 0)");
             f.Panel12 = QStringLiteral("55");
             totals(f);
             f.dar_n = QStringLiteral("500");
         }},
        {"an expense with a fraction",
         [&](Tkharid_f &f) {
             line({.id = 1, .kalacode = 8, .meg = 1, .gey = "600"});
             line({.id = 2, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "12.5"});
             totals(f);
         }},
        {"saved again", [&](Tkharid_f &f) {
             line({.id = 1, .kalacode = 7, .meg = 3, .gey = "100"});
             line({.id = 2, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "40"});
             sql("UPDATE tmp_khariddtl SET hamlcost = 10, hamltyp = 0, hamlid = 2, hamltaf2 = 0 WHERE id = 1");
             totals(f);
             f.dar_n = QStringLiteral("80");
         }, true},
        {"with payment documents", [&](Tkharid_f &f) { fixture(f); }},
    };
    for (const Case &c : cases) {
        Tkharid_f &f = fresh();
        c.fill(f);
        MessageAnswers none;
        ASSERT_TRUE(f.save_kharid()) << c.name;
        if (c.again) {
            sql("UPDATE tmp_khariddtl SET meg = 4, mabkol = 400, khales = 400 WHERE id = 1");
            f.dar_n = QStringLiteral("90");
            totals(f);
            ASSERT_TRUE(f.save_kharid()) << c.name;
        }
        const QString moved = value(stored).toString();
        recompute();
        EXPECT_EQ(moved, value(stored).toString()) << c.name;
    }
    session().UseNewChequeModel = false;
}

// Another workstation moves the cash box and a goods item's card while this one's save waits on
// its question, after its checks read them: the stored figures take both.
TEST_F(PurchaseSave, AnotherWorkstationsMovesDuringTheSaveStayInTheStoredFigures)
{
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(Balances::singleCashBox(db) && StockLookups::kalakol(db, nullptr));
    const QString path = value("SELECT current_setting('search_path')").toString();
    setSetting(310, "1");
    setSetting(55, "0");
    Tkharid_f &f = fresh();
    line({.id = 1, .kalacode = 7, .meg = 10, .gey = "100"});
    totals(f);
    f.dar_n = QStringLiteral("500");
    {
        QSqlDatabase other = db_.connect(QStringLiteral("purchase-figures-other"));
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        MessageAnswers answers({2});
        answers.whileAsked([&](const FarsiMessageHook::Request &) {
            // Cash into the box and goods 7 into stock, committed with their stored figures.
            ASSERT_TRUE(b.exec("BEGIN"));
            ASSERT_TRUE(add(Kol{.noa = "s", .bed = 7000, .va = "a", .n_sanad = 0, .date1 = "1403/01/02"}, other));
            ASSERT_TRUE(add(Stock{.va = "a", .codekala = 7, .megv = 4, .numfk = 0, .date1 = "1403/01/02"}, other));
            ASSERT_TRUE(b.exec("COMMIT"));
            ASSERT_TRUE(Balances::singleCashBox(other) && StockLookups::kalakol(other, nullptr, {7}));
        });
        ASSERT_TRUE(f.save_kharid());
        EXPECT_EQ(answers.remaining(), 0);
        b.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("purchase-figures-other"));
    EXPECT_EQ(value("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 0").toString(), "106500");
    EXPECT_EQ(value("SELECT mogod || ':' || kardex_balance::numeric(19,0) FROM kala WHERE code = 7").toString(), "14:14");
    const QString stored = QStringLiteral("SELECT (SELECT mog_n FROM bank WHERE code = 0) || ':' || "
                                          "(SELECT mogod || ':' || kardex_balance FROM kala WHERE code = 7)");
    const QString moved = value(stored).toString();
    ASSERT_TRUE(Balances::singleCashBox(db) && StockLookups::kalakol(db, nullptr));
    EXPECT_EQ(moved, value(stored).toString());
}
