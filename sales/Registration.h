// The sales subsystem's forms: the sales invoice.
#pragma once

void registerSales();
// The sales action of the main window: the fast or the classic invoice, by setting 484.
void registerSalesActions();
