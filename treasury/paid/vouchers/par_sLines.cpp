/*
 * Writes the cheque lines of a payment voucher into a temporary working table and reloads those of
 * a given voucher number. Added and edited lines go through SaveFromchekPard, which ends in
 * lineWritten: a failure is reported there, and a success becomes the current line. loadLines runs
 * the class-model, old-model and transfer loaders in turn and works out the cheques' days last,
 * because that step updates rows the loaders have put in.
 */
#include "treasury/paid/vouchers/par_s.h"

#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace par_lines_detail {

// A null QString would be bound as SQL NULL; the text columns get an empty string instead.
QString notNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The values stand in the order of the column lists in both statements of SaveFromchekPard, so a
// column added or moved there has to move here too.
QVariantList lineValues(const ParLine &line)
{
    return {notNull(line.noeSanad), notNull(line.CodeSanad), notNull(line.date1), notNull(line.CodeChOrHav), notNull(line.CodeHesab),
            notNull(line.FbankName), notNull(line.LbankName), SqlValues::bind(Tpar_s::amountOf(line.price)), line.modat, line.CodeBank,
            notNull(line.sharhSanad), notNull(line.ShCeck), notNull(line.Saiad_number), line.CodeRadif};
}

}

namespace plines = par_lines_detail;

// Returns the line's id, or 0 on failure. An edit needs currentLine set to the row's id
// beforehand; if it is not set, or the row is gone and the UPDATE touches nothing, id stays 0 and
// lineWritten reports it.
int Tpar_s::SaveFromchekPard(const ParLine &line, bool add)
{
    QSqlDatabase db = connection();
    QString error;
    int id = 0;
    if (add) {
        id = SqlRun::scalar(db,
                            QStringLiteral("INSERT INTO pg_temp.%1 (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, "
                                           "price, modat, codebank, sharhsanad, shceck, saiad_number, coderadif, changed) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?::numeric, ?, ?, ?, ?, ?, ?, 0) RETURNING id")
                                .arg(workTable()),
                            plines::lineValues(line), &error)
                 .toInt();
    } else if (currentLine > 0) {
        QVariantList binds = plines::lineValues(line);
        binds << currentLine;
        QSqlQuery q(db);
        if (SqlRun::exec(q,
                         QStringLiteral("UPDATE pg_temp.%1 SET noesanad = ?, codesanad = ?, date1 = ?, codechorhav = ?, codehesab = ?, "
                                        "fbankname = ?, lbankname = ?, price = ?::numeric, modat = ?, codebank = ?, sharhsanad = ?, "
                                        "shceck = ?, saiad_number = ?, coderadif = ?, changed = 1 WHERE id = ?")
                             .arg(workTable()),
                         binds, &error) &&
            q.numRowsAffected() == 1)
            id = currentLine;
    }
    return lineWritten(id, error);
}

int Tpar_s::lineWritten(int id, const QString &error)
{
    if (id <= 0) {
        tell(error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error, 1);
        return 0;
    }
    currentLine = id;
    emit linesChanged();
    gam_mab();
    return id;
}

// The received cheque's line takes the same columns as an added issued-cheque line.
int Tpar_s::SaveFromchekVaredeh(const ParLine &line) { return SaveFromchekPard(line, true); }

bool Tpar_s::numCheckIsRepeat(const QString &kind, const QString &number, bool editing) const
{
    // Text compared as the stored codes are: trailing blanks and letter case aside.
    const QString column = kind == ParLineKind::SpentOld ? QStringLiteral("codesanad") : QStringLiteral("codechorhav");
    QSqlDatabase db = connection();
    // An edited line is left out by its id so that it is not its own duplicate; a new line passes
    // 0, which excludes no row, as ids are positive.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT 1 FROM pg_temp.%1 WHERE noesanad = ? AND id <> ? AND lower(rtrim(%2)) = lower(rtrim(?)) LIMIT 1")
                              .arg(workTable(), column),
                          {kind, editing ? currentLine : 0, plines::notNull(number)})
        .isValid();
}

void Tpar_s::loadLines(int number)
{
    LoadIssuedChequesClass(number);
    LoadSpentChequesClass(number);
    LoadIssuedChequesOld(number);
    LoadSpentChequesOld(number);
    LoadTransferLines(number);
    // Days from the voucher's date to each cheque's due date.
    QSqlDatabase db = connection();
    QSqlQuery w(db);
    // A cheque due 15 days after the voucher gets 15, one due before it gets 0, and so does a date
    // not shaped like 1403/01/25. The old-model loaders insert no modat and depend on this step.
    // Transfer rows are skipped.
    SqlRun::exec(w, QStringLiteral("UPDATE pg_temp.") + workTable()
                        + QStringLiteral(" SET modat = CASE WHEN date1 ~ '^\\d{4}/\\d{2}/\\d{2}$' THEN "
                                         "GREATEST(0, to_date(shamsitomiladi_new(date1), 'YYYY/MM/DD') - to_date(shamsitomiladi_new(?), 'YYYY/MM/DD')) "
                                         "ELSE 0 END WHERE noesanad <> 'حواله'"),
                 {edit_date1});
}
