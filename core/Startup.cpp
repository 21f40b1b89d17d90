/*
 * Styles the application before creating its window, then returns the event loop's exit code.
 */
#include "core/Startup.h"
#include "core/AppStyle.h"

#include <QApplication>
#include <QMainWindow>

int runKavorDusem(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyApplicationLook(app);
    QMainWindow w;
    w.show();
    return app.exec();
}
