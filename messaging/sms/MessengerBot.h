// "ربات تلگرام و بله": the companion messenger bot, a program of its own in the folder "robot"
// beside the executable, started with the installation's code.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace MessengerBot {

inline const QString kFolder = QStringLiteral("robot");
inline const QString kProgram = QStringLiteral("kavor-robot");

// Starts the bot; what to tell the user when it did not start (empty when it did).
QString run_robot_telegramBaleExecute(QSqlDatabase db);
// A running process whose name begins with the bot's (letter case ignored).
bool running();
// The installation's 20-digit code the bot is started with: made once, kept in the registry.
QString installationCode(QSqlDatabase db);

}
