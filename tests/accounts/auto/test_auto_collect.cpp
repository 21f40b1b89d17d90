// Darg's collecting codes on the real database: for each kind, rows written as its writer writes
// them; the date code, the number code and the code without a limit each list exactly the unposted
// rows in range; a second call lists nothing twice; letters match one case or both as the kind says.
#include "AutoFixture.h"
#include "core/db/Connections.h"

#include <functional>

using namespace kdtest;

namespace {

// Writes one document of the kind: its number (also its range key), date, and whether a voucher
// already holds it.
using Writer = std::function<bool(int number, const QString &date, bool posted)>;

// NULL marks a document without a voucher; 9 is the voucher number given to posted ones.
QVariant mark(bool posted) { return posted ? QVariant(9) : QVariant(); }

bool row(const QString &table, More columns) { return insertRow(mainConnection(), table, columns); }

// Writes a ledger row for the kinds kept in kol. columns is a copy, so adding the shared fields
// does not alter the caller's table of cases.
bool kolRow(int number, const QString &date, bool posted, More columns)
{
    columns.insert("num_kol", number);
    columns.insert("date1", date);
    columns.insert("numsanad", mark(posted));
    columns.insert("sharh", "شرح");
    return row("kol", columns);
}

// Ties a kind text to its collecting codes and to the function that writes a matching document.
struct KindCase {
    const char *kind;
    // The position decides which limits the test passes, so the order matters and is not
    // ascending: for "هزينه" 41 takes dates, 40 numbers and 42 nothing.
    int codes[3];   // date, number, none
    Writer write;
};

class Collecting : public AutoTest {
protected:
    // The base runs first because it empties coding_bazagani, which completeRoles() then fills.
    // Without the roles, codes other than those for sales invoices would stop with the error for
    // incomplete roles.
    void SetUp() override
    {
        AutoTest::SetUp();
        completeRoles();
        // kol is missing here because the base has already emptied it.
        for (const char *t : {"fact", "list_kharid", "dar", "par", "l_bargf", "dara", "name_mo", "bank", "gest", "chek_aman",
                              "checkque_daryafti", "checkque_daryafti_resid", "checkque_daryafti_action", "hazineproject"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
};

// Built on the first call and then shared. Each writer must use n as the key the number limit
// compares and d as the date the date limit compares, under whatever column names its table has.
const QList<KindCase> &kindCases()
{
    static const QList<KindCase> cases = {
        {"فاکتور فروش", {0, 1, 9}, [](int n, const QString &d, bool p) {
             return row("fact", {{"numfact", n}, {"date1", d}, {"codename", 5}, {"mabkol", "100"}, {"codemf", 7}, {"numsanad", mark(p)}});
         }},
        {"فاکتور خريد", {2, 3, 10}, [](int n, const QString &d, bool p) {
             return row("list_kharid", {{"numkh", n}, {"date1", d}, {"codename", 5}, {"mabkol", "100"}, {"numsanad", mark(p)}});
         }},
        {"سند دريافت", {13, 14, 15}, [](int n, const QString &d, bool p) {
             return row("dar", {{"code", n}, {"date1", d}, {"cod_name", 5}, {"mab", "10"}, {"numsanad", mark(p)}});
         }},
        {"سند پرداخت", {16, 17, 18}, [](int n, const QString &d, bool p) {
             return row("par", {{"code", n}, {"date1", d}, {"cod_name", 5}, {"mab", "10"}, {"saha", 0}, {"numsanad", mark(p)}});
         }},
        {"برگشت از فروش", {29, 30, 28}, [](int n, const QString &d, bool p) {
             return row("l_bargf", {{"codbr", n}, {"date1", d}, {"codn", 5}, {"mabkol", "100"}, {"mabtakh", "10"}, {"numsanad", mark(p)}});
         }},
        {"ساير درآمدها", {32, 33, 31}, [](int n, const QString &d, bool p) {
             return row("dara", {{"code", n}, {"date1", d}, {"hasel", 3}, {"mab", "10"}, {"va", 0}, {"type", "a"}, {"numsanad", mark(p)}});
         }},
        {"اشخاص اول دوره", {70, 72, 71}, [](int n, const QString &d, bool p) {
             // The person is the document here: its own code is the number and datestart the date.
             return row("name_mo", {{"code", n}, {"datestart", d}, {"name", "شخص"}, {"man_f", "50"}, {"mah_f", "بدهکار"}, {"numsanad", mark(p)}});
         }},
        {"بانک اول دوره", {73, 74, 75}, [](int n, const QString &d, bool p) {
             return row("bank", {{"code", n}, {"dateaval", d}, {"name", "بانک"}, {"mog_f", "50"}, {"numsanad", mark(p)}});
         }},
        {"اقساط دريافتي", {91, 92, 93}, [](int n, const QString &d, bool p) {
             return row("gest", {{"code", n}, {"date1", d}, {"codp", 5}, {"mab", "10"}, {"va", "2"}, {"numsanad", mark(p)}});
         }},
        // Trust documents select by the person under the number limit.
        {"امانتی دریافتی", {151, 152, 153}, [](int n, const QString &d, bool p) {
             // The list shows code while the number limit compares codp. Giving both the value n
             // lets this kind share the expected lists of the others.
             return row("chek_aman", {{"code", n}, {"codp", n}, {"date1", d}, {"mab", "10"}, {"va", "1"}, {"numsanad", mark(p)}});
         }},
        {"هزينه", {41, 40, 42}, [](int n, const QString &d, bool p) {
             // noa and va must be lower-case h; the letter test below shows that upper case is not
             // collected.
             return kolRow(n, d, p, {{"noa", "h"}, {"va", "h"}, {"cod_n", -1}, {"n_sanad", 4}, {"bed", "10"}});
         }},
        {"وصول نقدي چك دريافتي", {43, 44, 45}, [](int n, const QString &d, bool p) {
             return kolRow(n, d, p, {{"noa", "s"}, {"va", "b"}, {"codkol", -4}, {"n_sanad", 5}, {"cod_n", n}, {"bed", "10"}});
         }},
        {"برگشت چك به مشتري", {55, 56, 57}, [](int n, const QString &d, bool p) {
             return kolRow(n, d, p, {{"noa", "m"}, {"va", "z"}, {"n_sanad", 0}, {"cod_n", n}, {"codkol", 5}, {"bed", "10"}});
         }},
        {"رجيستري", {118, 119, 120}, [](int n, const QString &d, bool p) {
             // n goes into both num_kol and n_sanad here; a later test gives them different values
             // to tell them apart.
             return kolRow(n, d, p, {{"noa", "ژ"}, {"va", "ژ"}, {"n_sanad", n}, {"codkol", 5}, {"bes", "10"}});
         }},
        {"واگذاری به بانک", {169, 170, 171}, [](int n, const QString &d, bool p) {
             // One document spans three tables: the cheque, the receipt that carries type and
             // date, and the action row that links them and holds the voucher number. Unposted is
             // written as 0 here, not NULL. The && chain stops at the first insert that fails.
             return row("checkque_daryafti", {{"idcheck", n}, {"codepayingperson", 5}, {"mabcheck", 25.0}, {"isavaldoreh", 0}})
                    && row("checkque_daryafti_resid", {{"idresid", n}, {"typeresid", 2}, {"dateresid", d}, {"description", "بانک"}})
                    && row("checkque_daryafti_action", {{"idresid", n}, {"idcheck", n}, {"numsanad", p ? QVariant(9) : QVariant(0)}});
         }},
        {"خروج کالا به پروژه", {211, 212, 213}, [](int n, const QString &d, bool p) {
             // num_sanad is the document's own number and numsanad its voucher; the names differ
             // only by the underscore.
             return row("hazineproject", {{"num_sanad", n}, {"date", d}, {"percode", 5}, {"cost", "10"}, {"factorcode", 1}, {"numsanad", mark(p)}});
         }},
    };
    return cases;
}

}

// Writes three documents per kind and runs each code against them, so a new entry in kindCases()
// is covered without further code.
TEST_F(Collecting, EachCodeListsTheUnpostedDocumentsInItsRange)
{
    for (const KindCase &k : kindCases()) {
        SCOPED_TRACE(k.kind);
        // Several kinds write to kol with the same numbers, so rows of the previous kind must go
        // first. The other tables serve one kind each.
        exec("DELETE FROM kol");
        // Inside both ranges: its date lies between 1402/01/01 and 1402/03/01, and 101 between 100
        // and 103.
        ASSERT_TRUE(k.write(101, "1402/02/01", false));
        // Also inside both ranges, so only its voucher can keep it off the list.
        ASSERT_TRUE(k.write(102, "1402/02/02", true));    // in a voucher already
        // Appears only under the code without a limit, which is why that one expects 101 and 105.
        ASSERT_TRUE(k.write(105, "1402/05/01", false));   // outside both ranges
        struct Limit { int code; const char *d1, *d2; QList<int> expected; };
        for (const Limit &l : {Limit{k.codes[0], "1402/01/01", "1402/03/01", {101}}, Limit{k.codes[1], "100", "103", {101}},
                               Limit{k.codes[2], "", "", {101, 105}},
                               // a range whose start is after its end lists nothing
                               Limit{k.codes[0], "1402/03/01", "1402/01/01", {}}, Limit{k.codes[1], "103", "100", {}}}) {
            SCOPED_TRACE(l.code);
            // Cleared for each limit but not between the two calls below, so a duplicate would
            // show up as 101, 101.
            exec("DELETE FROM tmpsabtsanad");
            EXPECT_EQ(darg(l.code, l.d1, l.d2), "");
            EXPECT_EQ(listed(k.kind), l.expected);
            // A second call lists nothing twice.
            EXPECT_EQ(darg(l.code, l.d1, l.d2), "");
            EXPECT_EQ(listed(k.kind), l.expected);
        }
    }
}

// Varies only the letters of noa and va, with every row unposted and collected without a limit, so
// the letters alone decide whether it is listed.
TEST_F(Collecting, LettersMatchOneCaseOrBothAsTheKindTestsThem)
{
    // kind serves only to label failures; listed is the expected outcome and not the fixture's
    // method of that name.
    struct Case { const char *kind; int code; More columns; bool listed; };
    const Case cases[] = {
        // "هزينه" tests noa and va exactly: an upper-case row is not an expense document.
        {"هزينه", 42, {{"noa", "h"}, {"va", "h"}, {"cod_n", -1}, {"bed", "1"}}, true},
        {"هزينه", 42, {{"noa", "h"}, {"va", "H"}, {"cod_n", -1}, {"bed", "1"}}, false},
        {"هزينه", 42, {{"noa", "H"}, {"va", "h"}, {"cod_n", -1}, {"bed", "1"}}, false},
        // Returned cheques match z and Z, m and M.
        {"برگشت چك به مشتري", 57, {{"noa", "m"}, {"va", "z"}, {"n_sanad", 0}, {"bed", "1"}}, true},
        {"برگشت چك به مشتري", 57, {{"noa", "M"}, {"va", "Z"}, {"n_sanad", 0}, {"bed", "1"}}, true},
        // Cheques cashed at the box: va b exactly.
        {"وصول نقدي چك دريافتي", 45, {{"noa", "s"}, {"va", "B"}, {"codkol", -4}, {"n_sanad", 5}, {"bed", "1"}}, false},
        {"وصول نقدي چك دريافتي", 45, {{"noa", "S"}, {"va", "b"}, {"codkol", -4}, {"n_sanad", 5}, {"bed", "1"}}, false},
        // Old-model paid cheques cashed: noa d exactly, va p, v or d in either case.
        {"وصول چك پرداختي", 51, {{"noa", "d"}, {"va", "P"}, {"cod_n", -3}, {"bes", "1"}}, true},
        {"وصول چك پرداختي", 51, {{"noa", "d"}, {"va", "V"}, {"cod_n", -3}, {"bes", "1"}}, true},
        {"وصول چك پرداختي", 51, {{"noa", "D"}, {"va", "p"}, {"cod_n", -3}, {"bes", "1"}}, false},
        // Car sales: noa M in either case.
        {"فروش خودرو", 108, {{"noa", "m"}, {"va", "%"}, {"cod_n", 2}, {"bed", "1"}}, true},
        {"فروش خودرو", 108, {{"noa", "M"}, {"va", "%"}, {"cod_n", 2}, {"bed", "1"}}, true},
    };
    int n = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.kind, c.columns.value("noa").toString(), c.columns.value("va").toString()).toStdString());
        // Each case stands alone with one ledger row and an empty list, so the count can be
        // compared with 0 or 1.
        exec("DELETE FROM kol");
        exec("DELETE FROM tmpsabtsanad");
        // The first case gets number 501, and no number is used twice.
        ASSERT_TRUE(kolRow(++n, "1402/02/01", false, c.columns));
        EXPECT_EQ(darg(c.code), "");
        // Counts rows of every kind, so a row wrongly listed under another kind fails the test
        // too.
        EXPECT_EQ(listedRows(), c.listed ? 1 : 0);
    }
}

TEST_F(Collecting, KindTextsAreTheDocumentsNamesLetterForLetter)
{
    // Arabic kaf (U+0643) and yeh (U+064A) where the names use them, Persian ones elsewhere.
    struct Case { int step; int ord; const char16_t *text; };
    // Written as code points because the Arabic and Persian letters look alike in an editor. The
    // third text mixes them: U+064A in its middle word and U+06CC in its last.
    for (const Case &c : {Case{1, 1, u"\u0641\u0627\u06a9\u062a\u0648\u0631 \u0641\u0631\u0648\u0634"},
                          Case{13, 1, u"\u0643\u0627\u0631\u0645\u0632\u062f \u0628\u0627\u0646\u0643\u064a"},
                          Case{4, 2, u"\u0686\u06a9 \u062f\u0631\u064a\u0627\u0641\u062a\u064a \u062c\u062f\u06cc\u062f"}}) {
        SCOPED_TRACE(c.step);
        // step and ord together pick out one kind text.
        EXPECT_EQ(scalar(QStringLiteral("SELECT noesanad FROM auto_voucher_kinds WHERE step = %1 AND ord = %2").arg(c.step).arg(c.ord)).toString(),
                  QString::fromUtf16(c.text));
    }
    // Every code a kind answers is a code of exactly one step.
    EXPECT_EQ(scalar("SELECT count(DISTINCT step) FROM auto_voucher_kinds").toInt(), 70);
}

TEST_F(Collecting, ProjectCostRowsTakeTheirInvoiceOutOfTheSalesInvoices)
{
    ASSERT_TRUE(row("fact", {{"numfact", 7}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "10"}}));
    ASSERT_TRUE(row("fact", {{"numfact", 8}, {"date1", "1402/02/01"}, {"codename", 5}, {"mabkol", "10"}}));
    // factorcode 7 ties this cost document to invoice 7.
    ASSERT_TRUE(row("hazineproject", {{"num_sanad", 3}, {"date", "1402/02/01"}, {"percode", 5}, {"cost", "10"}, {"factorcode", 7}}));
    // Runs before the project costs are collected, so the exclusion rests on the stored
    // hazineproject row and not on what the list already holds.
    EXPECT_EQ(darg(9), "");
    EXPECT_EQ(darg(213), "");
    // Invoice 7 is unposted but left out because of the cost row; 8 has none and stays.
    EXPECT_EQ(listed("فاکتور فروش"), QList<int>{8});
    // The second call adds to the list without removing the sales invoice.
    EXPECT_EQ(listed("خروج کالا به پروژه"), QList<int>{3});
}

TEST_F(Collecting, KindsThatDifferUnderTheirLimits)
{
    // Opening stock of goods: the date limit does not restrict it (code 144 serves both).
    exec("DELETE FROM kardex_an");
    exec("DELETE FROM kala WHERE code = 77");
    ASSERT_TRUE(add(Goods{.code = 77, .name = "کالا"}));
    // Dated 1390, far outside the range asked for below, so it can be listed only if the date
    // limit is not applied.
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 77, .codanbar = 1, .megv = 2, .mabv = "40", .codename = 0, .numfk = 0,
                          .date1 = "1390/01/01", .sharh = "موجودي اول دوره"}));
    EXPECT_EQ(darg(144, "1402/01/01", "1402/01/02"), "");
    // The listed number is the code of the goods, not that of a stock row.
    EXPECT_EQ(listed("کالا اول دوره"), QList<int>{77});
    // The amount is mabv itself: 40, not megv times mabv, which would be 80. It reads back with
    // four decimals.
    EXPECT_EQ(scalar("SELECT mablagh FROM tmpsabtsanad WHERE numsanad = 77").toString(), "40.0000");

    // Registries: the date code writes the ledger account, the others the document number.
    exec("DELETE FROM kol");
    // Document 40, n_sanad 9 and ledger account 33 all differ, so the value found in codeshakhs
    // shows which column it came from.
    ASSERT_TRUE(kolRow(40, "1402/02/01", false, {{"noa", "ژ"}, {"va", "ژ"}, {"n_sanad", 9}, {"codkol", 33}, {"bes", "5"}}));
    exec("DELETE FROM tmpsabtsanad");
    EXPECT_EQ(darg(118, "1402/01/01", "1402/03/01"), "");
    EXPECT_EQ(scalar("SELECT codeshakhs FROM tmpsabtsanad").toInt(), 33);
    // Needed because scalar() reads just the first row, which could otherwise be the one left by
    // code 118.
    exec("DELETE FROM tmpsabtsanad");
    EXPECT_EQ(darg(120), "");
    EXPECT_EQ(scalar("SELECT codeshakhs FROM tmpsabtsanad").toInt(), 9);

    // A returned trust document stays listable until it has a voucher and a posting record.
    exec("DELETE FROM chek_aman");
    const QString kind = QStringLiteral("برگشت امانتی دریافتی");
    // Voucher number 4 is already set but sabtasnad has no record of it, and that alone does not
    // take the document off the list. va "2" makes it a returned one; the received ones in
    // kindCases() carry "1".
    ASSERT_TRUE(row("chek_aman", {{"code", 6}, {"codp", 5}, {"date1", "1402/02/01"}, {"mab", "10"}, {"va", "2"}, {"numsanad", 4}}));
    exec("DELETE FROM tmpsabtsanad");
    EXPECT_EQ(darg(159), "");
    EXPECT_EQ(listed(kind), QList<int>{6});
    // Here num is the voucher and numsanad the document, the reverse of chek_aman, where numsanad
    // holds the voucher. With voucher 4, document 6 and the kind text all matching, the document
    // drops out.
    ASSERT_TRUE(insertRow(mainConnection(), "sabtasnad", {{"num", 4}, {"numsanad", 6}, {"noesanad", kind}}));
    exec("DELETE FROM tmpsabtsanad");
    EXPECT_EQ(darg(159), "");
    EXPECT_EQ(listed(kind), QList<int>{});

    // Received cheques: one tick lists both cheque models.
    exec("DELETE FROM chek");
    // The older model keeps the whole cheque in one row.
    ASSERT_TRUE(row("chek", {{"num_ch", 31}, {"code_p", 5}, {"mab", "10"}, {"date_d", "1402/02/01"}, {"noa_sa", "b"}, {"n_sa", 0},
                             {"bank_n", "ملت"}, {"shobe", "مرکزی"}, {"num_chek", "123"}}));
    ASSERT_TRUE(row("checkque_daryafti", {{"idcheck", 32}, {"codepayingperson", 5}, {"mabcheck", 10.0}, {"isavaldoreh", 0}, {"description", "جدید"}}));
    // typeresid 1 makes this a receipt of cheques; the handover to a bank in kindCases() uses 2.
    ASSERT_TRUE(row("checkque_daryafti_resid", {{"idresid", 8}, {"typeresid", 1}, {"dateresid", "1402/02/01"}}));
    ASSERT_TRUE(row("checkque_daryafti_action", {{"idresid", 8}, {"idcheck", 32}}));
    exec("DELETE FROM tmpsabtsanad");
    EXPECT_EQ(darg(11), "");
    // One call fills two kind texts, and each cheque must appear under its own and not under the
    // other.
    EXPECT_EQ(listed("چک دريافتي"), QList<int>{31});
    EXPECT_EQ(listed("چک دريافتي جدید"), QList<int>{32});
    // The description joins bank_n, shobe and num_chek with spaces.
    EXPECT_EQ(scalar("SELECT sarhe FROM tmpsabtsanad WHERE numsanad = 31").toString(), "ملت مرکزی 123");
    // codemo carries the receipt number 8, not the cheque's 32.
    EXPECT_EQ(scalar("SELECT codemo FROM tmpsabtsanad WHERE numsanad = 32").toInt(), 8);
}

TEST_F(Collecting, OldModelPaidChequesListPersonBankAndCashRows)
{
    exec("DELETE FROM chek_p");
    exec("DELETE FROM bank WHERE code = 3");
    // Both cheques point to this bank, and its name, shobe and num_h make up the description
    // checked at the end.
    ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت", .more = {{"shobe", "الف"}, {"num_h", "12"}}}));
    // A person payee, and a bank payee whose bank row is written P.
    ASSERT_TRUE(row("chek_p", {{"code", 1}, {"codbank", 3}, {"codname", 5}, {"mab", "10"}, {"noa", "p"}, {"nsanad", 0}, {"date2", "1402/02/01"}}));
    // codname -1 marks the payee as a bank rather than a person; noa is upper case here and lower
    // case in the first cheque.
    ASSERT_TRUE(row("chek_p", {{"code", 2}, {"codbank", 3}, {"codname", -1}, {"mab", "20"}, {"noa", "P"}, {"nsanad", 0}, {"date2", "1402/02/01"}}));
    // cod_n links the ledger row to cheque 1, and codkol 5 is the person paid.
    ASSERT_TRUE(kolRow(71, "1402/02/01", false, {{"noa", "m"}, {"va", "p"}, {"codkol", 5}, {"cod_n", 1}, {"bed", "10"}}));
    // The counterpart for cheque 2: codkol holds bank 3 and the amount stands in bes instead of
    // bed.
    ASSERT_TRUE(kolRow(72, "1402/02/01", false, {{"noa", "d"}, {"va", "P"}, {"codkol", 3}, {"cod_n", 2}, {"n_sanad", 0}, {"bes", "20"}}));
    EXPECT_EQ(darg(12), "");
    // The parentheses keep the comma inside the braces from splitting the macro's arguments. The
    // numbers are those of the cheques, not ledger rows 71 and 72.
    EXPECT_EQ(listed("چک پرداختي"), (QList<int>{1, 2}));
    EXPECT_EQ(scalar("SELECT mablagh FROM tmpsabtsanad WHERE numsanad = 2").toString(), "20.0000");
    EXPECT_EQ(scalar("SELECT sarhe FROM tmpsabtsanad WHERE numsanad = 1").toString(), "ملت الف 12");
}
