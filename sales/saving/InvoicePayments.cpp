/*
 * Writes how an invoice is settled, along with its income lines, as stored records and as postings
 * to kol. The steps read a shared Context, which carries the invoice, the buyer and the settlement
 * rows, and pass their posting rows to a Postings::Scope. Records are written before the postings
 * that quote their ids. The four settlement steps return early for a fresh invoice that has
 * nothing for them, but run through on a resave even without matching rows, so that what an
 * earlier save left is cleared. A false result means the caller must give up the transaction.
 */
#include "sales/saving/InvoicePayments.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Lookups.h"
#include "treasury/received/cheques_old/OldChequeStore.h"
#include "treasury/received/transfers/TransferStore.h"
#include "treasury/settlement/ParGrid.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace InvoicePayments {

// Gives the bank's name, branch and account number as one line of text. Code 0, a code that
// BankCodeValid rejects, a failed query and a missing row all come back as no value, so the caller
// cannot tell them apart.
std::optional<QString> bankLabel(QSqlDatabase db, int code)
{
    QSqlQuery q(db);
    if (code == 0 || !BankCodeValid(code)
        || !SqlRun::exec(q, QStringLiteral("SELECT name, shobe, num_h FROM bank WHERE code = ?"), {code}) || !q.next())
        return std::nullopt;
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QStringLiteral(" ش حساب ") + q.value(2).toString();
}

// Returns true only when a positive code has no label, after clearing both texts and telling the
// user. Text such as "abc" reads as 0, so the box is emptied quietly and the result is false.
bool bankBoxRefused(const TDocumentController &asker, QString &code, QString &label)
{
    const int bank = code.trimmed().toInt();
    if (const std::optional<QString> shown = bankLabel(asker.connection(), bank)) {
        label = *shown;
        return false;
    }
    code.clear();
    label.clear();
    if (bank <= 0)
        return false;
    asker.tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
    return true;
}

// The kind words come from TParGrid, so the tests on column 2 below compare with the same words
// the grid uses.
QString transferKind() { return TParGrid::transferKind(); }
QString cardKind() { return TParGrid::cardKind(); }
QString couponKind() { return TParGrid::couponKind(); }
QString cashOutKind() { return TParGrid::cashKind(); }

namespace {

namespace noa = PartyPostings::noa;
namespace va = PartyPostings::va;

// A kol letter of the catalogue as the posting rows take it.
QString kolLetter(const char *letter) { return QString::fromUtf8(letter); }

// Never null: the text columns of the document tables are NOT NULL with an empty default.
QString column(const QStringList &row, int i)
{
    // A row may be shorter than the index asked for. Such a column reads as empty text instead of
    // going out of range.
    const QString text = i < row.size() ? row[i].trimmed() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Column 5 is the amount. Text that does not parse counts as zero and raises no error.
Money amountIn(const QStringList &row)
{
    return Money::parse(column(row, 5)).value_or(Money());
}

int intIn(const QStringList &row, int i) { return column(row, i).toInt(); }

// A cheque is recognised by exclusion, because column 2 of a cheque row holds its account number
// and not a kind word. A row with an empty column 2 is therefore a cheque as well. A new kind of
// settlement has to be added here, or its rows would be stored as cheques.
bool isCheque(const QStringList &row)
{
    const QString kind = column(row, 2);
    return kind != transferKind() && kind != cardKind() && kind != couponKind() && kind != cashOutKind();
}

// Whether a settlement row passes `test`.
template <typename Test>
bool anyRow(const Context &c, Test test)
{
    return std::any_of(c.rows.cbegin(), c.rows.cend(), test);
}

// Turns an outcome into a plain failed flag and fills in the error text. A failure without text of
// its own is reported as an existing accounting voucher, with its number. Callers also pass a
// ready-made error and return the negated result, which sets the message and returns false in one
// statement.
bool failed(const Postings::Outcome &o, QString *error)
{
    if (o.ok())
        return false;
    if (error)
        *error = o.error.isEmpty() ? QStringLiteral("سند حسابداري دارد: %1").arg(o.voucher) : o.error;
    return true;
}

bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    return SqlRun::exec(q, sql, binds, error);
}

// Stored ids of a document's rows, locked, in id order.
bool lockedIds(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<int> &ids, QString *error)
{
    // The lock is whatever the given SQL asks for. The hav_d query ends in FOR UPDATE, while the
    // kol query uses DISTINCT, which PostgreSQL does not allow together with FOR UPDATE, so that
    // one just reads. Ids are appended to the list, which callers pass in empty.
    QSqlQuery q(db);
    if (!run(q, sql, binds, error))
        return false;
    while (q.next())
        ids << q.value(0).toInt();
    return true;
}

}

namespace {

// The income lines' dara and facto rows, their income postings and the expense and technician
// pairs of the lines.
bool incomeRows(const Context &c, QSqlQuery &q, QList<Postings::KolRow> &rows, QList<Postings::KolRow> &expenses,
                QString *error)
{
    // The amount expression depends on the software type and is shared by the dara and facto
    // inserts, so both tables hold the same amount for a line.
    const QString mab = c.softwareType == 9 ? QStringLiteral("COALESCE(d.customer, 0) + COALESCE(d.garanti, 0)")
                                            : QStringLiteral("d.mabkol");
    // One income row per line, its code taken first so that the line knows it.
    if (!run(q, QStringLiteral("UPDATE tmp_factordtl SET daracode = -nextval(pg_get_serial_sequence('dara', 'code')) "
                               "WHERE iskala = 0"),
             {}, error))
        return false;
    // The line keeps its code negated and dara gets it positive: a sequence value of 501 is stored
    // as daracode -501 and inserted as dara.code 501. The facto row below takes -501 as codekala,
    // and the expense postings use -501 as cod_n. Joins back to dara have to flip the sign.
    if (!run(q,
             QStringLiteral(
                 "INSERT INTO dara (code, date1, sharh, hasel, mab, va, n_sanad, type, arz, arztorial, codearz) "
                 "SELECT -d.daracode, ?, 'در آمد فاکتور(' || ? || ')' || COALESCE(d.comment, '') "
                 "  || CASE WHEN COALESCE(d.barnameid, '') <> '' THEN '_' || d.barnameid || '_' || "
                 "     COALESCE(d.carid, '') || '_' || COALESCE(d.mashin, '') || '_' || COALESCE(d.pate, '') ELSE '' END, "
                 "  d.kalacode, %1, ?, ?, 'f', "
                 "  CASE WHEN ? THEN d.arzmeg ELSE 0 END, CASE WHEN ? THEN d.arzgey ELSE 0 END, "
                 "  CASE WHEN ? THEN d.arzcode END "
                 "FROM tmp_factordtl d WHERE d.iskala = 0 ORDER BY d.id")
                 .arg(mab),
             {c.date, c.number, c.number, c.number, c.currency, c.currency, c.currency}, error))
        return false;
    // Goes into the SQL as a literal. For software type 9 the five columns barnameid, carid,
    // mashin, pate and tedad stay null in facto.
    const QString nine = c.softwareType == 9 ? QStringLiteral("true") : QStringLiteral("false");
    if (!run(q,
             QStringLiteral(
                 "INSERT INTO facto (numfact, radif, codekala, meg, sharh, gey, mab, codanbar, arz, garanti, codearz, "
                 "  dolar, arztorial, darvizitor, maliat, maliata, num_scale, num_fish, hav, taf2_tek_dara, taf2, "
                 "  taf2hazen_tek, barnameid, carid, mashin, pate, tedad, time_insert) "
                 "SELECT ?, d.id, d.daracode, d.meg, d.comment, d.gey, %1, 0, 0, "
                 "  CASE WHEN COALESCE(d.garanti, 0) > 0 THEN 1 ELSE 0 END, d.arzcode, d.arzmeg, d.arzgey::varchar, "
                 "  d.gey2, d.maliatcost, d.maliatcosta, d.num_scale, d.num_fish, d.hav, d.taf2_tek_dara, d.taf2, "
                 "  d.taf2hazen_tek, CASE WHEN NOT %2 THEN d.barnameid END, CASE WHEN NOT %2 THEN d.carid END, "
                 "  CASE WHEN NOT %2 THEN d.mashin END, CASE WHEN NOT %2 THEN d.pate END, "
                 "  CASE WHEN NOT %2 THEN d.tedad END, d.time_insert "
                 "FROM tmp_factordtl d WHERE d.iskala = 0 ORDER BY d.id")
                 .arg(mab, nine),
             {c.number}, error))
        return false;

    // Income postings, then the expense and technician pairs of the lines.
    if (!run(q,
             QStringLiteral("SELECT a.hasel, a.mab, a.code, a.sharh, d.kalacodem, d.gey2, d.hav, d.taf2_tek_dara, "
                            "  d.taf2hazen_tek, d.kalacomment, d.pate, d.arzcode, a.arz, a.codearz, "
                            // a currency line: its amount and currency, then the ratio or the rate
                            "  CASE WHEN COALESCE(a.codearz, 0) > 0 THEN a.arz::text || COALESCE(r.namearz, '') || '-' || "
                            "    CASE WHEN trim(COALESCE((SELECT s.name FROM setting s WHERE s.code = 462), '')) = '1' "
                            "    THEN ' به نسبت ' || COALESCE(r.relative_price, '') "
                            "    ELSE ' في ' || COALESCE(r.namearz, '') || COALESCE(a.arztorial::text, '') END END "
                            "FROM tmp_factordtl d JOIN dara a ON a.code = -d.daracode "
                            "LEFT JOIN definearz r ON r.id = a.codearz "
                            "WHERE d.iskala = 0 ORDER BY d.id"),
             {}, error))
        return false;
    while (q.next()) {
        // The rate text doubles as the test for a currency line. Its CASE has no ELSE, so a line
        // without a currency code gives null, which reads as empty here. A null currency amount
        // makes the whole text null too, and such a line is posted as one without currency.
        const QString rate = q.value(14).toString();
        const bool inCurrency = !rate.isEmpty();
        const QString currencyAmount = inCurrency ? q.value(12).toString() : QString();
        const QString currencyCode = inCurrency ? q.value(13).toString() : QString();
        Postings::KolRow r{.noa = kolLetter(noa::Income),
                           .codkol = q.value(0).toInt(),
                           .bes = SqlValues::moneyOrZero(q.value(1)),
                           .sharh = QStringLiteral("درآمد(%1)%2").arg(q.value(2).toInt()).arg(q.value(3).toString())
                                    + (inCurrency ? QLatin1Char('-') + rate : QString()),
                           .date1 = c.date,
                           .cod_n = 0,
                           .mah = QStringLiteral("~"),
                           .bedarz = inCurrency ? currencyAmount : QStringLiteral("0"),
                           .besarz = QStringLiteral("0"),
                           .codearz = currencyCode};
        rows << r;
        const int bearer = q.value(4).toInt();
        const Money cost = SqlValues::moneyOrZero(q.value(5));
        // A line's expense is posted as a balanced pair: debit the account in hav, or account 1 if
        // that is blank, and credit the bearer in kalacodem. Without a bearer or a positive cost
        // there is no pair.
        if (bearer > 0 && cost > Money()) {
            const int dara = -q.value(2).toInt();
            const QString text = QStringLiteral("هزينه فاکتور(%1) %2 %3%4")
                                     .arg(c.number)
                                     .arg(q.value(9).toString(), inCurrency ? rate + QLatin1Char(' ') : QString(),
                                          c.buyerName);
            // With expenseOnLineDate set, pate serves as the posting date if it has text;
            // otherwise the invoice date is used.
            const QString date = c.expenseOnLineDate && !q.value(10).toString().isEmpty() ? q.value(10).toString() : c.date;
            const int account = q.value(6).toString().trimmed().isEmpty() ? 1 : q.value(6).toString().toInt();
            expenses << Postings::KolRow{.noa = kolLetter(noa::ExpenseTechnician), .codkol = account, .bed = cost, .sharh = text,
                                         .date1 = date, .cod_n = dara, .tafcode = q.value(7).toInt(),
                                         .mah = QStringLiteral("~"), .bedarz = currencyAmount,
                                         .besarz = currencyAmount, .codearz = currencyCode,
                                         .ezafat = q.value(8).toInt()}
                     << Postings::KolRow{.noa = kolLetter(noa::PersonTechnician), .codkol = bearer, .bes = cost, .sharh = text,
                                         .date1 = date, .cod_n = dara, .tafcode = q.value(7).toInt(),
                                         .mah = QStringLiteral("~"), .besarz = currencyAmount,
                                         .codearz = currencyCode};
        }
    }
    return true;
}

// The technicians' expense pairs of the income lines, and the technicians kept with the invoice.
bool technicianRows(const Context &c, QSqlQuery &q, QList<Postings::KolRow> &expenses, QString *error)
{
    // The join needs the daracode that incomeRows has just put on the lines, so this must run
    // after it. The postings depend on there being income lines, whereas the copy into
    // facto_teknesiandaramad further down depends on c.technicians alone.
    if (c.incomeLines) {
        if (!run(q,
                 QStringLiteral("SELECT t.hazinecode, t.personcode, t.cost, t.taf2_hazinecode, t.taf2_personcode, t.date1, "
                                "  t.comment, d.daracode, d.kalacomment "
                                "FROM tmp_tmpteknesain t JOIN tmp_factordtl d ON d.iskala = 0 AND d.id = t.id_radif "
                                "ORDER BY d.id"),
                 {}, error))
            return false;
        while (q.next()) {
            const QString text = QStringLiteral("هزينه فاکتور(%1) %2-%3-%4")
                                     .arg(c.number)
                                     .arg(q.value(8).toString(), q.value(6).toString(), c.buyerName);
            const Money cost = SqlValues::moneyOrZero(q.value(2));
            // An account left at 0 falls back to account 1, on the expense side and on the person
            // side alike, so each technician row still gives a complete debit and credit pair.
            const int hazine = q.value(0).toInt() ? q.value(0).toInt() : 1;
            const int person = q.value(1).toInt() ? q.value(1).toInt() : 1;
            expenses << Postings::KolRow{.noa = kolLetter(noa::ExpenseTechnician), .codkol = hazine, .bed = cost, .sharh = text,
                                         .date1 = q.value(5).toString(), .cod_n = q.value(7).toInt(),
                                         .tafcode = q.value(3).toInt(), .mah = QStringLiteral("~"),
                                         .ezafat = q.value(3).toInt()}
                     << Postings::KolRow{.noa = kolLetter(noa::PersonTechnician), .codkol = person, .bes = cost, .sharh = text,
                                         .date1 = q.value(5).toString(), .cod_n = q.value(7).toInt(),
                                         .tafcode = q.value(4).toInt(), .mah = QStringLiteral("~")};
        }
    }
    // With no technicians to keep, this is true without running a query; otherwise the result of
    // the insert is the result of the function.
    return !c.technicians
           || run(q,
               QStringLiteral("INSERT INTO facto_teknesiandaramad (comment, cost, arzi, personcode, personname, "
                              "  taf2_personcode, taf2_personname, hazinecode, hazinename, taf2_hazinecode, "
                              "  taf2_hazinename, date1, id_radif, id_factor) "
                              "SELECT comment, cost, arzi, personcode, personname, taf2_personcode, taf2_personname, "
                              "  hazinecode, hazinename, taf2_hazinecode, taf2_hazinename, date1, id_radif, ? "
                              "FROM tmp_tmpteknesain"),
               {c.number}, error);
}

}

// Builds two sets of posting rows in memory and writes them last, after the dara and facto rows
// exist. The income lines have to go first because they assign the codes that the technician rows
// refer to.
bool incomeLines(const Context &c, Postings::Scope &scope, QString *error)
{
    QSqlDatabase db = c.db;
    QSqlQuery q(db);
    QList<Postings::KolRow> rows;
    QList<Postings::KolRow> expenses;
    if (c.incomeLines && !incomeRows(c, q, rows, expenses, error))
        return false;
    // An invoice whose form never made the technicians' table has none; any other failure fails
    // the save (an error inside the transaction leaves nothing to go on with).
    if (c.techniciansTable && !technicianRows(c, q, expenses, error))
        return false;
    // Income and expense rows share this key, so both go in through addKol, one set after the
    // other, and an empty set is skipped.
    const Postings::KolKey key{.va = kolLetter(va::SalesInvoice), .n_sanad = c.number};
    if (!rows.isEmpty() && failed(scope.addKol(key, rows), error))
        return false;
    if (!expenses.isEmpty() && failed(scope.addKol(key, expenses), error))
        return false;
    return true;
}

// Stored cheque records are reused in id order instead of being deleted and inserted again. With
// 11, 12 and 13 stored and two cheque rows on the form, 11 and 12 are updated and 13 is deleted;
// with four rows, a fourth record is inserted. A cheque total of zero handles no row, so all
// stored records go.
bool oldModelCheques(const Context &c, Postings::Scope &scope, QString *error)
{
    if (c.fresh && !(c.chequeTotal > Money() && anyRow(c, isCheque)))
        return true;
    QSqlQuery q(c.db);
    QList<int> stored;
    // The states are read under the row lock taken by the query, so they cannot change between
    // this read and the update that writes them back.
    QMap<int, QString> states;
    if (!run(q, QStringLiteral("SELECT num_ch, pas FROM chek WHERE noa_sa = 'f' AND n_sa = ? ORDER BY num_ch FOR UPDATE"),
             {c.number}, error))
        return false;
    while (q.next()) {
        stored << q.value(0).toInt();
        states.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QList<int> used;
    QList<Postings::KolRow> lines;
    if (c.chequeTotal > Money()) {
        for (const QStringList &row : c.rows) {
            if (!isCheque(row))
                continue;
            const Money amount = amountIn(row);
            // Every writer of received cheque numbers takes the number's lock.
            if (!OldCheques::lockNumber(c.db, column(row, 1)))
                return !failed(Postings::Outcome{.error = QStringLiteral("ثبت اطلاعات انجام نشد")}, error);
            // The order follows the placeholders of the UPDATE below, which takes these twelve
            // values and then the state and the record id. A column added there needs its value at
            // the same place here.
            const QVariantList values{column(row, 0), column(row, 3), column(row, 4), column(row, 1),
                                      SqlValues::bind(amount), column(row, 2), column(row, 9), column(row, 10),
                                      c.date, c.buyer, c.number,
                                      QStringLiteral("فاكتور فروش (%1)").arg(c.number)};
            int id = 0;
            // Records are matched by position, not by the id in the row. Column 8 then tells
            // whether the row already belonged to this record: if it names 11 and the record is
            // 11, the stored state is written back, otherwise the state becomes "m".
            if (used.size() < stored.size()) {
                id = stored[used.size()];
                // The state stays when the row still names the same record.
                const bool same = intIn(row, 8) == id;
                QVariantList binds = values;
                binds << (same ? states.value(id) : QStringLiteral("m")) << id;
                if (!run(q,
                         QStringLiteral("UPDATE chek SET datch = ?, bank_n = ?, shobe = ?, num_chek = ?, mab = ?, "
                                        "num_he = ?, saiad_number = ?, keeping_storage = ?, date_d = ?, code_p = ?, "
                                        "noa_sa = 'f', n_sa = ?, sharh = ?, pas = ? WHERE num_ch = ?"),
                         binds, error))
                    return false;
            } else {
                id = OldCheques::insert(c.db,
                                        {.datch = column(row, 0), .bank_n = column(row, 3), .shobe = column(row, 4),
                                         .num_chek = column(row, 1), .num_he = column(row, 2), .saiad = column(row, 9),
                                         .keeping = column(row, 10), .date_d = c.date, .mab = amount, .code_p = c.buyer,
                                         .noa_sa = QStringLiteral("f"), .n_sa = c.number,
                                         .sharh = QStringLiteral("فاكتور فروش (%1)").arg(c.number)},
                                        error);
                // Zero is the failure value of the insert, and the error text was handed to it, so
                // nothing is added here.
                if (id == 0)
                    return false;
            }
            used << id;
            // Each arg call fills the lowest markers still open, so the order of the chain is what
            // assigns %1 to %6. The text needs the record id, which is why it is built after the
            // update or insert.
            const QString text = QStringLiteral("چك وارده(%1)%2 ش %3 ف %4 بانک : %5 %6")
                                     .arg(id)
                                     .arg(column(row, 0), column(row, 1))
                                     .arg(c.number)
                                     .arg(column(row, 3), column(row, 4));
            // The cheque side is debited on account 1 and the buyer is credited with the same
            // amount. Both rows carry the record id in cod_n.
            lines << Postings::KolRow{.noa = kolLetter(noa::Cheque), .codkol = 1, .bed = amount, .sharh = text,
                                      .date1 = c.date, .cod_n = id}
                  << Postings::KolRow{.noa = kolLetter(noa::Person), .codkol = c.buyer, .bes = amount, .sharh = text,
                                      .date1 = c.date, .cod_n = id, .tafcode = c.buyerTaf2};
        }
    }
    QStringList leftovers;
    // The used ids are the front part of the stored ones, so whatever lies beyond that count was
    // not reused. If records were inserted, the count has reached or passed the end and the loop
    // does nothing.
    for (int i = int(used.size()); i < stored.size(); ++i)
        leftovers << QString::number(stored[i]);
    if (!leftovers.isEmpty()
        && !run(q, QStringLiteral("DELETE FROM chek WHERE num_ch = ANY(?::int[])"),
                {Postings::arrayLiteral(leftovers)}, error))
        return false;
    // Called even with no lines, so that on a resave without cheques the key is still handed over,
    // with an empty set.
    return !failed(scope.kol({.va = kolLetter(va::SalesCheque), .n_sanad = c.number}, lines), error);
}

bool transfersAndCards(const Context &c, Postings::Scope &scope, QString *error)
{
    // The date of the first row decides for the whole step. If it is blank, no row is handled, and
    // on a resave the stored transfers and earlier postings are cleared.
    const bool dated = !c.rows.isEmpty() && !column(c.rows.first(), 0).isEmpty();
    if (c.fresh && !(dated && anyRow(c, [](const QStringList &row) {
            const QString kind = column(row, 2);
            return kind == transferKind() || kind == cardKind();
        })))
        return true;
    QSqlDatabase db = c.db;
    QSqlQuery q(db);
    QList<int> stored;
    if (!lockedIds(c.db, QStringLiteral("SELECT code FROM hav_d WHERE noa = 'f' AND n_sanad = ? ORDER BY code FOR UPDATE"),
                   {c.number}, stored, error))
        return false;
    // Postings of this step are spread over several n_sanad keys, with the invoice number in
    // cod_n. The keys of the last save are collected now so that those no longer in use can be
    // emptied at the end.
    QList<int> oldKeys;
    if (!lockedIds(c.db, QStringLiteral("SELECT DISTINCT n_sanad FROM kol WHERE %1 AND cod_n = ? ORDER BY 1")
                                     .arg(PartyPostings::exactly(QStringLiteral("va"), va::SalesBankTransfer)),
                   {c.number}, oldKeys, error))
        return false;
    // Clears just the card report rows that carry no n_sanad yet. Rows that have one stay, and the
    // loop below leaves them out when inserting, so a card payment is not reported twice.
    if (!run(q, QStringLiteral("DELETE FROM bank_kardkhan_report WHERE typesanad = 'factor' AND sanadcode = ? "
                               "AND COALESCE(n_sanad, 0) = 0"),
             {c.number}, error))
        return false;
    QList<int> used;
    // Rows are grouped by key because a key is posted in one call, and two card rows on the same
    // terminal share one. QMap sorts its keys, so keyOrder remembers the order in which they first
    // appeared.
    QMap<int, QList<Postings::KolRow>> byKey;   // n_sanad -> rows
    QList<int> keyOrder;
    const auto addLine = [&](int key, const Postings::KolRow &r) {
        if (!byKey.contains(key))
            keyOrder << key;
        byKey[key] << r;
    };
    for (const QStringList &row : dated ? c.rows : QList<QStringList>()) {
        const QString kind = column(row, 2);
        const Money amount = amountIn(row);
        if (kind == transferKind()) {
            // The lock covers the pair of bank and transfer number and is taken before the record
            // is written. If it cannot be had, the general save message is set and the step fails.
            if (!TransferNumbers::lock(c.db, intIn(row, 8), column(row, 1)))
                return !failed(Postings::Outcome{.error = QStringLiteral("ثبت اطلاعات انجام نشد")}, error);
            const QString text = QStringLiteral("فاكتور شماره سند %1").arg(c.number);
            const QVariantList values{column(row, 0), column(row, 1), c.buyer, intIn(row, 8), SqlValues::bind(amount),
                                      text, c.number, c.user};
            int code = 0;
            // Stored transfers are reused by position as the cheques are, but with no state to
            // carry over.
            if (used.size() < stored.size()) {
                code = stored[used.size()];
                QVariantList binds = values;
                binds << code;
                if (!run(q,
                         QStringLiteral("UPDATE hav_d SET date1 = ?, num = ?, cod_p = ?, cod_b = ?, mab = ?, sharh = ?, "
                                        "noa = 'f', n_sanad = ?, usercode = ? WHERE code = ?"),
                         binds, error))
                    return false;
            } else {
                // The database picks the code, and RETURNING brings it back because the posting
                // key and text below need it. An insert that returns no row counts as a failure.
                if (!run(q,
                         QStringLiteral("INSERT INTO hav_d (code, date1, num, cod_p, cod_b, mab, sharh, noa, n_sanad, "
                                        "usercode) SELECT hav_d_free_code(), ?, ?, ?, ?, ?, ?, 'f', ?, ? RETURNING code"),
                         values, error)
                    || !q.next())
                    return false;
                code = q.value(0).toInt();
            }
            used << code;
            const QString line = QStringLiteral("حواله بانكي ( %1) شماره حواله : %2 %3").arg(code).arg(column(row, 1), text);
            // The transfer's own code is the posting key. The bank in column 8 is debited and the
            // buyer credited, both on the row's date instead of the invoice date.
            addLine(code, {.noa = kolLetter(noa::Bank), .codkol = intIn(row, 8), .bed = amount, .sharh = line,
                           .date1 = column(row, 0), .cod_n = c.number});
            addLine(code, {.noa = kolLetter(noa::Person), .codkol = c.buyer, .bes = amount, .sharh = line,
                           .date1 = column(row, 0), .cod_n = c.number, .tafcode = c.buyerTaf2});
        } else if (kind == cardKind()) {
            // Card rows use the negated terminal code as their key, which keeps them apart from
            // transfers: transfer 7 posts under 7 and terminal 7 under -7. This step posts the
            // buyer's credit alone, and the amount received goes into the card report.
            const int terminal = intIn(row, 9);
            addLine(-terminal, {.noa = kolLetter(noa::Person), .codkol = c.buyer, .bes = amount,
                                .sharh = QStringLiteral("کارت خوان بانکی ( %1) شماره رسید : %2فاكتور شماره سند %3")
                                             .arg(terminal)
                                             .arg(column(row, 1))
                                             .arg(c.number),
                                .date1 = column(row, 0), .cod_n = c.number, .tafcode = c.buyerTaf2});
            const int reportId = intIn(row, 6);
            // Column 6 names the report row this payment came from. If that row already has an
            // n_sanad above zero, the delete above has kept it and no new one is inserted.
            const bool posted = reportId > 0
                                && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM bank_kardkhan_report WHERE id = ? AND n_sanad > 0"),
                                                  {reportId})
                                       .isValid();
            // The terminal's id is looked up by its code, taking the lowest id if several share it
            // and null if none does. A fee in column 10 that does not parse is stored as zero.
            if (!posted
                && !run(q,
                        QStringLiteral(
                            "INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, "
                            "sharh, sanadcode, typesanad, n_sanad) "
                            "SELECT (SELECT k.id FROM bank_kardkhan k WHERE k.code = ? ORDER BY k.id LIMIT 1), ?, ?, ?, "
                            "?::numeric, 0, ?::numeric, ?, ?, 'factor', 0"),
                        {terminal, column(row, 0), column(row, 11), column(row, 1), amount.toString(),
                         Money::parse(column(row, 10)).value_or(Money()).toString(),
                         QStringLiteral("واریز به کارت خوان، شماره پیگیری %1 فاکتور فروش %2").arg(column(row, 1)).arg(c.number),
                         c.number},
                        error))
                return false;
        }
    }
    QStringList leftovers;
    for (int i = int(used.size()); i < stored.size(); ++i)
        leftovers << QString::number(stored[i]);
    if (!leftovers.isEmpty()
        && !run(q, QStringLiteral("DELETE FROM hav_d WHERE code = ANY(?::int[])"), {Postings::arrayLiteral(leftovers)},
                error))
        return false;
    for (int key : keyOrder)
        if (failed(scope.kol({.va = kolLetter(va::SalesBankTransfer), .n_sanad = key, .cod_n = c.number}, byKey.value(key)), error))
            return false;
    // Keys that held postings before but got no rows this time are given an empty set. If the last
    // save used 7 and -3 and this one uses 7, then -3 is emptied here.
    for (int key : oldKeys)
        if (!byKey.contains(key) && failed(scope.kol({.va = kolLetter(va::SalesBankTransfer), .n_sanad = key, .cod_n = c.number}, {}), error))
            return false;
    return true;
}

bool coupons(const Context &c, Postings::Scope &scope, QString *error)
{
    if (c.fresh && !anyRow(c, [](const QStringList &row) { return column(row, 2) == couponKind(); }))
        return true;
    QSqlQuery q(c.db);
    // A coupon in use carries the invoice number as its status. Releasing this invoice's coupons
    // first and then marking those on the rows means that a coupon taken off the invoice ends at
    // 0, while a kept one gets its number back.
    if (!run(q, QStringLiteral("UPDATE bondetail SET status = 0 WHERE sanadtype = 'f' AND status = ?"), {c.number}, error))
        return false;
    QList<Postings::KolRow> lines;
    for (const QStringList &row : c.rows) {
        if (column(row, 2) != couponKind())
            continue;
        const int id = intIn(row, 6);
        const Money amount = amountIn(row);
        if (!run(q, QStringLiteral("UPDATE bondetail SET status = ?, sanadtype = 'f' WHERE id = ?"), {c.number, id}, error))
            return false;
        const QString text = QStringLiteral("بن شماره(%1 : %2) تاريخ بن %3").arg(column(row, 6), column(row, 1), column(row, 0));
        // Both sides are person accounts: the buyer is credited and the account in column 8
        // debited, with the coupon id in cod_n.
        lines << Postings::KolRow{.noa = kolLetter(noa::Person), .codkol = c.buyer, .bes = amount, .sharh = text,
                                  .date1 = c.date, .cod_n = id}
              << Postings::KolRow{.noa = kolLetter(noa::Person), .codkol = intIn(row, 8), .bed = amount, .sharh = text,
                                  .date1 = c.date, .cod_n = id};
    }
    return !failed(scope.kol({.va = kolLetter(va::StaffCoupon), .n_sanad = c.number}, lines), error);
}

// Cash handed out has no record table of its own, so the postings are the whole result. The
// direction is the reverse of the other kinds: the buyer is debited and cash account 1 credited.
bool cashPaidOut(const Context &c, Postings::Scope &scope, QString *error)
{
    if (c.fresh && !anyRow(c, [](const QStringList &row) { return column(row, 2) == cashOutKind(); }))
        return true;
    QList<Postings::KolRow> lines;
    for (const QStringList &row : c.rows) {
        if (column(row, 2) != cashOutKind())
            continue;
        const Money amount = amountIn(row);
        // The opening bracket is closed by the tail that each posting adds. The arg calls apply to
        // the literals and not to the joined text, so a percent sign typed in column 3 is left
        // alone.
        const QString head = column(row, 3) + QStringLiteral("( پرداخت نقدي طبق شماره فاکتور %1 ").arg(c.number);
        // The posting date is the row's own, while the invoice date appears in the text alone.
        lines << Postings::KolRow{.noa = kolLetter(noa::Person), .codkol = c.buyer, .bed = amount,
                                  .sharh = head + QStringLiteral("'%1')").arg(c.date), .date1 = column(row, 0),
                                  .tafcode = c.buyerTaf2}
              << Postings::KolRow{.noa = kolLetter(noa::Cash), .codkol = 1, .bes = amount,
                                  .sharh = head + QStringLiteral("به %1'%2')").arg(c.buyerName, c.date),
                                  .date1 = column(row, 0), .tafcode = intIn(row, 9)};
    }
    return !failed(scope.kol({.va = kolLetter(va::SalesPayment), .n_sanad = c.number}, lines), error);
}

}
