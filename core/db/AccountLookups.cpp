/*
 * Resolves accounts, persons and cash boxes between ids, codes and names, and writes two kinds of
 * ledger posting. The lookups bind integers, often parsed from text by codeOf, to a PostgreSQL
 * query run through SqlRun, and report a miss as a default record, empty text, zero or false. The
 * coffer and detail-2 searches meet in findDetail2 and split the table by cofferCondition. The two
 * posting functions write through the caller's Postings::Scope. No state is kept between calls.
 */
#include "core/db/AccountLookups.h"
#include "core/db/PartyPostings.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/NumberText.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// An empty code counts as 0; a text that is not a number is nullopt.
std::optional<int> codeOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    return numtext::parseInt32(t);
}

// SQL NULL becomes an empty string, so callers test isEmpty for both.
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The bound array of the codes of a "(1,2)" list; empty when the list is empty.
QString codeArray(const QString &list)
{
    // "(3,,7)" gives "{3,7}": empty and non-integer entries are dropped. "()" gives "{}", which
    // matches no row under = ANY.
    QString inner = list.trimmed();
    inner.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QStringList codes;
    for (const QString &c : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto n = numtext::parseInteger(c))
            codes << QString::number(*n);
    return QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Fills the record from a row of sp_infomoein (como, cod, name, idmoein, idkol).
void fillMoein(TTMoein &m, const QSqlQuery &q)
{
    // The columns are read by position, so the SELECT must keep this order. The exist flag is left
    // to the caller.
    m.CodeMoein = textOf(q.value(0));
    m.codekol = textOf(q.value(1));
    m.name = textOf(q.value(2));
    m.idMoein = q.value(3).toInt();
    m.idkol = q.value(4).toInt();
}

}

namespace AccountLookups {

TTHesabBazargani codingByType(QSqlDatabase &db, int type)
{
    TTHesabBazargani h;
    QSqlQuery q(db);
    // The LEFT JOIN keeps a coding row whose subsidiary is missing from moe: idkol then reads as 0
    // while exist is still true. Among several rows of one type the lowest id wins.
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT m.coko, c.moien, c.taf1, c.taf2 FROM coding_bazagani c "
                                    "LEFT JOIN moe m ON m.code = c.moien WHERE c.type = ? "
                                    "ORDER BY c.id LIMIT 1"),
                     {type})
        && q.next()) {
        h.idkol = q.value(0).toInt();
        h.idMoein = q.value(1).toInt();
        h.idTaf = q.value(2).toInt();
        h.idTaf2 = q.value(3).toInt();
        h.exist = true;
    }
    return h;
}

TTMoein moeinOfPerson(QSqlDatabase &db, const QString &personCode, int idMoein, int generalId)
{
    TTMoein m;
    // Each early return below hands back "0" for both codes; fillMoein overwrites them once a row
    // is accepted.
    m.codekol = m.CodeMoein = QStringLiteral("0");
    const auto person = codeOf(personCode);
    // Person 0 has no group and no detail account (and would select the mode by numbers).
    if (!person || *person == 0)
        return m;
    // A general id of 1 or more passes mode 0 and asks for an exact pair; otherwise mode 1 is
    // passed and the first row is taken, with exist not set.
    const bool checkMode = generalId >= 1;
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT como, cod, name, idmoein, idkol FROM sp_infomoein(?, ?, ?, ?::smallint)"),
                      {generalId, idMoein, *person, checkMode ? 0 : 1}))
        return m;
    if (!q.next() || textOf(q.value(2)).isEmpty())
        return m;
    // With generalId 5 and idMoein 12, rows (11, 5) and (12, 5) stop the loop at the second and
    // set exist. The do-while is needed because next() has already moved to the first row.
    if (checkMode) {
        do {
            if (q.value(3).toInt() == idMoein && q.value(4).toInt() == generalId) {
                m.exist = true;
                break;
            }
        } while (q.next());
        // The loop has run past the end, where no value can be read. Going back to the last row
        // still returns an account, with exist unset to show that the pair did not match.
        if (!m.exist)
            q.last();
    }
    fillMoein(m, q);
    return m;
}

TTMoein moeinByNumbers(QSqlDatabase &db, const QString &generalNumber, const QString &subsidiaryNumber)
{
    // Success shows only in a non-empty name: exist and the two code fields are not set here, so
    // callers must not test them.
    TTMoein m;
    const auto general = codeOf(generalNumber);
    const auto subsidiary = codeOf(subsidiaryNumber);
    if (!general || !subsidiary)
        return m;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT como, cod, name, idmoein, idkol FROM sp_infomoein(?, ?, 0, 0::smallint)"),
                     {*general, *subsidiary})
        && q.next() && !textOf(q.value(2)).isEmpty()) {
        m.name = textOf(q.value(2));
        m.idkol = q.value(4).toInt();
        m.idMoein = q.value(3).toInt();
    }
    return m;
}

bool checkMoein(QSqlDatabase &db, const QString &idMoein, const QString &personCode)
{
    const auto moein = codeOf(idMoein);
    const auto person = codeOf(personCode);
    if (!moein || !person)
        return false;
    // A blank code reaches the function as 0; unreadable text has already returned false. A NULL
    // answer converts to 0 and so means false.
    return SqlRun::scalar(db, QStringLiteral("SELECT fn_checkmoein(?, ?)"), {*moein, *person}).toInt() == 1;
}

QString accountNames(QSqlDatabase &db, int generalId, int subsidiaryId, int detailId, int detail2Id)
{
    QSqlQuery q(db);
    QString text;
    // Columns 0 to 3 are the names and 4 to 6 tell whether levels 1 to 3 exist, hence the i + 3
    // below. Placeholders are positional, so the last three ids are bound twice.
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT (SELECT name FROM ko WHERE code = ? LIMIT 1), "
                                    "(SELECT sharh FROM moe WHERE code = ? LIMIT 1), "
                                    "(SELECT sharh FROM taf WHERE code = ? LIMIT 1), "
                                    "(SELECT sharh FROM taf2 WHERE codetaf2 = ? LIMIT 1), "
                                    "EXISTS (SELECT 1 FROM moe WHERE code = ?), EXISTS (SELECT 1 FROM taf WHERE code = ?), "
                                    "EXISTS (SELECT 1 FROM taf2 WHERE codetaf2 = ?)"),
                     {generalId, subsidiaryId, detailId, detail2Id, subsidiaryId, detailId, detail2Id})
        && q.next()) {
        // A level that exists without a name still adds its dash, while a missing level adds
        // nothing: "Cash" with an unnamed subsidiary and no details gives "Cash-".
        text = textOf(q.value(0));
        for (int i = 1; i <= 3; ++i)
            if (q.value(i + 3).toBool())
                text += QLatin1Char('-') + textOf(q.value(i));
    }
    return text;
}

int taf2CodeForShow(QSqlDatabase &db, int detail2Id)
{
    // Id 0 means no account and is answered without a query.
    if (detail2Id == 0)
        return 0;
    return SqlRun::scalar(db, QStringLiteral("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ? LIMIT 1"), {detail2Id}).toInt();
}

QString taf2Name(QSqlDatabase &db, int detail2Id)
{
    if (detail2Id < 1)
        return {};
    const QString sharh = textOf(SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM taf2 WHERE codetaf2 = ? LIMIT 1"), {detail2Id}));
    // The underscore comes only with a name: "Main" gives "_Main", a missing or empty one gives
    // empty text.
    return sharh.isEmpty() ? QString() : QLatin1Char('_') + sharh;
}

QString detail2UnderDetail(QSqlDatabase &db, const QString &detailCode, const QString &detail2Code)
{
    const auto code = codeOf(detail2Code);
    const auto detail = codeOf(detailCode);
    // The blank test is separate because codeOf turns blank into 0, which would search for display
    // code 0. A blank detail code is not stopped and searches under detail 0.
    if (detail2Code.trimmed().isEmpty() || !code || !detail)
        return {};
    return textOf(SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM taf2 WHERE cotaf2 = ? AND codtaf = ? LIMIT 1"),
                                 {*code, *detail}));
}

QString cofferCondition()
{
    // coffer uses this condition as it stands, and detail2 and detail2Of negate it, so a change
    // here moves accounts from one search to the other.
    return QStringLiteral("codtaf IN (SELECT code FROM taf WHERE como = 0 AND va = 7)");
}

namespace {

// The detail-2 account of `where` (plus the id or code condition) and its other key.
Detail2Match findDetail2(QSqlDatabase &db, int detail2Id, int displayCode, const QString &where, QVariantList binds)
{
    Detail2Match m;
    if (detail2Id <= 0 && displayCode <= 0)
        return m;
    // The id wins when both keys are positive; the display code is then ignored.
    const bool byId = detail2Id > 0;
    // The key's placeholder comes first in the SQL, so its value must go ahead of the binds
    // belonging to the where text.
    binds.prepend(byId ? detail2Id : displayCode);
    QSqlQuery q(db);
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT codetaf2, cotaf2, sharh FROM taf2 WHERE ")
                         + (byId ? QStringLiteral("codetaf2 = ?") : QStringLiteral("cotaf2 = ?")) + QStringLiteral(" AND ")
                         + where + QStringLiteral(" ORDER BY codetaf2 LIMIT 1"),
                     binds)
        && q.next()) {
        // The result carries the key the caller did not search by: for an account with id 15 and
        // display code 3, searching 15 gives 3 and searching 3 gives 15. If several accounts share
        // a display code, the lowest id is returned.
        m.other = byId ? q.value(1).toInt() : q.value(0).toInt();
        m.name = textOf(q.value(2));
    }
    return m;
}

}

Detail2Match coffer(QSqlDatabase &db, int detail2Id, int displayCode)
{
    return findDetail2(db, detail2Id, displayCode, cofferCondition(), {});
}

Detail2Match detail2(QSqlDatabase &db, int detail2Id, int displayCode, const QString &personCode, bool floating)
{
    // For a NULL codtaf the negated IN would be NULL and drop the row, so accounts without a
    // parent are admitted explicitly.
    QString where = QStringLiteral("(codtaf IS NULL OR NOT ") + cofferCondition() + QLatin1Char(')');
    QVariantList binds;
    // Unless floating, the account must belong to the person's own detail account. An unknown
    // person makes the subquery NULL, and the comparison then matches nothing.
    if (!floating) {
        where += QStringLiteral(" AND codtaf = (SELECT codetaf FROM name_mo WHERE code = ? LIMIT 1)");
        binds << codeOf(personCode).value_or(-1);
    }
    return findDetail2(db, detail2Id, displayCode, where, binds);
}

Detail2Match detail2Of(QSqlDatabase &db, int displayCode, Detail2Owner owner, int ownerCode, bool floating)
{
    // detail2 takes the person code as text, hence the conversion. Id 0 forces the search by
    // display code, so the match's other key is the account id.
    if (owner == Detail2Owner::Person)
        return detail2(db, 0, displayCode, QString::number(ownerCode), floating);
    QString where = QStringLiteral("(codtaf IS NULL OR NOT ") + cofferCondition() + QLatin1Char(')');
    QVariantList binds;
    // Income owners are looked up in l_dar, and any remaining owner kind in hazen.
    if (!floating) {
        where += owner == Detail2Owner::Income
                     ? QStringLiteral(" AND codtaf = (SELECT codtaf FROM l_dar WHERE code = ? LIMIT 1)")
                     : QStringLiteral(" AND codtaf = (SELECT codtaf FROM hazen WHERE code = ? LIMIT 1)");
        binds << ownerCode;
    }
    return findDetail2(db, 0, displayCode, where, binds);
}

bool personGroupAdmitsMoein(QSqlDatabase &db, int personCode, int moeinId)
{
    // Only the presence of a row matters: the constant 1 makes the result valid, and no row leaves
    // it invalid.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT 1 FROM name_mo n JOIN gsh g ON g.code = n.gcod JOIN rtion_gtaf_moe r "
                                         "ON r.id_gtaf = g.codegtaf WHERE n.code = ? AND r.id_moin = ? LIMIT 1"),
                          {personCode, moeinId})
        .isValid();
}

QString personName(QSqlDatabase &db, const QString &personCode)
{
    const auto code = codeOf(personCode);
    if (!code)
        return {};
    // COALESCE is needed because joining with NULL gives NULL. The separating space is not
    // trimmed, so a person without fname gets a leading space.
    return textOf(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') FROM name_mo WHERE code = ?"),
                                 {*code}));
}

PersonNames personNames(QSqlDatabase &db, const QString &personCode, const QString &groups)
{
    PersonNames p;
    const auto code = codeOf(personCode);
    if (!code)
        return p;
    QString sql = QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, ''), "
                                 "COALESCE(fname, '') || ' ' || COALESCE(name, '') || '  ' || COALESCE(cherk, '') "
                                 "FROM name_mo WHERE code = ?");
    QVariantList binds{*code};
    // A blank list means no group filter, but "()" is not blank and becomes an empty array, so
    // nobody is found.
    if (!groups.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND gcod = ANY (?::int[])");
        binds << codeArray(groups);
    }
    QSqlQuery q(db);
    if (SqlRun::exec(q, sql, binds) && q.next()) {
        p.found = true;
        p.name = textOf(q.value(0));
        p.fullName = textOf(q.value(1));
    }
    return p;
}

namespace {

QString moeinColumn(QSqlDatabase &db, int moeinId, const char *column)
{
    if (moeinId == 0)
        return QString();
    // A column name cannot be bound, so it is placed in the SQL text and must stay a fixed
    // literal, as in both callers. The inner join gives empty text when the subsidiary has no
    // general account.
    return textOf(SqlRun::scalar(
        db, QStringLiteral("SELECT %1 FROM moe JOIN ko ON moe.coko = ko.code WHERE moe.code = ? LIMIT 1").arg(QLatin1String(column)),
        {moeinId}));
}

}

QString generalCodeOfMoein(QSqlDatabase &db, int moeinId) { return moeinColumn(db, moeinId, "ko.cod"); }

QString moeinCodeOf(QSqlDatabase &db, int moeinId) { return moeinColumn(db, moeinId, "moe.como"); }

bool cashBoxName(QSqlDatabase &db, const QString &code, QString *name)
{
    // Cleared first so that a false return never leaves an old name behind. The pointer must not
    // be null. A box with a NULL sharh still returns true, with an empty name.
    name->clear();
    const auto c = numtext::parseInt32(code.trimmed());
    if (!c || *c == 0)
        return false;
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT sharh FROM sandogh WHERE cod = ? LIMIT 1"), {*c}) || !q.next())
        return false;
    *name = textOf(q.value(0));
    return true;
}

int defaultCashBox(QSqlDatabase &db)
{
    // The first box with va = 1 by code wins, else the smallest cod; an empty table gives NULL,
    // returned as 0.
    const QVariant v = SqlRun::scalar(
        db, QStringLiteral("SELECT COALESCE((SELECT cod FROM sandogh WHERE va = 1 ORDER BY code LIMIT 1), (SELECT min(cod) FROM sandogh))"));
    return v.toInt();
}

bool insertKol(Postings::Scope &work, const QString &codkol, const QString &mah, const QString &noa, const QString &va,
               const QString &nSanad, const QString &codN, const QString &date1, const QString &sharh,
               const QString &bed, const QString &bes, const QString &tafCode)
{
    const auto account = codeOf(codkol);
    const auto number = codeOf(nSanad);
    const auto counterpart = codeOf(codN);
    const auto detail2 = codeOf(tafCode);
    // A blank amount is zero but unreadable text fails: "" and "500" post debit 0 and credit 500.
    // All six values are checked before posting, so a bad one writes nothing.
    const auto debit = bed.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(bed);
    const auto credit = bes.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(bes);
    if (!account || !number || !counterpart || !detail2 || !debit || !credit)
        return false;
    return work
        .addKol({.va = va, .n_sanad = *number, .noa = noa},
                {{.codkol = *account, .bed = *debit, .bes = *credit, .sharh = sharh, .date1 = date1, .cod_n = *counterpart,
                  .tafcode = *detail2, .mah = mah}})
        .ok();
}

bool consignmentCommission(Postings::Scope &work, int consignmentCode, QString *error)
{
    QSqlDatabase &db = work.connection();
    QSqlQuery row(db);
    // A missing consignment returns false just as a failed query does.
    if (!SqlRun::exec(row, QStringLiteral("SELECT codn, date1 FROM amanat WHERE code = ? LIMIT 1"), {consignmentCode}, error)
        || !row.next())
        return false;
    const int consignor = row.value(0).toInt();
    const QString date1 = textOf(row.value(1));
    // Each line adds the price difference times quantity plus a percentage of a.gey: with t.gey
    // 120, a.gey 100, meg 3 and dar 5 that is 60 + 15 = 75.
    const QVariant commission = SqlRun::scalar(
        db,
        QStringLiteral("SELECT round(sum((t.gey - a.gey) * f.meg::numeric + f.meg::numeric * a.gey * t.dar::numeric / 100), 4) "
                       "FROM aman a JOIN amanat t ON a.coda = t.code JOIN facto f ON f.num = a.num WHERE t.code = ?"),
        {consignmentCode}, error);
    // An aggregate without GROUP BY returns one row, so an invalid value means the query failed,
    // while NULL means no lines. This test must come first, because an invalid QVariant also
    // reports isNull.
    if (!commission.isValid())
        return false;
    // No sold lines: the rows go.
    QList<Postings::KolRow> rows;
    // A commission of zero is not NULL and still gets its row. The consignor is both the debited
    // account and the counterpart.
    if (!commission.isNull())
        rows.append({.noa = QString::fromUtf8(PartyPostings::noa::Person), .codkol = consignor,
                     .bed = SqlValues::moneyOrZero(commission),
                     .sharh = QStringLiteral("حق العمل فاكتور اماني شماره ") + QString::number(consignmentCode), .date1 = date1,
                     .cod_n = consignor, .mah = QStringLiteral("~")});
    // This runs for an empty list too; skipping it would leave earlier rows in place.
    const Postings::Outcome out =
        work.kol({.va = QString::fromUtf8(PartyPostings::va::ConsignmentCommission), .n_sanad = consignmentCode}, rows);
    if (!out.ok() && error)
        *error = out.error;
    return out.ok();
}

}
