/*
 * Builds the SQL text and bound values of the payment voucher list, and checks its ranges and edit
 * guards. base() gives the select with its joins; filtered() copies it, gathers the conditions of
 * the restriction, the text search and the centre, and appends them with the order. Placeholders
 * are positional, so each condition is added together with its values. The functions keep no state
 * between calls.
 */
#include "treasury/paid/vouchers/ParListSql.h"

#include "core/db/SearchCondition.h"
#include "core/values/Money.h"

#include <QStringList>
#include <optional>

namespace parlist {

namespace parlist_detail {

using voucherlist::containing;

// A bound without its "," separators; 0 when it does not read.
Money bound(const QString &text) { return voucherlist::amountOf(text).value_or(Money{}); }

// Drops "," separators and outer blanks before reading: "1,250" gives 1250, while "", "12a" or a
// number beyond 64 bits gives nullopt, so the caller decides what unreadable text means.
std::optional<qint64> whole(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// A zero, negative or null cod_name falls to the ELSE branch. The COALESCE calls matter because ||
// with a null operand yields null, which would blank the whole name.
const char *kPayee = "(CASE WHEN par.cod_name > 0 THEN COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '') "
                     "ELSE 'هزينه' || ' - ' || COALESCE(h.sharh, '') END)";

QString payee() { return QString::fromUtf8(kPayee); }

QString payeeWithTaf2()
{
    return QStringLiteral("(") + payee() + QStringLiteral(" || CASE WHEN COALESCE(par.taf2, 0) > 0 AND t2.sharh IS NOT NULL "
                                                        "THEN ' - ' || t2.sharh ELSE '' END)");
}

}

using namespace parlist_detail;

Statement base(int onlyUser)
{
    Statement s;
    // The first eighteen columns follow the Column enum one for one, so both have to change
    // together; par.* and n.* come after them. Left joins keep vouchers whose party, currency or
    // user row is missing. hazen is matched on the negated code: cod_name -7 joins h.code 7.
    s.sql = QStringLiteral("SELECT par.code AS codesanad, par.date1, ") + payeeWithTaf2()
            + QStringLiteral(" AS calcname, par.babat, par.mab, par.arz, a.namearz, par.numsanad, par.markazhazinecode, par.num, "
                             "u.nameuser, par.va AS parva, par.n_sanad AS parnsanad, par.usercode AS parusercode, "
                             "m.codemarkazhaz AS codemarkaz, m.sharh AS namemarkaz, ")
            + payeeWithTaf2()
            + QStringLiteral(" AS namekamel, ''::text AS miladidate, par.*, n.* "
                             "FROM par LEFT JOIN name_mo n ON n.code = par.cod_name "
                             "LEFT JOIN hazen h ON h.code = -par.cod_name AND par.cod_name < 0 "
                             "LEFT JOIN taf2 t2 ON t2.codetaf2 = par.taf2 "
                             "LEFT JOIN markazhazine m ON m.codemarkazhaz = par.markazhazinecode::text "
                             "LEFT JOIN definearz a ON a.id = par.codearz "
                             "LEFT JOIN userk u ON u.codeuser = par.usercode");
    if (onlyUser > 0) {
        s.sql += QStringLiteral(" WHERE par.usercode = ?");
        s.values << onlyUser;
    }
    return s;
}

Statement filtered(const Statement &b, const Filter &f)
{
    Statement s = b;
    voucherlist::Conditions where;
    const auto add = [&](const QString &c, const QVariantList &v = {}) { where.add(c, v); };
    if (f.restricted) {
        switch (f.kind) {
        case Restriction::Date: add(QStringLiteral("par.date1 >= ? AND par.date1 <= ?"), {f.fromDate, f.toDate}); break;
        case Restriction::Amount: {
            // An unreadable bound counts as 0. If either bound is negative the condition is left
            // out, and the list is not restricted by amount; the number ranges below work the same
            // way.
            const Money from = bound(f.fromAmount), to = bound(f.toAmount);
            if (!from.isNegative() && !to.isNegative())
                add(QStringLiteral("par.mab >= ?::numeric AND par.mab <= ?::numeric"), {from.toString(), to.toString()});
            break;
        }
        case Restriction::Number:
        case Restriction::SecondNumber: {
            const qint64 from = whole(f.fromNumber).value_or(0), to = whole(f.toNumber).value_or(0);
            if (from >= 0 && to >= 0)
                add(f.kind == Restriction::Number ? QStringLiteral("par.code >= ? AND par.code <= ?")
                                                  : QStringLiteral("par.num >= ? AND par.num <= ?"),
                    {from, to});
            break;
        }
        }
    }
    if (!f.text.isEmpty()) {
        const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
        // A number search over a text that is no number finds nothing.
        const auto exact = [&](const QString &column) {
            if (const auto v = whole(f.text))
                add(column + QStringLiteral(" = ?"), {*v});
            else
                add(QStringLiteral("false"));
        };
        switch (f.search) {
        case Search::Payee: add(payee() + like, {containing(f.text)}); break;
        case Search::Babat: add(QStringLiteral("par.babat") + like, {containing(f.text)}); break;
        case Search::Number: exact(QStringLiteral("par.code")); break;
        case Search::Amount:
            if (const auto m = voucherlist::amountOf(f.text))
                add(QStringLiteral("par.mab = ?::numeric"), {m->toString()});
            else
                add(QStringLiteral("false"));
            break;
        case Search::Combined:
            // The parentheses keep the ORs together when other conditions are joined with AND. The
            // pattern is bound three times, once for each placeholder.
            add(QStringLiteral("(par.babat") + like + QStringLiteral(" OR ") + payee() + like + QStringLiteral(" OR par.code::text") + like
                    + QStringLiteral(")"),
                {containing(f.text), containing(f.text), containing(f.text)});
            break;
        case Search::SecondNumber: exact(QStringLiteral("par.num")); break;
        }
    }
    if (f.centre) {
        // Keeps ASCII digits only and matches the code as a prefix: "12-3" becomes "123%", which
        // finds 123 and 1234. With no digit left there is no condition.
        QString digits;
        for (const QChar c : f.centreCode)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        if (!digits.isEmpty())
            add(QStringLiteral("par.markazhazinecode::text LIKE ?"), {digits + QLatin1Char('%')});
    }
    // Bound values in the base are the sign that it already has a WHERE, so a base must not carry
    // a WHERE without binding a value. The base's values stay first, as its placeholders do.
    if (!where.where.isEmpty())
        s.sql += (b.values.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + where.joined();
    s.values << where.values;
    s.sql += QStringLiteral(" ORDER BY par.code");
    return s;
}

// Checks all three ranges whichever restriction is chosen. Unreadable numbers and amounts count as
// 0, so from "5" to "" is wrong. Dates compare as strings, which is date order only for
// fixed-width text with the year first.
bool rangeWrong(const Filter &f)
{
    const auto number = [](const QString &t) { return whole(t).value_or(0); };
    if (number(f.toNumber) < number(f.fromNumber))
        return true;
    if (bound(f.toAmount) < bound(f.fromAmount))
        return true;
    return f.toDate < f.fromDate;
}

QString editRefusal(const QString &va, qint64 source, int *kind)
{
    const QString n = QString::number(source);
    // Each row holds a par.va letter, the message kind and the text; the source number appears
    // only in the texts that have n.
    return voucherlist::refusalFor(
        {
            {"q", 1, QStringLiteral("کاربر گرامي اين سند از طريق وام حقوق دستمزد ثبت شده است ، امکان اصلاح وجود ندارد")},
            {"m", 1, QStringLiteral("کاربر گرامي اين سند از طريق مساعده حقوق دستمزد ثبت شده است ، امکان اصلاح وجود ندارد")},
            {"ق", 0, QStringLiteral(" اين سند در قولنامه شماره") + n + QStringLiteral(" ثبت شده است ،براي اصلاح آن به قولنامه موردنظر مراجعه شود")},
            {"v", 0, QStringLiteral("اين سند در وام ثبت شده است براي اصلاح آن به وام مراجعه کنيد")},
            {"p", 0, QStringLiteral(" کاربر گرامی این سند در پیش فاکتور شماره ") + n + QStringLiteral(" ثبت شده است ، امکان اصلاح وجود ندارد ")},
            {">", 0, QStringLiteral("اين سند از طريق هزينه پروژه شماره ") + n
                         + QStringLiteral(" ثبت شده است . جهت اصلاح به سند هزينه پروژه مربوطه مراجعه شود ")},
        },
        va, kind);
}

}
