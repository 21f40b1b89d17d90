/*
 * Wraps the accounts fixture for the statements tests: setup stops early if the base failed, and
 * teardown clears the test's own windows and hook before the base's.
 */
#include "StatementsFixture.h"

#include "accounts/statements/Registration.h"
#include "accounts/statements/garde.h"
#include "accounts/statements/kol.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "reports/frmSelectPrint.h"

namespace kdtest {

void StatementsTest::SetUp()
{
    AccountsTest::SetUp();
    if (HasFatalFailure())
        return;
    registerAccountStatements();
    sql("DELETE FROM kol");
}

void StatementsTest::TearDown()
{
    // Test hooks capture locals of the test body, which are gone by now.
    clearModalHook();
    delete frmSelectPrint.data();
    delete kol.data();
    delete garde.data();
    FormRegistry::remove(QStringLiteral("Tkol"));
    FormRegistry::remove(QStringLiteral("Tgarde"));
    AccountsTest::TearDown();
}

}
