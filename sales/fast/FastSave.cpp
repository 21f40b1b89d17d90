// Saving the fast invoice: the save command and the Enter-save routine, the checks of save_fact,
// then one transaction that takes the number, fills the receipt tables under it, marks the
// coupons, runs savesellfactor_fast and writes the event; balances with the commit. Notices,
// the text message and the scale tickets come after the commit. The quick line's register and
// the way to the browser live here too.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "production/RunStorage.h"
#include "sales/fast/FastCodes.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/FastPosting.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/entry/ScaleDatabase.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePayments.h"
#include "sales/saving/InvoicePosting.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/db/DateChecks.h"
#include "platform/NetInfo.h"
#include "treasury/cardpos/CardDispatch.h"
#include "sales/fast/ser_facfast.h"
#include "treasury/settlement/par.h"

#include <QSqlError>
#include <QSqlQuery>

using FastFigures::amount;

namespace {
const QString kFastSaveFailed = QStringLiteral("خطا در اجرای ثبت فاکتور. ");
const QString kFastNoHolding = QStringLiteral("نگهداري فاکتور موقت در فاکتور فروش سريع هنوز ممکن نيست؛ فاکتور را ذخيره کنيد.");
bool fastHeldInstead(const Tfactor_fast &f)
{
    return f.setting(kSetting68ReceiptTemporaryInvoice).trimmed() == QLatin1String("1")
           && Permissions::allowed(kFlag985SalesInvoiceTemporaryWholesale);
}
}

struct Tfactor_fast::SaveRun {
    QSqlDatabase db;
    qint64 old = 0;     // the stored number; 0 for a new invoice
    int n = 0;          // the number it is saved under
    bool productionLines = false;   // lines that name a production formula
};

void Tfactor_fast::BitBtn2Click()
{
    Error = false;
    if (session().FiscalYearReadOnly)
        return;
    if (amount(khales).isNegative()) {
        refuse(Refusal::stop(QStringLiteral("کاربر گرامی مبلغ خالص نمیتواند منفی باشد! ")));
        return;
    }
    // A number the check refuses (a deleted invoice's) is not saved under another one unasked.
    if (shown(QStringLiteral("numfactor")) && !numfactorExit()) {
        Error = true;
        return;
    }
    if (edtkeraye.trimmed() != QLatin1String("0") && !edtkeraye.trimmed().isEmpty() && edtcodranande.trimmed().isEmpty()) {
        refuse(Refusal::stop(QStringLiteral("شما كرايه حمل را مشخص كرده ايد ولي نام راننده را مشخص نكرده ايد "), 1,
                             QStringLiteral("edtcodranande")));
        return;
    }
    if (fastHeldInstead(*this)) {
        refuse(Refusal::stop(kFastNoHolding, 0));
        return;
    }
    sabtfactorres();
}

void Tfactor_fast::sabtfactorres()
{
    const bool courier = !edtcodranande.trimmed().isEmpty();
    setEnabled(QStringLiteral("rbpeyk"), courier);
    rbpeyk = courier;
    if (Coffer_edt.trimmed().isEmpty() && Permissions::allowed(kFastFlag549OwnCashBox))
        presetOwnCashBox();
    if (setting(kSetting597InvoicePaymentPanel).trimmed() == QLatin1String("1") && mand.trimmed() != QLatin1String("0")
        && FastFigures::side(manh) == FastFigures::Side::Debtor) {
        setShown(QStringLiteral("pnlpar"), true);
        const QString bank = setting(kSetting553FastDefaultBank).trimmed();
        if (bank > QLatin1String("0")) {
            rbsandog = rbpeyk = rbmoshtari = cart_ch = false;
            bank_ch = true;
            bank_edt = bank;
            bank_edtExit();
        }
        pnlparEnter();
        focus(bank_ch ? QStringLiteral("bank_ch") : rbpeyk ? QStringLiteral("rbpeyk") : QStringLiteral("rbsandog"));
        emit changed();
        return;
    }
    setShown(QStringLiteral("pnlpar"), false);
    rbsandog = true;
    rbpeyk = rbmoshtari = false;
    sabtClick();
}

void Tfactor_fast::sabtClick()
{
    if (!numfactorExit())
        return;
    const bool panel = shown(QStringLiteral("pnlpar"));
    if (panel && bank_ch && shown(QStringLiteral("bank_ch")) && !payByBank()) {
        emit changed();
        return;
    }
    if (panel && (rbsandog || rbmoshtari))
        cashFromChoice();
    if (panel && cart_ch && enabled(QStringLiteral("cart_ch")) && !payByCard()) {
        emit changed();
        return;
    }
    const int buyer = cod_n.trimmed().toInt();
    if (!save_fact()) {
        emit changed();
        return;
    }
    setShown(QStringLiteral("pnlpar"), false);
    focus(QStringLiteral("FactorDTL_dbg"));
    // The print question only where the invoice can be printed.
    if (printFast && ask(QStringLiteral("آيا فاكتور چاپ شود ؟"), 3, 2, 2) == 1)
        printFast(*this, 17, 0);
    if (ask(QStringLiteral("آيا فاكتور جديد باز شود ؟"), 3, 2, 1) != 2) {
        BitBtn1Click();
        va1 = false;
        if (buyer == 1) {
            cod_n = QStringLiteral("1");
            cod_nExit();
        }
    }
    emit changed();
}

void Tfactor_fast::cashFromChoice()
{
    // On the buyer's account nothing comes into the cash box.
    if (rbmoshtari) {
        dar_n = QStringLiteral("0");
        dar_nExit();
        return;
    }
    man_man();
    const auto byBalance = [this] {
        dar_n = FastFigures::side(mah_g) == FastFigures::Side::Debtor ? khales : QStringLiteral("0");
    };
    if (amount(dar_n).isZero()) {
        // What this invoice asks of the buyer (its discounts, levies and freight as the totals
        // count them) less the cheques.
        const Money asked = FastFigures::totals(figureInputs()).asked - amount(m_chek);
        dar_n = FastFigures::grouped(asked > Money() ? asked : Money());
    } else if (settingOn(kSetting534FastF10CashIsNet)) {
        byBalance();
    }
    // A user who may not leave a sale on the buyer's account takes what the balance asks.
    if (!Permissions::allowed(kFlag1246SalesSaveInAccountCustomer))
        byBalance();
    dar_nExit();
}

void Tfactor_fast::BitBtn17Click() { CardPayAndFinish(true); }

void Tfactor_fast::CardPayAndFinish(bool printLayout5)
{
    man_man();
    const int terminal = setting(kSetting10FastDefaultCardReader).trimmed().toInt();
    if (terminal > 0) {
        const std::optional<CardTerminalSettings> t = CardTerminals::load(connection(), terminal);
        if (!t) {
            tell(CardTexts::unknownTerminal(), 1);
            return;
        }
        cardTerminal = *t;
        cart_lbl = t->bankName;
        if (!takeCardPayment(TAmounts::ada(mand)))
            return;
    }
    if (settingOn(kSetting535FastF10Saves) && !save_fact())
        return;
    if (Error)
        return;
    if (printFast) {
        const auto printer = [this](int code, int on, int off) { return settingOn(code) ? on : off; };
        if (settingOn(547)) {
            printFast(*this, 1, printer(548, 1, 0));
            printFast(*this, 3, printer(549, 2, 1));
            if (printLayout5)
                printFast(*this, 5, printer(544, 3, 2));
        } else if (settingOn(536)) {
            printFast(*this, 1, 1);
            if (Error)
                return;
        }
    }
    Error = false;
    test_save = true;
    if (settingOn(kSetting539FastF10NewInvoice) && enabled(QStringLiteral("BitBtn1")))
        BitBtn1Click();
    startFocus();
    emit changed();
}

void Tfactor_fast::pnlparEnter()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // A failure here leaves the choice as it was: the panel never reports it.
    if (!SqlRun::exec(q, QStringLiteral("SELECT idbank, portno FROM postb WHERE namesystem = ? AND act = 1 ORDER BY mid"),
                      {NetInfo::localComputerName()}))
        return;
    const bool found = q.next();
    setEnabled(QStringLiteral("cart_ch"), found);
    if (found) {
        bankid = q.value(0).toInt();
        port = q.value(1).toInt();
        if (cart_ch)
            cart_chClick();
    } else if (cart_ch) {
        cart_ch = false;
        rbsandog = true;
    }
    paymentChoiceShown();
}

bool Tfactor_fast::payByBank()
{
    if (setting(kSetting553FastDefaultBank).trimmed() <= QLatin1String("0"))
        return true;
    // As texts: an empty settlement grid ("") differs from cheques of "0", while a grid whose one
    // row makes up the cheques' total (the transfer made before) does not take another.
    const QString first = par_->edit_p.isEmpty() ? QString() : par_->edit_p.cell(0, 5).trimmed();
    if (first == m_chek.trimmed() || mand.trimmed().isEmpty() || mand.trimmed() == QLatin1String("0"))
        return true;
    par_->edit_date3 = edit_date;
    par_->cod_b = bank_edt.trimmed();
    par_->mab1 = TAmounts::ada(mand);
    par_->num = numfactor.trimmed();
    par_->test = true;
    // A refused transfer (no bank, a number taken) leaves the invoice unsaved rather than owed.
    if (!par_->BitBtn10Click())
        return false;
    par_->gam_mab1();
    man_man();
    return true;
}

void Tfactor_fast::bank_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Bank, .callerCode = 11111});
    if (r.chosen) {
        bank_edt = r.code;
        bank_edtExit();
    }
    focus(QStringLiteral("bank_edt"));
}

void Tfactor_fast::bank_edtExit()
{
    if (InvoicePayments::bankBoxRefused(*this, bank_edt, bank_lbl))
        focus(QStringLiteral("bank_edt"));
}

void Tfactor_fast::paymentChoiceShown()
{
    setShown(QStringLiteral("rbmoshtari"), setting(kSetting597InvoicePaymentPanel).trimmed() == QLatin1String("1"));
    for (const char *c : {"bank_edt", "bank_btn", "bank_lbl"})
        setShown(QString::fromLatin1(c), bank_ch);
    for (const char *c : {"cart_edt", "cart_btn", "cart_lbl", "mab_kart_khan_lbl", "edt_mab_kart_khan"})
        setShown(QString::fromLatin1(c), cart_ch);
}

void Tfactor_fast::chosenPayment(bool &choice)
{
    if (choice)
        for (bool *other : {&rbsandog, &rbmoshtari, &rbpeyk, &bank_ch, &cart_ch})
            if (other != &choice)
                *other = false;
    paymentChoiceShown();
}

void Tfactor_fast::cart_chClick()
{
    chosenPayment(cart_ch);
    setReadOnly(QStringLiteral("edt_mab_kart_khan"), !Permissions::allowed(kFlag1351SalesChangeAmountSentToCardReader));
    edt_mab_kart_khan = mand;
    edt_mab_kart_khanChange();
}

void Tfactor_fast::cart_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::CardTerminal, .search = cart_edt});
    if (r.chosen) {
        cart_edt = r.code;
        cart_edtExit();
    }
    focus(QStringLiteral("cart_edt"));
}

void Tfactor_fast::cart_edtExit()
{
    const int a = cart_edt.trimmed().toInt();
    if (a != 0) {
        if (const std::optional<CardTerminalSettings> t = CardTerminals::load(connection(), a)) {
            cardTerminal = *t;
            cart_lbl = t->bankName;
            return;
        }
    }
    cardTerminal = CardTerminalSettings{};
    if (a > 0) {
        tell(CardTexts::unknownTerminal(), 1);
        focus(QStringLiteral("cart_edt"));
    }
    cart_edt.clear();
    cart_lbl.clear();
}

void Tfactor_fast::edt_mab_kart_khanChange() { edt_mab_kart_khan = FastFigures::grouped(amount(edt_mab_kart_khan)); }

QString Tfactor_fast::edt_mab_kart_khanMouseMove() const { return TAmounts::farsi_ad(TAmounts::ada(edt_mab_kart_khan)); }

bool Tfactor_fast::payByCard()
{
    // The terminal as the code stands now (the box may not have been left).
    if (!cart_edt.trimmed().isEmpty())
        cart_edtExit();
    if (cart_edt.trimmed().isEmpty()) {
        tell(CardTexts::noTerminalCode(), 1);
        if (enabled(QStringLiteral("pnlpar")))
            focus(QStringLiteral("cart_edt"));
        return false;
    }
    const Money card = amount(edt_mab_kart_khan);
    if (amount(mand) < card) {
        tell(QStringLiteral("مبلغ ارسال به کارت خوان بیشتر از مانده فاکتور می باشد"), 1);
        focus(QStringLiteral("edt_mab_kart_khan"));
        return false;
    }
    if (!takeCardPayment(TAmounts::ada(edt_mab_kart_khan)))
        return false;
    edt_mab_kart_khan = mand;
    edt_mab_kart_khanChange();
    return amount(mand) <= Money{};
}

bool Tfactor_fast::takeCardPayment(const QString &amountText)
{
    par_->edit_date3 = solar::today();
    par_->cod_b = QString::number(cardTerminal.bankPos);
    // What the row's save would refuse is refused before the terminal takes the money: a
    // payment made and then not recorded would be lost.
    if (!TDateChecks::test_date(par_->edit_date3, 1, true))
        return false;
    const CardPaymentResult paid = RunCardPayment(*this, cardTerminal, amountText, numfactor.trimmed(), CardCaller::FastInvoice);
    if (paid.stopped)
        return false;
    // The row of a kind that gives no trace keeps an empty number: the card row is exempt from
    // the transfer's own number check.
    par_->mab1 = amountText;
    par_->num = paid.trace.trimmed();
    par_->test = true;
    par_->cardRow = true;
    const bool added = par_->BitBtn10Click();
    par_->cardRow = false;
    if (!added)
        return false;
    par_->gam_mab1();
    man_man();
    return true;
}

void Tfactor_fast::exitpnlClick()
{
    setShown(QStringLiteral("pnlpar"), false);
    emit changed();
}

bool Tfactor_fast::save_fact()
{
    Error = false;
    SaveRun run{.db = connection(), .old = isStored() ? numfactorold.trimmed().toLongLong() : 0};
    for (const auto step : {&Tfactor_fast::saveHeld, &Tfactor_fast::saveDate, &Tfactor_fast::saveFieldsLeft,
                            &Tfactor_fast::saveBuyer, &Tfactor_fast::saveMarketer, &Tfactor_fast::saveLines,
                            &Tfactor_fast::saveCashBox, &Tfactor_fast::saveCredit, &Tfactor_fast::saveAdditions,
                            &Tfactor_fast::saveInOneTransaction})
        if (const Refusal r = (this->*step)(run); r.stops)
            return refuse(r);
    saveShown(run);
    return true;
}

// 1: holding is not built; it refuses instead of saving.
Tfactor_fast::Refusal Tfactor_fast::saveHeld(SaveRun &)
{
    if (!saveAllowed())
        return Refusal::stop(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"));
    if (fastHeldInstead(*this))
        return Refusal::stop(kFastNoHolding, 0);
    return Refusal::goOn();
}

// 2: a date left invalid stops (the check tells why).
Tfactor_fast::Refusal Tfactor_fast::saveDate(SaveRun &)
{
    return edit_dateExit() ? Refusal::goOn() : Refusal::stop({}, 1, QStringLiteral("edit_date"));
}

// 3 and 4: the fields' own exits, then the empty amounts.
Tfactor_fast::Refusal Tfactor_fast::saveFieldsLeft(SaveRun &)
{
    Edit5Exit();
    edtkerayeExit();
    edtcodranandeExit();
    for (QString *box : {&dar_n, &takhfif, &takhfif_dar})
        if (box->trimmed().isEmpty())
            *box = QStringLiteral("0");
    if (setting(kSetting402FastCashBuyerPaysNet).trimmed() == QLatin1String("1") && cod_n.trimmed() == QLatin1String("1"))
        dar_n = khales;
    if (numfactor.trimmed().isEmpty())
        numfactor = QStringLiteral("0");
    man_man();
    return Refusal::goOn();
}

// 5.
Tfactor_fast::Refusal Tfactor_fast::saveBuyer(SaveRun &)
{
    if (cod_n.trimmed().isEmpty())
        return Refusal::stop(QStringLiteral("مشخصات خريدار را وارد نكرده ايد"), 1, QStringLiteral("cod_n"));
    return Refusal::goOn();
}

// 6.
Tfactor_fast::Refusal Tfactor_fast::saveMarketer(SaveRun &)
{
    if (ch2 && (Edit5.trimmed().isEmpty() || Edit6.trimmed().isEmpty() || Edit6.trimmed() == QLatin1String("0")))
        return Refusal::stop(QStringLiteral("ويزيتور يا مبلغ ويزيتوري مشخص نشده است "), 1, QStringLiteral("Edit5"));
    return Refusal::goOn();
}

// 7.
Tfactor_fast::Refusal Tfactor_fast::saveLines(SaveRun &run)
{
    QSqlQuery q(run.db);
    // Kept planned: its columns' types are the counts'.
    SqlRun::execKept(q, QStringLiteral("SELECT count(*), count(*) FILTER (WHERE zarf > 0 AND codekala > 0) FROM tmp_fast_fact_dtl"));
    q.next();
    if (q.value(0).toInt() == 0)
        return Refusal::stop(QStringLiteral("مشخصات كالاها مشخص نشده است"), 1, QStringLiteral("FactorDTL_dbg"));
    run.productionLines = q.value(1).toInt() > 0;
    return Refusal::goOn();
}

// 8: the cash box of the cash received.
Tfactor_fast::Refusal Tfactor_fast::saveCashBox(SaveRun &)
{
    if (amount(mabkol) <= Money())
        return Refusal::goOn();
    if (!Coffer_edt.trimmed().isEmpty()) {
        Coffer_edtExit();
        if (Coffer_edt.trimmed().isEmpty())
            return Refusal::stop();
    } else if (Permissions::allowed(kFastFlag549OwnCashBox)) {
        presetOwnCashBox();
    }
    if (shown(QStringLiteral("pnlpar")) && shown(QStringLiteral("edt_Coffer")) && CurrentUser.Taf2coffer
        && CurrentUser.Taf2cofferEjbar && coffercode == 0 && CofferTaf2 == 0)
        return Refusal::stop(QStringLiteral("کد صندوق را وارد نکرده ايد"), 0, QStringLiteral("edt_Coffer"));
    return Refusal::goOn();
}

// 9: the buyer's credit limit.
Tfactor_fast::Refusal Tfactor_fast::saveCredit(SaveRun &run)
{
    const int buyer = cod_n.trimmed().toInt();
    if (buyer <= 0)
        return Refusal::goOn();
    const bool hasCredit = SqlRun::scalar(run.db,
                                          QStringLiteral("SELECT 1 FROM detailtbl WHERE idmaster = ? AND va = 4 "
                                                         "AND COALESCE(tabaghehbandiid, 0) = ? LIMIT 1"),
                                          {buyer, std::max(objTaf2, 0)})
                               .isValid();
    if (!hasCredit)
        return Refusal::goOn();
    Money cheques;
    for (const QStringList &row : par_->edit_p)
        if (row.value(2).trimmed() != InvoicePayments::transferKind())
            cheques += amount(row.value(5));
    const quint8 nature = quint8(FastFigures::side(manh));
    if (TAccountServices::chekEtebar(QString::number(buyer), run.old ? QString::number(run.old) : QStringLiteral("0"),
                                     cheques, amount(mand) + amount(par_->mande_lbl), QString::number(objTaf2), Money(), nature))
        return Refusal::goOn();
    if (!Permissions::allowed(kFlag307SalesWithoutLimitCapCredit))
        return Refusal::stop();
    tell(QStringLiteral(" . مانده حساب اين فاكتور بيشتر از سقف اعتبار خريدار مي باشد "), 0);
    if (ask(QStringLiteral("آيا فاکتور ثبت شود ؟"), 3, 2, 1) != 1)
        return Refusal::stop();
    return Refusal::goOn();
}

// 10 and 11: default additions are not built (the additions stay empty and nothing is asked).
Tfactor_fast::Refusal Tfactor_fast::saveAdditions(SaveRun &)
{
    if (Shseri_edt.trimmed().isEmpty())
        Shseri_edt = QStringLiteral("0");
    return Refusal::goOn();
}

// 12 to 22 in one transaction: nothing of a stopped save stays behind, and the number, the
// receipts and the coupons are those of the invoice that is written.
Tfactor_fast::Refusal Tfactor_fast::saveInOneTransaction(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    Transaction work(db);
    if (!work.began())
        return Refusal::stop(kFastSaveFailed + db.lastError().text());
    // Joined to the save's transaction: every failure below rolls that back whole.
    Postings::Scope scope(db, Postings::ReadOnlyYear::WritesNothing, Transaction::Inside::CallersWork);
    QString error;
    const auto failed = [&](const QString &why) {
        scope.rollback();
        work.rollback();
        writeTextLog(QStringLiteral("factor_fast.save_fact"), why);
        return Refusal::stop(kFastSaveFailed + why);
    };
    if (run.old) {
        QSqlQuery locked(db);
        if (!SqlRun::exec(locked, QStringLiteral("SELECT COALESCE(numsanad::text, '') FROM fact WHERE numfact = ? FOR UPDATE"),
                          {run.old}, &error))
            return failed(error);
        if (!locked.next()) {
            scope.rollback();
            work.rollback();
            return Refusal::stop(QStringLiteral("خطا در ثبت سربرگ فاکتور"));
        }
        const QString voucher = locked.value(0).toString().trimmed();
        if (!voucher.isEmpty() && voucher != QLatin1String("0")) {
            scope.rollback();
            work.rollback();
            TLookupServices::CheckEditSanad(voucher, QStringLiteral("فاکتور فروش"));
            return Refusal::stop();
        }
        InvoicePosting::touchOwners(db, scope, int(run.old));
    }
    // The cards the procedure locks (its old and new goods), with those production writes. A new
    // invoice without production has no runs to write: the procedure's own lock is the whole of it.
    if ((run.old || run.productionLines)
        && !RunStorage::lockForSale(db,
                                 QStringLiteral("SELECT o.codekala FROM facto o WHERE o.numfact = ? AND o.codekala > 0 "
                                                "UNION SELECT d.codekala FROM tmp_fast_fact_dtl d WHERE d.codekala > 0"),
                                 {run.old}, QStringLiteral("SELECT d.zarf::int FROM tmp_fast_fact_dtl d WHERE d.zarf > 0 AND d.codekala > 0"),
                                 int(run.old), &error))
        return failed(error);
    const int series = setting(kSetting473InvoiceSeries).trimmed() == QLatin1String("1") ? Shseri_edt.trimmed().toInt() : 0;
    const QVariant taken = SqlRun::scalar(db, QStringLiteral("SELECT savesellfactor_fast_number(?, ?, ?)"),
                                          {numfactorold, numfactor.trimmed().toInt(), series}, &error);
    if (!taken.isValid() || taken.toInt() <= 0)
        return failed(error);
    run.n = taken.toInt();
    if (afterNumberTaken)
        afterNumberTaken(run.n);
    FastPosting::Receipts receipts;
    receipts.number = run.n;
    receipts.old = run.old;
    receipts.buyer = cod_n.trimmed().toInt();
    receipts.buyerName = n_dar;
    receipts.date = edit_date;
    receipts.rows = par_->edit_p.rows();
    receipts.documents = m_chek.trimmed() != QLatin1String("0") || (!receipts.rows.isEmpty() && !receipts.rows.first().value(2).trimmed().isEmpty());
    if (!FastPosting::fillReceipts(db, receipts, &error))
        return failed(error);
    FastPosting::SaveCall call;
    call.oldNumFact = numfactorold;
    call.numFact = run.n;
    call.codeName = receipts.buyer;
    call.khTaf2 = objTaf2;
    call.codeNameLbl = n_dar;
    call.vizitor = Edit5.trimmed().toInt();
    call.hasVizitor = ch2;
    call.vizitorMab = amount(Edit6) > Money() ? amount(Edit6) : Money();
    call.tava = Edit3;
    call.date1 = edit_date;
    call.sharh = sharh;
    call.mabkol = amount(mabkol);
    const Money discounts = amount(takhfif) + amount(takhfif_dar);
    call.takh = amount(takhfif) > Money() || amount(takhfif_dar) > Money() ? discounts : Money();
    call.par = amount(khales);
    call.userCode = CurrentUserCode;
    call.userTitle = CurrentUserName;
    call.kerayeHaml = amount(edtkeraye);
    const bool freight = !edtkeraye.trimmed().isEmpty();
    call.deportPerCode = freight ? edtcodranande.trimmed().toInt() : 0;
    call.nameRanandeh = freight ? lblnameranandeh : QString();
    call.chHazeneKeraye = chhazenekeraye;
    call.isPeyk = shown(QStringLiteral("pnlpar")) && rbpeyk;
    call.darN = amount(dar_n) > Money() ? amount(dar_n) : Money();
    call.tafCode = coffercode >= 1 ? coffercode : CofferTaf2;
    call.taf2Coffer = CurrentUser.Taf2coffer;
    call.taf2CofferEjbar = CurrentUser.Taf2cofferEjbar;
    call.timeSabt = Clock::time().toString(QStringLiteral("HH:mm:ss"));
    call.seriNumber = series;
    const QString hotel = hotel_paziresh_edt.trimmed();
    call.pazireshHotel = hotel.isEmpty() || hotel == QLatin1String("0") ? 0 : hotel.toInt();
    const FastPosting::Outcome posted = FastPosting::save(db, call);
    if (!posted.ran)
        return failed(posted.serverError);
    if (!posted.error.isEmpty()) {
        scope.rollback();
        work.rollback();
        static const QHash<int, QString> focusBy = {{1, QStringLiteral("numfactor")}, {2, QStringLiteral("cod_n")},
                                                     {3, QStringLiteral("Edit5")},     {6, QStringLiteral("edtcodranande")},
                                                     {11, QStringLiteral("Coffer_edt")}};
        return Refusal::stop(posted.error, 1, focusBy.value(posted.indexFocus));
    }
    run.n = posted.oldNumFactt.toInt();
    // Production at sale: a run per line that names a formula (read only when there is one), this
    // invoice's runs reused.
    {
        RunStorage::SaleRuns runs(db, scope, run.n, int(run.old), edit_date);
        if (!runs.begin(&error))
            return failed(error);
        QSqlQuery lines(db);
        if (run.productionLines
            && !SqlRun::exec(lines,
                             QStringLiteral("SELECT zarf::int, codekala, meg, codanbar FROM tmp_fast_fact_dtl "
                                            "WHERE zarf > 0 AND codekala > 0 ORDER BY idkey"),
                             {}, &error))
            return failed(error);
        while (lines.next())
            if (runs.produce(lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toDouble(), lines.value(3).toInt(), &error) < 0)
                return failed(error);
        if (!runs.finish(&error))
            return failed(error);
    }
    // Held invoices are not built: an invoice filled from one has HeldInvoiceNo 0. The event last.
    InvoicePosting::touchOwners(db, scope, run.n, run.old == 0);
    if (!TdataAudit::DaysEventOn(db, va1 ? 20 : 21, run.n, {}, &error))
        return failed(error);
    if (!scope.commit(&error, Postings::Scope::Then::CallerCommits))
        return failed(error);
    if (!work.commit())
        return failed(db.lastError().text());
    if (afterCommit)
        afterCommit();
    return Refusal::goOn();
}

// 16, 19, 20, 23 to 26: after the commit.
void Tfactor_fast::saveShown(SaveRun &run)
{
    numfactor = QString::number(run.n);
    numfactorold = numfactor;
    change_numfact = false;
    // The settlement rows as stored: cheques and coupons by their ids, so that a second save
    // knows which cheque moved on.
    open_chek();
    man_man();
    test_save = true;
    Error = false;
    if (Permissions::allowed(kFlag249SalesNotifyMessageSaveInvoice))
        tell(QStringLiteral("فاكتور با موفقيت ثبت شد !"), 2);
    // Customer-club points are not built (setting 86 gives none yet).
    if (setting(kSetting317SmsAfterPrint).trimmed() != QLatin1String("1")
        && setting(kSetting531InvoiceSms).trimmed() == QLatin1String("1") && Tfactor::Send_smsgIR) {
        const bool askFirst = setting(kSetting532InvoiceSmsAsk).trimmed() == QLatin1String("1");
        if (!askFirst || ask(QStringLiteral("آيا پيامک ارسال شود ؟"), 0, 2, 1) == 1)
            Tfactor::Send_smsgIR(9, run.n, cod_n.trimmed());
    }
    // Scale tickets: the items the stored invoice's lines took carry its number, no other
    // invoice's; an unreachable database is passed over.
    const QString scaleText = setting(kSetting57ScaleConnection);
    if (setting(kSetting371Scale).trimmed() == QLatin1String("1") && !scaleText.trimmed().isEmpty()) {
        QSqlDatabase scale = ScaleDatabase::open(scaleText);
        if (scale.isOpen())
            ScaleDatabase::markTaken(scale, run.n, ScaleDatabase::takenBy(connection(), run.n),
                                     setting(kSetting56ReceiptByToday).trimmed() == QLatin1String("1") ? solar::today() : QString(),
                                     nullptr);
    }
    get_last_factor_mab();
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep) && Permissions::allowed(kFlag392SalesEdit));
    emit changed();
}

void Tfactor_fast::BitBtn3Click()
{
    if (!test_save && !cod_n.trimmed().isEmpty() && lineCount() > 0) {
        const int answer = askSave();
        if (answer == 2)
            return;
        if (answer == 6 && !save_fact())
            return;
    }
    va1 = false;
    test_save = true;
    // The browser shows over the invoice, which takes no input until it closes.
    Tser_facfast browser(*this);
    browser.FormShow();
    openSub(QStringLiteral("Tser_facfast"), browser);
    emit changed();
}
