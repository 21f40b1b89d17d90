// The expense window Thazen ("هزينه ها"): every ledger line of account kind "h" with how it was
// paid, narrowed by group, code, dates, text and voucher kind; the entry editor (Panel1) for a new,
// reviewed or edited expense paid from a cash box or charged to a person; the delete; the prints,
// the statement of a code and the reports. The controller works with no window; ThazenForm is its
// view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"
#include "treasury/common/ControlStates.h"
#include "treasury/expenses/ExpenseEntry.h"
#include "treasury/expenses/ExpenseLines.h"
#include "treasury/expenses/ExpenseStore.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace report { class Report; }

class Thazen : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Thazen(QObject *parent = nullptr);
    ~Thazen() override;

    // ---- the list (sql1 and its filter)
    QList<ExpenseLine> lines{};
    QList<int> shownLines{};
    ExpenseLines::Model model{lines, shownLines};
    int row = -1;                         // the current line among the shown ones
    const ExpenseLine *current() const;
    void setCurrentRow(int r) { row = r; }
    bool locate(int num_kol);
    // Footers: the count, the sum of MabHazenFooter, the sum of the quantities.
    QString footerCount{}, footerSum{}, footerPercent{};

    // The groups (Moe_QUR) and the codes (qryhaze) grids.
    struct Group {
        int como = 0;
        QString sharh{};
        int code = 0;
    };
    QList<Group> groups{};
    int groupRow = 0;
    QList<ExpenseRow> allCodes{};
    QList<int> shownCodes{};
    int codeRow = 0;
    int currentCode() const;
    int currentGroup() const;
    void setGroupRow(int r);
    void setCodeRow(int r);

    // The search bar.
    int cmbFilter = 0;                    // "شرح", "نحوه پرداخت"
    QString edtsearch{};
    bool ch1 = false;                     // "محدوديت تاريخ"
    QString edit_date1{}, edit_date2{};
    bool CheckBox1 = false;               // "نمايش کدهاي منفي"
    int cmb_Just_sanad_hesabdari = 0;     // "همه گردش", "اسناد حسابداری", "بهغیر از اسناد حسابداری"
    // Sorting by a title click: descending, ascending, unsorted; the first of the keys.
    int sortColumn = -1;
    std::optional<Qt::SortOrder> sortOrder{};
    QList<TSortKey> sortKeys{};

    // ---- the entry editor (Panel1)
    bool panelShown = false;
    int va = 0;                           // 1 new, 0 edit or review
    QString edit_date3{}, cod_h{}, h_dar{}, taf2hazen_edt{}, sharh{}, Meg_edt = QStringLiteral("1"),
            mabhazeine = QStringLiteral("0"), mab = QStringLiteral("0");
    int payerKind = 0;                    // 0 rh1 "پرداخت نقدي از صندوق", 1 rh2 "ثبت در حساب اشـخاص"
    QString Coffer_edt{}, Coffer_lbl{}, cod_n{}, n_dar{}, Taf2_edt{};
    int CofferTaf2 = 0, Taf2Hazen = 0, taf2x = 0;
    QString CofferTaf2Text{}, stsh{}, sttaf{};
    bool Error = false;
    // The line being edited: "ثبت نشده" for a new entry, else the expense line and its n_sanad.
    QString numkol1{}, numkol2{}, mabold = QStringLiteral("0"), codname = QStringLiteral("0");
    bool saveEnabled = true;

    QString focused{};
    bool closed = false;
    std::function<void()> refreshView{};
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    void FormShow();
    // Closing: a shown editor is cancelled and the window stays (false).
    bool FormCloseQuery();
    void FormClose();

    // ---- the list's steps
    void find();
    void edtsearchChange() { find(); }
    void cmbFilterChange();
    void ch1Click() { find(); }
    bool edit_date1Exit();
    bool edit_date2Exit();
    void CheckBox1Click();
    void cmb_Just_sanad_hesabdariChange() { find(); }
    void list_kTitleClick(int column);
    // The list sorted by the grid's keys (a title click with or without Ctrl, a restored layout).
    void sortBy(const QList<TSortKey> &keys);

    // ---- the toolbar
    void BitBtn7Click();          // F2 new
    void SpeedButton6Click();     // F3 review
    void BitBtn1Click();          // F4 edit
    void BitBtn8Click();          // F5 delete
    void BitBtn9Click();          // F6: the preview menu
    void gozareshsazBTNClick();   // the templates menu
    void BitBtn4Click();          // F8 the aggregated report
    void BitBtn10Click();         // F9 expenses by subsidiary account
    void BitBtn2Click();          // F10 the statement of the code
    // Excel: true when the list has rows (the view writes the grid).
    bool excel_btnClick() const { return !shownLines.isEmpty(); }
    void BitBtn3Click() { closed = true; }   // Esc
    // The print menus: one expense (175) and the list (174), previewed; their templates.
    void previewOne();
    void previewList();
    void templatesOne();
    void templatesList();
    QString droppedMenu{};

    // ---- the editor's steps
    void BitBtn5Click();          // save
    void BitBtn6Click();          // cancel
    void rh1Click();              // cash
    void rh2Click();              // a person
    bool edit_date3Exit();
    void cod_hExit();
    void taf2hazen_edtExit();
    void cod_nExit();
    void Taf2_edtExit();
    void Coffer_edtExit();
    void amountChange();          // the unit amount or the quantity changed: the total again
    void mabhazeineChange();      // the unit amount regrouped as typed, no leading zeros
    // Pickers: the expense code (list_ha, caller 2), a person (21), the cash box, the person's and
    // the expense's detail-2 accounts.
    void cod_hPick();
    void cod_nPick();
    void cod_nPicked();           // a person chosen by a typed letter
    void Coffer_btnClick();
    void Taf2_edtPick();
    void taf2hazen_edtPick();

    // The reports as last prepared (tests read their pages).
    std::unique_ptr<report::Report> hazine_frx, listhazne_frx;

private:
    void reload(int keepNumKol = 0);
    void fillGroups();
    void fillCodes(bool all);
    void openPanel();
    void closePanel();
    void loadLine(const ExpenseLine &line, bool madeHere);
    void showPayer();
    void presetCashBox();
    void refreshFooter();
    void setListEnabled(bool on);
    ExpenseEntry::GuardLine guardLine(const ExpenseLine *line) const;
    bool refuse(ExpenseEntry::Command command);
    void refuseField(const QString &field, const QString &text, int kind = 1);
    bool dateRangeWrong();
    bool listEmpty(const QString &text);
    // Prints.
    void prepareOne();
    void prepareList();
    void showThroughChoice(report::Report &r, int type, const QString &name);
    void openTemplates(report::Report &r, int type);
    bool opening_ = false;
    bool canNew_ = false, canEdit_ = false, canDelete_ = false, canReview_ = false, canReports_ = false;
};

extern QPointer<Thazen> hazen;
