// The classification lists (TabaghehBandi): the editor of every list and the picker of one.
// TFrm_TabGhBandy is the controller: it loads the table once, filters it by tab and search in
// memory, and adds, edits, reviews, deletes, reorders and chooses entries; TFrm_TabGhBandyForm is
// its view. Its caller fields keep their names: Test_Show (0 editor with every tab, n picker fixed
// on tab n - 1), Tag (100 picker; after a choice the chosen code), String_Show and code.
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
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTableWidget;
class TFrm_SabtTabaghehbandy;

struct ClassificationEntry {
    int code = 0;
    QString va;
    QString sharh;
    int parent = -1;
};

class TFrm_TabGhBandy : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_TabGhBandy(QObject *parent = nullptr);

    int Test_Show = 0;
    QString String_Show;
    QString code;
    int Tag = 0;
    QString Caption = QStringLiteral("طبقه بندي");

    enum SearchField { ByCode = 0, ByText = 1 };

    // TabControl1's tab; while Test_Show is set the tab stays Test_Show - 1.
    int tabIndex() const { return tab_; }
    void setTabIndex(int tab);
    QString currentLetter() const;
    bool pickerMode() const { return Tag == 100; }
    bool tabsVisible() const { return Test_Show == 0; }
    bool moveButtonsVisible() const { return moveButtons_; }

    // What showing does: the kind filter, the first row current, the move buttons decided.
    void FormShow();
    // Reads the whole table again (all kinds) and filters it.
    void load();

    void setSearchField(int field);
    int searchField() const { return searchField_; }
    void setSearchText(const QString &text);
    const QString &searchText() const { return search_; }

    // The rows shown, by code; the current row's index (-1 for none).
    const QList<ClassificationEntry> &rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    const ClassificationEntry *current() const;

    // Enter or a double-click: in picker mode sets String_Show, Tag and code and finishes with OK.
    bool choose();
    // F2, F4, F3: the entry dialog for a new entry, the current one, or a look at it.
    void newEntry();
    void editEntry();
    void reviewEntry();
    // F5: the checks, the question, then the delete with its audit row, in one transaction.
    bool deleteEntry();
    // The two move buttons: the texts of the current entry and its neighbour change places.
    bool moveDown();
    bool moveUp();
    void BrowsTaable(int, int, int) {}

    // How the entry dialog is shown; unset: its view, modally.
    std::function<void(TFrm_SabtTabaghehbandy &)> showEntry;

signals:
    void rowsChanged();
    // The view closes with this result.
    void finished(int result);

private:
    void filter();
    void openEntry(int dialogTag, bool isEdit, int parentCode, const QString &sharh, bool canSave);
    bool move(bool down);
    int rowOfCode(int code) const;

    QList<ClassificationEntry> all_;
    QList<ClassificationEntry> rows_;
    int tab_ = 0;
    int current_ = -1;
    int searchField_ = ByText;
    QString search_;
    bool moveButtons_ = false;
};

extern QPointer<TFrm_TabGhBandy> Frm_TabGhBandy;

class TFrm_TabGhBandyForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_TabGhBandyForm(TFrm_TabGhBandy &controller, QWidget *parent = nullptr);
    TFrm_TabGhBandy &controller;

    QTabBar *TabControl1 = nullptr;
    QComboBox *searchField = nullptr;
    QLineEdit *searchText = nullptr;
    QTreeWidget *tree = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnChoose = nullptr, *btnExit = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QLabel *count = nullptr;

    void FormShow() override;

private:
    void showRows();
};

// TFmain.tabaghebandi: the picker on list n (tab n - 1). On OK the chosen text and code; otherwise
// the previous text with code "0", or the code of that list's entry of the previous text.
void tabaghebandi(int n, const QString &caption, QString &text, QString &codeText, const QString &previous);
