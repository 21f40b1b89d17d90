// The attachments of a record (orderpic through the Scan_* routines) and the document names they
// take from the classification list "+".
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace ScanStore {

struct Attachment {
    int status = 0, orderId = 0;
    QString image, comment, date;
    int typeSanad = 0;
};

// The kind letter of the list of document names.
inline const QString kNamesKind = QStringLiteral("+");

// The new row's id, or 0 with the server's text in *error.
int insert(QSqlDatabase db, const Attachment &a, QString *error);
// Empty on success; the routine's refusal or the server's text otherwise.
QString update(QSqlDatabase db, int id, const Attachment &a);
bool remove(QSqlDatabase db, int id, QString *error);

// The document names of the list "+", by code.
struct Name {
    int code = 0;
    QString sharh;
};
QList<Name> names(QSqlDatabase db);
// The code of the name whose text is exactly `sharh`; 0 for an empty text or none.
int nameCode(QSqlDatabase db, const QString &sharh);
QString nameText(QSqlDatabase db, int code);
bool addName(QSqlDatabase db, const QString &sharh);

}
