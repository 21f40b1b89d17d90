/*
 * Opens the program's two connections, the registry and the chosen company's, and fills the
 * session from them. DataModuleCreate runs the stages in order: embedded server, registry with its
 * version, date and fiscal-year tests, company connection, schema build with the upgrade steps,
 * cheque model. A stage that cannot go on returns false, with the next action and notices left in
 * run_, which finished() hands out together with company_. Failed connections are sorted by
 * classify() and lead to building the database or to the options form.
 */
#include "core/db/data.h"
#include "core/db/SessionSettings.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/FooterWorkers.h"
#include "core/db/Globals.h"
#include "core/db/SchemaHooks.h"
#include "core/db/SchemaName.h"
#include "core/db/TextLog.h"
#include "core/values/SessionName.h"
#include "core/values/SolarCalendar.h"
#include "platform/NetInfo.h"
#include "core/db/PgCluster.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUuid>
#include <vector>

Tdata *data = nullptr;
// When true, the company already named in session_.DbName is looked up in the register by its
// number; otherwise the active row decides.
bool changed_db = false;

namespace {

std::vector<std::pair<QString, Tdata::UpgradeStep>> &upgradeSteps()
{
    // Built at the first call, so a step can be added even while other static objects are still
    // being initialised.
    static std::vector<std::pair<QString, Tdata::UpgradeStep>> steps;
    return steps;
}

bool tableExists(QSqlDatabase &db, const QString &qualified)
{
    // to_regclass answers null for a missing table where a plain SELECT would fail. A name without
    // a schema is looked for along the connection's search path.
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
    releaseSession(session_);
    closeConnections();
    // Cleared only when it points here, so the end of another Tdata leaves the global alone.
    if (data == this)
        data = nullptr;
}

QString Tdata::instanceId()
{
    // Made once per process; stopEmbeddedServer compares it to tell this copy's connections from
    // those of other copies.
    static const QString id = SessionName::newInstanceId();
    return id;
}

QString Tdata::applicationNameFor(const QString &schema)
{
    // The name travels in the connection options, so the workstation keeps only plain characters.
    QString station = NetInfo::localComputerName();
    // A semicolon would end the application_name option, and a bar would shift the fields that
    // stopEmbeddedServer splits the name into; neither passes this pattern.
    station.remove(QRegularExpression(QStringLiteral("[^a-z0-9._-]")));
    return SessionName{schema, CurrentUserCode, station, instanceId()}.format();
}

bool Tdata::validSchemaName(const QString &name) { return SchemaName::isSchemaName(name); }

ConnectFault Tdata::classify(const QString &message)
{
    // The order of the tests matters. A message such as: connection to server at "x" failed:
    // FATAL: database "y" does not exist, has to be taken as DatabaseMissing before the last group
    // sees "connection to server" and calls it ServerDown. Wording that none of the groups knows
    // comes out as Other.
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

QString Tdata::set_ado(const QString &defaultDataBase)
{
    // " Hesab12 " gives "hesab12" and "hesabx" gives an empty string. Empty means that no default
    // company is set, and DataModuleCreate then goes through the registry.
    const QString d = defaultDataBase.trimmed();
    if (d.left(5).compare(QLatin1String("hesab"), Qt::CaseInsensitive) != 0)
        return {};
    const QString lower = d.toLower();
    // A schema name from the settings file reaches SQL only when it is hesab and digits.
    return validSchemaName(lower) ? lower : QString();
}

QString Tdata::registrySchema() const
{
    const QString d = set_ado();
    return d.isEmpty() ? kRegistrySchema : d;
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
    // Each table is tested for existence first, because selecting from a missing one is an error.
    // A table without rows does not count as use of this model.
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
    // The totals worker's connection is a clone of the main one: it goes with it.
    MyThread_ForFooter::closeConnection();
    for (const QString &name : {kMainConnection, kRegistryConnection}) {
        if (QSqlDatabase::contains(name)) {
            // The handle is a temporary that is gone before removeDatabase; `false` keeps
            // database() from opening a closed connection again just to close it.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

bool Tdata::openConnection(const QString &name, const QString &schema, QString *error)
{
    if (name == kMainConnection)
        MyThread_ForFooter::closeConnection();
    // An older connection of the same name is replaced, so the current settings apply; queries and
    // handles taken from it earlier are of no use afterwards.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (cluster_) {
        // A directory as host name makes libpq connect through the socket in it instead of over
        // the network.
        db.setHostName(cluster_->socketDir());
        db.setPort(cluster_->port());
    } else {
        db.setHostName(settings_.host);
        // Zero or a negative number leaves the driver's default port.
        if (settings_.port > 0)
            db.setPort(settings_.port);
    }
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setDatabaseName(settings_.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=%1").arg(applicationNameFor(schema)));
    // Amounts (numeric) arrive as exact text on every query of the connection.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    // Checked names only: the schema is hesab and digits.
    SessionSettings::apply(db, schema);
    return true;
}

void Tdata::updateApplicationName()
{
    // The application name carries the user code, so it goes out of date when the user changes
    // while the connections stay open.
    const std::pair<QString, QString> connections[] = {{kMainConnection, session_.DbName}, {kRegistryConnection, registrySchema()}};
    for (const auto &[name, schema] : connections) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen())
            continue;
        QSqlQuery q(db);
        // The last argument `false` sets the name for the whole session, not just for the current
        // transaction.
        q.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
        q.addBindValue(applicationNameFor(schema));
        q.exec();
    }
}

bool Tdata::ensureEmbeddedServer()
{
    if (!settings_.embedded()) {
        // Without cluster_, openConnection takes host and port from the settings.
        cluster_.reset();
        return true;
    }
    if (!cluster_)
        cluster_ = std::make_unique<PgCluster>(BaseDir + QStringLiteral("data1"));
    const IniDetails::Roles roles = IniDetails::rolesFor(settings_.lockServer, QString(), NetInfo::localComputerName(), NetInfo::localIp());
    QString error;
    // The cluster is opened to the network when this machine has the server role and a lock server
    // is actually entered; a blank entry keeps it local.
    const bool onLan = roles.isServer && !settings_.lockServer.trimmed().isEmpty();
    if (!cluster_->start(onLan, &error)) {
        writeTextLog(QStringLiteral("database"), error);
        return false; // the connection then fails and the recovery offers the options form
    }
    const QString role = settings_.user.toLower();
    if (!cluster_->prepareDatabase(role, settings_.password, settings_.database, &error)) {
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
        // Field five of the application name is the instance id. The count has to be taken before
        // closeConnections(), which closes the connection it is asked on.
        q.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE 'kavordusem|%' "
                                 "AND split_part(application_name, '|', 5) <> ?"));
        q.addBindValue(instanceId());
        othersConnected = q.exec() && q.next() && q.value(0).toInt() > 0;
    }
    closeConnections();
    if (!othersConnected)
        cluster_->stop();
}

DataOutcome Tdata::DataModuleCreate(const ConnectionSettings &settings)
{
    settings_ = settings;
    makeSessionCurrent(session_);
    // Notices and company data of an earlier run are cleared, since reconnect() calls this method
    // again on the same object.
    run_ = DataOutcome();
    company_ = OpenedCompany();
    const QString D = set_ado();
    ensureEmbeddedServer();

    if (!D.isEmpty()) {
        // A configured default company names the session directly; the registry stage, the version
        // and date checks and the register lookup are skipped.
        session_.DbName = D;
        company_.schema = D;
    } else {
        // The order is needed: the later checks query the registry connection that registryStage()
        // opens. The first one to fail ends the chain, with its reason in run_.
        if (!registryStage() || !checkServerVersion() || !checkServerDate() || !loadFiscalYear())
            return finished(false);
    }
    if (!companyStage())
        return finished(false);
    upgradeWhenNeeded();
    decideChequeModel();
    return finished(true);
}

DataOutcome Tdata::reconnect()
{
    // While this is set, recoverRegistry and recoverCompany give up at once, so a broken
    // connection brings neither the options form nor a new database; finished() then reports
    // Failed. Exceptions are caught below, so the flag is reset on both paths.
    reconnecting_ = true;
    DataOutcome outcome;
    try {
        outcome = DataModuleCreate(settings_);
    } catch (...) {
        outcome.next = DataOutcome::Next::EndProgram;
    }
    reconnecting_ = false;
    return outcome;
}

DataOutcome Tdata::finished(bool connected)
{
    // Only Go is replaced: a stage that has already chosen EndProgram or OptionsForm keeps its
    // choice.
    if (!connected && run_.next == DataOutcome::Next::Go)
        run_.next = DataOutcome::Next::Failed;
    run_.company = company_;
    return run_;
}

bool Tdata::end(const QString &text, NoticeKind kind)
{
    if (!text.isEmpty())
        run_.notices.append({text, kind});
    // The fixed false lets a stage stop and give its reason in one statement, return end(...).
    run_.next = DataOutcome::Next::EndProgram;
    return false;
}

// The settings form, with its lines, is the caller's to open; the program ends after it closes.
bool Tdata::askOptions(const QStringList &errorLines, bool enableStart)
{
    run_.next = DataOutcome::Next::OptionsForm;
    run_.optionsLines = errorLines;
    run_.optionsStart = enableStart;
    return false;
}

bool Tdata::registryStage()
{
    QString error;
    // When recoverRegistry returns true, createdata() has already opened the registry connection
    // under the installation's own database.
    if (!openConnection(kRegistryConnection, kRegistrySchema, &error)) {
        if (!recoverRegistry(error))
            return false;
    }
    QSqlDatabase db = registryConnection();
    // The table fo is the sign of a built registry; a schema without it is treated like a missing
    // database.
    if (!SchemaName::exists(db, kRegistrySchema) || !tableExists(db, kRegistrySchema + QStringLiteral(".fo")))
        return createdata(ConnectFault::DatabaseMissing);
    return true;
}

bool Tdata::recoverRegistry(const QString &message)
{
    const ConnectFault fault = classify(message);
    writeTextLog(QStringLiteral("database"), message);
    // The message is logged before this test, so a failed reconnect leaves its trace in the log as
    // well.
    if (reconnecting_)
        return false;
    if (fault == ConnectFault::DatabaseMissing || fault == ConnectFault::Other)
        return createdata(fault);

    QStringList lines;
    bool enableStart = false;
    const QString lock = settings_.lockServer;
    const bool remoteServer = !(lock == QLatin1String("127.0.0.1") || lock == QLatin1String("0") || lock.isEmpty()
                                || lock == QLatin1String(" ") || lock == QLatin1String(" 127.0.0.1"));
    // Tested before the kind of fault, so with a remote server a wrong password shows this text
    // too.
    if (remoteServer) {
        lines << QStringLiteral("کاربر گرامی تنظیمات را بررسی کنید،در صورتی که سرویس دهنده ی بانک اطلاعاتی شما متوقف شده است باید روی سرور آنرا راه اندازی کنید");
        enableStart = true;
    } else if (fault == ConnectFault::ServerDown) {
        lines << QStringLiteral("کاربر گرامی سرویس دهنده ی بانک اطلاعاتی متوقف شده و یا وجود ندارد، روی گزینه \"راه اندازی\" کلیک کنید");
        enableStart = true;
    } else if (fault == ConnectFault::LoginFailed) {
        lines << QStringLiteral("کاربر گرامی رمز عبور بانک اطلاعاتی صحیح نیست ، لطفا رمز صحیح را وارد کنید");
    }
    return askOptions(lines, enableStart);
}

bool Tdata::recoverCompany(const QString &message)
{
    const ConnectFault fault = classify(message);
    writeTextLog(QStringLiteral("database"), message);
    if (reconnecting_)
        return false;
    if (fault == ConnectFault::ServerDown || fault == ConnectFault::LoginFailed)
        return askOptions({}, false);
    // The registry connection is open by now, so createdata() skips making the database and builds
    // the registry schema; companyStage then tries the company once more.
    return createdata(fault);
}

bool Tdata::createdata(ConnectFault fault)
{
    QString error;
    if (fault == ConnectFault::DatabaseMissing || fault == ConnectFault::Other) {
        // An open registry connection proves that the database exists, and just the schema remains
        // to be built.
        if (!QSqlDatabase::database(kRegistryConnection, false).isOpen()) {
            // The installation's database itself is missing: make it from the server's maintenance database.
            const QString target = settings_.database;
            if (!PgCluster::validRoleName(target))
                return end(QStringLiteral("کاربر گرامي نام بانک اطلاعاتي در تنظيمات معتبر نمي باشد"));
            // openConnection reads the database name from settings_, so the maintenance database
            // stands there for this one call and the target is put back before anything can
            // return.
            settings_.database = QStringLiteral("postgres");
            const bool opened = openConnection(kRegistryConnection, kRegistrySchema, &error);
            settings_.database = target;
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
            // Opening under the same name drops the connection to the maintenance database and
            // connects to the new one; the query above has ended with its block.
            if (!created || !openConnection(kRegistryConnection, kRegistrySchema, &error)) {
                writeTextLog(QStringLiteral("database"), error);
                return end(QStringLiteral("کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد : ") + error);
            }
        }
    }
    // A missing registry is made and built now; a missing company schema in the company stage.
    // Built here but not stamped: the company stage then runs the upgrade with its own steps
    // (menu rows, per-user settings) and stamps the version once they are done.
    QSqlDatabase db = registryConnection();
    if (SchemaHooks::buildIfNeeded) {
        const SchemaBuild built = SchemaHooks::buildIfNeeded(db, kRegistrySchema);
        if (!built.failure.isEmpty())
            run_.notices.append({built.failure, NoticeKind::Error});
    }
    // The table decides, not the build's report: a build with a failure adds a notice, and the
    // start goes on as long as fo is there.
    if (!tableExists(db, kRegistrySchema + QStringLiteral(".fo")))
        return end(QStringLiteral("کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد"));
    return true;
}

bool Tdata::checkServerVersion()
{
    QSqlQuery q(registryConnection());
    int versionNum = 0;
    if (q.exec(QStringLiteral("SHOW server_version_num")) && q.next())
        versionNum = q.value(0).toInt();
    // The number is the major version times 10000 plus the minor: 150004 passes, while 140011 is
    // refused and shown as 14. A failed query leaves 0, which is refused too.
    if (versionNum >= 150000)
        return true;
    const QString shown = QString::number(versionNum / 10000);
    return end(QStringLiteral("لطفا برای اجرای برنامه از پستگرس کیو ال 15 و بالاتر استفاده شود. شما از پستگرس کیو ال ")
               + shown + QStringLiteral(" استفاده می کنید"));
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
    // Both dates are compared as text in the form yyyy/mm/dd. A server date that could not be read
    // does not stop the start.
    if (serverDate.isEmpty() || serverDate == workstationDate)
        return true;
    return end(QStringLiteral("تاریخ سیستم ") + workstationDate + QStringLiteral(" با تاریخ سرور ") + serverDate
               + QStringLiteral(" مغایرت دارد. لطفا تنظیمات سیستم و سرور را بررسی نمایید."));
}

bool Tdata::loadFiscalYear()
{
    QSqlQuery q(registryConnection());
    bool found = false;
    if (changed_db && validSchemaName(session_.DbName)) {
        q.prepare(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo WHERE code = ?"));
        // Drops the five letters of "hesab": "hesab12" looks up code 12.
        q.addBindValue(session_.DbName.mid(5).toInt());
        found = q.exec() && q.next();
    } else {
        // With several active rows the lowest code is taken.
        found = q.exec(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo "
                                      "WHERE act = '1' ORDER BY code LIMIT 1")) && q.next();
        // No active row: the first company of the register is opened.
        if (!found)
            found = q.exec(QStringLiteral("SELECT code, sharh, sal, startdate, enddate, readonly FROM hesab1.fo "
                                          "ORDER BY code LIMIT 1")) && q.next();
    }
    if (!found)
        return end(QStringLiteral("کاربر گرامی هیچ شرکتی در بانک اطلاعاتی ثبت نشده است"));
    session_.FiscalYearReadOnly = q.value(5).toInt() == 1;
    // Built again from the row's code, so the register decides which schema the company stage
    // opens.
    session_.DbName = QStringLiteral("hesab") + QString::number(q.value(0).toInt());
    company_.schema = session_.DbName;
    company_.readOnly = session_.FiscalYearReadOnly;
    company_.name = q.value(1).toString();
    // Year 1403 of company 12 reads "1403 : 12".
    company_.yearLabel = q.value(2).toString() + QStringLiteral(" : ") + q.value(0).toString();
    company_.openingDate = q.value(3).toString().trimmed();
    // A missing opening date is replaced with an early one and a warning, so it does not keep the
    // company from opening.
    if (company_.openingDate.isEmpty()) {
        run_.notices.append({QStringLiteral("کاربر گرامی تاریخ افتتاح سال مالی معتبر نمیباشد"), NoticeKind::Warning});
        company_.openingDate = QStringLiteral("1300/01/01");
    }
    return true;
}

bool Tdata::companyStage()
{
    // Tested before the name goes into the connection options and the session settings as a
    // schema.
    if (!validSchemaName(session_.DbName))
        return end(QStringLiteral("کاربر گرامي نام بانک اطلاعاتي معتبر نمي باشد"));
    QString error;
    if (!QSqlDatabase::database(kRegistryConnection, false).isOpen()) {
        // The registry stage was skipped for a configured default company, which then serves as
        // the registry too.
        if (!openConnection(kRegistryConnection, registrySchema(), &error) && !recoverRegistry(error))
            return false;
    }
    if (!openConnection(kMainConnection, session_.DbName, &error)) {
        if (!recoverCompany(error))
            return false;
        // recoverCompany returning true means that createdata() has run, so the connection is
        // tried a second time. A second failure adds no reason of its own, and finished() reports
        // Failed.
        if (!openConnection(kMainConnection, session_.DbName, &error))
            return false;
    }
    return true;
}

void Tdata::upgradeWhenNeeded()
{
    if (!SchemaHooks::buildIfNeeded)
        return;
    QSqlDatabase db = mainConnection();
    // Held until the version is stamped, so another workstation waits and then finds it current.
    const SchemaBuild outcome = SchemaHooks::buildIfNeeded(db, session_.DbName);
    if (!outcome.failure.isEmpty())
        run_.notices.append({outcome.failure, NoticeKind::Error});
    // No build was run, so the steps, the fiscal dates, the event and the stamp are left out as
    // well.
    if (!outcome.ran)
        return;
    // The build's closing message, only after a run without a failed statement or a misfit.
    if (outcome.ok && outcome.failure.isEmpty())
        run_.notices.append({QStringLiteral(" عمليات بروزرساني اطلاعات با موفقيت انجام شد "), NoticeKind::Information});
    for (auto &[name, step] : upgradeSteps()) {
        // Each step has its own try block: one that throws is logged by name and the following
        // ones still run.
        try {
            step();
        } catch (...) {
            writeTextLog(QStringLiteral("upgrade"), name);
        }
    }
    loadFiscalDates();
    // A run with a failure is told to the user; its version stays unstamped so the next start builds again.
    if (!outcome.ok)
        return;
    DaysEvent(450, 0, QStringLiteral("از ") + outcome.previousVersion + QStringLiteral(" - ") + NetInfo::localIp());
    // The stamp comes last. A start broken off before it leaves the old version in place, and the
    // next start builds again.
    if (SchemaHooks::stampVersion)
        SchemaHooks::stampVersion(db, session_.DbName);
}

void Tdata::loadFiscalDates()
{
    QSqlQuery q(registryConnection());
    bool ok = false;
    const QString D = set_ado();
    // A changed company is read by its code. Otherwise the active row of the registry, or of the
    // default company serving as one, is tried first and then the company's own fo.
    if (changed_db && validSchemaName(session_.DbName)) {
        q.prepare(QStringLiteral("SELECT startdate, enddate FROM hesab1.fo WHERE code = ?"));
        q.addBindValue(session_.DbName.mid(5).toInt());
        ok = q.exec() && q.next();
    } else {
        const QString schema = D.isEmpty() ? kRegistrySchema : D;
        ok = q.exec(QStringLiteral("SELECT startdate, enddate FROM %1 WHERE act = '1' ORDER BY code LIMIT 1").arg(SchemaName::table(schema, QStringLiteral("fo")))) && q.next();
        if (!ok && validSchemaName(session_.DbName))
            ok = q.exec(QStringLiteral("SELECT startdate, enddate FROM %1 WHERE act = '1' ORDER BY code LIMIT 1").arg(SchemaName::table(session_.DbName, QStringLiteral("fo")))) && q.next();
    }
    // Without a row the dates in the session stay as they were.
    if (!ok)
        return;
    // Ten characters hold yyyy/mm/dd; whatever follows in the column is cut off.
    session_.FiscalStartDate = q.value(0).toString().left(10);
    session_.FiscalEndDate = q.value(1).toString().left(10);
}

void Tdata::decideChequeModel()
{
    // Rows in the old tables win even when the new ones hold rows too. With neither in use setting
    // 692 decides, "1" meaning the new model, and a missing setting also gives the new one.
    if (IsCurrentHesabOldVersionOfCheckque()) {
        session_.UseNewChequeModel = false;
        return;
    }
    if (IsCurrentHesabNewVersionOfCheckque()) {
        session_.UseNewChequeModel = true;
        return;
    }
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT name FROM setting WHERE code = 692")) && q.next())
        session_.UseNewChequeModel = q.value(0).toString().trimmed() == QLatin1String("1");
    else
        session_.UseNewChequeModel = true;
}

void Tdata::startSession()
{
    session().DbName = QStringLiteral("hesab1");
    session().InstallationMode = 1;
}

// The installation code: above 50 an installation mode (55 and 56 the fifth, 56 also trade line
// 7), else the trade line itself.
void Tdata::applyInstallationCode(int code)
{
    Session &s = session();
    if (code > 50) {
        s.InstallationMode = code - 50;
        if (code == 55 || code == 56)
            s.InstallationMode = 5;
        if (code == 56)
            s.SoftwareType = 7;
    } else {
        s.SoftwareType = code;
    }
}

// Just names the company; the open connections stay where they are until DataModuleCreate or
// reconnect runs.
void Tdata::chooseCompany(const QString &schema) { session().DbName = schema; }

void Tdata::enterCarDealerView()
{
    Session &s = session();
    // There is room for one saved type, so entering and leaving have to alternate: entering twice
    // would save 9 and lose the real one.
    s.carDealerSavedType = s.SoftwareType;
    s.SoftwareType = 9;
}

void Tdata::chooseChequeModel(bool useNew) { session().UseNewChequeModel = useNew; }

void Tdata::leaveCarDealerView()
{
    Session &s = session();
    s.SoftwareType = s.carDealerSavedType;
}
