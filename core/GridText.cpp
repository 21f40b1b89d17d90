/*
 * Turns what a table view shows into text and writes it to a file. The view is first flattened to
 * a list of string rows with the titles as row 0; one formatter then renders that list in the
 * asked format, so the choice of columns and rows is made in a single place. Each format escapes
 * its cells by its own helper, except the tab separated text, which takes them as they are.
 */
#include "core/GridText.h"

#include <QFile>
#include <QHeaderView>
#include <QTableView>

namespace GridText {

namespace {

// The shown cells: the titles first.
QList<QStringList> shownCells(const QTableView &view)
{
    // Stays empty without a model, and the caller then writes a file with no rows in it.
    QList<QStringList> out;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return out;
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    // Walking the visual positions and mapping each to its logical index keeps the order the user
    // dragged the columns into; the model knows logical indexes only.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view.isColumnHidden(logical))
            columns.append(logical);
    }
    QStringList titles;
    for (int c : columns)
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The titles go in even when no row is visible; the HTML branch relies on them being row 0.
    out << titles;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c).data(Qt::DisplayRole).toString();
        out << cells;
    }
    return out;
}

QString csvCell(QString cell)
{
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n')))
        return cell;
    // A quote inside is doubled before the outer pair goes on: a"b becomes "a""b".
    return QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString htmlCell(const QString &cell) { return cell.toHtmlEscaped(); }

QString rtfCell(const QString &cell)
{
    QString out;
    for (const QChar ch : cell) {
        const ushort u = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(ch);
        else if (u < 0x80)
            out += ch;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

QByteArray textOf(const QList<QStringList> &cells, Format format)
{
    QString out;
    switch (format) {
    case Format::Csv:
        for (const QStringList &row : cells) {
            QStringList line;
            for (const QString &c : row)
                line << csvCell(c);
            out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        break;
    case Format::Txt:
        for (const QStringList &row : cells)
            out += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        break;
    case Format::Htm:
        out = QStringLiteral("<html dir=\"rtl\"><head><meta charset=\"utf-8\"/></head><body><table border=\"1\">");
        for (int r = 0; r < cells.size(); ++r) {
            out += QStringLiteral("<tr>");
            for (const QString &c : cells.at(r))
                out += (r == 0 ? QStringLiteral("<th>") : QStringLiteral("<td>")) + htmlCell(c) + (r == 0 ? QStringLiteral("</th>") : QStringLiteral("</td>"));
            out += QStringLiteral("</tr>");
        }
        out += QStringLiteral("</table></body></html>");
        break;
    case Format::Rtf:
        out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0 Tahoma;}}\\rtlpar\n");
        for (const QStringList &row : cells) {
            out += QStringLiteral("\\trowd\\rtlrow");
            // \cellx takes the right edge of a cell measured from the row's start, not its width,
            // so three columns give 1500, 3000 and 4500. The edges have to stand before the cell
            // contents.
            for (int c = 1; c <= row.size(); ++c)
                out += QStringLiteral("\\cellx%1").arg(c * 1500);
            for (const QString &cell : row)
                out += QStringLiteral("\\pard\\intbl\\rtlpar ") + rtfCell(cell) + QStringLiteral("\\cell");
            out += QStringLiteral("\\row\n");
        }
        out += QLatin1Char('}');
        break;
    }
    return out.toUtf8();
}

}

QString targetName(const QString &chosen, const QString &extension)
{
    if (chosen.right(3).compare(extension.right(3), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}

ServiceOutcome write(const QTableView &view, const QString &path, Format format)
{
    QFile file(path);
    // The old content is gone from here on, before the view is read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ServiceOutcome::failed(QStringLiteral("فايل ساخته نشد: ") + file.errorString());
    const QByteArray bytes = textOf(shownCells(view), format);
    if (file.write(bytes) != bytes.size())
        return ServiceOutcome::failed(QStringLiteral("فايل نوشته نشد: ") + file.errorString());
    return {};
}

}
