// The sales subsystem's forms: the sales invoice.
#pragma once

void registerSales();
