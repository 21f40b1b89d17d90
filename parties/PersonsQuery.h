// The persons list's statement: the persons a user may see with the list's computed columns,
// narrowed by the search field, the group tree and the phone search. Every typed value is a bound
// parameter of the statement, never part of its text.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// A condition with its "?" placeholders and their values, in order.
struct BoundCondition {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
    // Joins another condition with " AND ".
    void andWith(const BoundCondition &other);
};

struct PersonSearchField {
    enum Kind { Words, Text, Number, Phone };
    int index;
    QString caption;
    QString column;  // column of the list's rows; empty for the phone search
    Kind kind;
    bool digitsOnly; // the search box takes only the digits 0 to 9 and Backspace
};

namespace PersonsQuery {

enum : int { kNameField = 0, kCodeField = 2, kCodeNameField = 8, kPhoneField = 11, kSecondCodeField = 15 };

// The sixteen search fields in list order; field 13 is captioned by the trade line.
const QList<PersonSearchField> &searchFields();
QString searchCaption(int index, int softwareType);
// Choosing one of these fields empties the search box.
bool clearsSearchText(int index);

// The rows of name_mo the list shows, as a subquery aliased p: code above 0, the user's permitted
// groups (empty list: no restriction), with codename, tels, namecherk and
// SearchCodeNameSecondCode. Its own values (the company flag, the groups) come first.
BoundCondition rowsSource(bool withCompany, const QList<int> &permittedGroups);

// The filter-mode condition of a search field and text; empty when the text is empty or the
// field has no column. Words fields split the text at "/" (up to the first empty part) and need
// every part; other text fields contain the text; number fields equal it (a text that is not a
// number matches nobody).
BoundCondition searchCondition(int field, const QString &text);
// The field's column contains the text anywhere (a typed "%" or "_" is plain text); empty when
// the text is empty or the field has no column.
BoundCondition containsCondition(int field, const QString &text);
// The locate condition: the field's column starts with the text.
BoundCondition locateCondition(int field, const QString &text);
// The group tree's condition. groupCode 0 is the node of all persons: the permitted groups when
// the user is restricted, else nothing. subgroupCodes: the group with its visible subgroups
// (setting 662), else just the group. hasGroups false: nobody is listed.
BoundCondition groupCondition(bool hasGroups, int groupCode, const QList<int> &subgroupCodes,
                              const QList<int> &permittedGroups);
// Persons with a phone row equal to or containing the text.
BoundCondition phoneCondition(const QString &text);

// "(1,2,3)" or "1,2,3" as codes; anything that is not a code is left out.
QList<int> codesOfList(const QString &list);

}
