// Thavp: the editor of one paid bank transfer (controller working unseen; view ThavpForm). It
// never writes the database: it checks what it holds and closes accepted, and its caller stores
// it. Callers, by HavpOpenMode: 1 the transfers list (new, edit), 5 the list's review, 2 and 4 a
// payment voucher (new and edited line), 3 the purchase payment dialog, 20 the account statement.
#pragma once

#include "treasury/common/TransferEditor.h"
#include "core/values/Money.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Tpar_s;
class Tp_chek;

enum class Tmode_x { other, UpdateHAV, InsertHAV };

class Thavp : public TTransferEditor {
    Q_OBJECT
public:
    explicit Thavp(QObject *parent = nullptr);
    ~Thavp() override;

    // Who opened the editor, and the purchase payment dialog's call and row.
    quint8 HavpOpenMode = 0;
    Tmode_x FormCall = Tmode_x::other;
    int Codex = 0;
    // The calling payment voucher (modes 2, 4) and purchase payment dialog (mode 3).
    QPointer<Tpar_s> voucher{};
    QPointer<Tp_chek> purchase{};

    void CLSform();
    void Frm_Show();
    void Coffer_rbtClick();
    void Coffer_edtExit();
    void bankP_edtExit();
    void cod_nExit();
    // Regroups the amount as typed; leaving it empty puts back 0.
    void mabChange();
    void mabExit();
    void karmozd_edtChange();
    void open_hav(int code);
    // On showing: Frm_Show, and in mode 20 the statement's transfer loaded afresh.
    void FormShown();
    // The account statement's drill-down, unseen: mode 20 and the transfer's code, then FormShown.
    void showFromStatement(int code);
    int StatementCode = 0;
    void BitBtn1Click();
    void BitBtn4Click();
    bool FormKeyDown(int key);
    // Pickers: persons (BitBtn5), banks (bankP_btn), cash boxes (Coffer_btn), payee detail-2.
    void BitBtn5Click();
    void bankP_btnClick();
    void Coffer_btnClick();

    // Working state.
    int CofferTaf2 = 0;
    QString CofferTaf2Text{};

    // Controls.
    QString karmozd_edt = QStringLiteral("0"), Coffer_edt{}, bank{}, bankP_edt{}, bank1{};
    bool Coffer_rbt = false, Bank_rbt = true;
    QString Coffer_lbl{}, bankPName_lbl{}, bankPHesab_lbl{}, haz_lbl{}, karmozd_lbl = QStringLiteral("مبلغ کارمزد"),
                     cod_nCaption = QStringLiteral("دريافت کننده"), bankCaption = QStringLiteral("بانک فرستنده");
    // After OK (accepted) or cancel the editor has closed.
    bool accepted = false;

    Money amount() const;
    Money fee() const;
    // The number shown in `code`; 0 while unsaved.
    int storedCode() const;
    // Shows a stored payee: a person (code 0 or more) resolved, or minus an expense code.
    void showPayee(int cod_p);

private:
    bool stop(const QString &text, int kind, const QString &control);
    void clearCoffer();
    bool checkSource();
    bool checkByMode();
    bool checkVoucherLine();
    bool checkPurchaseRow();
};

extern QPointer<Thavp> havp;
