// A company with the persons, goods, stock and bank of the fixture invoice, which carries every
// kind of row a save writes: two warehouses, a line discount, cash, an addition of each kind,
// freight, a marketer, an old-model cheque, a transfer, a coupon and cash paid out.
#pragma once

#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/Companions.h"
#include "sales/saving/InvoicePayments.h"
#include "support/RichInvoice.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kdtest {

inline const char *kDate = "1403/02/01";

// A workstation's session on `db`: this company's schema and the invoice's working tables.
inline void saleWorkstation(QSqlDatabase db, const QString &searchPath)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + searchPath));
    const QPair<const char *, QString> tables[] = {{"tmp_factordtl", FactorTables::factorDtl()},
                                                   {"tmp_tmpezafat", FactorTables::ezafat()},
                                                   {"tmp_result", FactorTables::result()},
                                                   {"tmp_delkey", FactorTables::delKey()}};
    for (const auto &[name, columns] : tables)
        EXPECT_TRUE(q.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QLatin1String(name), columns)))
            << q.lastError().text().toStdString();
}

class SavedInvoiceTest : public InvoiceTest {
public:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tfactor::NewInvoicePauseMs = 0;
        session().UseNewChequeModel = false;
        for (const char *table : {"facto", "dara", "hav_d", "bondetail", "facto_ezafatsatri", "del_facto", "bargf", "l_dar", "tabdilkala"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        person(5, QStringLiteral("رضايي"));
        person(6, QStringLiteral("ويزيتور"));
        person(7, QStringLiteral("راننده"));
        person(8, QStringLiteral("همکار"));
        person(9, QStringLiteral("صادرکننده بن"));
        goods({.code = 1, .name = QStringLiteral("کالا یک"), .gey = "1500"});
        goods({.code = 2, .name = QStringLiteral("کالا دو"), .gey = "400"});
        stock(1, 1, 10);
        stock(2, 2, 10);
        sql("INSERT INTO l_dar (code, sharh) VALUES (3, 'خدمات')");
        sql("INSERT INTO bondetail (code, id, cost, status, sanadtype) VALUES (1, 41, 60, 0, '0')");
        sql("DELETE FROM bonmaster");
        sql("INSERT INTO bonmaster (id, date, company) VALUES (1, '1403/01/20', 9)");
        ASSERT_TRUE(add(Bank{.code = 1, .name = QStringLiteral("ملت")}));
    }

    // The fixture invoice: two warehouses, a line discount, cash, an addition of each kind,
    // freight, a marketer, an old-model cheque, a transfer, a coupon and cash paid out.
    Tfactor &fixtureInvoice()
    {
        Tfactor &f = headerOnly();
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .takhdar = 10, .anbar = 1});
        line({.id = 2, .kalacode = 2, .comment = QStringLiteral("کالا دو"), .meg = 1, .gey = "400", .anbar = 2});
        sql("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, id_radif) VALUES "
            "('بسته بندی', 100, 'درآمد', 3, 0), ('سهم همکار', 50, 'شخص', 8, 0)");
        RichInvoice{}.fillHeader(f);
        return f;
    }

    // The user may change and delete saved invoices (flags 21, 392) and holds none open.
    void editingUser()
    {
        setFlags({21, 392});
        sql("DELETE FROM hesab1.form_log_user");
    }

    // The fixture invoice saved; its number.
    int savedFixture()
    {
        Tfactor &f = fixtureInvoice();
        MessageAnswers none;
        EXPECT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
        return f.numfactor.toInt();
    }

    // A fresh form opening invoice n.
    Tfactor &opened(int n)
    {
        Tfactor &f = invoice();
        f.OpenFact(QString::number(n));
        return f;
    }

    // An invoice with only its header: the date, the account and buyer 5.
    Tfactor &headerOnly()
    {
        Tfactor &f = invoice();
        f.edit_date = QString::fromLatin1(kDate);
        f.cod_n = QStringLiteral("5");
        f.cod_nChange();
        f.cod_nExit();
        f.idmoein = 1;   // the account chosen after the buyer
        return f;
    }

    int count(const QString &where) { return value("SELECT count(*) FROM " + where).toInt(); }
    QString sum(const QString &expr) { return value("SELECT COALESCE(" + expr + ", 0)::numeric(19,4)::text").toString(); }
    // Every table the save writes, as one comparable text.
    QString snapshot()
    {
        return value("SELECT concat_ws('|', (SELECT count(*) FROM fact), (SELECT count(*) FROM facto), "
                     "(SELECT count(*) || ':' || COALESCE(sum(bed), 0) FROM kol), (SELECT count(*) FROM kardex_an), "
                     "(SELECT count(*) FROM chek), (SELECT count(*) FROM hav_d), (SELECT count(*) FROM dara), "
                     "(SELECT string_agg(status::text, ',') FROM bondetail), (SELECT count(*) FROM facto_ezafatsatri), "
                     "(SELECT string_agg(mogod::text, ',' ORDER BY code) FROM kala))")
            .toString();
    }
};

}
