// Line entry by code and barcode: a scanned text becomes a line of tmp_FactorDTL (or adds to the
// goods item's line): scale tickets handed to their readers, the plain or formatted lookup, the
// warehouse, the price level, the purchase-price and stock checks. The line is written once,
// complete, after every check passed.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "goods/PriceLevels.h"
#include "sales/additions/AdditionRules.h"
#include "sales/invoice/factor.h"
#include "sales/invoice/entry/PriceLevelColumns.h"
#include "sales/invoice/entry/BarcodeFormat.h"
#include "sales/invoice/entry/Frm_show_prices_kala.h"
#include "sales/invoice/entry/ScaleTickets.h"
#include "goods/SelectScale_unt.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {
const QString kBarcodeNotRegistered = QStringLiteral("!!! كالاي با اين باركد ثبت نشده است");
const QString kBarcodeNoGoods = QStringLiteral("کالايي با اين بارکد وجود ندارد");
const QString kUnitCount = QStringLiteral("عدد");

// Shared by both lookups, so each must name kala as k and vahed as v. barcodePrice later picks the
// price and percent out of the row by column name, so a column that priceLevelColumns can return
// has to be in this list.
const QString kGoodsColumns = QStringLiteral(
    "k.code, k.name, k.ekh, v.name AS unitname, k.gey, k.geycf, k.gey3, k.gey4, k.gey5, k.darsad1, k.darsad2, "
    "k.darsad3, k.darsad4, k.darsad5, k.geyk, COALESCE(k.darvizit, 0) AS darvizit, COALESCE(k.darfn, 0) AS darfn, "
    "COALESCE(k.darfm, 0) AS darfm, COALESCE(k.taxrtno, 0) AS taxrtno");

// The row is keyed by column name, and an empty map means that nothing was found. The callers test
// for that with isEmpty().
QVariantMap firstGoodsRow(QSqlQuery &q)
{
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

// Of several matches, the one with the lowest b.code is taken, which matters most when contains
// lets a part of a barcode match. The goods are left joined, so a barcode without a goods item
// still gives a row. The codeshakhs and barcod columns come from this lookup and not from
// goodsByCode.
QVariantMap extraBarcode(QSqlDatabase &db, const QString &text, bool contains)
{
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT b.codkala AS goods, b.codeshakhs, b.barcod, %1 FROM barcodketab b "
                                "LEFT JOIN kala k ON k.code = b.codkala LEFT JOIN vahed v ON v.code = k.v1 WHERE %2 "
                                "ORDER BY b.code LIMIT 1")
                     .arg(kGoodsColumns,
                          contains ? QStringLiteral("strpos(b.barcod, ?) > 0") : QStringLiteral("b.barcod = ?")),
                 {text});
    return firstGoodsRow(q);
}

QVariantMap goodsByCode(QSqlDatabase &db, const QString &code)
{
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    // A text that is not a number gives the same empty map as an unknown code. Leading zeros do
    // not matter: 00123 finds goods item 123.
    if (!ok)
        return {};
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT k.code AS goods, %1 FROM kala k LEFT JOIN vahed v ON v.code = k.v1 "
                                "WHERE k.code = ?")
                     .arg(kGoodsColumns),
                 {n});
    return firstGoodsRow(q);
}

bool barcodeDigitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// A weight read from a label has its decimal point after the second character: 01250 is 1.25.
QString withUnitPoint(const QString &quantity, const QString &unit)
{
    // Goods counted in pieces, a text that already has a point, and texts of one or two characters
    // stay as they are. The last case keeps the default quantity "1" of a plain barcode at one,
    // whatever the unit.
    if (unit.trimmed() == kUnitCount || quantity.contains(QLatin1Char('.')) || quantity.size() <= 2)
        return quantity;
    return quantity.left(2) + QLatin1Char('.') + quantity.mid(2);
}

// A text that cannot be read as a number counts as zero.
Money quantityOf(const QString &text) { return Money::parse(text).value_or(Money()); }
}

// The current line is joined to the others by its goods code, so the caller needs only its id. Its
// own quantity is left out, and an id with no line gives 0.
double Tfactor::OtherLinesQuantity(int currentId) const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT COALESCE(sum(o.meg), 0) FROM tmp_factordtl o JOIN tmp_factordtl c "
                                         "ON c.id = ? WHERE o.iskala = 1 AND o.kalacode = c.kalacode AND o.id <> c.id"),
                          {currentId})
        .toDouble();
}

void Tfactor::BarcodeKeyEnter()
{
    if (Barcode.trimmed().isEmpty())
        return;
    // The discount, the separators and the changed signal follow whether the scan made a line or
    // was refused.
    sabtbarcode();
    mohasebetakhfif();
    SetSeprator();
    test_save = false;
    emit changed();
}

// What the steps of a barcode entry share: the scanned text, the goods row it found, and what each
// step worked out for the line.
struct Tfactor::BarcodeRun {
    QString text;
    QSqlDatabase db;
    QVariantMap goods{};
    // Kept as text until the unit is known, because withUnitPoint may still have to put a point
    // into it. A barcode with no quantity part counts as one.
    QString quantity = QStringLiteral("1");
    bool priceCarrying = false;   // the scanned text carries the price (setting 588)
    Money carriedPrice{};
    int code = 0;
    QString name{};
    Money readQty{};
    bool merging = true;          // a scan adds to the goods item's line (not setting 589)
    int warehouse = 1;
    int id = 0;                   // the goods item's line the scan adds to; 0 a new line
    Money existingMeg{};          // that line's quantity
    // meg is the whole line's quantity after the scan, whereas readQty is what this scan brings.
    // With 3 on the line and 1 scanned, meg is 4 and readQty 1.
    Money meg{}, price{}, mabkolLine{}, customer{}, khales{};
    double percent = 0;

    // The goods item's stock in a warehouse, the invoice's own saved stock-out left out.
    Money stockIn(int in, qint64 invoice)
    {
        // The invoice's saved stock-out is left out because taken() counts its lines from
        // tmp_factordtl; an invoice of 5 opened again would otherwise weigh 10. The COALESCE to
        // false keeps movements whose va or numfk is null, which a bare NOT would drop.
        return SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT round((COALESCE(sum(megv), 0) - COALESCE(sum(megs), 0))::numeric, 4) FROM kardex_an "
                           "WHERE codekala = ? AND codanbar = ? AND NOT COALESCE(va = 's' AND numfk = ?, false)"),
            {code, in, invoice}));
    }
    // What this invoice already takes of the goods item from a warehouse.
    Money taken(int in)
    {
        // Covers the goods lines of that warehouse, the line a scan will add to included;
        // barcodeStock takes that one out again.
        return SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT round(COALESCE(sum(meg), 0)::numeric, 4) FROM tmp_factordtl "
                           "WHERE kalacode = ? AND anbarcode = ? AND iskala = 1"),
            {code, in}));
    }
};

void Tfactor::sabtbarcode()
{
    BarcodeRun run{.text = Barcode.trimmed(), .db = connection()};
    // The order matters, as each step reads what earlier ones left in run: the goods step gives
    // code and readQty, the warehouse step warehouse and merging, the price step id and meg for
    // the stock check. The first step that stops ends the entry before barcodeWritten.
    for (const auto step : {&Tfactor::barcodeBuyer, &Tfactor::barcodeScale, &Tfactor::barcodeGoods, &Tfactor::barcodeWarehouse,
                            &Tfactor::barcodePrice, &Tfactor::barcodeStock})
        if (const Refusal r = (this->*step)(run); r.stops) {
            refuse(r);
            return;
        }
    barcodeWritten(run);
}

std::optional<int> Tfactor::scanWarehouse(int code, Money quantity)
{
    // Runs the warehouse step alone, so only the fields it reads are filled: the connection, the
    // goods code and the quantity.
    BarcodeRun run;
    run.db = connection();
    run.code = code;
    run.readQty = quantity;
    if (const Refusal r = barcodeWarehouse(run); r.stops) {
        refuse(r);
        return std::nullopt;
    }
    return run.warehouse;
}

// The buyer first.
Tfactor::Refusal Tfactor::barcodeBuyer(BarcodeRun &)
{
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي کد شخص را مشخص نماييد"), 1);
        // The focus moves only when the panel is enabled; the entry stops either way.
        if (formPanelEnabled())
            focus(QStringLiteral("cod_n"));
        return Refusal::stop();
    }
    return Refusal::goOn();
}

// An active scale: its tickets go to their readers.
Tfactor::Refusal Tfactor::barcodeScale(BarcodeRun &run)
{
    const QString &text = run.text;
    TTSelectedSavle scale;
    TSelectScale_frm::GetScaleNumber(false, scale);
    if (scale.isactiveScale) {
        TSelectScale_frm::GetScaleNumber(true, scale);
        if (scale.idSacle.trimmed().isEmpty()) {
            tell(QStringLiteral("ترازویی انتخاب  نشده است"), 1);
            return Refusal::stop();
        }
        str_scale = scale.idSacle.trimmed();
        // The code kept here is one more than the scale's id: id 4 gives "5".
        SelectedScaleCode = QString::number(str_scale.toInt() + 1);
        const int type = str_scale.toInt();
        // Type 3 goes to its reader only for a text of 26 characters. A shorter or longer one, or
        // another type, goes on as an ordinary barcode.
        if (type == 10 || type == 9 || type == 8 || type == 5 || (type == 3 && text.size() == 26)) {
            // The ticket's reader makes the lines: nothing more to do here.
            ScaleTickets::read(*this, type, text, scale);
            // Stops here although nothing was refused: going on would look the ticket up as a
            // barcode as well.
            return Refusal::stop();
        }
    }
    return Refusal::goOn();
}

// The goods item and quantity: through the barcode format (setting 419), else the price-carrying
// code or the plain barcode.
Tfactor::Refusal Tfactor::barcodeGoods(BarcodeRun &run)
{
    QSqlDatabase &db = run.db;
    const QString &text = run.text;
    QVariantMap &goods = run.goods;
    QString &quantity = run.quantity;
    bool &priceCarrying = run.priceCarrying;
    Money &carriedPrice = run.carriedPrice;
    const auto clearBox = [this] { Barcode.clear(); };
    // Setting 515 lets the scanned text match a part of a stored barcode instead of the whole.
    const bool contains = setting(515).trimmed() == QLatin1String("1");
    if (setting(419).trimmed() == QLatin1String("1")) {
        bool nOk = false;
        const int n = setting(530).trimmed().toInt(&nOk);
        // More positions than a format row has cannot be read.
        if (!nOk || n > BarcodeFormat::kMaxPositions || n < 0) {
            tell(BarcodeFormat::settingsErrorText(), 1);
            return Refusal::stop();
        }
        // With setting 423 the barcode table is tried first, and the format is read only when it
        // has no match. Without it, the format decides alone.
        const bool combined = setting(423).trimmed() == QLatin1String("1");
        if (combined)
            goods = extraBarcode(db, text, contains);
        if (goods.isEmpty()) {
            // Combined, a short text is reported as an unknown barcode, because it has been looked
            // up as one. Otherwise it is reported as too short, and the box is emptied as well.
            if (combined && text.size() < n) {
                tell(kBarcodeNoGoods, 1);
                return Refusal::stop();
            }
            if (!combined && text.size() < n) {
                tell(QStringLiteral("کاربر گرامي طول بارکد نمي تواند کمتر از ") + QString::number(n)
                         + QStringLiteral(" رقم باشد"),
                     1);
                clearBox();
                return Refusal::stop();
            }
            const QString set = setting(420).trimmed();
            bool setOk = false;
            const int setNumber = set.toInt(&setOk);
            // An empty or zero format number means that none was chosen, and has its own message;
            // a text that is no number is a settings error.
            if (set.isEmpty() || set == QLatin1String("0")) {
                tell(QStringLiteral("کاربر گرامي تنظیمات بارکد انجام نشده است."), 1);
                return Refusal::stop();
            }
            if (!setOk) {
                tell(BarcodeFormat::settingsErrorText(), 1);
                return Refusal::stop();
            }
            const BarcodeFormat::Reading reading = BarcodeFormat::read(BarcodeFormat::rowsOf(db, setNumber), text, n);
            if (!reading.message.isEmpty()) {
                tell(reading.message, 1);
                clearBox();
                focus(QStringLiteral("Barcode"));
                return Refusal::stop();
            }
            goods = goodsByCode(db, reading.goodsCode);
            if (goods.isEmpty()) {
                tell(kBarcodeNotRegistered, 1);
                clearBox();
                return Refusal::stop();
            }
            // A quantity part that is not a number gives no line.
            if (!barcodeDigitsOnly(reading.quantity)) {
                tell(BarcodeFormat::invalidText(), 1);
                clearBox();
                return Refusal::stop();
            }
            // Replaces the default of one; the decimal point for weighed goods is added at the end
            // of this method.
            quantity = reading.quantity;
        }
    } else {
        const QString carrier = setting(588).trimmed();
        // Setting 588 holds the code of the goods item that such barcodes stand for. A text
        // starting with 000 is then not looked up as a barcode; its digits are the price.
        if (!carrier.isEmpty() && carrier != QLatin1String("0") && text.startsWith(QLatin1String("000"))) {
            goods = goodsByCode(db, carrier);
            priceCarrying = true;
            // Whole-number division drops the last digit and the multiplication puts a zero in its
            // place: 000125007 is read as 125007, becomes 12500 and gives a price of 125000.
            carriedPrice = Money::fromWhole(text.toLongLong() / 10 * 10);
        } else {
            goods = extraBarcode(db, text, contains);
        }
        if (goods.isEmpty()) {
            tell(kBarcodeNotRegistered, 1);
            clearBox();
            return Refusal::stop();
        }
    }
    // A row was found, but its barcode names no goods item.
    if (goods.value(QStringLiteral("goods")).isNull()) {
        tell(kBarcodeNoGoods, 1);
        return Refusal::stop();
    }
    run.code = goods.value(QStringLiteral("goods")).toInt();
    run.name = goods.value(QStringLiteral("name")).toString();
    // The unit comes with the goods row, so the quantity can become a number only here.
    run.readQty = quantityOf(withUnitPoint(quantity, goods.value(QStringLiteral("unitname")).toString()));
    return Refusal::goOn();
}

// Warehouse of the line: the user's, the fixed one, or the first holding enough; the goods active.
Tfactor::Refusal Tfactor::barcodeWarehouse(BarcodeRun &run)
{
    QSqlDatabase &db = run.db;
    const int code = run.code;
    // Read in this step although barcodePrice also uses it, because the search for a warehouse
    // below depends on it. scanWarehouse gets it the same way.
    run.merging = setting(589).trimmed() != QLatin1String("1");
    int &warehouse = run.warehouse;
    if (Permissions::allowed(721)) {
        const QVariant store =
            SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUser.Code});
        // A user without a warehouse of their own gets warehouse 1. That is also the run's default
        // when neither this permission nor setting 495 applies.
        warehouse = store.isNull() || !store.isValid() ? 1 : store.toInt();
    } else if (settingOn(495)) {
        const int fixed = setting(33).trimmed().toInt();
        // The fixed warehouse counts only if it exists in anbar; otherwise one is searched for by
        // stock.
        if (fixed != 0 && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {fixed}).isValid()) {
            warehouse = fixed;
        } else {
            QSqlQuery w(db);
            // Only warehouses with a positive balance of the goods item are candidates, tried in
            // the order of their codes.
            SqlRun::exec(w,
                         QStringLiteral("SELECT codanbar FROM kardex_an WHERE codekala = ? AND codanbar IS NOT NULL "
                                        "GROUP BY codanbar HAVING round((COALESCE(sum(megv), 0) - "
                                        "COALESCE(sum(megs), 0))::numeric, 3) > 0 ORDER BY codanbar"),
                         {code});
            int chosen = 0;
            // The first warehouse that holds what the invoice takes of the goods with this line.
            while (w.next()) {
                const int candidate = w.value(0).toInt();
                // With 5 in stock, 4 already taken by the invoice and 2 scanned, 6 are needed and
                // the warehouse is passed over.
                if (candidate != 0 && run.stockIn(candidate, number()) >= run.taken(candidate) + run.readQty) {
                    chosen = candidate;
                    break;
                }
                // When scans add to an existing line, the search ends after the first candidate;
                // with setting 589 at 1 it goes through the rest.
                if (run.merging)
                    break;
            }
            // Permission 144 lets the entry go on without stock, and the line then goes to
            // warehouse 1. Without it the scan ends here.
            if (chosen == 0) {
                tell(QStringLiteral("موجودي  در انبار  - است "), 2);
                if (!Permissions::allowed(144))
                    return Refusal::stop();
                chosen = 1;
            }
            warehouse = chosen;
        }
    }
    if (!TStockServices::CheckActiveKala(code, true))
        return Refusal::stop();
    return Refusal::goOn();
}

// New line or the goods item's line; price level, price, purchase-price check and amounts.
Tfactor::Refusal Tfactor::barcodePrice(BarcodeRun &run)
{
    QSqlDatabase &db = run.db;
    const QVariantMap &goods = run.goods;
    const int code = run.code;
    const QString carrier = setting(588).trimmed();
    // The price-carrying goods item gets a new line for each scan, since two labels can carry
    // different prices and a line has one price.
    const bool isCarrier = !carrier.isEmpty() && carrier.toInt() == code;
    QSqlQuery existing(db);
    SqlRun::exec(existing,
                 QStringLiteral("SELECT id, COALESCE(meg, 0), COALESCE(takhmab, 0) FROM tmp_factordtl WHERE kalacode = ? "
                                "ORDER BY id LIMIT 1"),
                 {code});
    Money &meg = run.meg;
    meg = run.readQty;
    Money amountDiscount;
    // Of several lines with this goods item, the one with the lowest id takes the scan. If none
    // does, run.id stays 0 and barcodeWritten inserts a line.
    if (existing.next() && run.merging && !isCarrier) {
        run.id = existing.value(0).toInt();
        // The stored quantity is read as a double, so it is written with four decimals before it
        // becomes Money; this cuts off floating-point noise such as 0.30000000000000004.
        run.existingMeg = quantityOf(QString::number(existing.value(1).toDouble(), 'f', 4));
        meg = run.existingMeg + run.readQty;
        amountDiscount = SqlValues::moneyOrZero(existing.value(2));
    }

    // Price level and price.
    int level = BuyerPriceLevel;
    // A price that came with the barcode leaves no level to choose. When the choice gives nothing,
    // the buyer's level stays.
    if (level >= 0 && Permissions::allowed(1373) && !run.priceCarrying) {
        if (const std::optional<int> chosen = PriceLevelChoice::choose(*this, code, level, !Permissions::allowed(735)))
            level = *chosen;
    }
    const PriceLevelColumns columns = priceLevelColumns(level);
    Money &price = run.price;
    double &percent = run.percent;
    price = SqlValues::moneyOrZero(goods.value(columns.price));
    percent = goods.value(columns.percent).toDouble();
    // The carried price replaces the level's price, and the discount percent is taken from darsad1
    // whatever the level.
    if (run.priceCarrying) {
        price = run.carriedPrice;
        percent = goods.value(QStringLiteral("darsad1")).toDouble();
    }
    // Setting 49 decides what the sale price is compared with: at 0 the geyk of the goods row, at
    // 1 the value updatekardex gives for edit_date. With another setting the cost stays zero.
    Money cost;
    if (setting(49).trimmed() == QLatin1String("0"))
        cost = SqlValues::moneyOrZero(goods.value(QStringLiteral("geyk")));
    else if (setting(49).trimmed() == QLatin1String("1"))
        cost = SqlValues::moneyOrZero(SqlRun::scalar(
            db, QStringLiteral("SELECT gey FROM updatekardex(?, ?, '4') LIMIT 1"), {code, edit_date}));
    if (Permissions::allowed(735) && price <= Money()) {
        tell(QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0);
        return Refusal::stop();
    }
    // A warning only; the entry goes on. A price of 900 against a cost of 1000 reports a
    // difference of 100.
    if (price < cost)
        tell(QStringLiteral("قيمت فروش كمتر از قيمت خريد مي باشد  « ") + grouped(cost - price)
                 + QStringLiteral("»  کمتر از قيمت خريد "),
             2);
    // For this software type the percent comes from bookDiscountKind and not from the price level.
    // Kind 0 gives none, kind 3 the amount in takhsabet and kind 2 darfm; the rest give darfn, as
    // does kind 3 with an empty takhsabet.
    if (session().SoftwareType == 6)
        percent = bookDiscountKind == 0 ? 0
                  : bookDiscountKind == 3 && !takhsabet.trimmed().isEmpty() ? amountOf(takhsabet).toString().toDouble()
                  : bookDiscountKind == 2                               ? goods.value(QStringLiteral("darfm")).toDouble()
                                                                         : goods.value(QStringLiteral("darfn")).toDouble();
    // The whole line is priced again at the price found now, while customer covers this scan
    // alone. With 3 on the line, 1 scanned and a price of 100, mabkolLine is 400 and customer 100.
    const Money mabkolLine = run.mabkolLine = PriceLevels::times(meg, price);
    run.customer = PriceLevels::times(run.readQty, price);
    const bool amountCounts = AdditionRules::lineAmountDiscountCounts(session().SoftwareType, settingOn(342));
    // The percent (a float) is cast to numeric before it multiplies the amount.
    const Money percentAmount = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT round(?::numeric * ?::double precision::numeric / 100, 4)"),
        {SqlValues::bind(mabkolLine), percent}));
    // One discount applies, not both. An amount discount already on the line wins where such
    // discounts count; otherwise the percent is used.
    run.khales = amountCounts && amountDiscount > Money() ? (mabkolLine - amountDiscount).roundHalfEven(2)
                                                                  : (mabkolLine - percentAmount).roundHalfEven(2);
    return Refusal::goOn();
}

// Stock: against what this invoice takes of the goods from the warehouse with this line.
Tfactor::Refusal Tfactor::barcodeStock(BarcodeRun &run)
{
    QSqlDatabase &db = run.db;
    const int warehouse = run.warehouse;
    const QString &name = run.name;
    const Money stock = run.stockIn(warehouse, number());
    // taken() already includes the line the scan adds to, so its old quantity is taken out before
    // the new one goes in. With 5 taken, 3 of them on that line, and 1 scanned, it is 5 - 3 + 4 =
    // 6.
    const Money needed = run.taken(warehouse) - (run.id > 0 ? run.existingMeg : Money()) + run.meg;
    const Money shortfall = needed - stock;
    const QString warehouseName =
        SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse}).toString();
    if (Permissions::allowed(246)) {
        // Under permission 246 the shortage is looked at only while the warehouse box is shown.
        // Permission 142 asks for the message and 144 lets the shortage through; without 144 the
        // message appears in any case, followed by the refusal.
        if (shown(QStringLiteral("edtcodanbar")) && shortfall > Money()
            && (Permissions::allowed(142) || !Permissions::allowed(144))) {
            tell(QStringLiteral("موجودي     «") + name + QStringLiteral("»   در   «") + warehouseName
                     + QStringLiteral("»   «") + stock.toString() + QStringLiteral("»   است "),
                 2);
            if (!Permissions::allowed(144)) {
                tell(QStringLiteral("امکان ثبت موجودی منفی وجود ندارد"), 2);
                return Refusal::stop();
            }
        }
    } else if (shortfall > Money()) {
        // Here the message depends on 142 alone, so a user with neither 142 nor 144 is stopped
        // without a stock message from this step.
        if (Permissions::allowed(142))
            tell(QStringLiteral("موجودي ") + name + QStringLiteral(" در انبار ") + shortfall.toString()
                     + QStringLiteral(" - است "),
                 2);
        if (!Permissions::allowed(144))
            return Refusal::stop();
    }
    return Refusal::goOn();
}

// The line written once, complete; the marketer's share, the box emptied, additions ticked.
void Tfactor::barcodeWritten(BarcodeRun &run)
{
    QSqlDatabase &db = run.db;
    const QVariantMap &goods = run.goods;
    const int code = run.code, id = run.id;
    const QString &name = run.name, &text = run.text;
    QString comment = name;
    if (Permissions::allowed(444))
        comment = QStringLiteral("کد کالا (") + QString::number(code) + QStringLiteral(") ") + name;
    // The order has to match both the SET list and the markers of the INSERT below, since the two
    // statements share these values. The UPDATE adds the id at the end for its WHERE.
    const QVariantList values = {code, comment, text, run.warehouse, goods.value(QStringLiteral("darvizit")).toDouble(),
                                 run.meg.toString().toDouble(), SqlValues::bind(run.price), run.percent, SqlValues::bind(run.mabkolLine),
                                 SqlValues::bind(run.customer), SqlValues::bind(run.khales)};
    // takhmab is not among the columns set, so a line that is added to keeps its amount discount,
    // which barcodePrice has already used for khales.
    const QString set = QStringLiteral(
        "iskala = 1, kalacode = ?, kalacomment = ?, barcode = ?, anbarcode = ?, visitordar = ?, meg = ?, "
        "gey = ?::numeric, takhdar = ?, mabkol = ?::numeric, customer = ?::numeric, khales = ?::numeric");
    bool written = false;
    if (id > 0) {
        written = SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET %1 WHERE id = ?").arg(set), values + QVariantList{id});
    } else {
        // The new id is taken inside the same statement as the largest plus one; an empty table
        // gives 1. A new line starts with no amount discount.
        written = SqlRun::exec(
            db,
            QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, barcode, anbarcode, visitordar, "
                           "meg, gey, takhdar, mabkol, customer, khales, takhmab) SELECT COALESCE(max(id), 0) + 1, 1, ?, ?, "
                           "?, ?, ?, ?, ?::numeric, ?, ?::numeric, ?::numeric, ?::numeric, 0 FROM tmp_factordtl"),
            values);
    }
    if (written && session().SoftwareType == 6) {
        // Zero when the goods item was found by its code, because that lookup has no codeshakhs;
        // the CASE below then leaves the comment alone.
        const int owner = goods.value(QStringLiteral("codeshakhs")).toInt();
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_factordtl SET codepamani = ?, barcodepamani = ?, comment = "
                                    "CASE WHEN ? > 0 THEN trim(? || ' ' || ?) ELSE comment END WHERE kalacode = ? "
                                    "AND id = (SELECT max(id) FROM tmp_factordtl WHERE kalacode = ?)"),
                     {owner, goods.value(QStringLiteral("barcod")), owner, name, text, code, code});
    }
    // Read after the line is written, so that the line counts in the marketer's share. A line of
    // 370 net at 2 percent adds 7.4.
    const Money marketer = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT COALESCE(sum(round(visitordar::numeric * khales / 100, 4)), 0) FROM tmp_factordtl "
                           "WHERE visitordar > 0")));
    marketerFromLines(marketer);
    Barcode.clear();
    // A taxable item scanned onto an invoice whose additions box is shown but unticked ticks it,
    // and the click builds the additions for every line.
    if (written && goods.value(QStringLiteral("taxrtno")).toDouble() > 0 && shown(QStringLiteral("ezafat_ch")) && !ezafat_ch) {
        // The flag is set by hand because the handler is called directly, with no real click to
        // tick the box.
        ezafat_ch = true;
        ezafat_chClick();
    }
}
