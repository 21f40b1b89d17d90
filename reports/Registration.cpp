/*
 * Connects the report code to the rest of the program. One call sets the two report hooks of the
 * main window's class, gives the template manager its server test, and registers the report forms
 * under their class names. It has to run before a hook is called or a form is looked up by name.
 */
#include "reports/Registration.h"
#include "core/Fmain.h"
#include "core/FmainReports.h"
#include "core/ui/FormRegistry.h"
#include "reports/AddJoin.h"
#include "reports/DesignReport.h"
#include "reports/ReportEntry.h"
#include "reports/TemplateDesigner.h"
#include "reports/TemplateDesignerForm.h"
#include "reports/TemplateManager.h"
#include "reports/UserReportForms.h"
#include "reports/UserReports.h"

void registerReports()
{
    TFmainReports::showReportHook = &report::showReport;
    TFmainReports::saveReportHook = &report::saveReport;
    // Fmain is read when the test is called, not at registration, so this may run before the main
    // window exists; until then the answer is false.
    report::TemplateManager::isServerWorkstation = [] { return Fmain && Fmain->is_Sserver; };
    FormRegistry::registerView<report::TemplateDesigner, report::TemplateDesignerForm>(QStringLiteral("TemplateDesigner"));
    // Registered as a document, with an object name and the frmReport variable besides the class
    // name; the other forms here are views.
    FormRegistry::registerDocument<TfrmReport, TfrmReportForm>(QStringLiteral("TfrmReport"), QStringLiteral("frmReport"), frmReport);
    FormRegistry::registerView<TfrmRepDetail, TfrmRepDetailForm>(QStringLiteral("TfrmRepDetail"));
    FormRegistry::registerView<TReportParams_frm, TReportParamsForm>(QStringLiteral("TReportParams_frm"));
    FormRegistry::registerView<TfrmDesignReport, TfrmDesignReportForm>(QStringLiteral("TfrmDesignReport"));
    FormRegistry::registerView<TfrmGridMasterFields, TfrmGridMasterFieldsForm>(QStringLiteral("TfrmGridMasterFields"));
    FormRegistry::registerView<Tfrm_AddJoin, Tfrm_AddJoinForm>(QStringLiteral("Tfrm_AddJoin"));
}
