// Soft locks between two workstations, each a real connection of its own.
#include "core/Fmain.h"
#include "core/values/Dates.h"
#include "core/db/Connections.h"
#include "core/ui/DocumentLocks.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QSqlQuery>
#include <QTest>
#include <thread>

using namespace kdtest;

namespace {

class SoftLockTest : public CompanyTest {
protected:
    // Workstation A: another session on the same company, user 2.
    QSqlDatabase workstationA()
    {
        QSqlDatabase a = db_.connect(QStringLiteral("workstation_a"));
        QSqlQuery(a).exec(QStringLiteral("SET search_path TO hesab1, public"));
        return a;
    }
    // A workstation's program ends: its connection closes, and the server ends its backend a
    // moment later.
    void endSession(QSqlDatabase &db)
    {
        QSqlQuery pid(db);
        ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
        const int backend = pid.value(0).toInt();
        pid.finish();
        db.close();
        for (int i = 0; i < 200 && db_.scalar(QString("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(backend)).toInt() > 0; ++i)
            QTest::qWait(10);
    }
    QStringList rows()
    {
        QSqlQuery q(mainConnection());
        q.exec("SELECT code_transaction || ' ' || type_obj || ' ' || job || ' ' || id_user FROM current_transaction_user "
               "ORDER BY id");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

}

TEST_F(SoftLockTest, AnotherUsersLockRefusesUntilItsSessionEnds)
{
    QSqlDatabase a = workstationA();
    ASSERT_TRUE(SoftLocks::take(a, 15, SoftLocks::kReceivedCheque, "edit", 2).taken);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(AcquireDocumentLock(15, SoftLocks::kReceivedCheque, "delete", 1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چک دریافتی توسط کاربر ديگري در حال استفاده است!")});
        EXPECT_EQ(answers.seen().value(0).kind, 1);
    }
    // B closing his list releases only what he holds: A keeps the cheque.
    EXPECT_TRUE(ReleaseDocumentLock(15, SoftLocks::kReceivedCheque, 1));
    EXPECT_EQ(rows(), QStringList{"15 check_daryafti edit 2"});
    // Another cheque, the other kind, and A taking his own again are free.
    EXPECT_TRUE(AcquireDocumentLock(16, SoftLocks::kReceivedCheque, "edit", 1));
    EXPECT_TRUE(AcquireDocumentLock(15, SoftLocks::kPaidCheque, "edit", 1));
    EXPECT_TRUE(SoftLocks::take(a, 15, SoftLocks::kReceivedCheque, "bargasht_check", 2).taken);

    // A's program ends without releasing: his session is gone and the lock is free.
    endSession(a);
    EXPECT_TRUE(AcquireDocumentLock(15, SoftLocks::kReceivedCheque, "edit", 1));
    EXPECT_TRUE(rows().contains("15 check_daryafti edit 1"));
}

TEST_F(SoftLockTest, RefusalOfAnotherKindAndANullKey)
{
    QSqlDatabase a = workstationA();
    ASSERT_TRUE(SoftLocks::take(a, 3, "factor", "edit", 2).taken);
    MessageAnswers answers({1});
    EXPECT_FALSE(AcquireDocumentLock(3, "factor", "edit", 1));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" توسط کاربر ديگري در حال استفاده است!")});
    EXPECT_FALSE(ReleaseDocumentLock(QVariant(), "factor", 2));
    EXPECT_EQ(rows(), QStringList{"3 factor edit 2"});
    EXPECT_EQ(ChequeKindCaption(SoftLocks::kPaidCheque), "چک پرداختی ");
    EXPECT_EQ(ChequeKindCaption("factor"), "");
}

TEST_F(SoftLockTest, ALoginClearsOnlyTheUsersLocksLeftBehind)
{
    QSqlDatabase a = workstationA();
    ASSERT_TRUE(SoftLocks::take(a, 20, SoftLocks::kPaidCheque, "edit", 2).taken);   // live, user 2
    QSqlQuery q(mainConnection());
    // Left by an ended run of user 1, and by one of user 2.
    // By hand: marks left by ended runs are no state the program's own marking writes.
    ASSERT_TRUE(q.exec("INSERT INTO current_transaction_user (code_transaction, type_obj, job, id_user, holder_pid) "
                       "VALUES (21, 'check_pardakhti', 'edit', 1, -1), (22, 'check_pardakhti', 'edit', 2, -1)"));
    // The step after login that clears a user's locks.
    ASSERT_TRUE(TFmain::fiscalEndHooks.deleteSoftLocks);
    TFmain::fiscalEndHooks.deleteSoftLocks();
    EXPECT_EQ(rows(), (QStringList{"20 check_pardakhti edit 2", "22 check_pardakhti edit 2"}));
}

// The same user on two workstations: the second adds a row of its own, and its ending (or its
// release) leaves the first holding the cheque against another user.
TEST_F(SoftLockTest, TheSameUserOnASecondWorkstationKeepsTheFirstHolding)
{
    QSqlDatabase first = workstationA();
    ASSERT_TRUE(SoftLocks::take(first, 30, SoftLocks::kReceivedCheque, "edit", 2).taken);
    QSqlDatabase second = db_.connect(QStringLiteral("workstation_a2"));
    QSqlQuery(second).exec(QStringLiteral("SET search_path TO hesab1, public"));
    ASSERT_TRUE(SoftLocks::take(second, 30, SoftLocks::kReceivedCheque, "delete", 2).taken);
    // Taking again on one workstation renews its row.
    ASSERT_TRUE(SoftLocks::take(second, 30, SoftLocks::kReceivedCheque, "pas_check", 2).taken);
    EXPECT_EQ(rows(), (QStringList{"30 check_daryafti edit 2", "30 check_daryafti pas_check 2"}));

    EXPECT_TRUE(SoftLocks::release(second, 30, SoftLocks::kReceivedCheque, 2));
    EXPECT_EQ(rows(), QStringList{"30 check_daryafti edit 2"});
    ASSERT_TRUE(SoftLocks::take(second, 30, SoftLocks::kReceivedCheque, "delete", 2).taken);
    endSession(second);

    MessageAnswers answers({1});
    EXPECT_FALSE(AcquireDocumentLock(30, SoftLocks::kReceivedCheque, "edit", 1));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چک دریافتی توسط کاربر ديگري در حال استفاده است!")});
    EXPECT_EQ(rows(), QStringList{"30 check_daryafti edit 2"});
}

// Two users taking one cheque at once: the second waits for the first's take and is refused.
TEST_F(SoftLockTest, TwoUsersTakingAtOnceGetOneHolder)
{
    QSqlDatabase a = workstationA();
    QSqlQuery open(a);
    ASSERT_TRUE(open.exec("BEGIN"));
    ASSERT_TRUE(SoftLocks::take(a, 31, SoftLocks::kPaidCheque, "edit", 2).taken);   // inside A's open work
    SoftLocks::Taking mine;
    std::thread other([&] {
        QSqlDatabase b = db_.connect(QStringLiteral("workstation_b"));
        QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
        mine = SoftLocks::take(b, 31, SoftLocks::kPaidCheque, "edit", 1);
        b.close();
    });
    for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                          "AND datname = current_database()").toInt() == 0; ++i)
        QTest::qWait(20);
    ASSERT_TRUE(open.exec("COMMIT"));
    other.join();
    EXPECT_FALSE(mine.taken);
    EXPECT_EQ(mine.holder, 2);
}
