// The invoice's life: creation and its working tables, show, new invoice, reset, review, the
// arrows, asking to save and closing.
#include "sales/invoice/factor.h"
#include "core/db/DateChecks.h"
#include "core/db/UserMarks.h"
#include "core/values/Dates.h"
#include "platform/KeyboardLayout.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/db/CompanyDetails.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/name_fosh.h"
#include "core/values/Money.h"
#include "core/values/Clock.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/FlagCodes.h"
#include "sales/invoice/FactorNumbers.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/Companions.h"
#include "sales/lines/list_kala.h"
#include "sales/marketers/Visitors.h"

#include <QDate>
#include <QSerialPort>
#include <QSqlQuery>

// The chosen scale type plus one, as text; empty until a scale is chosen. It is global, so the
// choice outlives a single invoice form.
QString SelectedScaleCode;
int TradeMenuCode = 1;

// A QPointer, so it turns null by itself when the form is destroyed.
QPointer<Tfactor> factor;

namespace {
// Stands in numfactorold while the form holds an invoice that has no stored number yet.
const QString kInvoiceNotSaved = QStringLiteral("ثبت نشده");
const QString kInvoiceSettled = QStringLiteral("بي حساب");
// Made by FormCreate when null and deleted by FormClose; the QPointer then reads null, so the next
// form makes a new one.
QPointer<Tser_fac> ser_fac;
}

// The whole creation runs inside the constructor, which cannot return a failure; created_ and
// createError carry the outcome.
Tfactor::Tfactor(QObject *parent) : TDocumentController(parent)
{
    FormCreate();
}

Tfactor::~Tfactor()
{
    // The dialog goes before the host it reads.
    delete par_;
}

// Gives 0 for an empty or unreadable number box; arrow() takes 0 as no invoice to move from.
qint64 Tfactor::number() const { return numfactor.trimmed().toLongLong(); }

// A hidden or disabled control is passed over and the former focus stays, so callers need not
// check first.
void Tfactor::focus(const QString &control)
{
    if (shown(control) && enabled(control))
        focused = control;
}

void Tfactor::audit(int code, const QString &text)
{
    // The trail's setting as the form took it: with it off, no step asks the server again.
    if (data && settingOn(kSetting683InvoiceTrail))
        data->FactorEvent(code, int(number()), text);
}

// Returns false so that a check can end with its refusal in one statement. A negative kind shows
// the plain warning, other kinds go through tell(). Error, when set here, is what AskSaveInvoice
// looks at after a save.
bool Tfactor::refuse(const Refusal &r)
{
    if (r.setsError)
        Error = true;
    if (!r.focusOn.isEmpty() && formPanelEnabled())
        focus(r.focusOn);
    if (r.kind < 0 && !r.text.isEmpty())
        FarsiShowMessage(r.text, mtWarning);
    else if (!r.text.isEmpty())
        tell(r.text, r.kind);
    return false;
}

// The order matters: the helper dialogs and the settlement dialog come first, then the working
// tables, the settings, the visibility of the panels that depends on those settings, and at last
// showproc, which empties and numbers the invoice. A required table that cannot be made ends the
// creation before the settings are taken.
void Tfactor::FormCreate()
{
    FactorShowInProgress = false;
    OpenWithoutFocus = false;
    if (!list_kala)
        list_kala = new Tlist_kala(nullptr);
    if (!Vizitors_FRM)
        Vizitors_FRM = new TVizitors_FRM(nullptr);
    if (!ser_fac)
        ser_fac = new Tser_fac(nullptr);
    par_ = new Tpar(settlementHost(), this);
    // Required tables stop the creation with the server's error; the others are made best effort.
    // The tables the save's server routines read are kept from one form to the next (emptied, not
    // made again), so that the routines' plans over them stay.
    const struct {
        const char *name;
        QString columns;
        bool required;
        bool kept;
    } tables[] = {{"TMPserial", FactorTables::tmpSerial(), false, true},
                  {"Result", FactorTables::result(), true, true},
                  {"FactorDTL", FactorTables::factorDtl(), true, true},
                  {"DetailTBLKetab", FactorTables::detailKetab(), false, false},
                  {"Select_motor", FactorTables::selectMotor(), false, false},
                  {"DelKey", FactorTables::delKey(), false, true},
                  // The stock card rows of one goods item (updatekardex mode 6), per connection:
                  // a table shared by the workstations would be emptied under another's save.
                  {"kardex_result", FactorTables::kardexResult(), true, false}};
    // Assumed good until a required table fails; the loop then clears it and leaves the server's
    // text in createError.
    created_ = true;
    for (const auto &t : tables) {
        const QString name = QString::fromLatin1(t.name);
        if (!(t.kept ? keptTable(name, t.columns) : workingTable(name, t.columns)) && t.required) {
            const WorkingTable *w = existingTable(QString::fromLatin1(t.name));
            createError = w ? w->lastError() : QString();
            created_ = false;
            return;
        }
    }
    // What another workstation saved since the settings were last read holds for this invoice.
    TSettings::reopenSettingsCache();
    // Taken after the cache is reopened, so that the form starts with current values. The panel
    // rules below and audit() read settings from this list.
    takeSettings({kSetting25InvoiceVisitor, kSetting26InvoiceBy, kSetting27InvoiceFreight,
                  kSetting29InvoiceDiscount, kSetting30InvoiceAdditions, kSetting32InvoiceDefaultBuyer,
                  kSetting33InvoiceDefaultStore, kSetting39InvoiceComPort, kSetting41InvoiceFirstFocus,
                  kSetting49PurchasePriceByAverage, kSetting51InvoiceTotalAdditions,
                  kSetting52InvoiceAutomaticAdditions, kSetting74ReuseDeletedInvoiceNumbers,
                  kSetting305DefaultAdditions, kSetting306AdditionsPerLine, kSetting331BookInvoiceDiscount,
                  kSetting563Decimals, kSetting308Currency, kSetting315Diameter, kSetting324VisitorCount,
                  kSetting342LineAmountDiscount, kSetting371Scale, kSetting380ScaleKind,
                  kSetting385AccountPanels, kSetting396TermSales, kSetting397SalesWeight,
                  kSetting403TransferInvoices, kSetting416GuaranteeCompany, kSetting419BarcodeSettings,
                  kSetting420BarcodeSettingsCode, kSetting423BarcodeCombined, kSetting443ConcreteWaybill,
                  kSetting473InvoiceSeries, kSetting474DefaultInvoiceSeries, kSetting476InvoiceSeriesShown,
                  kSetting479AdditionsOnEveryInvoice, kSetting486TotalQuantityColumn, kSetting487UnitColumn,
                  kSetting488PartInWholeColumn, kSetting489CountColumn, kSetting495DefaultStoreOnly,
                  kSetting512RepairsDefaultGoods, kSetting515SimilarBarcodes, kSetting530BarcodeDigits,
                  kSetting57ScaleConnection, kSetting577SalesSerials, kSetting588BarcodeDefaultGoods,
                  kSetting589NoGoodsMerging, kSetting608InvoiceDecimals, kSetting612NoSalesSurroundings,
                  kSetting628TransferToPrepurchase, kSetting639InvoiceRoundingDigits,
                  kSetting641NoCurrencyInSalesInvoice, kSetting685SecondScale, kSetting686SecondScaleKind,
                  kSetting687SecondScaleConnection, kSetting699StockExitWays, kSetting683InvoiceTrail});
    setShown(QStringLiteral("Ketab_pnl"), session().SoftwareType == 6);
    setShown(QStringLiteral("BetonP_pnl"), session().SoftwareType == 7);
    setShown(QStringLiteral("Talar_pnl"), session().SoftwareType == 11);
    setShown(QStringLiteral("Shishe_Pnl"), session().SoftwareType == 4 && !settingOn(kSetting612NoSalesSurroundings));
    setShown(QStringLiteral("DBGridEh3"), setting(kSetting577SalesSerials) == QLatin1String("1"));
    // Pop-up panels start closed.
    for (const char *panel : {"pnlpar", "pnlgaranti", "BaskolV2Panel", "CheckBox1", "pnl_round_factor", "ChangeValue_PNL"})
        setShown(QString::fromLatin1(panel), false);
    setShown(QStringLiteral("SearchKala_PNL"), false);
    // The comparison is between texts: an empty setting and "0" both hide the currency boxes,
    // while "1" or "10" shows them, unless setting 641 rules currency out.
    for (const char *currency : {"MablaghDolar_EDT", "daryaftArz_btn"})
        setShown(QString::fromLatin1(currency), setting(kSetting308Currency).trimmed() > QLatin1String("0")
                                                    && !settingOn(kSetting641NoCurrencyInSalesInvoice));
    // The quick strip in the concrete trade with setting 442; the truck strip with the weighbridge.
    setShown(QStringLiteral("P_List_Kala"), session().SoftwareType == 7 && settingOn(442));
    setShown(QStringLiteral("BetonCar_pnl"), settingOn(kSetting371Scale));
    // Kept in a field as well as in the panel's visibility; it needs both the trade type 7 and
    // setting 443.
    ch_beton = session().SoftwareType == 7 && settingOn(kSetting443ConcreteWaybill);
    setShown(QStringLiteral("Beton_pnl"), ch_beton);
    clearFreight();
    loadCurrencies();
    va_change = true;
    showproc();
    audit(1, QStringLiteral("ورود به فاکتور"));
}

// Each call stands before "&& ok", so one failed table does not keep the later ones from being
// made; the result is true only when none failed. CreateDefultEzafat comes last, after the table
// for the default set exists.
bool Tfactor::makeInvoiceTables()
{
    bool ok = keptTable(QStringLiteral("TmpEzafat"), FactorTables::ezafat()) != nullptr;
    ok = workingTable(QStringLiteral("TmpTeknesain"), FactorTables::teknesain()) && ok;
    ok = CreateShenaseKalaTable() && ok;
    ok = workingTable(QStringLiteral("TmpDefultEzafat"), FactorTables::defultEzafat()) && ok;
    CreateDefultEzafat();   // the default set for the new invoice (setting 305)
    return ok;
}

// FactorShowInProgress covers the whole opening and is cleared even after a caught exception,
// because the reset stands behind the catch.
void Tfactor::FormShow()
{
    FactorShowInProgress = true;
    // A failing step leaves the form usable; the error goes to the text log instead of vanishing.
    try {
        applyShowRules();
        FillCodeing();
        bool ok = false;
        // OpenFactNo is a request to open a stored invoice at once. Text that is not a positive
        // number leaves the new, empty invoice on screen.
        const qint64 n = OpenFactNo.trimmed().toLongLong(&ok);
        if (ok && n > 0)
            openStored(n);
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("factor.FormShow"), QString::fromUtf8(e.what()));
    }
    // The request is used up, so that a later show does not open the same invoice again.
    OpenFactNo.clear();
    FactorShowInProgress = false;
    if (FactorCallerCode == 4 || FactorCallerCode == 5) {
        man_mah();
        man_man();
    }
    emit changed();
}

// Applies the user's permissions to the controls and then prepares an empty invoice: a number
// first, then clearfac, then the additions tables. Since clearfac sets some of the same controls
// again, a changed permission rule has to be changed in both places.
void Tfactor::showproc()
{
    Label3 = name_fosh ? name_fosh->companyName() : CompanyName;
    setShown(QStringLiteral("KalaExit_edt"), CurrentUser.KalaExit);
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep));
    setEnabled(QStringLiteral("BitBtn4"), Permissions::allowed(kFlag18SalesPrint));
    setEnabled(QStringLiteral("BitBtn1"), Permissions::allowed(kFlag19SalesNew));
    setEnabled(QStringLiteral("BitBtn3"), Permissions::allowed(kFlag20SalesReview));
    setEnabled(QStringLiteral("Button1"), Permissions::allowed(kFlag21SalesDelete));
    setEnabled(QStringLiteral("BitBtn9"), Permissions::allowed(kFlag136SalesComputeProfit));
    setEnabled(QStringLiteral("BitBtn12"), Permissions::allowed(kFlag166SalesReturnsOpen));
    setEnabled(QStringLiteral("edit_date"), Permissions::allowed(kFlag255SalesCanChangeDateSale));
    setShown(QStringLiteral("PnlBarcode"), Permissions::allowed(kFlag138SalesBarcodeReader));
    setShown(QStringLiteral("Barcode"), Permissions::allowed(kFlag138SalesBarcodeReader));
    setShown(QStringLiteral("CH1"), Permissions::allowed(kFlag200SalesShowBalanceFromBefore));
    // The permission both shows the box and ticks it, so a user without it has the box hidden and
    // off.
    CH1 = Permissions::allowed(kFlag200SalesShowBalanceFromBefore);
    setEnabled(QStringLiteral("numfactor"), Permissions::allowed(kFlag20SalesReview));
    setEnabled(QStringLiteral("SpinButton1"), Permissions::allowed(kFlag20SalesReview));
    for (const char *documents : {"m_chek", "s_chek"})
        setEnabled(QString::fromLatin1(documents), Permissions::allowed(kFlag309SalesDocumentsReceived));
    setEnabled(QStringLiteral("dar_n"), Permissions::allowed(kFlag310SalesReceiptCash));
    // allowed() knows the inverted flags: 1475 set withholds the statement.
    setShown(QStringLiteral("Gardesh_BTN"), Permissions::allowed(kFlag1475SalesShowStatement));
    va = true;
    newInvoiceNumber(true);
    clearfac();
    makeInvoiceTables();
    setShown(QStringLiteral("Coffer_edt"), false);
    setShown(QStringLiteral("Taf2_edt"), CurrentUser.Taf2Person);
}

// Brings the form back to an empty invoice without giving it a number; showproc and BitBtn1Click
// do that themselves. It empties the working lines, gives back the controls an opened invoice may
// have locked, resets the fields and reruns the handlers that depend on them. It must run after
// the caller has asked about saving, because the lines are deleted without a question.
void Tfactor::clearfac()
{
    setEnabled(QStringLiteral("BitBtn12"), Permissions::allowed(kFlag166SalesReturnsOpen));
    // The user's mark on the invoice is given up here, unless keepMark_ asks for it to stay.
    if (!keepMark_)
        TUserMarks::remove_user_use(QStringLiteral("factor"));
    Checkque_daryaftiObjectList.clear();
    // The tax-state and cheque locks of an opened invoice go with it.
    lbl_moadian_desc.clear();
    setShown(QStringLiteral("lbl_moadianPending"), false);
    edit_dateColor = 0;
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_factordtl"));
    // The engine table is emptied only in the trade that uses it.
    if (is_motor)
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_select_motor"));
    setEnabled(QStringLiteral("l_n"), true);
    setEnabled(QStringLiteral("cod_n"), true);
    setEnabled(QStringLiteral("Taf2_edt"), true);
    setEnabled(QStringLiteral("edit_date"), Permissions::allowed(kFlag255SalesCanChangeDateSale));
    setEnabled(QStringLiteral("numfactor"), Permissions::allowed(kFlag20SalesReview));
    setEnabled(QStringLiteral("Button1"), Permissions::allowed(kFlag21SalesDelete));
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpserial"));
    edtgaranti.clear();
    lblgaranti.clear();
    etebar.clear();
    lbl_yaddasht_hesab.clear();
    tedad = QStringLiteral("0");
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag17SalesKeep));
    avarez = QStringLiteral("0");
    if (shown(QStringLiteral("ezafgaranti_edt")))
        ezafgaranti_edt = QStringLiteral("0");
    setShown(QStringLiteral("ch_Exit_from_havale"), session().SoftwareType == 0 && settingOn(kSetting699StockExitWays));
    setShown(QStringLiteral("EDTPAZIRESH"), session().SoftwareType == 9 || (session().SoftwareType == 0 && setting(kSetting512RepairsDefaultGoods) > QLatin1String("0")));
    clearFreight();
    Edit6.clear();
    Label1.clear();
    adres2.clear();
    cod_n.clear();
    n_dar.clear();
    Taf2_edt.clear();
    mand = QStringLiteral("0");
    manh = mah = mah_g = kInvoiceSettled;
    ManCHECK_lbl = QStringLiteral("0");
    g_d.clear();
    m_chek = man = mabkol = takhfif = TakhfifCost_edt = gabelpardakht = QStringLiteral("0");
    // The exact amount is kept beside its display text, so both have to be reset together.
    gabelpardakhtreal = Money();
    numfac2_edt.clear();
    edittel.clear();
    editadress.clear();
    edit_date = TDates::datetoshams(false, Clock::today());
    if (par_)
        par_->cls();
    This_edt = QStringLiteral("0");
    lbl_mah_mandeh_fact.clear();
    numfactorold = kInvoiceNotSaved;
    idmoein = idkol = 0;
    edtKol = edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    // Setting the field in code does not run the click handler, so it is called by hand to bring
    // the dependent controls in line.
    ch2 = false;
    ch2Click();
    // Set just before the exit handler, which is to treat the emptied buyer code as a change.
    cod_nCHANGEX = true;
    cod_nExit();
    Edit5.clear();
    Edit5Exit();
    MarketersSetUp();
    dar_n = QStringLiteral("0");
    FillSharhList();
    FillTavasotList();
    ApplyHeaderSettings();
    BookDiscountKind(1);
    SetSeprator();
    va = true;
    focus(QStringLiteral("cod_n"));
    // Stands last because the handlers and fill steps above may touch the flag. An empty invoice
    // has nothing to lose, so AskSaveInvoice then passes without a question.
    test_save = true;
}

void Tfactor::BitBtn1Click()
{
    lblmiyangin.clear();
    DibalTicketList.clear();
    // The question comes last in the condition, so it is not asked when the form or the button is
    // disabled. Answer 2 is cancel and keeps the invoice on screen.
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn1")) || AskSaveInvoice() == 2)
        return;
    edit = false;
    // Has to see the number of the invoice being left, so it runs before newInvoiceNumber replaces
    // it.
    addnumfactor(number());
    clearfac();
    newInvoiceNumber(false);
    FocusFirstField();
    makeInvoiceTables();
    n_dar.clear();
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag19SalesNew));
    // The additions box as at show time, but unticked when neither 479 nor 52 asks for it.
    const bool additions = setting(kSetting30InvoiceAdditions).trimmed() == QLatin1String("1")
                           && (setting(kSetting306AdditionsPerLine).trimmed() == QLatin1String("1") || setting(kSetting51InvoiceTotalAdditions).trimmed() == QLatin1String("1"));
    setShown(QStringLiteral("ezafat_ch"), additions);
    ezafat_ch = additions && (setting(kSetting479AdditionsOnEveryInvoice).trimmed() == QLatin1String("1") || setting(kSetting52InvoiceAutomaticAdditions).trimmed() == QLatin1String("1"));
    setShown(QStringLiteral("btn_round_factor_base_ezafat"), settingOn(kSetting639InvoiceRoundingDigits));
    audit(2, QStringLiteral("فاکتور جدید"));
    emit changed();
}

void Tfactor::BitBtn3Click()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn3")) || AskSaveInvoice() == 2)
        return;
    if (ser_fac)
        ser_fac->invoiceNumber = numfactor;
    // The search gets the current number as its start and returns the one chosen; 0 means that
    // nothing was chosen and no invoice is opened.
    const qint64 chosen = ser_fac ? ser_fac->run() : 0;
    if (chosen > 0)
        openStored(chosen);
    va = false;
    va_change = false;
    test_save = true;
    emit changed();
}

// FormCloseQuery may save on the way. Only when it agrees are the shared dialogs deleted and the
// end reported.
void Tfactor::BitBtn5Click()
{
    if (formPanelEnabled() && FormCloseQuery()) {
        FormClose();
        emit finished(0);
    }
}

// The one way to a stored invoice for show, review, arrows and the refused edit. When the
// openInvoice hook is set it replaces OpenFact.
void Tfactor::openStored(qint64 n)
{
    if (openInvoice)
        openInvoice(*this, n);
    else
        OpenFact(QString::number(n));
}

// Steps to the nearest stored number and so jumps over gaps: with 10, 12 and 15 stored, up from 12
// opens 15 and down opens 10.
void Tfactor::arrow(bool up)
{
    const qint64 n = number();
    if (n == 0)
        return;
    // Leaving the invoice shown for another one asks to save first, as the new and review buttons do.
    if (AskSaveInvoice() == 2)
        return;
    QSqlDatabase db = connection();
    const QVariant other = SqlRun::scalar(
        db, up ? QStringLiteral("SELECT min(numfact) FROM fact WHERE numfact > ?")
               : QStringLiteral("SELECT max(numfact) FROM fact WHERE numfact < ?"),
        {n});
    // min and max over no rows still return one row holding NULL, so at either end the test on
    // null keeps the present invoice open.
    if (!other.isNull() && other.isValid())
        openStored(other.toLongLong());
    test_save = true;
    emit changed();
}

void Tfactor::SpinButton1DownClick() { arrow(false); }
void Tfactor::SpinButton1UpClick() { arrow(true); }

// Answers 6 to go on, 7 to go on without saving and 2 to stay. With test_save true there is
// nothing to save, and 6 comes back without a question. Errors tells apart a 6 whose save failed
// or was not allowed, so the number alone does not prove that the invoice was stored.
int Tfactor::AskSaveInvoice()
{
    Errors = false;
    if (test_save)
        return 6;
    if (enabled(QStringLiteral("BitBtn2"))) {
        // Three buttons: yes 6, no 7, cancel 2.
        const int result = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 1);
        if (result == 6) {
            // save_fact reports through the Error field, which is passed on in Errors for the
            // callers of this method.
            save_fact();
            if (Error)
                Errors = true;
        }
        return result;
    }
    // Without the save button the changes cannot be kept: the user is told, the stored invoice is
    // loaded again over them, and the form counts as unchanged.
    tell(QStringLiteral("کاربر گرامي امکان اصلاح نداريد"), 1);
    Errors = true;
    openStored(number());
    test_save = true;
    return 6;
}

// Answer 6 lets the form close only if test_save is also true, so a save that did not go through
// keeps it open with its data. Answer 7 drops the changes. Caller 3 closes without being asked.
bool Tfactor::FormCloseQuery()
{
    if (FactorCallerCode == 3)
        return true;
    const int answer = AskSaveInvoice();
    return answer == 7 || (answer == 6 && test_save);
}

// Deletes the helper dialogs that FormCreate makes when they are missing, so a new form starts
// with fresh ones. The settlement dialog is left to the destructor when the caller code is 3.
void Tfactor::FormClose()
{
    if (auto *t = existingTable(QStringLiteral("ShenaseKalaForoshCreate")))
        t->drop();
    delete Vizitors_FRM;
    delete ser_fac;
    delete list_kala;
    if (FactorCallerCode != 3)
        delete par_;
    TUserMarks::remove_user_use(QStringLiteral("factor"));
    KeyboardLayout::activateLanguage(1065);
    audit(13, QStringLiteral("خروج فاکتور"));
}

void Tfactor::edit_dateChange() { test_save = false; }

// A date that fails the check takes the focus back and leaves the lines alone; a good one also
// moves the settlement dates of the lines.
bool Tfactor::edit_dateExit()
{
    const bool ok = TDateChecks::test_date(edit_date, 1, true);
    if (!ok && formPanelEnabled())
        focus(QStringLiteral("edit_date"));
    if (ok)
        UpdateLineSettlementDates();
    return ok;
}

// Lines with a settlement date and a term follow the invoice date, while the term box shows.
void Tfactor::UpdateLineSettlementDates()
{
    if (!shown(QStringLiteral("modat_edt")))
        return;
    QSqlDatabase db = connection();
    // Counts from the invoice date and not from the line's former settlement date, so leaving the
    // date box twice does not add the term twice. Lines with an empty date or no positive term are
    // left out, and COALESCE makes null count as empty.
    if (SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_factordtl SET datetasvie = increment_date(?, length) "
                                    "WHERE COALESCE(datetasvie, '') <> '' AND COALESCE(length, 0) > 0"),
                     {edit_date.trimmed()}))
        emit changed();
}

// Blanks the line but keeps its row and id, so the other lines stay where they are. The two
// discount columns become 0 while the other columns named become NULL. Columns not named keep
// their values, so a new column of the table has to be added here if an emptied line must not
// carry it.
void Tfactor::SetEmpty(int id)
{
    QSqlDatabase db = connection();
    SqlRun::exec(db,
                 QStringLiteral(
                     "UPDATE tmp_factordtl SET takhmab = 0, takhdar = 0, barcode = NULL, kalacomment = NULL, "
                     "kalacode = NULL, width = NULL, height = NULL, tedad = NULL, gey2 = NULL, meg = NULL, "
                     "gey = NULL, anbarcode = NULL, comment = NULL, arzcode = NULL, arzgey = NULL, arzmeg = NULL, "
                     "length = NULL, kalacodem = NULL, megm = NULL, carid = NULL, barnameid = NULL, mabkol = NULL, "
                     "mabarz = NULL, khales = NULL, tolidsanad = NULL, visitordar = NULL, orderid = NULL, "
                     "orderdetailcode = NULL, maliatcost = NULL, maliatcosta = NULL, garanti = NULL, hamlid = NULL, "
                     "hamlcost = NULL, codetabdil = NULL, daracode = NULL, weightkol = NULL, paletcount = NULL, "
                     "paletweight = NULL, paletweightkol = NULL, boxcount = NULL, boxweight = NULL, "
                     "boxweightkol = NULL, hamltaf2 = NULL WHERE id = ?"),
                 {id});
}

Tpar *Tfactor::settlement() const { return par_; }
