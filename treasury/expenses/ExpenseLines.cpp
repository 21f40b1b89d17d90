#include "treasury/expenses/ExpenseLines.h"

#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/GridSort.h"
#include "core/values/Amounts.h"

#include <QColor>
#include <QSqlQuery>
#include <algorithm>

namespace ExpenseLines {

QString statement()
{
    // How each line was paid, by the first rule that holds:
    //  1 the person of the payer line of this window's entry, cod_n of codes -1 and -4, the buyer
    //    of the sales invoice of code -2;
    //  2, 5, 6, 7 the person, cash box (with a box), bank or income line of the same document of
    //    kinds t, 8 (and r for the person), and 6 the bank of a bank fee (code -3);
    //  3 the person payer line (kind h) a car's expense points at;
    //  4 the cash box of this window's cash payer line;
    //  8-11 fixed texts.
    // The payer line is read once per line of kinds h and k (by its key: another kind's n_sanad
    // probes nothing); the same-document lines only for kinds t, 8 and r, and the fee's bank only
    // for code -3, by expense_document_payer (run by the parallel workers, one rule after the
    // other); names come by hash joins.
    const QString fixed = QStringLiteral(
        "CASE WHEN k.codkol = -5 OR k.va IN ('u', 'v', 'x') THEN '' "
        "     WHEN k.cod_n = -20009 THEN 'زیان پروژه' "
        "     WHEN k.va = 'S' THEN 'سند حسابداری' "
        "     ELSE 'صندوق' END");
    const QString document = QStringLiteral("expense_document_payer(k.va, k.n_sanad, k.codkol)");
    return QStringLiteral(
        // Only the columns the lines keep (mabShow is formatted from the amounts as they are read).
        "SELECT k.num_kol, k.codkol, k.noa, k.va, k.n_sanad, k.cod_n, k.date1, k.sharh, k.bed, k.bes, k.numsanad, k.percent, "
        "z.code, z.sharh AS sharh_1, z.moe, z.codtaf, COALESCE(k.tafcode, 0) AS taf2hazen, "
        "CASE WHEN k.bed > 0 THEN k.bed ELSE k.bes END AS mabhazen, "
        "CASE WHEN k.bed > 0 THEN k.bed ELSE -COALESCE(k.bes, 0) END AS mabhazenfooter, "
        "CASE WHEN n1.code IS NOT NULL THEN 'توسط ' || COALESCE(n1.name, '') || ' ' || COALESCE(n1.fname, '') "
        "     WHEN k.va IN ('t', '8', 'r') THEN COALESCE(%1, %2) "
        "     WHEN n3.code IS NOT NULL THEN 'توسط ' || COALESCE(n3.name, '') || ' ' || COALESCE(n3.fname, '') "
        "     WHEN box.codetaf2 IS NOT NULL THEN 'صندوق ' || COALESCE(box.sharh, '') "
        "     ELSE COALESCE(CASE WHEN k.codkol = -3 THEN %1 END, %2) END AS noa_pardakht "
        "FROM kol k "
        // One row per expense code (codes are not keyed).
        "JOIN (SELECT DISTINCT ON (code) code, sharh, mab, moe, codtaf FROM hazen ORDER BY code) z ON z.code = k.codkol "
        "LEFT JOIN kol p ON p.num_kol = CASE WHEN k.va IN ('h', 'k') THEN k.n_sanad END "
        // The sales invoice of code -2 by a join (numfact is unique), so no per-line subquery
        // keeps the persons' join out of the parallel workers.
        "LEFT JOIN fact sf ON k.codkol = -2 AND sf.numfact = k.n_sanad "
        "CROSS JOIN LATERAL (SELECT "
        "    CASE WHEN k.va = 'h' AND p.noa = 'm' THEN p.codkol "
        "         WHEN k.codkol IN (-1, -4) THEN k.cod_n "
        "         WHEN k.codkol = -2 THEN sf.codename "
        "    END AS person1, "
        "    CASE WHEN k.va = 'k' AND p.noa = 'm' AND p.va = 'h' THEN p.codkol END AS person3, "
        "    CASE WHEN k.va = 'h' AND p.noa = 's' AND p.tafcode > 0 THEN p.tafcode END AS box) r "
        "LEFT JOIN name_mo n1 ON r.person1 > 0 AND n1.code = r.person1 "
        "LEFT JOIN name_mo n3 ON n3.code = r.person3 "
        "LEFT JOIN taf2 box ON box.codetaf2 = r.box "
        "WHERE k.noa = 'h' AND (? OR k.codkol > 0) "
        "ORDER BY k.date1, k.num_kol")
        .arg(document, fixed);
}

bool load(QSqlDatabase db, bool negatives, QList<ExpenseLine> &lines, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    lines.clear();
    if (!SqlRun::exec(q, statement(), {negatives}, error))
        return false;
    while (q.next()) {
        ExpenseLine l;
        l.num_kol = q.value(0).toInt();
        l.codkol = q.value(1).toInt();
        l.noa = q.value(2).toString().trimmed();
        l.va = q.value(3).toString().trimmed();
        l.n_sanad = q.value(4).toInt();
        l.cod_n = q.value(5).toInt();
        l.date1 = q.value(6).toString();
        l.sharh = q.value(7).toString();
        l.bed = SqlValues::moneyOrZero(q.value(8));
        l.bes = SqlValues::moneyOrZero(q.value(9));
        l.numsanad = q.value(10).isNull() ? QString() : q.value(10).toString();
        l.percent = q.value(11).toDouble();
        l.code = q.value(12).toInt();
        l.sharh_1 = q.value(13).toString();
        l.moe = q.value(14).toInt();
        l.codtaf = q.value(15).toInt();
        l.tafcode = q.value(16).toInt();
        l.mabHazen = SqlValues::moneyOrZero(q.value(17));
        // The debit grouped when above 0, else the credit grouped between "(" and ")".
        l.mabShow = Money() < l.bed ? TAmounts::vel1(l.bed.toString())
                                    : QLatin1Char('(') + TAmounts::vel1(l.bes.abs().toString()) + QLatin1Char(')');
        l.mabHazenFooter = SqlValues::moneyOrZero(q.value(18));
        l.noa_pardakht = q.value(19).toString();
        lines << l;
    }
    return true;
}

bool passes(const ExpenseLine &l, const Filter &f)
{
    if (f.code != 0) {
        if (l.codkol != f.code)
            return false;
    } else if (f.group != 0 && l.moe != f.group) {
        return false;
    }
    // Solar dates compare as text.
    if (f.dateLimit && (l.date1 < f.from || l.date1 > f.to))
        return false;
    if (!f.text.isEmpty() && !(f.textField == 1 ? l.noa_pardakht : l.sharh).contains(f.text))
        return false;
    // The accounting voucher's letter either case, as the original's collation compared it.
    const bool voucher = l.va.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
    if ((f.vouchers == 1 && !voucher) || (f.vouchers == 2 && voucher))
        return false;
    return true;
}

bool sorts(int column) { return column != ColSharh_1; }

void sort(const QList<ExpenseLine> &lines, QList<int> &shown, int column, Qt::SortOrder order)
{
    const auto less = [&](int a, int b) {
        const ExpenseLine &x = lines[a], &y = lines[b];
        switch (column) {
        case ColDate: return x.date1 < y.date1;
        case ColSharh: return x.sharh < y.sharh;
        case ColNoaPardakht: return x.noa_pardakht < y.noa_pardakht;
        case ColMabShow: return x.mabHazenFooter < y.mabHazenFooter;
        case ColPercent: return x.percent < y.percent;
        case ColNumsanad: return x.numsanad.toLongLong() < y.numsanad.toLongLong();
        default: return false;
        }
    };
    sortShown(shown, order, less);
}

QVariant Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown_.size())
        return {};
    const ExpenseLine &l = lines_[shown_[index.row()]];
    if (role == Qt::ForegroundRole && index.column() == ColMabShow)
        return QColor(l.credit() ? Qt::red : Qt::black);
    if (role == Qt::TextAlignmentRole && (index.column() == ColMabShow || index.column() == ColPercent))
        return int(Qt::AlignLeading | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColDate: return l.date1;
    case ColSharh: return l.sharh;
    case ColSharh_1: return l.sharh_1;
    case ColNoaPardakht: return l.noa_pardakht;
    case ColMabShow: return l.mabShow;
    case ColPercent: return QString::number(l.percent, 'g', 12);
    case ColNumsanad: return l.numsanad;
    default: return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"تاريخ", "شرح", "نوع هزينه", "نحوه پرداخت", "مبلغ", "مقدار", "شماره سند"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

}
