// The user reports' list ("ليست گزارشات"), the definition dialog ("ثبت گزارش") and its parameter
// list ("ليست پارامترها"), as controllers that work with no window.
#pragma once

#include "core/ui/DocumentController.h"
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
