// The purchase goods-line editor: showing and resetting, the goods and its units and prices, the
// warehouse, the key steps, confirming (checks in their order, then one write) and cancelling.
#include "purchases/lines/list_kalak.h"
#include "core/values/Amounts.h"
#include "core/db/StockServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/lines/LineMath.h"

#include <QSqlQuery>

// Points to the editor created last, as set in the constructor. QPointer turns null by itself when
// that object is destroyed, so the destructor has nothing to reset.
QPointer<Tlist_kalak> list_kalak;

namespace {

// These two captions also serve as state: SwitchPriceKind and taeedClick compare the Gey_lbl
// caption with kPartPrice to know which price kind is active. Set the caption through these
// constants, or the comparison fails.
const QString kPartPrice = QStringLiteral("F3 قيمت جزئي");
const QString kWholePrice = QStringLiteral("F3 قيمت كلي");
constexpr int kSetting72TotalAmount = 72;
constexpr int kSetting312GoodsNotes = 312;
constexpr int kSetting327StoragePlace = 327;
constexpr int kSetting603KeepZeroPrice = 603;

}

Tlist_kalak::Tlist_kalak(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting72TotalAmount, kSetting87PurchaseNoRepeatedGoods, kSetting304SalesOrders, kSetting312GoodsNotes,
                  kSetting315Diameter, kSetting323LineDiscountKind, kSetting327StoragePlace, kSetting341PurchaseWarehouse,
                  kSetting413PurchaseDecimalAmounts, kSetting415SalesOrderRequired, kSetting511PurchaseFreight,
                  kSetting578ThirdUnit, kSetting579TwoUnitDescription, kSetting603KeepZeroPrice,
                  kSetting630TwoUnitsVersion2});
    // Read once, at construction. The trade number then decides which fields are shown, how the
    // quantity is derived and which columns writeRow fills.
    trade_ = session().SoftwareType;
    captions_[QStringLiteral("Gey_lbl")] = kPartPrice;
    list_kalak = this;
}

Tlist_kalak::~Tlist_kalak() = default;

// Text that cannot be parsed counts as 0. Where an empty field must differ from a typed zero, the
// text itself is tested, as writeRow does for full_W.
Money Tlist_kalak::valueOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money()); }

QString Tlist_kalak::shownValue(Money m) { return TAmounts::vel(m.toString()); }

// ---- Showing ---------------------------------------------------------------------------------

void Tlist_kalak::FormShow()
{
    // The same editor can be shown again, and an earlier showing may have locked these for a
    // serial, a fixed warehouse or a received line.
    for (const char *c : {"cod_k", "l_k", "an", "edtcodanbar"})
        setEnabled(QString::fromLatin1(c), true);
    // Has to be read before ResetEditor, which picks the trade 1 captions by it.
    strcd = setting(kSetting578ThirdUnit).trimmed();
    ResetEditor();
    if (enabled(QStringLiteral("cod_k")))
        focus(QStringLiteral("cod_k"));
    // A goods name handed in beforehand opens the picker with that name as its search. A choice
    // goes through cod_kExit just like a typed code, and the name is cleared below so that the
    // next showing starts without it.
    if (!KalaNamex.trimmed().isEmpty()) {
        focus(QStringLiteral("cod_k"));
        const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = KalaNamex.trimmed()});
        if (picked.chosen) {
            cod_k = picked.code;
            cod_kExit();
        }
    }
    KalaNamex.clear();
    setShown(QStringLiteral("pnl_tabam"), trade_ == 13 && Permissions::allowed(kFlag187FacilitiesTransferPurchase));
    setShown(QStringLiteral("pnlShenaseKala"), false);
    setShown(QStringLiteral("pnl_ezafat"), false);
    avarez = QStringLiteral("0");
    if (serial) {
        setEnabled(QStringLiteral("cod_k"), false);
        setEnabled(QStringLiteral("l_k"), false);
    }
    const bool total = settingOn(kSetting72TotalAmount) && trade_ == 14;
    setShown(QStringLiteral("mabkol_edt"), total);
    if (trade_ == 14)
        mabkol_edt = meg.trimmed().isEmpty() ? QStringLiteral("0")
                                             : shownValue(PurchaseLine::whole(PurchaseLine::times(valueOf(gey_), valueOf(meg))));
    if (enabled(QStringLiteral("edtcodanbar"))) {
        QSqlDatabase db = connection();
        // The user's own store takes precedence over setting 341. When flag 721 is on but the user
        // has no store, the field stays empty and the setting is not consulted.
        if (Permissions::allowed(kFlag721UserStore)) {
            const QString store =
                SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toString().trimmed();
            if (!store.isEmpty()) {
                edtcodanbar = PermittedWarehouseCode(store, 202);
                edtcodanbarExit();
                // Comes after edtcodanbarExit, because that method enables the field again when
                // the code is empty.
                setEnabled(QStringLiteral("edtcodanbar"), !Permissions::allowed(kFlag723UserStoreFixed));
            }
        } else if (settingOn(kSetting341PurchaseWarehouse)) {
            edtcodanbar = setting(kSetting341PurchaseWarehouse).trimmed();
            edtcodanbarExit();
            setEnabled(QStringLiteral("edtcodanbar"), false);
        }
    }
    const bool term = Permissions::allowed(kFlag1443PurchasesTermSettleGoods);
    if (term) {
        edtmodat = soodPrice = sood_edt = QStringLiteral("0");
        edit_dateTasvie = invoice.edit_date;
    }
    // Loading comes after the reset and the defaults, so the stored values replace them, the
    // default warehouse included.
    if (rowId > 0) {
        setEnabled(QStringLiteral("taeed"), invoice.rowChangeable);
        LoadLine();
    }
    setShown(QStringLiteral("pnl_modatTasVideh"), term);
    // Nothing set above is on screen until this signal, which the form answers with a refresh.
    emit changed();
}

void Tlist_kalak::ResetEditor()
{
    // Stays true until LoadLine has found the stored row; checksPass uses it to judge repeated
    // goods.
    IsNew = true;
    // Running the exit step on an empty code clears the goods name, the unit names and both unit
    // ratios without showing a message.
    cod_k.clear();
    cod_kExit();
    setEnabled(QStringLiteral("meg"), true);
    meg.clear();
    full_W.clear();
    empty_W.clear();
    gey_.clear();
    const bool freight = setting(kSetting511PurchaseFreight) == QLatin1String("1");
    for (const char *c : {"HamlCost_edt", "CarID_edt", "BarnameID_edt"})
        setShown(QString::fromLatin1(c), freight);
    const bool currency = invoice.currencyInvoice;
    for (const char *c : {"ArzToRial", "Dolar_Gey_EDT", "Arz_CMB"})
        setShown(QString::fromLatin1(c), currency);
    Dolar_Gey_EDT.clear();
    edtcodanbar.clear();
    nameanbar.clear();
    for (QString *f : {&dartakhfif, &edtsharh, &CarID_edt, &BarnameID_edt, &HamlCost_edt, &Coffer_edt, &bank_edt, &cod_n, &order_edt})
        f->clear();
    // One of the three freight flags is on after a reset. When there is a freight cost, checksPass
    // asks for a cash box with the first, a person with the second and a bank with the third.
    Hamltyp0_chb = true;
    Hamltyp1_chb = Hamltyp2_chb = false;
    Hamltyp0_chbClick();
    order_edtExit();
    setShown(QStringLiteral("KalaPlace_LBL"), settingOn(kSetting327StoragePlace));
    IsOrder = setting(kSetting304SalesOrders);
    setShown(QStringLiteral("order_edt"), settingOn(kSetting304SalesOrders));
    setShown(QStringLiteral("Panel9"), false);
    const bool stone = trade_ == 3 || trade_ == 4;
    setShown(QStringLiteral("dartakhfif"), Permissions::allowed(kFlag150PurchasesDiscountPercent) && !stone);
    setShown(QStringLiteral("Meg2_edt"), trade_ == 1 || trade_ == 2);
    // Gey2_edt changes its meaning with the trade: loose or second units in trade 1, the package
    // price in trade 2, the piece count in trades 3 and 4. Code that reads it has to look at
    // trade_ first.
    setShown(QStringLiteral("Gey2_edt"),
             (trade_ == 1 && setting(kSetting630TwoUnitsVersion2) == QLatin1String("0")) || trade_ == 2 || stone);
    setShown(QStringLiteral("Height_edt"), stone);
    setShown(QStringLiteral("Width_edt"), stone);
    setShown(QStringLiteral("ghotr_edt"), stone && settingOn(kSetting315Diameter));
    setShown(QStringLiteral("TakhMab_edt"), trade_ == 6);
    setShown(QStringLiteral("full_W"), trade_ == 7);
    setShown(QStringLiteral("empty_W"), trade_ == 7);
    // With setting 323 at 2 the dartakhfif field holds an amount instead of a percent, and the
    // caption says so. Trade 6 has a separate amount field, so there it remains a percent.
    QString discount = QStringLiteral("% تخفيف");
    if (trade_ == 6)
        discount = QStringLiteral("تخفيف درصدي");
    else if (!stone && setting(kSetting323LineDiscountKind) == QLatin1String("2"))
        discount = QStringLiteral("مبلغ تخفيف");
    setCaption(QStringLiteral("Panel14"), discount);
    if (trade_ == 1) {
        // With the third unit in use the two fields swap roles, and so do their captions.
        const bool third = strcd == QLatin1String("1");
        setCaption(QStringLiteral("Meg2_lbl"), third ? QStringLiteral("تعداد") : QStringLiteral("مقدار"));
        setCaption(QStringLiteral("Gey2_lbl"), third ? QStringLiteral("مقدار") : QStringLiteral("تعداد"));
        setShown(QStringLiteral("v3_lbl"), third);
    } else if (trade_ == 2) {
        setCaption(QStringLiteral("Gey2_lbl"), QStringLiteral("قيمت"));
    } else if (stone || trade_ == 6) {
        setCaption(QStringLiteral("Gey2_lbl"), QStringLiteral("تعداد"));
        if (stone)
            setShown(QStringLiteral("v3_lbl"), false);
    }
    Height_edt.clear();
    Width_edt.clear();
    Meg2_edt.clear();
    Gey2_edt.clear();
    FillDescriptionList();
}

void Tlist_kalak::FillDescriptionList()
{
    // Rebuilt at each reset, so descriptions added since the last showing are offered. A failed
    // query leaves the list empty.
    edtsharhItems.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = 'خ' ORDER BY code")))
        while (q.next())
            edtsharhItems << q.value(0).toString();
}

void Tlist_kalak::LoadLine()
{
    QSqlDatabase db = connection();
    // The line's levies as they are, to come back on cancel.
    if (WorkingTable *snapshot = workingTable(QStringLiteral("Save_TmpAvarez_satri_Kharid"),
                                              QStringLiteral("id_radif integer, comment varchar(50), cost numeric(19,4), "
                                                             "percent numeric(19,4), hesabcode integer, tafcode integer, "
                                                             "taf2 integer, type varchar(20)")))
        snapshot->insert(QStringLiteral("SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type FROM "
                                        "tmp_tmpavarez_satri_kharid WHERE id_radif = ?"),
                         {rowId});
    QSqlQuery q(db);
    // Makes the driver hand numeric columns over as text, so amounts reach Money without passing
    // through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, QStringLiteral("SELECT kalacode, meg, zarf, gey, anbarcode, takhdar, takhmab, comment, carid, "
                                        "barnameid, hamlcost, orderid, tedad, gey2, height, width, modat_day, gey_modat, "
                                        "sood_modat, datetasvieh_modat, idradif_in_db FROM tmp_khariddtl WHERE id = ?"),
                      {rowId})
        || !q.next())
        return;
    // A null column becomes empty text and not 0, which lets writeRow store null again for a field
    // such as full_W.
    const auto number = [&](int i) { return q.value(i).isNull() ? QString() : QString::number(q.value(i).toDouble()); };
    const auto amount = [&](int i) { return q.value(i).isNull() ? QString() : shownValue(SqlValues::moneyOrZero(q.value(i))); };
    IsNew = false;
    // Has to be set before cod_kExit runs. Seeing the same code there, it neither resets the price
    // through SwitchPriceKind nor fills in the goods' default height and width.
    oldKala = q.value(0).toInt();
    cod_k = q.value(0).toString();
    cod_kExit();
    // The stored values are filled in after cod_kExit, since that step writes the goods' own
    // percent and notes into the same fields.
    meg = number(1);
    setEnabled(QStringLiteral("meg"), !Permissions::allowed(kFlag1202PurchasesNoChangeQuantityGoods));
    full_W = number(2);
    // Only the full and the net weight are stored, so the empty weight is their difference: zarf
    // 120 and meg 100 give 20.
    empty_W = q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble() - q.value(1).toDouble());
    gey_ = amount(3);
    edtcodanbar = q.value(4).toString();
    edtcodanbarExit();
    dartakhfif = number(5);
    if (shown(QStringLiteral("TakhMab_edt")))
        TakhMab_edt = amount(6);
    edtsharh = q.value(7).toString();
    CarID_edt = q.value(8).toString();
    BarnameID_edt = q.value(9).toString();
    HamlCost_edt = amount(10);
    if (shown(QStringLiteral("pnl_modatTasVideh")) && q.value(16).toDouble() > 0) {
        edtmodat = number(16);
        soodPrice = amount(17);
        sood_edt = number(18);
        edit_dateTasvie = q.value(19).toString();
    }
    // The order figures depend on the goods and the quantity, so this waits until both are loaded.
    order_edt = q.value(11).isNull() ? QString() : q.value(11).toString();
    order_edtExit();
    // Second-unit fields of the stored line.
    const Money tedad = valueOf(number(12)), quantity = valueOf(meg);
    // Gey2_edt is not stored for trade 1 and is worked out again. With tedad 2, Joz 12 and
    // quantity 30, the loose units are |24 - 30| = 6. With the third unit it is the quantity over
    // Joz rounded to whole, here 2.5 to 2, or else tedad x ThirdUnit.
    if (trade_ == 1) {
        Meg2_edt = number(12);
        if (strcd != QLatin1String("1"))
            Gey2_edt = shownValue(PurchaseLine::decimals4(PurchaseLine::times(tedad, Joz) - quantity).abs());
        else if (secondUnitWhole())
            Gey2_edt = shownValue(PurchaseLine::whole(PurchaseLine::divided(quantity, Joz).value_or(Money())).abs());
        else
            Gey2_edt = shownValue(PurchaseLine::decimals4(PurchaseLine::times(tedad, ThirdUnit)));
    } else if (trade_ == 2) {
        Meg2_edt = number(12);
        if (SqlValues::moneyOrZero(q.value(13)) > Money())
            Gey2_edt = amount(13);
    } else if (trade_ == 3 || trade_ == 4) {
        // For these trades tedad carries the piece count, because writeRow stores Gey2_edt in that
        // column.
        Height_edt = number(14);
        Width_edt = number(15);
        Gey2_edt = number(12);
    }
    // A line whose stored id appears on a status 4 receipt of this invoice keeps its goods and
    // warehouse. The quantity stays open here; checksPass stops it from falling below what was
    // received.
    if (invoice.inputFromResidShown && !q.value(20).isNull()) {
        const bool received = !SqlRun::scalar(db,
                                              QStringLiteral("SELECT 1 FROM anbarreceipt a JOIN anbarreceiptdetail d ON "
                                                             "a.id = d.anbarreceiptcode WHERE a.sanadcode = ? AND a.sanadstatus = 4 "
                                                             "AND d.radifkharidid = ? LIMIT 1"),
                                              {invoice.numfactor.toLongLong(), q.value(20)})
                                   .isNull();
        if (received) {
            setEnabled(QStringLiteral("cod_k"), false);
            setEnabled(QStringLiteral("edtcodanbar"), false);
        }
    }
    // cod_kExit above has already run the levy calculation, so the rows are put back from the
    // snapshot before calculating again.
    RestoreRowAvarez();
    CalcRowAvarez();
}

// ---- Goods and warehouse ----------------------------------------------------------------------

void Tlist_kalak::cod_kExit()
{
    // Everything shown about the goods is cleared first, so an unknown or refused code does not
    // leave the previous goods' names beside it.
    Panel13 = QStringLiteral("سابقه خريد");
    n_k.clear();
    KalaPlace_LBL.clear();
    V1_lbl.clear();
    V2_lbl.clear();
    v3_lbl.clear();
    bool ok = false;
    const int code = cod_k.trimmed().toInt(&ok);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool found = ok && code != 0
                       && SqlRun::exec(q, QStringLiteral("SELECT COALESCE(ser, 0), name, COALESCE(dartakhk, 0), makan, tozihat, "
                                                         "COALESCE(v1, 0), COALESCE(tol, 0), COALESCE(arz, 0), "
                                                         "COALESCE(maliat, 0) FROM kala WHERE code = ?"),
                                       {code})
                       && q.next();
    if (!found) {
        // An empty code is not an error and passes without a message. Text that is no number, 0 or
        // an unknown code is reported and cleared.
        if (!cod_k.trimmed().isEmpty()) {
            if (enabled(QStringLiteral("cod_k")))
                focus(QStringLiteral("cod_k"));
            tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
            cod_k.clear();
        }
        // Without goods there are no ratios; old ones left here would go on splitting quantities
        // by the previous goods' packages.
        Joz = ThirdUnit = Money();
        return;
    }
    if (!TStockServices::CheckActiveKala(code, true)) {
        if (enabled(QStringLiteral("cod_k")))
            focus(QStringLiteral("cod_k"));
        cod_k.clear();
        return;
    }
    ser = q.value(0).toInt() != 0;
    n_k = q.value(1).toString().trimmed();
    // Only a change of goods loads a new price. The stored line's own goods keep the price that
    // LoadLine puts in the field.
    if (code != oldKala)
        SwitchPriceKind(1);
    ShowPurchaseHistory();
    // The default percent fills the field only when it is empty or 0, so a percent already typed
    // survives a change of goods. In trade 6 the source depends on the invoice: kind 1 takes the
    // goods' percent, kind 3 the invoice's takhsabet, and other kinds leave the field alone.
    if (valueOf(dartakhfif).isZero()) {
        if (trade_ == 6) {
            if (invoice.bookDiscountKind == 1)
                dartakhfif = QString::number(q.value(2).toDouble());
            else if (invoice.bookDiscountKind == 3)
                dartakhfif = invoice.takhsabet;
        } else if (q.value(2).toDouble() > 0) {
            dartakhfif = QString::number(q.value(2).toDouble());
        }
    }
    KalaPlace_LBL = q.value(3).toString();
    // Replaces whatever description is there. When a stored line is loaded, LoadLine puts that
    // line's own comment back afterwards.
    if (settingOn(kSetting312GoodsNotes))
        edtsharh = q.value(4).toString();
    const bool stone = trade_ == 3 || trade_ == 4;
    // Height, width and piece count apply only in trades 3 and 4, and there only to goods whose v1
    // is 1. For other goods of these trades the three fields are hidden.
    const bool dimensions = q.value(5).toInt() == 1 && stone;
    setShown(QStringLiteral("Height_edt"), dimensions);
    setShown(QStringLiteral("Width_edt"), dimensions);
    setShown(QStringLiteral("ghotr_edt"), dimensions && settingOn(kSetting315Diameter));
    if (stone)
        setShown(QStringLiteral("Gey2_edt"), dimensions);
    // The goods' usual sizes are suggested when the goods change. A size of 0 in the goods record
    // leaves the field as it was.
    if (code != oldKala && dimensions) {
        if (q.value(6).toDouble() > 0)
            Height_edt = QString::number(q.value(6).toDouble());
        if (q.value(7).toDouble() > 0)
            Width_edt = QString::number(q.value(7).toDouble());
    }
    // Has to precede the next steps: in trade 2 the ratio decides whether the package fields are
    // shown, which both the focus and the clearing below depend on, and ShowUnitNames prints the
    // ratios.
    LoadUnitRatios();
    FocusFirstQuantity();
    // Hidden fields are emptied so that no leftover number enters a later calculation. The member
    // is picked by the first letter of its name, with Gey2_edt as the fallback, so a name added
    // here needs an initial of its own and a branch.
    for (const char *c : {"Height_edt", "Width_edt", "Meg2_edt", "Gey2_edt"})
        if (!shown(QString::fromLatin1(c)))
            (c[0] == 'H' ? Height_edt : c[0] == 'W' ? Width_edt : c[0] == 'M' ? Meg2_edt : Gey2_edt).clear();
    ShowUnitNames();
    // What is left of an order is counted per goods, so it has to be worked out again for the new
    // code.
    order_edtExit();
    setShown(QStringLiteral("pnl_ezafat"), q.value(8).toInt() != 0 && invoice.lineLeviesTicked);
    avarez = QStringLiteral("0");
    CalcRowAvarez();
}

void Tlist_kalak::l_kClick()
{
    if (enabled(QStringLiteral("cod_k")))
        focus(QStringLiteral("cod_k"));
    // Tells the coming cod_kExit to move the focus on to the first quantity field.
    // FocusFirstQuantity turns the flag off once it has been used.
    goNext = true;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = cod_k, .callerCode = 3});
    if (!picked.chosen)
        return;
    cod_k = picked.code;
    cod_kExit();
    emit changed();
}

void Tlist_kalak::FocusFirstQuantity()
{
    if (!goNext)
        return;
    // The first of these that is shown gets the focus: the height for goods with dimensions, the
    // packages in trades 1 and 2, the empty weight in trade 7. Otherwise it goes to the quantity,
    // or to the price when the quantity is locked.
    for (const char *c : {"Height_edt", "Meg2_edt", "empty_W"})
        if (shown(QString::fromLatin1(c))) {
            focus(QString::fromLatin1(c));
            goNext = false;
            return;
        }
    focus(enabled(QStringLiteral("meg")) ? QStringLiteral("meg") : QStringLiteral("gey_"));
    goNext = false;
}

void Tlist_kalak::edtcodanbarExit()
{
    nameanbar.clear();
    if (edtcodanbar.trimmed().isEmpty()) {
        // An empty code is allowed while editing, and the field is unlocked so that one can be
        // typed. checksPass refuses it on confirming.
        setEnabled(QStringLiteral("edtcodanbar"), true);
        return;
    }
    bool ok = false;
    const int code = edtcodanbar.trimmed().toInt(&ok);
    if (ok && CheckWarehouseCodeName(code, nameanbar, 202)) {
        order_edtExit();
        return;
    }
    // A code that is no number or is refused for this operation does not stay in the field.
    edtcodanbar.clear();
    if (enabled(QStringLiteral("edtcodanbar")))
        focus(QStringLiteral("edtcodanbar"));
}

void Tlist_kalak::anClick()
{
    // A warehouse fixed by the user's store, the setting or a receipt must not be changed through
    // the picker either.
    if (!enabled(QStringLiteral("edtcodanbar")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Warehouse, .search = {}, .operationType = 202});
    if (!picked.chosen)
        return;
    edtcodanbar = picked.code;
    edtcodanbarExit();
    emit changed();
}

// ---- Quantities, units, prices --------------------------------------------------------------

bool Tlist_kalak::firstUnitWhole() const { return !TStockServices::VahedFloatType(cod_k.trimmed(), connection()); }

// VahedFloatType fills names and flags for three units at once. Only the second flag is used here,
// and any value but 0 counts as whole.
bool Tlist_kalak::secondUnitWhole() const
{
    QString v1, v2, v3;
    int n1 = 0, n2 = 0, n3 = 0;
    TStockServices::VahedFloatType(cod_k.trimmed(), v1, v2, v3, n1, n2, n3, connection());
    return n2 != 0;
}

void Tlist_kalak::SwitchPriceKind(int kind)
{
    // Starts from 0, so goods without a stored price do not keep the price of the goods before.
    gey_ = QStringLiteral("0");
    // Kind 1 means the part price, whatever was active. The caption is set to the whole price
    // first so that the switch below lands on the part price; with any other kind the call simply
    // toggles.
    if (kind == 1)
        setCaption(QStringLiteral("Gey_lbl"), kWholePrice);
    const bool toPart = caption(QStringLiteral("Gey_lbl")) != kPartPrice;
    setCaption(QStringLiteral("Gey_lbl"), toPart ? kPartPrice : kWholePrice);
    bool ok = false;
    const int code = cod_k.trimmed().toInt(&ok);
    if (!ok || code == 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (SqlRun::exec(q, QStringLiteral("SELECT geyk, geyck FROM kala WHERE code = ?"), {code}) && q.next()) {
        // Column 0, geyk, holds the part price and column 1, geyck, the whole price. taeedClick
        // makes the same pairing when it writes a changed price back.
        const QVariant price = q.value(toPart ? 0 : 1);
        if (!price.isNull())
            gey_ = shownValue(SqlValues::moneyOrZero(price));
    }
}

void Tlist_kalak::ShowPurchaseHistory()
{
    Panel13 = QStringLiteral("سابقه خريد");
    // The history belongs to a supplier and goods pair. While either is missing only the bare
    // heading stays.
    const int supplier = invoice.cod_n.trimmed().toInt();
    const int code = cod_k.trimmed().toInt();
    if (supplier <= 0 || code <= 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Takes the newest purchase by date, and the higher invoice number when two fall on the same
    // date.
    if (SqlRun::exec(q, QStringLiteral("SELECT l.numkh, l.date1, f.gey FROM kharid_f f JOIN list_kharid l ON l.numkh = f.numkh "
                                       "WHERE l.codename = ? AND f.codekala = ? ORDER BY l.date1 DESC, l.numkh DESC LIMIT 1"),
                     {supplier, code})
        && q.next())
        Panel13 = QStringLiteral("سابقه خريد در ") + q.value(1).toString() + QStringLiteral(" فاكتور خريد : ") + q.value(0).toString()
                  + QStringLiteral(" به قيمت : ") + shownValue(SqlValues::moneyOrZero(q.value(2))) + QStringLiteral(" خريداري شده ");
}

void Tlist_kalak::LoadUnitRatios()
{
    // Both are 0 unless the goods give a value, and the methods below read 0 as no ratio. Trades
    // other than 1 and 2 leave here with both at 0.
    Joz = ThirdUnit = Money();
    if (trade_ != 1 && trade_ != 2)
        return;
    const int code = cod_k.trimmed().toInt();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(joz, 0), COALESCE(asswsunit, 0) FROM kala WHERE code = ?"), {code})
        || !q.next())
        return;
    // Fixed notation with four decimals keeps exponents out of the text that valueOf parses and
    // matches the precision of quantities.
    Joz = valueOf(QString::number(q.value(0).toDouble(), 'f', 4));
    // With setting 630 at 1 the third unit stays 0, as quantities then come from Meg2_edt and Joz
    // alone.
    if (setting(kSetting630TwoUnitsVersion2) != QLatin1String("1") && code != 0)
        ThirdUnit = valueOf(QString::number(q.value(1).toDouble(), 'f', 4));
    // Goods without a ratio cannot be counted in packages, so the package fields disappear and the
    // plain quantity is typed.
    if (trade_ == 2)
        for (const char *c : {"Meg2_edt", "Gey2_edt", "V2_lbl", "v3_lbl"})
            setShown(QString::fromLatin1(c), Joz > Money());
}

void Tlist_kalak::ShowUnitNames()
{
    QString v1, v2, v3;
    int n1 = 0, n2 = 0, n3 = 0;
    TStockServices::VahedFloatType(cod_k.trimmed(), v1, v2, v3, n1, n2, n3, connection());
    V1_lbl = v1;
    // The labels follow the fields' swapped roles: normally V2_lbl has the second unit and v3_lbl
    // the third, with strcd at 1 the other way round. In that mode a ratio above 0 is added after
    // the unit name.
    if (strcd != QLatin1String("1")) {
        v3_lbl = v3;
        V2_lbl = v2;
    } else {
        v3_lbl = Joz > Money() ? v2 + QStringLiteral(" *") + Joz.toString() : v2;
        V2_lbl = ThirdUnit > Money() ? v3 + QStringLiteral(" *") + ThirdUnit.toString() : v3;
    }
}

void Tlist_kalak::megExit()
{
    const Money quantity = valueOf(meg);
    using namespace PurchaseLine;
    switch (trade_) {
    case 0:
        // Goods with serials cannot go below the count already registered: with 5 serials a typed
        // 4 is refused, and the quantity of the stored row comes back. The early return skips the
        // order and levy steps.
        if (ser && quantity < Money::fromWhole(countserial)) {
            tell(QStringLiteral("کاربر گرامي براي اين کالا سريال ثبت شده است ،کمتر از تعداد سريالهاي ثبت شده نميتوان وارد کرد"), 1);
            QSqlDatabase db = connection();
            meg = QString::number(SqlRun::scalar(db, QStringLiteral("SELECT meg FROM tmp_khariddtl WHERE id = ?"), {rowId}).toDouble());
            return;
        }
        break;
    case 1: {
        // In this mode QuantityFromUnits derives the quantity from Meg2_edt, so nothing is split
        // back from it here.
        if (setting(kSetting630TwoUnitsVersion2) == QLatin1String("1"))
            return;
        // Without units per package the quantity cannot be divided, so the user is told and the
        // second-unit fields stay as typed.
        if (Joz.isZero()) {
            tell(QStringLiteral("کاربر گرامي مقار جز در کل کالا را وارد کنيد"), 0);
            return;
        }
        const TwoUnits typed{valueOf(Meg2_edt), valueOf(Gey2_edt)};
        // The typed pair goes along because both functions can hand it back unchanged: the first
        // when it already makes the quantity, the second when it cannot divide.
        const TwoUnits r = strcd != QLatin1String("1") ? packagesFromQuantity(quantity, Joz, typed, firstUnitWhole())
                                                       : thirdUnitsFromQuantity(quantity, Joz, ThirdUnit, typed, secondUnitWhole());
        Meg2_edt = strcd != QLatin1String("1") ? shownValue(r.packages) : r.packages.toString();
        Gey2_edt = shownValue(r.loose);
        if (focused == QLatin1String("Gey2_edt"))
            focus(QStringLiteral("meg"));
        break;
    }
    case 2:
        // For quantity 30 and Joz 12 the packages become 2.5. A package price of 1200 in Gey2_edt
        // then sets the unit price to 100; without a package price the unit price is left alone.
        if (Joz > Money()) {
            Meg2_edt = shownValue(decimals4(packagesTrade2(quantity, Joz)));
            if (valueOf(Gey2_edt) > Money())
                gey_ = shownValue(unitPriceFromPackage(valueOf(Gey2_edt), Joz).value_or(Money()));
        }
        break;
    case 7:
        // The reverse of full_WExit: a net quantity of 100 and an empty weight of 20 give a full
        // weight of 120.
        full_W = (quantity + valueOf(empty_W)).toString();
        break;
    case 14:
        // Here the typed total leads and the unit price follows: a total of 1000 over 3 units
        // gives 333.3333, rounded to 333. A quantity of 0 leaves the price as it is.
        if (shown(QStringLiteral("mabkol_edt")) && valueOf(mabkol_edt) > Money())
            if (const auto p = unitPriceFromTotal(valueOf(mabkol_edt), quantity))
                gey_ = shownValue(*p);
        break;
    default:
        break;
    }
    // The remaining order quantity and the levies are worked out last, from the quantity just
    // settled.
    order_edtExit();
    CalcRowAvarez();
}

void Tlist_kalak::QuantityFromUnits(const QString &left)
{
    using namespace PurchaseLine;
    // left is the text of the field just left, and a null string means no field was given. A
    // negative entry changes nothing.
    if (!left.isNull() && valueOf(left).isNegative())
        return;
    if (trade_ == 1 && setting(kSetting630TwoUnitsVersion2) != QLatin1String("1")) {
        if (Meg2_edt.trimmed().isEmpty())
            Meg2_edt = QStringLiteral("0");
        if (Gey2_edt.trimmed().isEmpty())
            Gey2_edt = QStringLiteral("0");
        if (strcd != QLatin1String("1")) {
            const TwoUnits typed{valueOf(Meg2_edt), valueOf(Gey2_edt)};
            // A split of nothing but zeros skips the unit lookup, as there is nothing to round.
            // Otherwise 2 packages of 12 with 6 loose make 30, the reverse of the split in
            // megExit.
            const bool whole = (typed.packages > Money() || typed.loose > Money()) && firstUnitWhole();
            meg = quantityFromPackages(typed, Joz, whole).toString();
        } else {
            // Typed third units overwrite the second units: 3 with a ThirdUnit of 5 gives 15, and
            // a Joz of 12 then makes 180. With no third units, the second units typed in Gey2_edt
            // are used as they stand.
            if (valueOf(Meg2_edt) > Money())
                Gey2_edt = shownValue(secondFromThird(valueOf(Meg2_edt), ThirdUnit).loose);
            meg = quantityFromSecond(valueOf(Gey2_edt), Joz, valueOf(Gey2_edt) > Money() && firstUnitWhole()).toString();
        }
    } else if (trade_ == 1) {
        // With setting 630 at 1 there are no loose units, so the quantity is Meg2_edt times Joz.
        meg = quantityFromSecond(valueOf(Meg2_edt), Joz, firstUnitWhole()).toString();
    } else if (trade_ == 2) {
        // Without packages or a ratio the typed quantity stays. A package price also resets the
        // unit price, by the same division as in megExit.
        if (valueOf(Meg2_edt) > Money() && Joz > Money()) {
            meg = quantityTrade2(valueOf(Meg2_edt), Joz).toString();
            if (valueOf(Gey2_edt) > Money())
                gey_ = shownValue(unitPriceFromPackage(valueOf(Gey2_edt), Joz).value_or(Money()));
        }
    } else if (trade_ == 3 || trade_ == 4) {
        // A height of 2, a width of 1.5 and 4 pieces give 12. An empty field counts as 0 and makes
        // the whole quantity 0.
        meg = areaQuantity(valueOf(Height_edt), valueOf(Width_edt), valueOf(Gey2_edt)).toString();
    }
}

void Tlist_kalak::full_WExit()
{
    if (trade_ == 7)
        meg = PurchaseLine::netWeight(valueOf(full_W), valueOf(empty_W)).toString();
}

void Tlist_kalak::gey_Exit()
{
    // Writes the price back as it will be used, held to four decimals and in display form.
    gey_ = shownValue(PurchaseLine::decimals4(valueOf(gey_)));
    // Keeps the visible total in step with a price typed by hand. A total typed by hand goes the
    // other way, through mabkol_edtExit.
    if (trade_ == 14 && shown(QStringLiteral("mabkol_edt")) && valueOf(meg) > Money())
        mabkol_edt = shownValue(PurchaseLine::whole(PurchaseLine::times(valueOf(gey_), valueOf(meg))));
    CalcRowAvarez();
}

void Tlist_kalak::mabkol_edtExit()
{
    // Both must be above 0. Otherwise there is nothing to divide, and the price already entered is
    // kept.
    if (valueOf(mabkol_edt) > Money() && valueOf(meg) > Money())
        if (const auto p = PurchaseLine::unitPriceFromTotal(valueOf(mabkol_edt), valueOf(meg)))
            gey_ = shownValue(*p);
    CalcRowAvarez();
}

void Tlist_kalak::dartakhfifExit()
{
    if (!shown(QStringLiteral("dartakhfif")))
        return;
    const Money v = valueOf(dartakhfif);
    // The limit of 0 to 100, both ends allowed, applies only while the field holds a percent. With
    // setting 323 at 2 it is an amount and may exceed 100. checksPass makes the same test when
    // confirming.
    if (setting(kSetting323LineDiscountKind).trimmed() == QLatin1String("1") && (v > Money::fromWhole(100) || v.isNegative())) {
        focus(QStringLiteral("dartakhfif"));
        tell(QStringLiteral("درصد تخفيف مجاز نمي باشد"), 1);
        return;
    }
    CalcRowAvarez();
}

void Tlist_kalak::PriceFromTerm()
{
    // When no price follows from the term, as with days but no profit, gey_ keeps its value. With
    // 0 days it becomes the base price.
    if (const auto p = PurchaseLine::PriceFromTerm(valueOf(soodPrice), valueOf(edtmodat), valueOf(sood_edt)))
        gey_ = shownValue(*p);
    CalcRowAvarez();
}

namespace {

PurchaseLine::Discounts discountsOf(int trade, const QString &kind, bool shown, Money percent, Money perUnit)
{
    bool ok = false;
    const int k = kind.trimmed().toInt(&ok);
    // A number is taken as it is, and empty text means off. Any other text that is not a number
    // counts as 1, the percent kind.
    return {.trade = trade, .kind323 = ok ? k : (kind.trimmed().isEmpty() || kind.trimmed() == QLatin1String("0") ? 0 : 1),
            .percentShown = shown, .percent = percent, .perUnit = perUnit};
}

}

Money Tlist_kalak::LineAmount() const
{
    return PurchaseLine::LineAmount(valueOf(meg), valueOf(gey_), settingOn(kSetting413PurchaseDecimalAmounts), invoice.truncates);
}

Money Tlist_kalak::DiscountPercent() const
{
    return PurchaseLine::DiscountPercent(discountsOf(trade_, setting(kSetting323LineDiscountKind), shown(QStringLiteral("dartakhfif")),
                                                     valueOf(dartakhfif), valueOf(TakhMab_edt)));
}

Money Tlist_kalak::LineDiscount() const
{
    return PurchaseLine::LineDiscount(discountsOf(trade_, setting(kSetting323LineDiscountKind), shown(QStringLiteral("dartakhfif")),
                                                  valueOf(dartakhfif), valueOf(TakhMab_edt)),
                                      valueOf(meg), valueOf(gey_));
}

Money Tlist_kalak::TakhfifKolToRow()
{
    // Everything is read from the fields at the moment of the call, so the result fits what is on
    // screen, together with the invoice's current totals.
    PurchaseLine::NetInput in{.quantity = valueOf(meg), .price = valueOf(gey_),
                              .discounts = discountsOf(trade_, setting(kSetting323LineDiscountKind),
                                                       shown(QStringLiteral("dartakhfif")), valueOf(dartakhfif),
                                                       valueOf(TakhMab_edt)),
                              .decimalAmounts = settingOn(kSetting413PurchaseDecimalAmounts), .truncates = invoice.truncates,
                              .finalDiscount = invoice.finalDiscount, .gross = invoice.gross,
                              .lineDiscounts = invoice.lineDiscounts, .storedNet = std::nullopt};
    // A stored line is already part of the invoice totals, so its old net has to be taken out of
    // them. A new line is not, and storedNet stays empty.
    if (rowId > 0) {
        QSqlDatabase db = connection();
        in.storedNet = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT khales FROM tmp_khariddtl WHERE id = ?"), {rowId}));
    }
    const PurchaseLine::Net net = PurchaseLine::TakhfifKolToRow(in);
    // A side effect beyond the returned net: the label with the share appears or disappears on
    // each call, including the one made from writeRow.
    setShown(QStringLiteral("lbl_takhfifKolToRow"), net.share.has_value());
    lbl_takhfifKolToRow = net.share ? PurchaseLine::shareText(*net.share) : QString();
    return net.net;
}

// ---- Confirm and cancel -----------------------------------------------------------------------

bool Tlist_kalak::refuse(const QString &control, const QString &text, int kind)
{
    // Returns false so that a check can end with it directly. An empty control name shows the
    // message without moving the focus, and the signal brings any fields altered by earlier checks
    // to the screen.
    if (!control.isEmpty() && enabled(control))
        focus(control);
    tell(text, kind);
    emit changed();
    return false;
}

bool Tlist_kalak::checksPass()
{
    // The first failing check ends the run, so the order decides which message appears. The checks
    // also change fields: they rerun the quantity and price steps, zero hidden discounts and can
    // clear the warehouse or order code.
    QSqlDatabase db = connection();
    const int code = cod_k.trimmed().toInt();
    if (code <= 0)
        return refuse(QStringLiteral("cod_k"), QStringLiteral("نام كالا مشخص نشده است"), 0);
    // Applies to goods with serials whatever the setting says. The goods that an edited line
    // already holds are read from its row, so keeping them passes while switching to goods found
    // on another line is refused.
    if (ser || settingOn(kSetting87PurchaseNoRepeatedGoods)) {
        const int current = rowId > 0 ? SqlRun::scalar(db, QStringLiteral("SELECT kalacode FROM tmp_khariddtl WHERE id = ?"), {rowId}).toInt() : 0;
        const bool onInvoice =
            !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE iskala = 1 AND kalacode = ? LIMIT 1"), {code}).isNull();
        if (onInvoice && (IsNew || current != code))
            return refuse(QStringLiteral("cod_k"), QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1);
    }
    if (valueOf(meg) <= Money())
        return refuse(QStringLiteral("meg"), QStringLiteral("مقدار كالا مشخص نشده است"), 0);
    // A price of 0 is always reported, but it stops the confirmation only with flag 1230. Without
    // the flag the checks go on.
    if (enabled(QStringLiteral("gey_")) && valueOf(gey_).isZero()) {
        focus(QStringLiteral("gey_"));
        tell(QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0);
        if (Permissions::allowed(kFlag1230PurchasesNoPurchaseGoodsWithPriceZero)) {
            emit changed();
            return false;
        }
    }
    // Runs the two exit steps again so that second units, weights and totals fit the quantity and
    // price about to be stored.
    megExit();
    gey_Exit();
    // Hidden discount fields are set to 0 here and below. DiscountPercent counts a leftover
    // percent even when its field is hidden, so it would otherwise lower the net.
    if (!shown(QStringLiteral("TakhMab_edt")))
        TakhMab_edt = QStringLiteral("0");
    if (shown(QStringLiteral("dartakhfif"))) {
        const Money v = valueOf(dartakhfif);
        // Needed although dartakhfifExit tests the same range, since that method only warns and
        // cannot hold back a confirmation.
        if (setting(kSetting323LineDiscountKind).trimmed() == QLatin1String("1") && (v > Money::fromWhole(100) || v.isNegative()))
            return refuse(QStringLiteral("dartakhfif"), QStringLiteral("درصد تخفيف مجاز نمي باشد"), 1);
    } else {
        dartakhfif = QStringLiteral("0");
    }
    if (edtcodanbar.trimmed().isEmpty())
        return refuse(QStringLiteral("edtcodanbar"), QStringLiteral("انبار مشخص نشده است"), 0);
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {edtcodanbar.trimmed().toInt()}).isNull()) {
        edtcodanbar.clear();
        focus(QStringLiteral("edtcodanbar"));
        tell(QStringLiteral("انباري با اين كد وجود ندارد"), 1);
        emit changed();
        return false;
    }
    // Only a line with a stored id can have been received, so a null id skips the lookup.
    if (invoice.inputFromResidShown && rowId > 0) {
        const QVariant inDb = SqlRun::scalar(db, QStringLiteral("SELECT idradif_in_db FROM tmp_khariddtl WHERE id = ?"), {rowId});
        if (!inDb.isNull()) {
            QSqlQuery q(db);
            SqlRun::exec(q, QStringLiteral("SELECT sum(d.meg1) FROM anbarreceipt a JOIN anbarreceiptdetail d ON a.id = d.anbarreceiptcode "
                                           "WHERE a.sanadcode = ? AND a.sanadstatus = 4 AND d.radifkharidid = ? GROUP BY a.sanadcode"),
                         {invoice.numfactor.toLongLong(), inDb});
            // The quantity may equal the received sum but not fall below it: with 40 received, 40
            // passes and 39 is refused.
            if (q.next() && q.value(0).toDouble() > valueOf(meg).toString().toDouble())
                return refuse(QStringLiteral("meg"),
                              QStringLiteral("کاربر گرامي اين ردیف فاکتور مقدار ") + QString::number(q.value(0).toDouble())
                                  + QStringLiteral(" ") + QStringLiteral(" تبدیل به رسید شده است و امکان تغییر مقدار وجود ندارد"),
                              1);
        }
    }
    if (shown(QStringLiteral("Arz_CMB")) && Arz_CMB.trimmed().isEmpty())
        return refuse(QStringLiteral("Arz_CMB"), QStringLiteral("واحد ارزي را مشخص کنيد"), 0);
    // A new line's waybill number must be absent from both the working lines and the stored
    // purchases. An edited line is compared with the other working lines only, because its own
    // stored row could carry the same number.
    if (Permissions::allowed(kFlag762PurchasesChequeNumberWaybill) && !BarnameID_edt.trimmed().isEmpty()) {
        const QString waybill = BarnameID_edt.trimmed();
        const bool repeated =
            rowId == 0 ? !SqlRun::scalar(db, QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM tmp_khariddtl WHERE barnameid = ?) "
                                                             "OR EXISTS (SELECT 1 FROM kharid_f WHERE n_ba = ?)"),
                                         {waybill, waybill})
                              .isNull()
                       : !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE barnameid = ? AND id <> ? LIMIT 1"),
                                         {waybill, rowId})
                              .isNull();
        if (repeated)
            return refuse(QStringLiteral("BarnameID_edt"), QStringLiteral("کاربر گرامي شماره بارنامه تکراري مي باشد"), 0);
    }
    // Who pays matters only when there is a freight cost. The cash box is demanded only from users
    // with both Taf2coffer and Taf2cofferEjbar set.
    if (valueOf(HamlCost_edt) > Money()) {
        if (Hamltyp2_chb && bank_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("bank_edt"), QStringLiteral("بانک را انتخاب کنيد"), 0);
        if (Hamltyp0_chb && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && Coffer_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("Coffer_edt"), QStringLiteral("صندوق را انتخاب کنيد"), 0);
        if (Hamltyp1_chb && cod_n.trimmed().isEmpty())
            return refuse(QStringLiteral("cod_n"), QStringLiteral("شخص را انتخاب کنيد"), 0);
    }
    if (!orderChecksPass())
        return false;
    if (invoice.is_motor) {
        const int given = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM motor WHERE bar IS NOT NULL AND codkh = ? AND codk = ? "
                                                             "AND coda = ?"),
                                         {invoice.numfactor.toLongLong(), code, edtcodanbar.trimmed().toInt()})
                              .toInt();
        // Counts the motor rows with bar filled in for this invoice, goods and warehouse. With 3
        // of them the quantity, rounded to whole, has to be at least 3.
        if (given > 0 && PurchaseLine::whole(valueOf(meg)) < Money::fromWhole(given))
            return refuse(QString(), QStringLiteral("برای این کالا تعداد ") + QString::number(given)
                                         + QStringLiteral(" و تعداد کمتر را نمی توانید وارد کنید"),
                          1);
        // The same goods may stand on two lines as long as the warehouses differ. A new line has
        // rowId 0 and is therefore compared with all working lines.
        if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE anbarcode = ? AND kalacode = ? AND id <> ? LIMIT 1"),
                            {edtcodanbar.trimmed().toInt(), code, rowId})
                 .isNull())
            return refuse(QStringLiteral("edtcodanbar"), QStringLiteral("امکان ثبت کالای تکراری با انبار یکسان وجود ندارد."), 0);
    }
    // The three term values become mandatory only when both flags are on; the first flag alone
    // just offers the fields.
    if (Permissions::allowed(kFlag1443PurchasesTermSettleGoods) && Permissions::allowed(kFlag1444PurchasesSaveRequiredTermSettle)) {
        if (valueOf(edtmodat) <= Money())
            return refuse(QStringLiteral("edtmodat"), QStringLiteral("مدت تسویه را وارد کنید"), 0);
        if (valueOf(soodPrice) <= Money())
            return refuse(QStringLiteral("soodPrice"), QStringLiteral("قیمت تسویه را وارد کنید"), 0);
        if (valueOf(sood_edt) <= Money())
            return refuse(QStringLiteral("sood_edt"), QStringLiteral("سود تسویه را وارد کنید"), 0);
    }
    return CheckShenaseTotal();
}

bool Tlist_kalak::orderChecksPass()
{
    // Works the remainder out again from the current quantity. It also clears an unknown order
    // code, which the required-order check below then sees as empty.
    order_edtExit();
    if (!shown(QStringLiteral("order_edt")))
        return true;
    if (settingOn(kSetting415SalesOrderRequired) && order_edt.trimmed().isEmpty())
        return refuse(QStringLiteral("order_edt"), QStringLiteral("سفارش مشخص نشده است"), 1);
    // Amounts are compared only for a line that names an order, and only with flag 504.
    if (order_edt.trimmed().toInt() <= 0 || !Permissions::allowed(kFlag504PurchasesChequeQuantityOrder))
        return true;
    if (valueOf(megkolorder_LAB).isZero())
        return refuse(QStringLiteral("meg"), QStringLiteral("مقدار سفارش  صفر مي باشد"), 1);
    // With 100 ordered and 60 on other lines and purchases, a quantity of 50 leaves -10 and is
    // refused. A quantity of 40 leaves 0, which is only announced below and still passes.
    const Money left = valueOf(remain);
    if (left.isNegative())
        return refuse(QString(), QStringLiteral("مقدار سفارش کمتر از مقدار خريد مي باشد"), 1);
    if (left.isZero()) {
        focus(QStringLiteral("meg"));
        tell(QStringLiteral("مقدار سفارش با مقدار خريد برابر است"), 1);
    }
    return true;
}

void Tlist_kalak::order_edtExit()
{
    if (!shown(QStringLiteral("order_edt")))
        return;
    // All figures go back to 0 first, so a missing order or missing goods does not leave those of
    // an earlier order in view.
    megkolorder_LAB = noww = pre = summ = remain = QStringLiteral("0");
    const int order = order_edt.trimmed().toInt();
    const int goods = cod_k.trimmed().toInt();
    if (order == 0 || goods == 0) {
        order_lbl.clear();
        return;
    }
    QSqlDatabase db = connection();
    const QVariant date = SqlRun::scalar(db, QStringLiteral("SELECT datelp FROM kalaorder WHERE va = 1 AND codlp = ?"), {order});
    // An unknown order is removed from the field, so the line cannot be stored with its number.
    if (!date.isValid()) {
        tell(QStringLiteral("سفارشي با اين کد وجود ندارد"), 1);
        order_edt.clear();
        order_lbl.clear();
        focus(QStringLiteral("order_edt"));
        emit changed();
        return;
    }
    order_lbl = date.toString();
    // Received on other stored purchases, held by the other lines of this one, and ordered.
    QSqlQuery q(db);
    // Each quantity is counted once: this invoice is left out of the stored purchases because its
    // lines are in the working table, and this row is left out there because its quantity comes
    // from the field. Rounding the sums to four decimals keeps floating-point remainders from
    // making an exactly filled order look over or short.
    SqlRun::exec(q,
                 QStringLiteral(
                     "SELECT round(COALESCE((SELECT sum(meg) FROM kharid_f WHERE ordercode = ? AND numkh <> ? AND codekala = ?), 0)"
                     "::numeric, 4), round(COALESCE((SELECT sum(meg) FROM tmp_khariddtl WHERE iskala = 1 AND kalacode = ? "
                     "AND orderid = ? AND id <> ?), 0)::numeric, 4), round(COALESCE((SELECT sum(meg) FROM kalaorderdetail "
                     "WHERE codlp_ = ? AND codekala = ?), 0)::numeric, 4)"),
                 {order, invoice.numfactor.trimmed().toLongLong(), goods, goods, order, rowId, order, goods});
    if (!q.next())
        return;
    // With 100 ordered, 30 received, 20 on other lines and 10 here, pre is 50, summ is 60 and
    // remain is 40.
    const Money received = SqlValues::moneyOrZero(q.value(0)), others = SqlValues::moneyOrZero(q.value(1));
    const Money ordered = SqlValues::moneyOrZero(q.value(2)), quantity = valueOf(meg);
    OrderMeg = ordered.toString().toDouble();
    megkolorder_LAB = ordered.toString();
    noww = quantity.toString();
    pre = (others + received).toString();
    summ = (others + received + quantity).toString();
    remain = (ordered - others - received - quantity).toString();
}

QString Tlist_kalak::lineText() const
{
    QSqlDatabase db = connection();
    QString text;
    // The parts go in a fixed order: code, short name, name, description. Code 15, short name A,
    // name B and description C give "15 _ A : B _ C" when both flags are on. Without a short name
    // its part and separator drop out.
    const QString shortName =
        SqlRun::scalar(db, QStringLiteral("SELECT ekh FROM kala WHERE code = ?"), {cod_k.trimmed().toInt()}).toString().trimmed();
    if (Permissions::allowed(kFlag266PurchasesShowNameShort) && !shortName.isEmpty())
        text = shortName + QStringLiteral(" : ");
    text += n_k;
    if (!edtsharh.trimmed().isEmpty())
        text += QStringLiteral(" _ ") + edtsharh;
    if (Permissions::allowed(kFlag1244PurchasesShowCodeGoods))
        text = cod_k.trimmed() + QStringLiteral(" _ ") + text;
    if (setting(kSetting579TwoUnitDescription) == QLatin1String("1") && trade_ == 2)
        text += QStringLiteral("_") + Meg2_edt + QStringLiteral(" ") + V2_lbl + QStringLiteral("_") + QStringLiteral("قيمت")
                + QStringLiteral(":") + Gey2_edt;
    return text;
}

bool Tlist_kalak::writeRow()
{
    QSqlDatabase db = connection();
    const int code = cod_k.trimmed().toInt();
    const Money quantity = valueOf(meg), price = valueOf(gey_), percent = valueOf(dartakhfif);
    // Discounts by trade and setting 323.
    Money takhdar, takhmab;
    const QString kind = setting(kSetting323LineDiscountKind).trimmed();
    // Trade 6 stores the percent and the amount per unit as typed, whatever setting 323 says.
    // Otherwise kind 2 stores the field as an amount, and other active kinds store the percent
    // with its amount: 10 percent of 3 x 1000 is 300. With the setting off both stay 0.
    if (trade_ == 6) {
        takhdar = percent;
        takhmab = valueOf(TakhMab_edt);
    } else if (settingOn(kSetting323LineDiscountKind)) {
        if (kind == QLatin1String("2")) {
            takhmab = percent;
        } else {
            takhdar = percent;
            takhmab = PurchaseLine::times(quantity, price).percent(percent, Money::Rounding::HalfEven).value_or(Money());
        }
    }
    QString comment = edtsharh;
    if (setting(kSetting579TwoUnitDescription) == QLatin1String("1") && trade_ == 2)
        comment = (edtsharh.isEmpty() ? QString() : edtsharh + QStringLiteral("_")) + Meg2_edt + QStringLiteral(" ") + V2_lbl
                  + QStringLiteral("_") + QStringLiteral("قيمت") + QStringLiteral(":") + Gey2_edt;
    QSqlQuery g(db);
    SqlRun::exec(g, QStringLiteral("SELECT COALESCE(ser, 0), oldobject, COALESCE(detailedinfo, 0) FROM kala WHERE code = ?"), {code});
    g.next();
    // Left unset these bind as null. tedad means packages or third units in trade 1, packages in
    // trade 2 and pieces in trades 3 and 4, and LoadLine reads it back by the same rule.
    QVariant tedad, gey2;
    if (trade_ == 1)
        tedad = valueOf(Meg2_edt).toString();
    else if (trade_ == 2) {
        tedad = valueOf(Meg2_edt).toString();
        gey2 = SqlValues::bind(valueOf(Gey2_edt));
    } else if (trade_ == 3 || trade_ == 4)
        tedad = valueOf(Gey2_edt).toString();
    // Without a freight cost both hamltyp and hamlid are stored as 0. A person is stored as
    // hamltyp 1 with the person's code; a bank keeps hamltyp 0 with the bank code in hamlid.
    const Money freight = valueOf(HamlCost_edt);
    const bool term = shown(QStringLiteral("pnl_modatTasVideh"));
    const QVariant nul;
    // The order must match the question marks in columns one for one, with the row id added last
    // for the WHERE. The net is worked out here, before the update, because TakhfifKolToRow needs
    // the row's old net to take it out of the invoice totals.
    const QVariantList values = {
        g.value(0).toInt(), g.value(1), g.value(2).toInt(), code, lineText(), quantity.toString(), SqlValues::bind(price),
        edtcodanbar.trimmed().toInt(), full_W.trimmed().isEmpty() ? nul : QVariant(valueOf(full_W).toString()),
        term ? QVariant(valueOf(edtmodat).toString()) : nul, term ? SqlValues::bind(valueOf(soodPrice)) : nul,
        term ? QVariant(valueOf(sood_edt).toString()) : nul, term ? QVariant(edit_dateTasvie) : nul, takhdar.toString(),
        SqlValues::bind(takhmab), comment, CarID_edt, BarnameID_edt, freight > Money() && Hamltyp1_chb ? 1 : 0,
        freight > Money() && Hamltyp1_chb ? QVariant(cod_n.toInt()) : QVariant(freight > Money() && Hamltyp2_chb ? bank_edt.toInt() : 0),
        SqlValues::bind(freight), order_edt.trimmed().isEmpty() ? nul : QVariant(order_edt.trimmed().toInt()), SqlValues::bind(LineAmount()),
        tedad, gey2, SqlValues::bind(TakhfifKolToRow()), trade_ == 1 ? QVariant(Joz.toString()) : nul,
        shown(QStringLiteral("Height_edt")) ? QVariant(valueOf(Height_edt).toString()) : nul,
        shown(QStringLiteral("Width_edt")) ? QVariant(valueOf(Width_edt).toString()) : nul};
    const QString columns = QStringLiteral(
        "iskala = 1, ser = ?, oldobject = ?, havdtl = ?, kalacode = ?, kalacomment = ?, meg = ?::double precision, gey = ?::numeric, "
        "anbarcode = ?, zarf = ?::double precision, modat_day = ?::double precision, gey_modat = ?::numeric, "
        "sood_modat = ?::double precision, datetasvieh_modat = ?, takhdar = ?::double precision, takhmab = ?::numeric, comment = ?, "
        "carid = ?, barnameid = ?, hamltyp = ?, hamlid = ?, hamltaf2 = 0, hamlcost = ?::numeric, orderid = ?, mabkol = ?::numeric, "
        "tedad = ?::double precision, gey2 = ?::numeric, khales = ?::numeric, joz = ?::double precision, "
        "height = ?::double precision, width = ?::double precision, arzcode = NULL, arzgey = NULL, arzmeg = NULL, mabarz = NULL");
    // The insert of a new row and its update succeed or fail together, so no row holding only an
    // id is left behind.
    Transaction t(db);
    int id = rowId;
    if (rowId == 0) {
        // A new row begins as a bare id, and the one UPDATE below then serves new and edited lines
        // alike. ClearRowAvarez uses the same next-id rule to find the levies of a line not yet
        // stored.
        id = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) + 1 FROM tmp_khariddtl")).toInt();
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_khariddtl (id) VALUES (?)"), {id})) {
            t.rollback();
            return false;
        }
    }
    QVariantList v = values;
    v.append(id);
    if (!SqlRun::exec(db, QStringLiteral("UPDATE tmp_khariddtl SET %1 WHERE id = ?").arg(columns), v) || !t.commit()) {
        t.rollback();
        return false;
    }
    // Set only after the commit, so after a failed write the editor still treats the line as new
    // and confirming can be tried again.
    rowId = id;
    return true;
}

void Tlist_kalak::taeedClick()
{
    // Stops without a message; FormShow disables taeed for a line the invoice does not allow to
    // change.
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("taeed")))
        return;
    if (!checksPass())
        return;
    edtcodanbarExit();
    const int code = cod_k.trimmed().toInt();
    if (Permissions::allowed(kFlag152PurchasesChequeChangePricePurchase)) {
        QSqlDatabase db = connection();
        // The active caption decides which goods price is compared and, if the user agrees,
        // updated. The question comes only when the two differ.
        const bool part = caption(QStringLiteral("Gey_lbl")) == kPartPrice;
        const QString column = part ? QStringLiteral("geyk") : QStringLiteral("geyck");
        const Money stored = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT %1 FROM kala WHERE code = ?").arg(column), {code}));
        const Money price = valueOf(gey_);
        if (stored != price
            && ask(QStringLiteral("قيمت خريد كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"), 3, 2, 2) == 1) {
            // With setting 603 a part price that is empty or whose whole part is not above 0 does
            // not overwrite the price in the goods record. The invoice line still gets it.
            const bool keep = part && settingOn(kSetting603KeepZeroPrice) && (gey_.trimmed().isEmpty() || price.whole() <= 0);
            if (!keep)
                SqlRun::exec(db, QStringLiteral("UPDATE kala SET %1 = ?::numeric WHERE code = ?").arg(column), {SqlValues::bind(price), code});
        }
    }
    // The editor stays open with its fields as they are, and the levy snapshot remains, so
    // cancelling can still restore it.
    if (!writeRow()) {
        tell(QStringLiteral("خطا در ثبت سطر فاکتور"), 1);
        return;
    }
    // Dropped only after the row is written, since from then on there is no cancel that would need
    // the old levies.
    if (WorkingTable *snapshot = existingTable(QStringLiteral("Save_TmpAvarez_satri_Kharid")))
        snapshot->drop();
    SaveRowShenase();
    // The two flags together report the outcome: closed ends the editor, and accepted tells a
    // confirmation from BitBtn1Click, which sets it to false.
    accepted = true;
    closed = true;
    emit changed();
}

void Tlist_kalak::ClearRowAvarez()
{
    QSqlDatabase db = connection();
    // Levies of a new line are found under the id the line would get: if the highest working id is
    // 4, the rows under 5 are deleted.
    const int id = rowId > 0 ? rowId : SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(id), 0) + 1 FROM tmp_khariddtl")).toInt();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid WHERE id_radif = ?"), {id});
    avarez = QStringLiteral("0");
}

void Tlist_kalak::RestoreRowAvarez()
{
    // Clearing first removes levies added during the edit and keeps the restored rows from
    // appearing twice. Without a snapshot the line is left with none.
    ClearRowAvarez();
    if (!existingTable(QStringLiteral("Save_TmpAvarez_satri_Kharid")))
        return;
    QSqlDatabase db = connection();
    // Copies the whole snapshot without a filter, as LoadLine filled it with this line's rows
    // only.
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, tafcode, "
                                    "taf2, type) SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type FROM "
                                    "tmp_save_tmpavarez_satri_kharid"));
}

void Tlist_kalak::BitBtn1Click()
{
    // An edited line gets back the levies it had when it was opened. For a new line they are
    // deleted, because no row will be stored to own them.
    if (rowId > 0)
        RestoreRowAvarez();
    else
        ClearRowAvarez();
    if (WorkingTable *snapshot = existingTable(QStringLiteral("Save_TmpAvarez_satri_Kharid")))
        snapshot->drop();
    accepted = false;
    closed = true;
    emit changed();
}
