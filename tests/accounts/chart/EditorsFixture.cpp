/*
 * Adds to the chart fixture what the editor tests share: rows for general and subsidiary accounts,
 * a capture of the editor a command opens, and a second database connection acting as another
 * workstation. Each test starts with an empty event table, so logged events can be counted from
 * zero.
 */
#include "EditorsFixture.h"
#include "support/Builders.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "core/db/Connections.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdtest {

namespace {
const QString kOther = QStringLiteral("other-workstation");
}

void EditorsTest::SetUp()
{
    ChartTest::SetUp();
    if (HasFatalFailure())
        return;
    sql("DELETE FROM event");
}

void EditorsTest::TearDown()
{
    // The hook is global, so one left set would run during the next test's writes.
    chart::beforeWrite = nullptr;
    ChartTest::TearDown();
}

int EditorsTest::group(int code)
{
    return value("SELECT id_ghesab FROM g_hesab WHERE code_ghesab = ?", {code}).toInt();
}

int EditorsTest::general(int key, int cod, const QString &name, int groupCode)
{
    // The row holds the group's key, not its number; an unknown number gives key 0.
    return add(Ko{.code = key, .cod = cod, .name = name, .gko = group(groupCode), .noa = "0", .mah = 0});
}

int EditorsTest::subsidiary(int ko, int como, const QString &name)
{
    return add(Moe{.coko = ko, .como = como, .sharh = name});
}

void EditorsTest::post(int ko, int moe, QSqlDatabase db)
{
    // A single debit of 100 has no credit against it, hence the unchecked balance.
    EXPECT_GT(voucher(QStringLiteral("1403/01/10"), {VoucherLine{.codk = ko, .codm = moe, .bed = "100", .sharh = QStringLiteral("سند")}},
                      QStringLiteral("a"), Balance::Unchecked, db.isValid() ? db : mainConnection()),
              0);
}

EditorsTest::Opened EditorsTest::run(Ttar &t, void (Ttar::*command)())
{
    Opened opened;
    const auto a = QObject::connect(&t, &Ttar::generalEditorOpened, [&](TFrm_SabtHesabhayKol *e, bool modal) {
        opened.general = e;
        opened.modal = modal;
    });
    const auto b = QObject::connect(&t, &Ttar::subsidiaryEditorOpened, [&](TFrm_SabtMoein *e, bool modal) {
        opened.subsidiary = e;
        opened.modal = modal;
    });
    (t.*command)();
    // Both handlers write to a local by reference, so they must not outlive this call.
    QObject::disconnect(a);
    QObject::disconnect(b);
    return opened;
}

QSqlDatabase EditorsTest::other()
{
    // The connection is opened once and reused by later calls.
    if (QSqlDatabase::contains(kOther))
        return QSqlDatabase::database(kOther);
    const QString path = value("SELECT current_setting('search_path')").toString();
    QSqlDatabase db = db_.connect(kOther);
    // The search path belongs to a session, so the new one must be given the company's.
    EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("SET search_path TO ") + path));
    return db;
}

QString EditorsTest::onOther(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(other());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // The error is returned rather than failed on, so that a test can expect a refusal.
    return q.exec() ? QString() : q.lastError().text();
}

}
