// Tdar_s: the receipt voucher editor's controller (view: Tdar_sForm). It works with no window:
// the voucher list and other modules create it, set its link fields and controls, and call its
// methods in the order their documents need. Controls other modules read or write are fields;
// their shown and enabled state is a map the view follows. The header (payer, accounts, date,
// visitor, description, cash, discount, balances) is built here; the lines, save and load are
// later steps behind BitBtn2Click and gotodar.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "core/values/Money.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "treasury/received/vouchers/DarHeader.h"
#include "treasury/settlement/CardPayment.h"
#include "treasury/cardpos/CardTerminal.h"
#include "treasury/received/vouchers/DarLines.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <functional>

class TPosEventArgs;

class Tdar_s : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    // FormCreate: grid titles, dar_link 1, the description list.
    explicit Tdar_s(QObject *parent = nullptr);
    ~Tdar_s() override;

    // Opening and preparing.
    void FormShow();
    void ShowProc();
    void cls();
    void reset_chek();

    // Header entry.
    void cod_nExit();
    void etaf2Exit();
    void Percode_EDTExit();
    void edtKolChange();
    void edtKolExit();
    void edtMoeinExit();
    void mohasebemandeh();
    void MANDE();
    void gam_mab();
    void mabChange();
    void mabExit();
    void takhfifExit();
    // False (focus stays) when the date is refused.
    bool edit_date1Exit();
    // The keypad's "+" (true) or "-" in an amount box.
    void amountKey(QString &box, bool plus);
    void SharhUpdate();
    void btnSaveSharhClick();
    void BitBtn15Click();
    void BitBtn16Click();
    void BitBtn1Click();
    void BitBtn13Click();
    void Gardesh_BTNClick();
    void btnPicScanClick();
    void UpDown1UpClick();
    void UpDown1DownClick();

    // Saving, leaving, closing.
    void BitBtn2Click();
    void BitBtn7Click();
    void FormClose();
    // F2 to F12 and Esc as the form's key handler runs them; false for a key it does not use.
    bool FormKeyDown(int key);

    // Lines (cheques of either model, transfers, card-reader payments): grid edit_p.
    void BitBtn3Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn12Click();
    void BitBtn4Click();
    void BankUpdate();
    void insbankClick();
    void insshobeClick();
    void bankExit();
    void SHOBEExit();
    bool edit_date2Exit();
    void sabt_chek_new(int index);
    void open_chek();
    // The next free grid row after the class-model receipt's cheques (1 for none).
    int open_chek_new(int voucher);
    bool check_chek_new(int voucher);
    bool save_chek_new(int voucher);
    Money sum_lines_chek() const;
    // The lines' amounts: the transfer lines, or all the others.
    Money linesSum(bool transfers) const;
    Money sum_chek_new() const;
    // The grid row the open panel or dialog writes; the grid's current row.
    int dar_entry_row = 1;
    int edit_p_row = 1;
    static QString transferMark();   // "حوالــــه بانكـــي"
    static QString cardMark();       // "کارت خوان"
    // An amount box's text as an exact amount; 0 when it is not one.
    static Money amountOf(const QString &text);
    // Old-model cheque panel (Panel1).
    QString edit_date2{}, num_chek{}, num_h{}, bank{}, SHOBE{}, mab_1 = QStringLiteral("0"), Label4{}, sharh{}, saiad_number{},
                          keeping_Storage{}, nchek{};
    QStringList bankItems{}, shobeItems{};

    // Transfers (Panel01), cash destination, currency and card-reader payments.
    void BitBtn8Click();
    void BitBtn10Click();
    void BitBtn9Click();
    void cod_bExit();
    void BitBtn11Click();
    void sharhdExit();
    void BitBtn14Click();
    void SharhHavaDaryaftUpdate();
    void DarTYP_cmbChange();
    void Coffer_edtExit();
    void Coffer_btnClick();
    void etaf2dExit();
    void CheckBox1Click();
    void fill_arz();
    void Arz_CMBChange();
    void Arz_CMBExit();
    // False when the rate is refused (0 or below): the box gets the stored rate back.
    bool ArzToRialExit();
    void Dolar_Gey_EDTExit();
    void Button1Click();
    void AddCardKhanReceipt(const QString &receipt, const QString &cardReader, Money amount);
    void AddCardKhanLine(const TRecordSabt &record) { add_card_line(record); }
    void add_card_line(const TRecordSabt &record);
    void edit_card_line();
    void NFromBankKartKhanClick();
    void NFromDeviceKartKhanClick();
    void btn_cardKhanClick();
    // The card panel pnl_card_khan: a payment taken on a terminal (dar_s_transfers.cpp).
    // Leaving the code loads its terminal; false when there is none (told for a positive code).
    bool edt_cardKhanExit();
    // Ctrl with "=", or the numeric "+": the terminal picker. False for another key.
    bool edt_cardKhanKeyDown(int key, bool ctrl, bool keypad);
    void edt_mab_kart_khanChange();
    // The amount in Persian words, the amount box's hint.
    QString edt_mab_kart_khanMouseMove() const;
    void btn_SavePanelCardKhanClick();
    void btn_hidePanelCardKhanClick();
    // Kind 5's answer as its library hands it over.
    void PosInterface_PaymentResponse(const TPosEventArgs &e);
    QString edt_cardKhan = QStringLiteral("0"), edt_mab_kart_khan = QStringLiteral("0"), cart_lbl{}, cart_shobe_lbl{};
    CardTerminalSettings cardTerminal{};
    bool ReturnResponse__asanpardakht = false;
    int errorCode_result_asanpardakht = 0;
    QString ErrorMsg_result_asanpardakht{}, Stan_result_asanpardakht{};
    // The terminals' connections of the form: they stay open after a payment until the next.
    QTcpSocket tcp_mellat{}, IdTCPClient1{};
    QString edit_date3{}, num{}, cod_b{}, ns{}, sh{}, mab1 = QStringLiteral("0"), sharhd{};
    QStringList sharhdItems{};
    int DarTYP_cmb = 0;
    QString sandogh_lbl{}, etaf2d{}, stshd{}, sttafd{};
    QString Arz_CMB{}, ArzToRial = QStringLiteral("0"), Label140{}, Label90 = QStringLiteral("$"), Dolar_Gey_EDT = QStringLiteral("0");
    QStringList arzItems{};
    // The currency of the voucher selected in the list (0 for none).
    int listCurrency = 0;

    // Invoices the voucher settles (panel fact_pnl, grid over #tmp_fact_dar).
    void open_qry_fact();
    void numfact_edtChange();
    void numfact_edtExit();
    void Btn_SelectClick();
    void Add_fact();
    void Del_Fact();
    void create_str_fact();
    bool insert_tbl_fact_dar(int voucher, bool fromHeld);
    bool insert_fact(int voucher);
    // F11: the listed invoices' net into the open cheque or transfer amount, else the cash.
    void invoiceNetToAmount();
    // F12's first step (setting 527): the net into the open cheque or transfer panel, and the cash
    // amount set to the net less the transfer lines.
    void invoiceNetToPanels();
    Money invoicesNet() const;
    // #tmp_fact_dar as the grid shows it, and its current row.
    struct FactRow {
        int id_f = 0, numfact = 0, codename = 0;
        QString name_m{}, date1{};
        Money mabkol{}, takh{}, par{}, ezaf{};
    };
    QList<FactRow> Qry_Fact() const;
    int Qry_Fact_row = 0;
    QString numfact_edt = QStringLiteral("0"), kharidarN_lbl{}, dateN_lbl{}, mabN_lbl{}, takhn_lbl{}, khalesN_lbl{}, ezafatN_lbl{};
    bool value_chg = false;
    QString dar_fact_list{}, dar_fact_text{};

    // Link fields set by the openers.
    quint8 dar_mode = 0;
    int dar_link = 1;
    int dar_link_number = 0;
    QString dar_link_kind{};
    int dar_link_person = 0;
    int dar_link_taf2 = 0;
    QString dar_link_babat{};
    bool dar_key_other = false;

    // Editor state.
    bool va = false, test_save = true, Error = false, IsPrint = false, IsGes = false, IsGroupGes = false, IsPish = false,
         isfact = false, IsOrder = false, IsProject = false;
    QString gestGroup{};
    Money MinCost{}, CheckForPar{};
    int objTaf2 = 0, objTaf2d = 0, CofferTaf2 = 0;
    QString CofferTaf2Text{};
    int idmoein = 0, idkol = 0;
    quint8 mah_status = 0;
    int cnt = 0;
    int size = 792;
    TCheckque_daryafti_List Checkque_daryaftiObjectList{};
    QString sttaf{}, stsh{};

    // Controls.
    QString cod_n{}, n_dar{}, etaf2{}, babat{}, mab = QStringLiteral("0"), Label3{}, edtKol = QStringLiteral("0"),
                     edtMoein = QStringLiteral("0"), lbMoeinName{}, Label2{}, edit_date1{}, gamp = QStringLiteral("0"), g_fa{},
                     Panel26{}, pnltedad{}, takhfif = QStringLiteral("0"), sharhtakhfif{}, mah{}, man{}, manh{}, mand{},
                     Percode_EDT{}, PerCode_LBL{}, Num_edt{}, Coffer_edt{}, Coffer_lbl{};
    bool CheckBox1 = false;
    QStringList babatItems{};
    // Where the focus went last (a control's name), for the tests and the view.
    QString focused{};

    // Label2's text while the voucher is not stored.
    static QString notStoredText();

    DarHeader dar{};
    DarLines edit_p{};

    // The view follows the fields after each step.
    std::function<void()> refreshView{};

    // Save and load (dar_s_save.cpp, dar_s_load.cpp).
    // Loads a stored voucher into the editor; false when it is refused or not found.
    bool gotodar(int code);
    // The instalment form's panel a group receipt takes its date and line text from: the amount
    // panel (date and amount text) or the date panel (date only; empty: the voucher date).
    struct GesPanel {
        bool amountPanel = false;
        QString date{}, amount{};
    };
    GesPanel ges{};
    // 1 (OK) after a save; the view closes on finished.
    int ModalResult = 0;
    // Set by gotodar when the editor is to be shown (not for instalments, projects or prints).
    bool Visible = false;

signals:
    void finished(int result);

private:
    bool writeVoucher();
    // The numbered steps of the save's transaction (dar_s_save.cpp): writeVoucher runs them in
    // order and rolls back at the first refusal.
    struct WriteRun;
    struct WriteRefusal;
    // 1, 2: the stored row held, the header; the numbers of cheques and transfers held.
    WriteRefusal writeLocked(WriteRun &), writeHeader(WriteRun &), writeNumbersHeld(WriteRun &);
    // 3 to 9: cash and discount, instalments, old-model cheques taken off, the class-model receipt.
    WriteRefusal writeCash(WriteRun &), writeInstalments(WriteRun &), writeRemovedCheques(WriteRun &), writeClassCheques(WriteRun &);
    // 11 to 19: old-model cheques, transfers and card-reader receipts, the total.
    WriteRefusal writeOldCheques(WriteRun &), writeTransfers(WriteRun &), writeTotal(WriteRun &);
    // 25, 23, then the balances.
    WriteRefusal writeSettledInvoices(WriteRun &), writeAudit(WriteRun &), writeBalances(WriteRun &);
    bool lockVoucher(int code, int &storedPayer);
    void focus(const QString &control);
    void showPayerName() { n_dar = stsh + sttaf; }
    void registerPickerTargets();
    void panelsEnabled(bool on);
    int appendLine();
    void removeLastBlank();
    bool oldChequeDeletable(int num_ch);
    void clearFactLabels();
    int voucherNumber() const;
};

extern QPointer<Tdar_s> dar_s;

// The receipt voucher list the editor lives in.
#include "treasury/received/darlist/Tdar.h"
