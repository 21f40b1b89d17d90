#include "core/db/OutsideDatabase.h"

#include <QStringList>

QSqlDatabase OutsideDatabase::open(const QString &name, const QString &connectionText)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    QStringList fields = connectionText.split(kFieldSeparator);
    while (fields.size() < 5)
        fields << QString();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    const QStringList hostPort = fields[1].trimmed().split(QLatin1Char(':'));
    db.setHostName(hostPort.value(0));
    if (hostPort.size() > 1)
        db.setPort(hostPort[1].toInt());
    db.setDatabaseName(fields[2].trimmed());
    db.setUserName(fields[3].trimmed());
    db.setPassword(fields[4]);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    db.open();
    return db;
}
