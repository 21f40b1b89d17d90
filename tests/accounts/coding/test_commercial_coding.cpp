// The commercial coding: the fixed rows of the upgrade step, the editor's one default per type,
// fixed rows, the list's tabs and deletes, and re-coding saved invoices, on the real database.
#include "accounts/coding/CommercialCoding.h"
#include "core/db/AccountServices.h"
#include "core/db/Permissions.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

class CommercialCoding : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        run("DELETE FROM coding_bazagani");
        run("DELETE FROM coding");
        run("SELECT codinginsert()");
        general = add(Ko{.cod = 9401, .name = "دارايي", .gko = 1, .noa = "0", .mah = 0});
        cash = add(Moe{.coko = general, .como = 1, .sharh = "صندوق"});
        sales = add(Moe{.coko = general, .como = 2, .sharh = "فروش"});
        run(QStringLiteral("UPDATE coding SET cod_m = %1 WHERE code = 1").arg(cash));
        CurrentUserFlags = QByteArray(2000, '1');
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
    // A new row of type `type` through the editor, as the list opens it.
    bool addRow(int type, const QString &description, int moien, bool isDefault)
    {
        TCodeing_new_edit_frm e;
        e.isNew = true;
        e.type_bazargani = type;
        e.description = description;
        e.isDefault = isDefault;
        e.codeKolBazarganimain = general;
        e.CodemoinBazarganimain = moien;
        return e.save();
    }
    int general = 0, cash = 0, sales = 0;
};

}

TEST_F(CommercialCoding, TheUpgradeStepCreatesTheFixedRowsOnce)
{
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    const int rows = value("SELECT count(*) FROM coding_bazagani").toInt();
    EXPECT_EQ(rows, 22);
    EXPECT_EQ(value("SELECT count(*) FROM coding_bazagani WHERE cannotdelete = 1 AND isdefault = 1").toInt(), 22);
    // The cash box takes role 1's subsidiary; a role without one gives 0.
    EXPECT_EQ(value("SELECT moien FROM coding_bazagani WHERE type = 11").toInt(), cash);
    EXPECT_EQ(value("SELECT moien FROM coding_bazagani WHERE type = 12").toInt(), 0);
    EXPECT_EQ(value("SELECT description FROM coding_bazagani WHERE type = 39").toString(), " بهای تمام شده کالا (معین کرایه حمل فاکتور خرید)");
    EXPECT_EQ(value("SELECT setcodingnew(2, 11)").toInt(), cash);
    EXPECT_EQ(value("SELECT setcodingnew(1, 11)").toInt(), general);
    // A row users pointed elsewhere keeps its account; a second run adds nothing.
    run(QStringLiteral("UPDATE coding_bazagani SET moien = %1 WHERE type = 12").arg(sales));
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    EXPECT_EQ(value("SELECT count(*) FROM coding_bazagani").toInt(), rows);
    EXPECT_EQ(value("SELECT moien FROM coding_bazagani WHERE type = 12").toInt(), sales);
    // A nullable column stays as it is; a NOT NULL one is made nullable; names are checked.
    run("SELECT set_null_column('coding_bazagani', 'moien', 'integer')");
    EXPECT_EQ(value("SELECT is_nullable FROM information_schema.columns WHERE table_schema = current_schema() "
                    "AND table_name = 'coding_bazagani' AND column_name = 'moien'").toString(), "YES");
    run("SELECT set_null_column('coding_bazagani', 'moien', 'integer')");
    run("SELECT set_null_column('coding_bazagani; DROP TABLE kol', 'moien', 'integer')");
    EXPECT_TRUE(value("SELECT to_regclass('kol') IS NOT NULL").toBool());
}

TEST_F(CommercialCoding, OneDefaultPerTypeAndFixedRows)
{
    ASSERT_TRUE(addRow(1, "فروش نقدي", sales, true));
    ASSERT_TRUE(addRow(1, "فروش نسيه", sales, true));
    EXPECT_EQ(value("SELECT string_agg(description || ':' || isdefault, ',' ORDER BY id) FROM coding_bazagani WHERE type = 1").toString(),
              "فروش نقدي:0,فروش نسيه:1");
    // Two rows, neither default: setcodingnew gives 0, the first row is still found.
    run("UPDATE coding_bazagani SET isdefault = 0 WHERE type = 1");
    EXPECT_EQ(value("SELECT setcodingnew(2, 1)").toInt(), 0);
    EXPECT_EQ(TAccountServices::GetCodeHesabdariWithTypeCode(1).idMoein, sales);
    // The database holds one default per type whatever writes it.
    run("UPDATE coding_bazagani SET isdefault = 1 WHERE description = 'فروش نقدي'");
    QSqlQuery q(mainConnection());
    EXPECT_FALSE(q.exec("UPDATE coding_bazagani SET isdefault = 1 WHERE description = 'فروش نسيه'"));

    // Refusals write nothing.
    {
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(addRow(2, "  ", sales, false));
        EXPECT_FALSE(addRow(2, "خريد", 0, false));
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("لطفا شرح را وارد کنید"),
                                                MessageAnswers::asShown("لطفا کدینگ را وارد کنید")}));
    }
    EXPECT_EQ(value("SELECT count(*) FROM coding_bazagani WHERE type = 2").toInt(), 0);

    // A fixed row keeps its description and default and takes no detail accounts.
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    TCodeing_new_edit_frm e;
    e.isEdit = true;
    e.type_bazargani = 6;
    e.id = value("SELECT id FROM coding_bazagani WHERE type = 11").toInt();
    e.CanNotDelete = true;
    e.description = "ديگر";
    e.isDefault = false;
    e.codeKolBazarganimain = general;
    e.CodemoinBazarganimain = sales;
    e.codeTaf1Bazarganimain = 5;
    ASSERT_TRUE(e.save());
    EXPECT_EQ(value("SELECT description || '|' || isdefault || '|' || moien || '|' || taf1 FROM coding_bazagani WHERE type = 11").toString(),
              QStringLiteral("صندوق|1|%1|0").arg(sales));
}

TEST_F(CommercialCoding, ListTabsDeletesAndRecoding)
{
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    ASSERT_TRUE(addRow(2, "خريد", sales, true));
    ASSERT_TRUE(addRow(2, "خريد ديگر", cash, false));
    TCoding_bazargani_list_frm list;
    list.FormShow();
    const QList<int> countsByTab{0, 2, 0, 0, 4, 17};
    for (int tab = 1; tab <= 6; ++tab) {
        list.setTab(tab);
        EXPECT_EQ(list.rows().size(), countsByTab[tab - 1]) << tab;
    }
    // New only on the invoice tabs and with flag 1313; the control tabs re-code nothing.
    EXPECT_FALSE(list.canNew());
    EXPECT_FALSE(list.canRecode());
    list.setTab(2);
    EXPECT_TRUE(list.canNew());
    CurrentUserFlags[1312] = '0';
    EXPECT_FALSE(list.canNew());

    // Deleting a fixed row does nothing and says nothing; another asks first.
    list.setTab(6);
    {
        MessageAnswers answers(QList<int>{});
        EXPECT_FALSE(list.deleteRow());
        EXPECT_TRUE(answers.texts().isEmpty());
    }
    list.setTab(2);
    list.setCurrentRow(1);
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(list.deleteRow());
    }
    EXPECT_EQ(list.rows().size(), 1);

    // Re-coding the purchase invoices: every header, any "خير" stops it.
    for (int n : {1, 2})
        ASSERT_TRUE(insertRow(mainConnection(), "list_kharid", {{"numkh", 500 + n}, {"codename", 5}, {"codemoein", 0}, {"numsanad", n == 1 ? 7 : 0}}));
    run(QStringLiteral("UPDATE coding_bazagani SET taf1 = 0, taf2 = 0 WHERE type = 2"));
    list.setCurrentRow(0);
    list.showRecoder = [](Tfrm_Coding_barzargani_set_factor &r) { return r.save() ? 1 : 2; };
    {
        MessageAnswers answers({1, 2});
        EXPECT_FALSE(list.recode());
        EXPECT_EQ(answers.texts().size(), 2);
    }
    EXPECT_EQ(value("SELECT count(*) FROM list_kharid WHERE codemoein = 0").toInt(), 2);
    {
        MessageAnswers answers({1, 1, 1});
        EXPECT_TRUE(list.recode());
        EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown("آیا از تغییر کدینگ فاکتورهای خرید مطمئن هستید؟"));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM list_kharid WHERE codemoein = %1 AND codetaf1 = 0 AND codetaf2 = 0").arg(sales)).toInt(), 2);
}

TEST_F(CommercialCoding, TheListWindowShowsTheFixedTab)
{
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    TCoding_bazargani_list_frm list;
    TCoding_bazargani_list_frmForm view(list);
    view.show();
    // Ctrl+6 from the list chooses the fixed tab.
    QTest::keyClick(view.grid, Qt::Key_6, Qt::ControlModifier);
    ASSERT_EQ(view.tabs->currentIndex(), 5);
    EXPECT_EQ(view.grid->rowCount(), 17);
    EXPECT_FALSE(view.btnNew->isEnabled());
    EXPECT_FALSE(view.btnRecode->isEnabled());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/commercial_coding.png")));
    view.reject();
    // With the main window maximized the list opens maximized.
    QWidget main;
    main.setObjectName("Fmain");
    main.showMaximized();
    TCoding_bazargani_list_frm again;
    TCoding_bazargani_list_frmForm maximized(again);
    maximized.show();
    EXPECT_TRUE(maximized.isMaximized());
    maximized.reject();
}

TEST_F(CommercialCoding, TheEditorOpensWithTheKeysOnItsFirstField)
{
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    // A new row: the description takes the typed text. A fixed row: its description is fixed, so
    // Space runs the accounts' choice.
    TCodeing_new_edit_frm fresh;
    fresh.isNew = true;
    fresh.type_bazargani = 1;
    TCodeing_new_edit_frmForm newView(fresh);
    newView.show();
    activate(newView);
    typeLetters(focused(), QStringLiteral("فروش کالا"));
    EXPECT_EQ(newView.edDescription->text(), QStringLiteral("فروش کالا"));
    newView.reject();

    TCodeing_new_edit_frm fixed;
    fixed.isEdit = true;
    fixed.CanNotDelete = true;
    fixed.id = value(QStringLiteral("SELECT min(id) FROM coding_bazagani WHERE cannotdelete = 1")).toInt();
    TCodeing_new_edit_frmForm fixedView(fixed);
    fixedView.show();
    activate(fixedView);
    EXPECT_EQ(focused(), fixedView.btnPick);
    fixedView.reject();
}

TEST_F(CommercialCoding, TheListKeepsTheKeysAndTheEditedRow)
{
    ASSERT_TRUE(commercialcoding::setCodingNew(mainConnection()));
    TCoding_bazargani_list_frm list;
    // The editor as a person uses it: the row gets the sales account and is saved.
    list.showEditor = [&](TCodeing_new_edit_frm &e) {
        e.codeKolBazarganimain = general;
        e.CodemoinBazarganimain = sales;
        return e.save() ? 1 : 0;
    };
    TCoding_bazargani_list_frmForm view(list);
    view.show();
    activate(view);
    // The list opens with the keys in its grid: Ctrl+6, Ctrl+Home and Down reach the second fixed
    // row, F4 edits it, and the list stays on it for the next Down.
    ASSERT_EQ(focused(), view.grid);
    press(Qt::Key_6, Qt::ControlModifier);
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_Down);
    const int second = view.grid->item(1, 0)->text().toInt();
    press(Qt::Key_F4);
    EXPECT_EQ(value(QStringLiteral("SELECT moien FROM coding_bazagani WHERE id = %1").arg(second)).toInt(), sales);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM coding_bazagani WHERE moien = %1").arg(sales)).toInt(), 1);
    EXPECT_EQ(view.grid->currentRow(), 1);
    ASSERT_TRUE(list.current());
    EXPECT_EQ(list.current()->id, second);
    EXPECT_EQ(focused(), view.grid);
    press(Qt::Key_Down);
    EXPECT_EQ(list.current()->id, view.grid->item(2, 0)->text().toInt());
    view.reject();
}
