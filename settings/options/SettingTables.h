// Lists of the settings form edited in place: the pro-forma pricing's months and their day bands
// (working tables filled when the form is made, written by its save), the network scales (table
// `scale`, written at once) and the Radin scales (mkii.scale in the scale's own database, written
// at once over its connection).
#pragma once

#include <QList>
#include <QString>

class TSoftWareSetting_FRM;

namespace SettingTables {

struct Month {
    int id = 0;
    QString currency;   // as typed
};
struct DayBand {
    int id = 0, day = 0;
    QString percent, start, end;
};

QList<Month> months(const TSoftWareSetting_FRM &form);
// The day bands of the month chosen in the month grid (its id kept as the form's index
// "DBGridEh5"), by day.
QList<DayBand> days(const TSoftWareSetting_FRM &form);
void chooseMonth(TSoftWareSetting_FRM &form, int id);
// Existing rows only: a row that is not there is not made. False with the refusal shown for a
// value that is not a number or a time.
bool setMonth(TSoftWareSetting_FRM &form, const Month &row);
bool setDay(TSoftWareSetting_FRM &form, const DayBand &row);

struct Scale {
    int id = 0;           // 0 for a new row
    QString number, address;
};
QList<Scale> networkScales(const TSoftWareSetting_FRM &form);
bool postNetworkScale(TSoftWareSetting_FRM &form, const Scale &row);
bool removeNetworkScale(TSoftWareSetting_FRM &form, int id);
// Enter in the network scales' grid, not editing: in the first column the next column; else a
// row with both its number and its address goes on to the next row's first column, a row with
// neither to the scale kind, a row with one of them stays.
enum class ScaleEnter { NextColumn, NextRow, ScaleKind, Stay };
ScaleEnter scaleEnter(int column, const QString &number, const QString &address);

// The Radin list: only while the scale database is open. The number must be neither empty nor
// "0", then the address must be given; a deletion asks first.
bool radinOpen();
struct RadinRow {
    int number = 0;       // the stored ScaleId; 0 for a new row
    QString newNumber, address, description;
};
QList<RadinRow> radinRows();
bool postRadinScale(TSoftWareSetting_FRM &form, const RadinRow &row);
bool removeRadinScale(TSoftWareSetting_FRM &form, int number);

}
