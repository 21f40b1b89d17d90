/*
 * Loads the price level names into rows and saves a changed one. post() takes an index into rows,
 * so FormShow must have filled them first. Database errors are told to the user; a failed read
 * leaves rows empty.
 */
#include "settings/shared/LevelNames.h"

#include "core/db/SqlRun.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QSqlQuery>

QPointer<TfrmLevelNames> frmLevelNames;

TfrmLevelNames::TfrmLevelNames(QObject *parent) : TDocumentController(parent) { setObjectName(QStringLiteral("frmLevelNames")); }

void TfrmLevelNames::FormShow()
{
    rows.clear();
    QSqlQuery q(connection());
    // A NULL name is read as empty text.
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(base_name, ''), COALESCE(selected_name, '') FROM hesab1.levelsname ORDER BY id"), {})) {
        tell(QStringLiteral("نام سطوح خوانده نشد: ") + q.lastError().text(), mtError);
        return;
    }
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
}

bool TfrmLevelNames::post(int row, const QString &chosenName)
{
    if (row < 0 || row >= rows.size())
        return false;
    QSqlQuery q(connection());
    if (!SqlRun::exec(q, QStringLiteral("UPDATE hesab1.levelsname SET selected_name = ? WHERE id = ?"), {chosenName, rows[row].id})) {
        tell(QStringLiteral("نام سطح ذخيره نشد: ") + q.lastError().text(), mtError);
        return false;
    }
    // The copy changes after the update has succeeded, so a refused name leaves the old one in
    // rows.
    rows[row].chosenName = chosenName;
    return true;
}

void TfrmLevelNames::close_BTNClick()
{
    closed = true;
    accepted = false;
}
