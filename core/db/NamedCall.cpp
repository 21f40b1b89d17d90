#include "core/db/NamedCall.h"

#include <QSqlError>
#include <QStringList>

namespace NamedCall {

bool run(QSqlQuery &q, const QString &select, const Args &args, QString *error)
{
    QStringList named;
    for (const auto &a : args)
        named << QStringLiteral("%1 => ?").arg(QLatin1String(a.first));
    q.prepare(QStringLiteral("%1(%2)").arg(select, named.join(QStringLiteral(", "))));
    for (const auto &a : args)
        q.addBindValue(a.second);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

}
