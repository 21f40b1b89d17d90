// The goods line's prices: the price levels in the price box, the buyer's last purchase and the
// item's last sale, purchase price and average cost (F4, F5), the currency price and rate, and
// the term price.
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/Lookups.h"
#include "core/values/Amounts.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

namespace {

// Unreadable or empty text counts as zero, which the callers treat as no price.
Money priceAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

// If grouping the digits throws, the plain amount is shown instead, so a formatting failure does
// not stop the editor.
QString priceGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// Position is level minus one: level 1 is gey and level 5 is gey5. The price box is filled in this
// order and gey_Select turns the position back into a level, so the order must not change.
const char *const kPriceLevelColumns[] = {"gey", "geycf", "gey3", "gey4", "gey5"};

}

// Rebuilds the five prices from the loaded goods, chooses one unless the present price may stay,
// and then fixes how the box can be used.
void Tlist_kala::FillPriceList()
{
    gey_Items.clear();
    for (const char *column : kPriceLevelColumns)
        gey_Items << priceGrouped(SqlValues::moneyOrZero(tblkala.value(QString::fromLatin1(column))));
    gey_Style = PriceBox::DropDown;
    // The price is kept only if it is not zero and both the buyer and the goods are unchanged; a
    // change in either selects the invoice's level again.
    const bool keep = !priceAmountOf(gey_).isZero() && invoice.cod_n.trimmed() == PriceListBuyer
                      && cod_k.trimmed() == LastLineGoodsCode;
    if (!keep) {
        const int level = invoice.priceLevel;
        // Brings the level into the list: 0 selects the first price, 3 the third and 9 the fifth.
        gey_Select(level < 1 ? 0 : std::min(level, 5) - 1);
        PriceListBuyer = invoice.cod_n.trimmed();
    }
    // 1535 is read as stored: set, the price is not typed.
    const bool typing = Permissions::allowed(256), locked = Permissions::flag(1535);
    // With neither 256 nor 1535 the user picks from the list; with both, the list goes and the
    // price is typed. With 256 alone the drop-down stays. With 1535 alone it also stays, but the
    // layout table has disabled the box.
    if (!typing && !locked) {
        gey_Style = PriceBox::PickOnly;
        setEnabled(QStringLiteral("gey_"), true);
    } else if (typing && locked) {
        gey_Items.clear();
        gey_Style = PriceBox::PlainEdit;
    }
    // Remembers the price before any term charge. CalcTermPrice starts from it each time, so
    // changing the term does not add a charge on top of the last one.
    if (shown(QStringLiteral("pnl_sood")))
        soodPrice = gey_;
}

// Takes a zero-based position and stores a one-based level. A position outside the list sets level
// 1 but leaves gey_ unchanged; the line's additions are recalculated either way.
void Tlist_kala::gey_Select(int item)
{
    gey_ItemIndex = item;
    if (item < 0 || item >= gey_Items.size()) {
        Label4 = LevelName(1);
        gey_index = 1;
    } else {
        Label4 = LevelName(item + 1);
        gey_index = item + 1;
        gey_ = gey_Items.at(item);
    }
    RecalcLineEzafat();
}

// Shows the buyer's last purchase of the goods and the latest price to anyone, and may take the
// former as the line's price.
void Tlist_kala::ShowLastSale()
{
    if (goodsCode() < 1) {
        Label3.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    const int buyer = invoice.cod_n.trimmed().isEmpty() ? -1000 : invoice.cod_n.trimmed().toInt();
    // The invoice's own number is excluded from both searches, so its lines do not count as the
    // previous sale.
    const qint64 number = invoice.numfactor.trimmed().toLongLong();
    // The buyer's newest line of the goods on another invoice, and the goods' newest price to anyone.
    SqlRun::exec(q,
                 QStringLiteral(
                     "SELECT COALESCE(b.date1, ''), COALESCE(b.gey, 0), COALESCE(b.tol, 0), "
                     "COALESCE((SELECT l.gey FROM facto l JOIN fact h ON h.numfact = l.numfact WHERE l.codekala = ? "
                     "  AND l.numfact <> ? ORDER BY h.date1 DESC, l.numfact DESC, l.radif DESC LIMIT 1), 0) "
                     "FROM (SELECT 1) one LEFT JOIN LATERAL (SELECT h.date1, l.gey, l.tol FROM fact h "
                     "  JOIN facto l ON l.numfact = h.numfact WHERE h.codename = ? AND h.numfact <> ? AND l.codekala = ? "
                     "  ORDER BY h.date1 DESC, h.numfact DESC, l.radif DESC LIMIT 1) b ON true"),
                 {goodsCode(), number, buyer, number, goodsCode()});
    if (!q.next())
        return;
    // The query starts from a single constant row with a left join, so it returns a row even
    // without an earlier purchase. The empty date, not a missing row, tells that there was none.
    const QString date = q.value(0).toString().trimmed();
    if (date.isEmpty())
        return;
    const Money price = SqlValues::moneyOrZero(q.value(1));
    const double tol = q.value(2).toDouble();
    Label3 = date;
    if (price > Money())
        Label3 += QStringLiteral(" ") + priceGrouped(price);
    // In trades 3, 4, 8 and 16 tol holds the line's size or box count, so it is shown as a
    // discount percentage only in the others.
    if (tol > 0 && session().SoftwareType != 3 && session().SoftwareType != 4 && session().SoftwareType != 8 && session().SoftwareType != 16)
        Label3 += QStringLiteral(" ، تخفيف : ") + QString::number(tol, 'g', 15) + QStringLiteral("%");
    Label31 = priceGrouped(SqlValues::moneyOrZero(q.value(3)));
    // With flag 147 the buyer's last price replaces the one chosen by level, and the caption says
    // so instead of naming a level.
    if (Permissions::allowed(147)) {
        gey_ = priceGrouped(price);
        Label4 = QStringLiteral("آخرين قيمت");
    }
}

void Tlist_kala::F4Click()
{
    if (Permissions::allowed(986))
        setShown(QStringLiteral("Label2"), !shown(QStringLiteral("Label2")));
}

void Tlist_kala::F5Click()
{
    if (!Permissions::allowed(454) || !shown(QStringLiteral("Label17")) || !shown(QStringLiteral("Label8")) || goodsCode() < 1)
        return;
    // The text for no purchase is set first and replaced only when the query returns a price that
    // is not null.
    Label8 = QStringLiteral("خريد نداشته");
    QSqlDatabase db = connection();
    // The stock card's cost walk is read, not kept.
    Transaction tx(db);
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT gey FROM updatekardex(?, ?, '4') LIMIT 1"), {goodsCode(), invoice.edit_date})
        && q.next() && !q.value(0).isNull())
        Label8 = priceGrouped(SqlValues::moneyOrZero(q.value(0)));
    tx.rollback();
}

// Takes the currency price from the price level set in definearz. Level 4 reads gey4; levels 1 and
// 2, or no level, leave the box as it is. The conversion runs in each case.
void Tlist_kala::DefaultCurrencyPrice()
{
    if (!shown(QStringLiteral("Dolar_Gey_EDT")))
        return;
    QSqlDatabase db = connection();
    const int level = SqlRun::scalar(db, QStringLiteral("SELECT level_price FROM definearz WHERE level_price > 0 ORDER BY id LIMIT 1"))
                          .toInt();
    if (level >= 3 && level <= 5)
        Dolar_Gey_EDT = SqlValues::moneyOrZero(tblkala.value(QString::fromLatin1(kPriceLevelColumns[level - 1]))).toString();
    Dolar_Gey_EDTExit();
}

// Converts the currency price into the line's price. A hidden box or a price that is not positive
// leaves gey_ alone.
void Tlist_kala::Dolar_Gey_EDTExit()
{
    if (!shown(QStringLiteral("Dolar_Gey_EDT")) || priceAmountOf(Dolar_Gey_EDT) <= Money())
        return;
    // The rate may carry more decimals than an amount: the product is taken in numeric.
    QSqlDatabase db = connection();
    // A blank rate is sent as "0" because the database cannot cast empty text to numeric. For
    // 12.50 at 61234.5 the product is 765431.25, stored as 765431, or with its decimals when
    // setting 698 is on.
    const QVariant price = SqlRun::scalar(db, QStringLiteral("SELECT round(?::numeric * ?::numeric, ?)"),
                                          {priceAmountOf(Dolar_Gey_EDT).toString(), TAmounts::ada2(ArzToRial).isEmpty()
                                                                                         ? QStringLiteral("0")
                                                                                         : TAmounts::ada2(ArzToRial),
                                           settingOn(698) ? 4 : 0});
    if (price.isValid())
        gey_ = priceGrouped(SqlValues::moneyOrZero(price));
}

void Tlist_kala::ArzToRialChange()
{
    const QString plain = TAmounts::ada2(ArzToRial);
    bool number = false;
    plain.toDouble(&number);
    // Only the whole part is regrouped; the point and the digits after it are put back as typed.
    // In 61234.50 the 61234 is grouped and ".50" stays, so the zero is not lost. Text that is not
    // a number is left alone.
    if (number) {
        const int point = plain.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? plain : plain.left(point);
        ArzToRial = priceGrouped(priceAmountOf(whole)) + (point < 0 ? QString() : plain.mid(point));
    }
    // With IsEdit set, a change of rate does not recalculate the price.
    if (!IsEdit && shown(QStringLiteral("Dolar_Gey_EDT")) && priceAmountOf(Dolar_Gey_EDT) > Money())
        Dolar_Gey_EDTExit();
}

// Works only with the term panel shown. It asks the database for the invoice date moved on by the
// term, then reprices the line.
void Tlist_kala::edtmodatChange()
{
    if (!shown(QStringLiteral("pnl_sood")))
        return;
    QSqlDatabase db = connection();
    const QVariant date = SqlRun::scalar(db, QStringLiteral("SELECT increment_date(?, ?)"),
                                         {invoice.edit_date, int(priceAmountOf(edtmodat).whole())});
    // If no date comes back, the earlier settlement date stays.
    if (date.isValid())
        edit_dateTasvie = date.toString();
    CalcTermPrice();
}

// Charges the rate once per unit of term on the base, without compounding: base 1000, rate 2 and
// term 3 give 2% of 3000, so 1060. A term of 0, or a blank one, restores the base. In other cases,
// such as a missing rate with a positive term, gey_ keeps its value.
void Tlist_kala::CalcTermPrice()
{
    const Money rate = priceAmountOf(sood_edt), base = priceAmountOf(soodPrice);
    const qint64 term = priceAmountOf(edtmodat).whole();
    if (rate > Money() && base > Money() && term > 0)
        gey_ = (LineAmounts::percentOf(base * term, rate) + base).toString();
    else if (term == 0 && base > Money())
        gey_ = soodPrice.trimmed();
}
