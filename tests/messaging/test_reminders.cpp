// The reminders: what falls due by the reminder date and tab, under the user's flags and the
// settings; the tab strip; the branches an installation lacks left out; the failed backups'
// tab; the login's showing; the form as a PNG and its print read back from PDF.
#include "core/FormHooks.h"
#include "core/db/CurrentUser.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/Registration.h"
#include "messaging/yad.h"
#include "messaging/yadForm.h"
#include "reports/Report.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/StatementFixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kdtest;

namespace {
const char *kToday = "1403/12/25";
}

class Reminders : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        if (HasFatalFailure())
            return;
        clock = std::make_unique<ManualClock>(QDateTime(solar::toGregorian(QString::fromLatin1(kToday)), QTime(9, 0)));
        Clock::install(clock.get());
        for (const char *table : {"chek", "chek_p", "gest", "gestp", "paygere", "paygere_detial", "kala", "name_mo", "chek_aman", "chekp_aman"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        sql("DELETE FROM checkque_daryafti");
        sql("DELETE FROM checkque_pardakhti");
        sql("INSERT INTO name_mo (code, name, fname, tartavalod, mary_date) VALUES "
            "(5, 'رضايي', 'علي', '1370/12/27', NULL), (6, 'احمدي', 'سارا', NULL, '1365/12/26')");
        // A received cheque overdue and one due early next year; an unpaid instalment.
        sql("INSERT INTO chek (num_ch, datch, code_p, bank_n, num_chek, mab, pas) VALUES "
            "(1, '1403/12/20', 5, 'ملت', '111', 1000, 'm'), (2, '1404/01/03', 5, 'ملي', '222', 2000, 'v'), "
            "(3, '1403/12/01', 5, 'ملت', '333', 3000, 'p')");
        sql("INSERT INTO gest (code, date1, codp, sharh, mab, va) VALUES (7, '1403/12/28', 6, 'قسط', 500, '1')");
        sql("INSERT INTO kala (code, name, mogod, hadeaghalmogodi) VALUES (40, 'پيچ', 1, 5)");
        for (int flag : {47, 58, 170, 237, 153, 202, 182})
            allow(flag);
        CurrentUser.RememberDays = 0;
    }
    void TearDown() override
    {
        clock.reset();
        StatementTest::TearDown();
    }
    // The kinds of the listed rows, in order, "|" between them.
    static QString kinds(const Tyad &y)
    {
        QStringList out;
        for (int r = 0; r < y.qryunion.rowCount(); ++r)
            out << y.qryunion.data(y.qryunion.index(r, 5)).toString() + QLatin1Char(':') + y.qryunion.data(y.qryunion.index(r, 0)).toString();
        return out.join(QLatin1Char('|'));
    }
    std::unique_ptr<ManualClock> clock;
};

TEST_F(Reminders, WhatFallsDueByDaysFlagsAndSettings)
{
    const struct Case {
        const char *what;
        int days;
        const char *s501, *s551;
        bool flag47;
        const char *tabs;    // after the seven fixed tabs
        const char *listed;  // on the all-kinds tab, sorted on the date descending
    } cases[] = {
        {"today", 0, "0", "0", true, "F9 کليه", "چك هاي دريافتي:1"},
        // 1403/12/28: the instalment and the birthday of 12/27; the wedding needs 551.
        {"three days", 3, "0", "0", true, "F9 کليه", "اقساط دريافتي:7|چك هاي دريافتي:1|تولد اشخاص:5"},
        {"three days, weddings", 3, "0", "1", true, "F9 تاريخ ازدواج|F10 کليه",
         "اقساط دريافتي:7|چك هاي دريافتي:1|تولد اشخاص:5|ازدواج اشخاص:6"},
        // Across the year's end: month/day texts compared, no birthday.
        {"ten days", 10, "0", "0", true, "F9 کليه", "چك هاي دريافتي:2|اقساط دريافتي:7|چك هاي دريافتي:1"},
        {"without flag 47", 10, "0", "0", false, "F9 کليه", "اقساط دريافتي:7"},
        // The shortage tab exists, its goods shown only there.
        {"shortage goods", 0, "1", "0", true, "F9 کالاهاي کسري|F10 تاريخ ازدواج|F11 کليه", "چك هاي دريافتي:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setting(501, QString::fromLatin1(c.s501));
        setting(551, QString::fromLatin1(c.s551));
        allow(47, c.flag47);
        CurrentUser.RememberDays = c.days;
        Tyad y;
        const bool due = y.prepareAfterLogin();
        EXPECT_EQ(y.edit_date3, value("SELECT increment_date(?, ?)", {QString::fromLatin1(kToday), c.days}).toString().left(10));
        EXPECT_EQ(y.tabs.mid(7).join(QLatin1Char('|')), QString::fromUtf8(c.tabs));
        EXPECT_TRUE(y.tabCaption().contains(QStringLiteral("کليه")));
        EXPECT_EQ(kinds(y), QString::fromUtf8(c.listed));
        EXPECT_EQ(due, !QString::fromUtf8(c.listed).isEmpty());
        EXPECT_EQ(y.row, y.qryunion.rowCount() - 1);
        // The received cheques' own tab follows flag 47 too.
        y.selectTab(0);
        EXPECT_EQ(y.qryunion.rowCount(), c.flag47 ? (c.days >= 10 ? 2 : 1) : 0);
        if (QString::fromLatin1(c.s501) == QLatin1String("1")) {
            y.selectTab(7);
            EXPECT_EQ(kinds(y), QStringLiteral("کالاهاي کسري:40"));
            EXPECT_EQ(y.qryunion.data(y.qryunion.index(0, 6)).toDouble(), 4);
            EXPECT_EQ(y.qryunion.headerData(0, Qt::Horizontal).toString(), QStringLiteral("کدکالا"));
        }
    }
}

TEST_F(Reminders, BranchesAndBackupsTheInstallationHas)
{
    // The policies' table lacks its columns and the cars' colours have no table: the insurance and
    // car dealership editions list what they can.
    Tyad y;
    y.FormShow();
    EXPECT_FALSE(y.unionSql.contains(QStringLiteral("bime_sabt")));
    EXPECT_FALSE(y.unionSql.contains(QStringLiteral("bongkah_car")));
    EXPECT_FALSE(y.hasFailedBackups());
    // Every value is bound: the date is no part of the statement's text.
    EXPECT_FALSE(y.unionSql.contains(QString::fromLatin1(kToday)));
    EXPECT_TRUE(y.unionBinds.contains(QString::fromLatin1(kToday)));
    // A registry that keeps backup events: this user's failed ones get a tab, and go when deleted.
    sql("CREATE SCHEMA IF NOT EXISTS hesab1");
    sql("CREATE TABLE IF NOT EXISTS hesab1.backup_event (id_backup serial, date_create varchar(20), type_backup varchar(30), "
        "user_code int, status_backup varchar(20), error_log text)");
    sql("DELETE FROM hesab1.backup_event");
    sql("INSERT INTO hesab1.backup_event (date_create, type_backup, user_code, status_backup, error_log) VALUES "
        "('1403/12/24', 'in_time', ?, 'error', 'ديسک پر است'), ('1403/12/24', 'in_time', ?, 'error', 'ديگري')",
        {CurrentUser.Code, CurrentUser.Code + 1000});
    Tyad b;
    b.FormShow();
    ASSERT_TRUE(b.hasFailedBackups());
    EXPECT_EQ(b.tabs.last(), QStringLiteral("بک آپ اتومات"));
    EXPECT_TRUE(b.shown(QStringLiteral("btn_delete_logs_auto_backup")));
    b.selectTab(int(b.tabs.size()) - 1);
    EXPECT_EQ(kinds(b).count(QStringLiteral("بک آپ اتومات")), 1);
    EXPECT_TRUE(b.qryunion.data(b.qryunion.index(0, 2)).toString().startsWith(QStringLiteral("زمانبندی شده*")));
    {
        MessageAnswers answers({1});
        b.deleteBackupLogsClick();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.backup_event").toInt(), 1);
    Tyad again;
    again.FormShow();
    EXPECT_NE(again.tabs.last(), QStringLiteral("بک آپ اتومات"));
    sql("DROP TABLE hesab1.backup_event");
}

TEST_F(Reminders, TheLoginShowsItOnlyWhenSomethingIsDue)
{
    registerMessaging();
    ASSERT_TRUE(formHooks.remindersAfterLogin);
    const auto shownForm = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("yad") && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    sql("DELETE FROM chek");
    formHooks.remindersAfterLogin();
    EXPECT_FALSE(shownForm());
    sql("INSERT INTO chek (num_ch, datch, code_p, bank_n, num_chek, mab, pas) VALUES (9, '1403/12/25', 5, 'ملت', '9', 900, 'm')");
    formHooks.remindersAfterLogin();
    QWidget *form = shownForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(yad);
    EXPECT_EQ(yad->qryunion.rowCount(), 1);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(yad);
}

TEST_F(Reminders, TheFormAndItsPrint)
{
    setting(551, QStringLiteral("1"));
    CurrentUser.RememberDays = 3;
    Tyad y;
    ASSERT_TRUE(y.prepareAfterLogin());
    TyadForm view(y);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    auto *tabs = qobject_cast<QTabBar *>(view.named(QStringLiteral("TabControl1")));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 9);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("F10 کليه"));
    EXPECT_FALSE(view.named(QStringLiteral("SMS_BTN"))->isVisible());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/messaging_reminders.png")));
    // F6 selects the birthdays' tab; F8 the timed messages, which hide the list.
    // Each grid's footer counts its rows under its first shown column, and comes with its grid.
    auto *footer = qobject_cast<QTableWidget *>(view.named(QStringLiteral("DBGridEh1_footer")));
    auto *smsFooter = qobject_cast<QTableWidget *>(view.named(QStringLiteral("SMS_DBG_footer")));
    ASSERT_TRUE(footer && smsFooter);
    auto counted = [](QTableWidget *f) { return f->columnCount() > 0 && f->item(0, 0) ? f->item(0, 0)->text() : QString(); };
    EXPECT_EQ(counted(footer), QString::number(y.qryunion.rowCount()));
    QTest::keyClick(&view, Qt::Key_F6);
    EXPECT_EQ(y.tab, 4);
    EXPECT_EQ(y.qryunion.rowCount(), 1);
    EXPECT_EQ(counted(footer), "1");
    QTest::keyClick(&view, Qt::Key_F8);
    EXPECT_FALSE(view.named(QStringLiteral("DBGridEh1"))->isVisible());
    EXPECT_FALSE(footer->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("SMS_DBG"))->isVisible());
    EXPECT_TRUE(smsFooter->isVisible());
    EXPECT_EQ(counted(smsFooter), QString::number(y.qry_SendSmsZ.rowCount()));
    QTest::keyClick(&view, Qt::Key_F10);   // the all-kinds tab
    EXPECT_EQ(y.tab, 8);
    EXPECT_TRUE(view.named(QStringLiteral("DBGridEh1"))->isVisible());
    EXPECT_TRUE(footer->isVisible());
    EXPECT_FALSE(smsFooter->isVisible());
    EXPECT_EQ(counted(footer), QString::number(y.qryunion.rowCount()));
    EXPECT_GT(y.qryunion.rowCount(), 1);
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/messaging_reminders_footer.png")));
    ASSERT_TRUE(y.prepareReport());
    const QString printed = printedText(*y.lastReport(), QStringLiteral(KD_ARTIFACTS "/messaging_reminders.pdf"));
    EXPECT_TRUE(printed.contains(QStringLiteral("گزارش يادآوري")));
    EXPECT_TRUE(printed.contains(QStringLiteral("کليه")));
    EXPECT_TRUE(printed.contains(QStringLiteral("1403/12/28")));
    EXPECT_TRUE(printed.contains(QStringLiteral("قسط")));
    EXPECT_TRUE(printed.contains(QStringLiteral("رضايي")));
    // An invalid date keeps the list and the focus on the date.
    y.edit_date3 = QStringLiteral("1403/13/40");
    {
        MessageAnswers answers({1});
        y.dateExit();
    }
    EXPECT_EQ(y.focused, "edit_date3");
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(y.closed);
}
