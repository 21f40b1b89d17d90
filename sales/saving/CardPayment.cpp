// The payment panel's card terminal ("کارت خوان"): the terminal code, the amount sent, the
// exchange through the terminal drivers and the settlement row it records.
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "platform/NetInfo.h"
#include "sales/invoice/factor.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/settlement/par.h"

void Tfactor::pnlparEnter()
{
    QSqlDatabase db = connection();
    // A failure here leaves the choice off: the panel never reports it.
    const bool found = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM postb WHERE act = 1 AND lower(namesystem) = ? LIMIT 1"),
                                      {NetInfo::localComputerName().toLower()})
                           .isValid();
    setEnabled(QStringLiteral("cart_ch"), found);
    if (!found && cart_ch) {
        cart_ch = false;
        rbsandog = true;
    }
    if (found && cart_ch)
        cart_chClick();
}

void Tfactor::cart_chClick()
{
    rbsandogClick();
    setReadOnly(QStringLiteral("edt_mab_kart_khan"), !Permissions::allowed(kFlag1351SalesChangeAmountSentToCardReader));
    edt_mab_kart_khan = This_edt;
    edt_mab_kart_khanChange();
    cart_edt = setting(10).trimmed();
    if (!cart_edt.isEmpty())
        cart_edtExit();
}

void Tfactor::edt_mab_kart_khanChange() { edt_mab_kart_khan = grouped(amountOf(edt_mab_kart_khan)); }

void Tfactor::cart_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::CardTerminal, .search = cart_edt});
    if (r.chosen) {
        cart_edt = r.code;
        cart_edtExit();
    }
    focus(QStringLiteral("cart_edt"));
}

void Tfactor::cart_edtExit()
{
    const int code = cart_edt.trimmed().toInt();
    if (code != 0)
        if (const std::optional<CardTerminalSettings> t = CardTerminals::load(connection(), code)) {
            cardTerminal = *t;
            // A time-out below a minute is too short for a person at the terminal.
            cardTerminal.TimeOutPos = std::max(cardTerminal.TimeOutPos, 60);
            cart_lbl = t->bankName;
            return;
        }
    cardTerminal = CardTerminalSettings{};
    if (code > 0) {
        tell(CardTexts::unknownTerminal(), 1);
        if (formPanelEnabled() || shown(QStringLiteral("pnlpar")))
            focus(QStringLiteral("cart_edt"));
    }
    cart_edt.clear();
    cart_lbl.clear();
}

bool Tfactor::payByCard()
{
    cart_edtExit();
    if (cart_edt.trimmed().isEmpty()) {
        tell(CardTexts::noTerminalCode(), 1);
        focus(QStringLiteral("cart_edt"));
        return false;
    }
    if (readOnly(QStringLiteral("edt_mab_kart_khan")) && amountOf(edt_mab_kart_khan) > amountOf(This_edt)) {
        tell(QStringLiteral("مبلغ ارسال به کارت خوان بیشتر از مانده فاکتور می باشد"), 1);
        focus(QStringLiteral("edt_mab_kart_khan"));
        return false;
    }
    const std::optional<qint32> a = CardAmount::parse(edt_mab_kart_khan);
    if (!a || *a <= 0) {
        tell(a ? CardTexts::noAmount() : CardTexts::badAmount(), 1);
        focus(QStringLiteral("edt_mab_kart_khan"));
        return false;
    }
    Tpar *p = settlement();
    if (!p)
        return false;
    codep.clear();
    // A kind without a driver of its own would answer with an empty trace and no money taken:
    // such a payment is refused, never recorded.
    if (!CardDrivers::find(cardTerminal.TypeBank)) {
        tell(CardTexts::closedKind(), 1);
        return false;
    }
    const CardPaymentResult paid = RunCardPayment(*this, cardTerminal, QString::number(*a), numfactor.trimmed());
    if (paid.stopped)
        return false;
    codep = paid.trace;
    QSqlDatabase db = connection();
    const bool ownAccount =
        SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM bank_kardkhan WHERE codekartkhan = ? LIMIT 1"), {cardTerminal.mid}).isValid();
    if (ownAccount) {
        p->AddBankKardKhanWithDetail(codep.remove(QStringLiteral("\r\n")).trimmed(), cardTerminal.mid, Money::fromWhole(*a));
    } else {
        // No card-reader account: a bank transfer into the terminal's bank account.
        p->edit_date3 = TDates::datetoshams(false, Clock::today());
        p->cod_b = QString::number(cardTerminal.bankPos);
        p->mab1 = QString::number(*a);
        p->num = codep;
        p->test = true;
        p->cardRow = true;
        p->tell = [this](const QString &text, int kind) { tell(text, kind); };
        const bool added = p->BitBtn10Click();
        p->cardRow = false;
        if (!added)
            return false;
    }
    m_chek = p->m_chek;
    m_chekChange();
    man_man();
    edt_mab_kart_khan = This_edt;
    edt_mab_kart_khanChange();
    return true;
}
