// The numbered options of the settings form as data: one table per page, each row the option's
// code, its control, caption, value form, default, description and how it is written. Rules that
// reach beyond one row are the form's own named steps (SoftWareSettingRules).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <initializer_list>

namespace SettingsCatalogue {

// How the stored text maps to the control.
enum class Form {
    Flag,        // "1" ticked, "0" clear; loads ticked while the option is on
    FlagExact,   // as Flag, but loads ticked only for exactly "1"
    Inverted,    // "1" while the box is clear; loads ticked while the option is off
    Index,       // the item index as decimal text, 0 when not a number
    IndexPlus1,  // the item index plus 1; "0" or empty loads the default item
    Integer,     // the trimmed text as an integer, 0 when not a number
    Text,        // the text as typed
    Code,        // the text of a code field
    Report,      // the id of the print layout chosen by its text
    Connection,  // five fields each followed by "*@~!", the password protected
    Rule,        // loaded and saved by the form's named step for the code
};

// How the save writes it: into the batch that the last write runs, at once (the row appended when
// missing), or straight into the row located by code (appended the same way when missing).
enum class Mode { Batched, Immediate, Direct };

// Conditions of loading and saving, from the row's notes.
namespace When {
enum : unsigned {
    LoadWhileOn = 1u << 0,      // loaded only while the stored value is on; else the default stays
    WrittenOnly = 1u << 1,      // the form writes it but does not load it
    WhileVisible = 1u << 2,     // loaded and written only while its control is shown
    ZeroWhileHidden = 1u << 3,  // written "0" while its control is hidden
    LoadWhileShown = 1u << 4,   // loaded only while its control is shown
    Trimmed = 1u << 5,          // written trimmed
    EmptyWhenOff = 1u << 6,     // a clear box is written empty instead of "0"
    ZeroWhenEmpty = 1u << 7,    // an empty edit is written "0"
    KeepWhenEmpty = 1u << 8,    // an empty edit is not written (the stored value stays)
    EmptyWhileHidden = 1u << 9, // written empty while its control is hidden or empty
    Secret = 1u << 10,          // a password: stored protected, shown masked
    BlankZero = 1u << 11,       // "0" loads as an empty edit and an empty or "0" edit saves empty
    ParentText = 1u << 12,      // while the parent box is clear the text is written empty
};
}

struct Option {
    int code;
    const char *control;     // the control's name (the first of a pair)
    const char *second;      // the second control of a pair, or ""
    const char *caption;
    Form form;
    const char *fallback;    // what the control shows when the row is missing or off
    const char *share;       // the description written with the value; "@item": the chosen item's text
    Mode mode;
    unsigned when;
    const char *parent;      // a box that, while clear, makes the option "0" (or empty)
    std::initializer_list<const char *> items;

    QString name() const;   // kept decoded for the catalogue's rows, as shareText()
    QString secondName() const { return QString::fromUtf8(second); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString fallbackText() const { return QString::fromUtf8(fallback); }
    QString shareText() const;
    QString parentName() const { return QString::fromUtf8(parent); }
    QStringList itemTexts() const;
    bool has(unsigned w) const { return (when & w) != 0; }
    bool isCheck() const { return form == Form::Flag || form == Form::FlagExact || form == Form::Inverted; }
    bool isChoice() const { return form == Form::Index || form == Form::IndexPlus1 || form == Form::Report; }
};

struct Page {
    const char *title;
    const Option *rows;
    std::size_t count;
    QString titleText() const { return QString::fromUtf8(title); }
};

// The pages in the form's order, and every option of them.
QList<const Page *> pages();
QList<const Option *> options();
// The option of `code` (the first row of that code), or null.
const Option *find(int code);
// The option shown by `control`, or null.
const Option *byControl(const QString &control);

}

// A box's state as a setting: "1" or "0".
inline QString BoolToSettingText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
