// The messenger bot's start: its folder and program beside the executable, the installation's
// code it is handed, and a second start while it runs.
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "messaging/sms/MessengerBot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kdtest;

TEST_F(SmsTest, MessengerBotStartsOnceWithTheInstallationsCode)
{
    // A bot already running would make the starts below answer for it instead, so the test gives
    // up here.
    ASSERT_FALSE(MessengerBot::running());
    // The call returns its refusal as text, empty on success. The folder is missing here and the
    // program at the next call, so each gets its own message.
    EXPECT_EQ(MessengerBot::run_robot_telegramBaleExecute(mainConnection()), "مسیر اجرا ربات یافت نشد.");
    const QString folder = BaseDir + MessengerBot::kFolder;
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(MessengerBot::run_robot_telegramBaleExecute(mainConnection()), "فایل برای اجرا در مسیر وجود ندارد.");

    // A stand-in bot: writes what it was handed, then waits for its file to go.
    QFile bot(folder + "/" + MessengerBot::kProgram);
    ASSERT_TRUE(bot.open(QIODevice::WriteOnly));
    // The loop ends when args.txt goes, or after 300 turns of 0.1 s, about 30 seconds, so the
    // script ends by itself even if an assertion stops the test first. The relative name lands in
    // the folder only if that is the bot's working directory.
    bot.write("#!/bin/sh\necho \"$1\" > args.txt\nn=0\nwhile [ -f args.txt ] && [ $n -lt 300 ]; do sleep 0.1; n=$((n+1)); done\n");
    bot.close();
    bot.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(MessengerBot::run_robot_telegramBaleExecute(mainConnection()), "");
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(folder + "/args.txt") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile args(folder + "/args.txt");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QString handed = QString::fromUtf8(args.readAll()).trimmed();
    EXPECT_TRUE(QRegularExpression("^\\d{20};true$").match(handed).hasMatch()) << handed.toStdString();
    EXPECT_EQ(handed.left(20), MessengerBot::installationCode(mainConnection()));
    // args.txt is still there, so the script is still looping when this second start is refused.
    EXPECT_EQ(MessengerBot::run_robot_telegramBaleExecute(mainConnection()), "نرم افزار در حال اجرا می باشد");
    args.close();
    // Removing the file ends the script's loop at its next check.
    QFile::remove(folder + "/args.txt");
    deadline = QDeadlineTimer(10000);
    while (MessengerBot::running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(MessengerBot::running());
}
