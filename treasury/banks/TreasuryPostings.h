// The bank and cash-box documents' ledger rows in kol, written through Postings.
#pragma once

#include "core/db/Postings.h"
#include "core/values/Money.h"

#include <QString>

namespace TreasuryPostings {

// " اول دوره": the date1 of opening rows (with its leading blank; not a date).
QString openingDate();

// A bank's opening balance: its bank row (va "a", n_sanad 0) and its counter row (codkol -3,
// n_sanad the bank), rewritten in place; none when the balance is 0.
Postings::Outcome bankOpening(Postings::Scope &work, int bankCode, Money opening, const QString &dateaval);

// False when an outcome is a failure or a refusal; a read-only year writes nothing and is no failure.
bool written(const Postings::Outcome &out, QString *error = nullptr);

}
