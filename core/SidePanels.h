// The main window's side panels: the left one with the exit, help and support buttons, the
// right one (SB_Right) with the dashboard (cash-box and bank balances, the charts of the best
// customers and goods) and the desktop calendar, whose day double-click opens the reminders.
#pragma once

#include "core/values/Money.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QCalendarWidget;
class QChartView;
class QComboBox;
class QDate;
class QLabel;
class QSqlDatabase;
class QTabWidget;
class QToolButton;

// The dashboard's figures, read on the company connection.
namespace Dashboard {
struct Box {
    QString name;     // sharh; a bank's "name-shobe"
    int code = 0;
    QString balance;  // grouped, cut before the decimal point
};
struct Balances {
    QList<Box> rows;
    QString total;
    bool ok = false;
    QString error;
};
struct Bar {
    QString nam;
    Money su;
};
struct Bars {
    QList<Bar> rows;   // the ten largest, smallest first
    bool ok = false;
    QString error;
};
Balances cashBoxes(const QSqlDatabase &db);
Balances banks(const QSqlDatabase &db);
Bars bestCustomers(const QSqlDatabase &db);
Bars bestGoods(const QSqlDatabase &db);
// The text of an amount in the dashboard: whole, with "," between groups of three digits.
QString amountText(const Money &amount);
}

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
    // The dashboard.
    QFrame *Panel1 = nullptr;
    QComboBox *CB_Sandugh = nullptr;
    QLabel *Lbl_Sandugh1 = nullptr;
    QLabel *Lbl_Sandugh2 = nullptr;
    QComboBox *CB_Bank = nullptr;
    QLabel *Lbl_Bank1 = nullptr;
    QLabel *Lbl_Bank2 = nullptr;
    QTabWidget *pages = nullptr;
    QChartView *DBChart1 = nullptr;   // "مشتریان برتر"
    QChartView *DBChart2 = nullptr;   // "کالاهاي پرفروش"
    QToolButton *Btn_Refresh = nullptr;
    Dashboard::Balances Qry_Mojudi_Sandugh;
    Dashboard::Balances Qry_Mojudi_Bank;
    Dashboard::Bars qry_diagram_namemo;
    Dashboard::Bars Qry_Diagram_Kala;

    // Cash boxes and banks: the lists filled, the first of each chosen. A failed query leaves
    // the labels empty and writes the text log.
    void Show_Mojudi();
    // The chosen box's balance, by its place in the list (two boxes may share a name).
    void CB_SandughChange(int index);
    void Qry_Mojudi_Bank_DSDataChange(int index);
    // Both charts read again; a failure of one leaves it empty and the other is still read.
    void setting_chart1();
    // The hint of a bar: its name and amount.
    static QString barHint(const Dashboard::Bar &bar);
    void Btn_RefreshClick();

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDashboard(QWidget *parent);
    static void fillChart(QChartView *view, const Dashboard::Bars &bars);
    static void placeLegend(QChartView *view);
};
