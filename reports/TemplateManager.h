// The template manager of one report type (the print choice form shown modally): the type's rows
// of ReportsList, the entry panel that adds or edits a row from a template file, delete, the
// active row, the designer, preview, print and the refresh of files and database copies. Works
// with no window; TfrmSelectPrint is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "reports/TemplateStore.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace report {

class Report;

class TemplateManager : public TDocumentController {
    Q_OBJECT
public:
    explicit TemplateManager(QObject *parent = nullptr);

    // The print request.
    int Status = 0;
    qint64 Status2 = 0;
    QString PrinterName;
    QString NumFact;
    bool IsFact = false;
    Report *PrintFrx = nullptr;        // the caller's report; a private one when none is given
    Report *ReportDefault = nullptr;   // the caller's built-in design, for the catalogue's seeding

    // The list: the rows shown (the type's, through the search) and the current one.
    QList<store::TemplateRow> rows;
    int row = -1;
    QString search;                    // "جستجو بر اساس نوع گزارش :"
    bool searched = false;             // once used, the list keeps to the request's sub-type
    bool activeTicked = false;         // the check box "فعال": changes only when clicked

    // The entry panel.
    bool panelShown = false;
    bool EditOrSave = false;           // true: adds a row; false: edits the current one
    QString title;                     // "نوع  گزارش "
    QString path;                      // "مسير فايل گزارش "

    // What the view shows.
    QString focused;
    bool busy = false;                 // print and preview: the window disabled, the notice shown
    bool closed = false;
    bool printEnabled() const { return Status != 17; }
    bool listEnabled() const { return !panelShown && !busy; }
    const store::TemplateRow *current() const;

    void FormShow();
    void searchChange();
    void newClick();
    void editClick();
    void cancelClick();
    void saveClick();
    void browseClick();
    void deleteClick();
    void activeClick(bool ticked);
    void designClick();
    void printClick();
    void previewClick();
    void updateClick();
    void exitClick() { closed = true; }

    // Every catalogue design of the type not installed yet registered as its template, in the
    // catalogue's order (the caller's built-in design for the types that take it): run at each
    // use of the type; a design is built only when it is still to be installed, and one from the
    // same source as an earlier design of the type is not offered again.
    static void seed(int type, Report *callerDefault);
    // The template file dialog (through the modal hook); nothing when cancelled.
    static std::optional<QString> chooseFile(const QString &filter);
    // Print and preview of a person's statement (types 43 and 44) are recorded in its print
    // history by the statement window, which sets this.
    static inline std::function<void(int type)> statementPrinted{};
    // Server workstation: "به روز رسانی" stores the files as copies; elsewhere the copies as files.
    static inline std::function<bool()> isServerWorkstation{};

private:
    void reload(int keepId = 0);
    Report &report();
    bool loadRow(const store::TemplateRow &r);
    void markInvoicePrinted();
    void afterPrinted();
    void showPanel(bool adding);
    void hidePanel();
    QString targetFor(const QString &chosen, int ownId) const;
    bool previewDefaultDesign();
    std::unique_ptr<Report> own_;
};

}
