// Goods identifier definitions (shenasekala_define) and their rules (shenasekala_setting): the
// rules of each kind as one table, the checks of a save in their order, and the save itself: the
// definition and its rules in one transaction, then its column in kardex_an_shenasekala and in
// shenasekala_tmp_table.
#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace identifier_definitions {

enum class Kind { None = -1, DateExpire = 0, String = 1 };
// The stored kind text and back.
QString kindText(Kind kind);
Kind kindOf(const QString &text);

// One rule of a kind: its stored name, the control that holds it and how.
struct Rule {
    enum class Control { Check, Number, Format };
    const char *name;          // NamseSetting
    const char *control;       // the dialog's control
    const char *caption;
    Control type;
    bool hidden = false;       // kept and saved, not shown
};
const QList<Rule> &rulesOf(Kind kind);

// A definition as the dialog holds it; rule values by rule name ("1"/"0" for checks, digits for
// numbers, "0"/"1" for the date format).
struct Definition {
    int id = 0;
    QString name{};
    Kind kind = Kind::None;
    QMap<QString, QString> rules{};
};

// The stored definition and its rules; nothing when there is no such row.
std::optional<Definition> load(QSqlDatabase db, int id);

// The column of kardex_an_shenasekala and shenasekala_tmp_table of a definition.
QString columnName(int id, Kind kind);

// Whether any stock movement holds a value in the definition's column (false when the column is
// not there yet): a definition without values may still change its rules freely.
bool hasValues(QSqlDatabase db, int id, Kind kind);

struct Refusal {
    QString text;
    QString focus{};           // the control the cursor goes to
};
// The checks of a save, in order (each a warning); `canChange` false when values are recorded.
std::optional<Refusal> check(QSqlDatabase db, const Definition &d, bool canChange);

struct SaveOutcome {
    bool saved = false;        // the definition and its rules are stored (d.id holds its code)
    std::optional<Refusal> refusal{};
    QString error{};           // the server's text of a failed statement
};
// One transaction: the definitions locked (two workstations cannot both add the one expiry
// date or a third text), the checks, the definition written (a new one takes its id into `d.id`),
// its rules deleted and written anew.
SaveOutcome save(QSqlDatabase db, Definition &d, bool canChange);

}
