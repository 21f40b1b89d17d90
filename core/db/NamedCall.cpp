/*
 * Turns name and value pairs into a "name => ?" call and a value list built in the same order, so
 * the nth placeholder meets the nth value.
 */
#include "core/db/NamedCall.h"
#include "core/db/SqlRun.h"

#include <QSqlError>
#include <QStringList>

namespace NamedCall {

bool run(QSqlQuery &q, const QString &select, const Args &args, QString *error)
{
    QStringList named;
    for (const auto &a : args)
        named << QStringLiteral("%1 => ?").arg(QLatin1String(a.first));
    QVariantList values;
    for (const auto &a : args)
        values << a.second;
    return SqlRun::exec(q, QStringLiteral("%1(%2)").arg(select, named.join(QStringLiteral(", "))), values, error);
}

}
