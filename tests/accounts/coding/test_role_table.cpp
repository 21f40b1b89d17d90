// The role table of the automatic voucher: its two lists, saving a row, accounts that name
// nothing, the seed and setcoding on the real database; the window offscreen.
#include "accounts/coding/Frm_koding.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

using namespace kdtest;

namespace {

class RoleTable : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        run("DELETE FROM coding");
        run("SELECT codinginsert()");
        generalCode = add(Ko{.cod = 9301, .name = "صندوق کل", .gko = 1, .noa = "0", .mah = 0});
        subCode = add(Moe{.coko = generalCode, .como = 77, .sharh = "صندوق معين"});
    }
    void run(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << " " << q.lastError().text().toStdString();
        return q.value(0);
    }
    static QList<int> codes(const QList<RoleRow> &rows)
    {
        QList<int> out;
        for (const RoleRow &r : rows)
            out << r.code;
        return out;
    }
    int generalCode = 0, subCode = 0;
};

}

TEST_F(RoleTable, SeedListsAndSetCoding)
{
    // A fresh seed leaves every subsidiary empty; the seed run again adds nothing and keeps edits.
    EXPECT_TRUE(value("SELECT setcoding(2, 3)").isNull());
    EXPECT_EQ(value("SELECT setcoding(1, 3)").toInt(), 3);
    EXPECT_TRUE(value("SELECT setcoding(3, 3)").isNull());
    EXPECT_TRUE(value("SELECT setcoding(1, 40)").isNull());
    run("UPDATE coding SET sharh = 'ويرايش' WHERE code = 1");
    run("SELECT codinginsert()");
    EXPECT_EQ(value("SELECT count(*) FROM coding").toInt(), 19);
    EXPECT_EQ(value("SELECT sharh FROM coding WHERE code = 1").toString(), "ويرايش");
    EXPECT_EQ(value("SELECT sharh_m FROM coding WHERE code = 3").toString(), " معين درآمد فروش");

    TFrm_koding c;
    c.load();
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 17, 18, 19};
    QList<int> general = all, subsidiary = all;
    general.removeAll(5);
    subsidiary.removeAll(3);
    EXPECT_EQ(codes(c.rows(TFrm_koding::General)), general);
    EXPECT_EQ(codes(c.rows(TFrm_koding::Subsidiary)), subsidiary);
}

TEST_F(RoleTable, SavingARowByNumberOrNameAndAccountsThatNameNothing)
{
    run(QStringLiteral("UPDATE coding SET cod = %1 WHERE code = 2").arg(generalCode));
    TFrm_koding c;
    const int events = value("SELECT count(*) FROM event WHERE eventcode = 185").toInt();
    c.FormShow();
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 185").toInt(), events + 1);
    // Role 2 shows its general account; role 1's seeded general code 1 may name nothing.
    const RoleRow &two = c.rows(TFrm_koding::General)[1];
    EXPECT_EQ(two.number, "9301");
    EXPECT_EQ(two.name, "صندوق کل");

    // The subsidiary of role 1 chosen by its number, role 2's by its name, then saved.
    c.setAccountNumber(TFrm_koding::Subsidiary, 0, "77");
    c.setCaption(TFrm_koding::Subsidiary, 0, "صندوق اصلي");
    ASSERT_TRUE(c.saveRow(TFrm_koding::Subsidiary, 0));
    c.setAccountName(TFrm_koding::Subsidiary, 1, "صندوق معين");
    ASSERT_TRUE(c.saveRow(TFrm_koding::Subsidiary, 1));
    EXPECT_EQ(value("SELECT cod_m FROM coding WHERE code = 1").toInt(), subCode);
    EXPECT_EQ(value("SELECT sharh_m FROM coding WHERE code = 1").toString(), "صندوق اصلي");
    EXPECT_EQ(value("SELECT setcoding(2, 2)").toInt(), subCode);

    // A number that names no account is stored as 0; a deleted general account shows empty and
    // is stored as 0 when its row is saved.
    c.setAccountNumber(TFrm_koding::Subsidiary, 1, "999999");
    ASSERT_TRUE(c.saveRow(TFrm_koding::Subsidiary, 1));
    EXPECT_EQ(value("SELECT cod_m FROM coding WHERE code = 2").toInt(), 0);
    run(QStringLiteral("DELETE FROM ko WHERE code = %1").arg(generalCode));
    c.load();
    EXPECT_TRUE(c.rows(TFrm_koding::General)[1].number.isEmpty());
    EXPECT_EQ(c.rows(TFrm_koding::General)[1].account, generalCode);
    c.setAccountNumber(TFrm_koding::General, 1, c.rows(TFrm_koding::General)[1].number);
    ASSERT_TRUE(c.saveRow(TFrm_koding::General, 1));
    EXPECT_EQ(value("SELECT cod FROM coding WHERE code = 2").toInt(), 0);
}

TEST_F(RoleTable, TheWindowSavesOnLeavingACell)
{
    TFrm_koding c;
    TFrm_kodingForm view(c);
    view.show();
    QTableWidget *grid = view.grids[TFrm_koding::Subsidiary];
    ASSERT_EQ(grid->rowCount(), 15);
    EXPECT_EQ(view.counts[TFrm_koding::General]->text(), "15");
    grid->item(0, 2)->setText("77");
    EXPECT_EQ(value("SELECT cod_m FROM coding WHERE code = 1").toInt(), subCode);
    EXPECT_EQ(grid->item(0, 3)->text(), "صندوق معين");
    // The name cell's drop-down offers the subsidiaries by name; choosing one stores its code.
    grid->setCurrentCell(1, 3);
    grid->editItem(grid->item(1, 3));
    auto *box = grid->findChild<QComboBox *>(QStringLiteral("AccountLookup"));
    ASSERT_NE(box, nullptr);
    const int at = box->findText(QStringLiteral("صندوق معين"));
    ASSERT_GE(at, 0);
    box->setCurrentIndex(at);
    grid->setCurrentCell(2, 3);
    EXPECT_EQ(value("SELECT cod_m FROM coding WHERE code = 2").toInt(), subCode);
    EXPECT_EQ(grid->item(1, 2)->text(), "77");
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/role_table.png")));
    view.reject();
}
