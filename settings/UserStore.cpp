#include "settings/UserStore.h"
#include "core/db/SchemaName.h"
#include "core/db/Connections.h"
#include "core/db/data.h"
#include "core/db/PasswordHash.h"

#include <QSqlQuery>
#include <QStringList>

namespace UserStore {

QString loginSchema() { return ::data ? ::data->registrySchema() : QStringLiteral("hesab1"); }

int loginCompanyCode()
{
    const QString d = ::data ? ::data->set_ado() : QString();
    if (!d.isEmpty())
        return d.mid(5).toInt();
    QSqlQuery q(registryConnection());
    if (q.exec(QStringLiteral("SELECT code FROM hesab1.fo WHERE act = '1' ORDER BY code LIMIT 1")) && q.next())
        return q.value(0).toInt();
    return 0;
}

bool passwordMatches(int userCode, const QString &password)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT pass FROM %1 WHERE codeuser = ?").arg(SchemaName::table(loginSchema(), QStringLiteral("userk"))));
    q.addBindValue(userCode);
    return q.exec() && q.next() && PasswordHash::check(password, q.value(0).toString());
}

bool setPassword(int userCode, const QString &password, const QStringList &schemas)
{
    const QString stored = PasswordHash::hash(password);
    if (stored.isEmpty())
        return false;
    QSqlDatabase db = registryConnection();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    for (const QString &schema : schemas) {
        const QString users = SchemaName::table(schema, QStringLiteral("userk"));
        if (users.isEmpty()) {
            db.rollback();
            return false;
        }
        q.prepare(QStringLiteral("UPDATE %1 SET pass = ? WHERE codeuser = ?").arg(users));
        q.addBindValue(stored);
        q.addBindValue(userCode);
        if (!q.exec()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

}
