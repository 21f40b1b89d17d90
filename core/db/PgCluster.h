// The embedded PostgreSQL cluster of a one-machine installation, kept in data1/ beside the program.
#pragma once

#include <QString>
#include <QStringList>

class PgCluster {
public:
    // `dataFolder` is the installation's data1 folder.
    explicit PgCluster(const QString &dataFolder);

    QString dataDir() const { return dataDir_; }
    QString socketDir() const { return socketDir_; }
    int port() const { return port_; }

    // Creates the cluster when missing and starts it when it is not running. With `listenOnLan`
    // the server also takes password connections over TCP from other workstations.
    bool start(bool listenOnLan, QString *error);
    bool isRunning() const;
    // Fast shutdown; waits until the server has stopped.
    bool stop();

    // Makes the program's login role and database (ICU locale fa-IR) when they are missing,
    // working as the cluster's superuser over its private socket.
    bool prepareDatabase(const QString &role, const QString &password, const QString &database,
                         QString *error);

    // Folder of the installed server's binaries (initdb, pg_ctl, pg_dump, ...).
    static QString binDir();
    // The installed server's client tool of that name.
    static QString tool(const QString &name);
    static bool validRoleName(const QString &name);

private:
    bool runAsOwner(const QString &program, const QStringList &args, QString *output, int timeoutMs) const;
    bool initialise(QString *error);
    void writeConfig(bool listenOnLan) const;
    void giveToOwner(const QString &path) const;

    QString dataFolder_;
    QString dataDir_;
    QString socketDir_;
    int port_ = 5432;
    bool asRoot_ = false;
};
