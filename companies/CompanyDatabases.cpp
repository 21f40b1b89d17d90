#include "companies/CompanyDatabases.h"
#include "companies/ArchiveBackup.h"
#include "core/db/Identity.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/SessionName.h"
#include "core/values/SolarCalendar.h"
#include "schema/CompanySchemas.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace CompanyDatabases {

namespace {

constexpr int kNewCompanyEvent = 42;
// A register counter that keeps meeting schemas of its numbers is a fault, not a reason to loop.
constexpr int kCodeTries = 100;
// SQLSTATE of a lock not taken in time.
const QString kLockNotAvailable = QStringLiteral("55P03");

const QString kInUse = QStringLiteral(
    "دیتابیس در حال استفاده می باشد. لطفا تمام برنامه های کاور دوسم را بسته و  دوباره اقدام نمایید");
const QString kDeleteFailed = QStringLiteral("در زمان حذف خطا رخ داده است . امکان حذف وجود ندارد");
const QString kCreateFailed = QStringLiteral("کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد");

ServiceOutcome failedWith(const QString &text, const QString &error)
{
    return ServiceOutcome::failed(error.trimmed().isEmpty() ? text : text + QLatin1Char('\n') + error.trimmed());
}

bool schemaExists(QSqlDatabase &db, const QString &schema)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT to_regnamespace(?) IS NOT NULL"), {schema}).toBool();
}

// Sessions of other copies of the program (or other users) working in `schema`.
int otherSessionsIn(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT application_name FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid()")))
        return 0;
    int n = 0;
    while (q.next())
        if (SessionName::namesSchema(q.value(0).toString(), schema))
            ++n;
    return n;
}

// The next code of the register whose schema name is free. Counter values are this session's
// alone, so two workstations never take the same code.
int takeCode(QSqlDatabase &db, const QString &fo, QString *error)
{
    for (int i = 0; i < kCodeTries; ++i) {
        const int code = SqlRun::scalar(db, QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, 'code'))"), {fo}, error).toInt();
        if (code < 1)
            return 0;
        if (!schemaExists(db, QStringLiteral("hesab") + QString::number(code)))
            return code;
        writeTextLog(QStringLiteral("company register"),
                     QStringLiteral("hesab%1 exists without a register row; its code is passed over").arg(code));
    }
    return 0;
}

void moveCounterBack(QSqlDatabase &db, const QString &fo)
{
    // After the commit or the rollback: a register another workstation is writing keeps its counter.
    Identity::moveBackToMaximum(db, fo, QStringLiteral("code"));
}

ServiceOutcome createInside(QSqlDatabase &db, const QString &fo, CompanyRow &row, const Fill &fill)
{
    QString error;
    row.code = takeCode(db, fo, &error);
    if (row.code < 1)
        return failedWith(kCreateFailed, error);
    row.active = false;
    if (!SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (code, sharh, sal, tel, nameadmin, codeeconomic, addres, sharh2, typeactive, "
                                         "arm, readonly, startdate, enddate, ostan, shahr, codep, shsabt, shenasemeli, act, temp02) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, NULLIF(?, 0), NULLIF(?, 0), ?, ?, ?, '0', ?)").arg(fo),
                      {row.code, row.sharh, row.sal, row.tel, row.nameadmin, row.codeeconomic, row.addres, row.sharh2,
                       row.typeactive, row.arm, row.startdate, row.enddate, row.ostan, row.shahr, row.codeP, row.shSabt,
                       row.shenaseMeli, row.temp02},
                      &error))
        return failedWith(kCreateFailed, error);
    row.readOnly = false;
    // Built inside this transaction: each of its statements in a savepoint of its own.
    ServiceOutcome built = CompanySchemas::Create_new_Database(db, row.schema());
    if (!built)
        return built.notices.isEmpty() ? ServiceOutcome::failed(kCreateFailed) : built;
    if (!CompanyRegister::writeMirrorRow(db, row))
        return failedWith(kCreateFailed, db.lastError().databaseText());
    if (!TdataAudit::DaysEventOn(db, kNewCompanyEvent, row.code))
        return ServiceOutcome::failed(kCreateFailed);
    return fill ? fill(db, row) : ServiceOutcome{};
}

}

ServiceOutcome create(QSqlDatabase db, const QString &registerSchema, CompanyRow &row, const Fill &fill)
{
    const QString fo = SchemaName::table(registerSchema, QStringLiteral("fo"));
    if (fo.isEmpty())
        return ServiceOutcome::failed(kCreateFailed);
    ServiceOutcome outcome;
    {
        Transaction work(db);
        if (!work.began())
            return ServiceOutcome::failed(kCreateFailed);
        outcome = createInside(db, fo, row, fill);
        if (outcome && !work.commit())
            outcome = failedWith(kCreateFailed, db.lastError().databaseText());
    }
    if (!outcome) {
        row.code = 0;
        moveCounterBack(db, fo);
    }
    return outcome;
}

QString deletedBackupName(const QString &folder, int code, const QDateTime &now)
{
    QString name = QStringLiteral("Kavordusem") + QString::number(code) + QLatin1Char('_') + solar::fromGregorian(now.date())
                   + QLatin1Char('_') + now.time().toString(QStringLiteral("HH:mm:ss")).remove(QLatin1Char(':'));
    // The "/" of the solar date would be folders here.
    name = name.remove(QLatin1Char('/')).trimmed();
    return QDir(folder).filePath(name);
}

ServiceOutcome remove(QSqlDatabase db, const QString &registerSchema, int code, const QString &backupFile)
{
    const QString fo = SchemaName::table(registerSchema, QStringLiteral("fo"));
    if (code == 1)
        return ServiceOutcome::failed(QStringLiteral("اين شرکت را نمي توانيد حذف کنيد"), NoticeKind::Warning);
    if (fo.isEmpty() || code < 1)
        return ServiceOutcome::failed(kDeleteFailed);
    CompanyRow row;
    row.code = code;
    const QString schema = row.schema();
    {
        Transaction work(db);
        if (!work.began())
            return ServiceOutcome::failed(kDeleteFailed);
        QSqlQuery q(db);
        QString error;
        if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM %1 WHERE code = ? FOR UPDATE").arg(fo), {code}, &error))
            return failedWith(kDeleteFailed, error);
        if (!q.next())
            return failedWith(kDeleteFailed, CompanyRegister::kRowGone);
        if (schemaExists(db, schema)) {
            if (otherSessionsIn(db, schema) > 0)
                return ServiceOutcome::failed(kInUse);
            const QString backupError = ArchiveBackup::archive(db, schema, backupFile, false);
            if (!backupError.isEmpty())
                return failedWith(kDeleteFailed, backupError);
            // A session that came in after the check holds its tables: waited for a while, then in use.
            q.exec(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
            // The list of everything the drop takes with it is no news.
            q.exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
            // The name is "hesab" and digits (SchemaName); identifiers cannot be bound.
            if (!q.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema))) {
                const bool busy = q.lastError().nativeErrorCode() == kLockNotAvailable;
                return failedWith(busy ? kInUse : kDeleteFailed, q.lastError().databaseText());
            }
        }
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(fo), {code}, &error))
            return failedWith(kDeleteFailed, error);
        if (!work.commit())
            return failedWith(kDeleteFailed, db.lastError().databaseText());
    }
    moveCounterBack(db, fo);
    return {};
}

}
