/*
 * Builds the main window's two side panels and fills the right one with cash and bank balances,
 * two bar charts and a Jalali calendar. The Dashboard functions only query and return rows with an
 * ok flag or an error text. Show_Mojudi and setting_chart1 keep those results in members and put
 * them into the widgets; the list handlers then find a balance by its row number. The constructor
 * runs no query, so the figures appear only after these two have run, as Btn_RefreshClick makes
 * them. The other buttons lead out of the panels, to the help, the support form or closing the
 * window.
 */
#include "core/SidePanels.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/db/Permissions.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/db/Connections.h"
#include "core/db/TextLog.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QSqlError>
#include <QSqlQuery>
#include <QScrollArea>
#include <QToolTip>
#include <QValueAxis>
#include <QBarCategoryAxis>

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

// A replaceable function, so the help can be opened another way without touching cxButton13Click.
// This default hands the path to the desktop as a local file.
std::function<void(const QString &)> TSidePanels::openHelp = [](const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

// The support form is known here only by this registry name, which both applyAvailability and
// cxButton18Click use, so the buttons are enabled for the same form they open.
const QString kSupportList = QStringLiteral("TFM_PoshtibaniList");

QToolButton *panelButton(QWidget *parent, const char *name, const char *caption)
{
    // The parent must already have its layout, because the button is added to it; the order of the
    // calls is the order on the panel. NoFocus leaves the keyboard focus where it was when the
    // button is clicked.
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
    auto *outer = new QVBoxLayout(rightPanel);
    outer->setContentsMargins(0, 0, 0, 0);
    // On a short window the side bar scrolls rather than holding the window's height up.
    auto *scroll = new QScrollArea(rightPanel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SB_Right"));
    auto *right = new QVBoxLayout(content);
    right->setContentsMargins(2, 2, 2, 2);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Has to come before the calendar, because it creates pages, which receives the calendar as
    // its third tab. The support button made last lands below the refresh button.
    buildDashboard(content);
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
        // The table is an inner part of QCalendarWidget, found by its type alone. If none is found
        // the calendar simply keeps its normal cell sizes.
        days->horizontalHeader()->setMinimumSectionSize(24);
        days->verticalHeader()->setMinimumSectionSize(18);
    }
    pages->addTab(SolarMonthCalendar1, QStringLiteral("تقویم"));
    cxButton10 = panelButton(content, "cxButton10", "ارتباط با پشتيباني");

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
    // The registry is read only at this moment, so this has to be called again if the support form
    // is registered later. The constructor calls it last, when both buttons exist.
    const bool support = FormRegistry::isRegistered(kSupportList);
    cxButton18->setEnabled(support);
    cxButton10->setEnabled(support);
}

void TSidePanels::cxButton16Click()
{
    // close() goes through the window's close event, so the window can still refuse to close.
    if (Fmain)
        Fmain->close();
}

// BaseDir is joined without a separator and so must end in one.
void TSidePanels::cxButton13Click() { openHelp(BaseDir + QStringLiteral("help/help.CHM")); }

void TSidePanels::cxButton18Click()
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(kSupportList);
    if (!entry)
        return;
    // The form is created, run and released within this one call. Only a QDialog is run, and
    // release comes last because the dialog must live until runModal returns.
    QWidget *form = FormRegistry::createView(*entry, true);
    if (auto *dialog = qobject_cast<QDialog *>(form))
        runModal(*dialog);
    FormRegistry::release(*entry, form);
}

void TSidePanels::SolarMonthCalendar1DblClick(const QDate &day)
{
    // Permission 182, the main window and the reminders hook are all needed before anything is
    // changed. The hook takes the day in the solar calendar, so the QDate is converted.
    if (!Permissions::allowed(182) || !Fmain || !formHooks.remindersAt)
        return;
    QWidget *reminders = formHooks.remindersAt(solar::fromGregorian(day));
    if (!reminders)
        return;
    // Done only once the form exists; any earlier, a null form would leave the window disabled
    // with nothing to bring it back.
    Fmain->setEnabled(false);
    // The reminders form frees itself when closed; the main window comes back then.
    if (!reminders->property("enablesMain").toBool()) {
        // The property keeps a form that is handed out a second time from being connected twice.
        // Fmain is the context object, so the connection ends with the window.
        reminders->setProperty("enablesMain", true);
        connect(reminders, &QObject::destroyed, Fmain, [] {
            if (Fmain)
                Fmain->setEnabled(true);
        });
    }
    reminders->show();
    reminders->raise();
}

namespace Dashboard {

QString amountText(const Money &amount)
{
    // Commas go in from the right on the digits without their sign, so the minus is never counted
    // as a digit: -1234567 becomes "1234,567", then "1,234,567", and last "-1,234,567". Stopping
    // at i > 0 keeps 123456 from getting a leading comma.
    const qint64 whole = amount.whole();
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

namespace {

// Text that does not parse counts as a default Money, so one such value does not stop the list.
Money moneyOf(const QVariant &v) { return Money::parse(v.toString()).value_or(Money()); }

Balances balances(const QSqlDatabase &db, const QString &sql)
{
    Balances b;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        b.error = q.lastError().text();
        return b;
    }
    while (q.next()) {
        // Both queries give name, code, balance and total in this order, with the same total on
        // every row, so one query serves both figures. Without rows the total stays unset although
        // ok is true, and Show_Mojudi then leaves its label empty.
        b.rows.append({q.value(0).toString(), q.value(1).toInt(), amountText(moneyOf(q.value(2)))});
        b.total = amountText(moneyOf(q.value(3)));
    }
    b.ok = true;
    return b;
}

// The ten largest sums, taken in descending order and given back smallest first.
Bars bars(const QSqlDatabase &db, const QString &sql)
{
    Bars b;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        b.error = q.lastError().text();
        return b;
    }
    while (q.next())
        b.rows.prepend({q.value(0).toString(), moneyOf(q.value(1))});
    b.ok = true;
    return b;
}

}

// The left join keeps a box without cash rows and shows it as 0. The total is a sum without
// grouping, which gives exactly one row, so the cross join neither drops nor doubles a box. It
// also counts cash rows of accounts that no box has, so it can differ from the sum of the list.
Balances cashBoxes(const QSqlDatabase &db)
{
    // A box's balance is its cash rows (noa 's') of its detail account; the total all cash rows.
    return balances(db, QStringLiteral(
        "SELECT s.sharh, s.code, COALESCE(k.mojudi, 0), t.total "
        "FROM sandogh s "
        "LEFT JOIN (SELECT tafcode, sum(COALESCE(bed, 0)) - sum(COALESCE(bes, 0)) AS mojudi "
        "           FROM kol WHERE noa = 's' GROUP BY tafcode) k ON k.tafcode = s.tafcode "
        "CROSS JOIN (SELECT COALESCE(sum(COALESCE(bed, 0)) - sum(COALESCE(bes, 0)), 0) AS total FROM kol WHERE noa = 's') t "
        "ORDER BY s.code"));
}

Balances banks(const QSqlDatabase &db)
{
    // The window sum runs over the rows that the WHERE keeps, so the total is the sum of the
    // listed banks and a bank with code 0 or less is in neither.
    return balances(db, QStringLiteral(
        "SELECT concat(b.name, '-', b.shobe), b.code, COALESCE(b.mog_n, 0), "
        "       sum(COALESCE(b.mog_n, 0)) OVER () "
        "FROM bank b WHERE b.code > 0 ORDER BY b.code"));
}

Bars bestCustomers(const QSqlDatabase &db)
{
    // The ten largest are picked before the join, so names are looked up only for them, and the
    // left join keeps a code that has no name row. NULLS LAST is needed because an empty sum could
    // otherwise come before the largest one. The code settles the order of equal sums.
    return bars(db, QStringLiteral(
        "SELECT left(trim(concat(n.fname, ' ', n.name)), 100), f.su "
        "FROM (SELECT codename, sum(mabkol) AS su FROM fact GROUP BY codename "
        "      ORDER BY su DESC NULLS LAST LIMIT 10) f "
        "LEFT JOIN name_mo n ON n.code = f.codename "
        "ORDER BY f.su DESC NULLS LAST, f.codename"));
}

Bars bestGoods(const QSqlDatabase &db)
{
    // Built like bestCustomers, but over the lines in facto, grouped by codekala and summed from
    // mab.
    return bars(db, QStringLiteral(
        "SELECT left(trim(k.name), 1000), f.su "
        "FROM (SELECT codekala, sum(mab) AS su FROM facto GROUP BY codekala "
        "      ORDER BY su DESC NULLS LAST LIMIT 10) f "
        "LEFT JOIN kala k ON k.code = f.codekala "
        "ORDER BY f.su DESC NULLS LAST, f.codekala"));
}

}

void TSidePanels::buildDashboard(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(4, 4, 4, 4);
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto value = [&](const char *name) {
        QLabel *l = label(name, QString());
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    const QString rial = QStringLiteral("ريال");
    CB_Sandugh = new QComboBox(Panel1);
    CB_Sandugh->setObjectName(QStringLiteral("CB_Sandugh"));
    CB_Bank = new QComboBox(Panel1);
    CB_Bank->setObjectName(QStringLiteral("CB_Bank"));
    Lbl_Sandugh1 = value("Lbl_Sandugh1");
    Lbl_Sandugh2 = value("Lbl_Sandugh2");
    Lbl_Bank1 = value("Lbl_Bank1");
    Lbl_Bank2 = value("Lbl_Bank2");
    // Right to left: the caption, then the list or the amount, then its unit.
    auto amountRow = [&](int row, QLabel *caption, QLabel *amount, const char *unitName) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(amount, row, 1);
        grid->addWidget(label(unitName, rial), row, 2);
    };
    grid->addWidget(label("Label_Sandugh", QStringLiteral("موجودي صندوق")), 0, 0);
    grid->addWidget(CB_Sandugh, 0, 1, 1, 2);
    amountRow(1, label("Label_Sandugh1", QString()), Lbl_Sandugh1, "Label_Rial1");
    amountRow(2, label("Label_AllSandugh", QStringLiteral("موجودي کليه صندوق ها")), Lbl_Sandugh2, "Label_Rial2");
    grid->addWidget(label("Label_Bank", QStringLiteral("موجودي بانک")), 3, 0);
    grid->addWidget(CB_Bank, 3, 1, 1, 2);
    amountRow(4, label("Label_Bank1", QString()), Lbl_Bank1, "Label_Rial3");
    amountRow(5, label("Label_AllBank", QStringLiteral("موجودي کليه بانک ها")), Lbl_Bank2, "Label_Rial4");
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    parent->layout()->addWidget(Panel1);

    pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("PageControl_Right"));
    auto chart = [this](const char *name) {
        // The view takes ownership of the new chart.
        auto *view = new QChartView(new QChart, pages);
        view->setObjectName(QString::fromLatin1(name));
        view->setRenderHint(QPainter::Antialiasing);
        view->chart()->legend()->setAlignment(Qt::AlignBottom);
        QFont small = view->chart()->legend()->font();
        small.setPointSize(7);
        view->chart()->legend()->setFont(small);
        view->chart()->setMargins(QMargins(0, 0, 0, 0));
        view->chart()->layout()->setContentsMargins(0, 0, 0, 0);
        view->chart()->setBackgroundRoundness(0);
        view->setMinimumHeight(200);
        // Ten names do not fit in one row under a narrow chart: the legend is placed below the
        // bars as a column of its own, and follows the view's size.
        view->chart()->legend()->detachFromChart();
        // The chart no longer lays out a detached legend, so eventFilter watches for the view's
        // resize and calls placeLegend.
        view->installEventFilter(this);
        return view;
    };
    DBChart1 = chart("DBChart1");
    DBChart2 = chart("DBChart2");
    pages->addTab(DBChart1, QStringLiteral("مشتریان برتر"));
    // Index 0 is right only while the customers' chart is the first tab added.
    pages->setTabToolTip(0, QStringLiteral("اشخاص با خريد بيشتر"));
    pages->addTab(DBChart2, QStringLiteral("کالاهاي پرفروش"));
    // Stretch 1 gives the tabs the spare height of the side bar. The cast is not checked, so the
    // parent must have a QVBoxLayout.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(pages, 1);

    Btn_Refresh = new QToolButton(parent);
    Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
    Btn_Refresh->setText(QStringLiteral("بروز رساني"));
    Btn_Refresh->setToolTip(Btn_Refresh->text());
    Btn_Refresh->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Btn_Refresh->setFocusPolicy(Qt::NoFocus);
    parent->layout()->addWidget(Btn_Refresh);

    // activated is sent only when the user chooses an entry, not for setCurrentIndex, so
    // Show_Mojudi calls both handlers itself after filling the lists.
    connect(CB_Sandugh, &QComboBox::activated, this, &TSidePanels::CB_SandughChange);
    connect(CB_Bank, &QComboBox::activated, this, &TSidePanels::Qry_Mojudi_Bank_DSDataChange);
    connect(Btn_Refresh, &QToolButton::clicked, this, &TSidePanels::Btn_RefreshClick);
}

void TSidePanels::Show_Mojudi()
{
    const QSqlDatabase db = mainConnection();
    // Entry i of each list must be row i of these results, because the handlers use the list index
    // to find the balance. A failed query is logged and has no rows, so its list and labels end up
    // empty.
    Qry_Mojudi_Sandugh = Dashboard::cashBoxes(db);
    Qry_Mojudi_Bank = Dashboard::banks(db);
    for (const Dashboard::Balances *b : {&Qry_Mojudi_Sandugh, &Qry_Mojudi_Bank})
        if (!b->ok)
            writeTextLog(QStringLiteral("Show_Mojudi"), b->error);
    // The lists stay silent until the function ends, so nothing connected to them sees one half
    // filled.
    const QSignalBlocker blockBoxes(CB_Sandugh);
    const QSignalBlocker blockBanks(CB_Bank);
    CB_Sandugh->clear();
    for (const Dashboard::Box &box : std::as_const(Qry_Mojudi_Sandugh.rows))
        CB_Sandugh->addItem(box.name);
    CB_Bank->clear();
    for (const Dashboard::Box &bank : std::as_const(Qry_Mojudi_Bank.rows))
        CB_Bank->addItem(bank.name);
    // An empty list gets -1, which both handlers accept.
    CB_Sandugh->setCurrentIndex(CB_Sandugh->count() > 0 ? 0 : -1);
    CB_Bank->setCurrentIndex(CB_Bank->count() > 0 ? 0 : -1);
    // CB_SandughChange leaves its label as it is when the index has no row, so without this an
    // empty result would keep the old amount on show.
    Lbl_Sandugh1->clear();
    Lbl_Bank1->clear();
    Lbl_Sandugh2->setText(Qry_Mojudi_Sandugh.rows.isEmpty() ? QString() : Qry_Mojudi_Sandugh.total);
    Lbl_Bank2->setText(Qry_Mojudi_Bank.rows.isEmpty() ? QString() : Qry_Mojudi_Bank.total);
    CB_SandughChange(CB_Sandugh->currentIndex());
    Qry_Mojudi_Bank_DSDataChange(CB_Bank->currentIndex());
}

void TSidePanels::CB_SandughChange(int index)
{
    if (index >= 0 && index < Qry_Mojudi_Sandugh.rows.size())
        Lbl_Sandugh1->setText(Qry_Mojudi_Sandugh.rows.at(index).balance);
    CB_Sandugh->setToolTip(CB_Sandugh->currentText());
}

void TSidePanels::Qry_Mojudi_Bank_DSDataChange(int index)
{
    // Unlike CB_SandughChange, this empties the label itself when the index has no row.
    Lbl_Bank1->setText(index >= 0 && index < Qry_Mojudi_Bank.rows.size() ? Qry_Mojudi_Bank.rows.at(index).balance : QString());
    CB_Bank->setToolTip(CB_Bank->currentText());
}

void TSidePanels::setting_chart1()
{
    const QSqlDatabase db = mainConnection();
    // Kept apart from drawing: the rows are stored first, then each chart is rebuilt from its own
    // result.
    qry_diagram_namemo = Dashboard::bestCustomers(db);
    Qry_Diagram_Kala = Dashboard::bestGoods(db);
    fillChart(DBChart1, qry_diagram_namemo);
    fillChart(DBChart2, Qry_Diagram_Kala);
}

// A bar named X with 1250000 gives "X : 1,250,000".
QString TSidePanels::barHint(const Dashboard::Bar &bar) { return bar.nam + QStringLiteral(" : ") + Dashboard::amountText(bar.su); }

// One set per row, so that every bar has its own colour and its own line in the legend.
void TSidePanels::fillChart(QChartView *view, const Dashboard::Bars &bars)
{
    QChart *chart = view->chart();
    // Deletes the old series with its sets, and with them the hover connections made below, so
    // they do not pile up with each refresh.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *series = new QBarSeries;
    double top = 0;
    for (const Dashboard::Bar &bar : bars.rows) {
        // Each set holds one value, and the x axis has a single blank category, so the bars stand
        // side by side in one group.
        auto *set = new QBarSet(bar.nam);
        const double height = double(bar.su.whole());   // drawn only; the hint shows the exact amount
        *set << height;
        top = std::max(top, height);
        // Copied into the lambda because the hover comes after this loop has ended, and the rows
        // may have been replaced by then.
        const QString hint = barHint(bar);
        QObject::connect(set, &QBarSet::hovered, view, [view, hint](bool on, int) {
            if (on)
                QToolTip::showText(QCursor::pos(), hint, view);
            else
                QToolTip::hideText();
            view->setToolTip(on ? hint : QString());
        });
        series->append(set);
    }
    // The series and both axes must belong to the chart before attachAxis can join them, so the
    // attach calls come after the add calls.
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(QStringLiteral(" "));
    auto *y = new QValueAxis;
    // top starts at 0 and can only grow, so the axis starts at 0. Without a positive bar it runs
    // to 1, because a range from 0 to 0 would have no height to draw in.
    y->setRange(std::min(0.0, top), top > 0 ? top : 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    x->setVisible(false);
    y->setVisible(false);
    chart->legend()->setVisible(!bars.rows.isEmpty());
    // The legend's height depends on the number of bars, which has just changed.
    placeLegend(view);
}

void TSidePanels::placeLegend(QChartView *view)
{
    QChart *chart = view->chart();
    const QRectF all(QPointF(0, 0), QSizeF(view->viewport()->size()));
    // About a line of small text a bar; the bars keep at least two fifths of the height.
    const qreal legendHeight = std::min(all.height() * 0.6, 14.0 * chart->legend()->markers().size() + 6);
    const QRectF plot(all.left() + 4, all.top() + 4, all.width() - 8, all.height() - legendHeight - 8);
    chart->setPlotArea(plot);
    // A left or right alignment stacks the entries in a column, on the side where reading starts.
    // The position itself comes from setGeometry.
    chart->legend()->setAlignment(view->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    chart->legend()->setGeometry(QRectF(all.left() + 4, plot.bottom() + 4, all.width() - 8, legendHeight));
    chart->legend()->update();
}

bool TSidePanels::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base filter, which lets the view handle it as
    // well.
    if (event->type() == QEvent::Resize && (watched == DBChart1 || watched == DBChart2))
        placeLegend(static_cast<QChartView *>(watched));
    return QObject::eventFilter(watched, event);
}

void TSidePanels::Btn_RefreshClick()
{
    Show_Mojudi();
    setting_chart1();
}
