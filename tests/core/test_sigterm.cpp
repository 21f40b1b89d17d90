// The real program on its embedded database, ended by SIGTERM as a logout or shutdown would:
// from the first start's schema build on, at the login form and with the first password asked.
#include "core/db/Connections.h"
#include "app/Startup.h"
#include "core/db/PgCluster.h"
#include "platform/ProcessExit.h"
#include "settings/pas.h"
#include "support/MessageAnswers.h"
#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

// Runs one query on the embedded cluster as its superuser; invalid when it cannot connect.
QVariant askCluster(const PgCluster &cluster, const QString &sql)
{
    const QString name = QUuid::createUuid().toString();
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(cluster.socketDir());
        db.setPort(cluster.port());
        db.setUserName("postgres");
        db.setDatabaseName("kavordusem");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                result = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool programConnected(const PgCluster &cluster)
{
    return askCluster(cluster, "SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE 'kavordusem|%'").toInt() > 0;
}

// The built program, started offscreen in `base`, ended by SIGTERM once `ready` holds.
void terminateWhen(const QString &base, const std::function<bool(const PgCluster &)> &ready, const char *what)
{
    const QString program = base + "kavordusem";
    if (!QFile::exists(program))
        ASSERT_TRUE(QFile::copy(QStringLiteral(KD_BINARY_DIR "/kavordusem"), program));
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program, {});
    ASSERT_TRUE(app.waitForStarted(10000)) << what;

    PgCluster cluster(base + "data1");
    QElapsedTimer waited;
    waited.start();
    bool up = false;
    while (!up && waited.elapsed() < 180000 && app.state() == QProcess::Running) {
        up = cluster.isRunning() && ready(cluster);
        if (!up)
            QThread::msleep(100);
    }
    ASSERT_TRUE(up) << what << ": the program did not get there";

    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(60000)) << what;
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << what;
    EXPECT_EQ(app.exitCode(), 0) << what;
    EXPECT_FALSE(cluster.isRunning()) << what << ": the embedded server is left running";
}

}

TEST(Sigterm, EndsTheFirstStartAndTheLoginLikeTheCloseHandlerAndStopsTheServer)
{
    kdtest::TestInstallation inst(nullptr);
    // An empty installation: the first start builds the database and waits in the build's
    // closing message, which nobody answers.
    terminateWhen(inst.base(), [](const PgCluster &c) {
        return askCluster(c, "SELECT coalesce(name, '') FROM hesab1.setting WHERE code = 54").toString() != ""
               && programConnected(c);
    }, "the first start");

    // The main window's show handler fills the settings to 400 rows again just before it shows
    // the login form: the sign that the second start waits at the login.
    PgCluster cluster(inst.base() + "data1");
    QString error;
    ASSERT_TRUE(cluster.start(false, &error)) << error.toStdString();
    EXPECT_GE(askCluster(cluster, "SELECT count(*) FROM hesab1.event WHERE eventcode = 160").toInt(), 1);
    askCluster(cluster, "DELETE FROM hesab1.setting WHERE code IN (SELECT code FROM hesab1.setting WHERE name = '' "
                        "AND share = '' ORDER BY code DESC LIMIT 10) RETURNING 1");
    ASSERT_LT(askCluster(cluster, "SELECT count(*) FROM hesab1.setting").toInt(), 400);
    cluster.stop();
    terminateWhen(inst.base(), [](const PgCluster &c) {
        return askCluster(c, "SELECT count(*) FROM hesab1.setting").toInt() >= 400 && programConnected(c);
    }, "the login form");

    // What the close handler writes is there: the exit event and the window geometry.
    ASSERT_TRUE(cluster.start(false, &error)) << error.toStdString();
    EXPECT_GE(askCluster(cluster, "SELECT count(*) FROM hesab1.event WHERE eventcode = 160").toInt(), 2);
    EXPECT_FALSE(askCluster(cluster, "SELECT name FROM hesab1.setting WHERE code = 14").toString().isEmpty());
    cluster.stop();
}

// Keys reach no offscreen process from outside, so the login form asking for a first password is
// reached here, in this process, and the signal is a real one sent to it.
TEST(Sigterm, WithTheFirstPasswordAskedEndsWithCodeZeroAndStopsTheServer)
{
    kdtest::TestInstallation inst(nullptr);
    {
        kdtest::MessageAnswers answers({1});
        ASSERT_TRUE(startKavorDusem());
    }
    ASSERT_TRUE(pas && pas->isVisible());
    pas->User_EDT->setText(QStringLiteral("کاربر 1"));
    pas->BitBtn1->click();
    ASSERT_TRUE(pas->NewPass_EDT->isVisible());

    ::kill(::getpid(), SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (!inst.exitCode() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(inst.exitCode(), std::optional<int>(0));
    EXPECT_FALSE(PgCluster(inst.base() + "data1").isRunning());
}
