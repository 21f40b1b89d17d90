// The delete of a goods item: the refusals in their order (those before the question, those
// after it), then in one transaction the item's row locked, every refusal again, and what belongs
// only to the item removed (opening stock and postings, opening serials, barcodes, detail lines,
// identifier links, opening motorcycles, the detail account) with its audit row. Nothing here
// shows a message: the list tells what comes back.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace GoodsDelete {

inline const QString kGone = QStringLiteral("اين كالا پيش از اين حذف شده است");

struct Removed {
    bool ok = false;
    std::optional<QString> refusal{};
    QString error{};    // nothing was written
};

struct Context {
    int code = 0;
    int softwareType = 0;
    QString fiscalStart;   // the opening date of the year (opening serials and motorcycles)
    QString time;          // the time of day, for the serial document
    int user = 0;
};

// Steps 3 to 8: what refuses the delete before the question.
std::optional<QString> beforeQuestion(QSqlDatabase db, const Context &c, QString *error = nullptr);
// Steps 10 to 12: what refuses it after the question.
std::optional<QString> afterQuestion(QSqlDatabase db, const Context &c, QString *error = nullptr);
// The delete in one transaction; event 3 is recorded inside it.
Removed remove(QSqlDatabase db, const Context &c);

}
