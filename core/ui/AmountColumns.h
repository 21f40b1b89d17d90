// Amount columns of a list: stored amounts shown in digit groups, without a zero fraction.
#pragma once

#include <initializer_list>

class QAbstractItemView;

// The view's delegate for each of these model columns shows the amounts grouped.
void showAmountColumns(QAbstractItemView *view, std::initializer_list<int> columns);
