// The goods line editor's trade measures: the sizes of stone, glass and curtain lines, the glass
// perimeter and area with their prices, the concrete weights, the poultry pallets and net weight,
// the order status box and the weighbridge key.
#include "core/db/DataLookups.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Empty or unreadable text becomes zero, so the calculations below need no check for blank boxes.
Money measureOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money()); }

// Multiplies by way of mulDiv with a divisor of 1. When mulDiv gives no result the product is
// zero, not an error.
Money measureTimes(Money a, Money b)
{
    return a.mulDiv(b, Money::fromWhole(1), Money::Rounding::HalfEven).value_or(Money());
}

// Grouped text written here goes back into the calculations through measureOf, which passes it
// through ada2 before parsing.
QString measureGrouped(Money m) { return TAmounts::vel(m.toString()); }

}

// Toggles Panel12, which the layout starts hidden, and refreshes the order details only when it
// opens. Without the order box the key does nothing.
void Tlist_kala::F6Click()
{
    if (!shown(QStringLiteral("order_edt")))
        return;
    setShown(QStringLiteral("Panel12"), !shown(QStringLiteral("Panel12")));
    if (shown(QStringLiteral("Panel12")))
        order_edtExit();
}

// Decides by the chosen goods whether the line is entered by size. With no goods chosen the size
// boxes stay visible.
void Tlist_kala::ShowSizeInputs()
{
    if (session().SoftwareType != 3 && session().SoftwareType != 4 && session().SoftwareType != 8)
        return;
    bool sizes = true;
    if (goodsCode() > 0) {
        QSqlDatabase db = connection();
        const int unit = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(v1, 0) FROM kala WHERE code = ?"), {goodsCode()}).toInt();
        // The unit test differs by trade: v1 = 3 shows the sizes in trade 8 but hides them in
        // trades 3 and 4, which need exactly 1. A null v1 reads as 0, which shows them in trade 8
        // and hides them in the other two.
        sizes = session().SoftwareType == 8 ? unit <= 5 : unit == 1;
    }
    for (const char *c : {"tol_edt", "tol_lbl", "arzs_edt", "arzs_lbl", "cnt_edt", "cnt_lbl"})
        setShown(QString::fromLatin1(c), sizes);
    // meg loses its tab stop while the sizes show.
    setEnabled(QStringLiteral("meg_tabstop"), !sizes);
    // Independent of the goods' unit: it follows setting 315 alone, and trade 8 never has this
    // box.
    const bool thickness = (session().SoftwareType == 3 || session().SoftwareType == 4) && settingOn(315);
    setShown(QStringLiteral("ghotr_edt"), thickness);
    setShown(QStringLiteral("ghotr_lbl"), thickness);
    // Comes last because SizeDef fills only boxes that are already shown.
    SizeDef();
}

// Copies the goods' stored sizes into the line for trades 3 and 4. ghotr_edt is loaded each time;
// the other two only when the goods differ from the previous line's.
void Tlist_kala::SizeDef()
{
    if (goodsCode() == 0 || (session().SoftwareType != 3 && session().SoftwareType != 4))
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT ghotr, tol, arz FROM kala WHERE code = ?"), {goodsCode()}) || !q.next())
        return;
    // A null stays an empty box, while a stored 0 is shown as 0.
    if (shown(QStringLiteral("ghotr_edt")))
        ghotr_edt = q.value(0).isNull() ? QString() : QString::number(q.value(0).toDouble());
    // For the same goods as the last line, the sizes already in the boxes are kept rather than
    // replaced by the stored ones.
    if (QString::number(goodsCode()) == LastLineGoodsCode.trimmed())
        return;
    // Setting 563 is held between 0 and 4 decimals: "7" acts as 4, and empty or non-numeric text
    // as 0.
    const int decimals = std::clamp(setting(563).trimmed().toInt(), 0, 4);
    const auto size = [decimals](const QVariant &v) {
        // The double is first written out with four decimals, the most the setting allows, then
        // rounded as an exact amount: 2.345 at two decimals gives 2.35.
        return Money::parse(QString::number(v.toDouble(), 'f', 4)).value_or(Money()).roundHalfAwayFromZero(decimals).toString();
    };
    if (shown(QStringLiteral("tol_edt")))
        tol_edt = size(q.value(1));
    if (shown(QStringLiteral("arzs_edt")))
        arzs_edt = size(q.value(2));
}

// Normalises both sizes whichever box was left, and keeps an empty box empty.
void Tlist_kala::tol_edtExit()
{
    const int decimals = std::clamp(setting(563).trimmed().toInt(), 0, 4);
    for (QString *s : {&tol_edt, &arzs_edt})
        if (!s->trimmed().isEmpty())
            *s = measureOf(*s).roundHalfAwayFromZero(decimals).toString();
    // The product uses the rounded boxes. With setting 563 at 0, 12 boxes of 1.5 become 12 of 2,
    // so cnt_edt is 24; with one decimal it is 18. The net weight is then refreshed because it
    // subtracts cnt_edt.
    if (session().SoftwareType == 16) {
        cnt_edt = measureTimes(measureOf(tol_edt), measureOf(arzs_edt)).roundHalfEven(3).toString();
        NetWeight();
    }
}

// Expects Mohit_chb to hold the new state already. Ticking loads the kinds and calculates;
// unticking empties the perimeter fields but leaves meg and gey_ as they are.
void Tlist_kala::Mohit_chbClick()
{
    for (const char *c : {"Mohit_cmb", "Mohit_btn", "Mohit_edt", "feemohit", "feemohit_lb", "PriceMohit", "PriceMohit_LB",
                          "feemasahat", "feemasahat_lb", "priceMasahat", "priceMasahat_lb", "masahat", "masahat_lb"})
        setShown(QString::fromLatin1(c), Mohit_chb);
    if (Mohit_chb) {
        FillPerimeterKinds();
        CalcPerimeter();
        CalcArea();
        return;
    }
    Mohit_cmbItems.clear();
    for (QString *s : {&Mohit_cmb, &Mohit_edt, &feemohit, &feemasahat, &PriceMohit, &priceMasahat, &masahat})
        s->clear();
}

// Perimeter and area: rounded to the decimals of setting 563, then in metres when 76 is "1".
void Tlist_kala::CalcPerimeter()
{
    // Emptied first, so without two positive sizes the perimeter is blank and the recalculation
    // below prices it at zero.
    Mohit_edt.clear();
    const Money l = measureOf(tol_edt), w = measureOf(arzs_edt);
    if (l > Money() && w > Money()) {
        // A blank or zero count is taken as one piece. Sizes 120 and 80 with a count of 2 give
        // (120 + 80) * 2 * 2 = 800, which setting 76 turns into 8.
        Money p = measureTimes((l + w) * 2, measureOf(cnt_edt).isZero() ? Money::fromWhole(1) : measureOf(cnt_edt));
        p = p.roundHalfAwayFromZero(std::clamp(setting(563).trimmed().toInt(), 0, 4));
        if (setting(76).trimmed() == QLatin1String("1"))
            p = p.mulDiv(Money::fromWhole(1), Money::fromWhole(100), Money::Rounding::HalfEven).value_or(Money());
        Mohit_edt = measureGrouped(p);
    }
    // Called by hand because assigning the text raises no change event; it runs for a blank
    // perimeter too.
    Mohit_edtChange();
}

// Besides repricing, this can pass feemasahat on to gey_. In Mohit_chbClick that happens before
// CalcArea copies gey_ back, so an area price already present survives the tick.
void Tlist_kala::Mohit_edtChange()
{
    feemohitExit();
    feemasahatExit();
}

void Tlist_kala::CalcArea()
{
    masahat.clear();
    const Money l = measureOf(tol_edt), w = measureOf(arzs_edt);
    if (l > Money() && w > Money()) {
        Money a = measureTimes(measureTimes(l, w), measureOf(cnt_edt).isZero() ? Money::fromWhole(1) : measureOf(cnt_edt));
        a = a.roundHalfAwayFromZero(std::clamp(setting(563).trimmed().toInt(), 0, 4));
        if (setting(76).trimmed() == QLatin1String("1"))
            a = a.mulDiv(Money::fromWhole(1), Money::fromWhole(100), Money::Rounding::HalfEven).value_or(Money());
        masahat = measureGrouped(a);
    }
    // Passes the new area to the line's quantity before the prices are worked out.
    masahatChange();
    // The line's price becomes the area's unit price. It must be copied before feemasahatExit
    // runs, which would otherwise write an old area price over gey_.
    feemasahat = gey_;
    feemohitExit();
    feemasahatExit();
}

// The area is the line's quantity.
void Tlist_kala::masahatChange()
{
    // A blank area leaves the quantity as it was.
    if (!masahat.trimmed().isEmpty())
        meg = measureOf(masahat).toString();
}

void Tlist_kala::Mohit_cmbEnter() { Mohit_cmbLit = true; }

// Rounds to a whole amount; a blank perimeter or unit price gives zero.
void Tlist_kala::feemohitExit()
{
    PriceMohit = measureTimes(measureOf(Mohit_edt), measureOf(feemohit)).roundHalfEven(0).toString();
}

void Tlist_kala::feemasahatExit()
{
    priceMasahat = measureTimes(measureOf(masahat), measureOf(feemasahat)).roundHalfEven(0).toString();
    // The area's unit price is also the line's price, so editing one updates the other. A blank or
    // "0" is not passed on, which protects a price already on the line.
    if (!feemasahat.trimmed().isEmpty() && feemasahat.trimmed() != QLatin1String("0"))
        gey_ = feemasahat;
}

void Tlist_kala::BetonVisible()
{
    const bool concrete = session().SoftwareType == 7;
    for (const char *c : {"pompaz_lbl", "sppompaz", "edtpompaz", "lblpompaz", "vasileN_lbl", "HazRanande_lbl", "edtHazRanande"})
        setShown(QString::fromLatin1(c), concrete);
    // Needs the user's own right as well as trade 7. Taf2_edtExit tests this visibility and keeps
    // no detail code while the box is hidden.
    setShown(QStringLiteral("Taf2_edt"), concrete && CurrentUser.Taf2Person);
}

void Tlist_kala::MorghVisible()
{
    const bool poultry = session().SoftwareType == 16;
    for (const char *c : {"PaletCount", "PaletCount_lbl", "PaletWeight", "PaletWeight_lbl", "PaletWeightKol",
                          "PaletWeightKol_lbl", "WeightKol", "WeightKol_lbl"})
        setShown(QString::fromLatin1(c), poultry);
}

// Recalculates the quantity in trade 7 only: 24500 loaded and 11200 empty give 13300. Until the
// empty weight is entered it counts as zero.
void Tlist_kala::full_edtExit()
{
    if (session().SoftwareType == 7)
        meg = (measureOf(full_edt) - measureOf(empty_edt)).toString();
}

// Count times unit weight gives the total. PaletWeightKolExit goes the other way and is the one
// that updates the net weight.
void Tlist_kala::PaletCountChange()
{
    PaletWeightKol = measureTimes(measureOf(PaletCount), measureOf(PaletWeight)).roundHalfEven(3).toString();
}

void Tlist_kala::PaletWeightKolExit()
{
    const Money count = measureOf(PaletCount);
    // The guard avoids dividing by zero and leaves the unit weight alone. A total of 100 over 3
    // pallets gives 33.333, and the total stays 100 as typed.
    if (count > Money())
        PaletWeight = measureOf(PaletWeightKol).mulDiv(Money::fromWhole(1), count, Money::Rounding::HalfEven, 3).value_or(Money()).toString();
    NetWeight();
}

// Subtracts the pallets and the boxes, whose total weight trade 16 keeps in cnt_edt: 1000 - 60 -
// 18 = 922.
void Tlist_kala::NetWeight()
{
    if (session().SoftwareType != 16)
        return;
    meg = (measureOf(WeightKol) - measureOf(PaletWeightKol) - measureOf(cnt_edt)).roundHalfEven(3).toString();
}

// The weighbridge source is optional and may return no reading; in both cases the boxes keep their
// values. Trade 16 takes the reading as the weight before deductions, other trades as the quantity
// itself.
void Tlist_kala::TakeScaleWeight()
{
    if (!invoiceScaleWeight)
        return;
    const std::optional<Money> net = invoiceScaleWeight();
    if (!net)
        return;
    if (session().SoftwareType == 16) {
        WeightKol = net->toString();
        NetWeight();
    } else {
        meg = net->toString();
    }
}

// Lists the candidates for the trade, then drops those not shown, so the result is valid only for
// the layout at the time of the call. Being disabled does not remove a box.
QStringList Tlist_kala::TabOrder() const
{
    QStringList order{QStringLiteral("cod_k")};
    const auto add = [&order](std::initializer_list<const char *> names) {
        for (const char *n : names)
            order << QString::fromLatin1(n);
    };
    if (session().SoftwareType == 1) {
        // With three units the count comes before the large-unit quantity.
        if (setting(578).trimmed() == QLatin1String("1"))
            add({"cnt_edt", "meg_edt"});
        else
            add({"meg_edt", "cnt_edt"});
        add({"meg", "gey_"});
    } else if (session().SoftwareType == 2) {
        add({"meg_edt", "gey_edt", "meg", "gey_"});
    } else if (session().SoftwareType == 3 || session().SoftwareType == 4 || session().SoftwareType == 8) {
        // Trades 3, 4 and 8 share this list although the layout shows formul_cmb only in trade 8;
        // the filter at the end removes it for the others.
        add({"tol_edt", "arzs_edt", "cnt_edt", "ghotr_edt", "formul_cmb", "meg", "gey_"});
    } else if (session().SoftwareType == 16) {
        add({"WeightKol", "PaletCount", "PaletWeight", "PaletWeightKol", "tol_edt", "arzs_edt", "cnt_edt", "meg", "gey_"});
    } else if (session().SoftwareType == 7) {
        add({"full_edt", "empty_edt", "meg", "gey_", "edtpompaz", "Taf2_edt", "edtHazRanande"});
    } else {
        add({"meg", "gey_"});
    }
    add({"Arz_CMB", "Dolar_Gey_EDT", "ArzToRial", "edtcodanbar", "edtvizitor", "edtmodat", "Edttakhfifforosh",
         "Edttakhfifforosh_", "Mohit_cmb", "feemohit", "feemasahat", "order_edt", "Edit6", "taeed"});
    QStringList shownOnly;
    // The goods code and taeed stay whatever shown() says, so the order always has a start and an
    // end.
    for (const QString &name : order)
        if (name == QLatin1String("cod_k") || name == QLatin1String("taeed") || shown(name))
            shownOnly << name;
    return shownOnly;
}

// Cancelling the picker changes nothing. A chosen code goes through the same exit check as a typed
// one, which looks the name up again.
void Tlist_kala::sppompazClick(const QString &search)
{
    const PickedRow p = Pickers::choose({.kind = PickKind::Person, .search = search, .callerCode = 3});
    if (!p.chosen)
        return;
    edtpompaz = p.code;
    lblpompaz = p.name;
    edtpompazExit();
    focus(QStringLiteral("edtHazRanande"));
}

// Clears the derived labels first, then rebuilds them from the code. Text that is not a number
// converts to 0 and counts as no carrier.
void Tlist_kala::edtpompazExit()
{
    lblpompaz.clear();
    vasileN_lbl.clear();
    const int code = edtpompaz.trimmed().toInt();
    if (code > 0) {
        QString name;
        TdataLookups::SERACH_NAME(edtpompaz.trimmed(), false, name);
        // A code without a name is not accepted: the box is emptied and the focus sent back.
        if (name.trimmed().isEmpty()) {
            edtpompaz.clear();
            focused = QStringLiteral("edtpompaz");
            return;
        }
        lblpompaz = name;
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(codemelli, ''), COALESCE(accountingnumber, '') FROM name_mo "
                                           "WHERE code = ?"),
                         {code})
            && q.next()) {
            // Filled only when empty, so a value already entered is not overwritten.
            if (CarID_EDT.trimmed().isEmpty())
                CarID_EDT = q.value(0).toString();
            vasileN_lbl = q.value(1).toString();
        }
    }
    // Hsh keeps the name without its detail suffix. Taf2_edtExit joins Htaf to it afresh each
    // time, so repeated checks do not pile up suffixes.
    Hsh = lblpompaz;
    // A detail code belongs to a carrier, so without one it is dropped before the check below.
    if (code == 0)
        Taf2_edt.clear();
    Taf2_edtExit();
}

void Tlist_kala::Taf2_edtExit()
{
    // Reset before any test, so a hidden box, a code below 1 or a blank box leaves no detail
    // account from an earlier choice.
    taf2x = 0;
    Htaf.clear();
    if (!shown(QStringLiteral("Taf2_edt")) || Taf2_edt.trimmed().toInt() < 1)
        return;
    if (CheckDetail2Code(Taf2_edt, edtpompaz.trimmed(), taf2x, Htaf, {.needsRight = true})) {
        lblpompaz = Hsh + Htaf;
        return;
    }
    focused = QStringLiteral("Taf2_edt");
}

// The carrier's detail-2 accounts to choose from; the choice is then checked as if typed.
void Tlist_kala::Taf2FormShow()
{
    // name and id only receive the picker's answer and are then dropped; taf2x and Htaf are set by
    // the check in Taf2_edtExit.
    QString name, code = Taf2_edt;
    int id = taf2x;
    TDetail2Pickers::Taf2FormShow(edtpompaz.trimmed(), Taf2_edt, name, id, QStringLiteral(" - "), true, QString(), code);
    Taf2_edt = code;
    Taf2_edtExit();
}

void Tlist_kala::FillPerimeterKinds()
{
    Mohit_cmbItems.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The '#' mark selects the perimeter kinds. Mohit_cmbExit inserts with the same mark and
    // putPerimeterColumns searches by it, so the three must agree.
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = '#' ORDER BY code")))
        while (q.next())
            Mohit_cmbItems << q.value(0).toString();
    // The first kind is only a default for an empty box; existing text is kept.
    if (!Mohit_cmbItems.isEmpty() && Mohit_cmb.trimmed().isEmpty())
        Mohit_cmb = Mohit_cmbItems.first();
}

void Tlist_kala::Mohit_cmbExit()
{
    Mohit_cmbLit = false;
    const QString text = Mohit_cmb.trimmed();
    // The match is exact after trimming the typed text; anything else that is not blank is added
    // to the table as a new kind.
    if (text.isEmpty() || Mohit_cmbItems.contains(text))
        return;
    QSqlDatabase db = connection();
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES ('#', ?)"), {text}))
        FillPerimeterKinds();
    Mohit_cmb = text;
}

void Tlist_kala::Mohit_btnClick()
{
    PickRequest r{.kind = PickKind::Classification, .search = Mohit_cmb};
    r.options[QStringLiteral("tab")] = 29;
    r.options[QStringLiteral("caption")] = QStringLiteral("طبقه بندي نوع محيط ");
    const PickedRow p = Pickers::choose(r);
    // The list is reloaded even after a cancelled choice. The chosen text is set afterwards, so it
    // replaces any default the reload put in.
    FillPerimeterKinds();
    if (p.chosen)
        Mohit_cmb = p.name.isEmpty() ? p.code : p.name;
}

// Adds the perimeter values to the line's columns only in trade 4 with the box shown and ticked;
// otherwise the map is left untouched.
void Tlist_kala::putPerimeterColumns(QVariantMap &columns) const
{
    if (session().SoftwareType != 4 || !shown(QStringLiteral("Mohit_chb")) || !Mohit_chb)
        return;
    QSqlDatabase db = connection();
    // The text is turned back into its code, the lowest one when several rows share it. Without a
    // match 0 is stored, which loadPerimeterColumns reads as unticked.
    columns.insert(QStringLiteral("mohittype"),
                   SqlRun::scalar(db, QStringLiteral("SELECT code FROM tabaghehbandi WHERE va = '#' AND sharh = ? ORDER BY code LIMIT 1"),
                                  {Mohit_cmb.trimmed()})
                       .toInt());
    columns.insert(QStringLiteral("mohit"), measureOf(Mohit_edt).toString().toDouble());
    columns.insert(QStringLiteral("feemohit"), SqlValues::bind(measureOf(feemohit)));
    columns.insert(QStringLiteral("feemasahat"), SqlValues::bind(measureOf(feemasahat)));
    // Replaces any quantity already in the map, so the saved quantity is the area.
    columns.insert(QStringLiteral("meg"), measureOf(masahat).toString().toDouble());
}

void Tlist_kala::loadPerimeterColumns()
{
    if (session().SoftwareType != 4)
        return;
    const auto amount = [this](const char *name) {
        const Money m = SqlValues::moneyOrZero(row_.value(QString::fromLatin1(name)));
        // Zero is loaded as an empty box, which feemasahatExit ignores, so it cannot displace the
        // line's price.
        return m.isZero() ? QString() : m.toString();
    };
    feemohit = amount("feemohit");
    feemasahat = amount("feemasahat");
    const int kind = row_.value(QStringLiteral("mohittype")).toInt();
    // The tick is not stored by itself; a kind code above 0 stands for it.
    Mohit_chb = kind > 0;
    QSqlDatabase db = connection();
    if (Mohit_chb)
        Mohit_cmb = SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ?"), {kind}).toString();
}
