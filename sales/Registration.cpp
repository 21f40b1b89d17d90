#include "sales/Registration.h"
#include "core/ActionHandlers.h"
#include "core/db/SmsSender.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/Registration.h"
#include "sales/fast/Registration.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/invoice/factor.h"
#include "sales/report/Tgo_factForm.h"
#include "sales/report/go_fact.h"
#include "sales/invoice/browser/Tser_facForm.h"
#include "sales/invoice/entry/Frm_show_prices_kala.h"
#include "sales/invoice/trade/tabaghe_tolid.h"
#include "sales/lines/Tlist_kalaForm.h"
#include "sales/lines/list_kala.h"
#include "sales/lines/income/TFactDARA_frmForm.h"
#include "sales/lines/income/factdara.h"
#include "sales/marketers/InvoiceProfitForm.h"
#include "sales/marketers/Visitors.h"
#include "sales/marketers/VisitorsForm.h"
#include "sales/print/FactorRasmi.h"
#include "sales/print/PrintSideForms.h"
#include "sales/proforma/Registration.h"

void registerSalesSubViews()
{
    // The goods line editor is prepared as its view is made.
    FormRegistry::addView(QStringLiteral("Tlist_kala"), [](QObject &c) -> QWidget * {
        auto *view = new Tlist_kalaForm(static_cast<Tlist_kala &>(c));
        view->FormShow();
        return view;
    });
    FormRegistry::registerView<TFactDARA_frm, TFactDARA_frmForm>(QStringLiteral("TFactDARA_frm"));
    FormRegistry::registerView<Tser_fac, Tser_facForm>(QStringLiteral("Tser_fac"));
    FormRegistry::registerView<TVizitors_FRM, TVizitorsForm>(QStringLiteral("TVizitors_FRM"));
    registerProformaSubViews();
    FormRegistry::registerView<Tsoodfactor, TsoodfactorForm>(QStringLiteral("Tsoodfactor"));
    FormRegistry::registerView<TFrm_show_prices_kala, TFrm_show_prices_kalaForm>(QStringLiteral("TFrm_show_prices_kala"));
    FormRegistry::registerView<Ttabaghe_tolid, Ttabaghe_tolidForm>(QStringLiteral("Ttabaghe_tolid"));
    FormRegistry::registerView<Ttabaghe_tolid_get, Ttabaghe_tolid_getForm>(QStringLiteral("Ttabaghe_tolid_get"));
    registerAdditionsViews();
}

void registerSalesActions()
{
    registerActionHandler(QStringLiteral("foroosh_kala"), [](TFmainActions &actions, const ActionRow &row) {
        const QString cls = TFmainActions::targetClass(row);
        if (cls == QLatin1String("Tfactor_fast")) {
            actions.free_f();
            // Counted only when a fast invoice opens: the invoice's close lowers the count again,
            // and a count left raised would keep the main window from closing.
            if (FormRegistry::isRegistered(QStringLiteral("Tfactor_fast")))
                ++static_cast<TFmain &>(actions).CntOpenFact;
            actions.openRow(ActionRow{row.index, row.name, row.caption, "Tfactor_fast", "factor_fast", 20, 'M', "p", "", false}, cls);
        } else {
            actions.changeToKhodro();
            actions.openRow(ActionRow{row.index, row.name, row.caption, "Tfactor", "factor", 8, 'M', "fp", "caller=1;showproc=1", false}, cls);
        }
        return true;
    });
}

void registerSales()
{
    registerSalesSubViews();
    registerProforma();
    registerAdditions();
    registerPrintSideForms();
    registerFastInvoice();
    printfacto::registerDesigns();
    // The goods line editor's additions button opens the sales editor over the line's rows.
    Tlist_kala::additionsEditor = [](Tlist_kala &editor, int line, Money net) {
        LineAdditions::editSalesLine(editor, line, net);
    };
    // The browser's re-save run: the invoice loaded in the sales invoice and saved when it may be.
    Tser_fac::resaveOne = [](qint64 n) {
        if (!factor)
            return false;
        factor->OpenFact(QString::number(n));
        if (!factor->enabled(QStringLiteral("BitBtn2")))
            return false;
        factor->BitBtn2Click();
        return true;
    };
    TFactDARA_frm::additionsEditor = [](TFactDARA_frm &editor, int line, Money base) {
        return LineAdditions::editSalesLine(editor, line, base);
    };
    // The buyer's text message after the save or the print.
    Tfactor::Send_smsgIR = [](int kind, qint64 number, const QString &buyer) {
        TSmsSender::sendAndTell(QString(), QString(), kind, number, 0, buyer);
    };
    // The sales-invoices report (action 76) opens an invoice in the sales invoice, call mode 3.
    FormRegistry::registerDocument<Tgo_fact, Tgo_factForm>(QStringLiteral("Tgo_fact"), QStringLiteral("go_fact"), go_fact,
                                                           [](Tgo_fact &r, const FormRegistry::Setup &) { r.FormShow(); });
    Tgo_fact::openInvoice = [](qint64 n) {
        FormRegistry::openModal(QStringLiteral("Tfactor"),
                                {{QStringLiteral("caller"), QStringLiteral("3")}, {QStringLiteral("Open"), QString::number(n)}});
    };
    Tgo_fact::openFastInvoice = [](qint64 n) {
        FormRegistry::openModal(QStringLiteral("Tfactor_fast"), {{QStringLiteral("Open"), QString::number(n)}});
    };
    // The ribbon's sales action sets the caller code before the invoice's first call.
    FormRegistry::registerDocument<Tfactor, TfactorForm>(
        QStringLiteral("Tfactor"), QStringLiteral("factor"), factor, [](Tfactor &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                f.FactorCallerCode = quint8(s.value(QStringLiteral("caller")).toInt());
            if (s.value(QStringLiteral("showproc")) == QLatin1String("1"))
                f.showproc();
            if (s.contains(QStringLiteral("Open")))
                f.OpenFactNo = s.value(QStringLiteral("Open"));
            // An invoice opened from its buyer's statement does not open the statement again.
            if (s.contains(QStringLiteral("disable")))
                f.setEnabled(s.value(QStringLiteral("disable")), false);
        });
}
