// The expense and income code lists and their pickers.
#pragma once

void registerTreasuryExpenses();
