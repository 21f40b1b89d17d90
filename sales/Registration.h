// The sales subsystem's forms: the sales invoice.
#pragma once

void registerSales();
// The sales action of the main window: the fast or the classic invoice, by setting 484.
void registerSalesActions();
// The views of the documents sales controllers open as sub-documents (openSub): the goods line
// editor, the marketers, the price levels, the profit. The program registers them with the rest; the tests' main alone.
void registerSalesSubViews();
