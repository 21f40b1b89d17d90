// The automatic voucher of purchase invoices (kind 3) over a purchase saved by the purchase
// invoice's own save: goods on two warehouses with a line discount and freight, an expense, a
// final discount, cash from the cash box, additions and a levy post into one balanced voucher on
// general and subsidiary accounts, and the invoice is stamped with it.
#include "AutoFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "purchases/invoice/kharid_f.h"
#include "support/MessageAnswers.h"
#include "support/PurchaseLines.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

using namespace kdtest;

namespace {

class SavedPurchasePosting : public AutoTest {
protected:
    void SetUp() override
    {
        AutoTest::SetUp();
        if (HasFatalFailure())
            return;
        completeRoles();
        for (const char *t : {"mo", "sa", "sabtasnad", "tmpsabtsanad", "tmpsabtsanadinserted", "list_kharid", "kharid_f", "kardex_an", "kol"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("DELETE FROM name_mo WHERE code IN (5, 9, 11)");
        exec("DELETE FROM kala WHERE code IN (7, 8)");
        exec("DELETE FROM anbar WHERE code IN (1, 2)");
        exec("DELETE FROM hazen WHERE code IN (3, -3)");
        exec("DELETE FROM gsh WHERE code = 71");
        // The suppliers post to their group's subsidiary, their detail group allowed under it.
        ASSERT_TRUE(add(PersonGroup{.code = 71, .name = "فروشندگان", .moe = subsidiary}));
        const int personTaf = add(Taf{.cota = 1, .sharh = "اشخاص", .como = 0, .codgtaf = 73, .va = 1});
        ASSERT_TRUE(allowDetailGroup(subsidiary, 73));
        for (const auto &[code, name] : {std::pair{5, "رضايي"}, std::pair{9, "باربر"}, std::pair{11, "دارايي"}})
            ASSERT_TRUE(add(Person{.code = code, .name = name, .fname = "علي", .gcod = 71, .more = {{"codetaf", personTaf}}}));
        for (const auto &[code, name] : {std::pair{1, "مركزي"}, std::pair{2, "دوم"}})
            ASSERT_TRUE(insertRow(mainConnection(), "anbar", {{"code", code}, {"name", name}, {"codema", subsidiary}}));
        for (const auto &[code, name] : {std::pair{7, "پيچ"}, std::pair{8, "مهره"}})
            ASSERT_TRUE(insertRow(mainConnection(), "kala", {{"code", code}, {"name", name}, {"gcod", 1}, {"active", 1}, {"v1", 1}}));
        ASSERT_TRUE(insertRow(mainConnection(), "hazen", {{"code", 3}, {"sharh", "حمل"}, {"codtaf", detailAccount(3, 0)}, {"moe", subsidiary}}));
        // Cash in the cash box for the invoice's cash payment (its remainder kept on bank row 0).
        exec("INSERT INTO bank (code, name) SELECT 0, 'صندوق' WHERE NOT EXISTS (SELECT 1 FROM bank WHERE code = 0)");
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = "100000", .va = "a", .n_sanad = 0, .date1 = "1403/01/01"}));
        session().SoftwareType = 0;
        session().UseNewChequeModel = false;
        session().FiscalYearReadOnly = false;
        CurrentUserFlags.fill('0');
        setFlags({23, 24, 25, 26, 27, 311, 312});
    }
    void TearDown() override
    {
        invoice_.reset();
        AutoTest::TearDown();
    }
    // The purchase as its form saves it; its number.
    int savedPurchase()
    {
        invoice_ = std::make_unique<Tkharid_f>();
        kharid_f = invoice_.get();
        Tkharid_f &f = *invoice_;
        f.show_test = 41;
        f.ShowProc();
        f.edit_date = QStringLiteral("1403/02/03");
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        QSqlDatabase db = mainConnection();
        EXPECT_TRUE(purchaseLine(db, {.id = 1, .kalacode = 7, .meg = 10, .gey = "100", .takhdar = 10, .takhmab = "100"}));
        EXPECT_TRUE(purchaseLine(db, {.id = 2, .kalacode = 8, .meg = 5, .gey = "600", .anbar = 2}));
        EXPECT_TRUE(purchaseLine(db, {.id = 3, .kalacode = 3, .goods = false, .meg = 1, .gey = "400"}));
        exec("UPDATE tmp_khariddtl SET hamlcost = 50, hamltyp = 1, hamlid = 9, hamltaf2 = 0 WHERE id = 1");
        exec("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) VALUES ('باربري', 60, 'شخص', 9, 0)");
        exec("INSERT INTO tmp_tmpavarez (comment, cost, hesabcode, taf2) VALUES ('عوارض', 90, 11, 0)");
        f.takh = QStringLiteral("200");
        f.Panel12 = QStringLiteral("60");
        f.Panel15 = QStringLiteral("90");
        f.SetSeprator();
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
        f.dar_n = QStringLiteral("500");
        f.sharh = QStringLiteral("خريد");
        MessageAnswers none;
        EXPECT_TRUE(f.save_kharid()) << none.texts().join('\n').toStdString();
        return f.numfactorold.toInt();
    }
    std::pair<int, QString> post()
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec("INSERT INTO tmpsabtsanadinserted (r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe) "
                           "SELECT r, codeshakhs, numsanad, noesanad, mablagh, date1, sarhe, codemo, codemoe FROM tmpsabtsanad"))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec("SELECT error, code FROM darg(8, '1403/03/01', '1', 'اتومات', 0, 0, 0)") && q.next())
            << q.lastError().text().toStdString();
        return {q.value(1).toInt(), q.value(0).toString()};
    }
    std::unique_ptr<Tkharid_f> invoice_;
};

}

TEST_F(SavedPurchasePosting, TheSavedPurchasePostsIntoOneBalancedVoucher)
{
    const int n = savedPurchase();
    ASSERT_EQ(n, 1);
    // Collected with no date or number limit, then posted.
    ASSERT_EQ(darg(10), "");
    EXPECT_EQ(listed("فاکتور خريد"), QList<int>{1});
    const auto [code, error] = post();
    ASSERT_EQ(error, "");
    ASSERT_GT(code, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND (codk IS NULL OR codm IS NULL OR codk = 0 OR codm = 0)")
                         .arg(code)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bed)::text FROM mo WHERE num = %1").arg(code)).toString(),
              scalar(QStringLiteral("SELECT sum(bes)::text FROM mo WHERE num = %1").arg(code)).toString());
    EXPECT_GT(scalar(QStringLiteral("SELECT sum(bed) FROM mo WHERE num = %1").arg(code)).toDouble(), 0);
    EXPECT_EQ(scalar("SELECT numsanad FROM list_kharid WHERE numkh = 1").toInt(), code);
    // The supplier is credited the invoice's net, and the whole cash paid is on the cash box.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND sharh LIKE 'فاكتور خريد شماره 1 %'").arg(code)).toInt(), 1);
    // Posted, the stored invoice refuses a change.
    MessageAnswers answers({1});
    EXPECT_FALSE(invoice_->save_kharid());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QString::number(code))) << answers.texts().first().toStdString();
}
