// The fast sales invoice's controller Tfactor_fast: the keyboard-driven window over the same
// invoice tables as the classic invoice (fact, facto, kol, kardex_an), its lines in the working
// table tmp_fast_fact_dtl written only by insert_fast_fact. It works with no window: a driver
// creates it, calls FormShow, cod_nExit, writes lines (btnsabtClick, taeedClick, ...), man_man and
// save_fact. Questions go through the message box; pickers through core/ui/Pickers.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "sales/fast/FastFigures.h"
#include "sales/lines/GoodsSearch.h"
#include "sales/fast/FastTables.h"
#include "treasury/cardpos/CardTerminal.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class Tpar;

class Tfactor_fast : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfactor_fast(QObject *parent = nullptr);
    ~Tfactor_fast() override;

    // Caller's fields: 0 ordinary, 1 the "show_Fact" command, 101 the "Fact" command (the buyer
    // code written before showing is kept); the invoice to load when shown.
    int show_test = 0;
    QString openFactNo;

    // The working tables, made by FormCreate; false when one failed (createError says why).
    bool created() const { return created_; }
    QString createError;

    // Life (sales/fast/factor_fast.cpp).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void clearfac();
    void BitBtn1Click();
    bool FormCloseQuery();
    void FormClose();
    // Set by the window when it shows: the main window counted it among its open invoices.
    bool countedOpen = false;
    void BitBtn5Click();
    // The touch panel's pages: one per group of tbl_lamsi_group_show, its goods as buttons.
    struct TouchButton {
        int code = 0;
        QString caption;   // name, a line break, the level-1 price grouped
        int left = 0, top = 0;
    };
    struct TouchPage {
        int group = 0;
        QString name;
        QList<TouchButton> buttons;
    };
    QList<TouchPage> touchPages;
    void load_setting();
    // Lbl_Last_mab: the amount of the last saved invoice.
    void get_last_factor_mab();

    // Keys (sales/fast/FastKeys.cpp): the form sees every key first. True when the key was one of
    // the form's; `keypad` marks the numeric pad's keys.
    bool FormKeyDown(int key, bool keypad, bool ctrl = false);
    bool chek_key(int key, bool keypad);
    bool UnhandledKey = false;
    // A focus move the key asked for, in tab order (-1 back, 1 on); the view applies it and clears it.
    int focusStep = 0;
    // The goods search grid's current goods, which Enter takes.
    int searchCurrent = 0;
    // F11 and F12 on an empty invoice: the next free number after the highest stored one, or the
    // lowest free one (`lowest`); unset, the user is told they are not offered yet.
    static inline std::function<void(Tfactor_fast &, bool lowest)> freeNumber;

    // Numbers and series (sales/fast/FastNumbering.cpp).
    void addnumfactor(qint64 start);
    // Fills the series boxes and the number; `at` is "create", "open" or "new".
    void seriesNumbering(const QString &at);
    void plainNumbering(bool newInvoice);
    void calcNumfact();
    void Shseri_edtExit();
    void seri_edtExit();
    void seri_edtChange() { test_save = false; }
    // False when the number may not be used (not a number, a deleted invoice's).
    bool numfactorExit();
    bool OpenWithoutAsking = false;
    // Loads the saved invoice `number` through the browser's gotofac1; false (told) when it is
    // not stored.
    bool openStored(qint64 number);

    // Buyer and header (sales/fast/FastBuyer.cpp).
    void cod_nExit();
    void cod_nChange() { test_save = false; }
    void l_nClick();
    bool edit_dateExit();
    void edit_dateChange() { test_save = false; }
    void sharhExit();
    void sharhChange() { test_save = false, change_numfact = true; }
    QStringList sharhItems;

    // Totals, balance and receipts (sales/fast/FastTotals.cpp).
    void man_man();
    void man_mah();
    void open_chek();
    void s_chekClick();
    void CH1Click();
    void dar_nExit();
    void Coffer_edtExit();
    void Coffer_btnClick();
    void edtkerayeExit();
    void chhazenekerayeClick() { man_man(); }
    void edtcodranandeExit();
    void spranandehClick();
    void ch2Click();
    void l_n1Click();
    void Edit5Exit();
    Tpar *settlement() const;

    // Goods lines (sales/fast/FastLines.cpp).
    void EDTCODExit();
    void fill_gey(int code);
    void edtgeyChange();
    void GroupGoodsClick(int code, const QString &name);
    void cxButton1Click(int code);
    void keypadDigit(int digit);
    void SpeedButton25Click();
    void SearchKala();
    void SearchKala_EDTChange();
    void choose_searched(int code);
    void Speed15Click();
    // The line editor (panel_kala) on the current grid line (idkey, 0 for a new line).
    void openLineEditor(int idkey);
    void cod_kExit();
    void sabt_kala();
    // The hint of the buyer's last purchase of the edited goods (flag 147: its price offered).
    void ShowLastSaleToBuyer();
    // Whether the edited line produces its goods at sale: its goods' first formula, with flag 148.
    void TolidDef();
    void l_kClick();
    void megExit();
    void gey_Change();
    void edtcodanbarExit();
    void anClick();
    void taeedClick();
    void Save_KalaGey();
    void BitBtn13Click();
    // Removing a line of the grid (Delete in the grid).
    void deleteLine(int idkey);
    void SpinButton2DownClick();
    void SpinButton2UpClick();

    // Save (sales/fast/FastSave.cpp).
    void BitBtn2Click();
    void sabtfactorres();
    bool save_fact();
    void btnsabtClick();
    void BitBtn3Click();
    // The payment panel's register: a card payment first when "کارت خوان" is chosen (into the
    // settlement rows as a transfer numbered with the trace), then the save once nothing remains.
    void sabtClick();
    // The quick card payment of the whole remainder on the default terminal (setting 10), then
    // the save, the prints and a new invoice as the settings say; the F10 buttons print layout 5 too.
    void CardPayAndFinish(bool printLayout5);
    void BitBtn17Click();
    // The fast invoice's print of a layout on a printer (index); unset, nothing is printed and the
    // print question is not asked.
    static inline std::function<void(Tfactor_fast &, int layout, int printer)> printFast;
    void exitpnlClick();
    // The payment panel's card reader: this computer's active terminal enables the choice.
    void pnlparEnter();
    void rbsandogClick() { chosenPayment(rbsandog); }
    void rbpeykClick() { chosenPayment(rbpeyk); }
    void cart_chClick();
    void cart_btnClick();
    void cart_edtExit();
    void edt_mab_kart_khanChange();
    QString edt_mab_kart_khanMouseMove() const;
    // The bank choice (offered with setting 553): a transfer of the remainder numbered with the invoice.
    void bank_chClick() { chosenPayment(bank_ch); }
    void bank_btnClick();
    void bank_edtExit();
    bool bank_ch = false;
    QString bank_edt, bank_lbl;
    bool cart_ch = false;
    QString cart_edt, cart_lbl, edt_mab_kart_khan = QStringLiteral("0");
    int bankid = 0, port = 0;
    CardTerminalSettings cardTerminal;
    // The line table written through insert_fast_fact: the whole record, which keeps the inputs a
    // caller does not set. -1 when the call failed (told).
    int insertLine(const FastTables::LineCall &call);
    FastTables::LineCall lastLineCall;
    // A save in progress: after the number is taken and before anything is written (a test's
    // second workstation acts there).
    static inline std::function<void(qint64 number)> afterNumberTaken;
    // A save just committed, before its notices (the save's bench stops its clock there).
    static inline std::function<void()> afterCommit;

    // The header's controls as they show.
    QString cod_n, n_dar, edittel, editadress, adres2, Personel, lblsath, lblakhrainfactor, AellehShakhs_EDT;
    QString numfactor, Shseri_edt, seri_edt, numfactorold, edit_date, Edit3, hotel_paziresh_edt, sharh;
    QString Barcode, PerCode_EDT, time_lbl1, Lbl_Last_mab, lbl_numfact_temp;
    bool ch2 = false;
    QString Edit5, label1, Edit6 = QStringLiteral("0");
    // Totals.
    QString mabkol = QStringLiteral("0"), takhfif = QStringLiteral("0"), takhfif_dar = QStringLiteral("0"),
            khales = QStringLiteral("0"), man = QStringLiteral("0"), mah, edtkeraye = QStringLiteral("0"),
            gabelpardakht = QStringLiteral("0"), mah_g, g_d = QStringLiteral("0"), mand = QStringLiteral("0"), manh,
            avarez = QStringLiteral("0"), dar_n = QStringLiteral("0"), m_chek = QStringLiteral("0"), Panel18 = QStringLiteral("0");
    bool CH1 = false, chhazenekeraye = false;
    QString edtcodranande, lblnameranandeh, Coffer_edt, Coffer_lbl;
    // Quick line.
    QString EDTCOD, edtmeg, edtgey, lblnamekala, lblghaza;
    QStringList edtgeyItems;
    int edtgeyIndex = 0;
    // The line editor panel_kala.
    QString cod_k, n_k, meg, gey_, Panel44, edtcodanbar, nameanbar, Edit13, edtvizitor, Edttakhfifforosh,
        Edttakhfifforosh_, edtmodat, Label14, Label15;
    // The buyer's last purchase of the edited goods: its date, price and discount.
    QString Label16;
    QStringList gey_Items;
    int gey_Index = 0;
    bool chtolid = false;
    bool EditorNewRow = true;
    int editorLine = 0;         // the grid line the editor rewrites
    // The goods search panel.
    QString SearchKala_EDT;
    using SearchedGoods = GoodsSearch::Found;
    QList<SearchedGoods> searched;
    // The payment panel's choice: "دريافت صندوق" (rbsandog), the courier's account (rbpeyk).
    bool rbsandog = true, rbpeyk = false;
    // "ثبت در حساب مشتري": shown while setting 597 is on; nothing comes into the cash box.
    bool rbmoshtari = false;
    void rbmoshtariClick() { chosenPayment(rbmoshtari); }

    // State.
    bool test_save = true;
    bool change_numfact = false;
    bool va1 = false;
    // Opened from the browser.
    bool selected = false;
    bool Calculate = false;
    QString X, temp;
    int index = 0;              // the quick line's price level, 1-based (0: level 1)
    int BuyerPriceLevel = 0;
    int ProductionDocNo = 0;
    int HeldInvoiceNo = 0;
    QString seri_name;
    int coffercode = 0, CofferTaf2 = 0;
    QString CofferTaf2Text;
    bool Error = false, err = false;
    int objTaf2 = 0;
    QString khales_str;
    // The grid's current line (its idkey; 0 for the new-line row).
    int currentLine = 0;

    // Controls by name: shown, enabled; captions. The view follows them.
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    bool readOnly(const QString &control) const { return readOnly_.value(control, false); }
    void setReadOnly(const QString &control, bool on) { readOnly_[control] = on; }
    QString caption(const QString &control) const { return captions_.value(control); }
    void setCaption(const QString &control, const QString &text) { captions_[control] = text; }
    // The control that has the focus (the view writes it before each step).
    QString focused;
    void focus(const QString &control);

    // Saved number of the invoice shown (0 when not a number); whether it is stored yet.
    qint64 number() const;
    bool isStored() const;
    // Whether the invoice has lines.
    int lineCount() const;
    // The window closes (Esc or the exit button); the view follows.
    bool closed = false;

signals:
    void changed();

private:
    struct SaveRun;
    struct Refusal {
        bool stops = false;
        QString text{};
        int kind = 1;
        QString focusOn{};
        static Refusal goOn() { return {}; }
        static Refusal stop(const QString &text = {}, int kind = 1, const QString &focusOn = {})
        {
            return {true, text, kind, focusOn};
        }
    };
    bool refuse(const Refusal &r);
    void paymentChoiceShown();
    // The panel's five choices are one group: the one chosen clears the others.
    void chosenPayment(bool &choice);
    // The card payment of the panel; true when nothing remains and the invoice is to be saved.
    bool payByCard();
    // `amountText` through the terminal, recorded as a transfer row of the settlement numbered with
    // the trace; false when the payment stopped or its row was refused.
    bool takeCardPayment(const QString &amountText);
    // The totals' inputs as the boxes stand.
    FastFigures::Inputs figureInputs() const;
    // The bank transfer of the remainder (setting 553); false when its row was refused.
    bool payByBank();
    // The cash received as the cash-box or buyer's-account choice of the panel settles it.
    void cashFromChoice();
    Refusal saveHeld(SaveRun &run);
    Refusal saveDate(SaveRun &run);
    Refusal saveFieldsLeft(SaveRun &run);
    Refusal saveBuyer(SaveRun &run);
    Refusal saveMarketer(SaveRun &run);
    Refusal saveLines(SaveRun &run);
    Refusal saveCashBox(SaveRun &run);
    Refusal saveCredit(SaveRun &run);
    Refusal saveAdditions(SaveRun &run);
    Refusal saveInOneTransaction(SaveRun &run);
    void saveShown(SaveRun &run);
    bool saveAllowed() const { return enabled(QStringLiteral("BitBtn2")); }
    // Yes 6, No 7, Cancel 2: the question before a new invoice, a close or the browser.
    int askSave() const;
    // The default buyer of a new invoice: the user's own (flag 724), else setting 32.
    void defaultBuyer();
    // seri_edt and numfactor from the next counter of the series (the counter alone without a prefix).
    void numberFromPrefix(const QString &prefix);
    void applyLayout();
    bool enterKey();
    // The exit step of a control the keys left.
    void runExit(const QString &control);
    void firstShown(std::initializer_list<const char *> controls);
    void F10Sequence();
    void startFocus();
    void refreshTotalsAfterLine();
    // The user's own cash box (his detail-2 of login) into the cash-box boxes; false without one.
    bool presetOwnCashBox();
    // A person's code box and its name label (courier, marketer): the name of a known person,
    // both emptied for 0, letters or an unknown code (told). True for a known person.
    bool personBox(QString &code, QString &name);
    void audit(int code, const QString &text = {});
    bool stockRefuses(int goods, double quantity);
    int lineWarehouse() const;
    QList<int> groupGoods(int group) const;
    bool created_ = false;
    QPointer<Tpar> par_;
    QHash<QString, bool> shown_, enabled_, readOnly_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tfactor_fast> factor_fast;
