// The networked scale's ticket on the sales invoice: the scale asked for the ticket's items,
// which become lines (one for a reply of form 1, one a line for form 2).
#include "core/db/Globals.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "sales/invoice/entry/NetworkScale.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

namespace {
// Text that cannot be parsed becomes zero, so a damaged quantity or price does not stop the
// ticket.
Money amount(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money()); }
}

// Each failure before the reply is parsed returns early, leaving the lines, test_save and Barcode
// as they were. After that point the closing steps run even when no line was added.
void Tfactor::readNetworkTicket(const QString &barcode)
{
    const std::optional<NetworkScale::Ticket> ticket = NetworkScale::ticketOf(barcode);
    if (!ticket)
        return;
    QSqlDatabase db = connection();
    // If a scale code has several rows, the lowest ip is used, so the choice is the same at each
    // scan.
    const QVariant ip = SqlRun::scalar(db, QStringLiteral("SELECT ip FROM scale WHERE code_scale = ? ORDER BY ip LIMIT 1"), {ticket->scale});
    if (!ip.isValid() || ip.toString().trimmed().isEmpty()) {
        tell(QStringLiteral("ترازويي با کد ") + QString::number(ticket->scale) + QStringLiteral(" تعريف نشده است"), 1);
        return;
    }
    const auto [host, port] = NetworkScale::address(ip.toString());
    QString error;
    const std::optional<QByteArray> reply =
        NetworkScale::exchange(host, port, NetworkScale::request(ticket->scale, ticket->number), &error);
    if (!reply) {
        tell(error, 1);
        return;
    }
    const NetworkScale::Reply r = NetworkScale::parse(*reply);
    // The price conversion factor of setting 697 divides every price the scale gives.
    const Money factor = amount(setting(697));
    // The factor must also be above zero, which rules out a division by zero when the setting
    // holds no usable number.
    const bool divides = settingOn(697) && factor > Money();
    const int level = BuyerPriceLevel;
    // Builds a line without its warehouse, which the two branches below set before appending it.
    // An empty goods map gives code 0 and no description.
    const auto lineOf = [&](const QVariantMap &goods, const QString &quantity, const QString &price) {
        NewGoodsLine l;
        l.code = goods.value(QStringLiteral("code")).toInt();
        l.description = l.code > 0 ? goodsDescription(l.code, goods.value(QStringLiteral("name")).toString(),
                                                      goods.value(QStringLiteral("ekh")).toString())
                                   : QString();
        l.meg = amount(quantity).toString().toDouble();
        // Multiplies by one and divides by the factor in a single step, so rounding happens once:
        // 15000 with a factor of 10 gives 1500.
        l.gey = divides ? amount(price).mulDiv(Money::fromWhole(1), factor, Money::Rounding::HalfEven).value_or(Money()) : amount(price);
        // Level 1 gets no percent; levels 2 to 5 read darsad2 to darsad5 from the goods row.
        l.percent = level > 1 && level <= 5 ? goods.value(QStringLiteral("darsad%1").arg(level)).toDouble() : 0;
        // The quantity goes in with four decimals: 1.25 at 1500 gives 1875. With setting 73 at "1"
        // the result is then rounded to a whole number, halves to even, so 1874.5 becomes 1874.
        l.mabkol = amount(QString::number(l.meg, 'f', 4)).mulDiv(l.gey, Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money());
        if (setting(73).trimmed() == QLatin1String("1"))
            l.mabkol = l.mabkol.roundHalfEven(0);
        const Money percent = amount(QString::number(l.percent, 'f', 4));
        // The percent reduces khales whether or not takhmab is filled below: 1875 at 10 percent
        // gives 1687.5.
        l.khales = (l.mabkol - l.mabkol.percent(percent, Money::Rounding::HalfEven).value_or(Money())).roundHalfEven(3);
        const int trade = session().SoftwareType;
        // The discount amount is filled only where the percent leads. SoftwareType 6 leaves it
        // unset, as do types outside the list when the setting is on.
        if (l.percent > 0 && trade != 6 && (!settingOn(kSetting342LineAmountDiscount) || QList<int>{1, 2, 3, 4, 8}.contains(trade)))
            l.takhmab = l.mabkol.percent(percent, Money::Rounding::HalfEven, 2).value_or(Money());
        return l;
    };
    if (r.single) {
        // Replaced even when the reply carries no item.
        tavasot_edt = r.via;
        if (r.hasItem) {
            NewGoodsLine l = lineOf(Tlist_kala::goodsRow(db, r.item.goods.toInt()), r.item.quantity, r.item.price);
            // This form uses warehouse 1 directly, without asking scanWarehouse, and it alone puts
            // the ticket's reference and scale on the line.
            l.warehouse = 1;
            l.numFish = ticket->reference;
            l.numScale = ticket->scale;
            appendGoodsLine(l);
        }
    } else {
        for (const NetworkScale::Item &item : r.items) {
            QVariantMap goods = Tlist_kala::goodsRow(db, item.goods.toInt());
            // Tries the item's first code, then its other code, and at last the goods with the
            // lowest code, so an item with unknown codes still gets a line to correct. Text that
            // is no number is looked up as code 0.
            if (goods.isEmpty())
                goods = Tlist_kala::goodsRow(db, item.otherGoods.toInt());
            if (goods.isEmpty())
                goods = Tlist_kala::goodsRow(
                    db, SqlRun::scalar(db, QStringLiteral("SELECT min(code) FROM kala")).toInt());
            NewGoodsLine l = lineOf(goods, item.quantity, item.price);
            const std::optional<int> warehouse = scanWarehouse(l.code, amount(item.quantity));
            // No warehouse ends the whole loop, not just this item; lines appended before it stay
            // on the invoice.
            if (!warehouse)
                break;
            l.warehouse = *warehouse;
            appendGoodsLine(l);
        }
    }
    // Run once after the last line instead of per line; Barcode is then cleared and focused for
    // the next scan.
    man_mah();
    man_man();
    SetSeprator();
    mohasebetakhfif();
    test_save = false;
    Barcode.clear();
    focus(QStringLiteral("Barcode"));
}
