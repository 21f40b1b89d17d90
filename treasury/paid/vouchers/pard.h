// Tpard: the payment vouchers list. It searches and restricts the stored vouchers, opens the
// payment voucher editor (par_s) for a new voucher, for review or for editing, prints and
// previews one voucher or the list (F6, F7, F8), exports the grid, re-saves the listed vouchers
// (Ctrl+R) and pays instalments (GestP). Documents that open the editor pre-filled create it
// unseen: the editor refreshes and re-enables it.
#pragma once

#include "core/ui/FirstForm.h"
#include "core/values/Money.h"
#include "treasury/paid/vouchers/ParListSql.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QMenu;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;
class QWidget;
class Tpar_s;
class WorkingTable;
namespace report { class Report; }

class Tpard : public TFirstForm {
    Q_OBJECT
public:
    explicit Tpard(QWidget *parent = nullptr);
    ~Tpard() override;

    void FormShow() override;
    void FormActivate();
    void FormClose();
    void FormResize();

    // The toolbar.
    void BitBtn1Click();   // F2 new
    void BitBtn4Click();   // F3 review
    void BitBtn2Click();   // F4 edit
    void BitBtn3Click();   // F5 delete
    void BitBtn7Click();   // F6: the preview menu
    void BitBtn5Click();   // F7: the print menu
    void SpeedButton1Click();   // F8: the templates menu
    void excel_btnClick();
    void BitBtn6Click();   // Esc
    void DBGrid1TitleClick(int column);

    // Pays instalments (gestp codes) in a new voucher shown modally; the list closes afterwards.
    void GestP(const QString &cod_p, const QString &taf2_p, const QString &sharhx, const QList<int> &Codes,
               const QString &Shakhs, const QString &mabx);
    // The editor's line buttons.
    void Enable_Bitbtn_Frm_Pas_sa(bool En1);

    // The search bar's reactions.
    void Edit1Change();
    void ComboBox1Change();
    void CheckBox1Click();
    void ComboBox2Change();
    bool d1Exit();
    bool d2Exit();
    void firstBoundExit();
    void secondBoundExit();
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
    // The list's vouchers and the current one (0 for none).
    int rowCount() const;
    int current() const;
    QVariant currentValue(int column) const;
    bool locate(int code);
    void setCurrentRow(int row);

    // Controls.
    QTableView *DBGrid1 = nullptr;
    QWidget *Panel40 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn4 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn7 = nullptr,
                *BitBtn5 = nullptr, *SpeedButton1 = nullptr, *excel_btn = nullptr, *BitBtn6 = nullptr, *BitBtn14 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *Edit1 = nullptr, *d1 = nullptr, *d2 = nullptr, *g1 = nullptr, *g2 = nullptr, *numsanad = nullptr, *numsanad2 = nullptr,
              *MarkazHazineCode_EDT = nullptr;
    QCheckBox *CheckBox1 = nullptr, *MarkazHazine_CHX = nullptr;
    QLabel *NameMarkazH_LAB = nullptr;
    QMenu *Reporter = nullptr, *preview_pp = nullptr, *print_pp = nullptr;

    // The voucher (type 12) and list (type 7) reports; the sum of the last print table.
    std::unique_ptr<report::Report> SanadePardakht_FRX, Pardakht_FRX;
    Money SumCost{};

    // The list statement as the show prepared it, and as the last refresh ran it.
    parlist::Statement BaseSql{};
    parlist::Statement lastStatement{};
    int codemarkazH = 0;
    int Size = 788;
    bool is_first = true;
    // The editor the list made last (freed with the list or the next one).
    QPointer<Tpar_s> editor{};

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    parlist::Filter filter() const;
    Tpar_s *newEditor();
    // An editor cleared for a new voucher, its row appended.
    Tpar_s *newVoucher();
    void showEditor(bool forEdit);
    void refreshFooter();
    void syncFooterWidths();
    void restrictionPairs();
    // The print buttons' menus and the reports' hooks.
    void setUpPrints();
    // The current voucher's column of the list statement by name.
    QVariant currentField(const QString &name) const;
    // The reports with their built-in designs and the rows they print.
    void prepareVoucherReport();
    void prepareListReport();
    // Drops a print menu under its button when there is a current voucher.
    void dropDown(QMenu *menu, QPushButton *button);
    // Preview (va 0) or print of a type: the first one registers the design and prints it,
    // later ones go through the type's active template.
    void showThroughChoice(report::Report &r, quint8 va, int type, const QString &name, const QString &title);
    // The current voucher's or the list's preview (va 0) or print.
    void voucherThroughChoice(quint8 va);
    void listThroughChoice(quint8 va);
    // The template manager of a type, modally.
    void openTemplates(report::Report &r, int type);
    std::unique_ptr<WorkingTable> printTable_;
    QSqlQueryModel *rows = nullptr;
    QSortFilterProxyModel *sorted = nullptr;
    QTableView *footer = nullptr;
    QStandardItemModel *footerRow = nullptr;
    QList<QLabel *> rangeLabels{};
    bool showing_ = false, resaving_ = false, prepared_ = false;
    int step_ = 0;
    bool stepForEdit_ = false;
};

extern QPointer<Tpard> pard;
