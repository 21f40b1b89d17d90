// The rial stock card: restrictions and the summary panel over updatekardex's card mode, the code
// boxes' refusals, a caller's goods code, the type 94 print; the recomputation of the running
// columns in place, its edge cases, a second run, and a failure that leaves one goods item as it was.
#include "core/db/Connections.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "stock/cards/Tkard_anfForm.h"
#include "stock/cards/kard_anf.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"

#include <QDir>
#include <QHeaderView>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class RialStockCard : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"kardex_an", "kala", "anbar", "name_mo"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        ASSERT_TRUE(add(Person{.code = 40, .name = QStringLiteral("احمدي")}));
        for (int code : {1, 2, 3, 25})
            ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = 1}));
        // Goods 1: 10 bought at 100 in warehouse 1, 4 sold to 40, 3 bought in warehouse 2 at 130.
        stock({.va = "v", .codekala = 1, .megv = 10, .geyv = "100", .mabv = "1000", .numfk = 1, .date1 = "1402/01/05"});
        stock({.va = "s", .codekala = 1, .megs = 4, .codename = 40, .numfk = 21, .date1 = "1402/02/10"});
        stock({.va = "v", .codekala = 1, .codanbar = 2, .megv = 3, .geyv = "130", .mabv = "390", .numfk = 2, .date1 = "1402/03/01"});
        // Goods 25: 2.5 in stock.
        stock({.va = "v", .codekala = 25, .megv = 2.5, .geyv = "10", .mabv = "25", .numfk = 3, .date1 = "1402/01/06"});
    }
    void stock(const Stock &row) { ASSERT_TRUE(add(row)); }
};

TEST_F(RialStockCard, RestrictionsAndSummary)
{
    Tkard_anf card;
    card.FormShow();
    // No restriction: every goods item's card, no notice, no panel, boxes at "0".
    card.BitBtn1Click();
    EXPECT_EQ(card.listed.size(), 4);
    EXPECT_FALSE(card.err_lbl);
    EXPECT_FALSE(card.shown(QStringLiteral("Panel10")));
    EXPECT_EQ(card.KartexRialMeghdar, QStringLiteral("0"));
    EXPECT_EQ(card.listedRow(0).KalaTitle, QStringLiteral("کالا 1"));
    EXPECT_EQ(card.listedRow(1).PerTitle, QStringLiteral("احمدي"));

    // Only the warehouse: that warehouse's card, no client filter, no panel.
    card.chcodanbar = true;
    card.edtcodanbar = QStringLiteral("2");
    card.edtcodanbarExit();
    EXPECT_EQ(card.nameanbar, QStringLiteral("انبار شمال"));
    EXPECT_EQ(card.listed.size(), 1);
    EXPECT_TRUE(card.err_lbl);
    EXPECT_FALSE(card.Panel10);

    // Goods 1 in warehouse 2: the totals follow the warehouse as the rows do.
    card.ch1 = true;
    card.cod_k = QStringLiteral("1");
    card.cod_kExit();
    EXPECT_TRUE(card.Panel10);
    EXPECT_EQ(card.Edit3, QStringLiteral("3"));
    EXPECT_EQ(card.Edit4, QStringLiteral("390"));
    EXPECT_EQ(card.Edit5, QStringLiteral("0"));
    EXPECT_EQ(card.KartexRialMeghdar, QStringLiteral("3"));

    // Every warehouse: in 13 for 1,390, out 4 at the average, left 9.
    card.chcodanbar = false;
    card.chcodanbarClick();
    card.BitBtn1Click();
    EXPECT_EQ(card.Edit3, QStringLiteral("13"));
    EXPECT_EQ(card.Edit4, QStringLiteral("1,390"));
    EXPECT_EQ(card.Edit5, QStringLiteral("4"));
    EXPECT_EQ(card.Edit6, QStringLiteral("400"));
    EXPECT_EQ(card.KartexRialMeghdar, QStringLiteral("9"));
    EXPECT_EQ(card.KartexRialMablagh, QStringLiteral("990"));

    // A goods item without movements: the boxes show "0".
    card.cod_k = QStringLiteral("3");
    card.cod_kExit();
    EXPECT_TRUE(card.listed.isEmpty());
    EXPECT_EQ(card.Edit3, QStringLiteral("0"));
    EXPECT_EQ(card.KartexRialMablagh, QStringLiteral("0"));

    // Quantities as the boxes show them.
    const struct {
        double q;
        const char *shown;
    } quantities[] = {{2.5, "2.5"}, {1.33333, "1"}, {4, "4"}, {0.125, "0.125"}, {2.6666, "3"}};
    for (const auto &c : quantities)
        EXPECT_EQ(Tkard_anf::quantityText(c.q), QString::fromLatin1(c.shown)) << c.q;
}

TEST_F(RialStockCard, RefusedInput)
{
    Tkard_anf card;
    card.FormShow();
    const struct {
        const char *what;
        std::function<void(Tkard_anf &)> act;
        const char *message;
        const char *focus;
    } cases[] = {
        {"unknown goods", [](Tkard_anf &c) { c.ch1 = true; c.cod_k = "99"; c.cod_kExit(); }, "كالايي با اين كد وجود ندارد", "cod_k"},
        {"unknown person", [](Tkard_anf &c) { c.ch3 = true; c.cod_n = "99"; c.cod_nExit(); }, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"unknown warehouse", [](Tkard_anf &c) { c.chcodanbar = true; c.edtcodanbar = "99"; c.edtcodanbarExit(); },
         "انباري با اين كد وجود ندارد", "edtcodanbar"},
        {"warehouse without code", [](Tkard_anf &c) { c.chcodanbar = true; c.edtcodanbar.clear(); c.BitBtn1Click(); },
         "لطفا کد انبار را وارد نمایید", ""},
        {"range backwards", [](Tkard_anf &c) { c.Ch2 = true; c.edit_date2 = solar::today(); c.edit_date1 = "1499/05/01"; c.edit_date2Exit(); },
         "کاربر گرامي بازه ي محدوديت صحيح نميباشد", "edit_date1"},
    };
    for (const auto &c : cases) {
        card.focused.clear();
        card.ch1 = card.ch3 = card.Ch2 = card.chcodanbar = false;
        MessageAnswers answers({1});
        c.act(card);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QString::fromUtf8(c.message)})) << c.what;
        EXPECT_EQ(card.focused, QString::fromLatin1(c.focus)) << c.what;
    }
    EXPECT_TRUE(card.cod_k.isEmpty() && card.n_k.isEmpty());
    EXPECT_EQ(card.edit_date1, card.edit_date2);   // both back to today
}

// A column title cycles its sort: descending, ascending, then the procedure's order again; the
// names the card adds do not sort, and the summary keeps the procedure's order.
TEST_F(RialStockCard, ColumnTitlesSortTheRows)
{
    Tkard_anf card;
    card.FormShow();
    Tkard_anfForm view(card);
    view.show();
    card.ch1 = true;
    card.cod_k = QStringLiteral("1");
    card.cod_kExit();
    const auto order = [&] {
        QStringList dates;
        for (int i = 0; i < card.listed.size(); ++i)
            dates << card.listedRow(i).date1;
        return dates;
    };
    const QStringList procedure = {"1402/01/05", "1402/02/10", "1402/03/01"};
    ASSERT_EQ(order(), procedure);
    const QString summary = card.KartexRialMeghdar;
    auto *grid = view.findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    QHeaderView *header = grid->horizontalHeader();
    const auto clickTitle = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    };
    // "مقدار وارده" (megv: 10, 0, 3).
    clickTitle(6);
    EXPECT_EQ(order(), (QStringList{"1402/01/05", "1402/03/01", "1402/02/10"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 6);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("1402/01/05"));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KD_ARTIFACTS)));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/rial_stock_card_sorted.png"));
    clickTitle(6);
    EXPECT_EQ(order(), (QStringList{"1402/02/10", "1402/03/01", "1402/01/05"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(6);
    EXPECT_EQ(order(), procedure);
    EXPECT_FALSE(header->isSortIndicatorShown());
    // The goods name is one the card adds: its title sorts nothing.
    clickTitle(1);
    EXPECT_EQ(order(), procedure);
    // Ctrl on the date's title adds it as the second key after "مقدار وارده" descending.
    clickTitle(1);
    clickTitle(1);
    clickTitle(6);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
    ASSERT_EQ(card.sortKeys.size(), 2);
    EXPECT_EQ(card.sortKeys[1].column, "date1");
    EXPECT_EQ(order(), (QStringList{"1402/01/05", "1402/03/01", "1402/02/10"}));
    clickTitle(6);
    clickTitle(6);
    EXPECT_EQ(order(), procedure);
    // Another column starts descending; a new report keeps the sort and the summary its order.
    card.sortBy(QStringLiteral("date1"));
    EXPECT_EQ(order(), (QStringList{"1402/03/01", "1402/02/10", "1402/01/05"}));
    card.BitBtn1Click();
    EXPECT_EQ(order(), (QStringList{"1402/03/01", "1402/02/10", "1402/01/05"}));
    EXPECT_EQ(card.KartexRialMeghdar, summary);
}

TEST_F(RialStockCard, OpenedForAnInvoiceLineAndPrinted)
{
    Tkard_anf card;
    card.idkala = 25;
    card.FormShow();
    EXPECT_TRUE(card.ch1);
    EXPECT_FALSE(card.enabled(QStringLiteral("ch1")));
    EXPECT_EQ(card.cod_k, QStringLiteral("25"));
    EXPECT_EQ(card.n_k, QStringLiteral("کالا 25"));
    ASSERT_EQ(card.listed.size(), 1);
    EXPECT_EQ(card.KartexRialMeghdar, QStringLiteral("2.5"));

    // The type 94 print of what the card shows, to a PDF.
    QTemporaryDir dir;
    report::Report &r = card.cardReport();
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(dir.filePath(QStringLiteral("card.pdf")));
    ASSERT_EQ(r.printTo(p, false).status, report::PrintOutcome::Printed);
    const QString text = pdfText(dir.filePath(QStringLiteral("card.pdf")));
    for (const char *expected : {"کارتکس انبار", "کالا 25", "1402/01/06", "2.5", "نام کالا"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The window, right to left, as the user meets it.
    Tkard_anfForm view(card);
    view.show();
    view.refresh();
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/stock_card.png"));
}

// ---- the recomputation in place

struct CardRow {
    const char *va;
    int goods;
    double megv, megs;
    const char *geyv;
    const char *date;
};

class CardRecompute : public RialStockCard {
protected:
    void SetUp() override
    {
        RialStockCard::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM kardex_an");
    }
    void rows(std::initializer_list<CardRow> list)
    {
        for (const CardRow &r : list) {
            // Outgoing rows come without an incoming price.
            const QVariant price = r.megv > 0 ? QVariant(Money::parse(QString::fromLatin1(r.geyv)).value().toString()) : QVariant();
            sql("INSERT INTO kardex_an (va, codekala, codanbar, megv, megs, geyv, mabv, date1) "
                "VALUES (?, ?, 1, ?, ?, ?::numeric, ?::numeric * ?, ?)",
                {QString::fromLatin1(r.va), r.goods, r.megv, r.megs, price, price, r.megv, QString::fromLatin1(r.date)});
        }
    }
    // "va geyv/geys megb geyb mabb" per row in the card's order.
    QStringList card(int goods)
    {
        QStringList out;
        for (const QVariantList &r :
             rowsOf("SELECT va, COALESCE(geyv, geys, 0)::numeric(19,0), COALESCE(megb, 0), COALESCE(geyb, 0)::numeric(19,0), "
                    "COALESCE(mabb, 0)::numeric(19,0) FROM kardex_an "
                    "WHERE codekala = ? ORDER BY date1, lower(va) DESC, num",
                    {goods}))
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString());
        return out;
    }
};

TEST_F(CardRecompute, RunningColumnsInPlace)
{
    rows({// 1: two sales before the first purchase, then a transfer in and a sale to exactly 0.
          {"s", 1, 0, 2, "0", "1402/01/01"},
          {"s", 1, 0, 1, "0", "1402/01/02"},
          {"v", 1, 10, 0, "100", "1402/01/03"},
          {"v", 1, 5, 0, "160", "1402/01/04"},
          {"e", 1, 3, 0, "999", "1402/01/05"},
          {"s", 1, 0, 15, "0", "1402/01/06"},
          // 2: stock that goes negative keeps the average.
          {"v", 2, 2, 0, "50", "1402/01/01"},
          {"s", 2, 0, 5, "0", "1402/01/02"}});
    sql("INSERT INTO kardex_an (va, codekala, megv) VALUES ('v', NULL, 1)");
    Tkard_anf k;
    ASSERT_TRUE(k.refre());
    // The sales before any purchase take the first purchase's price; "e" takes the average; a
    // purchase keeps its own price and moves the average; at 0 the value is 0 at the last average.
    EXPECT_EQ(card(1), (QStringList{"s 100 -2 100 -200", "s 100 -3 100 -300", "v 100 7 100 700", "v 160 12 125 1500",
                                   "e 125 15 125 1875", "s 125 0 125 0"}));
    EXPECT_EQ(card(2), (QStringList{"v 50 2 50 100", "s 50 -3 50 -150"}));
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE codekala IS NULL").toInt(), 0);

    // A second run changes nothing.
    const QString before = rowsOf("SELECT string_agg(num || ':' || megb || ':' || geyb || ':' || mabb || ':' || "
                                  "COALESCE(geys, 0) || ':' || COALESCE(geyv, 0), ',' ORDER BY num) FROM kardex_an")
                               .first()
                               .first()
                               .toString();
    ASSERT_TRUE(k.refre());
    EXPECT_EQ(rowsOf("SELECT string_agg(num || ':' || megb || ':' || geyb || ':' || mabb || ':' || "
                     "COALESCE(geys, 0) || ':' || COALESCE(geyv, 0), ',' ORDER BY num) FROM kardex_an")
                  .first()
                  .first()
                  .toString(),
              before);
}

TEST_F(CardRecompute, FailureLeavesTheItemAsItWas)
{
    rows({{"v", 1, 4, 0, "100", "1402/01/01"}, {"s", 1, 0, 1, "0", "1402/01/02"},
          {"v", 2, 4, 0, "100", "1402/01/01"}, {"s", 2, 0, 1, "0", "1402/01/02"},
          {"v", 3, 4, 0, "100", "1402/01/01"}});
    // The write of goods 2 fails on the server.
    sql("CREATE FUNCTION refuse_goods_2() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN IF NEW.codekala = 2 THEN RAISE EXCEPTION 'no write'; END IF; RETURN NEW; END$$");
    sql("CREATE TRIGGER refuse_goods_2 BEFORE UPDATE ON kardex_an FOR EACH ROW EXECUTE FUNCTION refuse_goods_2()");
    const QStringList untouched = card(2);
    MessageAnswers answers({1});
    Tkard_anf k;
    EXPECT_FALSE(k.refre());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("بازسازي کارتکس کالاي 2 انجام نشد")));
    EXPECT_EQ(card(1), (QStringList{"v 100 4 100 400", "s 100 3 100 300"}));
    EXPECT_EQ(card(2), untouched);
    EXPECT_EQ(card(3), (QStringList{"v 100 0 0 0"}));   // the walk ended before it
    sql("DROP TRIGGER refuse_goods_2 ON kardex_an");
    sql("DROP FUNCTION refuse_goods_2()");
}

}
