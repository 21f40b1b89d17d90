// The data module: the program's database connections, its creation handler and small services.
#pragma once

#include "core/db/dataAudit.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

class PgCluster;

// How a failed connection attempt is classified by the recovery.
enum class ConnectFault { None, ServerDown, LoginFailed, DatabaseMissing, Other };

class Tdata : public QObject, public TdataAudit {
    Q_OBJECT
public:
    explicit Tdata(QObject *parent = nullptr);
    ~Tdata() override;

    // Connects, checks the server, loads the fiscal year and upgrades the schema when its version
    // differs. Returns false when the program is ending (the reason has been shown).
    bool DataModuleCreate();
    // The creation handler again after the connection was lost; a failure only returns false
    // (no settings form, no exit), so the keep-alive can ask again.
    bool reconnect();

    // The configured default company schema (DefaultDataBase) when it names one, else empty.
    static QString set_ado();
    // A query on the main connection, high precision for amounts.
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

    // The registry recovery asks the server machine for the settings first (LAN set-up).
    static std::function<bool(int)> connectToServerForOptions;

    // Last company details read from the fiscal year, for the main window's labels.
    QString companyName;
    QString yearLabel;
    QString openingDate;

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
    bool showOptionsForm(const QStringList &errorLines, bool enableStart);

    std::unique_ptr<PgCluster> cluster_;
    bool reconnecting_ = false;
};

extern Tdata *data;

// The main window's flag: the user switched company since the program started.
extern bool changed_db;
