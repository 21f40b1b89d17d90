// The profit and loss statement's prints: report types 324 (goods lines) and 325 (with the car
// lines), their built-in designs, the two one-row datasets with the templates' Persian aliases.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>

namespace profitlossprint {

inline constexpr int kGoodsType = 324;
inline constexpr int kCarType = 325;
inline const QString kGoodsName = QStringLiteral("Almakard_Sood_zian");
inline const QString kCarName = QStringLiteral("Almakard_Sood_zian_khodro");
inline const QString kGoodsTitle = QStringLiteral("عملکرد سود و زیان ");
inline const QString kCarTitle = QStringLiteral("عملکرد سود و زیان خودرو");
inline const QString kFolder = QStringLiteral("tahlili");
inline const QString kGoodsRows = QStringLiteral("Almalkhard_Sood_zian_DB");
inline const QString kCarRows = QStringLiteral("Almalkhard_Sood_zian_khodro_DB");
inline const QString kLayoutTitle = QStringLiteral("حساب عملكرد سود وزيان");

// Column names and aliases of each dataset, in order.
QList<report::FieldAlias> goodsAliases();
QList<report::FieldAlias> carAliases();

report::Template goodsTemplate();
report::Template carTemplate();
void registerDesigns();

// The statement's two layouts of its layout form: QuickRep1 with the car rows, QuickRep7 with the
// goods rows only; registered as the second design of types 325 and 324. A row shows a caption
// and, in the object layoutValue(line), the line's text; the objects CompanyName, Today,
// RangeLabel, UserName, FiscalYear and PrintTime take the rest (set at the start of each page).
report::Template layoutTemplate(bool car);
// The statement lines (profitloss::Line) a layout shows, top to bottom.
QList<int> layoutLines(bool car);
QString layoutValue(int line);

}
