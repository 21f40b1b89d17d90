// A logged-in company ready for pro-formas: persons on two price levels, goods (one taxable),
// incomes and expenses, the pro-forma flags, and builders for working lines, stored pro-formas
// and default per-line rows, a line each.
#pragma once

#include "../InvoiceFixture.h"
#include "core/values/Money.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/list_pishf.h"
#include "sales/proforma/pishfa.h"

#include <QString>
#include <memory>

namespace kdtest {

// Messages as the box shows them.
inline QStringList shownAll(const QStringList &texts) { return MessageAnswers::asShown(texts); }

// One working line of the open pro-forma (tmp_pishlist).
struct WorkLine {
    int kalacode = 0;
    double meg1 = 1;
    Amount gey{};
    double takh = 0;
    int anbar = 1;
    QString comment{};
};
// One default per-line row kept by the settings form (kol): purchases "خ" 4, sales "ض" 1.
struct DefaultRow {
    bool sale = false;
    QString sharh{};
    Amount amount{};
    Amount percent{};
};

class ProformaTest : public InvoiceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new pro-forma form of the kind, shown (its list read), as the ribbon opens it.
    Tpishfa &form(int kind = 0);
    std::unique_ptr<Tpishfa> form_;

    // Working lines of the open entry view; the totals recomputed.
    void work(std::initializer_list<WorkLine> lines);
    // New, a person, lines, F2: the stored number (0 when refused).
    int saveNew(int person, std::initializer_list<WorkLine> lines, const QString &second = QString());
    void defaults(std::initializer_list<DefaultRow> rows);
    void income(int code, const QString &sharh, const Amount &price, int maliat = 0);
    void expense(int code, const QString &sharh, int maliat = 0);
    // The line costs of the per-line rows, by line: "1:225|2:75".
    QString lineRows();
    int count(const QString &table, const QString &where = QStringLiteral("true"));
};

}
