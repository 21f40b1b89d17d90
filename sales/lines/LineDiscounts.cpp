// The goods line's gross and net, its share of the invoice's final discount, its per-line
// additions, the default discount percent, marketer percent and term of a goods item, and the
// keys F3 and F9 and the fruit-market total.
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"
#include "goods/PriceLevels.h"
#include "sales/additions/OneLineAdditions.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

namespace {

// Blank or unreadable text is zero, so an empty box adds or deducts nothing in the sums below.
Money discountAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

QString discountGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// numerator / denominator in whole units (both raw ten-thousandths products), halves to even.
Money wholeQuotient(__int128 numerator, __int128 denominator)
{
    // Both raw values carry the same factor of 10,000, which cancels out: 1000 / 4 is 10,000,000 /
    // 40,000 = 250. A half goes to the even side, so 5 / 2 gives 2.
    return Money::fromWhole(LineAmounts::divideHalfEven(numerator, denominator));
}

// Indexed by price level 0 to 5; levels 0 and 1 share the first column.
const char *const kLevelPercents[] = {"darsad1", "darsad1", "darsad2", "darsad3", "darsad4", "darsad5"};

}

// Gives an amount only for software type 4 with both feemohit and feemasahat set; the line is then
// worth the two prices together, whatever its quantity and unit price. An empty result sends
// LineGrossAmount back to quantity times price.
std::optional<Money> Tlist_kala::GlassGrossAmount() const
{
    if (session().SoftwareType != 4)
        return std::nullopt;
    const auto whole = [](const QString &t) {
        bool ok = false;
        const qint64 n = TAmounts::ada(t).toLongLong(&ok);
        return ok ? n : 0;
    };
    if (whole(feemohit) == 0 || whole(feemasahat) == 0)
        return std::nullopt;
    return discountAmountOf(PriceMohit) + discountAmountOf(priceMasahat);
}

Money Tlist_kala::LineGrossAmount() const
{
    if (const auto glass = GlassGrossAmount())
        return *glass;
    const Money gross = PriceLevels::times(discountAmountOf(meg), discountAmountOf(gey_));
    // A currency line keeps three decimals, so 2.5 × 1.2345 becomes 3.086; other lines follow the
    // program's own rounding.
    if (shown(QStringLiteral("Arz_CMB")))
        return gross.roundHalfUp(3);
    return TAmounts::RoundCorrect(false, gross);
}

Money Tlist_kala::LinePercentDiscount() const
{
    // A hidden box counts as zero only when it is also blank; text left in a hidden box is still
    // applied.
    if (!shown(QStringLiteral("Edttakhfifforosh")) && Edttakhfifforosh.trimmed().isEmpty())
        return Money();
    if (session().SoftwareType == 3 || session().SoftwareType == 4 || session().SoftwareType == 8)
        return Money();
    return discountAmountOf(Edttakhfifforosh);
}

Money Tlist_kala::LineAmountDiscount() const
{
    // Software type 6 takes the amount whether or not the box is shown, types 1, 2, 3, 4 and 8 do
    // not take it, and the others take it only when it is shown.
    const bool kinds = session().SoftwareType != 1 && session().SoftwareType != 2 && session().SoftwareType != 3 && session().SoftwareType != 4 && session().SoftwareType != 8;
    if (session().SoftwareType == 6 || (kinds && shown(QStringLiteral("Edttakhfifforosh_"))))
        return discountAmountOf(Edttakhfifforosh_);
    return Money();
}

// Deducts the percent, then the amount, rounds to three decimals and hands the result on for the
// share of the final discount. A gross of 1000 with 10 percent and an amount of 50 gives 850
// before that share. It also updates the share label, so calling it is not a pure read.
Money Tlist_kala::LineNetAmount()
{
    const Money gross = LineGrossAmount();
    Money net = gross - LineAmounts::percentOf(gross, LinePercentDiscount());
    if (session().SoftwareType == 6 || (session().SoftwareType != 1 && session().SoftwareType != 2 && shown(QStringLiteral("Edttakhfifforosh_"))))
        net = net - LineAmountDiscount();
    net = net.roundHalfEven(3);
    // Cleared on every call, so a share from an earlier calculation does not stay on screen.
    setShown(QStringLiteral("lbl_takhfifKolToRow"), false);
    lbl_takhfifKolToRow.clear();
    // An edited line passes the net it was stored with, a new one passes zero.
    const OneLineAdditions::Based b = OneLineAdditions::afterShare(
        {.net = net, .finalDiscount = invoice.finalDiscount, .gross = invoice.gross, .guarantee = invoice.guarantee,
         .lineDiscounts = invoice.lineDiscounts,
         .storedNet = row_.value(QStringLiteral("id")).toInt() > 0 ? SqlValues::moneyOrZero(row_.value(QStringLiteral("khales")))
                                                                   : Money(),
         .guaranteeLine = shown(QStringLiteral("chgarante")) && chgarante});
    if (b.shared) {
        setShown(QStringLiteral("lbl_takhfifKolToRow"), true);
        lbl_takhfifKolToRow = OneLineAdditions::shareLabel(b.share);
        return b.base;
    }
    return net;
}

// Brings the line's additions into step with its net. With the panel hidden or a net of zero, they
// are deleted rather than left over from earlier figures.
void Tlist_kala::RecalcLineEzafat()
{
    if (!shown(QStringLiteral("pnl_ezafat"))) {
        DeleteLineEzafat();
        return;
    }
    const Money net = LineNetAmount();
    if (net.isZero()) {
        DeleteLineEzafat();
        return;
    }
    // Text that is not a number gives 0 decimals, and a setting of 7 is cut to 4.
    const int decimals = std::clamp(setting(608).trimmed().toInt(), 0, 4);
    avarez = discountGrouped(OneLineAdditions::compute(connection(), LineRowNumber(), net, decimals));
}

void Tlist_kala::avarez_btnClick()
{
    focus(QStringLiteral("avarez"));
    const int line = LineRowNumber();
    if (additionsEditor)
        additionsEditor(*this, line, LineNetAmount());
    QSqlDatabase db = connection();
    // Rows without a line number are tied to this line before the sum, which would otherwise miss
    // them.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpezafat SET id_radif = ? WHERE id_radif IS NULL"), {line});
    const Money sum = SqlValues::moneyOrZero(
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM tmp_tmpezafat WHERE id_radif = ?"), {line}));
    avarez = discountGrouped(sum.roundHalfEven(std::clamp(setting(608).trimmed().toInt(), 0, 4)));
}

void Tlist_kala::RemoveDefaultAdditionsFromPrice()
{
    const Money price = discountAmountOf(gey_);
    if (price <= Money())
        return;
    QSqlDatabase db = connection();
    const QVariant s = SqlRun::scalar(db, QStringLiteral("SELECT sum(bes) FROM tmp_tmpdefultezafat WHERE cod_n IN (0, -1003) "
                                                         "AND COALESCE(bed, 0) = 0 AND COALESCE(bes, 0) <> 0"));
    // Without a default additions set F3 does nothing.
    if (!s.isValid())
        return;
    const Money percent = SqlValues::moneyOrZero(s);
    // price / (1 + s / 100) = price * 100 / (100 + s), half up to a whole unit.
    const Money divisor = Money::fromWhole(100) + percent;
    if (divisor <= Money())
        return;
    // Adding half the divisor before the integer division rounds half up; doubling both sides
    // keeps that half whole. A price of 1000 with 9 percent is 917.43 and becomes 917. The 128-bit
    // type leaves room for the multiplied raw value.
    const __int128 numerator = __int128(price.raw()) * 100 * 2 + divisor.raw();
    const __int128 denominator = __int128(divisor.raw()) * 2;
    gey_ = discountGrouped(Money::fromWhole(qint64(numerator / denominator)));
    RecalcLineEzafat();
}

// Turns a discount per unit into one for the whole line: 5 per unit at quantity 12 becomes 60. The
// result replaces the input, so a second call would multiply again.
void Tlist_kala::AmountDiscountPerUnit()
{
    Edttakhfifforosh_ = PriceLevels::times(discountAmountOf(Edttakhfifforosh_), discountAmountOf(meg)).toString();
}

// Works out the line total shown in mabkol_edt, deducting only the discounts whose boxes are
// visible. Ten units at 1000 with 5 percent and an amount of 200 give 10000 - 500 - 200 = 9300.
// The additions are recalculated even when the total box is hidden.
void Tlist_kala::Edttakhfifforosh_Exit()
{
    if (shown(QStringLiteral("mabkol_edt"))) {
        const Money product = PriceLevels::times(discountAmountOf(gey_), discountAmountOf(meg));
        const Money g = product.roundHalfEven(0);
        const Money d = LineAmounts::percentOf(product, discountAmountOf(Edttakhfifforosh)).roundHalfEven(0);
        const bool percentShown = shown(QStringLiteral("Edttakhfifforosh"));
        const bool amountShown = shown(QStringLiteral("Edttakhfifforosh_"));
        const Money amount = discountAmountOf(Edttakhfifforosh_);
        Money total = g;
        if (percentShown && amountShown)
            total = g - d - amount;
        else if (percentShown)
            total = g - d;
        else if (amountShown)
            total = g - amount.roundHalfEven(0);
        mabkol_edt = discountGrouped(total);
    }
    RecalcLineEzafat();
}

// The reverse path, from a typed total to the unit price in whole units: 1000 for a quantity of 3
// gives 333. Discounts are not added back before the division.
void Tlist_kala::mabkol_edtExit()
{
    if (!(mabkol_edt.trimmed() > QLatin1String("0")))
        return;
    const Money quantity = discountAmountOf(meg);
    // Without a quantity the unit price cannot be derived: it stays.
    if (quantity.isZero())
        return;
    const Money total = discountAmountOf(mabkol_edt);
    gey_ = discountGrouped(wholeQuotient(__int128(total.raw()), __int128(quantity.raw())));
}

void Tlist_kala::chgaranteClick()
{
    const bool customer = !chgarante;
    setShown(QStringLiteral("Pnltakhfif"), customer);
    setShown(QStringLiteral("Edttakhfifforosh"), customer);
    // LinePercentDiscount still reads a hidden box that has text, so the percent must be zeroed
    // before the recalculation.
    if (chgarante)
        Edttakhfifforosh = QStringLiteral("0");
    RecalcLineEzafat();
}

// Picks the default percent from the first source that applies: a club rule, then the rules of the
// software type, then the price level. The box is emptied first, so without a goods item it stays
// blank.
void Tlist_kala::DefaultDiscountPercent()
{
    Edttakhfifforosh.clear();
    if (tblkala.isEmpty())
        return;
    QSqlDatabase db = connection();
    const int group = tblkala.value(QStringLiteral("gcod")).toInt();
    // Goes through text with four decimals, the precision that Money holds.
    const auto number = [](const QVariant &v) { return SqlValues::moneyOrZero(QVariant(QString::number(v.toDouble(), 'f', 4))); };
    const auto put = [this](Money m) { Edttakhfifforosh = m.toString(); };
    if (invoice.clubMember) {
        QSqlQuery q(db);
        SqlRun::exec(q,
                     QStringLiteral("SELECT COALESCE(perc, 0) FROM clubscore WHERE active = 1 AND type = 4 AND gkala = ? "
                                    "AND ? BETWEEN fdate AND tdate ORDER BY id LIMIT 1"),
                     {group, invoice.edit_date});
        // A matching club rule ends the search even when its percent is 0.
        if (q.next()) {
            put(number(q.value(0)));
            return;
        }
    }
    const int level = invoice.priceLevel;
    const auto levelPercent = [&]() -> std::optional<Money> {
        // A level outside 0 to 5 has no percent: software type 6 then leaves the box blank, while
        // the general case below goes on with zero.
        if (level < 0 || level > 5)
            return std::nullopt;
        return number(tblkala.value(QString::fromLatin1(kLevelPercents[level])));
    };
    if (session().SoftwareType == 6 && setting(614).trimmed() != QLatin1String("1")) {
        Money percent;
        if (invoice.cod_n.trimmed().toInt() > 0) {
            QSqlQuery q(db);
            SqlRun::exec(q, QStringLiteral("SELECT COALESCE(darfn, 0), COALESCE(darfm, 0) FROM tmp_detailtblketab "
                                           "WHERE g_code = ? ORDER BY id LIMIT 1"),
                         {group});
            if (q.next()) {
                // Kind 1 reads the first percent and kind 2 the second; a value of zero or less
                // leaves the choice to the goods item below.
                if (invoice.bookDiscountKind == 1 && q.value(0).toDouble() > 0)
                    percent = number(q.value(0));
                else if (invoice.bookDiscountKind == 2 && q.value(1).toDouble() > 0)
                    percent = number(q.value(1));
            }
        }
        if (percent.isZero()) {
            const Money own = number(tblkala.value(invoice.bookDiscountKind == 2 ? QStringLiteral("darfm")
                                                                                  : QStringLiteral("darfn")));
            // Kinds 1 and 2 fall back to the item's own percent, kind 3 to the invoice's
            // takhsabet, and any other kind ends with zero.
            if ((invoice.bookDiscountKind == 1 || invoice.bookDiscountKind == 2) && own > Money())
                percent = own;
            else if (invoice.bookDiscountKind == 3 && discountAmountOf(invoice.takhsabet) > Money())
                percent = discountAmountOf(invoice.takhsabet);
        }
        put(percent);
        return;
    }
    if (session().SoftwareType == 6) {
        if (const auto p = levelPercent())
            put(*p);
        return;
    }
    if (session().SoftwareType == 7) {
        put(number(tblkala.value(QStringLiteral("dartakh"))));
        return;
    }
    Money percent;
    // A club member without a matching rule gets the level percent only when setting 604 is 1.
    if (!invoice.clubMember || setting(604).trimmed() == QLatin1String("1"))
        percent = levelPercent().value_or(Money());
    // The row's earlier percent is reused only while the goods code equals LastLineGoodsCode, so
    // it does not pass to a different item.
    if (percent.isZero() && row_.value(QStringLiteral("takhdar")).toDouble() > 0 && cod_k.trimmed() == LastLineGoodsCode)
        percent = number(row_.value(QStringLiteral("takhdar")));
    put(percent);
}

void Tlist_kala::DefaultVisitorAndTerm()
{
    if (!shown(QStringLiteral("edtvizitor")) || tblkala.isEmpty())
        return;
    const bool other = cod_k.trimmed() != LastLineGoodsCode;
    // A different goods item replaces both values. With the same item only a zero or blank box is
    // filled, so a typed percent of 3 stays.
    if (other || discountAmountOf(edtvizitor).isZero())
        edtvizitor = QString::number(tblkala.value(QStringLiteral("darvizit")).toDouble(), 'g', 15);
    if (other || discountAmountOf(edtmodat).isZero())
        edtmodat = QString::number(tblkala.value(QStringLiteral("modattas")).toDouble(), 'g', 15);
}
