// The marketers' report over 200,000 sales invoices (their share rows, settlements and 400,000
// lines) and 100,000 receipt vouchers (their cheques, cash lines, discounts and transfers):
// RefreshReport's reading (marketers::load: the nine pages as rows, their commissions, the sales
// footers and the cheque totals) against its nine plain statements run and read, in the same run,
// for no filter, one marketer, and one marketer in one month. Prints the medians and the ratios.
//   bench_marketers_report [runs]
#include "BenchCompany.h"
#include "parties/MarketersReport.h"

#include <QApplication>

namespace {

// Runs a statement and reads every value of every row.
qint64 readAll(QSqlDatabase &db, const BoundCondition &c)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.setForwardOnly(true);
    q.prepare(c.sql);
    for (const QVariant &v : c.values)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    qint64 rows = 0;
    const int width = q.record().count();
    while (q.next()) {
        for (int i = 0; i < width; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    const QString date = QStringLiteral("'1402/' || to_char(1 + g % 12, 'FM00') || '/' || to_char(1 + g % 28, 'FM00')");
    const QStringList fill{
        "INSERT INTO name_mo (code, name, fname) SELECT g, 'شخص ' || g, 'نام' FROM generate_series(1, 5000) g",
        "INSERT INTO gkala (code, name) SELECT g, 'گروه ' || g FROM generate_series(1, 10) g",
        "INSERT INTO kala (code, name, gcod) SELECT g, 'کالا ' || g, 1 + g % 10 FROM generate_series(1, 100) g",
        "INSERT INTO bank (code, name, shobe) SELECT g, 'بانک ' || g, 'شعبه' FROM generate_series(1, 20) g",
        "INSERT INTO sharh (noa, sharh) VALUES ('m', 'موجود'), ('g', 'برگشتي'), ('k', 'خرج شده'), ('v', 'در جريان وصول'), ('h', 'پاس')",
        "SET session_replication_role = replica",
        // Invoices: half with a header marketer (of 50), every one a share row, a third two.
        "INSERT INTO fact (numfact, codename, date1, mabkol, takh, par, vizitor) SELECT g, 100 + g % 4000, " + date +
            ", 1000 + g % 977, g % 50, 0, CASE WHEN g % 2 = 0 THEN 1 + g % 50 ELSE 0 END FROM generate_series(1, 200000) g",
        "INSERT INTO visitors (mastercode, status, percode, cost, comment, date1) SELECT g, 'f', 1 + (g * 7) % 50, g % 90, '', " + date +
            " FROM generate_series(1, 200000) g",
        "INSERT INTO visitors (mastercode, status, percode, cost, comment, date1) SELECT g, 'f', 1 + (g * 11) % 50, g % 70, '', " + date +
            " FROM generate_series(3, 200000, 3) g",
        "INSERT INTO kol (noa, codkol, va, n_sanad, bes, date1) SELECT 'm', 1 + g % 50, 'f', g, g % 60, " + date +
            " FROM generate_series(2, 200000, 2) g",
        "INSERT INTO kol (noa, codkol, va, n_sanad, bed, date1) SELECT 's', 0, 'f', g, 100 + g % 300, " + date +
            " FROM generate_series(1, 200000, 3) g",
        "INSERT INTO hav_d (noa, n_sanad, mab, date1) SELECT 'f', g, 200, " + date + " FROM generate_series(1, 200000, 4) g",
        "INSERT INTO chek (noa_sa, n_sa, mab, pas, code_p, datch) SELECT 'f', g, 300, 'm', 100, " + date +
            " FROM generate_series(2, 200000, 4) g",
        "INSERT INTO facto (numfact, radif, codekala, meg, mab) SELECT g, r, 1 + (g + r) % 100, r, 500 FROM generate_series(1, 200000) g, "
        "generate_series(1, 2) r",
        // Receipts: nine in ten with a marketer; each a cheque, a cash line or a transfer by turns,
        // every fifth a discount.
        "INSERT INTO dar (code, date1, cod_name, babat, mab, vizitor) SELECT g, " + date +
            ", 100 + g % 4000, 'وصول', 500 + g % 999, CASE WHEN g % 10 = 0 THEN NULL ELSE 1 + g % 50 END FROM generate_series(1, 100000) g",
        "INSERT INTO chek (noa_sa, n_sa, mab, pas, code_p, datch, date_d, num_chek, bank_n, shobe, darsad) SELECT 'q', g, 500 + g % 999, "
        "(ARRAY['m','g','k','v','h'])[1 + g % 5], 100 + g % 4000, " + date + ", " + date + ", g::text, 'ملت', 'مرکزی', 2 "
        "FROM generate_series(1, 100000, 3) g",
        "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, bed, date1, sharh, percent) SELECT 's', 0, 'n', g, 100 + g % 4000, "
        "500 + g % 999, " + date + ", 'نقد', 3 FROM generate_series(2, 100000, 3) g",
        "INSERT INTO hav_d (noa, n_sanad, mab, cod_p, cod_b, num, date1, percent) SELECT 'o', g, 500 + g % 999, 100 + g % 4000, "
        "1 + g % 20, g::text, " + date + ", 1.5 FROM generate_series(3, 100000, 3) g",
        "INSERT INTO kol (noa, codkol, va, n_sanad, cod_n, bed, date1, sharh) SELECT 'h', 0, 'n', g, 100 + g % 4000, 10, " + date +
            ", 'تخفيف' FROM generate_series(5, 100000, 5) g",
        "INSERT INTO l_bargf (codbr, codn, date1, mabkol, mabtakh, mabkhales, vizitor) SELECT g, 100 + g % 4000, " + date +
            ", 300, 0, 300, CASE WHEN g % 2 = 0 THEN 1 + g % 50 ELSE 0 END FROM generate_series(1, 10000) g",
        "INSERT INTO sellproject (num_sanad, contractdate) SELECT g, " + date + " FROM generate_series(1, 1000) g",
        "INSERT INTO sellprojectdetail (sellprojectcode, percode) SELECT g, 1 + g % 50 FROM generate_series(1, 1000) g",
        "SET session_replication_role = origin",
        "VACUUM ANALYZE",
        // The report reads with the server's plan compiling off; the plain statements too, so
        // that both sides run the same plans.
        "SET jit = off",
    };
    for (const QString &sql : fill)
        if (!bench::run(db, sql))
            return 1;

    struct Scenario {
        const char *name;
        marketers::Filters f;
    };
    marketers::Filters none, one, month;
    none.today = one.today = month.today = QStringLiteral("1402/06/15");
    one.marketer = 7;
    month.marketer = 7;
    month.dates = std::pair{QStringLiteral("1402/03/01"), QStringLiteral("1402/03/31")};
    const Scenario scenarios[] = {{"no filter", none}, {"one marketer", one}, {"one marketer, one month", month}};
    std::printf("invoices 200000, receipts 100000, runs %d\n", runs);
    for (const Scenario &s : scenarios) {
        const QList<BoundCondition> statements = marketers::statements(s.f);
        qint64 rows = 0;
        marketers::Report report;
        // The two sides by turns, so that a change of the machine's load meets both.
        std::vector<double> plain, refresh;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            timer.restart();
            rows = 0;
            for (const BoundCondition &c : statements)
                rows += readAll(db, c);
            plain.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            report = marketers::load(db, s.f);
            refresh.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(plain.begin(), plain.end());
        std::sort(refresh.begin(), refresh.end());
        const double plainMs = plain[plain.size() / 2], refreshMs = refresh[refresh.size() / 2];
        if (!report.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(report.error));
            return 1;
        }
        std::printf("%-26s rows %8lld  nine statements %9.1f ms  RefreshReport %9.1f ms  ratio %.2f (goal <= 1.5)\n", s.name,
                    rows, plainMs, refreshMs, refreshMs / plainMs);
    }
    return 0;
}
