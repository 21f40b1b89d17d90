// The transfer notes' forms: the list (the ribbon's two transfer actions), the editor, the
// goods-identifier dialog that receipts and dispatch notes open too, and its stock pick.
#pragma once

void registerTransferNotes();
