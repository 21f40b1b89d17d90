// Amount columns of a list: stored amounts shown in digit groups, without a zero fraction, whatever
// type the model gives them (GridDisplay shows numeric(19,4) text so in any column).
#pragma once

#include <QList>

class QAbstractItemView;

// The view's delegate for each of these model columns shows the amounts grouped; a list may call
// this on every refresh.
void showAmountColumns(QAbstractItemView *view, const QList<int> &columns);
