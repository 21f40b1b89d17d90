/*
 * Builds the SQL text and the bound values for the received cheque list and for one cheque's
 * receipt history; nothing is executed here. listStatement() wraps a fixed inner query as q and
 * adds conditions for the active filters, so a filter can name a computed column such as
 * checkserinumber. The placeholders are positional, so each condition is added together with its
 * values. Both statements take the receipt order from ChequeKinds, which keeps the list's last
 * receipt and the history's numbering on the same order.
 */
#include "treasury/received/lists/ReceivedChequeListSql.h"
#include "treasury/common/VoucherListSql.h"

#include <QStringList>

namespace receivedlist {

namespace {

// The lateral join takes one receipt per cheque, the first in the order put in for %1, and the
// left joins keep a cheque without a receipt or a known payer. namedaryaft is filled only in
// states 4 and 7: the receipt's person when idperson is above 0, else the hazen text, else empty.
const char *kListBase =
    "SELECT * FROM (SELECT c.idcheck, coalesce(c.isavaldoreh, 0) AS isavaldoreh, c.seriesnumber, c.checknumber, "
    "coalesce(c.seriesnumber, '') || '/' || coalesce(c.checknumber, '') AS checkserinumber, c.duedate, c.mabcheck, "
    "c.bankname, c.shobename, c.accountnumber, c.getdate, c.saiadnumber, c.description, c.statusinitialcheck, "
    "c.statusinitialstring, c.statuscurrentcheck, c.statuscurrentstring, c.backnumber, c.keeping_storage, "
    "c.codepayingperson, c.tafpayingperson, coalesce(c.numsanad, 0) AS numsanad, "
    "coalesce(p.fname, '') || ' ' || coalesce(p.name, '') AS namepayingperson, "
    "coalesce(p.codemelli, '') AS codemelli, coalesce(p.shenasemeli, '') AS shenasemeli, "
    "coalesce(c.isinformal, 0) AS isinformal, la.idresid AS lastidresid, "
    "CASE WHEN c.statuscurrentcheck IN (4, 7) THEN coalesce(CASE WHEN r.idperson > 0 THEN "
    "coalesce(rp.fname, '') || ' ' || coalesce(rp.name, '') END, h.sharh, '') ELSE '' END AS namedaryaft "
    "FROM checkque_daryafti c LEFT JOIN name_mo p ON p.code = c.codepayingperson "
    "LEFT JOIN LATERAL (SELECT a.idresid FROM checkque_daryafti_action a WHERE a.idcheck = c.idcheck "
    "ORDER BY %1 LIMIT 1) la ON true "
    "LEFT JOIN checkque_daryafti_resid r ON r.idresid = la.idresid "
    "LEFT JOIN name_mo rp ON rp.code = r.idperson AND r.idperson > 0 "
    "LEFT JOIN hazen h ON h.code = r.idhazen AND r.idhazen > 0) q";

// A column name cannot be bound as a value and goes into the SQL text itself, so only names listed
// here get through. Each must be an output column of kListBase.
const QStringList kSortable{
    "idcheck", "duedate", "checkserinumber", "namepayingperson", "mabcheck", "bankname", "shobename", "accountnumber",
    "getdate", "saiadnumber", "description", "namedaryaft", "statuscurrentstring", "backnumber", "keeping_storage",
    "isavaldoreh", "isinformal"};

// Writes the ids as a PostgreSQL array literal, so a list of any length is bound as one value: 3,
// 7 and 12 become {3,7,12}.
QString arrayText(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(u',') + QLatin1Char('}');
}

}

QString containsPattern(const QString &text) { return voucherlist::containing(text); }

Statement listStatement(const Filter &f, const QString &orderBy)
{
    Statement s;
    // Starting with "true" keeps the WHERE clause valid when no filter is active.
    QStringList where{QStringLiteral("true")};
    // The values must come in the order of the question marks inside the condition.
    const auto add = [&](const QString &condition, const QVariantList &values = {}) {
        where << condition;
        s.values << values;
    };
    // With neither flag set both kinds are listed; with both set the two conditions contradict
    // each other and no row is left.
    if (f.opening)
        add(QStringLiteral("q.isavaldoreh = 1"));
    if (f.period)
        add(QStringLiteral("q.isavaldoreh = 0"));
    if (f.state)
        add(QStringLiteral("q.statuscurrentcheck = ?"), {*f.state});
    QList<qint64> excluded;
    // Parts that are no number are skipped: "12, x,15" excludes 12 and 15.
    for (const QString &part : f.excludedIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            excluded << id;
    }
    if (!excluded.isEmpty())
        add(QStringLiteral("NOT (q.idcheck = ANY (?::bigint[]))"), {arrayText(excluded)});
    // An empty set means no restriction, not that no state is allowed.
    if (!f.allowed.isEmpty()) {
        QList<qint64> states;
        for (TCheckqueStatus st : f.allowed)
            states << int(st);
        // Sorting makes the bound text depend on the set's content alone, not on the order it is
        // walked in.
        std::sort(states.begin(), states.end());
        add(QStringLiteral("q.statuscurrentcheck = ANY (?::int[])"), {arrayText(states)});
    }
    const QString search = f.search.trimmed();
    if (!search.isEmpty()) {
        const auto contains = [&](const char *column) {
            // The column name comes from the literals below, while the typed text is bound. The
            // ESCAPE character has to be the one containsPattern() escapes with.
            add(QStringLiteral("q.%1 ILIKE ? ESCAPE '\\'").arg(QLatin1String(column)), {containsPattern(search)});
        };
        switch (f.searchField) {
        case SearchField::IdCheck: {
            bool ok = false;
            const qint64 id = search.toLongLong(&ok);
            // A pasted text that is no number matches nothing.
            add(QStringLiteral("q.idcheck = ?"), {ok ? id : qint64(-1)});
            break;
        }
        case SearchField::Amount: {
            // Grouping commas are dropped, so "1,250,000" is looked up as 1250000. The double only
            // tests that the text is a number; the text itself is bound and cast to numeric, so no
            // digits are lost to rounding.
            QString t = search;
            t.remove(u',');
            bool ok = false;
            t.toDouble(&ok);
            if (ok)
                add(QStringLiteral("q.mabcheck = ?::numeric"), {t});
            else
                add(QStringLiteral("false"));
            break;
        }
        case SearchField::SeriesNumber: contains("checkserinumber"); break;
        case SearchField::PayerName: contains("namepayingperson"); break;
        case SearchField::Bank: contains("bankname"); break;
        case SearchField::Branch: contains("shobename"); break;
        case SearchField::AccountNumber: contains("accountnumber"); break;
        case SearchField::Sayad: contains("saiadnumber"); break;
        case SearchField::Description: contains("description"); break;
        case SearchField::KeepingPlace: contains("keeping_storage"); break;
        }
    }
    // Both ends of the range are included.
    if (f.byDate)
        add(QStringLiteral("q.%1 BETWEEN ? AND ?").arg(f.byGetDate ? QStringLiteral("getdate") : QStringLiteral("duedate")),
            {f.fromDate, f.toDate});
    // The payer's second code narrows a chosen payer and is ignored without one.
    if (f.payer > 0) {
        add(QStringLiteral("q.codepayingperson = ?"), {f.payer});
        if (f.payerTaf2 > 0)
            add(QStringLiteral("q.tafpayingperson = ?"), {f.payerTaf2});
    }
    // Finds cheques handed to this person on a receipt of state 4 or 7. The condition is built in
    // pieces, and its bracket stays open until the last piece is added.
    if (f.recipient > 0) {
        QString cond = QStringLiteral("EXISTS (SELECT 1 FROM checkque_daryafti_action a JOIN checkque_daryafti_resid r "
                                      "ON r.idresid = a.idresid WHERE a.idcheck = q.idcheck AND r.idperson = ? "
                                      "AND r.statuscheck IN (4, 7)");
        QVariantList values{f.recipient};
        if (f.recipientTaf2 > 0) {
            cond += QStringLiteral(" AND r.idtaf2 = ?");
            values << f.recipientTaf2;
        }
        // A receipt is the last one when no other action of the same cheque names it as its
        // previous receipt.
        if (f.lastRecipient)
            cond += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM checkque_daryafti_action n WHERE n.idcheck = a.idcheck "
                                   "AND n.idresidprevious = a.idresid)");
        // The cheque must also be in state 4 or 7 now, so one that was handed over and has since
        // moved to another state is left out.
        cond += QStringLiteral(") AND q.statuscurrentcheck IN (4, 7)");
        add(cond, values);
    }
    // Only states 1 and 2 can match, so a bank filter drops cheques in other states. The bank is
    // bound twice, once for each branch.
    if (f.bank > 0)
        // The cheque's own latest receipt (at a bank), or the one before it (collected through it).
        add(QStringLiteral("((q.statuscurrentcheck = 1 AND EXISTS (SELECT 1 FROM checkque_daryafti_resid b "
                           "WHERE b.idresid = q.lastidresid AND b.idbank = ?)) OR (q.statuscurrentcheck = 2 AND EXISTS "
                           "(SELECT 1 FROM checkque_daryafti_action l JOIN checkque_daryafti_resid b "
                           "ON b.idresid = l.idresidprevious WHERE l.idcheck = q.idcheck AND l.idresid = q.lastidresid "
                           "AND b.idbank = ?)))"),
            {f.bank, f.bank});
    if (f.informal)
        add(QStringLiteral("q.isinformal = 1"));

    // "column" or "column DESC", one or more after one another; only the known columns are taken.
    QStringList by;
    // For "mabcheck DESC, foo, duedate" the unknown foo is dropped and the order becomes
    // q.mabcheck DESC, q.duedate, q.idcheck.
    for (const QString &part : orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString one = part.trimmed();
        const QString column = one.section(u' ', 0, 0).toLower();
        if (kSortable.contains(column))
            by << QStringLiteral("q.") + column + (one.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive) ? QStringLiteral(" DESC") : QString());
    }
    // The closing idcheck gives rows with equal sort values a fixed order between one opening and
    // the next.
    const QString order = by.isEmpty() ? QStringLiteral("q.duedate, q.idcheck") : by.join(QStringLiteral(", ")) + QStringLiteral(", q.idcheck");
    // arg() runs on the base text alone, before the conditions are appended, so a percent sign in
    // them could not be taken for a place marker.
    s.sql = QString::fromLatin1(kListBase).arg(QLatin1String(ChequeKinds::kReceiptOrderDesc)) + QStringLiteral(" WHERE ")
            + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + order;
    return s;
}

// Row number 1 is the first receipt in the same order that the list uses to pick lastidresid.
Statement historyStatement(qint64 idCheck)
{
    Statement s;
    // The counterparty is the bank if idbank is set, else the cash box, else the person. Account
    // codes are joined by "-", with the last two levels added only when their row is found, as in
    // 11-2 or 11-2-5. Without a voucher number the codes are NULL and the voucher date is empty.
    // An action without its receipt row is left out by the inner join.
    s.sql = QStringLiteral(
        "SELECT row_number() OVER (ORDER BY %1) AS rownumber, r.*, a.iduser, a.timeinsert, a.dateinsert, "
        "coalesce(a.numsanad, 0) AS numsanad, u.nameuser, "
        "CASE WHEN r.idbank > 0 THEN coalesce(bk.name, '') || '-' || coalesce(bk.num_h, '') "
        "WHEN r.idcash > 0 THEN coalesce(sd.sharh, '') "
        "WHEN r.idperson > 0 THEN coalesce(pp.fname, '') || ' ' || coalesce(pp.name, '') "
        "|| CASE WHEN r.idtaf2 > 0 THEN '-' || coalesce(t2.sharh, '') ELSE '' END ELSE '' END AS tarafhesabname, "
        "CASE WHEN a.numsanad > 0 THEN coalesce(sa.date1, '') ELSE '' END AS datesanad, "
        "CASE WHEN a.numsanad > 0 THEN coalesce(kb.cod::text, '') || '-' || coalesce(mb.como::text, '') "
        "|| CASE WHEN tb.code IS NOT NULL THEN '-' || coalesce(tb.cota::text, '') ELSE '' END "
        "|| CASE WHEN t2b.codetaf2 IS NOT NULL THEN '-' || coalesce(t2b.cotaf2::text, '') ELSE '' END END AS taraf_bed_code, "
        "CASE WHEN a.numsanad > 0 THEN coalesce(ks.cod::text, '') || '-' || coalesce(ms.como::text, '') "
        "|| CASE WHEN ts.code IS NOT NULL THEN '-' || coalesce(ts.cota::text, '') ELSE '' END "
        "|| CASE WHEN t2s.codetaf2 IS NOT NULL THEN '-' || coalesce(t2s.cotaf2::text, '') ELSE '' END END AS taraf_bes_code, "
        "coalesce(kb.name, '') || '-' || coalesce(mb.sharh, '') || CASE WHEN tb.code IS NOT NULL THEN '-' || coalesce(tb.sharh, '') ELSE '' END "
        "|| CASE WHEN t2b.codetaf2 IS NOT NULL THEN '-' || coalesce(t2b.sharh, '') ELSE '' END AS taraf_bed_sharh, "
        "coalesce(ks.name, '') || '-' || coalesce(ms.sharh, '') || CASE WHEN ts.code IS NOT NULL THEN '-' || coalesce(ts.sharh, '') ELSE '' END "
        "|| CASE WHEN t2s.codetaf2 IS NOT NULL THEN '-' || coalesce(t2s.sharh, '') ELSE '' END AS taraf_bes_sharh "
        "FROM checkque_daryafti_action a JOIN checkque_daryafti_resid r ON r.idresid = a.idresid "
        "LEFT JOIN userk u ON u.codeuser = a.iduser "
        "LEFT JOIN bank bk ON bk.code = r.idbank AND r.idbank > 0 "
        "LEFT JOIN sandogh sd ON sd.code = r.idcash AND r.idcash > 0 "
        "LEFT JOIN name_mo pp ON pp.code = r.idperson AND r.idperson > 0 "
        "LEFT JOIN taf2 t2 ON t2.codetaf2 = r.idtaf2 AND r.idtaf2 > 0 "
        "LEFT JOIN sa ON sa.code = a.numsanad AND a.numsanad > 0 "
        "LEFT JOIN ko kb ON kb.code = a.idkol_bed LEFT JOIN moe mb ON mb.code = a.idmoeen_bed "
        "LEFT JOIN taf tb ON tb.code = a.idtaf_bed AND a.idtaf_bed > 0 LEFT JOIN taf2 t2b ON t2b.codetaf2 = a.idtaf2_bed AND a.idtaf2_bed > 0 "
        "LEFT JOIN ko ks ON ks.code = a.idkol_bes LEFT JOIN moe ms ON ms.code = a.idmoeen_bes "
        "LEFT JOIN taf ts ON ts.code = a.idtaf_bes AND a.idtaf_bes > 0 LEFT JOIN taf2 t2s ON t2s.codetaf2 = a.idtaf2_bes AND a.idtaf2_bes > 0 "
        "WHERE a.idcheck = ? ORDER BY rownumber")
                .arg(QLatin1String(ChequeKinds::kReceiptOrderDesc));
    s.values = {idCheck};
    return s;
}

}
