// The serial register's write of a purchase: sp_serialmaster mode 1 with 2,000 serials (duplicates
// tested under their locks, events written with the serials) over a register of 1,000,000 serials,
// against one INSERT ... SELECT of the same rows in the same run; prints both and their ratio
// (goal: 2 or less), the three timed in turn. Each run is rolled back, so the register stays as
// filled, and the register and its events (with their indexes) are vacuumed untimed before each;
// the fill is checkpointed first, so that no checkpoint is written during the runs.
//   bench_serials [runs]
#include "BenchCompany.h"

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
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail, anbarcode) "
                                      "SELECT 1 + g % 500, 'R' || g, 1, 'k', 1 + g / 100, 1 FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE serial_detail"))
        && bench::run(db, QStringLiteral("CHECKPOINT"))
        && bench::run(db, QStringLiteral("SELECT serial_work_tables()"))
        && bench::run(db, QStringLiteral("INSERT INTO tmp_tmpserial (kalacode, ser, selected, tag, anbarcode, radif) "
                                         "SELECT 7, 'N' || g, 0, 1, 1, g FROM generate_series(1, 2000) g"));
    if (!filled)
        return 1;
    const auto rolledBack = [&](const QString &sql) {
        return [&db, sql] {
            bench::run(db, QStringLiteral("BEGIN"));
            bench::run(db, sql);
            bench::run(db, QStringLiteral("ROLLBACK"));
        };
    };
    // The three timed in turn. Each run starts from the register as filled: what the runs before
    // it left (rolled-back rows and their index entries) is vacuumed away untimed first, the same
    // for every side, so that none meets an autovacuum of the register or of its events partway.
    // The index entries too on every run: left to itself, VACUUM skips the indexes while few heap
    // pages hold dead rows, so the dead entries would pile up over some runs and be cleared on
    // another, and which side met the cleared indexes would differ from one process to the next.
    const std::vector<double> ms = bench::alternateMediansMs(
        runs,
        {rolledBack(QStringLiteral("INSERT INTO serial_detail (codk, ser, status, sharh, anbarcode, fact_detail, va_detail) "
                                   "SELECT kalacode, trim(ser), 1, sharh, anbarcode, 900000, 'k' FROM tmp_tmpserial")),
         rolledBack(QStringLiteral("SELECT sp_serialmaster(1, 0, '1403/01/01', 900000, 1, '10:00:00', '', '', 1, 0)")),
         // The profile's hot spot: the same INSERT writing its events through the triggers over a
         // working table not indexed by serial (each run's index goes with its rollback), which is
         // what sp_serialmaster indexes first.
         rolledBack(QStringLiteral("SELECT serial_mark(-2, 0); INSERT INTO serial_detail (codk, ser, status, sharh, anbarcode, "
                                   "fact_detail, va_detail) SELECT kalacode, trim(ser), 1, sharh, anbarcode, 900000, 'k' "
                                   "FROM tmp_tmpserial"))},
        [&] { bench::run(db, QStringLiteral("VACUUM (INDEX_CLEANUP ON) serial_detail, serial_event, serial_master")); });
    const double plain = ms[0], master = ms[1], withEvents = ms[2];
    std::printf("register rows: 1000000, serials saved: 2000\n");
    std::printf("INSERT ... SELECT with events, working table unindexed: %.3f ms, ratio %.2f\n", withEvents, withEvents / plain);
    std::printf("INSERT ... SELECT:       %.3f ms (median of %d)\n", plain, runs);
    std::printf("sp_serialmaster mode 1:  %.3f ms, ratio %.2f\n", master, master / plain);
    return 0;
}
