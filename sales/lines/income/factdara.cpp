// The income line editor: opening, the income code and its price sources, the value bands, the
// currency, the detail-2 of the income, confirming and cancelling a line.
#include "sales/lines/income/factdara.h"
#include "core/db/AccountLookups.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/Tell.h"
#include "goods/PriceLevels.h"
#include "sales/invoice/FactorTables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Text for the price box. If grouping throws, the plain number is shown instead; amountOf strips
// commas, so either form reads back as the same amount.
QString incomeGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// Fifteen significant digits hide the binary tail of a double, so a stored 0.1 shows as "0.1". A
// null column gives an empty box, not "0".
QString incomeNumberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return QString::number(v.toDouble(), 'g', 15);
}

// Goes through the decimal text, so the double is the one nearest to the amount as printed.
QVariant incomeAsDouble(Money m) { return m.toString().toDouble(); }

// The whole-line band price per unit: price ÷ quantity, a fraction going up to the next unit.
Money incomePerUnitUp(Money price, Money quantity)
{
    // Both sides carry the same scale, so the ratio is unchanged, and 128 bits leave room for the
    // product. Division drops the fraction, and any remainder adds one unit: price 100 for
    // quantity 3 gives 33, 33 × 3 = 99 < 100, so 34. The quantity must not be zero;
    // ApplyDaramadLevel calls this only above 1.
    const __int128 n = __int128(price.raw()) * Money::kScale, d = __int128(quantity.raw()) * Money::kScale;
    __int128 q = n / d;
    if (q * d < n)
        ++q;
    return Money::fromWhole(qint64(q));
}

}

TFactDARA_frm::TFactDARA_frm(QObject *parent) : TDocumentController(parent)
{
    // Holds every setting number that the code below reads through setting() or settingOn().
    takeSettings({kSetting305DefaultAdditions, kSetting306AdditionsPerLine, kSetting308Currency, kSetting418CurrencyUnit,
                  kSetting572WaybillDetails, kSetting586VisitorDate, kSetting608InvoiceDecimals});
}

TFactDARA_frm::~TFactDARA_frm() = default;

// A hidden or disabled control is passed over and the previous value of focused stays.
// BitBtn1Click relies on that value to tell whether the income code is still being edited.
void TFactDARA_frm::focus(const QString &control)
{
    if (shown(control) && enabled(control))
        focused = control;
}

// Blank or unreadable text counts as zero, so the callers' zero checks cover both. Commas are
// dropped first: "1,250" reads as 1250.
Money TFactDARA_frm::amountOf(const QString &text) const
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    return Money::parse(t).value_or(Money());
}

// Regroups a number while it is being typed: "1234567.50" becomes "1,234,567.50", trailing zero
// kept. Text that does not parse, or whose size is at most 999, comes back exactly as it was.
QString TFactDARA_frm::regrouped(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    const auto m = Money::parse(t);
    if (!m || m->abs() <= Money::fromWhole(999))
        return text;
    // The typed digits stay as typed; only the integer part takes its commas.
    const int dot = t.indexOf(QLatin1Char('.'));
    return TAmounts::vel1(dot < 0 ? t : t.left(dot)) + (dot < 0 ? QString() : t.mid(dot));
}

// A blank or non-numeric setting gives 0 decimals, and a value such as 7 is held to 4.
int TFactDARA_frm::decimals() const { return std::clamp(setting(608).trimmed().toInt(), 0, 4); }

void TFactDARA_frm::Arz_CMBChange()
{
    // With nothing selected the index is out of range, and the current currency and rate stay as
    // they are.
    if (currencyIndex < 0 || currencyIndex >= currencies.size())
        return;
    Arz_CMB = currencies.at(currencyIndex).first;
    // The chosen currency's rate, or the line's own when the line already uses it.
    QSqlDatabase db = connection();
    // A line keeps the rate it was saved with, so choosing its own currency again does not swap in
    // a newer rate from definearz. Only the rate box changes here; the price is recalculated when
    // a currency box is left.
    if (row_.value(QStringLiteral("arzcode")).toInt() == Arz_CMB && row_.value(QStringLiteral("arzgey")).toDouble() > 0)
        ArzToRial = incomeNumberText(row_.value(QStringLiteral("arzgey")));
    else
        ArzToRial = SqlRun::scalar(db, QStringLiteral("SELECT gheymat FROM definearz WHERE id = ?"), {Arz_CMB}).toString();
}

// Copies the working row into row_, keyed by column name. An empty row_ means there is no row yet,
// which writeLine uses to choose between insert and update. If several rows share the id, the
// lowest idkey wins.
void TFactDARA_frm::loadRow()
{
    row_.clear();
    if (rowId <= 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT * FROM tmp_factordtl WHERE id = ? ORDER BY idkey LIMIT 1"), {rowId});
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row_.insert(q.record().fieldName(i), q.value(i));
}

// Tests the income code, not the presence of a row: a loaded row with kalacode 0 opens like a new
// line, yet writeLine still updates it because row_ is not empty.
bool TFactDARA_frm::existingLine() const { return row_.value(QStringLiteral("kalacode")).toInt() != 0; }

// A line without a number of its own gets one from nextLineId, the same source writeLine uses for
// an insert.
int TFactDARA_frm::GetRadifId() const
{
    const int id = row_.value(QStringLiteral("id")).toInt();
    if (id > 0)
        return id;
    return FactorTables::nextLineId(connection());
}

// Returns false in every case, so a check can end by returning its result. The focus moves only
// after the message has been given.
bool TFactDARA_frm::refuse(const QString &text, int kind, const QString &control)
{
    tell(text, kind);
    focus(control);
    return false;
}

// Opens the editor in a fixed order: the row first, then which controls are shown, then the
// defaults, and last the stored values of an existing line. The later steps branch on shown() and
// on row_, so moving them up would make them work from the previous opening's state.
void TFactDARA_frm::FormShow()
{
    closed = accepted = false;
    ModalResult = 0;
    loadRow();
    setShown(QStringLiteral("Taf2dara_pnl"), CurrentUser.Taf2Person);
    focus(QStringLiteral("cod_h"));
    const bool withCurrency = invoice.currencyInvoice;
    // These five follow the invoice's currency flag, so later tests of shown() on them also answer
    // whether this is a currency invoice.
    for (const char *c : {"Arz_CMB", "Dolar_Gey_EDT", "ArzToRial", "unitCaption", "tek_arz"})
        setShown(QString::fromLatin1(c), withCurrency);
    setShown(QStringLiteral("pnl_tek_one"), false);
    // The permission also matters beyond typing: technicianBase checks whether edit2 is enabled to
    // choose its base.
    setEnabled(QStringLiteral("edit2"), Permissions::allowed(kFlag1537SalesCanChangePriceSaleServices));
    lbl_level_daramad.clear();
    band.reset();
    unitCaption = setting(418).trimmed() == QLatin1String("0") ? QString() : setting(418);
    setShown(QStringLiteral("pate"), setting(586).trimmed() == QLatin1String("1"));
    // writeLine stores a barcode text on every line, so a non-empty one marks a line already
    // saved, which keeps its own pate. Otherwise today's date is offered.
    if (shown(QStringLiteral("pate")))
        pate = !row_.value(QStringLiteral("barcode")).toString().isEmpty() ? row_.value(QStringLiteral("pate")).toString()
                                                                          : TDates::datetoshams(false, Clock::today());
    setShown(QStringLiteral("pnl_ezafat"), false);
    avarez = QStringLiteral("0");
    tek_arz = QStringLiteral("0");
    currencies.clear();
    QSqlDatabase db = connection();
    {
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT id, namearz FROM definearz ORDER BY id"));
        while (q.next())
            currencies.append({q.value(0).toInt(), q.value(1).toString()});
    }
    currencyList.clear();
    for (const auto &c : currencies)
        currencyList << c.second;
    currencyIndex = 0;
    // 0 stands for no currency when definearz has no rows.
    Arz_CMB = currencies.isEmpty() ? 0 : currencies.first().first;
    tek_person.clear();
    tek_amount = QStringLiteral("0");
    const bool guaranteeChoice = session().SoftwareType == 9;
    setShown(QStringLiteral("moshtari"), guaranteeChoice);
    setShown(QStringLiteral("garanti"), guaranteeChoice);
    // The two are opposites; a new line starts as the customer's.
    moshtari = true;
    garanti = false;
    setShown(QStringLiteral("bar_pnl"), setting(572).trimmed() == QLatin1String("1"));
    if (shown(QStringLiteral("bar_pnl"))) {
        bargiri_edt = row_.value(QStringLiteral("barnameid")).toString();
        mash_edt = row_.value(QStringLiteral("carid")).toString();
        ranande_edt = row_.value(QStringLiteral("mashin")).toString();
        takhliye_edt = row_.value(QStringLiteral("pate")).toString();
    }
    // Runs before the early return below, so the technicians' part is opened for new and existing
    // lines alike.
    TechOpen();
    if (!existingLine()) {
        emit changed();
        return;
    }
    const auto col = [this](const char *name) { return row_.value(QString::fromLatin1(name)); };
    setEnabled(QStringLiteral("BitBtn1"), invoice.rowChangeable);
    // Taken before cod_hExit and the band steps below can change anything. Confirm and cancel both
    // drop it.
    Snapshot();
    cod_h = QString::number(col("kalacode").toInt());
    // Must come before the stored values are filled in: it picks a price from its own sources and
    // clears the detail-2 labels, so running it later would overwrite what the line was saved
    // with.
    cod_hExit();
    tek_person = col("kalacodem").toInt() > 0 ? QString::number(col("kalacodem").toInt()) : QString();
    objTaf2 = col("taf2_tek_dara").toInt();
    const QString hav = col("hav").toString().trimmed();
    tek_hav = hav == QLatin1String("0") ? QString() : hav;
    Taf2Hazen = col("taf2hazen_tek").toInt();
    // The line stores the internal codetaf2, while the box shows the cotaf2 that users type. The
    // internal one goes to cotaf2dara_lbl, from which writeLine saves it.
    if (shown(QStringLiteral("Taf2dara_pnl")) && col("taf2").toInt() > 0) {
        QSqlQuery t(db);
        SqlRun::exec(t, QStringLiteral("SELECT cotaf2, sharh FROM taf2 WHERE codetaf2 = ?"), {col("taf2").toInt()});
        if (t.next()) {
            taf2dara_edt = t.value(0).toString();
            taf2daralbl_lbl = t.value(1).toString();
            cotaf2dara_lbl = QString::number(col("taf2").toInt());
        }
    }
    Edit1 = col("comment").toString();
    // A null price leaves the box blank, while a stored zero shows as a number.
    edit2 = col("gey").isNull() ? QString() : incomeGrouped(SqlValues::moneyOrZero(col("gey")));
    Edit4 = incomeNumberText(col("meg"));
    // If the line's currency is no longer in definearz, the selection stays on the first entry,
    // but the rate still comes from the line.
    if (col("arzcode").toInt() > 0 && shown(QStringLiteral("Arz_CMB"))) {
        for (int i = 0; i < currencies.size(); ++i)
            if (currencies.at(i).first == col("arzcode").toInt()) {
                currencyIndex = i;
                Arz_CMB = currencies.at(i).first;
            }
        ArzToRial = incomeNumberText(col("arzgey"));
    }
    Dolar_Gey_EDT = col("arzmeg").isNull() ? QString() : SqlValues::moneyOrZero(col("arzmeg")).toString();
    tek_amount = SqlValues::moneyOrZero(col("gey2")).toString();
    tek_arz = incomeNumberText(col("megm"));
    // The choice has no flag of its own; it is read back from writeLine having put the amount in
    // the garanti column.
    garanti = SqlValues::moneyOrZero(col("garanti")) > Money();
    moshtari = !garanti;
    if (col("id").toInt() > 0) {
        // Runs after Edit4 is filled because the band depends on the quantity. True shows the band
        // but leaves the stored price and the technicians' amounts alone.
        ApplyDaramadLevel(true);
        RestoreLineEzafat();
        CalcLineEzafat();
    }
    emit changed();
}

// ---- the income code and its price

void TFactDARA_frm::cod_hExit()
{
    // Turns the typed code into its name and price. edit2 may be written several times: by the
    // income's own price, the line's saved price, the currency price, the buyer's earlier prices
    // and last the band. The order of the blocks is therefore their priority, lowest first.
    h_dar.clear();
    if (cod_h.trimmed().isEmpty()) {
        taf2dara_edt.clear();
        taf2daralbl_lbl.clear();
        cotaf2dara_lbl.clear();
        return;
    }
    bool ok = false;
    const int code = cod_h.trimmed().toInt(&ok);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (ok && code > 0)
        SqlRun::exec(q, QStringLiteral("SELECT sharh, COALESCE(maliat, 0), gey1, gey2 FROM l_dar WHERE code = ? AND code > 0"),
                     {code});
    // The query is not run for a non-numeric or non-positive code, and the short circuit keeps
    // next() from being called on it. The code is cleared, so a confirm that follows stops at its
    // empty-code check.
    if (!ok || code <= 0 || !q.next()) {
        focus(QStringLiteral("cod_h"));
        tell(QStringLiteral("درآمدي با اين وجود ندارد"), mtError);
        cod_h.clear();
        return;
    }
    h_dar = q.value(0).toString();
    const bool taxable = q.value(1).toInt() != 0;
    // Price sources in order; a later one that yields a price overrides an earlier one.
    if (code != OldCode) {
        if (invoice.priceLevel == 0 || invoice.priceLevel == 1)
            edit2 = incomeGrouped(SqlValues::moneyOrZero(q.value(2)));
        else if (invoice.priceLevel == 2)
            edit2 = incomeGrouped(SqlValues::moneyOrZero(q.value(3)));
    }
    if (row_.value(QStringLiteral("kalacode")).toInt() == code && SqlValues::moneyOrZero(row_.value(QStringLiteral("gey"))) > Money())
        edit2 = incomeGrouped(SqlValues::moneyOrZero(row_.value(QStringLiteral("gey"))));
    // Needs a non-zero currency price; otherwise the line's price would be replaced with zero.
    if (settingOn(308) && shown(QStringLiteral("Dolar_Gey_EDT")) && !amountOf(Dolar_Gey_EDT).isZero())
        priceFromCurrency();
    const qint64 number = invoice.numfactor.trimmed().toLongLong();
    const int buyer = invoice.cod_n.trimmed().toInt();
    // Finds the newest price this buyer had for this income. Invoice lines carry the negated dara
    // code: a dara row with code 12 and hasel 7 matches income 7 on lines whose codekala is -12.
    // The %1 takes the condition on the invoice number.
    const QString stored = QStringLiteral(
        "SELECT o.gey FROM facto o JOIN fact f ON f.numfact = o.numfact JOIN dara a ON a.code = -o.codekala "
        "WHERE a.hasel = ? AND f.codename = ? AND %1 ORDER BY f.date1 DESC, f.numfact DESC LIMIT 1");
    if (invoice.newInvoice && code > 0 && buyer > 0) {
        const int radif = row_.value(QStringLiteral("id")).toInt();
        // Both forms take the same four bound values. Without a line number the last one is
        // compared with 0, which is then true, so any line of this invoice matches.
        const QVariant p = SqlRun::scalar(db, stored.arg(radif > 0 ? QStringLiteral("o.numfact = ? AND o.radif = ?")
                                                                   : QStringLiteral("o.numfact = ? AND ? = 0")),
                                          {code, buyer, number, radif});
        if (p.isValid() && !p.isNull())
            edit2 = incomeGrouped(SqlValues::moneyOrZero(p));
    }
    // With permission 147 the buyer's latest price from another invoice comes after, and so
    // overrides, the one from this invoice.
    if (Permissions::allowed(147) && code > 0 && buyer > 0) {
        const QVariant p = SqlRun::scalar(db, stored.arg(QStringLiteral("o.numfact <> ?")), {code, buyer, number});
        if (p.isValid() && !p.isNull())
            edit2 = incomeGrouped(SqlValues::moneyOrZero(p));
    }
    // Must precede the update of OldCode, since the comparison asks whether the code changed. Only
    // a saved line with an unchanged code keeps its price; otherwise the band may set it.
    ApplyDaramadLevel(row_.value(QStringLiteral("id")).toInt() >= 1 && code == OldCode);
    OldCode = code;
    // Additions are entered on the line only for a taxable income, with both settings on and
    // additions ticked on the invoice.
    const bool perLine = taxable && settingOn(306) && settingOn(305) && invoice.additionsTicked;
    setShown(QStringLiteral("pnl_ezafat"), perLine);
    avarez = QStringLiteral("0");
    CalcLineEzafat();
    taf2dara_edtExit();
}

void TFactDARA_frm::l_hClick(const QString &search)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Income, .search = search, .callerCode = 0});
    if (!picked.chosen)
        return;
    // A picked code takes the same path as a typed one, so price, band and detail-2 follow from
    // cod_hExit. Closing the picker without a choice changes nothing.
    cod_h = picked.code;
    h_dar = picked.name;
    cod_hExit();
}

// A percentage that cannot be read counts as zero, which ApplyDaramadLevel treats as a band
// without a technician percentage.
Money TFactDARA_frm::bandPercent(const IncomeBand &b)
{
    return Money::parse(IncomeBands::plain(b.percent)).value_or(Money());
}

// For a whole-line price the user cannot edit, the base is the band's own price, not quantity
// times the rounded-up unit price: 100 for quantity 3 shows 34 per unit, which would give 102
// instead of 100.
Money TFactDARA_frm::technicianBase() const
{
    if (band && band->isPriceConst && !enabled(QStringLiteral("edit2")))
        return band->price;
    return PriceLevels::times(amountOf(Edit4), amountOf(edit2));
}

// Finds the band for the current code and quantity and applies it. With keepPrice only the label,
// the band and the read-only state are refreshed; without it the unit price and the technicians'
// share follow the band too.
void TFactDARA_frm::ApplyDaramadLevel(bool keepPrice)
{
    lbl_level_daramad.clear();
    band.reset();
    const int code = cod_h.trimmed().toInt();
    const Money quantity = amountOf(Edit4);
    if (code <= 0 || quantity <= Money())
        return;
    techCostReadOnly = false;
    const IncomeBands::Pick pick = IncomeBands::bandFor(code, quantity.toString().toDouble(), connection());
    band = pick.band;
    if (!band) {
        // No band but a message means the quantity cannot be priced: the price becomes "0", which
        // BitBtn1Click refuses. Without a message the price from the earlier sources stands.
        if (!keepPrice && !pick.message.isEmpty()) {
            tell(pick.message, mtError);
            edit2 = QStringLiteral("0");
        }
        return;
    }
    lbl_level_daramad = IncomeBands::describe(*band);
    // With a percentage the technicians' cost is calculated, so it is not open for typing.
    techCostReadOnly = bandPercent(*band) > Money();
    if (keepPrice)
        return;
    // A constant price covers the whole line, so above quantity 1 it is divided to give a unit
    // price; otherwise the band's price is already per unit.
    edit2 = incomeGrouped(band->isPriceConst && quantity > Money::fromWhole(1) ? incomePerUnitUp(band->price, quantity) : band->price);
    // Must follow the new price, because technicianBase may read edit2.
    TechApplyPercent(bandPercent(*band), technicianBase());
}

void TFactDARA_frm::Edit4Exit()
{
    // Only a blank quantity becomes 1. A typed zero stays, finds no band and is refused on
    // confirm.
    if (Edit4.trimmed().isEmpty())
        Edit4 = QStringLiteral("1");
    ApplyDaramadLevel(false);
    CalcLineEzafat();
}

// ---- currency

void TFactDARA_frm::priceFromCurrency()
{
    // Currency price times rate: 20 at 50,000 gives 1,000,000. A blank or unreadable rate counts
    // as zero and makes the price zero.
    edit2 = incomeGrouped(PriceLevels::times(amountOf(Dolar_Gey_EDT), amountOf(ArzToRial)));
}

// The reverse of priceFromCurrency: a typed price is divided by the rate to give the currency
// price, to four decimals. 1,000,000 at 60,000 gives 16.6667.
void TFactDARA_frm::edit2Exit()
{
    if (shown(QStringLiteral("Dolar_Gey_EDT"))) {
        const Money price = amountOf(edit2), rate = amountOf(ArzToRial);
        // When the product already matches, the currency price is left as typed, so passing
        // through the box does not replace it with a rounded quotient.
        if (price != PriceLevels::times(amountOf(Dolar_Gey_EDT), rate)) {
            if (rate > Money()) {
                const auto q = price.mulDiv(Money::fromWhole(1), rate, Money::Rounding::HalfEven, 4);
                Dolar_Gey_EDT = q ? q->toString() : QStringLiteral("0");
            } else {
                ArzToRial = QStringLiteral("0");
            }
        }
    }
    CalcLineEzafat();
}

void TFactDARA_frm::Dolar_Gey_EDTExit()
{
    // Leaving the currency price lets it win over whatever edit2 held; edit2Exit works the other
    // way round.
    priceFromCurrency();
    CalcLineEzafat();
}

void TFactDARA_frm::ArzToRialExit()
{
    QSqlDatabase db = connection();
    const Money rate = amountOf(ArzToRial);
    const QVariant stored = SqlRun::scalar(db, QStringLiteral("SELECT gheymat FROM definearz WHERE id = ?"), {Arz_CMB});
    // Amounts are compared, not texts, so "50,000" equals a stored 50000 and no question is asked.
    // If the user declines, definearz stays as it is and the typed rate still applies to this
    // line.
    if (stored.isValid() && rate != amountOf(stored.toString())
        && ask(QStringLiteral("آيا ميخواهيد مبلغ ارز تغيير کند؟"), mtWarning, 2, 2) == 1) {
        // A rate not above 0 has no relative price: "0" rather than a division by zero.
        Transaction tx(db);
        QString error;
        // The relative price is the inverse of the rate as text with ten decimals: 50000 gives
        // 0.0000200000. The rate is bound three times because each placeholder takes its own
        // value.
        if (!SqlRun::exec(db,
                          QStringLiteral("UPDATE definearz SET gheymat = ?, relative_price = CASE WHEN ?::numeric > 0 "
                                         "THEN to_char(round(1 / ?::numeric, 10), 'FM0.0000000000') ELSE '0' END WHERE id = ?"),
                          {rate.toString(), rate.toString(), rate.toString(), Arz_CMB}, &error)
            || !tx.commit()) {
            // Returns before the recalculation, so the line's price is not moved by a rate that
            // failed to save.
            tx.rollback();
            tell(QStringLiteral("خطا در ثبت نرخ ارز") + QStringLiteral("\n") + error, mtError);
            return;
        }
    }
    Dolar_Gey_EDTExit();
}

void TFactDARA_frm::customerClick() { CalcLineEzafat(); }

// ---- detail-2 of the income and of the single technician's expense

void TFactDARA_frm::taf2dara_edtExit()
{
    // The labels are cleared before the check, so a rejected code leaves no old id behind;
    // writeLine reads cotaf2dara_lbl and stores 0 for a blank one. The typed code itself stays in
    // the box.
    taf2daralbl_lbl.clear();
    cotaf2dara_lbl.clear();
    if (cod_h.trimmed().isEmpty() || taf2dara_edt.trimmed().isEmpty())
        return;
    int id = 0;
    QString name;
    if (!CheckDetail2Code(taf2dara_edt, cod_h, id, name,
                          {.blank = Detail2Blank::Empty, .prefix = QString(), .owner = AccountLookups::Detail2Owner::Income})) {
        focus(QStringLiteral("taf2dara_edt"));
        return;
    }
    taf2daralbl_lbl = name;
    cotaf2dara_lbl = id > 0 ? QString::number(id) : QString();
}

void TFactDARA_frm::taf2daraPick()
{
    if (!CurrentUser.Taf2Person) {
        tell(QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد"), mtWarning);
        return;
    }
    // Without an income code there is nothing to narrow the list by, so it opens only for a user
    // with Taf2float.
    if (cod_h.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return;
    TDetail2Pickers::registerDetail2Sources();
    const PickedRow picked = Pickers::choose(
        {.kind = PickKind::Detail2,
         .options = {{QStringLiteral("income"), cod_h.trimmed().toInt()}, {QStringLiteral("float"), CurrentUser.Taf2float}}});
    if (!picked.chosen)
        return;
    taf2dara_edt = picked.code;
    // The picked code goes through the same check as a typed one, which also fills the name and
    // id.
    taf2dara_edtExit();
}

// The counterpart of taf2daraPick for the technician's expense: the list is narrowed by the
// account in tek_hav.
void TFactDARA_frm::ShowTaf2HazenList()
{
    if (!CurrentUser.Taf2Person) {
        tell(QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد"), mtWarning);
        return;
    }
    if (tek_hav.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return;
    TDetail2Pickers::registerDetail2Sources();
    const PickedRow picked = Pickers::choose(
        {.kind = PickKind::Detail2,
         .options = {{QStringLiteral("expense"), tek_hav.trimmed().toInt()}, {QStringLiteral("float"), CurrentUser.Taf2float}}});
    if (!picked.chosen)
        return;
    QSqlDatabase db = connection();
    // The picker returns the visible code; this lookup turns it into the value writeLine stores in
    // taf2hazen_tek.
    Taf2Hazen = AccountLookups::detail2Of(db, picked.code.toInt(), AccountLookups::Detail2Owner::Expense,
                                          tek_hav.trimmed().toInt(), CurrentUser.Taf2float)
                    .other;
}

// ---- confirm and cancel

void TFactDARA_frm::BitBtn1Click()
{
    // A read-only fiscal year or a locked row ends the confirm silently, with the editor still
    // open.
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    // Confirming while still in the code box means its exit step may not have run, so it runs
    // here. An unknown code is cleared by it and stopped by the next check.
    if (focused == QLatin1String("cod_h"))
        cod_hExit();
    if (cod_h.trimmed().isEmpty()) {
        refuse(QStringLiteral("كد درآمد مشخص نشده است"), mtWarning, QStringLiteral("cod_h"));
        return;
    }
    if (amountOf(Edit4).isZero()) {
        refuse(QStringLiteral("مقدار درآمد مشخص نشده است"), mtWarning, QStringLiteral("Edit4"));
        return;
    }
    if (amountOf(edit2).isZero()) {
        refuse(QStringLiteral("قيمت درآمد ثبت نشده است"), mtWarning, QStringLiteral("edit2"));
        return;
    }
    const bool currencyShown = shown(QStringLiteral("Arz_CMB"));
    if (shown(QStringLiteral("Dolar_Gey_EDT")) && Dolar_Gey_EDT.trimmed().isEmpty())
        Dolar_Gey_EDT = QStringLiteral("0");
    if (shown(QStringLiteral("ArzToRial")) && ArzToRial.trimmed().isEmpty())
        ArzToRial = QStringLiteral("0");
    if (tek_amount.trimmed().isEmpty())
        tek_amount = QStringLiteral("0");
    if (tek_arz.trimmed().isEmpty())
        tek_arz = QStringLiteral("0");
    if (currencyShown) {
        // Only a warning: a currency line without a currency price still goes on to be saved.
        if (amountOf(Dolar_Gey_EDT).isZero())
            tell(QStringLiteral("مقدار ارز مشخص نشده است"), mtWarning);
        QSqlDatabase db = connection();
        // A line of another currency; lines without currency do not count.
        if (SqlRun::scalar(db,
                           QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE COALESCE(id, 0) <> ? "
                                          "AND COALESCE(arzcode, 0) NOT IN (0, ?) LIMIT 1"),
                           {row_.value(QStringLiteral("id")).toInt(), Arz_CMB})
                .isValid()) {
            tell(QStringLiteral("در يک فاکتور قادريد فقط يک ارز انتخاب کنيد"), mtError);
            return;
        }
        Codearz1 = Arz_CMB;
    }
    if (shown(QStringLiteral("tek_arz")) && amountOf(tek_arz) > Money()) {
        // The technician's currency amount becomes the line's money at the rate, to two decimals:
        // 12.5 at 50,000 gives 625,000. A calculation that cannot be represented gives "0".
        const auto m = amountOf(tek_arz).mulDiv(amountOf(ArzToRial), Money::fromWhole(1), Money::Rounding::HalfEven, 2);
        tek_amount = m ? m->toString() : QStringLiteral("0");
        tek_arz.clear();
    }
    if (!TechCheck())
        return;
    // On a failed check or write the snapshot and the technicians' working data are still there,
    // so the user can correct and confirm again. They are dropped only after the line is
    // committed.
    if (!writeLine())
        return;
    DropSnapshot();
    TechDiscard();
    ModalResult = 1;
    closed = accepted = true;
    emit changed();
}

// Collects the columns in a map, updates or inserts the working row, corrects its number and
// writes the technicians back, all in one transaction. False means it was rolled back and the user
// has been told.
bool TFactDARA_frm::writeLine()
{
    const Money quantity = amountOf(Edit4), price = amountOf(edit2);
    const Money amount = TAmounts::asha(0, PriceLevels::times(quantity, price));
    const bool nine = session().SoftwareType == 9;
    const bool guaranteeLine = nine && garanti;
    QVariantMap c;
    const auto put = [&c](const char *name, const QVariant &v) { c.insert(QString::fromLatin1(name), v); };
    put("iskala", 0);
    put("kalacode", cod_h.trimmed().toInt());
    put("barcode", QStringLiteral("  (درآمد)"));
    put("kalacomment", h_dar + QStringLiteral(" - ") + Edit1);
    QString comment = Edit1;
    if (shown(QStringLiteral("bar_pnl")))
        comment += QStringLiteral("_") + QStringLiteral("محل بارگيري") + QStringLiteral(":") + bargiri_edt + QStringLiteral("_")
                   + QStringLiteral("ماشين") + QStringLiteral(":") + mash_edt + QStringLiteral("_") + QStringLiteral("راننده")
                   + QStringLiteral(":") + ranande_edt + QStringLiteral("_") + QStringLiteral("محل تخليه") + QStringLiteral(":")
                   + takhliye_edt;
    // Cut after the loading details are appended, so a long comment loses the end of those details
    // first.
    put("comment", comment.left(200));
    put("meg", incomeAsDouble(quantity));
    put("tedad", incomeAsDouble(quantity));
    put("gey", SqlValues::bind(price));
    // A guarantee line charges nothing: with an amount of 500, mabkol and khales are 0 and garanti
    // is 500. Otherwise both hold 500, and customer holds it too when SoftwareType is 9.
    put("mabkol", SqlValues::bind(guaranteeLine ? Money() : amount));
    put("khales", SqlValues::bind(guaranteeLine ? Money() : amount));
    put("garanti", SqlValues::bind(guaranteeLine ? amount : Money()));
    put("customer", SqlValues::bind(nine && !guaranteeLine ? amount : Money()));
    const bool currencyShown = shown(QStringLiteral("Arz_CMB"));
    // 0 marks a line without currency, which the one-currency check in BitBtn1Click ignores.
    put("arzcode", currencyShown ? Arz_CMB : 0);
    put("arzgey", incomeAsDouble(amountOf(ArzToRial)));
    // Without currency these columns stay out of the map, so an update leaves their stored values
    // untouched.
    if (currencyShown) {
        const Money currencyPrice = amountOf(Dolar_Gey_EDT);
        put("arzmeg", SqlValues::bind(currencyPrice));
        put("mabarz", SqlValues::bind(quantity.mulDiv(currencyPrice, Money::fromWhole(1), Money::Rounding::HalfEven, 4)
                                          .value_or(Money())));
        put("megm", incomeAsDouble(amountOf(tek_arz)));
    }
    put("kalacodem", tek_person.trimmed().toInt());
    put("gey2", SqlValues::bind(amountOf(tek_amount)));
    put("hav", tek_hav);
    put("taf2_tek_dara", objTaf2);
    put("taf2hazen_tek", Taf2Hazen);
    put("taf2", cotaf2dara_lbl.trimmed().toInt());
    if (shown(QStringLiteral("pate")))
        put("pate", pate);
    if (shown(QStringLiteral("bar_pnl"))) {
        put("barnameid", bargiri_edt.left(50));
        put("carid", mash_edt.left(50));
        put("mashin", ranande_edt.left(50));
        put("pate", takhliye_edt.left(50));
    }

    QSqlDatabase db = connection();
    Transaction tx(db);
    QString error;
    const bool isNew = row_.isEmpty();
    // Names and values are drawn from the same key list, which keeps each placeholder matched to
    // its column.
    QStringList names = c.keys();
    QVariantList values;
    for (const QString &n : names)
        values << c.value(n);
    bool ok = false;
    int id = row_.value(QStringLiteral("id")).toInt();
    if (!isNew) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        // Bound last, for the WHERE. The row is found by idkey because id is a position that can
        // change.
        values << row_.value(QStringLiteral("idkey"));
        ok = SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET %1 WHERE idkey = ?").arg(sets.join(QStringLiteral(", "))),
                          values, &error);
    } else {
        id = FactorTables::nextLineId(db);
        // The id is the first column of the insert, hence the extra placeholder beside those for
        // the names.
        values.prepend(id);
        QStringList marks(names.size() + 1, QStringLiteral("?"));
        ok = SqlRun::exec(db,
                          QStringLiteral("INSERT INTO tmp_factordtl (id, %1) VALUES (%2)")
                              .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values, &error);
    }
    // The line's number is its place among the lines.
    if (ok && id > 0) {
        const QVariant place = SqlRun::scalar(db,
                                              QStringLiteral("SELECT count(*) FROM tmp_factordtl WHERE id < ? "
                                                             "OR (id = ? AND idkey < (SELECT min(idkey) FROM tmp_factordtl WHERE id = ?))"),
                                              {id, id, id});
        const int position = place.toInt() + 1;
        if (position != id) {
            ok = SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET id = ? WHERE id = ?"), {position, id}, &error);
            id = position;
        }
    }
    // Comes after the renumbering so the technicians are tied to the final number, and before the
    // commit so they are undone along with the line.
    if (ok)
        TechWriteBack(id);
    if (!ok || !tx.commit()) {
        tx.rollback();
        tell(QStringLiteral("خطا در ثبت رديف فاکتور") + QStringLiteral("\n") + error, mtError);
        return false;
    }
    // The ids in memory change only after the commit, so a failed save leaves them pointing at the
    // row as it was.
    rowId = id;
    row_.insert(QStringLiteral("id"), id);
    return true;
}

void TFactDARA_frm::BitBtn2Click()
{
    // A line that already has a number gets its saved additions back; a new one has none to return
    // to, so they are cleared.
    if (row_.value(QStringLiteral("id")).toInt() > 0)
        RestoreLineEzafat();
    else
        ClearLineEzafat();
    DropSnapshot();
    TechDiscard();
    // 2 with accepted false tells the caller the line was cancelled; a confirm gives 1 and true.
    ModalResult = 2;
    closed = true;
    accepted = false;
    emit changed();
}
