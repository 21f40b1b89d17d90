// An installation folder for a test: data1/Options.ini pointing at the fixture's database, the
// process exit replaced by a recorder, and everything the start-up leaves behind torn down.
#pragma once

#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <optional>

namespace kdtest {

// Logs the seeded first user in through the login form, choosing its first password.
void loginFirstUser(const QString &password = QStringLiteral("1234"));

class TestInstallation {
public:
    // With a database: Options.ini names the test server. Without: the embedded default.
    explicit TestInstallation(const TestDatabase *database);
    ~TestInstallation();

    QString base() const { return dir_.path() + QLatin1Char('/'); }
    void writeOption(const QString &key, const QString &value) const;
    // The code of the last ending of the process, when something ended it.
    std::optional<int> exitCode() const { return exitCode_; }
    void clearExit() { exitCode_.reset(); }

private:
    QTemporaryDir dir_;
    std::optional<int> exitCode_;
};

}
