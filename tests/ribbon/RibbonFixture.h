// A logged-in company, with helpers for the ribbon tests.
#pragma once

#include "core/db/Connections.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "core/db/Permissions.h"
#include "app/Startup.h"
#include "settings/pas.h"
#include "support/CompanyFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace kdtest {

// A dialog standing in for a target form; its object name is the global instance's name.
class StandInForm : public QDialog {
public:
    explicit StandInForm(QWidget *parent = nullptr) : QDialog(parent) {}
    FormRegistry::Setup setup;
};

// Registers a stand-in for `className` whose global instance is the returned slot.
inline QDialog *&registerStandIn(const QString &className, const QString &instanceName)
{
    static std::map<QString, QDialog *> standIns;
    QDialog *&slot = standIns[instanceName];
    slot = nullptr;
    QDialog **where = &slot;
    FormRegistry::Entry e;
    e.className = className;
    e.instanceName = instanceName;
    e.create = [instanceName] {
        auto *f = new StandInForm;
        f->setObjectName(instanceName);
        return static_cast<QWidget *>(f);
    };
    e.current = [where] { return static_cast<QWidget *>(*where); };
    e.store = [where](QWidget *w) { *where = static_cast<QDialog *>(w); };
    e.prepare = [](QWidget &w, const FormRegistry::Setup &s) { static_cast<StandInForm &>(w).setup = s; };
    FormRegistry::add(e);
    return slot;
}

inline QVariant scalar(const QString &sql)
{
    QSqlQuery q(mainConnection());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

inline void execSql(const QString &sql)
{
    QSqlQuery q(mainConnection());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Every flag granted, the withholding ones ("not" flags) cleared so their commands show.
inline void grantAll()
{
    CurrentUserFlags = QByteArray(2000, '1');
    for (int f : {1369, 1480, 1498, 1505, 1506, 1507, 1521, 1528, 1559, 1561, 1563})
        CurrentUserFlags[f - 1] = '0';
}

class RibbonTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        // These tests choose the flags themselves, then run the login-time set-up again.
        grantAll();
        TFmain::onLoginRestart();
    }

    // Runs the login-time set-up again with the current flags and installation values.
    void relogin()
    {
        TFmain::onLoginRestart();
    }
};

}
