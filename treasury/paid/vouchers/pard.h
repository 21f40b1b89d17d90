// Tpard: the payment vouchers list (controller working unseen; view TpardForm). It searches and
// restricts the stored vouchers, opens the payment voucher editor (par_s) for a new voucher, for
// review or for editing (through openSub), prints and previews one voucher or the list (F6, F7,
// F8), re-saves the listed vouchers (Ctrl+R) and pays instalments (GestP). Documents that open the
// editor pre-filled create it unseen: the editor refreshes and re-enables the list.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"
#include "core/values/Money.h"
#include "treasury/common/ControlStates.h"
#include "treasury/paid/vouchers/ParListSql.h"

#include <QList>
#include <QPointer>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Tpar_s;
class WorkingTable;
namespace report { class Report; }

namespace parlist {
// The grid's local sort: amounts and numbers compare as numbers.
class SortProxy : public TSortKeysProxy {
public:
    using TSortKeysProxy::TSortKeysProxy;

protected:
    bool keyLess(const QModelIndex &l, const QModelIndex &r) const override;
};
}

class Tpard : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tpard(QObject *parent = nullptr);
    ~Tpard() override;

    // The list's columns shown in the grid and its footer; the rest are kept for the editor.
    static constexpr int kShownColumns = 11;

    void FormShow();
    void FormClose();

    // The toolbar.
    void BitBtn1Click();   // F2 new
    void BitBtn4Click();   // F3 review
    void BitBtn2Click();   // F4 edit
    void BitBtn3Click();   // F5 delete
    void BitBtn7Click();   // F6: the preview menu
    void BitBtn5Click();   // F7: the print menu
    void SpeedButton1Click();   // F8: the templates menu
    // Excel: true when the list has rows (the view writes the grid).
    bool excel_btnClick() const { return rowCount() > 0; }
    void BitBtn6Click() { closed = true; }   // Esc
    void DBGrid1TitleClick(int column);
    // The list sorted by the grid's keys (a title click with or without Ctrl, a restored layout).
    void sortBy(const QList<TSortKey> &keys);

    // Pays instalments (gestp codes) in a new voucher shown modally; the list closes afterwards.
    void GestP(const QString &cod_p, const QString &taf2_p, const QString &sharhx, const QList<int> &Codes,
               const QString &Shakhs, const QString &mabx);
    // The editor's line buttons.
    void Enable_Bitbtn_Frm_Pas_sa(bool En1);

    // The search bar: the search kind and text, the restriction box, its kind and bounds, the
    // cost centre restriction.
    int ComboBox1 = 0;
    QStringList ComboBox1Items{};
    QString Edit1{};
    bool CheckBox1 = false;
    int ComboBox2 = 0;
    QStringList ComboBox2Items{};
    QString d1{}, d2{}, g1 = QStringLiteral("0"), g2 = QStringLiteral("0"), numsanad = QStringLiteral("0"),
            numsanad2 = QStringLiteral("0");
    bool MarkazHazine_CHX = false;
    QString MarkazHazineCode_EDT{}, NameMarkazH_LAB{};
    // Whether a key may go into the search text (digits only for the number and amount searches).
    bool searchAccepts(QChar ch) const;

    // The search bar's reactions.
    void Edit1Change();
    void ComboBox1Change();
    void CheckBox1Click();
    void ComboBox2Change();
    bool d1Exit();
    bool d2Exit();
    void firstBoundExit();
    void secondBoundExit();
    // A typed amount bound shown in digit groups.
    void g1Change() { g1 = grouped(g1); }
    void g2Change() { g2 = grouped(g2); }
    void MarkazHazine_CHXClick();
    void MarkazHazineCode_EDTExit();
    void BitBtn14Click();

    // The print menus: templates of the voucher (N1) and of the list (N2), preview (N3, N4),
    // print (N5, N6).
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    // Fills tmp_tmpprint with the current voucher's paying items and SumCost with their sum;
    // false (told) without a current voucher or when the table cannot be filled.
    bool print();
    // The named memos of whichever template the reports print, and the mark of a preview.
    void SanadePardakht_FRXBeforePrint(report::Report &r);
    void Pardakht_FRXBeforePrint(report::Report &r);
    void SanadePardakht_FRXPreview(report::Report &r);
    void Pardakht_FRXPreview(report::Report &r);

    void FilterList();
    bool IsRangeWrong();
    void ResaveAll();
    bool LoadForResave();

    // What the editor calls: after its save the list is read again (its sort kept) and the saved
    // voucher made current; when it closes the list and its toolbar are enabled again.
    void editorSaved(int code);
    void editorClosed();
    // The editor's spin button: when it has closed, the list moves `delta` rows and opens that
    // voucher (for editing or review), or a new voucher past the last row when F2 is allowed.
    void stepAfterEditor(int delta, bool forEdit);

    // The list's rows as the grid shows them (sorted locally), and the current one (-1 for none).
    QSqlQueryModel rows;
    parlist::SortProxy sorted;
    int row = -1;
    int rowCount() const;
    int current() const;
    QVariant currentValue(int column) const;
    bool locate(int code);
    void setCurrentRow(int row);
    // The grid's columns the view shows, the amount columns it groups, the sort it marks.
    bool columnShown(int column) const { return !hiddenColumns_.contains(column); }
    QList<int> amountColumns{};
    int sortColumn = -1;
    bool sortDescending = false;
    // The footer: the number of vouchers, their sum and their currency sum.
    QString footerCount{}, footerSum{}, footerForeign{};

    // The controls shown and enabled (ControlStates; the buttons by the rights 29 to 33).
    // False while the editor opened from the list is open.
    bool Enabled = true;
    QString focused{};
    // The print menu the last step asks the view to drop under its button.
    QString droppedMenu{};
    bool closed = false;
    std::function<void()> refreshView{};

    // The voucher (type 12) and list (type 7) reports; the sum of the last print table.
    std::unique_ptr<report::Report> SanadePardakht_FRX, Pardakht_FRX;
    Money SumCost{};

    // The list statement as the show prepared it, and as the last refresh ran it.
    parlist::Statement BaseSql{};
    parlist::Statement lastStatement{};
    int codemarkazH = 0;
    // The grid's width the columns were last spread over (the view spreads them).
    int Size = 788;
    bool is_first = true;
    // The editor the list made last (freed with the list or the next one).
    QPointer<Tpar_s> editor{};

private:
    static QString grouped(const QString &amount);
    parlist::Filter filter() const;
    void showAgain();
    Tpar_s *newEditor();
    // An editor cleared for a new voucher, its row appended.
    Tpar_s *newVoucher();
    void showEditor(bool forEdit);
    void refreshFooter();
    void restrictionPairs();
    void setColumnShown(int column, bool on);
    // The reports' hooks.
    void setUpPrints();
    // The current voucher's column of the list statement by name.
    QVariant currentField(const QString &name) const;
    // The reports with their built-in designs and the rows they print.
    void prepareVoucherReport();
    void prepareListReport();
    // Asks the view to drop a print menu when there is a current voucher.
    void dropDown(const QString &menu);
    // Preview (va 0) or print of a type: the first one registers the design and prints it,
    // later ones go through the type's active template.
    void showThroughChoice(report::Report &r, quint8 va, int type, const QString &name, const QString &title);
    // The current voucher's or the list's preview (va 0) or print.
    void voucherThroughChoice(quint8 va);
    void listThroughChoice(quint8 va);
    // The template manager of a type, modally.
    void openTemplates(report::Report &r, int type);
    std::unique_ptr<WorkingTable> printTable_;
    QList<int> hiddenColumns_;
    bool showing_ = false, resaving_ = false, prepared_ = false;
    int step_ = 0;
    bool stepForEdit_ = false;
};

extern QPointer<Tpard> pard;
