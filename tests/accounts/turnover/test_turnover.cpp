// The account turnover and the trial balance: the kind sets, each account's figures against an
// independent reading of mo and sa, the accountant's check in every column set, and the edge
// cases of the filters, tabs, links and account groups.
#include "TurnoverFixture.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "support/QtPrinters.h"
#include "core/db/SqlValues.h"

#include <QSqlRecord>

using namespace kdtest;
using namespace turnover;

namespace {

std::string str(Money m) { return m.toString().toStdString(); }

}

TEST(TurnoverKinds, StateOriginAndBeforeClosing)
{
    struct Case {
        int state, origin;
        bool beforeClosing;
        const char *regular, *opening;
    };
    const Case cases[] = {
        {0, 0, false, "abchsp", "gief"}, {0, 1, false, "acsp", "ge"}, {0, 2, false, "bh", "if"},
        {1, 0, false, "chp", "gi"},      {1, 1, false, "cp", "g"},     {1, 2, false, "h", "i"},
        {2, 0, false, "abs", "ef"},      {2, 1, false, "as", "e"},     {2, 2, false, "b", "f"},
        {0, 0, true, "abch", "gief"},    {0, 1, true, "ac", "ge"},     {0, 2, true, "bh", "if"},
        {1, 0, true, "ch", "gi"},        {1, 1, true, "c", "g"},       {1, 2, true, "h", "i"},
        {2, 0, true, "ab", "ef"},        {2, 1, true, "a", "e"},       {2, 2, true, "b", "f"},
    };
    for (const Case &c : cases) {
        const KindSets k = kindSets(c.state, c.origin, c.beforeClosing);
        EXPECT_EQ(k.regular, QString::fromLatin1(c.regular)) << c.state << c.origin << c.beforeClosing;
        EXPECT_EQ(k.opening, QString::fromLatin1(c.opening)) << c.state << c.origin << c.beforeClosing;
    }
    // The automatic not-final kind is stored upper case.
    EXPECT_EQ(storedLetters(QStringLiteral("ab")), QStringLiteral("{a,b,B}"));
}

// Every account's eight sums equal the independent reading, at the general, subsidiary and
// detail levels, with and without the date limit, with and without the closing vouchers.
TEST_F(TurnoverTest, FiguresEqualAnIndependentReadingOfTheLines)
{
    fixture();
    for (const bool dateLimit : {false, true})
        for (const bool beforeClosing : {false, true}) {
            auto w = open(true);
            w->rb1 = dateLimit;
            w->date1 = QString::fromLatin1(kFrom);
            w->date2 = QString::fromLatin1(kTo);
            w->chFilterExceprEkhtetamieh = beforeClosing;
            w->tab = {0, 0, 0, 0};
            w->chShowAll = true;
            w->chLinkMoeen = false;
            w->chTajmiTaf = true;
            w->RefreshTurnover();
            for (const Level level : {General, Subsidiary, Detail})
                w->refreshLevel(level);
            struct Account {
                Level level;
                const char *key;
                const char *codeColumn;
                int code;
            };
            const Account accounts[] = {{General, "codk", "code", k1}, {General, "codk", "code", k2}, {General, "codk", "code", k3},
                                        {Subsidiary, "codm", "code", m1}, {Subsidiary, "codm", "code", m2},
                                        {Subsidiary, "codm", "code", m3}, {Detail, "cod", "code", t1}, {Detail, "cod", "code", t2}};
            for (const Account &a : accounts) {
                const Sums e = expected(QString::fromLatin1(a.key), a.code, dateLimit, beforeClosing);
                const int r = rowOf(*w, a.level, QString::fromLatin1(a.codeColumn), a.code);
                ASSERT_GE(r, 0) << a.level << a.code;
                expectFigures(e, [&](const QString &column) { return money(*w, a.level, r, column); },
                              "level " + std::to_string(a.level) + " account " + std::to_string(a.code) + " dates " +
                                  std::to_string(dateLimit) + " closing " + std::to_string(beforeClosing));
                const QString nature = e.closing().isZero() ? QStringLiteral("بي حساب")
                                       : e.closing().isNegative() ? QStringLiteral("بستانکار")
                                                                  : QStringLiteral("بدهکار");
                EXPECT_EQ(w->value(a.level, r, QStringLiteral("calcmah")).toString(), nature) << a.code;
            }
        }
}

// In every column set each shown pair balances on the general page and on the subsidiary page
// with "نمايش کليه", every group ticked.
TEST_F(TurnoverTest, TheAccountantsCheckInEveryColumnSet)
{
    fixture();
    for (const bool dateLimit : {false, true}) {
        auto w = open(true);
        w->rb1 = dateLimit;
        w->date1 = QString::fromLatin1(kFrom);
        w->date2 = QString::fromLatin1(kTo);
        w->tab = {0, 0, 0, 0};
        w->chShowAll = true;
        w->RefreshTurnover();
        w->refreshLevel(Subsidiary);
        ASSERT_EQ(w->rowCount(General), 3);
        ASSERT_EQ(w->rowCount(Subsidiary), 3);
        for (int item = 0; item < 5; ++item) {
            w->rd_showColumn_tarazAmayeshi = item;
            for (const Level level : {General, Subsidiary})
                for (const ShownGroup &g : w->shownGroups(level)) {
                    EXPECT_EQ(str(total(*w, level, g.debit)), str(total(*w, level, g.credit)))
                        << "set " << item << " level " << level << " " << g.debit.toStdString() << " dates " << dateLimit;
                    // Nothing lies before the period without the limit.
                    if (dateLimit || g.group != FigureGroup::Before || item != 4) {
                        EXPECT_FALSE(total(*w, level, g.debit).isZero()) << item << g.debit.toStdString();
                    }
                }
        }
    }
}

TEST_F(TurnoverTest, ColumnSetsNameTheirSourceColumns)
{
    struct Case {
        int item;
        Level level;
        const char *columns;   // debit columns of the shown groups, in order
        const char *totalCaption;
    };
    const Case cases[] = {
        {0, General, "maneh_bedalldoreh", ""},
        {1, General, "sum_bedalldoreh maneh_bedalldoreh", "گردش"},
        {2, General, "gardesh_before_withaval_bed bed mande_bed", ""},
        {2, Detail, "gardesh_before_withaval_bed bed calcmanbed", ""},
        {3, Subsidiary, "gardesh_before_withaval_bed bed sum_gardesh_bed calcmanbed", "جمع گردش"},
        {4, General, "man_f sum_bedbefore bed calcmanbed mande_bed", "جمع گردش"},
        {4, SecondDetail, "man_bedaval sum_bedbefore bed sumbed_avalmande calcmanbed", "جمع گردش"},
    };
    for (const Case &c : cases) {
        QStringList debit;
        QString totalCaption;
        for (const ShownGroup &g : shownGroups(c.level, true, c.item)) {
            debit << g.debit;
            if (g.group == FigureGroup::Total)
                totalCaption = g.caption;
        }
        EXPECT_EQ(debit.join(QLatin1Char(' ')), QString::fromLatin1(c.columns)) << c.item << c.level;
        EXPECT_EQ(totalCaption, QString::fromUtf8(c.totalCaption)) << c.item;
    }
    QStringList turnoverLayout;
    for (const ShownGroup &g : shownGroups(General, false, 0))
        turnoverLayout << g.debit;
    EXPECT_EQ(turnoverLayout.join(QLatin1Char(' ')), QStringLiteral("gardesh_before_withaval_bed bed sum_gardesh_bed"));
}

TEST_F(TurnoverTest, OpeningAndPeriodEdgeCases)
{
    fixture();
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->RefreshTurnover();
    // No limit: nothing is before; the gross total is opening plus period.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_mobeforedoreh").toInt(), 0);
    const int r1 = rowOf(*w, General, QStringLiteral("code"), k1);
    EXPECT_EQ(str(money(*w, General, r1, QStringLiteral("sum_gardesh_bed"))),
              str(money(*w, General, r1, QStringLiteral("sum_bedaval")) + money(*w, General, r1, QStringLiteral("bed"))));
    // The 600/0 example: the opening voucher's 1,000 and 400 show as 600 debit, and the ten-column
    // total takes 600, not 1,000.
    EXPECT_EQ(str(money(*w, General, r1, QStringLiteral("man_f"))), "603");   // with the automatic draft's 3
    EXPECT_EQ(str(money(*w, General, r1, QStringLiteral("man_fbes"))), "0");

    // The date limit: a line one day before the from date counts as before, not in the period; an
    // opening voucher line counts as opening whatever its date and in the all-period sums only
    // inside the range.
    w->rb1 = true;
    w->date1 = QStringLiteral("1402/02/01");
    w->date2 = QString::fromLatin1(kTo);
    w->RefreshTurnover();
    const int t = rowOf(*w, General, QStringLiteral("code"), k1);
    EXPECT_EQ(str(money(*w, General, t, QStringLiteral("sum_bedbefore"))), "200");
    EXPECT_EQ(str(money(*w, General, t, QStringLiteral("bed"))), "130");
    const int k2row = rowOf(*w, General, QStringLiteral("code"), k2);
    EXPECT_EQ(str(money(*w, General, k2row, QStringLiteral("sum_bedaval"))), "35");
    EXPECT_EQ(str(money(*w, General, k2row, QStringLiteral("sum_bedalldoreh"))), "305");   // 300 + the draft opening of 1402/03/01

    // The number limit: regular vouchers numbered below the from number are before; opening ones
    // numbered below it stay opening only.
    w->rb1 = false;
    w->rb2 = true;
    w->Edit2 = QString::number(vouchers["manual"]);
    w->Edit3 = QString::number(vouchers["after"]);
    w->RefreshTurnover();
    const int n1 = rowOf(*w, General, QStringLiteral("code"), k1);
    EXPECT_EQ(str(money(*w, General, n1, QStringLiteral("sum_bedbefore"))), "200");
    EXPECT_EQ(str(money(*w, General, n1, QStringLiteral("sum_bedaval"))), "1003");
    EXPECT_EQ(str(money(*w, General, n1, QStringLiteral("bed"))), "139");   // 80 + 50 + 9
}

TEST_F(TurnoverTest, TabsKeepAndDropTheRightAccounts)
{
    fixture();
    // A fourth general account with lines only before the period.
    const int k4 = add(Ko{.cod = 13, .name = QStringLiteral("قبلي"), .gko = group1});
    ASSERT_GT(voucher("1402/01/20", {VoucherLine{.codk = k4, .bed = 40}, VoucherLine{.codk = k3, .bes = 40}}, "c"), 0);
    const int idle = add(Ko{.cod = 14, .name = QStringLiteral("بي گردش"), .gko = group1});
    auto w = open(false);
    w->rb1 = true;
    w->date1 = QString::fromLatin1(kFrom);
    w->date2 = QString::fromLatin1(kTo);
    w->RefreshTurnover();
    struct Case {
        int tab;
        QList<int> present, absent;
    };
    const Case cases[] = {
        {8, {k1, k2, k3}, {k4, idle}},
        {0, {k1, k2, k3, k4, idle}, {}},
        {3, {idle}, {k1, k4}},
        {4, {k4, idle}, {k1, k2, k3}},
        {7, {k1, k4}, {idle}},
    };
    for (const Case &c : cases) {
        w->tab[General] = c.tab;
        w->tabChanged(General);
        for (const int code : c.present)
            EXPECT_GE(rowOf(*w, General, QStringLiteral("code"), code), 0) << "tab " << c.tab << " account " << code;
        for (const int code : c.absent)
            EXPECT_LT(rowOf(*w, General, QStringLiteral("code"), code), 0) << "tab " << c.tab << " account " << code;
    }
    // An idle account shows zero sums and "بي حساب".
    w->tab[General] = 0;
    w->tabChanged(General);
    const int r = rowOf(*w, General, QStringLiteral("code"), idle);
    EXPECT_EQ(w->value(General, r, QStringLiteral("calcmah")).toString(), QStringLiteral("بي حساب"));
    EXPECT_EQ(str(money(*w, General, r, QStringLiteral("calcbag"))), "0");
    // Row numbers run from 1 in the result's order.
    for (int i = 0; i < w->rowCount(General); ++i)
        EXPECT_EQ(w->value(General, i, QStringLiteral("calcradif")).toInt(), i + 1);
    // Search: number followed by name.
    w->search[General] = QStringLiteral("12بان");
    w->searchChanged(General);
    ASSERT_EQ(w->rowCount(General), 1);
    EXPECT_EQ(w->current(General, QStringLiteral("code")).toInt(), k2);
}

TEST_F(TurnoverTest, LinksAndDrillDown)
{
    fixture();
    // A detail account used under two subsidiary accounts: t1 under m1 (before) and m2, m3.
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->RefreshTurnover();
    // Double click on the general page's second account: only its subsidiary accounts.
    w->row[General] = rowOf(*w, General, QStringLiteral("code"), k2);
    w->chShowAll = true;
    w->drillDown(General);
    EXPECT_EQ(w->page, Subsidiary);
    EXPECT_FALSE(w->chShowAll);
    ASSERT_EQ(w->rowCount(Subsidiary), 1);
    EXPECT_EQ(w->current(Subsidiary, QStringLiteral("code")).toInt(), m2);
    // Linked to the subsidiary: the detail accounts' lines under m2 only (t1's period line, t2's
    // line before it).
    w->drillDown(Subsidiary);
    EXPECT_EQ(w->page, Detail);
    const int d = rowOf(*w, Detail, QStringLiteral("code"), t1);
    ASSERT_GE(d, 0);
    EXPECT_EQ(w->rowCount(Detail), 2);
    EXPECT_GE(rowOf(*w, Detail, QStringLiteral("code"), t2), 0);
    EXPECT_EQ(str(money(*w, Detail, d, QStringLiteral("bed"))), "300");
    EXPECT_EQ(str(money(*w, Detail, d, QStringLiteral("bes"))), "0");
    // Unlinked and aggregated: one row for t1 holding every subsidiary's lines.
    w->chLinkMoeen = false;
    w->chTajmiTaf = true;
    w->chLinkMoeenClick();
    int rows = 0;
    for (int i = 0; i < w->rowCount(Detail); ++i)
        rows += w->value(Detail, i, QStringLiteral("code")).toInt() == t1;
    EXPECT_EQ(rows, 1);
    const int a = rowOf(*w, Detail, QStringLiteral("code"), t1);
    EXPECT_EQ(str(money(*w, Detail, a, QStringLiteral("bed"))), "500");   // 200 before + 300, no limit
    EXPECT_EQ(str(money(*w, Detail, a, QStringLiteral("bes"))), "300");
    // Unaggregated: one row per subsidiary.
    w->chTajmiTaf = false;
    w->chTajmiTafClick();
    rows = 0;
    for (int i = 0; i < w->rowCount(Detail); ++i)
        rows += w->value(Detail, i, QStringLiteral("code")).toInt() == t1;
    EXPECT_EQ(rows, 3);
    // Second-level detail under the detail row.
    w->chLinkMoeen = true;
    w->page = Subsidiary;
    w->drillDown(Subsidiary);
    w->drillDown(Detail);
    EXPECT_EQ(w->page, SecondDetail);
    ASSERT_EQ(w->rowCount(SecondDetail), 1);
    EXPECT_EQ(w->current(SecondDetail, QStringLiteral("codetaf2")).toInt(), x1);
    EXPECT_EQ(str(money(*w, SecondDetail, 0, QStringLiteral("bed"))), "300");
    // Right arrow on the last page changes nothing; Left on the general page neither.
    w->nextPage(+1);
    EXPECT_EQ(w->page, SecondDetail);
    w->page = General;
    w->nextPage(-1);
    EXPECT_EQ(w->page, General);
}

TEST_F(TurnoverTest, ASubsidiaryUnderTwoGeneralCodesShowsARowEach)
{
    fixture();
    ASSERT_GT(voucher("1402/03/03", {VoucherLine{.codk = k3, .codm = m1, .bed = 25}, VoucherLine{.codk = k1, .codm = m1, .bes = 25}}, "a"), 0);
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->chShowAll = true;
    w->RefreshTurnover();
    w->refreshLevel(Subsidiary);
    QList<int> generals;
    for (int i = 0; i < w->rowCount(Subsidiary); ++i)
        if (w->value(Subsidiary, i, QStringLiteral("code")).toInt() == m1)
            generals << w->value(Subsidiary, i, QStringLiteral("codk")).toInt();
    std::sort(generals.begin(), generals.end());
    EXPECT_EQ(generals, (QList<int>{std::min(k1, k3), std::max(k1, k3)}));
    // The opening figures are not counted twice: the page still balances.
    EXPECT_EQ(str(total(*w, Subsidiary, QStringLiteral("sum_bedaval"))), str(total(*w, Subsidiary, QStringLiteral("sum_besaval"))));
}

TEST_F(TurnoverTest, BadLimitsRefreshNothing)
{
    fixture();
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->RefreshTurnover();
    const Money before = total(*w, General, QStringLiteral("bed"));
    struct Case {
        bool dates;
        const char *from, *to, *number1, *number2, *focus;
        int boxes;   // message boxes the date check shows
    };
    const Case cases[] = {
        {true, "1402/13/40", "1402/05/01", "", "", "date1", 1},
        {true, "1402/02/01", "1399/01/01", "", "", "date2", 1},
        {false, "", "", "", "5", "Edit2", 0},
        {false, "", "", "3", "", "Edit3", 0},
    };
    for (const Case &c : cases) {
        w->focused.clear();
        w->rb1 = c.dates;
        w->rb2 = !c.dates;
        w->date1 = QString::fromLatin1(c.from);
        w->date2 = QString::fromLatin1(c.to);
        w->Edit2 = QString::fromLatin1(c.number1);
        w->Edit3 = QString::fromLatin1(c.number2);
        MessageAnswers answers(QList<int>(c.boxes, 1));
        w->RefreshTurnover();
        EXPECT_EQ(w->focused, QString::fromLatin1(c.focus));
        EXPECT_EQ(answers.seen().size(), c.boxes) << c.focus;
        EXPECT_EQ(str(total(*w, General, QStringLiteral("bed"))), str(before)) << c.focus;
    }
}

TEST_F(TurnoverTest, FlagFourteenSeventyNineShowsOnlyNotFinalVouchers)
{
    fixture();
    allow(1479, true);
    auto w = open(false);
    EXPECT_EQ(w->cmb_Certain, 2);
    EXPECT_FALSE(w->certainEnabled);
    w->tab = {0, 0, 0, 0};
    w->RefreshTurnover();
    // Not final: a, B (and the closing draft s); openings e, f.
    const int r = rowOf(*w, General, QStringLiteral("code"), k1);
    EXPECT_EQ(str(money(*w, General, r, QStringLiteral("bed"))), "59");   // 50 B + 9 a
    EXPECT_EQ(str(money(*w, General, r, QStringLiteral("sum_bedaval"))), "3");
}

TEST_F(TurnoverTest, AccountGroupsNarrowThePages)
{
    fixture();
    auto w = open(true);
    w->tab = {0, 0, 0, 0};
    w->RefreshTurnover();
    ASSERT_EQ(w->Ghesab_qry.rowCount(), 2);
    EXPECT_EQ(w->rowCount(General), 3);
    // Unticking the last group keeps the cursor on the last row and leaves group 1's accounts.
    w->tickGroup(1);
    EXPECT_EQ(w->groupRow, 1);
    EXPECT_EQ(w->rowCount(General), 2);
    EXPECT_LT(rowOf(*w, General, QStringLiteral("code"), k3), 0);
    w->refreshLevel(Subsidiary);
    w->chShowAll = true;
    w->chShowAllClick();
    EXPECT_EQ(w->rowCount(Subsidiary), 2);
    // Every group unticked empties every page.
    w->ch_AllGHesab = false;
    w->ch_AllGHesabClick();
    for (const Level l : {General, Subsidiary, Detail, SecondDetail}) {
        w->refreshLevel(l);
        EXPECT_EQ(w->rowCount(l), 0) << l;
    }
    // A group with no general account, ticked alone, shows empty pages.
    sql("INSERT INTO tmp_g_hesab VALUES (999, 9, 'خالي', 0, 0, 1)");
    w->RefreshTurnover();
    EXPECT_EQ(w->rowCount(General), 0);
}

TEST_F(TurnoverTest, TheRestrictionCountsOnlyTheChosenAccounts)
{
    fixture();
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->chFilterKol = true;
    w->chFilterKolClick();
    EXPECT_EQ(value("SELECT count(*) FROM tmp_ko WHERE has = 0").toInt(), 3);
    sql("UPDATE tmp_ko SET has = 1 WHERE code = ?", {k1});
    w->RefreshTurnover();
    ASSERT_EQ(w->rowCount(General), 1);
    EXPECT_EQ(w->current(General, QStringLiteral("code")).toInt(), k1);
    // Only k1's lines in the working tables: the subsidiary page shows m1 alone with lines.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_moteydoreh WHERE codk <> ?", {k1}).toInt(), 0);
    w->chFilterKol = false;
    w->chFilterKolClick();
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_ko') IS NOT NULL").toBool());
    EXPECT_EQ(w->rowCount(General), 3);
}

namespace {

// The tree's nodes of a level as (codes, record index).
QList<int> nodesOf(const TGOZHESAB &w, int type)
{
    QList<int> out;
    for (int r = 0; r < w.treeRows.rowCount(); ++r)
        if (w.treeRows.record(r).value(QStringLiteral("typehesab")).toInt() == type)
            out << r;
    return out;
}

Money treeMoney(const TGOZHESAB &w, int r, const QString &column)
{
    return SqlValues::moneyOrZero(w.treeRows.record(r).value(column));
}

}

TEST_F(TurnoverTest, TheTreeBalancesAndItsNodesMatchTheLines)
{
    fixture();
    for (const bool dateLimit : {false, true}) {
        auto w = open(true);
        w->rb1 = dateLimit;
        w->date1 = QString::fromLatin1(kFrom);
        w->date2 = QString::fromLatin1(kTo);
        w->treeShown = true;
        w->treeClick();
        const QList<int> generals = nodesOf(*w, 1);
        ASSERT_EQ(generals.size(), 3);
        for (int item = 0; item < 5; ++item) {
            w->rd_showColumn_tarazAmayeshi = item;
            for (const ShownGroup &g : w->shownGroups(Subsidiary)) {
                Money debit, credit;
                for (const int r : generals)
                    debit += treeMoney(*w, r, g.debit), credit += treeMoney(*w, r, g.credit);
                EXPECT_EQ(str(debit), str(credit)) << "set " << item << " " << g.debit.toStdString() << " dates " << dateLimit;
            }
        }
        for (const int r : generals) {
            const int code = w->treeRows.record(r).value(QStringLiteral("codekol")).toInt();
            const Sums e = expected(QStringLiteral("codk"), code, dateLimit);
            expectFigures(e, [&](const QString &column) { return treeMoney(*w, r, column); },
                          "tree node " + std::to_string(code) + " dates " + std::to_string(dateLimit));
        }
        // A line without a detail account counts down to its subsidiary only; the nodes of a
        // level come in number order after the level above.
        for (const int r : nodesOf(*w, 3))
            EXPECT_GT(w->treeRows.record(r).value(QStringLiteral("codetaf")).toInt(), 0);
        EXPECT_EQ(nodesOf(*w, 4).size(), 1);
        EXPECT_LT(nodesOf(*w, 1).last(), nodesOf(*w, 2).first());
    }
}

TEST_F(TurnoverTest, TheTreeCountsFinalClosingVouchersOfEveryOrigin)
{
    fixture();
    auto w = open(true);
    w->tab = {0, 0, 0, 0};
    w->cmb_automat = 2;
    w->RefreshTurnover();
    const Money pageCredit = money(*w, General, rowOf(*w, General, QStringLiteral("code"), k1), QStringLiteral("bes"));
    w->treeShown = true;
    w->treeClick();
    Money treeCredit;
    for (const int r : nodesOf(*w, 1))
        if (w->treeRows.record(r).value(QStringLiteral("codekol")).toInt() == k1)
            treeCredit = treeMoney(*w, r, QStringLiteral("bes"));
    // The automatic final voucher's 70 on both; the final closing voucher's 13 on the tree only.
    EXPECT_EQ(str(pageCredit), "70");
    EXPECT_EQ(str(treeCredit), "83");
    // An invalid date stops the build: the tree keeps what it showed.
    const int nodes = w->treeRows.rowCount();
    w->rb1 = true;
    w->date1 = QStringLiteral("1402/14/01");
    MessageAnswers answers({1});
    w->RefreshTurnover();
    EXPECT_EQ(w->focused, QStringLiteral("date1"));
    EXPECT_EQ(w->treeRows.rowCount(), nodes);
}
