/*
 * Turns a Filter into the follow-up list's SQL, its bind values and a parallel filter expression
 * in text form. The tab's condition comes first, then each optional filter adds an SQL clause, its
 * values and its expression together. After that the source of the steps is chosen, put into the
 * fixed SELECT and joined with the clauses. Placeholders are positional, so the order in which
 * values are collected must follow the order of the question marks in the finished statement.
 * Nothing is run here.
 */
#include "messaging/followup/FollowUpQuery.h"

#include <QStringList>

namespace FollowUpQuery {

namespace {

// Makes a quoted literal for the filter expression by doubling inner quotes: ab'c becomes 'ab''c'.
// The SQL does not need it, because typed text and dates reach it as bind values.
QString filterQuoted(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The tab's header and step conditions: SQL over p and d, and the picture list's expression.
void bookTabConditions(int tab, const QString &today, QStringList &where, QVariantList &binds, QStringList &expr)
{
    // The three state tabs test only the state, and kAll adds nothing at all. The due-date tabs
    // share the default branch, which also requires state 1, so done and cancelled follow-ups
    // never count as due.
    switch (tab) {
    case kOpen: where << QStringLiteral("p.va = 1"); expr << QStringLiteral("(va = 1)"); break;
    case kDone: where << QStringLiteral("p.va = 0"); expr << QStringLiteral("(va = 0)"); break;
    case kCancelled: where << QStringLiteral("p.va = 2"); expr << QStringLiteral("(va = 2)"); break;
    case kAll: break;
    default: {
        // Picks the comparison with today: tab 3 gives "<=", hence "d.erja_date <= ?" in the SQL
        // and "erja_date <= '...'" in the expression. Whatever is not matched by name, kDueLater
        // included, gets ">".
        const QString op = tab == kDueToday ? QStringLiteral("=") : tab == kDueByToday ? QStringLiteral("<=")
                           : tab == kOverdue ? QStringLiteral("<") : QStringLiteral(">");
        where << QStringLiteral("p.va = 1") << QStringLiteral("d.erja_date %1 ?").arg(op);
        binds << today;
        // Both values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign in the second value is not taken for a marker.
        expr << QStringLiteral("(erja_date %1 %2 and va = 1)").arg(op, filterQuoted(today));
    }
    }
}

// Produces everything up to the WHERE clause, with %STEPS% left as a marker for build to replace.
// The group, person and user tables are left-joined, so a follow-up lacking any of them stays in
// the list with empty texts. A step without its paygere header drops out, as that join is an inner
// one. The user table is joined twice: u1 is the sender, u2 the receiver.
QString bookListSelect(const QString &users, bool support)
{
    // The support desk gets empty strings under the same column names, so both variants return the
    // same columns in the same order.
    const QString address = support ? QStringLiteral("''::varchar AS addres, ''::varchar AS addres2")
                                    : QStringLiteral("COALESCE(m.addres, '') AS addres, COALESCE(m.addres2, '') AS addres2");
    return QStringLiteral(
               "SELECT COALESCE(m.name, '') AS name, COALESCE(m.fname, '') AS fname, COALESCE(m.tel1, '') AS tel1, "
               "COALESCE(m.tel2, '') AS tel2, COALESCE(m.tel3, '') AS tel3, COALESCE(m.mobile, '') AS mobile, "
               "COALESCE(m.mah_n, '') AS mah_n, m.man_n, COALESCE(m.cherk, '') AS cherk, %1, p.code AS codepeygiri, p.gcode, "
               "COALESCE(p.namesh, '') AS namesh, p.codesh, p.noa_sanad, p.n_sanad, p.va, d.erja_date, d.erja_time, d.sabt_date, "
               "d.sabt_time, d.usercode, d.send_usercode, COALESCE(d.sharh, '') AS sharh, d.id, "
               "COALESCE(u1.nameuser, '') AS nameuser1, COALESCE(u2.nameuser, '') AS nameuser2, "
               "COALESCE(g.groupname, '') AS groupname, COALESCE(m.name, '') || ' ' || COALESCE(m.fname, '') AS namekamel, "
               "CASE p.va WHEN 0 THEN ' انجام شده' WHEN 1 THEN 'انجام نشده' WHEN 2 THEN %2 ELSE '' END AS calcva, ' ' AS tel ")
               .arg(address, support ? QStringLiteral("'لغو شده'") : QStringLiteral("' لغو شده'"))
           + QStringLiteral("FROM %1 JOIN paygere p ON p.code = d.code_pagery "
                            "LEFT JOIN grouppeygiri g ON g.id = p.gcode LEFT JOIN name_mo m ON m.code = p.codesh "
                            "LEFT JOIN %2 u1 ON u1.codeuser = d.send_usercode LEFT JOIN %2 u2 ON u2.codeuser = d.usercode ")
                 .arg(QStringLiteral("%STEPS%"), users);
}

}

const QList<QString> &tabCaptions()
{
    // A caption's position is its Tab value, so index 6 has to be the cancelled tab. The tab bar
    // is filled from this list, and reordering it alone would make tabs select the wrong
    // condition.
    static const QList<QString> captions{QStringLiteral("انجام نشده"),        QStringLiteral("انجام شده"),
                                         QStringLiteral("موعد انجام امروز"),  QStringLiteral("موعد انجام"),
                                         QStringLiteral("موعد انجام گذشته"),  QStringLiteral("موعد انجام آينده"),
                                         QStringLiteral("لغو شدها"),          QStringLiteral("كليه ")};
    return captions;
}

Built build(const Filter &f)
{
    QStringList where, expr;
    QVariantList binds;
    bookTabConditions(f.tab, f.today, where, binds, expr);
    // Keeps clause, values and expression in step. Only the expression is put in parentheses here,
    // so an SQL clause containing OR must bring its own, or the later AND would bind more tightly.
    const auto add = [&](const QString &sql, const QVariantList &values, const QString &e) {
        where << sql;
        binds << values;
        expr << QLatin1Char('(') + e + QLatin1Char(')');
    };
    // Both ends of a range are included, here and for the erja dates below.
    if (f.sabt)
        add(QStringLiteral("d.sabt_date >= ? AND d.sabt_date <= ?"), {f.sabt->from, f.sabt->to},
            QStringLiteral("sabt_date >= %1 and sabt_date <= %2").arg(filterQuoted(f.sabt->from), filterQuoted(f.sabt->to)));
    if (f.erja)
        add(QStringLiteral("d.erja_date >= ? AND d.erja_date <= ?"), {f.erja->from, f.erja->to},
            QStringLiteral("erja_date >= %1 and erja_date <= %2").arg(filterQuoted(f.erja->from), filterQuoted(f.erja->to)));
    if (f.person)
        add(QStringLiteral("p.codesh = ?"), {*f.person}, QStringLiteral("codesh = %1").arg(*f.person));
    // Group 0 stands for all groups, so it must not become a condition.
    if (f.group && *f.group != 0)
        add(QStringLiteral("p.gcode = ?"), {*f.group}, QStringLiteral("gcode = %1").arg(*f.group));
    // Typed text is found as it is: strpos keeps "%" and "_" ordinary letters.
    if (!f.search.isEmpty())
        add(QStringLiteral("strpos(COALESCE(d.sharh, ''), ?) > 0"), {f.search}, QStringLiteral("sharh like %1").arg(filterQuoted(QLatin1Char('%') + f.search + QLatin1Char('%'))));
    if (!f.contactName.isEmpty())
        add(QStringLiteral("strpos(COALESCE(p.namesh, ''), ?) > 0"), {f.contactName},
            QStringLiteral("namesh like %1").arg(filterQuoted(QLatin1Char('%') + f.contactName + QLatin1Char('%'))));
    // The support desk's expression qualifies the user columns with the table name; the general
    // one uses them bare. The SQL uses the alias d in both cases.
    const QString column = f.support ? QStringLiteral("paygere_detial.") : QString();
    // Outside the support desk only the receiver counts, and sender and staff are not read. With
    // allOfUser set, sender, receiver and staff are all passed over, because the step subquery
    // already selects by user.
    if (!f.support) {
        if (f.receiver)
            add(QStringLiteral("d.usercode = ?"), {*f.receiver}, QStringLiteral("usercode = %1").arg(*f.receiver));
    } else if (!f.allOfUser) {
        if (f.sender)
            add(QStringLiteral("d.send_usercode = ?"), {*f.sender}, column + QStringLiteral("send_usercode = %1").arg(*f.sender));
        if (f.receiver) {
            add(QStringLiteral("d.usercode = ?"), {*f.receiver}, column + QStringLiteral("usercode = %1").arg(*f.receiver));
        } else {
            // Any of the staff: the alternatives kept together; none listed gives no rows.
            QStringList sql, e;
            QVariantList values;
            // Staff 4 and 9 give "(d.usercode = ? OR d.usercode = ?)" with binds 4 and 9, and an
            // expression with "usercode = 4 or" followed by the same test for 9.
            for (int code : f.staff) {
                sql << QStringLiteral("d.usercode = ?");
                values << code;
                e << column + QStringLiteral("usercode = %1").arg(code);
            }
            add(sql.isEmpty() ? QStringLiteral("false") : QLatin1Char('(') + sql.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values,
                e.isEmpty() ? QStringLiteral("false") : e.join(QStringLiteral(" or ")));
        }
    }
    // Without the user-filter flag a user sees only the follow-ups he receives.
    if (f.ownUser && !(f.support && f.allOfUser))
        add(QStringLiteral("d.usercode = ?"), {*f.ownUser}, column + QStringLiteral("usercode = %1").arg(*f.ownUser));
    QString steps;
    QVariantList stepBinds;
    // Takes the newest step among those this user sent or received, even when the follow-up has
    // moved on to others since. Status is not looked at.
    if (f.support && f.allOfUser) {
        steps = QStringLiteral("(SELECT code_pagery, max(id) AS id FROM paygere_detial WHERE usercode = ? OR send_usercode = ? "
                               "GROUP BY code_pagery) last JOIN paygere_detial d ON d.id = last.id");
        stepBinds << f.allOfUserCode << f.allOfUserCode;
    } else {
        // The maximum id is taken over all steps before status and receiver are tested. A
        // follow-up whose newest step fails either test is therefore left out; it does not fall
        // back to an older step. A NULL status counts as current.
        steps = QStringLiteral("(SELECT code_pagery, max(id) AS id FROM paygere_detial GROUP BY code_pagery) last "
                               "JOIN paygere_detial d ON d.id = last.id AND COALESCE(d.status, 0) = 0 AND d.usercode IS NOT NULL");
    }
    Built out;
    out.sql = bookListSelect(f.support ? QStringLiteral("userksupport") : QStringLiteral("userk"), f.support).replace(QStringLiteral("%STEPS%"), steps);
    if (!where.isEmpty())
        out.sql += QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    out.sql += QStringLiteral("ORDER BY d.erja_date, p.code");
    // The step subquery stands in FROM, ahead of WHERE, so its values must come first. For user 12
    // on tab 3 the list is 12, 12, today.
    out.binds = stepBinds + binds;
    // Empty when the tab is kAll and no filter is set. The choice of steps made in the subquery
    // has no counterpart in this text.
    out.filterExpression = expr.join(QStringLiteral(" and "));
    return out;
}

}
