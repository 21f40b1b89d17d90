// The rules of production formulas (tol, its materials ktol, its wages ktol_sh): the save's checks
// in their order, the question about a second formula of one product, the save and the delete,
// each one transaction. The formula editor asks and tells; these only answer.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace FormulaStore {

struct MaterialLine {
    int goods = 0;
    double meg = 0;    // per unit of the product, main unit
    double meg2 = 0;   // second unit; stored without its fraction
    int warehouse = 0;
};
struct PersonLine {
    int person = 0;
    Money price{};
    QString sharh{};
};
struct Formula {
    int code = 0;        // 0: a new formula
    bool copy = false;   // a copy of a stored one, stored as a new formula
    int product = 0;
    QString sharh{};
    QList<MaterialLine> materials{};
    QList<PersonLine> persons{};
};

// Why a save stops: the text to tell and where the editor puts the cursor ("product", "materials",
// "persons"; `row` from 1, `column` "goods", "meg", "warehouse", "person" or "price").
struct Refusal {
    QString message{};
    QString focus{};
    int row = 0;
    QString column{};
};
// The save's checks in order; nothing when the formula may be stored.
std::optional<Refusal> check(QSqlDatabase db, const Formula &formula);
// Whether another formula makes the same product (asked about before storing).
bool anotherForProduct(QSqlDatabase db, const Formula &formula);

struct Outcome {
    bool ok = false;
    bool readOnly = false;   // a read-only year: nothing written, nothing told
    int code = 0;
    QString error{};
};
// Stores the formula with its lines; formula.code takes the stored code.
Outcome save(QSqlDatabase db, Formula &formula);

enum class Removal { Removed, Used, Missing, ReadOnly, Failed };
// Deletes a formula no run names (runs produced at sale too), then moves the code counter back.
Removal remove(QSqlDatabase db, int code, QString *error = nullptr);

extern const QString kUsedText;

}
