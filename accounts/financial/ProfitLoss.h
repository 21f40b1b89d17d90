// The profit and loss statement's lines: their boxes, dataset columns, captions and template
// aliases, the sums of one mode (all dates or a range) with the stock valuation, the car-dealer
// lines and the transit lines, the subtotals in exact amounts and the display texts.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

namespace profitloss {

enum Line {
    ForoshKhodro, ForoshNakhales, TakhfifForosh, BargashtAzForosh, ForoshKhales,
    KhodroAvalDoreh, KharidKhodro, EzafatKharidKhodro, KarshenasiKhodro,
    MojodiAval, Kharid, TakhfifKharid, BargashtAzKharid, Tolid, KerayeEzafat, AvalVaKharid,
    KhodroMojod, MojodiPayan, HavaleNashode, ResidNashode, SoodNavije,
    ComysionKharid, ComysionForosh, ComysionGholname, KarshenasiKharid, KarshenasiForosh, KarshenasiGholname,
    SayerHazineha, SayerDaramadha, SoodVejeh, Bardashti, SoodMinBardashti,
    LineCount
};

struct LineInfo {
    Line line;
    const char *box;       // the window's text box
    const char *column;    // the report dataset's column
    const char *caption;   // as the window shows it
    const char *alias;     // the templates' name of the column
    bool car;              // a car-dealer line (dataset Almalkhard_Sood_zian_khodro_DB)
    bool subtotal;         // stands in the left-hand column
    bool keepsFraction;    // left out of the display form's rounding
};
// Every line in the window's order, top to bottom.
const QList<LineInfo> &lines();
const LineInfo &info(Line line);

struct Request {
    bool allDates = true;
    QString d1, d2;            // range mode: D1 <= date1 <= D2 as text
    QString fiscalStart;       // FiscalStartDate
    int softwareType = 0;
    bool isKhodro = false, isFactorBeHavale = false, isFactorBeResid = false;
};

using Figures = std::array<Money, LineCount>;

struct Outcome {
    bool ok = false;
    QString error;             // the server's text of the statement that failed
    Figures figures{};
};

// Every line of the request's mode, then the subtotals. The stock valuation refreshes kala.geym
// (and for a car dealer's range kala.mogod) as it goes. A failed statement ends the run.
Outcome compute(QSqlDatabase db, const Request &request);
// The subtotals from the lines, in the statement's order (the car adjustments included).
void subtotals(Figures &f, bool isKhodro);
// D1's day before as text: its day number less one with two digits ("1402/05/01" -> "1402/05/00").
QString dayBefore(const QString &d1);
// The shown text of a line: whole (unless it keeps its fraction), digit groups, the unit.
QString displayText(Line line, Money value, const QString &unit);

// The goods lines' one statement of a mode (a range binds D1 and D2).
QString sumsStatement(bool range);

// The opening cars' list behind KhodroAvalDoreh: its statement and values.
struct Query {
    QString sql;
    QList<QVariant> values;
};
Query openingCarsQuery(const Request &request);

}
