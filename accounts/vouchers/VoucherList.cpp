/*
 * Turns a VoucherListFilter into the rows on screen. voucherListCondition writes the WHERE text
 * and gathers its values in step, voucherListSql sets that text into the SELECT with a sort, and
 * VoucherListModel::load binds the values and runs it. The two halves of a SqlCondition belong
 * together: the question marks are filled by position. Ticks are held by voucher number and not by
 * row, so they survive a new sort or a reload that still lists the voucher.
 */
#include "VoucherList.h"

#include "VoucherModel.h"
#include "core/db/Connections.h"
#include "core/values/AmountText.h"
#include "core/values/Money.h"

#include <QColor>
#include <QSqlQuery>
#include <QStringList>

namespace vouchers {

namespace {

// The state letters of each tab; empty: every state; a leading '!' lists the states left out.
const char *const kVoucherTabStates[] = {"aBs", "chp", "Bh", "", "d", "gefi", "!Bd", "m", "sp"};

// Keeps the digits 0 to 9 and drops everything else, so the result may be empty. QChar::isDigit
// also accepts the digits of other scripts, hence the extra test below 128.
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : amounttext::withoutGroups(text))
        if (c.isDigit() && c.unicode() < 128)
            out += c;
    return out;
}

// Writes a PostgreSQL array literal with one element per letter, so a whole set of states fits one
// bound value: "aBs" gives {a,B,s}.
QString lettersArray(const QString &letters)
{
    QStringList out;
    for (QChar c : letters)
        out << QString(c);
    return QStringLiteral("{") + out.join(u',') + QStringLiteral("}");
}

}

const QStringList &voucherListTabs()
{
    static const QStringList tabs{
        QStringLiteral("اسناد قطعي نشده"), QStringLiteral("اسناد قطعي شده"), QStringLiteral("اسناد اتومات"),
        QStringLiteral("كليه اسناد"),      QStringLiteral("اسناد حذف شده"),  QStringLiteral("اسناد اول دوره"),
        QStringLiteral("اسناد غير اتومات"), QStringLiteral("اسناد موقت"),     QStringLiteral("اسناد اختتامیه")};
    return tabs;
}

// Tab, search and range each add at most one part, joined by AND. Every part that adds a question
// mark must append its value at the same point, in the same order. A tab outside the table adds no
// state test.
SqlCondition voucherListCondition(const VoucherListFilter &f)
{
    QStringList where;
    SqlCondition c;
    if (f.tab >= 0 && f.tab < int(std::size(kVoucherTabStates))) {
        QString letters = QString::fromLatin1(kVoucherTabStates[f.tab]);
        // "!Bd" lists all but B and d. The coalesce matters here: with a NULL va the comparison
        // would be NULL, NOT would leave it NULL, and the voucher would drop out of the list.
        if (letters.startsWith(u'!')) {
            where << QStringLiteral("NOT (coalesce(s.va, '') = ANY (?::text[]))");
            c.values << lettersArray(letters.mid(1));
        } else if (!letters.isEmpty()) {
            where << QStringLiteral("s.va = ANY (?::text[])");
            c.values << lettersArray(letters);
        }
    }
    if (f.searchKind == VoucherListFilter::BySharh && !f.search.isEmpty()) {
        // Literal text: quotes, % and _ are themselves.
        where << QStringLiteral("strpos(coalesce(s.sharh, ''), ?) > 0");
        c.values << f.search;
    } else if (f.searchKind == VoucherListFilter::ByAtf && !digitsOnly(f.search).isEmpty()) {
        where << QStringLiteral("s.numberatf = ?");
        // Nine digits at most, since 999999999 still fits an int while a longer number could
        // overflow and turn into 0.
        c.values << digitsOnly(f.search).left(9).toInt();
    }
    if (f.range) {
        // A blank bound counts as 0 at either end.
        const QString from = f.from.trimmed().isEmpty() ? QStringLiteral("0") : f.from.trimmed();
        const QString to = f.to.trimmed().isEmpty() ? QStringLiteral("0") : f.to.trimmed();
        switch (f.rangeKind) {
        case VoucherListFilter::ByDate:
            where << QStringLiteral("s.date1 >= ? AND s.date1 <= ?");
            c.values << from << to;
            break;
        case VoucherListFilter::ByAmount:
            where << QStringLiteral("s.mab >= ?::numeric AND s.mab <= ?::numeric");
            c.values << Money::parse(digitsOnly(from)).value_or(Money{}).toString()
                     << Money::parse(digitsOnly(to)).value_or(Money{}).toString();
            break;
        case VoucherListFilter::ByNumberRange:
            where << QStringLiteral("s.code >= ? AND s.code <= ?");
            c.values << digitsOnly(from).left(9).toInt() << digitsOnly(to).left(9).toInt();
            break;
        }
    }
    // There is always some condition, so the caller can put it after WHERE without a test.
    c.where = where.isEmpty() ? QStringLiteral("TRUE") : where.join(QStringLiteral(" AND "));
    return c;
}

// Only names from the fixed column table reach ORDER BY; an index outside it falls back to the
// number. s.code follows the chosen column so that vouchers with equal values keep a stable order.
// diff is the absolute gap between the bed and bes sums, 0 for a voucher with no lines.
QString voucherListSql(const SqlCondition &condition, int sortColumn, SortOrder order)
{
    static const char *const columns[] = {"s.code", "s.date1", "s.barg", "s.mab", "s.sharh", "vaziat", "s.numberatf"};
    QString orderBy = QStringLiteral("s.code");
    if (order != SortOrder::None && sortColumn >= 0 && sortColumn < int(std::size(columns)))
        orderBy = QStringLiteral("%1 %2, s.code").arg(QLatin1String(columns[sortColumn]),
                                                       order == SortOrder::Descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    return QStringLiteral("SELECT s.code, s.date1, s.barg, s.mab, s.sharh, %1 AS vaziat, s.numberatf, "
                          "abs(coalesce((SELECT sum(coalesce(o.bed, 0) - coalesce(o.bes, 0)) FROM mo o WHERE o.num = s.code), 0)) AS diff "
                          "FROM sa s WHERE %2 ORDER BY %3")
        .arg(stateCaptionSql(QStringLiteral("s.va")), condition.where, orderBy);
}

SortOrder nextSort(SortOrder order)
{
    switch (order) {
    case SortOrder::None: return SortOrder::Descending;
    case SortOrder::Descending: return SortOrder::Ascending;
    case SortOrder::Ascending: break;
    }
    return SortOrder::None;
}

bool VoucherListModel::load(const VoucherListFilter &filter, int sortColumn, SortOrder order)
{
    const SqlCondition c = voucherListCondition(filter);
    QSqlQuery q(mainConnection());
    q.prepare(voucherListSql(c, sortColumn, order));
    for (const QVariant &v : c.values)
        q.addBindValue(v);
    // A failed query returns before setQuery, so the rows and ticks shown until now stay.
    if (!q.exec())
        return false;
    setQuery(std::move(q));
    QSet<int> listed;
    for (int row = 0; row < rowCount(); ++row)
        listed.insert(numberAt(row));
    // Without this, ticked() would go on returning vouchers that the new filter hides from the
    // user.
    ticked_.intersect(listed);
    return true;
}

// Asks the base class directly, past this model's own data().
int VoucherListModel::numberAt(int row) const { return QSqlQueryModel::data(index(row, 0)).toInt(); }

QVariant VoucherListModel::data(const QModelIndex &index, int role) const
{
    if (index.column() == 0 && role == Qt::CheckStateRole)
        return ticked_.contains(numberAt(index.row())) ? Qt::Checked : Qt::Unchecked;
    if (index.column() == kAmountColumn && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        // The gap comes from column 7 of the same row. Sums of 500 and 300 give 200 and a coloured
        // amount; a value that does not parse counts as zero and leaves the row plain.
        const Money diff = Money::parse(QSqlQueryModel::data(this->index(index.row(), kDiffColumn)).toString()).value_or(Money{});
        if (diff > Money{})
            // Colour 8421631 (blue-green-red): light red, with black text.
            return role == Qt::BackgroundRole ? QColor(255, 128, 128) : QColor(Qt::black);
    }
    return QSqlQueryModel::data(index, role);
}

bool VoucherListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    if (value.toInt() == Qt::Checked)
        ticked_.insert(numberAt(index.row()));
    else
        ticked_.remove(numberAt(index.row()));
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags VoucherListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Matches the number as text from its start and returns the first hit in the current sort: "12"
// finds 12, 120 or 1234, whichever stands highest.
int VoucherListModel::locate(const QString &digits) const
{
    const QString typed = digitsOnly(digits);
    if (typed.isEmpty())
        return -1;
    for (int row = 0; row < rowCount(); ++row)
        if (QString::number(numberAt(row)).startsWith(typed))
            return row;
    return -1;
}

bool VoucherListModel::tickAll(bool on)
{
    // An empty list has no last row to name in dataChanged, so it leaves early. Otherwise the
    // result repeats `on`, which tells the caller how the rows now stand.
    if (rowCount() == 0) {
        ticked_.clear();
        return false;
    }
    for (int row = 0; row < rowCount(); ++row)
        on ? void(ticked_.insert(numberAt(row))) : void(ticked_.remove(numberAt(row)));
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    return on;
}

QList<int> VoucherListModel::ticked() const
{
    // A QSet has no fixed order, so the numbers are sorted to give callers the same ascending list
    // each time.
    QList<int> out(ticked_.begin(), ticked_.end());
    std::sort(out.begin(), out.end());
    return out;
}

}
