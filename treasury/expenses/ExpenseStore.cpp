/*
 * Stores expense codes in table hazen and keeps each one tied to a detail account. Writes run
 * between a Transaction and its commit, so a step that refuses returns with the work uncommitted.
 * The account number travels through codtaf: RETURNING hands out the stored one, CodeDetailAccount
 * works on it, and save writes the result back. Renumbering and deleting first ask
 * hasExpenseLines, because ledger rows refer to a code by its number.
 */
#include "treasury/expenses/ExpenseStore.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/values/Money.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "treasury/expenses/CodeDetailAccount.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The owner kind passed with the expense code to CodeDetailAccount; write and dropOwned must use
// the same one to mean the same owner.
constexpr int kExpenseOwner = 3;

// Turns a failed statement into an outcome. A unique violation becomes the "already taken"
// message; for other errors the server's text goes to the log and the user gets a general one.
ServiceOutcome expenseFailure(const QSqlQuery &q)
{
    // Another workstation saved the same code meanwhile: the key refuses it.
    if (q.lastError().nativeErrorCode() == QLatin1String("23505"))
        return ServiceOutcome::failed(ExpenseStore::kTaken);
    writeTextLog(QStringLiteral("hazen"), q.lastError().text());
    return ServiceOutcome::failed(CodeDetailAccount::kWriteFailed);
}

bool exists(QSqlDatabase db, int code)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM hazen WHERE code = ?)"), {code}).toBool();
}

}

namespace ExpenseStore {

QList<ExpenseRow> list(QSqlDatabase db, QString *error)
{
    QList<ExpenseRow> rows;
    QSqlQuery q(db);
    // The amount is read as text so that Money parses the exact digits instead of a rounded
    // double. On failure the list is empty, just as for an empty table, so a caller tells the two
    // apart by `error`.
    if (!q.exec(QStringLiteral("SELECT code, COALESCE(sharh, ''), COALESCE(mab, 0)::text, COALESCE(moe, 0), "
                               "COALESCE(codtaf, 0), maliat FROM hazen ORDER BY code"))) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), Money::parse(q.value(2).toString()).value_or(Money{}).toString(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toInt() == 1});
    return rows;
}

// Gaps are not refilled: codes 1, 2 and 7 give 8, and an empty table gives 1. Nothing is reserved,
// so two workstations can be offered the same number and save decides between them.
int nextCode(QSqlDatabase db)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(code), 0) + 1 FROM hazen"), {}).toInt();
}

bool hasExpenseLines(QSqlDatabase db, int code)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kol WHERE %1 AND codkol = ?)")
                                  .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Expense)),
                              {code})
        .toBool();
}

ServiceOutcome save(QSqlDatabase db, const Entry &e, std::optional<int> editedCode)
{
    Transaction t(db);
    const bool changed = editedCode && *editedCode != e.code;
    if (!editedCode && exists(db, e.code))
        return ServiceOutcome::failed(kTaken);
    // Ledger rows hold the code in codkol and are not rewritten here, so moving 12 to 15 would
    // leave the lines of 12 without their code.
    if (changed && hasExpenseLines(db, *editedCode))
        return ServiceOutcome::failed(kMoved);
    if (changed && exists(db, e.code))
        return ServiceOutcome::failed(kTaken);
    QSqlQuery q(db);
    if (!editedCode) {
        q.prepare(QStringLiteral("INSERT INTO hazen (code, sharh, maliat, moe, mab) VALUES (?, ?, ?, ?, 0) "
                                 "RETURNING COALESCE(codtaf, 0)"));
    } else {
        // codtaf is not among the columns set, so RETURNING gives the account the code already
        // had. The first four placeholders match the insert's order, which lets both share the
        // binds below; the former code is the fifth.
        q.prepare(QStringLiteral("UPDATE hazen SET code = ?, sharh = ?, maliat = ?, moe = ?, mab = COALESCE(mab, 0) "
                                 "WHERE code = ? RETURNING COALESCE(codtaf, 0)"));
    }
    q.addBindValue(e.code);
    q.addBindValue(e.sharh.left(50));
    q.addBindValue(e.maliat ? 1 : 0);
    q.addBindValue(e.moe);
    if (editedCode)
        q.addBindValue(*editedCode);
    if (!q.exec())
        return expenseFailure(q);
    if (!q.next())
        return ServiceOutcome::failed(kTaken);
    const int codtaf = q.value(0).toInt();
    if (!data || !data->DaysEvent(editedCode ? 103 : 102, e.code))
        return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
    int account = 0;
    if (ServiceOutcome o = CodeDetailAccount::write(db, kExpenseOwner, e.code, codtaf, e.group, e.sharh.left(50), &account); !o)
        return o;
    // The account number is known only after CodeDetailAccount::write, hence a second update; it
    // looks for e.code because the row already carries the new number.
    q.prepare(QStringLiteral("UPDATE hazen SET codtaf = ? WHERE code = ?"));
    q.addBindValue(account);
    q.addBindValue(e.code);
    if (!q.exec())
        return expenseFailure(q);
    // A link that fails must not undo the saved code, so ok is forced while the rest of the
    // outcome still reaches the caller.
    ServiceOutcome outcome = CodeDetailAccount::link(db, e.group, e.moe);
    outcome.ok = true;
    if (changed && !CodeDetailAccount::dropOwned(db, kExpenseOwner, *editedCode))
        return expenseFailure(q);
    if (!t.commit())
        return ServiceOutcome::failed(db.lastError().text());
    return outcome;
}

ServiceOutcome checkDelete(QSqlDatabase db, int code)
{
    if (hasExpenseLines(db, code))
        return ServiceOutcome::failed(kHasExpenses);
    // Pro-forma lines refer to an expense by its negated code: expense 12 is looked up as codekala
    // -12.
    if (SqlRun::scalar(db,
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM l_pishf l JOIN pishf p ON l.codlp = p.codlp_ "
                                      "WHERE l.va = 1 AND p.codekala = ?)"),
                       {-code})
            .toBool())
        return ServiceOutcome::failed(kHasProforma);
    return {};
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    if (ServiceOutcome checked = checkDelete(db, code); !checked)
        return checked;
    Transaction t(db);
    QSqlQuery q(db);
    // RETURNING delivers the detail account together with the delete, since it could not be read
    // once the row is gone.
    q.prepare(QStringLiteral("DELETE FROM hazen WHERE code = ? RETURNING COALESCE(codtaf, 0)"));
    q.addBindValue(code);
    if (!q.exec())
        return expenseFailure(q);
    const int taf = q.next() ? q.value(0).toInt() : 0;
    if (!data || !data->DaysEvent(104, code))
        return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
    // Runs before the commit, so a detail account that cannot be released also keeps the expense
    // code from being deleted.
    ServiceOutcome outcome = CodeDetailAccount::release(db, taf, QStringLiteral("گروه حساب انتخاب شده  "),
                                                        QStringLiteral("    حساب تفصيلي ميباشد و امكان حذف آن نيست "));
    if (!outcome.ok)
        return outcome;
    if (!t.commit())
        return ServiceOutcome::failed(db.lastError().text());
    return outcome;
}

}
