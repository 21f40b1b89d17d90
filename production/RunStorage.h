// The one writer of production runs: the run row in tole, its stock rows in kardex_an (the product
// in, kind 'T'; the raw materials out, kind 't'; party -11), its ledger lines in kol (va 'T',
// n_sanad = the run) and, for the run form only, its second-unit rows in kartex. Raw materials
// cost their running average from the connection's own recount (updatekardex mode '6' into
// tmp_kardex_result). Every store and remove is one transaction; production at sale writes inside
// the invoice's transaction and posting scope.
//   RunStorage::Run run{.date = "1403/02/01", .formula = 4, .quantity = 3, .productWarehouse = 1};
//   RunStorage::compute(db, run);                   // materials and wages from the formula
//   const RunStorage::Outcome out = RunStorage::store(db, run, refuseShortage);
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Postings {
class Scope;
}

namespace RunStorage {

// One raw material of a run.
struct MaterialRow {
    int goods = 0;
    double quantity = 0;    // main unit
    double quantity2 = 0;   // second unit
    Money unitCost{};
    Money amount{};
    double stockBefore = 0;
    double stockAfter = 0;
    int warehouse = 0;
};
// One wage of a run: the person's claim for the work.
struct WageRow {
    int person = 0;
    Money amount{};
    QString comment{};
};

// A run as its editor holds it.
struct Run {
    int code = 0;   // 0: a new run
    QString date{};
    int formula = 0;
    double quantity = 0;
    double quantity2 = 0;
    QString sharh{};
    int productWarehouse = 0;
    int materialsWarehouse = 0;   // above 0: every material is taken from it
    QList<MaterialRow> materials{};
    QList<WageRow> wages{};
};

// The materials and wages of `run.formula` for `run.quantity` at `run.date`, costed (the run's own
// rows when run.code names a stored run). False with the server's text on a failure.
bool compute(QSqlDatabase db, Run &run, QString *error = nullptr);
// The unit cost, amount and stock of one material row at `date`.
bool recost(QSqlDatabase db, MaterialRow &row, const QString &date, int runCode = 0, QString *error = nullptr);
// The material rows of a stored run as its stock rows hold them.
bool loadRunMaterials(QSqlDatabase db, int runCode, QList<MaterialRow> &rows, QString *error = nullptr);
// The run's total cost (materials and wages) and the cost of one unit, three decimals.
Money totalCost(const Run &run);
Money unitCost(const Run &run);

enum class Result {
    Written,
    ReadOnly,   // a read-only year: nothing written, nothing told
    Sold,       // produced by a sales invoice (invoice)
    Vouchered,  // in an accounting voucher (voucher)
    Short,      // a material would go below zero (goodsName)
    Missing,    // the run is not stored (any more)
    Failed      // error
};
struct Outcome {
    Result result = Result::Failed;
    int code = 0;
    int invoice = 0;
    int voucher = 0;
    QString goodsName{};
    QString error{};
    bool ok() const { return result == Result::Written; }
};

// Stores the run as the run form does: costs again under the materials' stock-card locks, and,
// with refuseShortage, refuses a material whose stock would go below zero as the card stands
// then. run.code takes the stored code.
Outcome store(QSqlDatabase db, Run &run, bool refuseShortage);
// Removes a stored run of the run form with all it posted.
Outcome remove(QSqlDatabase db, int runCode);
// Whether a stored run may be changed by the run form (Written when it may).
Outcome editable(QSqlDatabase db, int runCode);

// The goods of the stored runs of an invoice, and their stock columns recounted: for the delete
// of the invoice, whose procedure removes its runs.
bool saleRunGoods(QSqlDatabase db, int invoice, QList<int> &goods, QString *error = nullptr);
bool recountGoods(QSqlDatabase db, const QList<int> &goods, QString *error = nullptr);
// After the commit of a delete: the run counter back to the largest stored run.
void releaseFreedCodes(QSqlDatabase db = mainConnection());

// Before an invoice's procedure writes anything: the stock cards of its goods (`goodsSql`, a
// SELECT of one integer column, with `goodsBinds`) together with those its production writes (the
// products and materials of the formulas `formulasSql` selects, without binds, and the goods of
// the stored runs of `storedInvoice`), all at once in code order; production then takes its
// materials' locks while it holds them already, never in a cycle with another save. Nothing is
// locked for an invoice that produces nothing and has no stored run.
bool lockForSale(QSqlDatabase db, const QString &goodsSql, const QVariantList &goodsBinds, const QString &formulasSql,
                 int storedInvoice, QString *error = nullptr);

// Production at sale for one invoice, inside its transaction and posting scope: begin() takes
// this invoice's stored runs (locked, marked free), produce() writes one run per producing line
// reusing them in code order, finish() deletes the ones left over and recounts the stock.
class SaleRuns {
public:
    // stockDecimals: the stock columns' decimals (below 0: the program's setting).
    SaleRuns(QSqlDatabase db, Postings::Scope &scope, int invoice, int storedInvoice, QString date, int stockDecimals = -1);
    bool begin(QString *error = nullptr);
    // The run code; 0 for a quantity of 0 (nothing written), -1 on a failure.
    int produce(int formula, int goods, double quantity, int warehouse, QString *error = nullptr);
    bool finish(QString *error = nullptr);
    // The codes written, "," between them.
    QString codes() const;

private:
    QSqlDatabase db_;
    Postings::Scope &scope_;
    int invoice_ = 0, stored_ = 0;
    QString date_;
    int decimals_ = 0;
    QList<int> free_;
    QList<int> written_;
    QList<int> goods_;
};

}
