// The carry of received cheques into a new fiscal year: the previous year's open cheques, of the
// old tables and of the class model, saved as opening cheques of the new year's schema.
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Records one problem twice: in the "carry-over" text log and in the list that both carry methods
// return. An empty returned list therefore means that no row was refused and neither the schema
// switch nor the read failed.
void carryLogged(QStringList &failed, const QString &line)
{
    writeTextLog(QStringLiteral("carry-over"), line);
    failed << line;
}

// Points the connection at the new year, so that unqualified table names used while saving resolve
// to its schema, with public behind it. The old year is then reachable only through names
// qualified by SchemaName::table. Both names are tested first, the old one because it is later
// spliced into SQL text.
bool intoNewYear(QSqlDatabase db, const QString &olhesabname, const QString &newHesabnmae, QStringList &failed)
{
    QSqlQuery q(db);
    if (SchemaName::isSchemaName(olhesabname) && SchemaName::isSchemaName(newHesabnmae)
        && q.prepare(QStringLiteral("SELECT set_config('search_path', format('%I, public', ?::text), false)"))) {
        q.addBindValue(newHesabnmae);
        if (q.exec())
            return true;
    }
    carryLogged(failed, QStringLiteral("received cheques: not a company schema: ") + olhesabname + QStringLiteral(" / ") + newHesabnmae);
    return false;
}

// Builds the log text, for example "chek 12 (4501, 1402/05/10): message". The key is the row's
// number in the old year, which lets the reader find the source row. All parts go into one arg
// call, so a percent sign inside a value is not taken as a place marker.
QString chequeLine(const QString &source, const QVariant &key, const TCheckque_daryafti &c)
{
    return QStringLiteral("%1 %2 (%3, %4): %5").arg(source, key.toString(), c.checkNumber, c.dueDate, c.ErrorMessage);
}

QString trimmed(const QSqlRecord &r, const char *field) { return r.value(QLatin1String(field)).toString().trimmed(); }

}

// Reads the old year's cheques in one query, turns each into a fresh TCheckque_daryafti marked as
// an opening cheque, and saves it through Savecheck. A failed switch or read ends the carry at
// once; a failed cheque is logged and the loop goes on to the next.
QStringList TCheckque_daryafti::SalmaliFromNewChecksTable(const QString &dateSalmali, const QString &olhesabname,
                                                          const QString &newHesabnmae, QSqlDatabase db)
{
    QStringList failed;
    if (!intoNewYear(db, olhesabname, newHesabnmae, failed))
        return failed;
    // These three names carry the old schema explicitly, because the search path already points at
    // the new year.
    const QString cheques = SchemaName::table(olhesabname, QStringLiteral("checkque_daryafti"));
    const QString actions = SchemaName::table(olhesabname, QStringLiteral("checkque_daryafti_action"));
    const QString receipts = SchemaName::table(olhesabname, QStringLiteral("checkque_daryafti_resid"));
    QList<QSqlRecord> rows;
    QString error;
    // In hand, at a bank or bounced; spent ones still to fall due. The latest receipt tells where.
    if (!SqlRun::records(db,
                     QStringLiteral("SELECT c.idcheck, c.checknumber, c.seriesnumber, c.backnumber, c.getdate, c.duedate, c.bankname, "
                                    "c.shobename, c.saiadnumber, c.accountnumber, c.description, c.keeping_storage, c.mabcheck, "
                                    "c.codepayingperson, c.tafpayingperson, c.isinformal, coalesce(r.idbank, 0) AS idbank, "
                                    "coalesce(r.idperson, 0) AS idperson, coalesce(r.idhazen, 0) AS idhazen, r.typeresid "
                                    "FROM %1 c LEFT JOIN LATERAL (SELECT x.* FROM %2 a JOIN %3 x ON x.idresid = a.idresid "
                                    "WHERE a.idcheck = c.idcheck ORDER BY %4 LIMIT 1) r ON true "
                                    "WHERE c.statuscurrentcheck IN (0, 1, 5) OR (c.statuscurrentcheck IN (4, 7) AND c.duedate >= ?) "
                                    "ORDER BY c.idcheck")
                         .arg(cheques, actions, receipts, QLatin1String(ChequeKinds::kReceiptOrderDesc)),
                     {dateSalmali}, &rows, &error)) {
        carryLogged(failed, QStringLiteral("checkque_daryafti: ") + error);
        return failed;
    }
    // The lateral join is a left join, so a cheque without any receipt still gives a row: its
    // three party ids come as 0 and its typeresid as null.
    for (const QSqlRecord &row : rows) {
        TCheckque_daryafti c(db);
        c.checkNumber = trimmed(row, "checknumber");
        c.seriesNumber = trimmed(row, "seriesnumber");
        c.backNumber = trimmed(row, "backnumber");
        c.getDate = trimmed(row, "getdate");
        c.dueDate = trimmed(row, "duedate");
        c.bankName = trimmed(row, "bankname");
        c.shobeName = trimmed(row, "shobename");
        c.saiadNumber = trimmed(row, "saiadnumber");
        c.accountNumber = trimmed(row, "accountnumber");
        c.description = trimmed(row, "description");
        c.keeping_Storage = trimmed(row, "keeping_storage");
        c.mabCheck = SqlValues::moneyOrZero(row.value(QStringLiteral("mabcheck")));
        c.codePayingPerson = row.value(QStringLiteral("codepayingperson")).toInt();
        c.tafPayingPerson = row.value(QStringLiteral("tafpayingperson")).toInt();
        // The informal mark travels along because AddCheckToFirstResid lets it override the
        // opening kind, and saveWork makes no kol line for such a cheque.
        c.isInformal = row.value(QStringLiteral("isinformal")).toInt() != 0;
        const int kind = row.value(QStringLiteral("typeresid")).toInt();
        // The first positive id decides where the cheque is, in the order bank, person, expense. A
        // latest receipt with idbank 3 and idperson 0 gives a cheque at bank 3; one with idbank 0
        // and idperson 25 gives a cheque spent to person 25.
        if (const int bank = row.value(QStringLiteral("idbank")).toInt(); bank > 0) {
            c.statusInitialCheck = TInitailCheckque::FTAtTheBank;
            c.idBankAvaDoreh = bank;
        } else if (const int person = row.value(QStringLiteral("idperson")).toInt(); person > 0) {
            c.statusInitialCheck = TInitailCheckque::FTSpendLastyear;
            c.idPersonAvalDoreh = person;
        } else if (row.value(QStringLiteral("idhazen")).toInt() > 0) {
            // Spent to an expense: it stays behind.
            continue;
        } else if (!row.value(QStringLiteral("typeresid")).isNull()
                   && (kind == int(TResidCeckque_daryafti::Ft_BounchedResid) || kind == int(TResidCeckque_daryafti::Ft_AvalDoreh_BounchedResid))) {
            // Reached only when the latest receipt names no bank, person or expense. The null test
            // before it matters because toInt turns a null kind into 0, and a cheque with no
            // receipt must not be judged by that number.
            c.statusInitialCheck = TInitailCheckque::FTBounchedLastYear;
        } else {
            c.statusInitialCheck = TInitailCheckque::FTAtTheCash;
        }
        c.statusInitialString = ChequeKinds::initialText(c.statusInitialCheck);
        // With this flag AddCheckToFirstResid dates the first receipt at the fiscal start and
        // picks its kind from statusInitialCheck, so the state and its bank or person must be set
        // before saving.
        c.isAvalDoreh = true;
        if (!c.Savecheck())
            carryLogged(failed, chequeLine(QStringLiteral("checkque_daryafti"), row.value(0), c));
    }
    return failed;
}

// The same carry for the single table chek, where the letter in pas and the number in karg take
// the place of receipts. Rows with 'm' need a due date, rows with 'v' come whatever their date,
// and rows with 'k' come only when due on or after dateSalmali.
QStringList TCheckque_daryafti::SalmaliFromOldChecksTable(const QString &dateSalmali, const QString &olhesabname,
                                                          const QString &newHesabnmae, QSqlDatabase db)
{
    QStringList failed;
    if (!intoNewYear(db, olhesabname, newHesabnmae, failed))
        return failed;
    QList<QSqlRecord> rows;
    QString error;
    if (!SqlRun::records(db,
                     QStringLiteral("SELECT num_ch, num_chek, date_d, datch, bank_n, shobe, mab, saiad_number, num_he, code_p, sharh, "
                                    "keeping_storage, pas, coalesce(karg, 0) AS karg FROM %1 "
                                    "WHERE (pas = 'm' AND nullif(btrim(datch), '') IS NOT NULL) OR pas = 'v' OR (pas = 'k' AND datch >= ?) "
                                    "ORDER BY num_ch")
                         .arg(SchemaName::table(olhesabname, QStringLiteral("chek"))),
                     {dateSalmali}, &rows, &error)) {
        carryLogged(failed, QStringLiteral("chek: ") + error);
        return failed;
    }
    for (const QSqlRecord &row : rows) {
        TCheckque_daryafti c(db);
        c.checkNumber = trimmed(row, "num_chek");
        c.getDate = trimmed(row, "date_d");
        // The comparison that follows is between strings, so it orders dates rightly only while
        // both are written year first with padded parts: "1402/05/10" sorts before "1402/06/01",
        // and the received date would then become "1402/05/10".
        c.dueDate = trimmed(row, "datch");
        // A cheque due before it was received is taken as received on its due date.
        if (c.dueDate < c.getDate)
            c.getDate = c.dueDate;
        c.bankName = trimmed(row, "bank_n");
        c.shobeName = trimmed(row, "shobe");
        c.mabCheck = SqlValues::moneyOrZero(row.value(QStringLiteral("mab")));
        c.saiadNumber = trimmed(row, "saiad_number");
        c.accountNumber = trimmed(row, "num_he");
        c.codePayingPerson = row.value(QStringLiteral("code_p")).toInt();
        c.description = trimmed(row, "sharh");
        c.keeping_Storage = trimmed(row, "keeping_storage");
        const QString state = trimmed(row, "pas");
        const int karg = row.value(QStringLiteral("karg")).toInt();
        // karg is read according to the letter: a bank code for 'v', a person code for 'k'. For
        // the remaining letter, 'm', it is ignored and the cheque opens in the cash.
        if (state == QLatin1String("v")) {
            c.statusInitialCheck = TInitailCheckque::FTAtTheBank;
            c.idBankAvaDoreh = karg;
        } else if (state == QLatin1String("k")) {
            c.statusInitialCheck = TInitailCheckque::FTSpendLastyear;
            c.idPersonAvalDoreh = karg;
        } else {
            c.statusInitialCheck = TInitailCheckque::FTAtTheCash;
        }
        c.statusInitialString = ChequeKinds::initialText(c.statusInitialCheck);
        c.isAvalDoreh = true;
        if (c.Savecheck())
            continue;
        // A Sayad id too short or repeated: carried without it.
        if (c.ErrorMessage.contains(QStringLiteral("صیاد"))) {
            // The retry hangs on the wording of ErrorMessage, so Savecheck's text must keep that
            // word. If the second save fails too, the line logged below holds the message of that
            // second attempt.
            c.saiadNumber.clear();
            if (c.Savecheck())
                continue;
        }
        carryLogged(failed, chequeLine(QStringLiteral("chek"), row.value(0), c));
    }
    return failed;
}
