// The goods list's search: the search fields of each software type, the filter built from the
// search box, the check boxes, the group and the code range as typed predicates over the loaded
// rows, and what must go to the server (the group restriction through tmp_gkalacode).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace GoodsSearch {

enum class FieldKind { Code, Words, Contains, Equals, Barcode, CombinedBarcode };

struct Field {
    QString caption;
    QString column;     // the row column it searches
    FieldKind kind;
};

// The search-field combo's items for a software type, by index.
QList<Field> fields(int softwareType);
// Index of the combined field with barcode ("كد+نام+نام اختصاري" for types 3 and 4 when asked).
int combinedIndex(int softwareType, bool withBarcode);
// The words of a name search: the parts between "/" up to the first empty one.
QStringList words(const QString &text);
// Text compared without case and with Arabic and Persian yeh and kaf as one.
QString folded(const QString &text);

// The list's filter: every part must hold.
struct Filter {
    FieldKind textKind = FieldKind::Code;
    bool hasText = false;
    QString column;
    QString value;           // Code, Contains, Equals
    QStringList parts;       // Words
    bool active = false, motor = false, site = false, identifiers = false;
    std::optional<QList<int>> codes;   // from the barcode table
    QList<int> groups;                  // empty: any group
    std::optional<std::pair<qint64, qint64>> codeRange;

    bool isEmpty() const;
    // A word search over codename narrows the list (the bulk-edit panel refuses then).
    bool wordsOverCodename() const { return hasText && textKind == FieldKind::Words && column == QLatin1String("codename"); }
    bool accepts(const std::function<QVariant(const QString &column)> &row) const;
};

// The search's inputs as the list's controls hold them.
struct Input {
    int fieldIndex = 0;
    QString text;
    int softwareType = 0;
    bool active = false, motor = false, site = false, identifiers = false;
    int group = 0;                   // the tree's group, 0 or below for none
    bool subGroups = false;          // setting 516 is "1" or "نمايش زير گروه ها" is checked
    bool codeRange = false;
    QString codFrom, codTo;
};

// The server side of the list: the procedure's group parameters and the last restriction.
struct ServerState {
    int gkala = 0;
    int speed = 0;
    int GroupfilterCode = 0;
    bool inGroupFilterSql = false;
};

struct Plan {
    Filter filter;
    bool requery = false;            // the server restriction changed
    QList<int> tmpGroups;            // rows of tmp_gkalacode (filled when restricting)
    bool restrictOnServer = false;
};

struct Lookups {
    std::function<QList<int>(const QString &barcode)> barcodeCodes;
    std::function<QString(int group)> groupCodes;   // the group and its descendants, "1,2,3"
};

// Builds the filter and updates the server state (steps 2 to 7 of the search).
Plan plan(const Input &in, ServerState &state, const Lookups &lookups);

}
