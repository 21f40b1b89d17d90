// The settings form's rules beyond one catalogue row: radio pairs, the F10 prints, the decimals,
// the mandatory detail-2 choices, codes written twice. Each code of a Rule row has its load and
// its save here.
#pragma once

#include <QString>

class TSoftWareSetting_FRM;
namespace SettingsCatalogue { struct Option; }

struct SettingRules {
    static void load(TSoftWareSetting_FRM &f, const SettingsCatalogue::Option &o, const QString &value, bool on);
    static void save(TSoftWareSetting_FRM &f, const SettingsCatalogue::Option &o);
    // After every row is loaded: options that follow a box loaded after them.
    static void afterLoad(TSoftWareSetting_FRM &f);
    // The form's own write (batched, or with the immediate writes of the save).
    struct Writer;
};
