/*
 * Turns the caller's mode into a set of flags for the list to act on, and keeps a registry of
 * callbacks by the same mode. The flags say whether a write-back is due; the registry says where
 * it goes, so a mode that writes back needs a registered target. The remaining functions only
 * build texts.
 */
#include "goods/GoodsPick.h"

int GoodsPickKeyMark = 0;

namespace GoodsPick {

namespace {
QMap<int, Target> &targets()
{
    // Built on first use, so registration does not depend on the start order of static objects.
    static QMap<int, Target> t;
    return t;
}
}

Action action(int mode)
{
    Action a;
    switch (mode) {
    case 1:
        a.disabled = true;
        a.enableOnClose = true;
        break;
    case 2: case 3: case 17: case 19: case 201:
        a.rememberSearch = a.restoreSearch = a.writeBack = true;
        a.close = true;
        // Mode 201 shares the search memory and write-back of its neighbours, but its caller is
        // not enabled on close.
        a.enableOnClose = mode != 201;
        break;
    case 7: case 9: case 10: case 13: case 16: case 107: case 9001:
        a.writeBack = a.close = a.enableOnClose = true;
        break;
    case 18:
        a.writeBack = a.close = a.enableOnClose = a.motorcycleCheck = true;
        break;
    case 14: case 21: case 22: case 23: case 888: case 889: case 1113:
        a.writeBack = a.close = true;
        break;
    case 1112:
        a.multiSelection = a.close = true;
        break;
    case 11110: case 11111:
        a.modalResult = 10;
        break;
    case 999:
        a.rememberSearch = true;
        a.modalResult = 1;
        break;
    default:
        // 1234 and every code not in the table: OK and nothing else.
        a.modalResult = 1;
        break;
    }
    return a;
}

bool keepsModeForLookup(int mode)
{
    return mode == 2 || mode == 3 || mode == 16 || mode == 17;
}

void registerTarget(int mode, Target target) { targets().insert(mode, std::move(target)); }
void unregisterTarget(int mode) { targets().remove(mode); }
const Target *target(int mode)
{
    // The pointer leads into the registry, so don't keep it past unregisterTarget for that mode.
    // Null means nothing is registered.
    auto it = targets().constFind(mode);
    return it == targets().constEnd() ? nullptr : &*it;
}

QString motorcycleRefusal(bool motorTransfer, bool itemIsMotor)
{
    if (!motorTransfer && itemIsMotor)
        return QStringLiteral("کالای انتخاب موتور است. لطفا از قسمت حواله انتقالی موتور اقدام کنید.");
    if (motorTransfer && !itemIsMotor)
        return QStringLiteral("کالای انتخاب موتور نیست. لطفا از قسمت حواله انتقالی اقدام کنید.");
    return {};
}

void multiSelectionTexts(const QList<QPair<int, QString>> &selected, QString &strcodes, QString &strnames)
{
    strcodes.clear();
    strnames.clear();
    // Codes 12 and 15 give "(kala = 12 )  or (kala = 15 )  ", a condition in SQL form. An empty
    // selection leaves both texts empty.
    for (int i = 0; i < selected.size(); ++i) {
        const QString code = QString::number(selected[i].first);
        strcodes += (i == 0 ? QStringLiteral("(kala = ") : QStringLiteral("or (kala = ")) + code + QStringLiteral(" )  ");
        strnames += (i == 0 ? QStringLiteral("(") : QStringLiteral("____(")) + selected[i].second + QStringLiteral(" )  ");
    }
}

}
