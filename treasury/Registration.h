// The treasury subsystem's forms: the bank list and editor, the cash box list and editor, and
// the bank and cash box pickers.
#pragma once

void registerTreasury();
// The main window's cheque-book action: the class-model cheque books of every bank.
void registerTreasuryActions();
// The views of the documents treasury controllers open as sub-documents (openSub): an issued
// cheque, a paid transfer, a received cheque. Called by registerTreasury(); a test main calls it
// alone.
void registerTreasurySubViews();
