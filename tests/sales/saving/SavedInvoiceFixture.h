// A company with the persons, goods, stock and bank of the fixture invoice, which carries every
// kind of row a save writes: two warehouses, a line discount, cash, an addition of each kind,
// freight, a marketer, an old-model cheque, a transfer, a coupon and cash paid out.
#pragma once

#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "sales/invoice/StandIns.h"
#include "sales/saving/InvoicePayments.h"

namespace kdtest {

inline const char *kDate = "1403/02/01";

class SavedInvoiceTest : public InvoiceTest {
public:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tfactor::NewInvoicePauseMs = 0;
        UseNewChequeModel = false;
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
        f.avarez = QStringLiteral("150");
        f.edtkeraye = QStringLiteral("200");
        f.edtcodranande = QStringLiteral("7");
        f.ch2 = true;
        f.ch2Click();
        f.Edit5 = QStringLiteral("6");
        f.Edit6 = QStringLiteral("80");
        const QString d = QString::fromLatin1(kDate);
        f.settlement()->edit_p = {
            {d, QStringLiteral("123456"), QStringLiteral("ح-1"), QStringLiteral("ملت"), QStringLiteral("مرکزی"),
             QStringLiteral("500"), QStringLiteral("ثبت نشده"), {}, {}, {}, {}, {}},
            {d, QStringLiteral("777"), InvoicePayments::transferKind(), QStringLiteral("ملت"), {}, QStringLiteral("300"),
             QStringLiteral("ثبت نشده"), {}, QStringLiteral("1"), {}, {}, {}},
            {d, QStringLiteral("C1"), InvoicePayments::couponKind(), {}, {}, QStringLiteral("60"), QStringLiteral("41"), {},
             QStringLiteral("9"), {}, {}, {}},
            {d, {}, InvoicePayments::cashOutKind(), QStringLiteral("برگشت وجه"), {}, QStringLiteral("40"), {}, {}, {}, {}, {}, {}}};
        f.settlement()->gam_mab();
        f.m_chek = f.settlement()->m_chek;
        f.dar_n = QStringLiteral("1000");
        f.SetSeprator();
        f.test_save = false;
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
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
