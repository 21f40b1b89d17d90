// The goods line's focus order by trade, the pickers of the focused input, and the helpers a
// goods item runs when it is loaded: unit names and ratios, stock in the other units, the
// proposed warehouse and the production voucher box.
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockServices.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Blank or unreadable text, such as an empty stock label, counts as zero.
Money keysAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

// The general format drops trailing zeros, so a ratio of 12 appears as 12 and not 12.0000.
QString ratioText(double ratio) { return QString::number(ratio, 'g', 15); }

}

// Strips the grouping and applies it afresh. Blank stays blank, and text that vel1 rejects comes
// back as given.
QString Tlist_kala::regrouped(const QString &text)
{
    const QString plain = TAmounts::ada2(text);
    try {
        return plain.isEmpty() ? plain : TAmounts::vel1(plain);
    } catch (...) {
        return text;
    }
}

// Chooses the next input from the trade and from which boxes are visible and enabled. While Panel3
// is disabled the focus stays put.
void Tlist_kala::NextFocus()
{
    if (!enabled(QStringLiteral("Panel3")))
        return;
    const auto usable = [this](const char *c) {
        const QString name = QString::fromLatin1(c);
        return shown(name) && enabled(name);
    };
    // Takes the first usable name in the list. When none is usable it returns false and leaves
    // focused unchanged, which lets callers fall back to meg.
    const auto first = [&](std::initializer_list<const char *> order) {
        for (const char *c : order)
            if (usable(c)) {
                focused = QString::fromLatin1(c);
                return true;
            }
        return false;
    };
    switch (session().SoftwareType) {
    case 1:
        // strcd at 1 puts the small-unit box ahead of the large one.
        if (strcd.trimmed() == QLatin1String("1"))
            first({"cnt_edt", "meg_edt"});
        else
            first({"meg_edt", "cnt_edt"});
        return;
    case 2:
        // When the large quantity cannot be typed but its price box is visible, the price comes
        // next; otherwise the large quantity is tried, then the plain one.
        if (!usable("meg_edt") && shown(QStringLiteral("gey_edt")))
            focused = QStringLiteral("gey_edt");
        else if (!first({"meg_edt"}) && enabled(QStringLiteral("meg")))
            focused = QStringLiteral("meg");
        return;
    case 3:
    case 4: {
        sabt();
        // A length or width already held in the goods record needs no typing, so the focus skips
        // to the first missing measure and then to the count.
        const bool noLength = tblkala.value(QStringLiteral("tol")).toDouble() == 0;
        const bool noWidth = tblkala.value(QStringLiteral("arz")).toDouble() == 0;
        if (noLength && usable("tol_edt"))
            focused = QStringLiteral("tol_edt");
        else if (noWidth && usable("arzs_edt"))
            focused = QStringLiteral("arzs_edt");
        else if (!first({"cnt_edt"}) && enabled(QStringLiteral("meg")))
            focused = QStringLiteral("meg");
        return;
    }
    case 7:
        first({"empty_edt"});
        return;
    case 8:
        if (!first({"arzs_edt"}))
            focused = QStringLiteral("meg");
        return;
    case 16:
        first({"WeightKol"});
        return;
    default:
        // Quantity, price and warehouse are tried in turn. When none can take input, taeedClick
        // runs at once if taeed is enabled.
        if (usable("meg"))
            focused = QStringLiteral("meg");
        else if (enabled(QStringLiteral("gey_")) && shown(QStringLiteral("gey_")))
            focused = QStringLiteral("gey_");
        else if (usable("edtcodanbar"))
            focused = QStringLiteral("edtcodanbar");
        else if (enabled(QStringLiteral("taeed")))
            taeedClick();
        return;
    }
}

// Writes the unit names beside their boxes, with the ratio when there is one, as in a name
// followed by *12. Joz and ThirdUnit must already be loaded by LoadUnitRatios.
void Tlist_kala::ShowUnitNames()
{
    QString v1, v2, v3;
    int n1 = 0, n2 = 0, n3 = 0;
    const bool decimals = TStockServices::VahedFloatType(cod_k.trimmed(), v1, v2, v3, n1, n2, n3, mainConnection());
    megWhole = !decimals;
    Label1 = v1;
    vahed_lbl = Joz > 0 ? v2 + QStringLiteral(" *") + ratioText(Joz) : v2;
    meg3_lbl = ThirdUnit > 0 ? v3 + QStringLiteral(" *") + ratioText(ThirdUnit) : v3;
    // A unit counted in whole numbers cannot keep a fraction. While the goods list is showing, the
    // message and the focus change are held back, but the quantity is still reset to 0.
    if (meg.contains(QLatin1Char('.')) && megWhole) {
        if (!goodsListShown) {
            focus(QStringLiteral("meg"));
            tell(QStringLiteral("کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"), 1);
        }
        meg = QStringLiteral("0");
    }
}

// Works like ShowUnitNames except when a ratio is zero: the second or third label then keeps its
// text instead of showing the bare unit name.
void Tlist_kala::ShowUnitRatios()
{
    QString v1, v2, v3;
    int n1 = 0, n2 = 0, n3 = 0;
    const bool decimals = TStockServices::VahedFloatType(cod_k.trimmed(), v1, v2, v3, n1, n2, n3, mainConnection());
    megWhole = !decimals;
    Label1 = v1;
    if (Joz > 0)
        vahed_lbl = v2 + QStringLiteral(" *") + ratioText(Joz);
    if (ThirdUnit > 0)
        meg3_lbl = v3 + QStringLiteral(" *") + ratioText(ThirdUnit);
    if (meg.contains(QLatin1Char('.')) && megWhole) {
        if (!goodsListShown) {
            focus(QStringLiteral("meg"));
            tell(QStringLiteral("کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"), 1);
        }
        meg = QStringLiteral("0");
    }
}

// Loads the goods' unit ratios and, for the two trades that use them, the stock in larger units.
// The exit handlers call it before converting, so it has to be repeatable.
void Tlist_kala::LoadUnitRatios()
{
    // Zeroed before the trade test, so for other trades the Joz > 0 checks elsewhere fail and no
    // conversion takes place.
    Joz = 0;
    ThirdUnit = 0;
    if (session().SoftwareType != 1 && session().SoftwareType != 2)
        return;
    Joz = tblkala.value(QStringLiteral("joz")).toDouble();
    // Joz is already set at this point, but ThirdUnit stays 0 and the labels and boxes are not
    // touched.
    if (setting(630).trimmed() == QLatin1String("1") || cod_k.trimmed().isEmpty())
        return;
    ThirdUnit = tblkala.value(QStringLiteral("asswsunit")).toDouble();
    const Money stock = keysAmountOf(LBLMOGODI);
    const Money joz = keysAmountOf(QString::number(Joz, 'f', 4)), third = keysAmountOf(QString::number(ThirdUnit, 'f', 4));
    // Divides at full scale and rounds to three decimals. The ratio must not be zero, which the
    // callers test first.
    const auto per = [](Money value, Money ratio) {
        return Money::fromRaw(LineAmounts::divideHalfEven(__int128(value.raw()) * Money::kScale, ratio.raw()))
            .roundHalfEven(3)
            .toString();
    };
    // Stock of 240 with a ratio of 12 shows 20 in Label21; if strcd is 1 and the third ratio is 5,
    // Label27 shows 20 / 5 = 4. For type 2 the first quotient goes to Label27.
    if (Permissions::allowed(986) && joz > Money()) {
        if (session().SoftwareType == 1) {
            Label21 = per(stock, joz);
            if (strcd.trimmed() == QLatin1String("1") && third > Money())
                Label27 = per(keysAmountOf(per(stock, joz)), third);
        } else {
            Label27 = per(stock, joz);
        }
    }
    // Goods without a second unit lose the large-unit boxes, and their contents are cleared so
    // that no figure from earlier goods stays behind in a hidden box.
    if (session().SoftwareType == 2) {
        const bool second = Joz > 0;
        for (const char *c : {"meg_edt", "meg_lbl", "gey_edt", "gey_lbl", "vahed_lbl"})
            setShown(QString::fromLatin1(c), second);
        if (!second) {
            meg_edt.clear();
            gey_edt.clear();
        }
    }
}

// Proposes a warehouse only when the box is visible, still empty and goods are chosen, so an
// existing choice is not overwritten.
void Tlist_kala::DefaultWarehouse()
{
    if (!shown(QStringLiteral("edtcodanbar")) || warehouseCode() != 0 || goodsCode() <= 0)
        return;
    const QString rule = setting(33).trimmed();
    bool ok = false;
    const int fixed = rule.toInt(&ok);
    // Setting 33 decides: a positive number is the warehouse itself, 0 means the one with the most
    // stock, and a negative or non-numeric value means no proposal.
    if (!ok || fixed < 0)
        return;
    if (fixed > 0) {
        edtcodanbar = QString::number(fixed);
    } else {
        QSqlDatabase db = connection();
        const int most = mostStockedWarehouse(db, goodsCode());
        if (most == 0)
            return;
        edtcodanbar = QString::number(most);
    }
    // The proposed code gets the same follow-up as one typed by hand.
    edtcodanbarExit();
}

// Shows the production box, ticked from the start, when the goods have a formula and the user has
// permission 148. The formula is zeroed first so that the previous goods' formula cannot carry
// over.
void Tlist_kala::ShowProductionBox()
{
    LineProductionFormula = 0;
    const int formula = tblkala.value(QStringLiteral("tolidx")).toInt();
    const bool on = formula > 0 && Permissions::allowed(148);
    setShown(QStringLiteral("chtolid"), on);
    chtolid = on;
    if (on)
        LineProductionFormula = formula;
}

void Tlist_kala::FormClose() { LastLineGoodsCode = QStringLiteral("0"); }

// Returns true for keypad plus and Ctrl with equals. Other keys return false and record in
// KeyNotHandled whether they are outside the list, which FormKeyPress reads afterwards.
bool Tlist_kala::FormKeyDown(int key, bool keypad, bool control)
{
    KeyNotHandled = false;
    if ((key == Qt::Key_Plus && keypad) || (key == Qt::Key_Equal && control))
        return true;
    static const int handled[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_F2,
                                  Qt::Key_F3,     Qt::Key_F4,    Qt::Key_F5,     Qt::Key_F6, Qt::Key_F9,   Qt::Key_F12};
    KeyNotHandled = std::find(std::begin(handled), std::end(handled), key) == std::end(handled);
    return false;
}

// Typing in edtpompaz opens the person picker, with the typed text as the search. A plus sign
// opens it with an empty search, since the sign is not part of a name.
bool Tlist_kala::FormKeyPress(const QString &typed)
{
    if (!KeyNotHandled || focused != QLatin1String("edtpompaz") || !KeyOpensPicker(PickKind::Person, typed))
        return false;
    sppompazClick(typed == QLatin1String("+") ? QString() : typed);
    return true;
}

void Tlist_kala::OpenFocusedPicker()
{
    // Stops FormKeyPress from opening a second picker for the same keystroke.
    KeyNotHandled = false;
    if (focused == QLatin1String("cod_k")) {
        l_kClick();
    } else if (focused == QLatin1String("edtpompaz")) {
        sppompazClick(QString());
    } else if (focused == QLatin1String("edtcodanbar")) {
        anClick();
    } else if (focused == QLatin1String("codk_1")) {
        PickRequest r;
        r.kind = PickKind::Goods;
        r.callerCode = 999;
        const PickedRow picked = Pickers::choose(r);
        if (picked.chosen) {
            codk_1 = picked.code;
            n_k1 = picked.name;
            // The picked goods pass the same checks as a typed code, so an inactive one or the
            // line's own goods is still refused and its name cleared.
            codk_1Exit();
        }
    } else if (focused == QLatin1String("order_edt")) {
        PickRequest r;
        r.kind = PickKind::GoodsOrder;
        const PickedRow picked = Pickers::choose(r);
        if (picked.chosen) {
            order_edt = picked.code;
            order_edtExit();
        }
    } else if (focused == QLatin1String("Taf2_edt")) {
        Taf2FormShow();
    } else if (focused == QLatin1String("Edit6")) {
        PickRequest r;
        r.kind = PickKind::Classification;
        r.options.insert(QStringLiteral("tab"), 23);
        const PickedRow picked = Pickers::choose(r);
        if (picked.chosen)
            Edit6 = picked.name;
    }
}
