/*
 * Appends one line per call to a plain text log, opening and closing the file each time, so
 * nothing stays held between calls.
 */
#include "core/db/TextLog.h"
#include "core/db/Globals.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"

#include <QDir>
#include <QFile>
#include <QTime>

QString textLogPath()
{
    // The slash is added only to the working directory; a BaseDir that is set has to end with its
    // own.
    const QString base = BaseDir.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : BaseDir;
    return base + QStringLiteral("log_Error_kavordusem.txt");
}

void writeTextLog(const QString &kind, const QString &text)
{
    QFile file(textLogPath());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must not stop the work it reports on
    const QString line = solar::today() + QLatin1Char(' ') + Clock::time().toString("hh:mm:ss")
                         + QStringLiteral(":  ") + kind + QStringLiteral(" = ") + text + QLatin1Char('\n');
    file.write(line.toUtf8());
}
