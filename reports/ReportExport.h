// Exports of prepared pages: PDF and images through the one painter, and the table-like
// formats (CSV, text, HTML, RTF, XML, ODS, ODT, Excel) from the pages' texts in reading order.
#pragma once

#include "reports/PreparedReport.h"

#include <QString>
#include <functional>

namespace report {

struct ExportFormat {
    QString key;        // "pdf", "png", ...
    QString caption;    // shown in the preview's export menu
    QString suffix;     // file name suffix, with its dot
    std::function<bool(const PreparedReport &, const QString &path, QString *error)> write;
};

// Every format the preview offers, in menu order; exporters register here.
const QList<ExportFormat> &exportFormats();
const ExportFormat *findExportFormat(const QString &key);
void registerExportFormat(ExportFormat format);

bool exportReport(const PreparedReport &report, const QString &key, const QString &path, QString *error = nullptr);

// Image exports write one file per page: the path itself for a one-page report, otherwise the
// path with "_1", "_2", ... before its suffix.
QString pageFileName(const QString &path, int pageIndex, int pageCount);

// PDF straight from the pages; used by the PDF export and the e-mail attachment.
bool writePdf(const PreparedReport &report, const QString &path, QString *error = nullptr);

}
