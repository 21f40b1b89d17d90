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

struct DocPosted {
    QString error;
    int code = 0;
};

// Kind text, its collecting code (no limit), and where its stamp must be.
struct DocKind {
    const char *kind;
    int code;
    const char *stamped;
};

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
};

class DocumentPosting : public AutoTest {
protected:
    void SetUp() override
    {
        AutoTest::SetUp();
        completeRoles();
        for (const char *t : {"mo", "tmpsabtsanadinserted", "fact", "facto", "list_kharid", "kharid_f", "l_bargf", "bargf", "l_bargkh",
                              "tole", "anbarreceiptsell", "anbarreceiptdetailsell", "par", "dar", "chek", "chek_p", "hav_d", "hav_p",
                              "kardex_an", "bank_kardkhan_report", "bank_kardkhan", "dara", "chek_aman", "chekp_aman"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("DELETE FROM bank WHERE code = 3");
        exec("DELETE FROM hazen WHERE code IN (-2, -3, -4, 21)");
        exec("DELETE FROM l_dar WHERE code = 31");
        exec("DELETE FROM name_mo WHERE code IN (5, 6, 7)");
        exec("DELETE FROM gsh WHERE code = 71");
        exec("DELETE FROM kala WHERE code = 1");
        exec("DELETE FROM anbar WHERE code = 1");
        const auto detail = [&](int va, int group) { return detailAccount(va, group); };
        detail(7, 6);
        const int bankTaf = detail(2, 0), expenseTaf = detail(3, 0), incomeTaf = detail(4, 0);
        salesTaf = detail(5, 0);
        exec(QStringLiteral("INSERT INTO gsh (code, name, moe) VALUES (71, 'مشتريان', %1)").arg(subsidiary));
        for (const auto &[code, name] : {std::pair{5, "رضايي"}, std::pair{6, "احمدي"}, std::pair{7, "كريمي"}})
            ASSERT_TRUE(add(Person{.code = code, .name = name, .fname = "علي", .gcod = 71, .more = {{"codetaf", detail(1, 0)}}}));
        ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت", .more = {{"moe", subsidiary}, {"codtaf", bankTaf}, {"num_h", "77"}, {"shobe", "مركز"}}}));
        for (int code : {-2, -3, -4, 21})
            ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", code}, {"sharh", "هزينه"}, {"codtaf", expenseTaf}, {"moe", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "l_dar", {{"code", 31}, {"sharh", "خدمات"}, {"codtaf", incomeTaf}, {"moe", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "anbar", {{"code", 1}, {"name", "مركزي"}, {"codema", subsidiary}}));
        ASSERT_TRUE(insertRow(mainConnection(), "kala", {{"code", 1}, {"name", "كالا"}, {"gcod", 1}}));
        saleInvoice();
        richInvoice();
        purchaseInvoice();
        returnsAndStock();
        vouchers();
        chequeStates();
        // Trust documents received and given, and their returns.
        for (const auto &[table, code, va, mab] : {std::tuple{"chek_aman", 61, "1", "33"}, std::tuple{"chekp_aman", 62, "1", "44"},
                                                   std::tuple{"chek_aman", 63, "2", "33"}, std::tuple{"chekp_aman", 64, "2", "44"}})
            ASSERT_TRUE(insertRow(mainConnection(), table, {{"code", code}, {"codp", 5}, {"va", va}, {"mab", mab}, {"num_ch", "23"},
                                                           {"date1", "1402/02/14"}, {"taf2", 0}}));
    }

    // A sales invoice saved as the invoice form saves it: a goods line, a discount, cash.
    void saleInvoice()
    {
        QSqlDatabase db = mainConnection();
        const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                       {"tmp_tmpezafat", FactorTables::ezafat()},
                                                       {"tmp_result", FactorTables::result()},
                                                       {"tmp_delkey", FactorTables::delKey()}};
        for (const auto &[name, columns] : tables) {
            exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(name)));
            exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns));
        }
        exec("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey, mabkol, anbarcode) VALUES (1, 1, 1, 1, 1500, 1500, 1)");
        InvoicePosting::SaveCall call;
        call.oldNumFact = QStringLiteral("ثبت نشده");
        call.numFact = QStringLiteral("1");
        call.codeName = 5;
        call.date1 = QStringLiteral("1402/02/01");
        call.mabkol = Money::fromWhole(1500);
        call.takh = Money::fromWhole(100);
        call.darN = Money::fromWhole(500);
        call.idMoein = subsidiary;
        exec("BEGIN");
        const auto out = InvoicePosting::save(db, call);
        exec("COMMIT");
        ASSERT_TRUE(out.ran) << out.serverError.toStdString();
        ASSERT_EQ(out.error, "");
        // The invoice's sales accounts, as the commercial coding gives them.
        exec(QStringLiteral("UPDATE fact SET codemoein = %1, codetaf1 = %2, codemf = %1 WHERE numfact = 1").arg(subsidiary).arg(salesTaf));
    }

    // An invoice with every branch its rules read: an income line, a marketer, freight, a
    // technician, levies, an old-model cheque, a transfer and a card reader.
    void richInvoice()
    {
        ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 2}, {"codename", 5}, {"date1", "1402/02/02"}, {"mabkol", "1000"},
                                                         {"takh", "0"}, {"sharh", "غني"}, {"codemf", subsidiary}, {"codemoein", subsidiary},
                                                         {"codetaf1", salesTaf}}));
        ASSERT_TRUE(insertRow(mainConnection(), "dara", {{"code", 61}, {"hasel", 31}, {"mab", "200"}, {"va", 2}, {"type", "s"}, {"sharh", "نصب"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"numfact", 2}, {"codekala", 1}, {"meg", 1}, {"mab", "800"}, {"codanbar", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "facto", {{"numfact", 2}, {"codekala", -61}, {"meg", 1}, {"mab", "200"}, {"sharh", "نصب"}}));
        const auto kol = [&](const char *noa, int codkol, const char *bed, const char *bes, int codn, const char *va, int n) {
            ASSERT_TRUE(add(Kol{.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = "ر", .cod_n = codn, .va = va, .n_sanad = n,
                                .date1 = "1402/02/02"}));
        };
        kol("m", 5, "1000", "0", 5, "f", 2);
        kol("h", -4, "30", "0", 6, "f", 2);       // marketer 6
        kol("m", 6, "0", "30", 5, "f", 2);
        kol("m", 7, "0", "40", -1001, "f", 2);    // carrier 7 paid by the buyer
        kol("m", 5, "40", "0", -1002, "f", 2);
        kol("m", 6, "0", "90", -1003, "f", 2);    // levies to a person and to an income
        kol("e", 31, "0", "10", -1005, "f", 2);
        kol("H", 21, "25", "0", 0, "f", 2);       // technician's cost and share
        kol("m", 7, "0", "25", -61, "f", 2);
        exec("UPDATE dara SET va = 2 WHERE code = 61");
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 71}, {"code_p", 5}, {"mab", "300"}, {"noa_sa", "f"}, {"n_sa", 2},
                                                         {"datch", "1402/05/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "9"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_d", {{"code", 72}, {"cod_p", 5}, {"cod_b", 3}, {"mab", "200"}, {"noa", "f"},
                                                          {"n_sanad", 2}, {"num", "8"}, {"date1", "1402/02/02"}}));
        const int reader = scalar(QStringLiteral("INSERT INTO bank_kardkhan (code, name, codekol, codemoeen, codetaf) VALUES (4, 'پوز', %1, %2, 0) "
                                                 "RETURNING id").arg(general).arg(subsidiary)).toInt();
        ASSERT_TRUE(insertRow(mainConnection(), "bank_kardkhan_report", {{"idbankkardkhan", reader}, {"date", "1402/02/02"}, {"time", "10:00"},
                                                                         {"num_resid", "55"}, {"bed", 100.0}, {"bes", 0.0}, {"karmozd", 0.0},
                                                                         {"sharh", "پوز"}, {"sanadcode", 2}, {"typesanad", "f"}}));
    }

    // A purchase invoice: a goods line with a 10 % discount and freight, an expense line, a
    // discount, cash, an old-model cheque, a spent received cheque, a transfer, additions and a levy.
    void purchaseInvoice()
    {
        ASSERT_TRUE(insertRow(mainConnection(), "list_kharid", {{"numkh", 11}, {"codename", 5}, {"date1", "1402/02/03"}, {"mabkol", "1050"},
                                                                {"sharh", "خريد"}, {"codemkh", subsidiary}, {"codemoein", subsidiary},
                                                                {"codetaf1", salesTaf}}));
        ASSERT_TRUE(insertRow(mainConnection(), "kharid_f", {{"num", 1}, {"numkh", 11}, {"codekala", 1}, {"mab", "1000"}, {"tol", 10.0},
                                                             {"kera", "20"}, {"codanbar", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "kharid_f", {{"num", 2}, {"numkh", 11}, {"codekala", -21}, {"mab", "50"}, {"sharh", "حمل"}}));
        const auto kol = [&](const char *noa, int codkol, const char *bed, const char *bes, int codn, const char *va, int n) {
            ASSERT_TRUE(add(Kol{.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = "خ", .cod_n = codn, .va = va, .n_sanad = n,
                                .date1 = "1402/02/03"}));
        };
        kol("E", 0, "0", "15", 0, "r", 11);        // discount
        kol("s", -2, "0", "100", 5, "r", 11);      // cash
        kol("m", 7, "0", "20", -1, "r", 11);       // carrier of line 1
        kol("b", 0, "0", "0", 81, "k", 11);        // received cheque 81 spent
        kol("m", 6, "0", "12", -1006, "k", 11);    // additions to a person, from the cash box
        kol("s", 0, "0", "8", -1007, "k", 11);
        kol("m", 6, "9", "0", -1006, "k", 11);     // a levy on the person
        ASSERT_TRUE(insertRow(mainConnection(), "chek", {{"num_ch", 81}, {"code_p", 6}, {"mab", "60"}, {"noa_sa", "b"}, {"n_sa", 0},
                                                         {"datch", "1402/06/01"}, {"bank_n", "ملي"}, {"shobe", "بازار"}, {"num_chek", "10"},
                                                         {"numsanad", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 82}, {"codbank", 3}, {"nchek", "11"}, {"mab", "70"}, {"date1", "1402/07/01"},
                                                           {"codname", 5}, {"noa", "d"}, {"nsanad", 11}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_p", {{"code", 83}, {"cod_p", 5}, {"mab", "45"}, {"noa", "y"}, {"n_sanad", 11},
                                                          {"num", "12"}, {"date1", "1402/02/03"}}));
        kol("s", -9, "0", "45", 0, "y", 83);
    }

    void returnsAndStock()
    {
        ASSERT_TRUE(insertRow(mainConnection(), "l_bargf", {{"codbr", 21}, {"codn", 5}, {"date1", "1402/02/04"}, {"mabkol", "300"},
                                                            {"codembf", subsidiary}, {"codemoein", subsidiary}, {"codetaf1", salesTaf}}));
        ASSERT_TRUE(insertRow(mainConnection(), "bargf", {{"codbr_", 21}, {"codekala", 1}, {"meg", 2.0}, {"bargashtcost", "40"}}));
        ASSERT_TRUE(add(Kol{.noa = "e", .codkol = 31, .bes = "18", .cod_n = 6, .va = "Z", .n_sanad = 21, .date1 = "1402/02/04"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bed = "27", .cod_n = -1006, .va = "Z", .n_sanad = 21, .date1 = "1402/02/04"}));
        ASSERT_TRUE(insertRow(mainConnection(), "l_bargkh", {{"codbr", 22}, {"codn", 5}, {"date1", "1402/02/05"}, {"mabkol", "250"},
                                                             {"codembkh", subsidiary}, {"codemoein", subsidiary}, {"codetaf1", salesTaf}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bes = "22", .cod_n = -1003, .va = "^", .n_sanad = 22, .date1 = "1402/02/05"}));
        ASSERT_TRUE(insertRow(mainConnection(), "tole", {{"code", 31}, {"date1", "1402/02/06"}, {"gey", "10"}, {"tedad", 5.0}, {"sharh", "ت"}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 7, .bes = "20", .cod_n = -11, .va = "T", .n_sanad = 31, .date1 = "1402/02/06"}));
        ASSERT_TRUE(insertRow(mainConnection(), "anbarreceiptsell", {{"id", 32}, {"date", "1402/02/07"}, {"percode", -1}, {"comment", "ح"}}));
        ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 21, .bed = "15", .cod_n = 0, .va = "ح", .n_sanad = 32, .date1 = "1402/02/07"}));
    }

    // A payment voucher to a person (cash and an old-model cheque), one to an expense (cash and a
    // transfer), a receipt voucher (cash, a discount, a transfer, an old-model cheque).
    void vouchers()
    {
        ASSERT_TRUE(insertRow(mainConnection(), "par", {{"code", 41}, {"cod_name", 5}, {"codemp", subsidiary}, {"mab", "100"}, {"saha", 0},
                                                        {"date1", "1402/02/08"}, {"babat", "قرض"}}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "60", .cod_n = 0, .va = "t", .n_sanad = 41, .date1 = "1402/02/08"}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bes = "60", .cod_n = 5, .va = "t", .n_sanad = 41, .date1 = "1402/02/08"}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 44}, {"codbank", 3}, {"nchek", "13"}, {"mab", "40"}, {"date1", "1402/08/01"},
                                                           {"codname", 5}, {"noa", "v"}, {"nsanad", 41}, {"sharh", "ق"}}));
        ASSERT_TRUE(insertRow(mainConnection(), "par", {{"code", 42}, {"cod_name", -21}, {"mab", "40"}, {"saha", 0}, {"date1", "1402/02/09"},
                                                        {"babat", "اجاره"}}));
        ASSERT_TRUE(add(Kol{.noa = "h", .codkol = 21, .bed = "30", .cod_n = 0, .va = "t", .n_sanad = 42, .date1 = "1402/02/09"}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bes = "30", .cod_n = -21, .va = "t", .n_sanad = 42, .date1 = "1402/02/09"}));
        ASSERT_TRUE(insertRow(mainConnection(), "hav_p", {{"code", 45}, {"cod_p", -21}, {"mab", "10"}, {"noa", "u"}, {"n_sanad", 42},
                                                          {"num", "14"}, {"date1", "1402/02/09"}, {"sharh", "ح"}}));
        ASSERT_TRUE(add(Kol{.noa = "d", .codkol = 3, .bes = "10", .cod_n = 42, .va = "u", .n_sanad = 45, .date1 = "1402/02/09"}));
        ASSERT_TRUE(insertRow(mainConnection(), "dar", {{"code", 43}, {"cod_name", 5}, {"codemd", subsidiary}, {"mab", "115"},
                                                        {"date1", "1402/02/10"}, {"babat", "فروش"}}));
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = -1, .bed = "70", .cod_n = 5, .va = "n", .n_sanad = 43, .date1 = "1402/02/10"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "70", .cod_n = 0, .va = "n", .n_sanad = 43, .date1 = "1402/02/10"}));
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
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 54}, {"codbank", 3}, {"nchek", "20"}, {"mab", "65"}, {"date1", "1402/02/12"},
                                                           {"codname", 5}, {"noa", "p"}, {"nsanad", 0}, {"pas", "z"}, {"numsanad", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "chek_p", {{"code", 55}, {"codbank", 3}, {"nchek", "21"}, {"mab", "75"}, {"date1", "1402/02/12"},
                                                           {"codname", 5}, {"noa", "p"}, {"nsanad", 0}, {"pas", "g"}, {"numsanad", 1}}));
        struct Row { int num; const char *noa; int codkol; const char *bed, *bes; int codn; const char *va; int n; int bag; };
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

    DocPosted post(const QStringList &kinds, int noe = 0, int typ = 0)
    {
        exec("DELETE FROM tmpsabtsanad");
        for (const DocKind &k : kDocKinds)
            EXPECT_EQ(darg(k.code), "") << k.kind;
        QSqlQuery q(mainConnection());
        q.prepare("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
                  "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad "
                  "WHERE noesanad = ANY(string_to_array(?, '|'))");
        q.addBindValue(kinds.join('|'));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.prepare("SELECT error, code FROM darg(8, '1402/03/01', '1', 'اتومات', 0, ?, ?)");
        q.addBindValue(noe);
        q.addBindValue(typ);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        return {q.value(0).toString(), q.value(1).toInt()};
    }
    void unpost()
    {
        for (const char *t : {"sa", "mo", "sabtasnad", "tmpsabtsanad"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        for (const char *t : {"fact", "list_kharid", "l_bargf", "l_bargkh", "tole", "anbarreceiptsell", "par", "dar", "kol", "chek_aman",
                              "chekp_aman"})
            exec(QStringLiteral("UPDATE %1 SET numsanad = NULL").arg(QString::fromLatin1(t)));
        exec("UPDATE chek_p SET numsanad = NULL WHERE code = 51");
    }
    QString lines(int code, const QString &where = QStringLiteral("true"))
    {
        return scalar(QStringLiteral("SELECT string_agg(sharh || '|' || bed::numeric(19,0) || '|' || bes::numeric(19,0), ';' ORDER BY code) "
                                     "FROM mo WHERE num = %1 AND %2").arg(code).arg(where)).toString();
    }
    void expectBalanced(int code)
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (coalesce(codk, 0) = 0 OR coalesce(codm, 0) = 0)")
                             .arg(code)).toInt(), 0);
        EXPECT_GT(scalar(QStringLiteral("SELECT sum(bed) FROM mo WHERE num = %1").arg(code)).toDouble(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bed)::text FROM mo WHERE num = %1").arg(code)).toString(),
                  scalar(QStringLiteral("SELECT sum(bes)::text FROM mo WHERE num = %1").arg(code)).toString())
            << lines(code).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT s.mab = (SELECT sum(bed) FROM mo WHERE num = s.code) FROM sa s WHERE s.code = %1")
                             .arg(code)).toBool(), true);
    }
    int salesTaf = 0;
};

}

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
        unpost();
        const DocPosted p = post(kinds);
        ASSERT_EQ(p.error, "");
        ASSERT_GT(p.code, 0);
        expectBalanced(p.code);
        for (const DocKind &k : kDocKinds) {
            if (!kinds.contains(QString::fromUtf8(k.kind)))
                continue;
            EXPECT_EQ(scalar(QStringLiteral("SELECT bool_and(numsanad = %1) FROM %2").arg(p.code).arg(QString::fromUtf8(k.stamped))).toBool(),
                      true) << k.stamped;
            EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM sabtasnad WHERE num = %1 AND noesanad = '%2'")
                                 .arg(p.code).arg(QString::fromUtf8(k.kind))).toInt(), 0);
        }
        // Nothing of them is collected again.
        exec("DELETE FROM tmpsabtsanad");
        for (const DocKind &k : kDocKinds)
            EXPECT_EQ(darg(k.code), "");
        for (const QString &k : kinds)
            EXPECT_EQ(listed(k), QList<int>{}) << k.toStdString();
    }
}

TEST_F(DocumentPosting, SalesInvoiceLinesAndDescriptions)
{
    const DocPosted p = post({"فاکتور فروش"});
    ASSERT_EQ(p.error, "");
    // The saved invoice: buyer, discount, cash, sales; the cost lines of its warehouse (no stock: 0).
    const QString got = lines(p.code);
    for (const char *line : {"بدهکار طبق فاکتور فروش شماره 1|1500|0", "تخفيف فاکتور فروش شماره 1 رضايي|100|0;"
                             "دريافت نقدي طبق فاکتور فروش  1 از : علي رضايي|500|0",
                             "فاکتور فروش شماره 1  علي رضايي|0|1500", "تخفيف فاکتور فروش شماره 1 رضايي|0|100",
                             "پرداخت نقدي به صندوق طبق فاکتور فروش  1|0|500", " بهاي کالاي فروش رفته فاکتور فروش  1|0|0"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(line))) << line << "\n" << got.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT number FROM mo WHERE num = %1 AND bed = 1500").arg(p.code)).toString(), "1");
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
    };
    for (const QString &line : expected)
        EXPECT_TRUE(got.contains(line)) << line.toStdString() << "\n" << got.toStdString();
}

TEST_F(DocumentPosting, GuaranteeInvoiceAndPurchaseDiscountsBySoftwareType)
{
    exec("DELETE FROM fact WHERE numfact = 2");
    exec("UPDATE fact SET mabmoshtari = 0, mabgaranti = 1400, abemasrafi = 6 WHERE numfact = 1");
    // Software type 9 with nothing paid by the customer: only the guarantee company's line.
    DocPosted p = post({"فاکتور فروش"}, 9);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code, "sharh LIKE '%گارانتي%' OR sharh LIKE 'بدهکار%'"),
              " بابت مبلغ پرداختي شرکت گارانتي طبق فاکتور فروش شماره1|1400|0");
    EXPECT_EQ(scalar(QStringLiteral("SELECT cod FROM mo WHERE num = %1 AND bed = 1400").arg(p.code)),
              scalar("SELECT codetaf FROM name_mo WHERE code = 6"));
    // A 10 % line discount on 1,000: kept inside the amount by types 3, 4 and 8, deducted otherwise.
    for (const auto &[noe, net] : {std::pair{0, "900"}, std::pair{3, "1000"}, std::pair{4, "1000"}, std::pair{8, "1000"}, std::pair{1, "900"}}) {
        SCOPED_TRACE(noe);
        unpost();
        p = post({"فاکتور خريد"}, noe);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(lines(p.code, "sharh LIKE 'فاكتور خريد شماره%'"), QStringLiteral("فاكتور خريد شماره 11  علي رضايي  بابت خريد|%1|0").arg(net));
        expectBalanced(p.code);
    }
}

TEST_F(DocumentPosting, PeriodicInventoryWritesNoCostLines)
{
    const DocPosted p = post({"فاکتور فروش", "برگشت از فروش"}, 0, 1);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code, "sharh LIKE '%بهاي کالاي%' OR sharh LIKE '%موجودي کالا%'"), "");
    expectBalanced(p.code);
    unpost();
    const DocPosted q = post({"برگشت از فروش"});
    EXPECT_EQ(lines(q.code, "sharh LIKE '%بهاي کالاي%' OR sharh LIKE '%موجودي کالا%'"),
              " بهاي کالاي فروش رفته فاکتور برگشت از فروش  21|0|80; موجودي کالا|80|0");
}

TEST_F(DocumentPosting, PaymentToAnExpenseNamesTheExpense)
{
    const DocPosted p = post({"سند پرداخت"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(lines(p.code, "sharh LIKE '%42%'"),
              "سند پرداخت شماره  42 اجاره|30|0;حواله پرداختي (45) به هزينه شماره حواله 14_1402/02/09 طبق سند پرداخت 42_ح|10|0;"
              "پرداخت ، طبق سند پرداخت شماره 42 به : هزينه اجاره|0|30;"
              "حواله پرداختي (45) به هزينه شماره حواله 14_1402/02/09 طبق سند پرداخت 42_ح|0|10");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE '%41%'").arg(p.code)).toInt(), 4);
}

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
    Tsanadauto form;
    form.FormCreate();
    for (const char *box : {"PerInf_CHX", "kala_aval_ch", "Bank_CHX", "Bime_CHX", "khodro_kharid", "tamirat", "Ajans", "chproject"}) {
        form.setBox(QString::fromLatin1(box), true);
        EXPECT_FALSE(form.checked(QString::fromLatin1(box))) << box;
    }
    form.setBox(QStringLiteral("Tolid_CHX"), true);
    EXPECT_TRUE(form.checked(QStringLiteral("Tolid_CHX")));
}
