/*
 * Supplies the SQL steps and the save loop that warehouse notes share, first as free functions and
 * then as controller methods that hand them the connection, the header table and the working
 * table. Table and column names enter statements as text, while values are bound.
 * numberAndPersonChecked covers what can be tested before a save; storeWithNumber then runs the
 * caller's save step and repeats it when the number turns out to be taken. FCode stays provisional
 * until a save succeeds, after which FormMode becomes edit and the number check leaves out the
 * note's own row.
 */
#include "stock/receipts/WarehouseNotes.h"

#include "core/db/DataLookups.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/StockValuation.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Money.h"
#include "core/values/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace warehouse_notes {

const QString kTakenNumber = QStringLiteral(
    "اين شماره قبلا ثبت شده است . شماره نمي تواند تکراري باشد .آیا مایلید شماره حواله جدید به صورت خودکار تنظیم شود؟");

// Empty or unparsable text gives an invalid QVariant, which binds as SQL NULL and not as zero. A
// parsed amount travels as Money's own text, so no double comes in between.
QVariant money(const QString &text)
{
    const auto m = Money::parse(text.trimmed());
    return m ? QVariant(m->toString()) : QVariant();
}

// Unparsable text becomes 0, the same as a typed "0"; numberAndPersonChecked relies on this to
// refuse both.
int toInt(const QString &text) { return numtext::parseInt32(text.trimmed()).value_or(0); }

namespace {
// An empty table has a NULL maximum, which COALESCE turns into 0, so the first value is 1; a
// maximum of 41 gives 42. Nothing is reserved: two users can be offered the same value, which is
// why the save loop can ask for another number.
int plusOne(const QSqlDatabase &db, const QString &column, const QString &table)
{
    if (!SchemaName::isIdentifier(table))
        return 1;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COALESCE(max(%1), 0) + 1 FROM %2").arg(column, table)) && q.next() ? q.value(0).toInt() : 1;
}
}

int nextId(const QSqlDatabase &db, const QString &headerTable) { return plusOne(db, QStringLiteral("id"), headerTable); }

int nextNumber(const QSqlDatabase &db, const QString &headerTable) { return plusOne(db, QStringLiteral("idnumber"), headerTable); }

bool numberTaken(const QSqlDatabase &db, const QString &headerTable, int number, int ownId)
{
    if (!SchemaName::isIdentifier(headerTable))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE idnumber = ? AND id <> ?)").arg(headerTable));
    q.addBindValue(number);
    q.addBindValue(ownId);
    return q.exec() && q.next() && q.value(0).toBool();
}

QString lookupValue(const QSqlDatabase &db, const QString &table, const QVariant &value, const QString &resultColumn,
                    const QString &keyColumn)
{
    // Names are the program's own; each is checked before it enters the statement.
    if (!SchemaName::isIdentifier(table) || !SchemaName::isIdentifier(resultColumn) || !SchemaName::isIdentifier(keyColumn))
        return {};
    QSqlQuery q(db);
    // Without an ORDER BY, LIMIT 1 takes whichever match the server returns first, so keyColumn
    // should be unique. A missing row, a NULL and a failed query all come back as empty text.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1").arg(resultColumn, table, keyColumn));
    q.addBindValue(value);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// With SoftwareType 1, joz 12, meg2 3 and meg1 5, the quantity is 12 × 3 + 5 = 41, and a price of
// 1000 gives 41000. A goods row without joz reads as 0 there, leaving only meg1.
QString lineAmount(const QSqlDatabase &db, int kalaCode, double meg1, double meg2, const QString &cost1)
{
    const auto cost = Money::parse(cost1.trimmed());
    double quantity = meg1;
    if (session().SoftwareType == 1)
        quantity = lookupValue(db, QStringLiteral("kala"), kalaCode, QStringLiteral("joz"), QStringLiteral("code")).toDouble() * meg2 + meg1;
    else if (meg1 == 0)
        return {};
    if (!cost)
        return {};
    // Fixing the quantity at four decimals drops binary residue before the exact arithmetic:
    // 0.30000000000000004 enters as 0.3000. The mulDiv by one whole is then a plain product with a
    // stated rounding.
    const auto q = Money::parse(QString::number(quantity, 'f', 4));
    const auto amount = q ? q->mulDiv(*cost, Money::fromWhole(1), Money::Rounding::HalfAwayFromZero) : std::nullopt;
    return amount ? amount->toString() : QString();
}

// With joz 12, meg2 3 and meg1 5 the CASE gives 41; with meg1 0 it gives 36, and with meg2 0 just
// meg1. COALESCE keeps a missing joz from turning the whole quantity into NULL. The fragment only
// works in a query that uses the aliases t and g.
QString movedQuantity()
{
    const bool twoUnits = session().SoftwareType == 1 || session().SoftwareType == 2;
    return twoUnits ? QStringLiteral("CASE WHEN t.meg1 > 0 AND t.meg2 > 0 THEN COALESCE(g.joz, 0) * t.meg2 + t.meg1 "
                                     "WHEN t.meg2 > 0 THEN t.meg2 * COALESCE(g.joz, 0) ELSE t.meg1 END")
                    : QStringLiteral("t.meg1");
}

bool lockGoods(QSqlDatabase &db, const QString &workingTable, const StockRows &own, QList<int> &goods, QString *error)
{
    goods.clear();
    QSqlQuery q(db);
    // The note's stored stock rows are included because an edit may have removed a goods line: its
    // card still changes, though the working table no longer names it. The sorted order lets two
    // notes with common goods wait for each other instead of deadlocking.
    q.prepare(QStringLiteral("SELECT DISTINCT x FROM (SELECT kalacode FROM %1 UNION ALL SELECT codekala FROM kardex_an "
                             "WHERE va = ? AND numfk = ?) s(x) WHERE x IS NOT NULL ORDER BY x").arg(workingTable));
    q.addBindValue(own.va);
    q.addBindValue(own.numfk);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next())
        goods << q.value(0).toInt();
    if (!StockValuation::lockCards(db, goods, error))
        return false;
    QStringList codes;
    for (int g : goods)
        codes << QString::number(g);
    q.prepare(QStringLiteral("SELECT code FROM kala WHERE code = ANY (?::integer[]) ORDER BY code FOR UPDATE"));
    // Codes 3, 7 and 12 are bound as the array literal {3,7,12}. An empty list becomes {}, which
    // matches no row and still succeeds.
    q.addBindValue(QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// Pass the list that lockGoods filled: it also holds goods that the edit took off the note, whose
// running columns change too.
bool writeRunningColumns(QSqlDatabase &db, const QList<int> &goods, QString *error)
{
    QStringList codes;
    for (int g : goods)
        codes << QString::number(g);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT kardex_write_running(?::integer[])"));
    q.addBindValue(QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// 23505 is PostgreSQL's SQLSTATE for a unique violation, so a save can tell a duplicate key from
// other errors.
bool uniqueViolation(const QSqlQuery &q) { return q.lastError().nativeErrorCode() == QLatin1String("23505"); }

// True means that the statement ran; an id that matches no row also gives true.
bool deleteRow(const QSqlDatabase &db, const QString &workingTable, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(workingTable));
    q.addBindValue(id);
    return q.exec();
}

// If number 57 is taken, offerNext may propose 58 and once runs again. Since 58 can be taken
// meanwhile too, there is no limit on the rounds, and once must read the number afresh each time.
bool saveWithNumber(int &FCode, const std::function<SaveOutcome(QString *)> &once, const std::function<bool()> &offerNext,
                    const std::function<void(const QString &)> &tellFailure)
{
    const int provisional = FCode;
    for (;;) {
        QString error;
        const SaveOutcome outcome = once(&error);
        if (outcome == SaveOutcome::Saved)
            return true;
        // once may have changed FCode before it failed, so the provisional key is put back before
        // the user is asked and before any further run.
        FCode = provisional;
        // A declined question falls through to return false without tellFailure, because the user
        // already knows the reason.
        if (outcome == SaveOutcome::NumberTaken && offerNext())
            continue;
        if (outcome == SaveOutcome::Failed)
            tellFailure(error);
        return false;
    }
}

}

TWarehouseNoteController::TWarehouseNoteController(QString headerTable, QString workingColumns, QObject *parent)
    : TDocumentController(parent), header_(std::move(headerTable)), columns_(std::move(workingColumns))
{
}

// Only looks up a table that create_table_temp has made; deleteLine and dropSpentLines test the
// result for null before using it.
WorkingTable *TWarehouseNoteController::table() const { return existingTable(QStringLiteral("TMPAnbardetail")); }

bool TWarehouseNoteController::create_table_temp() { return workingTable(QStringLiteral("TMPAnbardetail"), columns_) != nullptr; }

int TWarehouseNoteController::Next_ID() const { return warehouse_notes::nextId(connection(), header_); }

int TWarehouseNoteController::Next_IDNumber() const { return warehouse_notes::nextNumber(connection(), header_); }

QString TWarehouseNoteController::Lookup_Value(const QString &tableName, const QVariant &value, const QString &resultColumn,
                                               const QString &keyColumn) const
{
    return warehouse_notes::lookupValue(connection(), tableName, value, resultColumn, keyColumn);
}

bool TWarehouseNoteController::deleteLine(int id) { return table() && warehouse_notes::deleteRow(connection(), table()->table(), id); }

QString TWarehouseNoteController::lineAmount(int kalaCode, double meg1, double meg2, const QString &cost1) const
{
    return warehouse_notes::lineAmount(connection(), kalaCode, meg1, meg2, cost1);
}

// A cancelled pick leaves PerCode as it was. PerName is not touched in either case, so the caller
// has to bring the name up to date.
bool TWarehouseNoteController::pickInto(int kind, int callerCode, const QString &typed)
{
    const PickedRow picked = Pickers::choose(PickRequest{.kind = kind, .search = typed, .callerCode = callerCode,
                                                         .options = {{QStringLiteral("test_show"), callerCode}}});
    if (!picked.chosen)
        return false;
    PerCode = picked.code;
    return true;
}

// The mode and key are set before the virtual loaders run, and the invoice link is cleared so that
// one from an earlier note cannot linger. Load_Fields comes last because it follows the loaded
// header and lines.
void TWarehouseNoteController::Open(int Code)
{
    FormMode = arfmEdit;
    FCode = Code;
    Numfact_factor = 0;
    Open_Header(Code);
    Load_Detail(Code);
    Load_Fields();
}

// FCode, FormMode, SanadStatus and Barcode are left as they are; a caller starting a new note sets
// those itself.
void TWarehouseNoteController::clearHeader()
{
    Date = solar::today();
    PerCode.clear();
    PerName.clear();
    CarID.clear();
    BarnameID.clear();
    NumFactor.clear();
    Comment.clear();
    IDNumber = QString::number(Next_IDNumber());
}

void TWarehouseNoteController::dropSpentLines(const QString &remainingColumn)
{
    if (!table() || !SchemaName::isIdentifier(remainingColumn))
        return;
    QSqlQuery q(connection());
    // A NULL remainder counts as nothing left, so those lines go as well.
    q.exec(QStringLiteral("DELETE FROM %1 WHERE COALESCE(%2, 0) <= 0").arg(table()->table(), remainingColumn));
}

void TWarehouseNoteController::takeInvoiceHeader(const QString &invoiceTable, const QString &keyColumn, int number)
{
    PerCode = Lookup_Value(invoiceTable, number, QStringLiteral("codename"), keyColumn);
    if (!PerCode.isEmpty())
        TdataLookups::SERACH_NAME(PerCode, false, PerName);
    const QString date = Lookup_Value(invoiceTable, number, QStringLiteral("date1"), keyColumn);
    // An invoice without a date leaves the header's present date standing.
    if (!date.isEmpty())
        Date = date.trimmed();
}

bool TWarehouseNoteController::numberTaken(int number) const
{
    // An edited note may keep its own number, so its id is excluded. In the other modes -1 stands
    // in, an id that numbering from 1 upwards does not produce.
    return warehouse_notes::numberTaken(connection(), header_, number, FormMode == arfmEdit ? FCode : -1);
}

bool TWarehouseNoteController::offerNextNumber()
{
    if (ask(warehouse_notes::kTakenNumber, mtError, 3, 1) == 1) {
        IDNumber = QString::number(Next_IDNumber());
        return true;
    }
    focused = QStringLiteral("IDNumber");
    return false;
}

bool TWarehouseNoteController::numberAndPersonChecked(bool personGiven)
{
    const QString number = IDNumber.trimmed();
    if (number.isEmpty() || warehouse_notes::toInt(number) == 0) {
        MsgPleaseEnter(QStringLiteral("شماره"));
        focused = QStringLiteral("IDNumber");
        return false;
    }
    // A loop, because the number offered could itself be taken by the time it is checked. IDNumber
    // is read again on each pass since offerNextNumber rewrites it.
    while (numberTaken(warehouse_notes::toInt(IDNumber)))
        if (!offerNextNumber())
            return false;
    if (!personGiven) {
        MsgPleaseEnter(QStringLiteral("شخص"));
        focused = QStringLiteral("PerCode");
        return false;
    }
    return true;
}

bool TWarehouseNoteController::storeWithNumber(const std::function<SaveOutcome(QString *)> &once, const QString &failureText)
{
    const bool saved = warehouse_notes::saveWithNumber(FCode, once, [this] { return offerNextNumber(); },
                                                      [this, failureText](const QString &error) {
                                                          tell(failureText + QLatin1Char('\n') + error, mtError);
                                                      });
    // Set only after success: a note that failed to save stays in its mode, while a saved one is
    // from now on matched by FCode.
    if (saved)
        FormMode = arfmEdit;
    return saved;
}
