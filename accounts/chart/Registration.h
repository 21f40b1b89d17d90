// The chart of accounts' forms and pickers: the chart window, currencies and cost centres.
#pragma once

void registerChart();
