/*
 * Builds and reads the five-part application_name of the program's connections. format and parse
 * share one separator and one leading program word, and namesSchema relies on parse to turn away
 * foreign texts.
 */
#include "core/values/SessionName.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kProgram = QStringLiteral("kavordusem");
constexpr int kMaxBytes = 63;   // NAMEDATALEN - 1: the server cuts application_name there
}

QString SessionName::format() const
{
    QString station = workstation;
    station.replace(QLatin1Char('|'), QLatin1Char('_'));
    // Only the workstation gives way: with hesab12, user 3 and an eight-digit instance id the
    // other parts take 30 bytes, leaving it 33.
    auto compose = [&](const QString &ws) {
        return QStringList{kProgram, schema, QString::number(userCode), ws, instanceId}.join(QLatin1Char('|'));
    };
    // Shorten by whole characters so the UTF-8 text is never cut inside one.
    while (!station.isEmpty() && compose(station).toUtf8().size() > kMaxBytes)
        station.chop(1);
    return compose(station);
}

std::optional<SessionName> SessionName::parse(const QString &applicationName)
{
    const QStringList parts = applicationName.split(QLatin1Char('|'));
    // Exactly five parts are needed, which is why format replaces a "|" in the workstation.
    if (parts.size() != 5 || parts[0] != kProgram)
        return std::nullopt;
    bool isNumber = false;
    SessionName name;
    name.schema = parts[1];
    name.userCode = parts[2].toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    name.workstation = parts[3];
    name.instanceId = parts[4];
    return name;
}

bool SessionName::namesSchema(const QString &applicationName, const QString &schema)
{
    const auto name = parse(applicationName);
    return name && name->schema == schema;
}

QString SessionName::newInstanceId()
{
    // Zero padding keeps the width fixed: 0xbeef becomes 0000beef.
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}
