// The real program on its embedded database, ended by SIGTERM as a logout or shutdown would.
#include "core/db/Connections.h"
#include "core/Fmain.h"
#include "app/Startup.h"
#include "platform/PgCluster.h"
#include "platform/ProcessExit.h"
#include "support/MessageAnswers.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <csignal>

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

}

TEST(Sigterm, EndsLikeTheCloseHandlerAndStopsTheServer)
{
    kdtest::TestInstallation inst(nullptr);
    // The first start builds the embedded database and ends its build with a message box, which
    // nobody answers in the real program below: that start is made here, as an earlier start.
    {
        kdtest::MessageAnswers answers({1});
        ASSERT_TRUE(startKavorDusem());
    }
    // The main window's show handler fills the settings to 400 rows again: the sign below that
    // the real program is up.
    QSqlQuery(mainConnection())
        .exec("DELETE FROM setting WHERE code IN (SELECT code FROM setting WHERE name = '' AND share = '' "
              "ORDER BY code DESC LIMIT 10)");
    Fmain->show_test1 = 506;
    Fmain->close();
    // The embedded server stops and the running-copy mark is released, as at the end of a process.
    ProcessExit::runCleanups();

    const QString program = inst.base() + "kavordusem";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KD_BINARY_DIR "/kavordusem"), program));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    // Up once the main window has shown: its show handler fills the settings to 400 rows.
    PgCluster cluster(inst.base() + "data1");
    QElapsedTimer waited;
    waited.start();
    bool up = false;
    while (!up && waited.elapsed() < 90000 && app.state() == QProcess::Running) {
        up = askCluster(cluster, "SELECT count(*) FROM hesab1.setting").toInt() >= 400
             && askCluster(cluster, "SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE 'kavordusem|%'").toInt() > 0;
        if (!up)
            QThread::msleep(100);
    }
    ASSERT_TRUE(up) << "the program did not come up";

    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(cluster.isRunning());

    // What the close handler writes is there: the exit event and the window geometry.
    QString error;
    ASSERT_TRUE(cluster.start(false, &error)) << error.toStdString();
    EXPECT_GE(askCluster(cluster, "SELECT count(*) FROM hesab1.event WHERE eventcode = 160").toInt(), 1);
    EXPECT_FALSE(askCluster(cluster, "SELECT name FROM hesab1.setting WHERE code = 14").toString().isEmpty());
    cluster.stop();
}
