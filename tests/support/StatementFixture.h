// A logged-in company with small statement helpers on the main connection, and a line each for a
// permission flag and a numbered setting: the base of the accounts and goods fixtures.
#pragma once

#include "support/CompanyFixture.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kdtest {

class StatementTest : public CompanyTest {
protected:
    // Runs a statement on the main connection; fails the test on an error. Without values it is
    // not prepared, so schema changes and several rows of literals run too.
    void sql(const QString &statement, const QVariantList &values = {});
    // The first column of the first row (null when there is none); an error fails the test.
    QVariant value(const QString &statement, const QVariantList &values = {});
    QList<QVariantList> rowsOf(const QString &statement, const QVariantList &values = {});
    // Makes Permissions::allowed(n) give `on` for the logged-in user.
    void allow(int n, bool on = true);
    void setting(int code, const QString &value);
};

}
