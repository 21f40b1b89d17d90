/*
 * Reads a subsidiary account with its general account, and turns a pick in the chart window into
 * such a record. The picker extracts only an id from the chosen row; the names and numbers come
 * from a fresh query on the main connection.
 */
#include "core/ui/SubsidiaryPick.h"
#include "core/db/Connections.h"
#include "core/ui/Pickers.h"

#include <QSqlQuery>
#include <QVariant>

QString SubsidiaryAccount::display() const
{
    // General number 12 and subsidiary number 3 start the text with "(123) ": the digits are
    // joined without a separator.
    return QStringLiteral("(") + QString::number(generalNumber) + QString::number(number) + QStringLiteral(") ") +
           generalName + QStringLiteral(" - ") + name;
}

std::optional<SubsidiaryAccount> subsidiaryById(const QSqlDatabase &db, int id)
{
    QSqlQuery q(db);
    // The LEFT JOIN keeps a subsidiary whose general account is missing; its general number is
    // then 0 and its name empty.
    q.prepare(QStringLiteral("SELECT m.code, COALESCE(m.como, 0), COALESCE(m.sharh, ''), COALESCE(k.cod, 0), "
                             "COALESCE(k.name, '') FROM moe m LEFT JOIN ko k ON m.coko = k.code WHERE m.code = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return SubsidiaryAccount{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(),
                             q.value(4).toString()};
}

std::optional<SubsidiaryAccount> pickSubsidiary(int chartMode, int locateGeneral, QWidget *parent, bool details)
{
    QVariantMap options{{QStringLiteral("show_test1"), chartMode}, {QStringLiteral("LocateCodeKol"), locateGeneral}};
    if (!details)
        options.insert(QStringLiteral("details"), false);
    const PickedRow picked = Pickers::choose({.kind = PickKind::Account, .callerCode = chartMode,
                                              .options = options, .parent = parent});
    if (!picked.chosen)
        return std::nullopt;
    QVariant id = picked.row.value(QStringLiteral("idmoein"));
    if (!id.isValid())
        id = picked.row.value(QStringLiteral("moe1code"));
    if (!id.isValid())
        id = picked.code;
    bool ok = false;
    const int moe = id.toInt(&ok);
    // Text that is no number and ids below 1 count as no choice.
    if (!ok || moe < 1)
        return std::nullopt;
    return subsidiaryById(mainConnection(), moe);
}
