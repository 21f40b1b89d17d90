/*
 * Loads, saves, deletes and compares a numbered run of cheque leaves, and copies a previous year's
 * books into a new schema. A save checks the fields, works out the last number, then in one
 * transaction either rewrites the row with all its leaves or, once a leaf is no longer blank,
 * updates just the description. The leaf statuses in the database, not the loaded list, decide
 * which. Member helpers record a failure through fail() and return false, which callers pass on.
 */
#include "treasury/paid/checkbooks/ChequeBook.h"

#include "core/db/Identity.h"
#include "core/db/SchemaName.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/values/NumberText.h"
#include "treasury/paid/PaidSql.h"

#include <QSqlQuery>
#include <limits>

namespace paid_checkbook_detail {

const QString kBookDbError = QStringLiteral("خطا در ثبت اطلاعات دسته چک در دیتابیس");
const QString kHasIssued = QStringLiteral("دسته چک دارای چک صادر شده است و قابل حذف نیست.");

// The order is a contract: the constructor reads these as positions 1 to 7 after the id,
// WriteCheckBookRow binds in this order, and insertCarriedBooks fills the same seven columns. A
// change here must be made in all of them.
const QString kBookColumns = QStringLiteral(
    "getdate, idbank, seriesnumber, checknumberstart, checknumberend, countnumbercheck, description");

// A leaf number as the book stores it: text that is no whole number reads as 0.
qint64 leafNumber(const QString &text)
{
    return numtext::parseInteger(text).value_or(0);
}

// The numeric value of a stored number column, null when it is no plain number.
const QString kNumberOf = QStringLiteral(
    "CASE WHEN btrim(%1) ~ '^[0-9]{1,18}$' THEN btrim(%1)::bigint END");

void logCarry(const QString &line)
{
    writeTextLog(QStringLiteral("carry-over"), line);
}

}


// Leaves are loaded in id order, and DeepEquals pairs them by position. Check IsError before using
// the object: an unknown id leaves id at 0, while a leaf that fails to load leaves a partly filled
// list.
TCheckque_Pardakhti_Checkbook::TCheckque_Pardakhti_Checkbook(int idCheckBook, QSqlDatabase db) : db_(db)
{
    QSqlQuery q(db_);
    QString error;
    if (!PaidSql::exec(q, QStringLiteral("SELECT id, %1 FROM checkque_pardakhti_checkbook WHERE id = ?").arg(paid_checkbook_detail::kBookColumns),
                       {idCheckBook}, &error)) {
        fail(paid_checkbook_detail::kBookDbError);
        return;
    }
    if (!q.next()) {
        fail(QStringLiteral("دسته چک یافت نشد."));
        id = 0;
        return;
    }
    id = q.value(0).toInt();
    getDate = q.value(1).toString();
    idBank = q.value(2).toInt();
    seriesNumber = q.value(3).toString();
    checkNumberStart = q.value(4).toString();
    checkNumberEnd = q.value(5).toString();
    countNumberCheck = q.value(6).toInt();
    description = q.value(7).toString();
    // Read whole, not row by row: each leaf's load runs statements of its own on the connection.
    QSqlQuery leaves(db_);
    leaves.prepare(QStringLiteral("SELECT id FROM checkque_pardakhti WHERE idcheckbook = ? ORDER BY id"));
    leaves.addBindValue(id);
    if (!leaves.exec()) {
        fail(paid_checkbook_detail::kBookDbError);
        return;
    }
    QList<qint64> ids;
    while (leaves.next())
        ids << leaves.value(0).toLongLong();
    leaves.finish();
    for (qint64 leafId : ids) {
        auto leaf = std::make_unique<TCheckque_Pardakhti>(leafId, db_);
        if (leaf->IsError) {
            fail(leaf->ErrorMessage);
            return;
        }
        ListOfCheckques.push_back(std::move(leaf));
    }
}

bool TCheckque_Pardakhti_Checkbook::fail(const QString &message)
{
    IsError = true;
    ErrorMessage = message;
    return false;
}

bool TCheckque_Pardakhti_Checkbook::IsCheckBookIsValid()
{
    if (idBank <= 0)
        return fail(QStringLiteral("کد بانک مشخص نشده است"));
    if (paid_checkbook_detail::leafNumber(checkNumberStart) <= 0)
        return fail(QStringLiteral("شماره چک شروع وارد نشده است."));
    if (countNumberCheck <= 0)
        return fail(QStringLiteral("تعداد برک چک مشخص نشده است."));
    // Written as a subtraction because start + count could itself overflow. It keeps the last
    // number at least 1 below the qint64 maximum, so the closing ++n of the leaf loop in
    // SaveCheckBook still fits.
    if (paid_checkbook_detail::leafNumber(checkNumberStart) > std::numeric_limits<qint64>::max() - countNumberCheck)
        return fail(QStringLiteral("شماره چک شروع وارد نشده است."));
    return true;
}

// Looks for one leaf that is not blank, so a book without leaves counts as blank. A null status is
// compared as 0, exactly as in DeleteChecksOfCheckBook; if the two differed, a save could stop on
// leaves judged blank here. Read *ok first: a failed query also returns false and would pass for
// an issued leaf.
bool TCheckque_Pardakhti_Checkbook::allLeavesBlank(bool *ok)
{
    *ok = true;
    if (id == 0)
        return true;
    const QVariant other = PaidSql::scalar(
        db_,
        QStringLiteral("SELECT 1 FROM checkque_pardakhti WHERE idcheckbook = ? AND coalesce(statuscurrentcheckque, 0) <> ? LIMIT 1"),
        {id, int(FTCheckPar_NotIssued)}, ok);
    if (!*ok)
        fail(paid_checkbook_detail::kBookDbError);
    return *ok && !other.isValid();
}

bool TCheckque_Pardakhti_Checkbook::isChecksStatusOfCheckBookInNotIssued()
{
    // The flag is dropped here, so false means either a leaf that is not blank or a failed query;
    // the latter also sets IsError.
    bool ok = true;
    return allLeavesBlank(&ok);
}

bool TCheckque_Pardakhti_Checkbook::refuseOverlap(qint64 first, qint64 last)
{
    // Another book of the bank and series whose numbers meet this one's: its leaves would repeat
    // numbers that no cheque could ever be issued on.
    QSqlQuery q(db_);
    // A start that is not plain digits becomes null, and that book is passed over; an unreadable
    // end falls back to the start, as for a book of one leaf. Eighteen digits fit in a bigint, so
    // the cast cannot overflow.
    const QString start = paid_checkbook_detail::kNumberOf.arg(QStringLiteral("checknumberstart"));
    const QString end = paid_checkbook_detail::kNumberOf.arg(QStringLiteral("checknumberend"));
    // Two ranges meet when each starts no later than the other ends, which is why last is bound
    // before first. Against a stored book 101 to 125, 120 to 144 is refused (101 <= 144 and 125 >=
    // 120), while 126 to 150 passes. The book's own id is left out, so saving it again does not
    // clash with itself.
    if (!PaidSql::exec(q,
                       QStringLiteral("SELECT id, checknumberstart, checknumberend FROM checkque_pardakhti_checkbook "
                                      "WHERE id <> ? AND idbank = ? AND btrim(coalesce(seriesnumber, '')) = ? "
                                      "AND %1 <= ? AND coalesce(%2, %1) >= ? ORDER BY id LIMIT 1")
                           .arg(start, end),
                       {id, idBank, seriesNumber.trimmed(), last, first}))
        return fail(paid_checkbook_detail::kBookDbError);
    if (!q.next())
        return true;
    return fail(QStringLiteral("شماره های این دسته چک با دسته چک کد %1 (از شماره %2 تا %3) تداخل دارد.")
                    .arg(q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()));
}

// Updates when id is above 0, otherwise inserts. An insert puts the new key in id at once, because
// SaveCheckBook hands it to the leaves before the commit.
bool TCheckque_Pardakhti_Checkbook::WriteCheckBookRow()
{
    const QVariantList values{getDate, idBank, seriesNumber, checkNumberStart, checkNumberEnd, countNumberCheck, description};
    if (id > 0) {
        QVariantList args = values;
        args << id;
        if (!PaidSql::run(db_,
                          QStringLiteral("UPDATE checkque_pardakhti_checkbook SET getdate = ?, idbank = ?, seriesnumber = ?, "
                                         "checknumberstart = ?, checknumberend = ?, countnumbercheck = ?, description = ? "
                                         "WHERE id = ?"),
                          args))
            return fail(paid_checkbook_detail::kBookDbError);
        return true;
    }
    QSqlQuery q(db_);
    if (!PaidSql::exec(q,
                       QStringLiteral("INSERT INTO checkque_pardakhti_checkbook (%1) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id")
                           .arg(paid_checkbook_detail::kBookColumns),
                       values)
        || !q.next())
        return fail(paid_checkbook_detail::kBookDbError);
    id = q.value(0).toInt();
    return true;
}

bool TCheckque_Pardakhti_Checkbook::DeleteChecksOfCheckBook()
{
    // Only blank leaves go; a leaf issued meanwhile by another workstation stays and stops the work.
    if (!PaidSql::run(db_,
                      QStringLiteral("DELETE FROM checkque_pardakhti WHERE idcheckbook = ? AND coalesce(statuscurrentcheckque, 0) = ?"),
                      {id, int(FTCheckPar_NotIssued)}))
        return fail(paid_checkbook_detail::kBookDbError);
    bool ok = true;
    // The DELETE succeeds even when it passes over leaves, so a second query looks for what is
    // left. With one of 25 leaves issued, 24 rows go, one is found, and the caller returns without
    // committing.
    const QVariant left = PaidSql::scalar(db_, QStringLiteral("SELECT 1 FROM checkque_pardakhti WHERE idcheckbook = ? LIMIT 1"), {id}, &ok);
    if (!ok)
        return fail(paid_checkbook_detail::kBookDbError);
    if (left.isValid())
        return fail(paid_checkbook_detail::kHasIssued);
    ListOfCheckques.clear();
    return true;
}

bool TCheckque_Pardakhti_Checkbook::SaveCheckBook()
{
    IsError = false;
    ErrorMessage.clear();
    if (!IsCheckBookIsValid())
        return false;
    const qint64 first = paid_checkbook_detail::leafNumber(checkNumberStart);
    // Both ends count: start 1001 with 25 leaves gives 1025. The end is recomputed on each save,
    // so a value a caller put in checkNumberEnd is overwritten.
    const qint64 last = first + countNumberCheck - 1;
    checkNumberEnd = QString::number(last);
    // Failures from WriteCheckBookRow onwards put this value back. Otherwise a new book would keep
    // the id of a row that was not committed, and the next save would try an UPDATE instead of an
    // INSERT.
    const int storedId = id;
    Transaction work(db_);
    if (!work.began())
        return fail(paid_checkbook_detail::kBookDbError);
    // The row stays locked until the transaction ends, so another save or delete of this book
    // waits. The lock comes before allLeavesBlank so that the answer is read while holding it.
    if (id > 0 && !PaidSql::run(db_, QStringLiteral("SELECT id FROM checkque_pardakhti_checkbook WHERE id = ? FOR UPDATE"), {id}))
        return fail(paid_checkbook_detail::kBookDbError);
    bool ok = true;
    const bool blank = allLeavesBlank(&ok);
    if (!ok)
        return false;
    // A row lock cannot cover a book that is not inserted yet, hence the advisory lock, which ends
    // with the transaction. Its key trims the series as refuseOverlap does, so "1" and " 1 " share
    // one lock.
    if (blank) {
        // Books of one bank and series take turns, so two saves cannot overlap unseen.
        if (!PaidSql::run(db_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                          {QStringLiteral("cheque-book|%1|%2").arg(idBank).arg(seriesNumber.trimmed())}))
            return fail(paid_checkbook_detail::kBookDbError);
        // The order matters: the overlap is tested under the lock, then the row is written to
        // obtain an id, then the old leaves go. They are replaced even if just the description
        // changed, so do not rely on leaf ids held from before the save.
        if (!refuseOverlap(first, last) || !WriteCheckBookRow() || !DeleteChecksOfCheckBook()) {
            id = storedId;
            return false;
        }
        for (qint64 n = first; n <= last; ++n) {
            auto leaf = std::make_unique<TCheckque_Pardakhti>();
            // The leaf must save on the connection that holds the open transaction; on another it
            // would stand outside this unit of work.
            leaf->setDatabase(db_);
            leaf->idCheckBook = id;
            leaf->seriesNumber = seriesNumber;
            leaf->idBank = idBank;
            leaf->checkNumber = QString::number(n);
            // One refused leaf ends the whole save, and the list is emptied so that it does not
            // show leaves that were not committed.
            if (!leaf->SaveCheck()) {
                id = storedId;
                ListOfCheckques.clear();
                return fail(leaf->ErrorMessage);
            }
            ListOfCheckques.push_back(std::move(leaf));
        }
    } else if (!PaidSql::run(db_, QStringLiteral("UPDATE checkque_pardakhti_checkbook SET description = ? WHERE id = ?"),
                             {description, id})) {
        return fail(paid_checkbook_detail::kBookDbError);
    }
    if (!work.commit()) {
        id = storedId;
        return fail(paid_checkbook_detail::kBookDbError);
    }
    return true;
}

bool TCheckque_Pardakhti_Checkbook::DeleteCheckBook()
{
    IsError = false;
    ErrorMessage.clear();
    {
        Transaction work(db_);
        if (!work.began())
            return fail(paid_checkbook_detail::kBookDbError);
        if (!PaidSql::run(db_, QStringLiteral("SELECT id FROM checkque_pardakhti_checkbook WHERE id = ? FOR UPDATE"), {id}))
            return fail(paid_checkbook_detail::kBookDbError);
        bool ok = true;
        const bool blank = allLeavesBlank(&ok);
        if (!ok)
            return false;
        if (!blank)
            return fail(paid_checkbook_detail::kHasIssued);
        if (!DeleteChecksOfCheckBook())
            return false;
        if (!PaidSql::run(db_, QStringLiteral("DELETE FROM checkque_pardakhti_checkbook WHERE id = ?"), {id}))
            return fail(paid_checkbook_detail::kBookDbError);
        if (!work.commit())
            return fail(paid_checkbook_detail::kBookDbError);
    }
    // Placed after the block so that the deletions are committed and the Transaction object is
    // gone. The outcome is not looked at: the delete is reported as done either way.
    Identity::moveBackToMaximum(db_, QStringLiteral("checkque_pardakhti"), QStringLiteral("id"));
    Identity::moveBackToMaximum(db_, QStringLiteral("checkque_pardakhti_checkbook"), QStringLiteral("id"));
    return true;
}

// Error state counts as well as data, so a book whose last save failed differs from a fresh load
// of the same row. Texts are compared untrimmed, and the connection is left out.
bool TCheckque_Pardakhti_Checkbook::DeepEquals(const TCheckque_Pardakhti_Checkbook &o) const
{
    if (this == &o)
        return true;
    if (id != o.id || getDate != o.getDate || idBank != o.idBank || seriesNumber != o.seriesNumber
        || checkNumberStart != o.checkNumberStart || checkNumberEnd != o.checkNumberEnd || countNumberCheck != o.countNumberCheck
        || description != o.description || ErrorMessage != o.ErrorMessage || IsError != o.IsError
        || ListOfCheckques.size() != o.ListOfCheckques.size())
        return false;
    for (size_t i = 0; i < ListOfCheckques.size(); ++i) {
        const auto &a = ListOfCheckques[i];
        const auto &b = o.ListOfCheckques[i];
        // Two empty pointers are equal and one alone is not; settling that first keeps *b from
        // being dereferenced when null.
        if (bool(a) != bool(b) || (a && !a->DeepEquals(*b)))
            return false;
    }
    return true;
}

namespace paid_checkbook_detail {

struct CarriedBook {
    int id = 0;
    QVariantList values;   // the book columns in kBookColumns order
};

// Inserts the books with their own ids (a book already there keeps its row) and moves the counter past them.
QStringList insertCarriedBooks(QSqlDatabase db, const QList<CarriedBook> &books)
{
    QStringList failed;
    for (const CarriedBook &b : books) {
        // Nine values: the id, the seven columns, and the id again for NOT EXISTS. Old ids are
        // kept because carried leaves refer to their book by them. A book already there is skipped
        // without being reported.
        QVariantList args{b.id};
        args << b.values << b.id;
        QString error;
        if (!PaidSql::run(db,
                          QStringLiteral("INSERT INTO checkque_pardakhti_checkbook (id, %1) SELECT ?, ?, ?, ?, ?, ?, ?, ? "
                                         "WHERE NOT EXISTS (SELECT 1 FROM checkque_pardakhti_checkbook WHERE id = ?)")
                              .arg(kBookColumns),
                          args, &error)) {
            const QString line = QStringLiteral("cheque book %1: %2").arg(b.id).arg(error);
            logCarry(line);
            failed << line;
        }
    }
    QString error;
    // Inserts with an explicit id do not advance the identity counter, so without this step the
    // next ordinary new book could be given an id already in use.
    if (!PaidSql::run(db, QStringLiteral("SELECT move_identity_past_largest('checkque_pardakhti_checkbook', 'id')"), {}, &error)) {
        logCarry(error);
        failed << error;
    }
    return failed;
}

QStringList readFailed(const QString &what, const QString &error)
{
    const QString line = what + QStringLiteral(": ") + error;
    logCarry(line);
    return {line};
}

}

QStringList TCheckque_Pardakhti_Checkbook::SalmaliFromNewChecksTable(const QString &olhesabname, const QString &newHesabnmae,
                                                                     QSqlDatabase db)
{
    // The old name is tested first, so a bad one leaves the current schema unchanged. The old
    // schema is passed to the database function as a value; the INSERTs name no schema and reach
    // the new one through the search path.
    if (!SchemaName::isSchemaName(olhesabname) || !IssuedChequeCarryOver::makeCurrent(db, newHesabnmae))
        return paid_checkbook_detail::readFailed(QStringLiteral("cheque books"), QStringLiteral("not a company schema: ") + olhesabname + QStringLiteral(" / ") + newHesabnmae);
    QSqlQuery q(db);
    QString error;
    if (!PaidSql::exec(q, QStringLiteral("SELECT id, getdate, idbank, seriesnumber, checknumberstart, checknumberend, "
                                         "countnumbercheck, description FROM salmali_checkbooks_from_new(?)"),
                       {olhesabname}, &error))
        return paid_checkbook_detail::readFailed(QStringLiteral("cheque books"), error);
    QList<paid_checkbook_detail::CarriedBook> books;
    while (q.next()) {
        paid_checkbook_detail::CarriedBook b{q.value(0).toInt(), {}};
        for (int i = 1; i <= 7; ++i)
            b.values << q.value(i);
        books << b;
    }
    q.finish();
    return paid_checkbook_detail::insertCarriedBooks(db, books);
}

QStringList TCheckque_Pardakhti_Checkbook::SalmaliFromOldChecksTable(const QString &olhesabname, const QString &newHesabnmae,
                                                                     QSqlDatabase db)
{
    if (!SchemaName::isSchemaName(olhesabname) || !IssuedChequeCarryOver::makeCurrent(db, newHesabnmae))
        return paid_checkbook_detail::readFailed(QStringLiteral("cheque books"), QStringLiteral("not a company schema: ") + olhesabname + QStringLiteral(" / ") + newHesabnmae);
    QSqlQuery q(db);
    QString error;
    if (!PaidSql::exec(q, QStringLiteral("SELECT id, getdate, idbank, checknumberstart, checknumberend, countnumbercheck, "
                                         "description FROM salmali_checkbooks_from_old(?)"),
                       {olhesabname}, &error))
        return paid_checkbook_detail::readFailed(QStringLiteral("cheque books"), error);
    QList<paid_checkbook_detail::CarriedBook> books;
    // The old-table query returns no series, so each book gets "1", the same series the old-table
    // carry-over of cheques gives its leaves.
    while (q.next())
        books << paid_checkbook_detail::CarriedBook{q.value(0).toInt(),
                             {q.value(1), q.value(2), QStringLiteral("1"), q.value(3), q.value(4), q.value(5), q.value(6)}};
    q.finish();
    return paid_checkbook_detail::insertCarriedBooks(db, books);
}
