/*
 * Registers a report's design under its type number and, on the first use of that type, prints or
 * previews it. showReport looks for existing rows, registers, then hands the design to
 * frmSelectPrint, if there is one, before any output; saveReport stops after registering. Both
 * pass the store's notices to tell, and both do nothing for a null design.
 */
#include "reports/ReportEntry.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"

namespace report {

namespace {

void tell(const ServiceOutcome &outcome)
{
    for (const Notice &n : outcome.notices)
        FarsiShowMessage(n.text, int(n.kind));
}

}

bool showReport(quint8 va, const QString &name, Report *namereport, int status, const QString &nameform,
                const QString &typerep)
{
    if (!namereport)
        return false;
    QSqlDatabase db = mainConnection();
    if (!store::rowsOf(db, status).isEmpty())
        return false;
    const store::Registration reg = store::registerDesign(db, *namereport, status, name, nameform, typerep, true);
    // An ok outcome with nothing registered means rows turned up after the rowsOf check, so
    // nothing is printed.
    if (reg.outcome.ok && !reg.registered)
        return false;
    // A registration that failed is told; the form's own design still prints.
    tell(reg.outcome);
    if (frmSelectPrint)
        frmSelectPrint->PrintFrx = namereport;
    if (va != 0) {
        if (namereport->loadStatus() == LoadStatus::Ok)
            namereport->prepare();
        store::printDirect(*namereport, QString());
    } else {
        namereport->showPreview(Fmain);
    }
    return true;
}

void saveReport(const QString &name, Report *namereport, int status, const QString &nameform, const QString &typerep)
{
    if (!namereport)
        return;
    tell(store::registerDesign(mainConnection(), *namereport, status, name, nameform, typerep, false).outcome);
}

}
