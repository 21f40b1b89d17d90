// The goods list's price change over 100,000 listed goods (every sales level raised 10 % of the
// partial purchase price, rounded to hundreds, as one statement in its transaction), against one
// plain UPDATE ... FROM unnest of the same columns and codes in the same run; prints both and
// their ratio (goal: 1.5 or less).
//   bench_goods_price_change [runs]
#include "BenchCompany.h"
#include "goods/PriceChange.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    if (!bench::run(db, QStringLiteral("INSERT INTO kala (code, name, gcod, v1, geyk, geyck, gey, geycf, gey3, gey4, gey5) "
                                       "SELECT g, 'کالا ' || g, 1, 1, 1000 + g % 9000, 2000, 0, 0, 0, 0, 0 "
                                       "FROM generate_series(1, 120000) g"))
        || !bench::run(db, QStringLiteral("VACUUM ANALYZE kala")))
        return 1;
    // The list shows 100,000 of them.
    QList<int> codes;
    QStringList texts;
    for (int c = 1; c <= 100000; ++c) {
        codes << c;
        texts << QString::number(c);
    }
    const QString array = QStringLiteral("{") + texts.join(QLatin1Char(',')) + QLatin1Char('}');
    PriceChange::Tab tab;
    tab.setOperation(PriceChange::Operation::Increase);
    tab.setBase(PriceChange::Side::Purchase);
    tab.setTarget(PriceChange::Side::Sales);
    tab.salesTarget = 5;
    tab.percent = QStringLiteral("10");
    tab.rounding = QStringLiteral("2");
    QStringList sets;
    for (const QString &c : PriceChange::kSalesColumns)
        sets << c + QStringLiteral(" = round(k.geyk + k.geyk * 10 / 100, -2)");
    const QString plain = QStringLiteral("UPDATE kala k SET %1 FROM unnest(CAST(? AS integer[])) AS s(code) WHERE k.code = s.code")
                              .arg(sets.join(QStringLiteral(", ")));
    int changed = 0;
    const double baseline = bench::medianMs(runs, [&] { SqlRun::exec(db, plain, {array}); });
    const double timed = bench::medianMs(runs, [&] { changed = PriceChange::apply(db, tab, codes).changed; });
    std::printf("goods: 120000, listed: 100000, changed: %d\n", changed);
    std::printf("plain UPDATE ... FROM unnest: %.3f ms (median of %d)\n", baseline, runs);
    std::printf("price change:                 %.3f ms, ratio %.2f\n", timed, timed / baseline);
    return 0;
}
