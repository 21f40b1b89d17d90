/*
 * Finds, checks and stores the cheques of chek_p, where a blank leaf and an issued cheque are the
 * same kind of row in different states. The lookups serve a form while it is being filled; save()
 * repeats the decisive checks under locks. It then writes the row, replaces the ledger lines that
 * belong to it and logs the event, all before one final commit. The cheque's code ties the parts
 * together: it is the key of its ledger lines, and its sign there tells whether the bank's line
 * counts as cleared.
 */
#include "treasury/paid/cheques_old/IssuedChequeStore.h"

#include "core/values/Amounts.h"
#include "core/db/Globals.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/received/cheques/ChequeDb.h"
#include "treasury/received/cheques_old/OldChequeStore.h"

#include <QSqlQuery>

namespace OldIssuedCheques {

namespace issued_cheque_store_detail {

// Cheque numbers are typed by users: compared without letter case and without the trailing
// blank a leaf's number carries when its book has no series.
QString sameNumber(const QString &column) { return QStringLiteral("lower(rtrim(%1)) = lower(rtrim(?))").arg(column); }

// Reads by position, so it must follow the order of kRowColumns. nchek keeps its blanks, while pas
// and noa are trimmed because they are compared with single letters.
Row rowFrom(const QSqlQuery &q)
{
    return Row{.code = q.value(0).toInt(), .codbank = q.value(1).toInt(), .nchek = q.value(2).toString(),
               .pas = q.value(3).toString().trimmed(), .noa = q.value(4).toString().trimmed()};
}

constexpr const char *kRowColumns = "code, coalesce(codbank, 0), coalesce(nchek, ''), coalesce(pas, ''), coalesce(noa, '')";

}

using namespace issued_cheque_store_detail;

// Ends in blanks because save() joins the description straight onto it.
QString openingPrefix() { return QStringLiteral("چك اول دوره  "); }

QString duplicateText(int code) { return QStringLiteral("شماره چك تكراري است ، با شماره سند ") + QString::number(code); }

QString issuedText(int code, const QString &date1, const QString &nchek, const QString &bankName, const QString &sharh)
{
    return QStringLiteral("چك صادره(") + QString::number(code) + QStringLiteral(") ") + date1 + QStringLiteral(" ش ") + nchek +
           QStringLiteral(" بانک ") + bankName + QStringLiteral(" ") + sharh;
}

QList<Row> blankLeaves(QSqlDatabase db, int bank, const QString &number, const QStringList &without)
{
    // A blank leaf is a row with both noa and pas equal to 'a'; save() puts a released cheque back
    // into that state.
    QString sql = QStringLiteral("SELECT %1 FROM chek_p WHERE codbank = ? AND noa = 'a' AND pas = 'a' "
                                 "AND NOT (lower(rtrim(coalesce(nchek, ''))) = ANY (?::text[]))")
                      .arg(QString::fromLatin1(kRowColumns));
    // Lowered and trimmed here because the SQL compares these numbers with a lowered,
    // right-trimmed column.
    QStringList lowered;
    for (const QString &n : without)
        lowered << n.trimmed().toLower();
    QVariantList binds{bank, Postings::arrayLiteral(lowered)};
    // Without a number every blank leaf of the bank is returned; with one, only the leaves bearing
    // it.
    if (!number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + sameNumber(QStringLiteral("nchek"));
        binds << number;
    }
    QList<Row> out;
    QSqlQuery q(db);
    if (SqlRun::exec(q, sql + QStringLiteral(" ORDER BY code"), binds))
        while (q.next())
            out << rowFrom(q);
    return out;
}

std::optional<Row> rowOf(QSqlDatabase db, int bank, const QString &number)
{
    // Looks at neither pas nor noa, so the row may be a blank leaf or an issued cheque. Among
    // several rows with the number, the lowest code wins.
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT %1 FROM chek_p WHERE codbank = ? AND %2 ORDER BY code LIMIT 1")
                          .arg(QString::fromLatin1(kRowColumns), sameNumber(QStringLiteral("nchek"))),
                      {bank, number}) ||
        !q.next())
        return std::nullopt;
    return rowFrom(q);
}

int otherOfBank(QSqlDatabase db, int bank, const QString &number, int except)
{
    // Searches one bank only, unlike duplicateOf(), and gives 0 when no other row has the number.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT code FROM chek_p WHERE codbank = ? AND code <> ? AND %1 ORDER BY code LIMIT 1")
                              .arg(sameNumber(QStringLiteral("nchek"))),
                          {bank, except, number})
        .toInt();
}

int duplicateOf(QSqlDatabase db, const QString &number, int except, const std::optional<DocumentRows> &document)
{
    // The bank is not part of the test: the same number at another bank counts as a duplicate too.
    QString sql = QStringLiteral("SELECT code FROM chek_p WHERE code <> ? AND %1").arg(sameNumber(QStringLiteral("nchek")));
    QVariantList binds{except, number};
    if (document) {
        // Rows of the given document don't count, and both parts must match: for noa 'd' and
        // nsanad 15, a row with 'd' and 16 is still reported.
        sql += QStringLiteral(" AND NOT (coalesce(noa, '') = ? AND coalesce(nsanad, 0) = ?)");
        binds << document->noa << document->nsanad;
    }
    return SqlRun::scalar(db, sql + QStringLiteral(" ORDER BY code LIMIT 1"), binds).toInt();
}

QString ceilingRefusal(QSqlDatabase db, int person, Money amount)
{
    // An empty text means no refusal. That is also the answer for a person code of zero or less,
    // which is tested before any query runs.
    QSqlQuery q(db);
    if (person <= 0 ||
        !SqlRun::exec(q, QStringLiteral("SELECT coalesce(etebar, 0), coalesce(ch_etebar_chek, 0), coalesce(name, '') FROM name_mo WHERE code = ?"),
                      {person}) ||
        !q.next())
        return {};
    const Money ceiling = SqlValues::moneyOrZero(q.value(0));
    // The ceiling applies only when it is non-zero and the person's ch_etebar_chek flag is set.
    if (ceiling.isZero() || q.value(1).toInt() == 0)
        return {};
    const QString name = q.value(2).toString().trimmed();
    // The outstanding part: one received cheque in hand or spent, the person's latest.
    const Money outstanding = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT mab FROM chek WHERE code_p = ? AND pas IN ('m', 'k') ORDER BY num_ch DESC LIMIT 1"), {person}));
    // Reaching the ceiling exactly is allowed. With a ceiling of 1000 and 300 outstanding, an
    // amount of 700 passes and 701 is refused.
    if (!(ceiling < amount + outstanding))
        return {};
    return QStringLiteral("سقف اعتبار ") + name + QStringLiteral("( ") + TAmounts::vel1(ceiling.toString()) +
           QStringLiteral(" ) مي باشد ، مبلغ پرداختي بيشتر از سقف اعتبار مي باشد");
}

namespace issued_cheque_store_detail {

// The part of a stored row that save() compares with what the form last saw before it overwrites
// anything.
struct Stored {
    int codname = 0;
    QString pas{}, noa{}, nchek{};
    int codbank = 0;
};

// The row to fill or change, locked; none when it is gone.
std::optional<Stored> lockRow(QSqlDatabase db, int code, QString *error)
{
    // FOR UPDATE keeps the row from being changed by others until the transaction ends, so it must
    // run inside one. An empty result has two meanings: with error text the query failed, without
    // it the row doesn't exist.
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT coalesce(codname, 0), coalesce(pas, ''), coalesce(noa, ''), coalesce(nchek, ''), "
                                     "coalesce(codbank, 0) FROM chek_p WHERE code = ? FOR UPDATE"),
                      {code}, error) ||
        !q.next())
        return std::nullopt;
    return Stored{.codname = q.value(0).toInt(), .pas = q.value(1).toString().trimmed(), .noa = q.value(2).toString().trimmed(),
                  .nchek = q.value(3).toString(), .codbank = q.value(4).toInt()};
}

QString trimmedLower(const QString &s) { return s.trimmed().toLower(); }

// A step that failed without a text of its own gets the general posting message, so a Failed
// outcome always has something to show unless that message is empty.
Outcome failed(const QString &error)
{
    Outcome out;
    out.error = error.isEmpty() ? ChequeDb::postingFailedText() : error;
    return out;
}

// Only for a ledger outcome that is not ok. For Frozen, the code returned is the voucher that
// blocks the posting, not the cheque's code.
Outcome posted(const Postings::Outcome &p)
{
    Outcome out;
    if (p.result == Postings::Result::Frozen) {
        out.result = Result::Frozen;
        out.code = p.voucher;
        return out;
    }
    return failed(p.error);
}

}

Outcome save(QSqlDatabase db, const Entry &e)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.result = Result::ReadOnly;
        return out;
    }
    // Returns before the last step leave this transaction without its commit(), so new steps that
    // can fail belong above that point.
    Transaction work(db);
    if (!work.began() || !OldCheques::lockNumber(db, e.nchek))
        return failed({});
    // The duplicate test once more, now that no other workstation can store this number.
    if (e.codeRepeat == 0) {
        // Leaves the cheque's own row out of the search, so saving it again under its number is no
        // duplicate. A new cheque has no row yet and passes 0. With a codeRepeat the number is
        // repeated on purpose and the test is skipped.
        const int self = e.code > 0 ? e.code : 0;
        if (const int other = duplicateOf(db, e.nchek, self)) {
            out.result = Result::Duplicate;
            out.code = other;
            return out;
        }
    }
    int previousPayee = 0;
    if (e.code > 0) {
        const std::optional<Stored> row = lockRow(db, e.code, &out.error);
        if (!row) {
            // No error text means the row has vanished, which is reported as a taken leaf rather
            // than a failure.
            out.result = out.error.isEmpty() ? Result::LeafTaken : Result::Failed;
            return out;
        }
        // A change that stays on its own row is compared with the pas seen at opening; an empty
        // openedPas skips that comparison. Moving to another row, or issuing on a leaf, goes
        // through the stricter leaf test below.
        if (e.change && e.code == e.openedCode) {
            if (!e.openedPas.isEmpty() && row->pas != e.openedPas) {
                out.result = Result::Changed;
                out.error = ChequeDeposit::changedMessage();
                return out;
            }
        } else if (row->pas != QStringLiteral("a") || row->noa != QStringLiteral("a") || row->codbank != e.codbank ||
                   trimmedLower(row->nchek) != trimmedLower(e.nchek)) {
            // A leaf is filled only while it is still the blank leaf the form took.
            out.result = Result::LeafTaken;
            return out;
        }
        // Read before the UPDATE overwrites codname, for the touch() after the lines are written.
        previousPayee = row->codname;
    }

    QString noa = e.opening ? QStringLiteral("x") : QStringLiteral("p");
    int nsanad = 0;
    // An opening cheque stores taf2 as given, even 0. Otherwise the first usable value counts:
    // taf2 from 1 up, then cofferTaf2 for the cash box, then a typed null. With taf2 0 and
    // cofferTaf2 7, a cash-box cheque stores 7 and a person's cheque stores null.
    QVariant taf2 = e.opening ? QVariant(e.taf2)
                    : e.taf2 >= 1 ? QVariant(e.taf2)
                    : (e.payee == Payee::CashBox && e.cofferTaf2 > 0) ? QVariant(e.cofferTaf2)
                                                                       : QVariant(QMetaType(QMetaType::Int));
    // A repeated number takes over noa and nsanad from the row it repeats, so both belong to the
    // same document. If that row doesn't exist, 'p' and 0 remain.
    if (e.codeRepeat != 0 && !e.opening) {
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(noa, ''), coalesce(nsanad, 0) FROM chek_p WHERE code = ?"), {e.codeRepeat},
                          &out.error))
            return failed(out.error);
        if (q.next()) {
            noa = q.value(0).toString().trimmed();
            nsanad = q.value(1).toInt();
            // For noa 'd' the taf2 of the list_kharid entry replaces the value chosen above.
            if (noa == QStringLiteral("d"))
                taf2 = SqlRun::scalar(db, QStringLiteral("SELECT taf2 FROM list_kharid WHERE numkh = ? LIMIT 1"), {nsanad});
        }
    }
    // codname holds a person's code or a negative marker: -3 for the cash box, -2 for the
    // remaining case. Negative values keep the markers apart from person codes, which the touch()
    // below relies on.
    const int codname = e.payee == Payee::Person ? e.person : e.payee == Payee::CashBox ? -3 : -2;
    // An issued cheque to a bank starts at 'e', others at 'd'. An opening cheque gets 'd' whatever
    // its payee.
    const QString pas = (!e.opening && e.payee == Payee::Bank) ? QStringLiteral("e") : QStringLiteral("d");
    const QString sharh = e.opening ? openingPrefix() + e.sharh : e.sharh;
    // The order must match the placeholders of both the UPDATE and the INSERT below; the UPDATE
    // only adds the code at the end for its WHERE.
    const QVariantList values{e.date1, e.saiad, e.codbank, e.nchek, SqlValues::bind(e.mab), e.codeRepeat, e.date2, pas, codname, noa,
                              nsanad, taf2, sharh};
    int code = e.code;
    if (code > 0) {
        QVariantList binds = values;
        binds << code;
        if (!SqlRun::exec(db,
                          QStringLiteral("UPDATE chek_p SET date1 = ?, saiad_number = coalesce(?, ''), codbank = ?, nchek = ?, mab = ?::numeric, "
                                         "code_repeat = ?, date2 = ?, pas = ?, codname = ?, noa = ?, nsanad = ?, taf2 = ?, sharh = ? WHERE code = ?"),
                          binds, &out.error))
            return failed(out.error);
    } else {
        code = SqlRun::scalar(db,
                              QStringLiteral("INSERT INTO chek_p (date1, saiad_number, codbank, nchek, mab, code_repeat, date2, pas, codname, noa, "
                                             "nsanad, taf2, sharh) VALUES (?, coalesce(?, ''), ?, ?, ?::numeric, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING code"),
                              values, &out.error)
                   .toInt();
        // A real row has a positive code, so 0 here means the INSERT returned none.
        if (code <= 0)
            return failed(out.error);
    }

    Postings::Scope lines(db);
    // The text contains the code, so it can't be built before a new cheque has been inserted.
    const QString text = issuedText(code, e.date1, e.nchek, e.bankName, e.sharh);
    // Every line starts with the positive code as cod_n; the issuing bank's line has its sign set
    // afterwards.
    const auto line = [&](const QString &noaLetter, int codkol, Money bed, Money bes, const QString &date, const QString &sharhText, int taf) {
        return Postings::KolRow{.noa = noaLetter, .codkol = codkol, .bed = bed, .bes = bes, .sharh = sharhText, .date1 = date,
                                .cod_n = code, .tafcode = taf, .mah = QStringLiteral("~")};
    };
    Postings::Outcome p;
    if (e.opening) {
        // An opening cheque gets a single line, the amount on the bes side of its bank, and no
        // payee line.
        p = lines.kol({.va = QStringLiteral("p"), .n_sanad = 0, .cod_n = code},
                      {line(QStringLiteral("d"), e.codbank, Money{}, e.mab, e.date1, text, 0)});
        if (!p.ok())
            return posted(p);
    } else {
        // A cheque that took another row leaves its old row a blank leaf without lines.
        if (e.change && e.openedCode > 0 && code != e.openedCode && trimmedLower(e.nchek) != trimmedLower(e.openedNumber)) {
            const std::optional<Stored> old = lockRow(db, e.openedCode, &out.error);
            // Only a row still marked 'p' is released; one that belongs to another kind of
            // document keeps its data. The UPDATE leaves codbank and nchek alone, so the leaf can
            // be found again by bank and number.
            if (old && old->noa == QStringLiteral("p")) {
                if (!SqlRun::exec(db,
                                  QStringLiteral("UPDATE chek_p SET sharh = NULL, codname = NULL, nsanad = NULL, date2 = NULL, mab = NULL, "
                                                 "date1 = NULL, pas = 'a', noa = 'a' WHERE code = ?"),
                                  {e.openedCode}, &out.error))
                    return failed(out.error);
                // These are the keys under which the code below writes lines: payee, issuing bank
                // with either sign, and receiving bank under capital 'P'. An empty list clears a
                // key, and a new kind of line would need its key added here.
                for (const auto &[va, noaLetter, sign] : {std::tuple{"p", "m", 1}, {"p", "d", 1}, {"p", "d", -1}, {"P", "d", 1}}) {
                    p = lines.kol({.va = QString::fromLatin1(va), .n_sanad = 0, .cod_n = sign * e.openedCode, .noa = QString::fromLatin1(noaLetter)},
                                  {});
                    if (!p.ok())
                        return posted(p);
                }
            } else if (!out.error.isEmpty()) {
                return failed(out.error);
            }
        }
        // The issuing bank's line: a cheque to another bank account of the business counts as cleared.
        const int sign = e.payee == Payee::Bank ? -1 : 1;
        // Must run before the old line is cleared: it carries that line's tafcode over to the new
        // one. Both signs are searched because the payee may have changed since.
        const int bankTaf = SqlRun::scalar(db,
                                           QStringLiteral("SELECT coalesce(tafcode, 0) FROM kol WHERE va = 'p' AND noa = 'd' AND n_sanad = 0 "
                                                          "AND cod_n IN (?, ?) ORDER BY num_kol LIMIT 1"),
                                           {code, -code})
                                .toInt();
        // Clears the opposite sign first; otherwise a cheque switched from a person to a bank
        // would keep its line under 120 beside the new one under -120.
        p = lines.kol({.va = QStringLiteral("p"), .n_sanad = 0, .cod_n = -sign * code, .noa = QStringLiteral("d")}, {});
        if (p.ok()) {
            Postings::KolRow bankLine = line(QStringLiteral("d"), e.codbank, Money{}, e.mab, e.date1, text, bankTaf);
            bankLine.cod_n = sign * code;
            p = lines.kol({.va = QStringLiteral("p"), .n_sanad = 0, .cod_n = sign * code, .noa = QStringLiteral("d")}, {bankLine});
        }
        if (p.ok()) {
            // The receiving bank's line is dated date2, while the issuing bank's has date1. For
            // other payees the list stays empty, and posting it still matters: it removes the line
            // left from an earlier bank payee.
            QList<Postings::KolRow> received;
            if (e.payee == Payee::Bank)
                received << line(QStringLiteral("d"), e.payeeBank, e.mab, Money{}, e.date2,
                                 QStringLiteral("چك(") + QString::number(code) + QStringLiteral(")انتقالي از ") + e.bankName +
                                     QStringLiteral(" بانک ") + e.bankName + QStringLiteral(" ") + e.sharh,
                                 0);
            p = lines.kol({.va = QStringLiteral("P"), .n_sanad = 0, .cod_n = code, .noa = QStringLiteral("d")}, received);
        }
        if (p.ok()) {
            // Only a person gets a payee line. For the cash box or a bank the empty list clears
            // the line of a person who was paid before.
            QList<Postings::KolRow> payee;
            if (e.payee == Payee::Person)
                payee << line(QStringLiteral("m"), e.person, e.mab, Money{}, e.date2, text, e.taf2);
            p = lines.kol({.va = QStringLiteral("p"), .n_sanad = 0, .cod_n = code, .noa = QStringLiteral("m")}, payee);
        }
        if (!p.ok())
            return posted(p);
        // The former payee's account is affected as well when the payee changes. The markers -2
        // and -3 and the 0 of a blank leaf are no accounts and are skipped.
        if (previousPayee > 0)
            lines.touch(QStringLiteral("m"), previousPayee);
    }
    const int event = e.opening ? (e.change ? 319 : 318) : (e.change ? 45 : 44);
    // Logged before the commits, so a failed log entry stops the save.
    if (!TdataAudit::DaysEventOn(db, event, code))
        return failed({});
    // The ledger lines are committed first, and the transaction only if that succeeds.
    if (!lines.commit(&out.error) || !work.commit())
        return failed(out.error);
    out.result = Result::Saved;
    out.code = code;
    return out;
}

}
