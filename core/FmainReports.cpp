/*
 * Passes print requests to the report hooks, exports grids to workbooks and shows the waiting
 * form. Printing does nothing until the hooks are set, so they must be registered before the first
 * report. ShowWaiting and CloseWaiting share the global frmWaiting and belong on either side of
 * long work.
 */
#include "core/FmainReports.h"
#include "core/Fmain.h"
#include "core/GridWorkbook.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/ui/frmWaiting.h"

#include <QFileDialog>
#include <QTableView>
#include <QThread>

bool TFmainReports::show_report(quint8 va, const QString &name, report::Report *namereport, int status,
                                const QString &nameform, const QString &typerep)
{
    return showReportHook ? showReportHook(va, name, namereport, status, nameform, typerep) : false;
}

void TFmainReports::save_report(const QString &name, report::Report *namereport, int status, const QString &nameform,
                                const QString &typerep)
{
    if (saveReportHook)
        saveReportHook(name, namereport, status, nameform, typerep);
}

void TFmainReports::ExportExcel(QTableView *dbg)
{
    if (!dbg)
        return;
    QFileDialog dialog(Fmain ? static_cast<QWidget *>(Fmain.data()) : dbg->window());
    dialog.setObjectName(QStringLiteral("ExcelExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilter(QStringLiteral("Microsoft Excel Workbook (*.xlsx *.XLSX)"));
    dialog.selectFile(GridWorkbook::proposedName(*dbg));
    if (runModal(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.trimmed().isEmpty())
        return;
    // The notices that come back are the user's only word on how the export went.
    const ServiceOutcome outcome = GridWorkbook::write(*dbg, GridWorkbook::targetName(chosen));
    for (const Notice &n : outcome.notices)
        FarsiShowMessage(n.text, int(n.kind));
}

void TFmainReports::ShowWaiting()
{
    // The new object is not assigned here, so its constructor has to set frmWaiting, which the
    // next lines use.
    if (!frmWaiting)
        new TfrmWaiting;
    frmWaiting->showCentred(Fmain);
    // repaint draws at once; a queued update would wait for the event loop, which the caller's
    // long work holds up.
    frmWaiting->repaint();
    QThread::msleep(100);
}

void TFmainReports::CloseWaiting()
{
    if (frmWaiting)
        frmWaiting->close();
}
