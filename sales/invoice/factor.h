// The sales invoice's controller Tfactor: one invoice at a time, its header as fields, its lines
// in the working table tmp_FactorDTL of the main connection. It works with no window: other
// modules create it, set FactorCallerCode and the header and call its methods in the driving
// order (create, showproc, header, cod_nExit, lines, SetSeprator, mohasebetakhfif, man_mah,
// man_man, save). Questions go through the message box, the scale choice through the modal hook.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "sales/lines/GoodsSearch.h"
#include "treasury/cardpos/CardTerminal.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <QVariantMap>

class Tpar;
class QSerialPort;
class TparHost;
class QSqlQuery;
namespace Postings {
class Scope;
}

// Run-wide values shared with the modules that drive the invoice.
extern QString SelectedScaleCode;   // the chosen scale type plus one, as text
extern int TradeMenuCode;           // the trade code above 50 less 50; 1 by default

class Tfactor : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfactor(QObject *parent = nullptr);
    ~Tfactor() override;

    // Who opened the invoice (1 the ribbon, 3 the sales report, 40 a review...) and the values the
    // invoice keeps between its steps.
    quint8 FactorCallerCode = 0;
    bool FactorShowInProgress = false;
    int totalsHeld_ = 0;   // TotalsOnce
    bool OpenWithoutFocus = false;
    quint8 BuyerBalanceSide = 0;   // 0 settled, 1 debtor, 2 creditor
    double AverageSettlementDays = 0;
    bool KeyTypeAhead = false;
    int InvoiceAmountDecimals = 0;
    bool CustomerDisplayOn = false;
    // The buyer's price level (l_gey, 0 none) and club mark, read when the buyer is entered.
    int BuyerPriceLevel = 0;
    bool BuyerIsClubMember = false;
    // What the goods line editor keeps from one of its uses to the next on this invoice (the
    // editor is made afresh each time): the goods code it last loaded, the buyer of its last
    // price list.
    QString LastLineGoodsCode, PriceListBuyer;

    // The invoice's working tables, created by FormCreate; false when a required one failed.
    bool created() const { return created_; }
    QString createError;

    // Life (creation, show, new invoice, reset, review, arrows, closing).
    void FormCreate();
    void FormShow();
    void showproc();
    void clearfac();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void SpinButton1DownClick();
    void SpinButton1UpClick();
    // 6 yes, 7 no, 2 cancel.
    int AskSaveInvoice();
    bool FormCloseQuery();
    void FormClose();
    void edit_dateChange();
    bool edit_dateExit();
    // The lines' settlement dates recomputed from the invoice date.
    void UpdateLineSettlementDates();
    // Empties the line `id` of tmp_FactorDTL as the line editors expect.
    void SetEmpty(int id);
    // The save: checks, the posting procedure and the writes after it in one transaction, then
    // the notices and closing (sales/saving/). True when the invoice took its saved number.
    bool save_fact();

    // Numbering and series.
    void addnumfbig();
    void addnumfsmall(qint64 n);
    void addnumfactor(qint64 n);
    void numfactorExit();
    void Shseri_edtExit();
    void seri_edtExit();
    void seri_edtChange() { test_save = false; }
    static bool seriesKeyAccepted(QChar key);   // Shseri_edtKeyPress, seri_edtKeyPress
    void ApplyBuyerSeries();
    void newInvoiceNumber(bool preparing);

    // Buyer and balance.
    void cod_nChange();
    void cod_nEnter();
    void cod_nExit();
    void l_nClick();
    void man_mah();
    void CH1Click();
    void Taf2_edtExit();

    // Totals.
    void mohasebetakhfif();
    void man_man();
    void SetSeprator();
    // While one lives, the totals wait; the last to go computes them once (mohasebetakhfif).
    class TotalsOnce {
    public:
        explicit TotalsOnce(Tfactor &f) : f_(f) { ++f_.totalsHeld_; }
        ~TotalsOnce()
        {
            if (--f_.totalsHeld_ == 0)
                f_.mohasebetakhfif();
        }
        TotalsOnce(const TotalsOnce &) = delete;
        TotalsOnce &operator=(const TotalsOnce &) = delete;

    private:
        Tfactor &f_;
    };

    // Layout.
    void applyShowRules();
    void ApplyHeaderSettings();
    void FocusFirstField();

    // Line entry.
    void sabtbarcode();
    // Enter in Barcode: the entry, then the totals and footers.
    void BarcodeKeyEnter();
    // Book trade discount kind: 0 none (rb4), 1 cash (rb1), 2 credit (rb2), 3 fixed (rb3) with takhsabet.
    int bookDiscountKind = 1;
    QString takhsabet;
    double OtherLinesQuantity(int currentId) const;
    // The goods line editor on the grid's current row (its ID, 0 for a new line), or seeded with a
    // letter typed in the grid.
    int currentLine = 0;
    void N1Click();
    void KalaNamexTyped(const QString &letter);

    // Additions, per-line tax, discounts and rounding (sales/additions/).
    void CreateEzafat();
    void CreateDefultEzafat();
    void CreateEzafatBYsetting();
    void SetEzafat();
    void mohasebeSatrBeSatrr();
    void avarez_btnClick();
    void ezafat_chClick();
    void avarezExit();
    void avarezChange() { test_save = false; }
    void avarezMouseMove();
    QString avarezHint;
    bool loadingStored = false;   // a saved invoice is being loaded: the box's click is ignored
    void TakhfifCost_edtChange();
    void TakhfifCost_edtExit();
    void TakhfifCost_edtF9();
    static bool EdttakhfifforoshKeyPress(QChar key);
    void EdttakhfifforoshExit();
    QString Edttakhfifforosh = QStringLiteral("0");
    void BookDiscountKind(int mode);
    void rb3Click();
    // Percent edits by name (TakhfifCost_edt, Edit6, ...): 0 to 100 passes.
    bool CheckDarsad(const QString &edit, bool clearOnFailure);
    // The payable, line total or commission edit: hidden or 0 or more passes.
    bool CheckNegativeAmount(const QString &edit);
    void BitBtn13Click();
    void RoundInvoice(bool withPanel);
    void btn_round_factor_base_ezafatClick() { RoundInvoice(true); }
    void btn_save_roundClick(bool clicked = true);
    void btn_cancel_roundClick();
    QString edt_number_round, edt_mab_round;
    // Quick quantity change of the current line (ChangeValue_PNL).
    void ChangeValueOpen(int lineId);
    // F12 in the barcode box on the grid's current line (0: none, the last line is taken).
    void BarcodeF12(int currentId);
    void BitBtn14Click();
    void BitBtn15Click();
    QString Value_EDT;
    int changeValueLine = 0;
    // Marketers (sales/marketers/): one marketer in Edit5/Edit6 or several in the marketers
    // editor, by settings 25 and 324; the commission by percent through the panel pnldarsad.
    void MarketersSetUp();
    void ch2Click();
    void l_n1Click();
    void Edit5DblClick() { l_n1Click(); }
    void Edit5Exit();
    void Taf2V_edtExit();
    void Edit6Change();
    void Edit6MouseMove();
    QString Edit6Hint;
    void Edit6F9();
    void L_DARSADClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn8Click();
    void BitBtn10Click();
    void Visitors_BTNClick();
    bool Visitor_Show = false, IsOneVisitor = true;
    QString vsh, Taf2V_edt, tek_v;
    bool ch_darsad_kala = true, ch_darsad_daramad = true, RadioButton1 = false;
    // Profit (sales/marketers/InvoiceProfit.cpp): the lines' profit into tmp_FactorSood; status 0
    // counts every line, 1 the lines the percent panel's boxes select.
    Money FactorSood(int status);
    void BitBtn9Click();
    void edtgarantiExit() {}
    // A stand-in for opening a saved invoice (tests of the callers); unset, OpenFact opens it.
    static inline std::function<bool(Tfactor &, qint64 number)> openInvoice;

    // Opening a saved invoice (sales/invoice/FactorOpening.cpp): held against other users by its
    // record-in-use mark, taken before anything is loaded.
    void OpenFact(const QString &NumFact);
    // The received documents of the saved invoice into the settlement rows.
    void open_chek();
    // "اسناد دريافتيF7": the settlement dialog of the invoice, modally (sales/saving/Settlement.cpp).
    void s_chekClick();
    // The invoice as the settlement dialog's host (made once, with the dialog).
    TparHost *settlementHost();
    // New-model cheques of the invoice's receipt into the rows and the cheque list: the next row.
    int LoadInvoiceCheques(qint64 number);
    // The new-model cheques of the open invoice (their receipt's list when it was opened).
    TCheckque_daryafti_List Checkque_daryaftiObjectList;
    QString BaskolV2ShResid;
    QString time_lbl1, lblnumkharid, lblNumPishKharid;
    bool firstopenhavale = false;
    int edit_dateColor = 0;        // C0DCC0 once a cheque of the invoice moved on; 0 the default
    QString chequeSaveError;       // why the receipt of the cheques was not saved
    int cod_nOLD = 0;

    // Printing (sales/invoice/FactorPrint.cpp): F5 opens the print form; the quick print of slot
    // 1, 2 or 3 (callers pass 1, 3, 5) prints at once; picFactor opens the document archive.
    // Idx_printer and printerName are the quick print's slot and printer, cleared when it ends.
    void BitBtn4Click();
    void QuickPrint(int caller);
    void picFactorClick();
    int Idx_printer = 0;
    QString printerName;
    // The buyer's text message of a printed invoice (kind 9); unset, none is sent or offered.
    static inline std::function<void(int kind, qint64 number, const QString &buyer)> Send_smsgIR;

    // Guards of a saved invoice (sales/invoice/FactorGuards.cpp).
    bool CanUserDeleteOrUpdateRow(bool showmsg);
    void ShowTaxSystemState();
    QString lbl_moadian_desc;
    int lbl_moadian_color = 0;   // 255 red, 0x8000 green

    // Delete (F6, sales/invoice/FactorDelete.cpp). err_barname: the accounting voucher refused.
    void Button1Click();
    // After a delete: the scale database's items the invoice took may be invoiced again.
    void releaseScaleTickets(qint64 number);
    bool err_barname = false;

    // Save button, payment panel and the money fields (sales/saving/PaymentPanel.cpp).
    void BitBtn2Click();
    void OpenPaymentPanel();
    // The card choice enabled when this computer has an active terminal (sales/saving/CardPayment.cpp).
    void pnlparEnter();
    void sabtClick();
    void exitpnlClick();
    void rbsandogClick();
    void bank_chClick();
    void rbmoshtariClick();
    void cofer_btnClick();
    void edt_CofferChange();
    void edt_CofferExit();
    static bool edt_CofferKeyPress(QChar key);
    void bank_btnClick();
    void bank_edtExit();
    void dar_nChange();
    void m_chekChange();
    void dar_nExit();
    void Coffer_btnClick();
    void Coffer_edtExit();
    // The closed-period test of the save button: the procedure's text, empty when none.
    QString permision_edit_sanad(const QString &date);
    // Whether an invoice sent to the tax system changed in what it sent (read before the save).
    bool CheckUpdatedMoadian();
    // The received cheques of the new cheque model: checked before, written inside the save.
    bool ValidateInvoiceCheques(qint64 number);
    bool SaveInvoiceCheques(qint64 number);
    void ChangePriceVisitor();
    // The marketers' rows of the saved invoice `number` into `visitors` and their ledger pairs,
    // inside the save's transaction; false with the server's text.
    bool SaveTmpVisitors(int number, Postings::Scope &scope, QString *error);
    // Other modes of the posting procedure: read a saved invoice back into the working tables,
    // delete one with all it posted (false with the error told), restore a deleted one's lines.
    bool readBackInvoice(qint64 savedNumber);
    bool deleteInvoice(qint64 savedNumber, const QString &reason);
    bool restoreDeletedInvoice(int deletedId);
    // The pause of a new invoice before its cheque check (ms; benchmarks set it to 0).
    static inline int NewInvoicePauseMs = 500;

    // Payment panel pnlpar and the money state of the save.
    bool rbsandog = true, bank_ch = false, cart_ch = false, rbmoshtari = false;
    QString edt_Coffer, Label_Sandogh, bank_edt, bank_lbl, cart_edt, cart_lbl, edt_mab_kart_khan = QStringLiteral("0");
    QString Coffer_edt, Coffer_lbl, CofferTaf2Text;
    int coffercode = 0, CofferTaf2 = 0;
    QString numfactdel;
    int idmoein = 0;
    int VisitorTaf2 = 0, DriverTaf2 = 0, GarantiTaf2 = 0;
    QString edtcodranande, Project_CMB, EDTPAZIRESH, hotel_paziresh_edt, Num_Contract_EDT, KalaExit_edt;
    bool Project_CHX = false, chktabdeilpishkharid = false, chktabdeil = false;
    int cmb_type_exit = 0;   // 0 "فروش", 1 "حواله"
    bool ch_Exit_from_havale = false;
    QString Codearz1;
    int codeKolBazargani = 0, CodemoinBazargani = 0, codeTaf1Bazargani = 0, CodeTaf2Bazargani = 0;
    // The settlement dialog's rows and remainder (the invoice owns it).
    Tpar *settlement() const;

    // Caller's fields.
    QString OpenFactNo;
    QString Codelist;
    int IdBaskol2master = 0;
    QString codegaranti;

    // Header, as its controls show it.
    QString numfactor, Shseri_edt, seri_edt, numfac2_edt, numfactorold;
    QString edit_date;
    QString cod_n, n_dar, Taf2_edt, editadress, adres2, edittel, persenoli, Khedmat_LAB, etebar, sath_lbl,
        clubMember_lbl, lblakhrainfactor, lbl_yaddasht_hesab;
    QString mah, man, ManCHECK_lbl;
    bool CH1 = false;
    QString sharh, tavasot_edt;
    bool ch2 = false;
    QString Edit5, Edit6, Label1, darsad_V_lbl = QStringLiteral("0"), edtdarsad;
    bool Edit6ReadOnly = false;
    QString edtkeraye;
    bool chhazenekeraye = false;
    // Freight and its payee (FactorFreight.cpp): leaving the amount shows the payee's boxes and
    // recomputes the totals; leaving the payee names it, and an empty payee has no detail-2.
    QString lblnameranandeh;
    void edtkerayeExit();
    void edtcodranandeExit();
    QString tedad, mabkol, takhfif, TakhfifCost_edt, avarez, garanti_edt, ezafgaranti_edt, gabelpardakht, g_d,
        m_chek, dar_n, mand, manh, mah_g, This_edt, lbl_mah_mandeh_fact, mabkol2, lblmiyangin;
    QString edtgaranti, lblgaranti, Taf2G_edt;
    QString Barcode, ser_edt;
    QString Label3, Nuser_lbl;
    bool BitBtn12Enabled = true;
    bool ezafat_ch = false, CheckBox1 = false;
    // Footers of the lines grid by column.
    QHash<QString, QString> footers;

    // Controls by name: shown, enabled and read-only state, captions; the view follows them.
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    QString caption(const QString &control) const { return captions_.value(control); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    bool readOnly(const QString &control) const { return readOnly_.value(control, false); }
    void setReadOnly(const QString &control, bool on) { readOnly_[control] = on; }
    // The control that has (or would have) the focus.
    QString focused;
    void focus(const QString &control);

    // State.
    bool test_save = true;
    bool va = true;
    bool va_change = true;
    bool edit = false;
    bool is_motor = false;
    bool cod_nCHANGEX = false;
    int ShakhsOld = 0;
    QString nametext, seri_name, stsh;
    int objTaf2 = 0;
    int rmab2 = 0;
    QString mande_lbl;
    Money gabelpardakhtreal, gabelpardakhtreal_old;
    bool save_str = false;
    bool Error = false, Errors = false;
    // The result a caller that opened the form reads when it closes: 0 none, 1 OK.
    int ModalResult = 0;
    // The production runs the last save wrote, "," between them.
    QString codetolid_;
    QString str_scale;

    // Saved numbers of the invoice shown (0 when not a number).
    qint64 number() const;

    // Serials on the invoice (sales/invoice/entry/FactorSerials.cpp).
    bool editserial = false, serialcode = false, SaveSerial = false;
    // The goods whose selected serials the serial list (ADOQuery1) shows.
    int serialGoods = 0;
    QStringList ADOQuery1() const;
    void set_serial();
    // Enter in the serial box: the entry, the list, the discount, the box emptied.
    void ser_edtEnter();
    void serial_btnClick();
    // The serial picker over the saved invoice's serial lines.
    void openSerialPicker();
    void LoadInvoiceSerials(const QString &invoiceNumber);
    // Delete in the serial list on one of the listed serials.
    void DBGridEh3Delete(const QString &serial);

    // Goods identifiers of the lines (sales/invoice/entry/FactorIdentifiers.cpp).
    QString nameColInkardex;
    bool CreateShenaseKalaTable();
    void LoadInvoiceIdentifiers();

    // Line menu (sales/invoice/entry/FactorLineMenu.cpp). The grid's selected lines by ID.
    QList<int> selectedLines;
    // The income line editor TFactDARA_frm on the current line (a new one on the new-line row).
    void N2Click();
    void N3Click();
    void NDelete_Selected_recordsClick();
    void NSave_selected_rowsClick();
    void NAdd_saved_rowsClick();
    void SpeedButton1Click() { N1Click(); }
    void SpeedButton2Click() { N2Click(); }
    void SpeedButton3Click();
    void FactorDTL_dbgDblClick();
    void FactorDTL_dscDataChange();
    // Entering the line grid asks for the English keyboard with flag 509, else the Persian one;
    // leaving it asks for the Persian one. The view colours the grid.
    void FactorDTL_dbgEnter();
    void FactorDTL_dbgExit();
    // Whether the stored line `lineId` may be changed or removed (flag 1549).
    bool lineChangeable(int lineId, bool showmsg);
    // Deletes the lines, renumbers the rest 1, 2, 3 ... and shifts the side tables' keys with
    // them, in one transaction; false with nothing changed when a statement failed.
    bool deleteLines(const QList<int> &ids);
    QString modat_edt;

    // Header helpers (sales/invoice/trade/FactorHeaderHelpers.cpp).
    QStringList sharhItems, tavasotItems;
    void FillSharhList();
    void FillTavasotList();
    void sharhExit();
    void g_dChange();
    // The amount in words for the hint of a box of the totals; empty when it cannot be made.
    QString amountHint(const QString &box) const;
    QString edit_dateHint() const;
    void Gardesh_BTNClick();
    quint8 Gardesh = 0;
    void OpenQuickQuantity();
    // The sales invoice's page of the program's help, opened by the help caption button.
    static QString helpPage();
    void LMDCaptionButtons1Click();

    // Accounting codes (sales/invoice/trade/FactorCodes.cpp).
    QStringList cmdCodingItems;
    QList<int> cmdCodingIds;
    int cmdCodingIndex = -1;
    QString lbl_des_coding;
    void FillCodeing();
    void cmdCodingChange();
    QString edtKol = QStringLiteral("0"), edtMoein = QStringLiteral("0"), lbMoeinName;
    int idkol = 0;
    void BitBtn7Click();
    void edtKolChange() { edtMoein.clear(); }
    void edtKolExit();
    void edtMoeinExit();
    static bool edtMoeinKeyPress(QChar key, const QString &general);
    // The buyer's own subsidiary account in the account strip, or the chosen one checked.
    void BuyerSubsidiary(int buyerCode);

    // Goods search panel SearchKala_PNL (sales/invoice/entry/QuickEntry.cpp): F9 in the barcode
    // box opens it; the found goods (Kala_QUR) and the current one (searchRow).
    QString SearchKala_EDT;
    QList<GoodsSearch::Found> Kala_QUR;
    int searchRow = 0;
    void ShowGoodsSearch();
    void SearchKala_EDTChange();
    // Enter in the search box: the one goods listed is chosen; with more, nothing.
    void SearchKala_EDTEnter();
    void Select_BTNClick();
    void Esc_BTNClick();
    // F12 while the panel is open: back into the search box.
    void SearchKala_F12() { focus(QStringLiteral("SearchKala_EDT")); }
    // "جستجوي اقلام فاکتور Ctrl+F": the first line whose description or goods code holds the
    // asked text becomes the current line.
    void SpeedButton4Click();

    // Quick-entry strip P_List_Kala (sales/invoice/entry/QuickEntry.cpp).
    QString cod_k, n_k, vahed_lbl, LBLMOGODI, gey_, meg, edtcodanbar, nameanbar;
    QString PriceLevel_lbl = QStringLiteral("قيمت سطح 1");
    QStringList gey_Items;
    int gey_Index = 0;
    bool megTakesDecimals = true;   // meg takes a real number (the goods' unit is not whole)
    // The goods row the strip loaded (the line editor's goods query), empty when none.
    QVariantMap stripGoods;
    void cod_kExit();
    // The goods and warehouse pickers of the strip, and the payee, driver and pump operator ones.
    void l_kClick();
    void anClick();
    void spranandehClick();
    void spDriverClick();
    void sppompazClick();
    static bool cod_kKeyPress(QChar key) { return key.isDigit() || key == QChar(8); }
    void CheckQuantityDecimals();
    void gey_Change();
    void gey_Exit();
    // With flag 256: digits, Backspace and one "." (the text before the key); else nothing.
    static bool gey_KeyPress(QChar key, const QString &before, bool mayType);
    void gey_Choose(int index);
    void megExit();
    void edtcodanbarExit();
    void takhsabetExit();
    void zaribExit();
    void tavasot_edtExit();
    void tavasot_edtPick();
    // The keyboard layout the barcode box asks for on enter (flag 1262: English) and on exit.
    void BarcodeEnter();
    void BarcodeExit();
    void BitBtn6Click();
    // A goods line appended after the last (tmp_FactorDTL); its id, 0 when it was not written.
    struct NewGoodsLine {
        int code = 0;
        QString description, comment;
        int warehouse = 1;
        double meg = 1, percent = 0;
        Money gey, mabkol, customer, khales;
        int arzCode = 0;
        double arzGey = 0;
        Money arzMeg;
        std::optional<double> full_w, empty_w;
        Money takhmab;
        std::optional<int> numFish, numScale;
    };
    // The networked scale's ticket (type 3): its items asked of the scale and written as lines.
    void readNetworkTicket(const QString &barcode);
    // A ticket of the scales that keep their sales in a database (types 5, 8, 9, 10): its items
    // written as lines (sales/invoice/entry/ScaleDatabaseTickets.cpp).
    void readScaleDatabaseTicket(int scaleType, const QString &barcode, const QString &connectionText);
    // The type-5 tickets read into this invoice since the last new invoice, each as receipt, ",",
    // scale number, "@": a ticket is added once its lines are written.
    QString DibalTicketList;
    // After a save: the type-5 items the stored invoice's lines took marked with its number.
    void markScaleTickets(qint64 number);
    // The warehouse the scan rules give the goods for a quantity; nullopt when they stop.
    std::optional<int> scanWarehouse(int code, Money quantity);
    int appendGoodsLine(const NewGoodsLine &line);
    // The line's description: the short name (flag 265) and the goods code (flag 444) with the name.
    static QString goodsDescription(int code, const QString &name, const QString &shortName);

    // Truck strip BetonCar_pnl and the concrete waybill (sales/invoice/FactorFreight.cpp).
    QString Taf2D_edt, edtdriver, lbdName, edtCarNo, vaznmashinbabar = QStringLiteral("0"),
        vaznmashinbedonbar = QStringLiteral("0"), vaznkh_edi = QStringLiteral("0"), zarib = QStringLiteral("0"),
        edtHazRanande = QStringLiteral("0"), LMDLEDLabel1 = QStringLiteral("00000");
    QString Dsh, Dtaf;
    int lblnameranandehWidth = 300;
    void chhazenekerayeClick();
    void edtdriverExit();
    void edtCarNoExit();
    void vaznmashinbabarExit();
    void vaznkh_ediExit();
    static bool edtHazRanandeKeyPress(QChar key) { return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8); }
    void edtHazRanandeExit();
    void edtpompazExit();
    // Concrete trade: the truck strip and the waybill stored with the invoice in the save's
    // transaction, and filled back when a stored invoice opens (its `fact` row).
    bool storeWaybill(QSqlDatabase &db, qint64 n, QString *error);
    void openWaybill(const QSqlQuery &h);
    void ch_betonClick();
    void orderset();
    // Clearing for a new invoice: freight 0, no payee, no driver, the weights 0.
    void clearFreight();
    // The payee's boxes shown while a freight is owed.
    void showFreightPayee();
    bool ch_beton = false;
    QString AdresProje_EDT, edtslamp, edtVazn, edtsen, edtsimanVazn, edtnoesiman, edtfNoeSiman, edtafzodani,
        edtfafzodani, edtVazneriz, edtfVazneriz, edtvaznedorosht, edtfvaznedorosht, edtPageNo, ExitTimeMixer_EDT, time1,
        AbeMasrafi_EDT = QStringLiteral("0"), NoePopaj_EDT, edtpompaz, lbpompaz, edtHazPom = QStringLiteral("0"),
        vaznmakh = QStringLiteral("1");
    int rgnoesefaresh = 0, rgSharayet = 0, rgRade = 0;
    bool Pompazh_hazine_ch = false;
    QString noww = QStringLiteral("0"), pre = QStringLiteral("0"), summ = QStringLiteral("0"), remain = QStringLiteral("0");
    // The factory pickers of the waybill's four producer boxes (tabaghe_1 ... tabaghe_4).
    void tabaghe_Click(int which);
    void tabaghe_1Click() { tabaghe_Click(1); }
    void tabaghe_2Click() { tabaghe_Click(2); }
    void tabaghe_3Click() { tabaghe_Click(3); }
    void tabaghe_4Click() { tabaghe_Click(4); }
    void betonChange() { test_save = false; }
    QStringList rgnoesefareshItems{QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("ج")};
    QStringList rgSharayetItems{QStringLiteral("ملايم"), QStringLiteral("متوسط"), QStringLiteral("شديد")};
    QStringList rgRadeItems{QStringLiteral("c50"), QStringLiteral("c45"), QStringLiteral("c40"), QStringLiteral("c35"),
                            QStringLiteral("c30"), QStringLiteral("c25"), QStringLiteral("c20"), QStringLiteral("هيچکدام")};

    // Card terminal of the payment panel (sales/saving/CardPayment.cpp): the terminal loaded from
    // cart_edt, the receipt number of the last exchange.
    CardTerminalSettings cardTerminal;
    QString codep;
    void cart_chClick();
    void cart_btnClick();
    void cart_edtExit();
    void edt_mab_kart_khanChange();
    // The card branch of the confirm: the exchange and its row in the settlement dialog; false
    // when it stopped (nothing recorded).
    bool payByCard();

    // The serial scale and the customer display while the invoice is the active window
    // (sales/invoice/entry/FactorDevices.cpp): ComPort reads the scale, ComPort_out writes the
    // display; the one-second timer Timer1 reopens an open scale port.
    void FormActivate();
    void FormDeactivate();
    void ComPortRxChar();
    void ComPortError();
    void ComPortAfterClose();
    void gabelpardakhtChange();
    void Timer1Timer();
    // The display's text for the payable shown, when the display is on and its port open.
    void sendCustomerDisplay();
    QSerialPort *ComPort() const { return comPort_.get(); }
    QSerialPort *ComPort_out() const { return comPortOut_.get(); }
    // The folder of the settings files (data1 of the installation unless a test names another).
    QString devicesFolder;

    // Currency (sales/invoice/trade/FactorCurrency.cpp).
    QString MablaghDolar_EDT = QStringLiteral("0"), Label20;
    // The currencies (definearz) and the current one; the rate handed to the line editors.
    struct Currency {
        int id = 0;
        QString name, rate, sign;
    };
    QList<Currency> ArzList_qry;
    int arzRow = 0;
    QString ArzToRial;
    void loadCurrencies();
    void CheckBox1Click();
    void ArzList_dscDataChange();
    void MablaghDolar_EDTExit();
    void daryaftArz_btnClick();
    // The saved invoice's currency transfer in the transfer editor: its stored one, else a new
    // one from the buyer into a cash box.
    void openCurrencyReceipt();

signals:
    void changed();          // the header or the lines changed: the view refreshes
    void finished(int result);

private:
    friend class TfactorForm;
    bool makeInvoiceTables();
    // A header amount as typed or shown ("1,200"); 0 for empty or not a number.
    static Money amountOf(const QString &text);
    static QString grouped(Money m);
    void audit(int code, const QString &text = QString());
    bool formPanelEnabled() const { return enabled(QStringLiteral("Form_pnl")); }
    void setNumberFromSeries(const QString &prefix, qint64 counter);
    bool refuseFullSeries(qint64 counter);
    void openStored(qint64 number);
    void arrow(bool up);
    void loadCredit();
    void lastInvoice();
    void marketerFromLines(Money sum);
    bool keepMark_ = false;   // an open in progress keeps the mark it took first
    std::unique_ptr<TparHost> settlementHost_;
    // The invoice's own settlement dialog, its host this invoice.
    QPointer<Tpar> par_;
    // What a numbered step of a long action (save, delete, open, barcode entry) says: it goes on,
    // or it stops the action with a notice (none when the user said no or the step told the user
    // itself), marking the outcome an error and focusing a control where it says so. A kind
    // below 0 is the plain warning box.
    struct Refusal {
        bool stops = false;
        QString text{};
        int kind = 1;
        bool setsError = false;
        QString focusOn{};
        static Refusal goOn() { return {}; }
        static Refusal stop(const QString &text = {}, int kind = 1, bool setsError = false, const QString &focusOn = {})
        {
            return {true, text, kind, setsError, focusOn};
        }
    };
    // Says what a stopping step's refusal says; false, for the action to return.
    bool refuse(const Refusal &r);

    // The numbered steps of a delete (sales/invoice/FactorDelete.cpp): Button1Click runs them in
    // order and stops at the first refusal.
    struct DeleteRun;
    Refusal deleteOpened(DeleteRun &run);
    Refusal deleteStoredRows(DeleteRun &run);
    Refusal deleteLinkedDocuments(DeleteRun &run);
    Refusal deleteConfirmed(DeleteRun &run);
    Refusal deleteSaved(DeleteRun &run);
    Refusal deleteOutsideVoucher(DeleteRun &run);
    Refusal deleteInOneTransaction(DeleteRun &run);
    Refusal deleteLinks(DeleteRun &run);
    void deleteShown(DeleteRun &run);

    // The numbered steps of an open (sales/invoice/FactorOpening.cpp): OpenFact runs them in
    // order and stops at the first refusal.
    struct OpenRun;
    Refusal openMarked(OpenRun &run);
    Refusal openHeader(OpenRun &run);
    Refusal openLines(OpenRun &run);
    Refusal openNumber(OpenRun &run);
    Refusal openHeaderFields(OpenRun &run);
    Refusal openLedgerLines(OpenRun &run);
    Refusal openSaveButton(OpenRun &run);
    Refusal openMarketers(OpenRun &run);
    Refusal openTotals(OpenRun &run);
    Refusal openBuyer(OpenRun &run);
    Refusal openLineTables(OpenRun &run);
    void openShown(OpenRun &run);

    // The steps of a barcode entry (sales/invoice/entry/BarcodeEntry.cpp): sabtbarcode runs them
    // in order and stops at the first refusal; the last writes the line.
    struct BarcodeRun;
    Refusal barcodeBuyer(BarcodeRun &run);
    Refusal barcodeScale(BarcodeRun &run);
    Refusal barcodeGoods(BarcodeRun &run);
    Refusal barcodeWarehouse(BarcodeRun &run);
    Refusal barcodePrice(BarcodeRun &run);
    Refusal barcodeStock(BarcodeRun &run);
    void barcodeWritten(BarcodeRun &run);

    // The numbered steps of the save (sales/saving/InvoiceSave.cpp): save_fact runs the checks,
    // then the steps of the one transaction, and stops at the first refusal.
    struct SaveRun;
    Refusal saveInvoiceChecks(SaveRun &run);
    Refusal saveHeaderRefreshed(SaveRun &run);
    Refusal saveStockChecks(SaveRun &run);
    Refusal saveChequeChecks(SaveRun &run);
    Refusal saveCreditCeiling(SaveRun &run);
    Refusal saveHeaderChecks(SaveRun &run);
    Refusal saveMaterialValues(SaveRun &run);
    Refusal saveInOneTransaction(SaveRun &run);
    Refusal saveUnderLock(SaveRun &run);
    Refusal savePosting(SaveRun &run);
    Refusal saveFollowers(SaveRun &run);
    Refusal saveSerials(SaveRun &run);
    Refusal savePayments(SaveRun &run);
    Refusal saveProduction(SaveRun &run);
    Refusal saveDataSteps(SaveRun &run);
    Refusal saveProformaMarks(SaveRun &run);
    Refusal saveCommit(SaveRun &run);
    void saveShown(SaveRun &run);
    void loadVisitorPercent();

    bool created_ = false;
    std::unique_ptr<QSerialPort> comPort_, comPortOut_;
    std::unique_ptr<class ClockTimer> timer1_;
    QString rxBuffer_, lastWeight_;
    bool portError_ = false, is_first1 = true;
    QHash<QString, bool> shown_, enabled_, readOnly_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tfactor> factor;

// One declarative rule of the layout: a control shown (or enabled) when its condition holds.
struct LayoutRule {
    const char *control;
    enum What { Shown, Enabled, Editable } what;
    std::function<bool(const Tfactor &)> when;
};
