// The account code filter over the turnover's restriction tables: ticks written at once, the
// cascade from level to level, a detail account linked to two subsidiaries, the "all" boxes, and
// the turnover limited to what was ticked.
#include "TurnoverFixture.h"
#include "accounts/turnover/FrmCodeHesabdariFilter.h"

#include <QSqlRecord>

using namespace kdtest;

namespace {

class CodeFilterTest : public TurnoverTest {
protected:
    // A detail account whose group is linked to the first and second subsidiaries.
    int linkedDetail()
    {
        const int group = add(DetailGroup{.nam_gtaf = QStringLiteral("پروژه ها")});
        EXPECT_TRUE(allowDetailGroup(m1, group) && allowDetailGroup(m2, group));
        return add(Taf{.cota = 503, .sharh = QStringLiteral("پروژه ج"), .como = 0, .codgtaf = group, .va = 0});
    }
    static QList<int> codes(const QSqlQueryModel &m)
    {
        QList<int> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.record(r).value(QStringLiteral("code")).toInt();
        return out;
    }
};

}

TEST_F(CodeFilterTest, TicksCascadeAndLinkedRows)
{
    fixture();
    const int t3 = linkedDetail();
    auto w = open(false);
    w->chFilterKol = true;
    w->chFilterKolClick();
    // Nothing ticked anywhere at first.
    for (const char *t : {"tmp_ko", "tmp_moe", "tmp_taf", "tmp_taf2"})
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1 WHERE has <> 0").arg(QString::fromLatin1(t))).toInt(), 0) << t;
    EXPECT_EQ(value("SELECT count(*) FROM tmp_taf WHERE code = ?", {t3}).toInt(), 2);

    TFrmCodeHesabdariFilter f;
    f.FormShow();
    ASSERT_EQ(f.main[0].rowCount(), 3);
    // The subsidiary list follows the general row: the first general account's own subsidiary.
    f.rowChanged(0, 0);
    EXPECT_EQ(codes(f.main[1]), QList<int>{m1});
    // The detail list follows the subsidiary: the linked detail account's row under m1.
    f.rowChanged(1, 0);
    EXPECT_EQ(codes(f.main[2]), QList<int>{t3});
    f.tick(2, false, 0);
    EXPECT_EQ(value("SELECT string_agg(codemoe::text || ':' || has::text, ',' ORDER BY codemoe) FROM tmp_taf WHERE code = ?", {t3}).toString(),
              QStringLiteral("%1:1,%2:0").arg(std::min(m1, m2)).arg(std::max(m1, m2)));
    EXPECT_EQ(codes(f.selected[2]), QList<int>{t3});
    // Ticking again from the chosen list unticks it.
    f.tick(2, true, 0);
    EXPECT_EQ(f.selected[2].rowCount(), 0);

    // "All" at the subsidiary level ticks only the current general account's subsidiaries.
    f.rowChanged(0, 1);
    f.tickAll(1, true);
    EXPECT_EQ(value("SELECT string_agg(code::text, ',') FROM tmp_moe WHERE has = 1").toString(), QString::number(m2));
    // The chosen list's box clears the level.
    f.clearSelected(1);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_moe WHERE has = 1").toInt(), 0);
    // Name search narrows the general list; the number search only moves.
    f.search[0] = QStringLiteral("بانک");
    f.searchChanged(0);
    EXPECT_EQ(codes(f.main[0]), QList<int>{k2});
    f.modeChanged(0, false);
    f.search[0] = QStringLiteral("21");
    f.searchChanged(0);
    EXPECT_EQ(f.main[0].rowCount(), 3);
    EXPECT_EQ(f.value(f.main[0], f.row[0], QStringLiteral("code")).toInt(), k3);
}

TEST_F(CodeFilterTest, TheTurnoverCountsWhatTheFilterTicked)
{
    fixture();
    auto w = open(false);
    w->tab = {0, 0, 0, 0};
    w->chFilterKol = true;
    w->chFilterKolClick();
    struct Case {
        bool ok;
        int rows;
    };
    for (const Case c : {Case{false, 3}, Case{true, 1}}) {
        sql("UPDATE tmp_ko SET has = 0");
        w->RefreshTurnover();
        w->answerSubs([&](const QString &name, QObject &sub) {
            EXPECT_EQ(name, QStringLiteral("TFrmCodeHesabdariFilter"));
            auto &f = static_cast<TFrmCodeHesabdariFilter &>(sub);
            f.FormShow();
            const int r = [&] {
                for (int i = 0; i < f.main[0].rowCount(); ++i)
                    if (f.value(f.main[0], i, QStringLiteral("code")).toInt() == k3)
                        return i;
                return -1;
            }();
            f.tick(0, false, r);
            if (c.ok)
                f.BitBtn1Click();
            return c.ok;
        });
        w->btnKolCodeClick();
        // Without OK the ticks stay in the table but the page is not refreshed.
        EXPECT_EQ(w->rowCount(turnover::General), c.rows) << c.ok;
        EXPECT_EQ(value("SELECT count(*) FROM tmp_ko WHERE has = 1").toInt(), 1);
    }
    EXPECT_EQ(w->current(turnover::General, QStringLiteral("code")).toInt(), k3);
}
