// The main window's side panels: the left one with the exit, help and support buttons, the
// right one with the desktop calendar, whose day double-click opens the reminders at that day.
#pragma once

#include <QFrame>
#include <functional>

class QCalendarWidget;
class QDate;
class QToolButton;

class TSidePanels : public QObject {
    Q_OBJECT
public:
    explicit TSidePanels(QWidget *parent);

    QFrame *leftPanel = nullptr;
    QFrame *rightPanel = nullptr;
    QToolButton *cxButton16 = nullptr;   // "خروج از برنامه"
    QToolButton *cxButton13 = nullptr;   // "راهنما"
    QToolButton *cxButton18 = nullptr;   // "ارتباط با پشتيباني"
    QToolButton *cxButton10 = nullptr;   // "ارتباط با پشتيباني"
    QCalendarWidget *SolarMonthCalendar1 = nullptr;

    void cxButton16Click();
    void cxButton13Click();
    // The support-ticket list, shown modally and freed.
    void cxButton18Click();
    // With permission flag 182: the reminders at that day, the main window disabled meanwhile.
    void SolarMonthCalendar1DblClick(const QDate &day);
    // Buttons whose form is not in the program yet stay disabled.
    void applyAvailability();

    // Opening the help file; tests replace it.
    static std::function<void(const QString &path)> openHelp;
};
