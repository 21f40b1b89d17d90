/*
 * Keeps a g_taf row in step with the group that owns it: renamed or created on a save, tied to
 * subsidiary accounts, and deleted or switched off once the owner goes. Failures come back as
 * return values with no rollback here, so ending the transaction is left to the caller.
 */
#include "core/db/DetailAccountGroups.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>
#include <QVariant>

namespace DetailAccountGroups {

std::optional<int> keep(QSqlDatabase db, int id, const QString &name, QString *error)
{
    QSqlQuery q(db);
    // g_taf.nam_gtaf holds 50 characters.
    if (id > 0) {
        // RETURNING gives a row only when the update matched one, so an unknown id falls through
        // to the insert and the id returned may differ from the one passed in.
        if (!SqlRun::exec(q, QStringLiteral("UPDATE g_taf SET nam_gtaf = ?, va = 1 WHERE id_gtaf = ? RETURNING id_gtaf"),
                          {name.left(50), id}, error))
            return std::nullopt;
        if (q.next())
            return q.value(0).toInt();
    }
    if (!SqlRun::exec(q, QStringLiteral("INSERT INTO g_taf (nam_gtaf, va) VALUES (?, 1) RETURNING id_gtaf"),
                      {name.left(50)}, error) ||
        !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

bool link(QSqlDatabase db, int id, int subsidiary, QString *error)
{
    // A pair that is already there inserts no row and still counts as success.
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO rtion_gtaf_moe (id_gtaf, id_moin) SELECT ?, ? WHERE NOT EXISTS "
                                       "(SELECT 1 FROM rtion_gtaf_moe WHERE id_gtaf = ? AND id_moin = ?)"),
                        {id, subsidiary, id, subsidiary}, error);
}

namespace {

// What the user is told when `count` detail accounts keep a released group.
QString stillUsedText(int count)
{
    return QStringLiteral("حساب ذکر شده ") + QLatin1Char('\r') + QString::number(count) +
           QStringLiteral(" حساب تفصيلي دوم ميباشد و امكان حذف آن نيست ");
}

}

bool release(QSqlDatabase db, int id, ServiceOutcome &out, QString *error)
{
    if (id <= 0)
        return true;
    const QVariant used = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM taf WHERE codgtaf = ?"), {id}, error);
    // count(*) gives a row even for an unused group, so an invalid value means the read failed.
    if (!used.isValid())
        return false;
    const int count = used.toInt();
    const bool done = count == 0
                          ? SqlRun::exec(db, QStringLiteral("DELETE FROM g_taf WHERE id_gtaf = ?"), {id}, error)
                          : SqlRun::exec(db, QStringLiteral("UPDATE g_taf SET va = 0 WHERE id_gtaf = ?"), {id}, error);
    if (done && count > 0)
        out.tell(stillUsedText(count), NoticeKind::Error);
    return done;
}

}
