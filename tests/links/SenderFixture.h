// The built e-invoice sender started for a test on 127.0.0.1 in the test installation's Moadian/
// folder, the tax authority stood in for, and the settings row pointing at both: the taxpayer's
// test-only key sealed to the key the sender published.
#pragma once

#include "TaxFixture.h"
#include "core/values/ServiceOutcome.h"
#include "links/moadian/TaxSending.h"
#include "links/moadian/sender/SealedSecrets.h"
#include "links/moadian/sender/SenderFiles.h"
#include "support/TaxAuthorityStandIn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <memory>
#include <sys/types.h>

namespace kdtest {

inline QByteArray testFile(const char *name)
{
    QFile f(QStringLiteral(KD_SOURCE_DIR "/tests/links/data/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The certificate's Ed25519 public key: the last 32 bytes of its key body.
inline QByteArray certificateKey()
{
    return QByteArray::fromBase64(SenderFiles::keyBody(QString::fromLatin1(testFile("certificate.cer"))).toLatin1()).right(32);
}

inline int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class SenderTest : public TaxTest {
protected:
    void SetUp() override
    {
        TaxTest::SetUp();
        if (HasFatalFailure())
            return;
        authority_ = std::make_unique<TaxAuthorityStandIn>(certificateKey());
        // A free port can be taken by a neighbouring test before the sender binds it: another one then.
        for (int attempt = 0; attempt < 5 && !listening_; ++attempt) {
            port_ = freePort();
            ASSERT_TRUE(SenderFiles::writeAppSettings(inst_->base(), QStringLiteral("127.0.0.1"), QString::number(port_)));
            launchSender();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(listening_) << "the sender never listened";
        const QString sealed = SealedSecrets::seal(SealedSecrets::publishedKey(mainConnection()),
                                                   SenderFiles::keyBody(QString::fromLatin1(testFile("privateKey.pem"))));
        ASSERT_FALSE(sealed.isEmpty());
        sql("INSERT INTO tax_information (private_key, client_id, memory_id, server_address, apiaddress, startinno) "
            "VALUES (?, 'C1', 'A1B2C3', ?, ?, '1000')",
            {sealed, address(), authority_->address()});
    }
    void TearDown() override
    {
        stopSender();
        authority_.reset();
        TaxTest::TearDown();
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString pidFile() const { return inst_->base() + QStringLiteral("Moadian/sender.pid"); }
    QString senderLog() const
    {
        QFile f(inst_->base() + QStringLiteral("Moadian/sender.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void startSender()
    {
        launchSender();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(listening_) << "the sender never listened";
        }
    }
    // Starts the sender; listening_ tells whether it answered a connection (bounded: twenty seconds)
    // or ended, as it does when its port is taken.
    void launchSender()
    {
        listening_ = false;
        QFile::remove(pidFile());
        sender_ = std::make_unique<QProcess>();
        sender_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sender_->start(QStringLiteral(KD_BINARY_DIR "/Moadian/Moadian_KavorDusem"),
                       {QStringLiteral("--base"), inst_->base(), QStringLiteral("--pid-file"), pidFile()});
        ASSERT_TRUE(sender_->waitForStarted(10000));
        // It writes its PID once bound; a connection then proves it answers.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket probe;
            if (QFile::exists(pidFile())) {
                probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
                if (probe.waitForConnected(100)) {
                    listening_ = true;
                    return;
                }
            }
            if (sender_->waitForFinished(100) || sender_->state() == QProcess::NotRunning) {
                sender_.reset();
                return;
            }
        }
    }
    // kill -9 by the PID it wrote.
    void killSender()
    {
        QFile f(pidFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGKILL);
        sender_->waitForFinished(10000);
        sender_.reset();
    }
    void stopSender()
    {
        if (sender_ && sender_->state() != QProcess::NotRunning) {
            sender_->terminate();
            if (!sender_->waitForFinished(5000)) {
                sender_->kill();
                sender_->waitForFinished(5000);
            }
        }
        sender_.reset();
    }

    // The collection window's send: checks, queue, call, reconciliation; the notices told.
    QList<Notice> send(bool typedReference = false)
    {
        QList<Notice> told;
        QSqlDatabase db = mainConnection();
        const TaxSending::Refusal r = TaxSending::checkBeforeSend(db, typedReference);
        if (r.refused())
            return {{r.text, NoticeKind::Error}};
        const TaxSending::Queued q = TaxSending::queue(db);
        EXPECT_TRUE(q.ok) << q.error.toStdString();
        if (q.ids.isEmpty())
            return told;
        told = TaxSending::request(db, QStringLiteral("send"), q.ids).notices;
        QString error;
        EXPECT_TRUE(TaxSending::reconcile(db, q.ids, typedReference, &error)) << error.toStdString();
        return told;
    }
    QList<Notice> check()
    {
        QSqlDatabase db = mainConnection();
        const QList<int> ids = TaxSending::processingEntries(db);
        if (ids.isEmpty())
            return {};
        const QList<Notice> told = TaxSending::request(db, QStringLiteral("check"), ids).notices;
        QString error;
        EXPECT_TRUE(TaxSending::reconcile(db, ids, false, &error)) << error.toStdString();
        return told;
    }
    QString company() { return text("SELECT current_schema()::text"); }

    std::unique_ptr<TaxAuthorityStandIn> authority_;
    std::unique_ptr<QProcess> sender_;
    int port_ = 0;
    bool listening_ = false;
};

}
