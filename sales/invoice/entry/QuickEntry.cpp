// Lines typed by hand: the goods search panel (F9 in the barcode box) and the quick-entry strip
// P_List_Kala with its "ثبت" button; the single boxes of the strip and the header it shares.
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/db/SearchCondition.h"
#include "core/db/Globals.h"
#include "platform/KeyboardLayout.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/factor.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The level prices of the goods row in level order, and the captions that name them.
const char *const kLevelColumns[] = {"gey", "geycf", "gey3", "gey4", "gey5"};
// The caption is also a key: BitBtn6Click compares PriceLevel_lbl with it to learn which level a
// price was taken from, so the label and that test must both get their text here.
QString levelCaption(int level) { return QStringLiteral("قيمت سطح ") + QString::number(level); }

// A quantity as the messages write it: whole numbers without a fraction.
QString quantityText(double q) { return QString::number(q, 'f', std::fabs(q - std::round(q)) < 1e-9 ? 0 : 3); }

// The typed number of a strip box (Persian digits and groups allowed); 0 when it is none.
double boxNumber(const QString &text)
{
    // Text that does not parse gives 0 just as a typed 0 does, so a caller that needs to tell them
    // apart has to look at the text.
    const std::optional<Money> m = Money::parse(TAmounts::ada2(text));
    return m ? m->toString().toDouble() : 0;
}

bool blankOrZero(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QLatin1String("0"); }

}

// ---- goods search

void Tfactor::ShowGoodsSearch()
{
    // The invoice form stays disabled as long as the panel is open; Esc_BTNClick undoes both
    // settings.
    setEnabled(QStringLiteral("Form_pnl"), false);
    setShown(QStringLiteral("SearchKala_PNL"), true);
    SearchKala_EDT.clear();
    // Searches with the emptied text, so the hits and searchRow of an earlier search are replaced
    // before the panel is drawn.
    SearchKala_EDTChange();
    focused = QStringLiteral("SearchKala_EDT");
    emit changed();
}

void Tfactor::SearchKala_EDTChange()
{
    QSqlDatabase db = connection();
    // The new hits replace the old ones as a whole. searchRow goes back to the first, as the old
    // row could lie beyond the end of a shorter list.
    Kala_QUR = GoodsSearch::find(db, SearchKala_EDT);
    searchRow = 0;
}

void Tfactor::SearchKala_EDTEnter()
{
    // Enter takes the goods item when the search has narrowed to exactly one. With none or several
    // nothing happens, and a row has to be chosen in the grid.
    if (Kala_QUR.size() == 1) {
        searchRow = 0;
        Select_BTNClick();
    }
}

void Tfactor::Esc_BTNClick()
{
    // Closes the panel for a cancelled search and for a finished one alike: Select_BTNClick ends
    // here after adding its line.
    setEnabled(QStringLiteral("Form_pnl"), true);
    setShown(QStringLiteral("SearchKala_PNL"), false);
    focus(QStringLiteral("Barcode"));
    emit changed();
}

QString Tfactor::goodsDescription(int code, const QString &name, const QString &shortName)
{
    // With both flags on, code 12, name A and short name B give "کد کالا (12) B : A". A blank
    // short name leaves the plain name, without the colon.
    QString text = Permissions::allowed(kFlag265SalesShowNameShort) && !shortName.trimmed().isEmpty()
                       ? shortName + QStringLiteral(" : ") + name
                       : name;
    if (Permissions::allowed(kFlag444SalesShowCodeGoods))
        text = QStringLiteral("کد کالا (") + QString::number(code) + QStringLiteral(") ") + text;
    return text;
}

// Writes one goods line into tmp_factordtl and returns its id, or 0 when the insert fails. The
// panel and the strip both add their lines through here, and both run SetSeprator and
// mohasebetakhfif themselves afterwards.
int Tfactor::appendGoodsLine(const NewGoodsLine &l)
{
    QSqlDatabase db = connection();
    // The id is fetched first and inserted explicitly, so it can be returned without reading the
    // row back.
    const int id = FactorTables::nextLineId(db);
    // An absent weight becomes a null that still carries its type, so it is stored as null and not
    // as 0.
    const auto optional = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); };
    // arzCode alone decides on the currency: either its code, rate and amounts are all written, or
    // all of them are null.
    const bool currency = l.arzCode > 0;
    const QVariant noInt{QMetaType(QMetaType::Int)};
    const QVariant noDouble{QMetaType(QMetaType::Double)};
    const QVariant noText{QMetaType(QMetaType::QString)};
    // The values follow the order of the column list, less iskala and garanti, which are fixed in
    // the text. arzMeg is bound twice, for arzmeg and for mabarz, and a code of 0 or less is
    // stored as null.
    if (!SqlRun::exec(db,
                      QStringLiteral("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, comment, anbarcode, meg, gey, "
                                     "mabkol, customer, khales, takhdar, takhmab, garanti, arzcode, arzgey, arzmeg, mabarz, "
                                     "full_w, empty_w, num_fish, num_scale) VALUES (?, 1, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, "
                                     "?::numeric, ?::numeric, ?, ?::numeric, 0, ?, ?, ?::numeric, ?::numeric, ?, ?, ?, ?)"),
                      {id, l.code > 0 ? QVariant(l.code) : noInt, l.description, l.comment, l.warehouse, l.meg, SqlValues::bind(l.gey), SqlValues::bind(l.mabkol),
                       SqlValues::bind(l.customer), SqlValues::bind(l.khales), l.percent, SqlValues::bind(l.takhmab), currency ? QVariant(l.arzCode) : noInt,
                       currency ? QVariant(l.arzGey) : noDouble, currency ? QVariant(SqlValues::bind(l.arzMeg)) : noText,
                       currency ? QVariant(SqlValues::bind(l.arzMeg)) : noText, optional(l.full_w), optional(l.empty_w),
                       l.numFish ? QVariant(*l.numFish) : noInt, l.numScale ? QVariant(*l.numScale) : noInt}))
        return 0;
    return id;
}

void Tfactor::Select_BTNClick()
{
    // The grid reports row -1 when no cell is current, and an empty result has no valid row at
    // all; both stop here.
    if (searchRow < 0 || searchRow >= Kala_QUR.size())
        return;
    const GoodsSearch::Found found = Kala_QUR.at(searchRow);
    QSqlDatabase db = connection();
    // The hit lacks the short name and the discount percents, so the goods row is read as well. If
    // it comes back empty, no line is added and the panel stays open.
    const QVariantMap goods = Tlist_kala::goodsRow(db, found.code);
    if (goods.isEmpty())
        return;
    NewGoodsLine l;
    l.code = found.code;
    l.description = goodsDescription(found.code, goods.value(QStringLiteral("name")).toString(),
                                     goods.value(QStringLiteral("ekh")).toString());
    l.gey = found.gey;
    // The three amounts start as the plain list price; a percent set further down does not change
    // them here.
    l.mabkol = l.customer = l.khales = SqlValues::moneyOrZero(goods.value(QStringLiteral("gey")));
    // A currency invoice: the line in the invoice's currency at the list's rate.
    if (const int arz = Codearz1.trimmed().toInt(); arz > 0) {
        const QVariant rate = SqlRun::scalar(db, QStringLiteral("SELECT gheymat FROM definearz WHERE id = ?"), {arz});
        const std::optional<Money> r = rate.isValid() ? Money::parse(rate.toString().trimmed()) : std::nullopt;
        // Without a readable rate above zero the currency fields stay unset and the line is added
        // without them. The test also keeps a zero out of the division below.
        if (r && *r > Money()) {
            l.arzCode = arz;
            l.arzGey = r->toString().toDouble();
            // The price divided by the rate, to two decimals: 100000 at a rate of 30000 gives
            // 3.33.
            l.arzMeg = found.gey.mulDiv(Money::fromWhole(1), *r, Money::Rounding::HalfEven, 2).value_or(Money());
        }
    }
    // The book trade: the discount kind's percent of the goods item.
    if (session().SoftwareType == 6) {
        // The kind picks one source: 1 darfn, 2 darfm, 3 the takhsabet box. If that source is not
        // above zero the percent is left alone; no other kind is tried instead.
        const double cash = goods.value(QStringLiteral("darfn")).toDouble(), credit = goods.value(QStringLiteral("darfm")).toDouble();
        const double fixed = boxNumber(takhsabet);
        if (bookDiscountKind == 1 && cash > 0)
            l.percent = cash;
        else if (bookDiscountKind == 2 && credit > 0)
            l.percent = credit;
        else if (bookDiscountKind == 3 && fixed > 0)
            l.percent = fixed;
    }
    const int id = appendGoodsLine(l);
    // After a failed insert the panel, the hits and the barcode box are untouched, so the choice
    // can be repeated.
    if (id == 0)
        return;
    SetSeprator();
    mohasebetakhfif();
    test_save = false;
    Barcode.clear();
    // Set before Esc_BTNClick emits changed(), so whoever refreshes on that signal already finds
    // the new line as the current one.
    currentLine = id;
    Esc_BTNClick();
}

void Tfactor::SpeedButton4Click()
{
    focus(QStringLiteral("FactorDTL_dbg"));
    const std::optional<QString> text = askText(QStringLiteral("متن جستجو"), QStringLiteral("جستجوي اقلام فاکتور"));
    if (!text || text->trimmed().isEmpty())
        return;
    QSqlDatabase db = connection();
    // Finds a part of the description or the whole code. The lowest id wins, so repeating a search
    // leads to the same line and does not step on to the next.
    const QVariant id = SqlRun::scalar(db,
                                       QStringLiteral("SELECT id FROM tmp_factordtl WHERE kalacomment ILIKE ? OR kalacode::text = ? "
                                                      "ORDER BY id LIMIT 1"),
                                       {QStringLiteral("%") + Search::likeLiteral(Search::normalised(text->trimmed())) + QStringLiteral("%"),
                                        text->trimmed()});
    // Without a hit the current line stays where it was.
    if (id.isValid())
        currentLine = id.toInt();
    emit changed();
}

// ---- quick-entry strip

void Tfactor::CheckQuantityDecimals()
{
    QSqlDatabase db = connection();
    QString first, second, third;
    int firstKind = 0, secondKind = 0, thirdKind = 0;
    // Works from cod_k, so the code must be in its box before this is called. Of the three units
    // only the first is shown; the answer about decimals is kept in megTakesDecimals.
    megTakesDecimals = TStockServices::VahedFloatType(cod_k.trimmed(), first, second, third, firstKind, secondKind, thirdKind, db);
    vahed_lbl = first;
    // The test looks for a dot in the text, so 2.0 is refused along with 2.5 on goods counted in
    // whole units.
    if (!megTakesDecimals && meg.contains(QLatin1Char('.'))) {
        focus(QStringLiteral("meg"));
        tell(QStringLiteral("کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"), 1);
        meg = QStringLiteral("0");
    }
}

// Loads the strip for the code in the box: name, stock and unit first, then discount, warehouse
// and price. l_kClick runs it after a pick, and BitBtn6Click runs it with an emptied box to clear
// the strip. The row stays in stripGoods for the checks made when the line is entered.
void Tfactor::cod_kExit()
{
    // Cleared before any test, so the early returns below cannot leave the previous item's name or
    // stock standing beside another code.
    n_k.clear(), vahed_lbl.clear(), LBLMOGODI.clear();
    const QString code = cod_k.trimmed();
    if (blankOrZero(code)) {
        if (!code.isEmpty())
            cod_k.clear();
        // The row and its price list go together, because gey_Choose works on the list and
        // BitBtn6Click on the row.
        stripGoods.clear();
        gey_Items.clear();
        return;
    }
    QSqlDatabase db = connection();
    stripGoods = Tlist_kala::goodsRow(db, code.toInt());
    if (stripGoods.isEmpty()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        cod_k.clear();
        gey_Items.clear();
        return;
    }
    n_k = stripGoods.value(QStringLiteral("name")).toString();
    // Fifteen digits, because the default of six would show a stock of 1234567 as 1.23457e+06.
    LBLMOGODI = QString::number(stripGoods.value(QStringLiteral("mogod")).toDouble(), 'g', 15);
    CheckQuantityDecimals();
    // The discount and warehouse defaults are filled in only for a code other than the last one
    // loaded, so passing through the box again does not bring them back over what the user has
    // entered.
    const bool changedGoods = code != LastLineGoodsCode;
    // The same fallback as in priceLevelColumns: anything outside 2 to 5 is level 1.
    const int level = BuyerPriceLevel >= 2 && BuyerPriceLevel <= 5 ? BuyerPriceLevel : 1;
    // The percent is filled in only while its box is hidden and holds nothing above zero.
    if (changedGoods && !shown(QStringLiteral("Edttakhfifforosh")) && boxNumber(Edttakhfifforosh) <= 0) {
        double percent = 0;
        if (session().SoftwareType == 6) {
            const double cash = stripGoods.value(QStringLiteral("darfn")).toDouble();
            const double credit = stripGoods.value(QStringLiteral("darfm")).toDouble();
            if (bookDiscountKind == 1 && cash > 0)
                percent = cash;
            else if (bookDiscountKind == 2 && credit > 0)
                percent = credit;
            else if (bookDiscountKind == 3 && boxNumber(takhsabet) > 0)
                percent = boxNumber(takhsabet);
        } else {
            // The percent belongs to the buyer's level: a buyer on level 3 gets darsad3.
            percent = stripGoods.value(QStringLiteral("darsad%1").arg(level)).toDouble();
        }
        Edttakhfifforosh = QString::number(percent, 'g', 15);
    }
    if (changedGoods && boxNumber(edtcodanbar) == 0 && shown(QStringLiteral("edtcodanbar"))) {
        bool ok = false;
        // A setting above zero is the warehouse code itself, and 0 asks for the warehouse holding
        // most of the goods. A negative or unreadable setting leaves the box empty.
        const int rule = setting(kSetting33InvoiceDefaultStore).trimmed().toInt(&ok);
        const int warehouse = !ok ? -1 : rule;
        if (warehouse > 0)
            edtcodanbar = QString::number(warehouse);
        else if (warehouse == 0)
            if (const int most = Tlist_kala::mostStockedWarehouse(db, code.toInt()); most != 0)
                edtcodanbar = QString::number(most);
        // Fills in the warehouse name and replaces the stock shown with that of this warehouse. If
        // the box is still empty it merely clears the name.
        edtcodanbarExit();
    }
    // Built in level order with a null price kept as a zero entry, so that level n is found at
    // index n - 1.
    gey_Items.clear();
    for (const char *column : kLevelColumns)
        gey_Items << TAmounts::vel1(SqlValues::moneyOrZero(stripGoods.value(QString::fromLatin1(column))).toString());
    // A price already typed survives leaving the box again with the same code; a new code or an
    // empty price takes the buyer's level.
    if (blankOrZero(gey_) || changedGoods) {
        gey_Choose(level - 1);
    }
    // Reached only after a successful load, so a blank or unknown code does not change which goods
    // count as the last.
    LastLineGoodsCode = code;
    if (shown(QStringLiteral("BetonCar_pnl")))
        focus(QStringLiteral("edtdriver"));
    // The buyer's last price of this goods item on another invoice (flag 147).
    if (cod_n.trimmed().toInt() != 0 && Permissions::allowed(kFlag147SalesSalePricePricePreviousCustomer)) {
        // The newest other invoice by date, then by number. It is read after gey_Choose, so a
        // price found here takes the place of the level price.
        const QVariant last = SqlRun::scalar(db,
                                             QStringLiteral("SELECT o.gey FROM fact f JOIN facto o ON o.numfact = f.numfact "
                                                            "WHERE f.codename = ? AND o.codekala = ? AND f.numfact <> ? "
                                                            "ORDER BY f.date1 DESC, f.numfact DESC LIMIT 1"),
                                             {cod_n.trimmed().toInt(), code.toInt(), number()});
        if (last.isValid()) {
            gey_ = TAmounts::vel1(SqlValues::moneyOrZero(last).toString());
            // This text matches no level caption, so a price taken from an earlier invoice is not
            // offered for the goods record in BitBtn6Click.
            PriceLevel_lbl = QStringLiteral("آخرين قيمت");
        }
    }
}

// A picker of `kind` seeded with the box; the chosen code into the box and its exit run.
static bool pickInto(Tfactor &f, int kind, QString &box, const QString &boxName)
{
    f.focus(boxName);
    const PickedRow r = Pickers::choose({.kind = kind, .search = box});
    // A cancelled picker leaves the box and what was loaded from it as they were; false tells the
    // caller not to run the exit.
    if (!r.chosen)
        return false;
    // The box is a plain string, so assigning it loads nothing. That is why the callers run the
    // exit method themselves.
    box = r.code;
    return true;
}

void Tfactor::l_kClick()
{
    if (pickInto(*this, PickKind::Goods, cod_k, QStringLiteral("cod_k"))) {
        // cod_kExit can move the focus itself, to meg or to edtdriver, so gey_ is focused after
        // it.
        cod_kExit();
        focus(QStringLiteral("gey_"));
    }
}

void Tfactor::anClick()
{
    if (pickInto(*this, PickKind::Warehouse, edtcodanbar, QStringLiteral("edtcodanbar"))) {
        edtcodanbarExit();
        focus(QStringLiteral("Edttakhfifforosh"));
    }
}

void Tfactor::spranandehClick()
{
    if (pickInto(*this, PickKind::Person, edtcodranande, QStringLiteral("edtcodranande")))
        edtcodranandeExit();
}

void Tfactor::spDriverClick()
{
    if (pickInto(*this, PickKind::Person, edtdriver, QStringLiteral("edtdriver")))
        edtdriverExit();
}

void Tfactor::sppompazClick()
{
    if (pickInto(*this, PickKind::Person, edtpompaz, QStringLiteral("edtpompaz")))
        edtpompazExit();
}

// Takes a zero-based index, one below the level: index 2 gives the gey3 price and the caption of
// level 3. The view calls it for a pick in the list, cod_kExit for the buyer's level.
void Tfactor::gey_Choose(int index)
{
    // With no goods loaded the price is 0, while the index and the caption keep their last values.
    if (gey_Items.isEmpty()) {
        gey_ = QStringLiteral("0");
        return;
    }
    // An index outside the list falls back to level 1.
    gey_Index = index >= 0 && index < gey_Items.size() ? index : 0;
    gey_ = gey_Items.at(gey_Index);
    PriceLevel_lbl = levelCaption(gey_Index + 1);
}

// Judges one character against the text before it; the view takes the character back on false.
// After "12.5" a second dot is refused.
bool Tfactor::gey_KeyPress(QChar key, const QString &before, bool mayType)
{
    if (!mayType)
        return false;
    if (key == QLatin1Char('.'))
        return !before.contains(QLatin1Char('.'));
    // QChar(8) is backspace. isDigit accepts any decimal digit of Unicode, Persian ones included.
    return key.isDigit() || key == QChar(8);
}

void Tfactor::gey_Change()
{
    // An empty box is left alone here; gey_Exit turns it into 0. Text that is no number is also
    // left as typed.
    if (gey_.trimmed().isEmpty())
        return;
    const std::optional<Money> typed = Money::parse(TAmounts::ada2(gey_));
    if (!typed)
        return;
    // A price may keep more than two decimals only when the invoice is marked for currency,
    // setting 308 is on and setting 641 is off.
    const bool currency = CheckBox1 && settingOn(kSetting308Currency) && !settingOn(kSetting641NoCurrencyInSalesInvoice);
    // Without currency the price is rounded half to even: 10.125 becomes 10.12 and 10.135 becomes
    // 10.14.
    gey_ = TAmounts::Seprate_float((currency ? *typed : typed->roundHalfEven(2)).toString());
}

void Tfactor::gey_Exit()
{
    if (gey_.trimmed().isEmpty())
        gey_ = QStringLiteral("0");
}

// Refuses a quantity below zero and resets it. BitBtn6Click calls it for the same refusal, so the
// message is written once.
void Tfactor::megExit()
{
    if (boxNumber(meg) < 0) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت مقدار منفي وجود ندارد"), 1);
        meg = QStringLiteral("0");
    }
}

void Tfactor::edtcodanbarExit()
{
    nameanbar.clear();
    const int code = edtcodanbar.trimmed().toInt();
    // Blank, 0 or unreadable text is no error: the name is cleared and nothing is said.
    if (code == 0)
        return;
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {code});
    if (!name.isValid()) {
        focus(QStringLiteral("edtcodanbar"));
        tell(QStringLiteral("انباري با اين كد وجود ندارد"), 1);
        edtcodanbar.clear();
        return;
    }
    nameanbar = name.toString();
    // With goods in the strip the stock shown becomes that of this warehouse, in place of the
    // figure from the goods row.
    if (cod_k.trimmed().toInt() > 0)
        LBLMOGODI = Tlist_kala::stockIn(db, cod_k.trimmed().toInt(), code).toString();
}

void Tfactor::takhsabetExit()
{
    // Exactly 100 is still accepted.
    if (boxNumber(takhsabet) > 100) {
        tell(QStringLiteral("کاربر گرامي مقدار وارد شده صحيح نمي باشد"), 1);
        takhsabet.clear();
        focus(QStringLiteral("takhsabet"));
    }
}

void Tfactor::zaribExit()
{
    // With either factor missing the earlier result stays in edtHazRanande.
    if (!blankOrZero(zarib) && !blankOrZero(vaznkh_edi)) {
        // Multiplied as Money to four decimals: 1.5 times 2000.25 gives 3000.375. If mulDiv has no
        // result, 0 is shown.
        const std::optional<Money> product =
            Money::parse(TAmounts::ada2(zarib)).value_or(Money()).mulDiv(Money::parse(TAmounts::ada2(vaznkh_edi)).value_or(Money()),
                                                                         Money::fromWhole(1), Money::Rounding::HalfEven, 4);
        edtHazRanande = product ? product->toString() : QStringLiteral("0");
    }
}

void Tfactor::BarcodeEnter()
{
    // The Windows language ids of US English and Persian; the flag decides which one the barcode
    // box types in.
    KeyboardLayout::activateLanguage(Permissions::allowed(kFlag1262SalesLanguageEnglishBarcode) ? 1033 : 1065);
}

// Hexadecimal 0429 is 1065, so Persian is set on leaving, whichever language the box was using.
void Tfactor::BarcodeExit() { KeyboardLayout::activateLayout(QStringLiteral("00000429")); }

// Enters the strip as one invoice line. A refused check returns with the strip still filled, so
// the user can correct it and press again; the first write comes in step 7.
void Tfactor::BitBtn6Click()
{
    if (!enabled(QStringLiteral("BitBtn6")))
        return;
    // 1. The price: "0" warns and goes on; empty stops.
    if (enabled(QStringLiteral("gey_")) && blankOrZero(gey_)) {
        tell(QStringLiteral("قيمت كالا مشخص نشده است"), 1);
        focus(QStringLiteral("gey_"));
        if (gey_.trimmed().isEmpty())
            return;
    }
    // 2-4. Goods, quantity, warehouse.
    if (cod_k.trimmed().isEmpty() || n_k.trimmed().isEmpty()) {
        // An empty n_k means cod_kExit has not loaded any goods for the code, so a typed code
        // alone is not enough.
        tell(QStringLiteral("لطفا كالا را مشخص كنيد"), 1);
        focus(QStringLiteral("cod_k"));
        return;
    }
    if (blankOrZero(meg)) {
        tell(QStringLiteral("مقدار كالا مشخص نشده است"), 1);
        focus(QStringLiteral("meg"));
        return;
    }
    // The warehouse is asked for only where its box is shown; otherwise step 8 enters warehouse 1.
    const bool warehouseShown = shown(QStringLiteral("edtcodanbar"));
    if (warehouseShown && edtcodanbar.trimmed().isEmpty()) {
        tell(QStringLiteral("انبار مشخص نشده است"), 1);
        focus(QStringLiteral("edtcodanbar"));
        return;
    }
    // Refused before anything is written: a negative quantity, decimals on a whole unit.
    const double q = boxNumber(meg);
    if (q < 0) {
        megExit();
        return;
    }
    QSqlDatabase db = connection();
    const int code = cod_k.trimmed().toInt();
    // The row in hand may belong to another code. It is read again, so that the purchase price,
    // the level prices and the short name are those of the goods being entered.
    if (stripGoods.value(QStringLiteral("code")).toInt() != code)
        stripGoods = Tlist_kala::goodsRow(db, code);
    // 5. Below the purchase price: a warning only.
    bool ruleOk = false;
    // An unreadable setting counts as rule 0.
    const int rule = setting(kSetting49PurchasePriceByAverage).trimmed().toInt(&ruleOk);
    const Money purchase = Tlist_kala::purchasePriceOf(db, stripGoods, ruleOk ? rule : 0, edit_date);
    const Money sale = Money::parse(TAmounts::ada2(gey_)).value_or(Money());
    if (sale < purchase)
        tell(QStringLiteral("قيمت فروش كمتر از قيمت خريد مي باشد   ") + TAmounts::vel((purchase - sale).toString())
                 + QStringLiteral(" کمتر از قيمت خريد"),
             0);
    // 6. Stock, with flag 142.
    if (Permissions::allowed(kFlag142SalesChequeNegativeStock)) {
        // Flag 142 turns the check on, 246 makes it look at the chosen warehouse, and 144 turns
        // the refusal into a mere warning.
        const bool mayGoBelow = Permissions::allowed(kFlag144SalesAllowSaleNegativeStock);
        if (Permissions::allowed(kFlag246SalesChequeStockStoreChosen)) {
            if (warehouseShown) {
                const int warehouse = edtcodanbar.trimmed().toInt();
                const double k = Tlist_kala::stockIn(db, code, warehouse).toString().toDouble();
                // What this invoice's earlier lines already take of the same goods from the same
                // warehouse. With 10 in stock, 6 on earlier lines and 5 typed, the balance is -1
                // and the message appears.
                const double t = SqlRun::scalar(db,
                                                QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM tmp_factordtl WHERE iskala = 1 "
                                                               "AND anbarcode = ? AND kalacode = ?"),
                                                {warehouse, code})
                                     .toDouble();
                // The small margin absorbs binary rounding: 0.3 - 0.1 - 0.2 comes out just below
                // zero in doubles, though the stock is exactly enough.
                if (k - q - t < -1e-9) {
                    tell(QStringLiteral("موجودي     ") + n_k + QStringLiteral("   در انبار   ") + nameanbar + QStringLiteral("      ")
                             + QString::number(qint64(k - q)) + QStringLiteral(" است "),
                         3);
                    if (!mayGoBelow)
                        return;
                }
            }
        } else {
            // Without flag 246 the stock of warehouse 1 is what counts, whatever the box holds.
            const double k = Tlist_kala::stockIn(db, code, 1).toString().toDouble();
            if (k - q < -1e-9) {
                tell(QStringLiteral("موجودي ") + n_k + QStringLiteral(" در انبار ") + quantityText(q - k) + QStringLiteral(" - است "), 2);
                if (!mayGoBelow)
                    return;
            }
        }
    }
    // 7. A changed level price into the goods record, with flag 143.
    if (Permissions::allowed(kFlag143SalesChequeChangePriceSale)) {
        // The caption names the level the price started from, so at most one column is compared
        // and, on answer 1, changed.
        for (int level = 1; level <= 5; ++level) {
            if (PriceLevel_lbl != levelCaption(level))
                continue;
            const QString column = QString::fromLatin1(kLevelColumns[level - 1]);
            if (SqlValues::moneyOrZero(stripGoods.value(column)) != sale
                && ask(QStringLiteral("قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"), 3, 2, 2) == 1) {
                // The column is one of the five level names above, never typed text.
                SqlRun::exec(db, QStringLiteral("UPDATE kala SET %1 = ?::numeric WHERE code = ?").arg(column),
                             {SqlValues::bind(sale), code});
                // Keeps the loaded row in step with the table, so pressing the button again after
                // a failed insert does not repeat the question.
                stripGoods.insert(column, SqlValues::bind(sale));
            }
        }
    }
    // 8. The line.
    if (!warehouseShown)
        edtcodanbar = QStringLiteral("1");
    NewGoodsLine l;
    l.code = code;
    l.description = goodsDescription(code, n_k, stripGoods.value(QStringLiteral("ekh")).toString());
    l.comment = Edit6;
    l.meg = q;
    l.gey = sale;
    l.percent = boxNumber(Edttakhfifforosh);
    // Amount and discount are kept to four decimals and only the net is rounded to two. 1.5 at
    // 33.35 is 50.025; 10 percent of it is 5.0025; 45.0225 remains and is stored as 45.02.
    l.mabkol = Money::parse(QString::number(q, 'f', 4)).value_or(Money()).mulDiv(sale, Money::fromWhole(1), Money::Rounding::HalfEven, 4)
                   .value_or(Money());
    const Money off = l.mabkol.mulDiv(Money::parse(QString::number(l.percent, 'f', 4)).value_or(Money()), Money::fromWhole(100),
                                      Money::Rounding::HalfEven, 4)
                          .value_or(Money());
    l.khales = (l.mabkol - off).roundHalfEven(2);
    l.warehouse = edtcodanbar.trimmed().toInt();
    if (session().SoftwareType == 7) {
        // An empty weight box is stored as 0 here, not as null, because boxNumber returns a number
        // for it.
        l.full_w = boxNumber(vaznmashinbabar);
        l.empty_w = boxNumber(vaznmashinbedonbar);
    }
    const int id = appendGoodsLine(l);
    // The strip is left filled, so the line can be tried again.
    if (id == 0) {
        tell(QStringLiteral("خطا در ثبت سطر فاکتور"), 1);
        return;
    }
    SetSeprator();
    // 9. The strip emptied for the next line.
    currentLine = 0;
    cod_k.clear();
    // Run on the emptied box, this clears the name, unit, stock, goods row and price list in one
    // go.
    cod_kExit();
    // The warehouse box is not emptied, so the next line starts with the same warehouse.
    meg.clear();
    gey_Items.clear();
    gey_ = QStringLiteral("0");
    Edttakhfifforosh = QStringLiteral("0");
    test_save = false;
    mohasebetakhfif();
    focus(QStringLiteral("cod_k"));
    emit changed();
}
