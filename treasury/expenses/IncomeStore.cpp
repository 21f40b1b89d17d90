/*
 * Keeps the income codes: lists them, reads typed numbers, saves a code and deletes one. Save and
 * delete each do their work inside one transaction, where the l_dar row, the audit event and the
 * detail account succeed or fail together. Any return before the commit leaves that work
 * uncommitted. The delete does not repeat the refusal checks, so those have to be asked first.
 */
#include "treasury/expenses/IncomeStore.h"
#include "core/Fmain.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/values/NumberText.h"
#include "treasury/expenses/CodeDetailAccount.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int kIncomeOwner = 4;

// The driver's own text goes to the log, while the caller gets only the general message.
ServiceOutcome incomeFailure(const QSqlQuery &q)
{
    writeTextLog(QStringLiteral("l_dar"), q.lastError().text());
    return ServiceOutcome::failed(IncomeStore::kBadEntry);
}

// Accepts plain 0 to 9 only, so a sign or decimal point is refused. Empty text passes, which is
// why callers test for it first.
bool onlyDigits(const QString &text)
{
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

bool any(QSqlDatabase db, const QString &sql, int value)
{
    return SqlRun::scalar(db, sql, {value}).toBool();
}

}

namespace IncomeStore {

// An empty result can mean no codes or a failed query; only the error text tells them apart.
QList<IncomeRow> list(QSqlDatabase db, QString *error)
{
    QList<IncomeRow> rows;
    QSqlQuery q(db);
    // Amounts are cast to text so that they arrive as exact decimals. The last column becomes true
    // when the code has a value band whose own code is not 0.
    if (!q.exec(QStringLiteral(
            "SELECT d.code, COALESCE(d.sharh, ''), COALESCE(d.mab, 0)::text, COALESCE(d.moe, 0), COALESCE(d.time, 0), "
            "COALESCE(d.ektesar, ''), COALESCE(d.gey1, 0)::text, COALESCE(d.gey2, 0)::text, COALESCE(d.codtaf, 0), "
            "COALESCE(d.maliat::integer, 0), COALESCE(d.sstid_moadain, ''), COALESCE(d.sstt_moadain, ''), "
            "COALESCE(d.mu_moadain, ''), "
            "COALESCE((SELECT l.code FROM level_daramad_define l WHERE l.codedaramad = d.code ORDER BY l.code "
            "LIMIT 1), 0) <> 0 "
            "FROM l_dar d ORDER BY d.code"))) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        IncomeRow r;
        r.code = q.value(0).toInt();
        r.sharh = q.value(1).toString();
        r.mab = q.value(2).toString();
        r.moe = q.value(3).toInt();
        r.time = q.value(4).toInt();
        r.ektesar = q.value(5).toString();
        // Passing through Money gives both amounts one uniform text form; a value that can't be
        // parsed becomes zero.
        r.gey1 = Money::parse(q.value(6).toString()).value_or(Money{}).toString();
        r.gey2 = Money::parse(q.value(7).toString()).value_or(Money{}).toString();
        r.codtaf = q.value(8).toInt();
        r.maliat = q.value(9).toInt() != 0;
        r.sstid_moadain = q.value(10).toString();
        r.sstt_moadain = q.value(11).toString();
        r.mu_moadain = q.value(12).toString();
        r.isContainLevel = q.value(13).toBool();
        rows.append(r);
    }
    return rows;
}

// Blank text gives 0, "25" gives 25, and "-5" or "2.5" gives nothing. Callers must therefore keep
// an empty result apart from a real 0.
std::optional<int> wholeNumber(const QString &text)
{
    const QString digits = numtext::normalize(text).trimmed();
    if (digits.isEmpty())
        return 0;
    if (!onlyDigits(digits))
        return std::nullopt;
    return numtext::parseInt32(digits);
}

// Group commas are removed before the digits are counted, so "1,250,000" is seven digits and is
// read as 1250000. Leading zeros count toward the limit of fifteen.
std::optional<Money> wholeAmount(const QString &text)
{
    const QString digits = numtext::normalize(text).remove(QLatin1Char(',')).trimmed();
    if (digits.isEmpty())
        return Money{};
    // numeric(19,4) holds fifteen whole digits.
    if (!onlyDigits(digits) || digits.size() > 15)
        return std::nullopt;
    return Money::parse(digits);
}

// The row is written first because the audit event and the detail account both need its code,
// which a new row gets only from the insert.
ServiceOutcome save(QSqlDatabase db, const Entry &e, int *savedCode)
{
    Transaction t(db);
    QSqlQuery q(db);
    // Both statements take the same first seven values in the same order, so the bindings below
    // serve either; the update adds the code as an eighth. A new code starts with a total of 0,
    // while an edit keeps the stored one.
    if (e.code == 0)
        q.prepare(QStringLiteral("INSERT INTO l_dar (sharh, maliat, time, ektesar, gey1, gey2, moe, mab) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0) RETURNING code, COALESCE(codtaf, 0)"));
    else
        q.prepare(QStringLiteral("UPDATE l_dar SET sharh = ?, maliat = ?, time = ?, ektesar = ?, gey1 = ?, gey2 = ?, "
                                 "moe = ?, mab = COALESCE(mab, 0) WHERE code = ? RETURNING code, COALESCE(codtaf, 0)"));
    q.addBindValue(e.sharh.left(100));
    q.addBindValue(e.maliat ? 1 : 0);
    q.addBindValue(e.time);
    q.addBindValue(e.ektesar.left(20));
    q.addBindValue(SqlValues::bind(e.gey1));
    q.addBindValue(SqlValues::bind(e.gey2));
    q.addBindValue(e.moe);
    if (e.code != 0)
        q.addBindValue(e.code);
    // An update whose code no longer exists returns no row and is treated as a failure, so nothing
    // further is written for it.
    if (!q.exec() || !q.next())
        return incomeFailure(q);
    const int code = q.value(0).toInt();
    const int codtaf = q.value(1).toInt();
    // Without the tax texts in use, the stored ones are left as they were instead of being
    // overwritten with blanks.
    if (e.withTax) {
        q.prepare(QStringLiteral("UPDATE l_dar SET sstid_moadain = ?, sstt_moadain = ?, mu_moadain = ? WHERE code = ?"));
        q.addBindValue(e.sstid_moadain.left(500));
        q.addBindValue(e.sstt_moadain.left(500));
        q.addBindValue(e.mu_moadain.left(500));
        q.addBindValue(code);
        if (!q.exec())
            return incomeFailure(q);
    }
    if (!data || !data->DaysEvent(e.code == 0 ? 105 : 106, code))
        return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
    // The write receives the account the row already had, 0 when none, and reports the one now in
    // use, which is then stored back in the row.
    int account = 0;
    if (ServiceOutcome o = CodeDetailAccount::write(db, kIncomeOwner, code, codtaf, e.group, e.sharh.left(100), &account); !o)
        return o;
    q.prepare(QStringLiteral("UPDATE l_dar SET codtaf = ? WHERE code = ?"));
    q.addBindValue(account);
    q.addBindValue(code);
    if (!q.exec())
        return incomeFailure(q);
    // A failed link must not undo the save, so the outcome is forced to success before the commit
    // and returned with whatever else the link put in it.
    ServiceOutcome outcome = CodeDetailAccount::link(db, e.group, e.moe);
    outcome.ok = true;
    if (!t.commit())
        return ServiceOutcome::failed(db.lastError().text());
    // Set only after the commit, so a failed save leaves the caller's variable untouched.
    if (savedCode)
        *savedCode = code;
    return outcome;
}

// The first check that matches decides the message, so their order matters. Codes of 0 and below
// are refused without a query.
ServiceOutcome checkDelete(QSqlDatabase db, int code)
{
    if (code <= 0)
        return ServiceOutcome::failed(kSystemDelete);
    if (any(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM dara WHERE hasel = ?)"), code))
        return ServiceOutcome::failed(kUsedByEntry);
    if (any(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kol WHERE %1 AND codkol = ?)")
                    .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Income)),
            code))
        return ServiceOutcome::failed(kHasIncomes);
    // Pro-forma lines hold an income code as a negative item code, so income 12 is looked up as
    // -12.
    if (any(db,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM l_pishf l JOIN pishf p ON l.codlp = p.codlp_ "
                           "WHERE l.va = 0 AND p.codekala = ?)"),
            -code))
        return ServiceOutcome::failed(kHasProforma);
    return {};
}

// Deletes the row and its value bands, then lets go of its detail account. A refused release
// returns before the commit, so the code isn't deleted either.
ServiceOutcome remove(QSqlDatabase db, int code)
{
    ServiceOutcome outcome;
    {
        // The inner block ends this transaction before the identities are reset below.
        Transaction t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM l_dar WHERE code = ? RETURNING COALESCE(codtaf, 0)"));
        q.addBindValue(code);
        if (!q.exec())
            return incomeFailure(q);
        // The account number has to come from the delete itself, since the row can't be read
        // afterwards; it is 0 when no row matched.
        const int taf = q.next() ? q.value(0).toInt() : 0;
        q.prepare(QStringLiteral("DELETE FROM level_daramad_define WHERE codedaramad = ?"));
        q.addBindValue(code);
        if (!q.exec())
            return incomeFailure(q);
        if (!data || !data->DaysEvent(107, code))
            return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
        outcome = CodeDetailAccount::release(db, taf, QStringLiteral("حساب انتخاب شده  "),
                                             QStringLiteral("    حساب تفصيلي2 ميباشد و امكان حذف آن نيست "));
        if (!outcome.ok)
            return outcome;
        if (!t.commit())
            return ServiceOutcome::failed(db.lastError().text());
    }
    TFmain::set_ide(QStringLiteral("l_dar"), QStringLiteral("code"));
    TFmain::set_ide(QStringLiteral("level_daramad_define"), QStringLiteral("code"));
    return outcome;
}

}
