/*
 * Turns an Excel workbook into rows of text and keeps the state of an import form's sheet choice.
 * Workbook::open checks the file and collects the sheet names, then closes it; a sheet's cells are
 * read from the stored path when rows or columnCount first asks for them, and are cached by sheet
 * index. SheetChoice owns the open Workbook: GetExcelTabs opens one and hands over to
 * CB_SheetChange, which copies the rows and column count that dataRows and columnEntries serve.
 * Results come back as message texts, where an empty text means there is nothing to show.
 */
#include "core/ExcelWorkbook.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>

namespace Excel {

QString unreadableMessage() { return QStringLiteral("برنامه قادر به خواندن داده ها نمي باشد"); }
QString noRowsMessage() { return QStringLiteral("سطری در اکسل ثبت نشده است"); }
QString noSheetMessage() { return QStringLiteral("صفحه فايل اکسل مشخص نشده است"); }
QString notChosen() { return QStringLiteral("انتخاب نشده"); }

namespace {

// One entry of an open archive, or nothing when it is missing.
std::optional<QByteArray> entry(zip_t *archive, const QString &name)
{
    zip_stat_t st;
    const QByteArray n = name.toUtf8();
    // The reported size decides the buffer's length, so an entry whose size libzip cannot tell
    // counts as missing.
    if (zip_stat(archive, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *f = zip_fopen(archive, n.constData(), 0);
    if (!f)
        return std::nullopt;
    // The buffer may start uninitialised because a read of any other length than st.size is
    // rejected below.
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    if (read < 0 || zip_uint64_t(read) != st.size)
        return std::nullopt;
    return bytes;
}

// The zero-based column of a cell reference such as "AB12"; -1 when it has no letters.
int columnOf(QStringView ref)
{
    int col = 0, letters = 0;
    for (const QChar c : ref) {
        if (c.isDigit())
            break;
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        // Letters count in base 26 with A as 1. For "AB12", A gives 1 and B gives 1 * 26 + 2 = 28,
        // so the result is column 27; a plain "A" gives 0.
        col = col * 26 + (u - u'A' + 1);
        ++letters;
    }
    return letters ? col - 1 : -1;
}

// The text of the element the reader stands on, its <t> children joined (phonetic runs left out).
QString runText(QXmlStreamReader &x)
{
    QString text;
    // The name is copied because the reader's own view of it changes with the next token. It lets
    // one loop serve both <si> and <is>.
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"rPh") {
            // The whole phonetic element is passed over; otherwise the <t> inside it would be
            // joined to the visible text.
            x.skipCurrentElement();
        } else if (x.isStartElement() && x.name() == u"t") {
            text += x.readElementText();
        } else if (x.isEndElement() && x.name() == end) {
            break;
        }
    }
    return text;
}

// A number as the sheet holds it, written without grouping and without a needless fraction.
QString numberText(double v)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. A value
    // such as 1.5E3 becomes 1500, while 1E20 keeps an exponent because it needs more digits than
    // that.
    return QLocale::c().toString(v, 'g', 15);
}

}

std::optional<Workbook> Workbook::open(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    if ((ext != QLatin1String("XLSX") && ext != QLatin1String("XLS")) || !QFileInfo(path).isFile())
        return std::nullopt;
    Workbook book;
    book.path_ = path;
    book.xlsx_ = ext == QLatin1String("XLSX");
    if (!book.xlsx_) {
        const void *handle = nullptr;
        // A damaged workbook may open without a handle.
        if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) {
            if (handle)
                freexl_close(handle);
            return std::nullopt;
        }
        unsigned int count = 0;
        if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            freexl_close(handle);
            return std::nullopt;
        }
        for (unsigned short i = 0; i < count; ++i) {
            const char *name = nullptr;
            freexl_get_worksheet_name(handle, i, &name);
            // A sheet without a name still takes a place in the list, since the position is the
            // index later given to FreeXL.
            book.sheets_ << QString::fromUtf8(name ? name : "");
        }
        freexl_close(handle);
        // One empty slot per sheet; the size is also the bound that sheet() checks an index
        // against.
        book.cache_.resize(book.sheets_.size());
        return book;
    }

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return std::nullopt;
    const auto workbook = entry(archive, QStringLiteral("xl/workbook.xml"));
    const auto rels = entry(archive, QStringLiteral("xl/_rels/workbook.xml.rels"));
    // Both parts are required: the workbook part names the sheets, and the relationships tell
    // which archive part holds each one.
    if (!workbook || !rels) {
        zip_discard(archive);
        return std::nullopt;
    }
    QHash<QString, QString> targets;
    for (QXmlStreamReader x(*rels); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
            QString target = x.attributes().value(QLatin1String("Target")).toString();
            // Targets are relative to the xl folder unless they start with a slash:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
            // "/xl/worksheets/sheet1.xml" only loses its slash.
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
        }
    QXmlStreamReader w(*workbook);
    while (!w.atEnd())
        if (w.readNext() == QXmlStreamReader::StartElement && w.name() == u"sheet") {
            QString id;
            // The comparison uses the local name, so the relationship id is found whatever
            // namespace prefix the file uses, and sheetId is not mistaken for it.
            for (const QXmlStreamAttribute &a : w.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
            book.sheets_ << w.attributes().value(QLatin1String("name")).toString();
            // Both lists grow together, so one index fits both; an unknown relationship adds an
            // empty part name instead of shifting the sheets after it.
            book.sheetEntries_ << targets.value(id);
        }
    if (w.hasError()) {
        zip_discard(archive);
        return std::nullopt;
    }
    if (const auto shared = entry(archive, QStringLiteral("xl/sharedStrings.xml")))
        for (QXmlStreamReader x(*shared); !x.atEnd();)
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                book.shared_ << runText(x);
    zip_discard(archive);
    book.cache_.resize(book.sheets_.size());
    return book;
}

// Reads the sheet once and answers from the cache afterwards. The returned reference points into
// cache_, except for an index out of range, which gets a shared empty sheet.
const Workbook::SheetData &Workbook::sheet(int index) const
{
    static const SheetData none;
    if (index < 0 || index >= cache_.size())
        return none;
    if (cache_[index])
        return *cache_[index];
    SheetData data;
    // Sorted maps with rows counted from 1 and columns from 0, which both formats fill; the table
    // is built from them at the end.
    QMap<int, QMap<int, QString>> cells;   // row -> column -> text
    if (xlsx_) {
        int error = 0;
        if (zip_t *archive = zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY, &error)) {
            const auto bytes = entry(archive, sheetEntries_.value(index));
            zip_discard(archive);
            QXmlStreamReader x(bytes.value_or(QByteArray()));
            int row = 0, col = -1;
            while (!x.atEnd()) {
                x.readNext();
                if (!x.isStartElement())
                    continue;
                if (x.name() == u"row") {
                    const int r = x.attributes().value(QLatin1String("r")).toInt();
                    // The row number is optional in the file; a row without one follows the row
                    // before it. Cells without a reference are counted on in the same way.
                    row = r > 0 ? r : row + 1;
                    col = -1;
                } else if (x.name() == u"c") {
                    const QXmlStreamAttributes a = x.attributes();
                    const int c = columnOf(a.value(QLatin1String("r")));
                    col = c >= 0 ? c : col + 1;
                    const QString type = a.value(QLatin1String("t")).toString();
                    QString text;
                    bool has = false;
                    // Reads up to the closing </c>. Only the value and an inline string are taken,
                    // so a formula's own text is passed over.
                    while (!x.atEnd()) {
                        x.readNext();
                        if (x.isEndElement() && x.name() == u"c")
                            break;
                        if (x.isStartElement() && x.name() == u"v") {
                            const QString v = x.readElementText();
                            has = true;
                            if (type == QLatin1String("s"))
                                text = shared_.value(v.toInt());
                            else if (type == QLatin1String("n") || type.isEmpty())
                                text = v.contains(QLatin1Char('E')) || v.contains(QLatin1Char('e')) ? numberText(v.toDouble()) : v;
                            else
                                text = v;
                        } else if (x.isStartElement() && x.name() == u"is") {
                            text = runText(x);
                            has = true;
                        }
                    }
                    // A cell that has only formatting is not stored, so it neither widens the
                    // sheet nor adds rows.
                    if (has && row > 0)
                        cells[row][col] = text;
                }
            }
        }
    } else {
        const void *handle = nullptr;
        if (freexl_open(QFile::encodeName(path_).constData(), &handle) == FREEXL_OK
            && freexl_select_active_worksheet(handle, (unsigned short)index) == FREEXL_OK) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            freexl_worksheet_dimensions(handle, &rows, &columns);
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                        continue;
                    QString text;
                    switch (v.type) {
                    case FREEXL_CELL_INT:
                        text = QString::number(v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        text = numberText(v.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        text = QString::fromUtf8(v.value.text_value);
                        break;
                    default:
                        // This continues the column loop, not the switch, so an empty cell is
                        // never stored.
                        continue;
                    }
                    // FreeXL counts rows from 0; adding 1 gives the numbering of the .xlsx branch.
                    cells[int(r) + 1][c] = text;
                }
        }
        if (handle)
            freexl_close(handle);
    }
    for (const auto &row : cells)
        for (auto it = row.begin(); it != row.end(); ++it)
            data.columns = std::max(data.columns, it.key() + 1);
    if (!cells.isEmpty()) {
        const int first = cells.firstKey(), last = cells.lastKey();
        const int width = std::min(data.columns, kMaxColumns);
        // Rows missing between the first and last used ones become blank rows. Cells in rows 3 and
        // 5 give three rows, the middle one blank, and nothing for rows 1 and 2.
        for (int r = first; r <= last; ++r) {
            QStringList texts(width);
            const QMap<int, QString> row = cells.value(r);
            // data.columns stays uncapped while the texts stop at Z: a last cell in column AB
            // gives 28 columns but 26 texts per row.
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.key() < width)
                    texts[it.key()] = it.value();
            data.rows << texts;
        }
    }
    cache_[index] = std::move(data);
    return *cache_[index];
}

QList<QStringList> Workbook::rows(int index) const { return sheet(index).rows; }
int Workbook::columnCount(int index) const { return sheet(index).columns; }

QString SheetChoice::GetExcelTabs(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    std::optional<Workbook> book = Workbook::open(path);
    if (!book)
        return unreadableMessage();
    // What was open before is closed; the lists keep their entries only when opening failed.
    book_ = std::move(book);
    sheets_ = book_->sheetNames();
    path_ = path;
    // Cleared before the first sheet is chosen, so a workbook without sheets does not leave the
    // previous workbook's rows open.
    open_ = false;
    rows_.clear();
    sheet_ = sheets_.isEmpty() ? -1 : 0;
    return CB_SheetChange(sheet_);
}

QString SheetChoice::CB_SheetChange(int index)
{
    // A refused index leaves the sheet chosen before, with its rows, as it was.
    if (!book_ || index < 0 || index >= sheets_.size())
        return noSheetMessage();
    sheet_ = index;
    columns_ = std::min(book_->columnCount(index), kMaxColumns);
    rows_ = book_->rows(index);
    open_ = !rows_.isEmpty();
    if (!open_)
        return noRowsMessage();
    return {};
}

QStringList SheetChoice::columnEntries() const
{
    // The first entry takes index 0, so a list index is directly the k of field(): "B" is entry 2,
    // and field(row, 2) reads row[1].
    QStringList entries{notChosen()};
    for (int k = 0; k < columns_; ++k)
        entries << QString(QChar(u'A' + k));
    return entries;
}

QList<QStringList> SheetChoice::dataRows(bool firstRowIsData) const
{
    if (!open())
        return {};
    // With a single row that is a header, mid(1) gives an empty list.
    return firstRowIsData ? rows_ : rows_.mid(1);
}

QString SheetChoice::field(const QStringList &row, int k)
{
    return k >= 1 && k <= kMaxColumns ? row.value(k - 1) : QString();
}

}
