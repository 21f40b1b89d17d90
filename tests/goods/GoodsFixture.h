// A logged-in company with goods groups, units and warehouses, and small builders for goods rows.
#pragma once

#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace kdtest {

struct GoodsSpec {
    int code = 0;
    QString name{};
    int gcod = 1;
    int v1 = 1, v2 = 0, v3 = 0;
    int active = 1;
    int ismotor = 0;
    QString ekh{};
};

class GoodsTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the main connection; fails the test on an error.
    void sql(const QString &statement, const QVariantList &values = {});
    QVariant value(const QString &statement, const QVariantList &values = {});
    QList<QVariantList> rowsOf(const QString &statement, const QVariantList &values = {});
    void goods(const GoodsSpec &row);
    void setting(int code, const QString &value);
    // Makes Permissions::allowed(n) give `on` for the logged-in user.
    void allow(int n, bool on = true);
};

}
