// Handing the working list to the e-invoice queue and the sender, and reading back what the
// sender wrote: the checks before a send or a check, the queue entries (one transaction,
// committed before the call), the request to the sender and the reconciliation after it.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace TaxSending {

// A check that stops a send: the message, the working row it found and the field to focus.
struct Refusal {
    QString text;
    int rowId = 0;
    QString field;
    bool refused() const { return !text.isEmpty(); }
};

Refusal checkBeforeSend(QSqlDatabase db, bool typedReference);
Refusal checkBeforeCheck(QSqlDatabase db);

// The queue entries made from the working rows not queued yet, in one transaction. A row whose
// invoice another workstation queued meanwhile (a main entry of a new invoice, or any entry still
// queued or processing) is skipped and leaves the list.
struct Queued {
    bool ok = false;
    QString error;
    QList<int> ids;
    int skipped = 0;
};
Queued queue(QSqlDatabase db);

// The entry numbers of the working rows that are processing (state 3).
QList<int> processingEntries(QSqlDatabase db);

// The sender's address, the header `id` and the time-out of a call over `count` entries.
QString idHeader(const QList<int> &ids);
int timeoutMs(int count);

// One call of the sender ("send", "check" or "test") with the entry numbers; its notices are what
// the user is told, in order. A call that fails tells so and the caller reconciles all the same.
ServiceOutcome request(QSqlDatabase db, const QString &action, const QList<int> &ids);
// The same against a given "host:port" (the settings window's test before the row is read).
ServiceOutcome requestAt(const QString &address, const QString &company, const QString &action, const QList<int> &ids);

// What the sender left in the listed entries, carried into the working list and the invoices,
// in one transaction. With a typed reference every listed entry is removed afterwards.
bool reconcile(QSqlDatabase db, const QList<int> &ids, bool typedReference, QString *error = nullptr);

// The errors of a refused entry's errorDetail as (code, message) pairs; false when the text is not
// a JSON array of objects.
bool errorsOf(const QString &detail, QList<QPair<QString, QString>> *errors);

// The moment of a send as stored in SendedTime: the solar date, a space, "hh:mm:ss".
QString sentStamp();

}
