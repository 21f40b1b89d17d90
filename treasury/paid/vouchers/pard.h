// Tpard: the payment vouchers list. It searches and restricts the stored vouchers, opens the
// payment voucher editor (par_s) for a new voucher, for review or for editing, exports the grid,
// re-saves the listed vouchers (Ctrl+R) and pays instalments (GestP). Documents that open the
// editor pre-filled create it unseen: the editor refreshes and re-enables it.
#pragma once

#include "core/ui/FirstForm.h"
#include "treasury/paid/vouchers/ParListSql.h"

#include <QList>
#include <QPointer>
#include <QString>

class QCheckBox;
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
