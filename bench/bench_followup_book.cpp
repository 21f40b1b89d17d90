// The follow-up book's list over 200,000 follow-ups with 1,000,000 steps (five each, the newest
// current): its statement for the tab "كليه " with every receiver, and for the opening tab of one
// user, against a plain DISTINCT ON (code_pagery) over the steps joined to their headers.
// Prints the medians and the ratios.
//   bench_followup_book [runs]
#include "BenchCompany.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/FollowUpQuery.h"

#include <QApplication>
#include <QSqlError>

namespace {

// Binds the values by position, executes the prepared query and reads it to the end, so one query
// can be run again and again without preparing it anew. On failure the error is printed and the
// loop ends at once, as there are no rows to step through.
void readAll(QSqlQuery &q, const QVariantList &values = {})
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        std::printf("%s\n", qPrintable(q.lastError().text()));
    while (q.next()) {
    }
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Company company;
    if (!company.ok())
        return 1;
    QSqlDatabase &db = company.db();
    // Steps are numbered so that g = 1 to 5 belong to follow-up 1 and g = 6 starts follow-up 2.
    // The fifth step has status 0, the other four status 1. As usercode is 1 + g % 20, the fifth
    // steps fall only on users 1, 6, 11 and 16: follow-up 4 ends with g = 20 and so with user 1,
    // who holds a quarter of the last steps, 50,000.
    const bool filled =
        bench::run(db, QStringLiteral("INSERT INTO name_mo (code, name, fname) SELECT g, 'شخص ' || g, 'نام' FROM generate_series(1, 5000) g"))
        && bench::run(db, QStringLiteral("INSERT INTO userk (codeuser, nameuser, enable) SELECT g, 'کاربر ' || g, 0 FROM generate_series(2, 20) g"))
        && bench::run(db, QStringLiteral("INSERT INTO grouppeygiri (groupname) SELECT 'گروه ' || g FROM generate_series(1, 10) g"))
        && bench::run(db, QStringLiteral("INSERT INTO paygere (code, date1, time1, sarh, va, namesh, codesh, noa_sanad, n_sanad, gcode) "
                                         "SELECT g, '1403/01/01', '1', 'کار ' || g, (ARRAY[1, 1, 0, 2])[1 + g % 4], 'تماس ' || g, 1 + g % 5000, "
                                         "'a', 0, g % 11 FROM generate_series(1, 200000) g"))
        && bench::run(db, QStringLiteral(
                              "INSERT INTO paygere_detial (code_pagery, erja_date, erja_time, sabt_date, sabt_time, usercode, send_usercode, sharh, status) "
                              "SELECT 1 + (g - 1) / 5, '14' || to_char(2 + g % 3, 'FM00') || '/' || to_char(1 + g % 12, 'FM00') || '/' "
                              "  || to_char(1 + g % 28, 'FM00'), '10:00:00', '1403/01/01', '09:00:00', 1 + g % 20, 1 + (g / 7) % 20, "
                              "  'مرحله ' || g, CASE WHEN g % 5 = 0 THEN 0 ELSE 1 END FROM generate_series(1, 1000000) g"))
        && bench::run(db, QStringLiteral("VACUUM ANALYZE paygere, paygere_detial, name_mo, userk, grouppeygiri"));
    if (!filled)
        return 1;

    FollowUpQuery::Filter all;
    all.tab = FollowUpQuery::kAll;
    all.today = solar::today();
    // The SQL text and its bind values belong together: the values are bound by index, so their
    // order must match the placeholders.
    const FollowUpQuery::Built everything = FollowUpQuery::build(all);
    FollowUpQuery::Filter opening;
    opening.tab = FollowUpQuery::kDueByToday;
    // Today comes from the calendar while the generated erja_date values are fixed in the years
    // 1402 to 1404, so runs on different days may not select the same rows.
    opening.today = solar::today();
    opening.receiver = 1;
    const FollowUpQuery::Built own = FollowUpQuery::build(opening);

    QSqlQuery plain(db), book(db), first(db);
    // Set before the queries are executed, so that Qt need not cache rows for moving backwards.
    for (QSqlQuery *q : {&plain, &book, &first})
        q->setForwardOnly(true);
    // DISTINCT ON keeps the first row of each code_pagery in the sort order, and id DESC makes
    // that the step with the highest id: 1,000,000 steps give 200,000 rows. The ORDER BY must
    // begin with the DISTINCT ON column.
    plain.prepare(QStringLiteral("SELECT DISTINCT ON (d.code_pagery) d.*, p.* FROM paygere_detial d JOIN paygere p ON p.code = d.code_pagery "
                                 "ORDER BY d.code_pagery, d.id DESC"));
    book.prepare(everything.sql);
    first.prepare(own.sql);
    // Each query runs once untimed, so the first measured run does not carry the cost of cold
    // caches.
    readAll(plain);
    readAll(book, everything.binds);
    readAll(first, own.binds);
    const double plainMs = bench::medianMs(runs, [&] { readAll(plain); });
    const double bookMs = bench::medianMs(runs, [&] { readAll(book, everything.binds); });
    const double firstMs = bench::medianMs(runs, [&] { readAll(first, own.binds); });
    // Checks only that the variable is set, so an empty value counts too. EXPLAIN ANALYZE really
    // executes the statement, which is why it comes after the medians are taken.
    if (qEnvironmentVariableIsSet("KD_BENCH_EXPLAIN")) {
        QSqlQuery e(db);
        QString sql = everything.sql;
        e.prepare(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + sql);
        for (int i = 0; i < everything.binds.size(); ++i)
            e.bindValue(i, everything.binds.at(i));
        e.exec();
        while (e.next())
            std::printf("%s\n", qPrintable(e.value(0).toString()));
    }
    std::printf("follow-ups: 200000, steps: 1000000\n");
    std::printf("plain DISTINCT ON over the steps:  %.3f ms (median of %d)\n", plainMs, runs);
    std::printf("the book, tab \"all\", every user:  %.3f ms  ratio %.2f (goal <= 2)\n", bookMs, bookMs / plainMs);
    // Uses the same base as the line above, although this tab is narrowed to one receiver; it is
    // printed for information, without a goal.
    std::printf("the book's opening tab, one user:  %.3f ms  ratio %.2f\n", firstMs, firstMs / plainMs);
    return 0;
}
