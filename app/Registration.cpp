/*
 * Joins the subsystems at start-up from the one place that includes them all, so that they need
 * not include each other. registerSubsystems runs the whole sequence, from the core to the links
 * between subsystems; the action handlers and the setting links are functions of their own that
 * can also be run separately.
 */
#include "app/Registration.h"
#include "accounts/auto/Registration.h"
#include "accounts/chart/Registration.h"
#include "accounts/financial/Registration.h"
#include "accounts/statements/Registration.h"
#include "accounts/tree/Registration.h"
#include "accounts/turnover/Registration.h"
#include "accounts/vouchers/Registration.h"
#include "companies/Registration.h"
#include "core/Registration.h"
#include "goods/Registration.h"
#include "links/Registration.h"
#include "messaging/Registration.h"
#include "messaging/sms/HttpCall.h"
#include "messaging/sms/SendSms_FRM.h"
#include "parties/Registration.h"
#include "production/Registration.h"
#include "reports/Registration.h"
#include "purchases/Registration.h"
#include "sales/Registration.h"
#include "schema/Registration.h"
#include "settings/Registration.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/ShopClients.h"
#include "stock/Registration.h"
#include "treasury/Registration.h"
#include "treasury/expenses/Registration.h"

void registerActionHandlers()
{
    registerCoreActions();
    registerVoucherActions();
    registerStatementActions();
    registerTreasuryActions();
    registerSalesActions();
}

void registerSettingLinks()
{
    // Both sides have their own structs, so the request and the answer are copied field by field.
    // The braces fill by position: a reordered member would land in the wrong place.
    ShopClients::transport = [](const ShopClients::Exchange &e) {
        const HttpAnswer a = HttpCall::run({e.method, e.url, e.headers, e.body, e.basicUser, e.basicPassword}, e.timeoutMs);
        return ShopClients::Answer{a.answered, a.status, a.body, a.error};
    };
    // The form lives on the stack, so openSub must be done with it when it returns. The tab is set
    // before opening.
    SettingActions::openTemplates = [](TSoftWareSetting_FRM &form, int tab) {
        TSendSms_FRM templates;
        templates.show_test = tab;
        return form.openSub(QStringLiteral("TSendSms_FRM"), templates);
    };
}

void registerSubsystems()
{
    registerCore();
    registerActionHandlers();
    registerSchema();
    registerSettings();
    registerParties();
    registerCompanies();
    registerMessaging();
    registerReports();
    registerGoods();
    registerChart();
    registerAccountTree();
    registerAccountStatements();
    registerTurnover();
    registerVouchers();
    registerFinancial();
    registerAutoVouchers();
    registerStock();
    registerTreasury();
    registerTreasuryExpenses();
    registerSales();
    registerPurchases();
    registerProduction();
    registerLinks();
    // These two come after the subsystems whose forms they connect.
    registerSettingLinks();
    registerCommandTargets();
}
