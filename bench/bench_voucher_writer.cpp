// The voucher writer (staging, sabt_sanad_hesabdari, balances) for vouchers of 50 and 2,000 lines,
// half on persons' detail accounts, against one multi-row INSERT each of the same sa, mo and kol
// rows in one transaction; prints both and the ratio.
//   bench_voucher_writer [runs]
#include "BenchCompany.h"
#include "accounts/vouchers/VoucherWriter.h"

#include <QApplication>

namespace {

// Times the voucher writer and hand-written INSERTs on the same generated lines, first 50 and then
// 2,000 of them. The accounts and persons are created first because their returned codes go into
// the lines, and both timed blocks then read one shared list. scalar runs each statement that
// yields a single number, including the INSERT ... RETURNING ones, and gives 0 when the statement
// fails or returns no row.
int scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : 0;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // 50 persons with their detail accounts, a general and a subsidiary account.
    const int general = scalar(db, QStringLiteral("INSERT INTO ko (cod, name, gko, noa, mah) VALUES (9101, 'کل', 1, '0', 0) RETURNING code"));
    const int subsidiary = scalar(db, QStringLiteral("INSERT INTO moe (coko, como, sharh) VALUES (%1, 1, 'معين') RETURNING code").arg(general));
    const int plain = scalar(db, QStringLiteral("INSERT INTO taf (cota, sharh, como, codgtaf, va) VALUES (1, 'تفصيلي', 0, 0, 0) RETURNING code"));
    // The persons' accounts get cota 101 to 150, and cota - 100 turns that into the person codes 1
    // to 50; codetaf ties each person to the detail account.
    if (!bench::run(db, QStringLiteral("INSERT INTO taf (cota, sharh, como, codgtaf, va) SELECT 100 + g, 'شخص', 0, 0, 1 FROM generate_series(1, 50) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, codetaf) SELECT t.cota - 100, 'شخص', t.code FROM taf t WHERE t.va = 1")))
        return 1;
    // Person k is addressed below as firstPerson + k, which relies on the 50 codes having been
    // handed out without gaps.
    const int firstPerson = scalar(db, QStringLiteral("SELECT min(code) FROM taf WHERE va = 1"));

    for (const int size : {50, 2000}) {
        QList<vouchers::VoucherLine> lines;
        for (int i = 0; i < size; ++i) {
            // Even lines debit a person and odd lines credit the plain account with the same
            // amount: i = 2 gives 1000 + 2 and i = 3 gives 999 + 3, both 1002. Since both sizes
            // are even, the voucher balances.
            const bool person = i % 2 == 0;
            lines.append({.codekol = 9101, .codemoe = 1, .generalId = general, .subsidiaryId = subsidiary,
                          .detailId = person ? firstPerson + (i / 2) % 50 : plain,
                          .bed = person ? Money::fromWhole(1000 + i) : Money(), .bes = person ? Money() : Money::fromWhole(999 + i),
                          .sharh = QStringLiteral("سطر %1").arg(i)});
        }
        vouchers::VoucherWriter writer(db);
        const double written = bench::medianMs(runs, [&] {
            // Staging is inside the timed block, so its cost counts as part of the writer's time.
            writer.stage(lines);
            const auto out = writer.write({.date1 = "1402/03/01", .barg = "0", .sharh = "محک", .mab = Money::fromWhole(size)});
            if (!out.ok())
                std::fprintf(stderr, "writer: %s\n", qPrintable(out.error));
        });

        // The same rows as three plain multi-row INSERTs in one transaction.
        const double inserted = bench::medianMs(runs, [&] {
            db.transaction();
            const int number = scalar(db, QStringLiteral("INSERT INTO sa (date1, barg, sharh, mab, va, num, stepsabt) "
                                                         "VALUES ('1402/03/01', '0', 'محک', %1, 'a', 0, 0) RETURNING code").arg(size));
            QStringList mo, kol;
            for (int i = 0; i < size; ++i) {
                const auto &l = lines[i];
                mo << QStringLiteral("(%1, '1402/03/01', %2, %3, %4, 'سطر %5', %6, %7, NULL, 0, 0, 0)")
                          .arg(number).arg(l.detailId).arg(general).arg(subsidiary).arg(i).arg(l.bed.toString(), l.bes.toString());
                // Only the persons' lines have a ledger row, 25 of 50 or 1,000 of 2,000.
                // Subtracting firstPerson and adding 1 leads back to the person's code, so the
                // first person is 1. These lines are all debits, hence the fixed 0 for bes.
                if (l.detailId != plain)
                    kol << QStringLiteral("(%1, 'm', 'S', %2, %2, '1402/03/01', 'سند(%2 ) سطر %3', %4, 0, 0)")
                               .arg(l.detailId - firstPerson + 1).arg(number).arg(i).arg(l.bed.toString());
            }
            bench::run(db, QStringLiteral("INSERT INTO mo (num, date1, cod, codk, codm, sharh, bed, bes, number, taf2, numberatf, "
                                          "excepted_id) VALUES ") + mo.join(QLatin1Char(',')));
            bench::run(db, QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode) VALUES ")
                               + kol.join(QLatin1Char(',')));
            db.commit();
        });
        std::printf("%d lines: writer %.2f ms, plain INSERTs %.2f ms (medians of %d), ratio %.2f\n", size, written, inserted,
                    runs, written / inserted);
    }
    return 0;
}
