/*
 * Computes the balance sheet in an opening or a period variant and describes how each line is
 * placed on the window and the print layout. compute first brings stored balances up to date, and
 * for the period also values the goods through the financial helpers. It then reads the remaining
 * sums in the single statement built by sumsSql, whose column aliases are the names that field
 * looks up. Everything lands in one Figures array indexed by Line. totals runs last, because it
 * derives the asset, capital and liability sums from lines that must already be filled in.
 */
#include "accounts/financial/BalanceSheet.h"

#include "accounts/financial/FinancialSums.h"
#include "core/db/Balances.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace balancesheet {

namespace pp = PartyPostings;

namespace {

// The last member puts a line on the assets side. The rows follow the order of the Line enum, but
// info searches by the line member, so a lookup does not depend on position.
const QList<LineInfo> kLines = {
    {KartKhan, "edt_mojodei_BankkartKhan", "memo_BankkartKhan_mab", "memo_BankkartKhan_lbl", "موجودي بانكهای کارتخوان", true},
    {Banks, "Edit1", "Memo10", "", "موجودي بانكها", true},
    {Goods, "Edit2", "Memo11", "", "موجودي کالاها", true},
    {ResidNashode, "edt_Resid_nashode", "memo_MogodResidNashode_mab", "memo_Mogod_ResidNashode_lbl", "موجودي رسید نشده", true},
    {Edit12, "Edit12", "Memo36", "Memo35", "مانده پروژه", true},
    {Cash, "Edit3", "Memo12", "", "موجودي صندوق", true},
    {ChequesReceived, "Edit4", "Memo13", "", "اسناد دريافتي", true},
    {Debtors, "Edit5", "Memo14", "", "بدهكاران", true},
    {FixedAssets, "Edit11", "memo15", "", "دارايي هاي ثابت", true},
    {TotalAssets, "Edit6", "Memo9", "", "جمع دارايي ها", true},
    {Creditors, "Edit7", "Memo27", "", "بستانكاران", false},
    {ChequesIssued, "Edit8", "Memo31", "", "اسناد پرداختي", false},
    {Edit13, "Edit13", "Memo38", "Memo37", "مانده پروژه", false},
    {HavaleNashode, "edt_havale_nashode", "memo_MogodHavaleNashode_mab", "memo_Mogod_havaeNashode_lbl", "موجودي حواله نشده", false},
    {Capital, "Edit9", "Memo33", "", "سرمايه", false},
    {LiabilitiesAndCapital, "edit10", "Memo34", "", "بدهي + سرمايه", false},
};

// The fixed-asset accounts: general accounts of balance-sheet groups of type 2.
QString fixedAssetsSql(bool openingVouchers)
{
    // The opening form joins the vouchers as well, so only postings whose voucher kind is one of
    // the four listed are summed. The period form puts nothing in that place and sums every
    // posting of these accounts.
    return QStringLiteral("SELECT sum(m.bed) - sum(m.bes) FROM mo m JOIN ko k ON k.code = m.codk "
                          "JOIN g_hesab g ON g.id_ghesab = k.gko AND g.type = 2 AND g.va_ghesab = 0%1")
        .arg(openingVouchers ? QStringLiteral(" JOIN sa s ON s.code = m.num AND s.va IN ('g', 'i', 'e', 'f')") : QString());
}

// The sums of one variant that need no refresh, in one statement.
QString sumsSql(const Request &r)
{
    // Both variants return the same column names. A figure that one variant does not have comes
    // back as a typed NULL, which field turns into zero.
    const bool opening = r.variant == Variant::Opening;
    // Each product is rounded to 4 decimals before the sum, so 3 × 1.33335 = 4.00005 enters as
    // 4.0001. A car dealer's goods leave out the car models, since the cars are counted on their
    // own line.
    const QString goods = !opening ? QStringLiteral("NULL::numeric")
                                   : QStringLiteral("(SELECT sum((g.mogod_f::numeric * g.geya)::numeric(19,4)) FROM kala g%1)")
                                         .arg(r.isKhodro ? QStringLiteral(" WHERE ") + financial::notCarModel(QStringLiteral("g.code"))
                                                         : QString());
    const QString own = QStringLiteral("COALESCE(c.va IN ('0', '1', '2', '4', '6'), false)");
    // The period adds the postings on account -2003 to each car's own amount. They are summed per
    // car before the join, so a car with several postings still gives one row: 500 with postings
    // of 20 and 30 passes 550 to car_share once.
    const QString cars = !r.isKhodro ? QStringLiteral("NULL::numeric")
                         : opening
                             ? QStringLiteral("(SELECT sum(car_share(c.codekhodro, c.mablagh)) FROM bongkah_car c "
                                              "WHERE c.chksabtkharid = 0 AND %1)").arg(own)
                             : QStringLiteral("(SELECT sum(car_share(c.codekhodro, COALESCE(a.s, 0) + COALESCE(c.mablagh, 0))) FROM bongkah_car c "
                                              "LEFT JOIN (SELECT k.n_sanad, sum(k.bes) AS s FROM kol k WHERE %1 AND k.cod_n = -2003 "
                                              "AND k.bes <> 0 GROUP BY k.n_sanad) a ON a.n_sanad = c.codekhodro WHERE c.va = '0')")
                                   .arg(pp::exactly(QStringLiteral("k.va"), pp::va::Car));
    // The side comes from the stored nature text, so a person counts as debtor or creditor when
    // that text contains the given word. A NULL nature matches neither side.
    const QString persons = QStringLiteral("(SELECT sum(n.%1) FROM name_mo n WHERE n.code > 0 AND strpos(COALESCE(n.%2, ''), '%3') > 0)");
    const QString balance = opening ? QStringLiteral("man_f") : QStringLiteral("man_n");
    const QString nature = opening ? QStringLiteral("mah_f") : QStringLiteral("mah_n");
    QString sql = QStringLiteral("SELECT %1 AS goods, %2 AS cars, ").arg(goods, cars);
    if (opening) {
        sql += QStringLiteral(
            "(SELECT sum((a.megavaldoreh::numeric * COALESCE(g.geya, 0))::numeric(19,4)) FROM havaleazforosh_avaldoreh a "
            " JOIN kala g ON g.code = a.codekala) AS havale, "
            "(SELECT sum((a.megavaldoreh * a.geyavaldoreh)::numeric(19,4)) FROM residazkharid_avaldoreh a) AS resid, "
            "(SELECT sum(b.mog_f) FROM bank b WHERE b.code > 0) AS banks, NULL::numeric AS kartkhan, "
            "(SELECT sum(s.mog_f) FROM sandogh s) AS cash, "
            "(SELECT sum(c.mab) FROM chek c WHERE c.noa_sa = 'z') AS received, "
            "(SELECT sum(p.mab) FROM chek_p p WHERE p.noa = 'x') AS issued, ");
    } else {
        // arg is applied to this literal alone and not to the text gathered in sql so far, so the
        // cash condition can only fill the marker in this piece.
        sql += QStringLiteral(
            "NULL::numeric AS havale, NULL::numeric AS resid, "
            "(SELECT sum(b.mog_n) FROM bank b WHERE b.code > 0) AS banks, "
            "(SELECT (sum(r.bed) - sum(r.bes))::numeric(19,4) FROM bank_kardkhan_report r) AS kartkhan, "
            "(SELECT sum(k.bed) - sum(k.bes) FROM kol k WHERE %1) AS cash, "
            "(SELECT sum(c.mab) FROM chek c WHERE c.pas IN ('m', 'v')) AS received, "
            "(SELECT sum(p.mab) FROM chek_p p WHERE p.pas = 'd') AS issued, ")
                   .arg(pp::exactly(QStringLiteral("k.noa"), pp::noa::Cash));
    }
    // Projects with a NULL daramadcode feed margin, and those with code 0 feed project. Each part
    // is coalesced on its own, because one empty sum would otherwise make the whole expression
    // NULL. With code 0, costs of 300, details of 50 and contracts of 200 give 300 + 50 - 200 =
    // 150.
    sql += persons.arg(balance, nature, QStringLiteral("بد")) + QStringLiteral(" AS debtors, ")
           + persons.arg(balance, nature, QStringLiteral("بس")) + QStringLiteral(" AS creditors, (")
           + fixedAssetsSql(opening) + QStringLiteral(") AS fixed, ")
           + QStringLiteral("COALESCE((SELECT sum(s.contractcost) FROM sellproject s JOIN project p ON p.id = s.projectcode "
                            "WHERE p.daramadcode IS NULL), 0) - "
                            "COALESCE((SELECT sum(h.cost) FROM hazineproject h JOIN project p ON p.id = h.projectcode "
                            "WHERE p.daramadcode IS NULL), 0) AS margin, ")
           + QStringLiteral("(SELECT sum(m.geykhmo) FROM mobile m WHERE m.vamo = '0') AS phones, ")
           + QStringLiteral("COALESCE((SELECT sum(h.cost) FROM hazineproject h JOIN project p ON p.id = h.projectcode WHERE p.daramadcode = 0), 0) "
                            "+ COALESCE((SELECT sum(d.cost) FROM sellprojectdetail d JOIN sellproject s ON s.num_sanad = d.sellprojectcode "
                            "JOIN project p ON p.id = s.projectcode WHERE p.daramadcode = 0), 0) "
                            "- COALESCE((SELECT sum(COALESCE(s.contractcost, 0)) FROM sellproject s JOIN project p ON p.id = s.projectcode "
                            "WHERE p.daramadcode = 0), 0) AS project");
    return sql;
}

Money field(const QSqlRecord &row, const char *name) { return SqlValues::moneyOrZero(row.value(QString::fromLatin1(name))); }

}

const QList<LineInfo> &lines() { return kLines; }

// A value with no row of its own, such as LineCount, gets the first row, so the returned reference
// is valid for any argument.
const LineInfo &info(Line line)
{
    for (const LineInfo &i : kLines)
        if (i.line == line)
            return i;
    return kLines.front();
}

// The order matters, as each total uses the one before it. In the period variant, assets of 1000
// with cheques 200, undispatched goods 50, creditors 150 and Edit13 100 leave a capital of 500,
// and adding the same four back gives 1000. Capital turns negative when the liabilities exceed the
// assets.
void totals(Figures &f, Variant variant)
{
    const bool period = variant == Variant::Period;
    f[TotalAssets] = f[Banks] + f[Goods] + f[Cash] + f[ChequesReceived] + f[Debtors] + f[FixedAssets] + f[Edit12] + f[ResidNashode]
                     + (period ? f[KartKhan] : Money());
    f[Capital] = f[TotalAssets] - (f[ChequesIssued] + f[HavaleNashode] + f[Creditors]) - (period ? f[Edit13] : Money());
    f[LiabilitiesAndCapital] = f[Capital] + f[HavaleNashode] + f[ChequesIssued] + f[Creditors] + (period ? f[Edit13] : Money());
}

Outcome compute(QSqlDatabase db, const Request &r)
{
    Outcome o;
    Figures &f = o.figures;
    const bool opening = r.variant == Variant::Opening;
    // Replaces the whole outcome, so a run that stops halfway returns no partly filled figures.
    const auto failed = [&](const QString &error) {
        o = Outcome{};
        o.error = error;
        return o;
    };
    QString error;
    // Must come before sumsSql runs, since the debtors and creditors are read from the balances
    // stored in name_mo.
    if (!SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update()"), {}, &error))
        return failed(error);
    // The banks' current balances, as the main window's hesab_kol_bank recomputes them.
    if (!Balances::banks(db))
        return failed(QStringLiteral("مانده بانکها به روز نشد"));

    // The period's goods: a car dealer's stock after refreshing quantities and averages; otherwise
    // the card's value and the phone lines in stock.
    if (!opening && (r.isKhodro || r.isFactorBeHavale)) {
        financial::Read x = financial::refreshStockQuantities(db);
        if (x.ok)
            x = financial::averageCostsIntoGoods(db);
        if (!x.ok)
            return failed(x.error);
    }
    if (!opening) {
        const financial::Read x = r.isKhodro ? financial::currentStockValue(db, f[Goods]) : financial::stockValue(db, QStringLiteral("-1111"), f[Goods]);
        if (!x.ok)
            return failed(x.error);
    }
    // As text in "C" order this cut-off sorts after any yyyy/mm/dd date, so no invoice or receipt
    // is left out for being too late.
    if (!opening && r.isFactorBeHavale)
        if (const financial::Read x = financial::notDispatched(db, QStringLiteral("9999/99/99"), f[HavaleNashode]); !x.ok)
            return failed(x.error);
    if (!opening && r.isFactorBeResid)
        if (const financial::Read x = financial::notReceived(db, QStringLiteral("9999/99/99"), f[ResidNashode]); !x.ok)
            return failed(x.error);

    QSqlQuery q(db);
    // Numerics are fetched as text instead of double, which keeps large amounts exact.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, sumsSql(r), {}, &error) || !q.next())
        return failed(error);
    const QSqlRecord row = q.record();
    // In the period, Goods already holds the stock value, so the phones are added to it and must
    // not replace it.
    if (opening)
        f[Goods] = field(row, "goods");
    else if (!r.isKhodro)
        f[Goods] += field(row, "phones");
    if (opening && r.isFactorBeHavale)
        f[HavaleNashode] = field(row, "havale");
    if (opening && r.isFactorBeResid)
        f[ResidNashode] = field(row, "resid");
    f[Banks] = field(row, "banks");
    f[KartKhan] = opening ? Money() : field(row, "kartkhan");
    f[Cash] = field(row, "cash");
    f[Debtors] = field(row, "debtors");
    f[Creditors] = field(row, "creditors");
    // The margin of projects without a daramadcode is carried here. A negative one lowers the
    // line: 900 with a margin of -100 gives 800.
    f[FixedAssets] = field(row, "fixed") + field(row, "margin");
    const Money received = opening ? TCheckque_daryafti::GetMabCheckForTaranameAvalDore(db) : TCheckque_daryafti::GetMabCheckForTaranameDoreAmalKard(db);
    const Money issued = opening ? TCheckque_Pardakhti::GetMabCheckForTaranameAvalDore(db) : TCheckque_Pardakhti::GetMabCheckForTaranameDoreAmalKard(db);
    f[ChequesReceived] = field(row, "received") + received;
    f[ChequesIssued] = field(row, "issued") + issued;
    // A car dealer uses Edit12 for the cars, so the project balance is considered only for others,
    // and only in the period variant, where totals counts Edit13.
    if (r.isKhodro) {
        f[Edit12] = field(row, "cars");
        o.edit12Shown = true;
        o.edit12Caption = opening ? QStringLiteral("موجودی خودروها") : QStringLiteral("موجودی خودرو+اضافات+کارشناس");
    } else if (!opening && r.softwareType == 55) {
        // The sign picks the side, and the amount is stored as positive either way: 150 goes to
        // Edit12 among the assets, -150 to Edit13 as 150 among the liabilities. Zero shows neither
        // box.
        const Money project = field(row, "project");
        if (Money() < project) {
            f[Edit12] = project;
            o.edit12Shown = true;
            o.edit12Caption = QStringLiteral("مانده پروژه");
        } else if (project < Money()) {
            f[Edit13] = -project;
            o.edit13Shown = true;
        }
    }
    // Needs every line above in place. ok is set only after it, so each earlier return reports
    // failure.
    totals(f, r.variant);
    o.ok = true;
    return o;
}

}
