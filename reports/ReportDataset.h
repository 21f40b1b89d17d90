// The rows a report reads: named datasets from SQL (bound parameters, high precision) or from
// rows the program built, with field aliases that may hold Persian letters and blanks.
#pragma once

#include "reports/ReportTemplate.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQueryModel;

namespace report {

struct Dataset {
    QString name;
    QStringList columns;
    QList<FieldAlias> aliases;
    QVector<QVector<QVariant>> rows;

    // Column of a field named by its alias or its column name, case-insensitively; -1 if none.
    int fieldIndex(const QString &nameOrAlias) const;
    int rowCount() const { return int(rows.size()); }

    // Runs the statement with its values bound in order; nullopt with the server's error.
    static std::optional<Dataset> fromSql(const QString &name, const QString &sql,
                                          const QVariantList &params, const QSqlDatabase &db,
                                          QString *error = nullptr);
};

// A form's query as a report dataset: every row, every field under its own name as its alias.
Dataset BindFrxDataset(const QString &name, QSqlQueryModel &query);

// Name of the company dataset offered to every report.
inline const QString kCompanyDataset = QStringLiteral("مشخصات شرکت");

// The current company's row of the register with its Persian aliases, and today's solar date.
// An unreadable register gives the aliases with one empty row.
Dataset companyDataset(const QSqlDatabase &db);

}
