// The goods line editor's layout: which inputs a line has, by trade (SoftwareType), numbered
// settings, permission flags and the invoice's boxes. The rules are one table applied in order;
// the rest of the editor asks shown() and enabled().
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/Lookups.h"
#include "sales/lines/list_kala.h"

namespace {

// One row of the layout table: the controls it governs, the property it sets on them, and a test
// run against the editor each time the layout is applied.
struct LineLayoutRule {
    std::vector<const char *> controls;
    enum What { Shown, Enabled } what;
    std::function<bool(const Tlist_kala &)> when;
};

// Reads the session's trade on each call, so a rule built once still follows a later change of
// SoftwareType.
bool lineTrade(std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), session().SoftwareType) != kinds.end();
}

bool lineFlag(int n) { return Permissions::allowed(n); }

// Builds the table on first use and keeps it. The tests capture nothing and read session,
// permissions and editor when called, so the shared table suits any editor. Row order matters in
// two ways. A later row overrides an earlier one for the same control: in trade 7 a currency
// invoice first shows Label9 and the last row hides it again. A test that calls shown() needs the
// row deciding that control above it, as with Panel6, arzs_edt and edtmodat.
const std::vector<LineLayoutRule> &lineLayoutRules()
{
    using R = LineLayoutRule;
    static const std::vector<R> rules = {
        // Always there.
        {{"cod_k", "l_k", "n_k", "Label1", "meg", "gey_", "Label4", "Edit6", "BitBtn3", "taeed", "BitBtn1", "BitBtn2"},
         R::Shown, [](const Tlist_kala &) { return true; }},
        // Glass: perimeter and area.
        {{"Mohit_chb", "Mohit_btn", "Mohit_cmb", "Mohit_edt", "feemohit", "feemohit_lb", "PriceMohit", "PriceMohit_LB",
          "feemasahat", "feemasahat_lb", "priceMasahat", "priceMasahat_lb", "masahat", "masahat_lb"},
         R::Shown, [](const Tlist_kala &) { return session().SoftwareType == 4; }},
        // Concrete: loaded and empty weights.
        {{"full_edt", "empty_edt", "full_lbl", "empty_lbl"}, R::Shown, [](const Tlist_kala &) { return session().SoftwareType == 7; }},
        {{"bar_pnl"}, R::Shown, [](const Tlist_kala &e) { return e.setting(572).trimmed() == QLatin1String("1"); }},
        {{"edtvizitor", "pnlvizitor"}, R::Shown, [](const Tlist_kala &e) { return e.invoice.marketerTicked; }},
        {{"chtolid"}, R::Shown, [](const Tlist_kala &) { return true; }},
        // Orders, additions, identifiers and order status start hidden; orders show by setting 304.
        {{"orderCaption_lbl", "OrderDescription_lbl", "order_edt", "Order_BTN", "order_lbl", "orderDetailCode", "Order_pnl"},
         R::Shown, [](const Tlist_kala &e) { return e.IsOrder; }},
        {{"Panel8", "pnl_ezafat", "avarez", "pnlShenaseKala", "Panel12"}, R::Shown, [](const Tlist_kala &) { return false; }},
        // Currency invoice.
        {{"Label15", "Label18", "ArzToRial", "Label9", "Label7", "Dolar_Gey_EDT", "Arz_CMB"}, R::Shown,
         [](const Tlist_kala &e) { return e.invoice.currencyInvoice; }},
        // Two-unit trades.
        {{"Label21", "Label22", "meg_edt", "meg_lbl", "vahed_lbl"}, R::Shown, [](const Tlist_kala &) { return lineTrade({1, 2}); }},
        {{"gey_edt", "gey_lbl"}, R::Shown, [](const Tlist_kala &) { return session().SoftwareType == 2; }},
        {{"ghotr_edt", "ghotr_lbl"}, R::Shown,
         [](const Tlist_kala &e) { return lineTrade({3, 4}) && e.settingOn(315); }},
        {{"cnt_edt", "cnt_lbl"}, R::Shown,
         [](const Tlist_kala &e) {
             // Trades 3, 4, 8 and 16 have the count box regardless of setting 630. Trade 1 gets it
             // only when the setting holds exactly "0" after trimming; an empty setting hides it.
             return lineTrade({3, 4, 8, 16}) || (session().SoftwareType == 1 && e.setting(630).trimmed() == QLatin1String("0"));
         }},
        {{"arzs_edt", "arzs_lbl", "tol_edt", "tol_lbl"}, R::Shown, [](const Tlist_kala &) { return lineTrade({3, 4, 8, 16}); }},
        {{"Edttakhfifforosh", "Pnltakhfif"}, R::Shown,
         [](const Tlist_kala &) { return !lineTrade({3, 4, 8}) && lineFlag(139); }},
        {{"edtmodat", "edtmodat_lbl"}, R::Shown,
         [](const Tlist_kala &e) {
             // The arzs_edt row above has already run, so this hides the box in trades 3, 4 and 8
             // as well as 6 and 9. Trade 16 also shows arzs_edt and is let through by name. Flag
             // 243 is needed in every case.
             return !lineTrade({6, 9}) && (!e.shown(QStringLiteral("arzs_edt")) || session().SoftwareType == 16) && lineFlag(243);
         }},
        {{"Edttakhfifforosh_", "takh_lbl"}, R::Shown,
         [](const Tlist_kala &e) {
             // With flag 567, trade 6 needs nothing more, trades 1, 2, 3, 4 and 8 never show the
             // box, and the remaining trades also need setting 342.
             return lineFlag(567) && (session().SoftwareType == 6 || (!lineTrade({1, 2, 3, 4, 8}) && e.settingOn(342)));
         }},
        {{"rd1"}, R::Shown, [](const Tlist_kala &) { return false; }},
        {{"pnl_sood"}, R::Shown, [](const Tlist_kala &e) { return e.shown(QStringLiteral("edtmodat")) && lineFlag(1240); }},
        // The price box: disabled only without flag 256 and with 1535 set.
        {{"gey_"}, R::Enabled, [](const Tlist_kala &) { return lineFlag(256) || !Permissions::flag(1535); }},
        {{"codk_1", "n_k1", "Edit7", "Panel4", "l_k1", "Label6", "Tolid_pnl"}, R::Shown,
         [](const Tlist_kala &) { return !lineTrade({1, 2, 16}) && lineFlag(276); }},
        // Information panel.
        {{"Panel6"}, R::Shown, [](const Tlist_kala &) { return lineFlag(986) || lineFlag(454) || lineFlag(455) || lineFlag(457); }},
        {{"Label17", "Label8"}, R::Shown, [](const Tlist_kala &e) { return e.shown(QStringLiteral("Panel6")) && lineFlag(454); }},
        {{"Label5", "Label3", "Label31", "Label32"}, R::Shown,
         [](const Tlist_kala &e) { return e.shown(QStringLiteral("Panel6")) && lineFlag(455); }},
        {{"Label16", "Label2"}, R::Shown, [](const Tlist_kala &e) { return e.shown(QStringLiteral("Panel6")) && lineFlag(457); }},
        {{"Label13", "LBLMOGODI"}, R::Shown, [](const Tlist_kala &e) { return e.shown(QStringLiteral("Panel6")) && lineFlag(986); }},
        {{"LBLMOGODIHavaleAzForosh", "Label33"}, R::Shown,
         [](const Tlist_kala &e) { return e.shown(QStringLiteral("Panel6")) && lineFlag(986) && e.invoice.exitByDispatchShown; }},
        {{"an", "nameanbar", "Panel14", "edtcodanbar"}, R::Shown, [](const Tlist_kala &e) { return e.settingOn(31); }},
        {{"BarnameId_EDT", "Label12"}, R::Shown, [](const Tlist_kala &e) { return e.settingOn(42); }},
        {{"CarID_EDT", "Label11"}, R::Shown, [](const Tlist_kala &e) { return e.settingOn(43); }},
        {{"formul_cmb"}, R::Shown, [](const Tlist_kala &) { return session().SoftwareType == 8; }},
        {{"Panel17", "chgarante", "chmoshtare"}, R::Shown,
         [](const Tlist_kala &e) { return session().SoftwareType == 9 || e.settingOn(615); }},
        {{"khodro_pnl"}, R::Shown, [](const Tlist_kala &e) { return lineTrade({8, 9}) || e.settingOn(615); }},
        // Poultry: the net weight is computed.
        {{"meg"}, R::Enabled, [](const Tlist_kala &) { return session().SoftwareType != 16; }},
        {{"Label1", "Label18"}, R::Shown, [](const Tlist_kala &) { return session().SoftwareType != 16; }},
        {{"Label9"}, R::Shown, [](const Tlist_kala &e) { return e.invoice.currencyInvoice && session().SoftwareType != 7; }},
    };
    return rules;
}

}

// Resets the layout for the current trade, user and invoice. The table runs first; the steps after
// it set controls the table leaves out, then values and captions, and the button position comes
// last because it depends on the final visibility.
void Tlist_kala::ApplyLayout()
{
    strcd = setting(578);
    // Must be set before the loop, because the row for the order controls tests IsOrder.
    IsOrder = session().SoftwareType != 16 && settingOn(304);
    avarez = QStringLiteral("0");
    for (const LineLayoutRule &rule : lineLayoutRules()) {
        // The test runs after the earlier rows have been applied, so shown() inside it returns
        // their result. Collecting the results and applying them later would break the dependent
        // rows.
        const bool on = rule.when(*this);
        for (const char *control : rule.controls) {
            const QString name = QString::fromLatin1(control);
            if (rule.what == LineLayoutRule::Shown)
                setShown(name, on);
            else
                setEnabled(name, on);
        }
    }
    BetonVisible();
    // The perimeter option starts ticked in trade 4 unless setting 612 is on.
    Mohit_chb = session().SoftwareType == 4 && !settingOn(612);
    chtolid = true;
    gey_Style = PriceBox::DropDown;
    // Without flag 256 a price can only be picked from the list. FillPriceList sets the style
    // again once the goods' prices are loaded, taking 1535 into account too.
    if (!Permissions::allowed(256))
        gey_Style = PriceBox::PickOnly;
    // Captions by trade.
    captions_.clear();
    if (session().SoftwareType == 1)
        captions_.insert(QStringLiteral("Label13"), QStringLiteral("موجودي جزء :"));
    if (session().SoftwareType == 8)
        captions_.insert(QStringLiteral("tol_lbl"), QStringLiteral("ارتفاع"));
    // Trade 16 reuses the size boxes: tol_edt is the number of boxes, arzs_edt the weight of each
    // and cnt_edt their total weight. tol_edtExit and NetWeight calculate on that reading, so
    // captions and formulas must change together.
    if (session().SoftwareType == 16) {
        captions_.insert(QStringLiteral("tol_lbl"), QStringLiteral("تعداد جعبه"));
        captions_.insert(QStringLiteral("arzs_lbl"), QStringLiteral("وزن هر جعبه"));
        captions_.insert(QStringLiteral("cnt_lbl"), QStringLiteral("وزن کل جعبه ها"));
        captions_.insert(QStringLiteral("meg_lbl"), QStringLiteral("وزن خالص"));
    }
    // Default warehouse as the emptying gives it.
    if (shown(QStringLiteral("edtcodanbar"))) {
        // Flag 721 takes the warehouse from the user's own record and comes before setting 495,
        // which is looked at only without the flag.
        if (Permissions::allowed(721)) {
            QSqlDatabase db = connection();
            const int store =
                SqlRun::scalar(db, QStringLiteral("SELECT store FROM userk WHERE codeuser = ?"), {CurrentUser.Code}).toInt();
            // A null store converts to 0 as well, so a user with no warehouse set gets warehouse
            // 1.
            edtcodanbar = store == 0 ? QStringLiteral("1") : QString::number(store);
            if (Permissions::allowed(723))
                setEnabled(QStringLiteral("edtcodanbar"), false);
        } else if (settingOn(495)) {
            // Enables the box explicitly, since an earlier run may have locked it under flag 723.
            setEnabled(QStringLiteral("edtcodanbar"), true);
            edtcodanbar = PermittedWarehouseCode(setting(33).trimmed(), 201);
        } else {
            edtcodanbar.clear();
        }
        // Assigning the member raises no event, so the exit handler is called by hand for the
        // default code, and also when the code was cleared.
        edtcodanbarExit();
    }
    if (lineTrade({3, 4}))
        ShowOrderStatus();
    MorghVisible();
    // Counts the optional panels only now, when nothing below changes their visibility. Up to one
    // panel puts the buttons at 14, two at 44 and three at 74. Trade 8 with flag 276 and setting
    // 304 shows all three, giving 74.
    int panels = 0;
    for (const char *panel : {"khodro_pnl", "Tolid_pnl", "Order_pnl"})
        panels += shown(QString::fromLatin1(panel)) ? 1 : 0;
    buttonsTop = panels < 2 ? 14 : (panels == 2 ? 44 : 74);
}
