/*
 * Decides which pairs of debit and credit columns a turnover list shows, and filters and sorts its
 * rows. shownGroups() and restrictedPrintGroups() combine fixed field names with those pairNames()
 * gives for the account level, each ShownGroup carrying the titles and fields of one pair.
 * NumberSort is a proxy over the query model: keep() stores the accepted values and the column
 * they are tested in, and filterAcceptsRow() reads both for each row.
 */
#include "accounts/turnover/ColumnSets.h"
#include "core/db/SqlValues.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace turnover {

// The position of a caption is the `item` shownGroups() expects: caption 2, six columns, yields
// three groups of two columns. The two lists must stay in step.
const QStringList &columnSetCaptions()
{
    static const QStringList captions = {QStringLiteral("دو ستونی"), QStringLiteral("چهار ستونی"), QStringLiteral("شش ستونی"),
                                         QStringLiteral("هشت ستونی"), QStringLiteral("ده ستونی")};
    return captions;
}

namespace {

ShownGroup group(FigureGroup g, const QString &caption, const QString &debit, const QString &credit)
{
    return {g, caption, caption + QStringLiteral(" بدهکار"), caption + QStringLiteral(" بستانکار"), debit, credit};
}

ShownGroup total(bool turnoverOnly, const QString &debit, const QString &credit)
{
    // Four columns call the total "گردش"; every other set "جمع گردش".
    const QString caption = turnoverOnly ? QStringLiteral("گردش") : QStringLiteral("جمع گردش");
    return {FigureGroup::Total, caption, caption + QStringLiteral(" بدهكار"), QLatin1Char(' ') + caption + QStringLiteral(" بستانکار"),
            debit, credit};
}

}

// Without a trial balance `item` is ignored and the result has three groups. With it, items 0 to 3
// give one to four groups, and any other value gives the five groups of the ten-column set.
QList<ShownGroup> shownGroups(Level level, bool trialBalance, int item)
{
    const PairNames n = pairNames(level);
    const QString opening = QStringLiteral("افتتاحیه (اول دوره)"), before = QStringLiteral("تا ابتدای دوره"),
                  period = QStringLiteral("طی دوره"), end = QStringLiteral("تا انتهای دوره");
    const ShownGroup beforeWithOpening = group(FigureGroup::Before, before, QStringLiteral("gardesh_before_withaval_bed"),
                                               QStringLiteral("gardesh_before_withaval_bes"));
    const ShownGroup periodPair = group(FigureGroup::Period, period, QStringLiteral("bed"), QStringLiteral("bes"));
    const ShownGroup grossTotal = total(false, QStringLiteral("sum_gardesh_bed"), QStringLiteral("sum_gardesh_bes"));
    const ShownGroup closing = group(FigureGroup::End, end, n.closingDebit, n.closingCredit);
    // Same group and caption as `closing` but other fields, which do not depend on the level; sets
    // 0 and 1 use this one, the larger sets use `closing`.
    const ShownGroup periodBalance =
        group(FigureGroup::End, end, QStringLiteral("maneh_bedalldoreh"), QStringLiteral("maneh_besalldoreh"));
    if (!trialBalance)
        return {beforeWithOpening, periodPair, grossTotal};
    switch (item) {
    case 0: return {periodBalance};
    case 1: return {total(true, QStringLiteral("sum_bedalldoreh"), QStringLiteral("sum_besalldoreh")), periodBalance};
    case 2: return {beforeWithOpening, periodPair, closing};
    case 3: return {beforeWithOpening, periodPair, grossTotal, closing};
    default:
        return {group(FigureGroup::Opening, opening, n.openingDebit, n.openingCredit),
                group(FigureGroup::Before, before, QStringLiteral("sum_bedbefore"), QStringLiteral("sum_besbefore")), periodPair,
                total(false, n.openingTurnoverDebit, n.openingTurnoverCredit), closing};
    }
}

QList<ShownGroup> restrictedPrintGroups(Level level)
{
    const PairNames n = pairNames(level);
    return {group(FigureGroup::Opening, QStringLiteral("مانده اول دوره"), n.openingDebit, n.openingCredit),
            group(FigureGroup::Period, QStringLiteral("طی دوره"), QStringLiteral("bed"), QStringLiteral("bes")),
            total(false, n.openingTurnoverDebit, n.openingTurnoverCredit)};
}

void NumberSort::keep(const QString &column, const QList<QVariant> &values)
{
    const auto *m = qobject_cast<const QSqlQueryModel *>(sourceModel());
    // The name is resolved to an index once, so the source model must be set and its query run
    // before this call, and keep() called again if the columns change. A model that is not a
    // QSqlQueryModel, or an unknown name, gives -1.
    keptColumn_ = m ? m->record().indexOf(column) : -1;
    kept_ = values;
    invalidateFilter();
}

bool NumberSort::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    // An empty list means no filter, not an empty result; an unresolved column also lets every row
    // through.
    if (kept_.isEmpty() || keptColumn_ < 0)
        return true;
    const QVariant v = sourceModel()->index(row, keptColumn_, parent).data();
    for (const QVariant &k : kept_)
        if (k.toString() == v.toString())
            return true;
    return false;
}

bool NumberSort::lessThan(const QModelIndex &l, const QModelIndex &r) const
{
    const QVariant a = sourceModel()->data(l), b = sourceModel()->data(r);
    // Null sorts before any value in ascending order.
    if (a.isNull() != b.isNull())
        return a.isNull();
    const std::optional<Money> x = SqlValues::money(a), y = SqlValues::money(b);
    // Amounts compare as numbers, so 9 comes before 10, where text would put "10" first. If either
    // side is not an amount, both are compared as text.
    if (x && y)
        return *x < *y;
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

}
