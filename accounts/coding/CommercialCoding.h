// The commercial coding (table coding_bazagani): the list "کدینگ حسابداری بازرگانی" with its six
// tabs, the row editor "کدینگ جدید" and the re-coding of saved invoices "تغییر کدینگ بازرگانی
// فاکتور"; and the upgrade step that creates the fixed rows. Controllers first, thin views after.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QTabBar;
class QTableWidget;

struct CodingRow {
    int id = 0, type = 0;
    bool isDefault = false, canNotDelete = false;
    QString description;
    int general = 0, moien = 0, taf1 = 0, taf2 = 0;
    QString generalName, moienName, taf1Name, taf2Name;
};

namespace commercialcoding {
// The types a tab shows (tabs 1 to 6).
QList<int> tabTypes(int tab);
// Registers the upgrade step "Tdata.SetCodingNew" (the fixed rows).
void registerUpgradeStep();
// The step itself on a connection: the fixed rows created where missing.
bool setCodingNew(QSqlDatabase db);
}

// The row editor.
class TCodeing_new_edit_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TCodeing_new_edit_frm(QObject *parent = nullptr);
    int type_bazargani = 0, id = 0;
    bool isNew = false, isEdit = false, isReview = false, CanNotDelete = false;
    int codeKolBazarganimain = 0, CodemoinBazarganimain = 0, codeTaf1Bazarganimain = 0, CodeTaf2Bazarganimain = 0;
    QString description;
    bool isDefault = false;
    enum Focus { None, Description, General };
    Focus focus = None;

    // The type caption ("کدینگ فاکتور فروش" ...); empty for the fixed and control types.
    QString typeCaption() const;
    // Visible numbers of the four accounts and their names ("شرح کدینگ").
    QString generalNumber() const, subsidiaryNumber() const, detailNumber() const, detail2Number() const;
    QString accountsText() const;
    // The chart window in commercial-coding mode on the current accounts.
    bool pick();
    // The checks, then the row in one transaction (other defaults of the type cleared first).
    bool save();
    void clearModes() { isNew = isEdit = isReview = false; }

private:
    QString number(const char *sql, int key) const;
};

// Re-coding every saved invoice of one kind.
class Tfrm_Coding_barzargani_set_factor : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_Coding_barzargani_set_factor(QObject *parent = nullptr);
    int type_bazargani = 0, id = 0;
    int codeKolBazargani = 0, CodemoinBazargani = 0, codeTaf1Bazargani = 0, CodeTaf2Bazargani = 0;
    QList<CodingRow> rows;

    QString caption() const;
    // Loads the rows of the type with the given row chosen.
    void FormShow();
    void choose(int rowId);
    // The three questions, then the headers of the kind rewritten in one transaction.
    bool save();
    int chosenId() const { return chosen_; }

private:
    int chosen_ = 0;
};

class TCoding_bazargani_list_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TCoding_bazargani_list_frm(QObject *parent = nullptr);
    ~TCoding_bazargani_list_frm() override;

    void FormShow();
    void load();
    void setTab(int tab);
    int tab() const { return tab_; }
    const QList<CodingRow> &rows() const { return shown_; }
    void setCurrentRow(int row) { current_ = row; }
    int currentRow() const { return current_; }
    const CodingRow *current() const;

    // Which buttons the user and the tab allow.
    bool canNew() const, canEdit() const, canReview() const, canDelete() const, canRecode() const;

    bool newRow();
    bool editRow();
    bool reviewRow();
    bool deleteRow();
    bool recode();

    TCodeing_new_edit_frm *editor = nullptr;
    Tfrm_Coding_barzargani_set_factor *recoder = nullptr;
    // How the two windows are shown; unset: their views, modally. Returns the modal result.
    std::function<int(TCodeing_new_edit_frm &)> showEditor;
    std::function<int(Tfrm_Coding_barzargani_set_factor &)> showRecoder;

signals:
    void rowsChanged();

private:
    bool openEditor(bool isNew, bool isEdit);
    QList<CodingRow> all_, shown_;
    int tab_ = 1, current_ = -1;
};

extern QPointer<TCoding_bazargani_list_frm> Coding_bazargani_list_frm;

class TCodeing_new_edit_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCodeing_new_edit_frmForm(TCodeing_new_edit_frm &controller, QWidget *parent = nullptr);
    TCodeing_new_edit_frm &controller;
    QLineEdit *edDescription = nullptr, *edGeneral = nullptr, *edSubsidiary = nullptr, *edDetail = nullptr, *edDetail2 = nullptr;
    QCheckBox *chDefault = nullptr;
    QLabel *lblType = nullptr, *lblAccounts = nullptr;
    QPushButton *btnPick = nullptr, *btnSave = nullptr;
    void FormShow() override;
    void refresh();
};

class Tfrm_Coding_barzargani_set_factorForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tfrm_Coding_barzargani_set_factorForm(Tfrm_Coding_barzargani_set_factor &controller, QWidget *parent = nullptr);
    Tfrm_Coding_barzargani_set_factor &controller;
    QComboBox *cbRows = nullptr;
    QLabel *lblAccounts = nullptr;
    void FormShow() override;
};

class TCoding_bazargani_list_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCoding_bazargani_list_frmForm(TCoding_bazargani_list_frm &controller, QWidget *parent = nullptr);
    TCoding_bazargani_list_frm &controller;
    QTableWidget *grid = nullptr;
    QTabBar *tabs = nullptr;
    QLabel *count = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnRecode = nullptr;
    void FormShow() override;

protected:
    // Ctrl+1 to Ctrl+6 choose the tab of that position.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRows();
};
