#include "app/Registration.h"
#include "companies/Registration.h"
#include "core/Registration.h"
#include "goods/Registration.h"
#include "messaging/Registration.h"
#include "parties/Registration.h"
#include "reports/Registration.h"
#include "sales/Registration.h"
#include "schema/Registration.h"
#include "settings/Registration.h"

void registerSubsystems()
{
    registerCore();
    registerSchema();
    registerSettings();
    registerParties();
    registerCompanies();
    registerMessaging();
    registerReports();
    registerGoods();
    registerSales();
}
