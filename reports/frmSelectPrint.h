// The print choice every form prints through: the caller fills the request fields and calls
// ActivePrint or Activepreview with its report type; the chosen template of the type is loaded
// into the caller's report, which is printed without a dialog or previewed. Shown modally, the
// same form is the template manager of the type (preview, print, mark active).
#pragma once

#include "reports/TemplateManager.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QPushButton;
class QWidget;
namespace report { class Report; }

class TfrmSelectPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectPrint(QWidget *parent = nullptr);
    // Runs the manager modally over `report` for `type`, as the global instance while it runs.
    static void runOver(QWidget *parent, report::Report &report, int type, qint64 status2 = 0);
    ~TfrmSelectPrint() override;

    // The print request.
    int Status = 0;
    qint64 Status2 = 0;
    QString DefPrint;
    QString PrinterName;
    QString NumFact;
    bool IsFact = false;
    bool EditOrSave = false;
    report::Report *PrintFrx = nullptr;        // the caller's; the caller owns it
    report::Report *ReportDefault = nullptr;   // the caller's built-in design, for the types that take it

    // Print without a dialog; frees the form afterwards except for types 17 and 240.
    void ActivePrint(int Status);
    // The preview window; always frees the form afterwards.
    void Activepreview(int Status);
    bool SaveReportFileToDb(int id);
    bool SaveFromDbtoReportFile(int id);
    static QString ChangeDrivePrint(const QString &filePath);
    static QString DrivePrint(const QString &filePath);
    // The catalogue: registers the type's built-in designs not installed yet (at every use of the
    // type); the type's home folder or empty.
    void CreateDefaultReports(int Status);
    static QString FindReport(int Status);

    // The manager: the type's rows (its built-in designs installed first), its steps in
    // `manager`; the window shows them.
    report::TemplateManager manager;
    void FormShow();
    QTableWidget *Grid = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnPreview = nullptr, *btnPrint = nullptr,
                *btnDesign = nullptr, *btnUpdate = nullptr, *btnExit = nullptr;
    QLineEdit *edtSearch = nullptr;
    QCheckBox *chkActive = nullptr;
    QWidget *pnlEntry = nullptr;
    QLineEdit *edtTitle = nullptr, *edtPath = nullptr;
    QPushButton *btnBrowse = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
    void previewClick();
    void printClick();
    // Ticks "فعال" for the current row (the only active one of the type).
    void activeClick();
    // One step of the manager with the request and the boxes taken in first, then shown.
    void act(const std::function<void(report::TemplateManager &)> &step);
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Loads the chosen template of the type into PrintFrx; false when the type has no row at all
    // (the message was shown).
    bool choose(int type);
    // Loads row id's template into PrintFrx (recreated from its copy when the file is missing).
    void loadRow(int id, const QString &filePath);
    void release();
    void takeRequest();
    bool refreshing_ = false;
};

// The global instance: empty while no such form exists.
extern QPointer<TfrmSelectPrint> frmSelectPrint;

// The template manager of one report type over the caller's report and its built-in design, as a
// document opens it (a sub-document "TfrmSelectPrint"): the view is the manager, made the global
// instance while it runs.
class TPrintTemplates : public QObject {
public:
    int type = 0;
    report::Report *shown = nullptr, *design = nullptr;
    static QWidget *view(TPrintTemplates &templates);
};
