// The stock-on-hand prints: the built-in designs of the list (type 60, "Mogoodi Anbar" and
// "Hararati"), the count sheet (type 253) and the opening-stock list, their datasets and aliases,
// and the named memos filled before printing.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>

namespace report { class Report; }

namespace onhandprint {

inline constexpr int kListType = 60;
inline constexpr int kCountType = 253;
inline const QString kFolder = QStringLiteral("(64)Mogoodi Anbar");
inline const QString kListName = QStringLiteral("Mogoodi Anbar");
inline const QString kListTitle = QStringLiteral("موجودي انبار");
inline const QString kThermalName = QStringLiteral("Hararati");
inline const QString kThermalTitle = QStringLiteral("موجودي انبار حرارتي");
inline const QString kCountName = QStringLiteral("list shomarandeh");
inline const QString kCountTitle = QStringLiteral("لیست شمارنده");
// Sources of the built-in designs.
inline const QString kListSource = QStringLiteral("Tmogodianbarf.MogoodiAnbar_FRX");
inline const QString kCountSource = QStringLiteral("Tmogodianbarf.frx_list_shomarndeh");
inline const QString kOpeningSource = QStringLiteral("Tmogodianbarf.aval_frx");
// The datasets the reports read.
inline const QString kListRows = QStringLiteral("MogoodiAnbar_DB");
inline const QString kOpeningRows = QStringLiteral("avaldore_db");
inline const QString kPreviewBand = QStringLiteral("pageheader1");

QList<report::FieldAlias> listAliases();

report::Template listTemplate();
report::Template countTemplate();
report::Template openingTemplate();

struct Memos {
    QString today, time;
    bool restricted = false;     // the warehouse restriction is ticked
    QString warehouse;           // its name
};
// The company, date, time and warehouse memos into whichever design is loaded.
void fillMemos(report::Report &report, const Memos &m);

// The designs of types 60 and 253 and the opening list, by their sources.
void registerDesigns();

}
