// The person-group form: the tree of person groups with its edit panel, and the program-wide
// person-group picker (a modal result of 10 means a group was chosen: chosenCode()). Tgna is the
// controller and works with no window; TgnaForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "parties/PersonGroups.h"

#include <QList>
#include <QPointer>
#include <QString>

struct SubsidiaryAccount;

class Tgna : public TDocumentController {
    Q_OBJECT
public:
    explicit Tgna(QObject *parent = nullptr);

    // The modal result of a choice.
    static constexpr int kChosen = 10;
    // Where the view puts the focus after a step.
    enum class Field { None, Tree, Name, Moein };

    // Set by the caller before showing: 1 browses only; any other value lets the user choose.
    quint8 show_test = 0;
    // The group the tree stands on when shown; 0 for none.
    int LocateGroup = 0;
    // The group last opened for editing.
    int code = 0;
    // moe.code of the subsidiary account in the edit panel.
    int CodeMoin01 = 0;

    // The tree (qrygsh, by code) and the main-group choices of the panel (qrygsh_drp).
    QList<PersonGroupRow> qrygsh;
    QList<PersonGroupRow> qrygsh_drp;
    bool chooseEnabled = false;        // BitBtn4
    bool panelShown = false;           // Panel3
    bool accountEnabled = false;       // BitBtn8 and edtMoein
    // The panel's fields.
    QString ngkala;                    // name
    int dbcmbGroup = -1;               // the chosen main group's code; -1 none
    QString edtMoein;                  // the subsidiary number
    QString lbMoeinName;
    Field focus = Field::None;

    // The tree's current group, or null.
    const PersonGroupRow *current() const;
    void setCurrent(int groupCode);
    // The chosen group after a modal result of 10.
    int chosenCode() const { return current() ? current()->code : 0; }
    // The node caption: the name, ":" and the code.
    static QString namek(const PersonGroupRow &group);

    void FormShow();
    void BitBtn1Click();               // new
    void BitBtn2Click();               // edit
    void BitBtn6Click();               // save
    void BitBtn7Click();               // cancel
    void BitBtn3Click();               // delete
    // Choose: the form closes with kChosen; false while choosing is off.
    bool BitBtn4Click();
    // The account picker (BitBtn8, "+" or Ctrl+= in edtMoein).
    void BitBtn8Click();
    // Alt+L while the panel is open: the subsidiary account may change again.
    void unlockAccount();
    // What the account picker hands back.
    void setAccount(const SubsidiaryAccount &account);

signals:
    void changed();
    // The view closes with this result.
    void finished(int result);

private:
    void reload(int standOn);
    void openPanel();

    bool va = false;                   // a new group is being entered
    int codekol = 0;                   // ko.cod of the panel's account, where the picker opens
    int EditGroupCode = 0;             // the group in the panel; 0 for a new one
    int current_ = -1;
};

extern QPointer<Tgna> gna;
