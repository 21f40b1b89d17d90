// The balance sheets: the opening one from the fiscal year's opening figures, the period one from
// the balances as they stand; capital is what the assets leave after the liabilities, so both
// sides always agree. Lines are exact amounts; the display form rounds each one.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

namespace balancesheet {

enum Line {
    KartKhan, Banks, Goods, ResidNashode, Edit12, Cash, ChequesReceived, Debtors, FixedAssets, TotalAssets,
    Creditors, ChequesIssued, Edit13, HavaleNashode, Capital, LiabilitiesAndCapital,
    LineCount
};

struct LineInfo {
    Line line;
    const char *box;       // the window's edit
    const char *memo;      // the print layout's value memo
    const char *label;     // its label memo; empty when it has none
    const char *caption;
    bool assets;           // on the assets side
};
const QList<LineInfo> &lines();
const LineInfo &info(Line line);

enum class Variant { Opening = 2, Period = 1 };

struct Request {
    Variant variant = Variant::Period;
    int softwareType = 0;
    bool isKhodro = false, isFactorBeHavale = false, isFactorBeResid = false;
};

using Figures = std::array<Money, LineCount>;

struct Outcome {
    bool ok = false;
    QString error;
    Figures figures{};
    bool edit12Shown = false, edit13Shown = false;
    QString edit12Caption;
};

// Refreshes the persons' and banks' stored balances, then every line and the totals. A failed
// statement ends the run with the server's text.
Outcome compute(QSqlDatabase db, const Request &request);
// Totals from the lines (the card reader and Edit13 only in the period variant).
void totals(Figures &f, Variant variant);

}
