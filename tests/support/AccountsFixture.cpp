#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdtest {

void AccountsTest::SetUp()
{
    CompanyTest::SetUp();
    if (HasFatalFailure())
        return;
    session().FiscalYearReadOnly = false;
    sql("INSERT INTO ko (code, cod, name) VALUES (9001, 981, 'هزينه ها'), (9002, 982, 'درآمدها')");
    sql("INSERT INTO moe (code, coko, como, sharh) VALUES (9001, 9001, 1, 'هزينه اداري'), (9002, 9002, 2, 'خدمات')");
    sql("DELETE FROM rtion_gtaf_moe");
    sql("DELETE FROM g_taf");
    sql("INSERT INTO g_taf (id_gtaf, nam_gtaf, va) VALUES (1, 'اشخاص', 1), (2, 'بانکها', 2), (3, 'هزينه ها', 3), "
        "(4, 'صندوق', 7), (5, 'درآمدها', 4)");
    Pickers::registerPicker(PickKind::Account, [this](const PickRequest &r) {
        accountRequests << r;
        if (nextAccount == 0)
            return PickedRow{};
        return PickedRow{.chosen = true, .code = QString::number(nextAccount),
                         .row = {{QStringLiteral("idmoein"), nextAccount}}};
    });
}

void AccountsTest::TearDown()
{
    Pickers::removePicker(PickKind::Account);
    CompanyTest::TearDown();
}

void AccountsTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    if (values.isEmpty()) {
        // Schema changes cannot be prepared.
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return;
    }
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant AccountsTest::value(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

void AccountsTest::allow(int n, bool on) { setFlag(n, on); }

void AccountsTest::setting(int code, const QString &text) { setSetting(code, text); }

QStringList AccountsTest::shown(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << MessageAnswers::asShown(m);
    return out;
}

void AccountsTest::voucherLine(int detailAccount)
{
    EXPECT_GT(voucher(QStringLiteral("1403/01/10"), {VoucherLine{.cod = detailAccount, .bed = "100", .sharh = QStringLiteral("سند")}},
                      QStringLiteral("a"), Balance::Unchecked),
              0);
}

}
