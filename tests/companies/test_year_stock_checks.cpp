// Before a new fiscal year: the stock checks' questions and answers, and the quantities owed by
// undelivered sales and unreceived purchases carried from hesab1 into a new year's hesab2, in
// insert and refresh mode; the openings of persons, goods and banks, the goods at the old year's
// closing costs, which equal the stock card's full costing on every shape of card.
#include "CompaniesFixture.h"
#include "schema/CompanySchemas.h"
#include "support/Builders.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The questions as the checks must ask them. The cases compare them with the recorded text through
// shown(), so a change of wording in the application has to be made here too.
const QString kNegative = QStringLiteral(
    "با توجه به اینکه موجودی کالاها اصلاح نشده و منفی هستند، در سال مالی جدید موجودی کلی بعضی از کالاها به انبار 1 منتقل خواهد شد. مایل به ادامه هستید؟");
const QString kIdentifiers = QStringLiteral("موجودی شناسه ها با موجودی کالا برابر نیست. مایل به ادامه هستید؟");
// The answers scripted into MessageAnswers: after 1 a check returns false and the year change may
// go on, after 2 it returns true, which means stop.
constexpr int kOk = 1, kCancel = 2;

// Both years live in one database as two schemas: hesab1 is the old year and is reached by bare
// table names, hesab2 is the new year and is always written out in the SQL. The helpers put rows
// in directly, so each case knows every quantity it reckons with.
class YearStockChecks : public CompaniesTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the connection and hesab1 are used right after it.
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body.
        CompaniesTest::SetUp();
        QSqlDatabase db = mainConnection();
        ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
        // The third argument, false, sets the path for the whole session and not just for one
        // transaction. Later statements without a schema name rely on it to reach hesab1.
        exec("SELECT set_config('search_path', 'hesab1, public', false)");
        // Twelve tables are emptied in both years. The tests compare whole-table strings and
        // counts, and some updates have no WHERE, so one seeded row left behind would change the
        // results.
        for (const char *t : {"kardex_an", "kardex_an_shenasekala", "facto", "fact", "kharid_f", "list_kharid", "anbarreceipt",
                              "anbarreceiptdetail", "anbarreceiptsell", "anbarreceiptdetailsell", "havaleazforosh_avaldoreh",
                              "residazkharid_avaldoreh"})
            for (const char *schema : {"hesab1", "hesab2"})
                exec(QStringLiteral("DELETE FROM %1.%2").arg(QLatin1String(schema), QLatin1String(t)));
    }

public:
    // Reached from the cases' row makers.
    using CompaniesTest::exec;
    // Public because the row makers take a YearStockChecks reference: C++ does not let the derived
    // test class reach a protected member through its base type. `number` becomes numfk, by which
    // later SQL finds the row again; at 0 the row is not looked up. The ASSERT returns from this
    // helper only, so the calling test runs on after a failure.
    void stock(int goods, int warehouse, double in, double out, int number = 0)
    {
        ASSERT_TRUE(add(Stock{.va = "f", .codekala = goods, .codanbar = warehouse, .megv = in, .megs = out, .numfk = number}));
    }

protected:
    // A note of `status` with one line; `schema` the year it is in.
    void note(bool sales, const char *schema, int status, int person, int goods, int warehouse, double meg)
    {
        // Sales and purchase notes have the same column names and differ only in their pair of
        // tables, so one statement text serves both.
        const QString head = sales ? "anbarreceiptsell" : "anbarreceipt";
        const QString lines = sales ? "anbarreceiptdetailsell" : "anbarreceiptdetail";
        // The database assigns the id and RETURNING hands it back, because the detail line below
        // refers to its head by that number. The note names no invoice, only person, goods and
        // warehouse.
        const int id = scalar(QStringLiteral("INSERT INTO %1.%2 (sanadstatus, percode) VALUES (%3, %4) RETURNING id")
                                  .arg(QLatin1String(schema), head).arg(status).arg(person))
                           .toInt();
        exec(QStringLiteral("INSERT INTO %1.%2 (anbarreceiptcode, kalacode, anbarcode, meg1) VALUES (%3, %4, %5, %6)")
                 .arg(QLatin1String(schema), lines).arg(id).arg(goods).arg(warehouse).arg(meg));
    }
    // Puts a whole opening table of hesab2 into one ordered string, such as "7:1:1:6" for person
    // 7, goods 1, warehouse 1, quantity 6. An empty table gives '' and not NULL. `price` is pasted
    // into the column list, so it has to start with its own comma, as in ", geyavaldoreh".
    // concat_ws leaves out NULL fields, so a missing price shortens the entry.
    QString openings(const char *table, const char *price = "") const
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws(':', codeperson, codekala, codeanbar, megavaldoreh%2), ' ' "
                                     "ORDER BY codeperson, codekala, codeanbar), '') FROM hesab2.%1")
                          .arg(QLatin1String(table), QLatin1String(price)))
            .toString();
    }
};

// Each case builds its rows on emptied tables, runs one of the three checks, and compares the
// result and the recorded messages. A case with a question runs twice on the same rows, once for
// each answer.
TEST_F(YearStockChecks, NegativeWarehousesAndIdentifierStockAskAndCancelStops)
{
    struct Case {
        const char *name;
        std::function<void(YearStockChecks &)> rows;
        int which;                // 0 negative warehouse, 1 identifiers, 2 negative warehouse of goods without serials
        QString question;         // empty: nothing asked
    };
    // The first two cases mark out the negative-warehouse rule. 10 in warehouse 1 and -4 in
    // warehouse 2 leave a total of 6, so the question is due; -4 in the only warehouse leaves no
    // stock elsewhere and nothing is asked.
    const Case cases[] = {
        {"10 and -4: total 6", [](YearStockChecks &t) { t.stock(1, 1, 10, 0); t.stock(1, 2, 0, 4); }, 0, kNegative},
        {"-4 in its only warehouse", [](YearStockChecks &t) { t.stock(1, 1, 0, 4); }, 0, ""},
        {"all warehouses at or above 0", [](YearStockChecks &t) { t.stock(1, 1, 3, 3); t.stock(1, 2, 2, 0); }, 0, ""},
        {"identifiers 3 against 5",
         [](YearStockChecks &t) {
             // The number 71 ties the two statements together: the identifier row takes its
             // numkardex_an from the stock row found by it. Stock is 5 and the identifiers hold 3,
             // so they differ.
             t.stock(1, 1, 5, 0, 71);
             t.exec("INSERT INTO kardex_an_shenasekala (numkardex_an, meg) SELECT num, 3 FROM kardex_an WHERE numfk = 71");
         },
         1, kIdentifiers},
        {"identifiers 5 in, 2 out against 3",
         [](YearStockChecks &t) {
             // Identifier quantities are stored without a sign, and the direction comes from the
             // stock row they belong to. Both sides come to 5 - 2 = 3; adding the identifiers up
             // without direction would give 7 and a false question.
             t.stock(1, 1, 5, 0, 72);
             t.stock(1, 1, 0, 2, 73);
             t.exec("INSERT INTO kardex_an_shenasekala (numkardex_an, meg) SELECT num, CASE WHEN numfk = 72 THEN 5 ELSE 2 END "
                    "FROM kardex_an WHERE numfk IN (72, 73)");
         },
         1, ""},
        {"no identifier rows", [](YearStockChecks &t) { t.stock(1, 1, 5, 0); }, 1, ""},
        {"serial goods negative in one warehouse",
         [](YearStockChecks &t) {
             // The serial flag is set in hesab2, the second schema given to this check. The rows
             // match the next case, 10 and -4, so the flag alone decides whether the question
             // comes.
             t.exec("UPDATE hesab2.kala SET ser = 1 WHERE code = 1");
             t.stock(1, 1, 10, 0);
             t.stock(1, 2, 0, 4);
         },
         2, ""},
        {"goods without serials negative in one warehouse",
         [](YearStockChecks &t) { t.stock(1, 1, 10, 0); t.stock(1, 2, 0, 4); }, 2, kNegative},
    };
    // The serial case updates goods 1 in hesab2, and an UPDATE of a missing row would pass
    // silently. The insert makes sure the row is there and leaves an existing one alone.
    exec("INSERT INTO hesab2.kala (code, name) SELECT 1, 'کالا' WHERE NOT EXISTS (SELECT 1 FROM hesab2.kala WHERE code = 1)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Identifier rows go before the stock rows they refer to by numkardex_an. The serial flag
        // is reset as well, or the serial case would carry over into the one after it.
        exec("DELETE FROM kardex_an_shenasekala");
        exec("DELETE FROM kardex_an");
        exec("UPDATE hesab2.kala SET ser = 0");
        c.rows(*this);
        Tforosh1 f;
        // Brings the three checks to one shape: true means stop. Only the third takes the new
        // year's schema as well.
        const auto run = [&] {
            return c.which == 0   ? f.ChakMogodiAnomalyBeforeSaleMali("hesab1")
                   : c.which == 1 ? f.ChakMogodiAnomalyShnaseKalaBeforeSaleMali("hesab1")
                                  : f.ChakMogodiAnomalyNotSerialBeforeSaleMali("hesab1", "hesab2");
        };
        // With no question expected, no answer is scripted; the check has to return false and
        // leave no message recorded.
        if (c.question.isEmpty()) {
            MessageAnswers none;
            EXPECT_FALSE(run());
            EXPECT_TRUE(none.texts().isEmpty());
            continue;
        }
        // A new MessageAnswers for each round keeps the recorded messages apart, so exactly one is
        // expected each time.
        for (const int answer : {kOk, kCancel}) {
            MessageAnswers answers({answer});
            const bool stopped = run();
            EXPECT_EQ(stopped, answer == kCancel);
            // This has to be an ASSERT: the lines below take the first entry, which must not be
            // done on an empty list.
            ASSERT_EQ(answers.seen().size(), 1);
            EXPECT_EQ(answers.texts().first(), shown(c.question));
            EXPECT_EQ(answers.seen().first().kind, 0);
            EXPECT_EQ(answers.seen().first().defButton, 3);
        }
    }
    // A name that is not a company schema stops without a question or a statement built from it.
    Tforosh1 f;
    MessageAnswers none;
    EXPECT_TRUE(f.ChakMogodiAnomalyBeforeSaleMali("hesab1; DROP SCHEMA hesab2"));
    EXPECT_TRUE(none.texts().isEmpty());
}

// The first call writes the openings, and the later calls refresh them after both years have moved
// on. A remainder is the quantity sold, or the old opening, less the notes for the same person,
// goods and warehouse. A refresh leaves an opening alone when the new remainder is smaller than
// what hesab2 has already dispatched against it.
TEST_F(YearStockChecks, UndeliveredSalesCarryTheirRemainderAndARefreshKeepsWhatWasDispatched)
{
    // Invoice 500: 10 units of goods 1 to person 7, no stock row; dispatch notes of 4 made from it.
    exec("INSERT INTO fact (numfact, codename) VALUES (500, 7), (501, 7)");
    exec("INSERT INTO facto (numfact, codekala, codanbar, meg) VALUES (500, 1, 1, 10), (501, 2, 1, 3)");
    // 2.5 and 1.5 make the 4 dispatched, so 10 - 4 = 6 is carried for goods 1. Two notes show that
    // the quantities are summed.
    note(true, "hesab1", 3, 7, 1, 1, 2.5);
    note(true, "hesab1", 3, 7, 1, 1, 1.5);
    // Invoice 501 moved its own stock: nothing owed.
    stock(2, 1, 0, 3, 501);
    // stock() writes va 'f'. The row becomes an 's' row numbered 501, and its 3 units out cover
    // the invoice line of 3, so goods 2 is missing from the openings below.
    exec("UPDATE kardex_an SET va = 's' WHERE numfk = 501");
    // Old openings: 8 of goods 3, all 8 dispatched; 5 of goods 4, 1 dispatched.
    exec("INSERT INTO havaleazforosh_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (7, 3, 1, 8), (7, 4, 1, 5)");
    // These notes count against the old openings: 8 - 8 leaves nothing and goods 3 gets no row,
    // while 5 - 1 leaves 4 for goods 4.
    note(true, "hesab1", 4, 7, 3, 1, 8);
    note(true, "hesab1", 4, 7, 4, 1, 1);

    Tforosh1 f;
    QString error;
    ASSERT_TRUE(f.UpdatehavalNashode("hesab1", "hesab2", false, &error)) << error.toStdString();
    EXPECT_EQ(openings("havaleazforosh_avaldoreh"), "7:1:1:6 7:4:1:4");
    // to_regclass gives NULL for an unknown name and raises no error, so this shows that the
    // working table is gone once the call returns.
    EXPECT_FALSE(scalar("SELECT to_regclass('pg_temp.tmp_year_owed') IS NOT NULL").toBool());

    // The new year dispatched 5 of goods 1 against its opening; the old year's invoice is cut to 8
    // (remainder 3 < 5: kept), and goods 4's old opening dispatched 2 more (remainder 2: applied).
    note(true, "hesab2", 4, 7, 1, 1, 5);
    // 7 sold less the 4 dispatched leaves 3, below the 5 that hesab2 has sent out, so the opening
    // stays at 6. Goods 4 has nothing dispatched in hesab2, so its 5 - 1 - 2 = 2 is written.
    exec("UPDATE facto SET meg = 7 WHERE numfact = 500");
    note(true, "hesab1", 4, 7, 4, 1, 2);
    ASSERT_TRUE(f.UpdatehavalNashode("hesab1", "hesab2", true, &error)) << error.toStdString();
    EXPECT_EQ(openings("havaleazforosh_avaldoreh"), "7:1:1:6 7:4:1:2");
    // Everything dispatched in the old year: the opening goes.
    note(true, "hesab1", 4, 7, 4, 1, 2);
    // Goods 4 has now had 1 + 2 + 2 = 5 dispatched, its whole old opening. The refresh removes the
    // row and does not leave one at 0, while goods 1 stays at 6.
    ASSERT_TRUE(f.UpdatehavalNashode("hesab1", "hesab2", true, &error)) << error.toStdString();
    EXPECT_EQ(openings("havaleazforosh_avaldoreh"), "7:1:1:6");

    EXPECT_FALSE(f.UpdatehavalNashode("hesab1", "public", false, &error));
}

// The purchase side carries a price beside the quantity. Receipts already booked in the new year
// against an opening were valued at that price, so a refresh that changes it has to reach the note
// line and the stock row too.
TEST_F(YearStockChecks, UnreceivedPurchasesCarryTheirAveragePriceAndARefreshRepricesOpeningReceipts)
{
    exec("INSERT INTO list_kharid (numkh, codename) VALUES (300, 9)");
    // Two lines of the same goods and warehouse become one opening: 2 at 100 and 2 at 200 are 4
    // units worth 600, so 150 each.
    exec("INSERT INTO kharid_f (numkh, codekala, codanbar, meg, geykardex) VALUES (300, 1, 1, 2, 100), (300, 1, 1, 2, 200)");
    Tforosh1 f;
    QString error;
    ASSERT_TRUE(f.UpdateResidNashode("hesab1", "hesab2", false, &error)) << error.toStdString();
    EXPECT_EQ(openings("residazkharid_avaldoreh", ", geyavaldoreh"), "9:1:1:4:150");

    // The new year received 1 against the opening at the old price: its note line and stock row "H".
    note(false, "hesab2", 5, 9, 1, 1, 1);
    // note() sets no costs, so the old price is put in here. No WHERE is needed, since SetUp
    // emptied the table and the note above added its only line.
    exec("UPDATE hesab2.anbarreceiptdetail SET cost1 = 150, cost2 = 150");
    // note() does not return its id; the table was emptied, so the highest id is the note just
    // made. The stock row carries it as numfk.
    const int noteId = scalar("SELECT max(id) FROM hesab2.anbarreceipt").toInt();
    exec(QStringLiteral("INSERT INTO hesab2.kardex_an (va, numfk, radifkardex, codekala, codanbar, megv, geyv, mabv) "
                        "VALUES ('H', %1, 1, 1, 1, 1, 150, 150)").arg(noteId));
    // The old year's second line was 300: 2 at 100 and 2 at 300 make 200.
    exec("UPDATE kharid_f SET geykardex = 300 WHERE geykardex = 200");
    ASSERT_TRUE(f.UpdateResidNashode("hesab1", "hesab2", true, &error)) << error.toStdString();
    // The quantity stays at 4 although 1 unit has been received in the new year; only the price
    // moves, to (200 + 600) / 4 = 200.
    EXPECT_EQ(openings("residazkharid_avaldoreh", ", geyavaldoreh"), "9:1:1:4:200");
    EXPECT_EQ(scalar("SELECT cost1::int || ':' || cost2::int FROM hesab2.anbarreceiptdetail").toString(), "200:200");
    // mabv is the value of the row: 1 unit at 200. Checking it beside geyv catches a refresh that
    // changes the price and leaves the old value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT geyv::int || ':' || mabv::int FROM hesab2.kardex_an WHERE va = 'H' AND numfk = %1").arg(noteId))
                  .toString(),
              "200:200");
}

// The persons' openings: codes kept, the old remainder as the opening, the rial and currency
// openings in kol, the new year's remainders recomputed; without balance everything at 0.
TEST_F(YearStockChecks, PersonsCarryTheirRemainderAsTheOpeningOrNothing)
{
    // Only the person entries, noa 'm', are cleared in the old year, but the whole ledger in the
    // new one, because the last count there expects no entries at all.
    exec("DELETE FROM kol WHERE noa = 'm'");
    exec("DELETE FROM hesab2.kol");
    exec("DELETE FROM detailtbl");
    exec("DELETE FROM hesab2.detailtbl");
    exec("DELETE FROM name_mo WHERE code IN (701, 702, 703)");
    // Three kinds of start date: 702 keeps its own, while the persons without one get the first
    // day of the new year.
    exec("INSERT INTO name_mo (code, name, datestart) VALUES (701, 'بدهكار', NULL), (702, 'بستانكار', '1400/05/05'), (703, 'ارزي', '')");
    // 701 owes 500; 702 is owed 300; 703 has 40 units of currency 2 owed to it and no rial balance.
    exec("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
         "(701, 'm', 'f', 1, 1, '1403/02/01', 'فاکتور', 500, 0), (702, 'm', 'k', 2, 2, '1403/02/01', 'خريد', 0, 300)");
    // Both rial sides are 0 and the currency sides are 10 and 50, so 703 has a balance of 40 only
    // in currency 2.
    exec("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, codearz, bedarz, besarz) VALUES "
         "(703, 'm', 'f', 3, 3, '1403/02/01', 'ارزي', 0, 0, 2, 10, 50)");
    exec("SELECT spname_mo_update()");
    exec("INSERT INTO detailtbl (idmaster, tabaghehbandiid, comment, va) VALUES (701, 0, 'تلفن', 0)");
    Tforosh1 f;
    QString error;
    ASSERT_TRUE(f.CarryPersons("hesab1", "hesab2", "1404/01/01", true, &error)) << error.toStdString();
    // The balance is stored as a positive amount with a word for its side, so 702 shows 300 and
    // the creditor word. 703 counts as having no account here, since its currency balance is not
    // part of the rial figures.
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', code, man_f::int, btrim(mah_f), man_n::int, btrim(mah_n), datestart), ' ' ORDER BY code) "
                     "FROM hesab2.name_mo WHERE code IN (701, 702, 703)")
                  .toString(),
              "701:500:بدهكار:500:بدهكار:1404/01/01 702:300:بستانكار:300:بستانكار:1400/05/05 703:0:بي حساب:0:بي حساب:1404/01/01");
    // A debtor's opening goes to bed and a creditor's to bes. For 703 only the net is carried, 50
    // - 10 = 40 in besarz, and both rial sides stay 0.
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', codkol, va, n_sanad, cod_n, date1, bed::int, bes::int, coalesce(codearz, 0), "
                     "coalesce(bedarz, 0), coalesce(besarz, 0), sharh), ' ' ORDER BY codkol) FROM hesab2.kol WHERE noa = 'm'")
                  .toString(),
              "701:a:0:701:1404/01/01:500:0:0:0:0:مانده حساب اول دوره 702:a:0:702:1404/01/01:0:300:0:0:0:مانده حساب اول دوره "
              "703:a:0:703:1404/01/01:0:0:2:0:40:مانده حساب اول دوره ارزی");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.detailtbl WHERE idmaster = 701").toInt(), 1);
    // The carry has to leave the session's path as it found it; the bare table names that follow
    // would otherwise read another year.
    EXPECT_EQ(scalar("SELECT current_setting('search_path')").toString(), "hesab1, public");
    // The old year untouched; without balance: every balance 0 and no entries.
    EXPECT_EQ(scalar("SELECT count(*) FROM kol WHERE noa = 'm' AND va = 'a'").toInt(), 0);
    // The openings of the first run are removed so that the count below tells about the second run
    // only. name_mo is left filled, so the balances of 500 and 300 have to be overwritten with 0.
    exec("DELETE FROM hesab2.kol");
    ASSERT_TRUE(f.CarryPersons("hesab1", "hesab2", "1404/01/01", false, &error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', code, man_f::int, btrim(mah_f), man_n::int), ' ' ORDER BY code) "
                     "FROM hesab2.name_mo WHERE code IN (701, 702)")
                  .toString(),
              "701:0:بي حساب:0 702:0:بي حساب:0");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kol").toInt(), 0);
    EXPECT_FALSE(f.CarryPersons("hesab1", "hesab2; DROP SCHEMA hesab1", "1404/01/01", true, &error));
}

// The goods' openings: stock per warehouse at the average cost, the identifier balances under
// their openings, the stock and ledger columns; without stock nothing is in stock.
TEST_F(YearStockChecks, GoodsCarryTheirStockPerWarehouseWithIdentifiersOrNothing)
{
    exec("DELETE FROM kol WHERE noa = 'k'");
    exec("DELETE FROM hesab2.kol");
    exec("DELETE FROM shenasekala_define");
    // The identifier column is added to both years, because a value can only be carried if the
    // target table has the column as well.
    exec("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string5_sh_ varchar(500)");
    exec("ALTER TABLE hesab2.kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string5_sh_ varchar(500)");
    exec("DELETE FROM kala WHERE code IN (801, 802)");
    exec("INSERT INTO kala (code, name, joz) VALUES (801, 'پيچ', 2), (802, 'مهره', 0)");
    // 801: 10 in warehouse 1 at 100, 5 in warehouse 2 at 200 and 2 out; 802: only 4 out.
    exec("INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, geyv, mabv, megs, radifkardex) VALUES "
         "('v', 91, 801, 1, '1403/02/01', 10, 100, 1000, 0, 1), ('v', 92, 801, 2, '1403/02/02', 5, 200, 1000, 0, 1), "
         "('s', 93, 801, 2, '1403/03/01', 0, 0, 0, 2, 1), ('s', 94, 802, 1, '1403/03/01', 0, 0, 0, 4, 1)");
    // The identifier rows hang on the receipt numbered 91 in warehouse 1 and the sale numbered 93
    // in warehouse 2.
    exec("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, string5_sh_) "
         "SELECT num, CASE WHEN numfk = 91 THEN 6 ELSE 2 END, 'B1' FROM kardex_an WHERE numfk IN (91, 93)");
    Tforosh1 f;
    QString error;
    ASSERT_TRUE(f.CarryGoods("hesab1", "hesab2", "1404/01/01", true, &error)) << error.toStdString();
    // Read from the old year's card after the carry and not worked out here, because rounding
    // matters: 2000 / 15 is 133.3333…, and the closing-cost test expects 133.3330 for these same
    // receipts.
    const QString cost = scalar("SELECT round(geym, 4)::text FROM kala WHERE code = 801").toString();
    ASSERT_FALSE(cost.isEmpty());
    // Warehouse 2 opens with 5 - 2 = 3. Both warehouses open at the one average cost of the goods,
    // not at their own purchase prices. 802, with only 4 out, gets no opening.
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', codekala, codanbar, megv, round(geyv, 4), date1, sharh), ' ' ORDER BY codekala, codanbar) "
                     "FROM hesab2.kardex_an WHERE codekala IN (801, 802)")
                  .toString(),
              QStringLiteral("801:1:10:%1:1404/01/01:موجودي اول دوره 801:2:3:%1:1404/01/01:موجودي اول دوره").arg(cost));
    // Identifier B1: 6 in warehouse 1; 2 out of warehouse 2 without an in there is not carried.
    EXPECT_EQ(scalar("SELECT string_agg(k.codanbar || ':' || s.meg || ':' || s.string5_sh_, ' ') FROM hesab2.kardex_an_shenasekala s "
                     "JOIN hesab2.kardex_an k ON k.num = s.numkardex_an WHERE k.codekala = 801")
                  .toString(),
              "1:6:B1");
    EXPECT_EQ(scalar("SELECT concat_ws(':', mogod, mogodf1, round(geya, 4)) FROM hesab2.kala WHERE code = 801").toString(),
              QStringLiteral("13:5:%1").arg(cost));
    EXPECT_EQ(scalar("SELECT concat_ws(':', coalesce(mogod, 0), coalesce(mogodf1, 0)) FROM hesab2.kala WHERE code = 802").toString(), "0:0");
    // The ledger takes one debit for the goods, covering both warehouses: 13 units at the cost.
    // The database does the multiplication and rounding on the expected side too, so no
    // floating-point difference gets in.
    EXPECT_EQ(scalar("SELECT string_agg(codkol || ':' || round(bed, 2), ' ') FROM hesab2.kol WHERE noa = 'k' AND va = 'a'").toString(),
              QStringLiteral("801:%1").arg(scalar(QStringLiteral("SELECT round(%1 * 13, 2)").arg(cost)).toString()));
    EXPECT_EQ(scalar("SELECT current_setting('search_path')").toString(), "hesab1, public");

    // Without stock (into a new year without stock rows): nothing in stock and no openings.
    exec("DELETE FROM hesab2.kardex_an_shenasekala");
    exec("DELETE FROM hesab2.kardex_an");
    exec("DELETE FROM hesab2.kol");
    ASSERT_TRUE(f.CarryGoods("hesab1", "hesab2", "1404/01/01", false, &error)) << error.toStdString();
    // The card itself is still carried, as joz 2 shows; only stock and cost are at 0.
    EXPECT_EQ(scalar("SELECT concat_ws(':', coalesce(mogod, 0), coalesce(geya, 0)::int, joz) FROM hesab2.kala WHERE code = 801").toString(),
              "0:0:2");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kardex_an").toInt() + scalar("SELECT count(*) FROM hesab2.kol").toInt(), 0);
}

// The banks' openings: a bank's remainder as its opening, an overdrawn bank at 0, the new year's
// own bank opening kept; one counter line per opening however often they are written.
TEST_F(YearStockChecks, BanksCarryTheirRemainderAndTheCounterLinesBalanceTheOpenings)
{
    // The whole ledger of the new year is emptied, since the strings and the balance below are
    // taken over all of its rows.
    exec("DELETE FROM hesab2.kol");
    exec("DELETE FROM bank WHERE code IN (601, 602)");
    exec("DELETE FROM hesab2.bank WHERE code IN (601, 602, 603)");
    // The code column generates its own values, and PostgreSQL accepts a chosen code there only
    // with OVERRIDING SYSTEM VALUE.
    exec("INSERT INTO bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (601, 'ملت', 0, 7000), (602, 'سپه', 0, -2500)");
    // A bank opened in the new year only, with its own opening.
    exec("INSERT INTO hesab2.bank (code, name, mog_f, mog_n) OVERRIDING SYSTEM VALUE VALUES (603, 'تجارت', 900, 900)");
    // The opening of 603 is put in without a counter line, so the -3 line of 900 expected below
    // has to come from the carry.
    exec("INSERT INTO hesab2.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) VALUES "
         "(603, 'd', 'a', 0, 0, '1404/01/01', 'موجودي اول دوره', 900, 0)");
    Tforosh1 f;
    QString error;
    // The second round meets the rows of the first and has to give the same result, with no line
    // doubled.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(f.CarryBanks("hesab1", "hesab2", "1404/01/01", true, &error)) << error.toStdString();
        // 603 shows no date because concat_ws skips a NULL; the carry leaves that bank's row as it
        // was.
        EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', code, mog_f::int, mog_n::int, dateaval), ' ' ORDER BY code) FROM hesab2.bank "
                         "WHERE code IN (601, 602, 603)")
                      .toString(),
                  "601:7000:7000:1404/01/01 602:0:0:1404/01/01 603:900:900");
        EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', codkol, noa, bed::int, bes::int), ' ' ORDER BY noa DESC, codkol, bes) "
                         "FROM hesab2.kol")
                      .toString(),
                  "601:d:7000:0 603:d:900:0 -3:c:0:900 -3:c:0:7000");
        // Debits 7000 + 900 against credits 900 + 7000. 602 opens at 0 and has no line on either
        // side.
        EXPECT_EQ(scalar("SELECT sum(bed) - sum(bes) FROM hesab2.kol").toInt(), 0);
    }
    EXPECT_EQ(scalar("SELECT current_setting('search_path')").toString(), "hesab1, public");
    // Nothing is deleted by hand before this run: the carry without balances has to set the 7000
    // back to 0 and take its ledger line away itself.
    ASSERT_TRUE(f.CarryBanks("hesab1", "hesab2", "1404/01/01", false, &error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(code || ':' || mog_f::int, ' ' ORDER BY code) FROM hesab2.bank WHERE code IN (601, 602)").toString(),
              "601:0 602:0");
    EXPECT_EQ(scalar("SELECT count(*) FROM hesab2.kol WHERE codkol = 601").toInt(), 0);
}

// A card: its rows as VALUES tuples (va, megv, megs, geyv, mabv, mabs, numfk, date1, codanbar).
struct CostCard {
    const char *name;
    QStringList rows;
    QStringList extra = {};   // statements before the rows (the documents a return names)
    bool walked = true;       // the shape needs the walk
    const char *cost = "";    // by hand, where it is short to reckon
};

// Builds one goods item per card shape and lets year_stock_costs() work out all closing costs,
// walking only the cards that need it. The result is then compared with two full costings, with
// figures by hand, and with the openings that CarryGoods writes.
TEST_F(YearStockChecks, ClosingCostsEqualTheFullCostingOnEveryShapeOfCard)
{
    for (const char *t : {"bargf", "bargkh", "kardex_walk_rows", "kardex_running_stale"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // A receipt without a value counts as quantity times price, and an out value on it is taken
    // off. The undated card is (3 * 90 + 10) / 4 = 70, and the card with an out value (400 - 50) /
    // 4 = 87.5. A stock that falls to zero starts afresh, so its later receipt alone gives 200.
    // `walked` is true unless a card says otherwise.
    const CostCard cards[] = {
        {"receipts in two warehouses",
         {"('v', 10, 0, 100, 1000, NULL, 1, '1403/02/01', 1)", "('v', 5, 0, 200, 1000, NULL, 2, '1403/02/02', 2)"},
         {}, false, "133.3330"},
        {"receipts without their value, quantities past 6 places",
         {"('v', 2.0000004, 0, 333.3333, NULL, NULL, 1, '1403/02/01', 1)", "('d', 1.25, 0, 80, NULL, NULL, 2, '1403/01/01', 1)",
          "('T', 0.5, 0, 0, NULL, 0, 3, '1403/03/01', 2)"},
         {}, false},
        {"a receipt carrying an out value", {"('v', 4, 0, 100, 400, 50, 1, '1403/02/01', 1)"}, {}, false, "87.5000"},
        {"receipts at no price", {"('v', 4, 0, 0, NULL, NULL, 1, '1403/02/01', 1)"}, {}, false, "0.0000"},
        {"receipts too large for the sum", {"('v', 100000000, 0, 1, NULL, NULL, 1, '1403/02/01', 1)"}, {}, true, "1.0000"},
        {"undated receipts", {"('v', 3, 0, 90, NULL, NULL, 1, NULL, 1)", "('v', 1, 0, 10, 10, NULL, 2, '1403/01/01', 1)"}, {},
         false, "70.0000"},
        {"sold, never received, a sale of nothing among them",
         {"('s', 0, 4, 0, NULL, NULL, 1, '1403/02/01', 1)", "('s', 0, 0, 0, NULL, NULL, 2, '1403/02/03', 1)",
          "('e', 0, 1.5, 0, NULL, NULL, 3, '1403/02/04', 2)", "('S', 0, 2, 0, NULL, 70, 4, NULL, 1)"},
         {}, false, "0.0000"},
        {"an out row of no priced kind", {"('s', 0, 4, 0, NULL, NULL, 1, '1403/02/01', 1)", "(NULL, 0, 1, 0, NULL, 30, 2, '1403/02/02', 1)"}},
        {"bought and sold in turn",
         {"('v', 10, 0, 100, 1000, NULL, 1, '1403/01/05', 1)", "('s', 0, 3, 0, NULL, NULL, 2, '1403/01/06', 1)",
          "('v', 7, 0, 130, 910, NULL, 3, '1403/01/07', 2)", "('s', 0, 5, 0, NULL, NULL, 4, '1403/01/08', 2)"}},
        {"back-dated rows",
         {"('v', 10, 0, 100, 1000, NULL, 1, '1403/02/01', 1)", "('s', 0, 4, 0, NULL, NULL, 2, '1403/01/15', 1)",
          "('v', 2, 0, 300, 600, NULL, 3, '1403/01/10', 1)", "('s', 0, 1, 0, NULL, NULL, 4, '1403/01/10', 1)"}},
        {"returns naming a sale, a purchase, the average and the opening price",
         {"('v', 10, 0, 100, 1000, NULL, 21, '1403/01/01', 1)", "('s', 0, 4, 0, NULL, NULL, 31, '1403/01/02', 1)",
          "('v', 5, 0, 160, 800, NULL, 22, '1403/01/03', 1)", "('b', 2, 0, 0, NULL, NULL, 41, '1403/01/04', 1)",
          "('k', 0, 3, 0, NULL, NULL, 51, '1403/01/05', 1)", "('b', 1, 0, 0, NULL, NULL, 42, '1403/01/06', 1)",
          "('k', 0, 1, 0, NULL, NULL, 52, '1403/01/07', 1)"},
         {"INSERT INTO bargf (codbr_, codekala, meg, numfact) VALUES (41, %1, 2, 31), (42, %1, 1, 0)",
          "INSERT INTO bargkh (codbr_, codekala, meg, numkh) VALUES (51, %1, 3, 21), (52, %1, 1, -8877)"}},
        {"stock down to zero and up again",
         {"('v', 5, 0, 100, 500, NULL, 1, '1403/01/01', 1)", "('s', 0, 5, 0, NULL, NULL, 2, '1403/01/02', 1)",
          "('v', 5, 0, 200, 1000, NULL, 3, '1403/01/03', 1)"},
         {}, true, "200.0000"},
        {"sold below zero, then received",
         {"('s', 0, 3, 0, NULL, NULL, 1, '1403/01/01', 1)", "('v', 5, 0, 100, 500, NULL, 2, '1403/01/02', 1)",
          "('s', 0, 1, 0, NULL, NULL, 3, '1403/01/03', 2)"}},
        {"received at the average", {"('v', 4, 0, 100, 400, NULL, 1, '1403/01/01', 1)", "('ر', 2, 0, 0, NULL, NULL, 2, '1403/01/02', 1)"}},
        {"consignment only", {"('1', 4, 0, 100, 400, NULL, 1, '1403/01/01', 1)", "('2', 0, 1, 0, NULL, NULL, 2, '1403/01/02', 1)"},
         {}, false, "0.0000"},
        {"receipts beside consignment", {"('v', 4, 0, 100, 400, NULL, 1, '1403/01/01', 1)", "('2', 0, 4, 0, NULL, NULL, 2, '1403/01/02', 1)"},
         {}, false, "100.0000"},
        {"a receipt of 1e9 or more", {"('v', 1500000000.125, 0, 2, NULL, NULL, 1, '1403/01/01', 1)"}, {}, true, "2.0000"},
    };
    // Seventeen cards take codes 9001 to 9017, 9018 stays without rows, and 9019 and 9020 are
    // filled separately below.
    const int first = 9001, last = first + int(std::size(cards));   // `last` has no rows
    exec(QStringLiteral("DELETE FROM kala WHERE code BETWEEN %1 AND %2").arg(first).arg(last + 2));
    // geym starts at 999 so that an item the costing passes over shows up in the comparison. The
    // series ends at 9019; 9020 is added further down.
    exec(QStringLiteral("INSERT INTO kala (code, name, geya, geym) SELECT g, 'کالا ' || g, 40, 999 FROM generate_series(%1, %2) g")
             .arg(first)
             .arg(last + 1));
    QStringList expectWalked;
    for (int i = 0; i < int(std::size(cards)); ++i) {
        const int goods = first + i;
        // arg() replaces every %1 in the statement at once, so one statement can insert several
        // lines for the same goods. The documents have to name the card's goods code, and a return
        // finds its document by the same number, such as 41.
        for (const QString &e : cards[i].extra)
            exec(e.arg(goods));
        // The casts are needed because a VALUES column holding nothing but NULL is taken as text,
        // which would not fit the numeric columns.
        exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, mabs, numfk, date1, codanbar) "
                            "SELECT %1, v.va, v.megv::float8, v.megs::float8, v.geyv::numeric, v.mabv::numeric, v.mabs::numeric, v.numfk, "
                            "v.date1::varchar, v.codanbar FROM (VALUES %2) AS v (va, megv, megs, geyv, mabv, mabs, numfk, date1, codanbar)")
                 .arg(goods)
                 .arg(cards[i].rows.join(QStringLiteral(", "))));
        if (cards[i].walked)
            expectWalked << QString::number(goods);
    }
    // A card walked and written back, then sold from: walked on from its stored columns.
    const int written = last + 1;
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, numfk, date1, codanbar) VALUES "
                        "(%1, 'v', 6, 0, 50, 300, 1, '1403/01/01', 1), (%1, 's', 0, 2, 0, NULL, 2, '1403/01/02', 1)")
             .arg(written));
    // Has to run between the two inserts: the first two rows then hold stored running figures and
    // the last two do not.
    exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(written));
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, numfk, date1, codanbar) VALUES "
                        "(%1, 'v', 4, 0, 80, 320, 3, '1403/01/03', 1), (%1, 's', 0, 1, 0, NULL, 4, '1403/01/04', 1)")
             .arg(written));
    expectWalked << QString::number(written);
    // Bought, sold and bought again, walked and written back, unchanged since: read, not walked.
    const int unchanged = written + 1;
    exec(QStringLiteral("INSERT INTO kala (code, name, geya, geym) VALUES (%1, 'کالا', 40, 999)").arg(unchanged));
    exec(QStringLiteral("INSERT INTO kardex_an (codekala, va, megv, megs, geyv, mabv, numfk, date1, codanbar) VALUES "
                        "(%1, 'v', 6, 0, 50, 300, 1, '1403/01/01', 1), (%1, 's', 0, 2, 0, NULL, 2, '1403/01/02', 1), "
                        "(%1, 'v', 4, 0, 80, 320, 3, '1403/01/03', 2)")
             .arg(unchanged));
    // Here the running figures are written after the last row, which is what sets this card apart
    // from the one before it.
    exec(QStringLiteral("SELECT kardex_write_running(ARRAY[%1])").arg(unchanged));

    exec("SELECT year_stock_costs()");
    // A NULL cost is shown as '-', because string_agg would drop the item and the strings would no
    // longer line up by card.
    const auto costs = [&](int from, int to) {
        return scalar(QStringLiteral("SELECT string_agg(code || ':' || coalesce(geym::text, '-'), ' ' ORDER BY code) FROM kala "
                                     "WHERE code BETWEEN %1 AND %2")
                          .arg(from)
                          .arg(to))
            .toString();
    };
    // Taken now, since geym is overwritten further down before the recount.
    const QString fast = costs(first, unchanged);
    // Has to be read before stock_cost_walk() below fills the table again. DISTINCT sorts the
    // codes as text, which matches the order of expectWalked only while all codes have the same
    // number of digits. Expected are 9005, 9008 to 9014, 9017 and 9019.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT codekala::text, ' ') FROM tmp_stock_walk")).toString(),
              expectWalked.join(' '))
        << "the cards that need the walk, and only those, are walked";
    // Goods first + 6 is the card with a sale of nothing: three of its four rows remain. It is
    // checked before the recount, which would delete that row itself and hide a miss.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kardex_an WHERE codekala = %1").arg(first + 6)).toInt(), 3)
        << "the sale of nothing is deleted, as the recount deletes it";

    // The full costing: the recount over every goods item, and the walk of each whole card.
    EXPECT_TRUE(fast.endsWith(QStringLiteral(" %1:65.0000").arg(unchanged))) << fast.toStdString();
    // Back to 999, so that the equality below comes from the recount and not from the costs
    // already there.
    exec(QStringLiteral("UPDATE kala SET geym = 999 WHERE code BETWEEN %1 AND %2").arg(first).arg(unchanged));
    exec("SELECT count(*) FROM updatekardex(-1111, '-1111', '2', -1111)");
    EXPECT_EQ(fast, costs(first, unchanged));
    exec(QStringLiteral("SELECT stock_cost_walk(ARRAY(SELECT generate_series(%1, %2)), NULL, NULL, 'u')").arg(first).arg(unchanged));
    // The closing cost is the geyb of a card's last walked row, the one with the highest keyfield.
    // The left join keeps an item without rows in the list at 0, and the cast gives four decimals
    // as in geym.
    const QString whole = scalar(QStringLiteral(
                                     "SELECT string_agg(g || ':' || coalesce(l.geyb, 0)::numeric(19,4), ' ' ORDER BY g) "
                                     "FROM generate_series(%1, %2) g LEFT JOIN (SELECT DISTINCT ON (codekala) codekala, geyb "
                                     "FROM tmp_stock_walk ORDER BY codekala, keyfield DESC) l ON l.codekala = g")
                                     .arg(first)
                                     .arg(unchanged))
                              .toString();
    EXPECT_EQ(fast, whole);
    // Every code in the range has a kala row and the list is in code order, so entry i belongs to
    // card i. An empty `cost` means no figure by hand, and that card rests on the two comparisons
    // above.
    const QStringList each = fast.split(' ');
    for (int i = 0; i < int(std::size(cards)); ++i)
        if (*cards[i].cost)
            EXPECT_EQ(each.value(i), QStringLiteral("%1:%2").arg(first + i).arg(QLatin1String(cards[i].cost))) << cards[i].name;
    EXPECT_EQ(each.value(last - first), QStringLiteral("%1:0.0000").arg(last)) << "a goods item without rows";

    // The openings: the new year's goods open at those costs, in stock where the old year had stock.
    exec("DELETE FROM hesab2.kol");
    Tforosh1 f;
    QString error;
    ASSERT_TRUE(f.CarryGoods("hesab1", "hesab2", "1404/01/01", true, &error)) << error.toStdString();
    // All items are compared, also those with nothing in stock: their card still takes the closing
    // cost.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(code || ':' || geya::numeric(19,4), ' ' ORDER BY code) FROM hesab2.kala "
                                    "WHERE code BETWEEN %1 AND %2")
                         .arg(first)
                         .arg(unchanged))
                  .toString(),
              fast);
    // IS DISTINCT FROM also counts an opening whose price is NULL, which a plain <> would let
    // through.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM hesab2.kardex_an k JOIN hesab1.kala o ON o.code = k.codekala "
                                    "WHERE k.codekala BETWEEN %1 AND %2 AND k.geyv IS DISTINCT FROM o.geym")
                         .arg(first)
                         .arg(unchanged))
                  .toInt(),
              0);
    // One opening per goods item and warehouse in stock.
    const QString stocked = QStringLiteral(
        "SELECT coalesce(string_agg(codekala || '/' || codanbar || '/' || q, ' ' ORDER BY codekala, codanbar), '') FROM ("
        "SELECT codekala, codanbar, round(sum(coalesce(megv, 0) - coalesce(megs, 0))::numeric, 4) AS q FROM %1.kardex_an "
        "WHERE codekala BETWEEN %2 AND %3 AND va IS DISTINCT FROM '1' AND va IS DISTINCT FROM '2' GROUP BY 1, 2) s WHERE q > 0");
    const QString inStock = scalar(stocked.arg("hesab1").arg(first).arg(unchanged)).toString();
    EXPECT_EQ(scalar(stocked.arg("hesab2").arg(first).arg(unchanged)).toString(), inStock);
    // Entries are separated by single spaces, hence the + 1. The 20 are 17 from the cards, one
    // from the card walked on and two from the unchanged one; without this count, two empty
    // strings would pass as equal.
    EXPECT_EQ(inStock.count(' ') + 1, 20);
}

}
