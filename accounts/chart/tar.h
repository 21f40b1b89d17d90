// The chart window (caption "تعريف كدهاي حسابداري", global `tar`): groups, general, subsidiary,
// detail and second-level accounts as five lists that follow one another, with search, keys and
// the select operation by caller mode and picker code. It is the chart editor of the main window
// and the program's account picker. Ttar is the controller; TtarForm its view.
// Writes into a caller go through the picker targets: codes 4 and 7 into the target
// tarTarget(code), mode 2 into the voucher line target kTarVoucherLineTarget, whose row reader
// gets the line's columns to set (absent columns stay as they were) and whose exit handler runs
// the voucher grid's column-enter handling.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"
#include "core/ui/GridSort.h"
#include "core/ui/Pickers.h"
#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <array>

namespace report { class ListReport; class Report; }
class QComboBox;
class QFrame;
class TFrm_SabtHesabhayKol;
class TFrm_SabtMoein;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

inline constexpr int tarTarget(int pickerCode) { return PickKind::Account * 100 + pickerCode; }
inline constexpr int kTarVoucherLineTarget = PickKind::Account * 100 + 99;

class Ttar : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttar(QObject *parent = nullptr);
    ~Ttar() override;

    // The caller mode: one for the unit, not per window; 0 whenever a window is created.
    quint8 TarCallerMode = 0;

    enum List { Groups = 0, General, Subsidiary, Detail, SecondLevel };
    static constexpr int kLists = 5;
    enum SearchKind { ByCode = 0, ByName = 1 };

    // Inputs.
    quint8 show_test1 = 0;
    int LocateCodeKol = 0;
    int codeGhesab = 0;
    int codeKolBazargani = 0, CodemoinBazargani = 0, codeTaf1Bazargani = 0, CodeTaf2Bazargani = 0;
    // Outputs of picker code 10.
    QString codekol, nameKol, codemoein, Namemoein;
    int idmoein = 0, idkol = 0;
    bool Taf2Shenavar = false;
    // The select buttons: shown in modes 2 and 6; disabled by the main window's action.
    bool taeedVisible = false;
    bool taeedEnabled = true;
    // A subsidiary picker hides the detail and second-level lists.
    bool detailsShown = true;
    void hideDetails() { detailsShown = false; }

    // On show: the lists, positions by picker code and mode.
    void FormShow();

    const QList<QVariantMap> &rows(List list) const { return lists_[list].rows; }
    int currentRow(List list) const { return lists_[list].current; }
    const QVariantMap *current(List list) const;
    void setCurrentRow(List list, int row);
    // Positions a list on the row whose `column` equals `value`; false when there is none.
    bool locate(List list, const QString &column, const QVariant &value);

    void setSearchKind(List list, int kind);
    int searchKind(List list) const { return lists_[list].searchKind; }
    void setSearchText(List list, const QString &text);
    QString searchText(List list) const { return lists_[list].search; }
    // A column title clicked (0 number, 1 name): descending, ascending, the list's own order.
    void sortBy(List list, int column);
    // A list sorted by the grid's keys (its number 0, its name 1), the first deciding.
    void sortByKeys(List list, const QList<TSortKey> &keys);

    // The list that has the focus (a list or its search edit).
    List focused = General;

    // Select (also a double click in any list and the second select button).
    void taeedClick();
    // Closing the window: the mode decides what follows.
    void closeWindow();

    // The commands of the general and subsidiary lists: new, change, remove. Each returns at once
    // in a read-only fiscal year. The editors they make belong to this window and go when they
    // close; the view shows them (the new ones modally).
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    // The same on the detail and second-level lists; their editors are shown modally and the
    // list is read again after a save.
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    // The code lists of the print choice: 0 general, 1 subsidiary, 2 detail and 3 second-level
    // accounts, each the list as shown. False (nothing to print) for an empty list and for the
    // banded reports of items 4 to 7.
    static bool codeListBuilt(int item) { return item >= 0 && item <= 3; }
    bool codeList(int item, report::ListReport &out) const;
    // The banded reports of items 4 to 7 over the general list as shown: 4 every level, 5 general
    // and subsidiary accounts, 6 down to the detail accounts, 7 every level; `printed` item 4 is
    // the printed chart. False (nothing to print) when the general list is empty.
    static bool chartReportBuilt(int item) { return item >= 4 && item <= 7; }
    bool chartReport(int item, bool printed, report::Report &out) const;
    // Their built-in designs in the report catalogue.
    static void registerChartReports();
    // Whether a list has its commands (the group list has none).
    static bool hasCommands(List list) { return list != Groups; }

signals:
    void generalEditorOpened(TFrm_SabtHesabhayKol *editor, bool modal);
    void subsidiaryEditorOpened(TFrm_SabtMoein *editor, bool modal);
    void rowsChanged();
    void focusList(int list);
    // The view closes with this result (1 OK), or hides (-1).
    void finished(int result);

private:
    struct ListState {
        QList<QVariantMap> all, rows;
        int current = -1;
        int searchKind = ByName;
        QString search;
        int sortColumn = -1;
        bool sortDescending = false;
        QList<TSortKey> keys;
    };
    void loadGroups();
    void loadSecondLevel();
    // Reads the general (`ko1`) or subsidiary (`moe1`) list again; the lists below follow.
    void reopen(List list);
    void watch(TFrm_SabtHesabhayKol *editor);
    void watch(TFrm_SabtMoein *editor);
    // The detail groups a new or changed detail account may take here.
    QList<std::pair<int, QString>> detailGroupsHere() const;
    void tellAll(const ServiceOutcome &outcome) const;
    // Rebuilds the lists from `list` down.
    void follow(List list);
    void rebuild(List list);
    void applySearch(List list);
    QVariantMap voucherLine() const;
    std::array<ListState, kLists> lists_;
    QList<QVariantMap> generalAll_, secondAll_;
    bool closed_ = false;
};

extern QPointer<Ttar> tar;

class TtarForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TtarForm(Ttar &controller, QWidget *parent = nullptr);
    Ttar &controller;

    struct ListView {
        QFrame *panel = nullptr;
        QComboBox *kind = nullptr;
        QLineEdit *search = nullptr;
        QTableWidget *grid = nullptr;
        QLabel *footer = nullptr;
        QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    };
    std::array<ListView, Ttar::kLists> lists;
    QPushButton *btnExit = nullptr, *btnPrint = nullptr, *btnTurnover = nullptr, *btnPreview = nullptr;
    QComboBox *printChoice = nullptr;
    QPushButton *taeed = nullptr, *BitBtn12 = nullptr;

    void FormShow() override;

protected:
    void done(int result) override;

private:
    void showRows(Ttar::List list);
    void showAll();
    void colour(Ttar::List list, bool focusedNow);
    void bindCommands(Ttar::List list);
    void showEditor(TFirstForm *editor, bool modal);
};
