/*
 * Works out the profit and loss statement for all dates or for a range D1 to D2. The figures sit
 * in one array indexed by Line. compute fills it from one large SELECT for the goods, then from
 * the stock valuations and transit sums of financial, and for a car dealer from a second SELECT.
 * subtotals must come last, because it reads the other lines and for a car dealer also changes two
 * of them. The SQL builders write each statement once with placeholders, and withRange turns it
 * into the all-dates or the range form. A failed statement ends the run with no figures at all.
 */
#include "accounts/financial/ProfitLoss.h"

#include "accounts/financial/FinancialSums.h"
#include "core/db/LookupServices.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/AmountText.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace profitloss {

namespace pp = PartyPostings;

namespace {

// The drawings of shareholders (kol.va "1").
constexpr char kShareholderDrawing[] = "1";

// The three flags at the end of each entry are car, subtotal and keepsFraction, in that order. The
// car flag also decides which of the two print datasets holds the column, and the alias is the
// name that print templates use in their expressions, so changing either one changes what a
// template can find. The list is built at program start, so static initialisers in other files
// must not call lines() or info().
const QList<LineInfo> kLines = {
    {ForoshKhodro, "edtForoshKhodro", "Forosh_khodro", "+  فروش خودرو", "فروش_خودرو", true, false, false},
    {ForoshNakhales, "Edit3", "Forosh_nakhales", "+  فروش ناخالص كالا", "فروش_ناخالص", false, false, false},
    {TakhfifForosh, "Edit7", "Takhfif_Forosh", "-   تخفيفات در فروش", "تخفیفات_فروش", false, false, false},
    {BargashtAzForosh, "Edit15", "Bargash_Az_Forosh", "-   برگشت از فروش", "برگشت_از_فروش", false, false, true},
    {ForoshKhales, "Edit8", "Forosh_khales_kala", "=   فروش خالص كالا", "فروش_خالص_کالا", false, true, false},
    {KhodroAvalDoreh, "Edt_khodro_avaldoreh", "Khodro_aval_doreh", "+  خودروهای اول دوره", "خودرو_های_اول_دوره", true, false, false},
    {KharidKhodro, "Edt_khodro_teydoreh_khodro", "kharid_khodro_tey_dorh", "+  خريد خودرو در طي دوره", "خرید_خودرو_طی_دوره", true, false,
     false},
    {EzafatKharidKhodro, "Edt_Ezafat_kharid_khodro", "Ezafat_kharid_khodro", "+ اضافات خرید خودرو", "اضافات_خرید_خودرو", true, false, false},
    {KarshenasiKhodro, "Edt_karshenasi_khodro", "karshenasi_khodro", "+ کارشناس خودرو", "کارشناس_خودرو", true, false, false},
    {MojodiAval, "Edit1", "Mojodi_AvalDorh_kala", "+  موجودي كالا در اول دوره", "موجودی_اول_دوره_کالا", false, false, false},
    {Kharid, "Edit2", "Kharid_kala_TeyDoreh", "+  خريد كالا در طي دوره", "خرید_کالا_طی_دوره", false, false, false},
    {TakhfifKharid, "Edit14", "Takhfif_factor_kharid", "-  تخفيفات در فاكتور خريد", "تخفیفات_فاکتور_خرید", false, false, true},
    {BargashtAzKharid, "Edit18", "Bargasht_az_kharid", "-  برگشت از خريد", "برگشت_از_خرید", false, false, true},
    {Tolid, "Edit16", "Hazinehaie_tolid", "+  هزينه هاي توليد", "هزینه_های_تولید", false, false, true},
    {KerayeEzafat, "Edit17", "Keraye_Ezafat", "+ کرايه حمل فاکتور خريد + اضافات", "کرایه_حمل_و_اضافات", false, false, true},
    {AvalVaKharid, "Edit9", "Mojodi_avalDorh_va_kharid", "=  موجودي اول دوره + خريد", "موجودی_اول_دوره_و_خرید", false, true, false},
    {KhodroMojod, "Edt_Ezafat_kharid_khodro_Mojod", "khodro_mojid_va_ezafat_kharid", "موجودی خودرو + اضافات+کارشناس",
     "خودرو_موجود_و_اضافات_خرید_خودرو", true, false, false},
    {MojodiPayan, "Edit4", "Mojodi_payanDoreh_kala", "موجودي كالا در پايان دوره", "موجودی_کالا_پایان_دوره", false, false, false},
    {HavaleNashode, "Edt_Forosh_havaleNashode", "Mojodi_Forosh_HavaleNashode", "-  موجودی حواله نشده", "موجودی_حواله_نشده", false, false,
     false},
    {ResidNashode, "Edt_ResidNashode", "Mojodi_kharid_residNashode", "+  موجودی رسید نشده", "موجودی_رسید_نشده", false, false, false},
    {SoodNavije, "Edit10", "Sood_navije", "سود ناويژه", "سود_ناویژه", false, true, false},
    {ComysionKharid, "edt_comysyon_kharid_khdoro", "Comysion_kharid_khodro", "+  کمیسیون خرید خودرو", "کمیسیون_خرید_خودرو", true, false, false},
    {ComysionForosh, "edt_comysyon_forosh_khdoro", "Comysion_Forosh_khodro", "+  کمیسیون فروش خودرو", "کمیسیون_فروش_خودرو", true, false, false},
    {ComysionGholname, "edt_comysyon_gholname_khdoro", "Comysion_gholname_khodro", "+  کمیسیون قولنامه", "کمیسیون_قولنامه_خودرو", true, false,
     false},
    {KarshenasiKharid, "Edt_karshenasi_kharid_khodro", "karshenasi_kharid_khodro", "-   کارشناس خرید خودرو", "کارشناس_خرید_خودرو", true, false,
     false},
    {KarshenasiForosh, "Edt_karshenasi_forosh_khodro", "karshenasi_forosh_khodro", "-   کارشناس فروش خودرو", "کارشناس_فروش_خودرو", true, false,
     false},
    {KarshenasiGholname, "Edt_karshenasi_gholname_khodro", "karshenasi_gholname_khodro", "-   کارشناس قولنامه ", "کارشناس_قولنامه_خودرو", true,
     false, false},
    {SayerHazineha, "Edit5", "Sayer_hazineha", "-  ساير هزينه ها", "سایر_هزینه_ها", false, false, false},
    {SayerDaramadha, "Edit6", "Sayere_Daramadha", "+ ساير درآمدها", "سایر_درآمدها", false, false, false},
    {SoodVejeh, "Edit11", "Sood_Vejeh", "سود ويژه ", "سود_ویژه", false, true, false},
    {Bardashti, "Edit12", "Bardashti_sahamdaran", "برداشتي سهام داران", "برگشتی_سهام_داران", false, true, false},
    {SoodMinBardashti, "Edit13", "Sood_vijeh_min_bardashti", "سود ويژه - برداشتي", "سود_ویژه_منهای_برداشتی", false, true, false},
};

QString exactly(const QString &column, const char *letter) { return pp::exactly(column, letter); }

// The goods lines of one mode in one statement: kol, the purchase lines and each header table
// read once. {R} is the range's CROSS JOIN, {IN:col} its condition on a date column.
QString withRange(QString sql, bool range)
{
    // The range's two dates are bound once, in the one-row table r, however often the statement
    // compares with them. A range statement therefore takes exactly two values, D1 then D2, and an
    // all-dates statement takes none. The casts give the bare placeholders a type.
    sql.replace(QStringLiteral("{WITH}"), range ? QStringLiteral("WITH r AS (SELECT CAST(? AS varchar) AS d1, CAST(? AS varchar) AS d2) ")
                                                : QStringLiteral("WITH "));
    // In a range the WITH list already starts with r, so the next table needs a comma before it.
    // Without a range that table is the first one, and a comma would be a syntax error.
    sql.replace(QStringLiteral("{COMMA}"), range ? QStringLiteral(", ") : QString());
    sql.replace(QStringLiteral("{R}"), range ? QStringLiteral(" CROSS JOIN r") : QString());
    // The pattern accepts only lower-case letters, digits, underscores and dots. A column written
    // in another way would stay in the SQL as a raw marker.
    static const QRegularExpression in(QStringLiteral("\\{IN:([a-z0-9_.]+)\\}"));
    QRegularExpressionMatch m;
    // Each pass replaces the first marker left and searches again from the start, since a
    // replacement shifts the positions behind it. The condition begins with AND, so a marker must
    // follow an existing condition, which is why some clauses read "WHERE true". For
    // "{IN:k.date1}" a range gives " AND k.date1 COLLATE "C" BETWEEN r.d1 AND r.d2", with both
    // ends included. The C collation compares the date texts character by character, so yyyy/mm/dd
    // texts sort as dates.
    while ((m = in.match(sql)).hasMatch())
        sql.replace(m.capturedStart(), m.capturedLength(),
                    range ? QStringLiteral(" AND %1 COLLATE \"C\" BETWEEN r.d1 AND r.d2").arg(m.captured(1)) : QString());
    return sql;
}

// Builds the goods statement. k and p are sums without GROUP BY, so each gives exactly one row
// even over empty tables, and their cross join is one row too. The remaining sums are subqueries
// in the select list and cannot multiply that row.
QString sumsSql(bool range)
{
    const QString k = QStringLiteral("k.");
    // The sales discounts and the other expenses are kept apart so that no row counts twice.
    // Expense rows with codkol -1 from a receipt voucher or a sales invoice are discounts, and the
    // hazine condition leaves those rows out. Its COALESCE calls matter: with a null va the bare
    // NOT would give null and the row would vanish from the expenses. hazine is bed less bes, so
    // 100 and 30 give 70.
    QString sql = QStringLiteral(
        "{WITH}{COMMA}"
        "k AS (SELECT sum(k.bed) FILTER (WHERE %1 AND k.codkol = -1 AND %2) AS takhfif_forosh, "
        "             sum(k.bes) FILTER (WHERE %3 AND %4) AS tolid, "
        "             round(sum(k.bes) FILTER (WHERE %5 AND k.cod_n IN (-1006, -1007) AND k.bes > 0), 0) AS ezafat, "
        "             COALESCE(sum(k.bed) FILTER (WHERE %1 AND %6), 0) - COALESCE(sum(k.bes) FILTER (WHERE %1 AND %6), 0) AS hazine, "
        "             count(*) FILTER (WHERE %1 AND %6) AS hazine_rows, "
        "             sum(k.bes) FILTER (WHERE %7) AS bardashti, "
        "             sum(k.bes) FILTER (WHERE %8 AND %9) AS takhfif_s "
        "      FROM kol k{R} WHERE true{IN:k.date1}), ")
                      .arg(exactly(k + "noa", pp::noa::Expense),
                           pp::lettersIn(k + "va", {pp::va::ReceiptVoucher, pp::va::SalesInvoice}),
                           exactly(k + "noa", pp::noa::Person), exactly(k + "va", pp::va::Production),
                           exactly(k + "va", pp::va::PurchaseExtras),
                           QStringLiteral("NOT COALESCE(%1, false) AND NOT COALESCE(k.codkol = -1 AND %2, false)")
                               .arg(exactly(k + "va", pp::va::ReceiptVoucher), exactly(k + "va", pp::va::SalesInvoice)),
                           exactly(k + "va", kShareholderDrawing), exactly(k + "va", pp::va::PurchaseInvoice),
                           exactly(k + "noa", pp::noa::PurchaseDiscount));
    // All dates: every purchase line (the freight only of lines with a header); a range: the lines
    // of headers dated in it.
    sql += range ? QStringLiteral("p AS (SELECT sum(o.mab) FILTER (WHERE o.codekala > 0) AS kharid, "
                                  "             sum((o.tol::numeric * o.mab / 100)::numeric(19,4)) AS takhfif_m, sum(o.kera) AS kera "
                                  "      FROM kharid_f o JOIN list_kharid l ON l.numkh = o.numkh{R} WHERE true{IN:l.date1}) ")
                 : QStringLiteral("p AS (SELECT sum(o.mab) FILTER (WHERE o.codekala > 0) AS kharid, "
                                  "             sum((o.tol::numeric * o.mab / 100)::numeric(19,4)) AS takhfif_m, "
                                  "             sum(o.kera) FILTER (WHERE EXISTS (SELECT 1 FROM list_kharid l WHERE l.numkh = o.numkh)) AS kera "
                                  "      FROM kharid_f o) ");
    // Returns are counted net of their deductions: mabkol 1000, takhdar 50 and mabtakh 20 give
    // 930. For all dates the sales lines are summed without their headers. A range has to join
    // fact, because the date stands there, so a line without a header drops out. hazine is null
    // when no expense row matched, even though its two sums are already forced to 0.
    sql += QStringLiteral(
        "SELECT (SELECT sum(o.mab) FROM facto o%1 WHERE o.codekala > 0{IN:f.date1}) AS forosh, "
        "       k.takhfif_forosh, "
        "       (SELECT sum(COALESCE(b.mabkol, 0) - COALESCE(b.takhdar, 0) - COALESCE(b.mabtakh, 0)) FROM l_bargf b{R} "
        "        WHERE true{IN:b.date1}) AS bargasht_forosh, "
        "       p.kharid, p.takhfif_m, k.takhfif_s, "
        "       (SELECT sum(COALESCE(b.mabkol, 0) - COALESCE(b.takhdar, 0) - COALESCE(b.mabtakh, 0)) FROM l_bargkh b{R} "
        "        WHERE true{IN:b.date1}) AS bargasht_kharid, "
        "       k.tolid, COALESCE(p.kera, 0) + COALESCE(k.ezafat, 0) AS keraye, "
        "       CASE WHEN k.hazine_rows > 0 THEN k.hazine END AS hazine, "
        "       (SELECT sum(d.mab) FROM dara d{R} WHERE true{IN:d.date1}) AS daramad, "
        "       k.bardashti "
        "FROM k CROSS JOIN p")
               .arg(range ? QStringLiteral(" JOIN fact f ON f.numfact = o.numfact{R}") : QString());
    return withRange(sql, range);
}

// The car-dealer lines of one mode in one statement, each car's share by its own percentage.
QString carSql(bool range)
{
    // a and b add up each car's postings before the join, so a car with several postings still
    // gives one row and its price is counted once. The left joins keep cars without postings,
    // whose add-ons then count as 0. A cost of 200 at 25 percent adds 50. The COALESCE around own
    // turns a null va into false, which puts that car under com_gholname. The expert costs kk, kf
    // and kg come from their own subqueries and are not scaled by the percentage.
    QString sql = QStringLiteral(
        "{WITH}{COMMA}"
        "a AS (SELECT k.n_sanad AS car, sum(k.bes) FILTER (WHERE COALESCE(k.ezafat, 0) = 0) AS addon, "
        "             sum(k.bes) FILTER (WHERE k.ezafat = 1) AS expert, sum(k.bes) AS alls "
        "      FROM kol k{R} WHERE %1 AND k.cod_n = -2003 AND k.bes <> 0{IN:k.date1} GROUP BY k.n_sanad), "
        "b AS (SELECT k.n_sanad AS car, sum(k.bes) AS addon FROM kol k{R} "
        "      WHERE %1 AND k.cod_n = -2003 AND k.bes <> 0 AND COALESCE(k.ezafat, 0) = 0 AND %2 GROUP BY k.n_sanad), "
        "c AS (SELECT c.*, car_own_percent(c.codekhodro) AS pct, COALESCE(c.va IN ('0', '1', '2', '4', '6'), false) AS own "
        "      FROM bongkah_car c) "
        "SELECT sum(round(c.mabfroosh * c.pct / 100, 0)) FILTER (WHERE COALESCE(c.va IN ('1', '2', '4', '6'), false) "
        "                                                        AND c.mabfroosh > 0{IN:c.datefroosh}) AS forosh, "
        "       sum(round(COALESCE(c.mablagh, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own AND c.chksabtkharid = 0) AS aval_all, "
        "       sum(round(COALESCE(c.mablagh, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own AND %3) AS aval_purchase, "
        "       sum(round(COALESCE(b.addon, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own AND %4) AS aval_addons, "
        "       sum(round(COALESCE(c.mablagh, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own AND c.chksabtkharid = 1{IN:c.datekharid}) AS kharid, "
        "       sum(round(COALESCE(a.addon, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own{IN:c.datekharid}) AS ezafat, "
        "       sum(round(COALESCE(a.expert, 0) / 100 * c.pct, 10)) FILTER (WHERE c.own{IN:c.datekharid}) AS karshenasi, "
        "       sum(round((COALESCE(c.mablagh, 0) + COALESCE(a.alls, 0)) / 100 * c.pct, 10)) "
        "           FILTER (WHERE c.va = '0'{IN:c.datekharid}) AS mojod, "
        "       sum(round(c.comeseyonk, 10)) FILTER (WHERE c.own AND c.isavaldoreh = 0{IN:c.datekharid}) AS com_kharid, "
        "       sum(c.comeseyon) FILTER (WHERE c.own{IN:c.datefroosh}) AS com_forosh, "
        "       sum(COALESCE(c.comeseyon, 0) + COALESCE(c.comeseyonk, 0)) FILTER (WHERE NOT c.own{IN:c.datekharid}) AS com_gholname, "
        "       (SELECT sum(e.cost::numeric) FROM karshenas_khodro e{R} WHERE e.iskharid = 1 AND e.code_hazine > 0{IN:e.date1}) AS kk, "
        "       (SELECT sum(e.cost::numeric) FROM karshenas_khodro e{R} WHERE e.isforosh = 1 AND e.code_hazine > 0{IN:e.date1}) AS kf, "
        "       (SELECT sum(e.cost::numeric) FROM karshenas_khodro e{R} WHERE e.isgholname = 1 AND e.code_hazine > 0{IN:e.date1}) AS kg "
        "FROM c LEFT JOIN a ON a.car = c.codekhodro LEFT JOIN b ON b.car = c.codekhodro{R}")
                      .arg(exactly(QStringLiteral("k.va"), pp::va::Car),
                           range ? QStringLiteral("k.date1 COLLATE \"C\" < r.d1") : QStringLiteral("false"),
                           range ? QStringLiteral("c.datekharid COLLATE \"C\" < r.d1 AND (NULLIF(btrim(c.datefroosh), '') IS NULL "
                                                  "OR c.datefroosh COLLATE \"C\" >= r.d1)")
                                 : QStringLiteral("false"),
                           range ? QStringLiteral("c.datekharid COLLATE \"C\" < r.d1 AND NULLIF(btrim(c.datefroosh), '') IS NOT NULL "
                                                  "AND c.datefroosh COLLATE \"C\" >= r.d1")
                                 : QStringLiteral("false"));
    return withRange(sql, range);
}

// The row's columns as amounts, by name; a failed read keeps the server's text.
bool readRow(QSqlDatabase &db, const QString &sql, const QVariantList &values, QSqlRecord &row, QString &error)
{
    // Runs a statement and copies its first row, so the record stays usable after the query is
    // gone. On failure the caller's row keeps its earlier content, so the result must be checked
    // before any column is read.
    QSqlQuery q(db);
    // HighPrecision makes Qt hand over numerics as text instead of double, so large amounts keep
    // their last digits. It has to be set before the statement is executed.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, sql, values, &error))
        return false;
    if (!q.next()) {
        error = QStringLiteral("no row");
        return false;
    }
    row = q.record();
    return true;
}

// The name must match a column alias in the SQL. Qt reports no error for an unknown name, it just
// returns an invalid value, so renaming an alias means changing the reads in compute as well.
Money field(const QSqlRecord &row, const char *name) { return SqlValues::moneyOrZero(row.value(QString::fromLatin1(name))); }
// Needed where a missing sum must be told apart from a sum of 0, which field() no longer shows.
bool isNull(const QSqlRecord &row, const char *name) { return row.isNull(QString::fromLatin1(name)); }

}

const QList<LineInfo> &lines() { return kLines; }

QString sumsStatement(bool range) { return sumsSql(range); }

// Searches by the line's own value, so the table's order need not follow the enum. A value that is
// not in the table, such as LineCount, gives the first entry and not an error.
const LineInfo &info(Line line)
{
    for (const LineInfo &i : kLines)
        if (i.line == line)
            return i;
    return kLines.front();
}

// The result is meant for text comparison, not as a calendar date. "1402/05/00" sorts after
// "1402/04/31" and before "1402/05/01", so it ends just before D1 without any need for month
// lengths. The text must have the yyyy/mm/dd form, since the parts are cut out by position.
QString dayBefore(const QString &d1)
{
    const int day = d1.mid(8, 2).toInt();
    return d1.left(4) + QLatin1Char('/') + d1.mid(5, 2) + QLatin1Char('/') + QStringLiteral("%1").arg(day - 1, 2, 10, QLatin1Char('0'));
}

// The order of the steps matters, as each result feeds a later one. For a car dealer the other
// incomes and expenses are reduced in place, so a second call on the same figures would take the
// commissions and expert costs off again.
void subtotals(Figures &f, bool isKhodro)
{
    f[ForoshKhales] = f[ForoshNakhales] - f[TakhfifForosh] - f[BargashtAzForosh] + f[ForoshKhodro];
    f[AvalVaKharid] = f[Tolid] + f[MojodiAval] + f[Kharid] - f[TakhfifKharid] - f[BargashtAzKharid] + f[KerayeEzafat]
                      + f[KhodroAvalDoreh] + f[KharidKhodro] + f[EzafatKharidKhodro] + f[KarshenasiKhodro];
    // Sold goods not yet dispatched come off the closing stock and bought goods not yet received
    // are added. With net sales 1000, closing stock 300, 50 not dispatched and 900 for opening
    // stock and purchases, the result is 300 + 1000 - 50 - 900 = 350.
    f[SoodNavije] = f[KhodroMojod] + f[ForoshKhales] + f[MojodiPayan] + f[ResidNashode] - f[HavaleNashode] - f[AvalVaKharid];
    // The commissions and expert costs stand on their own lines, so they leave the other incomes and
    // expenses that hold them.
    if (isKhodro) {
        // Only a positive total is reduced. Other incomes of 500 with commissions of 150 become
        // 350, and the sum below adds the 150 back, so the profit still counts 500. A total of 0
        // stays 0, and the commissions then add to the profit in full.
        if (Money() < f[SayerDaramadha])
            f[SayerDaramadha] = f[SayerDaramadha] - f[ComysionKharid] - f[ComysionForosh] - f[ComysionGholname];
        if (Money() < f[SayerHazineha])
            f[SayerHazineha] = f[SayerHazineha] - f[KarshenasiKharid] - f[KarshenasiForosh] - f[KarshenasiGholname];
    }
    f[SoodVejeh] = f[ComysionForosh] + f[ComysionGholname] + f[ComysionKharid] + f[SoodNavije] + f[SayerDaramadha] - f[SayerHazineha]
                   - f[KarshenasiForosh] - f[KarshenasiKharid] - f[KarshenasiGholname];
    f[SoodMinBardashti] = f[SoodVejeh] - f[Bardashti];
}

QString displayText(Line line, Money value, const QString &unit)
{
    const LineInfo &i = info(line);
    // Halves round away from zero, so 2.5 shows as 3 and -2.5 as -3. This changes the shown text
    // only. The subtotals work on the unrounded amounts, so the shown lines may not add up to the
    // last digit.
    const Money shown = i.keepsFraction ? value : value.roundHalfAwayFromZero(0);
    const QString grouped = line == TakhfifKharid ? TLookupServices::delv(shown.toString()) : amounttext::groupAmount(shown.toString());
    return grouped + unit;
}

Outcome compute(QSqlDatabase db, const Request &request)
{
    Outcome o;
    // Lines that are not read below, such as the car lines of a plain shop or transit lines that
    // are switched off, stay at the default amount and enter the subtotals as zero.
    Figures &f = o.figures;
    const bool range = !request.allDates;
    const QVariantList dates = range ? QVariantList{request.d1, request.d2} : QVariantList{};
    // Clears the figures as well, so a caller cannot show lines read before the failure as if they
    // were a whole statement.
    const auto failed = [&](const QString &error) {
        o.ok = false;
        o.error = error;
        o.figures = {};
        return o;
    };

    QSqlRecord row;
    QString error;
    if (!readRow(db, sumsSql(range), dates, row, error))
        return failed(error);
    f[ForoshNakhales] = field(row, "forosh");
    f[TakhfifForosh] = field(row, "takhfif_forosh");
    f[BargashtAzForosh] = field(row, "bargasht_forosh");
    f[Kharid] = field(row, "kharid");
    f[BargashtAzKharid] = field(row, "bargasht_kharid");
    f[Tolid] = field(row, "tolid");
    f[KerayeEzafat] = field(row, "keraye");
    f[SayerHazineha] = field(row, "hazine");
    f[SayerDaramadha] = field(row, "daramad");
    f[Bardashti] = field(row, "bardashti");
    // Purchase discounts: the posted invoice discounts, and the line discounts outside trades 3, 4, 8.
    if (!isNull(row, "takhfif_s") || !isNull(row, "takhfif_m")) {
        // With posted discounts of 100 and line discounts of 40 the line is 140, but trades 3, 4
        // and 8 get 100. When both sums are null the line keeps its zero.
        const bool postedOnly = request.softwareType == 3 || request.softwareType == 4 || request.softwareType == 8;
        f[TakhfifKharid] = field(row, "takhfif_s") + (postedOnly ? Money() : field(row, "takhfif_m"));
    }

    // Opening stock: the opening entries at the fiscal start, else the card's value the day before D1
    // (a car dealer's: the current stock at the current averages).
    const auto fail = [&](const financial::Read &r) { return !r.ok; };
    // The fiscal start is compared as text, so both dates must be written the same way. The query
    // leaves out car models, whose value stands on the car lines, and takes only goods that have
    // an opening card entry.
    if (!range || request.d1 == request.fiscalStart) {
        Money opening;
        const financial::Read r = financial::sum(
            db,
            QStringLiteral("SELECT sum((g.geya * g.mogod_f::numeric)::numeric(19,4)) FROM kala g WHERE g.mogod_f > 0 AND %1 "
                           "AND EXISTS (SELECT 1 FROM kardex_an x WHERE x.codekala = g.code AND %2 AND x.codename = 0)")
                .arg(financial::notCarModel(QStringLiteral("g.code")), exactly(QStringLiteral("x.va"), "v")),
            {}, opening);
        if (fail(r))
            return failed(r.error);
        // A negative opening value is shown as zero.
        f[MojodiAval] = Money() < opening ? opening : Money();
    } else if (request.isKhodro) {
        // These three steps depend on their order. The last one multiplies the quantity and the
        // average cost stored in kala, so both must be refreshed first. Each step runs only if the
        // one before it succeeded, and r keeps the first error.
        financial::Read r = financial::refreshStockQuantities(db);
        if (r.ok)
            r = financial::averageCostsIntoGoods(db);
        if (r.ok)
            r = financial::currentStockValue(db, f[MojodiAval]);
        if (fail(r))
            return failed(r.error);
    } else {
        const financial::Read r = financial::stockValue(db, dayBefore(request.d1), f[MojodiAval]);
        if (fail(r))
            return failed(r.error);
    }
    if (const financial::Read r = financial::stockValue(db, range ? request.d2 : QStringLiteral("-1111"), f[MojodiPayan]); fail(r))
        return failed(r.error);

    // As text this sorts after every yyyy/mm/dd date, so for all dates no warehouse note is cut
    // off.
    const QString cutOff = range ? request.d2 : QStringLiteral("9999/99/99");
    if (request.isFactorBeHavale)
        if (const financial::Read r = financial::notDispatched(db, cutOff, f[HavaleNashode]); fail(r))
            return failed(r.error);
    if (request.isFactorBeResid)
        if (const financial::Read r = financial::notReceived(db, cutOff, f[ResidNashode]); fail(r))
            return failed(r.error);

    if (request.isKhodro) {
        // Reuses row, which is possible because the goods columns have already been copied into
        // the figures.
        if (!readRow(db, carSql(range), dates, row, error))
            return failed(error);
        f[ForoshKhodro] = field(row, "forosh");
        // At the fiscal start the opening cars are those with chksabtkharid 0. Later in the year
        // they are the cars bought before D1 and not sold before it. For D1 1402/05/01 a car
        // bought on 1402/04/10 counts if it was sold on 1402/06/02, but not if it was sold on
        // 1402/04/20. For all dates the second pair of columns has a false condition and stays
        // null, so it must not be read then.
        f[KhodroAvalDoreh] = !range || request.d1 == request.fiscalStart ? field(row, "aval_all")
                                                                          : field(row, "aval_purchase") + field(row, "aval_addons");
        f[KharidKhodro] = field(row, "kharid");
        f[EzafatKharidKhodro] = field(row, "ezafat");
        f[KarshenasiKhodro] = field(row, "karshenasi");
        f[KhodroMojod] = field(row, "mojod");
        f[ComysionKharid] = field(row, "com_kharid");
        f[ComysionForosh] = field(row, "com_forosh");
        f[ComysionGholname] = field(row, "com_gholname");
        f[KarshenasiKharid] = field(row, "kk");
        f[KarshenasiForosh] = field(row, "kf");
        f[KarshenasiGholname] = field(row, "kg");
    }
    subtotals(f, request.isKhodro);
    o.ok = true;
    return o;
}

// The test for the start of the year and the car conditions repeat those behind aval_all and
// aval_purchase, so a change to one side must be made on the other, or the list no longer explains
// the figure. sahm is the car's share of its purchase amount; add-ons are not listed.
Query openingCarsQuery(const Request &request)
{
    const bool fromStart = request.allDates || request.d1 == request.fiscalStart;
    Query q;
    q.sql = QStringLiteral("SELECT c.codekhodro, c.datekharid, c.mablagh, car_own_percent(c.codekhodro) AS darsad, "
                           "car_share(c.codekhodro, c.mablagh) AS sahm "
                           "FROM bongkah_car c WHERE COALESCE(c.va IN ('0', '1', '2', '4', '6'), false) AND ");
    if (fromStart) {
        q.sql += QStringLiteral("c.chksabtkharid = 0");
    } else {
        q.sql += QStringLiteral("c.datekharid COLLATE \"C\" < ? AND (NULLIF(btrim(c.datefroosh), '') IS NULL OR c.datefroosh COLLATE \"C\" >= ?)");
        // The statement has two positional placeholders, one for the purchase date and one for the
        // sale date, and both take D1.
        q.values = {request.d1, request.d1};
    }
    q.sql += QStringLiteral(" ORDER BY c.codekhodro");
    return q;
}

}
