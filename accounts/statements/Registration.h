// The main window's statement actions (the balance sheets and the profit and loss account, opened
// with the trade line's choices) and the account statements' windows.
#pragma once

void registerStatementActions();
// The statement window (Tkol), the persons' statements list (Tgarde) and their print designs.
void registerAccountStatements();
