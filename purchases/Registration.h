#pragma once

// Registers the purchase invoice, its line editor and its serial dialog with the form registry.
void registerPurchases();
