// The fast invoice's keys: the form sees every key before its controls (chek_key), Enter moves
// by the focused control's own table.
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/values/SolarCalendar.h"
#include "sales/fast/FastCodes.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/factor_fast.h"

#include <QHash>
#include <QScopeGuard>
#include <Qt>

namespace {
const QString kFastNoPrint = QStringLiteral("چاپ فاکتور فروش سريع هنوز ممکن نيست");
}

// True means the form has used the key, false leaves it to the control. With Ctrl held only F1 is
// used, and UnhandledKey stays false for the rest.
bool Tfactor_fast::FormKeyDown(int key, bool keypad, bool ctrl)
{
    UnhandledKey = false;
    if (ctrl) {
        if (key == Qt::Key_F1) {
            focus(QStringLiteral("Barcode"));
            emit changed();
            return true;
        }
        return false;
    }
    return chek_key(key, keypad);
}

// Focuses the first name that is both shown and enabled. If none is, the focus stays put, and the
// exit guard in enterKey then runs nothing because it compares the focus before and after.
void Tfactor_fast::firstShown(std::initializer_list<const char *> controls)
{
    for (const char *c : controls)
        if (shown(QString::fromLatin1(c)) && enabled(QString::fromLatin1(c))) {
            focus(QString::fromLatin1(c));
            return;
        }
}

// Runs what leaving a control triggers. A control without an entry gets a null pointer from
// exits.value and nothing happens, so a new box with an exit needs an entry here or Enter will
// skip it.
void Tfactor_fast::runExit(const QString &control)
{
    static const QHash<QString, void (Tfactor_fast::*)()> exits = {
        {QStringLiteral("cod_n"), &Tfactor_fast::cod_nExit},
        {QStringLiteral("Shseri_edt"), &Tfactor_fast::Shseri_edtExit}, {QStringLiteral("seri_edt"), &Tfactor_fast::seri_edtExit},
        {QStringLiteral("EDTCOD"), &Tfactor_fast::EDTCODExit},       {QStringLiteral("dar_n"), &Tfactor_fast::dar_nExit},
        {QStringLiteral("Coffer_edt"), &Tfactor_fast::Coffer_edtExit}, {QStringLiteral("edtkeraye"), &Tfactor_fast::edtkerayeExit},
        {QStringLiteral("Edit5"), &Tfactor_fast::Edit5Exit},         {QStringLiteral("sharh"), &Tfactor_fast::sharhExit},
        {QStringLiteral("cod_k"), &Tfactor_fast::cod_kExit},         {QStringLiteral("meg"), &Tfactor_fast::megExit},
        {QStringLiteral("edtcodanbar"), &Tfactor_fast::edtcodanbarExit}, {QStringLiteral("takhfif"), &Tfactor_fast::man_man},
        {QStringLiteral("edtgey"), &Tfactor_fast::edtgeyChange},     {QStringLiteral("gey_"), &Tfactor_fast::gey_Change}};
    if (control == QLatin1String("edit_date"))
        edit_dateExit();
    else if (control == QLatin1String("numfactor"))
        numfactorExit();
    else if (const auto exit = exits.value(control))
        (this->*exit)();
}

bool Tfactor_fast::enterKey()
{
    const QString at = focused;
    // Enter moves on first; the box left then runs its exit, which may take the focus back.
    auto leave = qScopeGuard([this, at] {
        // Runs at each return below, early ones included, but only when the focus really moved.
        // edtcodranande is left out because its branch calls edtcodranandeExit itself before
        // testing the box; here it would run twice.
        if (focused != at && at != QLatin1String("edtcodranande"))
            runExit(at);
    });
    const auto is = [&at](const char *name) { return at == QLatin1String(name); };
    if (is("DBGridEh5")) {
        choose_searched(searchCurrent);
    } else if (is("cod_n")) {
        firstShown({"ch2", "edit_date"});
    } else if (is("ch2")) {
        focus(QStringLiteral("edit_date"));
    } else if (is("edit_date")) {
        firstShown({"Edit3", "AellehShakhs_EDT", "Barcode", "FactorDTL_dbg"});
    } else if (is("EDTCOD")) {
        focus(QStringLiteral("edtmeg"));
    } else if (is("edtcodranande")) {
        edtcodranandeExit();
        if (!edtcodranande.trimmed().isEmpty())
            sabtfactorres();
        else
            focus(QStringLiteral("cod_n"));
    } else if (is("rbsandog")) {
        if (shown(QStringLiteral("edt_Coffer")))
            focus(QStringLiteral("edt_Coffer"));
        else
            sabtClick();
    } else if (is("Edit3")) {
        firstShown({"Barcode", "EDTCOD"});
    } else if (is("PerCode_EDT")) {
        if (PerCode_EDT.trimmed().isEmpty())
            return false;
        QSqlDatabase db = connection();
        // Finds the person's highest-numbered invoice of today. max() gives a row even when
        // nothing matches, so a null value means there is no invoice.
        const QVariant last = SqlRun::scalar(db,
                                             QStringLiteral("SELECT max(numfact) FROM fact WHERE codename = ? AND date1 = ?"),
                                             {PerCode_EDT.trimmed().toInt(), solar::today()});
        if (last.isNull()) {
            tell(QStringLiteral("فاکتوري با اين کد شخص در تاريخ امروز ثبت نشده است"), 1);
        } else {
            // Unsaved work is settled before another invoice replaces it: answer 2 stays here, 6
            // saves first, and other answers open the stored invoice without saving.
            if (!test_save) {
                const int answer = askSave();
                if (answer == 2)
                    return true;
                // The comma expression shows the refusal and yields true, so a user without save
                // permission stays on the invoice, as does one whose save_fact failed.
                if (answer == 6 && (!saveAllowed() ? (tell(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"), 1), true) : !save_fact()))
                    return true;
            }
            if (openStored(last.toLongLong()))
                test_save = true;
        }
    } else if (is("Coffer_edt")) {
        if (cod_n.trimmed().isEmpty())
            l_nClick();
    } else if (is("edtgey")) {
        btnsabtClick();
        startFocus();
    } else if (is("gey_")) {
        taeedClick();
    } else if (is("edtmeg")) {
        // A setting other than "0", an empty one included, sends Enter to the price box when it is
        // shown; otherwise the line is written at once with the price already chosen.
        if (setting(kSetting521FastQuantityEnterToPrice).trimmed() != QLatin1String("0") && shown(QStringLiteral("edtgey")))
            focus(QStringLiteral("edtgey"));
        else
            btnsabtClick();
    } else if (is("Barcode")) {
        if (!Barcode.trimmed().isEmpty()) {
            tell(QStringLiteral("خواندن بارکد در فاکتور فروش سريع هنوز ممکن نيست"), 0);
            Barcode.clear();
            firstShown({"Edit3"});
        } else {
            firstShown({"takhfif", "edtkeraye", "avarez", "sharh"});
        }
    } else if (is("FactorDTL_dbg")) {
        firstShown({"takhfif", "edtkeraye", "avarez", "sharh"});
    } else if (is("takhfif")) {
        firstShown({"edtkeraye", "avarez", "sharh"});
    } else if (is("edtkeraye")) {
        firstShown({"avarez", "sharh"});
    } else if (is("avarez")) {
        focus(QStringLiteral("sharh"));
    } else if (is("sharh")) {
        focus(QStringLiteral("dar_n"));
    } else if (is("meg")) {
        if (setting(kSetting521FastQuantityEnterToPrice).trimmed() != QLatin1String("0") && shown(QStringLiteral("gey_")))
            focus(QStringLiteral("gey_"));
        else
            taeedClick();
    } else if (is("edtcodanbar")) {
        firstShown({"Edttakhfifforosh", "Edttakhfifforosh_"});
    } else if (is("dar_n") && !shown(QStringLiteral("Coffer_edt"))) {
        // With Coffer_edt shown, dar_n matches no branch and Enter returns false.
        focus(QStringLiteral("edtcodranande"));
    } else if (is("edt_Coffer") || is("bank_edt") || is("cart_edt") || is("bank_ch") || is("rbpeyk") || is("cart_ch")) {
        sabtClick();
    } else {
        leave.dismiss();
        return false;
    }
    emit changed();
    return true;
}

// Decides by key first, then by focus and open panels. UnhandledKey is set only by cases that
// break out of the switch; a case that returns false itself, such as Backspace or Up in a grid,
// leaves it false.
bool Tfactor_fast::chek_key(int key, bool keypad)
{
    const auto is = [this](const char *name) { return focused == QLatin1String(name); };
    const bool editorOpen = shown(QStringLiteral("panel_kala"));
    // Runs the step only if its button is enabled but returns true either way, so the shortcut of
    // a disabled button is swallowed.
    const auto run = [this](const char *button, void (Tfactor_fast::*step)()) {
        if (enabled(QString::fromLatin1(button)))
            (this->*step)();
        emit changed();
        return true;
    };
    switch (key) {
    case Qt::Key_Backspace:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterKey();
    case Qt::Key_Escape:
        // Closes one layer per press: pnlpar, then the line editor, then the goods search, and
        // BitBtn5Click when none of them is open.
        if (shown(QStringLiteral("pnlpar")))
            exitpnlClick();
        else if (editorOpen)
            BitBtn13Click();
        else if (shown(QStringLiteral("SearchKala_PNL")))
            Speed15Click();
        else
            BitBtn5Click();
        emit changed();
        return true;
    case Qt::Key_Up:
        if (is("s_chek")) {
            focus(QStringLiteral("dar_n"));
        } else if (!is("edtgey") && !is("gey_") && !is("sharh") && !is("FactorDTL_dbg") && !is("DBGridEh5")) {
            // Only records the direction; no control is focused here. The price boxes, sharh and
            // the two grids keep the arrow keys for themselves.
            focusStep = -1;
        } else {
            return false;
        }
        emit changed();
        return true;
    case Qt::Key_Down:
        if (is("FactorDTL_dbg")) {
            if (editorOpen || currentLine == 0)
                return false;
            QSqlDatabase db = connection();
            if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_fast_fact_dtl")).toInt() != currentLine)
                return false;
            // Past the last line: the new-line row.
            currentLine = 0;
        } else if (!is("edtgey") && !is("gey_") && !is("sharh") && !is("DBGridEh5")) {
            focusStep = 1;
        } else {
            return false;
        }
        emit changed();
        return true;
    case Qt::Key_Delete:
        if (!is("FactorDTL_dbg"))
            return false;
        deleteLine(currentLine);
        return true;
    case Qt::Key_Asterisk:
    case Qt::Key_Slash:
        // From the main keyboard these are ordinary characters for the control, so they break out
        // unhandled; the same holds for plus and minus below.
        if (!keypad)
            break;
        tell(kFastNoPrint, 0);
        return true;
    case Qt::Key_Plus:
        if (!keypad)
            break;
        // Keypad plus opens the chooser of the focused box, or the line editor in the grid, where
        // currentLine 0 gives an empty new line. Elsewhere the key is swallowed.
        if (is("FactorDTL_dbg"))
            openLineEditor(currentLine);
        else if (is("cod_n"))
            l_nClick();
        else if (is("Edit5"))
            l_n1Click();
        else if (is("edtcodranande"))
            spranandehClick();
        else if (is("Coffer_edt"))
            Coffer_btnClick();
        else if (is("cod_k"))
            l_kClick();
        else if (is("edtcodanbar"))
            anClick();
        else
            return true;
        emit changed();
        return true;
    case Qt::Key_Minus:
        if (!keypad || !is("FactorDTL_dbg"))
            break;
        tell(QStringLiteral("ثبت خدمات در فاکتور فروش سريع هنوز ممکن نيست"), 0);
        return true;
    case Qt::Key_F2:
        if (editorOpen) {
            if (enabled(QStringLiteral("taeed")))
                taeedClick();
        } else if (shown(QStringLiteral("pnlpar"))) {
            sabtClick();
        } else if (enabled(QStringLiteral("BitBtn2"))) {
            BitBtn2Click();
        }
        emit changed();
        return true;
    case Qt::Key_F3:
        if (editorOpen) {
            setShown(QStringLiteral("Label15"), !shown(QStringLiteral("Label15")));
            emit changed();
            return true;
        }
        return run("BitBtn3", &Tfactor_fast::BitBtn3Click);
    case Qt::Key_F4:
        // The short circuit swallows the key while the line editor is open, so BitBtn1Click cannot
        // run beneath an unfinished line.
        return editorOpen || run("BitBtn1", &Tfactor_fast::BitBtn1Click);
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F8:
        // Print, delete and profit are not built: their buttons are disabled.
        return true;
    case Qt::Key_F7:
        return editorOpen || run("s_chek", &Tfactor_fast::s_chekClick);
    case Qt::Key_F9:
        // Turns a typed percent into an amount: with mabkol "1,200,000" and takhfif "5" the box
        // becomes "60,000". If percent yields no value the discount becomes 0. man_man then brings
        // the totals in line.
        if (is("takhfif") && takhfif.trimmed() != QLatin1String("0") && !takhfif.trimmed().isEmpty()) {
            // The typed discount is a percent of the invoice amount.
            const Money percent = FastFigures::amount(takhfif);
            const Money base = FastFigures::amount(mabkol);
            takhfif = FastFigures::grouped(base.percent(percent, Money::Rounding::HalfAwayFromZero, 0).value_or(Money()));
            man_man();
        } else if (is("Barcode")) {
            SearchKala();
        }
        emit changed();
        return true;
    case Qt::Key_F10:
        F10Sequence();
        emit changed();
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        // The order of the cases matters: the search box while its panel is open, then F12 to
        // Barcode from other boxes, and only after these the cases for Barcode itself and for free
        // numbers.
        if (shown(QStringLiteral("SearchKala_PNL")) && !is("SearchKala_EDT") && key == Qt::Key_F11) {
            focus(QStringLiteral("SearchKala_EDT"));
        } else if (key == Qt::Key_F12 && !is("numfactor") && !is("Barcode")) {
            focus(QStringLiteral("Barcode"));
        } else if (is("Barcode")) {
            tell(QStringLiteral("تغيير مقدار سطر در فاکتور فروش سريع هنوز ممکن نيست"), 0);
        } else if (mabkol.trimmed() == QLatin1String("0") && lineCount() == 0 && (key == Qt::Key_F11 || is("numfactor"))) {
            // Reached only with mabkol 0 and no lines. The second argument is true for F12, which
            // gets here from numfactor alone. freeNumber is optional, so it is tested before the
            // call.
            if (freeNumber)
                freeNumber(*this, key == Qt::Key_F12);
            else
                tell(QStringLiteral("شماره آزاد فاکتور فروش سريع هنوز پيشنهاد نمي شود"), 0);
        }
        emit changed();
        return true;
    default:
        break;
    }
    UnhandledKey = true;
    return false;
}

// A chain of steps, each switched by a setting. A step that returns keeps the later new-invoice
// and save steps from running. man_man comes first because mah_g and khales are read right after
// it.
void Tfactor_fast::F10Sequence()
{
    man_man();
    if (settingOn(kSetting534FastF10CashIsNet)) {
        // Takes the net amount as cash when the payable is the buyer's debt, otherwise 0. khales
        // leaves out freight and the earlier balance, so something can stay open: 990 in cash
        // against a payable of 1240 leaves 250.
        dar_n = FastFigures::side(mah_g) == FastFigures::Side::Debtor ? khales : QStringLiteral("0");
        dar_nExit();
        focus(QStringLiteral("cod_n"));
    }
    if (settingOn(kSetting535FastF10Saves)) {
        const int answer = askSave();
        if (answer == 6) {
            if (!saveAllowed()) {
                tell(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"), 1);
                return;
            }
            BitBtn2Click();
            // With the payment panel setting at "1" and the buyer still owing, the chain ends
            // here, so neither a new invoice nor another save follows.
            if (setting(kSetting597InvoicePaymentPanel).trimmed() == QLatin1String("1") && mand.trimmed() != QLatin1String("0")
                && FastFigures::side(manh) == FastFigures::Side::Debtor)
                return;
        } else if (answer == 7) {
            tell(QStringLiteral("قبل از چاپ فاكتور بايد ذخيره شود"), 0);
            return;
        }
    }
    if (settingOn(kSetting539FastF10NewInvoice)) {
        BitBtn1Click();
        return;
    }
    // Save and print: the save; printing the fast invoice is not built.
    if (!saveAllowed()) {
        tell(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"), 1);
        return;
    }
    // An invoice already marked as saved is not written a second time.
    if (!test_save)
        sabtfactorres();
}
