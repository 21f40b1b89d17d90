/*
 * Supplies the fee list's print: the rows under the dataset name kRows, the layout that reads
 * them, and the range boxes below the title. The layout and the dataset are tied together only by
 * column names written as strings, so a rename has to be made in both. The design must be
 * registered under its key before the catalogue can offer it.
 */
#include "treasury/banks/FeePrints.h"

#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "treasury/common/TreasuryPrints.h"

namespace feeprints {

using report::HAlign;

// The names are matched to the values by position, so each row must hold its six values in this
// order.
void setRows(report::Report &r, const QVector<QVector<QVariant>> &rows)
{
    r.setDatasetRows(kRows, {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Shobe"), QStringLiteral("Date1"),
                             QStringLiteral("Mab"), QStringLiteral("Sharh")},
                     rows);
}

// The row-number column has no field. The sum expression spells out the dataset name and "Mab", so
// it does not follow a change of kRows by itself.
report::Template listTemplate()
{
    return treasuryprints::list({.name = QStringLiteral("karmozd_frx"), .title = QStringLiteral("برگه هاي کارمزد بانک"), .dataset = kRows,
                                 .columns = {{QStringLiteral("رديف"), {}, 12, HAlign::Center, false},
                                             {QStringLiteral("شماره سند "), QStringLiteral("Code"), 16, HAlign::Center, false},
                                             {QStringLiteral("تاريخ"), QStringLiteral("Date1"), 20, HAlign::Center, false},
                                             {QStringLiteral("بانک"), QStringLiteral("Name"), 34, HAlign::Right, false},
                                             {QStringLiteral("شعبه"), QStringLiteral("Shobe"), 28, HAlign::Right, false},
                                             {QStringLiteral("شرح"), QStringLiteral("Sharh"), 0, HAlign::Right, false},
                                             {QStringLiteral("مبلغ"), QStringLiteral("Mab"), 30, HAlign::Left, true}},
                                 .sumLabel = QStringLiteral("جمع مبلغ "),
                                 .sumExpression = QStringLiteral("[sum(karmozd_db.\"Mab\", MasterData1)]"),
                                 .sumX = 0,
                                 .rangesSideBySide = true});
}

// Dates use memo310 to memo340, numbers memo350 to memo380, and each group is shown or hidden as a
// whole. Texts are set even for a hidden group. The date captions, memo310 and memo330, keep the
// text of the design, while the number captions are set here.
void fillRanges(report::Report &r, const Ranges &g)
{
    for (const char *name : {"memo310", "memo320", "memo330", "memo340"})
        r.setVisible(QString::fromLatin1(name), g.dates);
    for (const char *name : {"memo350", "memo360", "memo370", "memo380"})
        r.setVisible(QString::fromLatin1(name), g.numbers);
    r.setText(QStringLiteral("memo320"), g.fromDate);
    r.setText(QStringLiteral("memo340"), g.toDate);
    r.setText(QStringLiteral("memo350"), QStringLiteral("ازشماره :"));
    r.setText(QStringLiteral("memo360"), g.fromNumber);
    r.setText(QStringLiteral("memo370"), QStringLiteral("تا شماره :"));
    r.setText(QStringLiteral("memo380"), g.toNumber);
}

// The same key stands in both calls: the first lists the design for type 142, the second gives the
// function that builds it on demand.
void registerDesigns()
{
    report::catalogue::addDesign(kListType, {kName, kTitle, QStringLiteral("Tkarmf.karmozd_frx")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tkarmf.karmozd_frx"), [] { return listTemplate(); });
}

}
