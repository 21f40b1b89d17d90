// The fast invoice's goods lines: the quick line (code, quantity, price level), the group grids
// and touch buttons, the keypad, the goods search, the line editor and its checks, the warehouse
// and the previous/next invoice. Every line is written through insert_fast_fact.
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SearchCondition.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "sales/fast/FastCodes.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/factor_fast.h"

#include <QSqlQuery>
#include <algorithm>

using FastFigures::amount;
using FastFigures::grouped;

namespace {
const QString kFastNoGoods = QStringLiteral("كالايي با اين كد وجود ندارد");
const QString kFastNoPrice = QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است");

// The goods' level prices (gey, geycf, gey3, gey4, gey5) and level percents, by level 1 to 5.
struct FastGoodsPrices {
    // Stays false when the query fails or gives no row; the other fields are then zero or empty,
    // so test it before using them.
    bool found = false;
    QString name, unit;
    Money prices[5]{};
    double percents[5]{};
    Money geyk{};
    double mogod = 0;
    bool formula = false;
};

// Reads one goods item with a single query. Codes of 0 or below find no row, which also covers
// text that toInt turns into 0, and the left join keeps goods that have no unit.
FastGoodsPrices fastGoodsPrices(QSqlDatabase db, int code)
{
    FastGoodsPrices g;
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT k.name, v.name, k.gey, k.geycf, k.gey3, k.gey4, k.gey5, k.darsad1, k.darsad2, "
                                     "k.darsad3, k.darsad4, k.darsad5, k.geyk, COALESCE(k.mogod, 0), "
                                     "EXISTS (SELECT 1 FROM tol t WHERE t.codk = k.code) "
                                     "FROM kala k LEFT JOIN vahed v ON v.code = k.v1 WHERE k.code = ? AND k.code > 0"),
                      {code})
        || !q.next())
        return g;
    g.found = true;
    g.name = q.value(0).toString();
    g.unit = q.value(1).toString();
    // The column numbers follow the SELECT list, so the two must change together: level 3 (i = 2)
    // takes its price from column 4, gey3, and its percent from column 9, darsad3.
    for (int i = 0; i < 5; ++i) {
        g.prices[i] = SqlValues::moneyOrZero(q.value(2 + i));
        g.percents[i] = q.value(7 + i).toDouble();
    }
    g.geyk = SqlValues::moneyOrZero(q.value(12));
    g.mogod = q.value(13).toDouble();
    g.formula = q.value(14).toBool();
    return g;
}

// The goods' percent of a buyer's price level: levels 2 to 5 their own, any other the first.
double fastLevelPercent(const FastGoodsPrices &g, int level) { return g.percents[level >= 2 && level <= 5 ? level - 1 : 0]; }

// Keeps the decimal point, unlike FastFigures::amount: "1,250.5" is 1250.5. Empty or unreadable
// text is 0.
double fastQuantityOf(const QString &text)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok ? v : 0;
}
}

// Remembers the call even when the write fails. The next writer starts from lastLineCall and sets
// its own fields over it, so a field that is not reset carries over to the next line. A result
// below 0 means failure, already told to the user.
int Tfactor_fast::insertLine(const FastTables::LineCall &call)
{
    lastLineCall = call;
    QString error;
    const int key = FastTables::write(connection(), call, &error);
    if (key < 0)
        tell(error, 1);
    return key;
}

// Sums the whole table again, so added, edited and deleted lines share it. Each line's discount is
// rounded before summing: 10 percent of 12,345 plus 500 is 1,734.5, taken as 1,735, and two such
// lines give 3,470, not 3,469.
void Tfactor_fast::refreshTotalsAfterLine()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(mab), 0), "
                                   "COALESCE(sum(round(COALESCE(dartakh, 0)::numeric / 100 * COALESCE(mab, 0) + COALESCE(mabtakh, 0)::numeric, 0)), 0), "
                                   "COALESCE(sum(COALESCE(darvizitor, 0)::numeric / 100 * COALESCE(mab, 0)), 0) FROM tmp_fast_fact_dtl"));
    if (q.next()) {
        mabkol = grouped(SqlValues::moneyOrZero(q.value(0)));
        takhfif_dar = grouped(SqlValues::moneyOrZero(q.value(1)));
        const Money share = SqlValues::moneyOrZero(q.value(2));
        if (ch2 && !share.isZero())
            Edit6 = grouped(share);
    }
    man_man();
    // The lines no longer match what was saved; with test_save false, reopening by person asks
    // about saving and F10 saves.
    test_save = false;
    man_man();
    test_save = false;
}

// Offers the five level prices in both the quick line and the editor and chooses by index, which
// counts from 1: index 3 gives position 2 and a caption ending in 3, and 0 falls to the first
// level. Goods not found leave the old lists in place. Save_KalaGey reads the level back out of
// Panel44, so the caption's wording must stay the same there.
void Tfactor_fast::fill_gey(int code)
{
    EDTCOD = QString::number(code);
    if (edtmeg.trimmed().isEmpty())
        edtmeg = QStringLiteral("1");
    const FastGoodsPrices g = fastGoodsPrices(connection(), code);
    if (g.found) {
        QStringList items;
        for (const Money &p : g.prices)
            items << grouped(p);
        edtgeyItems = gey_Items = items;
        gey_Index = std::clamp(index - 1, 0, 4);
    }
    edtgeyIndex = index > 0 ? std::clamp(index - 1, 0, 4) : 0;
    edtgey = edtgeyItems.value(edtgeyIndex);
    gey_ = gey_Items.value(gey_Index);
    lblsath = QString::number(gey_Index + 1);
    Panel44 = QStringLiteral("قيمت سطح ") + QString::number(gey_Index + 1);
    if (shown(QStringLiteral("panel_kala")) && g.found)
        Edttakhfifforosh = QString::number(fastLevelPercent(g, BuyerPriceLevel));
}

// The price is matched as text before it is regrouped, so only a text equal to a list entry
// changes lblsath. A typed "1250000" just becomes "1,250,000".
void Tfactor_fast::edtgeyChange()
{
    const int at = edtgeyItems.indexOf(edtgey);
    if (at >= 0)
        lblsath = QString::number(at + 1);
    edtgey = grouped(amount(edtgey));
}

// Serves typed codes, group cells and touch buttons alike: an unknown code is told and cleared, a
// known one gets its prices and name and sends the focus to the quantity. No line is written
// before btnsabtClick.
void Tfactor_fast::EDTCODExit()
{
    if (EDTCOD.trimmed().isEmpty())
        return;
    const FastGoodsPrices g = fastGoodsPrices(connection(), EDTCOD.trimmed().toInt());
    if (!g.found) {
        tell(kFastNoGoods, 1);
        EDTCOD.clear();
        emit changed();
        return;
    }
    fill_gey(EDTCOD.trimmed().toInt());
    lblghaza = QStringLiteral("نام كالا :");
    lblnamekala = g.name;
    focus(QStringLiteral("edtmeg"));
    // The weight display shows only with a scale, which this window does not read yet: the goods
    // waits for its quantity.
    emit changed();
}

void Tfactor_fast::GroupGoodsClick(int code, const QString &name)
{
    if (code <= 0)
        return;
    EDTCOD = QString::number(code);
    if (edtmeg.trimmed().isEmpty())
        edtmeg = QStringLiteral("1");
    lblnamekala = name;
    EDTCODExit();
}

void Tfactor_fast::cxButton1Click(int code)
{
    if (setting(kSetting371Scale).trimmed() == QLatin1String("1") && setting(kSetting380ScaleKind).trimmed().isEmpty()) {
        tell(QStringLiteral("ترازویی تعریف نشده است"), 1);
        return;
    }
    EDTCOD = QString::number(code);
    QSqlDatabase db = connection();
    lblnamekala = SqlRun::scalar(db, QStringLiteral("SELECT name FROM kala WHERE code = ?"), {code}).toString();
    EDTCODExit();
}

void Tfactor_fast::keypadDigit(int digit)
{
    // In Calculate mode the digits build up in temp, so 1 then 2 gives 12, and no line is written
    // yet.
    if (Calculate) {
        temp += QString::number(digit);
        edtmeg = temp;
        emit changed();
        return;
    }
    // One touch sells the goods in the quick line with that quantity.
    edtmeg = QString::number(digit);
    btnsabtClick();
}

void Tfactor_fast::SpeedButton25Click()
{
    // The point needs Calculate mode and a digit before it, and is taken only once per number.
    if (!Calculate || temp.isEmpty() || temp.contains(QLatin1Char('.')))
        return;
    temp += QLatin1Char('.');
    edtmeg = temp;
    emit changed();
}

void Tfactor_fast::SearchKala()
{
    SearchKala_EDT.clear();
    SearchKala_EDTChange();
    setShown(QStringLiteral("SearchKala_PNL"), true);
    focus(QStringLiteral("SearchKala_EDT"));
    emit changed();
}

void Tfactor_fast::SearchKala_EDTChange()
{
    QSqlDatabase db = connection();
    searched = GoodsSearch::find(db, SearchKala_EDT);
    emit changed();
}

// Writes one unit of the chosen goods straight away, at the price the search returned and in
// warehouse 1. The code is looked up in the last results; one that is not there only closes the
// panel.
void Tfactor_fast::choose_searched(int code)
{
    setShown(QStringLiteral("SearchKala_PNL"), false);
    for (const SearchedGoods &g : std::as_const(searched)) {
        if (g.code != code)
            continue;
        FastTables::LineCall call = lastLineCall;
        call.kind = 1;
        call.idkey = EditorNewRow ? 0 : currentLine;
        call.meg = 1;
        call.codekala = g.code;
        call.gey = g.gey;
        call.codanbar = 1;
        call.darvizitor = 0;
        if (insertLine(call) >= 0)
            refreshTotalsAfterLine();
        break;
    }
    focus(QStringLiteral("Barcode"));
    emit changed();
}

void Tfactor_fast::Speed15Click()
{
    setShown(QStringLiteral("SearchKala_PNL"), false);
    setEnabled(QStringLiteral("Panel15"), true);
    focus(QStringLiteral("Barcode"));
    emit changed();
}

// idkey 0 opens an empty editor for a new line, another value loads that line. editorLine must be
// set before cod_kExit runs, because that method finds the line's row by it.
void Tfactor_fast::openLineEditor(int idkey)
{
    EditorNewRow = idkey == 0;
    editorLine = idkey;
    for (QString *box : {&cod_k, &n_k, &meg, &gey_, &Edit13, &edtvizitor, &Edttakhfifforosh, &Edttakhfifforosh_, &edtmodat,
                         &Label14, &Label15, &Label16})
        box->clear();
    gey_Items.clear();
    chtolid = false;
    edtcodanbar = QString::number(lineWarehouse());
    nameanbar.clear();
    if (!EditorNewRow) {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT codekala, meg, sharh, codanbar, darvizitor, dartakh, mabtakh, arz "
                                       "FROM tmp_fast_fact_dtl WHERE idkey = ?"),
                     {idkey});
        if (q.next()) {
            cod_k = q.value(0).toString();
            meg = QString::number(q.value(1).toDouble());
            Edit13 = q.value(2).toString() == QLatin1String("0") ? QString() : q.value(2).toString();
            edtcodanbar = q.value(3).toString();
            edtvizitor = q.value(4).toDouble() == 0 ? QString() : QString::number(q.value(4).toDouble());
            Edttakhfifforosh = q.value(5).toDouble() == 0 ? QString() : QString::number(q.value(5).toDouble());
            Edttakhfifforosh_ = q.value(6).toDouble() == 0 ? QString() : QString::number(q.value(6).toDouble());
            edtmodat = q.value(7).toInt() == 0 ? QString() : q.value(7).toString();
        }
    }
    setShown(QStringLiteral("panel_kala"), true);
    // Locks the controls behind the editor. BitBtn13Click unlocks the same six names, so a name
    // added here must be added there too or it stays disabled after closing.
    for (const char *c : {"Panel15", "FactorDTL_dbg", "Panel101", "btnsabt", "s_chek", "Panel25"})
        setEnabled(QString::fromLatin1(c), false);
    if (!cod_k.isEmpty()) {
        cod_kExit();
        edtcodanbarExit();
    }
    focus(QStringLiteral("cod_k"));
    emit changed();
}

void Tfactor_fast::cod_kExit()
{
    QSqlDatabase db = connection();
    QSqlQuery row(db);
    SqlRun::exec(row, QStringLiteral("SELECT codekala, gey, dartakh FROM tmp_fast_fact_dtl WHERE idkey = ?"), {editorLine});
    const bool onRow = row.next();
    const bool present = !cod_n.trimmed().isEmpty() && !cod_k.trimmed().isEmpty();
    if (onRow && row.value(0).toString() == cod_k.trimmed()) {
        // Editing the line's own goods: its own price is offered beside the levels, and chosen.
        if (present) {
            fill_gey(cod_k.trimmed().toInt());
            // The line's own price becomes the sixth entry, at index 5 with a caption of level 6.
            // Save_KalaGey knows levels 1 to 5 only, so this price is not offered to the goods
            // record.
            gey_Items << grouped(SqlValues::moneyOrZero(row.value(1)));
            gey_Index = int(gey_Items.size()) - 1;
            gey_ = gey_Items.last();
            Panel44 = QStringLiteral("قيمت سطح ") + QString::number(gey_Index + 1);
            // The line's own discount wins over the level percent fill_gey has just set, unless it
            // is 0.
            if (row.value(2).toDouble() > 0)
                Edttakhfifforosh = QString::number(row.value(2).toDouble());
        }
    } else if (present) {
        fill_gey(cod_k.trimmed().toInt());
    }
    // Runs even without a buyer, since it checks the code and fills the name. It may still replace
    // gey_ with the price of the buyer's last purchase.
    sabt_kala();
}

namespace {
// The first production formula of a goods item, 0 when it has none.
int firstFormula(QSqlDatabase &db, int goods)
{
    return goods > 0 ? SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(min(code), 0) FROM tol WHERE codk = ?"), {goods}).toInt() : 0;
}
}

void Tfactor_fast::TolidDef()
{
    // Reset first so that the formula of the goods before cannot reach this line. For goods with a
    // formula, and with the permission, chtolid is shown and already ticked.
    ProductionDocNo = 0;
    QSqlDatabase db = connection();
    const int formula = firstFormula(db, cod_k.trimmed().toInt());
    const bool produces = formula > 0 && Permissions::allowed(kFlag148SalesSaveAutomaticProductionInSale);
    setShown(QStringLiteral("chtolid"), produces);
    chtolid = produces;
    if (produces)
        ProductionDocNo = formula;
}

// Checks the code and fills the editor's labels. An empty or non-numeric code clears the boxes
// silently, an unknown one with a message and the focus back. Both clear cod_k before TolidDef,
// which reads it and so withdraws the production choice.
void Tfactor_fast::sabt_kala()
{
    const int code = cod_k.trimmed().toInt();
    if (code == 0) {
        cod_k.clear();
        n_k.clear();
        Label16.clear();
        TolidDef();
        emit changed();
        return;
    }
    QSqlDatabase db = connection();
    const FastGoodsPrices g = fastGoodsPrices(db, code);
    if (!g.found) {
        tell(kFastNoGoods, 1);
        cod_k.clear();
        n_k.clear();
        Label16.clear();
        TolidDef();
        focus(QStringLiteral("cod_k"));
        emit changed();
        return;
    }
    QSqlQuery q(db);
    const bool consigned = SqlRun::exec(q, QStringLiteral("SELECT codn, gey, dar, code FROM amanat WHERE codk = ? ORDER BY code LIMIT 1"), {code})
                           && q.next();
    setShown(QStringLiteral("Consignment"), consigned);
    n_k = g.name;
    Label14 = g.unit;
    Label15 = grouped(g.geyk);
    ShowLastSaleToBuyer();
    TolidDef();
    emit changed();
}

// Finds the buyer's latest other invoice with these goods, by date and then by number. Leaving out
// the current number keeps a reopened invoice from quoting itself.
void Tfactor_fast::ShowLastSaleToBuyer()
{
    const QString buyerText = cod_n.trimmed();
    if (buyerText.isEmpty() || buyerText == QLatin1String("0"))
        return;
    const int buyer = buyerText.toInt(), goods = cod_k.trimmed().toInt();
    Label16.clear();
    if (buyer <= 0 || goods <= 0)
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT t.date1, COALESCE(o.gey, 0)::text, COALESCE(o.tol, 0) FROM fact t "
                                     "JOIN facto o ON o.numfact = t.numfact WHERE t.codename = ? AND o.codekala = ? "
                                     "AND t.numfact <> ? ORDER BY t.date1 DESC, t.numfact DESC LIMIT 1"),
                      {buyer, goods, numfactor.trimmed().toInt()})
        || !q.next())
        return;
    const Money price = SqlValues::moneyOrZero(q.value(1));
    const double discount = q.value(2).toDouble();
    Label16 = q.value(0).toString().trimmed();
    if (price > Money())
        Label16 += QLatin1Char(' ') + grouped(price);
    if (discount > 0)
        Label16 += QStringLiteral(" ، تخفيف : ") + QString::number(discount) + QLatin1Char('%');
    // With this permission the last price replaces the chosen one. Its caption names no level, so
    // while it stands Save_KalaGey leaves the goods record alone.
    if (Permissions::allowed(kFlag147SalesSalePricePricePreviousCustomer)) {
        gey_ = grouped(price);
        Panel44 = QStringLiteral("آخرين قيمت");
    }
}

void Tfactor_fast::l_kClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = cod_k.trimmed(), .callerCode = 201});
    if (picked.chosen) {
        cod_k = picked.code;
        cod_kExit();
    }
    focus(QStringLiteral("cod_k"));
    emit changed();
}

void Tfactor_fast::megExit()
{
    if (meg.trimmed().isEmpty())
        meg = QStringLiteral("1");
}

// A price found in the list gets its level's caption. Another price is captioned as level 1 while
// gey_Index keeps its value; Save_KalaGey reads both.
void Tfactor_fast::gey_Change()
{
    const int at = gey_Items.indexOf(gey_);
    if (at >= 0)
        gey_Index = at;
    Panel44 = QStringLiteral("قيمت سطح ") + QString::number(at >= 0 ? at + 1 : 1);
    gey_ = grouped(amount(gey_));
}

void Tfactor_fast::edtcodanbarExit()
{
    const int code = edtcodanbar.trimmed().toInt();
    if (code == 0) {
        edtcodanbar.clear();
        nameanbar.clear();
        return;
    }
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {code});
    if (!name.isValid()) {
        tell(QStringLiteral("انباري با اين كد وجود ندارد"), 1);
        edtcodanbar.clear();
        nameanbar.clear();
    } else {
        nameanbar = name.toString();
    }
    emit changed();
}

void Tfactor_fast::anClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Warehouse, .callerCode = 1});
    if (picked.chosen) {
        edtcodanbar = picked.code;
        nameanbar = picked.name;
    }
    focus(QStringLiteral("edtcodanbar"));
    emit changed();
}

// True stops the line. Without flag 142 nothing is checked, and a stock of exactly 0 afterwards
// passes. Stock 3 and quantity 5 come to -2: the message shows 2 followed by a minus, and the sale
// still goes on if flag 144 allows it.
bool Tfactor_fast::stockRefuses(int goods, double quantity)
{
    const FastGoodsPrices g = fastGoodsPrices(connection(), goods);
    if (!Permissions::allowed(kFlag142SalesChequeNegativeStock) || g.mogod - quantity >= 0)
        return false;
    tell(QStringLiteral("موجودي ") + g.name + QStringLiteral(" در انبار ") + QString::number(quantity - g.mogod)
             + QStringLiteral(" - است "),
         2);
    return !Permissions::allowed(kFlag144SalesAllowSaleNegativeStock);
}

// Takes the first that applies: the user's own warehouse (flag 721 and a store above 0), the store
// of setting 33 if setting 495 is on and it is neither empty nor "0", then 1.
int Tfactor_fast::lineWarehouse() const
{
    if (Permissions::allowed(kFastFlag721OwnWarehouse)) {
        QSqlDatabase db = connection();
        const int own = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(store, 0) FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toInt();
        if (own > 0)
            return own;
    }
    const QString chosen = setting(kSetting33InvoiceDefaultStore).trimmed();
    if (settingOn(kSetting495DefaultStoreOnly) && !chosen.isEmpty() && chosen != QLatin1String("0"))
        return chosen.toInt();
    return 1;
}

// Checks the editor and writes its line. A refusal returns before insertLine, and a failed write
// leaves the editor open with what was typed; only a written line refreshes the totals and closes
// it.
void Tfactor_fast::taeedClick()
{
    // sabt_kala fills n_k only for goods it has found, so an empty name means the code was not
    // accepted.
    if (cod_k.trimmed().isEmpty() || n_k.trimmed().isEmpty()) {
        tell(QStringLiteral("لطفا نام كالا را مشخص كنيد"), 0);
        return;
    }
    if (meg.trimmed() == QLatin1String("0")) {
        tell(QStringLiteral("مقدار كالا مشخص نشده است"), 0);
        focus(QStringLiteral("meg"));
        emit changed();
        return;
    }
    // A price of 0 is told to the user in any case but stops the line only under flag 735; without
    // the flag the method runs on.
    if (enabled(QStringLiteral("gey_")) && amount(gey_).isZero()) {
        tell(kFastNoPrice, 0);
        focus(QStringLiteral("gey_"));
        if (Permissions::allowed(kFlag735SalesNoSaleGoodsWithPriceZero)) {
            emit changed();
            return;
        }
    }
    if (edtcodanbar.trimmed().isEmpty()) {
        tell(QStringLiteral("انبار مشخص نشده است"), 0);
        focus(QStringLiteral("edtcodanbar"));
        emit changed();
        return;
    }
    const int goods = cod_k.trimmed().toInt();
    const double quantity = meg.trimmed().isEmpty() ? 1 : fastQuantityOf(meg);
    // Goods that are to be produced with the line are not held to the stock.
    if (!chtolid && stockRefuses(goods, quantity))
        return;
    // Save_KalaGey may change the goods record after asking; the line itself takes the typed price
    // whatever the answer.
    if (Permissions::allowed(kFlag143SalesChequeChangePriceSale))
        Save_KalaGey();
    FastTables::LineCall call = lastLineCall;
    call.kind = 1;
    call.idkey = EditorNewRow ? 0 : editorLine;
    call.meg = quantity;
    call.codekala = goods;
    call.gey = amount(gey_);
    call.codanbar = edtcodanbar.trimmed().toInt();
    call.sharh = Edit13;
    call.dartakh = shown(QStringLiteral("Edttakhfifforosh")) && !Edttakhfifforosh.trimmed().isEmpty() ? fastQuantityOf(Edttakhfifforosh) : 0;
    call.mabtakh = shown(QStringLiteral("Edttakhfifforosh_")) && !Edttakhfifforosh_.trimmed().isEmpty() ? fastQuantityOf(Edttakhfifforosh_) : 0;
    call.darvizitor = fastQuantityOf(edtvizitor);
    call.tolidsanad = shown(QStringLiteral("chtolid")) && chtolid ? ProductionDocNo : 0;
    if (shown(QStringLiteral("edtmodat")) && edtmodat.trimmed().toInt() != 0)
        call.arz = edtmodat.trimmed().toInt();
    // Zeroed so that values an earlier call left in lastLineCall are not repeated on this line.
    call.num_fish = 0;
    call.num_scale = 0;
    if (insertLine(call) < 0)
        return;
    currentLine = 0;
    refreshTotalsAfterLine();
    BitBtn13Click();
}

// Offers to carry a changed price into the goods record, in the column of the level Panel44 names:
// a caption ending in 3 leads to gey3. Captions without a level from 1 to 5, and gey_Index 5 for
// the line's own price, are left out.
void Tfactor_fast::Save_KalaGey()
{
    static const char *columns[] = {"gey", "geycf", "gey3", "gey4", "gey5"};
    const QString caption = Panel44.trimmed();
    int level = 0;
    for (int i = 1; i <= 5; ++i)
        if (caption == QStringLiteral("قيمت سطح ") + QString::number(i))
            level = i;
    if (level == 0 || gey_Index >= 5)
        return;
    QSqlDatabase db = connection();
    const int goods = cod_k.trimmed().toInt();
    const Money stored = SqlValues::moneyOrZero(
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(%1, 0) FROM kala WHERE code = ?").arg(QLatin1String(columns[level - 1])), {goods}));
    const Money typed = amount(gey_);
    if (stored == typed
        || ask(QStringLiteral("قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"), 3, 2, 1) != 1)
        return;
    // A column name cannot be a bound parameter, so it comes from the fixed list above while the
    // price and code are bound.
    SqlRun::exec(db, QStringLiteral("UPDATE kala SET %1 = ? WHERE code = ?").arg(QLatin1String(columns[level - 1])),
                 {SqlValues::bind(typed), goods});
}

void Tfactor_fast::BitBtn13Click()
{
    for (const char *c : {"Panel15", "FactorDTL_dbg", "Panel101", "btnsabt", "s_chek", "Panel25"})
        setEnabled(QString::fromLatin1(c), true);
    setShown(QStringLiteral("panel_kala"), false);
    focus(QStringLiteral("FactorDTL_dbg"));
    emit changed();
}

void Tfactor_fast::deleteLine(int idkey)
{
    // 0 is the new-line row, which has nothing to delete.
    if (idkey <= 0)
        return;
    FastTables::LineCall call = lastLineCall;
    // Kind 2 removes the line named by idkey; the other writers use kind 1, where idkey 0 adds a
    // line.
    call.kind = 2;
    call.idkey = idkey;
    if (insertLine(call) < 0)
        return;
    currentLine = 0;
    refreshTotalsAfterLine();
    emit changed();
}

// Writes a new line from the quick line. Unlike the editor, which takes an empty quantity as 1, it
// refuses one.
void Tfactor_fast::btnsabtClick()
{
    if (EDTCOD.trimmed().isEmpty()) {
        tell(QStringLiteral("كالايي مشخص نشده است"), 1);
        return;
    }
    if (edtmeg.trimmed().isEmpty() || fastQuantityOf(edtmeg) == 0) {
        tell(QStringLiteral("مقدار مشخص نشده است"), 1);
        return;
    }
    if (enabled(QStringLiteral("edtgey")) && amount(edtgey).isZero()) {
        tell(kFastNoPrice, 0);
        focus(QStringLiteral("edtgey"));
        if (Permissions::allowed(kFlag735SalesNoSaleGoodsWithPriceZero)) {
            emit changed();
            return;
        }
    }
    const int goods = EDTCOD.trimmed().toInt();
    QSqlDatabase db = connection();
    const FastGoodsPrices g = fastGoodsPrices(db, goods);
    if (!g.found) {
        tell(kFastNoGoods, 1);
        EDTCOD.clear();
        emit changed();
        return;
    }
    ProductionDocNo = 0;
    if (g.formula && Permissions::allowed(kFlag148SalesSaveAutomaticProductionInSale))
        ProductionDocNo = firstFormula(db, goods);
    const double quantity = fastQuantityOf(edtmeg);
    // Goods with a formula skip the stock check here even when flag 148 is off and ProductionDocNo
    // stays 0; the editor goes by chtolid instead.
    if (!g.formula && stockRefuses(goods, quantity))
        return;
    FastTables::LineCall call = lastLineCall;
    call.kind = 1;
    call.idkey = 0;
    call.meg = quantity;
    call.codekala = goods;
    call.gey = amount(edtgey);
    call.codanbar = lineWarehouse();
    call.darvizitor = 0;
    call.tolidsanad = ProductionDocNo;
    call.num_fish = 0;
    call.num_scale = 0;
    // The percent follows BuyerPriceLevel while the price comes from edtgey, so choosing another
    // level's price does not change the discount.
    call.dartakh = fastLevelPercent(g, BuyerPriceLevel);
    call.mabtakh = shown(QStringLiteral("Edttakhfifforosh_")) && !Edttakhfifforosh_.trimmed().isEmpty() ? fastQuantityOf(Edttakhfifforosh_) : 0;
    if (insertLine(call) < 0)
        return;
    // Empties the keypad's collected digits so that the next quantity starts afresh.
    temp.clear();
    currentLine = 0;
    refreshTotalsAfterLine();
    EDTCOD.clear();
    edtmeg.clear();
    lblnamekala.clear();
    if (shown(QStringLiteral("Barcode")))
        focus(QStringLiteral("Barcode"));
    emit changed();
}
