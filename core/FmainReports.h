// The main window's routines for printing and grids: the report entry (registered by reports/
// from app/), the grid export to Excel, and the waiting form around long work.
#pragma once

#include <QString>
#include <functional>

class QTableView;
class QWidget;
namespace report { class Report; }

class TFmainReports {
public:
    // First print of a report type: registers the form's design as the type's templates, prints
    // (va other than 0) or previews it and returns true. False when the type already has
    // templates (the caller goes on through the print choice).
    static bool show_report(quint8 va, const QString &name, report::Report *namereport, int status,
                            const QString &nameform, const QString &typerep);
    // Registers a design as a template of the type and writes its files, without printing.
    static void save_report(const QString &name, report::Report *namereport, int status, const QString &nameform,
                            const QString &typerep);
    // What the two do, set by the report subsystem; empty, show_report returns false.
    static inline std::function<bool(quint8, const QString &, report::Report *, int, const QString &, const QString &)>
        showReportHook;
    static inline std::function<void(const QString &, report::Report *, int, const QString &, const QString &)>
        saveReportHook;

    // Asks for a file (ExcelExportDialog) and saves the grid there as an .xlsx workbook.
    static void ExportExcel(QTableView *dbg);
    static void ExitExcel(QTableView *dbg, QWidget *itemForm) { ExportExcel(dbg); }

    // The waiting form shown over the main window and drawn before the long work begins.
    static void ShowWaiting();
    static void CloseWaiting();
};
