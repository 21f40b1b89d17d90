// The financial statements' forms and print designs: the profit and loss prompt and statement,
// the balance sheets, the detail ledger, and the persons list's picture grid and weight statement.
#pragma once

void registerFinancial();
