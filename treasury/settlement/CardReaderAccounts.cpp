/*
 * Reads, saves and deletes the rows of bank_kardkhan. The lookups share one(), which turns the
 * first matching row into an Account. save() repeats attempt(), and each attempt checks the
 * terminal, writes the row and commits in a transaction of its own. Checks made before a write
 * give the usual refusals; the table's unique keys catch what another workstation stores in
 * between, and clashOf() turns that error back into the same results. The column order in
 * kColumns, one(), values() and the two write statements must stay in step, since fields are
 * matched by position.
 */
#include "treasury/settlement/CardReaderAccounts.h"

#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace CardReaderAccounts {

namespace {

// one() reads these by index: 0 to 9 are the plain fields, 10 to 13 own, 14 to 17 fee and 18 to 21
// mainBank. A column added in the middle shifts all those after it. The last eight may arrive as
// NULL, which toInt() reads as 0, the "not chosen" value of a Coding.
const char *const kColumns =
    "id, code, COALESCE(name, ''), COALESCE(shobe, ''), COALESCE(noehesab, ''), COALESCE(num_h, ''), "
    "COALESCE(shobecode, ''), COALESCE(shabanumber, ''), COALESCE(kardnumber, ''), COALESCE(codekartkhan, 0), "
    "COALESCE(codekol, 0), COALESCE(codemoeen, 0), COALESCE(codetaf, 0), COALESCE(codetaf2, 0), "
    "codekolkarmozd, codemoeenkarmozd, codetafkarmozd, codetaf2karmozd, "
    "codekolbankmain, codemoeenbankmain, codetafbankmain, codetaf2bankmain";

// The condition becomes part of the SQL text, so callers pass fixed text with one placeholder and
// the value is bound. The lowest id wins if several rows match. A failed query and a missing row
// both give nullopt.
std::optional<Account> one(QSqlDatabase db, const QString &where, const QVariant &value)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT %1 FROM bank_kardkhan WHERE %2 ORDER BY id LIMIT 1").arg(QLatin1String(kColumns), where),
                      {value})
        || !q.next())
        return std::nullopt;
    Account a;
    a.id = q.value(0).toLongLong();
    a.code = q.value(1).toInt();
    a.name = q.value(2).toString();
    a.shobe = q.value(3).toString();
    a.noehesab = q.value(4).toString();
    a.num_h = q.value(5).toString();
    a.shobeCode = q.value(6).toString();
    a.shabaNumber = q.value(7).toString();
    a.kardNumber = q.value(8).toString();
    a.codeKartKhan = q.value(9).toInt();
    // For i = 2 this reads columns 12, 16 and 20, the detail account of each coding.
    for (int i = 0; i < 4; ++i) {
        a.own[size_t(i)] = q.value(10 + i).toInt();
        a.fee[size_t(i)] = q.value(14 + i).toInt();
        a.mainBank[size_t(i)] = q.value(18 + i).toInt();
    }
    return a;
}

// Gives 20 values, the 8 plain fields and then 3 codings of 4, in the order of the placeholders in
// both INSERT and UPDATE. The code is left out because only the UPDATE binds it.
QVariantList values(const Account &a)
{
    QVariantList v{a.name, a.shobe, a.noehesab, a.num_h, a.shobeCode, a.shabaNumber, a.kardNumber, a.codeKartKhan};
    for (const Coding *c : {&a.own, &a.fee, &a.mainBank})
        for (int id : *c)
            v << id;
    return v;
}

// Which key a refused write met: the code's, the terminal's, or none of them.
enum class Clash { None, Code, Terminal };
Clash clashOf(const QSqlQuery &q)
{
    // 23505 is PostgreSQL's unique violation. The key is recognised by its name in the message, so
    // renaming either constraint in the database would turn its clash into a plain failure.
    if (q.lastError().nativeErrorCode() != QLatin1String("23505"))
        return Clash::None;
    const QString text = q.lastError().databaseText();
    if (text.contains(QLatin1String("bank_kardkhan_terminal_key")))
        return Clash::Terminal;
    return text.contains(QLatin1String("bank_kardkhan_code_key")) ? Clash::Code : Clash::None;
}

Outcome failed(const QString &error) { return {.result = Result::Failed, .error = error}; }

// One attempt in its own unit of work; Result::DuplicateCode for a new account's clash on the
// code means that another workstation took the code meanwhile (the caller tries again).
Outcome attempt(QSqlDatabase db, const Account &a)
{
    Transaction work(db);
    if (!work.began())
        return failed(QStringLiteral("ثبت اطلاعات انجام نشد"));
    QSqlQuery q(db);
    QString error;
    if (a.codeKartKhan > 0) {
        // The terminal's row is held until the save ends, so that its delete waits for it.
        if (!SqlRun::exec(q, QStringLiteral("SELECT 1 FROM postb WHERE mid = ? FOR KEY SHARE"), {a.codeKartKhan}, &error))
            return failed(error);
        if (!q.next())
            return {.result = Result::TerminalMissing};
        // A new account has id 0, so the exclusion matters only for an edit, which may keep its
        // own terminal. Two saves can both pass this test, because key-share locks do not block
        // each other; the unique key then decides.
        if (!SqlRun::exec(q, QStringLiteral("SELECT 1 FROM bank_kardkhan WHERE codekartkhan = ? AND id <> ?"), {a.codeKartKhan, a.id},
                          &error))
            return failed(error);
        if (q.next())
            return {.result = Result::TerminalTaken};
    }
    int code = a.code;
    if (a.id > 0) {
        if (!SqlRun::exec(q, QStringLiteral("SELECT 1 FROM bank_kardkhan WHERE code = ? AND id <> ?"), {code, a.id}, &error))
            return failed(error);
        if (q.next())
            return {.result = Result::DuplicateCode};
        // The code goes first and the id last, making 22 values for the 22 placeholders.
        QVariantList binds = values(a);
        binds.prepend(code);
        binds << a.id;
        if (!SqlRun::exec(q,
                          QStringLiteral("UPDATE bank_kardkhan SET code = ?, name = ?, shobe = ?, noehesab = ?, num_h = ?, shobecode = ?, "
                                         "shabanumber = ?, kardnumber = ?, codekartkhan = ?, codekol = ?, codemoeen = ?, codetaf = ?, "
                                         "codetaf2 = ?, codekolkarmozd = ?, codemoeenkarmozd = ?, codetafkarmozd = ?, codetaf2karmozd = ?, "
                                         "codekolbankmain = ?, codemoeenbankmain = ?, codetafbankmain = ?, codetaf2bankmain = ? "
                                         "WHERE id = ?"),
                          binds, &error)) {
            // PostgreSQL refuses further statements in a transaction after an error, so the cause
            // is taken from the error itself and not from another query.
            const Clash clash = clashOf(q);
            return clash == Clash::Terminal ? Outcome{.result = Result::TerminalTaken}
                   : clash == Clash::Code   ? Outcome{.result = Result::DuplicateCode}
                                            : failed(error);
        }
    } else {
        // The number is computed inside the INSERT and a.code is ignored. With codes 1, 2 and 7
        // the new one is 8, as gaps are not refilled; an empty table still yields one row from
        // max(), giving 1.
        if (!SqlRun::exec(q,
                          QStringLiteral("INSERT INTO bank_kardkhan (code, name, shobe, noehesab, num_h, shobecode, shabanumber, kardnumber, "
                                         "codekartkhan, codekol, codemoeen, codetaf, codetaf2, codekolkarmozd, codemoeenkarmozd, "
                                         "codetafkarmozd, codetaf2karmozd, codekolbankmain, codemoeenbankmain, codetafbankmain, "
                                         "codetaf2bankmain) "
                                         "SELECT COALESCE(max(code), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                         "FROM bank_kardkhan RETURNING id, code"),
                          values(a), &error)) {
            const Clash clash = clashOf(q);
            return clash == Clash::Terminal ? Outcome{.result = Result::TerminalTaken}
                   : clash == Clash::Code   ? Outcome{.result = Result::DuplicateCode}
                                            : failed(error);
        }
        if (!q.next())
            return failed(QStringLiteral("ثبت اطلاعات انجام نشد"));
        code = q.value(1).toInt();
    }
    // After an INSERT, q still stands on the RETURNING row, which holds the new id. An UPDATE
    // returns no row, so the known id is used.
    const qint64 id = a.id > 0 ? a.id : q.value(0).toLongLong();
    if (!work.commit())
        return failed(QStringLiteral("ثبت اطلاعات انجام نشد"));
    return {.result = Result::Saved, .id = id, .code = code};
}

}

std::optional<Account> load(QSqlDatabase db, qint64 id) { return id > 0 ? one(db, QStringLiteral("id = ?"), id) : std::nullopt; }

std::optional<Account> byCode(QSqlDatabase db, int code)
{
    return code > 0 ? one(db, QStringLiteral("code = ?"), code) : std::nullopt;
}

std::optional<Account> byTerminal(QSqlDatabase db, int terminal)
{
    // An account without a terminal is saved with codekartkhan 0, so asking for terminal 0 must
    // not reach the query and find one of those.
    return terminal > 0 ? one(db, QStringLiteral("codekartkhan = ?"), terminal) : std::nullopt;
}

int proposedCode(QSqlDatabase db)
{
    // Reserves nothing: two users may be offered the same number, and save() computes it afresh
    // for a new account.
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(code), 0) + 1 FROM bank_kardkhan")).toInt();
}

QString duplicateCodeText() { return QStringLiteral("کاربر گرامي بانک با اين اطلاعات موجود ميباشد"); }
QString terminalTakenText() { return QStringLiteral("کاربر گرامي کارت خوان در بانک دیگری استفاده شده است"); }

Outcome save(QSqlDatabase db, const Account &account)
{
    // A clash on the code of a new account is another workstation's account stored meanwhile:
    // the next attempt sees it and takes the code after it.
    constexpr int kAttempts = 5;
    Outcome out;
    for (int i = 0; i < kAttempts; ++i) {
        out = attempt(db, account);
        // Only a new account's code clash goes round again; an edit's duplicate code is the user's
        // to change. If two workstations both see 7 as the largest code, both try 8, and the
        // refused one gets 9 on its next attempt.
        if (!(out.result == Result::DuplicateCode && account.id == 0))
            return out;
    }
    // Reached after five clashes in a row, with DuplicateCode as the result.
    return out;
}

Removal remove(QSqlDatabase db, qint64 id, QString *error)
{
    Transaction work(db);
    QSqlQuery q(db);
    // The row lock makes other edits and deletes of this account wait, and also inserts that refer
    // to it through a foreign key, so the receipt test below still holds at the delete.
    if (!work.began() || !SqlRun::exec(q, QStringLiteral("SELECT 1 FROM bank_kardkhan WHERE id = ? FOR UPDATE"), {id}, error))
        return Removal::Failed;
    // An account that is already gone counts as removed, so repeating a delete succeeds.
    if (!q.next())
        return work.commit() ? Removal::Removed : Removal::Failed;
    if (!SqlRun::exec(q, QStringLiteral("SELECT 1 FROM bank_kardkhan_report WHERE idbankkardkhan = ? LIMIT 1"), {id}, error))
        return Removal::Failed;
    if (q.next())
        return Removal::Referenced;
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM bank_kardkhan WHERE id = ?"), {id}, error)) {
        // 23503 is PostgreSQL's foreign key violation: a row still refers to the account although
        // the receipt test found none.
        if (q.lastError().nativeErrorCode() == QLatin1String("23503"))
            return Removal::Referenced;
        return Removal::Failed;
    }
    return work.commit() ? Removal::Removed : Removal::Failed;
}

}
