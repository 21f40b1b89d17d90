// The save button, the payment panel pnlpar and the money fields of the invoice footer.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/db/SettingCodes.h"
#include "core/values/Amounts.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePayments.h"

#include <QSqlQuery>

namespace {
// Stands in numfactorold when the invoice has no saved number, so test for it before reading
// numfactorold as a number.
const QString kNotSavedText = QStringLiteral("ثبت نشده");
bool permitted(int n) { return Permissions::allowed(n); }
}

QString Tfactor::permision_edit_sanad(const QString &date)
{
    // Empty text lets the save go on; any other text is the refusal that BitBtn2Click shows to the
    // user.
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT error FROM permision_edit_sanad(?)"), {date}).toString();
}

// Runs the save button's checks in order, then either calls save_fact directly or locks the form
// and opens the payment panel, where sabtClick does the saving. Most refusals simply return; only
// a negative net amount also sets Error.
void Tfactor::BitBtn2Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (amountOf(gabelpardakht) < Money()) {
        tell(QStringLiteral("کاربر گرامی مبلغ خالص نمیتواند منفی باشد! "), 1);
        Error = true;
        return;
    }
    save_str = true;
    // Taken before numfactorExit, so it holds the number as it stood when the button was pressed.
    // save_str is true only for the length of that call.
    numfactdel = numfactor;
    if (shown(QStringLiteral("numfactor")))
        numfactorExit();
    save_str = false;
    // The date is checked only when the setting is "0"; any other value, an empty one included,
    // skips the check.
    if (setting(kSetting384PeriodicStock).trimmed() == QLatin1String("0")) {
        const QString closed = permision_edit_sanad(edit_date);
        if (!closed.isEmpty()) {
            tell(closed, 1);
            return;
        }
    }
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn2")))
        return;
    QSqlDatabase db = connection();
    const qint64 shownNumber = number();
    // A number of zero or less skips the waybill query, and permission 772 lifts the block.
    if (shownNumber > 0 && !permitted(772)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM waybill WHERE num_fact = ? LIMIT 1"), {shownNumber}).isValid()) {
        tell(QStringLiteral("کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان اصلاح وجود ندارد"), 1);
        return;
    }
    // Unlike the checks above, this one does not end the save: the old number is put back, the
    // user is told, and saving goes on under the old number.
    if (numfactorold != kNotSavedText && numfactor.trimmed() != numfactorold
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM serial_master WHERE va_fact = 'f' AND numfact = ? LIMIT 1"),
                          {numfactorold.toLongLong()})
               .isValid()) {
        numfactor = numfactorold;
        tell(QStringLiteral("کاربر گرامی فاکتور سریال دار می باشید امکان تغییر شماره فاکتور وجود ندارد"), 1);
    }
    if (shown(QStringLiteral("seri_edt")))
        seri_edtExit();
    if (!session().UseNewChequeModel) {
        // The saved number comes first because cheques already stored for this invoice carry it,
        // even if the user has since typed another.
        const qint64 n = numfactorold != kNotSavedText ? numfactorold.toLongLong() : number();
        for (const QStringList &row : settlement()->edit_p) {
            const QString kind = row.value(2).trimmed();
            const QString cheque = row.value(1).trimmed();
            if (kind == InvoicePayments::transferKind() || kind == InvoicePayments::cardKind()
                || kind == InvoicePayments::cashOutKind() || cheque.isEmpty())
                continue;
            // A cheque number may already exist only on this same invoice. Saving invoice 120
            // again with its own cheque 5501 passes, while 5501 stored under invoice 121 stops the
            // save.
            if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM chek WHERE num_chek = ? "
                                                  "AND NOT (noa_sa = 'f' AND n_sa = ?) LIMIT 1"),
                               {cheque, n})
                    .isValid()) {
                tell(QStringLiteral("شماره چك تكراري است   "), 1);
                return;
            }
        }
    }
    // The tax-authority mark is written by the save itself, in its transaction.
    if (setting(kSetting597InvoicePaymentPanel).trimmed() != QLatin1String("1") || amountOf(This_edt) <= Money()
        || lbl_mah_mandeh_fact.trimmed() != QStringLiteral("بدهکار")) {
        // The panel is skipped when its setting is off, when nothing is left to pay, or when the
        // balance label does not read as debtor.
        save_fact();
        return;
    }
    setEnabled(QStringLiteral("Form_pnl"), false);
    OpenPaymentPanel();
}

// Fills in the default cash box and bank before the panel is shown, then settles which choice is
// active and which fields go with it. The caller has already disabled Form_pnl; exitpnlClick
// enables it again.
void Tfactor::OpenPaymentPanel()
{
    const bool cashBox = CurrentUser.Taf2coffer && rbsandog;
    for (const char *c : {"edt_Coffer", "cofer_btn", "Label_Sandogh"})
        setShown(QString::fromLatin1(c), cashBox);
    if (cashBox && edt_Coffer.trimmed().isEmpty()) {
        if (permitted(549)) {
            coffercode = CurrentUser.DefCoffer;
            QString name;
            // Turns the stored id into the code the user sees; resolveCoffer calls the same
            // function the other way, from code to id.
            const int code = TAccountServices::CofferExchenge(coffercode, 0, name, false);
            edt_Coffer = code > 0 ? QString::number(code) : QString();
            Label_Sandogh = name;
        } else {
            edt_Coffer.clear();
            Label_Sandogh.clear();
        }
    }
    const QString defaultBank = setting(kSetting600InvoiceBank).trimmed();
    if (!defaultBank.isEmpty() && defaultBank != QLatin1String("0") && bank_ch) {
        // Goes through bank_edtExit so that the default gets the same check as a typed code. A
        // setting of "0" counts as no default.
        bank_edt = defaultBank;
        bank_edtExit();
    }
    setShown(QStringLiteral("pnlpar"), true);
    // The card choice is offered when this computer has an active terminal; with flag 1231 it
    // is the panel's first choice.
    pnlparEnter();
    if (enabled(QStringLiteral("cart_ch")) && permitted(1231)) {
        // The four choices are separate flags, so the others must be cleared by hand: sabtClick
        // tests bank_ch and rbsandog before the card, and a leftover one would win.
        rbsandog = bank_ch = rbmoshtari = false;
        cart_ch = true;
        focus(QStringLiteral("cart_ch"));
        cart_chClick();
    }
    if (rbsandog)
        focus(QStringLiteral("rbsandog"));
    else if (rbmoshtari && enabled(QStringLiteral("rbmoshtari")))
        focus(QStringLiteral("rbmoshtari"));
    rbsandogClick();
    emit changed();
}

// Serves every choice, not just cash: it reads the flags and shows the field group of each one
// that is set. Call it after changing a flag in code, as the visible fields do not follow by
// themselves.
void Tfactor::rbsandogClick()
{
    const bool cash = rbsandog && CurrentUser.Taf2coffer;
    for (const char *c : {"edt_Coffer", "cofer_btn", "Label_Sandogh"})
        setShown(QString::fromLatin1(c), cash);
    for (const char *c : {"bank_edt", "bank_btn", "bank_lbl"})
        setShown(QString::fromLatin1(c), bank_ch);
    for (const char *c : {"cart_edt", "cart_btn", "cart_lbl", "mab_kart_khan_lbl", "edt_mab_kart_khan"})
        setShown(QString::fromLatin1(c), cart_ch);
    emit changed();
}

void Tfactor::bank_chClick() { rbsandogClick(); }

void Tfactor::rbmoshtariClick()
{
    rbsandogClick();
    setShown(QStringLiteral("rbmoshtari"), setting(kSetting597InvoicePaymentPanel).trimmed() == QLatin1String("1"));
}

// Records the payment by the active choice, then saves the invoice and closes the panel. An early
// return leaves the panel open with its fields as they are, so the user can correct them and
// confirm again.
void Tfactor::sabtClick()
{
    if (!shown(QStringLiteral("pnlpar")))
        return;
    Tpar *p = settlement();
    // Applies only to users who have permission 1247 but lack 1246. The two fields are compared as
    // trimmed text, so they must be formatted alike to match.
    const auto received = [this] {
        if (permitted(1247) && !permitted(1246) && g_d.trimmed() != gabelpardakht.trimmed()) {
            tell(QStringLiteral("مغايرت در دريافتي فاکتور و مبلغ خالص فاکتور"), 1);
            return false;
        }
        return true;
    };
    if (bank_ch) {
        if (bank_edt.trimmed().isEmpty()) {
            tell(QStringLiteral("کاربر گرامي لطفا کد بانک را وارد نماييد"), 1);
            return;
        }
        // Kept because a refused bank code shows up as an emptied box: a positive number typed and
        // nothing left means stop.
        const QString typed = bank_edt;
        bank_edtExit();
        if (typed.trimmed().toInt() > 0 && bank_edt.isEmpty())
            return;
        // Uses the settlement dialog's own entry code without showing the dialog. The whole
        // remainder becomes the transfer amount, and a cancelled prompt gives an empty transfer
        // number.
        p->edit_date3 = edit_date;
        p->cod_b = bank_edt;
        p->mab1 = This_edt;
        p->num = askText(QStringLiteral("شماره حواله"), QStringLiteral("ثبت حواله بانکي             ")).value_or(QString()).trimmed();
        p->test = true;
        p->tell = [this](const QString &text, int kind) { tell(text, kind); };
        if (!p->BitBtn10Click())
            return;
        // Takes over the settlement's new total; m_chekChange then brings g_d up to date.
        m_chek = p->m_chek;
        m_chekChange();
    } else if (rbsandog) {
        if (TAmounts::ada(dar_n) == QLatin1String("0")) {
            // With no cash typed, the full amount due is assumed. Goods 1000, avarez 90, freight
            // 50, discount 100, no cost discount and 200 in m_chek give 840. Freight that can't be
            // parsed counts as zero.
            const Money freight = Money::parse(TAmounts::ada(edtkeraye)).value_or(Money());
            const Money cash = amountOf(mabkol) + amountOf(avarez) + freight - amountOf(takhfif)
                               - amountOf(TakhfifCost_edt) - amountOf(m_chek);
            dar_n = cash.toString();
        }
        // Must come before received(), which compares the g_d that dar_nExit recalculates.
        dar_nExit();
        if (!received())
            return;
    } else if (!cart_ch) {
        if (rbmoshtari && enabled(QStringLiteral("rbmoshtari")) && !received())
            return;
    } else {
        // The card: one payment a confirm; the panel stays open while something is still owed.
        if (!payByCard()) {
            emit changed();
            return;
        }
        // If 400 of 1000 is still owed after a card payment, this returns before save_fact, and
        // the next confirm takes another payment.
        if (amountOf(This_edt) > Money()) {
            emit changed();
            return;
        }
    }
    if (!save_fact())
        return;
    exitpnlClick();
    // Set after exitpnlClick, which clears it.
    test_save = true;
    if (ask(QStringLiteral("آيا فاكتور چاپ شود ؟"), 3, 2, 2) == 1)
        QuickPrint(1);
    if (ask(QStringLiteral("آيا فاكتور جديد باز شود ؟"), 3, 2, 2) != 1)
        return;
    // Copied before BitBtn1Click starts the next invoice. Only buyer code 1 is carried over to it.
    const QString buyer = cod_n;
    BitBtn1Click();
    if (buyer.trimmed() == QLatin1String("1")) {
        cod_n = QStringLiteral("1");
        cod_nExit();
    }
}

// Serves both cancel and the end of a successful save. It does not reset the choices or the
// amounts entered.
void Tfactor::exitpnlClick()
{
    setShown(QStringLiteral("pnlpar"), false);
    setEnabled(QStringLiteral("Form_pnl"), true);
    focus(QStringLiteral("FactorDTL_dbg"));
    test_save = false;
    emit changed();
}

// The cash-box picker into a code box, its name label and id; unchanged when nothing is chosen.
static void pickCoffer(QString &box, QString &label, int &id)
{
    QString name, code;
    // Works on a copy, so a cancelled pick, known by its empty code, leaves the id alone.
    int chosen = id;
    TDetail2Pickers::CofferFormShow(box, name, chosen, code);
    if (!code.isEmpty()) {
        box = code;
        label = name;
        id = chosen;
    }
}

// A typed cash-box code resolved to its detail-2 id (0: missing, or not the user's only box).
static int resolveCoffer(int typed, QString &name)
{
    name.clear();
    int id = typed > 0 ? TAccountServices::CofferExchenge(0, typed, name, false) : 0;
    // A user tied to one box gets 0 for any other, just as for a missing code, so the callers give
    // the same message for both.
    if (id > 0 && CurrentUser.DefCofferAccess && id != CurrentUser.DefCoffer) {
        id = 0;
        name.clear();
    }
    return id;
}

void Tfactor::cofer_btnClick() { pickCoffer(edt_Coffer, Label_Sandogh, coffercode); }

void Tfactor::edt_CofferChange()
{
    if (edt_Coffer.trimmed() == QLatin1String("0"))
        edt_Coffer.clear();
}

bool Tfactor::edt_CofferKeyPress(QChar key) { return key.isDigit() || key == QChar(0x08); }

void Tfactor::edt_CofferExit()
{
    QString name;
    coffercode = resolveCoffer(edt_Coffer.trimmed().isEmpty() ? 0 : edt_Coffer.trimmed().toInt(), name);
    if (coffercode > 0) {
        Label_Sandogh = name;
        CofferTaf2Text = name;
        return;
    }
    // A box left empty is cleared silently; only a code that was typed and not accepted brings the
    // message.
    if (!edt_Coffer.trimmed().isEmpty()) {
        tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        if (formPanelEnabled())
            focus(QStringLiteral("edt_Coffer"));
    }
    edt_Coffer.clear();
    Label_Sandogh.clear();
}

void Tfactor::bank_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Bank, .callerCode = 11111});
    if (r.chosen) {
        bank_edt = r.code;
        bank_edtExit();
    }
    focus(QStringLiteral("bank_edt"));
}

void Tfactor::bank_edtExit()
{
    if (InvoicePayments::bankBoxRefused(*this, bank_edt, bank_lbl) && formPanelEnabled())
        focus(QStringLiteral("bank_edt"));
}

// Only reformats the text; g_d waits for dar_nExit, whereas m_chekChange updates it at once.
void Tfactor::dar_nChange()
{
    dar_n = TLookupServices::delv(TAmounts::ada2(dar_n));
    test_save = false;
}

void Tfactor::m_chekChange()
{
    m_chek = TLookupServices::delv(TAmounts::ada2(m_chek));
    g_d = (amountOf(m_chek) + amountOf(dar_n)).toString();
    test_save = false;
}

void Tfactor::dar_nExit()
{
    g_d = (amountOf(m_chek) + amountOf(dar_n)).toString();
    // Cash received needs a cash box only when the amount is positive and the user works with
    // boxes; otherwise the box fields are hidden and emptied.
    const bool box = amountOf(dar_n) > Money() && CurrentUser.Taf2coffer;
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), box);
    if (box) {
        if (Coffer_edt.trimmed().toInt() == 0 && CurrentUser.DefCoffer > 0) {
            CofferTaf2 = CurrentUser.DefCoffer;
            CofferTaf2Text = TAccountServices::CofferDefTaf2Text;
            Coffer_edt = QString::number(TAccountServices::CofferDefTaf2);
            Coffer_lbl = CofferTaf2Text;
        }
        // While the payment panel is shown the focus stays there, as sabtClick also calls this
        // method.
        if (!shown(QStringLiteral("pnlpar")) && formPanelEnabled())
            focus(QStringLiteral("Coffer_edt"));
    } else {
        CofferTaf2 = 0;
        CofferTaf2Text.clear();
        Coffer_edt.clear();
        Coffer_lbl.clear();
    }
    man_man();
}

void Tfactor::Coffer_btnClick()
{
    focus(QStringLiteral("Coffer_edt"));
    pickCoffer(Coffer_edt, Coffer_lbl, CofferTaf2);
}

void Tfactor::Coffer_edtExit()
{
    QString name;
    // Text that is not a number reads as 0 and is cleared without a message.
    const int typed = Coffer_edt.trimmed().toInt();
    CofferTaf2 = resolveCoffer(typed, name);
    if (CofferTaf2 > 0) {
        Coffer_lbl = name;
        CofferTaf2Text = name;
        return;
    }
    if (typed > 0) {
        tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
        if (formPanelEnabled())
            focus(QStringLiteral("Coffer_edt"));
    }
    Coffer_edt.clear();
    Coffer_lbl.clear();
}
