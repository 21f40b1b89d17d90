// Text taken out of PDF files by pdftotext, for tests that read what a report printed.
#pragma once

#include <QString>
#include <QStringList>

namespace kdtest {

// Lines of a program's standard output, or empty when it failed or is missing.
QString runTool(const QString &program, const QStringList &args);

// The text of a PDF as pdftotext reads it, in base letters: the PDF maps shaped Arabic glyphs to
// their presentation forms and pdftotext adds direction marks, so both are undone here.
QString pdfText(const QString &path, bool layout = true);

}
