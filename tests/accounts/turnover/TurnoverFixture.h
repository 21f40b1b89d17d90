// A small chart (two account groups, three general accounts with a subsidiary each, detail and
// second-level accounts) and vouchers of every kind around a period, for the turnover and the
// trial balance; an independent reading of the figures from mo and sa by literal letter lists.
#pragma once

#include "accounts/turnover/GOZHESAB.h"
#include "support/Builders.h"
#include "support/StatementFixture.h"

#include <QMap>
#include <QString>
#include <functional>
#include <string>

namespace kdtest {

class TurnoverTest : public StatementTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The period the tests limit to.
    static constexpr const char *kFrom = "1402/02/01";
    static constexpr const char *kTo = "1402/11/30";

    // Builds the chart and the vouchers of every kind.
    void fixture();

    // An account's eight sums read straight from mo and sa: `key` is "codk", "codm" or "cod".
    struct Sums {
        Money bed, bes, aval_bed, aval_bes, before_bed, before_bes, all_bed, all_bes;
        Money closing() const { return bed - bes + aval_bed - aval_bes + before_bed - before_bes; }
    };
    Sums expected(const QString &key, int code, bool dateLimit, bool beforeClosing = false);
    // Each of a row's eight sums and its closing balance against the reading; `read` gives a
    // column's amount.
    static void expectFigures(const Sums &e, const std::function<Money(const QString &)> &read, const std::string &context);

    // A window prepared (shown unseen) as the turnover or the trial balance.
    std::unique_ptr<TGOZHESAB> open(bool trialBalance);
    // A level's money column of row r.
    static Money money(const TGOZHESAB &w, turnover::Level level, int r, const QString &column);
    static Money total(const TGOZHESAB &w, turnover::Level level, const QString &column);
    static int rowOf(const TGOZHESAB &w, turnover::Level level, const QString &column, int code);

    int group1 = 0, group2 = 0;
    int k1 = 0, k2 = 0, k3 = 0;        // general accounts: k1, k2 in group 1, k3 in group 2
    int m1 = 0, m2 = 0, m3 = 0;        // a subsidiary under each
    int t1 = 0, t2 = 0;                // detail accounts
    int x1 = 0;                        // a second-level detail account under t1
    QMap<QString, int> vouchers;       // fixture vouchers by name
};

}
