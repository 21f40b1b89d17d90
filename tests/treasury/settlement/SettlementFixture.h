// A treasury company for the settlement forms: bank 1 "ملت" (branch "مرکزی", account 1001) and
// statements on the program's connection, whose search path names the company.
#pragma once

#include "treasury/banks/TreasuryFixture.h"
#include "support/Builders.h"

#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/ModalHook.h"

#include <QVariant>

namespace kdtest {

class SettlementTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        session().UseNewChequeModel = false;
        ASSERT_TRUE(add(Bank{.code = 1, .name = QStringLiteral("ملت"), .more = {{"shobe", "مرکزی"}, {"num_h", "1001"}}}));
    }
    void TearDown() override
    {
        clearModalHook();
        session().FiscalYearReadOnly = false;
        session().UseNewChequeModel = false;
        TreasuryTest::TearDown();
    }
    static QVariant value(const QString &sql)
    {
        QSqlDatabase db = mainConnection();
        return SqlRun::scalar(db, sql);
    }
    int count(const QString &sql) const { return value(sql).toInt(); }
    QString text(const QString &sql) const { return value(sql).toString(); }
};

}
