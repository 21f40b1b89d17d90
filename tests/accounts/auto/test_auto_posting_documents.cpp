// Darg's posting of invoices, returns, stock documents, receipt and payment vouchers and the
// old-model cheques and their state changes, on the real database: each kind posted alone and all
// together gives a balanced voucher, every line on a general and a subsidiary account, every
// source stamped and recorded, nothing left to collect.
#include "AutoFixture.h"
#include "accounts/auto/Tsanadauto.h"
#include "core/db/Connections.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QSqlError>

using namespace kdtest;

namespace {

// Holds the single row that the posting call in post returns. An empty error means a voucher was
// written, and code is then its number in sa and mo; read error before relying on code.
struct DocPosted {
    QString error;
    int code = 0;
};

// Kind text, its collecting code (no limit), and where its stamp must be.
struct DocKind {
    // Compared character by character with noesanad in the collected rows and in sabtasnad. The
    // texts mix the Arabic and the Persian forms of yeh and kaf, sometimes within one kind, so
    // retyping a text with the other form makes it match nothing.
    const char *kind;
    int code;
    // A table name with its condition, pasted after FROM in the stamp check. It must name rows
    // that this kind itself stamps. A condition that matches no row makes bool_and return null,
    // which reads as false and fails the test.
    const char *stamped;
};

// Ties the fixture rows built in SetUp to the kinds that must post them, so a changed id there has
// to be changed here as well. Codes 12, 78 and 81 stand twice: one collecting code gathers both
// the old-model and the new-model kind, and only the kind text tells them apart.
const DocKind kDocKinds[] = {
    {"فاکتور فروش", 9, "fact WHERE numfact IN (1, 2)"},
    {"فاکتور خريد", 10, "list_kharid WHERE numkh = 11"},
    {"برگشت از فروش", 28, "l_bargf WHERE codbr = 21"},
    {"برگشت از خريد", 63, "l_bargkh WHERE codbr = 22"},
    {"توليد", 84, "tole WHERE code = 31"},
    {"حواله انبار", 87, "anbarreceiptsell WHERE id = 32"},
    {"سند پرداخت", 18, "par WHERE code IN (41, 42)"},
    {"سند دريافت", 15, "dar WHERE code = 43"},
    {"چک پرداختي", 12, "chek_p WHERE code = 51"},
    {"وصول نقدي چك دريافتي", 45, "kol WHERE num_kol = 800001"},
    {"وصول چك دريافتي-بانك", 48, "kol WHERE num_kol = 800002"},
    {"وصول چك پرداختي", 51, "kol WHERE num_kol = 800003"},
    {"برگشت چك دريافتي", 54, "kol WHERE num_kol = 800004"},
    {"برگشت چك به مشتري", 57, "kol WHERE num_kol = 800005"},
    {"برگشت چك خرج شده از مشتري", 117, "kol WHERE num_kol = 800006"},
    {"خرج چک دريافتي", 66, "kol WHERE num_kol = 800007"},
    {"چک پرداختي برگشت شده از مشتري", 99, "kol WHERE num_kol = 800008"},
    {"چک پرداختي برگشتي", 60, "kol WHERE num_kol = 800009"},
    {"دريافت مجدد چک دريافتي", 102, "kol WHERE num_kol = 800010"},
    {"امانتی دریافتی", 153, "chek_aman WHERE code = 61"},
    {"امانتی پرداختی", 156, "chekp_aman WHERE code = 62"},
    {"برگشت امانتی دریافتی", 159, "chek_aman WHERE code = 63"},
    {"برگشت امانتی پرداختی", 162, "chekp_aman WHERE code = 64"},
    {"چک دريافتي جدید", 11, "checkque_daryafti_action WHERE idresid = 106"},
    {"چک پرداختی جدید", 12, "checkque_pardakhti_action WHERE idresid = 108"},
    {"وصول چک پرداختی جدید", 195, "checkque_pardakhti_action WHERE idresid = 109"},
    {"چک پرداختی مسترد شده جدید", 198, "checkque_pardakhti_action WHERE idresid = 110"},
    {"واگذاری به بانک", 171, "checkque_daryafti_action WHERE idresid IN (302, 313)"},
    {"وصول بانکی چک جدید", 177, "checkque_daryafti_action WHERE idresid = 303"},
    {"چک برگشتی جدید", 180, "checkque_daryafti_action WHERE idresid = 312"},
    {"وصول نقدی چک جدید", 174, "checkque_daryafti_action WHERE idresid = 332"},
    {"خرج چک جدید", 183, "checkque_daryafti_action WHERE idresid IN (322, 342)"},
    {"چک مسترد شده جدید", 189, "checkque_daryafti_action WHERE idresid = 343"},
    {"چک عودت شده جدید", 186, "checkque_daryafti_action WHERE idresid = 352"},
    {"چک منتقل شده جدید", 192, "checkque_daryafti_action WHERE idresid = 362"},
    {"چک دریافتی انتظامی", 201, "checkque_daryafti_action WHERE idresid = 371"},
    {"عودت چک دریافتی انتظامی", 204, "checkque_daryafti_action WHERE idresid = 372"},
    {"چک دريافتي اول دوره جدید", 78, "checkque_daryafti_action WHERE idresid IN (361, 381, 391)"},
    {"چک پرداختی انتظامی", 207, "checkque_pardakhti_action WHERE idresid = 501"},
    {"استرداد چک پرداختی انتظامی", 210, "checkque_pardakhti_action WHERE idresid = 502"},
    {"چک پرداختی اول دوره جدید", 81, "checkque_pardakhti_action WHERE idresid = 511"},
    {"اشخاص اول دوره", 71, "name_mo WHERE code IN (5, 6, 7)"},
    {"بانک اول دوره", 75, "bank WHERE code = 3"},
    {"صندوق اول دوره", 141, "kol WHERE num_kol = 800020"},
    {"کالا اول دوره", 144, "kala WHERE code = 2"},
    {"چک دريافتي اول دوره", 78, "chek WHERE num_ch = 91"},
    {"چک پرداختي اول دوره", 81, "chek_p WHERE code = 92"},
};

// Builds one fixed set of documents for every test and offers the cycle the tests run: post
// collects and posts chosen kinds, lines and expectBalanced read the voucher back, and unpost
// clears vouchers and stamps so the same documents can be posted again.
class DocumentPosting : public AutoTest {
protected:
    // The ASSERT macros leave only the function they stand in, so a failure inside a helper such
    // as saleInvoice does not stop the remaining steps here. GoogleTest still skips the test body
    // after a fatal failure in SetUp.
    void SetUp() override
    {
        AutoTest::SetUp();
        completeRoles();
        // The ids inserted below are fixed, so rows left from an earlier run would clash with
        // them. Foreign documents would also be collected with these and change the line texts,
        // which several tests compare in full.
        for (const char *t : {"mo", "tmpsabtsanadinserted", "fact", "facto", "list_kharid", "kharid_f", "l_bargf", "bargf", "l_bargkh",
                              "tole", "anbarreceiptsell", "anbarreceiptdetailsell", "par", "dar", "chek", "chek_p", "hav_d", "hav_p",
                              "kardex_an", "bank_kardkhan_report", "bank_kardkhan", "dara", "chek_aman", "chekp_aman",
                              "checkque_daryafti", "checkque_daryafti_resid", "checkque_daryafti_action", "checkque_pardakhti",
                              "checkque_pardakhti_resid", "checkque_pardakhti_action"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // From here on the master tables lose just the codes that are inserted again below or, for
        // goods 2, in openings. Their other rows stay.
        exec("DELETE FROM bank WHERE code = 3");
        exec("DELETE FROM hazen WHERE code IN (-2, -3, -4, 21)");
        exec("DELETE FROM l_dar WHERE code = 31");
        exec("DELETE FROM name_mo WHERE code IN (5, 6, 7)");
        exec("DELETE FROM gsh WHERE code = 71");
        exec("DELETE FROM kala WHERE code IN (1, 2)");
        exec("DELETE FROM anbar WHERE code = 1");
        const auto detail = [&](int va, int group) { return detailAccount(va, group); };
        cofferTaf = detail(7, 6);
        // Removes the detail accounts of the same kind and group with a lower code, which leaves
        // cofferTaf the lowest of them. The tests expect cash box lines on exactly this account,
        // so an older candidate must not come before it.
        exec("DELETE FROM taf WHERE va = 7 AND codgtaf = 6 AND cota = 1 AND como = 0 AND code < " + QString::number(cofferTaf));
        // The first argument is the kind of detail account: 2 for the bank, 3 for expenses, 4 for
        // incomes, 5 for sales, and below 1 for persons; the cash box above took 7.
        const int bankTaf = detail(2, 0), expenseTaf = detail(3, 0), incomeTaf = detail(4, 0);
        // Must be set before the document helpers run, since they write it into the invoice and
        // return headers as codetaf1.
        salesTaf = detail(5, 0);
        // The persons get their subsidiary account through this group. The opening balance test
        // relies on that: it clears gcod of person 5 and expects that person's line to disappear.
        ASSERT_TRUE(add(PersonGroup{.code = 71, .name = "مشتريان", .moe = subsidiary}));
        for (const auto &[code, name] : {std::pair{5, "رضايي"}, std::pair{6, "احمدي"}, std::pair{7, "كريمي"}})
            ASSERT_TRUE(add(Person{.code = code, .name = name, .fname = "علي", .gcod = 71, .more = {{"codetaf", detail(1, 0)}}}));
        ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت", .more = {{"moe", subsidiary}, {"codtaf", bankTaf}, {"num_h", "77"}, {"shobe", "مركز"}}}));
        // Expense 21 is the ordinary one that the documents use. The negative codes are expenses
        // too; -4, for example, carries the marketer's fee of the rich invoice.
        for (int code : {-2, -3, -4, 21})
            ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", code}, {"sharh", "هزينه"}, {"codtaf", expenseTaf}, {"moe", subsidiary}}));
        // Income 31 takes the income line and a levy of the rich invoice, and a levy of the sales
        // return.
        ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", 31}, {"sharh", "خدمات"}, {"codtaf", incomeTaf}, {"moe", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "anbar", {{"code", 1}, {"name", "مركزي"}, {"codema", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "kala", {{"code", 1}, {"name", "كالا"}, {"gcod", 1}}));
        // The persons, the bank, the goods and the warehouse must exist by now, because the
        // invoice is saved through the real saving code. The order of the helpers matters too:
        // chequeStates refers to cheque 81, which purchaseInvoice inserts.
        saleInvoice();
        richInvoice();
        purchaseInvoice();
        returnsAndStock();
        vouchers();
        chequeStates();
        // New-model cheques taken with the rich invoice and with the receipt voucher.
        for (const auto &[cheque, step, type, doc] : {std::tuple{91, 92, 16, 2}, std::tuple{93, 94, 14, 43}}) {
            // A new-model cheque is spread over three tables: the cheque itself, its steps in the
            // resid table, and the action table that joins a step to a cheque and later receives
            // the voucher number and the accounts used.
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti", {{"idcheck", cheque}, {"codepayingperson", 5}, {"mabcheck", 120.0},
                                                                          {"seriesnumber", "الف"}, {"checknumber", "24"}, {"bankname", "ملي"},
                                                                          {"shobename", "بازار"}, {"duedate", "1402/11/01"},
                                                                          {"description", "چ"}, {"tafpayingperson", 0},
                                                                          {"idmoeinpayingperson", subsidiary}, {"isavaldoreh", 0}}));
            // The document number alone is ambiguous, as invoices and vouchers are numbered
            // separately, so typeresid says which table it belongs to: type 16 with 2 is sales
            // invoice 2, type 14 with 43 is receipt voucher 43.
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_resid", {{"idresid", step}, {"typeresid", type},
                                                                                {"idsanadforeignkey", doc}, {"dateresid", "1402/02/02"}}));
            // The numsanad column of this row stays empty until posting; the tests read it to see
            // which voucher took the cheque.
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_action", {{"idresid", step}, {"idcheck", cheque}}));
        }
        // New-model paid cheques: to the supplier in the purchase invoice, to an expense in a payment voucher.
        for (const auto &[cheque, step, type, doc, person, expense] : {std::tuple{95, 96, 8, 11, 5, 0}, std::tuple{97, 98, 7, 42, 0, 21}}) {
            // Exactly one recipient is filled in and the other is 0: cheque 95 goes to person 5
            // with expense 0, cheque 97 to expense 21 with person 0.
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti", {{"id", cheque}, {"coderecipientperson", person},
                                                                           {"coderecipienthazen", expense}, {"mabcheck", 130.0},
                                                                           {"seriesnumber", "ب"}, {"checknumber", "25"}, {"idbank", 3},
                                                                           {"duedate", "1402/12/01"}, {"issuedate", "1402/02/03"},
                                                                           {"description", "پ"}, {"tafrecipientperson", 0},
                                                                           {"idmoeinrecipientperson", subsidiary}, {"isavaldoreh", 0}}));
            // Type 8 with 11 points at the purchase invoice and type 7 with 42 at the payment
            // voucher to an expense. These numbers are a separate series from the types of
            // received cheques.
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti_resid", {{"idresid", step}, {"typeresid", type},
                                                                                 {"idsanadforeignkey", doc}, {"dateresid", "1402/02/03"}}));
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti_action", {{"idresid", step}, {"idcheck", cheque}}));
        }
        // New-model cheques posted by their own records: received, issued, and that one cashed.
        ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti", {{"idcheck", 105}, {"codepayingperson", 5}, {"mabcheck", 150.0},
                                                                      {"seriesnumber", "د"}, {"checknumber", "27"}, {"bankname", "ملي"},
                                                                      {"shobename", "بازار"}, {"duedate", "1403/01/10"},
                                                                      {"description", "ن"}, {"idmoeinpayingperson", subsidiary},
                                                                      {"isavaldoreh", 0}}));
        // This cheque goes through three steps below, 108, 109 and 110, and each of them is posted
        // under its own kind: issued, cashed and given back.
        ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti", {{"id", 107}, {"coderecipientperson", 5}, {"mabcheck", 160.0},
                                                                       {"seriesnumber", "ه"}, {"checknumber", "28"}, {"idbank", 3},
                                                                       {"duedate", "1403/01/20"}, {"issuedate", "1402/02/15"},
                                                                       {"description", "م"}, {"idmoeinrecipientperson", subsidiary},
                                                                       {"isavaldoreh", 0}}));
        // These steps carry no idsanadforeignkey, so no invoice or voucher brings them along and
        // they are posted as kinds of their own. The first tuple member completes the table name,
        // as in checkque_daryafti_resid.
        for (const auto &[table, step, type, cheque] : {std::tuple{"daryafti", 106, 1, 105}, std::tuple{"pardakhti", 108, 1, 107},
                                                        std::tuple{"pardakhti", 109, 2, 107}, std::tuple{"pardakhti", 110, 3, 107}}) {
            ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("checkque_%1_resid").arg(QLatin1String(table)),
                                  {{"idresid", step}, {"typeresid", type}, {"dateresid", "1402/02/15"}, {"description", "گام"}}));
            ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("checkque_%1_action").arg(QLatin1String(table)),
                                  {{"idresid", step}, {"idcheck", cheque}}));
        }
        // Needs cofferTaf, and changes the account for bounced cheques in the commercial coding,
        // which holds for everything posted afterwards.
        newModelChequeChains();
        // Works on persons 5 to 7 and bank 3 by UPDATE, so it has to come after they are inserted;
        // an UPDATE that finds no row would pass unnoticed and the opening balances would be
        // missing.
        openings();
        // Trust documents received and given, and their returns.
        for (const auto &[table, code, va, mab] : {std::tuple{"chek_aman", 61, "1", "33"}, std::tuple{"chekp_aman", 62, "1", "44"},
                                                   std::tuple{"chek_aman", 63, "2", "33"}, std::tuple{"chekp_aman", 64, "2", "44"}})
            ASSERT_TRUE(insertRow(mainConnection(), table, {{"code", code}, {"codp", 5}, {"va", va}, {"mab", mab}, {"num_ch", "23"},
                                                           {"date1", "1402/02/14"}, {"taf2", 0}}));
    }

    // New-model cheques moving on their own, each a chain of steps (id, type, previous, extras):
    // handed to a bank and collected with a fee; bounced at the cash box, then handed to a bank;
    // spent to an expense; cashed at the cash box; spent to a person and taken back; given back;
    // an opening cheque at a bank moved to the cash box; a trust cheque and its return; opening
    // cheques at the cash box and bounced; a paid trust cheque and its return; a paid opening one.
    void newModelChequeChains()
    {
        // Leaves fee 901, inserted below, as the only bank fee that posting can find.
        exec("DELETE FROM karmoz");
        exec("DELETE FROM taf2");
        // With the table emptied just before, this is the only second detail. The line that cashes
        // cheque 204 is expected to carry it, as cofferTaf with 77.
        ASSERT_TRUE(add(Taf2{.codetaf2 = 77, .cotaf2 = 1, .sharh = "صندوق", .codtaf = cofferTaf, .va = 7}));
        // A subsidiary of its own for bounced cheques, so that their lines can be told from those
        // on the common subsidiary that nearly everything else here uses.
        bounced = add(Moe{.coko = general, .como = 2, .sharh = "برگشتي"});
        exec(QStringLiteral("UPDATE coding_bazagani SET moien = %1 WHERE type = 41").arg(bounced));
        // One movement of a cheque. A previous of 0 means that nothing came before; more holds the
        // columns that only some steps need, such as idbank, idhazen, idcash or idperson.
        struct Step {
            int id, type, previous;
            More more{};
        };
        // Writes one cheque and its chain of steps. The cheque number equals the id, which is why
        // descriptions read like "(201) به شماره و/201". An opening of 1 marks a cheque brought
        // over from before the period.
        const auto cheque = [&](int id, int payer, int amount, int opening, std::initializer_list<Step> steps) {
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti",
                                  {{"idcheck", id}, {"codepayingperson", payer}, {"mabcheck", double(amount)}, {"seriesnumber", "و"},
                                   {"checknumber", QString::number(id)}, {"bankname", "ملي"}, {"shobename", "بازار"},
                                   {"duedate", "1403/02/01"}, {"description", "ز"}, {"tafpayingperson", 0},
                                   {"idmoeinpayingperson", subsidiary}, {"isavaldoreh", opening}}));
            for (const Step &st : steps) {
                More resid{{"idresid", st.id}, {"typeresid", st.type}, {"dateresid", "1402/02/20"}, {"description", "گ"}};
                // The extras belong to the step and not to the cheque, so one cheque can sit at a
                // bank in one step and at the cash box in another.
                for (auto it = st.more.cbegin(); it != st.more.cend(); ++it)
                    resid.insert(it.key(), it.value());
                ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_resid", resid));
                // The link to the previous step decides which account the cheque leaves. Step 302
                // follows 301, a receipt, and credits the common subsidiary; step 313 follows 312,
                // a bounce, and credits the bounced account, although both are of type 2.
                ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_action",
                                      {{"idresid", st.id}, {"idcheck", id}, {"idresidprevious", st.previous}}));
            }
        };
        // Received, handed to bank 3, then collected there. This is the cheque that fee 901
        // belongs to.
        cheque(201, 5, 1000, 0, {{301, 1, 0}, {302, 2, 301, {{"idbank", 3}}}, {303, 4, 302, {{"idbank", 3}}}});
        // Received, bounced, then handed to the bank, so its second account must be the bounced
        // one.
        cheque(202, 6, 2000, 0, {{311, 1, 0}, {312, 5, 311}, {313, 2, 312, {{"idbank", 3}}}});
        // Spent to expense 21. Cheque 205 uses the same type 6 with a person instead, so the
        // filled column tells the two cases apart.
        cheque(203, 5, 3000, 0, {{321, 1, 0}, {322, 6, 321, {{"idhazen", 21}}}});
        cheque(204, 5, 4000, 0, {{331, 1, 0}, {332, 3, 331, {{"idcash", 1}}}});
        // Given by person 5, spent to person 7, then taken back. The last step must debit the
        // detail of person 5 and credit that of person 7, so two different persons are needed
        // here.
        cheque(205, 5, 5000, 0, {{341, 1, 0}, {342, 6, 341, {{"idperson", 7}}}, {343, 8, 342}});
        cheque(206, 5, 6000, 0, {{351, 1, 0}, {352, 7, 351}});
        // The opening step puts the cheque at a bank and type 10 then moves it to the cash box. It
        // is thus posted under two kinds: as an opening cheque by step 361 and as a transfer by
        // step 362.
        cheque(207, 5, 7000, 1, {{361, 11, 0, {{"idbank", 3}}}, {362, 10, 361}});
        // A trust cheque and its return. Both steps carry the same 8000, so a query by amount
        // finds lines of either.
        cheque(208, 5, 8000, 0, {{371, 18, 0}, {372, 19, 371}});
        cheque(209, 6, 9000, 1, {{381, 0, 0}});
        // With 207 at a bank and 209 at the cash box this makes three opening cheques, one for
        // each opening type. Their sum, 7000 + 9000 + 1100 = 17100, is the single balancing line
        // that the test expects.
        cheque(210, 6, 1100, 1, {{391, 12, 0}});
        // The fee names its cheque through n_sanad 201. Collecting that cheque must bring two
        // extra lines of 50 and stamp this row as well.
        ASSERT_TRUE(insertRow(mainConnection(), "karmoz", {{"code", 901}, {"date1", "1402/02/20"}, {"mab", 50}, {"codbank", 3},
                                                          {"sharh", "وصول"}, {"va", "س"}, {"n_sanad", 201}}));
        // Cheque 401 is the trust cheque of 500 and 402 the opening one of 600. The different
        // amounts let the tests pick their lines.
        for (const auto &[id, opening] : {std::pair{401, 0}, std::pair{402, 1}})
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti",
                                  {{"id", id}, {"coderecipientperson", 5}, {"mabcheck", id == 401 ? 500.0 : 600.0},
                                   {"seriesnumber", "ی"}, {"checknumber", QString::number(id)}, {"idbank", 3},
                                   {"duedate", "1403/03/01"}, {"issuedate", "1402/02/21"}, {"description", "ق"},
                                   {"tafrecipientperson", 0}, {"idmoeinrecipientperson", subsidiary}, {"isavaldoreh", opening},
                                   {"statusinitailcheckque", 1}}));
        // Types 10 and 11 mean trust and its return for paid cheques, whereas for received ones
        // above type 10 is the move to the cash box and 11 an opening cheque at a bank. Do not
        // share the numbers between the two sides.
        for (const auto &[step, type, id] : {std::tuple{501, 10, 401}, std::tuple{502, 11, 401}, std::tuple{511, 0, 402}}) {
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti_resid",
                                  {{"idresid", step}, {"typeresid", type}, {"dateresid", "1402/02/21"}, {"description", "ش"}}));
            ASSERT_TRUE(insertRow(mainConnection(), "checkque_pardakhti_action", {{"idresid", step}, {"idcheck", id}}));
        }
    }

    // Opening balances: a debtor, a creditor and a person whose side names neither; the bank; the
    // cash box's opening row; one goods in two warehouses; an old-model cheque of each kind.
    void openings()
    {
        // The side is stored as text and decides between debit and credit: 100 for person 5 is a
        // debit, 200 for person 6 a credit. Person 7 has an amount but no usable side, so it must
        // be stamped without getting a line.
        for (const auto &[code, side, amount] : {std::tuple{5, "بدهکار", 100}, std::tuple{6, "بستانکار", 200}, std::tuple{7, "-", 50}})
            exec(QStringLiteral("UPDATE name_mo SET mah_f = '%1', man_f = %2, datestart = '1402/01/01' WHERE code = %3")
                     .arg(QString::fromUtf8(side)).arg(amount).arg(code));
        exec("UPDATE bank SET mog_f = 300, dateaval = '1402/01/01' WHERE code = 3");
        // The fixed num_kol lets the table of kinds name this row in its stamp condition.
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 0, .bed = "400", .bes = "0", .sharh = "اول دوره", .cod_n = 0, .va = "a", .n_sanad = 0,
                            .date1 = "1402/01/01", .more = {{"num_kol", 800020}}}));
        // A second goods, kept apart from goods 1 that the invoices move, so its opening lines
        // depend on the two stock rows below and nothing else.
        ASSERT_TRUE(insertRow(mainConnection(), "kala", {{"code", 2}, {"name", "كالا دوم"}, {"gcod", 1}}));
        // The two warehouses must not be added up: the expected voucher has a line of 500 and one
        // of 250 on either side instead of one line of 750.
        for (const auto &[warehouse, amount] : {std::pair{2, 500}, std::pair{3, 250}})
            ASSERT_TRUE(insertRow(mainConnection(), "kardex_an", {{"codekala", 2}, {"codanbar", warehouse}, {"numfk", 0}, {"codename", 0},
                                                                 {"sharh", "موجودي اول دوره"}, {"mabv", amount}, {"date1", "1402/01/01"}}));
        // This 91 lives in the old-model table and has nothing to do with new-model cheque 91 of
        // the rich invoice. The same goes for the numbers in chek_p below.
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 91}, {"code_p", 5}, {"mab", "700"}, {"noa_sa", "z"}, {"n_sa", 0},
                                                        {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "31"}, {"datch", "1402/05/01"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 92}, {"codbank", 3}, {"nchek", "32"}, {"mab", "800"}, {"date1", "1402/06/01"},
                                                          {"codname", 5}, {"noa", "x"}}));
    }

    // A sales invoice saved as the invoice form saves it: a goods line, a discount, cash.
    void saleInvoice()
    {
        // Temporary tables exist only in the database session that made them. The saving code must
        // therefore get this same connection, or it would not find the lines prepared here.
        QSqlDatabase db = mainConnection();
        // The column lists come from FactorTables and not from literals in the test, so the tables
        // stay in step with what the saving code works on.
        const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                       {"tmp_tmpezafat", FactorTables::ezafat()},
                                                       {"tmp_result", FactorTables::result()},
                                                       {"tmp_delkey", FactorTables::delKey()}};
        for (const auto &[name, columns] : tables) {
            // The connection can still hold the tables of an earlier test, and creating them again
            // would then fail. The pg_temp prefix makes sure that a permanent table of the same
            // name is not dropped.
            exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(name)));
            exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns));
        }
        // One piece of goods 1 at 1500 from warehouse 1, which equals the total given to the call
        // below.
        ASSERT_TRUE(insertRow(mainConnection(), "tmp_factordtl",
                              {{"id", 1}, {"iskala", 1}, {"kalacode", 1}, {"meg", 1}, {"gey", 1500}, {"mabkol", 1500}, {"anbarcode", 1}}));
        // The amounts reappear in the expected lines: 1500 on the buyer, 100 of discount and 500
        // taken in cash. The old number holds the text for "not recorded", as this is a new
        // invoice.
        InvoicePosting::SaveCall call;
        call.oldNumFact = QStringLiteral("ثبت نشده");
        call.numFact = QStringLiteral("1");
        call.codeName = 5;
        call.date1 = QStringLiteral("1402/02/01");
        call.mabkol = Money::fromWhole(1500);
        call.takh = Money::fromWhole(100);
        call.darN = Money::fromWhole(500);
        call.idMoein = subsidiary;
        // The transaction is closed before the result is checked, because a failing ASSERT returns
        // at once and would leave it open for later statements. If a statement inside failed,
        // PostgreSQL turns this COMMIT into a rollback.
        exec("BEGIN");
        const auto out = InvoicePosting::save(db, call);
        exec("COMMIT");
        // Two ways to fail are kept apart: ran is false when the call itself broke on the server,
        // while error holds the message of a call that did run.
        ASSERT_TRUE(out.ran) << out.serverError.toStdString();
        ASSERT_EQ(out.error, "");
        // The invoice's sales accounts, as the commercial coding gives them.
        exec(QStringLiteral("UPDATE fact SET codemoein = %1, codetaf1 = %2, codemf = %1 WHERE numfact = 1").arg(subsidiary).arg(salesTaf));
    }

    // An invoice with every branch its rules read: an income line, a marketer, freight, a
    // technician, levies, an old-model cheque, a transfer and a card reader.
    void richInvoice()
    {
        // Written straight into the tables and not through the saving code. The total of 1000 is
        // the goods line of 800 plus the income line of 200.
        ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 2}, {"codename", 5}, {"date1", "1402/02/02"}, {"mabkol", "1000"},
                                                         {"takh", "0"}, {"sharh", "غني"}, {"codemf", subsidiary}, {"codemoein", subsidiary},
                                                         {"codetaf1", salesTaf}}));
        ASSERT_TRUE(insertRow(mainConnection(), "dara", {{"code", 61}, {"hasel", 31}, {"mab", "200"}, {"va", 2}, {"type", "s"}, {"sharh", "نصب"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"numfact", 2}, {"codekala", 1}, {"meg", 1}, {"mab", "800"}, {"codanbar", 1}}));
        // A negative goods code is no goods but the negated code of a dara row: -61 leads to row
        // 61, whose hasel 31 is the income to credit.
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"numfact", 2}, {"codekala", -61}, {"meg", 1}, {"mab", "200"}, {"sharh", "نصب"}}));
        // noa tells what codkol refers to: m a person, h an expense, e an income, s the cash box.
        // va and n_sanad tie the row to its document, here f and 2 for sales invoice 2.
        const auto kol = [&](const char *noa, int codkol, const char *bed, const char *bes, int codn, const char *va, int n) {
            ASSERT_TRUE(add(Kol{.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = "ر", .cod_n = codn, .va = va, .n_sanad = n,
                                .date1 = "1402/02/02"}));
        };
        kol("m", 5, "1000", "0", 5, "f", 2);
        // The fee of 30 is a pair: a debit on the expense, with the marketer in cod_n, and a
        // credit on the marketer, with the buyer in cod_n.
        kol("h", -4, "30", "0", 6, "f", 2);       // marketer 6
        kol("m", 6, "0", "30", 5, "f", 2);
        // The two freight rows differ in cod_n: -1001 credits the carrier and -1002 charges the
        // buyer. The voucher shows 40 on both sides.
        kol("m", 7, "0", "40", -1001, "f", 2);    // carrier 7 paid by the buyer
        kol("m", 5, "40", "0", -1002, "f", 2);
        // Only the credit sides are stored. The voucher must charge the buyer with one line for
        // their sum, 90 + 10 = 100, and credit the person with 90 and the income with 10.
        kol("m", 6, "0", "90", -1003, "f", 2);    // levies to a person and to an income
        kol("e", 31, "0", "10", -1005, "f", 2);
        // The share of 25 is tied to the income line through cod_n -61, the same negated dara code
        // as in the invoice line.
        kol("H", 21, "25", "0", 0, "f", 2);       // technician's cost and share
        kol("m", 7, "0", "25", -61, "f", 2);
        exec("UPDATE dara SET va = 2 WHERE code = 61");
        // An old-model cheque holds its document in its own row: noa_sa f and n_sa 2. The transfer
        // below does so with noa and n_sanad, the card reader report with typesanad and sanadcode.
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 71}, {"code_p", 5}, {"mab", "300"}, {"noa_sa", "f"}, {"n_sa", 2},
                                                         {"datch", "1402/05/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "9"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_d", {{"code", 72}, {"cod_p", 5}, {"cod_b", 3}, {"mab", "200"}, {"noa", "f"},
                                                          {"n_sanad", 2}, {"num", "8"}, {"date1", "1402/02/02"}}));
        // The id is given by the database and must be read back for the report row. The code 4 is
        // a different number, and it is the one that appears in the line text.
        const int reader = insertRowReturning(mainConnection(), "bank_kardkhan",
                                              {{"code", 4}, {"name", "پوز"}, {"codekol", general}, {"codemoeen", subsidiary}, {"codetaf", 0}}, "id");
        ASSERT_TRUE(insertRow(mainConnection(), "bank_kardkhan_report", {{"idbankkardkhan", reader}, {"date", "1402/02/02"}, {"time", "10:00"},
                                                                         {"num_resid", "55"}, {"bed", 100.0}, {"bes", 0.0}, {"karmozd", 0.0},
                                                                         {"sharh", "پوز"}, {"sanadcode", 2}, {"typesanad", "f"}}));
    }

    // A purchase invoice: a goods line with a 10 % discount and freight, an expense line, a
    // discount, cash, an old-model cheque, a spent received cheque, a transfer, additions and a levy.
    void purchaseInvoice()
    {
        // 1050 is the goods line of 1000 plus the expense line of 50. The line discount of 10 % is
        // not taken off here.
        ASSERT_TRUE(insertRow(mainConnection(), "list_kharid", {{"numkh", 11}, {"codename", 5}, {"date1", "1402/02/03"}, {"mabkol", "1050"},
                                                                {"sharh", "خريد"}, {"codemkh", subsidiary}, {"codemoein", subsidiary},
                                                                {"codetaf1", salesTaf}}));
        // tol is a percentage: 10 % of 1000 leaves 900 on the goods line, unless the software type
        // keeps the discount inside the amount, when it stays 1000. The freight of 20 is paid to
        // the carrier through the kol row with cod_n -1.
        ASSERT_TRUE(insertRow(mainConnection(), "kharid_f", {{"num", 1}, {"numkh", 11}, {"codekala", 1}, {"mab", "1000"}, {"tol", 10.0},
                                                             {"kera", "20"}, {"codanbar", 1}}));
        // Negative codes in a purchase line mean expenses: -21 is expense 21.
        ASSERT_TRUE(insertRow(mainConnection(), "kharid_f", {{"num", 2}, {"numkh", 11}, {"codekala", -21}, {"mab", "50"}, {"sharh", "حمل"}}));
        const auto kol = [&](const char *noa, int codkol, const char *bed, const char *bes, int codn, const char *va, int n) {
            ASSERT_TRUE(add(Kol{.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = "خ", .cod_n = codn, .va = va, .n_sanad = n,
                                .date1 = "1402/02/03"}));
        };
        kol("E", 0, "0", "15", 0, "r", 11);        // discount
        kol("s", -2, "0", "100", 5, "r", 11);      // cash
        kol("m", 7, "0", "20", -1, "r", 11);       // carrier of line 1
        // Both amounts are zero on purpose: the row only points at cheque 81, and the value of 60
        // stands in the cheque itself.
        kol("b", 0, "0", "0", 81, "k", 11);        // received cheque 81 spent
        // An addition and a levy on a person share cod_n -1006 and va k; the side alone separates
        // them. This credit of 12 is an addition, the debit of 9 two rows below is a levy.
        kol("m", 6, "0", "12", -1006, "k", 11);    // additions to a person, from the cash box
        kol("s", 0, "0", "8", -1007, "k", 11);
        kol("m", 6, "9", "0", -1006, "k", 11);     // a levy on the person
        // Stamped with voucher 1 beforehand, so its receipt does not count as a document still to
        // be posted; only its spending in this invoice is of interest. unpost leaves this stamp
        // alone.
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 81}, {"code_p", 6}, {"mab", "60"}, {"noa_sa", "b"}, {"n_sa", 0},
                                                         {"datch", "1402/06/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "10"},
                                                         {"numsanad", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 82}, {"codbank", 3}, {"nchek", "11"}, {"mab", "70"}, {"date1", "1402/07/01"},
                                                           {"codname", 5}, {"noa", "d"}, {"nsanad", 11}}));
        // The transfer belongs to invoice 11, but its cash row below carries the transfer's own
        // code 83 in n_sanad, not the invoice number.
        ASSERT_TRUE(insertRow(mainConnection(), "hav_p", {{"code", 83}, {"cod_p", 5}, {"mab", "45"}, {"noa", "y"}, {"n_sanad", 11},
                                                          {"num", "12"}, {"date1", "1402/02/03"}}));
        kol("s", -9, "0", "45", 0, "y", 83);
    }

    // One sales return, one purchase return, one production document and one warehouse slip, each
    // with just enough rows to give a voucher that is not empty.
    void returnsAndStock()
    {
        ASSERT_TRUE(insertRow(mainConnection(), "l_bargf", {{"codbr", 21}, {"codn", 5}, {"date1", "1402/02/04"}, {"mabkol", "300"},
                                                            {"codembf", subsidiary}, {"codemoein", subsidiary}, {"codetaf1", salesTaf}}));
        // Two pieces at a return cost of 40 give the cost lines of 80 that the inventory test
        // expects.
        ASSERT_TRUE(insertRow(mainConnection(), "bargf", {{"codbr_", 21}, {"codekala", 1}, {"meg", 2.0}, {"bargashtcost", "40"}}));
        // In the kol rows of this helper va names the document type: Z the sales return, ^ the
        // purchase return, T production and ح the warehouse slip.
        ASSERT_TRUE(add(Kol{.noa = "e", .codkol = 31, .bes = "18", .cod_n = 6, .va = "Z", .n_sanad = 21, .date1 = "1402/02/04"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bed = "27", .cod_n = -1006, .va = "Z", .n_sanad = 21, .date1 = "1402/02/04"}));
        ASSERT_TRUE(insertRow(mainConnection(), "l_bargkh", {{"codbr", 22}, {"codn", 5}, {"date1", "1402/02/05"}, {"mabkol", "250"},
                                                             {"codembkh", subsidiary}, {"codemoein", subsidiary}, {"codetaf1", salesTaf}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bes = "22", .cod_n = -1003, .va = "^", .n_sanad = 22, .date1 = "1402/02/05"}));
        ASSERT_TRUE(insertRow(mainConnection(), "tole", {{"code", 31}, {"date1", "1402/02/06"}, {"gey", "10"}, {"tedad", 5.0}, {"sharh", "ت"}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 7, .bes = "20", .cod_n = -11, .va = "T", .n_sanad = 31, .date1 = "1402/02/06"}));
        ASSERT_TRUE(insertRow(mainConnection(), "anbarreceiptsell", {{"id", 32}, {"date", "1402/02/07"}, {"percode", -1}, {"comment", "ح"}}));
        // The slip has no detail rows, so this expense of 15 is what gives it an amount. Without
        // it the voucher of this kind alone would have no debit, and expectBalanced asks for more
        // than zero.
        ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 21, .bed = "15", .cod_n = 0, .va = "ح", .n_sanad = 32, .date1 = "1402/02/07"}));
    }

    // A payment voucher to a person (cash and an old-model cheque), one to an expense (cash and a
    // transfer), a receipt voucher (cash, a discount, a transfer, an old-model cheque).
    void vouchers()
    {
        // The total of 100 is made up of 60 in cash and 40 by cheque 44.
        ASSERT_TRUE(insertRow(mainConnection(), "par", {{"code", 41}, {"cod_name", 5}, {"codemp", subsidiary}, {"mab", "100"}, {"saha", 0},
                                                        {"date1", "1402/02/08"}, {"babat", "قرض"}}));
        // Cash is written twice, as a debit on the person and as a credit on the cash box; the
        // next row is the counterpart.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "60", .cod_n = 0, .va = "t", .n_sanad = 41, .date1 = "1402/02/08"}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bes = "60", .cod_n = 5, .va = "t", .n_sanad = 41, .date1 = "1402/02/08"}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 44}, {"codbank", 3}, {"nchek", "13"}, {"mab", "40"}, {"date1", "1402/08/01"},
                                                           {"codname", 5}, {"noa", "v"}, {"nsanad", 41}, {"sharh", "ق"}}));
        // A negative cod_name means that the money goes to an expense, here 21, and not to a
        // person. The 40 consists of 30 in cash and a transfer of 10.
        ASSERT_TRUE(insertRow(mainConnection(), "par", {{"code", 42}, {"cod_name", -21}, {"mab", "40"}, {"saha", 0}, {"date1", "1402/02/09"},
                                                        {"babat", "اجاره"}}));
        ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 21, .bed = "30", .cod_n = 0, .va = "t", .n_sanad = 42, .date1 = "1402/02/09"}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bes = "30", .cod_n = -21, .va = "t", .n_sanad = 42, .date1 = "1402/02/09"}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_p", {{"code", 45}, {"cod_p", -21}, {"mab", "10"}, {"noa", "u"}, {"n_sanad", 42},
                                                          {"num", "14"}, {"date1", "1402/02/09"}, {"sharh", "ح"}}));
        // The bank side of the transfer: n_sanad is the transfer's code 45, while cod_n leads back
        // to payment voucher 42.
        ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 3, .bes = "10", .cod_n = 42, .va = "u", .n_sanad = 45, .date1 = "1402/02/09"}));
        // 115 is the sum of the four parts below: 70 in cash, 5 of discount, 25 by transfer and 15
        // by cheque. New-model cheque 93 with its 120 also hangs on this voucher but is not in
        // that total.
        ASSERT_TRUE(insertRow(mainConnection(), "dar", {{"code", 43}, {"cod_name", 5}, {"codemd", subsidiary}, {"mab", "115"},
                                                        {"date1", "1402/02/10"}, {"babat", "فروش"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bed = "70", .cod_n = 5, .va = "n", .n_sanad = 43, .date1 = "1402/02/10"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "70", .cod_n = 0, .va = "n", .n_sanad = 43, .date1 = "1402/02/10"}));
        // cod_n -2 separates the discount from the cash credit above, which is otherwise the same
        // kind of row for the same person.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "5", .sharh = "تخفيف", .cod_n = -2, .va = "n", .n_sanad = 43, .date1 = "1402/02/10"}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_d", {{"code", 46}, {"cod_p", 5}, {"cod_b", 3}, {"mab", "25"}, {"noa", "o"}, {"n_sanad", 43},
                                                          {"num", "15"}, {"date1", "1402/02/10"}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "25", .va = "o", .n_sanad = 46, .date1 = "1402/02/10"}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 47}, {"code_p", 5}, {"mab", "15"}, {"noa_sa", "q"}, {"n_sa", 43},
                                                         {"datch", "1402/09/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "16"},
                                                         {"numsanad", 1}}));
    }

    // An old-model paid cheque to a person and the old-model cheque state changes.
    void chequeStates()
    {
        // With noa p and nsanad 0 the cheque belongs to no voucher or invoice and is posted as a
        // document of its own. numsanad is left out, because its first posting is what the test
        // wants to see.
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 51}, {"codbank", 3}, {"nchek", "17"}, {"mab", "90"}, {"date1", "1402/02/11"},
                                                           {"date2", "1402/10/01"}, {"codname", 5}, {"noa", "p"}, {"nsanad", 0},
                                                           {"sharh", "پ"}, {"code_repeat", 0}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "90", .cod_n = 51, .va = "p", .n_sanad = 0, .date1 = "1402/02/11"}));
        // A received cheque 52 that bounced and is cashed at the cash box; 53 collected by the bank.
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 52}, {"code_p", 5}, {"mab", "35"}, {"noa_sa", "b"}, {"n_sa", 0},
                                                         {"datch", "1402/03/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "18"},
                                                         {"numsanad", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 53}, {"code_p", 5}, {"mab", "45"}, {"noa_sa", "b"}, {"n_sa", 0},
                                                         {"datch", "1402/03/02"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "19"},
                                                         {"numsanad", 1}}));
        // Cheques 54 and 55 are already stamped with 1, so only their later changes are posted: 54
        // is cashed and then returned by the payee, 55 bounces. Their pas differs accordingly, z
        // and g.
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 54}, {"codbank", 3}, {"nchek", "20"}, {"mab", "65"}, {"date1", "1402/02/12"},
                                                           {"codname", 5}, {"noa", "p"}, {"nsanad", 0}, {"pas", "z"}, {"numsanad", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 55}, {"codbank", 3}, {"nchek", "21"}, {"mab", "75"}, {"date1", "1402/02/12"},
                                                           {"codname", 5}, {"noa", "p"}, {"nsanad", 0}, {"pas", "g"}, {"numsanad", 1}}));
        // Plain columns of a kol row in a compact form; num is given and not generated, so that
        // the kinds can refer to the row by number.
        struct Row { int num; const char *noa; int codkol; const char *bed, *bes; int codn; const char *va; int n; int bag; };
        // Kinds with the same va are told apart by n: with z, 0 returns a cheque to the customer,
        // -1 takes a spent one back from its holder and -8 receives it again. The cheque is in
        // cod_n; the cashed paid cheque has it negated, as -54. Row 800011 belongs to no kind of
        // its own and only gives cheque 52 its history.
        const Row rows[] = {
            {800001, "s", -4, "35", "0", 52, "b", 5, 0},     // cashed at the cash box
            {800011, "m", 5, "35", "0", 52, "4", 0, 0},      // its earlier bounce
            {800002, "d", 3, "45", "0", 53, "b", 4, 0},      // collected by the bank
            {800003, "d", 3, "0", "65", -54, "p", 0, 0},     // a paid cheque cashed
            {800004, "m", 5, "35", "0", 52, "4", 1, 0},      // bounced
            {800005, "m", 5, "45", "0", 53, "z", 0, 0},      // returned to the customer
            {800006, "m", 6, "0", "60", 81, "z", -1, 0},     // a spent cheque returned by its holder
            {800007, "m", 6, "60", "0", 81, "b", 0, 0},      // spent directly
            {800008, "m", 5, "65", "0", 54, "9", 0, 0},      // a paid cheque returned by the payee
            {800009, "m", 5, "0", "75", 55, "9", 0, 0},      // a paid cheque bounced
            {800010, "m", 5, "45", "0", 53, "z", -8, 0},     // a received cheque taken back again
        };
        for (const Row &r : rows)
            ASSERT_TRUE(add(Kol{.noa = r.noa, .codkol = r.codkol, .bed = r.bed, .bes = r.bes, .sharh = "چ", .cod_n = r.codn, .va = r.va,
                                .n_sanad = r.n, .date1 = "1402/02/13", .more = {{"num_kol", r.num}, {"bag", r.bag}}}));
    }

    // Posts the given kinds into one voucher. Everything is collected first and then only the rows
    // of these kinds are marked, as when a user ticks some of them. noe is the software type, and
    // typ 1 means periodic inventory. It returns a value, so the ASSERT macros, which need a void
    // function, cannot be used here.
    DocPosted post(const QStringList &kinds, int noe = 0, int typ = 0)
    {
        // Rows of an earlier collection would otherwise be marked again together with the new
        // ones.
        exec("DELETE FROM tmpsabtsanad");
        // Collects every kind of the table, also those that are not wanted, so that the filter
        // below has to keep them out of the voucher.
        for (const DocKind &k : kDocKinds)
            EXPECT_EQ(darg(k.code), "") << k.kind;
        QSqlQuery q(mainConnection());
        // The collected rows marked as posted, as the form's save copies them.
        q.prepare("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
                  "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad "
                  "WHERE noesanad = ANY(string_to_array(?, '|'))");
        // The kinds travel as one text cut apart at the bar, so no kind may contain that
        // character. A kind without collected rows marks nothing, and posting then answers that no
        // document was chosen.
        q.addBindValue(kinds.join('|'));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // Code 8 is the posting call, unlike the collecting codes in the table of kinds. It works
        // on the rows marked above, so the order of the two statements matters.
        q.prepare("SELECT error, code FROM darg(8, '1402/03/01', '1', 'اتومات', 0, ?, ?)");
        q.addBindValue(noe);
        q.addBindValue(typ);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        return {q.value(0).toString(), q.value(1).toInt()};
    }
    // Makes the documents postable again: the vouchers and their records go, and the stamps on the
    // sources are cleared. The documents themselves stay as SetUp built them.
    void unpost()
    {
        for (const char *t : {"sa", "mo", "sabtasnad", "tmpsabtsanad"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // In these tables no row was stamped by SetUp, so the whole column can be cleared.
        for (const char *t : {"fact", "list_kharid", "l_bargf", "l_bargkh", "tole", "anbarreceiptsell", "par", "dar", "kol", "chek_aman",
                              "chekp_aman"})
            exec(QStringLiteral("UPDATE %1 SET numsanad = NULL").arg(QString::fromLatin1(t)));
        // Limited to the cheques that are sources themselves. Others in chek_p and chek carry a
        // stamp of 1 from SetUp, and clearing it would turn them into new documents and add lines.
        exec("UPDATE chek_p SET numsanad = NULL WHERE code IN (51, 92)");
        exec("UPDATE chek SET numsanad = NULL WHERE num_ch = 91");
        exec("UPDATE name_mo SET numsanad = NULL");
        exec("UPDATE bank SET numsanad = NULL");
        exec("UPDATE kala SET numsanad = NULL");
        exec("UPDATE checkque_daryafti_action SET numsanad = NULL");
        exec("UPDATE checkque_pardakhti_action SET numsanad = NULL");
        // The fee has a stamp apart from its cheque; both must be cleared for the collection to be
        // posted again with its fee.
        exec("UPDATE karmoz SET numsanad = NULL");
    }
    // Gives the voucher as one text of description, debit and credit, in line order and in whole
    // numbers, so a test can compare everything at once. No matching line gives an empty text. A
    // line with a null in one of the three parts is left out, as string_agg skips nulls.
    QString lines(int code, const QString &where = QStringLiteral("true"))
    {
        // The condition must be put in last. It may hold patterns such as '%42%', which a further
        // arg call would take for a place marker.
        return scalar(QStringLiteral("SELECT string_agg(sharh || '|' || bed::numeric(19,0) || '|' || bes::numeric(19,0), ';' ORDER BY code) "
                                     "FROM mo WHERE num = %1 AND %2").arg(code).arg(where)).toString();
    }
    // Checks what must hold for any voucher: a general and a subsidiary account on every line,
    // equal sides, and a header amount equal to the debit sum.
    void expectBalanced(int code)
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (coalesce(codk, 0) = 0 OR coalesce(codm, 0) = 0)")
                             .arg(code)).toInt(), 0);
        // Rules out an empty voucher, whose two sums would both be null and would pass the
        // comparison below as equal empty texts.
        EXPECT_GT(scalar(QStringLiteral("SELECT sum(bed) FROM mo WHERE num = %1").arg(code)).toDouble(), 0);
        // Compared as the server's text, so a small difference is not lost by turning the sums
        // into doubles. The lines are printed when they differ.
        EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bed)::text FROM mo WHERE num = %1").arg(code)).toString(),
                  scalar(QStringLiteral("SELECT sum(bes)::text FROM mo WHERE num = %1").arg(code)).toString())
            << lines(code).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT s.mab = (SELECT sum(bed) FROM mo WHERE num = s.code) FROM sa s WHERE s.code = %1")
                             .arg(code)).toBool(), true);
    }
    // Accounts that the tests compare with: salesTaf and cofferTaf are set early in SetUp, bounced
    // in newModelChequeChains. They stay 0 if SetUp stops before that.
    int salesTaf = 0, cofferTaf = 0, bounced = 0;
};

}

// Posting each kind alone shows that it balances by itself; an error in one kind could be hidden
// by another in the common voucher. The last case posts them together, which shows that they do
// not disturb each other.
TEST_F(DocumentPosting, EveryKindBalancesAloneAndTogether)
{
    QStringList all;
    for (const DocKind &k : kDocKinds)
        all << QString::fromUtf8(k.kind);
    QList<QStringList> cases;
    for (const QString &k : all)
        cases << QStringList{k};
    cases << all;
    for (const QStringList &kinds : cases) {
        SCOPED_TRACE(kinds.join(',').toStdString());
        // Also needed before the first case of the loop does anything, and after it to free what
        // the previous case stamped; otherwise the last case would find nothing left to post.
        unpost();
        const DocPosted p = post(kinds);
        ASSERT_EQ(p.error, "");
        ASSERT_GT(p.code, 0);
        expectBalanced(p.code);
        for (const DocKind &k : kDocKinds) {
            // Kinds outside this case were collected but not marked, so neither a stamp nor a
            // record is expected for them.
            if (!kinds.contains(QString::fromUtf8(k.kind)))
                continue;
            // Besides being stamped, the sources must carry the number of this voucher and not
            // just any number.
            EXPECT_EQ(scalar(QStringLiteral("SELECT bool_and(numsanad = %1) FROM %2").arg(p.code).arg(QString::fromUtf8(k.stamped))).toBool(),
                      true) << k.stamped;
            EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM sabtasnad WHERE num = %1 AND noesanad = '%2'")
                                 .arg(p.code).arg(QString::fromUtf8(k.kind))).toInt(), 0);
        }
        // Nothing of them is collected again.
        exec("DELETE FROM tmpsabtsanad");
        // Collects again without unpost, so the stamps are the only thing that keeps the posted
        // sources out of the list.
        for (const DocKind &k : kDocKinds)
            EXPECT_EQ(darg(k.code), "");
        // Only the posted kinds must be absent; in the cases with a single kind the others are
        // still waiting and are rightly collected.
        for (const QString &k : kinds)
            EXPECT_EQ(listed(k), QList<int>{}) << k.toStdString();
    }
}

// Both sales invoices go into one voucher, so the checks look for texts that carry the invoice
// number or an amount used once.
TEST_F(DocumentPosting, SalesInvoiceLinesAndDescriptions)
{
    const DocPosted p = post({"فاکتور فروش"});
    ASSERT_EQ(p.error, "");
    // The saved invoice: buyer, discount, cash, sales; the cost lines of its warehouse (no stock: 0).
    const QString got = lines(p.code);
    // The second and third literals have no comma between them and form one text. It also checks
    // that the cash line follows the discount line directly.
    for (const char *line : {"بدهکار طبق فاکتور فروش شماره 1|1500|0", "تخفيف فاکتور فروش شماره 1 رضايي|100|0;"
                             "دريافت نقدي طبق فاکتور فروش  1 از : علي رضايي|500|0",
                             "فاکتور فروش شماره 1  علي رضايي|0|1500", "تخفيف فاکتور فروش شماره 1 رضايي|0|100",
                             "پرداخت نقدي به صندوق طبق فاکتور فروش  1|0|500", " بهاي کالاي فروش رفته فاکتور فروش  1|0|0"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(line))) << line << "\n" << got.toStdString();
    // Only the buyer's line of invoice 1 has a debit of 1500, so the amount is enough to find it;
    // number must hold the invoice number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT number FROM mo WHERE num = %1 AND bed = 1500").arg(p.code)).toString(), "1");
    // The sales line must use the detail account from codetaf1 of the invoice header, which
    // saleInvoice filled in after saving.
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod FROM mo WHERE num = %1 AND bes = 1500").arg(p.code)).toInt(), salesTaf);
    // The rich invoice's branches.
    const QStringList expected = {
        "چک دريافتي (71) ملي بازار شماره 9 1402/05/01 از : علي رضايي طبق فاکتور فروش 2|300|0",
        "حواله دريافتي (72) شماره 8 طبق فاکتور فروش 2 توسط علي رضايي|200|0",
        "بانک کارتخوان(4) شماره رسید55 طبق فاکتور فروش 2 توسط علي رضايي|100|0",
        "هزينه ويزيتوري فاکتور فروش 2 توسط علي احمدي|30|0",
        "هزينه کرايه حمل فاکتور 2 توسط علي رضايي|40|0",
        "ماليات بر ارزش افزوده فاكتور فروش شماره 2  علي رضايي غني|100|0",
        "ر|25|0",
        "ثبت در فاکتور فروش 2  علي رضايي نصب|0|200",
        "هزينه ويزيتوري فاکتور فروش 2|0|30",
        "کرايه حمل فاکتور فروش  2|0|40",
        "ماليات بر ارزش افزوده فاكتور فروش شماره 2  علي رضايي غني|0|90",
        "اضافات  فاکتور فروش 2   درآمد  ر|0|10",
        "هزينه تکنسين 2 توسط علي رضايي|0|25",
        "چک دريافتي (91) به شماره الف/24 - ملي - بازار - 1402/11/01 - چ|120|0",
        "چک دريافتي (91) به شماره الف/24 - ملي - بازار - 1402/11/01 - چ|0|120",
    };
    // Searched one by one, so their order in the voucher is left open and a missing line is
    // reported by its own text.
    for (const QString &line : expected)
        EXPECT_TRUE(got.contains(line)) << line.toStdString() << "\n" << got.toStdString();
}

// Cheques that hang on a document have no entry of their own in the posting list. Posting the
// document must stamp them, and the vouchers are made one after another without unpost to show
// that each cheque is taken once.
TEST_F(DocumentPosting, NewModelChequesInsideDocumentsAreStampedWithTheirAccounts)
{
    const DocPosted p = post({"فاکتور فروش"});
    ASSERT_EQ(p.error, "");
    // 120 is the amount of cheque 91 alone, so this finds its debit line. excepted_id is 1 there;
    // in the later tests it is also 1 on lines of a cheque account and 0 on the bank, expense or
    // person opposite.
    EXPECT_EQ(scalar(QStringLiteral("SELECT excepted_id FROM mo WHERE num = %1 AND bed = 120").arg(p.code)).toInt(), 1);
    // Voucher number, debit subsidiary and credit subsidiary in one text; both sides are the same
    // account here, hence the repeated marker.
    EXPECT_EQ(scalar("SELECT numsanad || '|' || idmoeen_bed || '|' || idmoeen_bes FROM checkque_daryafti_action WHERE idcheck = 91").toString(),
              QStringLiteral("%1|%2|%2").arg(p.code).arg(subsidiary));
    // The receipt voucher's cheque is not this voucher's.
    EXPECT_TRUE(scalar("SELECT numsanad FROM checkque_daryafti_action WHERE idcheck = 93").isNull());
    // Posted once: a later voucher of the receipt voucher takes only its own.
    const DocPosted q = post({"سند دريافت"});
    ASSERT_EQ(q.error, "");
    // The pattern fits cheque 91 as well as 93. Two lines therefore mean that only the debit and
    // the credit of 93 came in; four would mean that 91 was posted again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE 'چک دريافتي (9%%'").arg(q.code)).toInt(), 2);
    // The later voucher must not overwrite the stamp of a cheque that was posted before.
    EXPECT_EQ(scalar("SELECT numsanad FROM checkque_daryafti_action WHERE idcheck = 91").toInt(), p.code);
    // Paid cheques: the supplier's in the purchase invoice, the expense's in the payment voucher.
    const DocPosted r = post({"فاکتور خريد", "سند پرداخت"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(lines(r.code, "sharh LIKE 'چک پرداختی (9%'"),
              "چک پرداختی (95) به شماره ب/25 - ملت - مركز - 1402/12/01 - پ|130|0;چک پرداختی (95) به شماره ب/25 - ملت - مركز - 1402/12/01 - پ|0|130;"
              "چک پرداختی (97) به شماره ب/25 - ملت - مركز - 1402/12/01 - پ|130|0;چک پرداختی (97) به شماره ب/25 - ملت - مركز - 1402/12/01 - پ|0|130");
    // Each of the two cheques has two lines, and one of these is flagged, which makes two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE 'چک پرداختی (9%%' AND excepted_id = 1").arg(r.code)).toInt(), 2);
    // Counts steps 96 and 98: both must have the new voucher number and an account filled in.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM checkque_pardakhti_action WHERE numsanad = %1 AND idmoeen_bed > 0").arg(r.code)).toInt(), 2);
    expectBalanced(r.code);
}

TEST_F(DocumentPosting, ASpendingStepOfAnInvoicePostedEarlierGoesIntoTheNextVoucher)
{
    // Adds a received cheque of person 6 that is spent to person 5 in purchase invoice 11. Type 17
    // says that the document number is a purchase invoice. Called once before and once after that
    // invoice is posted.
    const auto spend = [&](int cheque, int step) {
        ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti", {{"idcheck", cheque}, {"codepayingperson", 6}, {"mabcheck", 140.0},
                                                                      {"seriesnumber", "ج"}, {"checknumber", "26"}, {"bankname", "ملي"},
                                                                      {"shobename", "بازار"}, {"duedate", "1402/12/05"}, {"isavaldoreh", 0}}));
        ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_resid", {{"idresid", step}, {"typeresid", 17}, {"idsanadforeignkey", 11},
                                                                            {"dateresid", "1402/02/03"}, {"description", "خرج"},
                                                                            {"idperson", 5}, {"idmoeinperson", 0}, {"idtaf2", 0}}));
        ASSERT_TRUE(insertRow(mainConnection(), "checkque_daryafti_action", {{"idresid", step}, {"idcheck", cheque}}));
    };
    spend(101, 102);
    const DocPosted p = post({"فاکتور خريد"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code, "sharh LIKE 'خرج چک دريافتي (101)%'"),
              "خرج چک دريافتي (101) به شماره ج/26 - ملي - بازار - 1402/02/03 - خرج|140|0;"
              "خرج چک دريافتي (101) به شماره ج/26 - ملي - بازار - 1402/02/03 - خرج|0|140");
    expectBalanced(p.code);
    // A second spending step of the same invoice, saved after its voucher: the next voucher takes it.
    spend(103, 104);
    exec("DELETE FROM tmpsabtsanad");
    // Production has nothing to do with the purchase invoice. It is posted to show that a voucher
    // of another kind still picks up the spending step left behind by the posted invoice.
    const DocPosted q = post({"توليد"});
    ASSERT_EQ(q.error, "");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE 'خرج چک دريافتي (103)%%'").arg(q.code)).toInt(), 2);
    // The step posted with the invoice must not come a second time, even though its invoice is the
    // same.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE 'خرج چک دريافتي (101)%%'").arg(q.code)).toInt(), 0);
    EXPECT_EQ(scalar("SELECT numsanad FROM checkque_daryafti_action WHERE idcheck = 103").toInt(), q.code);
    expectBalanced(q.code);
}

// Posts a choice of the chains in one voucher and checks the accounts on both sides. The bounce of
// cheque 202 is deliberately not among the kinds, so what follows it must work from the recorded
// step and not from a posted one.
TEST_F(DocumentPosting, NewModelChequesMovingOnTheirOwn)
{
    const DocPosted p = post({"واگذاری به بانک", "وصول بانکی چک جدید", "وصول نقدی چک جدید", "خرج چک جدید", "چک مسترد شده جدید",
                              "چک منتقل شده جدید", "چک دريافتي اول دوره جدید", "چک پرداختی اول دوره جدید"});
    ASSERT_EQ(p.error, "");
    expectBalanced(p.code);
    // Gives an account column, debit, credit and excepted_id for the lines whose description fits.
    // The column is the subsidiary by default, or the detail with cod. The pattern goes in last,
    // so its percent signs are not taken for markers.
    const auto line = [&](const char *like, const char *column = "codm") {
        return scalar(QStringLiteral("SELECT string_agg(%1::text || '|' || bed::numeric(19,0) || '|' || bes::numeric(19,0) || '|' "
                                     "|| excepted_id, ';' ORDER BY code) FROM mo WHERE num = %2 AND sharh LIKE '%3'")
                          .arg(QLatin1String(column)).arg(p.code).arg(QString::fromUtf8(like)))
            .toString();
    };
    const QString sub = QString::number(subsidiary), bad = QString::number(bounced);
    // Handed to a bank from the cash box, and after bouncing from the bounced cheques' account.
    EXPECT_EQ(line("چک دريافتي واگذاری به بانک (201)%"), sub + "|1000|0|1;" + sub + "|0|1000|1");
    // The credit is on the bounced account because step 313 follows the bounce 312; for cheque 201
    // above the same step credits the common subsidiary.
    EXPECT_EQ(line("چک دريافتي واگذاری به بانک (202)%"), sub + "|2000|0|1;" + bad + "|0|2000|1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT sharh FROM mo WHERE num = %1 AND sharh LIKE '%%(201)%%' AND bed = 1000 AND sharh LIKE 'چک%%'")
                         .arg(p.code)).toString(),
              "چک دريافتي واگذاری به بانک (201) به شماره و/201 - ملي - بازار - 1402/02/20 - گ");
    // Collected by the bank with the bank's fee; the fee is stamped.
    EXPECT_EQ(line("وصول چک دريافتي (201)%", "cod"), scalar("SELECT codtaf FROM bank WHERE code = 3").toString() + "|1000|0|0;"
                                                      + scalar("SELECT codetaf FROM name_mo WHERE code = 5").toString() + "|0|1000|1");
    // The fee adds two lines of 50, neither of them flagged as a cheque line.
    EXPECT_EQ(line("كارمزد بانكي%"), sub + "|50|0|0;" + sub + "|0|50|0");
    EXPECT_EQ(scalar("SELECT numsanad FROM karmoz WHERE code = 901").toInt(), p.code);
    // Cashed into the cash box: its detail and second detail.
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod || '|' || taf2 FROM mo WHERE num = %1 AND sharh LIKE 'وصول نقدی چک دريافتي (204)%%' "
                                    "AND bed > 0").arg(p.code)).toString(),
              QStringLiteral("%1|77").arg(cofferTaf));
    // Spent to an expense; a spent cheque taken back from the person it went to.
    EXPECT_EQ(line("خرج چک دريافتي (203)%", "cod"), scalar("SELECT codtaf FROM hazen WHERE code = 21").toString() + "|3000|0|0;"
                                                   + scalar("SELECT codetaf FROM name_mo WHERE code = 5").toString() + "|0|3000|1");
    // The payer's detail is debited with the flag of a cheque, as the cheque is back in hand;
    // person 7, who had it, is credited without the flag.
    EXPECT_EQ(line("استرداد خرج چک دريافتي%(205)%", "cod"), scalar("SELECT codetaf FROM name_mo WHERE code = 5").toString() + "|5000|0|1;"
                                                          + scalar("SELECT codetaf FROM name_mo WHERE code = 7").toString() + "|0|5000|0");
    // Moved from a bank to the cash box; opening cheques against one line of opening cheques.
    EXPECT_EQ(line("انتقال چک دريافتي  (207)%"), sub + "|7000|0|1;" + sub + "|0|7000|1");
    // (207 at a bank, 209 at the cash box, 210 bounced.)
    EXPECT_EQ(line("چک دريافتي اول دوره (210)%"), bad + "|1100|0|1");
    // The pattern "(20" takes in 207 and 209 but not 210, which is checked above because it goes
    // to the bounced account.
    EXPECT_EQ(line("چک دريافتي اول دوره (20%"), sub + "|7000|0|1;" + sub + "|9000|0|1");
    // One balancing line for the three opening cheques: 7000 + 9000 + 1100 = 17100.
    EXPECT_EQ(line("چک های اول دوره دریافتنی جدید"), sub + "|0|17100|0");
    EXPECT_EQ(line("چک های پرداختنی اول دوره جدید"), sub + "|600|0|0");
    EXPECT_EQ(line("چک پرداختی اول دوره (402)%"), sub + "|0|600|1");
    // The account must also be written into the action row, not only into the voucher line.
    EXPECT_EQ(scalar("SELECT idmoeen_bed FROM checkque_daryafti_action WHERE idresid = 391").toInt(), bounced);
    // The collection records the bank's cheques against the cash box; opening steps record their
    // opening side with details 0.
    EXPECT_EQ(scalar("SELECT idtaf_bed || '|' || idmoeen_bes FROM checkque_daryafti_action WHERE idresid = 303").toString(),
              scalar("SELECT codtaf FROM bank WHERE code = 3").toString() + "|" + sub);
    // The opening side has no person or bank behind it, so the details are stored as 0 and not as
    // null.
    EXPECT_EQ(scalar("SELECT idtaf_bes || '|' || idtaf2_bes FROM checkque_daryafti_action WHERE idresid = 381").toString(), "0|0");
    EXPECT_EQ(scalar("SELECT idtaf_bed FROM checkque_pardakhti_action WHERE idresid = 511").toInt(), 0);
    // Posted once: the same kinds again find nothing to post.
    EXPECT_EQ(post({"واگذاری به بانک", "وصول بانکی چک جدید"}).error, "هيچ سندي براي ثبت انتخاب نشده است");
}

// Compares the whole voucher, so an extra line or a changed order fails too. Persons, bank, cash
// box, goods and cheques each come with their own balancing lines.
TEST_F(DocumentPosting, OpeningBalancesAgainstTheOpeningAccounts)
{
    const DocPosted p = post({"اشخاص اول دوره", "بانک اول دوره", "صندوق اول دوره", "کالا اول دوره", "چک دريافتي اول دوره",
                              "چک پرداختي اول دوره"});
    ASSERT_EQ(p.error, "");
    expectBalanced(p.code);
    // Person 7's side names neither debtor nor creditor: stamped, but no line.
    EXPECT_EQ(lines(p.code), "اشخاص اول دوره5|100|0;اشخاص اول دوره|0|100;اشخاص اول دوره6|0|200;اشخاص اول دوره|200|0;"
                             "بانک اول دوره3|300|0;بانک اول دوره|0|300;صندوق اول دوره|400|0;صندوق اول دوره|0|400;"
                             "کالا اول دوره|0|500;کالا اول دوره|0|250;کالا اول دوره|500|0;کالا اول دوره|250|0;"
                             "چک دريافتي اول دوره 91 ملي بازار 31 1402/05/01|700|0;اسناد دريافتي اول دوره|0|700;"
                             "چک پرداختي اول دوره 92 ملت مركز 32 1402/06/01|0|800;اسناد پرداختي اول دوره|800|0");
    // Left without a stamp, this person would be collected again for every later voucher.
    EXPECT_EQ(scalar("SELECT numsanad FROM name_mo WHERE code = 7").toInt(), p.code);
    // The line and its balancing line can share one description, as for the cash box, so the debit
    // condition picks the wanted one.
    const auto at = [&](const char *sharh, const char *column) {
        return scalar(QStringLiteral("SELECT %1 FROM mo WHERE num = %2 AND sharh = '%3' AND bed > 0")
                          .arg(QLatin1String(column)).arg(p.code).arg(QString::fromUtf8(sharh)));
    };
    EXPECT_EQ(at("اشخاص اول دوره5", "cod"), scalar("SELECT codetaf FROM name_mo WHERE code = 5"));
    EXPECT_EQ(at("بانک اول دوره3", "cod"), scalar("SELECT codtaf FROM bank WHERE code = 3"));
    // The second detail is 0, although number 77 exists for this account: the opening row names
    // none.
    EXPECT_EQ(at("صندوق اول دوره", "cod || '|' || taf2").toString(), QStringLiteral("%1|0").arg(cofferTaf));
    // A debtor whose group has no subsidiary writes neither its line nor its share of the pairing line.
    unpost();
    // Without a group there is no subsidiary for person 5. The balancing credit of 100 must go
    // with the line, or the voucher would not balance; the 200 of person 6 stays on both sides.
    exec("UPDATE name_mo SET gcod = NULL WHERE code = 5");
    const DocPosted q = post({"اشخاص اول دوره"});
    ASSERT_EQ(q.error, "");
    EXPECT_EQ(lines(q.code), "اشخاص اول دوره6|0|200;اشخاص اول دوره|200|0");
}

// Each of the four steps writes a debit and a credit with the same text, so the trust cheques
// balance by themselves.
TEST_F(DocumentPosting, TrustChequesInMemorandumAccounts)
{
    const DocPosted p = post({"چک دریافتی انتظامی", "عودت چک دریافتی انتظامی", "چک پرداختی انتظامی", "استرداد چک پرداختی انتظامی"});
    ASSERT_EQ(p.error, "");
    expectBalanced(p.code);
    EXPECT_EQ(lines(p.code), "چک دريافتي انتظامی(208) به شماره و/208 - ملي - بازار - 1402/02/20 - گ|8000|0;"
                             "چک دريافتي انتظامی(208) به شماره و/208 - ملي - بازار - 1402/02/20 - گ|0|8000;"
                             "عودت چک دريافتي انتظامی(208) به شماره و/208 - ملي - بازار - 1402/02/20 - گ|8000|0;"
                             "عودت چک دريافتي انتظامی(208) به شماره و/208 - ملي - بازار - 1402/02/20 - گ|0|8000;"
                             "چک پرداختی انتظامی(401) به شماره ی/401 - ملت - مركز - 1402/02/21 - ش|500|0;"
                             "چک پرداختی انتظامی(401) به شماره ی/401 - ملت - مركز - 1402/02/21 - ش|0|500;"
                             "استرداد چک پرداختی انتظامی (401) به شماره ی/401 - ملت - مركز - 1402/02/21 - ش|500|0;"
                             "استرداد چک پرداختی انتظامی (401) به شماره ی/401 - ملت - مركز - 1402/02/21 - ش|0|500");
    // Receipt and return both have a debit of 8000. Ordering by code takes the first, the receipt,
    // whose debit stands on the payer.
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod FROM mo WHERE num = %1 AND bed = 8000 ORDER BY code LIMIT 1").arg(p.code)),
              scalar("SELECT codetaf FROM name_mo WHERE code = 5"));
    EXPECT_EQ(scalar("SELECT idtaf_bed FROM checkque_pardakhti_action WHERE idresid = 501"),
              scalar("SELECT codetaf FROM name_mo WHERE code = 5"));
}

TEST_F(DocumentPosting, GuaranteeInvoiceAndPurchaseDiscountsBySoftwareType)
{
    // Removes the rich invoice so that the lines found below can come from invoice 1 alone.
    exec("DELETE FROM fact WHERE numfact = 2");
    // 1400 is the invoice of 1500 less its discount of 100, now owed by the guarantee company,
    // person 6, while the customer's part is 0.
    exec("UPDATE fact SET mabmoshtari = 0, mabgaranti = 1400, abemasrafi = 6 WHERE numfact = 1");
    // Software type 9 with nothing paid by the customer: only the guarantee company's line.
    DocPosted p = post({"فاکتور فروش"}, 9);
    ASSERT_EQ(p.error, "");
    // The pattern would also find a buyer's line, so the single result shows that none was written
    // for the customer's zero.
    EXPECT_EQ(lines(p.code, "sharh LIKE '%گارانتي%' OR sharh LIKE 'بدهکار%'"),
              " بابت مبلغ پرداختي شرکت گارانتي طبق فاکتور فروش شماره1|1400|0");
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod FROM mo WHERE num = %1 AND bed = 1400").arg(p.code)),
              scalar("SELECT codetaf FROM name_mo WHERE code = 6"));
    // A 10 % line discount on 1,000: kept inside the amount by types 3, 4 and 8, deducted otherwise.
    for (const auto &[noe, net] : {std::pair{0, "900"}, std::pair{3, "1000"}, std::pair{4, "1000"}, std::pair{8, "1000"}, std::pair{1, "900"}}) {
        SCOPED_TRACE(noe);
        // The same purchase invoice is posted again for every software type; without this the
        // second round would find it stamped.
        unpost();
        p = post({"فاکتور خريد"}, noe);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(lines(p.code, "sharh LIKE 'فاكتور خريد شماره%'"), QStringLiteral("فاكتور خريد شماره 11  علي رضايي  بابت خريد|%1|0").arg(net));
        // The other side must follow the net amount, so the voucher has to balance with 900 as
        // well as with 1000.
        expectBalanced(p.code);
    }
}

// With typ 1 the cost of goods and stock lines must be missing. The same return is then posted
// with typ 0 to show that these lines do appear otherwise and the empty result is not due to a
// wrong pattern.
TEST_F(DocumentPosting, PeriodicInventoryWritesNoCostLines)
{
    const DocPosted p = post({"فاکتور فروش", "برگشت از فروش"}, 0, 1);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code, "sharh LIKE '%بهاي کالاي%' OR sharh LIKE '%موجودي کالا%'"), "");
    expectBalanced(p.code);
    unpost();
    const DocPosted q = post({"برگشت از فروش"});
    // Two pieces at a return cost of 40 give 80, credited to the cost of goods and debited to
    // stock.
    EXPECT_EQ(lines(q.code, "sharh LIKE '%بهاي کالاي%' OR sharh LIKE '%موجودي کالا%'"),
              " بهاي کالاي فروش رفته فاکتور برگشت از فروش  21|0|80; موجودي کالا|80|0");
}

TEST_F(DocumentPosting, PaymentToAnExpenseNamesTheExpense)
{
    const DocPosted p = post({"سند پرداخت"});
    ASSERT_EQ(p.error, "");
    // Four lines: 30 in cash and 10 by transfer, both as debits on the expense and then as
    // credits. The document number 42 appears in each, which is what the pattern relies on.
    EXPECT_EQ(lines(p.code, "sharh LIKE '%42%'"),
              "سند پرداخت شماره  42 اجاره|30|0;حواله پرداختي (45) به هزينه شماره حواله 14_1402/02/09 طبق سند پرداخت 42_ح|10|0;"
              "پرداخت ، طبق سند پرداخت شماره 42 به : هزينه اجاره|0|30;"
              "حواله پرداختي (45) به هزينه شماره حواله 14_1402/02/09 طبق سند پرداخت 42_ح|0|10");
    // arg fills only the marker with the lowest number, so %41 in the pattern stays as it is. The
    // four lines are the cash and the cheque of voucher 41, each on two sides.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE '%41%'").arg(p.code)).toInt(), 4);
}

// Takes one received document and one returned paid document, so both tables and both values of va
// are covered. The amounts 33 and 44 tell them apart.
TEST_F(DocumentPosting, TrustDocumentsInMemorandumAccounts)
{
    const DocPosted p = post({"امانتی دریافتی", "برگشت امانتی پرداختی"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code), "سند امانتی دریافتی شماره  (61)  به شماره 23 توسط علي رضايي|33|0;"
                             "سند امانتی دریافتی شماره  (61)  به شماره 23 توسط علي رضايي|0|33;"
                             "برگشت سند امانتی پرداختی شماره  (64)  به شماره 23 توسط علي رضايي|44|0;"
                             "برگشت سند امانتی پرداختی شماره  (64)  به شماره 23 توسط علي رضايي|0|44");
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod FROM mo WHERE num = %1 AND bed = 33").arg(p.code)),
              scalar("SELECT codetaf FROM name_mo WHERE code = 5"));
}

TEST_F(DocumentPosting, KindsNotPostedYetKeepTheirBoxesDisabled)
{
    // Works on the form itself and posts nothing. FormCreate comes first, since the boxes are set
    // and read after it.
    Tsanadauto form;
    form.FormCreate();
    for (const char *box : {"Bime_CHX", "khodro_kharid", "tamirat", "Ajans", "chproject"}) {
        form.setBox(QString::fromLatin1(box), true);
        // setBox was told to tick the box, yet it must stay unticked, so these kinds cannot be
        // chosen for posting.
        EXPECT_FALSE(form.checked(QString::fromLatin1(box))) << box;
    }
    // The counterpart to the loop above: if setBox had no effect at all, that loop would pass
    // anyway, and this one would fail.
    for (const char *box : {"Tolid_CHX", "PerInf_CHX", "kala_aval_ch", "Bank_CHX", "sandogh_a_ch", "ChekAval_CHX", "ChekpAval_CHX"}) {
        form.setBox(QString::fromLatin1(box), true);
        EXPECT_TRUE(form.checked(QString::fromLatin1(box))) << box;
    }
}
