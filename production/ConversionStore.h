// The rules of one-to-one goods conversions (tabdilkala): the save's checks in their order, the
// save and the delete, each one transaction with the document's two stock rows (the produced
// goods in, kind 'd'; the consumed goods out, kind 'c'; party -9), costed at the consumed goods'
// running average on the document's date. Documents of a sales invoice and documents in an
// accounting voucher are refused.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace ConversionStore {

struct Document {
    int code = 0;   // 0: a new document
    QString date{};
    int produced = 0, consumed = 0;
    std::optional<double> megt{}, megm{};   // first-unit quantities; unset: left empty
    double tedadt = 0, tedadm = 0;          // second-unit quantities
    QString sharh{};
    int warehouseIn = 0;    // receives the produced goods (ANBAR1)
    int warehouseOut = 0;   // gives the consumed goods (ANBAR2)
};

// Why a save stops: the text, its message kind (0 warning, 1 error) and the field to focus.
struct Refusal {
    QString message{};
    int kind = 1;
    QString focus{};
};
std::optional<Refusal> check(const Document &document);

enum class Result { Written, ReadOnly, Sold, Vouchered, Missing, Failed };
struct Outcome {
    Result result = Result::Failed;
    int code = 0;
    int invoice = 0;   // Sold: the invoice that made the document
    int voucher = 0;   // Vouchered
    Money unitCost{};  // Written by a save: the produced goods' unit cost
    QString error{};
    bool ok() const { return result == Result::Written; }
};
// Whether a stored document may be changed or deleted here (Written when it may).
Outcome editable(QSqlDatabase db, int code);
// Stores the document after check(); document.code takes the stored number.
Outcome save(QSqlDatabase db, Document &document);
Outcome remove(QSqlDatabase db, int code);

}
