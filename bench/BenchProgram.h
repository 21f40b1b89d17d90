// The program started for a benchmark as the tests start it: a throwaway company database, an
// installation folder, user 1 logged in without the login form, the general trade; a message box
// is printed and answered OK.
#pragma once

#include "app/Startup.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "support/CompanyFixture.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <cstdio>

namespace bench {

struct Program {
    kdtest::TestDatabase company{kdtest::Contents::Company};
    kdtest::TestInstallation inst{&company};
    bool started = false;

    Program()
    {
        started = startKavorDusem() && kdtest::logInWithoutForm(1);
        if (!started)
            return;
        session().SoftwareType = 0;
        FarsiMessageHook::set([](const FarsiMessageHook::Request &r) {
            std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
            return 1;
        });
    }
};

}
