// Runs the text of a user report: on a connection of its own as the login role
// kavordusem_report_reader (no superuser, read-only by default, a statement time-out, SELECT on
// the data dictionary's tables only), in a read-only transaction with the time-out and the
// company's search path set, one statement through the extended protocol (a second statement is
// refused by the server), always rolled back. The program's own SQL of an embedding form runs on
// the main connection instead (runEmbedded).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace report::reader {

inline const QString kRole = QStringLiteral("kavordusem_report_reader");
inline const QString kConnection = QStringLiteral("ReportReader");
// Seconds a user report may run.
constexpr int kTimeoutSeconds = 30;

struct Result {
    bool ok = false;
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    QString sqlState;      // the server's code when it refused
    QString detail;        // the server's text, for the log
    QString message;       // the Persian message when not ok
};

// The reader's connection, opened on first use from the main connection's server and database,
// with the role's password kept protected in hesab1.installation_setting 'report_reader_password'
// (made on first use); an invalid one (and the reason) when the role cannot log in.
QSqlDatabase connection(QString *why = nullptr);
void closeConnection();
// Gives the role a fresh random password (sent to the server only as its verifier) and keeps it
// protected, in one transaction; `replace` overwrites a kept one, else a kept one wins and is
// returned. Empty when the main login may not set it or the key cannot be read.
QString renewPassword(QSqlDatabase main, bool replace);

// The user's statement with its values bound to $1, $2...
Result run(const QString &sql, const QVariantList &params = {}, int timeoutSeconds = kTimeoutSeconds);
// The program's own statement on the main connection (a form that embeds the runner).
Result runEmbedded(const QString &sql, const QVariantList &params = {});

// The report text's placeholders "!P<n>!" of the known parameters as $k in order of first use
// (`order` the n of each $k); inside a literal the value is joined to the texts around it. Any
// other "!" stays as it is ("!=", a number the definition has no parameter of).
QString bindPlaceholders(const QString &text, const QList<int> &known, QList<int> *order);

}
