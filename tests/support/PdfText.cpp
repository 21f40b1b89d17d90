/*
 * Prints a report to a PDF file and reads its text back through the external pdftotext program.
 */
#include "support/PdfText.h"

#include "reports/Report.h"
#include "reports/ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace kdtest {

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &path, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The argument - sends the text to standard output; form KC folds presentation forms into base
    // letters.
    QString text = runTool(QStringLiteral("pdftotext"), args << path << QStringLiteral("-")).normalized(QString::NormalizationForm_KC);
    // Normalization keeps direction marks, embeddings, overrides and isolates, so they are removed
    // in a step of their own.
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

QString printedText(report::Report &r, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // prepared() is read only after prepare() succeeded.
    if (!r.prepare() || !report::writePdf(r.prepared(), path))
        return QString();
    return pdfText(path);
}

}
