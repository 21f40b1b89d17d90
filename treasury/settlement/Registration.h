// The settlement dialog, the card payment entry, the card-reader accounts and the terminals form,
// and the pickers of a terminal and of a card-reader account.
#pragma once

// The views settlement controllers open as sub-documents and the two pickers (called by
// registerTreasurySubViews; a test main calls that alone).
void registerSettlementSubViews();
// The terminals form of the ribbon's "کارت خوان ها".
void registerSettlement();
