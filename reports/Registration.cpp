#include "reports/Registration.h"
#include "core/FmainReports.h"
#include "reports/ReportEntry.h"

void registerReports()
{
    TFmainReports::showReportHook = &report::showReport;
    TFmainReports::saveReportHook = &report::saveReport;
}
