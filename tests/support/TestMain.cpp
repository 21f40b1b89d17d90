// Entry of every test executable: an offscreen, right-to-left Persian application.
#include "support/MessageAnswers.h"
#include "core/ui/AppStyle.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyApplicationLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    kdtest::installUnexpectedDialogGuard();
    kdtest::installUnexpectedModalGuard();
    return RUN_ALL_TESTS();
}
