/*
 * Sends a report to print or preview, either through a registered template or through the shared
 * frmSelectPrint form, which is created on first need.
 */
#include "accounts/financial/ChoicePrint.h"

#include "core/FmainReports.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"

namespace financial {

namespace {

void throughChoice(report::Report &report, bool printing, int type)
{
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // The form is given only the report's address, so the report must stay alive for as long as
    // the form uses it.
    frmSelectPrint->PrintFrx = &report;
    if (printing)
        frmSelectPrint->ActivePrint(type);
    else
        frmSelectPrint->Activepreview(type);
}

}

void printThroughChoice(report::Report &report, bool printing, const QString &name, int type, const QString &folder,
                        const QString &title)
{
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // A true result means the request was handled here; otherwise the choice form takes over.
    if (TFmainReports::show_report(printing ? 1 : 0, name, &report, type, folder, title))
        return;
    throughChoice(report, printing, type);
}

void printRegisteringOwn(report::Report &report, bool printing, int type, const report::Report &own, const QString &name,
                         int registeredType, const QString &folder, const QString &title)
{
    // The notices are shown to the user but do not stop the print that follows.
    const report::store::Registration reg = report::store::registerDesign(mainConnection(), own, registeredType, name, folder, title, true);
    for (const Notice &n : reg.outcome.notices)
        FarsiShowMessage(n.text, int(n.kind));
    throughChoice(report, printing, type);
}

}
