/*
 * Sets the look of the whole program from setting 609 and offers helpers for field colours, key
 * strokes and the software type's name. set_skin checks the stored name against the list from
 * getstyle and hands the result to setStyle, which changes the application. The state lives in two
 * properties of qApp, so the application object must exist first, and currentStyle is empty until
 * set_skin has run.
 */
#include "core/FmainStyles.h"
#include "core/db/Settings.h"
#include "core/db/Globals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace {

struct ProgramStyle {
    const char *name;
    const char *sheet;
};
// "Windows" is the plain look: no sheet of its own.
constexpr ProgramStyle kStyles[] = {
    {"Windows", ""},
    {"Kavor Light",
     "QMainWindow, QDialog { background: #F4F6F9; } QPushButton, QToolButton { border: 1px solid #C5CCD6; "
     "border-radius: 3px; background: #FFFFFF; padding: 3px; } QPushButton:hover, QToolButton:hover { background: #E3ECF7; }"},
    {"Kavor Silver",
     "QMainWindow, QDialog { background: #E6E8EB; } QPushButton, QToolButton { border: 1px solid #A9AFB7; "
     "border-radius: 2px; background: #F0F1F3; padding: 3px; } QPushButton:hover, QToolButton:hover { background: #D9DDE2; }"},
    {"Kavor Dark",
     "QWidget { background: #2B2F36; color: #E8E8E8; } QLineEdit, QListWidget, QTableView { background: #3A3F47; } "
     "QPushButton, QToolButton { border: 1px solid #555B66; border-radius: 3px; background: #3A3F47; padding: 3px; }"},
};

const char *const kBaseSheet = "kdBaseStyleSheet";
const char *const kStyleName = "kdProgramStyle";

void setStyle(const QString &name)
{
    // The sheet set before the first style (the hint window's) stays under every style.
    if (!qApp->property(kBaseSheet).isValid())
        qApp->setProperty(kBaseSheet, qApp->styleSheet());
    // Built afresh from the base sheet each time, so changing from "Kavor Dark" to "Kavor Light"
    // leaves nothing of the dark rules behind.
    QString sheet;
    for (const ProgramStyle &s : kStyles)
        if (name == QLatin1String(s.name))
            sheet = QString::fromLatin1(s.sheet);
    qApp->setStyleSheet(qApp->property(kBaseSheet).toString() + sheet);
    qApp->setProperty(kStyleName, name);
}

}

void TFmainStyles::getstyle(QString &names)
{
    names.clear();
    // The last name gets its "@" too, which is why set_skin drops empty parts when it splits the
    // text.
    for (const ProgramStyle &s : kStyles)
        names += QLatin1String(s.name) + QLatin1Char('@');
}

void TFmainStyles::set_skin()
{
    QString wanted;
    if (!TSettings::LoadSettings(609, wanted))
        wanted.clear();  // no row, blank or "0"
    QString names;
    getstyle(names);
    const QStringList carried = names.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    // The match is exact, including case: "kavor dark" is not in the list and falls back to
    // "Windows".
    setStyle(!wanted.isEmpty() && carried.contains(wanted) ? wanted : QStringLiteral("Windows"));
}

bool TFmainStyles::SkinSetting()
{
    QString value;
    // Judges the stored setting, not the style in force; currentStyle tells the latter.
    return !TSettings::LoadSettings(609, value) || value == QLatin1String("Windows");
}

QString TFmainStyles::currentStyle() { return qApp->property(kStyleName).toString(); }

void TFmainStyles::enterColorMe(QWidget *control)
{
    if (!control)
        return;
    QPalette p = control->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xA7));
    control->setPalette(p);
}

void TFmainStyles::ExitColorMe(QWidget *control)
{
    if (!control)
        return;
    QPalette p = control->palette();
    // Returns to the application's base colour, not to one remembered by enterColorMe, so a
    // control with a base colour of its own does not get it back.
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    control->setPalette(p);
}

void TFmainStyles::PostKeyEx(int key, Qt::KeyboardModifiers shift, bool)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // postEvent takes ownership of the events, so they must be created with new. It returns before
    // they are handled: the key takes effect only when the event loop runs, on the widget that had
    // the focus at the time of the call.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, shift));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, shift));
}

void TFmainStyles::get_str_softType(QString &name)
{
    static const QHash<int, QString> generalTypes = {
        {0, QStringLiteral("عمومي")}, {1, QStringLiteral("دو واحدي")}, {2, QStringLiteral("دو واحدی ورژن2")},
        {3, QStringLiteral("سنگ")}, {4, QStringLiteral("شيشه")}, {5, QStringLiteral("شن")}, {6, QStringLiteral("کتاب")},
        {7, QStringLiteral("بتن")}, {8, QStringLiteral("پرده")}, {9, QStringLiteral("نمايندگی خودرو")},
        {10, QStringLiteral("رستوران")}, {11, QStringLiteral("تالار")}, {12, QStringLiteral("دوگروه کالا")},
        {13, QStringLiteral("عامليت فروش سيمان")}, {14, QStringLiteral("ميوه و تره بار")},
        {15, QStringLiteral("نمايشگاه اتومبيل")}, {16, QStringLiteral("کشتارگاه مرغ")}, {17, QStringLiteral("آژانس")},
        {18, QStringLiteral("انبار")}, {19, QStringLiteral("طلا و جواهر")}, {21, QStringLiteral("موسسات قرض الحسنه")},
        {22, QStringLiteral("صندوق وام قرض الحسنه")}, {50, QStringLiteral("نسخه ويژه کاور دوسم")},
    };
    // Modes 2 and 3 name the installation whatever its type; the table counts in mode 1 alone.
    // Type 20 has no entry, so mode 1 with type 20 leaves name untouched, as modes 4 to 6 do.
    if (session().InstallationMode == 2)
        name = QStringLiteral("بيمه");
    else if (session().InstallationMode == 3)
        name = QStringLiteral("آژانس مسافرتي");
    else if (session().InstallationMode == 1 && generalTypes.contains(session().SoftwareType))
        name = generalTypes.value(session().SoftwareType);
}
