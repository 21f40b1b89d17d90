// The goods list's four prints: the built-in designs (goods information, its wide form with the
// five levels, the short price list and the price list grouped by goods group), the dataset of
// the rows the list shows under its aliases, the named memos filled at preview, and the working
// table of three goods per row.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

namespace report { class Report; }

namespace goodsprints {

inline const QString kDataset = QStringLiteral("Etelatekala_DB");
inline const QString kFolder = QStringLiteral("(3)kala");
// The three-per-row print data as read back from tmp_tempkala.
inline const QString kFourLevelDataset = QStringLiteral("KalaPrint4level");

struct Layout {
    QString component;   // the design's name on the list
    int type;
    QString templateName, title;
};
// Etelatekala_FRX (type 3), frx_list_ghaymat (258), frx_chap1 (259), frx_chap2 (260).
const QList<Layout> &layouts();
const Layout *layout(const QString &component);
report::Template design(const QString &component);

// The list's columns the prints read, by alias.
QList<report::FieldAlias> aliases();
// The dataset's columns in alias order: the list's fields, then the row's fill colour.
QStringList datasetColumns();

struct Memos {
    QString date, time, company, address, phone, group;
    bool groupShown = true;   // not on the price list
};
// The preview's fields, each on its own (a design without one is skipped), and the caption.
void fillPreview(report::Report &r, const Memos &m);
// Setting 605: the current item's picture on the print, or none.
void fillPicture(report::Report &r, bool picturesOn, const QString &file);

// The built-in designs under the list's sources, and the three added types.
void registerDesigns();

// Three goods per row from (code, name, short name) triples; the last row repeats the last item.
QVector<QVector<QVariant>> threePerRow(const QList<std::tuple<int, QString, QString>> &goods);
// tmp_tempkala made anew and filled with the rows above; false with the server's text.
bool fillTempKala(QSqlDatabase db, const QList<std::tuple<int, QString, QString>> &goods, QString *error);
// KalaPrint4level: the statement that reads tmp_tempkala's rows back as stored, in the order
// they were written.
QString fourLevelSql();

}
