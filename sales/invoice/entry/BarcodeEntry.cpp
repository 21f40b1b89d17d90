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
#include "sales/invoice/entry/PriceLevelChoice.h"
#include "sales/invoice/entry/ScaleTickets.h"
#include "goods/SelectScale_unt.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {
const QString kBarcodeNotRegistered = QStringLiteral("!!! كالاي با اين باركد ثبت نشده است");
const QString kBarcodeNoGoods = QStringLiteral("کالايي با اين بارکد وجود ندارد");
const QString kUnitCount = QStringLiteral("عدد");

const QString kGoodsColumns = QStringLiteral(
    "k.code, k.name, k.ekh, v.name AS unitname, k.gey, k.geycf, k.gey3, k.gey4, k.gey5, k.darsad1, k.darsad2, "
    "k.darsad3, k.darsad4, k.darsad5, k.geyk, COALESCE(k.darvizit, 0) AS darvizit, COALESCE(k.darfn, 0) AS darfn, "
    "COALESCE(k.darfm, 0) AS darfm, COALESCE(k.taxrtno, 0) AS taxrtno");

QVariantMap firstGoodsRow(QSqlQuery &q)
{
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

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
    if (unit.trimmed() == kUnitCount || quantity.contains(QLatin1Char('.')) || quantity.size() <= 2)
        return quantity;
    return quantity.left(2) + QLatin1Char('.') + quantity.mid(2);
}

Money quantityOf(const QString &text) { return Money::parse(text).value_or(Money()); }
}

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
    sabtbarcode();
    mohasebetakhfif();
    SetSeprator();
    test_save = false;
    emit changed();
}

void Tfactor::sabtbarcode()
{
    const QString text = Barcode.trimmed();
    const auto clearBox = [this] { Barcode.clear(); };
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي کد شخص را مشخص نماييد"), 1);
        if (formPanelEnabled())
            focus(QStringLiteral("cod_n"));
        return;
    }
    TTSelectedSavle scale;
    TSelectScale_frm::GetScaleNumber(false, scale);
    if (scale.isactiveScale) {
        TSelectScale_frm::GetScaleNumber(true, scale);
        if (scale.idSacle.trimmed().isEmpty()) {
            tell(QStringLiteral("ترازویی انتخاب  نشده است"), 1);
            return;
        }
        str_scale = scale.idSacle.trimmed();
        SelectedScaleCode = QString::number(str_scale.toInt() + 1);
        const int type = str_scale.toInt();
        if (type == 10 || type == 9 || type == 8 || type == 5 || (type == 3 && text.size() == 26)) {
            ScaleTickets::read(*this, type, text, scale);
            return;
        }
    }

    QSqlDatabase db = connection();
    QVariantMap goods;
    QString quantity = QStringLiteral("1");
    bool priceCarrying = false;
    Money carriedPrice;
    const bool contains = setting(515).trimmed() == QLatin1String("1");
    if (setting(419).trimmed() == QLatin1String("1")) {
        bool nOk = false;
        const int n = setting(530).trimmed().toInt(&nOk);
        // More positions than a format row has cannot be read.
        if (!nOk || n > BarcodeFormat::kMaxPositions || n < 0) {
            tell(BarcodeFormat::settingsErrorText(), 1);
            return;
        }
        const bool combined = setting(423).trimmed() == QLatin1String("1");
        if (combined)
            goods = extraBarcode(db, text, contains);
        if (goods.isEmpty()) {
            if (combined && text.size() < n) {
                tell(kBarcodeNoGoods, 1);
                return;
            }
            if (!combined && text.size() < n) {
                tell(QStringLiteral("کاربر گرامي طول بارکد نمي تواند کمتر از ") + QString::number(n)
                         + QStringLiteral(" رقم باشد"),
                     1);
                clearBox();
                return;
            }
            const QString set = setting(420).trimmed();
            bool setOk = false;
            const int setNumber = set.toInt(&setOk);
            if (set.isEmpty() || set == QLatin1String("0")) {
                tell(QStringLiteral("کاربر گرامي تنظیمات بارکد انجام نشده است."), 1);
                return;
            }
            if (!setOk) {
                tell(BarcodeFormat::settingsErrorText(), 1);
                return;
            }
            const BarcodeFormat::Reading reading = BarcodeFormat::read(BarcodeFormat::rowsOf(db, setNumber), text, n);
            if (!reading.message.isEmpty()) {
                tell(reading.message, 1);
                clearBox();
                focus(QStringLiteral("Barcode"));
                return;
            }
            goods = goodsByCode(db, reading.goodsCode);
            if (goods.isEmpty()) {
                tell(kBarcodeNotRegistered, 1);
                clearBox();
                return;
            }
            // A quantity part that is not a number gives no line.
            if (!barcodeDigitsOnly(reading.quantity)) {
                tell(BarcodeFormat::invalidText(), 1);
                clearBox();
                return;
            }
            quantity = reading.quantity;
        }
    } else {
        const QString carrier = setting(588).trimmed();
        if (!carrier.isEmpty() && carrier != QLatin1String("0") && text.startsWith(QLatin1String("000"))) {
            goods = goodsByCode(db, carrier);
            priceCarrying = true;
            carriedPrice = Money::fromWhole(text.toLongLong() / 10 * 10);
        } else {
            goods = extraBarcode(db, text, contains);
        }
        if (goods.isEmpty()) {
            tell(kBarcodeNotRegistered, 1);
            clearBox();
            return;
        }
    }
    if (goods.value(QStringLiteral("goods")).isNull()) {
        tell(kBarcodeNoGoods, 1);
        return;
    }
    const int code = goods.value(QStringLiteral("goods")).toInt();
    const QString name = goods.value(QStringLiteral("name")).toString();
    const QString unit = goods.value(QStringLiteral("unitname")).toString();
    const QString read = withUnitPoint(quantity, unit);
    const Money readQty = quantityOf(read);

    // Warehouse of the line.
    const auto stockIn = [&](int warehouse) {
        return SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT round((COALESCE(sum(megv), 0) - COALESCE(sum(megs), 0))::numeric, 4) FROM kardex_an "
                           "WHERE codekala = ? AND codanbar = ? AND NOT COALESCE(va = 's' AND numfk = ?, false)"),
            {code, warehouse, number()}));
    };
    // What this invoice already takes of the goods item from a warehouse.
    const auto taken = [&](int warehouse) {
        return SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT round(COALESCE(sum(meg), 0)::numeric, 4) FROM tmp_factordtl "
                           "WHERE kalacode = ? AND anbarcode = ? AND iskala = 1"),
            {code, warehouse}));
    };
    const bool merging = setting(589).trimmed() != QLatin1String("1");
    int warehouse = 1;
    if (Permissions::allowed(721)) {
        const QVariant store =
            SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUser.Code});
        warehouse = store.isNull() || !store.isValid() ? 1 : store.toInt();
    } else if (settingOn(495)) {
        const int fixed = setting(33).trimmed().toInt();
        if (fixed != 0 && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {fixed}).isValid()) {
            warehouse = fixed;
        } else {
            QSqlQuery w(db);
            SqlRun::exec(w,
                         QStringLiteral("SELECT codanbar FROM kardex_an WHERE codekala = ? AND codanbar IS NOT NULL "
                                        "GROUP BY codanbar HAVING round((COALESCE(sum(megv), 0) - "
                                        "COALESCE(sum(megs), 0))::numeric, 3) > 0 ORDER BY codanbar"),
                         {code});
            int chosen = 0;
            // The first warehouse that holds what the invoice takes of the goods with this line.
            while (w.next()) {
                const int candidate = w.value(0).toInt();
                if (candidate != 0 && stockIn(candidate) >= taken(candidate) + readQty) {
                    chosen = candidate;
                    break;
                }
                if (merging)
                    break;
            }
            if (chosen == 0) {
                tell(QStringLiteral("موجودي  در انبار  - است "), 2);
                if (!Permissions::allowed(144))
                    return;
                chosen = 1;
            }
            warehouse = chosen;
        }
    }
    if (!TStockServices::CheckActiveKala(code, true))
        return;

    // New line or the goods item's line.
    const QString carrier = setting(588).trimmed();
    const bool isCarrier = !carrier.isEmpty() && carrier.toInt() == code;
    QSqlQuery existing(db);
    SqlRun::exec(existing,
                 QStringLiteral("SELECT id, COALESCE(meg, 0), COALESCE(takhmab, 0) FROM tmp_factordtl WHERE kalacode = ? "
                                "ORDER BY id LIMIT 1"),
                 {code});
    int id = 0;
    Money meg = readQty, amountDiscount;
    if (existing.next() && merging && !isCarrier) {
        id = existing.value(0).toInt();
        meg = quantityOf(QString::number(existing.value(1).toDouble(), 'f', 4)) + readQty;
        amountDiscount = SqlValues::moneyOrZero(existing.value(2));
    }

    // Price level and price.
    int level = BuyerPriceLevel;
    if (level >= 0 && Permissions::allowed(1373) && !priceCarrying) {
        if (const std::optional<int> chosen = PriceLevelChoice::choose(*this, code, level, !Permissions::allowed(735)))
            level = *chosen;
    }
    const PriceLevelColumns columns = priceLevelColumns(level);
    Money price = SqlValues::moneyOrZero(goods.value(columns.price));
    double percent = goods.value(columns.percent).toDouble();
    if (priceCarrying) {
        price = carriedPrice;
        percent = goods.value(QStringLiteral("darsad1")).toDouble();
    }
    Money cost;
    if (setting(49).trimmed() == QLatin1String("0"))
        cost = SqlValues::moneyOrZero(goods.value(QStringLiteral("geyk")));
    else if (setting(49).trimmed() == QLatin1String("1"))
        cost = SqlValues::moneyOrZero(SqlRun::scalar(
            db, QStringLiteral("SELECT gey FROM updatekardex(?, ?, '4') LIMIT 1"), {code, edit_date}));
    if (Permissions::allowed(735) && price <= Money()) {
        tell(QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0);
        return;
    }
    if (price < cost)
        tell(QStringLiteral("قيمت فروش كمتر از قيمت خريد مي باشد  « ") + grouped(cost - price)
                 + QStringLiteral("»  کمتر از قيمت خريد "),
             2);
    if (session().SoftwareType == 6)
        percent = bookDiscountKind == 0 ? 0
                  : bookDiscountKind == 3 && !takhsabet.trimmed().isEmpty() ? amountOf(takhsabet).toString().toDouble()
                  : bookDiscountKind == 2                               ? goods.value(QStringLiteral("darfm")).toDouble()
                                                                         : goods.value(QStringLiteral("darfn")).toDouble();
    const Money mabkolLine = PriceLevels::times(meg, price);
    const Money customer = PriceLevels::times(readQty, price);
    const bool amountCounts = AdditionRules::lineAmountDiscountCounts(session().SoftwareType, settingOn(342));
    // The percent (a float) is cast to numeric before it multiplies the amount.
    const Money percentAmount = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT round(?::numeric * ?::double precision::numeric / 100, 4)"),
        {SqlValues::bind(mabkolLine), percent}));
    const Money khales = amountCounts && amountDiscount > Money() ? (mabkolLine - amountDiscount).roundHalfEven(2)
                                                                  : (mabkolLine - percentAmount).roundHalfEven(2);

    // Stock: against what this invoice takes of the goods from the warehouse with this line.
    const Money stock = stockIn(warehouse);
    const Money needed = taken(warehouse) - (id > 0 ? quantityOf(QString::number(existing.value(1).toDouble(), 'f', 4)) : Money())
                         + meg;
    const Money shortfall = needed - stock;
    const QString warehouseName =
        SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse}).toString();
    if (Permissions::allowed(246)) {
        if (shown(QStringLiteral("edtcodanbar")) && shortfall > Money()
            && (Permissions::allowed(142) || !Permissions::allowed(144))) {
            tell(QStringLiteral("موجودي     «") + name + QStringLiteral("»   در   «") + warehouseName
                     + QStringLiteral("»   «") + stock.toString() + QStringLiteral("»   است "),
                 2);
            if (!Permissions::allowed(144)) {
                tell(QStringLiteral("امکان ثبت موجودی منفی وجود ندارد"), 2);
                return;
            }
        }
    } else if (shortfall > Money()) {
        if (Permissions::allowed(142))
            tell(QStringLiteral("موجودي ") + name + QStringLiteral(" در انبار ") + shortfall.toString()
                     + QStringLiteral(" - است "),
                 2);
        if (!Permissions::allowed(144))
            return;
    }

    QString comment = name;
    if (Permissions::allowed(444))
        comment = QStringLiteral("کد کالا (") + QString::number(code) + QStringLiteral(") ") + name;
    const QVariantList values = {code, comment, text, warehouse, goods.value(QStringLiteral("darvizit")).toDouble(),
                                 meg.toString().toDouble(), SqlValues::bind(price), percent, SqlValues::bind(mabkolLine),
                                 SqlValues::bind(customer), SqlValues::bind(khales)};
    const QString set = QStringLiteral(
        "iskala = 1, kalacode = ?, kalacomment = ?, barcode = ?, anbarcode = ?, visitordar = ?, meg = ?, "
        "gey = ?::numeric, takhdar = ?, mabkol = ?::numeric, customer = ?::numeric, khales = ?::numeric");
    bool written = false;
    if (id > 0) {
        written = SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET %1 WHERE id = ?").arg(set), values + QVariantList{id});
    } else {
        written = SqlRun::exec(
            db,
            QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, barcode, anbarcode, visitordar, "
                           "meg, gey, takhdar, mabkol, customer, khales, takhmab) SELECT COALESCE(max(id), 0) + 1, 1, ?, ?, "
                           "?, ?, ?, ?, ?::numeric, ?, ?::numeric, ?::numeric, ?::numeric, 0 FROM tmp_factordtl"),
            values);
    }
    if (written && session().SoftwareType == 6) {
        const int owner = goods.value(QStringLiteral("codeshakhs")).toInt();
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_factordtl SET codepamani = ?, barcodepamani = ?, comment = "
                                    "CASE WHEN ? > 0 THEN trim(? || ' ' || ?) ELSE comment END WHERE kalacode = ? "
                                    "AND id = (SELECT max(id) FROM tmp_factordtl WHERE kalacode = ?)"),
                     {owner, goods.value(QStringLiteral("barcod")), owner, name, text, code, code});
    }
    const Money marketer = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT COALESCE(sum(round(visitordar::numeric * khales / 100, 4)), 0) FROM tmp_factordtl "
                           "WHERE visitordar > 0")));
    marketerFromLines(marketer);
    clearBox();
    // A taxable item scanned onto an invoice whose additions box is shown but unticked ticks it,
    // and the click builds the additions for every line.
    if (written && goods.value(QStringLiteral("taxrtno")).toDouble() > 0 && shown(QStringLiteral("ezafat_ch")) && !ezafat_ch) {
        ezafat_ch = true;
        ezafat_chClick();
    }
}
