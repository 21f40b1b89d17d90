/*
 * Grows a list of rows at either end, one page per read, using the first or last held row as the
 * edge.
 */
#include "core/ui/PagedRows.h"

void PagedRows::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !moreAfter_ || rows_.isEmpty())
        return;
    const QList<QVariantList> more = read(true, &rows_.last(), pageSize_);
    // With a page size of 50, 50 rows read keep paging on and 49 end it; when the last page is
    // exactly full, one further empty read ends it.
    moreAfter_ = more.size() == pageSize_;
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_ += more;
    endInsertRows();
}

int PagedRows::fetchEarlier()
{
    if (!moreBefore_ || rows_.isEmpty())
        return 0;
    const QList<QVariantList> more = read(false, &rows_.first(), pageSize_);
    moreBefore_ = more.size() == pageSize_;
    if (more.isEmpty())
        return 0;
    beginInsertRows({}, 0, int(more.size() - 1));
    rows_ = more + rows_;
    endInsertRows();
    return int(more.size());
}

void PagedRows::reset(QList<QVariantList> rows, bool moreBefore, bool moreAfter)
{
    beginResetModel();
    rows_ = std::move(rows);
    moreBefore_ = moreBefore;
    moreAfter_ = moreAfter;
    endResetModel();
}
