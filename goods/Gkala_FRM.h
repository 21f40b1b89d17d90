// The goods-group form: the editor of the goods-group tree and the goods-group picker of the
// whole system (a modal result of 1 means a group was chosen; its code is then gkalaCode).
// TGkala_FRM is the controller and works with no window; TGkala_FRMForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "goods/GoodsGroupStore.h"

#include <QList>
#include <QPointer>
#include <QString>

struct SubsidiaryAccount;

class TGkala_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TGkala_FRM(QObject *parent = nullptr);

    // The sub-group restriction box of the last choice, offered again at the next one. Nothing else
    // in the program reads it yet; a choosing caller gets it with the chosen row.
    bool HasObjectGroupFilter = false;

    static constexpr int kChosen = 1;
    static constexpr int kClosed = 2;
    enum class Field { None, Tree, Account, Parent, Code, Name, Percent };

    // Set by the caller before showing.
    quint8 show_test = 0;             // 1 management: choosing is off
    bool unit3visibale = false;       // hides the sub-group restriction box
    bool HasPeriodFilter = false;     // hides it too
    int CODE = 0;                     // the group last saved
    QString FormCall;                 // reserved
    // The group the tree stands on when shown (the caller's current group), and the chosen one.
    int gkalaCode = 0;

    // What the view shows.
    QList<GoodsGroupRow> rows;        // the tree, by code
    bool chooseEnabled = false;
    bool filterBoxShown = false;
    bool filterBoxChecked = false;
    bool profitShown = false;         // setting 396
    bool scoreShown = false;          // flag 980
    bool siteShown = false;           // setting 650: the shop-code field
    bool sendShown = false;
    bool receiveShown = false;
    QString receiveCaption;
    // The panel.
    bool panelShown = false;
    bool codeEnabled = false;
    QList<GoodsGroupRow> parents;     // the main groups offered
    int parent = -1;                  // the chosen main group; -1 none
    QString edtMoein, moeinName, code, name, sharh, score, site, sood;
    Field focus = Field::None;

    const GoodsGroupRow *current() const;
    void setCurrent(int groupCode);
    // The node caption: the name, ":" and the code.
    static QString namek(const GoodsGroupRow &group);

    void FormShow();
    void newGroup();                  // F2 while the panel is closed
    void editGroup();                 // F4
    void deleteGroup();               // F5, Delete
    void save();                      // F2 in the panel
    void cancel();                    // Esc in the panel
    // The picker's result; false in management mode or while the panel is open.
    bool choose();
    void close();
    // The first group whose name begins with the text (letter case and the two forms of yeh and
    // kaf alike); an empty text goes to the first group.
    void search(const QString &text);
    // The account picker (its button, or the keypad "+" in the account field).
    void pickAccount();
    void setAccount(const SubsidiaryAccount &account);
    // The percent field's check, also run when the field is left: false after the warning.
    bool checkPercent();

signals:
    void changed();
    // The view closes with this result.
    void finished(int result);

private:
    void reload(int standOn);
    void stop(const QString &text, int kind, Field field);

    bool va = false;                  // the panel adds a group
    int editedCode = -1;
    int idmoein = 0;
    int codekol = 0;
};

extern QPointer<TGkala_FRM> Gkala_FRM;
