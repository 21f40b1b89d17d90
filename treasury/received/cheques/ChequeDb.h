// Statements of the received-cheque classes: bound values, the server's text on failure, and the
// counters moved back once the outermost transaction has committed.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Transaction;

namespace ChequeDb {

bool run(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error);
bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error);
// First column of the first row; `fallback` when there is none. A failure sets *error.
QVariant value(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error = nullptr,
               const QVariant &fallback = QVariant());
// Updates the row whose `key` is `id` (non-zero), or inserts one and reads its new key into `id`.
// `columns` is program text ("a, b, c"), one value per column.
bool writeRow(QSqlDatabase db, const QString &table, const QString &key, const QString &columns, const QVariantList &values,
              qint64 &id, QString *error);
// TFmain.set_ide for `table`, only when `work` was a transaction of its own (now committed).
void reseedAfter(const Transaction &work, QSqlDatabase db, const QString &table, const QString &column);

// The texts of the work refused by a read-only year and of a failed posting.
QString postingFailedText();

}
