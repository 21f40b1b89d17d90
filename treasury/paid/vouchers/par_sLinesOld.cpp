// The saved voucher's old-model cheque lines and its transfer lines, read back into the working
// table in the order the editor shows them.
#include "treasury/paid/vouchers/par_s.h"

#include "core/db/AccountServices.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace par_lines_old_detail {

// The description the voucher wrote after its own prefix: the text after the first "*" (all of
// it when there is none).
const char *kAfterStar = "CASE WHEN strpos(COALESCE(%1, ''), '*') > 0 THEN substr(%1, strpos(%1, '*') + 1) ELSE COALESCE(%1, '') END";

// "12*rent" gives "rent", "a*b*c" gives "b*c", "rent" stays whole and NULL becomes an empty
// string. The column name goes straight into the SQL, so it must be a fixed identifier and not
// data. One arg call fills each %1.
QString afterStar(const char *column) { return QString::fromLatin1(kAfterStar).arg(QString::fromLatin1(column)); }

}

namespace plo = par_lines_old_detail;

// Old-model cheques issued by the voucher: dated, with their bank and number.
void Tpar_s::LoadIssuedChequesOld(int number)
{
    // Rows go in by one INSERT ... SELECT and not through SaveFromchekPard, so currentLine,
    // gam_mab and linesChanged are not touched here; LoadTransferLines, which loadLines runs last,
    // makes those calls for them.
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    // The coderadif of -1 says that no object of the class-model lists stands behind the row. The
    // bank is a left join, so a cheque whose bank row is missing still loads, with empty bank
    // texts. The arg call applies only to the literal before it, not to the table name.
    SqlRun::exec(w, QStringLiteral("INSERT INTO pg_temp.") + workTable()
                        + QStringLiteral(" (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, codebank, "
                                         "sharhsanad, shceck, changed, saiad_number, coderadif) "
                                         "SELECT 'صادره', p.code::text, p.date1, p.nchek, COALESCE(b.num_h, ''), "
                                         "COALESCE(b.name, ''), COALESCE(b.shobe, ''), COALESCE(p.mab, 0), p.codbank, %1, p.code::text, 0, "
                                         "COALESCE(p.saiad_number, ''), -1 FROM chek_p p LEFT JOIN bank b ON b.code = p.codbank "
                                         "WHERE p.noa = 'v' AND p.nsanad = ? AND COALESCE(p.date1, '') <> '' AND p.codbank IS NOT NULL "
                                         "AND COALESCE(p.nchek, '') <> '' ORDER BY p.code")
                                  .arg(plo::afterStar("p.sharh")),
                 {number});
}

// Old-model received cheques the voucher spent: its debit lines on the payee (person "m" or
// expense "h"), in the order they were written.
void Tpar_s::LoadSpentChequesOld(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    // The cheque is an inner join, so a ledger line whose cod_n matches no cheque yields no row. A
    // null or zero bed is skipped as well. Like the issued ones, these rows carry coderadif -1.
    SqlRun::exec(w, QStringLiteral("INSERT INTO pg_temp.") + workTable()
                        + QStringLiteral(" (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price, codebank, "
                                         "shceck, changed, saiad_number, coderadif) "
                                         "SELECT 'وارده', c.num_ch::text, COALESCE(c.datch, ''), COALESCE(c.num_chek, ''), COALESCE(c.num_he, ''), "
                                         "COALESCE(c.bank_n, ''), COALESCE(c.shobe, ''), COALESCE(c.mab, 0), 0, '', 0, "
                                         "COALESCE(c.saiad_number, ''), -1 "
                                         "FROM kol k JOIN chek c ON c.num_ch = k.cod_n "
                                         "WHERE k.va = 'x' AND k.n_sanad = ? AND COALESCE(k.bed, 0) > 0 AND k.noa IN ('m', 'h') "
                                         "ORDER BY k.num_kol"),
                 {number});
}

// The voucher's paid bank transfers, each with the bank or cash box its credit line names.
void Tpar_s::LoadTransferLines(int number)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Makes the driver return numeric amounts as text, so they do not lose digits by passing
    // through a double. It has to be set before the query runs, as it does not affect one already
    // executed.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The lateral subquery picks one credit line, the lowest num_kol, so a transfer with several
    // is not listed several times; one with none is kept, with 0 and empty text. The fee is
    // likewise the first by code, or 0. The loop reads columns by position, so new ones belong at
    // the end.
    if (!SqlRun::exec(q, QStringLiteral("SELECT h.code, COALESCE(h.date1, ''), COALESCE(h.num, ''), COALESCE(h.bank2, ''), COALESCE(h.bank, ''), "
                                        "COALESCE(h.mab, 0), %1, COALESCE(c.codkol, 0), COALESCE(c.noa, ''), COALESCE(c.tafcode, 0), "
                                        "COALESCE(b.name, ''), COALESCE((SELECT f.mab FROM karmoz f WHERE f.va = 'h' AND f.n_sanad = h.code "
                                        "ORDER BY f.code LIMIT 1), 0) "
                                        "FROM hav_p h "
                                        "LEFT JOIN LATERAL (SELECT k.codkol, k.noa, k.tafcode FROM kol k WHERE k.va = 'u' AND k.n_sanad = h.code "
                                        "AND COALESCE(k.bes, 0) > 0 ORDER BY k.num_kol LIMIT 1) c ON true "
                                        "LEFT JOIN bank b ON b.code = c.codkol "
                                        "WHERE h.noa = 'u' AND h.n_sanad = ? ORDER BY h.code")
                                .arg(plo::afterStar("h.sharh")),
                      {number}))
        return;
    while (q.next()) {
        ParTransferLine l;
        l.noeSanad = ParLineKind::Transfer;
        l.CodeSanad = q.value(0).toString();
        l.date1 = q.value(1).toString().trimmed();
        l.CodeChOrHav = q.value(2).toString().trimmed();
        l.CodeHesab = QStringLiteral("**********");
        l.LbankName = q.value(3).toString().trimmed();
        l.NameBank2 = q.value(4).toString().trimmed();
        l.price = SqlValues::moneyOrZero(q.value(5)).toString();
        l.modat = 0;
        // A transfer keeps its days in modatHav while modat stays 0, which is why the final step
        // of loadLines leaves transfer rows out.
        l.modatHav = daysFromVoucher(l.date1);
        l.sharHav = q.value(6).toString();
        l.CodeBank = q.value(7).toInt();
        l.noa = q.value(8).toString().trimmed();
        l.sharhSanad = QStringLiteral("0");
        // The bank join runs on codkol whatever the credit line's kind is, so the joined name is
        // used only when noa is not "s"; a cash box gets its name below.
        if (l.noa != QStringLiteral("s")) {
            l.FbankName = q.value(10).toString().trimmed();
        } else {
            const int taf = q.value(9).toInt();
            QString name;
            // The call fills name as well as returning the code, so it must run before name is
            // read.
            const int shownCode = settingOn(407) && taf > 0 ? TAccountServices::CofferExchenge(taf, 0, name, false) : 0;
            // With setting 407 on and tafcode 7, sharhSanad becomes "7" and the box's own name is
            // shown. With the setting off, or no tafcode, it stays "0" and the general word for
            // cash box is shown.
            if (settingOn(407) && taf > 0) {
                l.CodeSandogh = shownCode;
                l.FbankName = l.NameSandogh = name.trimmed();
                l.sharhSanad = QString::number(taf);
            } else {
                l.FbankName = QStringLiteral("صندوق");
            }
        }
        l.KarmozdBank = SqlValues::moneyOrZero(q.value(11)).toString();
        writeTransferLine(l, 0);
    }
    // Once, after the whole loop, and also when the voucher has no transfers, so that the
    // old-model rows inserted before are taken into account too.
    gam_mab();
    emit linesChanged();
}
