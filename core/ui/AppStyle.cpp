#include "core/ui/AppStyle.h"
#include "core/ui/GridDisplay.h"
#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>

QString persianFontFamily()
{
    // Noto Naskh draws the digits 4 to 7 in Urdu shapes, so the sans face is used for everything.
    return QStringLiteral("Noto Sans Arabic");
}

void applyApplicationLook(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    app.setLayoutDirection(Qt::RightToLeft);
    QFont font(persianFontFamily());
    font.setPointSize(10);
    app.setFont(font);
    GridDisplay::install(app);
    ScreenFit::install(app);
}
