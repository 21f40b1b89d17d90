// The invoice's totals: line discounts gathered from the lines, every header total, and the
// footers of the lines grid. Amounts are exact; each step rounds by the rule it names.
#include "core/db/Balances.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "sales/invoice/factor.h"

#include <QSqlQuery>

namespace {
Money lineAmount(const QVariant &v) { return SqlValues::moneyOrZero(v); }
}

Money Tfactor::amountOf(const QString &text)
{
    return Money::parse(TAmounts::ada2(text)).value_or(Money());
}

QString Tfactor::grouped(Money m) { return TAmounts::vel(m.toString()); }

void Tfactor::mohasebetakhfif()
{
    if (totalsHeld_)
        return;
    lblmiyangin.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The percent part of each line in exact numeric: the float percent is cast before it multiplies.
    SqlRun::exec(q, QStringLiteral("SELECT round(COALESCE(mabkol, 0) * COALESCE(takhdar, 0)::numeric / 100, 4), "
                                   "COALESCE(takhmab, 0), COALESCE(mabkol, 0) * COALESCE(length, 0), "
                                   "COALESCE(mabkol, 0), COALESCE(garanti, 0) FROM tmp_factordtl"));
    const bool perLineRounding = settingOn(342) && !QList<int>{1, 2, 3, 4, 8}.contains(session().SoftwareType);
    Money d, s1, s2, s3;
    while (q.next()) {
        const Money percent = lineAmount(q.value(0)), amount = lineAmount(q.value(1));
        if (session().SoftwareType == 6)
            d += percent + amount;
        else if (perLineRounding)
            d += percent.roundHalfEven(0) + amount;
        else
            d += percent;
        s1 += lineAmount(q.value(2));
        s2 += lineAmount(q.value(3));
        s3 += lineAmount(q.value(4));
    }
    takhfif = grouped(d.roundHalfEven(shown(QStringLiteral("CheckBox1")) ? 2 : 0));
    if (takhfif.isEmpty())
        takhfif = QStringLiteral("0");
    mabkol = TLookupServices::delv(s2.toString());
    garanti_edt = grouped(s3.roundHalfEven(2));
    const Money gross = amountOf(mabkol);
    bool computed = false;
    qint64 days = 0;
    if (s1 > Money() && gross > Money()) {
        // Whole days: S1 / gross, halves to even.
        const QVariant a = SqlRun::scalar(db, QStringLiteral("SELECT round(?::numeric / ?::numeric, 4)"),
                                          {SqlValues::bind(s1), SqlValues::bind(gross)});
        days = lineAmount(a).roundHalfEven(0).whole();
        const QVariant date =
            SqlRun::scalar(db, QStringLiteral("SELECT increment_date(?, ?)"), {edit_date, int(days)});
        if (date.isValid() && !date.toString().isEmpty()) {
            computed = true;
            lblmiyangin = QStringLiteral("ميانگين مدت تسويه ") + QString::number(days) + QStringLiteral("  روزه تاريخ")
                          + date.toString();
        } else {
            days = 0;
        }
    }
    AverageSettlementDays = computed ? double(days) : s1.toString().toDouble();
    man_man();
}

void Tfactor::marketerFromLines(Money sum)
{
    if ((amountOf(Edit6).isZero() || Edit6ReadOnly) && amountOf(darsad_V_lbl).isZero()) {
        Edit6 = sum.isZero() ? QString() : grouped(sum.roundHalfEven(0));
        Edit6ReadOnly = sum > Money();
    }
}

void Tfactor::man_man()
{
    if (FactorShowInProgress || totalsHeld_)
        return;
    QSqlDatabase db = connection();
    if (rmab2 == 0 && !cod_n.trimmed().isEmpty())
        rmab2 = 1;
    // The totals, the sum from line rmab2 on, serial lines and whether the identifiers' working
    // table holds rows, in one statement.
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(mabkol), 0), COALESCE(sum(meg), 0), COALESCE(sum(garanti), 0), "
                                   "COALESCE(sum(round(visitordar::numeric * khales / 100, 4)) FILTER (WHERE visitordar > 0), 0), "
                                   "sum(mabkol) FILTER (WHERE id >= ?), sum(meg) FILTER (WHERE id >= ?), "
                                   "COALESCE(bool_or(ser > 0), false), "
                                   "COALESCE(working_table_has_rows('tmp_shenasekalaforoshcreate'), false) FROM tmp_factordtl"),
                 {rmab2, rmab2});
    q.next();
    if (!cod_n.trimmed().isEmpty() && !q.value(4).isNull() && !q.value(5).isNull())
        mabkol2 = QString::number(rmab2) + QStringLiteral(" = ") + grouped(lineAmount(q.value(4))) + QStringLiteral(" ت: ")
                  + QString::number(q.value(5).toDouble());
    const bool serials = q.value(6).toBool();
    const bool idsRows = q.value(7).toBool();
    const Money m = lineAmount(q.value(0)), g = lineAmount(q.value(2)), v = lineAmount(q.value(3));
    const double quantity = q.value(1).toDouble();
    const Money e0 = session().SoftwareType == 9 ? m + g : m;
    const Money d = m;
    tedad = QString::number(quantity);
    mabkol = grouped(e0);
    CreateEzafatBYsetting();
    marketerFromLines(v);

    const Money freight = chhazenekeraye ? Money() : amountOf(edtkeraye);
    const Money net = freight + d - amountOf(takhfif) - amountOf(TakhfifCost_edt) + amountOf(avarez);
    Money p = net;
    if (mah == Balances::debtorText())
        p = amountOf(man) + net;
    else if (mah == Balances::creditorText())
        p = net - amountOf(man);
    if (p.isNegative()) {
        mah_g = Balances::creditorText();
        p = -p;
    } else if (p > Money()) {
        mah_g = Balances::debtorText();
    } else {
        mah_g = Balances::settledText();
    }
    const Money received = amountOf(m_chek) + amountOf(dar_n);
    g_d = received.toString();
    const int r = setting(608).toInt();
    // Remainders and this invoice's balance round half away from zero, as TFmain.asha does.
    const auto round = [r](Money x) { return TAmounts::asha(r, x); };
    Money remainder = round(received);
    if (mah_g == Balances::debtorText())
        remainder = round(received) - round(p);
    else if (mah_g == Balances::creditorText())
        remainder = round(p) + round(received);
    if (remainder > Money()) {
        mand = grouped(remainder);
        manh = Balances::creditorText();
        BuyerBalanceSide = 2;
    } else if (remainder.isNegative()) {
        mand = grouped(round(-remainder));
        manh = Balances::debtorText();
        BuyerBalanceSide = 1;
    } else {
        mand = QStringLiteral("0");
        manh = Balances::settledText();
        BuyerBalanceSide = 0;
    }
    gabelpardakhtreal = net;
    const QString payableBefore = gabelpardakht;
    gabelpardakht = grouped(net);
    if (gabelpardakht != payableBefore)
        sendCustomerDisplay();
    const Money h = round(net - received);
    if (!h.isZero()) {
        This_edt = grouped(h.abs());
        lbl_mah_mandeh_fact = h > Money() ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار");
    } else {
        This_edt = QStringLiteral("0");
        lbl_mah_mandeh_fact.clear();
    }
    setShown(QStringLiteral("pnlgaranti"), g > Money());
    setShown(QStringLiteral("Taf2G_edt"), g > Money() && CurrentUser.Taf2Person);
    if (!shown(QStringLiteral("pnlgaranti"))) {
        edtgaranti.clear();
        Taf2G_edt.clear();
    } else if (FactorCallerCode == 100 && edtgaranti.trimmed().isEmpty()) {
        edtgaranti = codegaranti;
    }
    if (amountOf(edtgaranti).isZero() && !setting(416).trimmed().isEmpty() && setting(416).trimmed() != QLatin1String("0"))
        edtgaranti = setting(416).trimmed();
    edtgarantiExit();
    const bool identifiers = idsRows && existingTable(QStringLiteral("ShenaseKalaForoshCreate"));
    BitBtn12Enabled = !serials && !identifiers;
    if (numfactorold != QStringLiteral("ثبت نشده")
        && (gabelpardakhtreal_old == gabelpardakhtreal || gabelpardakhtreal_old <= Money()))
        return;
    if (!amountOf(darsad_V_lbl).isZero() && (amountOf(Edit6).isZero() || amountOf(edtdarsad).isZero())) {
        edtdarsad = darsad_V_lbl;
        BitBtn8Click();
    }
}

void Tfactor::SetSeprator()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(mabkol), 0), COALESCE(sum(khales), 0), "
                                        "COALESCE(sum(garanti), 0) FROM tmp_factordtl"))
        || !q.next())
        return;
    footers[QStringLiteral("MABKol_TEXT")] = grouped(lineAmount(q.value(0)));
    footers[QStringLiteral("Khales_TEXT")] = grouped(lineAmount(q.value(1)));
    footers[QStringLiteral("Customer_TEXT")] = grouped(lineAmount(q.value(1)));
    footers[QStringLiteral("Garanti_TEXT")] = grouped(lineAmount(q.value(2)));
}
