// The e-invoice sender: listens on appsettings.json's "IP" and "Port" (Moadian/ beside the
// program), works on the installation's database named in data1/Options.ini of this computer,
// and answers the program's "send", "check" and "test". Its PID file lets the program stop it.
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/db/PgCluster.h"
#include "core/values/Clock.h"
#include "links/moadian/sender/SealedSecrets.h"
#include "links/moadian/sender/SenderFiles.h"
#include "links/moadian/sender/SenderServer.h"
#include "links/moadian/sender/SenderService.h"
#include "links/moadian/sender/TaxAuthority.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

namespace {

// Prepares one connection, one key pair and one service, then answers requests from the event loop
// until the process ends. The order in main matters: the log path comes first because fail()
// writes to it, the public key is published before the socket opens, and the socket opens before
// the PID file is written. A bad address, database, key or port is logged, echoed to stderr and
// turned into exit code 1. Each request goes from SenderServer through a lambda to SenderService,
// which hands back the answer.
QString g_logPath;

// One line per request and outcome: actions, entry numbers and states, never a key or token.
void logLine(const QString &text)
{
    // Opened and closed for each line, so nothing stays buffered between requests; if the file
    // cannot be opened the line is dropped and the sender carries on.
    QFile f(g_logPath);
    if (f.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&f) << Clock::currentDateTime().toString(Qt::ISODate) << ' ' << text << '\n';
}

int fail(const QString &text)
{
    logLine(text);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The installation folder: the parent of Moadian/, or --base for a sender kept elsewhere.
    QString base = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")) + QLatin1Char('/');
    QString pidFile;
    // Stops one short of the end because each option needs a value after it: a trailing
    // "--pid-file" with nothing behind it is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--base"))
            base = QDir::cleanPath(args[i + 1]) + QLatin1Char('/');
        else if (args[i] == QLatin1String("--pid-file"))
            pidFile = args[i + 1];
    }
    const QString folder = SenderFiles::folder(base);
    QDir().mkpath(folder);
    g_logPath = folder + QStringLiteral("sender.log");
    setBaseDirectoryForTests(base);
    BaseDir = base;

    QString ip, port;
    if (!SenderFiles::readAppSettings(base, &ip, &port) || !SenderFiles::validAddress(ip, port))
        return fail(QStringLiteral("appsettings.json is missing or names no valid IP and Port"));

    const ConnectionSettings cs = IniDetails::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("sender"));
    // An embedded server is reached through its socket directory, which libpq accepts in place of
    // a host name; otherwise a port of 0 or less is left unset and the driver's default applies.
    if (cs.embedded()) {
        PgCluster cluster(base + QStringLiteral("data1"));
        db.setHostName(cluster.socketDir());
        db.setPort(cluster.port());
    } else {
        db.setHostName(cs.host);
        if (cs.port > 0)
            db.setPort(cs.port);
    }
    db.setUserName(cs.user);
    db.setPassword(cs.password);
    db.setDatabaseName(cs.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=%1").arg(QLatin1String(SenderFiles::kServiceName)));
    // Numeric columns arrive as text instead of being rounded through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        return fail(QStringLiteral("database: ") + db.lastError().text());
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));

    QByteArray publicKey, secretKey;
    QString error;
    if (!SealedSecrets::loadOrCreatePair(folder + QStringLiteral("sender.key"), &publicKey, &secretKey, &error))
        return fail(QStringLiteral("key pair: ") + error);
    if (!SealedSecrets::publish(db, publicKey, &error))
        return fail(QStringLiteral("public key: ") + error);

    // Declared before the server, whose lambda holds it by reference, so it is also destroyed
    // after the server.
    SenderService service(db, publicKey, secretKey, [](const AuthoritySettings &s) { return TaxAuthorities::make(s); }, logLine);
    SenderServer server([&](const SenderRequestHead &r) { return service.handle(r.method, r.target, r.header("id"), r.header("company")); });
    if (!server.listen(QHostAddress(ip), quint16(port.toInt())))
        return fail(QStringLiteral("listen %1:%2: %3").arg(ip, port, server.errorString()));
    // Written only once the listen has succeeded, so a start that failed never leaves its PID
    // here.
    if (!pidFile.isEmpty()) {
        QFile f(pidFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }
    logLine(QStringLiteral("listening on %1:%2").arg(ip, port));
    return app.exec();
}
