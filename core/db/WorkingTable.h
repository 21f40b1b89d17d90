// A form's working table: a TEMP table tmp_<Name> on the main connection, dropped and made again
// in the shape the form asks for, and dropped when its owner goes. Procedures called on the main
// connection see it; other connections and worker threads never do, so a worker is refused.
#pragma once

#include <QString>
#include <QVariantList>

class WorkingTable {
public:
    // `name` without the prefix ("FactorDTL" makes tmp_factordtl); letters, digits and "_".
    explicit WorkingTable(const QString &name);
    ~WorkingTable();
    WorkingTable(const WorkingTable &) = delete;
    WorkingTable &operator=(const WorkingTable &) = delete;

    // "tmp_<name>" in lower case, empty for a name that is refused.
    const QString &table() const { return table_; }
    // Drops the table and creates it with `columns` ("code integer, name varchar(50)"), program
    // text. False for a refused name, off the user-interface thread, or on a server error.
    bool create(const QString &columns);
    // The same, but a table this connection already holds in that shape is emptied instead (its
    // identity columns start again at 1), so the server's plans over it stay valid; it stays
    // when its owner goes, for the next owner to empty. One grown past a megabyte is truncated.
    bool createOrEmpty(const QString &columns);
    // The same, with the table made in the shape and with the rows of a query (program text; a
    // statement that makes a table takes no bound values: add rows with insert()).
    bool createAs(const QString &select);
    // Adds a query's rows: "SELECT ... FROM kala WHERE gcod = ?" with its bound values.
    bool insert(const QString &select, const QVariantList &values = {});
    // Counts every later change of the table (rows added, changed, deleted or truncated, and its
    // making) in the session's change count, so a computation over it can tell whether it is still
    // current. Call after making the table; a kept table keeps its watch.
    bool watch();
    // The connection's count of changes to watched tables, which never goes back (a rolled-back
    // change counts too), or -1 before the first watch; the SQL expression for it, to read it with
    // a statement's result.
    static qint64 changes();
    static QString changesSql();
    // Drops the table when it exists.
    bool drop();
    bool exists() const;
    // The server's error of the last failed call.
    const QString &lastError() const { return error_; }

    // Whether a name makes a working table: an identifier of at most 59 characters.
    static bool validName(const QString &name);

private:
    bool usable();
    QString table_;
    QString error_;
    bool created_ = false;
    bool kept_ = false;
};
