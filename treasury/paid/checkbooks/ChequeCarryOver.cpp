/*
 * Copies blank leaves and outstanding cheques of a previous schema into a new one, and runs the
 * data fixes of a schema upgrade. Each carry-over brings the books first if asked, makes the new
 * schema current, reads the old rows through a database function, then builds and saves one new
 * cheque at a time. A row that fails to save is logged and collected while the loop goes on. The
 * upgrade fixes work the other way: one transaction, ended by the first failure.
 */
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "treasury/paid/PaidSql.h"
#include "treasury/paid/checkbooks/ChequeBook.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace paid_carry_detail {

void logged(QStringList &failed, const QString &line)
{
    writeTextLog(QStringLiteral("carry-over"), line);
    failed << line;
}

// A cheque of the new year as the carry-over starts every one.
std::unique_ptr<TCheckque_Pardakhti> freshCheque(QSqlDatabase db)
{
    // The old cheque's id is not carried over, unlike a book's; it appears just in the failure
    // line. isAvalDoreh starts false and is turned on later for cheques that are not blank.
    auto c = std::make_unique<TCheckque_Pardakhti>();
    c->setDatabase(db);
    c->id = 0;
    c->CodeRecipientHazen = 0;
    c->idCheckAgian = 0;
    c->tafRecipientPerson = c->idKolRecipientPerson = c->idMoeinRecipientPerson = 0;
    c->backNumber.clear();
    c->isAvalDoreh = false;
    c->isInformal = false;
    return c;
}

void setStates(TCheckque_Pardakhti &c, TInitailCheckque_Pardakhti initial, TCheckque_PardakhtiStatus current)
{
    c.StatusInitailCheckque = initial;
    c.StatusInitailCheckqueString = initialStatusText(initial);
    c.statusCurrentCheckque = current;
    c.statusCurrentCheckqueString = currentStatusText(current);
}

QString chequeLabel(const QString &source, const QVariant &key, const TCheckque_Pardakhti &c)
{
    // A row with key 57, series 1, number 1001 and bank 3 reads "checkque_pardakhti 57 (1/1001,
    // bank 3): " followed by the cheque's error message.
    return QStringLiteral("%1 %2 (%3/%4, bank %5): %6")
        .arg(source, key.toString(), c.seriesNumber, c.checkNumber)
        .arg(c.idBank)
        .arg(c.ErrorMessage);
}

}


namespace IssuedChequeCarryOver {

bool makeCurrent(QSqlDatabase db, const QString &schema)
{
    if (!SchemaName::isSchemaName(schema))
        return false;
    return PaidSql::run(db, QStringLiteral("SELECT set_config('search_path', format('%I, public', ?::text), false)"), {schema});
}

QStringList SalmaliFromNewChecksTable(const QString &olhesabname, const QString &newHesabnmae, bool isLoadChecked_issued,
                                      bool isLoadCheckBook, QSqlDatabase db)
{
    QStringList failed;
    if (!isLoadChecked_issued && !isLoadCheckBook)
        return failed;
    // Books go in before the cheques because carried leaves refer to them by id. Their failures
    // join the list but do not stop the cheques.
    if (isLoadCheckBook)
        failed << TCheckque_Pardakhti_Checkbook::SalmaliFromNewChecksTable(olhesabname, newHesabnmae, db);
    // Repeated here because the books step, which also sets the schema, is optional.
    if (!SchemaName::isSchemaName(olhesabname) || !makeCurrent(db, newHesabnmae)) {
        paid_carry_detail::logged(failed, QStringLiteral("cheques: not a company schema: ") + olhesabname + QStringLiteral(" / ") + newHesabnmae);
        return failed;
    }
    QString error;
    QList<QSqlRecord> rows;
    if (!SqlRun::records(db,
                       QStringLiteral("SELECT id, idcheckbook, seriesnumber, checknumber, idbank, statuscurrentcheckque, isinformal, "
                                      "issuedate, duedate, mabcheck, coderecipientperson, saiadnumber, description, "
                                      "tafrecipientperson, idkolrecipientperson, idmoeinrecipientperson "
                                      "FROM salmali_cheques_from_new(?, ?, ?)"),
                 {olhesabname, isLoadChecked_issued, isLoadCheckBook}, &rows, &error)) {
        paid_carry_detail::logged(failed, QStringLiteral("cheques: ") + error);
        return failed;
    }
    for (const QSqlRecord &row : rows) {
        auto c = paid_carry_detail::freshCheque(db);
        c->seriesNumber = row.value(2).toString();
        c->checkNumber = row.value(3).toString();
        c->idBank = row.value(4).toInt();
        // Without the books the old book id would point at nothing, or at some other book, in the
        // new schema, so the link is cleared to 0.
        c->idCheckBook = isLoadCheckBook ? row.value(1).toInt() : 0;
        // Three outcomes: a blank leaf keeps just its number, bank and book; a returned cheque
        // stays returned; every other state is carried as issued.
        const int state = row.value(5).toInt();
        if (state == FTCheckPar_NotIssued) {
            paid_carry_detail::setStates(*c, FTCheckPar_NotIssued_Initail, FTCheckPar_NotIssued);
        } else {
            c->isAvalDoreh = true;
            c->isInformal = row.value(6).toInt() != 0;
            if (state == FTCheckPar_Returned)
                paid_carry_detail::setStates(*c, FTCheckPar_Returned_Initail, FTCheckPar_Returned);
            else
                paid_carry_detail::setStates(*c, FTCheckPar_Issued_Initail, FTCheckPar_Issued);
            c->issueDate = row.value(7).toString();
            c->dueDate = row.value(8).toString();
            c->MabCheck = SqlValues::moneyOrZero(row.value(9));
            // A missing recipient reads as 0, and 0 or below drops the cheque further down without
            // a line in the returned list.
            c->codeRecipientPerson = row.value(10).toInt();
            c->saiadNumber = row.value(11).toString();
            c->description = row.value(12).toString();
            c->tafRecipientPerson = row.value(13).toInt();
            c->idKolRecipientPerson = row.value(14).toInt();
            c->idMoeinRecipientPerson = row.value(15).toInt();
            // A cheque paid to an expense stays behind.
            if (c->codeRecipientPerson <= 0)
                continue;
        }
        if (!c->SaveCheck())
            paid_carry_detail::logged(failed, paid_carry_detail::chequeLabel(QStringLiteral("checkque_pardakhti"), row.value(0), *c));
    }
    return failed;
}

QStringList SalmaliFromOldChecksTable(const QString &olhesabname, const QString &newHesabnmae, bool isLoadChecked_issued,
                                      bool isLoadCheckBook, QSqlDatabase db)
{
    QStringList failed;
    if (!isLoadChecked_issued && !isLoadCheckBook)
        return failed;
    if (isLoadCheckBook)
        failed << TCheckque_Pardakhti_Checkbook::SalmaliFromOldChecksTable(olhesabname, newHesabnmae, db);
    if (!SchemaName::isSchemaName(olhesabname) || !makeCurrent(db, newHesabnmae)) {
        paid_carry_detail::logged(failed, QStringLiteral("cheques: not a company schema: ") + olhesabname + QStringLiteral(" / ") + newHesabnmae);
        return failed;
    }
    QString error;
    QList<QSqlRecord> rows;
    if (!SqlRun::records(db,
                       QStringLiteral("SELECT code, chekid, nchek, codbank, pas, date1, date2, mab, codname, saiad_number, sharh "
                                      "FROM salmali_cheques_from_old(?, ?, ?)"),
                 {olhesabname, isLoadChecked_issued, isLoadCheckBook}, &rows, &error)) {
        paid_carry_detail::logged(failed, QStringLiteral("chek_p: ") + error);
        return failed;
    }
    for (const QSqlRecord &row : rows) {
        auto c = paid_carry_detail::freshCheque(db);
        c->seriesNumber = QStringLiteral("1");
        c->checkNumber = row.value(2).toString().trimmed();
        c->idBank = row.value(3).toInt();
        c->idCheckBook = isLoadCheckBook ? row.value(1).toInt() : 0;
        // Blank rows are carried just with the books, the others just with isLoadChecked_issued.
        // With books off, a blank row falls to the second test and is skipped. Unlike the
        // new-table path, this one sets no returned state.
        const bool blank = row.value(4).toString() == QLatin1String("a");
        if (blank && isLoadCheckBook) {
            paid_carry_detail::setStates(*c, FTCheckPar_NotIssued_Initail, FTCheckPar_NotIssued);
            if (!c->SaveCheck())
                paid_carry_detail::logged(failed, paid_carry_detail::chequeLabel(QStringLiteral("chek_p"), row.value(0), *c));
            continue;
        }
        if (blank || !isLoadChecked_issued)
            continue;
        c->isAvalDoreh = true;
        paid_carry_detail::setStates(*c, FTCheckPar_Issued_Initail, FTCheckPar_Issued);
        // The issue date comes from date2 and the due date from date1, so the positions run 6,
        // then 5.
        c->issueDate = row.value(6).toString();
        c->dueDate = row.value(5).toString();
        c->MabCheck = SqlValues::moneyOrZero(row.value(7));
        c->codeRecipientPerson = row.value(8).toInt();
        c->saiadNumber = row.value(9).toString();
        c->description = row.value(10).toString();
        if (c->SaveCheck())
            continue;
        // A Sayad id the new year already holds, or one too short: carried without it.
        if (c->ErrorMessage.contains(QStringLiteral("صیاد"))) {
            // The retry depends on the wording of the cheque's error message, so changing that
            // text would switch it off. Setting id to 0 makes the second try a new cheque again,
            // whatever the first left there. A cheque saved this way is not reported as having
            // lost its Sayad id.
            c->saiadNumber.clear();
            c->id = 0;
            if (c->SaveCheck())
                continue;
        }
        paid_carry_detail::logged(failed, paid_carry_detail::chequeLabel(QStringLiteral("chek_p"), row.value(0), *c));
    }
    return failed;
}

bool UpdateProccessInVersionOfsoftware(QSqlDatabase db, const QString &fiscalStart, QString *error)
{
    struct Step {
        QString sql;
        QVariantList args;
    };
    // Steps run in list order. This one touches just leaves whose bank is null or 0 and whose book
    // has a bank, so a repeat finds nothing left to change.
    QList<Step> steps{
        // A leaf without its bank takes its book's.
        {QStringLiteral("UPDATE checkque_pardakhti c SET idbank = b.idbank FROM checkque_pardakhti_checkbook b "
                        "WHERE b.id = c.idcheckbook AND coalesce(c.idbank, 0) = 0 AND c.idcheckbook > 0 "
                        "AND coalesce(b.idbank, 0) <> 0"),
         {}},
    };
    // Years are compared as four-character text: a receipt of 1403 qualifies, one of 1404 does
    // not, and a null date is passed over. IS DISTINCT FROM skips rows that already hold the new
    // date. The 0 is the receipt kind bound to typeresid.
    if (!fiscalStart.trimmed().isEmpty())
        // Opening receipts of years before 1404 dated on the first day of the open year.
        steps << Step{QStringLiteral("UPDATE checkque_pardakhti_resid SET dateresid = ? WHERE typeresid = ? AND statuscheck = 1 "
                                     "AND left(dateresid, 4) < '1404' AND dateresid IS DISTINCT FROM ?"),
                      {fiscalStart, 0, fiscalStart}};
    // Order matters in the two deletes for empty receipts: the kol lines are found through the
    // receipts, so they must go first or they would be left behind. For the paying party, a cheque
    // on several such receipts takes the one with the highest idresid: on 12 and 40, the party of
    // 40's invoice. If that invoice has no codename, the row is filtered out before DISTINCT ON
    // chooses, and 12's party is used.
    steps << Step{QStringLiteral("UPDATE checkque_pardakhti SET seriesnumber = '1' WHERE coalesce(btrim(seriesnumber), '') = ''"), {}}
          << Step{QStringLiteral("UPDATE checkque_pardakhti_checkbook SET seriesnumber = '1' WHERE coalesce(btrim(seriesnumber), '') = ''"), {}}
          // Receipts of sales invoices (kind 16) in the received-cheque model: empty ones go with their lines.
          << Step{QStringLiteral("DELETE FROM kol k WHERE k.va = 'س' AND k.n_sanad IN (SELECT r.idresid FROM checkque_daryafti_resid r "
                                 "WHERE r.typeresid = 16 AND NOT EXISTS (SELECT 1 FROM checkque_daryafti_action a WHERE a.idresid = r.idresid))"),
                  {}}
          << Step{QStringLiteral("DELETE FROM checkque_daryafti_resid r WHERE r.typeresid = 16 "
                                 "AND NOT EXISTS (SELECT 1 FROM checkque_daryafti_action a WHERE a.idresid = r.idresid)"),
                  {}}
          // Their cheques are the invoice's party's.
          << Step{QStringLiteral("UPDATE checkque_daryafti c SET codepayingperson = p.codename FROM ("
                                 "SELECT DISTINCT ON (a.idcheck) a.idcheck, f.codename FROM checkque_daryafti_action a "
                                 "JOIN checkque_daryafti_resid r ON r.idresid = a.idresid AND r.typeresid = 16 "
                                 "JOIN LATERAL (SELECT x.codename FROM fact x WHERE x.numfact = r.idsanadforeignkey LIMIT 1) f ON true "
                                 "WHERE f.codename IS NOT NULL ORDER BY a.idcheck, r.idresid DESC) p "
                                 "WHERE c.idcheck = p.idcheck AND c.codepayingperson IS DISTINCT FROM p.codename"),
                  {}}
          // Lines of such a receipt that belong to none of its cheques.
          << Step{QStringLiteral("DELETE FROM kol k WHERE k.va = 'س' "
                                 "AND k.n_sanad IN (SELECT r.idresid FROM checkque_daryafti_resid r WHERE r.typeresid = 16) "
                                 "AND NOT EXISTS (SELECT 1 FROM checkque_daryafti_action a WHERE a.idresid = k.n_sanad AND a.idcheck = k.cod_n)"),
                  {}};
    // Nothing is committed unless every step succeeds; the first failure returns with its text in
    // error, which the caller may leave null.
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = QStringLiteral("no transaction");
        return false;
    }
    for (const Step &s : steps) {
        QString failure;
        if (!PaidSql::run(db, s.sql, s.args, &failure)) {
            if (error)
                *error = failure;
            return false;
        }
    }
    return work.commit();
}

}
