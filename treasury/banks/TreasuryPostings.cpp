/*
 * Writes a bank's opening balance to the ledger as two equal and opposite rows, and sorts write
 * outcomes into success and failure.
 */
#include "treasury/banks/TreasuryPostings.h"

#include "core/db/PartyPostings.h"

namespace {
const QString kOpeningText = QStringLiteral("موجودي اول دوره");
}

QString TreasuryPostings::openingDate()
{
    return QStringLiteral(" اول دوره");
}

// An opening of 500 gives the bank a debit of 500 and the counter account a credit of 500. The
// counter row carries the bank's code as n_sanad, which keeps the banks apart under one account.
// If the first write isn't ok, the second isn't tried.
Postings::Outcome TreasuryPostings::bankOpening(Postings::Scope &work, int bankCode, Money opening, const QString &dateaval)
{
    const bool none = opening.isZero();
    Postings::Outcome out = work.kol({.va = PartyPostings::va::Opening, .n_sanad = 0, .noa = PartyPostings::noa::Bank, .codkol = bankCode},
                                     none ? QList<Postings::KolRow>{}
                                          : QList<Postings::KolRow>{{.bed = opening, .sharh = kOpeningText, .date1 = dateaval, .mah = "~"}});
    if (!out.ok())
        return out;
    return work.kol({.va = PartyPostings::va::Opening, .n_sanad = bankCode, .noa = PartyPostings::noa::OpeningCounter, .codkol = PartyPostings::code::BankOpeningCounter},
                    none ? QList<Postings::KolRow>{}
                         : QList<Postings::KolRow>{{.bes = opening, .sharh = kOpeningText, .date1 = openingDate(), .mah = "~"}});
}

bool TreasuryPostings::written(const Postings::Outcome &out, QString *error)
{
    if (out.ok() || out.result == Postings::Result::ReadOnly)
        return true;
    // The text is set only on failure; otherwise the caller's string is left untouched.
    if (error)
        *error = out.error;
    return false;
}
