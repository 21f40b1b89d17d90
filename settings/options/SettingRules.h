// The settings form's rules beyond one catalogue row: radio pairs, the F10 prints, the decimals,
// the mandatory detail-2 choices, codes written twice. Each code of a Rule row has its load and
// its save here.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>

class TSoftWareSetting_FRM;
namespace SettingsCatalogue { struct Option; }

struct SettingRules {
    static void load(TSoftWareSetting_FRM &f, const SettingsCatalogue::Option &o, const QString &value, bool on);
    static void save(TSoftWareSetting_FRM &f, const SettingsCatalogue::Option &o);
    // After every row is loaded: options that follow a box loaded after them.
    static void afterLoad(TSoftWareSetting_FRM &f);
    // The form's own write (batched, or with the immediate writes of the save).
    struct Writer;

    // The option rules: a control's change shows, enables, ticks or empties the controls that
    // follow it. The form calls `changed` whenever a tick or a list's item changes, by the user,
    // by the load or by another rule.
    static void changed(TSoftWareSetting_FRM &f, const QString &control);
    // A rule by its handler's name ("C419Click", "taf2Click"); false for an unknown name.
    static bool run(TSoftWareSetting_FRM &f, const QString &handler);
    static QStringList handlers();
    // The states as designed, before the load: every rule's shown and enabled controls from the
    // designed ticks, without the rules' other steps.
    static void designed(TSoftWareSetting_FRM &f);
    // A click on a label that stands for a box's caption; false when the label is none of them.
    static bool labelClick(TSoftWareSetting_FRM &f, const QString &label);
    // Leaving a copies edit of the print slots; false when the edit is none of them.
    static bool leave(TSoftWareSetting_FRM &f, const QString &edit);
    static QStringList copiesEdits();
    // The keyboard of the option pages: Enter moves on in these controls; Enter and Down move on
    // and Up back in these radio buttons.
    static QStringList enterMovesOn();
    static QStringList upDownRadios();
    // Edits that take only some characters: the control and the pattern of its whole text.
    static QList<std::pair<QString, QString>> typedPatterns();
    // The default-additions buttons: the button, the box it sits beside, and its editor.
    struct AdditionsButton {
        const char *button, *beside, *tip;
        int (*open)(TSoftWareSetting_FRM &f);
    };
    static QList<AdditionsButton> additionsButtons();
};
