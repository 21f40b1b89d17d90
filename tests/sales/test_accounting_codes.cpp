// The invoice's accounting codes: the commercial coding list and its default (the last default
// row wins), the general and subsidiary boxes with their refusals, the chart picker, and the
// buyer's own subsidiary account filled or corrected when the buyer is entered.
#include "InvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/AccountServices.h"
#include "core/db/AccountServices.h"
#include "core/ui/Pickers.h"

#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceCodes : public InvoiceTest {
protected:
    // General accounts 10 (number 1) and 11 (number 2); subsidiaries 20 (1-1), 21 (1-2), 22 (2-5);
    // person 40 of group 3 (subsidiary 21) whose detail group 5 is linked to 20 and 22.
    void chart()
    {
        for (const char *table : {"ko", "moe", "taf", "rtion_gtaf_moe", "gsh", "taf2", "coding_bazagani"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        EXPECT_TRUE(add(Ko{.code = 10, .cod = 1, .name = "دارايي"}));
        EXPECT_TRUE(add(Ko{.code = 11, .cod = 2, .name = "بدهي"}));
        EXPECT_TRUE(add(Moe{.code = 20, .coko = 10, .como = 1, .sharh = "صندوق"}));
        EXPECT_TRUE(add(Moe{.code = 21, .coko = 10, .como = 2, .sharh = "بانک"}));
        EXPECT_TRUE(add(Moe{.code = 22, .coko = 11, .como = 5, .sharh = "پرداختني"}));
        EXPECT_TRUE(add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1}));
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) VALUES (20, 5), (22, 5)");
        EXPECT_TRUE(add(PersonGroup{.code = 3, .name = "مشتريان", .moe = 21}));
        EXPECT_TRUE(add(Person{.code = 40, .name = "رضايي", .fname = "علي", .gcod = 3, .more = {{"codetaf", 60}}}));
        EXPECT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
    }
    void buyer(Tfactor &f, const QString &code)
    {
        f.cod_n = code;
        f.cod_nChange();
        f.cod_nExit();
    }
};

TEST_F(InvoiceCodes, CodingListAndItsLastDefault)
{
    chart();
    setFlag(1317);
    EXPECT_TRUE(add(AccountRole{.type = 1, .isdefault = 0, .description = "نقدی", .moien = 20, .taf1 = 0, .taf2 = 0, .more = {{"id", 1}}}));
    EXPECT_TRUE(add(AccountRole{.type = 1, .isdefault = 0, .description = "نسیه", .moien = 21, .taf1 = 0, .taf2 = 0, .more = {{"id", 2}}}));
    EXPECT_TRUE(add(AccountRole{.type = 1, .isdefault = 1, .description = "پروژه", .moien = 22, .taf1 = 60, .taf2 = 100, .more = {{"id", 3}}}));
    EXPECT_TRUE(add(AccountRole{.type = 2, .isdefault = 1, .description = "خرید", .moien = 20, .taf1 = 0, .taf2 = 0, .more = {{"id", 4}}}));
    // The schema keeps one default row per type; the list selects it wherever it stands.
    Tfactor &f = invoice();
    f.FillCodeing();
    EXPECT_TRUE(f.shown("pnlCoding"));
    EXPECT_EQ(f.cmdCodingItems, (QStringList{"نقدی", "نسیه", "پروژه"}));
    EXPECT_EQ(f.cmdCodingIndex, 2);
    EXPECT_EQ(std::tuple(f.codeKolBazargani, f.CodemoinBazargani, f.codeTaf1Bazargani, f.CodeTaf2Bazargani),
              std::tuple(11, 22, 60, 100));
    QString names;
    TAccountServices::FindKolMeinTafTaf2(11, 22, 60, 100, names);
    EXPECT_EQ(f.lbl_des_coding, names);
    EXPECT_TRUE(names.contains(QStringLiteral("پرداختني")));
    // Choosing another row takes its accounts.
    f.cmdCodingIndex = 1;
    f.cmdCodingChange();
    EXPECT_EQ(std::tuple(f.codeKolBazargani, f.CodemoinBazargani, f.codeTaf1Bazargani, f.CodeTaf2Bazargani),
              std::tuple(10, 21, 0, 0));
    // No default row: nothing selected, the fields stay as they were.
    sql("UPDATE coding_bazagani SET isdefault = 0");
    f.FillCodeing();
    EXPECT_EQ(f.cmdCodingIndex, -1);
    EXPECT_EQ(f.CodemoinBazargani, 21);
    // Without flag 1317 the strip is hidden.
    setFlag(1317, false);
    f.FillCodeing();
    EXPECT_FALSE(f.shown("pnlCoding"));
}

TEST_F(InvoiceCodes, GeneralAndSubsidiaryBoxes)
{
    chart();
    Tfactor &f = invoice();
    const struct {
        const char *name;
        const char *buyer;
        const char *kol;
        const char *moein;
        const char *message;   // empty: none
        int idkol, idmoein;
        const char *buyerAfter;
    } cases[] = {
        {"wrong general", "", "9", "", "کد کل اشتباه است", 0, 0, ""},
        {"wrong subsidiary", "", "1", "7", "کد معين اشتباه است", 0, 0, ""},
        {"the buyer may use it", "40", "2", "5", "", 11, 22, "40"},
        {"the buyer may not use it", "40", "1", "2", "کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست ", 10, 21, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.idkol = f.idmoein = 0;
        f.cod_n = QString::fromLatin1(c.buyer);
        f.edtKol = QString::fromLatin1(c.kol);
        f.edtMoein.clear();
        MessageAnswers answers(QString::fromUtf8(c.message).isEmpty() ? QList<int>{} : QList<int>{1});
        f.edtKolExit();
        if (QString::fromLatin1(c.moein).isEmpty()) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
            EXPECT_EQ(f.focused, "edtKol");
            continue;
        }
        f.edtMoein = QString::fromLatin1(c.moein);
        f.edtMoeinExit();
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(answers.texts(), message.isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(message)});
        EXPECT_EQ(std::tuple(f.idkol, f.idmoein), std::tuple(c.idkol, c.idmoein));
        EXPECT_EQ(f.cod_n, QString::fromLatin1(c.buyerAfter));
    }
    // No subsidiary digit before a general account; a new general account empties the subsidiary.
    EXPECT_FALSE(Tfactor::edtMoeinKeyPress(u'3', QStringLiteral("0")));
    EXPECT_FALSE(Tfactor::edtMoeinKeyPress(u'3', QString()));
    EXPECT_TRUE(Tfactor::edtMoeinKeyPress(u'3', QStringLiteral("1")));
    f.edtMoein = QStringLiteral("5");
    f.edtKolChange();
    EXPECT_TRUE(f.edtMoein.isEmpty());
}

TEST_F(InvoiceCodes, ChartPickerFillsTheStrip)
{
    chart();
    Tfactor &f = invoice();
    f.edtKol = QStringLiteral("2");
    QVariantMap asked;
    Pickers::registerPicker(PickKind::Account, [&](const PickRequest &r) {
        asked = r.options;
        return PickedRow{.chosen = true, .code = QStringLiteral("25"), .row = {{QStringLiteral("idmoein"), 22}}};
    });
    f.BitBtn7Click();
    Pickers::removePicker(PickKind::Account);
    EXPECT_EQ(asked.value("show_test1").toInt(), 10);
    EXPECT_EQ(asked.value("LocateCodeKol").toInt(), 2);
    EXPECT_EQ(std::tuple(f.edtKol, f.edtMoein, f.idkol, f.idmoein), std::tuple(QString("2"), QString("5"), 11, 22));
    EXPECT_FALSE(f.lbMoeinName.isEmpty());
}

TEST_F(InvoiceCodes, TheBuyersSubsidiaryAccount)
{
    chart();
    Tfactor &f = invoice();
    // An empty strip takes the buyer's group account.
    buyer(f, QStringLiteral("40"));
    EXPECT_EQ(std::tuple(f.edtKol, f.edtMoein, f.idkol, f.idmoein), std::tuple(QString("1"), QString("2"), 10, 21));
    EXPECT_EQ(f.lbMoeinName, "(12) دارايي - بانک");
    // A chosen account the buyer may use stays, with nothing said.
    f.edtKol = QStringLiteral("1");
    f.edtMoein = QStringLiteral("1");
    f.idkol = 10;
    f.idmoein = 20;
    {
        MessageAnswers answers;
        buyer(f, QStringLiteral("40"));
        EXPECT_TRUE(answers.texts().isEmpty());
        EXPECT_EQ(f.idmoein, 20);
    }
    // One the buyer may not use is replaced, said so while the strip is shown.
    f.idmoein = 21;
    f.setShown("pnl_hesabdari", true);
    MessageAnswers answers({1});
    buyer(f, QStringLiteral("40"));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                   "کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد")});
    EXPECT_EQ(std::tuple(f.edtKol, f.edtMoein, f.idkol, f.idmoein), std::tuple(QString("2"), QString("5"), 11, 22));
    // A new invoice clears the strip.
    f.test_save = true;
    f.BitBtn1Click();
    EXPECT_EQ(std::tuple(f.edtKol, f.edtMoein, f.idkol, f.idmoein), std::tuple(QString("0"), QString("0"), 0, 0));
}
