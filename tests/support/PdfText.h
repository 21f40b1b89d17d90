// Text taken out of PDF files by pdftotext, for tests that read what a report printed.
#pragma once

#include <QString>
#include <QStringList>

namespace report { class Report; }

namespace kdtest {

// Lines of a program's standard output, or empty when it failed or is missing.
QString runTool(const QString &program, const QStringList &args);

// The text of a PDF as pdftotext reads it, in base letters: the PDF maps shaped Arabic glyphs to
// their presentation forms and pdftotext adds direction marks, so both are undone here.
QString pdfText(const QString &path, bool layout = true);

// Prepares the report, writes it as a PDF to `path` and gives back its text; empty when either fails.
QString printedText(report::Report &r, const QString &path);

}
