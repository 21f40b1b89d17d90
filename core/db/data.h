// The data module: the program's database connections, its creation handler and small services.
// It shows no dialog and ends nothing: its results go back to the main window.
#pragma once

#include "core/db/IniDetails.h"
#include "core/db/Session.h"
#include "core/db/dataAudit.h"
#include "core/values/ServiceOutcome.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PgCluster;

// How a failed connection attempt is classified by the recovery.
enum class ConnectFault { None, ServerDown, LoginFailed, DatabaseMissing, Other };

// The company the data module opened: the fiscal year's row of the register, or the configured
// default company (then only its schema is known).
struct OpenedCompany {
    QString schema;        // DbName
    QString name;          // sharh, for the company label
    QString yearLabel;     // sal + " : " + code
    QString openingDate;   // startdate (or "1300/01/01" when it was empty)
    bool readOnly = false;
    bool fromRegister() const { return !yearLabel.isEmpty(); }
};

// What a run of the creation handler comes back with. The main window shows the notices in order,
// then goes on, ends the program, or opens the settings form (which ends it afterwards). Failed:
// no connection and nothing to tell (the keep-alive asks again; at start-up the program ends).
struct DataOutcome {
    enum class Next { Go, Failed, EndProgram, OptionsForm };
    Next next = Next::Go;
    QList<Notice> notices;
    QStringList optionsLines;    // OptionsForm: the lines for its error box
    bool optionsStart = false;   // OptionsForm: its start button enabled
    OpenedCompany company;
    bool ok() const { return next == Next::Go; }
};

class Tdata : public QObject, public TdataAudit {
    Q_OBJECT
public:
    explicit Tdata(QObject *parent = nullptr);
    ~Tdata() override;

    // Connects with the given settings, checks the server, loads the fiscal year and upgrades the
    // schema when its version differs. Shows nothing and ends nothing: see DataOutcome.
    DataOutcome DataModuleCreate(const ConnectionSettings &settings);
    // The creation handler again after the connection was lost, with the same settings; a failed
    // connection only fails (no settings form), so the keep-alive can ask again.
    DataOutcome reconnect();

    // The settings of the last creation.
    const ConnectionSettings &settings() const { return settings_; }
    void setSettings(const ConnectionSettings &settings) { settings_ = settings; }
    const OpenedCompany &company() const { return company_; }
    // The session of the company this module opened (current while it is the last opened).
    const Session &companySession() const { return session_; }

    // The only writes of the current session from outside an opening: the program's start, the
    // installation's trade line, the company a switch opens next, the car dealer's view.
    static void startSession();
    static void applyInstallationCode(int code);
    static void chooseCompany(const QString &schema);
    static void enterCarDealerView();
    static void leaveCarDealerView();
    // The cheque model the settings form saved (setting 692).
    static void chooseChequeModel(bool useNew);

    // The configured default company schema (DefaultDataBase) when it names one, else empty.
    QString set_ado() const { return set_ado(settings_.defaultDatabase); }
    static QString set_ado(const QString &defaultDataBase);
    // The schema whose userk the login reads: the default company, else hesab1.
    QString registrySchema() const;
    // TFmain.setfodate: the session's fiscal dates from the register.
    void loadFiscalDates();

    // A query on the main connection (its numerics exact).
    QSqlQuery GetAdoQuery() const;
    void WriteLog(const QString &kind, const QString &text) const;
    static QString computername();
    static int Convert(bool value) { return value ? 1 : 0; }
    static bool Converttobool(int value) { return value == 1; }
    bool IsCurrentHesabNewVersionOfCheckque() const;
    bool IsCurrentHesabOldVersionOfCheckque() const;

    QSqlDatabase ADOConnection1() const;
    QSqlDatabase hesab1Connection() const;

    // The embedded cluster of a one-machine installation (null when a server is named).
    PgCluster *cluster() const { return cluster_.get(); }
    // Stops the embedded cluster unless another copy of the program still uses it.
    void stopEmbeddedServer();
    // Closes every connection of the module.
    void closeConnections();
    // Rewrites application_name of the open connections (after a login changes the user).
    void updateApplicationName();

    // The text every connection carries in application_name for this schema.
    static QString applicationNameFor(const QString &schema);
    static QString instanceId();
    static bool validSchemaName(const QString &name);
    static ConnectFault classify(const QString &message);

    // Steps other subsystems add to the upgrade run (the menu rows, the per-user settings...).
    using UpgradeStep = std::function<void()>;
    static void addUpgradeStep(const QString &name, UpgradeStep step);

private:
    bool openConnection(const QString &name, const QString &schema, QString *error);
    bool ensureEmbeddedServer();
    bool registryStage();
    bool recoverRegistry(const QString &message);
    bool recoverCompany(const QString &message);
    bool createdata(ConnectFault fault);
    bool checkServerVersion();
    bool checkServerDate();
    bool loadFiscalYear();
    bool companyStage();
    void upgradeWhenNeeded();
    void decideChequeModel();
    DataOutcome finished(bool connected);
    // The run ends with this notice.
    bool end(const QString &text, NoticeKind kind = NoticeKind::Error);
    bool askOptions(const QStringList &errorLines, bool enableStart);

    ConnectionSettings settings_;
    Session session_;
    OpenedCompany company_;
    DataOutcome run_;   // the outcome of the run in progress
    std::unique_ptr<PgCluster> cluster_;
    bool reconnecting_ = false;
};

extern Tdata *data;

// The main window's flag: the user switched company since the program started.
extern bool changed_db;
