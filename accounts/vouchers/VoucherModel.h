// Accounting vouchers: the state letters of sa.va with their list captions, the moves between
// states, the closing rule, the audit events, the documents that carry a voucher number, and the
// working table of a voucher's lines.
#pragma once

#include <QChar>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class WorkingTable;

namespace vouchers {

struct VoucherState {
    QChar letter;
    const char *caption;   // as the voucher list shows it, leading blanks included
};
// Every state letter in the list's order.
const QList<VoucherState> &states();
// The caption of a state letter (exact, case-sensitive), empty for an unknown letter.
QString stateCaption(QChar letter);
// The list's state column: a CASE over va with the captions, "va = 'B'" for the automatic state.
QString stateCaptionSql(const QString &column = QStringLiteral("va"));

// Who moves a voucher between states.
enum class Move { Save, FinalToggle, ToOpening, FromOpening, Delete };
struct Transition {
    QChar from;
    QChar to;
    Move by;
};
// Every allowed move; a saved edit lands on 'a' or 'm', a delete on 'd'.
const QList<Transition> &transitions();
// The state after a move, or a null QChar when the move does not apply to that state.
QChar moved(QChar from, Move by);
// Whether the editor may save an edit of a voucher in that state (final ones only with flag 308;
// automatic and closing vouchers never).
bool editable(QChar state, bool finalEditAllowed);

// Closing vouchers: 's' not final, 'p' final.
bool isClosing(QChar state);
// Whether any closing voucher exists (then new vouchers, edits and renumbering are refused).
bool closingVoucherExists(QSqlDatabase db);

// Events written for voucher operations.
enum class VoucherEvent {
    Saved = 115,
    Edited = 116,
    Deleted = 117,
    FinalToggled = 196,
    FinalEdited = 197,
    Copied = 198,
    Renumbered = 199,
    ToOpening = 373,
    FromOpening = 374,
};

// The source documents that carry the number of the voucher holding them.
struct VoucherLink {
    const char *table;
    const char *column;   // numsanad, or n_sanad where the table names it so
};
const QList<VoucherLink> &voucherLinks();

// The working table of a voucher's lines: text columns 50/300/100 wide for a new voucher, 500 for
// an opened one.
enum class LineWidth { New, Opened };
QString tempSanadColumns(LineWidth width);
// Drops and makes tmp_tempsanad on the main connection in that width.
bool createTempSanad(WorkingTable &table, LineWidth width);
// Adds voucher `number`'s mo lines to tmp_tempsanad in line order, with their accounts' ids,
// numbers and names; a detail account whose group is not linked to the line's subsidiary is
// staged as none.
bool stageVoucherLines(QSqlDatabase db, int number);

}
