// The main window's shared lookups the persons forms call: each is filled by the unit that owns
// it; while one is empty its step is left out (a detail-2 number then does not resolve).
#pragma once

#include <QString>
#include <functional>

struct PartyLookups {
    // Recomputes the stored balance of one person from the ledger.
    std::function<void(int personCode)> hesab_kol;
    // The key of the detail-2 account with that number the person may use (0 when none) and its caption.
    std::function<int(int number, const QString &personCode, QString &caption)> Taf2Exchenge;
};

PartyLookups &partyLookups();
