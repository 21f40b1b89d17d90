/*
 * Deletes a received cheque together with its ledger lines, unless it has already moved on.
 * movedOnRefusal turns the cheque's pas letter into the message for the user. remove repeats that
 * test on a locked row and does all its work in one transaction; its outcome is a refusal, an
 * error or removed.
 */
#include "treasury/settlement/SettlementCheques.h"

#include "core/db/Balances.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlQuery>

namespace SettlementCheques {

namespace {

// Nothing is returned both when the query fails and when no such cheque exists; remove tells the
// two apart by whether error was filled. The lock lasts until the transaction ends, so it is of
// use only inside one.
std::optional<Stored> read(QSqlDatabase db, int num_ch, bool lock, QString *error)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT num_ch, COALESCE(pas, ''), COALESCE(code_p, 0), COALESCE(karg, 0) FROM chek WHERE num_ch = ?%1")
                          .arg(lock ? QStringLiteral(" FOR UPDATE") : QString()),
                      {num_ch}, error)
        || !q.next())
        return std::nullopt;
    return Stored{.num_ch = q.value(0).toInt(), .pas = q.value(1).toString().trimmed(), .code_p = q.value(2).toInt(),
                  .karg = q.value(3).toInt()};
}

QString name(QSqlDatabase db, const QString &sql, int code)
{
    return SqlRun::scalar(db, sql, {code}).toString();
}

}

std::optional<Stored> find(QSqlDatabase db, int num_ch) { return read(db, num_ch, false, nullptr); }

QString missingText() { return QStringLiteral("خطا در حذف چك لطفا به قسمت چكهاي دريافتي مراجعه كنيد !"); }

// An empty result means no objection, which covers a blank pas and any letter not tested here.
// karg is read according to the letter: with 'v' or 'h' and karg 12 the text names bank 12, with
// 'k' the person whose code is 12.
QString movedOnRefusal(QSqlDatabase db, const Stored &c)
{
    const QString bankName = QStringLiteral("SELECT COALESCE(name, '') FROM bank WHERE code = ?");
    if (c.pas == QLatin1String("k"))
        return QStringLiteral("اين چك به ")
               + name(db, QStringLiteral("SELECT trim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) FROM name_mo WHERE code = ?"), c.karg)
               + QStringLiteral("داده شده است ،براي حذف چک مربوطه بايد فاکتور را حذف نماييد");
    if (c.pas == QLatin1String("v"))
        return QStringLiteral("اين چك به حساب بانك ") + name(db, bankName, c.karg)
               + QStringLiteral(" گذاشته شده است ، براي حذف چک مربوطه بايد فاکتور را حذف نماييد");
    if (c.pas == QLatin1String("h"))
        return QStringLiteral("اين چك به حساب بانك ") + name(db, bankName, c.karg)
               + QStringLiteral(" واريز شده است،براي حذف چک مربوطه بايد فاکتور را حذف نماييد");
    if (c.pas == QLatin1String("p"))
        return QStringLiteral("اين چك به صورت نقدي پاس شده است براي حذف چک مربوطه بايد فاکتور را حذف نماييد");
    return {};
}

Outcome remove(QSqlDatabase db, int num_ch)
{
    Outcome out;
    Transaction work(db);
    if (!work.began()) {
        out.error = QStringLiteral("حذف انجام نشد");
        return out;
    }
    const std::optional<Stored> c = read(db, num_ch, true, &out.error);
    if (!c) {
        // No error text means the query ran and found no row, which is a refusal to show the user
        // and not a database failure.
        if (out.error.isEmpty())
            out.refusal = missingText();
        return out;
    }
    // Tested again on the locked row: another workstation may have spent it meanwhile.
    out.refusal = movedOnRefusal(db, *c);
    if (!out.refusal.isEmpty())
        return out;
    // The cheque's lines of every document that moved it ('z' and 'x' are letters of their own,
    // compared exactly like the others).
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE cod_n = ? AND va IN ('C', 'z', 'b', 'x', 'q', 'k', 'K', '4', 'c')"),
                      {num_ch}, &out.error)
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM chek WHERE num_ch = ?"), {num_ch}, &out.error)
        || !Balances::person(db, c->code_p, &out.error))
        return out;
    // Reached only when both deletes and the balance step have succeeded. The balance step comes
    // last, when the cheque's ledger lines are already gone.
    if (!work.commit()) {
        out.error = QStringLiteral("حذف انجام نشد");
        return out;
    }
    // Set only after the commit, so a true value means the deletion is permanent.
    out.removed = true;
    return out;
}

}
