// A logged-in company for the register window's tests: the switch of company that follows an
// activation counted instead of run, a second workstation's connection, and a company made
// through the editor in a line.
#pragma once

#include "companies/forosh1.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QSqlDatabase>
#include <QVariant>
#include <functional>

// A message as the box shows it.
inline QString shown(const QString &text) { return kdtest::MessageAnswers::asShown(text); }

class CompaniesTest : public kdtest::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QVariant scalar(const QString &sql) const { return db_.scalar(sql); }
    void exec(const QString &sql) const { db_.exec(sql); }
    // Another workstation's connection to the same database, named for `schema` as the program's are.
    QSqlDatabase otherWorkstation(const QString &schema = QStringLiteral("hesab1"));
    // Fills the open editor with a name, year 1404 and its dates.
    static void fillNewCompany(Tforosh1 &c, const QString &name);

    int switches = 0;
    // What the registration set: the main window's own steps after a switch of company.
    std::function<void()> savedSwitch_;

private:
    bool otherOpen_ = false;
};
