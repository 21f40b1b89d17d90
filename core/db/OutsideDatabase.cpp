/*
 * Splits a connection text into its fields to seal or unseal the password, and keeps named
 * PostgreSQL connections opened from such texts. protect() and clear() rewrite the text through
 * fieldsOf() and joined(), while open() reads the fields straight into a QSqlDatabase. Qt's
 * connection registry, keyed by name, is the shared state.
 */
#include "core/db/OutsideDatabase.h"

#include "core/db/Connections.h"
#include "core/db/SmsSettings.h"

#include <QStringList>

namespace {

QStringList fieldsOf(const QString &text)
{
    QStringList fields = text.split(OutsideDatabase::kFieldSeparator);
    // Padding to five lets callers index fields 1 to 4 of a short text without a bounds check.
    while (fields.size() < 5)
        fields << QString();
    return fields;
}

QString joined(const QStringList &fields)
{
    QString text;
    // The separator after the fifth field makes split() return a sixth, empty one; stopping at
    // five keeps it from piling up on each rewrite.
    for (int i = 0; i < 5; ++i)
        text += fields[i] + OutsideDatabase::kFieldSeparator;
    return text;
}

bool isConnectionText(const QString &text) { return text.contains(OutsideDatabase::kFieldSeparator); }

}

QString OutsideDatabase::protect(QSqlDatabase db, const QString &connectionText)
{
    if (!isConnectionText(connectionText))
        return connectionText;
    QStringList fields = fieldsOf(connectionText);
    if (!fields[4].isEmpty() && !TSmsSettings::isProtected(fields[4])) {
        const QString sealed = TSmsSettings::protectSecret(db, fields[4]);
        // A password that could not be sealed gives an empty text, so it is not passed back in
        // clear for storing.
        if (sealed.isEmpty())
            return {};
        fields[4] = sealed;
    }
    return joined(fields);
}

QString OutsideDatabase::clear(QSqlDatabase db, const QString &storedText)
{
    if (!isConnectionText(storedText))
        return storedText;
    QStringList fields = fieldsOf(storedText);
    fields[4] = TSmsSettings::unprotectSecret(db, fields[4]);
    return joined(fields);
}

void OutsideDatabase::reconnect(const QString &name, const QString &connectionText)
{
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    const bool wasOpen = db.isOpen();
    db.close();
    // The close has to come first, because open() returns an open connection without looking at
    // the text.
    if (wasOpen)
        open(name, connectionText);
}

QSqlDatabase OutsideDatabase::open(const QString &name, const QString &connectionText)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    QStringList fields = fieldsOf(connectionText);
    // A closed connection is reused, since addDatabase() with a registered name would replace it.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    const QStringList hostPort = fields[1].trimmed().split(QLatin1Char(':'));
    db.setHostName(hostPort.value(0));
    if (hostPort.size() > 1)
        db.setPort(hostPort[1].toInt());
    db.setDatabaseName(fields[2].trimmed());
    db.setUserName(fields[3].trimmed());
    db.setPassword(TSmsSettings::isProtected(fields[4]) ? TSmsSettings::unprotectSecret(mainConnection(), fields[4]) : fields[4]);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    db.open();
    return db;
}
