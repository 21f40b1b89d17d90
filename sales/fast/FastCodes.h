// Permission flags the fast invoice reads that the permission catalogue does not list (so
// core/db/FlagCodes.h has no name for them); flag N is character N of the user's flag string.
#pragma once

inline constexpr int kFastFlag521OwnCashBoxOnly = 521;    // restricted to his own cash box
inline constexpr int kFastFlag549OwnCashBox = 549;        // his own cash box preset on a new invoice
inline constexpr int kFastFlag721OwnWarehouse = 721;      // the quick line sells from his own warehouse
inline constexpr int kFastFlag724OwnBuyer = 724;          // his own default buyer
inline constexpr int kFastFlag999OwnFocus = 999;          // his own start field (userk.focuse)
