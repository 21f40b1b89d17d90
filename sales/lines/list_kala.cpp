// The goods line editor: opening, emptying, loading, confirming and cancelling a line, the
// additions snapshot, the line's identifiers and the price write-back.
#include "sales/lines/list_kala.h"
#include "sales/invoice/FactorTables.h"
#include "sales/additions/OneLineAdditions.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "core/db/Transaction.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/db/SettingCodes.h"
#include "core/values/Amounts.h"
#include "goods/PriceLevels.h"
#include "sales/invoice/entry/PriceLevelColumns.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Holds one goods line of tmp_factordtl between the table and the boxes of an editor. FormShow
// reads the row into row_, CLS empties the boxes and sets defaults, and FillForm lays the stored
// values over them. Entering a goods code runs cod_kExit and sabt, which load tblkala and refill
// the boxes that depend on it. taeedClick turns the boxes into a column map, has LineAmounts work
// out the amounts, and passes the map to writeLine for an insert or update in one transaction.
// Additions live in their own working table, so a snapshot taken at opening lets BitBtn1Click undo
// them.
QPointer<Tlist_kala> list_kala;

namespace {

// What the invoice's emptying of a row clears; the line then writes its own columns over it.
const char *const kClearedColumns[] = {
    "barcode", "kalacomment", "kalacode", "width", "height", "tedad", "gey2", "meg", "gey", "anbarcode", "comment",
    "arzcode", "arzgey", "arzmeg", "length", "kalacodem", "megm", "carid", "barnameid", "mabkol", "mabarz", "khales",
    "tolidsanad", "visitordar", "orderid", "orderdetailcode", "maliatcost", "maliatcosta", "garanti", "hamlid",
    "hamlcost", "codetabdil", "daracode", "weightkol", "paletcount", "paletweight", "paletweightkol", "boxcount",
    "boxweight", "boxweightkol", "hamltaf2", "customer"};

// Blank or unreadable text becomes zero, so a caller that must tell an empty box from a typed 0
// has to test lineTextBlank as well.
Money lineAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

bool lineTextBlank(const QString &text) { return text.trimmed().isEmpty(); }

// Used for codes and day counts: the fraction is dropped, and blank or unreadable text gives 0,
// which callers treat as "none".
int lineWholeOf(const QString &text) { return int(lineAmountOf(text).whole()); }

// NULL becomes an empty box while a stored 0 becomes "0", so the two stay distinct on screen. Up
// to 15 significant digits are kept and trailing zeros go: 2.50 shows as "2.5".
QString lineNumberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const double d = v.toDouble();
    return QString::number(d, 'g', 15);
}

// A failure while formatting falls back to the plain number, so it cannot interrupt the loading of
// a line.
QString lineGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// An amount that was not computed becomes SQL NULL rather than 0, which keeps "does not apply"
// apart from "zero" in the row.
QVariant lineBind(const std::optional<Money> &m) { return m ? SqlValues::bind(*m) : QVariant(); }

// Quantities are bound as double, whereas prices and amounts go through SqlValues::bind.
QVariant lineQuantity(Money m) { return m.toString().toDouble(); }

}

// ---- amounts

qint64 LineAmounts::divideHalfEven(__int128 numerator, __int128 denominator)
{
    // Moving the sign into the numerator leaves one case for the remainder and tie tests below.
    // The denominator must not be zero.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator, r = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is shifted to get the floor. For
    // -7/2, q = -3 and r = -1 become q = -4 and r = 1.
    if (r < 0) {
        r += denominator;
        --q;
    }
    // Above half goes up, and an exact half goes to the even neighbour: 5/2 has q = 2 and stays 2,
    // 7/2 has q = 3 and becomes 4, and -7/2 stays at -4.
    if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0))
        ++q;
    return qint64(q);
}

// Both raw values carry kScale, so their product carries it twice. Dividing by kScale * 100
// removes one scale and applies the percent in a single rounding: 12.5 percent of 200 gives 25.
// The product is formed in 128 bits because two scaled amounts can exceed 64.
Money LineAmounts::percentOf(Money amount, Money percent)
{
    return Money::fromRaw(divideHalfEven(__int128(amount.raw()) * percent.raw(), __int128(Money::kScale) * 100));
}

// Works from gross to discount to net without touching boxes or database. Example without currency
// or guarantee mode, discount by percent: 3 × 333.5 = 1000.5 gives MABKol 1001. 10 percent of it
// is 100.1, so TAkhMab is 100. The net is taken from the unrounded 100.1, so 900.9 gives Khales
// 901. Fields left unset are stored as NULL.
LineAmounts LineAmounts::of(const In &in)
{
    LineAmounts a;
    const Money gross = PriceLevels::times(in.quantity, in.price);
    // Half to even here, unlike the half-up rounding of the ordinary gross below: 1000.5 gives
    // 1000 through this path and 1001 through the other.
    const auto nearest = [&](Money m) { return in.withCurrency ? m.roundHalfEven(3) : m.roundHalfEven(0); };
    if (in.guaranteeMode) {
        // A guaranteed line puts its whole gross in Garanti and leaves nothing for the buyer:
        // MABKol and the percent are set to zero, so no percent discount arises.
        if (in.guaranteeChosen) {
            a.Garanti = nearest(gross);
            a.MABKol = Money();
            a.TAkhDar = Money();
        } else {
            // A line the buyer pays stores the same gross twice, in Customer and in MABKol.
            // FillForm later reads the choice back from which of Garanti and Customer is above
            // zero.
            a.Customer = a.MABKol = nearest(gross);
            a.TAkhDar = in.percentGiven ? in.percent : Money();
        }
    } else {
        // Half up to whole units, or to three decimals with a currency.
        a.MABKol = in.glassGross ? *in.glassGross
                   : in.withCurrency ? gross.roundHalfUp(3)
                                     : TAmounts::RoundCorrect(false, gross);
        // For software types 3, 4 and 8, and for an empty percent box, TAkhDar stays unset. It is
        // then stored as NULL and counts as 0 in the sums below.
        if (in.percentGiven && in.softwareType != 3 && in.softwareType != 4 && in.softwareType != 8)
            a.TAkhDar = in.percent;
    }
    // This matters for glassGross, which skipped the rounding above. A gross that is already whole
    // passes unchanged.
    if (!in.withCurrency)
        a.MABKol = a.MABKol->roundHalfEven(0);
    const Money percent = a.TAkhDar.value_or(Money());
    // Decides whether the discount amount is typed or derived from the percent: typed for type 6,
    // derived for types 1 and 2, and for the others typed when its box is shown. FillForm uses the
    // same condition to load the box, so change both together.
    const bool amountKind = in.softwareType == 6 || (in.softwareType != 1 && in.softwareType != 2 && in.amountDiscountShown);
    a.TAkhMab = amountKind ? in.amountDiscount : nearest(percentOf(*a.MABKol, percent));
    // The currency amount is worked out from its own price, not converted from MABKol, and is left
    // unrounded here: 3 × 10.5 less 10 percent is 31.5 - 3.15 = 28.35.
    if (in.withCurrency && in.currencyPriceShown) {
        Money arz = PriceLevels::times(in.quantity, in.currencyPrice);
        if (in.percent > Money())
            arz = arz - percentOf(arz, in.percent);
        a.MABarz = arz;
    }
    // Whenever this holds, amountKind holds too, so the amount taken off below is a typed one and
    // the percent discount is not subtracted twice.
    const bool perLine = in.softwareType == 6
                         || (in.setting342 && (in.softwareType < 1 || in.softwareType > 4) && in.amountDiscountShown);
    // Both discounts start from the gross, not from each other: 1000 with 10 percent and a typed
    // 50 gives 1000 - 100 - 50 = 850. When perLine is false, a typed amount is still stored in
    // TAkhMab but the net stays 900.
    Money net = *a.MABKol - percentOf(*a.MABKol, percent);
    if (perLine)
        net = net - *a.TAkhMab;
    // With a currency this three-decimal value is the final net. Otherwise it is the input of the
    // rounding on the next line.
    net = net.roundHalfEven(3);
    a.Khales = in.withCurrency ? net : TAmounts::RoundCorrect(false, net);
    return a;
}

// ---- life

Tlist_kala::Tlist_kala(QObject *parent) : TDocumentController(parent)
{
    // Every setting read by number in these methods, such as 33, 308 or 495, appears in this list.
    // Keep the two in step when a handler starts to use another one.
    takeSettings({kSetting31InvoiceStore, kSetting33InvoiceDefaultStore, kSetting49PurchasePriceByAverage,
                  kSetting304SalesOrders, kSetting305DefaultAdditions, kSetting306AdditionsPerLine,
                  kSetting308Currency, kSetting311GoodsDescription, kSetting322CursorToLastLine,
                  kSetting342LineAmountDiscount, kSetting397SalesWeight, kSetting495DefaultStoreOnly,
                  kSetting514NoRepeatedGoods, kSetting572WaybillDetails, kSetting578ThirdUnit,
                  kSetting579TwoUnitDescription, kSetting604ClubMemberDiscount, kSetting608InvoiceDecimals,
                  kSetting612NoSalesSurroundings, kSetting614LevelPercentDiscount, kSetting615CarDealerMerged,
                  kSetting641NoCurrencyInSalesInvoice, kSetting698RoundCurrencyPrice});
}

Tlist_kala::~Tlist_kala() = default;

// A request for a hidden or disabled control is dropped and the earlier focus stays, so controls
// have to be enabled before they are focused.
void Tlist_kala::focus(const QString &control)
{
    if (shown(control) && enabled(control))
        focused = control;
}

// Blank or non-numeric text gives 0, which the callers take as no goods chosen.
int Tlist_kala::goodsCode() const { return cod_k.trimmed().toInt(); }
int Tlist_kala::warehouseCode() const { return edtcodanbar.trimmed().toInt(); }

// Clearing comes first, so rowId 0, or an id with no row, leaves row_ empty, and the other methods
// read that as a new line.
void Tlist_kala::loadRow()
{
    row_.clear();
    if (rowId <= 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The LEFT JOINs keep a row that has no goods code yet. v1text is the name of the goods item's
    // unit, which FillForm shows in Label1.
    SqlRun::exec(q,
                 QStringLiteral("SELECT d.*, v.name AS v1text FROM tmp_factordtl d LEFT JOIN kala k ON k.code = d.kalacode "
                                "LEFT JOIN vahed v ON v.code = k.v1 WHERE d.id = ? ORDER BY d.idkey LIMIT 1"),
                 {rowId});
    // The keys are the column names as the database returns them. PostgreSQL folds unquoted names
    // to lower case, so lookups in row_ must be written in lower case.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row_.insert(q.record().fieldName(i), q.value(i));
}

// The goods code decides, not the id. A grid row that has an id but no goods counts as new, and
// writeLine gives it a new id when it is confirmed.
bool Tlist_kala::existingLine() const { return row_.value(QStringLiteral("kalacode")).toInt() >= 1; }

// A line not yet stored answers with the next free id, so additions can be kept under a number
// before the row exists.
int Tlist_kala::LineRowNumber() const
{
    const int id = row_.value(QStringLiteral("id")).toInt();
    if (id > 0)
        return id;
    return FactorTables::nextLineId(connection());
}

// The order matters. The row is loaded first, because the snapshot and the later steps ask
// existingLine. The layout comes before CLS, which tests which controls are shown. FillForm comes
// after the defaults, so that stored values win.
void Tlist_kala::FormShow()
{
    setEnabled(QStringLiteral("gey_"), true);
    setEnabled(QStringLiteral("Panel3"), true);
    loadRow();
    // Taken before CLS and FillForm, because entering the goods code there runs RecalcLineEzafat.
    // The snapshot must hold the additions as they were before the editor opened.
    if (existingLine()) {
        if (WorkingTable *t = workingTable(QStringLiteral("SavedTmpEzafat"), OneLineAdditions::snapshotTable()))
            t->insert(OneLineAdditions::snapshotSelect(), {LineRowNumber()});
    }
    ApplyLayout();
    CLS();
    for (const char *input : {"cod_k", "l_k", "an", "edtcodanbar", "meg", "gey_", "Edit6", "edtmodat", "edtvizitor",
                              "Edttakhfifforosh", "Edttakhfifforosh_", "Arz_CMB", "Dolar_Gey_EDT", "ArzToRial",
                              "order_edt", "Order_BTN", "edtpompaz", "sppompaz", "Taf2_edt", "cnt_edt", "tol_edt", "arzs_edt",
                              "Mohit_chb", "Mohit_cmb", "Mohit_btn", "Mohit_edt", "CarID_EDT", "BarnameId_EDT"}) {
        const QString name = QString::fromLatin1(input);
        // CLS may just have locked the warehouse under permission 723. Following the shown flag
        // here would unlock it again.
        if (name == QLatin1String("edtcodanbar") && !enabled(name))
            continue;
        // The poultry net weight is computed, never typed.
        if (name == QLatin1String("meg") && session().SoftwareType == 16)
            continue;
        // A hidden input is disabled too, so focus requests and handlers that test enabled() pass
        // it by.
        setEnabled(name, shown(name));
    }
    // A new line starts with a quantity of 1: in the count box for types 3, 4 and 8, in meg for
    // the others. An existing line replaces it in FillForm.
    if (session().SoftwareType != 16) {
        if (session().SoftwareType == 3 || session().SoftwareType == 4 || session().SoftwareType == 8)
            cnt_edt = QStringLiteral("1");
        else
            meg = QStringLiteral("1");
        // With this permission meg is set to 1 and locked. FillForm may still load another stored
        // quantity into it, but the lock remains.
        if (Permissions::allowed(1321)) {
            meg = QStringLiteral("1");
            setEnabled(QStringLiteral("meg"), false);
        }
    }
    if (existingLine())
        FillForm();
    if (session().SoftwareType == 4 && shown(QStringLiteral("Mohit_chb")))
        Mohit_chbClick();
    if (enabled(QStringLiteral("cod_k")) && enabled(QStringLiteral("Panel3")))
        focus(QStringLiteral("cod_k"));
    // A goods name handed in beforehand opens the picker at once, and the choice runs through
    // cod_kExit like a typed code. The name is cleared afterwards, chosen or not, so the next
    // opening does not search again.
    if (!lineTextBlank(KalaNamex)) {
        PickRequest r;
        r.kind = PickKind::Goods;
        r.search = KalaNamex;
        r.callerCode = 2;
        const PickedRow picked = Pickers::choose(r);
        if (picked.chosen) {
            cod_k = picked.code;
            cod_kExit();
            NextFocus();
        }
        KalaNamex.clear();
    }
    // Combined with the present state so that it can take editing away but not give it back to a
    // box the layout has hidden.
    setEnabled(QStringLiteral("edtvizitor"), enabled(QStringLiteral("edtvizitor")) && !invoice.marketerAmountLocked);
    // A new line inherits the invoice's term. An existing one keeps the term loaded from its own
    // length column.
    if (!existingLine() && shown(QStringLiteral("edtmodat")) && !lineTextBlank(invoice.modat_edt))
        edtmodat = invoice.modat_edt;
    // Placed after the picker step, so a goods item chosen there is entered before the code and
    // its list button are locked.
    if (enabled(QStringLiteral("cod_k")) && serial) {
        setEnabled(QStringLiteral("cod_k"), false);
        setEnabled(QStringLiteral("l_k"), false);
    }
    // taeedClick tests this same flag, so a row that may not be changed is refused even if the
    // handler is called without the button.
    if (existingLine())
        setEnabled(QStringLiteral("taeed"), invoice.rowChangeable);
    if (!existingLine() && shown(QStringLiteral("pnl_sood")))
        edit_dateTasvie = invoice.edit_date;
    if (Permissions::allowed(1000))
        setEnabled(QStringLiteral("Edttakhfifforosh_"), false);
    // FillForm recalculated the additions while the boxes were only partly filled. They are put
    // back from the snapshot and then worked out once more from the complete line.
    if (row_.value(QStringLiteral("id")).toInt() > 0) {
        RestoreLineEzafat();
        RecalcLineEzafat();
    }
    emit changed();
}

// Read again on every CLS, so descriptions added since the last opening appear.
void Tlist_kala::FillSharhList()
{
    Edit6Items.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = 'q' ORDER BY code"));
    while (q.next())
        Edit6Items << q.value(0).toString();
}

// Leaves the editor as for a new line: editmode 0 and IsNew true, which FillForm reverses.
// LastLineGoodsCode is not cleared, so the next entry can still be compared with the goods of the
// line before.
void Tlist_kala::CLS()
{
    LineProductionFormula = 0;
    setShown(QStringLiteral("chtolid"), false);
    Label1.clear();
    LBLMOGODI.clear();
    LBLMOGODIHavaleAzForosh.clear();
    vahed_lbl.clear();
    FillSharhList();
    editmode = 0;
    IsNew = true;
    for (QString *s : {&cod_k, &n_k, &meg, &gey_, &edtcodanbar, &nameanbar, &Edttakhfifforosh, &Edttakhfifforosh_,
                       &edtvizitor, &Edit6, &edtmodat, &edit_dateTasvie, &sood_edt, &soodPrice, &order_edt,
                       &orderDetailCode, &remain, &megkolorder_LAB, &Dolar_Gey_EDT, &ArzToRial, &edtpompaz, &Taf2_edt,
                       &edtHazRanande, &tol_edt, &arzs_edt, &cnt_edt, &meg_edt, &gey_edt, &codk_1, &Edit7, &CarID_EDT,
                       &BarnameId_EDT, &Mohit_cmb})
        s->clear();
    chgarante = chmoshtare = chtolid = false;
    tblkala.clear();
    if (shown(QStringLiteral("edtcodanbar"))) {
        QSqlDatabase db = connection();
        // With permission 721 the warehouse comes from the user's own record, and a missing or
        // zero store becomes warehouse 1. Permission 723 also locks it.
        if (Permissions::allowed(721)) {
            const QVariant store =
                SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUser.Code});
            const int code = store.toInt();
            edtcodanbar = code == 0 ? QStringLiteral("1") : QString::number(code);
            edtcodanbarExit();
            // Without permission 721, setting 495 offers the default store of setting 33, passed
            // through PermittedWarehouseCode. With neither, the box stays empty until the goods
            // are chosen or a code is typed.
            if (Permissions::allowed(723))
                setEnabled(QStringLiteral("edtcodanbar"), false);
        } else if (settingOn(495)) {
            setEnabled(QStringLiteral("edtcodanbar"), true);
            edtcodanbar = PermittedWarehouseCode(setting(33).trimmed(), 201);
            edtcodanbarExit();
        }
    }
    // cod_k is blank by now, so this ends in the early branch and clears the goods name and
    // tblkala without a message.
    cod_kExit();
    setEnabled(QStringLiteral("edtvizitor"), !invoice.marketerAmountLocked);
    currencies.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT id, namearz FROM definearz ORDER BY id"));
    while (q.next())
        currencies.append({q.value(0).toInt(), q.value(1).toString()});
    // The lowest currency id is the default, and 0 means that no currency is defined. A stored
    // arzcode replaces it in FillForm.
    Arz_CMB = currencies.isEmpty() ? 0 : currencies.first().first;
    Mohit_chb = session().SoftwareType == 4 && !settingOn(612);
}

// The goods code goes first, because cod_kExit fills defaults such as price, discount and
// warehouse. The stored columns are written afterwards and replace them. Moving that call further
// down would overwrite the saved line with today's defaults.
void Tlist_kala::FillForm()
{
    const auto col = [this](const char *name) { return row_.value(QString::fromLatin1(name)); };
    cod_k = QString::number(col("kalacode").toInt());
    cod_kExit();
    LastLineGoodsCode = cod_k;
    // A value of 1 or more is the production formula the line was stored with. It shows and ticks
    // the box, which CLS had hidden and cleared.
    if (col("tolidsanad").toInt() >= 1) {
        setShown(QStringLiteral("chtolid"), true);
        chtolid = true;
        LineProductionFormula = col("tolidsanad").toInt();
    }
    editmode = 1;
    IsNew = false;
    if (shown(QStringLiteral("edtvizitor")))
        edtvizitor = lineNumberText(col("visitordar"));
    if (col("arzcode").toInt() > 0)
        Arz_CMB = col("arzcode").toInt();
    DefaultDiscountPercent();
    Edttakhfifforosh = lineNumberText(col("takhdar"));
    Edit6 = col("comment").toString();
    Label1 = col("v1text").toString();
    edtmodat = lineNumberText(col("length"));
    // A line without a settlement date takes the invoice date, the same default FormShow gives a
    // new line.
    edit_dateTasvie = col("datetasvie").toString().trimmed().isEmpty() ? invoice.edit_date : col("datetasvie").toString();
    sood_edt = col("sood").isNull() ? QStringLiteral("0") : lineNumberText(col("sood"));
    soodPrice = col("soodprice").isNull() ? QStringLiteral("0") : SqlValues::moneyOrZero(col("soodprice")).toString();
    codk_1 = lineNumberText(col("kalacodem"));
    Edit7 = lineNumberText(col("megm"));
    CarID_EDT = col("carid").toString();
    BarnameId_EDT = col("barnameid").toString();
    tol_edt = lineNumberText(col("height"));
    arzs_edt = lineNumberText(col("width"));
    // Loaded where the amount is typed. Elsewhere takhmab is derived from the percent by
    // LineAmounts, so the box stays empty. The condition mirrors amountKind there.
    if (session().SoftwareType == 6 || (session().SoftwareType != 1 && session().SoftwareType != 2 && shown(QStringLiteral("Edttakhfifforosh_"))))
        Edttakhfifforosh_ = lineGrouped(SqlValues::moneyOrZero(col("takhmab")));
    Dolar_Gey_EDT = col("arzmeg").isNull() ? QString() : SqlValues::moneyOrZero(col("arzmeg")).toString();
    if (col("arzgey").toDouble() > 0)
        ArzToRial = lineNumberText(col("arzgey"));
    // While this is true, sabt skips its call of Dolar_Gey_EDTExit, so choosing goods again does
    // not run that step over the loaded currency price and rate.
    IsEdit = settingOn(308) && !settingOn(641);
    gey_ = col("gey").isNull() ? QString() : lineGrouped(SqlValues::moneyOrZero(col("gey")));
    // Types 1 and 2 read this box from tedad, matching taeedClick, which writes tedad from meg_edt
    // for them.
    meg_edt = lineNumberText((session().SoftwareType == 1 || session().SoftwareType == 2) ? col("tedad") : col("meg"));
    meg = lineNumberText(col("meg"));
    if (Permissions::allowed(1201))
        setEnabled(QStringLiteral("meg"), false);
    if (session().SoftwareType == 3 || session().SoftwareType == 4 || session().SoftwareType == 8)
        cnt_edt = lineNumberText(col("tedad"));
    // Runs once both quantity boxes are loaded, since it works on the line's quantity. gey_edt is
    // filled after it, so the stored second price stands whatever this handler does.
    megExit();
    gey_edt = col("gey2").isNull() ? QString() : SqlValues::moneyOrZero(col("gey2")).toString();
    Meghdar = meg.toDouble();
    // The goods code is already in place, so the exit handler shows the stock of this warehouse in
    // place of the total that sabt put there.
    if (col("anbarcode").toInt() > 0) {
        edtcodanbar = QString::number(col("anbarcode").toInt());
        edtcodanbarExit();
    }
    order_edt = lineNumberText(col("orderid"));
    orderDetailCode = lineNumberText(col("orderdetailcode"));
    order_edtExit();
    // The two ticks are not stored as such. They are read back from the amounts, so a line whose
    // gross was 0 opens with neither ticked.
    chgarante = SqlValues::moneyOrZero(col("garanti")) > Money();
    chmoshtare = SqlValues::moneyOrZero(col("customer")) > Money();
    edtpompaz = col("hamlid").toInt() == 0 ? QString() : QString::number(col("hamlid").toInt());
    taf2x = col("hamltaf2").toInt();
    edtHazRanande = SqlValues::moneyOrZero(col("hamlcost")).isZero() ? QString()
                                                                      : SqlValues::moneyOrZero(col("hamlcost")).toString();
    loadPerimeterColumns();

    // Locks: motorcycles chosen for the line, quantities already turned into dispatch notes.
    QSqlDatabase db = connection();
    const int id = col("id").toInt();
    if (invoice.is_motor
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_select_motor WHERE id = ? LIMIT 1"), {id}).isValid()) {
        for (const char *c : {"cod_k", "l_k", "an", "meg", "edtcodanbar"})
            setEnabled(QString::fromLatin1(c), false);
    }
    // Needs a line that already has a row number in the stored invoice (idradif_in_db). One
    // matching dispatch row under a receipt of status 3 is enough to lock goods and warehouse. The
    // quantity box is left as it is.
    if (invoice.exitByDispatchShown && id > 0 && !col("idradif_in_db").isNull()
        && SqlRun::scalar(db,
                          QStringLiteral("SELECT 1 FROM anbarreceiptsell s JOIN anbarreceiptdetailsell d "
                                         "ON d.anbarreceiptcode = s.id WHERE s.sanadstatus = 3 AND s.sanadcode = ? "
                                         "AND d.idradiffactor = ? LIMIT 1"),
                          {invoice.numfactor.trimmed().toLongLong(), col("idradif_in_db").toInt()})
               .isValid()) {
        setEnabled(QStringLiteral("cod_k"), false);
        setEnabled(QStringLiteral("edtcodanbar"), false);
    }
}

// An empty map means there is no such goods code. The COALESCEs replace NULL with 0 or empty text,
// so callers can read numbers and names without testing for it. tolidx is the lowest formula code
// for the goods, or 0.
QVariantMap Tlist_kala::goodsRow(QSqlDatabase &db, int code)
{
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral(
                     "SELECT k.code, COALESCE(k.gcod, 0) AS gcod, COALESCE(k.v1, 0) AS v1, COALESCE(k.name, '') AS name, "
                     "COALESCE(k.ekh, '') AS ekh, COALESCE(k.tozihat, '') AS tozihat, COALESCE(k.gey, 0) AS gey, "
                     "COALESCE(k.geycf, 0) AS geycf, COALESCE(k.gey3, 0) AS gey3, COALESCE(k.gey4, 0) AS gey4, "
                     "COALESCE(k.gey5, 0) AS gey5, COALESCE(k.geyk, 0) AS geyk, COALESCE(k.geyck, 0) AS geyck, "
                     "COALESCE(k.mogod, 0) AS mogod, COALESCE(k.ser, 0) AS ser, COALESCE(k.dartakh, 0) AS dartakh, "
                     "COALESCE(k.darvizit, 0) AS darvizit, COALESCE(k.modattas, 0) AS modattas, "
                     "COALESCE(k.joz, 0) AS joz, COALESCE(k.thirdunit, 0) AS thirdunit, COALESCE(k.asswsunit, 0) AS asswsunit, "
                     "COALESCE(k.tol, 0) AS tol, COALESCE(k.arz, 0) AS arz, COALESCE(k.darkh, 0) AS darkh, "
                     "COALESCE(k.vazn, 0) AS vazn, COALESCE(k.isoldobject, 0) AS isoldobject, COALESCE(k.maliat, 0) AS maliat, "
                     "COALESCE(k.darfn, 0) AS darfn, COALESCE(k.darfm, 0) AS darfm, COALESCE(k.darsad1, 0) AS darsad1, "
                     "COALESCE(k.darsad2, 0) AS darsad2, COALESCE(k.darsad3, 0) AS darsad3, "
                     "COALESCE(k.darsad4, 0) AS darsad4, COALESCE(k.darsad5, 0) AS darsad5, "
                     "COALESCE((SELECT t.code FROM tol t WHERE t.codk = k.code ORDER BY t.code LIMIT 1), 0) AS tolidx, "
                     "COALESCE(v.name, '') AS unitname FROM kala k LEFT JOIN vahed v ON v.code = k.v1 WHERE k.code = ?"),
                 {code});
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

// Sum of megv less sum of megs, to four decimals, and 0 when there are no movements. The cast to
// numeric is needed because PostgreSQL's round with a digit count does not take double precision.
Money Tlist_kala::stockIn(QSqlDatabase &db, int goods, int warehouse)
{
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT round((COALESCE(sum(megv), 0) - COALESCE(sum(megs), 0))::numeric, 4) FROM kardex_an "
                       "WHERE codekala = ? AND codanbar = ?"),
        {goods, warehouse}));
}

// Ranks by the absolute balance, so a warehouse at -50 comes before one at 30. Equal balances go
// to the lower code, and goods without movements give 0.
int Tlist_kala::mostStockedWarehouse(QSqlDatabase &db, int goods)
{
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT codanbar FROM kardex_an WHERE codekala = ? AND codanbar IS NOT NULL GROUP BY codanbar "
                                         "ORDER BY abs(COALESCE(sum(megv), 0) - COALESCE(sum(megs), 0)) DESC, codanbar LIMIT 1"),
                          {goods})
        .toInt();
}

// Rule 0 takes geyk from the goods row already loaded, rule 1 asks the database for a cost as of
// the date, and any other rule gives 0.
Money Tlist_kala::purchasePriceOf(QSqlDatabase &db, const QVariantMap &row, int rule, const QString &date)
{
    if (rule == 0)
        return SqlValues::moneyOrZero(row.value(QStringLiteral("geyk")));
    if (rule != 1)
        return Money();
    // The cost price up to the date; a failure leaves the caller's work untouched and gives 0.
    Transaction tx(db);
    QSqlQuery q(db);
    Money cost;
    if (SqlRun::exec(q, QStringLiteral("SELECT gey FROM updatekardex(?, ?, '4') LIMIT 1"), {row.value(QStringLiteral("code")), date})
        && q.next())
        cost = SqlValues::moneyOrZero(q.value(0));
    // Rolled back after success as well: just the price read above is wanted, and nothing the
    // database function wrote on the way is kept. After a failed statement this also ends the
    // aborted transaction.
    tx.rollback();
    return cost;
}

// ---- input handlers the editor runs itself

void Tlist_kala::cod_kExit()
{
    // An emptied code drops the goods row too, so no later step works with data of goods that are
    // no longer entered.
    if (lineTextBlank(cod_k)) {
        n_k.clear();
        tblkala.clear();
        return;
    }
    // codk_1 is the goods item this line is converted with. The same code on both sides is refused
    // and the entry cleared.
    if (!lineTextBlank(codk_1) && cod_k.trimmed() == codk_1.trimmed()) {
        tell(QStringLiteral("کاربر گرامي کد کالاي تبديلي نميتواند يکسان باشد"), 1);
        cod_k.clear();
        focus(QStringLiteral("cod_k"));
        return;
    }
    // Leaving the box again with the same code does not reload anything unless tblkala is empty,
    // as it is after CLS. sabt signals a refused code by clearing cod_k, which ends the handler
    // here.
    if (cod_k.trimmed() != LastLineGoodsCode || tblkala.isEmpty()) {
        sabt();
        if (lineTextBlank(cod_k))
            return;
    }
    order_edtExit();
    // Set after sabt, which compares the new code with the previous one to decide whether the
    // price may stay.
    LastLineGoodsCode = cod_k.trimmed();
    ShowLastSale();
    TakeLatestOrder();
    avarez = QStringLiteral("0");
    // The line's own additions while the goods item is taxable and the invoice takes additions per line.
    const bool perLine = tblkala.value(QStringLiteral("maliat")).toInt() != 0 && settingOn(306) && settingOn(305)
                         && invoice.additionsTicked;
    setShown(QStringLiteral("pnl_ezafat"), perLine);
    setShown(QStringLiteral("avarez"), perLine);
    // Comes after the panel's visibility is settled and avarez is back to "0", so a total from the
    // previous goods does not linger.
    RecalcLineEzafat();
}

// Loads the goods row and refreshes what depends on it: names, stock, price, discount, warehouse,
// sizes and term. On an unknown, inactive or non-numeric code it leaves both cod_k and tblkala
// empty, and cod_kExit relies on that.
void Tlist_kala::sabt()
{
    n_k.clear();
    Label1.clear();
    vahed_lbl.clear();
    const bool sameGoods = cod_k.trimmed() == LastLineGoodsCode;
    // Reloading the same goods keeps the price in the box. A different item must not inherit it.
    if (!sameGoods)
        gey_.clear();
    bool ok = false;
    const int code = cod_k.trimmed().toInt(&ok);
    tblkala.clear();
    if (!ok || code == 0) {
        if (!lineTextBlank(cod_k))
            cod_k.clear();
        return;
    }
    QSqlDatabase db = connection();
    tblkala = goodsRow(db, code);
    if (tblkala.isEmpty()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        cod_k.clear();
        focus(QStringLiteral("cod_k"));
        return;
    }
    if (!TStockServices::CheckActiveKala(code, true)) {
        tblkala.clear();
        cod_k.clear();
        focus(QStringLiteral("cod_k"));
        return;
    }
    ser = tblkala.value(QStringLiteral("ser")).toInt() != 0;
    n_k = tblkala.value(QStringLiteral("name")).toString();
    Label1 = tblkala.value(QStringLiteral("unitname")).toString();
    LBLMOGODI = lineNumberText(tblkala.value(QStringLiteral("mogod")));
    // The goods description is offered when the stored comment and the box are both blank, so it
    // does not replace a text the user wrote.
    if (lineTextBlank(row_.value(QStringLiteral("comment")).toString()) && settingOn(311) && lineTextBlank(Edit6))
        Edit6 = tblkala.value(QStringLiteral("tozihat")).toString();
    if (settingOn(308) && !settingOn(641) && !IsEdit)
        Dolar_Gey_EDTExit();
    ShowUnitNames();
    ShowSizeInputs();
    DefaultDiscountPercent();
    DefaultWarehouse();
    TakeLatestOrder();
    ShowProductionBox();
    LoadUnitRatios();
    if (strcd.trimmed() == QLatin1String("1"))
        ShowUnitRatios();
    // The price list is read for other goods, another buyer, or a price that is blank or 0.
    // Otherwise a typed price survives this reload.
    if (!sameGoods || invoice.cod_n.trimmed() != PriceListBuyer || lineTextBlank(gey_) || gey_.trimmed() == QLatin1String("0"))
        FillPriceList();
    DefaultCurrencyPrice();
    ShowLastSale();
    DefaultVisitorAndTerm();
    // Sizes from the goods row fill blank boxes and leave typed measures alone.
    if (session().SoftwareType == 3 || session().SoftwareType == 4) {
        if (lineTextBlank(tol_edt))
            tol_edt = lineNumberText(tblkala.value(QStringLiteral("tol")));
        if (lineTextBlank(arzs_edt))
            arzs_edt = lineNumberText(tblkala.value(QStringLiteral("arz")));
    }
    if (IsOrder)
        ShowOrderStatus();
    // Permission 986 shows the label with its percent. The two purchase prices in front of it also
    // need permission 457.
    if (Permissions::allowed(986)) {
        Label2.clear();
        if (Permissions::allowed(457))
            Label2 = QStringLiteral("خ جزئي: ") + lineGrouped(SqlValues::moneyOrZero(tblkala.value(QStringLiteral("geyk"))))
                     + QStringLiteral(" خ كلي: ") + lineGrouped(SqlValues::moneyOrZero(tblkala.value(QStringLiteral("geyck"))));
        const double darkh = tblkala.value(QStringLiteral("darkh")).toDouble();
        Label2 += darkh > 0 ? QStringLiteral("(") + lineNumberText(darkh) + QStringLiteral(" % )") : QStringLiteral("(0 % )");
    }
    // The goods group's profit percent is the line's daily rate; its change prices the term again.
    if (shown(QStringLiteral("pnl_sood"))) {
        const QVariant sood = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sood, 0) FROM gkala WHERE code = ? LIMIT 1"),
                                             {tblkala.value(QStringLiteral("gcod")).toInt()});
        sood_edt = sood.isValid() ? lineNumberText(sood) : QStringLiteral("0");
        CalcTermPrice();
    }
    vazn_lbl = QStringLiteral("وزن کالا :") + lineNumberText(tblkala.value(QStringLiteral("vazn")));
    // Warehouse 0 means all of them, matching LBLMOGODI, which at this point was set from the
    // goods row's total.
    ShowRealStock(0);
}

// LBLMOGODI must already hold the stock for the same warehouse, or the total for 0, because the
// held quantity is subtracted from that text.
void Tlist_kala::ShowRealStock(int warehouse)
{
    if (!shown(QStringLiteral("LBLMOGODIHavaleAzForosh")) || goodsCode() <= 0)
        return;
    // What saved invoices hold of the goods but have not yet taken out of stock.
    QSqlDatabase db = connection();
    // Adds invoice quantities with no stock movement of their invoice and the opening undelivered
    // ones, then takes off what dispatch receipts already cover. With 30, 5 and 10 this holds 25,
    // so a stock of 100 shows as 75. The test "? = 0" switches the warehouse filter off.
    const Money held = SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral(
            "SELECT round((COALESCE((SELECT sum(f.meg) FROM facto f WHERE f.codekala = ? AND (? = 0 OR f.codanbar = ?) "
            "AND NOT EXISTS (SELECT 1 FROM kardex_an x WHERE x.va = 's' AND x.numfk = f.numfact)), 0) "
            "+ COALESCE((SELECT sum(h.megavaldoreh) FROM havaleazforosh_avaldoreh h WHERE h.codekala = ? "
            "AND (? = 0 OR h.codeanbar = ?)), 0) "
            "- COALESCE((SELECT sum(d.meg1) FROM anbarreceiptdetailsell d WHERE d.kalacode = ? AND (? = 0 OR d.anbarcode = ?) "
            "AND d.idradiffactor > 0), 0))::numeric, 4)"),
        {goodsCode(), warehouse, warehouse, goodsCode(), warehouse, warehouse, goodsCode(), warehouse, warehouse}));
    LBLMOGODIHavaleAzForosh = (lineAmountOf(LBLMOGODI) - held).toString();
}

// An empty or zero code clears the name and ends without a message. An unknown code is reported
// and removed, so warehouseCode() gives 0 afterwards.
void Tlist_kala::edtcodanbarExit()
{
    nameanbar.clear();
    const int w = warehouseCode();
    if (w <= 0)
        return;
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {w});
    if (!name.isValid()) {
        tell(QStringLiteral("انباري با اين کد وجود ندارد"), 1);
        edtcodanbar.clear();
        focus(QStringLiteral("edtcodanbar"));
        return;
    }
    nameanbar = name.toString();
    // Must precede ShowRealStock, which subtracts from this label.
    if (goodsCode() > 0)
        LBLMOGODI = stockIn(db, goodsCode(), w).toString();
    ShowRealStock(w);
}

// ---- confirming and cancelling

QString Tlist_kala::lineTexts(QString &comment) const
{
    // The return value is the full description for kalacomment, and the out parameter is the
    // shorter text for comment. This flag adds second quantity, unit and price to both.
    const bool tradeTwo = setting(579).trimmed() == QLatin1String("1") && session().SoftwareType == 2;
    const QString unitPrice = meg_edt + QStringLiteral(" ") + vahed_lbl + QStringLiteral("_") + QStringLiteral("قيمت")
                              + QStringLiteral(":") + gey_edt;
    QString text;
    const QString ekh = tblkala.value(QStringLiteral("ekh")).toString();
    if (Permissions::allowed(265) && !ekh.isEmpty())
        text = ekh + QStringLiteral(" : ");
    text += n_k;
    // A term of 0 or a blank one is left out of the description.
    if (lineWholeOf(edtmodat) != 0)
        text += QStringLiteral(" _ ") + QStringLiteral("مدت") + QStringLiteral("(") + edtmodat.trimmed()
                + QStringLiteral(")") + QStringLiteral(" روزه ");
    if (!Edit6.isEmpty())
        text += QStringLiteral(" |ا| ") + Edit6;
    if (Permissions::allowed(444))
        text = QStringLiteral("کد کالا (") + cod_k.trimmed() + QStringLiteral(") ") + text;
    if (tradeTwo)
        text += QStringLiteral("_") + unitPrice;
    // A null string, not merely an empty one, tells taeedClick to store NULL in comment.
    if (!shown(QStringLiteral("Edit6")))
        comment = QString();
    else if (!Edit6.isEmpty())
        comment = tradeTwo ? Edit6 + QStringLiteral("_") + unitPrice : Edit6;
    else
        comment = tradeTwo ? unitPrice : QString();
    return text;
}

// Checks first, then builds all columns in memory, then writes. Each refusal returns before the
// table is touched and leaves the editor open with its snapshot, so the user can correct the line
// or still cancel.
void Tlist_kala::taeedClick()
{
    if (session().FiscalYearReadOnly)
        return;
    // Run here because confirm can come while the quantity box still has the focus. The checks
    // then see values that belong to the quantity now typed.
    megExit();
    if (!enabled(QStringLiteral("Panel3")) || !enabled(QStringLiteral("taeed")) || !CheckLine())
        return;
    // An order number alone does not say which row of the order is meant, so the detail code is
    // required with it.
    if (shown(QStringLiteral("order_edt")) && lineWholeOf(order_edt) != 0 && lineWholeOf(orderDetailCode) == 0) {
        tell(QStringLiteral("کد ريز سفارش را وارد نماييد"), 1);
        focus(QStringLiteral("order_edt"));
        return;
    }
    QSqlDatabase db = connection();
    // One query covers both sides of a conversion: the line is refused if either item has serial
    // numbers.
    if (shown(QStringLiteral("codk_1")) && !lineTextBlank(codk_1) && codk_1.trimmed() != QLatin1String("0")
        && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM kala WHERE code IN (?, ?) AND COALESCE(ser, 0) <> 0"),
                          {codk_1.trimmed().toInt(), goodsCode()})
                   .toInt()
               > 0) {
        tell(QStringLiteral("استفاده از کالاهای سریال دار در تبدیل مجاز نیست"), 1);
        return;
    }
    if (!CheckShenaseMeg())
        return;
    // With the warehouse box hidden the line belongs to warehouse 1. It is set before gey_Exit,
    // and the anbarcode column below gets the same value.
    if (!shown(QStringLiteral("edtcodanbar")))
        edtcodanbar = QStringLiteral("1");
    gey_Exit();

    QString comment;
    const QString kalaComment = lineTexts(comment);
    QSqlQuery k(db);
    SqlRun::exec(k, QStringLiteral("SELECT COALESCE(ser, 0), COALESCE(isoldobject, 0) FROM kala WHERE code = ?"), {goodsCode()});
    const bool found = k.next();

    // The row is built in memory and written only when the net amount is valid.
    QVariantMap c;
    // Each of these columns starts as NULL, so an update also wipes what an earlier version of the
    // row held for inputs now hidden. The puts below then replace those that apply.
    for (const char *name : kClearedColumns)
        c.insert(QString::fromLatin1(name), QVariant());
    c.insert(QStringLiteral("takhmab"), SqlValues::bind(Money()));
    c.insert(QStringLiteral("takhdar"), 0.0);
    const auto put = [&c](const char *name, const QVariant &v) { c.insert(QString::fromLatin1(name), v); };
    const auto showing = [this](const char *name) { return shown(QString::fromLatin1(name)); };
    put("iskala", 1);
    put("kalacode", goodsCode());
    put("ser", found ? k.value(0).toInt() : 0);
    put("oldobject", found ? k.value(1).toInt() : 0);
    put("comment", comment.isNull() ? QVariant() : QVariant(comment));
    put("kalacomment", kalaComment);
    const Money price = lineAmountOf(gey_);
    // A hidden price box stores NULL, while a shown but empty one stores 0, because lineAmountOf
    // turns blank text into zero.
    put("gey", showing("gey_") ? SqlValues::bind(price) : QVariant());
    const bool withOrder = showing("order_edt");
    put("orderid", withOrder ? QVariant(lineWholeOf(order_edt)) : QVariant());
    put("orderdetailcode", withOrder ? QVariant(lineWholeOf(orderDetailCode)) : QVariant());
    put("anbarcode", showing("edtcodanbar") ? warehouseCode() : 1);
    put("length", showing("edtmodat") ? QVariant(lineWholeOf(edtmodat)) : QVariant());
    const bool profit = showing("pnl_sood");
    put("datetasvie", profit ? QVariant(edit_dateTasvie) : QVariant());
    put("sood", profit ? lineAmountOf(sood_edt).toString().toDouble() : 0.0);
    put("soodprice", SqlValues::bind(profit ? lineAmountOf(soodPrice) : Money()));
    const bool conversion = showing("codk_1");
    put("kalacodem", conversion ? QVariant(lineWholeOf(codk_1)) : QVariant());
    put("megm", conversion ? lineQuantity(lineAmountOf(Edit7)) : QVariant());
    put("codekalatabdili", conversion ? QVariant(lineWholeOf(codk_1)) : QVariant());
    put("carid", showing("CarID_EDT") ? QVariant(CarID_EDT) : QVariant());
    put("barnameid", showing("BarnameId_EDT") ? QVariant(BarnameId_EDT) : QVariant());
    const Money quantity = lineAmountOf(meg);
    put("meg", showing("meg") ? lineQuantity(quantity) : QVariant());
    // For type 16 nothing is put here, so tedad, height and width keep the NULLs from the clearing
    // above.
    if (session().SoftwareType != 16) {
        const bool counted = session().SoftwareType == 3 || session().SoftwareType == 4 || session().SoftwareType == 8;
        put("tedad", lineQuantity(lineAmountOf(counted ? cnt_edt : meg_edt)));
        put("height", showing("tol_edt") ? lineQuantity(lineAmountOf(tol_edt)) : QVariant());
        put("width", showing("arzs_edt") ? lineQuantity(lineAmountOf(arzs_edt)) : QVariant());
    }
    put("gey2", showing("gey_edt") ? SqlValues::bind(lineAmountOf(gey_edt)) : QVariant());
    if (showing("edtvizitor")) {
        const Money v = lineAmountOf(edtvizitor);
        // A negative share is stored as 0.
        put("visitordar", v > Money() ? v.toString().toDouble() : 0.0);
    }
    const bool production = showing("chtolid") && chtolid;
    // The formula is taken from the goods as they are now, not from the number the line was loaded
    // with. Unticked or hidden gives 0, which FillForm reads as no production.
    LineProductionFormula = production ? tblkala.value(QStringLiteral("tolidx")).toInt() : 0;
    put("tolidsanad", LineProductionFormula);
    put("hamlid", showing("edtpompaz") ? QVariant(lineWholeOf(edtpompaz)) : QVariant());
    put("hamltaf2", taf2x);
    put("hamlcost", showing("edtHazRanande") ? SqlValues::bind(lineAmountOf(edtHazRanande)) : QVariant());
    put("mohittype", 0);
    put("mohit", 0.0);
    put("feemohit", SqlValues::bind(Money()));
    put("feemasahat", SqlValues::bind(Money()));
    putPerimeterColumns(c);
    if (session().SoftwareType == 1)
        put("joz", Joz);

    LineAmounts::In in;
    in.price = price;
    in.quantity = quantity;
    in.percent = lineAmountOf(Edttakhfifforosh);
    // Separates an empty percent box, stored as NULL in takhdar, from a typed 0 (types 3, 4 and 8
    // store NULL outside guarantee mode).
    in.percentGiven = showing("Edttakhfifforosh") && !lineTextBlank(Edttakhfifforosh);
    in.amountDiscount = lineAmountOf(Edttakhfifforosh_);
    in.amountDiscountShown = showing("Edttakhfifforosh_");
    in.withCurrency = showing("Arz_CMB");
    in.currencyPrice = lineAmountOf(Dolar_Gey_EDT);
    in.currencyPriceShown = showing("Dolar_Gey_EDT");
    in.guaranteeMode = session().SoftwareType == 9 || settingOn(615);
    in.guaranteeChosen = chgarante;
    in.setting342 = settingOn(342);
    in.softwareType = session().SoftwareType;
    in.glassGross = GlassGrossAmount();
    const LineAmounts a = LineAmounts::of(in);
    // Fields that LineAmounts left unset arrive as NULL. Outside guarantee mode that is the case
    // for both garanti and customer.
    put("mabkol", lineBind(a.MABKol));
    put("garanti", lineBind(a.Garanti));
    put("customer", lineBind(a.Customer));
    put("takhdar", a.TAkhDar ? QVariant(a.TAkhDar->toString().toDouble()) : QVariant());
    put("takhmab", lineBind(a.TAkhMab));
    put("khales", lineBind(a.Khales));
    // Without the currency box, arzcode, mabarz, arzmeg and arzgey stay NULL from the clearing
    // above.
    if (in.withCurrency) {
        put("arzcode", Arz_CMB);
        if (in.currencyPriceShown) {
            put("mabarz", lineBind(a.MABarz));
            put("arzmeg", SqlValues::bind(in.currencyPrice));
            put("arzgey", lineAmountOf(ArzToRial).toString().toDouble());
        }
    }
    // A typed discount larger than the gross can bring the net below zero. It is tested here,
    // while the row exists only in memory.
    if (a.Khales && a.Khales->isNegative()) {
        tell(QStringLiteral("کاربر گرامی مبلغ خالص نا معتبر می باشد!"), 1);
        return;
    }
    if (!writeLine(c))
        return;
    // The line is stored, so the additions made during editing stand and the snapshot has served
    // its purpose.
    if (WorkingTable *t = existingTable(QStringLiteral("SavedTmpEzafat")))
        t->drop();
    ModalResult = 1;
    emit finished(1);
}

// The row and the clearing of its identifiers go in one transaction. On failure the message
// carries the database error, false is returned and rowId keeps its old value.
bool Tlist_kala::writeLine(const QVariantMap &columns)
{
    QSqlDatabase db = connection();
    Transaction tx(db);
    QString error;
    int id = row_.value(QStringLiteral("id")).toInt();
    const bool isNewRow = !existingLine();
    // An existing line keeps its id. A new one gets its number from FactorTables, which is told
    // the current grid row.
    if (isNewRow)
        id = FactorTables::nextLineId(db, rowId);
    // Names and values are built in the same key order, so each placeholder meets its own column.
    // Values added later must follow the order of the marks in the statement.
    QStringList names = columns.keys();
    QVariantList values;
    for (const QString &n : names)
        values << columns.value(n);
    bool ok = false;
    if (!row_.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        // The first id is the one to store, the second finds the row. They differ when a grid row
        // without goods is filled and takes a new number.
        values << id << rowId;
        ok = SqlRun::exec(db,
                          QStringLiteral("UPDATE tmp_factordtl SET %1, id = ? WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                          values, &error);
    } else {
        values.prepend(id);
        QStringList marks(names.size() + 1, QStringLiteral("?"));
        ok = SqlRun::exec(db,
                          QStringLiteral("INSERT INTO tmp_factordtl (id, %1) VALUES (%2)")
                              .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values, &error);
    }
    if (ok) {
        // Must come before SaveShenaseKala, which finds its line through LineRowNumber and would
        // otherwise get the next free id for a new line.
        row_.insert(QStringLiteral("id"), id);
        SaveShenaseKala();
    }
    if (!ok || !tx.commit()) {
        tx.rollback();
        row_.insert(QStringLiteral("id"), isNewRow ? 0 : id);
        tell(QStringLiteral("خطا در ثبت رديف فاکتور") + QStringLiteral("\n") + error, 1);
        return false;
    }
    // Changed after the commit, so rowId names a row that is really in the table.
    rowId = id;
    return true;
}

// Called by writeLine before its commit, so the deletion belongs to the saving of the line.
void Tlist_kala::SaveShenaseKala()
{
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_shenasekalaforoshcreate WHERE id_radif = ?"), {LineRowNumber()});
    // The identifiers grid of a line comes with the identifiers panel; while it is hidden nothing is added.
}

// Clears the additions kept for this line. For a line not yet stored that is the next free id, the
// number LineRowNumber gave them.
void Tlist_kala::DeleteLineEzafat()
{
    OneLineAdditions::clear(connection(), LineRowNumber());
    avarez = QStringLiteral("0");
}

// Without a snapshot nothing changes, avarez included. After a restore the box shows "0" until
// RecalcLineEzafat runs, as FormShow does next; on cancel the editor closes anyway.
void Tlist_kala::RestoreLineEzafat()
{
    WorkingTable *saved = existingTable(QStringLiteral("SavedTmpEzafat"));
    if (!saved || !saved->exists())
        return;
    OneLineAdditions::restore(connection(), LineRowNumber(), saved->table());
    avarez = QStringLiteral("0");
}

// Cancel leaves tmp_factordtl alone, as nothing is written there before confirm. Additions are the
// exception: those of a stored row return to the snapshot, and those made for a new line are
// removed.
void Tlist_kala::BitBtn1Click()
{
    if (row_.value(QStringLiteral("id")).toInt() > 0)
        RestoreLineEzafat();
    else
        DeleteLineEzafat();
    // Only after the restore, which reads from this table.
    if (WorkingTable *t = existingTable(QStringLiteral("SavedTmpEzafat")))
        t->drop();
    ModalResult = 2;
    emit finished(2);
}

// Offers to carry a changed selling price back to the goods record, in the price column that
// belongs to the level gey_index.
void Tlist_kala::Save_KalaGey()
{
    const QString column = priceLevelColumns(gey_index).price;
    const Money typed = lineAmountOf(gey_);
    // Nothing is asked without loaded goods or when the typed price equals the one on record, so
    // 1500 against 1500 ends here.
    if (tblkala.isEmpty() || typed == SqlValues::moneyOrZero(tblkala.value(column)))
        return;
    if (ask(QStringLiteral("قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"), 3, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The column name comes from the price level table and is placed in the text, since SQL cannot
    // bind a name; the price and code are bound. tblkala follows after success, so the same price
    // does not raise the question again.
    if (SqlRun::exec(db, QStringLiteral("UPDATE kala SET %1 = ? WHERE code = ?").arg(column),
                     {SqlValues::bind(typed), goodsCode()}))
        tblkala.insert(column, SqlValues::bind(typed));
}
