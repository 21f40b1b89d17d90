/*
 * Answers stock and price questions for the rest of the program by opening the main connection and
 * handing the work to StockLookups or StockValuation. What it adds is the surroundings: the
 * decimals setting, today's solar date, a permission check and the error boxes. The unit lookup
 * differs in that it runs its own query on the connection the caller passes.
 */
#include "core/db/StockServices.h"
#include "core/values/Dates.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/StockLookups.h"
#include "core/db/StockValuation.h"
#include "core/values/Tell.h"
#include "core/values/Clock.h"
#include "core/values/SettingHooks.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
// A user allowed this permission passes CheckActiveKala without the item being looked up.
constexpr int kInactiveGoodsFlag = 1371;
}

// Text that is no number counts as 0 and the result is held to 0..8, so "abc" gives 0 and "12"
// gives 8.
int TStockServices::stockDecimals() { return std::clamp(SettingHooks::text(563).trimmed().toInt(), 0, 8); }

bool TStockServices::mogod1(int goodsCode, const QString &uptoDate)
{
    QSqlDatabase db = mainConnection();
    return StockValuation::mogod1(db, goodsCode, uptoDate);
}

// Each item is valued in a transaction of its own, so items already done stay done when a later
// one fails.
bool TStockServices::mogodX()
{
    QSqlDatabase db = mainConnection();
    // Taken once, so that a run past midnight values every item up to the same day.
    const QString today = TDates::datetoshams(true, Clock::today());
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM kala ORDER BY code")))
        return false;
    bool ok = true;
    // The call stands left of && so that it still runs after an earlier failure; the other way
    // round, one failed item would skip the rest.
    while (q.next())
        ok = StockValuation::mogod1(db, q.value(0).toInt(), today) && ok;
    return ok;
}

bool TStockServices::kala(int goodsCode)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::kala(db, goodsCode, stockDecimals());
}

bool TStockServices::kalakol()
{
    QSqlDatabase db = mainConnection();
    return StockLookups::kalakol(db);
}

bool TStockServices::CheckActiveKala(int goodsCode, bool showMessage)
{
    // A code below 1 means no item is chosen and passes as active.
    if (Permissions::allowed(kInactiveGoodsFlag) || goodsCode < 1)
        return true;
    QSqlDatabase db = mainConnection();
    if (StockLookups::isActive(db, goodsCode))
        return true;
    if (showMessage)
        Tell::show(QStringLiteral("شما به کالای غیرفعال دسترسی ندارید."), mtError);
    return false;
}

// True means a motorcycle, and the message goes with true, the reverse of CheckActiveKala. An
// inactive motorcycle gives false, because the lookup asks for both flags.
bool TStockServices::CheckIsmotorKala(int goodsCode, bool showMessage)
{
    QSqlDatabase db = mainConnection();
    if (!StockLookups::isActive(db, goodsCode, true))
        return false;
    if (showMessage)
        Tell::show(QStringLiteral("این کالا موتور است."), mtError);
    return true;
}

bool TStockServices::Noeditserial(const QString &, const QString &documentNumber, const QString &, QChar documentKind,
                               quint8 caseNo, double value)
{
    QSqlDatabase db = mainConnection();
    const StockLookups::SerialBlock b = StockLookups::serials(db, documentNumber, documentKind, caseNo, value);
    // Message and verdict are independent: the text is shown whether or not the change is blocked.
    if (!b.message.isEmpty())
        Tell::show(b.message, mtError);
    return b.blocks;
}

Money TStockServices::Getgeylevels(int roundingFlag, qint64 base, Money percent)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::levelPrice(db, roundingFlag, base, percent);
}

Money TStockServices::GetKalaPriceByLevelMoshtari(int goodsCode, int customerCode)
{
    QSqlDatabase db = mainConnection();
    return StockLookups::customerLevelPrice(db, goodsCode, customerCode);
}

bool TStockServices::VahedFloatType(const QString &goodsCode, const QSqlDatabase &db)
{
    QString n1, n2, n3;
    int t1 = 0, t2 = 0, t3 = 0;
    return VahedFloatType(goodsCode, n1, n2, n3, t1, t2, t3, db);
}

bool TStockServices::VahedFloatType(const QString &KalaCode, QString &v1Name, QString &v2Name, QString &v3name,
                                   int &v1noa, int &v2noa, int &v3noa, const QSqlDatabase &db)
{
    // Cleared first, so the early returns below leave blank names and zero types, not the caller's
    // old values.
    v1Name.clear(); v2Name.clear(); v3name.clear();
    v1noa = v2noa = v3noa = 0;
    const auto code = numtext::parseInteger(KalaCode);
    if (!code || *code == 0)
        return true;
    QSqlQuery q(db);
    // The left joins keep the item's row when a unit is not set; its type then reads as 0, which
    // counts as decimal.
    q.prepare(QStringLiteral(
        "SELECT coalesce(u1.type, 0), coalesce(u1.name, ''), coalesce(u2.type, 0), coalesce(u2.name, ''), "
        "       coalesce(u3.type, 0), coalesce(u3.name, '') "
        "FROM kala k LEFT JOIN vahed u1 ON u1.code = k.v1 LEFT JOIN vahed u2 ON u2.code = k.v2 "
        "LEFT JOIN vahed u3 ON u3.code = k.v3 WHERE k.code = ?"));
    q.addBindValue(*code);
    if (!q.exec() || !q.next())
        return true;
    v1noa = q.value(0).toInt();
    v1Name = q.value(1).toString();
    v2noa = q.value(2).toInt();
    v2Name = q.value(3).toString();
    v3noa = q.value(4).toInt();
    v3name = q.value(5).toString();
    return v1noa == 0;
}
