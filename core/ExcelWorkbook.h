// The one Excel reader of every import: a workbook's sheet names and a sheet's cells as text by
// column position (.xlsx through libzip and QXmlStreamReader, .xls through FreeXL), and the
// import rule over it: columns offered as letters A to Z, fields F1 to F26, the header switch.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Excel {

// The message of a workbook that cannot be read (wrong extension, missing, damaged).
QString unreadableMessage();
// The message of a sheet without a data row.
QString noRowsMessage();
// The message when no sheet is chosen.
QString noSheetMessage();
// The column lists' first entry, "not chosen".
QString notChosen();

// Columns read of a sheet at most: "A" to "Z".
constexpr int kMaxColumns = 26;

// A workbook opened for reading. Sheets are read whole when chosen.
class Workbook {
public:
    // The workbook at `path`, by its extension compared without case (.xls or .xlsx); nothing
    // when the extension is another, the file is missing or cannot be read.
    static std::optional<Workbook> open(const QString &path);

    const QStringList &sheetNames() const { return sheets_; }
    // The cells of sheet `index` as text, row by row from the first row holding a cell; each row
    // has one text per column from column A to the sheet's last used column (at most 26). Empty
    // when the sheet has no cell or cannot be read.
    QList<QStringList> rows(int index) const;
    // The number of columns of sheet `index` (its last used column, not capped).
    int columnCount(int index) const;

private:
    struct SheetData {
        QList<QStringList> rows;
        int columns = 0;
    };
    const SheetData &sheet(int index) const;

    QString path_;
    bool xlsx_ = true;
    QStringList sheets_;
    QStringList sheetEntries_;   // xlsx: the part of each sheet in the archive
    QStringList shared_;         // xlsx: the shared strings
    mutable QList<std::optional<SheetData>> cache_;
};

// The import rule of a form: the open workbook, its sheet list, the chosen sheet's rows and the
// entries of every column list. Outcomes are returned; the form shows the messages.
class SheetChoice {
public:
    // Opens the workbook at `path` (GetExcelTabs): the sheet list and the path label, the first
    // sheet chosen and read. A path blank after trimming does nothing and returns no message.
    // Returns the message to show, empty when none.
    QString GetExcelTabs(const QString &path);
    // The sheet at `index` chosen (CB_SheetChange): the column entries and its rows. Returns the
    // message to show, empty when none.
    QString CB_SheetChange(int index);

    // "انتخاب نشده", then "A", "B", ... one per column of the chosen sheet up to "Z".
    QStringList columnEntries() const;
    QStringList sheetNames() const { return sheets_; }
    QString pathLabel() const { return path_.isEmpty() ? QStringLiteral("...") : path_; }
    int currentSheet() const { return sheet_; }
    // True while a sheet is open with at least one row.
    bool open() const { return open_ && !rows_.isEmpty(); }

    // The data rows by the header rule: the first row skipped unless it holds data. lenData is
    // their number; a negative or zero count is reported by the caller with noRowsMessage().
    QList<QStringList> dataRows(bool firstRowIsData) const;
    // Field F`k` of a row, k from 1 to 26 (the column list's index); empty for 0 or beyond the row.
    static QString field(const QStringList &row, int k);

private:
    std::optional<Workbook> book_;
    QStringList sheets_;
    QString path_;
    int sheet_ = -1;
    int columns_ = 0;
    bool open_ = false;
    QList<QStringList> rows_;
};

}
