/*
 * Answers stock and price questions by passing them, with the main connection, to StockValuation
 * and StockLookups. Some checks also tell the user the outcome, and their results point in
 * different ways. True from CheckActiveKala lets the goods through, while true from Noeditserial
 * means that the document is blocked.
 */
#include "core/FmainStock.h"
#include "core/FmainCalendar.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/StockLookups.h"
#include "core/db/StockValuation.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Clock.h"
#include "core/values/SettingHooks.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
constexpr int kInactiveGoodsFlag = 1371;
}

// Text that is not a number counts as 0, and the result is held between 0 and 8: "12" gives 8,
// "-1" gives 0.
int TFmainStock::stockDecimals() { return std::clamp(SettingHooks::text(563).trimmed().toInt(), 0, 8); }

bool TFmainStock::mogod1(int goodsCode, const QString &uptoDate)
{
    QSqlDatabase db = mainConnection();
    return StockValuation::mogod1(db, goodsCode, uptoDate);
}

bool TFmainStock::mogodX()
{
    QSqlDatabase db = mainConnection();
    // Fixed once before the loop, so a run that passes midnight values all goods up to the same
    // date.
    const QString today = TFmainCalendar::datetoshams(true, Clock::today());
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM kala ORDER BY code")))
        return false;
    bool ok = true;
    // The call stands left of && so that it runs for every item even after a failure; swapped, the
    // first failure would skip the rest.
    while (q.next())
        ok = StockValuation::mogod1(db, q.value(0).toInt(), today) && ok;
    return ok;
}

bool TFmainStock::kala(int goodsCode)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::kala(db, goodsCode, stockDecimals());
}

bool TFmainStock::kalakol()
{
    QSqlDatabase db = mainConnection();
    return StockLookups::kalakol(db);
}

bool TFmainStock::CheckActiveKala(int goodsCode, bool showMessage)
{
    // Holders of the permission, and codes below 1, pass without a query.
    if (Permissions::allowed(kInactiveGoodsFlag) || goodsCode < 1)
        return true;
    QSqlDatabase db = mainConnection();
    if (StockLookups::isActive(db, goodsCode))
        return true;
    if (showMessage)
        FarsiShowMessage(QStringLiteral("شما به کالای غیرفعال دسترسی ندارید."), mtError);
    return false;
}

bool TFmainStock::CheckIsmotorKala(int goodsCode, bool showMessage)
{
    QSqlDatabase db = mainConnection();
    if (!StockLookups::isActive(db, goodsCode, true))
        return false;
    if (showMessage)
        FarsiShowMessage(QStringLiteral("این کالا موتور است."), mtError);
    return true;
}

bool TFmainStock::Noeditserial(const QString &, const QString &documentNumber, const QString &, QChar documentKind,
                               quint8 caseNo, double value)
{
    QSqlDatabase db = mainConnection();
    const StockLookups::SerialBlock b = StockLookups::serials(db, documentNumber, documentKind, caseNo, value);
    // The text and the verdict are independent: a message is shown whenever there is one, and only
    // blocks decides the result.
    if (!b.message.isEmpty())
        FarsiShowMessage(b.message, mtError);
    return b.blocks;
}

Money TFmainStock::Getgeylevels(int roundingFlag, qint64 base, Money percent)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::levelPrice(db, roundingFlag, base, percent);
}

Money TFmainStock::GetKalaPriceByLevelMoshtari(int goodsCode, int customerCode)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::customerLevelPrice(db, goodsCode, customerCode);
}
