/*
 * Turns the invoice's rows of tmp_pardetail into stored documents (bank transfers, issued cheques,
 * spent received cheques) and their ledger lines in kol. Posting first releases what the stored
 * invoice number held, then stores each row's document and writes its code back into the row, and
 * last deletes the documents no row names. That order matters, because the clean-up statements
 * find the kept documents through those codes. The context carries two numbers, the stored one
 * (old) and the current one (n), so a renumbered invoice takes its documents along. A failed step
 * returns false with the earlier statements still applied, so undoing them is up to the caller.
 */
#include "treasury/paid/purchasepay/PurchasePayments.h"

#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "treasury/paid/DocumentCheques.h"
#include "treasury/received/cheques_old/OldChequeStore.h"

#include <QSqlQuery>

namespace {

// The codes of the listed rows of one kind, as a subquery; none when the invoice goes.
QString listed(const PurchasePayments::Context &c, int va)
{
    // NOT IN over an empty subquery is true, so with removeAll the clean-up statements below cover
    // every document of the invoice. The code_ <> 0 test leaves out new rows and also NULL codes;
    // a single NULL in the list would keep NOT IN from ever being true.
    return c.removeAll ? QStringLiteral("(SELECT NULL::integer WHERE false)")
                       : QStringLiteral("(SELECT code_ FROM tmp_pardetail WHERE va = %1 AND code_ <> 0)").arg(va);
}

// A row in memory while it is posted. code stays 0 until a new document is stored, and a negative
// coffer means the money comes from a bank.
struct Row {
    int id = 0, va = 0, code = 0;
    QString date, nchek, bank, shobe, bank2, description, saiad;
    Money mab, fee;
    int coffer = -1;
};

// Loads the whole list before posting starts, since posting updates the same table. Kinds 3 and 4
// are left out by the WHERE.
bool rowsOf(QSqlDatabase db, QList<Row> &out, QString *error)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, va, code_, date_, nchek, bankname, shobe, bank2, description, saiad_number, mab, "
                                        "karmozd, coffertaf2 FROM tmp_pardetail WHERE va IN (0, 1, 2) ORDER BY id"),
                      {}, error))
        return false;
    // Values are taken by position, so the reads must keep the order of the SELECT's columns.
    while (q.next()) {
        Row r;
        int i = 0;
        r.id = q.value(i++).toInt();
        r.va = q.value(i++).toInt();
        r.code = q.value(i++).toInt();
        r.date = q.value(i++).toString();
        r.nchek = q.value(i++).toString();
        r.bank = q.value(i++).toString();
        r.shobe = q.value(i++).toString();
        r.bank2 = q.value(i++).toString();
        r.description = q.value(i++).toString();
        r.saiad = q.value(i++).toString();
        r.mab = SqlValues::moneyOrZero(q.value(i++));
        r.fee = SqlValues::moneyOrZero(q.value(i++));
        r.coffer = q.value(i++).toInt();
        out << r;
    }
    return true;
}

// Keeps the context and the scope by reference, so both must outlive it. Its helpers write through
// the error pointer without testing it, so it must not be null.
class Poster {
public:
    Poster(const PurchasePayments::Context &c, Postings::Scope &scope, QString *error) : c_(c), scope_(scope), error_(error) {}

    bool run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(c_.db);
        return SqlRun::exec(q, sql, values, error_);
    }
    // Returns the first column of the first row. An invalid QVariant means failure, which callers
    // test with isValid(), so a count of 0 is still a good answer.
    QVariant one(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(c_.db);
        if (!SqlRun::exec(q, sql, values, error_))
            return {};
        if (!q.next()) {
            *error_ = QStringLiteral("no row: ") + sql;
            return {};
        }
        return q.value(0);
    }
    // Guarantees a non-empty error text when the posting is refused, and hands back the new line
    // ids for a caller that must update the lines afterwards.
    bool add(const Postings::KolKey &key, const QList<Postings::KolRow> &rows, QList<int> *ids = nullptr)
    {
        const Postings::Outcome o = scope_.addKol(key, rows);
        if (!o.ok()) {
            *error_ = o.error.isEmpty() ? QStringLiteral("kol") : o.error;
            return false;
        }
        if (ids)
            *ids = o.ids;
        return true;
    }

    bool transfer(Row &r);
    bool issuedCheque(Row &r);
    bool spentCheque(Row &r);
    bool release();
    // The row's document edited in place when it is still the invoice's, else added; the row then
    // names it.
    bool store(bool kept, const QString &update, const QString &insert, const QVariantList &values, Row &r)
    {
        // Both statements take the same values in the same order; the update needs one more
        // placeholder at its end for the code. A transfer passes nine values, so its UPDATE has
        // ten placeholders and its INSERT nine.
        if (kept) {
            if (!run(update, QVariantList(values) << r.code))
                return false;
        } else {
            const QVariant code = one(insert, values);
            if (!code.isValid())
                return false;
            r.code = code.toInt();
        }
        // Without this write-back a document inserted just now would not be in listed(), and the
        // final clean-up would delete it as dropped.
        return run(QStringLiteral("UPDATE tmp_pardetail SET code_ = ? WHERE id = ?"), {r.code, r.id});
    }

private:
    Postings::KolRow line(const QString &noa, int codkol, Money bed, Money bes, const QString &sharh, const QString &date, int cod_n,
                          int tafcode = 0)
    {
        return {.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = sharh.left(500), .date1 = date, .cod_n = cod_n,
                .tafcode = tafcode, .mah = QStringLiteral("~")};
    }
    const PurchasePayments::Context &c_;
    Postings::Scope &scope_;
    QString *error_;
};

// Listed spent cheques keep their ledger lines, which spentCheque() later adjusts in place. Lines
// of issued cheques and transfers go whether listed or not, as issuedCheque() and transfer() write
// them anew.
bool Poster::release()
{
    // The order is fixed: the first statement finds the spending document in the cheque's newest
    // 'b' line and the second finds the 'z' lines through the spend's 'm' lines, so both must run
    // before the third deletes those. A cheque whose newest 'b' line names another document stays
    // spent.
    const QVariantList old{c_.old};
    // Received cheques this invoice spent that are no longer listed go back to hand.
    return run(QStringLiteral("UPDATE chek c SET pas = 'm', karg = NULL WHERE c.pas = 'k' AND c.num_ch NOT IN %1 AND "
                              "(SELECT k.n_sanad = ? AND k.va = 'k' FROM kol k WHERE k.noa = 'b' AND k.cod_n = c.num_ch "
                              "ORDER BY k.num_kol DESC LIMIT 1)")
                   .arg(listed(c_, 1)),
               old)
           // Their lines written outside against the spend, then the spend's own lines.
           && run(QStringLiteral("DELETE FROM kol WHERE va = 'z' AND noa = 'm' AND n_sanad = -1 AND bes > 0 AND cod_n NOT IN %1 "
                                 "AND bag IN (SELECT num_kol FROM kol WHERE noa = 'm' AND va = 'k' AND n_sanad = ? AND cod_n > 0)")
                      .arg(listed(c_, 1)),
                  old)
           // Only the cheques' lines: the additions and levies (cod_n -1006, -1007) share the kind.
           && run(QStringLiteral("DELETE FROM kol WHERE va = 'k' AND noa IN ('b', 'm') AND n_sanad = ? AND cod_n > 0 AND cod_n NOT IN %1")
                      .arg(listed(c_, 1)),
                  old)
           && run(QStringLiteral("DELETE FROM kol WHERE va = 'd' AND noa IN ('d', 'm') AND n_sanad = ?"), old)
           && run(QStringLiteral("DELETE FROM kol WHERE va = 'y' AND noa IN ('d', 's', 'm') AND cod_n = ?"), old)
           && PurchasePayments::RemoveTransferFees(c_.db, c_.old, error_) && (c_.old == c_.n || PurchasePayments::RemoveTransferFees(c_.db, c_.n, error_));
}

bool Poster::transfer(Row &r)
{
    // Zero is a cash box too, so only a negative value selects the bank.
    const bool fromBank = r.coffer < 0;
    const int bank = r.description.trimmed().toInt();
    const QString nText = QString::number(c_.n);
    // The document is edited in place only while it still belongs to the stored invoice. With code
    // 15 and a count of 1 it is updated; with a count of 0 a new document is inserted and the row
    // takes its code instead of 15.
    const QVariant kept = r.code != 0 ? one(QStringLiteral("SELECT count(*) FROM hav_p WHERE code = ? AND noa = 'y' AND n_sanad = ?"),
                                            {r.code, c_.old})
                                      : QVariant(0);
    if (!kept.isValid())
        return false;
    // The current number goes in here, which moves a kept transfer to the new number when the
    // invoice is renumbered. taf2 is NULL for a bank and the cash box's id otherwise.
    const QVariantList values{r.date, c_.supplier, r.bank, r.bank2.isEmpty() ? r.shobe : r.bank2, r.nchek, SqlValues::bind(r.mab),
                              QStringLiteral("در رسيد خريد شماره ") + nText + QStringLiteral(" ثبت شده"), c_.n,
                              fromBank ? QVariant() : QVariant(r.coffer)};
    if (!store(kept.toInt() > 0,
               QStringLiteral("UPDATE hav_p SET date1 = ?, cod_p = ?, bank = ?, bank2 = ?, num = ?, mab = ?::numeric, sharh = ?, "
                              "noa = 'y', n_sanad = ?, taf2 = ? WHERE code = ?"),
               QStringLiteral("INSERT INTO hav_p (date1, cod_p, bank, bank2, num, mab, sharh, noa, n_sanad, taf2) "
                              "VALUES (?, ?, ?, ?, ?, ?::numeric, ?, 'y', ?, ?) RETURNING code"),
               values, r))
        return false;
    // Must follow store(), as a new transfer has no code before it.
    const QString text = QStringLiteral("پرداخت حواله بانكي شماره ") + QString::number(r.code);
    // The lines are keyed by the transfer's code and carry the invoice number in cod_n, which is
    // how release() finds them at the next save.
    const Postings::KolKey key{.va = QStringLiteral("y"), .n_sanad = r.code, .cod_n = int(c_.n)};
    const Postings::KolRow source = fromBank ? line(QStringLiteral("d"), bank, {}, r.mab, text, r.date, int(c_.n))
                                             : line(QStringLiteral("s"), -9, {}, r.mab, text, r.date, int(c_.n), r.coffer);
    if (!add(key, {source, line(QStringLiteral("m"), c_.supplier, r.mab, {}, text, r.date, int(c_.n))}))
        return false;
    // A fee is posted only for a transfer out of a bank; one entered on a cash box row is passed
    // over.
    if (r.fee <= Money() || !fromBank)
        return true;
    const QString transfer = QString::number(r.code);
    // n_sanad holds the transfer's code, not the invoice's number: RemoveTransferFees() reaches
    // the invoice by joining through hav_p.
    const QVariant fee = one(QStringLiteral("INSERT INTO karmoz (date1, mab, codbank, sharh, n_sanad, va) VALUES (?, ?::numeric, ?, ?, ?, 'k') "
                                            "RETURNING code"),
                             {r.date, SqlValues::bind(r.fee), bank,
                              (QStringLiteral(" کارمزد بانکي طبق سند خريد شماره") + nText + QStringLiteral(" شماره حواله ") + transfer).left(100),
                              r.code});
    if (!fee.isValid())
        return false;
    QList<int> ids;
    if (!add({.va = QStringLiteral("j"), .n_sanad = fee.toInt(), .cod_n = r.code},
             {line(QStringLiteral("h"), -3, r.fee, {},
                   QStringLiteral("  کارمزد بانکي طبق سند خريد شماره ") + nText + QStringLiteral(" حواله بانکي شماره ") + transfer, r.date, r.code),
              line(QStringLiteral("d"), bank, {}, r.fee,
                   QStringLiteral(" کارمزد بانکي طبق سند خرید شماره ") + nText + QStringLiteral(" حواله بانکي شماره ") + transfer, r.date, r.code)},
             &ids))
        return false;
    QStringList items;
    for (int id : ids)
        items << QString::number(id);
    // RemoveTransferFees() looks for the invoice number in bag, so unstamped lines would survive
    // it. For fee 8 of transfer 15 on invoice 120, both lines have n_sanad 8, cod_n 15 and bag
    // 120.
    return run(QStringLiteral("UPDATE kol SET bag = ? WHERE num_kol = ANY(?::integer[])"), {c_.n, Postings::arrayLiteral(items)});
}

bool Poster::issuedCheque(Row &r)
{
    const int bank = r.description.trimmed().toInt();
    QSqlQuery q(c_.db);
    // The bank is part of the match. If the row now names another bank, nothing is found, a new
    // cheque is inserted under that bank, and the former one is no longer listed. The lock keeps
    // pas from changing before it is written back.
    if (!SqlRun::exec(q, QStringLiteral("SELECT pas FROM chek_p WHERE code = ? AND codbank = ? FOR UPDATE"), {r.code, bank}, error_))
        return false;
    const bool found = r.code != 0 && q.next();
    // A new cheque, or a blank leaf of a cheque book, is issued now.
    QString pas = found ? q.value(0).toString().trimmed() : QStringLiteral("d");
    // Any other state, such as a cleared cheque's, is kept, so saving the invoice again does not
    // set the cheque back to newly issued.
    if (r.code == 0 || pas == QLatin1String("a") || pas.isEmpty())
        pas = QStringLiteral("d");
    const QString nText = QString::number(c_.n);
    const QVariantList values{r.date, bank, r.nchek, SqlValues::bind(r.mab), r.saiad, c_.date, c_.supplier, c_.n,
                              QStringLiteral("در رسيد خريد شماره") + nText + QStringLiteral(" ثبت شده است"), c_.taf2, pas};
    if (!store(found,
               QStringLiteral("UPDATE chek_p SET date1 = ?, codbank = ?, nchek = ?, mab = ?::numeric, saiad_number = ?, date2 = ?, "
                              "codname = ?, noa = 'd', nsanad = ?, sharh = ?, taf2 = ?, pas = ? WHERE code = ?"),
               QStringLiteral("INSERT INTO chek_p (date1, codbank, nchek, mab, saiad_number, date2, codname, noa, nsanad, "
                              "sharh, taf2, pas) VALUES (?, ?, ?, ?::numeric, ?, ?, ?, 'd', ?, ?, ?, ?) RETURNING code"),
               values, r))
        return false;
    const QString text = QStringLiteral("چك صادره(") + QString::number(r.code) + QStringLiteral(") ") + r.date + QStringLiteral(" ش ") + r.nchek;
    // A cheque issued, bounced or returned keeps its plain code on the bank's line; a cleared one the negated code.
    const bool plain = pas == QLatin1String("d") || pas == QLatin1String("g") || pas == QLatin1String("z");
    // Cheque 31 gives cod_n 31 on the bank's line, or -31 once cleared, while the supplier's line
    // has 31 in both cases. The bank's line takes the cheque's date and the supplier's the
    // invoice's.
    return add({.va = QStringLiteral("d"), .n_sanad = int(c_.n)},
               {line(QStringLiteral("d"), bank, {}, r.mab, text, r.date, plain ? r.code : -r.code, c_.taf2),
                line(QStringLiteral("m"), c_.supplier, r.mab, {}, text + QStringLiteral(" خ ") + nText, c_.date, r.code, c_.taf2)});
}

bool Poster::spentCheque(Row &r)
{
    // The cheque is tested on its locked row: still in hand, or spent by this invoice.
    QSqlQuery q(c_.db);
    // The lock holds the state tested below until the transaction ends, so two invoices cannot
    // both find the same cheque in hand.
    if (!SqlRun::exec(q, QStringLiteral("SELECT pas, mab FROM chek WHERE num_ch = ? FOR UPDATE"), {r.code}, error_))
        return false;
    if (!q.next()) {
        *error_ = DocumentCheques::movedForEdit();
        return false;
    }
    const QString pas = q.value(0).toString().trimmed();
    // The ledger amount comes from the stored cheque, not from the row of the work table.
    const Money amount = SqlValues::moneyOrZero(q.value(1));
    // Relies on release() having left the lines of listed cheques in place.
    const QVariant mine = one(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'k' AND noa IN ('b', 'm') AND n_sanad = ? AND cod_n = ?"),
                              {c_.old, r.code});
    if (!mine.isValid())
        return false;
    if (mine.toInt() > 0) {
        // Spent by the stored invoice: its lines and holder follow the current supplier and number.
        return run(QStringLiteral("UPDATE chek c SET karg = ? WHERE c.pas = 'k' AND c.num_ch = ? AND (SELECT k.n_sanad = ? AND k.va = 'k' "
                                  "FROM kol k WHERE k.noa = 'b' AND k.cod_n = c.num_ch ORDER BY k.num_kol DESC LIMIT 1)"),
                   {c_.supplier, r.code, c_.old})
               && run(QStringLiteral("UPDATE kol SET codkol = ? WHERE va = 'z' AND noa = 'm' AND n_sanad = -1 AND bes > 0 AND cod_n = ? "
                                     "AND bag IS NOT NULL AND bag IN (SELECT num_kol FROM kol WHERE noa = 'm' AND va = 'k' AND n_sanad = ?)"),
                      {c_.supplier, r.code, c_.old})
               && run(QStringLiteral("UPDATE kol SET codkol = ?, n_sanad = ? WHERE va = 'k' AND noa = 'm' AND n_sanad = ? AND cod_n = ?"),
                      {c_.supplier, c_.n, c_.old, r.code})
               && run(QStringLiteral("UPDATE kol SET codkol = 2, tafcode = ?, n_sanad = ? WHERE va = 'k' AND noa = 'b' AND n_sanad = ? "
                                     "AND cod_n = ?"),
                      {c_.taf2, c_.n, c_.old, r.code});
    }
    // A cheque not yet spent by this invoice must be in hand ('m').
    if (pas != QLatin1String("m")) {
        *error_ = DocumentCheques::movedForEdit();
        return false;
    }
    // Asked only for a newly spent cheque; one the invoice already holds has returned above. A
    // non-empty text is the refusal shown to the user.
    if (const QString held = OldCheques::softLockRefusal(c_.db, r.code, c_.user); !held.isEmpty()) {
        *error_ = held;
        return false;
    }
    const QString nText = QString::number(c_.n);
    const QString text = QStringLiteral("چك وارده(") + QString::number(r.code) + QStringLiteral(") ") + r.date + QStringLiteral(" ش ") + r.nchek;
    // The 'b' line carries the cheque's number in cod_n and the invoice's in n_sanad, the pair by
    // which release() later recognises the spend.
    return run(QStringLiteral("UPDATE chek SET pas = 'k', karg = ? WHERE num_ch = ?"), {c_.supplier, r.code})
           && add({.va = QStringLiteral("k"), .n_sanad = int(c_.n), .cod_n = r.code},
                  {line(QStringLiteral("b"), 2, {}, amount, text, c_.date, r.code, c_.taf2),
                   line(QStringLiteral("m"), c_.supplier, amount, {}, QStringLiteral("خريد(") + nText + QStringLiteral(")") + QStringLiteral("خرج ") + text,
                        c_.date, r.code)});
}

}

namespace PurchasePayments {

namespace {
// Banks, the cash box and the fee expense of documents written or removed.
void touchOwners(Postings::Scope &scope)
{
    // The clean-up deletes ledger lines by plain SQL that does not pass through the scope, so
    // these accounts are reported to it here.
    scope.touch(QStringLiteral("d"), 0);
    scope.touch(QStringLiteral("s"), 0);
    scope.touch(QStringLiteral("h"), -3);
}
}

// The ledger lines go first because their subquery reads karmoz; with those rows gone it would
// find no fee codes. It also needs the transfers still stored under this number, so it has to run
// before they are deleted or renumbered.
bool RemoveTransferFees(QSqlDatabase db, qint64 number, QString *error)
{
    const QString fees = QStringLiteral("SELECT m.code FROM karmoz m JOIN hav_p h ON h.code = m.n_sanad WHERE m.va = 'k' AND h.noa = 'y' "
                                        "AND h.n_sanad = ?");
    return SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE va = 'j' AND bag = ? AND n_sanad IN (") + fees + QStringLiteral(")"),
                        {number, number}, error)
           && SqlRun::exec(db, QStringLiteral("DELETE FROM karmoz WHERE code IN (") + fees + QStringLiteral(")"), {number}, error);
}

// Dropped means stored under this number but not named by a row, so it is meant to run after the
// rows have their codes. Fees are deleted before transfers, since they are found through them.
bool RemoveDroppedPaymentDocuments(const Context &c, qint64 number, QString *error)
{
    QSqlDatabase db = c.db;
    const QString dropped = QStringLiteral("SELECT code FROM hav_p WHERE noa = 'y' AND n_sanad = ? AND code NOT IN %1").arg(listed(c, 2));
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM karmoz WHERE va = 'k' AND n_sanad IN (") + dropped + QStringLiteral(")"), {number}, error)
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM hav_p WHERE code IN (") + dropped + QStringLiteral(")"), {number}, error))
        return false;
    const QString leaves = QStringLiteral("noa = 'd' AND nsanad = ? AND code NOT IN %1").arg(listed(c, 0));
    // With cheque books the leaf stays, keeping its bank and number, and returns to the blank
    // state 'a', which issuedCheque() takes as free to issue. Without them the cheque's record is
    // deleted.
    const bool kept = c.chequeBooks
                          ? SqlRun::exec(db, QStringLiteral("UPDATE chek_p SET sharh = NULL, codname = NULL, nsanad = NULL, date2 = NULL, "
                                                            "mab = NULL, date1 = NULL, saiad_number = '', pas = 'a', noa = 'a' WHERE ") + leaves,
                                         {number}, error)
                          : SqlRun::exec(db, QStringLiteral("DELETE FROM chek_p WHERE ") + leaves, {number}, error);
    // Both signs are tested because a cleared cheque's bank line has the negated code: with 31
    // listed, a line of -31 is kept since its negation is 31.
    return kept
           && SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE va = 'd' AND n_sanad = ? AND cod_n NOT IN %1 AND -cod_n NOT IN %1")
                                   .arg(listed(c, 0)),
                           {number}, error);
}

bool PostPaymentDocuments(const Context &c, Postings::Scope &scope, QString *error)
{
    Poster p(c, scope, error);
    if (!p.release())
        return false;
    QList<Row> rows;
    if (!rowsOf(c.db, rows, error))
        return false;
    for (Row &r : rows) {
        // The last branch means kind 1, as rowsOf() returns no kind but 0, 1 and 2.
        const bool ok = r.va == 2 ? p.transfer(r) : r.va == 0 ? p.issuedCheque(r) : p.spentCheque(r);
        if (!ok)
            return false;
    }
    // After a renumbering the kept documents already bear the new number, so what is left under
    // the stored one is dropped by the second call.
    if (!RemoveDroppedPaymentDocuments(c, c.n, error) || (c.old != c.n && !RemoveDroppedPaymentDocuments(c, c.old, error)))
        return false;
    touchOwners(scope);
    return true;
}

bool RemoveAllPaymentDocuments(const Context &c, Postings::Scope &scope, QString *error)
{
    // This copy must live as long as the Poster, which refers to it. With n set to the stored
    // number, release() clears the fees once.
    Context all = c;
    all.removeAll = true;
    all.n = c.old;
    Poster p(all, scope, error);
    // The ledger lines of the invoice's old-model issued cheques, whatever document wrote them.
    if (!p.run(QStringLiteral("DELETE FROM kol WHERE va IN ('d', 'p', '9') AND (cod_n IN (SELECT code FROM chek_p WHERE noa = 'd' "
                              "AND nsanad = ?) OR -cod_n IN (SELECT code FROM chek_p WHERE noa = 'd' AND nsanad = ?))"),
               {c.old, c.old})
        || !p.release() || !RemoveDroppedPaymentDocuments(all, c.old, error))
        return false;
    touchOwners(scope);
    return true;
}

}
