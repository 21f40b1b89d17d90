// TPosfrm ("کارت خوان ها"): the card-reader terminals of the workstations (postb) with their kind,
// how they are reached and the bank account receiving their payments, and on a second tab the card
// readers' bank accounts (bank_kardkhan). Opened from the ribbon as a settings window, and by other
// forms as the picker of a terminal or of a card-reader account. The controller works with no
// window; its view is TPosfrmForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <functional>

class TPosfrm : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit TPosfrm(QObject *parent = nullptr);
    ~TPosfrm() override;

    // Picker modes, set by the caller before the form shows: a terminal (the terminals tab's
    // select button enabled) or a card-reader account.
    bool terminalPicker = false;
    bool IsSelectedBankKartKhan = false;
    // What the picker chose: the terminal's mid, the account's Code.
    int selectedMid = 0, selectedCode = 0;

    enum Page { Terminals = 0, Accounts = 1 };
    int PageControl1 = Terminals;

    // Opening: the lists, the tabs by mode, the buttons by the user's flags 887 to 889.
    void FormShow();
    // Reopens the terminals list, limited to one computer's when a name is given.
    void forminit(const QString &computerName = {});
    void reloadAccounts(qint64 keepId = 0);

    // The tool bar, on the tab shown (F2 saves instead while the edit panel is open).
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSelectClick();
    void btnExitClick();
    // A double click in a list: select in either picker mode, otherwise edit.
    void gridDoubleClick();
    // Enter in a list selects while the terminal select button is enabled.
    void gridEnter();
    // "سطوح کارمزد": the fee bands' editor, built with its own work.
    void btnLevelsClick() {}

    // The edit panel.
    void btnSaveClick();
    void btnCancelClick();
    void cmb_gateChange();
    void edt_idbankExit();
    void btn_bankClick();
    void btnComputerNameClick();

    // The lists and their current rows (-1 for none).
    QSqlQueryModel terminals, accounts;
    int terminalRow = -1, accountRow = -1;
    static bool terminalColumnShown(int column);
    static bool accountColumnShown(int column);

    // Edit panel controls.
    QString edt_namesystem{}, edt_namecpos{}, edt_portno{}, edt_teminalNo{}, edt_idbank{}, lbl_bank{}, edt_version{}, edt_timeout{},
        edt_port_network{}, edt_ip1{}, edt_ip2{}, edt_ip3{}, edt_ip4{};
    bool chk_act = false;
    int cmb_gate = 0, cmb_speed = 0;
    QStringList gateItems{}, speedItems{};
    // Captions that follow the kind, and the network port's hint.
    QString lbl_namesystem{}, lbl_namecpos{}, portNetworkHint{};
    // The panel edits an existing terminal (else a new one).
    bool edited = false;
    int editedMid = 0;

    QString focused{};
    bool closed = false, accepted = false;
    std::function<void()> refreshView{};

private:
    bool panelOpen() const { return shown(QStringLiteral("pnlEdit")); }
    void openPanel(bool on);
    void clearPanel();
    int currentMid() const;
    qint64 currentAccountId() const;
    int currentAccountCode() const;
    bool refuse(const QString &text, const char *control);
    QString computerName_;
};

extern QPointer<TPosfrm> Posfrm;
