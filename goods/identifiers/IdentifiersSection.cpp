/*
 * Lists the stored identifiers and opens the detail dialog for a new one or for the current row.
 * An accepted dialog makes the list be read again, and after an edit the row is found again by id,
 * because positions may have moved.
 */
#include "goods/identifiers/IdentifiersSection.h"
#include "goods/identifiers/frm_DetailShenase.h"

#include <QSqlQuery>

TSoftWareSettingIdentifiers::TSoftWareSettingIdentifiers(QObject *parent) : TDocumentController(parent) {}

void TSoftWareSettingIdentifiers::reload()
{
    rows.clear();
    QSqlQuery q(connection());
    q.exec(QStringLiteral("SELECT id, name, trim(typeshenase) FROM shenasekala_define ORDER BY id"));
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(),
                     q.value(2).toString() == QLatin1String("DateExpire") ? QStringLiteral("تاریخ انقضا") : QStringLiteral("رشته")});
    // A shorter list pulls current back to its last row, or to -1 when empty; the second test then
    // moves -1 to the first row if there is one.
    if (current >= rows.size())
        current = rows.size() - 1;
    if (current < 0 && !rows.isEmpty())
        current = 0;
}

bool TSoftWareSettingIdentifiers::openDialog(int id, bool canChange, int *savedId)
{
    Tfrm_DetailShenase dialog;
    dialog.IdShenase = id;
    dialog.CanChange = canChange;
    // FormShow loads by IdShenase, so the id must be set before it.
    dialog.FormShow();
    openSub(QStringLiteral("Tfrm_DetailShenase"), dialog);
    *savedId = dialog.IdShenase;
    return dialog.accepted;
}

void TSoftWareSettingIdentifiers::goTo(int id)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            current = i;
}

void TSoftWareSettingIdentifiers::btnNewShenaseClick()
{
    int saved = 0;
    if (openDialog(0, true, &saved))
        reload();
}

void TSoftWareSettingIdentifiers::btnEditShenaseClick()
{
    if (current < 0 || current >= rows.size())
        return;
    const int id = rows[current].id;
    const auto d = identifier_definitions::load(connection(), id);
    if (!d)
        return;
    int saved = 0;
    // Recorded values mean CanChange is false, hence the negation.
    if (!openDialog(id, !identifier_definitions::hasValues(connection(), id, d->kind), &saved))
        return;
    reload();
    goTo(saved);
}
