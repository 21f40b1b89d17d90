// Persons in a logged-in company: groups, persons, phone rows and the user's flags in a line each.
#pragma once

#include "support/CompanyFixture.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>
#include <QString>

namespace kdtest {

struct GroupSpec {
    int code;
    QString name;
    int parent = -1;
    int moe = 0;
    int codegtaf = 0;
};

struct PersonSpec {
    int code;
    int group;
    QString name;
    QString fname = {};
    QString cherk = {};
    QString codemelli = {};
    QString balance = QStringLiteral("0");
    qlonglong secondCode = 0;
};

// Persian letters typed key by key (QTest::keyClicks takes Latin letters only).
void typePersian(QWidget *widget, const QString &text);

class PartiesTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addGroups(const QList<GroupSpec> &groups) const;
    void addPersons(const QList<PersonSpec> &persons) const;
    // A phone row (kind 0) of a person.
    void addPhone(int person, const QString &number) const;
    // Flags as the current user has them: every one off except these.
    static void onlyFlags(const QList<int> &flags);
    void setSetting(int code, const QString &value, const QString &share = {}) const;
    // Person groups the current user may see (permission rows of type 1).
    void permitGroups(const QList<int> &groups) const;
    int count(const QString &sql) const { return db_.scalar(sql).toInt(); }
    // Statements on the main connection, whose search path names the company.
    static void run(const QString &sql);
    static QVariant value(const QString &sql);
    static int rows(const QString &sql) { return value(sql).toInt(); }
    // A second workstation's connection to the company, open until the test ends.
    QSqlDatabase other();

private:
    QSqlDatabase other_;
};

}
