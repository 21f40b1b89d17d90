// Flags, polarity, default sets, the catalogue, the filters and the screen lock.
#include "SettingsFixture.h"
#include "core/db/CurrentUser.h"
#include "core/Fmain.h"
#include "core/db/PermissionFilters.h"
#include "core/ui/ModalHook.h"
#include "core/db/Permissions.h"
#include "core/ui/frm_lock.h"
#include "settings/PermissionModel.h"
#include "settings/pas.h"
#include "settings/user.h"
#include <QApplication>
#include <QScreen>
#include "support/MessageAnswers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Checks how a user's permission text of 2000 '0' and '1' characters is read, from the catalogue
// in the database to the buttons and filters that obey it. Flag n sits at index n - 1, and for the
// flags in Permissions::invertedFlags() a stored '1' forbids instead of allowing. Login fills the
// global CurrentUserFlags from the user's row, while some tests write it directly, so a test has
// to set it before relying on it. The last test drives the window lock through a modal hook.
TEST(Permissions, CatalogueListsEveryFlagOnceAndPolarityMatchesTheCheck)
{
    TestDatabase db(Contents::Company);
    addUsers(db, {});
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.groups").toInt(), 170);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.details").toInt(), 1237);
    // 1237 rows with 1236 distinct codes leave one surplus row; the next query names the repeated
    // code, 119.
    EXPECT_EQ(db.scalar("SELECT count(DISTINCT d_code) FROM hesab1.details").toInt(), 1236);
    EXPECT_EQ(db.scalar("SELECT string_agg(d_code::text, ',') FROM (SELECT d_code FROM hesab1.details GROUP BY d_code "
                        "HAVING count(*) > 1) d").toString(), "119");
    EXPECT_EQ(db.scalar("SELECT min(d_code) || '-' || max(d_code) FROM hesab1.details").toString(), "1-1564");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.details d LEFT JOIN hesab1.groups g ON g.g_id = d.group_id "
                        "WHERE g.g_id IS NULL").toInt(), 0);
    QSqlQuery q(db.connect("c"));
    // Code 119 has two rows and is kept out of the comparison. QList equality also compares order,
    // so invertedFlags() has to be ascending like this query.
    ASSERT_TRUE(q.exec("SELECT d_code FROM hesab1.details WHERE d_status = 1 AND d_code <> 119 ORDER BY d_code"));
    QList<int> inverted;
    while (q.next())
        inverted << q.value(0).toInt();
    EXPECT_EQ(inverted, Permissions::invertedFlags());
    EXPECT_EQ(db.scalar("SELECT length(def_value) || ':' || substr(def_value, 1243, 1) || substr(def_value, 1244, 1) "
                        "FROM hesab1.defaults WHERE def_id = 1").toString(), "2000:10");
}

TEST(Permissions, CheckReadsTheFlagThroughThePolarity)
{
    struct Case { int flag; char stored; bool allowed; };
    // 1549 is inverted, so a stored '0' allows it. 2001 lies past the 2000 characters: nothing is
    // stored for it and the answer must be false.
    const Case cases[] = {{1, '1', true}, {1, '0', false}, {1549, '1', false}, {1549, '0', true}, {2001, '1', false}};
    for (const Case &c : cases) {
        QString text(2000, '0');
        if (c.flag <= 2000)
            text[c.flag - 1] = QLatin1Char(c.stored);
        CurrentUserFlags = Permissions::normalised(text);
        EXPECT_EQ(Permissions::allowed(c.flag), c.allowed) << c.flag << c.stored;
    }
    // The 'x' becomes '0' and the rest is padded with '0', so the first four characters are 1, 0,
    // 1, 0.
    EXPECT_EQ(Permissions::normalised("1x1").left(4), QByteArray("1010"));
    EXPECT_EQ(Permissions::normalised(QString()).size(), 2000);
}

TEST(Permissions, DefaultSetsStoreStatusesAndApplyWithPolarity)
{
    const QList<PermissionOperation> catalogue = {
        {1, "جدید", 2, false, 1, false}, {2, "ویرایش/حذف سطر فاکتور", 14, true, 1549, true}};
    QList<PermissionOperation> ops = catalogue;
    // "All ones": every operation active. The restricting flag 1549 is then NOT set.
    PermissionModel::statusesFromDefaultSet(ops, QByteArray(2000, '1'));
    // Both operations are active here, and the polarity turns that into '1' for flag 1 but '0' for
    // flag 1549.
    const QByteArray flags = PermissionModel::flagsFromStatuses(ops);
    EXPECT_EQ(flags.at(0), '1');
    EXPECT_EQ(flags.at(1549 - 1), '0');
    // A set saved from a user holds statuses; reading the flags back gives the same statuses.
    PermissionModel::statusesFromFlags(ops, QString::fromLatin1(flags));
    EXPECT_TRUE(ops[0].active && ops[1].active);
    // A default set holds statuses, not flags: two active operations give two ones, although the
    // flag text above has a '1' for only the first.
    EXPECT_EQ(PermissionModel::defaultSetFromStatuses(ops).count('1'), 2);
    // A text shorter than a code: polarity 0 inactive, polarity 1 active.
    PermissionModel::statusesFromFlags(ops, "1");
    EXPECT_TRUE(ops[0].active);
    EXPECT_TRUE(ops[1].active);
    PermissionModel::statusesFromFlags(ops, "");
    EXPECT_FALSE(ops[0].active);
}

TEST(Permissions, FlagsStoredAndReadAndTheUsersFormHonoursThem)
{
    QString flags(2000, '0');
    // Flags 1001 to 2000 stay '0', so an inverted flag up there does not forbid unless it is set
    // singly, as 1353 is.
    flags.replace(0, 1000, QString(1000, '1'));
    flags[1353 - 1] = '1';   // may not create users
    TestDatabase db(Contents::Company);
    addUsers(db, {{"محدود", "pw", flags}});
    RunningProgram program(db);
    typeLogin("محدود", "pw");
    EXPECT_EQ(QString::fromLatin1(CurrentUserFlags), flags);
    Tuser form;
    EXPECT_FALSE(form.btnNew->isEnabled());
    EXPECT_TRUE(form.btnEdit->isEnabled());
    EXPECT_FALSE(form.btnPassword->isEnabled());
}

TEST(Permissions, FiltersOverPermissionRowsNeverDelete)
{
    TestDatabase db(Contents::Company);
    addUsers(db, {});
    RunningProgram program(db);
    typeLogin("کاربر 1", "");
    pas->NewPass_EDT->setText("pw1");
    pas->RepeatPass_EDT->setText("pw1");
    pas->BitBtn1->click();
    // By hand: rows of another module's tables, only the columns the case reads.
    db.exec("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) VALUES "
            "(1, 1, 5, 1), (1, 3, 7, 1), (1, 3, 8, 1), (1, 200, 2, 1), (1, 4, 9, 0)");
    QString r;
    // With flag 314 at '0' the filter text stays empty, and the stored row of type 1 must survive
    // the call.
    CurrentUserFlags[314 - 1] = '0';
    TPermissionFilters::GshFilter(1, 1, r);
    EXPECT_EQ(r, "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.permission WHERE operationtype = 1").toInt(), 1);
    CurrentUserFlags[314 - 1] = '1';
    r.clear(); TPermissionFilters::GshFilter(1, 1, r); EXPECT_EQ(r, "(5)");
    // Type 205 has no rows, so the answer comes from type 200's code 2. Type 4 in the next call
    // has only a row with status 0, which gives the list (-100).
    r.clear(); TPermissionFilters::GshFilter(0, 205, r); EXPECT_EQ(r, "code in (2)");
    r.clear(); TPermissionFilters::GshFilter(0, 4, r); EXPECT_EQ(r, "(-100)");
    // Bank codes 7 and 8 appear negated in the condition.
    r.clear(); TPermissionFilters::bankFilter(0, 3, "codp", true, false, r); EXPECT_EQ(r, " (codp=-7) or   (codp=-8)");
    r.clear(); TPermissionFilters::bankFilter(0, 3, "codp", false, true, r); EXPECT_EQ(r, "code = -100");
    r.clear(); TPermissionFilters::ReturnCombinedFilter("Gcod", "3,7", "", r);
    EXPECT_EQ(r, "((Gcod = 3) and (code>0)) or ((Gcod = 7) and (code>0))");
}

TEST(Lock, CtrlLCoversTheWindowAndOnlyTheRightPasswordOpensIt)
{
    TestDatabase db(Contents::Company);
    addUsers(db, {{"علی", "pw-ali"}, {"بهرام", "pw-other"}});
    RunningProgram program(db);
    typeLogin("علی", "pw-ali");
    ASSERT_TRUE(Fmain->isEnabled());
    bool shown = false, closedByRight = false;
    // The hook must be in place before the shortcut is pressed, because it receives the lock
    // dialog and supplies its result.
    setModalHook([&](QDialog &d) {
        auto *lock = qobject_cast<Tfrm_lock *>(&d);
        EXPECT_TRUE(lock);
        if (!lock)
            return 0;
        lock->show();
        shown = lock->isVisible() && lock->geometry().topLeft() == QPoint(0, 0)
                && lock->size() == QGuiApplication::primaryScreen()->availableGeometry().size();
        MessageAnswers answers({1});
        // This is the other user's valid password; the lock must accept only the password of the
        // user who is signed in.
        QTest::keyClicks(lock->Edit1, "pw-other");
        QTest::keyClick(lock->Edit1, Qt::Key_Return);
        EXPECT_TRUE(lock->isVisible());
        EXPECT_TRUE(lock->Edit1->text().isEmpty());
        // The spaces around the password are ignored.
        QTest::keyClicks(lock->Edit1, "  pw-ali ");
        QTest::keyClick(lock->Edit1, Qt::Key_Return);
        closedByRight = !lock->isVisible() && lock->result() == QDialog::Accepted;
        return lock->result();
    });
    // Qt delivers a window's shortcuts only while that window is active.
    QApplication::setActiveWindow(Fmain);
    QTest::keyClick(Fmain, Qt::Key_L, Qt::ControlModifier);
    clearModalHook();
    // Both start as false, so these checks also fail if the shortcut never opened a dialog and the
    // hook never ran.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedByRight);
    // Repeated wrong passwords pause the field.
    EXPECT_EQ(Tfrm_lock::pauseAfter(3), 0);
    EXPECT_GT(Tfrm_lock::pauseAfter(4), 0);
    EXPECT_EQ(Tfrm_lock::pauseAfter(40), 30000);
}
