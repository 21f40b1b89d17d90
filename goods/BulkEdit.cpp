/*
 * Turns the two bulk-edit tabs into a single UPDATE of kala over the given codes. writeDetails and
 * writeEditAll each collect SET pieces and, in the same order, their bound values; run appends the
 * code list, executes and commits. A number that does not read ends the work with a refusal before
 * any transaction starts.
 */
#include "goods/BulkEdit.h"

#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"
#include "core/values/Money.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace BulkEdit {

namespace {

// A typed number as exact decimal text; nullopt for anything else.
std::optional<QString> number(const QString &text)
{
    const std::optional<Money> m = Money::parse(TAmounts::ada2(text));
    if (!m)
        return std::nullopt;
    return m->toString();
}

// Gives PostgreSQL array text such as {3,7}, so the whole list travels as one bound value however
// long it is.
QString codeArray(const QList<int> &codes)
{
    QStringList texts;
    texts.reserve(codes.size());
    for (int c : codes)
        texts << QString::number(c);
    return QStringLiteral("{") + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The placeholders are positional: those in sets come first in the statement, the code array last.
// A new SET piece must therefore add its values to binds at the same point. With no pieces or no
// codes the outcome is ok with 0 changed.
Outcome run(QSqlDatabase db, const QStringList &sets, QVariantList binds, const QList<int> &codes)
{
    Outcome o;
    if (sets.isEmpty() || codes.isEmpty()) {
        o.ok = true;
        return o;
    }
    binds << codeArray(codes);
    Transaction t(db);
    QSqlQuery q(db);
    if (!t.began()
        || !SqlRun::exec(q,
                         QStringLiteral("UPDATE kala k SET %1 FROM unnest(CAST(? AS integer[])) AS s(code) WHERE k.code = s.code")
                             .arg(sets.join(QStringLiteral(", "))),
                         binds, &o.error)) {
        t.rollback();
        // When the transaction did not begin, no statement ran to fill the error, so a general
        // text stands in.
        if (o.error.isEmpty())
            o.error = QStringLiteral("تغيير اطلاعات انجام نشد");
        return o;
    }
    o.changed = q.numRowsAffected();
    if (!t.commit()) {
        o.error = QStringLiteral("تغيير اطلاعات انجام نشد");
        return o;
    }
    o.ok = true;
    return o;
}

}

bool visitorPercentAccepted(const QString &text)
{
    if (text.isEmpty())
        return true;
    const std::optional<Money> m = Money::parse(TAmounts::ada2(text));
    // Text that is no number passes here; writeDetails refuses it with kNotANumber.
    return !m || m->whole() <= 100;
}

Outcome writeDetails(QSqlDatabase db, const Details &d, const QList<int> &codes)
{
    // The pairs refer to the texts in d without copying them. Column names are fixed literals, so
    // they may be placed in the SQL text, while what the user typed is bound.
    const std::pair<const QString &, const char *> numbers[] = {
        {d.tasviye_edt, "modattas"}, {d.vizitor_edt, "darvizit"}, {d.mogod_edt, "hadeaghalmogodi"}, {d.saghf_edt, "saghf"}};
    QStringList sets;
    QVariantList binds;
    for (const auto &[text, column] : numbers) {
        if (text.isEmpty())
            continue;
        const std::optional<QString> n = number(text);
        if (!n) {
            Outcome o;
            o.refusal = kNotANumber;
            return o;
        }
        sets << QStringLiteral("%1 = CAST(? AS double precision)").arg(QLatin1String(column));
        binds << *n;
    }
    if (!d.makan_edt.isEmpty()) {
        sets << QStringLiteral("makan = ?");
        // Longer locations are cut to 20 characters.
        binds << d.makan_edt.left(20);
    }
    return run(db, sets, binds, codes);
}

Outcome writeEditAll(QSqlDatabase db, const EditAll &e, const QList<int> &codes)
{
    static const char *const kPrices[] = {"gey", "geycf", "gey3", "gey4", "gey5"};
    QStringList sets;
    QVariantList binds;
    // The groups' -1 (no change) leaves the column out of the statement.
    if (e.maliat >= 0) {
        sets << QStringLiteral("maliat = CAST(? AS smallint)");
        binds << e.maliat;
    }
    if (e.activation >= 0) {
        sets << QStringLiteral("active = CAST(? AS smallint)");
        binds << e.activation;
    }
    for (int n = 0; n < 5; ++n) {
        const Level &l = e.levels[size_t(n)];
        if (!l.checked)
            continue;
        const std::optional<QString> discount = number(l.discount);
        // Without purchase-price mode the profit text is not read, so a bad entry there cannot
        // refuse the edit.
        const std::optional<QString> sood = e.byPurchasePrice ? number(l.sood) : std::optional<QString>(QStringLiteral("0"));
        if (!discount || !sood) {
            Outcome o;
            o.refusal = kNotANumber;
            return o;
        }
        sets << QStringLiteral("darsad%1 = CAST(? AS double precision)").arg(n + 1);
        binds << *discount;
        if (!e.byPurchasePrice)
            continue;
        // Three pieces take four values: profit, rounding, profit again, and rounding as 1 or 0.
        // For n = 1 they set geycf, prc_sood2 and has_round2. k.geyk on the right-hand side is the
        // row's value before the update.
        sets << QStringLiteral("%1 = goods_level_price(k.geyk, CAST(? AS numeric), ?)").arg(QLatin1String(kPrices[n]))
             << QStringLiteral("prc_sood%1 = CAST(? AS double precision)").arg(n + 1)
             << QStringLiteral("has_round%1 = ?").arg(n + 1);
        binds << *sood << l.round << *sood << (l.round ? 1 : 0);
    }
    // With nothing chosen every row is written with its own values, as the walk did.
    if (sets.isEmpty())
        sets << QStringLiteral("maliat = k.maliat");
    return run(db, sets, binds, codes);
}

}
