#include "accounts/financial/ChoicePrint.h"

#include "core/FmainReports.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

namespace financial {

void printThroughChoice(report::Report &report, bool printing, const QString &name, int type, const QString &folder,
                        const QString &title)
{
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    if (TFmainReports::show_report(printing ? 1 : 0, name, &report, type, folder, title))
        return;
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    frmSelectPrint->PrintFrx = &report;
    if (printing)
        frmSelectPrint->ActivePrint(type);
    else
        frmSelectPrint->Activepreview(type);
}

}
