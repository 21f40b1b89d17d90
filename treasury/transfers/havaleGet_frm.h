// The transfer voucher editor ThavaleGet_frm ("صدور حواله"): the two sides (person, bank, cash
// box, income or expense), their detail-2 and subsidiary accounts, balances and last transfers,
// the amount, a bank payer's fee, the description, the currency rows, the input checks and the
// save. Opened by the voucher list, by the invoices' currency receipt and payment and run unseen
// by the list's re-save; it works with no window and ThavaleGet_frmForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/transfers/TransferStore.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class ThavaleGet_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit ThavaleGet_frm(QObject *parent = nullptr);

    // ---- the opener's state
    bool ISNew = true;
    int n_sanad = 0;      // the voucher's code for the credit check of an existing voucher
    int show_test = 0;    // 0 the list, 1 sales invoice, 2 purchase invoice, 3 the list's re-save
    bool status1 = false;
    int numfact = 0;
    int code = 0;         // the stored voucher, 0 before the first save
    QString numsanad{};
    bool saveEnabled = true;
    bool contractLocked = false;   // the hall contract's list fixed the receiver on expense

    // ---- the window's boxes
    QString edit_date1{}, lbl_Code_havale = QStringLiteral("ثبت نشده");
    int ComboBox1 = 0, Daryaft_CMB = 0;   // side kinds: 0 person, 1 bank, 2 cash box, 3 income / expense
    QString codp{}, codd{}, Coffer_edt{}, Coffer_edt1{}, name_Par_lbl{}, name_Dar_lbl{};
    QString eptaf2{}, edtaf2{}, taf2dara_edt{}, taf2hazen_edt{}, taf2daralbl_lbl{}, taf2hazenlbl_lbl{};
    QString edtKol = QStringLiteral("0"), edtMoein = QStringLiteral("0"), lbMoeinName{};
    QString edtkolbed = QStringLiteral("0"), edtmoeinbed = QStringLiteral("0"), lbMoeinNamebed{};
    QString man_pay_lbl{}, mah_pay_lbl{}, man_pay_with_current_lbl{}, mah_pay_with_current_lbl{};
    QString man_dar_lbl{}, mah_dar_lbl{}, man_Dar_with_current_lbl{}, mah_Dar_with_current_lbl{};
    QString Last_record_par_lbl{}, Last_record_dar_lbl{};
    QString mab = QStringLiteral("0"), Label1{}, Karmozd = QStringLiteral("0"), sharh{}, Num_Contract_EDT{};
    bool CheckBox2 = false;   // "ارزي"
    bool DefArz = false;

    // ---- ids the look-ups found
    int CofferTaf2 = 0, CofferTaf21 = 0, objTaf2p = 0, objTaf2d = 0, cotaf2dara = 0, cotaf2hazn = 0;
    int idkol = 0, idmoein = 0, idkolbed = 0, idmoeinbed = 0;

    // ---- the currency rows (tmp_arzlist)
    struct ArzRow {
        int id = 0, idArz = 0;
        QString name{}, count = QStringLiteral("0"), price{}, relative{};
    };
    QList<ArzRow> arz{};
    void CreateArz();
    bool ArzList_edit(int voucher);
    void CheckBox2Click();
    // A count or a rate typed into row `r`; the rate asks whether the currency's stored rate changes.
    void setArzCount(int r, const QString &text);
    void setArzPrice(int r, const QString &text);
    void ArzUpdate_btnClick();
    static QString relativePrice(const QString &rate);
    bool currencyAllowed() const;
    void ComboBox1Exit();
    void Daryaft_CMBExit() { ComboBox1Exit(); }
    // The conversion panel between two cash boxes: "تبديل از" and "تبديل به" over the base
    // currency's name and then every currency; the chosen currencies' ids (empty for the base
    // currency) narrow the grid to their rows. The save reads every row all the same.
    QStringList convertItems{};
    int cmb_az = 0, cmb_b = 0;
    QString nameaz{}, nameb{};
    int loadedAz = 0, loadedB = 0;   // the currencies of a stored voucher's payer and receiver cash lines
    bool conversionShown() const;
    void cmb_azExit() { conversionExit(true); }
    void cmb_bExit() { conversionExit(false); }
    // Whether the grid shows currency row `r`.
    bool arzRowShown(int r) const;

    QString focused{};
    bool closed = false, accepted = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    void FormShow();
    void ComboBox1Change();
    void Daryaft_CMBChange();
    void codpExit();
    void coddExit();
    void Coffer_edtExit();
    void Coffer_edt1Exit();
    void eptaf2Exit();
    void edtaf2Exit();
    // The detail-2 pickers: "+" on a person's detail-2 box, the panels' buttons (and "+") for
    // the person, income or expense of the side.
    void eptaf2Pick() { detail2Pick(true); }
    void edtaf2Pick() { detail2Pick(false); }
    void taf2Par_btnClick() { detail2Pick(true); }
    void taf2hazen_btnClick() { detail2Pick(false); }
    // The picker a letter typed into a side's code box searches with: persons, incomes or
    // expenses; -1 (the letter dropped) for a bank or a cash box.
    int codeSearchKind(bool payer) const;
    void mabChange();
    void mabExit();
    void KarmozdChange();
    bool edit_date1Exit();
    void codpPick();
    void coddPick();
    void Coffer_btnClick();
    void Coffer_btn1Click();
    void BitBtn4Click();   // "ثبت  F2"
    void BitBtn16Click() { closed = true; }
    // The account strips (general and subsidiary boxes) of a person side, and their picker.
    void edtKolExit() { accountExit(true, true); }
    void edtMoeinExit() { accountExit(true, false); }
    void edtkolbedExit() { accountExit(false, true); }
    void edtmoeinbedExit() { accountExit(false, false); }
    void BitBtn1Click() { accountPick(true); }
    void BitBtn2Click() { accountPick(false); }
    // The detail-2 account of an income payer or an expense receiver.
    void taf2dara_edtExit() { codeDetailExit(true); }
    void taf2hazen_edtExit() { codeDetailExit(false); }
    // The stored transfer descriptions, the classification picker and the save of a new one.
    QStringList sharhItems{};
    void SharhUpdate();
    void BitBtn10Click();
    void btnSaveSharhClick();

    // Empties the editor for a new voucher (the list's clearing routine).
    void clearForNew();
    // Fills the editor from a stored voucher (the list's loader).
    bool loadStored(int voucher);
    // The invoices' openers: "show_test" 1 (sales: customer pays into a cash box) or 2 (purchase:
    // a cash box pays the supplier), "numfact", "date", "person", and "voucher" when one is stored.
    void openFromInvoice(const QMap<QString, QString> &setup);

    void ShowPayerBalance();
    void ShowReceiverBalance();
    QString LastTransferText(bool payer) const;

private:
    void accountExit(bool payer, bool general);
    void accountPick(bool payer);
    void codeDetailExit(bool payer);
    void detail2Pick(bool payer);
    void conversionExit(bool from);
    void fillConversion();
    bool conversionFiltered_ = false;
    void sideChanged(bool payer);
    void sideExit(bool payer);
    void cashExit(bool payer);
    void personDetailExit(bool payer);
    void showBalance(bool payer);
    TransferStore::Side side(bool payer) const;
    bool check(const QString &text, int kind, const QString &field);
    bool writeArz();
    bool canIncome_ = false, canExpense_ = false, canEdit_ = false;
};

extern QPointer<ThavaleGet_frm> havaleGet_frm;
