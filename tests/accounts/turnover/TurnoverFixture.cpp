/*
 * Builds a small ledger with known amounts and works out, with SQL of its own, the figures that
 * the turnover window should show. SetUp empties the ledger and chart tables, then a test calls
 * fixture() to fill them, and the ids and voucher numbers stay in the members for later lookups. A
 * test then opens a window with open(), finds an account's row with rowOf() and compares its
 * columns with expected() through expectFigures(). The voucher heads are in sa with their kind
 * letter in va, and the lines in mo point to them by num.
 */
#include "TurnoverFixture.h"
#include "core/db/Globals.h"
#include "core/db/SqlValues.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"

namespace kdtest {

void TurnoverTest::SetUp()
{
    StatementTest::SetUp();
    if (HasFatalFailure())
        return;
    // The fixture's vouchers are all dated inside this fiscal year.
    session().FiscalStartDate = QStringLiteral("1402/01/01");
    session().FiscalEndDate = QStringLiteral("1402/12/29");
    for (const char *t : {"sa", "mo", "kol", "dara"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    // Only the fixture's chart: every account the pages list is one the tests know.
    for (const char *t : {"ko", "moe", "taf", "taf2", "g_hesab", "rtion_gtaf_moe"})
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    allow(1479, false);
}

void TurnoverTest::TearDown()
{
    // A hook may refer to locals of the test that has just ended, also when an assertion cut it
    // short, so it goes before the base class tears down.
    clearModalHook();
    StatementTest::TearDown();
}

void TurnoverTest::fixture()
{
    // The rows below link to each other by database id, not by code, so each insert's id is kept.
    group1 = value("INSERT INTO g_hesab (code_ghesab, nam_ghesab, va_ghesab, type) VALUES (1, 'دارايي', 0, 1) RETURNING id_ghesab").toInt();
    group2 = value("INSERT INTO g_hesab (code_ghesab, nam_ghesab, va_ghesab, type) VALUES (2, 'بدهي', 0, 2) RETURNING id_ghesab").toInt();
    k1 = add(Ko{.cod = 11, .name = QStringLiteral("صندوق"), .gko = group1});
    k2 = add(Ko{.cod = 12, .name = QStringLiteral("بانک"), .gko = group1});
    k3 = add(Ko{.cod = 21, .name = QStringLiteral("سرمايه"), .gko = group2});
    m1 = add(Moe{.coko = k1, .como = 1101, .sharh = QStringLiteral("صندوق ريالي")});
    m2 = add(Moe{.coko = k2, .como = 1201, .sharh = QStringLiteral("بانک ملت")});
    m3 = add(Moe{.coko = k3, .como = 2101, .sharh = QStringLiteral("سرمايه اوليه")});
    t1 = add(Taf{.cota = 501, .sharh = QStringLiteral("پروژه الف"), .como = 0, .codgtaf = 0, .va = 0});
    t2 = add(Taf{.cota = 502, .sharh = QStringLiteral("پروژه ب"), .como = 0, .codgtaf = 0, .va = 0});
    x1 = add(Taf2{.cotaf2 = 7, .sharh = QStringLiteral("فاز يک"), .codtaf = t1});
    // A zero id means an insert gave nothing, and the vouchers must not be posted to it.
    ASSERT_TRUE(group1 && group2 && k1 && k2 && k3 && m1 && m2 && m3 && t1 && t2 && x1);
    // Posts one voucher of kind va and files its number under name. A failed assertion leaves only
    // this lambda, so the following vouchers are still posted.
    const auto v = [&](const char *name, const char *date, std::initializer_list<VoucherLine> lines, const char *va) {
        const int n = voucher(QString::fromLatin1(date), lines, QString::fromLatin1(va));
        ASSERT_GT(n, 0) << name;
        vouchers.insert(QString::fromLatin1(name), n);
    };
    // Opening final: the first account 1,000 debit and 400 credit (600 debit net).
    v("opening", "1402/01/01",
      {VoucherLine{.codk = k1, .codm = m1, .bed = 1000}, VoucherLine{.codk = k1, .codm = m1, .bes = 400},
       VoucherLine{.codk = k3, .codm = m3, .bes = 600}},
      "g");
    v("openingAuto", "1402/01/01", {VoucherLine{.codk = k2, .codm = m2, .bed = 30}, VoucherLine{.codk = k3, .codm = m3, .bes = 30}}, "i");
    // The one opening voucher dated inside the period. With the date limit, k2 has 30 + 5 = 35 as
    // its opening debit, but only this 5 counts as an opening in its whole-period sum.
    v("openingDraft", "1402/03/01", {VoucherLine{.codk = k2, .codm = m2, .bed = 5}, VoucherLine{.codk = k3, .codm = m3, .bes = 5}}, "e");
    v("openingAutoDraft", "1402/01/01", {VoucherLine{.codk = k1, .codm = m1, .bed = 3}, VoucherLine{.codk = k3, .codm = m3, .bes = 3}}, "f");
    // Before the period.
    v("before", "1402/01/31",
      {VoucherLine{.codk = k1, .codm = m1, .cod = t1, .bed = 200}, VoucherLine{.codk = k2, .codm = m2, .cod = t2, .bes = 200}}, "c");
    // Within it, of every regular kind.
    v("manual", "1402/02/01",
      {VoucherLine{.codk = k2, .codm = m2, .cod = t1, .taf2 = x1, .bed = 300}, VoucherLine{.codk = k3, .codm = m3, .cod = t1, .bes = 300}},
      "a");
    v("manualFinal", "1402/05/10", {VoucherLine{.codk = k1, .codm = m1, .cod = t2, .bed = 80}, VoucherLine{.codk = k2, .codm = m2, .bes = 80}}, "c");
    v("auto", "1402/06/15", {VoucherLine{.codk = k1, .codm = m1, .bed = 50}, VoucherLine{.codk = k2, .codm = m2, .bes = 50}}, "B");
    v("autoFinal", "1402/07/01", {VoucherLine{.codk = k3, .codm = m3, .bed = 70}, VoucherLine{.codk = k1, .codm = m1, .bes = 70}}, "h");
    // Never counted.
    v("temporary", "1402/04/01", {VoucherLine{.codk = k1, .codm = m1, .bed = 999}, VoucherLine{.codk = k2, .codm = m2, .bes = 999}}, "m");
    // Kinds d and m are in neither letter list of expected(), and their large amounts would show
    // at once in a sum.
    v("deleted", "1402/04/02", {VoucherLine{.codk = k1, .codm = m1, .bed = 777}, VoucherLine{.codk = k2, .codm = m2, .bes = 777}}, "d");
    // Closing, not final and final.
    v("closingDraft", "1402/11/30", {VoucherLine{.codk = k3, .codm = m3, .bed = 11}, VoucherLine{.codk = k2, .codm = m2, .bes = 11}}, "s");
    // Dated on kTo itself, so it also tests that the last day of the period is included.
    v("closing", "1402/11/30", {VoucherLine{.codk = k3, .codm = m3, .bed = 13}, VoucherLine{.codk = k1, .codm = m1, .bes = 13}}, "p");
    // After the period.
    v("after", "1402/12/10", {VoucherLine{.codk = k1, .codm = m1, .bed = 9}, VoucherLine{.codk = k2, .codm = m2, .bes = 9}}, "a");
}

// Takes k1 within the period as an example: debit 80 + 50 = 130, credit 70 + 13 = 83, opening 1003
// and 400, before 200 and 0. The closing balance is 47 + 603 + 200 = 850. Without the date limit
// it is 859, as the 9 of the voucher after the period joins in.
TurnoverTest::Sums TurnoverTest::expected(const QString &key, int code, bool dateLimit, bool beforeClosing)
{
    // beforeClosing drops the closing kinds s and p, which lowers k1's credit in the period from
    // 83 to 70.
    const QString regular = beforeClosing ? QStringLiteral("'a','b','B','c','h'") : QStringLiteral("'a','b','B','c','h','s','p'");
    const QString opening = QStringLiteral("'g','i','e','f'");
    const QString period = dateLimit ? QStringLiteral("m.date1 BETWEEN '%1' AND '%2'").arg(QString::fromLatin1(kFrom), QString::fromLatin1(kTo))
                                     : QStringLiteral("TRUE");
    // Without a date limit nothing counts as earlier: k1's 200 moves from the before sums into the
    // regular ones and is not counted twice.
    const QString before = dateLimit ? QStringLiteral("m.date1 < '%1'").arg(QString::fromLatin1(kFrom)) : QStringLiteral("FALSE");
    // One pass over the lines gives all eight sums. The opening pair ignores the dates, while the
    // last pair takes openings only inside the period. key goes into the text because a column
    // name cannot be bound as a parameter.
    const QString s = QStringLiteral(
                          "SELECT COALESCE(sum(m.bed) FILTER (WHERE s.va IN (%1) AND %3), 0), COALESCE(sum(m.bes) FILTER (WHERE s.va IN (%1) AND %3), 0), "
                          "COALESCE(sum(m.bed) FILTER (WHERE s.va IN (%2)), 0), COALESCE(sum(m.bes) FILTER (WHERE s.va IN (%2)), 0), "
                          "COALESCE(sum(m.bed) FILTER (WHERE s.va IN (%1) AND %4), 0), COALESCE(sum(m.bes) FILTER (WHERE s.va IN (%1) AND %4), 0), "
                          "COALESCE(sum(m.bed) FILTER (WHERE s.va IN (%1, %2) AND %3), 0), COALESCE(sum(m.bes) FILTER (WHERE s.va IN (%1, %2) AND %3), 0) "
                          "FROM mo m JOIN sa s ON s.code = m.num WHERE m.%5 = ?")
                          .arg(regular, opening, period, before, key);
    // An aggregate without GROUP BY returns one row even for an account without lines, so such an
    // account gives zeros and not an empty list.
    const QList<QVariantList> rows = rowsOf(s, {code});
    Sums out;
    if (rows.isEmpty())
        return out;
    // The order has to match the columns of the SELECT above, as the amounts are assigned by
    // position.
    Money *fields[] = {&out.bed, &out.bes, &out.aval_bed, &out.aval_bes, &out.before_bed, &out.before_bes, &out.all_bed, &out.all_bes};
    for (int i = 0; i < 8; ++i)
        *fields[i] = SqlValues::moneyOrZero(rows[0][i]);
    return out;
}

void TurnoverTest::expectFigures(const Sums &e, const std::function<Money(const QString &)> &read, const std::string &context)
{
    // Pairs each sum with the window's column name. calcbag is compared as an absolute amount, so
    // the side of the balance is not part of this check.
    const std::pair<const char *, Money> figures[] = {
        {"bed", e.bed}, {"bes", e.bes}, {"sum_bedaval", e.aval_bed}, {"sum_besaval", e.aval_bes},
        {"sum_bedbefore", e.before_bed}, {"sum_besbefore", e.before_bes}, {"sum_bedalldoreh", e.all_bed},
        {"sum_besalldoreh", e.all_bes}, {"calcbag", e.closing().abs()}};
    for (const auto &[column, want] : figures)
        EXPECT_EQ(read(QString::fromLatin1(column)).toString().toStdString(), want.toString().toStdString()) << context << " " << column;
}

std::unique_ptr<TGOZHESAB> TurnoverTest::open(bool trialBalance)
{
    auto w = std::make_unique<TGOZHESAB>();
    // Set before FormShow, so the window is prepared in the wanted mode from the start.
    w->isTarazAmayeshi = trialBalance;
    w->FormShow();
    return w;
}

Money TurnoverTest::money(const TGOZHESAB &w, turnover::Level level, int r, const QString &column)
{
    const QVariant v = w.value(level, r, column);
    // Reports a column that gives no value, which would otherwise be read on as an amount.
    EXPECT_TRUE(v.isValid()) << column.toStdString();
    return SqlValues::moneyOrZero(v);
}

Money TurnoverTest::total(const TGOZHESAB &w, turnover::Level level, const QString &column)
{
    // Adds up the rows the level holds at the moment, so a search or filter in force changes the
    // result.
    Money sum;
    for (int r = 0; r < w.rowCount(level); ++r)
        sum += money(w, level, r, column);
    return sum;
}

// Gives the first row whose column equals code, or -1, which a caller must not use as a row. For
// the code column the tests pass the database id, such as k1, not the account number 11.
int TurnoverTest::rowOf(const TGOZHESAB &w, turnover::Level level, const QString &column, int code)
{
    for (int r = 0; r < w.rowCount(level); ++r)
        if (w.value(level, r, column).toInt() == code)
            return r;
    return -1;
}

}
