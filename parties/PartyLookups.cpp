/*
 * Hands every caller the same table of lookups, built on first use.
 */
#include "parties/PartyLookups.h"

PartyLookups &partyLookups()
{
    static PartyLookups lookups;
    return lookups;
}
