// A built company (hesab1) reached through the main connection's name, without starting the
// program: the main window's lookups run on it as they do after a login. Rows go in through the
// test builders (support/Builders.h), which write to the main connection.
#pragma once

#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace kdtest {

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});

    TestDatabase db_{Contents::Company};
    QSqlDatabase main_;
};

}
