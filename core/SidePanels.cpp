#include "core/SidePanels.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/db/Permissions.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

std::function<void(const QString &)> TSidePanels::openHelp = [](const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

const QString kSupportList = QStringLiteral("TFM_PoshtibaniList");

QToolButton *panelButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(b->text());
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    parent->layout()->addWidget(b);
    return b;
}

}

TSidePanels::TSidePanels(QWidget *parent) : QObject(parent)
{
    leftPanel = new QFrame(parent);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    leftPanel->setFixedWidth(150);
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(2, 2, 2, 2);
    cxButton13 = panelButton(leftPanel, "cxButton13", "راهنما");
    cxButton18 = panelButton(leftPanel, "cxButton18", "ارتباط با پشتيباني");
    left->addStretch();
    cxButton16 = panelButton(leftPanel, "cxButton16", "خروج از برنامه");

    rightPanel = new QFrame(parent);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    rightPanel->setFixedWidth(260);
    auto *right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(2, 2, 2, 2);
    auto *pages = new QTabWidget(rightPanel);
    SolarMonthCalendar1 = new QCalendarWidget;
    SolarMonthCalendar1->setObjectName(QStringLiteral("SolarMonthCalendar1"));
    SolarMonthCalendar1->setCalendar(QCalendar(QCalendar::System::Jalali));
    SolarMonthCalendar1->setFirstDayOfWeek(Qt::Saturday);
    SolarMonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    SolarMonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Changing the header after the date is chosen leaves today's mark one week off; choosing
    // the date again puts it back on today.
    const QDate today = Clock::today();
    SolarMonthCalendar1->setSelectedDate(today.addDays(1));
    SolarMonthCalendar1->setSelectedDate(today);
    // All seven day columns fit in narrow cells.
    if (auto *days = SolarMonthCalendar1->findChild<QTableView *>()) {
        days->horizontalHeader()->setMinimumSectionSize(24);
        days->verticalHeader()->setMinimumSectionSize(18);
    }
    pages->addTab(SolarMonthCalendar1, QStringLiteral("تقویم"));
    right->addWidget(pages);
    cxButton10 = panelButton(rightPanel, "cxButton10", "ارتباط با پشتيباني");
    right->addStretch();

    connect(cxButton16, &QToolButton::clicked, this, &TSidePanels::cxButton16Click);
    connect(cxButton13, &QToolButton::clicked, this, &TSidePanels::cxButton13Click);
    connect(cxButton18, &QToolButton::clicked, this, &TSidePanels::cxButton18Click);
    connect(cxButton10, &QToolButton::clicked, this, &TSidePanels::cxButton18Click);
    // A double-click on a day (or Enter) activates it.
    connect(SolarMonthCalendar1, &QCalendarWidget::activated, this, &TSidePanels::SolarMonthCalendar1DblClick);
    applyAvailability();
}

void TSidePanels::applyAvailability()
{
    const bool support = FormRegistry::isRegistered(kSupportList);
    cxButton18->setEnabled(support);
    cxButton10->setEnabled(support);
}

void TSidePanels::cxButton16Click()
{
    if (Fmain)
        Fmain->close();
}

void TSidePanels::cxButton13Click() { openHelp(BaseDir + QStringLiteral("help/help.CHM")); }

void TSidePanels::cxButton18Click()
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(kSupportList);
    if (!entry)
        return;
    QWidget *form = FormRegistry::createView(*entry, true);
    if (auto *dialog = qobject_cast<QDialog *>(form))
        runModal(*dialog);
    FormRegistry::release(*entry, form);
}

void TSidePanels::SolarMonthCalendar1DblClick(const QDate &day)
{
    if (!Permissions::allowed(182) || !Fmain || !formHooks.remindersAt)
        return;
    QWidget *reminders = formHooks.remindersAt(solar::fromGregorian(day));
    if (!reminders)
        return;
    Fmain->setEnabled(false);
    // The reminders form frees itself when closed; the main window comes back then.
    if (!reminders->property("enablesMain").toBool()) {
        reminders->setProperty("enablesMain", true);
        connect(reminders, &QObject::destroyed, Fmain, [] {
            if (Fmain)
                Fmain->setEnabled(true);
        });
    }
    reminders->show();
    reminders->raise();
}
