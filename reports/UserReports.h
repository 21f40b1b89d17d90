// The user reports' list ("ليست گزارشات"), the definition dialog ("ثبت گزارش") and its parameter
// list ("ليست پارامترها"), as controllers that work with no window.
#pragma once

#include "core/ui/DocumentController.h"
#include "reports/ReportComposer.h"
#include "reports/UserReportStore.h"

#include <QList>
#include <QPointer>
#include <QString>

// The parameter list of the definition being edited.
class TReportParams_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TReportParams_frm(QObject *parent = nullptr);
    QList<report::userreports::Param> rows;
    int row = -1;
    QString SelectedParams;
    QString ReportID;
    bool accepted = false;
    bool closed = false;

    // A new row at the end, numbered the highest number plus one.
    void append();
    // Stores the current row as edited: a blank name drops it; false when a check refuses.
    bool storeRow();
    void chooseClick();   // "ثبت  F2"
    void deleteClick();   // "حذف   F5"
    void exitClick();     // "Esc خروج"
    QString focusedColumn;
};

// The report designer ("گزارش پيشرفته"): tables chosen from the dictionary's offered list, the
// field rows of the chosen tables with their display, sort, grouping and conditions, the joins,
// and the composed text with its trial run (through the report reader). The design lives in the
// connection's working tables; the definition dialog stores it.
class TfrmGridMasterFields : public TDocumentController {
    Q_OBJECT
public:
    enum TRepFormMode { bofGeneral, bofSpecial };
    explicit TfrmGridMasterFields(QObject *parent = nullptr);
    TRepFormMode FormMode = bofGeneral;
    QString RepID;
    bool AppendState = false;
    QString FieldsSort_Str;

    struct Table {
        int id = 0;
        QString caption;
    };
    struct Join {
        int id = 0;
        QString table1, field1, table2, field2, type;
    };
    QList<Table> offered, chosen;
    QList<Join> joins;
    QList<report::composer::FieldRow> fields;   // the chosen tables' rows, by id
    int offeredRow = 0, chosenRow = 0, joinRow = 0, fieldRow = 0;
    int shownCount = 0, sortCount = 0;          // the display-order and sort-priority lists
    QString text;                               // "متن گزارش"
    QStringList resultColumns;
    QVector<QVector<QVariant>> resultRows;
    bool changed = false;
    bool accepted = false;
    bool closed = false;
    QString focused;

    void FormShow();
    void resetDesign();
    void Insert_BTNClick();      // "F2 >"
    void removeTableClick();     // "F3 <"
    void addJoinClick();         // "الحاق جديد F4"
    void removeJoinClick();      // "حذف الحاق F6"
    void Create_BTNClick();      // compose, then run (F8)
    void Refresh_BTNClick();     // run (F5)
    void clearAllClick();        // "حذف همه" (Ctrl+F6)
    void copyRowClick();         // "کپي سطر" (F10)
    void deleteRowClick();       // "حذف سطر" (F11)
    // Field grid edits of the row `fieldRow`, with the upkeep of order and priority.
    void setShown(bool shown);
    bool setOrder(const QString &typed);
    void setSortType(const QString &type);
    bool setPriority(const QString &typed);
    void setText(const QString &column, const QString &value);   // alias, groupby, certria, or1..or4
    // "ذخيره": the text to a ".sql" file through the save dialog.
    void saveToFile();
    void exitClick();

private:
    void reread();
    bool store(const report::composer::FieldRow &row);
    void storeAll();
};

// The definition dialog.
class TfrmRepDetail : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmRepDetail(QObject *parent = nullptr);
    qint64 RepID = 0;
    QString RepTitle_EDT;
    QString RepText_mem;
    int caret = 0;                 // the text box's caret, a character index
    bool designerUsed = false;
    bool accepted = false;
    bool closed = false;
    QString focused;
    TReportParams_frm params;

    void FormShow();
    // Insert: the parameter list; its choice goes into the text at the caret.
    void insertParam();
    // The designer ("..." or the pad's "+"): its composed text replaces the text when not blank.
    void openDesigner();
    void Save_BTNClick();
    void cancelClick() { closed = true; }
};

// The list of definitions.
class TfrmReport : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmReport(QObject *parent = nullptr);
    int Status = 0;
    QList<report::userreports::Definition> rows;
    int row = -1;
    bool closed = false;

    void FormShow();
    bool newEnabled() const;
    bool editEnabled() const;
    bool deleteEnabled() const;
    bool showEnabled() const;
    void newClick();
    void editClick();
    void deleteClick();
    void showClick();      // "نمايش گزارش F9", Enter in the grid
    void exitClick() { closed = true; }

private:
    void reload(qint64 keepId);
    void openDetail(qint64 id, const QString &title, const QString &text);
};

extern QPointer<TfrmReport> frmReport;
