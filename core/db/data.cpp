#include "core/db/data.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/IniDetails.h"
#include "core/db/CurrentUser.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "core/values/SessionName.h"
#include "core/db/TextLog.h"
#include "core/values/Version.h"
#include "core/ui/options_frm.h"
#include "platform/NetInfo.h"
#include "platform/PgCluster.h"
#include "platform/ProcessExit.h"
#include "schema/CompanySchemas.h"
#include "schema/SchemaUpgrade.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUuid>
#include <vector>

Tdata *data = nullptr;
bool changed_db = false;
std::function<bool(int)> Tdata::connectToServerForOptions;

namespace {

std::vector<std::pair<QString, Tdata::UpgradeStep>> &upgradeSteps()
{
    static std::vector<std::pair<QString, Tdata::UpgradeStep>> steps;
    return steps;
}

bool tableExists(QSqlDatabase &db, const QString &qualified)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    q.addBindValue(qualified);
    return q.exec() && q.next() && q.value(0).toBool();
}

// Any non-empty query result.
bool hasRow(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next();
}

}

Tdata::Tdata(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("data"));
}

Tdata::~Tdata()
{
    closeConnections();
    if (data == this)
        data = nullptr;
}

QString Tdata::instanceId()
{
    static const QString id = SessionName::newInstanceId();
    return id;
}

QString Tdata::applicationNameFor(const QString &schema)
{
    // The name travels in the connection options, so the workstation keeps only plain characters.
    QString station = NetInfo::localComputerName();
    station.remove(QRegularExpression(QStringLiteral("[^a-z0-9._-]")));
    return SessionName{schema, CurrentUserCode, station, instanceId()}.format();
}

bool Tdata::validSchemaName(const QString &name) { return SchemaName::isSchemaName(name); }

ConnectFault Tdata::classify(const QString &message)
{
    const QString m = message.toLower();
    if (m.contains(QLatin1String("password authentication failed")) || m.contains(QLatin1String("no password supplied"))
        || (m.contains(QLatin1String("role")) && m.contains(QLatin1String("does not exist")))
        || m.contains(QLatin1String("authentication failed")))
        return ConnectFault::LoginFailed;
    if (m.contains(QLatin1String("database")) && m.contains(QLatin1String("does not exist")))
        return ConnectFault::DatabaseMissing;
    if (m.contains(QLatin1String("could not connect")) || m.contains(QLatin1String("connection refused"))
        || m.contains(QLatin1String("no such file")) || m.contains(QLatin1String("could not translate host"))
        || m.contains(QLatin1String("timeout expired")) || m.contains(QLatin1String("server closed the connection"))
        || m.contains(QLatin1String("connection to server")))
        return ConnectFault::ServerDown;
    return ConnectFault::Other;
}

void Tdata::addUpgradeStep(const QString &name, UpgradeStep step) { upgradeSteps().emplace_back(name, std::move(step)); }

QString Tdata::set_ado()
{
    const QString d = DefaultDataBaseText.trimmed();
    if (d.left(5).compare(QLatin1String("hesab"), Qt::CaseInsensitive) != 0)
        return {};
    const QString lower = d.toLower();
    // A schema name from the settings file reaches SQL only when it is hesab and digits.
    return validSchemaName(lower) ? lower : QString();
}

QSqlDatabase Tdata::ADOConnection1() const { return mainConnection(); }
QSqlDatabase Tdata::hesab1Connection() const { return registryConnection(); }

QSqlQuery Tdata::GetAdoQuery() const
{
    // The connection reads numerics at high precision (openConnection).
    return QSqlQuery(mainConnection());
}

void Tdata::WriteLog(const QString &kind, const QString &text) const { writeTextLog(kind, text); }

QString Tdata::computername() { return NetInfo::localComputerName(); }

bool Tdata::IsCurrentHesabNewVersionOfCheckque() const
{
    QSqlDatabase db = mainConnection();
    return (tableExists(db, QStringLiteral("checkque_daryafti")) && hasRow(db, QStringLiteral("SELECT 1 FROM checkque_daryafti LIMIT 1")))
        || (tableExists(db, QStringLiteral("checkque_pardakhti")) && hasRow(db, QStringLiteral("SELECT 1 FROM checkque_pardakhti LIMIT 1")));
}

bool Tdata::IsCurrentHesabOldVersionOfCheckque() const
{
    QSqlDatabase db = mainConnection();
    return (tableExists(db, QStringLiteral("chek")) && hasRow(db, QStringLiteral("SELECT 1 FROM chek LIMIT 1")))
        || (tableExists(db, QStringLiteral("chek_p")) && hasRow(db, QStringLiteral("SELECT 1 FROM chek_p LIMIT 1")));
}

void Tdata::closeConnections()
{
    for (const QString &name : {kMainConnection, kRegistryConnection}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

bool Tdata::openConnection(const QString &name, const QString &schema, QString *error)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (cluster_) {
        db.setHostName(cluster_->socketDir());
        db.setPort(cluster_->port());
    } else {
        db.setHostName(DbServer);
        if (DbPort > 0)
            db.setPort(DbPort);
    }
    db.setUserName(DbUser);
    db.setPassword(DbPassword);
    db.setDatabaseName(DbDatabase);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=%1").arg(applicationNameFor(schema)));
    // Amounts (numeric) arrive as exact text on every query of the connection.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Checked names only: the schema is hesab and digits.
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    return true;
}

void Tdata::updateApplicationName()
{
    const std::pair<QString, QString> connections[] = {{kMainConnection, DbName}, {kRegistryConnection, kRegistrySchema}};
    for (const auto &[name, schema] : connections) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen())
            continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
        q.addBindValue(applicationNameFor(schema));
        q.exec();
    }
}

bool Tdata::ensureEmbeddedServer()
{
    if (!DbServer.isEmpty()) {
        cluster_.reset();
        return true;
    }
    if (!cluster_)
        cluster_ = std::make_unique<PgCluster>(BaseDir + QStringLiteral("data1"));
    const IniDetails::Roles roles = IniDetails::rolesFor(LockServerAddress, QString(), NetInfo::localComputerName(), NetInfo::localIp());
    QString error;
    const bool onLan = roles.isServer && !LockServerAddress.trimmed().isEmpty();
    if (!cluster_->start(onLan, &error)) {
        writeTextLog(QStringLiteral("database"), error);
        return false; // the connection then fails and the recovery offers the options form
    }
    const QString role = DbUser.toLower();
    if (!cluster_->prepareDatabase(role, DbPassword, DbDatabase, &error)) {
        writeTextLog(QStringLiteral("database"), error);
        return false;
    }
    return true;
}

void Tdata::stopEmbeddedServer()
{
    if (!cluster_)
        return;
    // Another copy of the program may still work on the same cluster.
    bool othersConnected = false;
    if (registryConnection().isOpen()) {
        QSqlQuery q(registryConnection());
        q.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE 'kavordusem|%' "
                                 "AND split_part(application_name, '|', 5) <> ?"));
        q.addBindValue(instanceId());
        othersConnected = q.exec() && q.next() && q.value(0).toInt() > 0;
    }
    closeConnections();
    if (!othersConnected)
        cluster_->stop();
}

bool Tdata::DataModuleCreate()
{
    if (Fmain)
        Fmain->setCompanyLabel(QString());
    companyName.clear();
    const QString D = set_ado();
    ensureEmbeddedServer();

    if (!D.isEmpty()) {
        DbName = D;
    } else {
        if (!registryStage())
            return false;
        if (!checkServerVersion() || !checkServerDate())
            return false;
        if (!loadFiscalYear())
            return false;
    }
    if (!companyStage())
        return false;
    upgradeWhenNeeded();
    decideChequeModel();
    return true;
}

bool Tdata::reconnect()
{
    reconnecting_ = true;
    bool ok = false;
    try {
        ok = DataModuleCreate();
    } catch (...) {
        ok = false;
    }
    reconnecting_ = false;
    return ok;
}

bool Tdata::registryStage()
{
    QString error;
    if (!openConnection(kRegistryConnection, kRegistrySchema, &error)) {
        if (!recoverRegistry(error))
            return false;
    }
    QSqlDatabase db = registryConnection();
    if (!SchemaName::exists(db, kRegistrySchema) || !tableExists(db, kRegistrySchema + QStringLiteral(".fo")))
        return createdata(ConnectFault::DatabaseMissing);
    return true;
}

bool Tdata::recoverRegistry(const QString &message)
{
    const ConnectFault fault = classify(message);
    writeTextLog(QStringLiteral("database"), message);
    if (reconnecting_)
        return false;
    if (fault == ConnectFault::DatabaseMissing || fault == ConnectFault::Other)
        return createdata(fault);

    QStringList lines;
    bool enableStart = false;
    const QString lock = LockServerAddress;
    const bool remoteServer = !(lock == QLatin1String("127.0.0.1") || lock == QLatin1String("0") || lock.isEmpty()
                                || lock == QLatin1String(" ") || lock == QLatin1String(" 127.0.0.1"));
    if (remoteServer) {
        lines << QStringLiteral("کاربر گرامی تنظیمات را بررسی کنید،در صورتی که سرویس دهنده ی بانک اطلاعاتی شما متوقف شده است باید روی سرور آنرا راه اندازی کنید");
        enableStart = true;
    } else if (fault == ConnectFault::ServerDown) {
        lines << QStringLiteral("کاربر گرامی سرویس دهنده ی بانک اطلاعاتی متوقف شده و یا وجود ندارد، روی گزینه \"راه اندازی\" کلیک کنید");
        enableStart = true;
    } else if (fault == ConnectFault::LoginFailed) {
        lines << QStringLiteral("کاربر گرامی رمز عبور بانک اطلاعاتی صحیح نیست ، لطفا رمز صحیح را وارد کنید");
    }
    showOptionsForm(lines, enableStart);
    return false;
}

bool Tdata::recoverCompany(const QString &message)
{
    const ConnectFault fault = classify(message);
    writeTextLog(QStringLiteral("database"), message);
    if (reconnecting_)
        return false;
    if (fault == ConnectFault::ServerDown || fault == ConnectFault::LoginFailed) {
        showOptionsForm({}, false);
        return false;
    }
    return createdata(fault);
}

// On the server machine the options form opens at once; a workstation first asks the server
// machine for the settings. Either way the program ends afterwards, to start with the new settings.
bool Tdata::showOptionsForm(const QStringList &errorLines, bool enableStart)
{
    const IniDetails::Roles roles = IniDetails::rolesFor(LockServerAddress, DbServer, NetInfo::localComputerName(), NetInfo::localIp());
    if (!roles.isServer && connectToServerForOptions && connectToServerForOptions(1)) {
        ProcessExit::endProcess(0);
        return false;
    }
    auto *form = new Toptions_frm(nullptr, true);
    for (const QString &line : errorLines)
        form->MemoError->appendPlainText(line);
    form->BtnStartEngine->setEnabled(enableStart || form->BtnStartEngine->isEnabled());
    runModal(*form);
    delete form;
    // The form was opened at start-up: closing it ends the program, to start with the new settings.
    ProcessExit::endProcess(0);
    return false;
}

bool Tdata::createdata(ConnectFault fault)
{
    QString error;
    if (fault == ConnectFault::DatabaseMissing || fault == ConnectFault::Other) {
        if (!QSqlDatabase::database(kRegistryConnection, false).isOpen()) {
            // The installation's database itself is missing: make it from the server's maintenance database.
            const QString target = DbDatabase;
            if (!PgCluster::validRoleName(target)) {
                FarsiShowMessage(QStringLiteral("کاربر گرامي نام بانک اطلاعاتي در تنظيمات معتبر نمي باشد"), 1);
                ProcessExit::endProcess(0);
                return false;
            }
            DbDatabase = QStringLiteral("postgres");
            const bool opened = openConnection(kRegistryConnection, kRegistrySchema, &error);
            DbDatabase = target;
            bool created = false;
            if (opened) {
                QSqlQuery q(registryConnection());
                q.prepare(QStringLiteral("SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING ''UTF8'' "
                                         "LOCALE_PROVIDER icu ICU_LOCALE ''fa-IR'' LOCALE ''C.UTF-8''', ?::text)"));
                q.addBindValue(target);
                if (q.exec() && q.next()) {
                    const QString statement = q.value(0).toString();
                    created = q.exec(statement);
                    if (!created)
                        error = q.lastError().text();
                }
            }
            if (!created || !openConnection(kRegistryConnection, kRegistrySchema, &error)) {
                writeTextLog(QStringLiteral("database"), error);
                FarsiShowMessage(QStringLiteral("کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد : ") + error, 1);
                ProcessExit::endProcess(0);
                return false;
            }
        }
    }
    // A missing registry is made and built now; a missing company schema in the company stage.
    // Built here but not stamped: the company stage then runs the upgrade with its own steps
    // (menu rows, per-user settings) and stamps the version once they are done.
    QSqlDatabase db = registryConnection();
    SchemaUpgrade::runIfNeeded(db, kRegistrySchema);
    if (!tableExists(db, kRegistrySchema + QStringLiteral(".fo"))) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد"), 1);
        ProcessExit::endProcess(0);
        return false;
    }
    return true;
}

bool Tdata::checkServerVersion()
{
    QSqlQuery q(registryConnection());
    int versionNum = 0;
    if (q.exec(QStringLiteral("SHOW server_version_num")) && q.next())
        versionNum = q.value(0).toInt();
    if (versionNum >= 150000)
        return true;
    const QString shown = QString::number(versionNum / 10000);
    FarsiShowMessage(QStringLiteral("لطفا برای اجرای برنامه از پستگرس کیو ال 15 و بالاتر استفاده شود. شما از پستگرس کیو ال ")
                         + shown + QStringLiteral(" استفاده می کنید"), 1);
    ProcessExit::endProcess(0);
    return false;
}

bool Tdata::checkServerDate()
{
    QSqlQuery q(registryConnection());
    QString serverDate;
    // The database's own conversion when it is installed; the same arithmetic in the program otherwise.
    if (q.exec(QStringLiteral("SELECT to_regproc('hesab1.miladitoshamsi') IS NOT NULL")) && q.next() && q.value(0).toBool()
        && q.exec(QStringLiteral("SELECT hesab1.miladitoshamsi(localtimestamp)")) && q.next())
        serverDate = q.value(0).toString().trimmed();
    else if (q.exec(QStringLiteral("SELECT current_date")) && q.next())
        serverDate = solar::fromGregorian(q.value(0).toDate());
    const QString workstationDate = solar::today();
    if (serverDate.isEmpty() || serverDate == workstationDate)
        return true;
    FarsiShowMessage(QStringLiteral("تاریخ سیستم ") + workstationDate + QStringLiteral(" با تاریخ سرور ") + serverDate
                         + QStringLiteral(" مغایرت دارد. لطفا تنظیمات سیستم و سرور را بررسی نمایید."), 1);
    ProcessExit::endProcess(0);
    return false;
}

bool Tdata::loadFiscalYear()
{
    QSqlQuery q(registryConnection());
    bool found = false;
    if (changed_db && validSchemaName(DbName)) {
        q.prepare(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo WHERE code = ?"));
        q.addBindValue(DbName.mid(5).toInt());
        found = q.exec() && q.next();
    } else {
        found = q.exec(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo "
                                      "WHERE act = '1' ORDER BY code LIMIT 1")) && q.next();
        // No active row: the first company of the register is opened.
        if (!found)
            found = q.exec(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo "
                                          "ORDER BY code LIMIT 1")) && q.next();
    }
    if (!found) {
        FarsiShowMessage(QStringLiteral("کاربر گرامی هیچ شرکتی در بانک اطلاعاتی ثبت نشده است"), 1);
        ProcessExit::endProcess(0);
        return false;
    }
    FiscalYearReadOnly = q.value(5).toInt() == 1;
    DbName = QStringLiteral("hesab") + QString::number(q.value(0).toInt());
    companyName = q.value(1).toString();
    yearLabel = q.value(2).toString() + QStringLiteral(" : ") + q.value(0).toString();
    openingDate = q.value(3).toString().trimmed();
    if (openingDate.isEmpty()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامی تاریخ افتتاح سال مالی معتبر نمیباشد"), 0);
        openingDate = QStringLiteral("1300/01/01");
    }
    if (Fmain)
        Fmain->setFiscalLabels(companyName, yearLabel, openingDate);
    return true;
}

bool Tdata::companyStage()
{
    if (!validSchemaName(DbName)) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي نام بانک اطلاعاتي معتبر نمي باشد"), 1);
        ProcessExit::endProcess(0);
        return false;
    }
    QString error;
    if (!QSqlDatabase::database(kRegistryConnection, false).isOpen()) {
        // The registry stage was skipped for a configured default company.
        if (!openConnection(kRegistryConnection, kRegistrySchema, &error) && !recoverRegistry(error))
            return false;
    }
    if (!openConnection(kMainConnection, DbName, &error)) {
        if (!recoverCompany(error))
            return false;
        if (!openConnection(kMainConnection, DbName, &error))
            return false;
    }
    return true;
}

void Tdata::upgradeWhenNeeded()
{
    QSqlDatabase db = mainConnection();
    const UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, DbName);
    if (!outcome.ran)
        return;
    for (auto &[name, step] : upgradeSteps()) {
        try {
            step();
        } catch (...) {
            writeTextLog(QStringLiteral("upgrade"), name);
        }
    }
    if (Fmain)
        Fmain->setfodate();
    // A run with a failure has told the user; its version stays unstamped so the next start builds again.
    if (!outcome.ok)
        return;
    DaysEvent(450, 0, QStringLiteral("از ") + outcome.previousVersion + QStringLiteral(" - ") + NetInfo::localIp());
    SchemaUpgrade::stampVersion(db, DbName);
}

void Tdata::decideChequeModel()
{
    if (IsCurrentHesabOldVersionOfCheckque()) {
        UseNewChequeModel = false;
        return;
    }
    if (IsCurrentHesabNewVersionOfCheckque()) {
        UseNewChequeModel = true;
        return;
    }
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT name FROM setting WHERE code = 692")) && q.next())
        UseNewChequeModel = q.value(0).toString().trimmed() == QLatin1String("1");
    else
        UseNewChequeModel = true;
}
