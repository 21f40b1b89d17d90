/*
 * Starts the companion bot as a detached process, unless a process of that name is already listed
 * under /proc. The folder and the executable are checked first, each with its own message for the
 * user, and an empty string means the start succeeded. The installation code comes from the
 * database and is created there on first need.
 */
#include "messaging/sms/MessengerBot.h"
#include "core/db/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace MessengerBot {

bool running()
{
    const QString prefix = kProgram.left(15).toLower();   // the kernel keeps 15 letters of a name
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        // Only the directories with numeric names under /proc are processes.
        if (!number)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed().toLower().startsWith(prefix))
            return true;
    }
    return false;
}

QString installationCode(QSqlDatabase db)
{
    QSqlQuery q(db);
    const auto read = [&q]() -> QString {
        q.exec(QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = 'robot_code'"));
        return q.next() ? q.value(0).toString() : QString();
    };
    QString code = read();
    if (code.size() == 20)
        return code;
    QString fresh;
    // The first digit is drawn from 1 to 9 and the others from 0 to 9, so the code keeps its 20
    // digits even if read as a number.
    for (int i = 0; i < 20; ++i)
        fresh += QChar(u'0' + char16_t(QRandomGenerator::system()->bounded(i == 0 ? 1 : 0, 10)));
    // If another station stored a code since the first read, its row stays and the second read
    // returns that one, so both use the same code.
    q.prepare(QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES ('robot_code', ?) ON CONFLICT (name) DO NOTHING"));
    q.addBindValue(fresh);
    q.exec();
    code = read();
    return code.isEmpty() ? fresh : code;
}

QString run_robot_telegramBaleExecute(QSqlDatabase db)
{
    if (running())
        return QStringLiteral("نرم افزار در حال اجرا می باشد");
    const QString folder = BaseDir + kFolder;
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("مسیر اجرا ربات یافت نشد.");
    const QString program = folder + QLatin1Char('/') + kProgram;
    if (!QFileInfo(program).isExecutable())
        return QStringLiteral("فایل برای اجرا در مسیر وجود ندارد.");
    if (!QProcess::startDetached(program, {installationCode(db) + QStringLiteral(";true")}, folder))
        return QStringLiteral("فایل برای اجرا در مسیر وجود ندارد.");
    return {};
}

}
