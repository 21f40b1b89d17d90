// The calculated fields of an invoice line as the lines grid shows them (FactorDTL_qryCalcFields):
// grouped texts, the final amount mab_total, the two-unit count megkol and the unit and warehouse
// names.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantMap>

namespace LineFigures {

// Garanti + Khales + MaliatCost + MaliatCosta.
Money mabTotal(Money garanti, Money khales, Money tax, Money levy);
// |Tedad × joz − Meg| to four decimals, halves to even; texts that are no number count as 0.
Money megkol(const QString &tedad, const QString &joz, const QString &meg);
// The calculated fields of one line (columns by lower-case name, as read from tmp_FactorDTL).
QVariantMap calcFields(QSqlDatabase db, const QVariantMap &line, int softwareType, int callerCode);

}

// The lines grid's query whose stored mab_total column shows the line's final amount.
class LineFiguresModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;
};
