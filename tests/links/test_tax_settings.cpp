// The e-invoice settings on the computer that holds the database: the sender's appsettings.json
// byte for byte, the key and certificate files copied (a replacement asked first), the key stored
// sealed whether pasted with or without its marker lines, refusals that write nothing, and the
// built sender brought up as a service and tested.
#include "SenderFixture.h"
#include "core/db/IniDetails.h"
#include "links/moadian/SenderAutostart.h"
#include "links/moadian/frm_moadian_settings.h"
#include "platform/Services.h"
#include "support/MessageAnswers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace kdtest;

namespace {

// Each test gets a folder with an installed sender and an appsettings.json, plus a separate
// working folder for the copied key and certificate. Window fields are set directly and
// saveClick() is called in place of a click.
class TaxSettingsTest : public TaxTest {
protected:
    void SetUp() override
    {
        TaxTest::SetUp();
        // A fatal failure in the base SetUp returns only from there, so it is checked here before
        // inst_ is used.
        if (HasFatalFailure())
            return;
        base_ = inst_->base();
        // These two values reappear in the tests: the window shows them when opened, and a refused
        // save must leave the file exactly so.
        ASSERT_TRUE(SenderFiles::writeAppSettings(base_, QStringLiteral("127.0.0.1"), QStringLiteral("5000")));
        // The sender installed beside the program.
        const QString program = SenderFiles::folder(base_) + QLatin1String(SenderFiles::kServiceName);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KD_BINARY_DIR "/Moadian/Moadian_KavorDusem"), program));
        // The copy needs the execute bit for its owner, or the service could not start it.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // The sender is stopped before the base class takes down what it works with, so no process
        // outlives the test.
        Services::stop(unit());
        TaxTest::TearDown();
    }
    // Describes the sender as installed by SetUp, without arguments. Its pid file is how the
    // autostart test tells one run of the sender from the next.
    Services::Unit unit() const
    {
        const QString folder = SenderFiles::folder(base_);
        return {QString::fromLatin1(SenderFiles::kServiceName), folder + QLatin1String(SenderFiles::kServiceName), {},
                folder + QStringLiteral("sender.pid")};
    }
    // The folders and the role are set before FormShow(), which fills the address fields from the
    // settings under base.
    std::unique_ptr<Tfrm_moadian_settings> opened()
    {
        auto s = std::make_unique<Tfrm_moadian_settings>();
        s->base = base_;
        s->workingFolder = work_.path() + QLatin1Char('/');
        s->onDatabaseComputer = true;
        s->FormShow();
        return s;
    }
    // The key is reduced to whether one is stored, so the whole row can be compared as one string
    // without the sealed text in it.
    QString stored() { return text("SELECT concat_ws('|', server_address, memory_id, type_key, (private_key <> '')::text) FROM tax_information"); }
    QString base_;
    QTemporaryDir work_;
};

}

TEST_F(TaxSettingsTest, TheSendersFileByteForByte)
{
    // Compared as bytes, so key order, the missing spaces and the closing newline count. IP and
    // Port are strings in the JSON, the port too.
    EXPECT_EQ(SenderFiles::appSettings(QStringLiteral("192.168.1.20"), QStringLiteral("8095")),
              QByteArray("{\"Logging\":{\"LogLevel\":{\"Default\":\"Information\",\"Microsoft.AspNetCore\":\"Warning\"}},"
                         "\"AllowedHosts\":\"*\",\"IP\":\"192.168.1.20\",\"Port\":\"8095\"}\n"));
    const QJsonObject o = QJsonDocument::fromJson(SenderFiles::appSettings(QStringLiteral("10.0.0.1"), QStringLiteral("1"))).object();
    EXPECT_EQ(o.value("IP").toString(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(o.value("Logging").toObject().value("LogLevel").toObject().value("Microsoft.AspNetCore").toString(), QStringLiteral("Warning"));
    struct Case { const char *ip, *port; bool valid; };
    // Ports 0 and 65536 lie just outside the range 1 to 65535, and 256 is one above the highest
    // octet. The case with a quote would end the JSON string early and add text of its own to the
    // file.
    for (const Case &c : {Case{"127.0.0.1", "5000", true}, Case{"256.0.0.1", "5000", false}, Case{"127.0.0.1", "0", false},
                          Case{"127.0.0.1", "65536", false}, Case{"localhost\",\"x", "5000", false}, Case{"127.0.0.1", "50a", false}})
        EXPECT_EQ(SenderFiles::validAddress(QString::fromLatin1(c.ip), QString::fromLatin1(c.port)), c.valid) << c.ip << ":" << c.port;
}

TEST_F(TaxSettingsTest, FilesAreCopiedAndTheWrongKindRefused)
{
    QTemporaryDir from;
    // Writes a source file and returns its path. The QFile closes when the lambda returns, so the
    // bytes are on disk before the window copies them.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(from.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    auto s = opened();
    EXPECT_EQ(s->keyStatus, QStringLiteral("بارگذاری نشده"));
    EXPECT_EQ(s->ServerIp + QLatin1Char(':') + s->ServerPort, QStringLiteral("127.0.0.1:5000"));
    {
        MessageAnswers answers({1});
        // The ending is accepted in capitals, and the copy gets the fixed name privateKey.pem
        // whatever the chosen file was called.
        s->keyFileChosen(put(QStringLiteral("key.PEM"), testFile("privateKey.pem")));
        s->certificateFileChosen(put(QStringLiteral("cert.txt"), "x"));
        s->certificateFileChosen(put(QStringLiteral("certificate.cer"), testFile("certificate.cer")));
        s->keyFileChosen(put(QStringLiteral("other.key"), "x"));   // another ending: nothing, silently
        // Four files chosen but one message expected: the wrong certificate ending is told, while
        // the wrong key ending passes in silence.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("فرمت فایل اشتباه می باشد !"))});
    }
    QFile key(work_.path() + QStringLiteral("/privateKey.pem")), cert(work_.path() + QStringLiteral("/certificate.cer"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly) && cert.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), testFile("privateKey.pem"));
    EXPECT_EQ(cert.readAll(), testFile("certificate.cer"));
    // The copied private key must not be readable by the group or by others.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(s->keyStatus, QStringLiteral("بارگذاری شده"));
    EXPECT_EQ(s->keyColour, QColor(0, 128, 0));
    // Replacing asks; "خیر" keeps the file.
    {
        // The answer 2 stands for "خیر" in this question.
        MessageAnswers answers({2});
        s->keyFileChosen(put(QStringLiteral("new.pem"), "replacement"));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("فایل وجود دارد جایگزین شود ؟"))});
    }
    // Closed and opened again so that the bytes come from whatever file now bears the name, read
    // from its start.
    key.close();
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), testFile("privateKey.pem"));
}

TEST_F(TaxSettingsTest, RefusalsWriteNothing)
{
    auto s = opened();
    const QString before = stored();
    struct Case { const char *ip, *port, *memory, *key, *text, *focus; };
    const Case cases[] = {
        {" ", "5000", "M1", "abc", "آدرس سرور را وارد کنید", "ServerIp"},
        {"127.0.0.1", "5000", "", "abc", "شناسه حافظه را وارد کنید", "memory_Id"},
        {"127.0.0.1", "5000", "M1", "", "کلید خصوصی را  وارد کنید", "private_Key"},
        {"127.0.0.300", "5000", "M1", "abc", "آدرس یا پورت سرویس معتبر نیست", "ServerIp"},
        {"127.0.0.1", "99999", "M1", "abc", "آدرس یا پورت سرویس معتبر نیست", "ServerIp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // All four fields are set each time because the window is shared, and a value left from
        // the case before could hide the refusal.
        s->ServerIp = QString::fromLatin1(c.ip);
        s->ServerPort = QString::fromLatin1(c.port);
        s->memory_Id = QString::fromLatin1(c.memory);
        s->private_Key = QString::fromLatin1(c.key);
        MessageAnswers answers({1});
        s->saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.text))});
        EXPECT_EQ(s->focused, QString::fromLatin1(c.focus));
        // Compared after each case, so a save that wrote part of the row before refusing would be
        // caught at the case that did it.
        EXPECT_EQ(stored(), before);
    }
    // The settings file must still hold what SetUp wrote. If it cannot be opened the lambda gives
    // an empty array, which fails the comparison.
    EXPECT_EQ(SenderFiles::appSettings(QStringLiteral("127.0.0.1"), QStringLiteral("5000")),
              [&] {
                  QFile f(SenderFiles::appSettingsPath(base_));
                  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
              }());
}

TEST_F(TaxSettingsTest, SavingBringsTheSenderUpAndTestsIt)
{
    const int port = freePort();
    const QString pem = QString::fromLatin1(testFile("privateKey.pem"));
    const QString body = SenderFiles::keyBody(pem);
    EXPECT_FALSE(body.contains(QLatin1String("-----")));
    // keyBody trims the space around a key and leaves a bare body as it is, so running it twice
    // changes nothing.
    EXPECT_EQ(SenderFiles::keyBody(QStringLiteral("  ") + body + QStringLiteral("\n")), body);
    // The second round saves on the same port while the sender from the first is still up, so
    // saving must also cope with a running service.
    for (const QString &pasted : {pem, body}) {
        SCOPED_TRACE(pasted.size());
        auto s = opened();
        s->ServerIp = QStringLiteral("127.0.0.1");
        s->ServerPort = QString::number(port);
        s->memory_Id = QStringLiteral("A1B2C3");
        s->private_Key = pasted;
        MessageAnswers answers({1});
        s->saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("ثبت با موفقیت انجام شد"))});
        EXPECT_TRUE(s->accepted);
        EXPECT_EQ(Services::state(unit()), Services::Running);
        EXPECT_EQ(stored(), QStringLiteral("127.0.0.1:%1|A1B2C3|softKey|true").arg(port));
        // Sealed to the sender: only its pair opens it, to the same body either way.
        const QString sealed = text("SELECT private_key FROM tax_information");
        EXPECT_TRUE(sealed.startsWith(QLatin1String("sb1:")));
        QByteArray pk, sk;
        // This must load the pair the sender already has. A newly created pair could not open the
        // text, and value_or would then give an empty string that differs from the body.
        ASSERT_TRUE(SealedSecrets::loadOrCreatePair(SenderFiles::folder(base_) + QStringLiteral("sender.key"), &pk, &sk));
        EXPECT_EQ(SealedSecrets::open(pk, sk, sealed).value_or(QString()), body);
        QFile f(SenderFiles::appSettingsPath(base_));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), SenderFiles::appSettings(QStringLiteral("127.0.0.1"), QString::number(port)));
    }
    // A stored key stays when the field is left empty.
    const QString sealed = text("SELECT private_key FROM tax_information");
    auto s = opened();
    // The window does not show the stored key, so an empty field has to mean "keep it" and not
    // "remove it" when a row already has one.
    EXPECT_TRUE(s->private_Key.isEmpty());
    MessageAnswers answers({1});
    s->saveClick();
    EXPECT_EQ(text("SELECT private_key FROM tax_information"), sealed);
}

// At the program's start on the computer that holds the database a set-up sender comes up by
// itself; one that ends without a stop is started again while the program runs; a stopped one
// stays down.
TEST_F(TaxSettingsTest, TheSenderComesUpAtTheStartAndAgainAfterItEnds)
{
    // The autostart is meant for the computer that holds the database, so the test first makes
    // sure that this configuration has that role.
    ASSERT_TRUE(IniDetails::rolesFor(IniDetails::load()).isServerDb);
    ASSERT_TRUE(SenderFiles::writeAppSettings(base_, QStringLiteral("127.0.0.1"), QString::number(freePort())));
    // Gives 0 when there is no pid file or its content is no number, so "greater than 0" means a
    // sender has written its id.
    const auto pid = [this] {
        QFile f(unit().pidFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    };
    ASSERT_TRUE(SenderAutostart::atProgramStart(base_));
    // qWaitFor keeps handling events while it waits, which a plain sleep would not do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pid() > 0; }, 10000));
    EXPECT_EQ(Services::state(unit()), Services::Running);
    const qint64 first = pid();
    ::kill(pid_t(first), SIGKILL);
    // Asking for a different pid matters because the killed sender cannot remove its file, and the
    // old number may still stand there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pid() > 0 && pid() != first && Services::state(unit()) == Services::Running; }, 15000));
    // Already running: left as it is.
    const qint64 second = pid();
    EXPECT_TRUE(SenderAutostart::atProgramStart(base_));
    // The same pid shows that the second call neither restarted the sender nor put another in its
    // place.
    EXPECT_EQ(pid(), second);
    ASSERT_TRUE(Services::stop(unit()));
    QTest::qWait(3000);   // longer than the supervision's look
    EXPECT_NE(Services::state(unit()), Services::Running);
    // Never set up: nothing is started.
    QFile::remove(SenderFiles::appSettingsPath(base_));
    EXPECT_FALSE(SenderAutostart::atProgramStart(base_));
    EXPECT_NE(Services::state(unit()), Services::Running);
}

TEST(SenderUnit, TheUserUnitQuotesItsWordsForSystemd)
{
    // The path has a space, and the last argument gathers the characters that are special in a
    // unit file: percent, backslash, quote and dollar.
    const Services::Unit u{QStringLiteral("Moadian_KavorDusem"), QStringLiteral("/opt/kavor dusem/Moadian/Moadian_KavorDusem"),
                           {QStringLiteral("--base"), QStringLiteral("/opt/kavor dusem/"), QStringLiteral("50%\\\"$HOME\"")}, QString()};
    // The argument 50%\"$HOME" becomes "50%%\\\"$$HOME\"" in the unit. Percent and dollar are
    // doubled so that systemd does not expand them, backslash and quote get a backslash, and the
    // words are quoted so that a space does not split them.
    EXPECT_EQ(Services::userUnitText(u),
              QStringLiteral("[Unit]\nDescription=Moadian_KavorDusem\n\n[Service]\n"
                             "ExecStart=\"/opt/kavor dusem/Moadian/Moadian_KavorDusem\" \"--base\" \"/opt/kavor dusem/\" "
                             "\"50%%\\\\\\\"$$HOME\\\"\"\n"
                             "Restart=on-failure\nRestartSec=5\n\n[Install]\nWantedBy=default.target\n"));
}
