// A logged-in company ready for sales invoices: units, warehouses, the user's invoice flags, and
// builders for persons, goods, stored invoices and invoice lines, a line each.
#pragma once

#include "core/db/Permissions.h"
#include "sales/invoice/factor.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace kdtest {

// One line of tmp_FactorDTL as a driver writes it.
struct LineSpec {
    int id = 1;
    int kalacode = 0;
    QString comment{};
    double meg = 1;
    Amount gey{};
    double takhdar = 0;
    Amount takhmab{};
    int anbar = 1;
    int length = 0;
    Amount garanti{};
    double visitordar = 0;
};

struct GoodsRow {
    int code = 0;
    QString name{};
    int unit = 1;           // 1 "عدد", 2 "کیلو"
    Amount gey{};
    Amount geyk{};
    QString barcode{};      // an extra barcode of the item when not empty
    More more{};
};

class InvoiceTest : public CompanyTest {
public:
    void sql(const QString &statement, const QVariantList &values = {});
    // A statement run as it is, unprepared (table and trigger definitions).
    void ddl(const QString &statement);
    QVariant value(const QString &statement, const QVariantList &values = {});

protected:
    void SetUp() override;
    void TearDown() override;

    // A new controller, as a driver makes it (a previous one is freed first).
    Tfactor &invoice();
    std::unique_ptr<Tfactor> invoice_;

    void line(const LineSpec &l);
    void goods(const GoodsRow &g);
    void person(int code, const QString &name, int gcod = 1, const More &more = {});
    void stored(int numfact, int codename = 0, const QString &date = QStringLiteral("1403/01/10"));
    void stock(int goods, int warehouse, double quantity);
    // The goods line editor as a new invoice finds it: none made yet, no goods or buyer of a
    // previous line remembered, the fiscal year open.
    void freshLineEditor();
};

}
