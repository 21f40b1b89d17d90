/*
 * Drives the entry of one pro-forma line, from opening the window to storing the row. The fields
 * are held as text; FormShow fills them, either blank or from the current line, and the exit and
 * change handlers keep price, quantity, discount and additions in step. Those handlers end in
 * CalcAvarez, which works on the line's addition rows in the database while the user is still
 * typing. BitBtn1Click therefore repeats the checks and stores the line, while BitBtn2Click deals
 * with the additions again before closing. The shown and enabled maps are part of the logic, since
 * several methods test them to decide what to calculate or store.
 */
#include "sales/proforma/list_pishf.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/pishfa.h"

#include <QSqlQuery>


// A QPointer turns null by itself when the object is destroyed, so it does not dangle after the
// controller is gone.
QPointer<Tlist_pishf> list_pishf;

namespace {

Money lineAmount(const QString &text) { return AdditionRules::amount(text); }
double lineNumber(const QString &text) { return lineAmount(text).raw() / double(Money::kScale); }
// Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, and a whole number prints
// without a decimal point.
QString lineNumberText(double v) { return QString::number(v, 'g', 15); }

// The order must match the sale prices in gey_Items, because writeBackPrice uses gey_ItemIndex to
// pick a column name from here.
const char *const kSaleLevels[] = {"gey", "geycf", "gey3", "gey4", "gey5"};

}

Tlist_pishf::Tlist_pishf(Tpishfa &form, QObject *parent) : TDocumentController(parent), pishfa(form)
{
    list_pishf = this;
    takeSettings({proforma::kSetting413FourDecimals, proforma::kSetting563Decimals, proforma::kSetting315Diameter, proforma::kSetting341PurchaseWarehouse,
                  proforma::kSetting495DefaultWarehouse, proforma::kSetting33SaleWarehouse});
}

Tlist_pishf::~Tlist_pishf() = default;

// Empty or non-numeric text converts to 0, so 0 stands for "no goods entered" in the callers.
int Tlist_pishf::goodsCode() const { return cod_k.trimmed().toInt(); }

// Returns false in every case, so a check can report, move the focus and fail in one return
// statement. An empty control leaves the focus where it was.
bool Tlist_pishf::refuse(const QString &text, int kind, const QString &control)
{
    tell(text, kind);
    if (!control.isEmpty())
        focused = control;
    return false;
}

// A name that was not set counts as shown, and the same default holds for enabled(). A misspelt
// name therefore reads as true.
bool Tlist_pishf::shown(const QString &name) const { return shown_.value(name, true); }

bool Tlist_pishf::enabled(const QString &name) const { return enabled_.value(name, true); }

// ---- Opening ---------------------------------------------------------------------------------------

void Tlist_pishf::FormShow()
{
    // The maps and flags outlive one opening of the window, so each is set again here before the
    // line is loaded.
    closed = accepted = false;
    error = false;
    priceChange = false;
    // Must come before any step that reaches CalcAvarez, which can delete the line's addition
    // rows.
    pishfa.keepLineAdditions();
    const int trade = session().SoftwareType;
    // In these trades the quantity comes from length, width and count, see sizeExit. They also
    // lose the percent discount field below, whatever the permission says.
    const bool sized = trade == 3 || trade == 4 || trade == 8;
    shown_[QStringLiteral("tedad")] = trade == 1 || sized;
    shown_[QStringLiteral("tedadUnit")] = trade == 1;
    shown_[QStringLiteral("Tul_EDT")] = shown_[QStringLiteral("Arz_EDT")] = sized;
    shown_[QStringLiteral("Ghotr_EDT")] = (trade == 3 || trade == 4) && settingOn(proforma::kSetting315Diameter);
    captions_[QStringLiteral("Tul_EDT")] = trade == 8 ? QStringLiteral("ارتفاع") : QStringLiteral("طول");
    shown_[QStringLiteral("takhfif")] = Permissions::allowed(proforma::kFlag618PercentDiscount) && !sized;
    enabled_[QStringLiteral("gey_")] = Permissions::allowed(proforma::kFlag529ChangePrice);
    for (QString *t : {&cod_k, &n_k, &edtSharh, &takhfif, &levelName, &Tul_EDT, &Arz_EDT, &Ghotr_EDT, &megUnit, &tedad,
                       &tedadUnit, &nameanbar, &saleHistory, &lbl_takhfifKolToRow, &gey_arzy, &gey_arz})
        t->clear();
    gey_Items.clear();
    gey_ItemIndex = -1;
    meg = QStringLiteral("1");
    gey_ = QStringLiteral("0");
    avarez = QStringLiteral("0");
    // Hidden until cod_kExit finds a taxable item. While it is hidden, CalcAvarez removes the
    // line's additions instead of calculating them.
    shown_[QStringLiteral("pnl_ezafat")] = false;
    defaultWarehouse();
    // Currency prices only while the pro-forma's currency box is ticked.
    const bool currency = pishfa.arzy;
    // Hiding the currency price also switches currency off in the logic: currencyClash then
    // passes, and BitBtn1Click stores zero for both currency columns.
    for (const char *c : {"gey_arzy", "vahed_arz", "gey_arz"})
        shown_[QString::fromLatin1(c)] = currency;
    currencies.clear();
    if (currency) {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(namearz, '') FROM definearz ORDER BY id"));
        while (q.next())
            currencies << qMakePair(q.value(0).toInt(), q.value(1).toString());
        pishfa.Arzlist = currencies;
        // The lowest id is preselected; loadLine replaces it when the stored line has its own
        // currency.
        vahed_arz = currencies.isEmpty() ? 0 : currencies.first().first;
        vahed_arzChange();
    }
    // Set back to true first, because an earlier opening on a locked line may have left it false.
    enabled_[QStringLiteral("BitBtn1")] = true;
    if (!IsNew) {
        // A line the user may not change is still loaded and displayed; only confirming is
        // blocked.
        enabled_[QStringLiteral("BitBtn1")] = pishfa.CanUserDeleteOrUpdateRow(false);
        loadLine();
    }
    focused = QStringLiteral("cod_k");
    // A search text waiting here opens the goods picker at once, and a picked item takes the same
    // path as a typed code.
    if (!KalaNamex.isEmpty()) {
        const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = KalaNamex, .callerCode = 17});
        if (picked.chosen) {
            cod_k = picked.code;
            if (cod_kLeft())
                focused = QStringLiteral("meg");
        }
    }
    // Cleared even when the picker was cancelled, so the text serves a single opening.
    KalaNamex.clear();
    if (IsNew)
        gey_arzy.clear();
    // These two steps come last because the additions depend on the goods, price, quantity,
    // discount and panel visibility settled above.
    pishfa.fillAllEzafatWithPrevious();
    CalcAvarez();
}

// Starts from warehouse 1 and lets one source override it: the user's own store if that permission
// is on, otherwise a setting for purchases or for sales.
void Tlist_pishf::defaultWarehouse()
{
    edtcodanbar = QStringLiteral("1");
    enabled_[QStringLiteral("edtcodanbar")] = true;
    QSqlDatabase db = connection();
    if (Permissions::allowed(proforma::kFlag721UserStore)) {
        const int store = SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toInt();
        if (store > 0) {
            edtcodanbar = QString::number(store);
            edtcodanbarExit();
        }
        // Applies even when the user has no store, in which case the number stays 1. The return
        // keeps the general settings from overriding the user's store.
        enabled_[QStringLiteral("edtcodanbar")] = !Permissions::allowed(proforma::kFlag723UserStoreFixed);
        return;
    }
    if (!pishfa.isSale()) {
        const QString w = setting(proforma::kSetting341PurchaseWarehouse).trimmed();
        if (w.toInt() > 0)
            edtcodanbar = w;
    } else if (settingOn(proforma::kSetting495DefaultWarehouse)) {
        // Taken over as it stands, so it may be empty or 0. cod_kExit then looks for a warehouse
        // once the goods are known.
        edtcodanbar = setting(proforma::kSetting33SaleWarehouse).trimmed();
    }
}

// Fills the fields from the stored line. cod_kExit runs in the middle because it derives names,
// units and levels from the goods, and it also fills sizes and price; the stored values are
// therefore written after it.
void Tlist_pishf::loadLine()
{
    Tpishfa::Line line;
    for (const Tpishfa::Line &l : pishfa.List_qry())
        if (l.ID == pishfa.currentLine)
            line = l;
    // No row matched currentLine, so the fields keep the defaults from FormShow.
    if (!line.ID)
        return;
    cod_k = QString::number(line.KalaCode);
    // A stored line keeps its price when the level list is filled again.
    priceChange = true;
    // Makes cod_kExit treat the goods as unchanged, which together with priceChange brings the
    // price set on the next line through the call.
    CodeKalaOld = line.KalaCode;
    gey_ = Tpishfa::grouped(line.gey);
    cod_kExit();
    edtSharh = line.Comment;
    meg = lineNumberText(line.Meg1);
    tedad = lineNumberText(line.Meg2);
    takhfif = lineNumberText(line.TakhFif_Dar);
    gey_ = Tpishfa::grouped(line.gey);
    Tul_EDT = lineNumberText(line.tol);
    Arz_EDT = lineNumberText(line.arz);
    edtcodanbar = QString::number(line.anbarcode);
    edtcodanbarExit();
    // The price and currency are set before vahed_arzChange because its clash check reads them. It
    // loads the rate now held in definearz, but the stored gey_ is not recalculated from it.
    if (line.Arzy > 0 && shown(QStringLiteral("gey_arzy"))) {
        gey_arzy = lineNumberText(line.Arzy);
        vahed_arz = line.codearz;
        vahed_arzChange();
    }
}

// ---- The goods code -----------------------------------------------------------------------------------

bool Tlist_pishf::cod_kExit()
{
    // Looks the goods up and refills what depends on them. The old texts are cleared first, so a
    // failed lookup does not leave another item's name behind. An empty code returns true, letting
    // the user leave the field; BitBtn1Click tests for that case itself.
    megUnit.clear();
    tedadUnit.clear();
    n_k.clear();
    Ghotr_EDT.clear();
    if (takhfif.trimmed().isEmpty())
        takhfif = QStringLiteral("0");
    const int code = goodsCode();
    if (code == 0)
        return true;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The columns are read by position below: 4 to 8 are sale prices, 9 and 10 purchase prices, 11
    // to 15 the discounts per sale level. A column added in between shifts them.
    SqlRun::exec(q,
                 QStringLiteral("SELECT COALESCE(k.name, ''), COALESCE(k.tol, 0), COALESCE(k.arz, 0), COALESCE(k.ghotr, 0), "
                                "k.gey, k.geycf, k.gey3, k.gey4, k.gey5, k.geyk, k.geyck, k.darsad1, k.darsad2, k.darsad3, "
                                "k.darsad4, k.darsad5, COALESCE(k.maliat, 0), COALESCE(k.joz, 0), COALESCE(v1.name, ''), "
                                "COALESCE(v2.name, '') FROM kala k LEFT JOIN vahed v1 ON v1.code = k.v1 "
                                "LEFT JOIN vahed v2 ON v2.code = k.v2 WHERE k.code = ?"),
                 {code});
    if (!q.next()) {
        cod_k.clear();
        error = true;
        return refuse(QStringLiteral("كالايي با اين كد وجود ندارد"), 1, QStringLiteral("cod_k"));
    }
    if (!TStockServices::CheckActiveKala(code, true)) {
        cod_k.clear();
        error = true;
        focused = QStringLiteral("cod_k");
        return false;
    }
    error = false;
    n_k = q.value(0).toString();
    const int trade = session().SoftwareType;
    if (trade == 3 || trade == 4 || trade == 8) {
        // Only a zero size is filled from the goods, so a size already entered survives the
        // repeated calls of this method.
        if (lineNumber(Tul_EDT) == 0)
            Tul_EDT = lineNumberText(q.value(1).toDouble());
        if (lineNumber(Arz_EDT) == 0)
            Arz_EDT = lineNumberText(q.value(2).toDouble());
    }
    if (trade == 3 || trade == 4)
        Ghotr_EDT = lineNumberText(q.value(3).toDouble());
    // The price levels: the five sale prices, or the two purchase prices.
    rememberedPrice_ = lineAmount(gey_);
    gey_Items.clear();
    const int first = pishfa.isSale() ? 4 : 9, count = pishfa.isSale() ? 5 : 2;
    for (int i = 0; i < count; ++i)
        gey_Items << Tpishfa::grouped(SqlValues::moneyOrZero(q.value(first + i)));
    // The person's level, unless a level was chosen for this goods item already.
    const int level = pishfa.l_geyX;
    // For new goods the person's level applies: level 3 gives index 2, while 0 or a level beyond
    // the list gives -1 and no list price is taken. For the same goods a level already chosen
    // stays.
    if (code != CodeKalaOld || gey_ItemIndex < 0 || gey_ItemIndex >= gey_Items.size())
        gey_ItemIndex = level >= 1 && level <= gey_Items.size() ? level - 1 : -1;
    levelName = LevelName(gey_ItemIndex >= 0 ? gey_ItemIndex + 1 : 1);
    if (gey_ItemIndex >= 0)
        gey_ = gey_Items[gey_ItemIndex];
    // The level's discount is offered only when the user enters new goods. Loading or confirming a
    // line calls this method without leaving_, so a discount typed by hand is kept.
    if (pishfa.isSale() && leaving_ && code != CodeKalaOld && gey_ItemIndex >= 0)
        takhfif = lineNumberText(q.value(11 + gey_ItemIndex).toDouble());
    // The level price set above has just replaced the user's own. With 900 typed and 1000 on the
    // list, gey_ becomes 1000 and goes back to 900 here; new goods keep the list price.
    if (priceChange && code == CodeKalaOld)
        gey_ = Tpishfa::grouped(rememberedPrice_);
    taxable_ = q.value(16).toInt() == 1;
    joz_ = q.value(17).toDouble();
    megUnit = q.value(18).toString();
    tedadUnit = q.value(19).toString();
    // The person's latest purchase of the item on a sales invoice.
    saleHistory.clear();
    const int person = pishfa.cod_n.trimmed().toInt();
    if (person > 0) {
        QSqlQuery h(db);
        if (SqlRun::exec(h, QStringLiteral("SELECT f.date1, o.gey FROM fact f JOIN facto o ON o.numfact = f.numfact "
                                           "WHERE f.codename = ? AND o.codekala = ? ORDER BY f.date1 DESC, f.numfact DESC LIMIT 1"),
                         {person, code})
            && h.next())
            saleHistory = h.value(0).toString() + QStringLiteral("   ") + Tpishfa::grouped(SqlValues::moneyOrZero(h.value(1)));
    }
    wholeUnits_ = !TStockServices::VahedFloatType(QString::number(code), db);
    // A whole number written with a point passes, so 2.0 is accepted, while 2.5 is reset to 0 and
    // refused. CodeKalaOld is set only after this test, so refused new goods still count as new on
    // the next call.
    if (wholeUnits_ && meg.contains(QLatin1Char('.')) && lineNumber(meg) != std::floor(lineNumber(meg))) {
        meg = QStringLiteral("0");
        return refuse(QStringLiteral("کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"), 1, QStringLiteral("meg"));
    }
    CodeKalaOld = code;
    // With the setting at 0, the warehouse with the largest balance by absolute value wins: -50 is
    // chosen before 20. Goods without stock movements leave the field empty, and BitBtn1Click then
    // refuses it.
    if (pishfa.isSale() && edtcodanbar.trimmed().toInt() == 0) {
        const QString w = setting(proforma::kSetting33SaleWarehouse).trimmed();
        if (w == QLatin1String("0"))
            edtcodanbar = SqlRun::scalar(db, QStringLiteral("SELECT codanbar FROM kardex_an WHERE codekala = ? GROUP BY codanbar "
                                                            "ORDER BY abs(sum(COALESCE(megv, 0)) - sum(COALESCE(megs, 0))) DESC LIMIT 1"),
                                         {code})
                              .toString();
        else if (w.toInt() > 0)
            edtcodanbar = w;
    }
    gey_ = Tpishfa::grouped(lineAmount(gey_));
    // Must be set before CalcAvarez, which reads it to choose between calculating and deleting the
    // additions.
    shown_[QStringLiteral("pnl_ezafat")] = taxable_ && pishfa.ch_avarez_satri;
    avarez = QStringLiteral("0");
    CalcAvarez();
    return true;
}

// Used when the user enters or picks goods, as opposed to a reload. The flag is reset whatever the
// result, so a later direct cod_kExit does not replace the discount.
bool Tlist_pishf::cod_kLeft()
{
    leaving_ = true;
    const bool accepted = cod_kExit();
    leaving_ = false;
    return accepted;
}

void Tlist_pishf::l_kClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = cod_k, .callerCode = 17});
    if (!picked.chosen)
        return;
    cod_k = picked.code;
    if (cod_kLeft())
        focused = QStringLiteral("meg");
}

void Tlist_pishf::anClick()
{
    if (!enabled(QStringLiteral("edtcodanbar")))
        return;
    // The operation type must agree with the one edtcodanbarExit checks, or a picked warehouse
    // could be refused straight away.
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Warehouse, .search = {}, .operationType = pishfa.isSale() ? 205 : 204});
    if (!picked.chosen)
        return;
    edtcodanbar = picked.code;
    if (edtcodanbarExit())
        focused = QStringLiteral("gey_");
}

// Blank text is accepted here so that the field can be left; BitBtn1Click refuses it on
// confirming. Text that is not a number fails without a lookup.
bool Tlist_pishf::edtcodanbarExit()
{
    nameanbar.clear();
    bool ok = false;
    const int code = edtcodanbar.trimmed().toInt(&ok);
    if (edtcodanbar.trimmed().isEmpty())
        return true;
    if (ok && CheckWarehouseCodeName(code, nameanbar, pishfa.isSale() ? 205 : 204))
        return true;
    focused = QStringLiteral("edtcodanbar");
    return false;
}

// ---- Quantities and prices -----------------------------------------------------------------------------

void Tlist_pishf::tedadExit()
{
    if (tedad.trimmed().isEmpty())
        tedad = QStringLiteral("0");
    // In this trade the count drives the quantity: a count of 3 with joz_ at 12 gives 36. A zero
    // joz_ or zero meg leaves the quantity alone.
    if (session().SoftwareType == 1) {
        if (joz_ != 0 && lineNumber(meg) != 0)
            meg = lineNumberText(lineNumber(tedad) * joz_);
    } else {
        sizeExit();
    }
    CalcAvarez();
}

void Tlist_pishf::sizeExit()
{
    // Length times count times width: 2, 3 and 1.5 give 9. A blank field stops the calculation,
    // but a zero counts as filled in and makes the quantity 0.
    if (!Tul_EDT.trimmed().isEmpty() && !Arz_EDT.trimmed().isEmpty() && !tedad.trimmed().isEmpty() && shown(QStringLiteral("Tul_EDT")))
        meg = lineNumberText(lineNumber(Tul_EDT) * lineNumber(tedad) * lineNumber(Arz_EDT));
    CalcAvarez();
}

void Tlist_pishf::megExit()
{
    if (meg.trimmed().isEmpty())
        meg = QStringLiteral("0");
    CalcAvarez();
}

void Tlist_pishf::gey_Exit()
{
    if (gey_.trimmed().isEmpty())
        gey_ = QStringLiteral("0");
    CalcAvarez();
}

void Tlist_pishf::gey_Change()
{
    gey_ = Tpishfa::regroup(gey_);
    // Marks the price as the user's own, so that cod_kExit puts it back when it runs again for the
    // same goods.
    priceChange = true;
}

void Tlist_pishf::gey_Select(int item)
{
    if (item < 0 || item >= gey_Items.size())
        return;
    // The index is kept as well as the price, because writeBackPrice later uses it to find the
    // column to update.
    gey_ItemIndex = item;
    gey_ = gey_Items[item];
    levelName = LevelName(item + 1);
    priceChange = true;
    CalcAvarez();
}

void Tlist_pishf::gey_Thousands()
{
    if (!enabled(QStringLiteral("gey_")))
        return;
    // A shortcut for long prices: 25 becomes 25,000. It respects the same permission as typing in
    // the field.
    gey_ = Tpishfa::grouped(lineAmount(gey_) * 1000);
    priceChange = true;
}

bool Tlist_pishf::takhfifExit()
{
    const Money p = lineAmount(takhfif);
    // Exactly 100 percent is allowed. A negative percent is tested in BitBtn1Click.
    if (p > Money::fromWhole(100))
        return refuse(QStringLiteral("تخفيف نا معتبر است"), 1, QStringLiteral("takhfif"));
    CalcAvarez();
    return true;
}

void Tlist_pishf::currencyPriceExit()
{
    const Money rate = lineAmount(gey_arz);
    // A currency price of 2.5 at a rate of 42,000 gives 105,000, rounded to a whole amount.
    // Without a positive rate the price stays as it is; a product that cannot be calculated
    // becomes zero.
    if (rate > Money())
        gey_ = Tpishfa::grouped(rate.mulDiv(lineAmount(gey_arzy), Money::fromWhole(1), Money::Rounding::HalfEven, 0).value_or(Money()));
    CalcAvarez();
}

// Returns true when another line already uses a different currency. One such line is enough to
// compare with, as the lines share a single currency. The edited line is left out, so its own
// currency can be changed when no other line has one.
bool Tlist_pishf::currencyClash()
{
    if (!shown(QStringLiteral("gey_arzy")) || lineAmount(gey_arzy).isZero())
        return false;
    QSqlDatabase db = connection();
    const QVariant first = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(codearz, 0) FROM ") + ProformaStore::kLines
                                                  + QStringLiteral(" WHERE id <> ? AND COALESCE(codearz, 0) <> 0 ORDER BY id LIMIT 1"),
                                          {IsNew ? 0 : pishfa.currentLine});
    if (!first.isValid() || first.toInt() == vahed_arz)
        return false;
    tell(QStringLiteral("در یک پیش فاکتور فقط یک نوع ارز مجاز به انتخاب هستید"), 1);
    return true;
}

void Tlist_pishf::vahed_arzChange()
{
    QSqlDatabase db = connection();
    gey_arz = TAmounts::vel1(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(gheymat, '0') FROM definearz WHERE id = ?"), {vahed_arz})
                                 .toString()
                                 .remove(QLatin1Char(',')));
    // The result is ignored: choosing a currency only warns, and BitBtn1Click is where a clash
    // stops the line.
    currencyClash();
}

// ---- Amounts and the line's rows -------------------------------------------------------------------------

Money Tlist_pishf::lineGross() const
{
    // The setting decides the rounding: 2.5 times 333 is 832.5 with four decimals, but 832
    // without, because a half goes to the even number.
    const Money quantity = lineAmount(meg);
    return lineAmount(gey_)
        .mulDiv(quantity, Money::fromWhole(1), Money::Rounding::HalfEven, settingOn(proforma::kSetting413FourDecimals) ? 4 : 0)
        .value_or(Money());
}

// Takes off the percent discount, then the line's share of the document's amount discount. Gross
// 1000 at 10 percent leaves 900; with other lines at 1000 and a discount of 190, the share is 900
// * 190 / 1900 = 90 and the result 810.
Money Tlist_pishf::lineNet()
{
    const Money g = lineGross();
    const Money n = g - g.percent(lineAmount(takhfif), Money::Rounding::HalfEven).value_or(Money());
    lbl_takhfifKolToRow.clear();
    const Money d = pishfa.amountDiscount();
    if (!(d > Money()) || !(n > Money()))
        return n;
    // The other lines: the document's gross less its percent discounts, without this line.
    Money others = pishfa.gross() - pishfa.percentDiscounts();
    // When editing, the document's totals already contain the stored version of this line, which
    // would otherwise be counted twice.
    if (!IsNew)
        for (const Tpishfa::Line &l : pishfa.List_qry())
            if (l.ID == pishfa.currentLine)
                others -= l.MabKhales;
    const Money s = n.mulDiv(d, n + others, Money::Rounding::HalfEven, 0).value_or(Money());
    lbl_takhfifKolToRow = QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: ") + TAmounts::vel(s.toString());
    return n - s;
}

void Tlist_pishf::CalcAvarez()
{
    const int id = pishfa.getIdRadif();
    // Calculated even when the panel is hidden, because lineNet also refreshes the discount share
    // label.
    const Money net = lineNet();
    if (!shown(QStringLiteral("pnl_ezafat"))) {
        QSqlDatabase db = connection();
        // Rows left from taxable goods entered earlier must not stay with a line that has no
        // additions.
        SqlRun::exec(db, QStringLiteral("DELETE FROM ") + ProformaStore::kLineAdditions + QStringLiteral(" WHERE id_radif = ?"), {id});
        avarez = QStringLiteral("0");
        return;
    }
    avarez = Tpishfa::grouped(pishfa.lineRows(id, net));
}

void Tlist_pishf::avarez_btnClick()
{
    if (!shown(QStringLiteral("pnl_ezafat")))
        return;
    const int id = pishfa.getIdRadif();
    // The editor gets the same net amount as CalcAvarez, so both work from one base.
    avarez = Tpishfa::grouped(LineLevies::editLine(*this, ProformaStore::kLineAdditions, id, lineNet()));
}

// ---- Confirming and cancelling ---------------------------------------------------------------------------

bool Tlist_pishf::stockAllows()
{
    // Weighs the warehouse balance against this line and the pro-forma's other lines for the same
    // goods and warehouse.
    QSqlDatabase db = connection();
    const int code = goodsCode(), warehouse = edtcodanbar.trimmed().toInt();
    const double stock = SqlRun::scalar(db,
                                        QStringLiteral("SELECT COALESCE(sum(COALESCE(megv, 0)) - sum(COALESCE(megs, 0)), 0) "
                                                       "FROM kardex_an WHERE codekala = ? AND codanbar = ?"),
                                        {code, warehouse})
                             .toDouble();
    const double others = SqlRun::scalar(db,
                                         QStringLiteral("SELECT COALESCE(sum(meg1), 0) FROM ") + ProformaStore::kLines
                                             + QStringLiteral(" WHERE kalacode = ? AND anbarcode = ? AND id <> ?"),
                                         {code, warehouse, IsNew ? 0 : pishfa.currentLine})
                              .toDouble();
    // Rounded to a whole number, so a small shortage passes: 10 - 4 - 6.4 is -0.4 and counts as 0,
    // while -0.6 becomes -1 and is reported.
    const double remaining = std::nearbyint(stock - others - lineNumber(meg));
    if (remaining >= 0)
        return true;
    tell(QStringLiteral("موجودي     «") + n_k + QStringLiteral("»   در   «") + nameanbar + QStringLiteral("»   «")
             + QString::number(remaining, 'f', 0) + QStringLiteral("»   است "),
         2);
    // The shortage is reported either way; the permission only decides whether the line may still
    // be stored.
    return Permissions::allowed(proforma::kFlag982NegativeStock);
}

void Tlist_pishf::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    if (currencyClash())
        return;
    if (takhfif.trimmed().isEmpty())
        takhfif = QStringLiteral("0");
    const Money percent = lineAmount(takhfif);
    if (shown(QStringLiteral("takhfif")) && (percent > Money::fromWhole(100) || percent.isNegative())) {
        refuse(QStringLiteral("تخفيف نا معتبر است"), 1, QStringLiteral("takhfif"));
        return;
    }
    // Called directly and not through cod_kLeft, so the entered discount stays. It can also fill
    // in a missing warehouse, which is why the warehouse is tested further down.
    if (!cod_kExit())
        return;
    if (goodsCode() == 0 || n_k.isEmpty()) {
        refuse(QStringLiteral("نام كالا مشخص نشده است"), 0, QStringLiteral("cod_k"));
        return;
    }
    if (lineAmount(meg).isZero()) {
        refuse(QStringLiteral("مقدار كالا مشخص نشده است"), 0, QStringLiteral("meg"));
        return;
    }
    if (edtcodanbar.trimmed().isEmpty() || edtcodanbar.trimmed() == QLatin1String("0")) {
        refuse(QStringLiteral("انبار مشخص نشده است"), 0, QStringLiteral("edtcodanbar"));
        return;
    }
    // Also refreshes nameanbar, which the stock message shows.
    if (!edtcodanbarExit())
        return;
    QSqlDatabase db = connection();
    const int code = goodsCode();
    // Holding this permission forbids repeated goods. The edited line is excluded by its id, so it
    // does not clash with itself.
    if (Permissions::allowed(proforma::kFlag1436NoRepeatedLine)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" WHERE kalacode = ? AND id <> ? LIMIT 1"),
                          {code, IsNew ? 0 : pishfa.currentLine})
               .isValid()) {
        refuse(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1, QStringLiteral("cod_k"));
        return;
    }
    if (pishfa.isSale() && Permissions::allowed(proforma::kFlag983CheckStock) && shown(QStringLiteral("edtcodanbar")) && !stockAllows())
        return;

    const bool currency = shown(QStringLiteral("gey_arzy"));
    const Money price = lineAmount(gey_);
    // The order must match the column lists of both statements below; the update appends the
    // line's id as the last value. The currency code is stored as 0 without a currency price, and
    // currencyClash skips such lines.
    const QVariantList values{code,
                              lineNumber(meg),
                              lineNumber(tedad),
                              SqlValues::bind(price),
                              percent.raw() / double(Money::kScale),
                              lineNumber(Tul_EDT),
                              lineNumber(Arz_EDT),
                              edtSharh.trimmed(),
                              edtcodanbar.trimmed().toInt(),
                              currency && !lineAmount(gey_arzy).isZero() ? vahed_arz : 0,
                              currency ? lineNumber(gey_arzy) : 0.0};
    if (IsNew) {
        if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM ") + ProformaStore::kLines + QStringLiteral(" LIMIT 1")).isValid())
            pishfa.resetPISHlist();
        SqlRun::exec(db, QStringLiteral("INSERT INTO ") + ProformaStore::kLines
                             + QStringLiteral(" (kalacode, meg1, meg2, gey, takhfif_dar, tol, arz, comment, anbarcode, codearz, arzy) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
    } else {
        SqlRun::exec(db, QStringLiteral("UPDATE ") + ProformaStore::kLines
                             + QStringLiteral(" SET kalacode = ?, meg1 = ?, meg2 = ?, gey = ?, takhfif_dar = ?, tol = ?, arz = ?, comment = ?, "
                                              "anbarcode = ?, codearz = ?, arzy = ? WHERE id = ?"),
                     QVariantList(values) << pishfa.currentLine);
    }
    pishfa.test_save = false;
    // Follows the storing of the line, because from here on there is nothing left to cancel.
    pishfa.dropKeptAdditions();
    writeBackPrice(price);
    Arzy = currency && !lineAmount(gey_arzy).isZero();
    // Only raised here. A line without currency leaves the flag alone, since other lines may still
    // have one.
    if (Arzy)
        pishfa.Arzy = 1;
    closed = accepted = true;
}

void Tlist_pishf::writeBackPrice(Money price)
{
    QSqlDatabase db = connection();
    const int code = goodsCode();
    if (pishfa.isSale()) {
        if (!Permissions::allowed(proforma::kFlag143WriteBackSalePrice))
            return;
        // Without a chosen level the first sale price is compared and updated. The column name
        // comes from the fixed list, as a column cannot be a bound value.
        const int level = gey_ItemIndex >= 0 ? gey_ItemIndex : 0;
        const QString column = QString::fromLatin1(kSaleLevels[level]);
        const Money stored = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT %1 FROM kala WHERE code = ?").arg(column), {code}));
        if (stored != price && confirm(QStringLiteral("قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟")))
            SqlRun::exec(db, QStringLiteral("UPDATE kala SET %1 = ? WHERE code = ?").arg(column), {SqlValues::bind(price), code});
        return;
    }
    if (!Permissions::allowed(proforma::kFlag152WriteBackPurchasePrice))
        return;
    const Money stored = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT geyk FROM kala WHERE code = ?"), {code}));
    if (stored != price && confirm(QStringLiteral("قيمت خريد كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟")))
        SqlRun::exec(db, QStringLiteral("UPDATE kala SET geyk = ? WHERE code = ?"), {SqlValues::bind(price), code});
}

// A new line was not stored, so its additions are deleted; for an existing line the earlier ones
// are put back. This must happen before dropKeptAdditions. With accepted false, the caller can
// tell this close from a confirmed one.
void Tlist_pishf::BitBtn2Click()
{
    if (IsNew)
        pishfa.deleteAllEzafatForRow();
    else
        pishfa.fillAllEzafatWithPrevious();
    pishfa.dropKeptAdditions();
    closed = true;
    accepted = false;
}
