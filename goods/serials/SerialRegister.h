// The serial register as the serial windows and the documents' saves use it: the serial document
// written through sp_serialmaster in the caller's transaction, with its refusals as Persian text,
// and the look-ups the windows share over the connection's tmp_tmpserial.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SerialRegister {

// Document kinds and their letters (0 f sale, 1 k purchase, 2 c sales return, 3 b purchase
// return, 4 a opening stock, 5 t production, 6 e transfer).
QString letterOf(int kind);

struct MasterCall {
    int sw = 1;            // 1 write, 2 rewrite, 3 undo
    int kind = 0;
    qint64 number = 0;
    QString date{}, time{}, sharh{}, receiver{};
    int user = 0;
    int idmaster = 0;
};
struct MasterOutcome {
    bool ok = false;
    int idmaster = 0;
    // A refusal of the register (a serial taken twice, one another document took meanwhile): the
    // message to show; otherwise the server's text of a failure.
    QString message{};
};
// sp_serialmaster on `db`, inside the caller's transaction (the caller rolls back on failure).
MasterOutcome master(QSqlDatabase db, const MasterCall &call);

// The id of the serial document of (number, kind), 0 when none.
int masterOf(QSqlDatabase db, qint64 number, int kind);

// The duplicate message of a serial text.
QString duplicateMessage(const QString &serial);
// Whether serial text `serial` is held by another row of tmp_tmpserial (than row `rowId`) or by the
// register (rows not removed, other than `ownCode`); with `skipReturned`, serials last returned to
// the supplier do not count.
bool isDuplicate(QSqlDatabase db, const QString &serial, int rowId, int ownCode, bool skipReturned);

// Each goods item's rows of tmp_tmpserial with selected 0 numbered 1, 2, ... in the order of
// their present number, rows without one last.
void renumber(QSqlDatabase db);

// A serial-tracked line of a document, as sp_serialkala lists it (and leaves in tmp_tmpkalacode).
struct GoodsLine {
    int code = 0;
    QString name{};
    double meg = 0;
    int anbar = 0;
    double mogod = 0;
    int radif = 0;
};
QList<GoodsLine> goodsLines(QSqlDatabase db, int status, qint64 number);

// The user's in-use marks of the invoices and returns released, as the serial windows close.
void releaseMarks(QSqlDatabase db, int user);

// The Persian message of a failed statement: a raised message without the server's prefix.
QString serverMessage(const QString &text);

}
