/*
 * Saves a table view as a workbook through libxlsxwriter and decides which cell values may become
 * numbers. The writer maps visible columns to consecutive sheet columns, puts the titles in row 0
 * and the visible rows below. Each value goes through the number test first and is written as text
 * if that refuses it. The sheet is built up in the library and reaches the disk when the workbook
 * is closed, so that call's result tells whether the save worked.
 */
#include "core/GridWorkbook.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <cmath>
#include <cstdlib>
#include <xlsxwriter.h>

namespace GridWorkbook {

bool numberFromText(const QString &text, double &out, bool grouped, int *decimals)
{
    // Neither pattern accepts a leading zero, so a code such as "007" stays text. "1,234.50"
    // passes only the grouped one.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    static const QRegularExpression groups(QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})*)(\\.[0-9]+)?$"));
    QString t = text.trimmed();
    if (!(grouped ? groups : plain).match(t).hasMatch())
        return false;
    t.remove(QLatin1Char(','));
    int digits = 0;
    for (QChar c : t)
        digits += c.isDigit() ? 1 : 0;
    // Zeros count as well: "0.50" has three digits. A double keeps 15 decimal digits faithfully,
    // but not every number of 16.
    if (digits > 15)
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    // Counted in the text, since the double drops trailing zeros: "1,234.50" gives 1234.5 with 2
    // decimals. On a false return *decimals is left untouched.
    if (ok && decimals) {
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        *decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
    }
    return ok;
}

namespace {

// Both failures of write start with this sentence; the path or the library's error text follows on
// a new line.
const QString kWriteFailed = QStringLiteral("کاربر گرامي ذخيره فايل اکسل با خطا مواجه شد");


// False sends the value to the sheet as text. Strings are tested without grouping, so "1,234"
// stays text.
bool numberFromValue(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::UChar:
        out = v.toDouble();
        return true;
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        if (std::llabs(n) > (1LL << 53))
            return false;
        out = double(n);
        return true;
    }
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        // Up to 2^53, 9,007,199,254,740,992, a double holds every whole number exactly; above it
        // some would be rounded, so they go out as text with their digits intact.
        if (n > (1ULL << 53))
            return false;
        out = double(n);
        return true;
    }
    case QMetaType::Double: case QMetaType::Float:
        out = v.toDouble();
        // A worksheet number cannot be infinite or NaN.
        return std::isfinite(out);
    case QMetaType::QString:
        return numberFromText(v.toString(), out);
    default:
        return false;
    }
}

}

QString proposedName(const QTableView &view)
{
    const QString hint = view.toolTip().trimmed();
    return hint.isEmpty() ? QStringLiteral("file1") : hint;
}

QString targetName(const QString &chosen)
{
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

ServiceOutcome write(const QTableView &view, const QString &path)
{
    const QAbstractItemModel *model = view.model();
    const QByteArray file = path.toUtf8();
    lxw_workbook *book = workbook_new(file.constData());
    // From here to workbook_close there must be no early return: closing is what writes the file
    // and frees the book with its sheet and formats.
    if (!book)
        return ServiceOutcome::failed(kWriteFailed + QLatin1Char('\n') + path);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_right_to_left(sheet);
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);

    QList<int> columns;   // logical indexes in visual order
    const QHeaderView *header = view.horizontalHeader();
    if (model) {
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical >= 0 && !view.isColumnHidden(logical))
                columns.append(logical);
        }
    }
    for (int c = 0; c < columns.size(); ++c) {
        const QByteArray caption = model->headerData(columns[c], Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(c), caption.constData(), title);
        // Pixels become character widths at about 7 pixels each, held between 8 and 80: a section
        // of 140 gives 20, one of 700 gives 80 instead of 100.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(8.0, header->sectionSize(columns[c]) / 7.0, 80.0), nullptr);
    }
    // Counts sheet rows apart from model rows, so hidden rows leave no gap: with model row 1 of 0
    // to 2 hidden, rows 0 and 2 land in sheet rows 1 and 2.
    lxw_row_t row = 1;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = model->data(model->index(r, columns[c]), Qt::DisplayRole);
            // Skipping leaves the sheet cell blank; the following values keep their columns
            // because c still advances.
            if (!v.isValid() || v.isNull())
                continue;
            double number = 0;
            if (numberFromValue(v, number)) {
                worksheet_write_number(sheet, row, lxw_col_t(c), number, nullptr);
            } else {
                const QByteArray text = v.toString().toUtf8();
                if (!text.isEmpty())
                    worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), nullptr);
            }
        }
        ++row;
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        return ServiceOutcome::failed(kWriteFailed + QLatin1Char('\n') + QString::fromUtf8(lxw_strerror(error)));
    return {};
}

}
