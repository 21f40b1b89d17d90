// The companies the save and start-up benches run on: goods, buyers and, for the history company,
// years of stock movements and ledger rows (100 goods items with 10,000 stock movements each,
// 1,000,000 kardex_an rows; 1,000,000 kol rows, 100,000 of them the first buyer's).
#pragma once

#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace bench {

constexpr int kHistoryGoods = 100;

// A statement as it is, unprepared (SET and several statements in one text go too).
inline bool exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return false;
}

// Goods, the buyer and, for the history company, the movements and ledger rows; written with the
// triggers off, then the stored balances and running columns set once from what was written.
inline bool fill(kdtest::TestDatabase &database, bool history)
{
    QSqlDatabase db = database.connect(QStringLiteral("fill"));
    bool ok = exec(db, QStringLiteral("SET search_path TO hesab1, public"))
              && exec(db, QStringLiteral("DELETE FROM vahed; INSERT INTO vahed (code, name, type) VALUES (1, 'عدد', 1)"))
              && exec(db, QStringLiteral("DELETE FROM anbar; INSERT INTO anbar (code, name) VALUES (1, 'انبار مرکزی')"))
              && exec(db, QStringLiteral("DELETE FROM kala; INSERT INTO kala (code, name, gcod, joz, v1, active, gey) "
                                         "SELECT g, 'کالا ' || g, 1, 1, 1, 1, 1000 FROM generate_series(1, 500) g"))
              && exec(db, QStringLiteral("DELETE FROM name_mo; INSERT INTO name_mo (code, name, fname, gcod) "
                                         "SELECT g, 'خریدار ' || g, 'آقای', 1 FROM generate_series(5, 1004) g"));
    if (ok && history) {
        ok = exec(db, QStringLiteral("SET session_replication_role = replica"))
             // Per goods item a purchase of 3 and a sale of 1 in turn, about 28 a day over a year.
             && exec(db, QStringLiteral("INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, "
                                        "megs, geys, mabs, codanbar) "
                                        "SELECT CASE WHEN i % 2 = 1 THEN 'v' ELSE 's' END, i, 6, g, "
                                        "'1402/' || lpad((1 + (i - 1) / 28 / 30)::text, 2, '0') || '/' "
                                        "|| lpad((1 + (i - 1) / 28 % 30)::text, 2, '0'), 'x', "
                                        "CASE WHEN i % 2 = 1 THEN 3 ELSE 0 END, 1000, CASE WHEN i % 2 = 1 THEN 3000 ELSE 0 END, "
                                        "CASE WHEN i % 2 = 1 THEN 0 ELSE 1 END, 0, 0, 1 "
                                        "FROM generate_series(1, %1) g, generate_series(1, 10000) i ORDER BY g, i")
                                 .arg(kHistoryGoods))
             && exec(db, QStringLiteral("UPDATE kardex_an k SET megb = w.q, geyb = 1000, mabb = w.q * 1000 FROM ("
                                        "SELECT num, sum(COALESCE(megv, 0) - COALESCE(megs, 0)) OVER (PARTITION BY codekala "
                                        "ORDER BY date1, kardex_walk_class(va, megv, megs, 'u'), num) AS q FROM kardex_an) w "
                                        "WHERE k.num = w.num"))
             // Vouchers' person rows: 100,000 of the buyer's, the rest spread over the others.
             && exec(db, QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh) "
                                        "SELECT CASE WHEN i <= 100000 THEN 5 ELSE 6 + i % 999 END, '~', 'm', 'S', i / 10, 0, "
                                        "'1402/' || lpad((1 + i % 360 / 30)::text, 2, '0') || '/' || lpad((1 + i % 30)::text, 2, '0'), "
                                        "CASE WHEN i % 2 = 0 THEN 1000 ELSE 0 END, CASE WHEN i % 2 = 1 THEN 400 ELSE 0 END, 'x' "
                                        "FROM generate_series(1, 1000000) i"))
             && exec(db, QStringLiteral("SET session_replication_role = origin"))
             && exec(db, QStringLiteral("UPDATE kala k SET kardex_balance = s.q, mogod = round(s.q) FROM (SELECT codekala, "
                                        "sum(COALESCE(megv, 0)::numeric) - sum(COALESCE(megs, 0)::numeric) AS q FROM kardex_an "
                                        "GROUP BY codekala) s WHERE s.codekala = k.code"))
             && exec(db, QStringLiteral("SELECT spname_mo_update_one_person(code) FROM name_mo"))
             && exec(db, QStringLiteral("VACUUM ANALYZE kardex_an"))
             && exec(db, QStringLiteral("VACUUM ANALYZE kol"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

}
