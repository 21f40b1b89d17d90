// User report definitions: the header (tblDesignReportForm), its parameters (ReportParams) and the
// design it was composed from (tblFieldsTables, tblJoinsTables, tblSelectedTables, copied from
// and to the builder's working tables). A save is one transaction on the definition's locked row:
// it stands whole or leaves nothing changed.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace report::userreports {

struct Param {
    int number = 0;          // ParamName: the n of "!P<n>!"
    QString showName;
    int type = -1;           // 0 text, 1 integer, 2 decimal; -1 none chosen
    QString value;           // ParamDef
};

// The type words of the parameter list, by code.
const QStringList &typeWords();
int typeOf(const QString &word);

struct Definition {
    qint64 id = 0;
    QString title;
    QString text;
};

QList<Definition> list(QSqlDatabase db);
QList<Param> paramsOf(QSqlDatabase db, qint64 id);

struct SaveResult {
    bool ok = false;
    qint64 id = 0;
    QString message;         // the Persian message when not ok
};
// Saves title, text and parameters (the parameters only when the trimmed text holds a "!"), and
// the working tables' design when the designer was used.
SaveResult save(QSqlDatabase db, qint64 id, const QString &title, const QString &text, const QList<Param> &params,
                bool designerUsed);
// The header and the parameters; the design rows and templates stay.
bool remove(QSqlDatabase db, qint64 id);
// A parameter's value as the runner stores it; false on a server error.
bool storeValue(QSqlDatabase db, qint64 id, int number, const QString &value);

// A stored design into the builder's working tables: its joins and field rows, and the chosen
// tables that are still offered (found by their dictionary ids, taken out of the offered list).
// False when a step failed; what was loaded stays.
bool loadDesign(QSqlDatabase db, qint64 id);

// A value for a parameter of the type: a refusal message, empty when it suits.
QString checkValue(int type, const QString &value, int *kind = nullptr);

}
