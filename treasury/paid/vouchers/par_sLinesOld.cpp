#include "treasury/paid/vouchers/par_s.h"

#include "core/db/SqlRun.h"

#include <QSqlQuery>

// Old-model cheques issued by the voucher.
void Tpar_s::LoadIssuedChequesOld(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    SqlRun::exec(w, QStringLiteral("INSERT INTO pg_temp.") + workTable()
                        + QStringLiteral(" (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, codebank, "
                                         "sharhsanad, shceck, changed, saiad_number) "
                                         "SELECT 'صادره', p.code::text, COALESCE(p.date1, ''), COALESCE(p.nchek, ''), COALESCE(b.num_h, ''), "
                                         "COALESCE(b.name, ''), COALESCE(b.shobe, ''), COALESCE(p.mab, 0), p.codbank, "
                                         "regexp_replace(COALESCE(p.sharh, ''), '^سندپرداخت\\( \\d+\\)\\*', ''), p.code::text, 0, "
                                         "p.saiad_number FROM chek_p p LEFT JOIN bank b ON b.code = p.codbank "
                                         "WHERE p.noa = 'v' AND p.nsanad = ? ORDER BY p.code"),
                 {number});
}

// Old-model received cheques the voucher spent.
void Tpar_s::LoadSpentChequesOld(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    SqlRun::exec(w, QStringLiteral("INSERT INTO pg_temp.") + workTable()
                        + QStringLiteral(" (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, codebank, "
                                         "shceck, changed, saiad_number) "
                                         "SELECT 'وارده', c.num_ch::text, COALESCE(c.datch, ''), COALESCE(c.num_chek, ''), COALESCE(c.num_he, ''), "
                                         "COALESCE(c.bank_n, ''), COALESCE(c.shobe, ''), COALESCE(c.mab, 0), -1, '', 0, c.saiad_number "
                                         "FROM chek c WHERE c.num_ch IN (SELECT k.cod_n FROM kol k WHERE k.va = 'x' AND k.n_sanad = ? "
                                         "AND k.noa = 'b') ORDER BY c.num_ch"),
                 {number});
}

// The voucher's paid bank transfers.
void Tpar_s::LoadTransferLines(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    SqlRun::exec(w, QStringLiteral("INSERT INTO pg_temp.") + workTable()
                        + QStringLiteral(" (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, codebank, "
                                         "noa, sharhsanad, sharhav, namebank2, karmozdbank, shceck, changed, saiad_number) "
                                         "SELECT 'حواله', h.code::text, COALESCE(h.date1, ''), COALESCE(h.num, ''), '**********', "
                                         "COALESCE(h.bank, ''), COALESCE(h.bank2, ''), COALESCE(h.mab, 0), c.codkol, c.noa, "
                                         "COALESCE(c.tafcode, 0)::text, regexp_replace(COALESCE(h.sharh, ''), '^سندپرداخت\\( \\d+\\)\\*', ''), "
                                         "h.bank, (SELECT f.mab FROM karmoz f WHERE f.va = 'h' AND f.n_sanad = h.code ORDER BY f.code LIMIT 1), "
                                         "'', 0, '' FROM hav_p h "
                                         "LEFT JOIN LATERAL (SELECT k.codkol, k.noa, k.tafcode FROM kol k WHERE k.va = 'u' AND k.n_sanad = h.code "
                                         "AND k.cod_n = h.n_sanad AND COALESCE(k.bes, 0) > 0 ORDER BY k.num_kol LIMIT 1) c ON true "
                                         "WHERE h.noa = 'u' AND h.n_sanad = ? ORDER BY h.code"),
                 {number});
}
