// The fast invoice's life: creation and its working tables, show with its settings and rights,
// activation, emptying, the new-invoice command, the touch panel, closing.
#include "sales/fast/factor_fast.h"
#include "core/Fmain.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/dataAudit.h"
#include "core/db/data.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "sales/fast/FastCodes.h"
#include "sales/fast/FastFigures.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/FactorNumbers.h"
#include "sales/invoice/FactorTables.h"

#include <QSqlQuery>

// A QPointer turns null by itself when the controller is destroyed, so test it before each use.
QPointer<Tfactor_fast> factor_fast;

namespace {
// Stands in numfactorold as long as the invoice is unsaved. isStored() compares against this very
// text, so both places must go on using the constant.
const QString kFastNotSaved = QStringLiteral("ثبت نشده");
const QString kFastNoRight = QStringLiteral("کاربر گرامي امکان اصلاح نداريد");
}

Tfactor_fast::Tfactor_fast(QObject *parent) : TDocumentController(parent)
{
    FormCreate();
}

// The persons list's targets go with their owner.
Tfactor_fast::~Tfactor_fast() = default;

Tpar *Tfactor_fast::settlement() const { return par_; }

// Empty or non-numeric text gives 0, which is why FormActivate tests for a number above 0 before
// using it.
qint64 Tfactor_fast::number() const { return numfactor.trimmed().toLongLong(); }

// Whatever differs from the unsaved mark counts as stored, an empty numfactorold included; an
// emptied invoice must therefore get the mark back, as clearfac() does.
bool Tfactor_fast::isStored() const { return numfactorold.trimmed() != kFastNotSaved; }

int Tfactor_fast::lineCount() const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_fast_fact_dtl")).toInt();
}

// A hidden or disabled control is refused silently and the earlier choice stays. Callers rely on
// this: they may ask for several controls in turn, and the last one that can take the focus wins.
void Tfactor_fast::focus(const QString &control)
{
    if (shown(control) && enabled(control))
        focused = control;
}

void Tfactor_fast::audit(int code, const QString &text)
{
    if (data)
        data->FactorEvent(code, int(number()), text);
}

// Returns false in every case, so a check can end with the refusal as its own result. The changed
// signal comes last, when the error mark, the focus and the message have been dealt with.
bool Tfactor_fast::refuse(const Refusal &r)
{
    Error = true;
    if (!r.focusOn.isEmpty())
        focus(r.focusOn);
    if (!r.text.isEmpty())
        tell(r.text, r.kind);
    emit changed();
    return false;
}

// Prepares what lives as long as the controller: working tables, settings, the settlement part,
// the persons list's targets and the first numbering. The tables come first because a failure
// there ends the creation.
void Tfactor_fast::FormCreate()
{
    // Made apart from the classic invoice's tables: both forms may be open on one connection. Kept
    // from one form to the next (emptied, not made again): the save routine's plans over them stay.
    const struct {
        const char *name;
        QString columns;
    } tables[] = {{"fast_fact_dtl", FastTables::factDtl()},   {"TmpChek", FastTables::tmpChek()},
                  {"TmpHAV_D", FastTables::tmpHavD()},        {"TmpKOL_Naghdi", FastTables::tmpKolNaghdi()},
                  {"fast_DelKey", FastTables::delKey()},      {"fast_TmpEzafat", FactorTables::ezafat()}};
    created_ = true;
    // The first table that cannot be made stops everything: created_ goes back to false,
    // createError takes the table's own message if there is a table object, and par_ and the
    // targets below are never set up.
    for (const auto &t : tables)
        if (!keptTable(QString::fromLatin1(t.name), t.columns)) {
            const WorkingTable *w = existingTable(QString::fromLatin1(t.name));
            createError = w ? w->lastError() : QString();
            created_ = false;
            return;
        }
    // The stock card's rows of one goods item (updatekardex mode 6) are the connection's own and
    // filled before each use; the classic invoice may hold the same table open.
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tmp_kardex_result (%1)").arg(FactorTables::kardexResult()));
    // The settings this file reads through setting() and settingOn() are all named in this one
    // call; keep the list in step when another one is read.
    takeSettings({kSetting10FastDefaultCardReader, kSetting25InvoiceVisitor, kSetting26InvoiceBy, kSetting27InvoiceFreight,
                  kSetting29InvoiceDiscount, kSetting30InvoiceAdditions, kSetting32InvoiceDefaultBuyer,
                  kSetting33InvoiceDefaultStore, kSetting51InvoiceTotalAdditions, kSetting52InvoiceAutomaticAdditions,
                  kSetting56ReceiptByToday, kSetting57ScaleConnection, kSetting68ReceiptTemporaryInvoice,
                  kSetting70FastKeypadAccumulates, kSetting74ReuseDeletedInvoiceNumbers, kSetting86CustomerClub,
                  kSetting317SmsAfterPrint, kSetting332FastGroupGoodsGrid, kSetting371Scale,
                  kSetting402FastCashBuyerPaysNet, kSetting407SeveralCashBoxes, kSetting416GuaranteeCompany,
                  kSetting473InvoiceSeries, kSetting474DefaultInvoiceSeries, kSetting476InvoiceSeriesShown,
                  kSetting484FastInvoice, kSetting495DefaultStoreOnly, kSetting510FastByCaption,
                  kSetting521FastQuantityEnterToPrice, kSetting531InvoiceSms, kSetting532InvoiceSmsAsk,
                  kSetting533FastStartFocus, kSetting534FastF10CashIsNet, kSetting535FastF10Saves,
                  kSetting539FastF10NewInvoice, kSetting553FastDefaultBank, kSetting556FastTouchPanel,
                  kSetting589NoGoodsMerging, kSetting597InvoicePaymentPanel, kSetting610FastNoGoodsArea});
    // A child of this controller, so Qt deletes it together with its parent. The two callbacks
    // capture this and rest on that shared lifetime.
    par_ = new Tpar(this);
    par_->onTotalChanged = [this] {
        // The total is taken over as a grouped figure before man_man() runs, so that the step
        // after it meets the new amount.
        m_chek = FastFigures::grouped(FastFigures::amount(par_->m_chek));
        man_man();
    };
    par_->tell = [this](const QString &text, int kind) { tell(text, kind); };
    // The persons list writes its choice back under the caller codes of the buyer (1), the
    // marketer (57) and the courier (1001).
    Pickers::registerTarget(1, {.onRow = [this](const PickedRow &row) {
                                    // The buyer's choice runs through the change and exit steps,
                                    // as the code must be worked through for the invoice;
                                    // defaultBuyer() uses the same exit step. The marketer and the
                                    // courier below only take code and name and mark the invoice
                                    // as changed.
                                    cod_n = row.code;
                                    cod_nChange();
                                    cod_nExit();
                                }},
                            this);
    Pickers::registerTarget(57, {.onRow = [this](const PickedRow &row) {
                                     Edit5 = row.code, label1 = row.name, test_save = false;
                                     emit changed();
                                 }},
                            this);
    Pickers::registerTarget(1001, {.onRow = [this](const PickedRow &row) {
                                       edtcodranande = row.code, lblnameranandeh = row.name, test_save = false;
                                       emit changed();
                                   }},
                            this);
    // Hidden from the start. Since focus() refuses hidden controls, none of these can receive the
    // focus until it has been shown.
    for (const char *panel : {"pnlpar", "Panel17", "panel_kala", "ChangeValue_PNL", "SearchKala_PNL", "Weight_pnl",
                              "Coffer_edt", "Coffer_btn", "Coffer_lbl", "pnlRanandeh", "edtcodranande", "lblnameranandeh",
                              "spranandeh", "chhazenekeraye", "Edit5", "l_n1", "label1", "Panel31", "Edit6", "Panel18",
                              "Panel11", "hotel_paziresh_edt", "Consignment"})
        setShown(QString::fromLatin1(panel), false);
    // The card reader is offered once this computer's active terminal is found (pnlparEnter).
    setEnabled(QStringLiteral("cart_ch"), false);
    paymentChoiceShown();
    if (settingOn(kSetting473InvoiceSeries))
        seriesNumbering(QStringLiteral("create"));
    else
        plainNumbering(false);
    setShown(QStringLiteral("Panel47"), !settingOn(kSetting610FastNoGoodsArea));
    numfactorold = kFastNotSaved;
    edit_date = solar::today();
    mah = mah_g = manh = FastFigures::text(FastFigures::Side::Settled);
    audit(1, QStringLiteral("ورود به فاکتور فروش سريع"));
}

// Runs in three stages: rights and simple switches, then the guarded block that empties and fills
// the invoice, then numbering and the opening of a requested invoice. An exception in the guarded
// block skips the rest of that block only; the last stage still runs.
void Tfactor_fast::FormShow()
{
    setEnabled(QStringLiteral("rbmoshtari"), Permissions::allowed(kFlag1246SalesSaveInAccountCustomer));
    OpenWithoutAsking = false;
    setShown(QStringLiteral("Pnltakhfif"), Permissions::allowed(kFlag139SalesDiscountPercentGoods));
    setShown(QStringLiteral("Edttakhfifforosh"), Permissions::allowed(kFlag139SalesDiscountPercentGoods));
    // Flag 1000 works the other way round from flag 139 above: having it hides the control.
    setShown(QStringLiteral("Edttakhfifforosh_"), !Permissions::allowed(kFlag1000SalesNoDiscountAmountLine));
    setEnabled(QStringLiteral("gey"), Permissions::allowed(kFlag256SalesCanChangePriceSaleGoods));
    // Both conditions are needed: the setting switches temporary invoices on for the shop, and the
    // user's flags 984 and 985 decide on the button and on the list with its labels.
    const bool held = setting(kSetting68ReceiptTemporaryInvoice).trimmed() == QLatin1String("1");
    setShown(QStringLiteral("Btn_Tempfactor"), held && Permissions::allowed(kFlag984SalesInvoiceTemporaryChosen));
    for (const char *c : {"btn_list_tempfact", "Label24", "lbl_numfact_temp"})
        setShown(QString::fromLatin1(c), held && Permissions::allowed(kFlag985SalesInvoiceTemporaryWholesale));
    // Only "0" switches this off, so an empty setting counts as on. The settings compared with "1"
    // in this method work the opposite way, and empty means off there.
    Calculate = setting(kSetting70FastKeypadAccumulates).trimmed() != QLatin1String("0");
    const int trade = session().SoftwareType;
    setShown(QStringLiteral("edtmodat"), Permissions::allowed(kFlag243SettlementTermOpen) && trade != 6 && trade != 9);
    HeldInvoiceNo = 0;
    // The rest never stops the form from showing: a failing step is written to the log.
    try {
        // clearfac() empties cod_n, so the buyer's code is set aside here and put back further
        // down when show_test is 101.
        const QString remembered = cod_n;
        time_lbl1 = Clock::time().toString(QStringLiteral("HH:mm:ss"));
        addnumfactor(0);
        clearfac();
        test_save = true;
        // Changing the number takes two rights: flag 456 lifts the read-only state here, and flag
        // 20 enables the box a few lines below.
        setReadOnly(QStringLiteral("numfactor"), !Permissions::allowed(kFlag456SalesCanChangeNumberInvoice));
        setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep));
        setEnabled(QStringLiteral("BitBtn1"), Permissions::allowed(kFlag19SalesNew));
        setEnabled(QStringLiteral("BitBtn3"), Permissions::allowed(kFlag20SalesReview));
        setEnabled(QStringLiteral("numfactor"), Permissions::allowed(kFlag20SalesReview));
        // Printing, deleting and the profit are not built for this window: their buttons stay off.
        for (const char *c : {"BitBtn4", "Button1", "BitBtn9"})
            setEnabled(QString::fromLatin1(c), false);
        // The order matters. The layout decides which controls are shown, and focus() checks that;
        // defaultBuyer() then sets a focus of its own, which startFocus() may replace.
        applyLayout();
        defaultBuyer();
        startFocus();
        keptTable(QStringLiteral("fast_TmpEzafat"), FactorTables::ezafat());
        // The grids come in two pairs and exactly one pair is visible: 3 and 4 with the setting at
        // "1", otherwise 1 and 2.
        const bool groupGrid = setting(kSetting332FastGroupGoodsGrid).trimmed() == QLatin1String("1");
        for (const char *c : {"DBGridEh3", "DBGridEh4"})
            setShown(QString::fromLatin1(c), groupGrid);
        for (const char *c : {"DBGridEh1", "DBGridEh2"})
            setShown(QString::fromLatin1(c), !groupGrid);
        const bool ownBox = settingOn(kSetting407SeveralCashBoxes);
        for (const char *c : {"Cofer_btn", "edt_Coffer", "Label_Sandogh"})
            setShown(QString::fromLatin1(c), ownBox);
        setShown(QStringLiteral("bank_ch"), settingOn(kSetting553FastDefaultBank));
        setShown(QStringLiteral("CH1"), Permissions::allowed(kFlag200SalesShowBalanceFromBefore));
        CH1 = Permissions::allowed(kFlag200SalesShowBalanceFromBefore);
        setShown(QStringLiteral("mah"), CH1);
        setShown(QStringLiteral("man"), CH1);
        setShown(QStringLiteral("Barcode"), Permissions::allowed(kFlag138SalesBarcodeReader));
        setShown(QStringLiteral("PnlBarcode"), Permissions::allowed(kFlag138SalesBarcodeReader));
        // Emptied first, so a second showing does not double the list and a failed query leaves it
        // empty. The two backslashes in the C++ text are one in the SQL: rows whose va is a single
        // backslash are taken.
        sharhItems.clear();
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = '\\' ORDER BY code")))
            while (q.next())
                sharhItems << q.value(0).toString();
        // Comes after defaultBuyer(), so the remembered buyer takes the place of the default one.
        if (show_test == 101 && !remembered.trimmed().isEmpty()) {
            cod_n = remembered;
            cod_nExit();
            focus(shown(QStringLiteral("ch2")) ? QStringLiteral("ch2") : QStringLiteral("edit_date"));
        }
        // Filling in a buyer by program is not the user's edit: the window opens with nothing to
        // save, and closing it at once asks no question.
        test_save = true;
        const bool touch = setting(kSetting556FastTouchPanel).trimmed() == QLatin1String("1");
        setShown(QStringLiteral("Panel2"), touch);
        if (touch)
            load_setting();
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("factor_fast.FormShow"), QString::fromUtf8(e.what()));
    }
    // The opening routine's numbering: series or plain.
    if (settingOn(kSetting473InvoiceSeries))
        seriesNumbering(QStringLiteral("open"));
    else
        plainNumbering(false);
    // Done after the numbering, so that the proposed number is not written over the stored
    // invoice's. The request is cleared before openStored() runs, so a later showing does not open
    // the same invoice again.
    if (!openFactNo.trimmed().isEmpty()) {
        const qint64 n = openFactNo.trimmed().toLongLong();
        openFactNo.clear();
        openStored(n);
    }
    emit changed();
}

// Shows or hides the optional header fields by settings, each on only at exactly "1". It runs at
// showing and again for every new invoice.
void Tfactor_fast::applyLayout()
{
    const auto on1 = [this](int code) { return setting(code).trimmed() == QLatin1String("1"); };
    setShown(QStringLiteral("ch2"), on1(kSetting25InvoiceVisitor));
    // A hidden tick box must not stay ticked, since the user could neither see nor undo it.
    if (!on1(kSetting25InvoiceVisitor))
        ch2 = false;
    for (const char *c : {"Edit3", "Panel27"})
        setShown(QString::fromLatin1(c), on1(kSetting26InvoiceBy));
    setShown(QStringLiteral("edtkeraye"), on1(kSetting27InvoiceFreight));
    for (const char *c : {"mabkol", "takhfif", "takhfif_dar", "F9"})
        setShown(QString::fromLatin1(c), on1(kSetting29InvoiceDiscount));
    for (const char *c : {"avarez", "BitBtn11"})
        setShown(QString::fromLatin1(c), on1(kSetting30InvoiceAdditions));
    // The setting holds the caption itself; empty or "0" means the standard word.
    const QString by = setting(kSetting510FastByCaption).trimmed();
    setCaption(QStringLiteral("Panel27"), by.isEmpty() || by == QLatin1String("0") ? QStringLiteral("توسط") : by);
}

// With flag 724 the user's own buyer is the only source: if it is empty or 0 there is no default,
// and setting 32 is not tried instead. Without the flag the setting decides, again with empty and
// "0" meaning none.
void Tfactor_fast::defaultBuyer()
{
    QSqlDatabase db = connection();
    QString code;
    if (Permissions::allowed(kFastFlag724OwnBuyer))
        code = SqlRun::scalar(db, QStringLiteral("SELECT customer FROM userk WHERE codeuser = ?"), {CurrentUserCode}).toString();
    else if (!setting(kSetting32InvoiceDefaultBuyer).trimmed().isEmpty() && setting(kSetting32InvoiceDefaultBuyer).trimmed() != QLatin1String("0"))
        code = setting(kSetting32InvoiceDefaultBuyer).trimmed();
    if (code.trimmed().isEmpty() || code.trimmed() == QLatin1String("0"))
        return;
    cod_n = code.trimmed();
    cod_nExit();
    // The first shown control in this order gets the focus; with ch2 hidden and Edit3 shown it is
    // Edit3.
    for (const char *c : {"ch2", "Edit3", "edit_date"})
        if (shown(QString::fromLatin1(c))) {
            focus(QString::fromLatin1(c));
            break;
        }
}

void Tfactor_fast::startFocus()
{
    // An empty setting reads as 0 and so means cod_n. With flag 999 the user's own value goes
    // before the setting, unless it is NULL.
    int choice = setting(kSetting533FastStartFocus).trimmed().toInt();
    if (Permissions::allowed(kFastFlag999OwnFocus)) {
        QSqlDatabase db = connection();
        const QVariant own = SqlRun::scalar(db, QStringLiteral("SELECT focuse FROM userk WHERE codeuser = ?"), {CurrentUserCode});
        if (!own.isNull())
            choice = own.toInt();
    }
    static const char *byChoice[] = {"cod_n", "edit_date", "Barcode", "Edit3", "EDTCOD"};
    // The choice is an index from 0 to 4; 2, for example, means Barcode. A choice out of range or
    // a hidden control changes nothing, and the focus from defaultBuyer() remains.
    if (choice >= 0 && choice <= 4 && shown(QString::fromLatin1(byChoice[choice])))
        focus(QString::fromLatin1(byChoice[choice]));
}

void Tfactor_fast::FormActivate()
{
    // Another workstation saved the number proposed for this unsaved invoice meanwhile.
    if (!isStored()) {
        QSqlDatabase db = connection();
        const qint64 n = number();
        // The number moves on only if it is also the largest stored one, because only then is the
        // next one sure to be unused. If 120 was proposed and has been saved as the largest, this
        // invoice becomes 121; if 125 exists already, 120 is left alone.
        if (n > 0 && FactorNumbers::isStored(db, n) && FactorNumbers::largest(db) == n)
            numfactor = QString::number(n + 1);
    }
    change_numfact = false;
    emit changed();
}

// Brings the invoice back to an empty, unsaved state: header texts, amounts, lines, settlement and
// cash box. It assigns no invoice number itself; BitBtn1Click() sets the number and series fields
// aside before calling it.
void Tfactor_fast::clearfac()
{
    HeldInvoiceNo = 0;
    EDTCOD.clear();
    lblnamekala.clear();
    avarez = QStringLiteral("0");
    edtkeraye = QStringLiteral("0");
    // Runs on the zero just written, so it has to stay behind the assignment.
    edtkerayeExit();
    edtcodranande.clear();
    lblnameranandeh.clear();
    Edit5.clear();
    label1.clear();
    Edit6 = QStringLiteral("0");
    Edit3.clear();
    hotel_paziresh_edt.clear();
    editadress.clear();
    const QString settled = FastFigures::text(FastFigures::Side::Settled);
    mand = QStringLiteral("0");
    manh = mah = mah_g = settled;
    sharh.clear();
    cod_n.clear();
    n_dar.clear();
    dar_n = QStringLiteral("0");
    for (QString *box : {&g_d, &m_chek, &man, &mabkol, &takhfif, &takhfif_dar, &khales, &gabelpardakht})
        *box = QStringLiteral("0");
    Barcode.clear();
    QSqlDatabase db = connection();
    // Deleting removes the rows but does not restart the line key; BitBtn1Click() has keptTable()
    // do that before it comes here.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_fast_fact_dtl"));
    edittel.clear();
    adres2.clear();
    Personel.clear();
    lblakhrainfactor.clear();
    AellehShakhs_EDT.clear();
    objTaf2 = 0;
    BuyerPriceLevel = 0;
    index = 0;
    lblsath.clear();
    edit_date = solar::today();
    // par_ exists only if FormCreate() got past its tables.
    if (par_)
        par_->cls();
    dar_nExit();
    // Set after the exit steps above, so that whatever they may have marked as changed does not
    // make the empty invoice look edited.
    test_save = true;
    numfactorold = kFastNotSaved;
    coffercode = 0;
    CofferTaf2 = 0;
    Coffer_edt.clear();
    Coffer_lbl.clear();
    CofferTaf2Text.clear();
    // Must follow the zeroing above, or the preset box would be lost. The preset is tried only
    // with flag 549, and coffercode follows CofferTaf2 only when it succeeds.
    if (Permissions::allowed(kFastFlag549OwnCashBox) && presetOwnCashBox())
        coffercode = CofferTaf2;
    currentLine = 0;
    focus(QStringLiteral("cod_n"));
    get_last_factor_mab();
}

// The callers read the answer as the usual message box codes: 2 cancels, 6 saves, 7 goes on
// without saving.
int Tfactor_fast::askSave() const
{
    return ask(QString(18, QLatin1Char(' ')) + QStringLiteral("آيا اطلاعات ذخيره شود  ؟"), 3, 3, 1);
}

// Starts the next invoice. Unsaved changes are asked about first, and cancelling, a missing right
// or a failed save ends the command with the present invoice untouched by the steps below;
// answering no drops the changes.
void Tfactor_fast::BitBtn1Click()
{
    if (!test_save) {
        const int answer = askSave();
        if (answer == 2)
            return;
        if (answer == 6) {
            if (!saveAllowed()) {
                tell(kFastNoRight, 1);
                return;
            }
            if (!save_fact())
                return;
        }
    }
    addnumfactor(number());
    if (settingOn(kSetting473InvoiceSeries))
        seriesNumbering(QStringLiteral("new"));
    else
        plainNumbering(true);
    // The next invoice's first line gets key 1 again: the table emptied and its identity restarted
    // (a truncate would make the save routine plan it again).
    keptTable(QStringLiteral("fast_fact_dtl"), FastTables::factDtl());
    // The new number and series are already set at this point, so they are carried over the
    // emptying and written back.
    const QString kept = numfactor, keptPrefix = Shseri_edt, keptCounter = seri_edt;
    clearfac();
    numfactor = kept, Shseri_edt = keptPrefix, seri_edt = keptCounter;
    test_save = true;
    keptTable(QStringLiteral("fast_TmpEzafat"), FactorTables::ezafat());
    applyLayout();
    defaultBuyer();
    startFocus();
    // Saving after this command needs flag 19 as well as flag 17, while FormShow() asks for flag
    // 17 alone.
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag19SalesNew) && Permissions::allowed(kFlag17SalesKeep));
    emit changed();
}

// True means the window may close. No question is asked when nothing changed, no buyer is entered
// or there are no lines, since there is then no invoice worth keeping.
bool Tfactor_fast::FormCloseQuery()
{
    if (test_save || cod_n.trimmed().isEmpty() || lineCount() == 0)
        return true;
    const int answer = askSave();
    if (answer == 2)
        return false;
    // In a read-only fiscal year even a yes closes without saving.
    if (answer == 7 || session().FiscalYearReadOnly)
        return true;
    // Without the right to save, the user is told and the window still closes, so the changes are
    // given up.
    if (!saveAllowed()) {
        tell(kFastNoRight, 1);
        return true;
    }
    sabtfactorres();
    // After the save test_save tells whether it worked: if it is still false, the window stays
    // open and the invoice is not lost.
    return test_save;
}

void Tfactor_fast::FormClose()
{
    audit(2, QStringLiteral("خروج از فاکتور فروش سريع"));
    // The main window counted the window when its sales action opened it; an open count keeps
    // the main window from closing.
    if (countedOpen && Fmain && Fmain->CntOpenFact > 0)
        --Fmain->CntOpenFact;
    // Cleared so that a second call cannot lower the main window's count again for the same
    // window.
    countedOpen = false;
}

void Tfactor_fast::BitBtn5Click()
{
    if (!FormCloseQuery())
        return;
    FormClose();
    // Set before the signal, so that those who react to changed already find the controller
    // closed.
    closed = true;
    emit changed();
}

void Tfactor_fast::get_last_factor_mab()
{
    QSqlDatabase db = connection();
    // Picks which last amount is asked for: 1 without series, 2 when the user has a series of
    // their own, 3 for the default series. With setting 473 on and a user's seri of 4 it is 2;
    // with seri NULL or 0 it is 3 if setting 474 is on, otherwise it stays 1.
    int which = 1;
    if (settingOn(kSetting473InvoiceSeries)) {
        const QString own = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(seri::text, '') FROM userk WHERE codeuser = ?"),
                                           {CurrentUserCode})
                                .toString()
                                .trimmed();
        if (!own.isEmpty() && own != QLatin1String("0"))
            which = 2;
        else if (settingOn(kSetting474DefaultInvoiceSeries))
            which = 3;
    }
    Lbl_Last_mab = SqlRun::scalar(db, QStringLiteral("SELECT mabkol FROM get_last_factor_mab(?, ?)"), {which, CurrentUserCode})
                       .toString();
}

// Builds the touch panel's data, one page for each goods group chosen for it. The old pages go
// first, so calling it again replaces them, and a failed group query leaves none.
void Tfactor_fast::load_setting()
{
    touchPages.clear();
    QSqlDatabase db = connection();
    QSqlQuery groups(db);
    if (!SqlRun::exec(groups, QStringLiteral("SELECT name, code FROM gkala WHERE code IN (SELECT idgroup FROM tbl_lamsi_group_show)")))
        return;
    while (groups.next()) {
        TouchPage page;
        page.name = groups.value(0).toString();
        page.group = groups.value(1).toInt();
        // A query of its own, because the groups query is still being read by the outer loop.
        QSqlQuery goods(db);
        SqlRun::exec(goods, QStringLiteral("SELECT code, name, COALESCE(gey, 0) FROM kala WHERE code > 0 AND gcod = ?"), {page.group});
        // Six to a row from the top at 20: 110 apart (the first row from 1, the others from 0), 94 down.
        int i = 0;
        while (goods.next()) {
            const int row = i / 6, column = i % 6;
            // For the eighth item i is 7, so row 1 and column 1: left is 0 + 110 = 110 and top is
            // 20 + 94 = 114. The very first item sits at left 1, top 20.
            page.buttons << TouchButton{.code = goods.value(0).toInt(),
                                        .caption = goods.value(1).toString() + QLatin1Char('\n')
                                                   + FastFigures::grouped(SqlValues::moneyOrZero(goods.value(2))),
                                        .left = (row == 0 ? 1 : 0) + column * 110,
                                        .top = 20 + row * 94};
            ++i;
        }
        // A group without goods still gets its page, only with no buttons.
        touchPages << page;
    }
}
