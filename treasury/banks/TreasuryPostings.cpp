#include "treasury/banks/TreasuryPostings.h"

#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace {
const QString kOpeningText = QStringLiteral("موجودي اول دوره");
}

QString TreasuryPostings::openingDate()
{
    return QStringLiteral(" اول دوره");
}

bool TreasuryPostings::insert(QSqlDatabase db, const QList<KolRow> &rows, QString *error)
{
    for (const KolRow &r : rows) {
        if (!SqlRun::exec(db,
                          QStringLiteral("INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, "
                                         "tafcode, bedarz, besarz, codearz, currencyprice) "
                                         "VALUES (?, '~', ?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::integer, "
                                         "?::double precision, ?::double precision, ?::integer, ?)"),
                          {r.codkol, r.noa, r.va, r.n_sanad, r.cod_n, r.date1, r.sharh, SqlValues::bind(r.bed),
                           SqlValues::bind(r.bes), r.tafcode, r.bedarz, r.besarz, r.codearz, r.currencyPrice},
                          error))
            return false;
    }
    return true;
}

bool TreasuryPostings::deleteBankOpening(QSqlDatabase db, int bankCode, QString *error)
{
    return SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE noa = 'c' AND va = 'a' AND codkol = -3 AND n_sanad = ?"),
                        {bankCode}, error)
           && SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE noa = 'd' AND va = 'a' AND codkol = ?"), {bankCode},
                           error);
}

bool TreasuryPostings::writeBankOpening(QSqlDatabase db, int bankCode, Money opening, const QString &dateaval,
                                        QString *error)
{
    if (opening.isZero())
        return deleteBankOpening(db, bankCode, error);
    const KolRow bankRow{.codkol = bankCode, .noa = "d", .va = "a", .date1 = dateaval, .sharh = kOpeningText, .bed = opening};
    const KolRow counterRow{.codkol = -3, .noa = "c", .va = "a", .n_sanad = bankCode, .date1 = openingDate(),
                            .sharh = kOpeningText, .bes = opening};
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("UPDATE kol SET date1 = ?, sharh = ?, bed = ?::numeric, bes = 0 "
                                        "WHERE noa = 'd' AND va = 'a' AND codkol = ?"),
                      {dateaval, kOpeningText, SqlValues::bind(opening), bankCode}, error))
        return false;
    if (q.numRowsAffected() == 0 && !insert(db, {bankRow}, error))
        return false;
    if (!SqlRun::exec(q, QStringLiteral("UPDATE kol SET date1 = ?, sharh = ?, bed = 0, bes = ?::numeric "
                                        "WHERE noa = 'c' AND va = 'a' AND codkol = -3 AND n_sanad = ?"),
                      {openingDate(), kOpeningText, SqlValues::bind(opening), bankCode}, error))
        return false;
    return q.numRowsAffected() > 0 || insert(db, {counterRow}, error);
}
