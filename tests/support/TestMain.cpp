// Entry of every test executable: an offscreen, right-to-left Persian application.
#include "support/MessageAnswers.h"
#include "core/ui/AppStyle.h"
#include "app/Registration.h"

#include "sales/Registration.h"
#include "treasury/Registration.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyApplicationLook(app);
    // The sub-document views, as the program registers them; nothing else of a subsystem.
    registerTreasurySubViews();
    // The main window's action handlers, as the program registers them.
    registerActionHandlers();
    registerSalesSubViews();
    ::testing::InitGoogleTest(&argc, argv);
    kdtest::installUnexpectedDialogGuard();
    kdtest::installUnexpectedModalGuard();
    return RUN_ALL_TESTS();
}
