// A logged-in company for the fast sales invoice: the sales invoice's company (units, warehouses,
// flags) with the persons, goods, stock, bank, income, coupon and cash box of the fixture
// invoice, a fresh controller as a driver makes it, and a snapshot of every table a save writes.
#pragma once

#include "../InvoiceFixture.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/Companions.h"
#include "sales/saving/InvoicePayments.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace kdtest {

inline const char *kFastDate = "1403/02/01";

class FastTest : public InvoiceTest {
public:
    using InvoiceTest::stored;
    // The fixture's people: buyer 5, marketer 6, courier 7, coupon issuer 9.
    static constexpr int kBuyer = 5, kMarketer = 6, kCourier = 7, kIssuer = 9, kCoupon = 41, kBank = 1, kIncome = 3;
    static constexpr int kCashBox = 103;   // the cash box's detail-2 id; its display code is 1

    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        session().UseNewChequeModel = false;
        for (const char *table : {"facto", "dara", "hav_d", "bondetail", "bonmaster", "l_dar", "taf", "taf2", "event",
                                  "tbl_lamsi_group_show", "amanat"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        sql("DELETE FROM tabaghehbandi WHERE va = '\\'");
        person(kBuyer, QStringLiteral("رضايي"));
        person(kMarketer, QStringLiteral("ويزيتور"));
        person(kCourier, QStringLiteral("پيک"));
        person(kIssuer, QStringLiteral("صادرکننده بن"));
        goods({.code = 1, .name = QStringLiteral("کالا یک"), .gey = "1500", .geyk = "1000"});
        goods({.code = 2, .name = QStringLiteral("کالا دو"), .gey = "400"});
        stock(1, 1, 10);
        stock(2, 2, 10);
        sql("UPDATE kala SET mogod = 10");
        sql("INSERT INTO l_dar (code, sharh) VALUES (3, 'خدمات')");
        sql("INSERT INTO bondetail (code, id, boncode, cost, status, sanadtype) VALUES (1, 41, 7001, 60, 0, '0'), "
            "(1, 42, 7002, 70, 0, '0')");
        sql("INSERT INTO bonmaster (id, date, company) VALUES (1, '1403/01/20', 9)");
        ASSERT_TRUE(add(Bank{.code = kBank, .name = QStringLiteral("ملت")}));
        ASSERT_TRUE(add(Taf{.code = 61, .sharh = QStringLiteral("صندوقها"), .como = 0, .codgtaf = 6, .va = 7}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = kCashBox, .cotaf2 = 1, .sharh = QStringLiteral("صندوق اصلي"), .codtaf = 61}));
        CurrentUser.Taf2coffer = false;
        CurrentUser.Taf2cofferEjbar = false;
        CurrentUser.DefCoffer = 0;
        CurrentUser.DefCofferAccess = false;
        setSetting(473, "0");
        setSetting(484, "1");
        setSetting(597, "0");
        setSetting(68, "0");
        setSetting(70, "0");
        setSetting(521, "0");
        setSetting(27, "1");
        setSetting(29, "1");
        setSetting(25, "1");
        setFlags({17, 19, 392});
    }
    void TearDown() override
    {
        fast_.reset();
        Tfactor_fast::afterNumberTaken = nullptr;
        InvoiceTest::TearDown();
    }

    // A new controller as a driver makes it (the one before is freed first).
    Tfactor_fast &fast()
    {
        fast_.reset();
        fast_ = std::make_unique<Tfactor_fast>();
        factor_fast = fast_.get();
        return *fast_;
    }
    // Made and shown: the settings, rights, the proposed number and an empty invoice.
    Tfactor_fast &shownFast()
    {
        Tfactor_fast &f = fast();
        f.FormShow();
        return f;
    }
    // The buyer and the date of the fixture.
    Tfactor_fast &withBuyer(int buyer = kBuyer)
    {
        Tfactor_fast &f = shownFast();
        f.edit_date = QString::fromLatin1(kFastDate);
        f.cod_n = QString::number(buyer);
        f.cod_nExit();
        return f;
    }
    // A goods line through the quick line, as typed: code, quantity and price.
    void quickLine(Tfactor_fast &f, int goods, const QString &quantity, const QString &price = {})
    {
        f.EDTCOD = QString::number(goods);
        f.EDTCODExit();
        f.edtmeg = quantity;
        if (!price.isEmpty())
            f.edtgey = price;
        f.btnsabtClick();
    }

    // The fixture invoice in the form: two goods lines (a line discount on the first), an income
    // line, a discount, freight with its courier, cash into cash box 1, a marketer, and the
    // settlement rows of a cheque, a transfer, a coupon and cash paid out.
    Tfactor_fast &fixtureInvoice(bool paymentPanel = true)
    {
        // The payment panel shows for a remainder left owed (read when the form is made).
        setSetting(597, paymentPanel ? "1" : "0");
        setFlag(139, true);
        setSetting(407, "1");
        CurrentUser.Taf2coffer = true;
        Tfactor_fast &f = withBuyer();
        f.openLineEditor(0);
        f.cod_k = QStringLiteral("1");
        f.cod_kExit();
        f.meg = QStringLiteral("2");
        f.Edttakhfifforosh = QStringLiteral("10");
        f.taeedClick();
        quickLine(f, 2, QStringLiteral("1"));
        // The income line as its editor writes it.
        FastTables::LineCall income = f.lastLineCall;
        income.kind = 1, income.idkey = 0, income.meg = 1, income.codekala = -kIncome, income.gey = Money::fromWhole(200);
        income.codanbar = 0, income.sharh = QStringLiteral("نصب"), income.dartakh = 0, income.mabtakh = 0;
        EXPECT_GT(f.insertLine(income), 0);
        f.man_man();
        f.takhfif = QStringLiteral("100");
        f.edtkeraye = QStringLiteral("200");
        f.edtkerayeExit();
        f.edtcodranande = QString::number(kCourier);
        f.edtcodranandeExit();
        f.ch2 = true;
        f.ch2Click();
        f.Edit5 = QString::number(kMarketer);
        f.Edit5Exit();
        f.Edit6 = QStringLiteral("80");
        f.dar_n = QStringLiteral("1,000");
        f.dar_nExit();
        f.Coffer_edt = QStringLiteral("1");
        f.Coffer_edtExit();
        const QString d = QString::fromLatin1(kFastDate);
        f.settlement()->edit_p = {
            {d, QStringLiteral("123456"), QStringLiteral("ح-1"), QStringLiteral("ملت"), QStringLiteral("مرکزی"), QStringLiteral("500"),
             QStringLiteral("ثبت نشده"), {}, {}, {}, {}, {}, {}},
            {d, QStringLiteral("777"), InvoicePayments::transferKind(), QStringLiteral("ملت"), {}, QStringLiteral("300"),
             QStringLiteral("ثبت نشده"), {}, QString::number(kBank), {}, {}, {}, {}},
            {d, QStringLiteral("7001"), InvoicePayments::couponKind(), {}, {}, QStringLiteral("60"), QString::number(kCoupon), {},
             QString::number(kIssuer), {}, {}, {}, {}},
            {d, {}, InvoicePayments::cashOutKind(), QStringLiteral("برگشت وجه"), {}, QStringLiteral("40"), {}, {}, {}, {}, {}, {}, {}}};
        f.settlement()->gam_mab1();
        return f;
    }
    // Saved through the command a person uses: F2, then the payment panel's register.
    int saveWithCourier(Tfactor_fast &f)
    {
        f.BitBtn2Click();
        EXPECT_TRUE(f.shown(QStringLiteral("pnlpar")));
        f.rbsandog = false;
        f.rbpeyk = true;
        // The saved invoice stays in the form: no new one.
        MessageAnswers keep({2});
        f.sabtClick();
        EXPECT_FALSE(f.Error);
        return f.numfactorold.toInt();
    }
    // One OK for a case that expects a message, none for one that expects none.
    static QList<int> answersFor(const QString &message) { return message.isEmpty() ? QList<int>{} : QList<int>{1}; }

    int count(const QString &where) { return value("SELECT count(*) FROM " + where).toInt(); }
    QString sum(const QString &expr) { return value("SELECT COALESCE(" + expr + ", 0)::numeric(19,4)::text").toString(); }
    // Every table the save writes, as one comparable text.
    QString snapshot()
    {
        return value("SELECT concat_ws('|', (SELECT string_agg(numfact::text, ',' ORDER BY numfact) FROM fact), "
                     "(SELECT count(*) FROM facto), (SELECT count(*) || ':' || COALESCE(sum(bed), 0) || ':' || COALESCE(sum(bes), 0) FROM kol), "
                     "(SELECT count(*) FROM kardex_an), (SELECT count(*) FROM chek), (SELECT count(*) FROM hav_d), "
                     "(SELECT count(*) FROM dara), (SELECT string_agg(status::text, ',' ORDER BY id) FROM bondetail), "
                     "(SELECT count(*) FROM event), (SELECT string_agg(mogod::text, ',' ORDER BY code) FROM kala), "
                     "(SELECT string_agg(COALESCE(sumbed, 0)::text || '/' || COALESCE(sumbes, 0)::text, ',' ORDER BY code) FROM name_mo))")
            .toString();
    }

protected:
    std::unique_ptr<Tfactor_fast> fast_;
};

}
