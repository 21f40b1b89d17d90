// The connection settings file: defaults, password forms, roles; and the text log's lines.
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/db/TextLog.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs the settings file, the password forms, the role rules and the text log against a throwaway
// folder. Building a BaseFolder creates data1 and points the global BaseDir at it, so it has to
// come before any load, write or log call that uses the folder. The folder built last is the one
// in force, and BaseDir is not put back when it goes. Tests usually call load first, which creates
// the options file, then write single values and load again.
struct BaseFolder {
    QTemporaryDir dir;
    BaseFolder()
    {
        QDir(dir.path()).mkpath("data1");
        BaseDir = dir.path() + "/";
    }
    // Reads through BaseDir and not through its own dir, so once a second BaseFolder exists it
    // would show that folder's file.
    QString optionsText() const
    {
        QFile f(BaseDir + "data1/Options.ini");
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};
}

TEST(SettingsFile, MissingFileGetsDefaults)
{
    BaseFolder base;
    const ConnectionSettings settings = IniDetails::load();
    const IniDetails::Roles roles = IniDetails::rolesFor(settings);
    EXPECT_TRUE(IniDetails::optionsExists());
    EXPECT_EQ(IniDetails::read("Server", "DataBaseUser"), "sa");
    EXPECT_EQ(IniDetails::read("Server", "DataBaseServer"), "");
    EXPECT_EQ(settings.user, "sa");
    EXPECT_TRUE(settings.embedded());
    EXPECT_EQ(settings.database, "kavordusem");
    EXPECT_EQ(roles.label, "سرور");
    EXPECT_TRUE(roles.isServerDb);
}

TEST(SettingsFile, EmptyUserBecomesSaAndIsWrittenBack)
{
    BaseFolder base;
    IniDetails::load();
    IniDetails::write("Server", "DataBaseUser", "");
    // load both returns the replacement user and stores it, which the raw read on the next line
    // confirms.
    EXPECT_EQ(IniDetails::load().user, "sa");
    EXPECT_EQ(IniDetails::read("Server", "DataBaseUser"), "sa");
}

TEST(SettingsFile, PasswordForms)
{
    BaseFolder base;
    struct Case { const char *stored; const char *decoded; bool ok; };
    // Legacy values are pairs of hex digits: 61, 62 and 63 give "abc". An odd last digit is
    // dropped, so "61626" gives "ab" and still counts as good; empty text is good too, while "zz"
    // is not hex and sets ok to false.
    const Case legacy[] = {{"616263", "abc", true}, {"61626", "ab", true}, {"", "", true}, {"zz", "", false}};
    for (const Case &c : legacy) {
        bool ok = false;
        EXPECT_EQ(IniDetails::unprotectPassword(c.stored, &ok), QString::fromUtf8(c.decoded)) << c.stored;
        EXPECT_EQ(ok, c.ok) << c.stored;
    }
    EXPECT_EQ(StringToHex("abc"), "616263");

    // Quotes, a semicolon and non-Latin letters check that the value survives encoding and the ini
    // syntax.
    const QString secret = QStringLiteral("s3cret;'\"رمز");
    const QString stored = IniDetails::protectPassword(secret);
    EXPECT_TRUE(IniDetails::isProtectedForm(stored));
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_EQ(IniDetails::unprotectPassword(stored), secret);

    // Written through the file and read back; the clear text is never in the file.
    IniDetails::load();
    IniDetails::write("Server", "DataBasePassword", stored);
    EXPECT_EQ(IniDetails::load().password, secret);
    EXPECT_FALSE(base.optionsText().contains("s3cret"));

    // A legacy value still reads.
    IniDetails::write("Server", "DataBasePassword", "616263");
    EXPECT_EQ(IniDetails::load().password, "abc");

    // A protected value copied to a folder without its key does not decrypt.
    BaseFolder other;
    // Starts as true so that the false expected below must have been set by the call.
    bool ok = true;
    EXPECT_TRUE(IniDetails::unprotectPassword(stored, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(SettingsFile, Roles)
{
    struct Case { const char *lock; const char *server; bool isServer; bool isServerDb; const char *label; };
    const Case cases[] = {
        {"", "", false, true, "سرور"},
        {"127.0.0.1", "", true, true, "سرور"},
        {"192.168.1.5", ".\\kavordusem", false, true, "سرور دیتابیس"},
        {"192.168.1.5", "192.168.1.10\\x", false, true, "سرور دیتابیس"},
        {"192.168.1.10", "192.168.1.10", true, true, "سرور"},
        {"192.168.1.5", "other-host", false, false, "کلاینت"},
        {"192.168.1.5", "myhost:5433", false, true, "سرور دیتابیس"},
    };
    for (const Case &c : cases) {
        const IniDetails::Roles r = IniDetails::rolesFor(c.lock, c.server, "myhost", "192.168.1.10");
        EXPECT_EQ(r.isServer, c.isServer) << c.lock << " " << c.server;
        EXPECT_EQ(r.isServerDb, c.isServerDb) << c.lock << " " << c.server;
        EXPECT_EQ(r.label, QString::fromUtf8(c.label)) << c.lock << " " << c.server;
    }
    QString host;
    int port = 0;
    IniDetails::splitServer("db.local:5433", &host, &port);
    EXPECT_EQ(host, "db.local");
    EXPECT_EQ(port, 5433);
    IniDetails::splitServer(".\\kavordusem", &host, &port);
    EXPECT_EQ(host, "127.0.0.1");
    // The port still held 5433 from the previous call, so a server text without one must reset it
    // to 0.
    EXPECT_EQ(port, 0);
}

TEST(TextLog, LineFormat)
{
    BaseFolder base;
    writeTextLog("FactorEvent", "ثبت فاکتور 12");
    writeTextLog("schema", "second");
    QFile f(textLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Anchored at both ends, so extra text on the line fails; the year has to begin with 13 or 14.
    const QRegularExpression re("^1[34]\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:  FactorEvent = ثبت فاکتور 12$");
    EXPECT_TRUE(re.match(lines[0]).hasMatch()) << lines[0].toStdString();
}
