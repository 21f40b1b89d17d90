// Barcode formats on entry: a set of Barcode_Format rows says which character positions of a
// scanned text hold the goods code (type 0), the quantity (1), the scale number (2) and other
// numbers (3, 4), each part with an optional condition that marks the barcode invalid.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace BarcodeFormat {

constexpr int kMaxPositions = 22;

struct Row {
    int type = 0;
    std::array<bool, kMaxPositions> positions{};
    bool condition = false;
    QString conditionType;
    int per = 0;
    bool result = false;
};

// The rows of a set, Code descending.
QList<Row> rowsOf(QSqlDatabase &db, int set);

// Condition_Barcode: the row's condition holds on the part and the row's Result is set. A part
// that is not a whole number gives nullopt (the caller refuses the barcode).
std::optional<bool> Condition_Barcode(const Row &row, const QString &part);

struct Reading {
    QString message;       // empty when the parts were read
    bool clearBox = false;
    QString goodsCode;     // part 0
    QString quantity;      // part 1
};
// Reads the parts of `text` (its first n positions) by type order, testing each condition.
Reading read(const QList<Row> &rows, const QString &text, int n);

// "بارکد معتبر نمي باشد"
QString invalidText();
// "خطا در خواندن تنظیمات بارکد"
QString settingsErrorText();

}
