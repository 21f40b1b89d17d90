// What a picker is asked and what it hands back, and what the stand-in lists for a kind
// (core/ui/Pickers.h has the protocol itself).
#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// Entity kinds: 1 to 11 are the codes the shared lookups use; the program's own kinds from 100.
namespace PickKind {
enum : int {
    Person = 1,
    Goods = 2,
    Income = 3,
    Warehouse = 4,
    Expense = 5,
    GoodsOrder = 6,
    Bank = 7,
    PersonWithAddress = 11,
    Classification = 100,   // TabaghehBandi; options "tab" (0 to 64) and "caption"
    CashBox = 101,
    GoodsGroup = 102,
    PersonGroup = 103,
    Account = 104,
    Detail2 = 110,          // taf2 outside the cash boxes; options "person", "income" or "expense" (code), "float" (Boolean)
    CofferDetail2 = 111,    // taf2 of the cash boxes; option "only" (one detail-2 id, 0 for all)
    Currency = 120,         // DefineArz; code is the id
    CostCentre = 121,       // MarkazHazine; code is the user's number
    InvoiceSeries = 122,    // tbl_master kind 2; code is the id, row "number" the prefix digits
    CardTerminal = 123,     // postb; code is mid (active terminals only)
    CardReaderAccount = 124,// bank_kardkhan; code is its code, row "name" and "shobe"
    ProductionFormula = 125,// tol; the formulas window as a picker, row "product" (codk)
};
}

struct PickRequest {
    int kind = 0;
    QString search{};           // starting search (the key the user typed)
    int callerCode = 0;         // the caller's mark, for pickers that deliver into a target
    int operationType = -1;     // permission operation type (warehouses: -1 means 200)
    QVariantMap options{};      // the kind's own settings (list mode, tab, caption, ...)
    QWidget *parent = nullptr;
};

struct PickedRow {
    bool chosen = false;
    QString code{};             // as written into a code edit
    QString name{};             // as written into a name label
    QVariantMap row{};          // the chosen row's columns, by lower-case name
};

using Picker = std::function<PickedRow(const PickRequest &)>;

namespace Pickers {

// What the stand-in lists for a kind: table, code column, name expression (program text), and a
// permission condition computed when it opens (empty: every row).
struct Source {
    QString table{};
    QString codeColumn = QStringLiteral("code");
    QString nameExpression = QStringLiteral("name");
    QString caption{};
    std::function<QString(const PickRequest &)> filter{};
};
}
