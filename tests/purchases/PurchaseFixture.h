// A logged-in company ready for purchase invoices: units, warehouses, the user's purchase flags,
// and builders for suppliers, goods, stored invoices and lines, a line each.
#pragma once

#include "purchases/invoice/kharid_f.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/PurchaseLines.h"
#include "support/SettingsAndFlags.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace kdtest {

struct PurchaseGoods {
    int code = 0;
    QString name{};
    Amount geyk{};
    Amount geyck{};
    double dartakhk = 0;
    QString barcode{};
    More more{};
};

class PurchaseTest : public CompanyTest {
public:
    void sql(const QString &statement, const QVariantList &values = {});
    QVariant value(const QString &statement, const QVariantList &values = {});
    void line(const PurchaseLineSpec &l);
    // A statement run as it is, unprepared (dropping a table).
    void ddl(const QString &statement);

protected:
    void SetUp() override;
    void TearDown() override;

    // A new controller as a driver makes it, prepared by ShowProc (a previous one is freed first).
    Tkharid_f &invoice(int showTest = 41);
    std::unique_ptr<Tkharid_f> invoice_;
    // The general and subsidiary accounts of the suppliers' group 1.
    int general = 0, subsidiary = 0;

    void goods(const PurchaseGoods &g);
    void supplier(int code, const QString &name);
    void stored(int numkh, int codename = 0, const QString &date = QStringLiteral("1403/01/10"));
    // The lines as "id:code:meg:mabkol:khales", in order.
    QStringList lines();
};

}
