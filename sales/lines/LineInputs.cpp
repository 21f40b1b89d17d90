// The goods line's input handlers: quantity and unit conversions, sizes of stone, glass and
// curtains, the price box's keys and exit, the large-unit price, the currency rate and its
// reload, the description list, the conversion goods, the pickers and the order status.
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "core/db/Transaction.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "goods/PriceLevels.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// Blank or unparsable text counts as zero here, so the handlers below test for zero instead of for
// a parse error.
Money inputAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

// Falls back to the plain number when vel1 throws, so a handler still has a figure to show.
QString inputGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// A quantity to `decimals` decimals (0 to 4), halves to even.
QString inputQuantity(Money m, int decimals) { return m.roundHalfEven(std::clamp(decimals, 0, 4)).toString(); }

// Shared by megExit and gey_Change, which both stop before dividing when their divisor is zero.
const QString kZeroDivisor = QStringLiteral("کاربر گرامي مقدار صفر براي تقسيم مجاز نمي باشد");

// value / divisor exact to four decimals, halves to even; the divisor is not 0.
Money inputQuotient(Money value, Money divisor)
{
    // Both raw values carry the scale once, so a bare division would cancel it. Multiplying by
    // kScale first keeps it: 10 / 4 gives 2.5 and not a raw 2. The 128-bit type gives that product
    // room that 64 bits may lack.
    return Money::fromRaw(LineAmounts::divideHalfEven(__int128(value.raw()) * Money::kScale, divisor.raw()));
}

}

// Setting 608 holds the number of decimals; text that is not a number means 0. The value is
// returned unclamped, and inputQuantity limits it to 0 to 4.
int Tlist_kala::quantityDecimals() const
{
    bool ok = false;
    const int n = setting(608).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Spreads a typed quantity over the boxes of the trade, the reverse of meg_edtExit and
// cnt_edtExit. Without a goods code nothing happens. Branches that break go on to
// RecalcLineEzafat, while those that return skip it.
void Tlist_kala::megExit()
{
    if (cod_k.trimmed().isEmpty())
        return;
    // Runs before the trade branches so that the order figures already count the quantity just
    // typed.
    order_edtExit();
    const int decimals = quantityDecimals();
    const Money quantity = inputAmountOf(meg);
    // The floating ratio is fixed at four decimals first, so the arithmetic below runs in Money
    // and not in binary fractions.
    const Money joz = inputAmountOf(QString::number(Joz, 'f', 4));
    switch (session().SoftwareType) {
    case 0:
        // A stored line with serials may not drop below their number: with countserial 5, a
        // quantity of 3 is refused and the stored quantity comes back.
        if (row_.value(QStringLiteral("ser")).toInt() != 0 && quantity < Money::fromWhole(countserial)) {
            tell(QStringLiteral("کاربر گرامی برای این کالا سریال ثبت شده است ، کمتر از تعداد سریالهای ثبت شده نمیتوان وارد کرد!"),
                 1);
            meg = QString::number(row_.value(QStringLiteral("meg")).toDouble(), 'g', 15);
            return;
        }
        break;
    case 1: {
        // With setting 630 at 1, or no ratio, the quantity is not split into large and small
        // units.
        if (setting(630).trimmed() == QLatin1String("1") || joz.isZero())
            return;
        const Money large = inputAmountOf(meg_edt), small = inputAmountOf(cnt_edt);
        // Boxes that already add up to the quantity stay as typed. With a ratio of 12, 2 large and
        // 3 small match 27.
        if (PriceLevels::times(large, joz) + small == quantity)
            return;
        // The small count already typed is taken off before dividing. With a ratio of 12, 6 small
        // and a new quantity of 30, the large count is (30 - 6) / 12 = 2, and the remainder below
        // gives 30 - 24 = 6 small again.
        if (joz >= Money::fromWhole(1)) {
            const Money units = inputQuotient(quantity - small, joz);
            meg_edt = decimals < 1 ? QString::number(units.whole()) : inputQuantity(units, decimals);
        } else {
            // With a ratio below one the small count is ignored and the large count is rounded to
            // a whole number: 3 at a ratio of 0.5 gives 6.
            meg_edt = inputQuotient(quantity, joz).roundHalfEven(0).toString();
        }
        // The second test matters for ratios below one: a quantity of 3 with a large count of 6
        // has no remainder to show, so the small count becomes 0.
        if (quantity > joz && quantity > inputAmountOf(meg_edt))
            cnt_edt = inputQuantity(quantity - PriceLevels::times(inputAmountOf(meg_edt), joz), decimals);
        else
            cnt_edt = QStringLiteral("0");
        break;
    }
    case 2:
        if (joz > Money())
            meg_edt = inputQuantity(inputQuotient(quantity, joz).roundHalfEven(3), decimals);
        break;
    case 3:
    case 4: {
        const Money width = inputAmountOf(arzs_edt), count = inputAmountOf(cnt_edt);
        // Length is worked out only while it is still zero, so a typed length is kept. A quantity
        // of 12 with width 2 and count 3 gives 12 / 2 / 3 = 2. The tests on width and count also
        // keep both divisors above zero.
        if (inputAmountOf(tol_edt).isZero() && width > Money() && count > Money())
            tol_edt = inputGrouped(inputQuotient(inputQuotient(quantity, width), count).roundHalfAwayFromZero(3));
        break;
    }
    case 7:
        // The full weight follows from the empty one plus the quantity. The next step gives
        // empty_edt the same value back as a plain number, so a blank box turns into a zero.
        full_edt = (inputAmountOf(empty_edt) + quantity).toString();
        empty_edt = (inputAmountOf(full_edt) - quantity).toString();
        break;
    case 14:
        if (shown(QStringLiteral("mabkol_edt")) && mabkol_edt.trimmed() > QLatin1String("0")) {
            // The total is the fixed figure here and the unit price follows from it: 1000 over a
            // quantity of 4 gives 250. A zero quantity stops with the message and leaves the price
            // as it was.
            if (quantity.isZero()) {
                tell(kZeroDivisor, 1);
                return;
            }
            gey_ = inputGrouped(inputQuotient(inputAmountOf(mabkol_edt), quantity).roundHalfEven(0));
        }
        break;
    default:
        break;
    }
    RecalcLineEzafat();
}

// Builds the quantity from the large-unit box. For type 1 the small count is added: 2 large at a
// ratio of 12 plus 3 gives 27. For type 2 a zero ratio or a zero large quantity leaves meg alone.
void Tlist_kala::meg_edtExit()
{
    // Must come before the boxes are read: it reloads Joz from the goods record, and for type 2
    // without a ratio it clears meg_edt.
    LoadUnitRatios();
    const Money joz = inputAmountOf(QString::number(Joz, 'f', 4));
    const Money large = inputAmountOf(meg_edt);
    if (session().SoftwareType == 1) {
        meg = inputQuantity(PriceLevels::times(large, joz) + inputAmountOf(cnt_edt), quantityDecimals());
        // Moves on only if the focus is still in this box, so a focus set elsewhere is respected.
        if (focused == QLatin1String("meg_edt"))
            focused = QStringLiteral("meg");
    } else if (session().SoftwareType == 2 && joz > Money() && large > Money()) {
        meg = inputQuantity(PriceLevels::times(large, joz), quantityDecimals());
    }
}

// Works out the quantity from the count box, which means something different in each trade: small
// units, number of pieces, or the weight to be taken off.
void Tlist_kala::cnt_edtExit()
{
    if (cnt_edt.trimmed().isEmpty())
        cnt_edt = QStringLiteral("0");
    const int decimals = quantityDecimals();
    if (session().SoftwareType == 1 && setting(630).trimmed() != QLatin1String("1")) {
        const Money joz = inputAmountOf(QString::number(Joz, 'f', 4));
        meg = inputQuantity(PriceLevels::times(inputAmountOf(meg_edt), joz) + inputAmountOf(cnt_edt), decimals);
    } else if (session().SoftwareType == 3 || session().SoftwareType == 4) {
        // With the Mohit_chb box ticked and masahat on show, that figure becomes the quantity and
        // the dimensions are not multiplied.
        if (shown(QStringLiteral("masahat")) && Mohit_chb)
            meg = masahat;
        else {
            Money area = PriceLevels::times(PriceLevels::times(inputAmountOf(tol_edt), inputAmountOf(arzs_edt)),
                                            inputAmountOf(cnt_edt));
            // Setting 76 divides the product by 100: length 200, width 3 and count 2 make 1200,
            // stored as 12.
            if (setting(76).trimmed() == QLatin1String("1"))
                area = inputQuotient(area, Money::fromWhole(100));
            meg = inputQuantity(area, decimals);
        }
        // A complete line goes straight on to its price, in currency for a currency invoice. If
        // the count or the resulting quantity is zero, the user is sent to the quantity instead.
        const bool counted = !inputAmountOf(cnt_edt).isZero() && !inputAmountOf(meg).isZero();
        focus(counted ? (invoice.currencyInvoice ? QStringLiteral("Dolar_Gey_EDT") : QStringLiteral("gey_"))
                      : QStringLiteral("meg"));
    } else if (session().SoftwareType == 16) {
        const Money boxes = inputAmountOf(tol_edt), boxesWeight = inputAmountOf(cnt_edt);
        // For type 16 the boxes' average weight goes to arzs_edt and the net weight to meg. With
        // 10 boxes weighing 30, a total of 500 and a pallet of 20, the average is 3 and the net is
        // 500 - 20 - 30 = 450.
        if (boxes > Money() && boxesWeight > Money())
            arzs_edt = inputQuantity(inputQuotient(boxesWeight, boxes), decimals);
        meg = inputQuantity(inputAmountOf(WeightKol) - inputAmountOf(PaletWeightKol) - boxesWeight, decimals);
    }
}

// Recomputes the quantity as length times width times count for types 3 and 4. A count of zero or
// less leaves meg unchanged, so a quantity typed by hand survives.
void Tlist_kala::CalcStoneArea()
{
    if ((session().SoftwareType != 3 && session().SoftwareType != 4) || inputAmountOf(cnt_edt) <= Money())
        return;
    const Money area = PriceLevels::times(PriceLevels::times(inputAmountOf(tol_edt), inputAmountOf(arzs_edt)),
                                          inputAmountOf(cnt_edt));
    // Two roundings in a row: first to the configured decimals, then to at most three. With four
    // decimals configured, 1.2345 passes the first and becomes 1.235 in the second, because halves
    // go away from zero there.
    meg = area.roundHalfEven(std::clamp(quantityDecimals(), 0, 4)).roundHalfAwayFromZero(3).toString();
}

// Charges curtains by area with minimum sizes. The minimums apply to one piece, and the count is
// multiplied in at the end.
void Tlist_kala::CalcCurtainArea()
{
    if (session().SoftwareType != 8)
        return;
    Money l = inputAmountOf(tol_edt), w = inputAmountOf(arzs_edt), c = inputAmountOf(cnt_edt);
    // With nothing entered the quantity is zero; without this exit the substitution below would
    // turn three blanks into ones and charge for them.
    if (l.isZero() && w.isZero() && c.isZero()) {
        meg = QStringLiteral("0");
        return;
    }
    // Remembered before zeros become ones, since afterwards a missing width could not be told from
    // a width of 1.
    const bool width = !w.isZero();
    const Money one = Money::fromWhole(1), oneHalf = *Money::parse(u"1.5"), two = Money::fromWhole(2);
    // A missing measure counts as 1, so it does not wipe out the product.
    for (Money *m : {&l, &w, &c})
        if (m->isZero())
            *m = one;
    Money a;
    // Without a width the length is charged with 0.05 added: length 2 and count 3 give 2.05 * 3 =
    // 6.15. The 1.5 formula charges at least 1.5 a piece. Otherwise length counts as at least 1.5,
    // width as at least 1 and the piece as at least 2, so 1.2 by 1.1 becomes 1.65 and is charged
    // as 2.
    if (!width)
        a = l + *Money::parse(u"0.05");
    else if (formul_cmb == QStringLiteral("فرمول 1.5"))
        a = std::max(PriceLevels::times(l, w), oneHalf);
    else
        a = std::max(PriceLevels::times(std::max(l, oneHalf), std::max(w, one)), two);
    meg = PriceLevels::times(a, c).roundHalfEven(3).toString();
}

// Tells whether the price box accepts a key. Permission 256 is needed for typing at all. A
// currency invoice refuses just a second decimal point; otherwise digits and backspace (character
// 8) pass, so no fraction can be typed.
bool Tlist_kala::gey_KeyPress(QChar key) const
{
    if (!Permissions::allowed(256))
        return false;
    if (invoice.currencyInvoice)
        return !(key == QLatin1Char('.') && gey_.contains(QLatin1Char('.')));
    return key.isDigit() || key == QChar(8);
}

// Adds three zeros for plus and two otherwise, so 25 becomes 25000 or 2500. A disabled or
// pick-only box is left alone. gey_Change then regroups the text and refreshes the large-unit
// price.
void Tlist_kala::gey_NumpadKey(bool plus)
{
    if (!enabled(QStringLiteral("gey_")) || gey_Style == PriceBox::PickOnly)
        return;
    gey_ = TAmounts::ada2(gey_) + (plus ? QStringLiteral("000") : QStringLiteral("00"));
    gey_Change();
}

void Tlist_kala::gey_Change()
{
    const QString plain = TAmounts::ada2(gey_);
    // Text that does not parse stays as typed, so a half-finished entry is not replaced by zero.
    if (Money::parse(plain))
        gey_ = inputGrouped(inputAmountOf(plain));
    if (session().SoftwareType == 2 && Joz > 0) {
        const Money large = inputAmountOf(meg_edt);
        // A large-unit quantity of 0 cannot carry a price of one large unit.
        if (large.isZero()) {
            tell(kZeroDivisor, 1);
            return;
        }
        // Spreads the line's amount over its large units: a price of 100 for 24 units in 2 large
        // ones gives 1200 for each large unit.
        gey_edt = inputQuotient(PriceLevels::times(inputAmountOf(gey_), inputAmountOf(meg)), large).toString();
    }
}

// Settles the price on leaving the box: it is rounded to four decimals with setting 698 on and to
// whole numbers otherwise, and the currency price and the total follow from the rounded figure.
void Tlist_kala::gey_Exit()
{
    const bool fourDecimals = settingOn(698);
    if (!gey_edt.trimmed().isEmpty())
        gey_edt = inputGrouped(inputAmountOf(gey_edt));
    if (gey_.trimmed().isEmpty()) {
        gey_ = QStringLiteral("0");
    } else {
        const Money price = inputAmountOf(gey_).roundHalfEven(fourDecimals ? 4 : 0);
        gey_ = inputGrouped(price);
        const QString rate = TAmounts::ada2(ArzToRial);
        if (shown(QStringLiteral("Dolar_Gey_EDT")) && inputAmountOf(rate) > Money()) {
            // Rates carry up to ten decimals: the currency price is taken in numeric.
            QSqlDatabase db = connection();
            QSqlQuery q(db);
            SqlRun::exec(q,
                         QStringLiteral("SELECT round(?::numeric * ?::numeric, 4) <> ?::numeric, round(?::numeric / ?::numeric, 7)"),
                         {inputAmountOf(Dolar_Gey_EDT).toString(), rate, price.toString(), price.toString(), rate});
            // The currency price is replaced only when it no longer yields the price. At a rate of
            // 50000, 2.5 stays for a price of 125000, but a price of 130000 changes it to 2.6.
            if (q.next() && q.value(0).toBool())
                Dolar_Gey_EDT = q.value(1).toString();
        }
    }
    if (session().SoftwareType == 14 && shown(QStringLiteral("mabkol_edt")))
        mabkol_edt = inputGrouped(PriceLevels::times(inputAmountOf(gey_), inputAmountOf(meg)).roundHalfEven(0));
    RecalcLineEzafat();
}

// Turns the price of a large unit into the unit price: 1200 at a ratio of 12 gives 100. A blank or
// zero entry leaves gey_ as it stands. The ratios are reloaded first because that may also clear
// gey_edt.
void Tlist_kala::gey_edtExit()
{
    LoadUnitRatios();
    const Money large = inputAmountOf(gey_edt);
    if (gey_edt.trimmed().isEmpty())
        gey_edt = QStringLiteral("0");
    if (large > Money() && Joz > 0)
        gey_ = inputGrouped(inputQuotient(large, inputAmountOf(QString::number(Joz, 'f', 4)))
                                .roundHalfEven(settingOn(698) ? 4 : 0));
}

// Offers to store a changed exchange rate, then lets Dolar_Gey_EDTExit carry on. A zero rate or a
// failed save returns before that step.
void Tlist_kala::ArzToRialExit()
{
    const QString rate = TAmounts::ada2(ArzToRial);
    QSqlDatabase db = connection();
    const QVariant stored = SqlRun::scalar(db, QStringLiteral("SELECT gheymat FROM definearz WHERE id = ?"), {Arz_CMB});
    // Nothing is asked when the currency has no record, the rate is blank or its text equals the
    // stored one.
    if (stored.isValid() && !rate.isEmpty() && rate != TAmounts::ada2(stored.toString())) {
        // Zero has to be stopped here because the update below divides 1 by the rate.
        if (inputAmountOf(rate).isZero()) {
            tell(QStringLiteral("کاربر گرامي نرخ ارز نمي تواند صفر باشد"), 1);
            focus(QStringLiteral("ArzToRial"));
            return;
        }
        // Declining leaves the table alone, but the typed rate stays in the box and is still used
        // for this line.
        if (ask(QStringLiteral("آيا ميخواهيد مبلغ ارز به ريال تغيير کند؟")) == 1) {
            Transaction tx(db);
            QString error;
            // The rate and its inverse are written in one statement so that they stay in step:
            // 50000 is stored with 0.0000200000. The commit is tried only after the update
            // succeeds.
            if (!SqlRun::exec(db,
                              QStringLiteral("UPDATE definearz SET gheymat = ?, "
                                             "relative_price = to_char(round(1 / ?::numeric, 10), 'FM0.0000000000') WHERE id = ?"),
                              {rate, rate, Arz_CMB}, &error)
                || !tx.commit()) {
                tx.rollback();
                tell(QStringLiteral("خطا در ثبت نرخ ارز") + QStringLiteral("\n") + error, 1);
                return;
            }
        }
    }
    Dolar_Gey_EDTExit();
}

// Brings back the stored rate and prices the line with it. NULLIF turns a blank rate into null, so
// the cast does not fail and the price is left alone.
void Tlist_kala::BitBtn2Click()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT gheymat, round(round(NULLIF(gheymat, '')::numeric, 5) * ?::numeric, ?) FROM definearz "
                                "WHERE id = ?"),
                 {inputAmountOf(Dolar_Gey_EDT).toString(), settingOn(698) ? 4 : 0, Arz_CMB});
    if (!q.next())
        return;
    ArzToRial = q.value(0).toString();
    // Runs before gey_ is set, so a price computed by the query has the last word.
    ArzToRialChange();
    if (!q.value(1).isNull())
        gey_ = inputGrouped(SqlValues::moneyOrZero(q.value(1)));
}

// Offers to add an unknown description to the list. The loaded items are checked first and the
// table second, so an entry stored since the list was filled is not added twice. Trimming serves
// the blank test alone; the text is stored as typed.
void Tlist_kala::Edit6Exit()
{
    const QString text = Edit6.trimmed();
    if (text.isEmpty() || Edit6Items.contains(Edit6))
        return;
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tabaghehbandi WHERE va = 'q' AND sharh = ? LIMIT 1"), {Edit6}).isValid())
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ ")) != 1)
        return;
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES ('q', ?)"), {Edit6}))
        FillSharhList();
}

// Checks the conversion goods: the code must exist, differ from the line's own goods and be
// active. Each refusal clears the code.
void Tlist_kala::codk_1Exit()
{
    // Cleared up front so that a refused code never keeps the name of the previous goods.
    n_k1.clear();
    bool ok = false;
    const int code = codk_1.trimmed().toInt(&ok);
    if (!ok || code == 0) {
        if (!codk_1.trimmed().isEmpty())
            codk_1.clear();
        return;
    }
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM kala WHERE code = ?"), {code});
    if (!name.isValid()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        codk_1.clear();
        focus(QStringLiteral("codk_1"));
        return;
    }
    if (codk_1.trimmed() == cod_k.trimmed()) {
        tell(QStringLiteral("کاربر گرامي کد کالاي تبديلي نميتواند يکسان باشد"), 1);
        codk_1.clear();
        return;
    }
    if (!TStockServices::CheckActiveKala(code, true)) {
        focus(QStringLiteral("codk_1"));
        codk_1.clear();
        return;
    }
    n_k1 = name.toString();
}

// A picked code goes through cod_kExit just like a typed one, and the focus moves on after that.
// Cancelling the picker changes nothing.
void Tlist_kala::l_kClick()
{
    if (!Permissions::allowed(154)) {
        tell(QStringLiteral("شما دسترسی به اطلاعات کالا را ندارید."), 1);
        return;
    }
    PickRequest r;
    r.kind = PickKind::Goods;
    r.callerCode = 2;
    r.search = cod_k;
    const PickedRow picked = Pickers::choose(r);
    if (!picked.chosen)
        return;
    cod_k = picked.code;
    cod_kExit();
    NextFocus();
}

void Tlist_kala::anClick()
{
    PickRequest r;
    r.kind = PickKind::Warehouse;
    r.operationType = 201;
    const PickedRow picked = Pickers::choose(r);
    if (!picked.chosen)
        return;
    edtcodanbar = picked.code;
    nameanbar = picked.name;
    edtcodanbarExit();
    NextFocus();
}

// Checks the order number and shows how much of this goods is ordered, taken and left. megExit
// calls it too, so it must cope with a hidden box and a blank number.
void Tlist_kala::order_edtExit()
{
    if (!shown(QStringLiteral("order_edt")))
        return;
    // Reset first, so an exit further down cannot leave the figures of another order on show.
    noww = pre = summ = remain = QStringLiteral("0");
    const int order = order_edt.trimmed().toInt();
    if (order == 0 || goodsCode() == 0) {
        order_lbl.clear();
        return;
    }
    QSqlDatabase db = connection();
    const QVariant date = SqlRun::scalar(db, QStringLiteral("SELECT datelp FROM kalaorder WHERE va = 0 AND codlp = ?"), {order});
    if (!date.isValid()) {
        tell(QStringLiteral("سفارشي با اين کد وجود ندارد"), 1);
        order_edt.clear();
        order_lbl.clear();
        focus(QStringLiteral("order_edt"));
        return;
    }
    order_lbl = date.toString();
    QSqlQuery q(db);
    // This invoice is left out of facto, and this row out of tmp_factordtl, because the current
    // quantity is added from the box; otherwise an edited line would count twice.
    SqlRun::exec(q,
                 QStringLiteral(
                     "SELECT round(COALESCE((SELECT sum(meg) FROM facto WHERE ordercode = ? AND numfact <> ? AND codekala = ?), 0)"
                     "::numeric, 4), round(COALESCE((SELECT sum(meg) FROM tmp_factordtl WHERE iskala = 1 AND kalacode = ? "
                     "AND id <> ?), 0)::numeric, 4), round(COALESCE((SELECT sum(meg) FROM kalaorderdetail WHERE codlp_ = ? "
                     "AND codekala = ?), 0)::numeric, 4)"),
                 {order, invoice.numfactor.trimmed().toLongLong(), goodsCode(), goodsCode(), row_.value(QStringLiteral("id")).toInt(),
                  order, goodsCode()});
    if (!q.next())
        return;
    const Money delivered = SqlValues::moneyOrZero(q.value(0)), others = SqlValues::moneyOrZero(q.value(1));
    const Money ordered = SqlValues::moneyOrZero(q.value(2));
    OrderMeg = ordered.toString().toDouble();
    const Money quantity = inputAmountOf(meg);
    megkolorder_LAB = ordered.toString();
    noww = quantity.toString();
    pre = (others + delivered).toString();
    summ = (others + delivered + quantity).toString();
    // With 100 ordered, 40 delivered, 10 on other lines and 20 here, pre is 50, summ is 70 and
    // remain is 30.
    remain = (ordered - others - delivered - quantity).toString();
    focus(QStringLiteral("orderDetailCode"));
}

// Refreshes the order figures without checking the order's header or moving the focus. Without a
// visible order box, an order, a goods code and an invoice number, the figures are blanked.
void Tlist_kala::ShowOrderStatus()
{
    const int order = order_edt.trimmed().toInt();
    if (!shown(QStringLiteral("order_edt")) || order <= 0 || goodsCode() == 0 || invoice.numfactor.trimmed().toLongLong() == 0) {
        megkolorder_LAB.clear();
        noww.clear();
        pre.clear();
        summ.clear();
        remain.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The lines in tmp_factordtl are limited to this order, and the current row is excluded
    // because its quantity comes from meg.
    SqlRun::exec(q,
                 QStringLiteral(
                     "SELECT round(COALESCE((SELECT sum(meg) FROM kalaorderdetail WHERE codlp_ = ? AND codekala = ?), 0)::numeric, 4), "
                     "round(COALESCE((SELECT sum(meg) FROM facto WHERE ordercode = ? AND numfact <> ? AND codekala = ?), 0)::numeric, 4), "
                     "round(COALESCE((SELECT sum(meg) FROM tmp_factordtl WHERE iskala = 1 AND kalacode = ? AND orderid = ? "
                     "AND id <> ?), 0)::numeric, 4)"),
                 {order, goodsCode(), order, invoice.numfactor.trimmed().toLongLong(), goodsCode(), goodsCode(), order,
                  row_.value(QStringLiteral("id")).toInt()});
    if (!q.next())
        return;
    const Money ordered = SqlValues::moneyOrZero(q.value(0)), delivered = SqlValues::moneyOrZero(q.value(1));
    const Money quantity = inputAmountOf(meg), here = SqlValues::moneyOrZero(q.value(2)) + quantity;
    OrderMeg = ordered.toString().toDouble();
    FactoMeg = delivered.toString().toDouble();
    megkolorder_LAB = ordered.toString();
    noww = quantity.toString();
    pre = delivered.toString();
    summ = here.toString();
    remain = (ordered - here).toString();
}
