/*
 * Writes a prepared report to a file in the format chosen by key. exportReport looks the key up in
 * the registry and calls that entry's write function. The PDF and image writers paint whole pages,
 * the XML writer walks the pages' primitives, and the other built-in writers go through textRows
 * page by page. A built-in writer that fails returns false and leaves its message through fail.
 * The lookup, the offered list and registration share one registry, so an added format is found
 * like a built-in one.
 */
#include "reports/ReportExport.h"
#include "reports/ImageWriters.h"
#include "reports/ReportPainter.h"
#include "core/GridWorkbook.h"
#include "core/values/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <xlsxwriter.h>
#include <zip.h>

namespace report {

namespace {

constexpr double kImageDpi = 150;

// Always returns false, so a writer can end with return fail(...) or with ok || fail(...), which
// sets the message only on failure. A null error drops the message.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// QSaveFile fills a temporary file that commit puts in the target's place, so a failed export
// leaves an earlier file untouched. commit also returns false after a failed write, so the write
// itself is not tested.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, f.errorString());
    f.write(bytes);
    return f.commit() || fail(error, f.errorString());
}

// The first page that fails ends the export with its file name as the message, and the pages
// written before it stay on disk. A report without pages writes no file and returns true.
bool writeImages(const PreparedReport &r, const QString &path, const char *format, QString *error)
{
    for (int i = 0; i < r.pageCount(); ++i) {
        const QImage img = renderPage(r, i, kImageDpi);
        const QString file = pageFileName(path, i, r.pageCount());
        bool ok;
        if (qstrcmp(format, "TIFF") == 0)
            ok = writeTiff(img, file);
        else if (qstrcmp(format, "GIF") == 0)
            ok = writeGif(img, file);
        else
            ok = img.save(file, format, 95);
        if (!ok)
            return fail(error, file);
    }
    return true;
}

// Quotes a cell only when it holds the separator, a quote or a line feed: a;"b" becomes "a;""b""".
QString csvCell(const QString &s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too.
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool writeCsv(const PreparedReport &r, const QString &path, QString *error)
{
    QString out;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const QStringList &row : r.textRows(p)) {
            QStringList cells;
            for (const QString &c : row)
                cells << csvCell(c);
            out += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
    // The byte-order mark lets spreadsheet programs read the Persian text as UTF-8.
    return writeBytes(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8(), error);
}

// The form feed comes before each page but the first, so three pages carry two feeds and the file
// does not end in one.
bool writeText(const PreparedReport &r, const QString &path, QString *error)
{
    QString out;
    for (int p = 0; p < r.pageCount(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        for (const QStringList &row : r.textRows(p))
            out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return writeBytes(path, out.toUtf8(), error);
}

bool writeHtml(const PreparedReport &r, const QString &path, QString *error)
{
    // One arg call fills both places in a single pass, so a %1 in the report's name is not filled
    // in again. Cell texts below are joined on with + for the same reason.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html dir=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title></head><body>\n")
                      .arg(r.rightToLeft ? "rtl" : "ltr", r.name.toHtmlEscaped());
    for (int p = 0; p < r.pageCount(); ++p) {
        out += QStringLiteral("<table class=\"page\" data-page=\"%1\">\n").arg(p + 1);
        for (const QStringList &row : r.textRows(p)) {
            out += QStringLiteral("<tr>");
            for (const QString &c : row)
                out += QStringLiteral("<td>") + c.toHtmlEscaped() + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n<hr>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return writeBytes(path, out.toUtf8(), error);
}

// Keeps the positions that the row-based formats lose: each text primitive is written with its own
// rectangle, in the page's own order.
bool writeXml(const PreparedReport &r, const QString &path, QString *error)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement("report");
    x.writeAttribute("name", r.name);
    x.writeAttribute("pages", QString::number(r.pageCount()));
    for (int p = 0; p < r.pageCount(); ++p) {
        x.writeStartElement("page");
        x.writeAttribute("number", QString::number(p + 1));
        for (const Primitive &prim : r.pages[p].primitives) {
            if (prim.kind != PrimitiveKind::Text || prim.text.isEmpty())
                continue;
            x.writeStartElement("text");
            if (!prim.name.isEmpty())
                x.writeAttribute("name", prim.name);
            x.writeAttribute("x", QString::number(prim.rect.x(), 'f', 1));
            x.writeAttribute("y", QString::number(prim.rect.y(), 'f', 1));
            x.writeAttribute("width", QString::number(prim.rect.width(), 'f', 1));
            x.writeAttribute("height", QString::number(prim.rect.height(), 'f', 1));
            x.writeCharacters(prim.text);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return writeBytes(path, bytes, error);
}

QString rtfText(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

bool writeRtf(const PreparedReport &r, const QString &path, QString *error)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Noto Sans Arabic;}}\n");
    for (int p = 0; p < r.pageCount(); ++p) {
        if (p > 0)
            out += QStringLiteral("\\page\n");
        for (const QStringList &row : r.textRows(p)) {
            QStringList cells;
            for (const QString &c : row)
                cells << rtfText(c);
            out += QStringLiteral("{\\pard") + (r.rightToLeft ? QStringLiteral("\\rtlpar\\qr") : QString())
                   + QStringLiteral("\\f0\\fs20 ") + cells.join(QStringLiteral("\\tab ")) + QStringLiteral("\\par}\n");
        }
    }
    out += QStringLiteral("}\n");
    // toLatin1 loses nothing, because rtfText leaves only ASCII in the cells and the fixed parts
    // are ASCII as well.
    return writeBytes(path, out.toLatin1(), error);
}

// An OpenDocument package: the mimetype stored first and uncompressed, then the manifest and content.
bool writeOpenDocument(const QString &path, const QString &mimeType, const QByteArray &content, QString *error)
{
    const QByteArray mime = mimeType.toLatin1();
    const QByteArray manifest = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"%1\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n").arg(mimeType).toUtf8();
    // The old file goes first, so the archive starts empty. The calls up to zip_close only collect
    // entries; zip_close writes them.
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return fail(error, QStringLiteral("zip error %1").arg(err));
    const std::pair<const char *, const QByteArray *> entries[] = {
        {"mimetype", &mime}, {"META-INF/manifest.xml", &manifest}, {"content.xml", &content}};
    for (const auto &[name, data] : entries) {
        // The last argument, 0, tells libzip not to free the bytes. It does not copy them either,
        // so mime, manifest and content must live until zip_close.
        zip_source_t *src = zip_source_buffer(za, data->constData(), zip_uint64_t(data->size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes the source over only when it succeeds, so after a failure it is freed
        // here. zip_discard drops the archive unwritten.
        if (index < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return fail(error, QStringLiteral("zip entry ") + QLatin1String(name));
        }
        if (qstrcmp(name, "mimetype") == 0)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive open. The message belongs to za, so it is copied
        // before zip_discard frees za.
        const QString e = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return fail(error, e);
    }
    return true;
}

const char *kOfficeNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\"";

// Makes one sheet per page, named by the page number from 1. Cells are declared strings, so
// amounts arrive as text here, unlike in writeXlsx.
bool writeOds(const PreparedReport &r, const QString &path, QString *error)
{
    QString c = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>\n"
                               "<office:automatic-styles><style:style style:name=\"ta1\" style:family=\"table\">"
                               "<style:table-properties table:display=\"true\" style:writing-mode=\"%2\"/></style:style>"
                               "</office:automatic-styles>\n<office:body><office:spreadsheet>\n")
                    .arg(QLatin1String(kOfficeNamespaces), r.rightToLeft ? "rl-tb" : "lr-tb");
    for (int p = 0; p < r.pageCount(); ++p) {
        c += QStringLiteral("<table:table table:name=\"%1\" table:style-name=\"ta1\">\n").arg(p + 1);
        for (const QStringList &row : r.textRows(p)) {
            c += QStringLiteral("<table:table-row>");
            for (const QString &cell : row)
                c += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>") + cell.toHtmlEscaped()
                     + QStringLiteral("</text:p></table:table-cell>");
            c += QStringLiteral("</table:table-row>\n");
        }
        c += QStringLiteral("</table:table>\n");
    }
    c += QStringLiteral("</office:spreadsheet></office:body></office:document-content>\n");
    return writeOpenDocument(path, QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"), c.toUtf8(), error);
}

bool writeOdt(const PreparedReport &r, const QString &path, QString *error)
{
    QString c = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>\n"
                               "<office:automatic-styles><style:style style:name=\"P1\" style:family=\"paragraph\">"
                               "<style:paragraph-properties fo:text-align=\"%2\" style:writing-mode=\"%3\"/></style:style>"
                               "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"P1\">"
                               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                               "</office:automatic-styles>\n<office:body><office:text>\n")
                    .arg(QLatin1String(kOfficeNamespaces), r.rightToLeft ? "end" : "start", r.rightToLeft ? "rl-tb" : "lr-tb");
    for (int p = 0; p < r.pageCount(); ++p) {
        bool first = true;
        for (const QStringList &row : r.textRows(p)) {
            QStringList cells;
            for (const QString &cell : row)
                cells << cell.toHtmlEscaped();
            // P2 carries the page break, so the first row of each later page starts a new one. If
            // page 2 of three has no rows, it adds no paragraph and only one break remains.
            c += QStringLiteral("<text:p text:style-name=\"%1\">").arg(first && p > 0 ? "P2" : "P1")
                 + cells.join(QStringLiteral("<text:tab/>")) + QStringLiteral("</text:p>\n");
            first = false;
        }
    }
    c += QStringLiteral("</office:text></office:body></office:document-content>\n");
    return writeOpenDocument(path, QStringLiteral("application/vnd.oasis.opendocument.text"), c.toUtf8(), error);
}

// Puts all pages on one sheet, with rowNo running on from page to page. The workbook owns the
// sheet and the formats, and workbook_close frees them on failure too, so nothing else is released
// here.
bool writeXlsx(const PreparedReport &r, const QString &path, QString *error)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return fail(error, path);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    if (r.rightToLeft)
        worksheet_right_to_left(ws);
    // Amounts and counts are written as numbers, shown grouped as the report shows them, so that
    // the sheet sums and sorts them; every other text stays text.
    lxw_format *formats[5] = {};
    // Creates a format when its number of decimals first comes up and reuses it afterwards: 0
    // gives #,##0 and 2 gives #,##0.00. The clamp keeps the index inside formats, so a number with
    // 6 decimals is shown with 4 while the cell keeps its full value.
    const auto numberFormat = [&](int decimals) {
        decimals = std::clamp(decimals, 0, 4);
        if (!formats[decimals]) {
            formats[decimals] = workbook_add_format(wb);
            const QByteArray pattern = decimals == 0 ? QByteArray("#,##0") : QByteArray("#,##0.") + QByteArray(decimals, '0');
            format_set_num_format(formats[decimals], pattern.constData());
        }
        return formats[decimals];
    };
    lxw_row_t rowNo = 0;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const QStringList &row : r.textRows(p)) {
            lxw_col_t col = 0;
            for (const QString &cell : row) {
                double number = 0;
                int decimals = 0;
                // The number is read back from the displayed text, so the sheet holds the value as
                // printed, not the one it may have been rounded from.
                if (GridWorkbook::numberFromText(numtext::normalize(cell), number, true, &decimals))
                    worksheet_write_number(ws, rowNo, col++, number, numberFormat(decimals));
                else
                    worksheet_write_string(ws, rowNo, col++, cell.toUtf8().constData(), nullptr);
            }
            ++rowNo;
        }
    const lxw_error e = workbook_close(wb);
    return e == LXW_NO_ERROR || fail(error, QString::fromUtf8(lxw_strerror(e)));
}

// The list is built on the first call, so it exists however early a format is registered. The
// lambdas bind the format name for the five image entries that share writeImages. The key xls
// writes an .xlsx file.
QList<ExportFormat> &registry()
{
    static QList<ExportFormat> formats = {
        {"pdf", QStringLiteral("PDF"), ".pdf", writePdf},
        {"png", QStringLiteral("PNG"), ".png", [](auto &r, auto &p, auto *e) { return writeImages(r, p, "PNG", e); }},
        {"jpeg", QStringLiteral("JPEG"), ".jpg", [](auto &r, auto &p, auto *e) { return writeImages(r, p, "JPEG", e); }},
        {"bmp", QStringLiteral("BMP"), ".bmp", [](auto &r, auto &p, auto *e) { return writeImages(r, p, "BMP", e); }},
        {"tiff", QStringLiteral("TIFF"), ".tif", [](auto &r, auto &p, auto *e) { return writeImages(r, p, "TIFF", e); }},
        {"gif", QStringLiteral("GIF"), ".gif", [](auto &r, auto &p, auto *e) { return writeImages(r, p, "GIF", e); }},
        {"csv", QStringLiteral("CSV"), ".csv", writeCsv},
        {"txt", QStringLiteral("متن ساده"), ".txt", writeText},
        {"html", QStringLiteral("HTML"), ".html", writeHtml},
        {"rtf", QStringLiteral("RTF"), ".rtf", writeRtf},
        {"xml", QStringLiteral("XML"), ".xml", writeXml},
        {"ods", QStringLiteral("ODS"), ".ods", writeOds},
        {"odt", QStringLiteral("ODT"), ".odt", writeOdt},
        {"xls", QStringLiteral("Excel"), ".xlsx", writeXlsx},
    };
    return formats;
}

}

const QList<ExportFormat> &exportFormats() { return registry(); }

// The pointer leads into the registry's list and holds until the next registerExportFormat, which
// may move the entries. Letter case does not matter, and an unknown key gives nullptr.
const ExportFormat *findExportFormat(const QString &key)
{
    for (const ExportFormat &f : registry())
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// An entry with the identical key is removed and the new one goes to the end, so registering csv
// again puts it after xls.
void registerExportFormat(ExportFormat format)
{
    auto &formats = registry();
    formats.removeIf([&](const ExportFormat &f) { return f.key == format.key; });
    formats.append(std::move(format));
}

bool exportReport(const PreparedReport &report, const QString &key, const QString &path, QString *error)
{
    const ExportFormat *f = findExportFormat(key);
    if (!f)
        return fail(error, QStringLiteral("unknown export ") + key);
    return f->write(report, path, error);
}

QString pageFileName(const QString &path, int pageIndex, int pageCount)
{
    if (pageCount <= 1)
        return path;
    const QFileInfo fi(path);
    // QFileInfo looks at the file name only, so a dot in a folder is no suffix: page 1 of
    // v1.2/list goes to v1.2/list_1, and page 1 of v1.2/list.png to v1.2/list_1.png.
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size());
    return stem + QLatin1Char('_') + QString::number(pageIndex + 1) + suffix;
}

bool writePdf(const PreparedReport &r, const QString &path, QString *error)
{
    QPdfWriter pdf(path);
    pdf.setResolution(1200);
    pdf.setTitle(r.name);
    pdf.setCreator(QStringLiteral("Kavor Dusem"));
    // Sizes are in millimetres and may differ from page to page. The orientation stays Portrait
    // because width and height already say which side is longer: a 297 by 210 page comes out wide.
    const auto layoutFor = [&](int i) {
        const Page &pg = r.pages[i];
        return QPageLayout(QPageSize(QSizeF(pg.width, pg.height), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    };
    // The painter's begin opens the first page, so its layout has to be set before that.
    if (!r.isEmpty())
        pdf.setPageLayout(layoutFor(0));
    QPainter p;
    if (!p.begin(&pdf))
        return fail(error, path);
    for (int i = 0; i < r.pageCount(); ++i) {
        if (i > 0) {
            // A new layout takes effect with the next page, so it is set before newPage. After
            // that, pdf.width() is the new page's width in dots: 210 mm is 210 / 25.4 * 1200,
            // about 9921.
            pdf.setPageLayout(layoutFor(i));
            pdf.newPage();
        }
        drawPage(p, r, i, QRectF(0, 0, pdf.width(), pdf.height()));
    }
    return p.end() || fail(error, path);
}

}
