// A logged-in company: the program started on a clone of the run's company template and a user
// logged in without the login form. The start of the tests that work inside a company.
#pragma once

#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>
#include <memory>

namespace kdtest {

// Enters the started program as user `code` of the login's userk the way a successful login does
// (the current user and its flags, then the after-login steps), with no login form shown or typed
// into and no password checked. False when the program has no such user.
bool logInWithoutForm(int code = 1);

class CompanyTest : public ::testing::Test {
protected:
    // Starts the program on the clone and logs user 1 in.
    void SetUp() override;

    TestDatabase db_{Contents::Company};
    std::unique_ptr<TestInstallation> inst_;
    bool mainOpenedMaximized_ = false;
};

}
