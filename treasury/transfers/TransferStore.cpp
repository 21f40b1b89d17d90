/*
 * Saves and deletes accounting transfers, each inside one transaction held by a Postings::Scope. A
 * save checks credit, document and balance first, then writes the transfer's record, the income
 * row of an income payer, the ledger lines, the bank fee and the audit row. The ledger lines are
 * prepared before the record, because a new transfer's balances move with it, and get their
 * descriptions afterwards from the number and names the write returns. A refusal, a declined
 * question and an error come back as separate outcomes, and a rollback leaves nothing half
 * written.
 */
#include "treasury/transfers/TransferStore.h"

#include "core/db/Balances.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/CurrencyPostings.h"
#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/AmountText.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"
#include "core/values/Version.h"
#include "treasury/banks/BankFees.h"

#include <QMap>
#include <QSqlQuery>
#include <cstdlib>

namespace TransferStore {

namespace {

// Indexed by kind: person, bank, cash box, account. The first mark is for paying and the second
// for receiving; they differ only for an account, "e" as income and "h" as expense. The first
// function gives the code kept in the record, the second the ledger's: bank 5 is -5 in the record
// and 5 in the ledger, while cash boxes share one marker and are told apart by their detail.
// Persons and cash boxes alone take currency lines and a detail on the line.
const SideKind kKinds[] = {
    {"m", "m", [](int c) { return c; }, [](int c) { return c; }, true, true},
    {"d", "d", [](int c) { return -c; }, [](int c) { return c; }, false, false},
    {"s", "s", [](int) { return kCashMarker; }, [](int) { return kCashMarker; }, true, true},
    {"e", "h", [](int c) { return c; }, [](int c) { return c; }, false, false},
};

// A blank description adds nothing, so the text does not end in a loose dash.
QString described(const QString &head, const QString &sharh)
{
    return sharh.trimmed().isEmpty() ? head : head + QStringLiteral(" - ") + sharh;
}

// What the database held before the change. exists stays false when the row is missing and also
// when the query fails.
struct Stored {
    bool exists = false;
    int codp = 0, codd = 0;
    Money amount{};
    QString numsanad{};
};

// FOR UPDATE holds the row until the transaction ends, so the checks made on it still apply when
// the record is written. It therefore has to be called inside a Scope.
Stored lockStored(QSqlDatabase &db, int number)
{
    Stored s;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(codp, 0), COALESCE(codd, 0), mab, numsanad FROM havale WHERE code = ? FOR UPDATE"),
                     {number})
        && q.next()) {
        s.exists = true;
        s.codp = q.value(0).toInt();
        s.codd = q.value(1).toInt();
        s.amount = SqlValues::moneyOrZero(q.value(2));
        // NULL, 0 and text that is no number all become an empty string, so an empty numsanad
        // means the transfer is in no document.
        s.numsanad = q.value(3).toInt() ? q.value(3).toString() : QString();
    }
    return s;
}

QString balanceQuestion(int kind)
{
    return kind == Bank ? QStringLiteral("موجودی بانک منفی می شود. آیا تمایل به ادامه دارید؟")
                        : QStringLiteral("موجودی صندوق منفی می شود. آیا تمایل به ادامه دارید؟");
}

// The payer's balance with this voucher's own former amount given back.
Money available(QSqlDatabase &db, const Side &payer, Money former)
{
    // A bank's balance is stored, a cash box's is worked out for its detail. If a bank holds 100
    // after a transfer of 70 and that transfer is edited to 150, then 170 is available and no
    // question arises. For a new transfer the former amount is zero.
    if (payer.kind == Bank)
        return SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT mog_n FROM bank WHERE code = ?"), {payer.code})) + former;
    return Balances::cashRemainder(db, payer.detail) + former;
}

// A new voucher moves the stored balances its rows change, inside its transaction, in place of
// their whole recompute after the commit (which reads every row of the kind): the banks and the
// default cash box (bank row 0) by their rows' debit less credit, the fee's expense and the
// expenses' total (row 0) by a whole fee. What does not apply exactly (a balance never computed,
// a fee with a fraction, which the expenses store rounded) is left to the recompute.
struct BalanceMoves {
    // Parallel lists: entry i of deltas belongs to entry i of codes. Both go to the server as
    // arrays.
    QStringList codes, deltas;
    bool expense = false;
    int unsetBanks = 0, unsetExpenses = 0;   // the stored balances never computed, as the server found them
    bool any() const { return !codes.isEmpty() || expense; }
};

BalanceMoves balanceMoves(const QList<Postings::KolRow> &lines, int feeBank, Money fee)
{
    // Sums are kept per bank, so a bank that appears in several lines moves once. If bank 3 pays
    // bank 7 an amount of 1000 with a fee of 10, the result is -1010 for 3 and +1000 for 7.
    QMap<int, Money> banks;
    // Lines of persons and accounts, and of cash boxes other than 0, add nothing here.
    for (const Postings::KolRow &l : lines) {
        if (l.noa == QLatin1String("d"))
            banks[l.codkol] += l.bed - l.bes;
        else if (l.noa == QLatin1String("s") && l.tafcode == 0)
            banks[0] += l.bed - l.bes;
    }
    // The fee is not among the lines passed in, since BankFees writes its lines later, so it is
    // taken off the paying bank here.
    if (fee > Money())
        banks[feeBank] -= fee;
    BalanceMoves out;
    // A fee of 10.5 rounds to 11 and so fails this test: the bank still moves by 10.5, but the
    // expenses are left to the recompute.
    out.expense = fee > Money() && fee == fee.roundHalfUp(0);
    for (auto it = banks.cbegin(); it != banks.cend(); ++it)
        out.codes << QString::number(it.key()), out.deltas << it.value().toString();
    return out;
}

// After the server moved them and every row is written: the kinds whose balances hold the rows.
void settleMoved(Postings::Scope &work, const BalanceMoves &moves)
{
    // A row that is missing is left alone by the recompute too; one never computed (NULL) is not.
    if (moves.any() && moves.unsetBanks == 0) {
        // Both kinds are settled together because cash box 0 moves in the same list as the banks.
        // A single balance never computed leaves both to the recompute.
        work.settled(QStringLiteral("d"));
        work.settled(QStringLiteral("s"));
    }
    // Judged apart from the banks, so an expense left to the recompute does not drag the banks
    // along.
    if (moves.expense && moves.unsetExpenses == 0)
        work.settled(QStringLiteral("h"));
}

}

// A kind outside 0 to 3 gets the nearest entry instead of reading past the table; 9 yields the
// account entry.
const SideKind &sideKind(int kind) { return kKinds[std::clamp(kind, 0, 3)]; }

namespace {

// The side's name text as an SQL expression over its bound values (transfer_side_name).
std::pair<QString, QVariantList> nameExpression(const Side &side, bool payer)
{
    // The values belong to the marks in this order. A caller that puts the text into a longer
    // statement must bind them at the matching place.
    return {QStringLiteral("transfer_side_name(?::int, ?::int, ?::int, ?::boolean)"), {side.kind, side.code, side.detail, payer}};
}

}

QString nameText(QSqlDatabase db, const Side &side, bool payer)
{
    const auto [sql, values] = nameExpression(side, payer);
    return SqlRun::scalar(db, QStringLiteral("SELECT ") + sql, values).toString();
}

// Read error, refused and declined before number: number is filled in once the record is written,
// and a later failure rolls the work back without clearing it.
SaveResult save(QSqlDatabase db, const Transfer &t, const Ask &ask)
{
    SaveResult out;
    Postings::Scope work(db);
    // A read-only scope gives back a result with neither number nor error.
    if (work.readOnly())
        return out;
    QString error;
    // The fallback text lets a caller use this even when a statement ran but returned no row,
    // which leaves error empty.
    const auto failed = [&]() {
        out.error = error.isEmpty() ? kFailed : error;
        work.rollback();
        return out;
    };
    // For rules that forbid the save, as opposed to statements that fail; the kind chooses how the
    // message is shown.
    const auto refused = [&](const QString &text, int kind) {
        out.refused = Refusal{text, kind};
        work.rollback();
        return out;
    };
    // From here on this rounded value is used and never t.amount, so the record, the ledger lines
    // and the checks agree: 1500.5 is saved as 1501.
    const Money amount = t.amount.roundHalfUp(0);
    if (t.receiver.kind == Person && t.credit) {
        // His row locked: what other workstations post to him waits, so the credit is spent once.
        if (!SqlRun::exec(db, QStringLiteral("SELECT 1 FROM name_mo WHERE code = ? FOR UPDATE"), {t.receiver.code}, &error))
            return failed();
        // Two checks, each with one figure and the other at zero: an amount of 500 is tested as
        // cash 500 with total 0, then as cash 0 with total 500. Both must pass.
        for (const bool whole : {false, true}) {
            CreditCheck::Request r = *t.credit;
            r.cash = whole ? Money() : amount, r.total = whole ? amount : Money();
            const CreditCheck::Decision credit = CreditCheck::check(db, r);
            if (!credit.allowed)
                return refused(credit.message, mtError);
        }
    }
    // For a new transfer this stays empty, and its zero amount adds nothing to the balance test
    // below.
    Stored before;
    if (t.number) {
        before = lockStored(db, *t.number);
        if (!before.exists)
            return refused(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        // A transfer that already carries a document number may not be edited, and the message
        // names that number.
        if (const auto n = numtext::parseInteger(before.numsanad); n && *n != 0)
            return refused(TLookupServices::voucherText(kCaption, before.numsanad, QStringLiteral("اصلاح")), mtWarning);
    }
    // The question is put only when the amount exceeds what is available. Without an ask callback
    // the answer counts as no.
    if (t.warnBalances && (t.payer.kind == Bank || t.payer.kind == CashBox) && amount > available(db, t.payer, before.amount)
        && !(ask && ask(balanceQuestion(t.payer.kind)))) {
        out.declined = true;
        work.rollback();
        return out;
    }
    const SideKind &pk = sideKind(t.payer.kind), &rk = sideKind(t.receiver.kind);
    const int codp = pk.stored(t.payer.code), codd = rk.stored(t.receiver.code);
    // A bank has no detail in the record, so 0 is stored whatever the side holds.
    const int taf2p = t.payer.kind == Bank ? 0 : t.payer.detail, taf2d = t.receiver.kind == Bank ? 0 : t.receiver.detail;
    // The values follow the names in columns one by one, nine of each. The optional ones below are
    // added to both lists in the same statement, which keeps them in step.
    QVariantList values{t.date1, codp, codd, taf2p, taf2d, t.sharh, SqlValues::bind(amount), t.payer.kind == Person ? t.payer.moein : 0,
                        t.receiver.kind == Person ? t.receiver.moein : 0};
    const bool invoice = t.showTest == 1 || t.showTest == 2;
    const QString contract = t.contract.trimmed();
    QString columns = QStringLiteral("date1, codp, codd, taf2p, taf2d, sharh, mab, codemh, codemhbed");
    // A blank contract number is left out of the list, so editing leaves the stored one as it is.
    // The same holds for the invoice link.
    if (!contract.isEmpty())
        columns += QStringLiteral(", numcontract"), values << contract.toInt();
    if (invoice)
        columns += QStringLiteral(", va, n_sanad"), values << (t.showTest == 1 ? QStringLiteral("f") : QStringLiteral("k")) << t.invoice;
    // Only a bank payer can bear a fee. When an edit changes the payer to another kind, the fee
    // counts as none and is removed near the end.
    const bool fee = t.payer.kind == Bank && t.fee > Money();
    const bool audited = t.showTest == 0 || t.showTest == 3;
    const QString whole = amount.toString();
    // Both sides must take currency lines: person to cash box qualifies, person to bank does not.
    const bool currency = t.currency && pk.currency && rk.currency;
    // The lines' accounts and amounts first (a new voucher's balances move by them as its record
    // is written); their descriptions lead with the voucher's number and the sides' names once
    // the record is written (a currency line's own part follows).
    QList<Postings::KolRow> payerLines, receiverLines;
    // The payer is credited: debit "0", credit the whole amount. An income payer is left out
    // because its line needs the number of the income row, not yet known. std::abs() undoes the
    // negated bank code, so -5 becomes "5".
    if (t.payer.kind != Account)
        payerLines = TCurrencyPostings::lines(db, QString::number(pk.codkol(t.payer.code)), QString::fromLatin1(pk.payerNoa),
                                              QString::number(std::abs(codd)), t.date1, QString(), QStringLiteral("0"), whole,
                                              QString::number(pk.lineDetail ? t.payer.detail : 0), currency,
                                              TCurrencyPostings::Variant::General, 0, &error);
    // The mirror of the payer's lines, with the same amount as debit, so the two sides balance.
    // The error text is looked at once, after both calls.
    receiverLines = TCurrencyPostings::lines(db, QString::number(rk.codkol(t.receiver.code)), QString::fromLatin1(rk.receiverNoa),
                                             QString::number(std::abs(codp)), t.date1, QString(), whole, QStringLiteral("0"),
                                             QString::number(rk.lineDetail ? t.receiver.detail : 0), currency,
                                             TCurrencyPostings::Variant::General, 0, &error);
    if (!error.isEmpty())
        return failed();

    int code = 0, feeCode = 0;
    BalanceMoves moves;
    QString receiverNameText, payerNameText;
    QDateTime now;
    QSqlQuery q(db);
    if (t.number) {
        // The record's write returns the two sides' name texts and the server's clock for the audit row.
        const auto [receiverName, receiverValues] = nameExpression(t.receiver, false);
        const auto [payerName, payerValues] = nameExpression(t.payer, true);
        code = *t.number;
        // Turns the name list into "date1 = ?, codp = ?" and so on. The split needs exactly a
        // comma and one space between the names.
        QStringList set;
        for (const QString &c : columns.split(QStringLiteral(", ")))
            set << c + QStringLiteral(" = ?");
        values << code;
        // Values are bound in the order their marks appear in the text: the SET list, the code in
        // WHERE, then the receiver's and the payer's name calls in RETURNING. No returned row
        // means nothing was updated and counts as a failure.
        if (!SqlRun::exec(q, QStringLiteral("UPDATE havale SET %1, dolar = NULL, arztorial = NULL, codearz = NULL WHERE code = ? "
                                            "RETURNING code, %2, %3, localtimestamp(0)")
                                 .arg(set.join(QStringLiteral(", ")), receiverName, payerName),
                          values + receiverValues + payerValues, &error)
            || !q.next())
            return failed();
        receiverNameText = q.value(1).toString(), payerNameText = q.value(2).toString();
        now = q.value(3).toDateTime();
    } else {
        // One server call: the record, the names, the fee row, the balances and the audit row.
        moves = balanceMoves(payerLines + receiverLines, t.payer.code, fee ? t.fee : Money());
        // The arguments go by position, with NULL for what does not apply. Counted from 0,
        // CurrentUserCode is entry 25, the one whose mark is replaced below, so an argument
        // inserted before it has to shift that index too.
        const QVariantList record{t.date1, codp, codd, taf2p, taf2d, t.sharh, SqlValues::bind(amount),
                                  t.payer.kind == Person ? t.payer.moein : 0, t.receiver.kind == Person ? t.receiver.moein : 0,
                                  contract.isEmpty() ? QVariant() : QVariant(contract.toInt()),
                                  invoice ? QVariant(t.showTest == 1 ? QStringLiteral("f") : QStringLiteral("k")) : QVariant(),
                                  invoice ? QVariant(t.invoice) : QVariant(), t.userCode,
                                  t.payer.kind, t.payer.code, t.payer.detail, t.receiver.kind, t.receiver.code, t.receiver.detail,
                                  t.payer.code, fee ? SqlValues::bind(t.fee) : QVariant(),
                                  Postings::arrayLiteral(moves.codes), Postings::arrayLiteral(moves.deltas),
                                  moves.expense ? SqlValues::bind(t.fee) : QVariant(), BankFees::kFeeExpense,
                                  CurrentUserCode, audited ? QVariant(14) : QVariant(), kProgramVersion};
        // One mark per value keeps the two counts equal. The expression put in place of mark 25
        // still contains exactly one "?".
        QStringList marks;
        for (int i = 0; i < record.size(); ++i)
            marks << QStringLiteral("?");
        // The event's user as the audit writer takes it: before login the registry's smallest.
        marks[25] = QStringLiteral("COALESCE(NULLIF(?::int, 0), (SELECT codeuser FROM %1 ORDER BY codeuser LIMIT 1), 0)")
                        .arg(SchemaName::table(kRegistrySchema, QStringLiteral("userk")));
        if (!SqlRun::exec(q,
                          QStringLiteral("SELECT n.code, n.receiver_name, n.payer_name, n.fee_code, n.unset_banks, n.unset_expenses "
                                         "FROM transfer_new(%1) n")
                              .arg(marks.join(QStringLiteral(", "))),
                          record, &error)
            || !q.next())
            return failed();
        code = q.value(0).toInt();
        receiverNameText = q.value(1).toString(), payerNameText = q.value(2).toString();
        // A NULL fee code reads as 0, and the fee step below then takes another branch.
        feeCode = q.value(3).toInt();
        moves.unsetBanks = q.value(4).toInt(), moves.unsetExpenses = q.value(5).toInt();
    }
    out.number = code;

    // The other-income row of an income payer, kept in place across edits.
    int income = 0;
    if (t.payer.kind == Account) {
        // The ledger line is the link to the income row, so this has to be read before the lines
        // are written again further down.
        const int former = SqlRun::scalar(db, QStringLiteral("SELECT cod_n FROM kol WHERE va = '8' AND noa = 'e' AND n_sanad = ? "
                                                            "ORDER BY num_kol DESC LIMIT 1"),
                                          {code})
                               .toInt();
        // Shared by the UPDATE and the INSERT, which name these six columns in the same order; the
        // UPDATE adds the row's code for its WHERE.
        const QVariantList dara{t.date1, QStringLiteral("حواله حسابداري(") + QString::number(code) + QLatin1Char(')'), t.payer.code,
                                SqlValues::bind(amount), code, t.payer.detail};
        if (former) {
            if (!SqlRun::exec(q, QStringLiteral("UPDATE dara SET date1 = ?, sharh = ?, hasel = ?, mab = ?::numeric, n_sanad = ?, taf2dara = ?, "
                                                "type = 'h', va = -1 WHERE code = ? RETURNING code"),
                              QVariantList(dara) << former, &error))
                return failed();
            // If the row the ledger pointed to no longer exists, nothing is returned, income stays
            // 0 and the insert below creates a new one.
            income = q.next() ? q.value(0).toInt() : 0;
        }
        if (!income) {
            if (!SqlRun::exec(q, QStringLiteral("INSERT INTO dara (date1, sharh, hasel, mab, n_sanad, taf2dara, type, va) "
                                                "VALUES (?, ?, ?, ?::numeric, ?, ?, 'h', -1) RETURNING code"),
                              dara, &error)
                || !q.next())
                return failed();
            income = q.value(0).toInt();
        }
    } else if (t.number && !SqlRun::exec(db, QStringLiteral("DELETE FROM dara WHERE type = 'h' AND n_sanad = ?"), {code}, &error)) {
        // A new voucher has no income row nor fee of its own yet.
        return failed();
    }

    const QString head = QStringLiteral("حواله(") + QString::number(code) + QLatin1Char(')');
    // Each side's text names the other: the payer's lines say to whom, the receiver's from whom.
    const QString payerText = described(head + QStringLiteral(" به ") + receiverNameText, t.sharh);
    const QString receiverText = described(head + QStringLiteral(" از ") + payerNameText, t.sharh);
    QList<Postings::KolRow> lines;
    if (t.payer.kind == Account) {
        // cod_n carries the income row's number; later edits and remove() find the row through it.
        lines << Postings::KolRow{.noa = QStringLiteral("e"), .codkol = t.payer.code, .bes = amount,
                                  .sharh = QStringLiteral("حواله حسابداري(درآمد") + QString::number(income) + QStringLiteral(") "),
                                  .date1 = t.date1, .cod_n = income, .mah = QStringLiteral("~"), .nulls = Postings::TafcodeNull};
    }
    // The text goes in front because lines() may already have put a currency part in the
    // description. The loop changes the line first and then appends its copy.
    for (Postings::KolRow &l : payerLines)
        l.sharh.prepend(payerText), lines << l;
    for (Postings::KolRow &l : receiverLines)
        l.sharh.prepend(receiverText), lines << l;
    // A new voucher's number is fresh from the identity: it has no stored lines to read and reuse.
    const Postings::KolKey key{.va = QStringLiteral("8"), .n_sanad = code};
    const Postings::Outcome written = t.number ? work.kol(key, lines) : work.addKol(key, lines);
    // A frozen document is a refusal, not an error. The record has been written by now, so the
    // rollback in refused() is what undoes it.
    if (written.result == Postings::Result::Frozen)
        return refused(TLookupServices::voucherText(kCaption, QString::number(written.voucher), QStringLiteral("اصلاح")), mtWarning);
    if (!written.ok()) {
        error = written.error;
        return failed();
    }
    // Three cases. If transfer_new() already wrote the fee row, only its ledger lines are missing;
    // another fee is written in full; with no fee, an edit removes what a former save left, while
    // a new transfer has nothing to remove.
    if (!(feeCode ? BankFees::writeTransferFeeLines(work, code, feeCode, t.payer.code, t.date1, t.fee, &error)
          : fee   ? BankFees::writeTransferFee(work, code, t.payer.code, t.date1, t.fee, &error)
                  : !t.number || BankFees::removeTransferFee(work, code, &error)))
        return failed();
    // Only an edit is logged here, at the server time its UPDATE returned. A new transfer's audit
    // row went in with transfer_new().
    if (t.number && audited && !TdataAudit::DaysEventAt(db, now, 15, code, QString(), &error))
        return failed();
    // This has to come before commit(), as the recompute it spares follows the commit.
    if (!t.number)
        settleMoved(work, moves);
    // commit() can report an error although the data is already committed. Nothing can be rolled
    // back then, so the save counts as done.
    if (!work.commit(&error) && !work.committed())
        return failed();
    return out;
}

// Deletes the transfer with its ledger lines, income row and fee. The row is locked first, so the
// document test still holds when the deletes run.
SaveResult remove(QSqlDatabase db, int number)
{
    SaveResult out;
    {
        // The inner block ends the Scope before the identity counter is touched.
        Postings::Scope work(db);
        if (work.readOnly())
            return out;
        QString error;
        const Stored s = lockStored(db, number);
        if (!s.exists) {
            out.refused = Refusal{QStringLiteral("حواله اي ثبت نشده است"), mtError};
            return out;
        }
        if (!s.numsanad.isEmpty()) {
            out.refused = Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("حذف")), mtWarning};
            return out;
        }
        // Read before the ledger lines go, because they hold the only reference to the income row
        // used here.
        const int income = SqlRun::scalar(db, QStringLiteral("SELECT cod_n FROM kol WHERE va = '8' AND noa = 'e' AND n_sanad = ? "
                                                            "ORDER BY num_kol DESC LIMIT 1"),
                                          {number})
                               .toInt();
        // Only this voucher's own lines: kind "e" is the other-income document's, whatever its number.
        const Postings::Outcome gone = work.kol({.va = QStringLiteral("8"), .n_sanad = number}, {});
        // The chain stops at the first failure, so later deletes do not run after it. The audit
        // row is part of the same transaction: no transfer disappears without its entry, and no
        // entry stays if the delete fails.
        if (!gone.ok() || (income && !SqlRun::exec(db, QStringLiteral("DELETE FROM dara WHERE code = ? AND type = 'h'"), {income}, &error))
            || !BankFees::removeTransferFee(work, number, &error)
            || !SqlRun::exec(db, QStringLiteral("DELETE FROM havale WHERE code = ?"), {number}, &error)
            || !TdataAudit::DaysEventOn(db, 16, number, QString(), &error)) {
            // A ledger failure brings its own text; the other steps share error, with the general
            // message when it is empty.
            out.error = !gone.ok() ? gone.error : error.isEmpty() ? kFailed : error;
            work.rollback();
            return out;
        }
        if (!work.commit(&error) && !work.committed()) {
            out.error = error.isEmpty() ? kFailed : error;
            return out;
        }
    }
    // Unlike in save(), the number is set only after the commit, so here it does mean success.
    out.number = number;
    // Runs after the commit because the highest remaining code is known only once the deletion
    // holds.
    Identity::moveBackToMaximum(db, QStringLiteral("havale"), QStringLiteral("code"));
    return out;
}

}
