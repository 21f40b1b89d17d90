/*
 * Stores bank fees in karmoz and keeps the pair of kol lines of a fee, an expense debit and a bank
 * credit of one amount, in step with its row. save and remove open their own posting scope, read a
 * stored fee under a lock, let guard refuse, and write row, audit entry and lines before the
 * commit. The transfer functions work inside a scope the caller owns: they report false and leave
 * rollback or commit to that caller. The fee's code is also the n_sanad of its lines under va "j",
 * which ties the two tables together.
 */
#include "treasury/banks/BankFees.h"

#include "core/db/LookupServices.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace BankFees {

namespace {

// The documents that write fee rows of their own: their Va letters, the word of the refusals,
// the edit wording's kind and the end of the delete wording.
struct SourceKind {
    const char *letters;
    const char *word;
    const char *before;    // between the word and the number
    // Message kind of a refused edit; a delete refused for its source takes mtInformation instead.
    int editKind;
    const char *editTail;
    const char *deleteTail;
};

const char *const kEditTailError = "  ثبت شده است . نمي توانيد آن را اصلاح کنيد";
const char *const kEditTailInfo = "  ثبت شده است . نمي توانيد آن را اصلاح کنيد. ";
const char *const kDeleteTailDocument = "  ثبت شده است . براي حذف آن بايد سند ذکر شده را حذف کنيد ";

const SourceKind kSources[] = {
    {"bس", "کارمزد هزينه چک دريافتي", " شماره ", mtError, kEditTailError,
     "  ثبت شده است . براي حذف آن بايد چک دريافتي ذکر شده را حذف کنيد "},
    {"h", "کارمزد هزينه حواله پرداختي", " شماره ", mtInformation, kEditTailInfo,
     "  ثبت شده است . براي حذف آن بايد حواله ذکر شده را حذف کنيد "},
    {"p", "کارمزد هزينه سند پرداختي", " شماره ", mtInformation, kEditTailInfo, kDeleteTailDocument},
    {"8", "کارمزد هزينه حواله حسابداری", " ", mtInformation, kEditTailInfo, kDeleteTailDocument},
    {"k", "کارمزد فاکترو خرید", " به شماره ", mtInformation, kEditTailInfo,
     "   ثبت شده است . براي حذف آن بايد سند ذکر شده را حذف کنيد "},
};

const SourceKind *sourceOf(const QString &va)
{
    // Empty text has to be turned away here, because QString::contains finds an empty string in
    // any text and a fee without va would match the first source. In an entry with two letters,
    // either one matches on its own.
    if (va.size() != 1)
        return nullptr;
    for (const SourceKind &k : kSources)
        if (QString::fromUtf8(k.letters).contains(va))
            return &k;
    return nullptr;
}

QString lineTextTransfer(int fee, const char *according, int transfer)
{
    // Fee 12 of transfer 40 gives the fixed heading, 12, the given wording and 40, with no
    // separator added between them.
    return QStringLiteral("برگه كارمزد بانك شماره سند") + QString::number(fee) + QString::fromUtf8(according) + QString::number(transfer);
}

}

QString lineText(int code, const QString &sharh)
{
    return QStringLiteral("برگه كارمزد بانك شماره سند") + QString::number(code) + QLatin1Char(' ') + sharh;
}

QString sourceWord(const QString &va)
{
    const SourceKind *k = sourceOf(va);
    return k ? QString::fromUtf8(k->word) : QString();
}

// A failed query and a missing row both come back with exists false, which guard turns into a
// refusal. With forUpdate the row stays locked until the surrounding transaction ends, so that
// call belongs inside one.
Source stored(QSqlDatabase db, int code, bool forUpdate)
{
    Source s;
    QSqlQuery q(db);
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT code, COALESCE(codbank, 0), COALESCE(trim(va), ''), COALESCE(n_sanad, 0), numsanad "
                                    "FROM karmoz WHERE code = ?%1")
                         .arg(forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                     {code})
        && q.next()) {
        s.exists = true;
        s.code = q.value(0).toInt();
        s.bank = q.value(1).toInt();
        s.va = q.value(2).toString();
        s.n_sanad = q.value(3).toInt();
        // Null and 0 become empty text, so guard can read a filled numsanad as vouchered: 0 gives
        // "", 57 gives "57".
        s.numsanad = q.value(4).toInt() ? q.value(4).toString() : QString();
    }
    return s;
}

// The tests go from missing row to voucher to source document and the first hit is returned, so a
// fee that has both a voucher and a source is refused for its voucher.
std::optional<Refusal> guard(Command command, const Source &s)
{
    if (!s.exists)
        return Refusal{kNone, mtError};
    if (command == Command::Edit) {
        // An edit is stopped by a number that parses to nonzero, while the delete branch below is
        // stopped by any text at all.
        if (const auto n = numtext::parseInteger(s.numsanad); n && *n != 0)
            return Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("اصلاح")), mtWarning};
    } else if (!s.numsanad.isEmpty()) {
        return Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("حذف")), mtWarning};
    }
    if (const SourceKind *k = sourceOf(s.va)) {
        const QString head = QStringLiteral("کاربر گرامي رکورد مورد نظر جهت ") + QString::fromUtf8(k->word) + QString::fromUtf8(k->before)
            + QString::number(s.n_sanad);
        if (command == Command::Edit)
            return Refusal{head + QString::fromUtf8(k->editTail), k->editKind};
        return Refusal{head + QString::fromUtf8(k->deleteTail), mtInformation};
    }
    return std::nullopt;
}

SaveResult save(QSqlDatabase db, const Fee &fee)
{
    SaveResult out;
    Postings::Scope work(db);
    // A read-only scope leaves before any statement, with number still 0 and no error, so ok() is
    // true although no row was written.
    if (work.readOnly())
        return out;
    QString error;
    // Shared way out for failed steps: the rollback undoes row, audit entry and lines together,
    // and kFailed stands in when a step left no text. It reads error by reference, so error must
    // be filled before the call.
    const auto failed = [&]() {
        out.error = error.isEmpty() ? kFailed : error;
        work.rollback();
        return out;
    };
    if (fee.number) {
        // Another workstation may have put the fee into a voucher or deleted it meanwhile.
        const Source now = stored(db, *fee.number, true);
        if (auto refused = guard(Command::Edit, now)) {
            out.refused = refused;
            work.rollback();
            return out;
        }
        out.number = *fee.number;
        // Comes from the row as it was read before the update, since the statement below
        // overwrites codbank.
        out.formerBank = now.bank;
        if (!SqlRun::exec(db, QStringLiteral("UPDATE karmoz SET date1 = ?, mab = ?::numeric, codbank = ?, sharh = ? WHERE code = ?"),
                          {fee.date1, SqlValues::bind(fee.amount), fee.bank, fee.sharh, out.number}, &error))
            return failed();
    } else {
        QSqlQuery q(db);
        // RETURNING hands back the generated code, which the audit entry, the line text and the
        // key of the kol lines need, so the insert has to come before them.
        if (!SqlRun::exec(q,
                          QStringLiteral("INSERT INTO karmoz (date1, mab, codbank, sharh) VALUES (?, ?::numeric, ?, ?) RETURNING code"),
                          {fee.date1, SqlValues::bind(fee.amount), fee.bank, fee.sharh}, &error)
            || !q.next())
            return failed();
        out.number = q.value(0).toInt();
    }
    if (!TdataAudit::DaysEventOn(db, fee.number ? 150 : 149, out.number, QString(), &error))
        return failed();
    const QString text = lineText(out.number, fee.sharh);
    // Both lines carry the same amount, so the document balances: a fee of 500 at bank 7 debits
    // 500 to codkol -3 and credits 500 to codkol 7.
    const Postings::Outcome lines = work.kol(
        {.va = QStringLiteral("j"), .n_sanad = out.number},
        {{.noa = QStringLiteral("h"), .codkol = kFeeExpense, .bed = fee.amount, .sharh = text, .date1 = fee.date1, .mah = QStringLiteral("~"), .nulls = Postings::TafcodeNull},
         {.noa = QStringLiteral("d"), .codkol = fee.bank, .bes = fee.amount, .sharh = text, .date1 = fee.date1, .mah = QStringLiteral("~"), .nulls = Postings::TafcodeNull}});
    if (!lines.ok()) {
        error = lines.error;
        return failed();
    }
    // A false commit counts as a failure only when committed() is false too; if the data did go
    // in, the fee is returned as saved.
    if (!work.commit(&error) && !work.committed())
        return failed();
    return out;
}

SaveResult remove(QSqlDatabase db, int number)
{
    SaveResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    QString error;
    // The lock is taken before guard runs, so no other session can put a voucher number on the row
    // between the test and the delete.
    const Source now = stored(db, number, true);
    if (auto refused = guard(Command::Delete, now)) {
        out.refused = refused;
        work.rollback();
        return out;
    }
    out.number = number;
    out.formerBank = now.bank;
    // An empty set of lines under the fee's key removes the pair that save wrote.
    const Postings::Outcome lines = work.kol({.va = QStringLiteral("j"), .n_sanad = number}, {});
    if (!lines.ok()
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM karmoz WHERE code = ?"), {number}, &error)
        || !TdataAudit::DaysEventOn(db, 151, number, QString(), &error)) {
        // The chain stops at the first failing step. A kol failure keeps its text in lines.error
        // while the other steps fill error, hence two places to look before falling back to
        // kFailed.
        out.error = !lines.ok() ? lines.error : error.isEmpty() ? kFailed : error;
        work.rollback();
        return out;
    }
    work.touch(QStringLiteral("s"), 1);
    if (!work.commit(&error) && !work.committed())
        out.error = error.isEmpty() ? kFailed : error;
    return out;
}

// Returns false without rolling back, since the scope belongs to the caller; after false the
// caller must not commit it.
bool removeTransferFee(Postings::Scope &work, int transfer, QString *error)
{
    QSqlDatabase &db = work.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM karmoz WHERE va = '8' AND n_sanad = ? RETURNING code"), {transfer}, error))
        return false;
    // Each code returned by the DELETE is the key of that fee's kol lines. When the transfer had
    // no fee the loop does not run and the result is still true.
    while (q.next()) {
        const Postings::Outcome gone = work.kol(
            {.va = QStringLiteral("j"), .n_sanad = q.value(0).toInt(), .cod_n = transfer, .vouchered = Postings::Vouchered::Rewritten}, {});
        if (!gone.ok()) {
            if (error)
                *error = gone.error;
            return false;
        }
    }
    return true;
}

// Meant for a row that was just inserted, as the lines are added without regard to earlier ones.
// Both lines name the transfer in bag, and the same fee is debited to the expense and credited to
// the bank.
bool writeTransferFeeLines(Postings::Scope &work, int transfer, int code, int bank, const QString &date1, Money fee, QString *error)
{
    // The fee's number is fresh from the identity: no stored lines to read first.
    const Postings::Outcome lines = work.addKol(
        {.va = QStringLiteral("j"), .n_sanad = code, .cod_n = transfer, .marks = true},
        {{.noa = QStringLiteral("h"), .codkol = kFeeExpense, .bed = fee, .sharh = lineTextTransfer(code, " طبق سند حواله حسابداری", transfer),
          .date1 = date1, .mah = QStringLiteral("~"), .bag = transfer, .nulls = Postings::TafcodeNull},
         {.noa = QStringLiteral("d"), .codkol = bank, .bes = fee, .sharh = lineTextTransfer(code, " طبق حواله حسابداری", transfer),
          .date1 = date1, .mah = QStringLiteral("~"), .bag = transfer, .nulls = Postings::TafcodeNull}});
    if (!lines.ok() && error)
        *error = lines.error;
    return lines.ok();
}

bool writeTransferFee(Postings::Scope &work, int transfer, int bank, const QString &date1, Money fee, QString *error, bool fresh)
{
    // A changed fee is deleted and inserted again rather than updated, so it gets a new code.
    // Passing fresh for a transfer that already has a fee would skip the removal and leave the old
    // row beside the new one.
    if (!fresh && !removeTransferFee(work, transfer, error))
        return false;
    // Tested after the removal on purpose of order: changing a fee from 500 to 0 deletes the old
    // row with its lines, writes nothing new and succeeds.
    if (fee <= Money())
        return true;
    QSqlDatabase &db = work.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT transfer_fee_row(?, ?, ?, ?::numeric)"), {transfer, bank, date1, SqlValues::bind(fee)}, error)
        || !q.next())
        return false;
    return writeTransferFeeLines(work, transfer, q.value(0).toInt(), bank, date1, fee, error);
}

Money transferFee(QSqlDatabase db, int transfer)
{
    // Should several rows name the transfer, the one with the lowest code decides; no row reads as
    // zero.
    return SqlValues::moneyOrZero(
        SqlRun::scalar(db, QStringLiteral("SELECT mab FROM karmoz WHERE va = '8' AND n_sanad = ? ORDER BY code LIMIT 1"), {transfer}));
}

}
