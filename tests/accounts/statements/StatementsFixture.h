// The account statements' windows registered over a logged-in company with an empty ledger; the
// windows, the print choice and the modal hook a test leaves are cleared after it.
#pragma once

#include "support/AccountsFixture.h"
#include "support/Builders.h"

namespace kdtest {

class StatementsTest : public AccountsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void line(const Kol &k) { ASSERT_TRUE(add(k)); }
};

}
