/*
 * Builds the sender's service unit from the installation folder and, at program start, uses that
 * same unit first to ask whether the sender runs and then to start it.
 */
#include "links/moadian/SenderAutostart.h"
#include "core/db/IniDetails.h"
#include "core/db/TextLog.h"
#include "links/moadian/sender/SenderFiles.h"

#include <QFileInfo>

namespace SenderAutostart {

Services::Unit unit(const QString &base)
{
    const QString folder = SenderFiles::folder(base);
    // The PID path appears twice, as the program's argument and as the unit's own field; changing
    // only one would make them disagree.
    return {QString::fromLatin1(SenderFiles::kServiceName), folder + QLatin1String(SenderFiles::kServiceName),
            {QStringLiteral("--base"), base, QStringLiteral("--pid-file"), folder + QStringLiteral("sender.pid")},
            folder + QStringLiteral("sender.pid")};
}

bool atProgramStart(const QString &base)
{
    if (!IniDetails::rolesFor(IniDetails::load()).isServerDb || !QFileInfo::exists(SenderFiles::appSettingsPath(base)))
        return false;
    const Services::Unit u = unit(base);
    if (Services::state(u) == Services::Running)
        return true;
    QString error;
    if (Services::start(u, &error))
        return true;
    writeTextLog(QStringLiteral("e-invoice sender"), QStringLiteral("not started: ") + error);
    return false;
}

}
