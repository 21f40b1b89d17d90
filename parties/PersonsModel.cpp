/*
 * Feeds a table view with persons read block by block, using the last code read as the paging
 * position instead of an offset. reopen empties the state and reads the first block; after that
 * the view asks canFetchMore and fetchMore, and fetch appends rows whose code is above lastCode_.
 * Statements are built from source_ and condition_ as they stand, so a new condition reaches the
 * rows through reopen, while the totals follow it at once. rowOfCode and locate read ahead until
 * the wanted person is among the rows.
 */
#include "parties/PersonsModel.h"
#include "core/values/Amounts.h"
#include "core/db/Connections.h"
#include "core/db/SqlValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

void PersonsModel::setGroupDigits(bool on)
{
    if (groupDigits_ == on)
        return;
    groupDigits_ = on;
    // Without rows the last row would be -1 and the index invalid, so nothing is emitted.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1), {Qt::DisplayRole});
}

PersonsModel::PersonsModel(QObject *parent) : QAbstractTableModel(parent) {}

QSqlDatabase PersonsModel::db() const { return mainConnection(); }

namespace {

// The condition gets its own parentheses because it may contain OR: "a OR b" with "p.code > ?"
// becomes " WHERE (a OR b) AND p.code > ?". The second part is joined as it is, so a caller
// passing an OR there must add the parentheses.
QString personsWhere(const BoundCondition &condition, const QString &more)
{
    QStringList parts;
    if (!condition.isEmpty())
        parts << QLatin1Char('(') + condition.sql + QLatin1Char(')');
    if (!more.isEmpty())
        parts << more;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void bindPersonValues(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
}

}

bool PersonsModel::reopen()
{
    beginResetModel();
    rows_.clear();
    // rowsSource yields only codes above 0, so starting from 0 skips nobody.
    lastCode_ = 0;
    atEnd_ = false;
    error_.clear();
    // The reset already announces the change; fetch must not emit row insertions inside it.
    resetting_ = true;
    const bool ok = fetch(QString(), {}, kBlock);
    resetting_ = false;
    endResetModel();
    return ok;
}

// Reads the rows after lastCode_ in code order and appends them. A limit of 0 reads without LIMIT
// and leaves atEnd_ unchanged on success.
bool PersonsModel::fetch(const QString &codeCondition, const QVariantList &codeValues, int limit)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QString more = QStringLiteral("p.code > ?");
    if (!codeCondition.isEmpty())
        more += QStringLiteral(" AND ") + codeCondition;
    QString sql = QStringLiteral("SELECT * FROM ") + source_.sql + personsWhere(condition_, more) + QStringLiteral(" ORDER BY p.code");
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    if (!q.prepare(sql)) {
        error_ = q.lastError().text();
        // Marking the end makes canFetchMore false, so the view does not repeat a failing
        // statement; reopen clears the mark.
        atEnd_ = true;
        return false;
    }
    // Values are bound by position and must follow the text: the source in FROM, the condition,
    // the paging code, then the extra code condition.
    bindPersonValues(q, source_.values);
    bindPersonValues(q, condition_.values);
    q.addBindValue(lastCode_);
    bindPersonValues(q, codeValues);
    if (!q.exec()) {
        error_ = q.lastError().text();
        atEnd_ = true;
        return false;
    }
    // Taken even from an empty result, so the headings exist when nobody is listed.
    columns_ = q.record();
    int n = 0;
    QList<QSqlRecord> block;
    while (q.next()) {
        block << q.record();
        // Column 0 must be the person's code, and the ORDER BY makes the last one read the
        // highest.
        lastCode_ = q.value(0).toInt();
        ++n;
    }
    // With a limit of 100, 40 rows mean the end. Exactly 100 leave it open, and the next read,
    // finding none, closes it.
    if (limit > 0 && n < limit)
        atEnd_ = true;
    // The rows are collected first because beginInsertRows needs the final count before rows_
    // changes.
    if (!block.isEmpty()) {
        if (!resetting_)
            beginInsertRows({}, int(rows_.size()), int(rows_.size() + block.size() - 1));
        rows_ += block;
        if (!resetting_)
            endInsertRows();
    }
    return true;
}

int PersonsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int PersonsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_.count(); }

QVariant PersonsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const QVariant v = rows_.at(index.row()).value(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString name = columns_.fieldName(index.column());
        // Only the displayed text is formatted; the edit role returns the stored value of the same
        // cell.
        if (role == Qt::DisplayRole && (name == QLatin1String("man_n") || name == QLatin1String("man_f"))) {
            const Money m = SqlValues::moneyOrZero(v);
            const QString text = m.toString(m.hasFraction() ? 4 : 0);
            return groupDigits_ ? TAmounts::vel1(text) : text;
        }
        return v;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant PersonsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool named = orientation == Qt::Horizontal && section >= 0 && section < columns_.count();
    if (named && role == Qt::UserRole)
        return columns_.fieldName(section);   // the field, for saved layouts
    if (!named || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = columns_.fieldName(section);
    return titles_.value(name, name);
}

bool PersonsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= columns_.count())
        return false;
    // Titles are kept by field name, not by position, so they survive reopen.
    setTitle(columns_.fieldName(section), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool PersonsModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !atEnd_; }

void PersonsModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && !atEnd_)
        fetch(QString(), {}, kBlock);
}

// Orders only the rows already fetched. lastCode_ stays as it is, so paging continues by code and
// later blocks are appended below.
void PersonsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.count())
        return;
    emit layoutAboutToBeChanged();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QSqlRecord &a, const QSqlRecord &b) {
        const QVariant x = a.value(column), y = b.value(column);
        // Equal or incomparable values give 0, and the stable sort then keeps their previous order
        // in both directions.
        const int c = QVariant::compare(x, y) == QPartialOrdering::Less ? -1 : (QVariant::compare(x, y) == QPartialOrdering::Greater ? 1 : 0);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged();
}

int PersonsModel::columnOf(const QString &field) const { return columns_.indexOf(field.toLower()); }

QVariant PersonsModel::value(int row, const QString &field) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row).value(field.toLower()) : QVariant();
}

QSqlRecord PersonsModel::record(int row) const { return row >= 0 && row < rows_.size() ? rows_.at(row) : QSqlRecord(); }

int PersonsModel::rowOfCode(int code)
{
    // A linear search, since sort may have taken the rows out of code order.
    auto find = [&] {
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_.at(r).value(0).toInt() == code)
                return r;
        return -1;
    };
    int r = find();
    // Everything up to lastCode_ has been read, so a smaller code that was not found is not
    // listed. With lastCode_ 250 and code 900, the rows from 251 to 900 are read below, then up to
    // 100 more.
    if (r >= 0 || atEnd_ || code <= lastCode_)
        return r;
    // Everything up to his code in one read, then the rest of its block.
    const bool ok = fetch(QStringLiteral("p.code <= ?"), {code}, 0);
    if (ok)
        fetch(QString(), {}, kBlock);
    return find();
}

// The server finds the lowest matching code, and rowOfCode then fetches as far as that person. The
// extra condition must not be empty, as its parentheses would enclose nothing and the failed
// statement would give -1.
int PersonsModel::locate(const BoundCondition &extra)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT p.code FROM ") + source_.sql + personsWhere(condition_, QLatin1Char('(') + extra.sql + QLatin1Char(')')) +
              QStringLiteral(" ORDER BY p.code LIMIT 1"));
    bindPersonValues(q, source_.values);
    bindPersonValues(q, condition_.values);
    bindPersonValues(q, extra.values);
    if (!q.exec() || !q.next())
        return -1;
    return rowOfCode(q.value(0).toInt());
}

// A failed query gives 0, the same as an empty list, and does not set error_.
qint64 PersonsModel::totalCount() const
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + source_.sql + personsWhere(condition_, QString()));
    bindPersonValues(q, source_.values);
    bindPersonValues(q, condition_.values);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

Money PersonsModel::totalBalance() const
{
    QSqlQuery q(db());
    // sum over no rows is null in SQL; coalesce turns it into 0.
    q.prepare(QStringLiteral("SELECT coalesce(sum(p.man_n), 0) FROM ") + source_.sql + personsWhere(condition_, QString()));
    bindPersonValues(q, source_.values);
    bindPersonValues(q, condition_.values);
    return q.exec() && q.next() ? SqlValues::moneyOrZero(q.value(0)) : Money();
}
