// The invoice's layout by trade, settings, permission flags and caller code: one table of control
// and condition for what is shown or enabled, then the few steps that are not a plain condition.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "sales/invoice/factor.h"

namespace {
// Compares the session's trade code with the listed ones and stops at the first match. An empty
// list matches no trade.
bool tradeIs(std::initializer_list<int> codes)
{
    for (int c : codes)
        if (session().SoftwareType == c)
            return true;
    // Reached only when no listed code matched, so a rule written with !tradeIs holds for every
    // trade outside its list, including codes that no rule here mentions.
    return false;
}
bool userFlag(int n) { return Permissions::allowed(n); }
// Exact text match after trimming: " 1 " passes, while "01" and "2" do not. Rules that must accept
// larger values use settingAbove0 instead.
bool settingIs1(const Tfactor &f, int code) { return f.setting(code).trimmed() == QLatin1String("1"); }
// Compares text, not numbers, character by character: "2" and "10" sort after "0", while an empty
// setting and "0" itself do not. "-1" fails too, because the minus sign sorts before the digits.
// Text that begins with a letter passes, so this test suits settings that hold plain digits.
bool settingAbove0(const Tfactor &f, int code) { return f.setting(code).trimmed() > QLatin1String("0"); }

// Show-time rules (the grid columns by trade among them).
const LayoutRule kShowRules[] = {
    {"rbmoshtari", LayoutRule::Enabled, [](const Tfactor &) { return userFlag(1246); }},
    {"SpeedButton5", LayoutRule::Enabled, [](const Tfactor &) { return userFlag(1252); }},
    {"dbg_motor_info", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == -16; }},
    {"btn_select_motor", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == -16; }},
    {"edgham_btn", LayoutRule::Shown, [](const Tfactor &) { return userFlag(923); }},
    {"picFactor", LayoutRule::Shown, [](const Tfactor &) { return userFlag(1300); }},
    {"DateTasvie", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(396) && userFlag(1240); }},
    {"Length", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(396) && userFlag(1240); }},
    {"pnl_hesabdari", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(385); }},
    {"pnlTamir", LayoutRule::Shown, [](const Tfactor &f) { return f.FactorCallerCode == 100 && session().SoftwareType != 9; }},
    {"pnlTamir_Khodro", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 9; }},
    {"EDTPAZIRESH", LayoutRule::Shown,
     [](const Tfactor &f) {
         // The first two parts together mean caller code 100 in any trade, or trade 9 from any
         // caller. Trade 0 is the third way in and needs setting 512 above "0". For example, trade
         // 0 with caller code 1 and setting 512 at "1" shows the field; trade 1 with the same
         // caller and setting hides it.
         return (f.FactorCallerCode == 100 && session().SoftwareType != 9) || session().SoftwareType == 9
                || (session().SoftwareType == 0 && settingAbove0(f, 512));
     }},
    {"vazn_pnl", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(397); }},
    {"ser_edt", LayoutRule::Shown, [](const Tfactor &) { return userFlag(578); }},
    {"DBGridEh3", LayoutRule::Shown, [](const Tfactor &f) { return settingIs1(f, 577); }},
    // Grid columns by trade.
    {"BarCode", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 6; }},
    {"AnbarName", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType != 6; }},
    {"ghotr", LayoutRule::Shown, [](const Tfactor &f) { return tradeIs({3, 4}) && f.settingOn(315); }},
    {"Height", LayoutRule::Shown, [](const Tfactor &) { return tradeIs({3, 4, 8}); }},
    {"Width", LayoutRule::Shown, [](const Tfactor &) { return tradeIs({3, 4, 8}); }},
    {"Tedad", LayoutRule::Shown, [](const Tfactor &f) { return tradeIs({1, 3, 4, 8}) && settingAbove0(f, 489); }},
    {"Vahed2Name", LayoutRule::Shown, [](const Tfactor &f) { return session().SoftwareType == 1 && settingAbove0(f, 487); }},
    {"joz", LayoutRule::Shown, [](const Tfactor &f) { return session().SoftwareType == 1 && settingAbove0(f, 488); }},
    {"megkol", LayoutRule::Shown, [](const Tfactor &f) { return session().SoftwareType == 1 && settingAbove0(f, 486); }},
    {"WeightKol", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"PaletCount", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"PaletWeight", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"PaletWeightKol", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"BoxCount", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"BoxWeight", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"BoxWeightkol", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 16; }},
    {"TAkhDar", LayoutRule::Shown, [](const Tfactor &) { return !tradeIs({3, 4, 8}); }},
    {"TAkhMab", LayoutRule::Shown, [](const Tfactor &) { return !tradeIs({3, 4, 8}); }},
    {"mohittypesharh", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 4; }},
    {"mohit", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 4; }},
    {"MABKol_TEXT", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType != 9; }},
    {"Khales_TEXT", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType != 9; }},
    {"Customer_TEXT", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 9; }},
    {"Garanti_TEXT", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 9; }},
    {"Ketab_pnl", LayoutRule::Shown, [](const Tfactor &) { return session().SoftwareType == 6; }},
    {"CheckBox1", LayoutRule::Shown, [](const Tfactor &f) { return settingAbove0(f, 308) && !f.settingOn(641); }},
    {"daryaftArz_btn", LayoutRule::Enabled, [](const Tfactor &f) { return settingAbove0(f, 308) && !f.settingOn(641); }},
    // The currency total and receipt go with the currency box.
    {"daryaftArz_btn", LayoutRule::Shown, [](const Tfactor &f) { return settingAbove0(f, 308) && !f.settingOn(641); }},
    {"MablaghDolar_EDT", LayoutRule::Shown, [](const Tfactor &f) { return settingAbove0(f, 308) && !f.settingOn(641); }},
    {"numfactor", LayoutRule::Editable, [](const Tfactor &) { return userFlag(456); }},
    {"seri_edt", LayoutRule::Editable, [](const Tfactor &) { return userFlag(456); }},
    {"numfac2_edt", LayoutRule::Shown, [](const Tfactor &) { return userFlag(642); }},
    {"ezafat_ch", LayoutRule::Shown,
     [](const Tfactor &f) { return settingIs1(f, 30) && (settingIs1(f, 306) || settingIs1(f, 51)); }},
    {"btn_round_factor_base_ezafat", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(639); }},
    {"MaliatCost", LayoutRule::Shown, [](const Tfactor &f) { return settingIs1(f, 30); }},
    {"MaliatCosta", LayoutRule::Shown, [](const Tfactor &f) { return settingIs1(f, 30); }},
    {"modat_edt", LayoutRule::Shown,
     [](const Tfactor &) { return !tradeIs({6, 9}) && TradeMenuCode != 6 && userFlag(243); }},
    {"chktabdeil", LayoutRule::Shown, [](const Tfactor &f) { return settingAbove0(f, 403) && userFlag(929); }},
    {"CB_Hesab", LayoutRule::Shown, [](const Tfactor &) { return false; }},
    {"chktabdeilpishkharid", LayoutRule::Shown, [](const Tfactor &f) { return settingAbove0(f, 628) && userFlag(929); }},
};

// Header rules, run at the end of every reset.
const LayoutRule kHeaderRules[] = {
    {"TakhfifCost_edt", LayoutRule::Enabled, [](const Tfactor &) { return userFlag(567); }},
    {"tavasot_edt", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(26); }},
    {"man", LayoutRule::Shown, [](const Tfactor &) { return userFlag(200); }},
    {"CH1", LayoutRule::Shown, [](const Tfactor &) { return userFlag(200); }},
    {"Man_pnl", LayoutRule::Shown, [](const Tfactor &) { return userFlag(200); }},
    {"edtkeraye", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(27); }},
    {"TakhfifCost_edt", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(29); }},
    {"avarez", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(30); }},
    {"avarez_btn", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(30); }},
    {"Project_CHX", LayoutRule::Shown, [](const Tfactor &f) { return TradeMenuCode == 5 && f.settingOn(318); }},
    {"btnOldObject", LayoutRule::Shown, [](const Tfactor &f) { return f.settingOn(372) && userFlag(505); }},
};

// Walks the table from top to bottom and sets one aspect of one control per row. A control may
// have several rows: daryaftArz_btn has one for Enabled and one for Shown, and they do not affect
// each other. If two rows set the same aspect of the same control, the lower one wins. Conditions
// are evaluated as the walk reaches them, not beforehand.
void applyLayoutRules(Tfactor &f, const LayoutRule *begin, const LayoutRule *end)
{
    for (const LayoutRule *r = begin; r != end; ++r) {
        const QString control = QString::fromLatin1(r->control);
        // The condition of an Editable row says when the user may type, so it is negated for
        // setReadOnly: without flag 456 numfactor becomes read-only. The last branch takes every
        // remaining kind as Enabled, so a new kind of rule needs its own branch here.
        if (r->what == LayoutRule::Shown)
            f.setShown(control, r->when(f));
        else if (r->what == LayoutRule::Editable)
            f.setReadOnly(control, !r->when(f));
        else
            f.setEnabled(control, r->when(f));
    }
}
}

// Sets the form up when it is shown. The rule table has to run first, because the steps below read
// back what it decided through shown() for ezafat_ch and CheckBox1. The caller code adjustments
// come after the table so that they have the last word.
void Tfactor::applyShowRules()
{
    // openLines reads this later to decide whether the motor codes of a saved invoice are loaded
    // into tmp_select_motor.
    is_motor = session().SoftwareType == -16;
    edit = false;
    applyLayoutRules(*this, std::begin(kShowRules), std::end(kShowRules));
    if (FactorCallerCode == 80)
        focused = QStringLiteral("FactorDTL_dbg");
    // The same column carries a different measure by trade: length in trades 3 and 4, height in
    // trade 8. The rule table hides the column in the remaining trades. Trades 3, 4 and 8 are
    // named in both places, so a trade added to one has to be added to the other.
    captions_[QStringLiteral("Height")] =
        tradeIs({3, 4}) ? QStringLiteral("طول") : session().SoftwareType == 8 ? QStringLiteral("ارتفاع") : QString();
    captions_[QStringLiteral("Tedad")] = tradeIs({3, 4}) ? QStringLiteral("تعداد") : QString();
    // In trade 16 this column is headed net weight, beside the pallet and box weights shown for
    // that trade; in trade 4 it is headed area, beside the perimeter column.
    captions_[QStringLiteral("Meg")] = session().SoftwareType == 16  ? QStringLiteral("وزن خالص")
                                      : session().SoftwareType == 4 ? QStringLiteral("مساحت")
                                                          : QString();
    captions_[QStringLiteral("mohit")] = session().SoftwareType == 4 ? QStringLiteral("محيط|محیط") : QString();
    FocusFirstField();
    rmab2 = 0;
    // A hidden box is never ticked, whatever settings 479 and 52 say. When it is visible, either
    // setting at exactly "1" ticks it. ApplyHeaderSettings can later hide the box, but it does not
    // touch this tick.
    ezafat_ch = shown(QStringLiteral("ezafat_ch")) && (settingIs1(*this, 479) || settingIs1(*this, 52));
    // The currency box is ticked exactly when it is shown.
    CheckBox1 = shown(QStringLiteral("CheckBox1"));
    // Both currency columns of the grid follow the tick set just above, so they depend on setting
    // 308 above "0" and setting 641 off without repeating the condition.
    setShown(QStringLiteral("ArzMeg"), CheckBox1);
    setShown(QStringLiteral("MABarz"), CheckBox1);
    for (const char *c : {"Edit5", "Label1", "Visitors_BTN", "L_DARSAD", "Edit6", "ch2", "l_n1", "Taf2_edt"})
        setEnabled(QString::fromLatin1(c), true);
    setShown(QStringLiteral("lblmiyangin"), true);
    Nuser_lbl = CurrentUserName;
    // Comes after FocusFirstField, so for caller code 101 the date field is asked for last,
    // whatever setting 41 chose.
    if (FactorCallerCode == 101)
        focus(QStringLiteral("edit_date"));
    // For the five listed caller codes test_save keeps the value it had before; the form does not
    // decide it for them here.
    if (!QList<int>{4, 5, 6, 109, 43}.contains(FactorCallerCode))
        test_save = true;
    // Disables the exit type for caller code 6. It is separate from the visibility of the box,
    // which this method leaves alone.
    if (FactorCallerCode == 6)
        setEnabled(QStringLiteral("cmb_type_exit"), false);
}

// Applies the header rules and then fills in a default buyer. The buyer tied to the logged-in user
// is tried first and the general one from setting 32 second, and the second is used only while
// cod_n is still empty.
void Tfactor::ApplyHeaderSettings()
{
    man = QStringLiteral("0");
    applyLayoutRules(*this, std::begin(kHeaderRules), std::end(kHeaderRules));
    // Can hide the box but never bring it back: the current visibility is one side of the
    // condition. A box hidden by applyShowRules stays hidden even with setting 30 on.
    setShown(QStringLiteral("ezafat_ch"), shown(QStringLiteral("ezafat_ch")) && settingOn(30));
    // Caller codes 4, 5 and 6 keep the focus where it was.
    if (!QList<int>{4, 5, 6}.contains(FactorCallerCode)) {
        focus(QStringLiteral("cod_n"));
        FocusFirstField();
    }
    CustomerDisplayOn = settingOn(39);
    QSqlDatabase db = connection();
    // Only users with flag 724 get a buyer from their own userk row.
    if (userFlag(724)) {
        const QString customer =
            SqlRun::scalar(db, QStringLiteral("SELECT customer FROM userk WHERE codeuser = ?"), {CurrentUser.Code})
                .toString();
        // A missing row and a null column both arrive as an empty text, and "0" also stands for no
        // buyer, so none of these replaces cod_n.
        if (!customer.isEmpty() && customer != QLatin1String("0")) {
            cod_n = customer;
            // Raised before cod_nExit is called, in the same order as for the default buyer below;
            // cod_n must already hold the new code by then.
            cod_nCHANGEX = true;
            cod_nExit();
        }
    }
    // With buyer 57 on the user's row and 12 in setting 32, 57 stays as long as cod_nExit left it
    // in cod_n; 12 is taken when the user has none.
    if (!setting(32).trimmed().isEmpty() && setting(32).trimmed() != QLatin1String("0") && cod_n.trimmed().isEmpty()) {
        cod_n = setting(32).trimmed();
        cod_nCHANGEX = true;
        cod_nExit();
    }
}

// Asks for the buyer field first and then lets setting 41 move the focus on. The later request
// replaces the earlier one, so an unknown setting leaves the focus on the buyer.
void Tfactor::FocusFirstField()
{
    if (formPanelEnabled())
        focus(QStringLiteral("cod_n"));
    // While pnlpar is visible setting 41 is ignored and the focus stays as requested above.
    if (shown(QStringLiteral("pnlpar")))
        return;
    // An empty or non-numeric setting converts to 0 and falls to the default case, which changes
    // nothing.
    switch (setting(41).trimmed().toInt()) {
    case 1: focus(QStringLiteral("edit_date")); break;
    case 2: focus(QStringLiteral("Barcode")); break;
    case 3: focus(QStringLiteral("tavasot_edt")); break;
    case 4:
        // One setting value serves two layouts: the contract number when Talar_pnl is visible,
        // otherwise ser_edt.
        focus(shown(QStringLiteral("Talar_pnl")) ? QStringLiteral("Num_Contract_EDT") : QStringLiteral("ser_edt"));
        break;
    default: break;
    }
}
