// sp_factrep over one set of fixture invoices: receipts of every kind, what is still owed, the
// bank and cash-box rows of kind 2, goods groups below the chosen one with a warehouse, the
// e-invoice queue's states, and the filters with their defaults; and each invoice's whole row,
// every column to the digit and scale, against a plain per-invoice query of the same sources.
#include "../InvoiceFixture.h"

namespace kdtest {
namespace {

// Checks the database function sp_factrep directly, without the form, over eleven invoices that
// each stand for one situation. The fixture spreads payments, goods lines, cheques and e-invoice
// rows over the tables the function reads. One test calls it with named arguments and compares
// chosen columns as text; the other compares whole rows with a longer query that works out the
// same figures for one invoice at a time. Since the expected texts are exact, a change to a seeded
// amount has to be followed through both.
class InvoicesReportQuery : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Payments, groups and queue rows from elsewhere would enter the sums, so the source
        // tables start empty.
        for (const char *t : {"facto", "hav_d", "bank_kardkhan_report", "tax_invoiceheader", "gkala", "sandogh", "bank",
                              "checkque_daryafti", "checkque_daryafti_action", "checkque_daryafti_resid", "gsh"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // A chain of person groups, 1 above 2 above 3. Nobody is put in group 2 itself, so
        // choosing it gives rows only when the groups below are included.
        sql("INSERT INTO gsh (code, name, parent) VALUES (1, 'همه', -1), (2, 'عمده', 1), (3, 'تهران', 2)");
        person(5, QStringLiteral("رضايي"), 1);
        person(6, QStringLiteral("احمدي"), 3);
        // The guarantor, named in the guarantee posting of invoice 211.
        person(9, QStringLiteral("گارانتي"), 1);
        // Goods groups 10 > 11 > 12, and 13 and 14 parents of each other.
        sql("INSERT INTO gkala (code, name, g_kala) VALUES (10, 'الف', 0), (11, 'ب', 10), (12, 'ج', 11), (13, 'د', 14), "
            "(14, 'ه', 13), (99, 'و', 0)");
        goods({.code = 1, .name = QStringLiteral("نوه"), .more = {{"gcod", 12}}});
        goods({.code = 2, .name = QStringLiteral("ديگر"), .more = {{"gcod", 99}}});
        sql("UPDATE kala SET gcod = 12 WHERE code = 1");
        sql("UPDATE kala SET gcod = 99 WHERE code = 2");
        sql("INSERT INTO bank (code, name, shobe) VALUES (1, 'ملت', 'مرکزی'), (2, 'ملی', 'بازار')");
        // Its detail code 55 is the one on the cash posting of 202, which is how the report can
        // name the cash box.
        sql("INSERT INTO sandogh (code, cod, sharh, tafcode) VALUES (1, 3, 'صندوق اصلی', 55)");
        // Each text is the start of a VALUES list and is spliced into the insert below: number,
        // buyer, date, gross and discount.
        const char *invoices[] = {
            // number, buyer, date, gross, discount, user
            "201, 5, '1403/01/05', 1000, 0",  // card only
            "202, 5, '1403/04/10', 900, 0",   // two banks and a cash box
            "203, 6, '1403/05/01', 100, 0",   // grandchild group in warehouse 2
            "204, 6, '1403/05/02', 100, 0",   // grandchild group in warehouse 1, other goods in 2
            "205, 6, '1403/05/03', 100, 0",   // other group in warehouse 2
            "206, 5, '1403/06/31', 100, 0",   // queue errors only
            "207, 5, '1403/07/01', 100, 0",   // main row cancelled successfully
            "208, 5, '1403/08/01', 100, 0",   // cancellation in processing
            "209, 5, '1403/09/01', 100, 0",   // main row still queued after an earlier success
            "210, 5, '1403/10/01', 500, 50",  // no payments, with additions, freight and the rest
            "211, 6, '1403/12/29', 700, 0",   // cheques of both models and a guarantee
        };
        for (const char *v : invoices)
            sql(QStringLiteral("INSERT INTO fact (numfact, codename, date1, mabkol, takh, tava, sharh, timesabt, usercode) "
                               "VALUES (%1, 'توسط', 'شرح', '10:00:00', 1)")
                    .arg(QString::fromLatin1(v)));
        // The quote and percent signs are on this invoice alone, so a search that treated them as
        // pattern or SQL would show by finding something else.
        sql("UPDATE fact SET tava = 'O''Brien 50%', sharh = 'کار 100%' WHERE numfact = 211");
        sql("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) VALUES (1, '1403/01/05', '10:00', '1', 1000, 0, 0, '', 201, 'factor')");
        // Two transfers through different banks: one row with 500 in kind 1, two rows with 300 and
        // 200 in kind 2.
        sql("INSERT INTO hav_d (code, noa, n_sanad, cod_b, mab) VALUES (1, 'f', 202, 1, 300), (2, 'f', 202, 2, 200)");
        // The account code tells the postings apart: -1003 is additions, -1002 freight, -1005 the
        // rest, and -123456 the guarantee, whose amount does not count as received. The row of noa
        // s is cash.
        sql("INSERT INTO kol (va, noa, n_sanad, codkol, cod_n, bed, bes, tafcode) VALUES "
            "('f', 's', 202, -1, 5, 100, 0, 55), "
            "('f', 'm', 210, 5, -1003, 0, 20, 0), ('f', 'm', 210, 5, -1002, 30, 0, 0), ('f', 'e', 210, 3, -1005, 0, 10, 0), "
            "('f', 'm', 211, 9, -123456, 250, 0, 77)");
        // Invoice, line, goods and warehouse. Invoice 204 has the wanted group in warehouse 1 and
        // other goods in warehouse 2, and it is still expected for that group with warehouse 2:
        // the two conditions may be met by different lines. Invoice 205 has no line of the group
        // and is left out.
        for (const char *l : {"203, 1, 1, 2", "204, 1, 1, 1", "204, 2, 2, 2", "205, 1, 2, 2"})
            sql(QStringLiteral("INSERT INTO facto (numfact, radif, codekala, codanbar, meg, gey, mab) VALUES (%1, 1, 100, 100)")
                    .arg(QString::fromLatin1(l)));
        // A cancellation has ins 3 and names the cancelled row's taxid in irtaxid. So row 3
        // cancels row 2 of invoice 207, while row 5 of 208 is still in processing with status 3.
        sql("INSERT INTO tax_invoiceheader (id, id_factor, ins, status, taxid, irtaxid, tprdis, tdis) VALUES "
            "(1, 206, 1, 2, 'E1', NULL, 100, 0), "
            "(2, 207, 1, 1, 'A', NULL, 100, 0), (3, 207, 3, 1, 'C', 'A', 100, 0), "
            "(4, 208, 1, 1, 'B', NULL, 100, 0), (5, 208, 3, 3, 'D', 'B', 90, 0), "
            "(6, 209, 1, 1, 'F', NULL, 100, 0), (7, 209, 2, 0, 'G', NULL, 80, 5)");
        sql("INSERT INTO chek (noa_sa, n_sa, mab) VALUES ('f', 211, 150)");
        sql("INSERT INTO checkque_daryafti (idcheck, mabcheck) VALUES (1, 250)");
        // Receipts of type 16 belong to invoices; the action row links the receipt to its cheque.
        // With the 150 in the older table, invoice 211 has 400 in cheques.
        sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (1, 16, 211)");
        sql("INSERT INTO checkque_daryafti_action (idresid, idcheck) VALUES (1, 1)");
    }
    // The rows of a call: number and the named columns, ";" between rows.
    QString report(const QString &arguments, const QString &columns)
    {
        // Both markers are filled by one call, so a percent sign inside the arguments is not taken
        // for a marker. Rows are ordered by number, bank and cash box to keep kind 2 stable. When
        // nothing matches, the aggregate is NULL and becomes an empty text, which the cases with
        // no rows expect.
        return value(QStringLiteral("SELECT string_agg(concat_ws(':', numfact, %1), ';' ORDER BY numfact, bank_code, code_sandogh) "
                                    "FROM sp_factrep(%2)")
                         .arg(columns, arguments))
            .toString();
    }
};

TEST_F(InvoicesReportQuery, ReceiptsOwedAndStates)
{
    // Rounding drops the decimals, so these cases compare amounts only; scale is left to the other
    // test.
    const QString money = QStringLiteral("round(mabdaryafti)::text, round(mabmandeh)::text");
    // Arguments in named notation, the columns to show after the number, and the expected rows.
    // For 210 the net 450 plus additions 20 gives 470, and freight 30 and the rest 10 bring the
    // owed amount to 510. For 202 in kind 2 the cash of 100 counts on each bank row: 300 + 100
    // leaves 500 of 900, and 200 + 100 leaves 600.
    struct Case {
        const char *name;
        QString arguments, columns;
        const char *rows;
    } cases[] = {
        {"card only: received in full, nothing owed", "", "round(mabbankcartkhan)::text, " + money, nullptr},
        {"no payments: net, freight and the rest owed", "p_num1 => 210, p_num2 => 210",
         "round(aa)::text, round(avarez)::text, round(keraye)::text, " + money, "210:470:20:30:0:510"},
        {"cheques of both models and the guarantee", "p_num1 => 211, p_num2 => 211",
         "round(mabchek)::text, " + money + ", garanticode, tafgaranti, namegaranti, round(mab_garanti)::text",
         "211:400:400:300:9:77:آقای گارانتي:250"},
        {"kind 1: one row, transfers and cash summed", "p_num1 => 202, p_num2 => 202",
         "round(mabhav)::text, round(mabsandogh)::text, " + money + ", bank_name", "202:500:100:600:300:"},
        {"kind 2: a row per bank, the cash box on each", "p_kind => 2, p_num1 => 202, p_num2 => 202",
         "round(mabhav)::text, round(mabsandogh)::text, bank_name, sharhs", "202:300:100:ملت - مرکزی:صندوق اصلی;202:200:100:ملی - بازار:صندوق اصلی"},
        {"kind 2: received and owed on each row", "p_kind => 2, p_num1 => 202, p_num2 => 202", money, "202:400:500;202:300:600"},
        {"kind 2 with a bank", "p_kind => 2, p_bank => 2", "bank_code", "202:2"},
        {"a grandchild group in a warehouse", "p_gkala => 10, p_codeanbar => 2", "codename", "203:6;204:6"},
        {"a group alone", "p_gkala => 11", "codename", "203:6;204:6"},
        {"a parent cycle ends", "p_gkala => 13", "codename", ""},
        {"queue states", "p_num1 => 206, p_num2 => 209",
         "status_moadian, ins_moadian, taxid_moadian, round(tprdis_moadian)::text",
         "206:0:0::0;207:1:3:C:100;208:3:3:D:90;209:0:2:G:80"},
        {"settled", "p_settled => 1, p_num2 => 202", "codename", "201:5"},
        {"still owed", "p_settled => 2, p_num2 => 202", "codename", "202:5"},
        {"summer by the season", "p_season => 2", "date1", "202:1403/04/10;203:1403/05/01;204:1403/05/02;205:1403/05/03;206:1403/06/31"},
        {"dates", "p_date1 => '1403/07/01', p_date2 => '1403/08/30'", "date1", "207:1403/07/01;208:1403/08/01"},
        {"a quote and a percent literally", "p_text => 'O''Brien 50%', p_text_column => 2", "codename", "211:6"},
        {"a percent is no pattern", "p_text => '100%'", "codename", "211:6"},
        {"a person group and those below it", "p_gcod => 2, p_gcod_below => true", "codename", "203:6;204:6;205:6;211:6"},
        {"a person group alone", "p_gcod => 2", "codename", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case without expected rows is the card invoice, which is called with its own number
        // range here: 1000 by card, 1000 received, 0 owed.
        if (!c.rows) {
            EXPECT_EQ(report(QStringLiteral("p_num1 => 201, p_num2 => 201"), c.columns), "201:1000:1000:0");
            continue;
        }
        EXPECT_EQ(report(c.arguments, c.columns), c.rows);
    }
    // With no filters every invoice, once.
    EXPECT_EQ(value("SELECT count(*) || ':' || count(DISTINCT numfact) FROM sp_factrep()").toString(), "11:11");
}

// Each fixture invoice's row, all columns as text, against the same sums read one invoice at a
// time by subqueries (sums of the amounts present, so the same value and scale), and the queue row
// chosen by the e-invoice rules spelled out.
TEST_F(InvoicesReportQuery, WholeRowsMatchPlainSums)
{
    // The 12.5 brings a fraction into the bonus column. The second guarantee posting on 211 checks
    // that one is picked, the lowest num_kol, and that the invoice is not doubled.
    sql("INSERT INTO kol (va, noa, n_sanad, codkol, cod_n, bed, bes) VALUES ('ب', 'm', 201, 5, 0, 0, 12.5), "
        "('f', 'm', 211, 6, -123456, 99, 0)");
    // Gives one invoice a detail-2 code, so that column is compared with something other than its
    // zero default.
    sql("UPDATE fact SET usercode = 1, khtaf2 = 4 WHERE numfact = 203");
    // Amounts are added with sum over a VALUES list because sum skips NULL: a missing part neither
    // empties the total nor affects its scale. In the queue part, 207 has no live row once row 2
    // is cancelled, so the highest id, 3, is taken; 208 takes row 5 because its cancellation is in
    // processing; 209 takes row 7 because its newest live row has status 0. Invoice 206 has only
    // an error row, so its columns fall back to zero and empty text.
    const QString plain = QStringLiteral(R"(
        SELECT ROW(f.numfact, f.codename, f.tava, f.date1, f.mabkol, f.takh, f.kalaexit, f.timesabt, f.sharh,
                         f.usercode, COALESCE(b.fname, '') || ' ' || COALESCE(b.name, ''),
                         (SELECT sum(v) FROM (VALUES (x.net), (x.avarez)) a(v)), COALESCE(f.khtaf2, 0),
                         COALESCE(x.avarez, 0), COALESCE(x.cards, 0), COALESCE(x.cheques, 0), COALESCE(x.transfers, 0),
                         COALESCE(x.cash, 0), COALESCE(y.received, 0), y.owed - COALESCE(y.received, 0),
                         COALESCE(x.bons, 0), COALESCE(x.keraye, 0), u.nameuser, g.codkol, g.tafcode,
                         CASE WHEN g.codkol IS NOT NULL THEN COALESCE(gp.fname, '') || ' ' || COALESCE(gp.name, '') END,
                         g.bed, NULL, '', NULL, '', b.man_n, b.mah_n, COALESCE(e.status, 0), COALESCE(e.ins, 0),
                         COALESCE(e.taxid, ''), COALESCE(e.tprdis, 0), COALESCE(e.tdis, 0))::text
        FROM fact f
        LEFT JOIN name_mo b ON b.code = f.codename
        LEFT JOIN userk u ON u.codeuser = f.usercode
        CROSS JOIN LATERAL (SELECT
            COALESCE(f.mabkol, 0) - COALESCE(f.takh, 0) AS net,
            (SELECT sum(k.bes) FROM kol k WHERE k.va = 'f' AND k.n_sanad = f.numfact AND k.noa = 'm' AND k.cod_n = -1003) AS avarez,
            (SELECT sum(k.bed) FROM kol k WHERE k.va = 'f' AND k.n_sanad = f.numfact AND k.noa = 'm' AND k.cod_n = -1002) AS keraye,
            (SELECT sum(k.bes) FROM kol k WHERE k.va = 'f' AND k.n_sanad = f.numfact AND k.noa = 'e' AND k.cod_n = -1005) AS rest,
            (SELECT sum(k.bed) FROM kol k WHERE k.va = 'f' AND k.n_sanad = f.numfact AND k.noa = 's') AS cash,
            (SELECT sum(h.mab) FROM hav_d h WHERE h.noa = 'f' AND h.n_sanad = f.numfact) AS transfers,
            (SELECT sum(c.bed::numeric) FROM bank_kardkhan_report c WHERE c.typesanad = 'factor' AND c.sanadcode = f.numfact) AS cards,
            (SELECT sum(v) FROM (SELECT c.mab FROM chek c WHERE c.noa_sa = 'f' AND c.n_sa = f.numfact
                                 UNION ALL
                                 SELECT q.mabcheck FROM checkque_daryafti_resid r
                                 JOIN checkque_daryafti_action a ON a.idresid = r.idresid
                                 JOIN checkque_daryafti q ON q.idcheck = a.idcheck
                                 WHERE r.typeresid = 16 AND r.idsanadforeignkey = f.numfact) c(v)) AS cheques,
            (SELECT sum(k.bes) FROM kol k WHERE k.va = 'ب' AND k.noa = 'm' AND k.n_sanad = f.numfact) AS bons) x
        CROSS JOIN LATERAL (SELECT
            (SELECT sum(v) FROM (VALUES (x.cheques), (x.cards), (x.transfers), (x.cash)) a(v)) AS received,
            (SELECT sum(v) FROM (VALUES (x.net), (x.avarez), (x.keraye), (x.rest)) a(v)) AS owed) y
        LEFT JOIN LATERAL (SELECT k.codkol, k.tafcode, k.bed FROM kol k WHERE k.va = 'f' AND k.cod_n = -123456
                           AND k.n_sanad = f.numfact ORDER BY k.num_kol LIMIT 1) g ON true
        LEFT JOIN name_mo gp ON gp.code = g.codkol
        -- The queue rows not in error; those cancelled by a successful cancellation row; the chosen one.
        LEFT JOIN LATERAL (
            WITH q AS (SELECT t.*, EXISTS (SELECT 1 FROM tax_invoiceheader c WHERE c.id_factor = t.id_factor AND c.ins = 3
                                           AND c.status = 1 AND c.irtaxid = t.taxid) AS cancelled
                       FROM tax_invoiceheader t WHERE t.id_factor = f.numfact AND t.status IS DISTINCT FROM 2),
                 live AS (SELECT * FROM q WHERE q.ins IS DISTINCT FROM 3 AND NOT q.cancelled)
            SELECT q.* FROM q
            WHERE q.id = CASE WHEN COALESCE((SELECT q3.status FROM q q3 WHERE q3.ins = 3 ORDER BY q3.id DESC LIMIT 1), -1) = 3
                                   OR NOT EXISTS (SELECT 1 FROM live)
                                   OR COALESCE((SELECT l.status FROM live l ORDER BY l.id DESC LIMIT 1), 0) = 0
                              THEN (SELECT max(q2.id) FROM q q2) ELSE (SELECT max(l.id) FROM live l) END) e ON true
        WHERE f.numfact = %1)");
    // The columns must stand in the same order as in the plain query, since both rows are compared
    // as one text. The invoice number fills both ends of the range, so a single row comes back.
    const QString report = QStringLiteral(
        "SELECT ROW(numfact, codename, tava, date1, mabkol, takh, kalaexit, timesabt, sharh, usercode, name, aa, "
        "khtaf2, avarez, mabbankcartkhan, mabchek, mabhav, mabsandogh, mabdaryafti, mabmandeh, mabbon, keraye, username, "
        "garanticode, tafgaranti, namegaranti, mab_garanti, code_sandogh, sharhs, bank_code, bank_name, man_n, mah_n, "
        "status_moadian, ins_moadian, taxid_moadian, tprdis_moadian, tdis_moadian)::text FROM sp_factrep(p_num1 => %1, p_num2 => %1)");
    // The names say which source each invoice exercises, and appear in the trace when a row
    // differs.
    const struct {
        int invoice;
        const char *name;
    } cases[] = {
        {201, "card only, with a bonus posting"},
        {202, "two banks and a cash box"},
        {203, "a user and a detail-2 code"},
        {204, "lines in two warehouses"},
        {206, "queue errors only"},
        {207, "main row cancelled successfully"},
        {208, "cancellation in processing"},
        {209, "main row still queued after an earlier success"},
        {210, "no payments, with additions, freight and the rest"},
        {211, "cheques of both models and two guarantee postings"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = value(plain.arg(c.invoice)).toString();
        // Without this, two empty answers would count as a match, for instance if the invoice were
        // absent.
        ASSERT_FALSE(expected.isEmpty());
        // As text, 900 and 900.00 differ, so the scale of every amount is compared along with its
        // value.
        EXPECT_EQ(value(report.arg(c.invoice)).toString(), expected);
    }
}

}
}
