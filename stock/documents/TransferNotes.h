// What a transfer note between warehouses stores and reads, as statements over its working
// lines: the stock figures (every stock row but the note's own 'E' and 'e' rows), the shortages
// per goods and source warehouse, a stored note's lines read back, the save's statements (header
// first, then the 'e' rows and the 'E' rows, each with the identifier copy the trigger takes) and
// the delete. Each runs inside the caller's transaction; none asks or tells.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace transfer_notes {

// The working lines tmp_tmp_tmpente; id is the line number and the stock rows' radifkardex.
extern const QString kLineColumns;
// The party of a transfer's stock rows: none.
constexpr int kTransferParty = -12;
// The audit codes of a new note, a changed note and a deleted one.
constexpr int kSavedEvent = 66, kEditedEvent = 67, kDeletedEvent = 68;

// Stock of the goods in the warehouse over every stock row but note's own (note -1: none left out).
double stockOf(QSqlDatabase db, int goods, int warehouse, int note);

// A goods item of a source warehouse that the lines take more of than it holds.
struct Shortage {
    int goods = 0, warehouse = 0;
    double remainder = 0;    // stock less what the lines take (below 0)
};
// Per goods and source warehouse of the lines: what they take together against the stock.
QList<Shortage> shortages(QSqlDatabase db, const QString &lines, int note);

// A stored note's lines into the (empty) working table, one per 'E' row in row order; notes whose
// first 'E' row has no line number, and a failure of that statement, take the older notes' way
// (the destination by goods and quantity).
bool loadLines(QSqlDatabase db, const QString &lines, int note, QString *error);

// The identifier copy the stock-card trigger takes for the rows a statement inserts (and drops).
extern const QString kIdentifierCopy;

struct Note {
    int code = 0;             // 0: a new note, numbered by the header's identity
    QString date{}, sharh{};
    QString lines{};          // the working table
    QString identifiers{};    // the identifier work table (empty: none)
    bool secondUnit = false;  // the two-unit trade: the Kartex pairs
};
enum class Written { Stored, Gone, InVoucher, Failed };
// The note's header (updated first: two saves of one note wait for each other there, and a note
// deleted or taken into a voucher meanwhile is found), its 'e' and 'E' rows with their identifier
// rows, and the second-unit pairs. note.code is the stored number after a store.
Written write(QSqlDatabase db, Note &note, QString *error);

// Why a stored note may not be changed or deleted; empty when it may. `deleting` chooses the
// messages, `weighbridgeAllowed` is the right to delete a note a weighbridge receipt made.
struct Guards {
    bool deleting = false;
    bool motorcycles = false;
    bool weighbridgeAllowed = false;
};
QString refusal(QSqlDatabase db, int note, const Guards &guards, bool *missing = nullptr);
// Deletes a stored note: its weighbridge receipts released, its 'E' and 'e' rows, its
// motorcycles back in the source warehouse (with `motorcycles`), its header.
bool erase(QSqlDatabase db, int note, bool motorcycles, QString *error);

}
