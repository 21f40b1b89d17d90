// The chart window's code lists: one list layout over the list the user sees.
#include "accounts/chart/tar.h"
#include "reports/ListReport.h"

bool Ttar::codeList(int item, report::ListReport &out) const
{
    if (!codeListBuilt(item))
        return false;
    struct Shape {
        List list;
        const char *number, *name, *subtitle;
    };
    // Indexed directly by the item number, so the order is fixed: item 2, for example, is the
    // detail list with cota and sharh. Only 0 to 3 are valid, and the codeListBuilt check above
    // has to keep others out.
    static const Shape shapes[] = {
        {General, "cod", "name", "حسابهاي كل"},
        {Subsidiary, "como", "sharh", "حسابهاي معين"},
        {Detail, "cota", "sharh", "کدينگ تفصيلي 1"},
        {SecondLevel, "cotaf2", "sharh", "کدينگ تفصيلي 2"},
    };
    const Shape &s = shapes[item];
    const QList<QVariantMap> &shown = rows(s.list);
    if (shown.isEmpty())
        return false;
    out.title = QString::fromUtf8(s.subtitle);
    // Only the subsidiary list depends on a parent, so its title also names the current general
    // account, or ends blank when there is none.
    if (s.list == Subsidiary)
        out.title += QStringLiteral(" - ") + QStringLiteral(" کل : ") +
                     (current(General) ? current(General)->value(QStringLiteral("name")).toString() : QString());
    out.columns = {{QStringLiteral("كــــــــد"), QStringLiteral("number"), {}, 30, report::HAlign::Center},
                   {QStringLiteral("شــــــــــــرح"), QStringLiteral("name")}};
    QVector<QVector<QVariant>> data;
    data.reserve(shown.size());
    // Each pair is number then name, the order of the keys given to setRows.
    for (const QVariantMap &m : shown)
        data.append({m.value(QString::fromLatin1(s.number)), m.value(QString::fromLatin1(s.name))});
    out.setRows({QStringLiteral("number"), QStringLiteral("name")}, data);
    return true;
}
