// The automatic voucher of a sales invoice saved by the invoice's own save: every row the save
// writes posts into one balanced voucher on general and subsidiary accounts, with the second
// detail each rule gives; and an invoice posted by another workstation after it was opened is
// not saved over.
#include "AutoFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "sales/invoice/factor.h"
#include "support/MessageAnswers.h"
#include "support/RichInvoice.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

using namespace kdtest;

namespace {

class SavedInvoicePosting : public AutoTest {
protected:
    void SetUp() override
    {
        AutoTest::SetUp();
        if (HasFatalFailure())
            return;
        completeRoles();
        for (const char *t : {"fact", "facto", "kardex_an", "chek", "hav_d", "dara", "bondetail", "bonmaster", "tmpsabtsanadinserted",
                              "mo", "facto_teknesiandaramad", "bank_kardkhan_report", "hesab1.form_log_user"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("DELETE FROM name_mo WHERE code BETWEEN 5 AND 11");
        exec("DELETE FROM kala WHERE code IN (1, 2)");
        exec("DELETE FROM anbar WHERE code IN (1, 2)");
        exec("DELETE FROM l_dar WHERE code = 3");
        exec("DELETE FROM hazen WHERE code IN (21, -1, -2, -4)");
        exec("DELETE FROM bank WHERE code = 1");
        exec("DELETE FROM gsh WHERE code = 71");
        ASSERT_TRUE(add(PersonGroup{.code = 71, .name = "مشتريان", .moe = subsidiary}));
        for (int code : {-1, -2, -4})
            ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", code}, {"sharh", "هزينه"}, {"codtaf", detailAccount(3, 0)},
                                                              {"moe", subsidiary}}));
        rich.personMore = [this](int) { return More{{"gcod", 71}, {"codetaf", detailAccount(1, 0)}}; };
        rich.incomeMore = {{"codtaf", detailAccount(4, 0)}, {"moe", subsidiary}};
        rich.expenseMore = {{"codtaf", detailAccount(3, 0)}, {"moe", subsidiary}};
        rich.bankMore = {{"codtaf", detailAccount(2, 0)}, {"moe", subsidiary}};
        rich.warehouseMore = {{"codema", subsidiary}};
        rich.technicianExpenseTaf2 = 61;
        rich.technicianTaf2 = 62;
        rich.incomeExpenseTaf2 = 63;
        rich.incomeTaf2 = 64;
        ASSERT_TRUE(rich.prepare(mainConnection()));

        session().SoftwareType = 0;
        TradeMenuCode = 1;
        session().UseNewChequeModel = false;
        Tfactor::NewInvoicePauseMs = 0;
        CurrentUserFlags.fill('0');
        setFlags({17, 18, 19, 20, 21, 138, 200, 255, 309, 310, 392});
        setFlag(144, true);
    }
    void TearDown() override
    {
        invoice_.reset();
        AutoTest::TearDown();
    }

    Tfactor &invoice()
    {
        invoice_.reset();
        invoice_ = std::make_unique<Tfactor>();
        invoice_->FactorCallerCode = 1;
        factor = invoice_.get();
        return *invoice_;
    }
    int savedRich()
    {
        MessageAnswers none;
        const int n = rich.save(invoice(), subsidiary);
        EXPECT_GT(n, 0) << none.texts().join('\n').toStdString();
        return n;
    }
    // Collects the sales invoices and posts them as one voucher on `db`; its code and error.
    std::pair<int, QString> post(QSqlDatabase db)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("DELETE FROM tmpsabtsanad") && q.exec("SELECT error FROM darg(9, '', '', '', 0, 0, 0)") && q.next())
            << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toString(), "");
        // The collected rows marked as posted, as the form's save copies them.
        EXPECT_TRUE(q.exec("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
                           "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad"))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec("SELECT error, code FROM darg(8, '1403/03/01', '1', 'اتومات', 0, 0, 0)") && q.next())
            << q.lastError().text().toStdString();
        return {q.value(1).toInt(), q.value(0).toString()};
    }

    RichInvoice rich;
    std::unique_ptr<Tfactor> invoice_;
};

}

TEST_F(SavedInvoicePosting, EveryRowOfTheRichInvoicePostsIntoOneBalancedVoucher)
{
    const int n = savedRich();
    ASSERT_GT(n, 0);
    // The second details the technician and the income line's expense carry.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(ezafat::text, ',' ORDER BY ezafat) FROM kol WHERE va = 'f' AND n_sanad = %1 "
                                    "AND noa = 'H'").arg(n)).toString(),
              "61,63");
    const auto [code, error] = post(mainConnection());
    ASSERT_EQ(error, "");
    ASSERT_GT(code, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM sa").toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (codk IS NULL OR codm IS NULL OR codk = 0 OR codm = 0)")
                         .arg(code)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bed)::text FROM mo WHERE num = %1").arg(code)).toString(),
              scalar(QStringLiteral("SELECT sum(bes)::text FROM mo WHERE num = %1").arg(code)).toString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT numsanad FROM fact WHERE numfact = %1").arg(n)).toInt(), code);

    // The second detail of each line: the technician's expense, the technician, the income line's
    // expense and the person who bears it (credited under the buyer's name), from their rows.
    struct Expected {
        const char *like;
        bool debit;
        const char *taf2;
    };
    const QString buyerTaf2 = scalar(QStringLiteral("SELECT COALESCE(khtaf2, 0)::text FROM fact WHERE numfact = %1").arg(n)).toString();
    const Expected expected[] = {
        {"هزينه فاکتور(%) خدمات-سرويس-%", true, "61"},   // the technician's expense
        {"هزينه تکنسين %", false, "62,64"},              // the technician, and the person bearing the expense
        {"هزينه فاکتور(%) خدمات %", true, "63"},         // the income line's expense
    };
    for (const Expected &e : expected)
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(COALESCE(taf2::text, ''), ',' ORDER BY taf2) FROM mo WHERE num = %1 AND %2 > 0 AND sharh LIKE '%3'")
                             .arg(code).arg(e.debit ? "bed" : "bes").arg(QString::fromUtf8(e.like))).toString(),
                  QString::fromUtf8(e.taf2))
            << e.like;
    // No line carries a second detail the rules do not give: the buyer's (0 here) and those above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT COALESCE(taf2, 0)::text, ',' ORDER BY COALESCE(taf2, 0)::text) FROM mo WHERE num = %1")
                         .arg(code)).toString(),
              buyerTaf2 == "0" ? QStringLiteral("0,61,62,63,64") : QStringLiteral("0,%1,61,62,63,64").arg(buyerTaf2));
}

TEST_F(SavedInvoicePosting, AnInvoicePostedByAnotherWorkstationAfterItWasOpenedIsNotSavedOver)
{
    const int n = savedRich();
    ASSERT_GT(n, 0);
    Tfactor &f = invoice();
    f.OpenFact(QString::number(n));
    ASSERT_TRUE(f.enabled(QStringLiteral("BitBtn2")));

    // The other workstation posts the invoice's voucher while this one has it open.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("posting_station"));
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("SET search_path TO ") + scalar("SELECT current_setting('search_path')").toString()));
    const auto [code, error] = post(other);
    ASSERT_EQ(error, "");
    ASSERT_GT(code, 0);
    const QString before = scalar(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) || ':' || sum(bed) FROM kol), "
                                                 "(SELECT count(*) FROM facto), (SELECT par FROM fact WHERE numfact = %1), "
                                                 "(SELECT count(*) FROM kardex_an))").arg(n)).toString();

    exec("UPDATE tmp_factordtl SET meg = 3, mabkol = 1200, khales = 1200 WHERE id = 2");
    {
        // The changed net asks whether the marketer's share follows it (it stays), then the refusal.
        MessageAnswers answers({2, 1});
        EXPECT_FALSE(f.save_fact());
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_TRUE(answers.texts().last().contains(QString::number(code))) << answers.texts().last().toStdString();
    }
    EXPECT_TRUE(f.Error);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) || ':' || sum(bed) FROM kol), "
                                    "(SELECT count(*) FROM facto), (SELECT par FROM fact WHERE numfact = %1), "
                                    "(SELECT count(*) FROM kardex_an))").arg(n)).toString(),
              before);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("posting_station"));
}
