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
#include "parties/Registration.h"
#include "production/Registration.h"
#include "reports/Registration.h"
#include "purchases/Registration.h"
#include "sales/Registration.h"
#include "schema/Registration.h"
#include "settings/Registration.h"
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
    registerCommandTargets();
}
