// A composed two-table user report (vouchers joined to their 1,000,000 lines, summed by voucher)
// run through the report reader (its own login, a read-only transaction, the extended protocol)
// against the same SELECT on the main connection, in the same run. Prints both and the ratio
// (goal: 1.2 or less).
//   bench_user_report [runs]
#include "BenchCompany.h"
#include "core/db/Connections.h"
#include "reports/ReportComposer.h"
#include "reports/ReportReader.h"

#include <QApplication>

// Fills a scratch company, composes one grouped SELECT from a hand-built design, then times that
// same text through run and through runEmbedded. The order matters: the tables are filled and
// analysed before anything is timed, and the connection named kMainConnection is opened before
// compose and the reader need it. A failed fill or composition ends the program at once, while a
// failed timed run only clears a shared flag, so both medians are still printed and the exit code
// is 1.
int main(int argc, char **argv)
{
    // Qt reads this variable while the QApplication is constructed, so it has to be set first; it
    // lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number and max lifts it to 1, so "abc" or "-4" means one
    // run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // Line g goes to voucher 1 + g % 20000, so each of the 20,000 vouchers gets 50 lines. VACUUM
    // cannot run inside a transaction block, so each one is a statement of its own with no
    // transaction open.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO sa (code, num, date1, sharh) SELECT g, g, '1405/01/01', 'سند ' || g "
                                      "FROM generate_series(1, 20000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO mo (num, date1, codk, codm, sharh, bed, bes) "
                                         "SELECT 1 + g % 20000, '1405/01/01', 1 + g % 9, 1 + g % 90, 'رديف', "
                                         "CASE WHEN g % 2 = 0 THEN 1000 + g % 97 ELSE 0 END, CASE WHEN g % 2 = 1 THEN 1000 + g % 89 ELSE 0 END "
                                         "FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE sa")) && bench::run(db, QStringLiteral("VACUUM ANALYZE mo"));
    if (!filled)
        return 1;
    // The program's main connection to the same company: the reader takes its server from it.
    QSqlDatabase main = bench::open(kMainConnection, db.databaseName());
    bench::run(main, QStringLiteral("SET search_path TO hesab1, public"));

    using namespace report::composer;
    Design d;
    const QString sa = QStringLiteral("سند حسابداري"), mo = QStringLiteral("گردش حسابهاي معين");
    d.chosen = {sa, mo};
    FieldRow code;
    code.id = 1, code.order = 1, code.selected = true, code.table = sa, code.tableEn = QStringLiteral("sa"),
    code.fieldEn = QStringLiteral("Code"), code.groupBy = QStringLiteral("گروه بندي"), code.sortType = QStringLiteral("صعودي"),
    code.sortOrder = 1;
    // Copied from the code field, so whatever is not overwritten below, such as the selected flag,
    // carries over. The sort settings are cleared because only the voucher code orders the result.
    FieldRow bed = code;
    bed.id = 2, bed.order = 2, bed.table = mo, bed.tableEn = QStringLiteral("mo"), bed.fieldEn = QStringLiteral("Bed"),
    bed.groupBy = QStringLiteral("مجموع"), bed.sortType.clear(), bed.sortOrder.reset(), bed.alias = QStringLiteral("جمع بدهکار");
    FieldRow bes = bed;
    bes.id = 3, bes.order = 3, bes.fieldEn = QStringLiteral("Bes"), bes.alias = QStringLiteral("جمع بستانکار");
    d.fields = {code, bed, bes};
    d.joins = {JoinRow{QStringLiteral("inner join"), QStringLiteral("sa"), QStringLiteral("mo"), QStringLiteral("Code"), QStringLiteral("Num")}};
    const Composed composed = compose(d, main);
    if (!composed.ok()) {
        std::fprintf(stderr, "compose: %s\n", qPrintable(composed.message));
        return 1;
    }
    int readerRows = 0, mainRows = 0;
    bool ok = true;
    const double reader = bench::medianMs(runs, [&] {
        const report::reader::Result r = report::reader::run(composed.text);
        ok = ok && r.ok;
        if (!r.ok)
            std::fprintf(stderr, "reader: %s\n", qPrintable(r.detail));
        readerRows = int(r.rows.size());
    });
    const double direct = bench::medianMs(runs, [&] {
        const report::reader::Result r = report::reader::runEmbedded(composed.text);
        ok = ok && r.ok;
        mainRows = int(r.rows.size());
    });
    std::printf("mo rows: 1000000, sa rows: 20000, result rows: %d / %d%s\n", readerRows, mainRows, ok ? "" : " -- a run failed");
    std::printf("main connection:  %.3f ms (median of %d)\n", direct, runs);
    std::printf("report reader:    %.3f ms, ratio %.2f (goal 1.2 or less)\n", reader, reader / direct);
    report::reader::closeConnection();
    return ok ? 0 : 1;
}
