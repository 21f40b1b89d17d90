// Users in a fresh registry and a started program, for the login, users and lock tests.
#pragma once

#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QString>
#include <memory>

class QWidget;

namespace kdtest {

struct UserSpec {
    QString name;
    QString password;          // stored as a salted hash; empty: no password (NULL)
    QString flags = QString(1000, QLatin1Char('1'));
    int enable = 0;            // 1 = inactive
    QString ipLimited;
    QString storedPass;        // when set, stored as is instead of a hash (a legacy value)
};

// Adds the users after the seeded first user, building hesab1 first as an earlier start would
// have where it is missing (a Company database has it). Returns the new users' codes in order.
QList<int> addUsers(const TestDatabase &db, const QList<UserSpec> &users);

// A started program on the database with the login showing.
struct RunningProgram {
    explicit RunningProgram(const TestDatabase &db);
    std::unique_ptr<TestInstallation> inst;
    bool started = false;
};

// Types text into a field key by key (any letters).
void typeText(QWidget *widget, const QString &text);
// Types the name and the password into the login and presses its button.
void typeLogin(const QString &name, const QString &password);

}
