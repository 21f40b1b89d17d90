/*
 * Runs sptotalobject with five parameters and holds the whole result in memory as a flat table
 * model, each row extended by four figures worked out from its other columns. A proxy over that
 * model then shows or hides rows by asking it for values by field name, so filtering needs no new
 * query. Captions are stored by field name, apart from the rows.
 */
#include "goods/GoodsRows.h"
#include <cmath>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Computed per row, rounded to 4 decimals.
const QStringList kGoodsComputedColumns{QStringLiteral("except_amani"), QStringLiteral("megmandehhavale"),
                            QStringLiteral("megmandehresid"), QStringLiteral("megforsale")};
// Clears the noise of binary subtraction: 5.3 - 5.1 comes out slightly above 0.2 and is stored as
// 0.2.
double goodsRound4(double v) { return std::round(v * 10000.0) / 10000.0; }
}

bool GoodsRows::load(const QSqlDatabase &db, const Params &p, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM sptotalobject(?, ?, ?, ?, ?)"));
    q.addBindValue(p.gkala);
    q.addBindValue(p.speed);
    q.addBindValue(p.noe);
    q.addBindValue(p.kindExcel);
    q.addBindValue(p.mogod);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The reset starts only once the query has succeeded, so a failed load leaves rows, columns
    // and the open state as they were.
    beginResetModel();
    columns_.clear();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns_ << rec.fieldName(i);
    // Counted before the computed names are appended, so those four columns sit at fields to
    // fields + 3, in the order of kGoodsComputedColumns.
    const int fields = int(columns_.size());
    columns_ << kGoodsComputedColumns;
    rows_.clear();
    // The result must carry these source columns, because the positions found here index each row
    // directly.
    const int mogod = columns_.indexOf(QStringLiteral("mogod")), amani = columns_.indexOf(QStringLiteral("amani"));
    const int mojudi = columns_.indexOf(QStringLiteral("mojudi_amani"));
    const int hs = columns_.indexOf(QStringLiteral("meghavaleshode")), hf = columns_.indexOf(QStringLiteral("megforoshhavale"));
    const int rs = columns_.indexOf(QStringLiteral("megresidshode")), rk = columns_.indexOf(QStringLiteral("megkharidresid"));
    while (q.next()) {
        QVector<QVariant> row(fields + 4);
        for (int i = 0; i < fields; ++i)
            row[i] = q.value(i);
        const double stock = row[mogod].toDouble();
        // Only noe 6 subtracts amani; other values subtract mojudi_amani. A null figure counts as
        // 0.
        row[fields] = goodsRound4(stock - (p.noe == 6 ? row[amani].toDouble() : row[mojudi].toDouble()));
        row[fields + 1] = goodsRound4(row[hf].toDouble() - row[hs].toDouble());
        row[fields + 2] = goodsRound4(row[rk].toDouble() - row[rs].toDouble());
        // Reads the figure stored at fields + 1, so it must come after it. With mogod 10,
        // megforoshhavale 8 and meghavaleshode 3, that figure is 5 and megforsale is 5.
        row[fields + 3] = goodsRound4(stock - row[fields + 1].toDouble());
        rows_.append(row);
    }
    open_ = true;
    endResetModel();
    return true;
}

void GoodsRows::close()
{
    // The columns stay, so a closed list still has its headers but no rows.
    beginResetModel();
    rows_.clear();
    open_ = false;
    endResetModel();
}

int GoodsRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int GoodsRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GoodsRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return rows_[index.row()][index.column()];
}

QVariant GoodsRows::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::UserRole)
            return columns_[section];
        if (role == Qt::DisplayRole)
            return titles_.value(columns_[section], columns_[section]);
    }
    return QAbstractTableModel::headerData(section, o, role);
}

bool GoodsRows::setHeaderData(int section, Qt::Orientation o, const QVariant &value, int role)
{
    if (o != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= columns_.size())
        return false;
    // Keyed by field, not by position, so a caption follows its column if a reload changes the
    // order.
    titles_.insert(columns_[section], value.toString());
    emit headerDataChanged(o, section, section);
    return true;
}

QVariant GoodsRows::value(int row, const QString &name) const
{
    // An unknown field or a row out of range gives an invalid QVariant.
    const int c = column(name);
    return row >= 0 && row < rows_.size() && c >= 0 ? rows_[row][c] : QVariant();
}

void GoodsFilterModel::setFilter(const GoodsSearch::Filter &filter, bool on)
{
    filter_ = filter;
    on_ = on;
    invalidateFilter();
}

bool GoodsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!on_)
        return true;
    // The cast is unchecked: the source model must be a GoodsRows.
    auto *rows = static_cast<const GoodsRows *>(sourceModel());
    return filter_.accepts([&](const QString &column) { return rows->value(sourceRow, column); });
}
