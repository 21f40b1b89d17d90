// The year-end closing's step 7 (its list filled, both passes written through the voucher writer)
// over 1,000,000 voucher lines on 2,000 permanent accounts with five detail accounts each,
// against a plain GROUP BY of the same lines and an INSERT ... SELECT of the closing lines it
// gives; and the persons' openings of a new year (hesab2) over 1,000,000 ledger rows of 10,000
// persons against a GROUP BY of those rows and an INSERT ... SELECT of the openings; and the
// goods' openings with stock over 1,000,000 stock rows of 10,000 goods in five warehouses against
// a GROUP BY and INSERT ... SELECT of the opening stock rows; in the same run; prints the medians
// and the ratios.
//   bench_year_end [runs]
#include "BenchCompany.h"
#include "accounts/yearend/Bastan_Hesabha.h"
#include "companies/forosh1.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"

#include <QApplication>

namespace {

// Runs three comparisons in turn on one company: the closing of accounts, the persons' openings
// and the goods' openings. Each seeds its rows once, times the program's own form class, then
// times plain SQL for the same job, and deletes what was written after every run so that the next
// one starts from the same rows. The closing works inside hesab1, while the openings read hesab1
// and write to hesab2. scalar reads one number from a statement and gives 0 on failure or an empty
// result.
int scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : 0;
}

}

// The set-up order counts: the second connection, the session values, the message hook and the
// account picker are all in place before the first form is created, since the forms run here
// without a user to answer them.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // The controller works on the main connection: the bench's own, under its name.
    QSqlDatabase main = QSqlDatabase::cloneDatabase(db, kMainConnection);
    // A clone copies the connection settings but is a new server session, so the search path has
    // to be set again on it.
    if (!main.open() || !bench::run(main, QStringLiteral("SET search_path TO hesab1, public")))
        return 1;
    session().DbName = QStringLiteral("hesab1");
    session().FiscalStartDate = QStringLiteral("1402/01/01");
    session().FiscalEndDate = QStringLiteral("1402/12/29");
    // Answers each message with 1 instead of waiting for a user. Texts that begin with the
    // voucher-number wording are dropped; the others go to stderr, so an unexpected message shows
    // beside the timings.
    FarsiMessageHook::set([](const FarsiMessageHook::Request &r) {
        if (!r.text.startsWith(QStringLiteral("سند شماره")))
            std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return 1;
    });
    // Groups of types 1 and 3; 1,000 asset and 1,000 liability accounts; 1,000,000 lines in
    // 10,000 vouchers of 100, each account's lines over five detail ids.
    if (!bench::run(db, QStringLiteral("INSERT INTO g_hesab (id_ghesab, code_ghesab, nam_ghesab, va_ghesab, type) VALUES "
                                       "(9902, 92, 'دارايي', 0, 1), (9903, 93, 'بدهي', 0, 3)"))
        || !bench::run(db, QStringLiteral("INSERT INTO ko (code, cod, name, gko) SELECT 100000 + g, 100000 + g, 'حساب ' || g, "
                                          "CASE WHEN g <= 1000 THEN 9902 ELSE 9903 END FROM generate_series(1, 2000) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO moe (code, coko, como, sharh) SELECT 100000 + g, 100000 + g, 1, 'معين' "
                                          "FROM generate_series(1, 2000) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO ko (code, cod, name, gko) VALUES (99999, 99999, 'تراز اختتاميه', 9903)"))
        || !bench::run(db, QStringLiteral("INSERT INTO moe (code, coko, como, sharh) VALUES (99999, 99999, 1, 'تراز')"))
        || !bench::run(db, QStringLiteral("INSERT INTO sa (code, date1, barg, sharh, mab, va, num) SELECT g, '1402/06/01', '0', 'سند', 0, 'a', 0 "
                                          "FROM generate_series(1, 10000) g"))
        || !bench::run(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('sa', 'code'), 10000)"))
        // Line i: account 1 + i % 2000, detail i / 2000 % 5; assets mostly in debit, liabilities in credit.
        || !bench::run(db, QStringLiteral("INSERT INTO mo (num, date1, codk, codm, cod, taf2, bed, bes, sharh, excepted_id) "
                                          "SELECT 1 + i / 100, '1402/06/01', 100001 + i % 2000, 100001 + i % 2000, i / 2000 % 5, 0, "
                                          "  CASE WHEN (i % 2000 < 1000) <> (i % 7 = 0) THEN 1000 + i % 97 ELSE 0 END, "
                                          "  CASE WHEN (i % 2000 < 1000) <> (i % 7 = 0) THEN 0 ELSE 1000 + i % 89 END, 'سطر', 0 "
                                          "FROM generate_series(0, 999999) i"))
        || !bench::run(db, QStringLiteral("ANALYZE mo")))
        return 1;
    // Stands in for the account dialog: every request gets account 99999 with its subsidiary
    // 99999, the closing balance account inserted above. The pickAccount call in the timed block
    // depends on it.
    Pickers::registerPicker(PickKind::Account, [](const PickRequest &) {
        return PickedRow{.chosen = true, .row = {{QStringLiteral("codekolbazargani"), 99999}, {QStringLiteral("codemoinbazargani"), 99999}}};
    });
    // The seeded vouchers have the codes 1 to 10000 and the counter was set to 10000, so whatever
    // a run writes lies above that. Deleting from 10001 upwards restores the seeded state for the
    // next run.
    const auto cleanUp = [&](int from) {
        bench::run(db, QStringLiteral("DELETE FROM mo WHERE num > %1").arg(from));
        bench::run(db, QStringLiteral("DELETE FROM sa WHERE code > %1").arg(from));
    };
    int lines = 0;
    std::vector<double> fills;
    const double closing = bench::medianMs(runs, [&] {
        Tfrm_Bastan_Hesabha f;
        f.FormShow();
        for (int n = 1; n <= 7; ++n)
            f.date(n) = QStringLiteral("1402/12/29");
        f.step = 7;
        // medianMs with a single run serves as a plain stopwatch here, so the filling of the list
        // is measured on its own inside the larger measurement.
        fills.push_back(bench::medianMs(1, [&] { f.fillList(7); }));
        f.pickAccount(Tfrm_Bastan_Hesabha::StepSeven_Taraf2);
        if (!f.btnSaveClick())
            std::fprintf(stderr, "step 7 failed after %lld vouchers\n", qlonglong(f.written.size()));
        // Has to be counted before the clean-up removes the lines; the figure printed later is
        // that of the last run.
        lines = scalar(db, QStringLiteral("SELECT count(*) FROM mo WHERE num > 10000"));
        cleanUp(10000);
    });
    // Sorted so that the middle element can be taken as the median further down.
    std::sort(fills.begin(), fills.end());

    // The same balances by one GROUP BY and the closing lines written by one INSERT ... SELECT.
    const double plain = bench::medianMs(runs, [&] {
        db.transaction();
        const int number = scalar(db, QStringLiteral("INSERT INTO sa (date1, barg, sharh, mab, va, num) "
                                                     "VALUES ('1402/12/29', '0', 'محک', 0, 's', 0) RETURNING code"));
        // The seeded lines fall into 2,000 accounts times five details, 10,000 groups of 100
        // lines. Each group is closed on the side opposite to its balance: m = 500, a debit
        // balance, is written as bes 500, and m = -500 as bed 500, which brings the group to zero.
        // A group already at zero gets no line.
        bench::run(db, QStringLiteral("INSERT INTO mo (num, date1, codk, codm, cod, taf2, excepted_id, bed, bes, sharh) "
                                      "SELECT %1, '1402/12/29', x.codk, x.codm, x.cod, x.taf2, x.ex, "
                                      "  CASE WHEN x.m < 0 THEN -x.m ELSE 0 END, CASE WHEN x.m > 0 THEN x.m ELSE 0 END, 'تراز اختتامیه' "
                                      "FROM (SELECT codk, codm, cod, taf2, excepted_id AS ex, round(sum(bed) - sum(bes)) AS m "
                                      "      FROM mo GROUP BY 1, 2, 3, 4, 5) x WHERE x.m <> 0")
                               .arg(number));
        db.commit();
        // The clean-up is timed here as it is in the closing block, so both sides of the ratio
        // include a deletion.
        cleanUp(10000);
    });
    double load[3] = {};
    // The load average only helps to judge how noisy the run was. Where /proc/loadavg does not
    // exist the value stays 0 and the bench carries on.
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = 0;
        std::fclose(f);
    }
    std::printf("voucher lines: 1000000, closing lines written: %d, load average %.2f\n", lines, load[0]);
    // With three runs this is index 1, the middle one. The filling happens within the closing
    // time, which is why it is subtracted below to leave the share of the save.
    const double fill = fills[fills.size() / 2];
    std::printf("step 7 list filled: %.1f ms; its save (two passes, writer): %.1f ms; GROUP BY + INSERT ... SELECT: %.1f ms "
                "(medians of %d)\n", fill, closing - fill, plain, runs);
    std::printf("ratio of the save: %.2f; of list and save together: %.2f\n", (closing - fill) / plain, closing / plain);

    // The persons' openings.
    if (!CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")) || !bench::run(db, QStringLiteral("SET search_path TO hesab1, public"))
        || !bench::run(main, QStringLiteral("SET search_path TO hesab1, public"))
        || !bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name) SELECT 100000 + g, 'شخص ' || g FROM generate_series(1, 10000) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) "
                                          "SELECT 100001 + i % 10000, 'm', 'f', i, i, '1402/06/01', 'فاکتور', "
                                          "  CASE WHEN i % 3 = 0 THEN 0 ELSE 100 + i % 13 END, CASE WHEN i % 3 = 0 THEN 150 + i % 11 ELSE 0 END "
                                          "FROM generate_series(0, 999999) i"))
        || !bench::run(db, QStringLiteral("ANALYZE kol")) || !bench::run(db, QStringLiteral("SELECT spname_mo_update()")))
        return 1;
    // The carried persons have codes above 100000, so only they are removed from hesab2 and its
    // other name_mo rows stay. The source rows in hesab1 are not touched, so every run carries the
    // same set.
    const auto emptyTarget = [&] {
        bench::run(db, QStringLiteral("DELETE FROM hesab2.kol; DELETE FROM hesab2.name_mo WHERE code > 100000"));
    };
    // Emptied once before the first run too, so that it meets the same target as the later ones.
    emptyTarget();
    const double persons = bench::medianMs(runs, [&] {
        Tforosh1 f;
        QString error;
        if (!f.CarryPersons(QStringLiteral("hesab1"), QStringLiteral("hesab2"), QStringLiteral("1403/01/01"), true, &error))
            std::fprintf(stderr, "persons: %s\n", qPrintable(error));
        emptyTarget();
    });
    const double personsPlain = bench::medianMs(runs, [&] {
        // The plain side has to copy the persons' names as well, because emptyTarget removed them
        // after the run before.
        bench::run(db, QStringLiteral("INSERT INTO hesab2.name_mo (code, name) SELECT code, name FROM hesab1.name_mo WHERE code > 100000"));
        // An opening keeps the side of the balance, unlike the closing lines above: b = 250
        // becomes bed 250 and b = -40 becomes bes 40. Persons whose balance is zero get no row.
        bench::run(db, QStringLiteral("INSERT INTO hesab2.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes) "
                                      "SELECT codkol, 'm', 'a', 0, codkol, '1403/01/01', 'مانده حساب اول دوره', "
                                      "  CASE WHEN b > 0 THEN b ELSE 0 END, CASE WHEN b < 0 THEN -b ELSE 0 END "
                                      "FROM (SELECT codkol, sum(bed) - sum(bes) AS b FROM hesab1.kol WHERE noa = 'm' GROUP BY codkol) x "
                                      "WHERE b <> 0"));
        emptyTarget();
    });
    std::printf("persons' openings over 1000000 ledger rows: %.1f ms; GROUP BY + INSERT ... SELECT: %.1f ms (medians of %d); "
                "ratio %.2f\n", persons, personsPlain, runs, persons / personsPlain);

    // The goods' openings.
    if (!bench::run(db, QStringLiteral("INSERT INTO kala (code, name) SELECT 100000 + g, 'کالا ' || g FROM generate_series(1, 10000) g"))
        || !bench::run(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codekala, codanbar, date1, megv, geyv, mabv, megs, radifkardex) "
                                          "SELECT CASE WHEN i % 4 = 0 THEN 's' ELSE 'v' END, 1 + i / 50, 100001 + i % 10000, 1 + i / 10000 % 5, "
                                          "  '1402/' || lpad((1 + i / 100000)::text, 2, '0') || '/01', "
                                          "  CASE WHEN i % 4 = 0 THEN 0 ELSE 3 END, 1000 + i % 37, CASE WHEN i % 4 = 0 THEN 0 ELSE 3 * (1000 + i % 37) END, "
                                          "  CASE WHEN i % 4 = 0 THEN 2 ELSE 0 END, 1 FROM generate_series(0, 999999) i"))
        || !bench::run(db, QStringLiteral("ANALYZE kardex_an")))
        return 1;
    // Clears the carried goods with their stock rows, and hesab2's ledger along with them, so
    // nothing from an earlier run is left in the target.
    const auto emptyGoods = [&] {
        bench::run(db, QStringLiteral("DELETE FROM hesab2.kardex_an; DELETE FROM hesab2.kol; DELETE FROM hesab2.kala WHERE code > 100000"));
    };
    emptyGoods();
    const double goods = bench::medianMs(runs, [&] {
        Tforosh1 f;
        QString error;
        if (!f.CarryGoods(QStringLiteral("hesab1"), QStringLiteral("hesab2"), QStringLiteral("1403/01/01"), true, &error))
            std::fprintf(stderr, "goods: %s\n", qPrintable(error));
        emptyGoods();
    });
    const double goodsPlain = bench::medianMs(runs, [&] {
        bench::run(db, QStringLiteral("INSERT INTO hesab2.kala (code, name) SELECT code, name FROM hesab1.kala WHERE code > 100000"));
        // Each pair of good and warehouse has 20 seeded rows. As 10,000 is divisible by 4, a good
        // has either receipts only, 20 times 3 = 60, or issues only, 20 times 2 giving -40. The
        // condition q > 0 therefore keeps three quarters of the 50,000 pairs, 37,500 opening rows.
        bench::run(db, QStringLiteral("INSERT INTO hesab2.kardex_an (va, numfk, codename, codekala, codanbar, date1, sharh, megv, geyv, mabv) "
                                      "SELECT 'v', 0, 0, codekala, codanbar, '1403/01/01', 'موجودي اول دوره', q, 0, 0 "
                                      "FROM (SELECT codekala, codanbar, sum(megv) - sum(megs) AS q FROM hesab1.kardex_an "
                                      "      GROUP BY codekala, codanbar) x WHERE q > 0"));
        emptyGoods();
    });
    std::printf("goods' openings over 1000000 stock rows: %.1f ms; GROUP BY + INSERT ... SELECT: %.1f ms (medians of %d); "
                "ratio %.2f\n", goods, goodsPlain, runs, goods / goodsPlain);
    // Qt wants no QSqlDatabase object to hold a connection when it is removed, so the handle is
    // replaced by an empty one first.
    main = QSqlDatabase();
    QSqlDatabase::removeDatabase(kMainConnection);
    return 0;
}
