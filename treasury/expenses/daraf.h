// The other-incomes window Tdara1 ("ساير درآمدها"): every income entry of every module, narrowed
// by income code, search text, a date, number or amount range and the voucher choice; the entry
// panel (Panel5) for a new, reviewed or edited entry received into a cash box or charged to a
// person; the delete; the prints and the statement of a code. The controller works with no
// window; Tdara1Form is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"
#include "treasury/expenses/IncomeEntry.h"
#include "treasury/expenses/IncomeLines.h"
#include "treasury/expenses/IncomeStore.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <memory>

namespace report { class Report; }

class Tdara1 : public TDocumentController {
    Q_OBJECT
public:
    explicit Tdara1(QObject *parent = nullptr);
    ~Tdara1() override;

    // ---- the list (sql2) and its filter
    QList<IncomeLine> lines{};
    QList<int> shownLines{};
    int row = -1;
    const IncomeLine *current() const;
    bool locate(int number);
    QString footerCount{}, footerSum{};

    QList<IncomeRow> codes{};   // the income codes grid, code 0 "کليه درآمدها" first
    int codeRow = 0;
    int currentCode() const;
    void setCodeRow(int r);

    int ComboBox2 = 2;                    // "شماره ", "تاريخ", "شرح"
    QString Edit1{};                      // "جستجو F12"
    bool CheckBox1 = false;               // "محدوديت"
    int ComboBox1 = 0;                    // "تاريخ", "شماره ", "مبلغ"
    QString edit_date2{}, edit_date3{}, numsanad = QStringLiteral("0"), numsanad2 = QStringLiteral("0"), g1 = QStringLiteral("0"),
            g2 = QStringLiteral("0");
    int cmb_Just_sanad_hesabdari = 0;

    // ---- the entry panel (Panel5)
    bool panelShown = false;
    int va = 0;                           // 1 new, 0 edit or review
    QString edit_date1{}, cod_h{}, h_dar{}, taf2dara_edt{}, mab = QStringLiteral("0"), sharh{};
    int payerKind = 0;                    // 0 ch1 "دريافت نقدي", 1 ch2 "ثبت در حساب اشخاص"
    QString Coffer_edt{}, Coffer_lbl{}, cod_n{}, n_dar{}, etaf2{};
    int CofferTaf2 = 0, Taf2Dara = 0, objTaf2 = 0;
    QString stsh{}, sttaf{};
    bool error = false;
    bool saveEnabled = true;
    int editedNumber = 0;                 // the entry being edited or reviewed

    QString focused{};
    bool closed = false;
    std::function<void()> refreshView{};
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    void FormShow();
    bool FormCloseQuery();

    // ---- the list's steps
    void find();
    void Edit1Change();
    void ComboBox2Change();
    void limitChange() { find(); }
    bool rangeExit();

    // ---- the toolbar
    void BitBtn1Click();          // F2 new
    void SpeedButton1Click();     // F3 review
    void BitBtn2Click();          // F4 edit
    void BitBtn3Click();          // F5 delete
    void previewVoucher();        // 144
    void previewList();           // 143
    // The preview menu ("پيش نمايش F6") and the template menu ("گزارش ساز F8"), each dropped
    // under its button (droppedMenu names it for the view) only while an entry is current; the
    // template menu opens the print choice's manager on the voucher (144) or the list (143).
    void BitBtn4Click();
    void BitBtn8Click();
    void templatesVoucher();
    void templatesList();
    QString droppedMenu{};
    void statementClick();        // "تهيه گزارش"
    void reportClick(const QString &form);   // the three reports
    bool excelClick() const { return !shownLines.isEmpty(); }
    void closeClick() { closed = true; }

    // ---- the panel's steps
    void BitBtn5Click();          // save
    void BitBtn6Click();          // cancel
    void ch1Click();
    void ch2Click();
    bool edit_date1Exit();
    void cod_hExit();
    void taf2dara_edtExit();
    void cod_nExit();
    void etaf2Exit();
    void Coffer_edtExit();
    void mabChange();
    // Pickers ("+" or the field's button): the income code (list_da, caller code 2), the income's
    // detail-2 account, a person (a typed letter opens it too), the person's detail-2 account and
    // the cash box; a choice passes the field's own check.
    void cod_hPick();
    void taf2dara_edtPick();
    void cod_nPick();
    void cod_nPicked();
    void etaf2Pick();
    void Coffer_btnClick();

    // A click on a column title: descending, ascending, then the query's order again.
    TGridSort sort{TGridSort::Steps::DescendingAscendingNone};
    void DBGrid1TitleClick(int column);
    // The list sorted by the grid's keys (a title click with or without Ctrl, a restored layout).
    void sortBy(const QList<TSortKey> &keys);

    std::unique_ptr<report::Report> daramd_frx, sanad_darmad;

    // The list's grid.
    class Model : public QAbstractTableModel {
    public:
        explicit Model(const Tdara1 &w) : w_(w) {}
        int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(w_.shownLines.size()); }
        int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : IncomeLines::ColumnCount; }
        QVariant data(const QModelIndex &index, int role) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
        void reset()
        {
            beginResetModel();
            endResetModel();
        }

    private:
        const Tdara1 &w_;
    };
    Model model{*this};

private:
    void reload(int keepNumber = 0);
    void openPanel();
    void closePanel();
    void loadEntry(const IncomeLine &line, bool review);
    void presetCashBox();
    bool refuse(IncomeEntry::Command command);
    // No current entry: says so.
    bool noEntry() const;
    void prepareVoucher();
    void prepareList();
    void openTemplates(report::Report &r, int type);
    void refuseField(const QString &field, const QString &text, int kind);
    IncomeLines::Filter filter() const;
    bool canNew_ = false, canEdit_ = false, canDelete_ = false, canReview_ = false, canReports_ = false;
};

extern QPointer<Tdara1> dara1;
