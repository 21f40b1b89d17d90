// What warehouse receipts and dispatch notes share: numbering, lookups, a line's amount, the
// quantity a working line moves, the stock row's description, the lock of the goods a note
// moves, and the save that runs again with the next number when the proposed one is taken.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class QSqlQuery;
class WorkingTable;

enum TAnbarReceiptGetFormMode { arfmNew = 0, arfmEdit = 1, arfmNewFromFactor = 2, arfmNewFromFactorAvaldoreh = 3 };

namespace warehouse_notes {

// The number's question, asked by both notes' saves.
extern const QString kTakenNumber;
// kardex_an.sharh holds 150 characters: a line's description is cut so that the suffix fits.
constexpr int kStockDescription = 150;

QVariant money(const QString &text);
int toInt(const QString &text);

// Largest id plus one (the provisional key) and largest number plus one (the proposed number).
int nextId(const QSqlDatabase &db, const QString &headerTable);
int nextNumber(const QSqlDatabase &db, const QString &headerTable);
// Another note of the table (not ownId) holds the number.
bool numberTaken(const QSqlDatabase &db, const QString &headerTable, int number, int ownId);
// The first value of resultColumn where keyColumn equals value, as text (names are checked).
QString lookupValue(const QSqlDatabase &db, const QString &table, const QVariant &value, const QString &resultColumn,
                    const QString &keyColumn);

// A line's amount as the grid shows it: with SoftwareType 1 (joz × Meg2 + Meg1) × price,
// elsewhere Meg1 × price; empty without quantity or price.
QString lineAmount(const QSqlDatabase &db, int kalaCode, double meg1, double meg2, const QString &cost1);
// The first-unit quantity a working row t moves (g: its goods row), as SQL.
QString movedQuantity();
// What of a line's description fits before the suffix.
inline int descriptionRoom(const QString &suffix) { return kStockDescription - int(suffix.size()); }

// A note's own stock rows: kind and number.
struct StockRows {
    QString va;
    int numfk = 0;
};
// The goods of the working table's lines and of the note's stock rows (into `goods`, in code
// order): their stock cards' lock, then their kala rows FOR UPDATE in code order, held to the end
// of the caller's transaction.
bool lockGoods(QSqlDatabase &db, const QString &workingTable, const StockRows &own, QList<int> &goods, QString *error);
// The running columns of those goods' stock cards written back after the note's rows changed, in
// the caller's transaction (from a row before the first one changed).
bool writeRunningColumns(QSqlDatabase &db, const QList<int> &goods, QString *error);

bool uniqueViolation(const QSqlQuery &q);
// Removes one row of a working table.
bool deleteRow(const QSqlDatabase &db, const QString &workingTable, int id);

enum class SaveOutcome { Saved, NumberTaken, Refused, Failed };
}
using SaveOutcome = warehouse_notes::SaveOutcome;
namespace warehouse_notes {
// Runs one save until it is stored: a taken number asks offerNext (true: try again with the new
// number), a refusal ends it (the save told why), a failure is told with the server's text. The
// provisional key comes back on anything but a save.
bool saveWithNumber(int &FCode, const std::function<SaveOutcome(QString *)> &once, const std::function<bool()> &offerNext,
                    const std::function<void(const QString &)> &tellFailure);

}

// The editor state and steps both notes' controllers share: the header boxes, the working table
// tmp_TMPAnbardetail, the numbering and its question, the first checks of a save.
class TWarehouseNoteController : public TDocumentController {
    Q_OBJECT
public:
    TAnbarReceiptGetFormMode FormMode = arfmNew;
    int FCode = 0;                 // the note's ID; provisional for a new note
    int Numfact_factor = 0;        // the linked invoice
    bool IsSaved = false;
    int code_pishfactor = 0;
    bool pishfactor = false;

    // Header boxes.
    QString Date{}, PerCode{}, PerName{}, IDNumber{}, CarID{}, BarnameID{}, Comment{}, NumFactor{}, Barcode{};
    QVariant SanadStatus{};        // as stored (null: independent)
    bool invoiceShown = false;     // the invoice label and edit

    // The view's questions.
    QString focused{};
    int focusedLine = 0;           // the line of a refused cell (id)
    bool closed = false, accepted = false;

    bool create_table_temp();
    int Next_ID() const;
    int Next_IDNumber() const;
    QString Lookup_Value(const QString &table, const QVariant &value, const QString &resultColumn, const QString &keyColumn) const;
    bool deleteLine(int id);
    // A saved note for editing: its header, its lines into the working table, the boxes.
    void Open(int Code);
    virtual bool Open_Header(int id) = 0;
    virtual bool Load_Detail(int id) = 0;

protected:
    virtual void Load_Fields() = 0;
    // A modal pick of the kind (persons, expenses) by the picker protocol into PerCode; true when
    // one was chosen.
    bool pickInto(int kind, int callerCode, const QString &typed);
    TWarehouseNoteController(QString headerTable, QString workingColumns, QObject *parent);
    WorkingTable *table() const;
    QString lineAmount(int kalaCode, double meg1, double meg2, const QString &cost1) const;
    // Today, an empty header and the next number.
    void clearHeader();
    // The working lines with nothing left to receive or dispatch (remainingColumn) removed.
    void dropSpentLines(const QString &remainingColumn);
    // The invoice's person (with the name) and date into the header.
    void takeInvoiceHeader(const QString &invoiceTable, const QString &keyColumn, int number);
    bool numberTaken(int number) const;
    // The number's question; true when the next free number was taken.
    bool offerNextNumber();
    // The number (present, not "0", free or renumbered by the question) and the person.
    bool numberAndPersonChecked(bool personGiven);
    // The save's transaction until it is stored, then FormMode is arfmEdit; failureText leads the
    // server's text of a failure.
    bool storeWithNumber(const std::function<SaveOutcome(QString *)> &once, const QString &failureText);

private:
    QString header_, columns_;
};
