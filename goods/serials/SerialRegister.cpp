/*
 * Holds the database side of the serial register: saving the master document, finding it again,
 * testing serials for duplicates, and preparing the working rows. The functions keep no state of
 * their own; what they share lies in the tables of the connection passed in, so calls that belong
 * together must use the same one. Refusals raised by the procedures are turned into plain
 * messages, while other errors keep their full text.
 */
#include "goods/serials/SerialRegister.h"

#include "core/db/SqlRun.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SerialRegister {

// The SQLSTATE the register's procedures raise their refusals with.
static const QString kRefused = QStringLiteral("KD808");

// Kind 0 gives "f" and kind 6 gives "e"; a kind outside 0 to 6 gives an empty text instead of
// reading past the array.
QString letterOf(int kind)
{
    static const char *letters[] = {"f", "k", "c", "b", "a", "t", "e"};
    return kind >= 0 && kind <= 6 ? QString::fromLatin1(letters[kind]) : QString();
}

// Keeps the first line without its prefix and code: "ERROR: Serial used (KD808)" followed by a
// context line becomes "Serial used".
QString serverMessage(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("ERROR:")))
        t = t.mid(6).trimmed();
    const int cut = t.indexOf(QLatin1Char('\n'));
    if (cut >= 0)
        t = t.left(cut).trimmed();
    const int code = t.lastIndexOf(QLatin1String("(KD808)"));
    if (code >= 0)
        t = t.left(code).trimmed();
    return t;
}

// Only an error with the register's own SQLSTATE is shortened for the user; others keep the
// driver's wording for diagnosis.
MasterOutcome master(QSqlDatabase db, const MasterCall &call)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sp_serialmaster(?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{call.sw, call.date, call.number, call.kind, call.time, call.sharh, call.receiver,
                                          call.user, call.idmaster})
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        const QSqlError e = q.lastError();
        return {.ok = false, .message = e.nativeErrorCode() == kRefused ? serverMessage(e.databaseText()) : e.text()};
    }
    return {.ok = true, .idmaster = q.value(0).toInt()};
}

// Gives 0 when no document matches.
int masterOf(QSqlDatabase db, qint64 number, int kind)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT id FROM serial_master WHERE numfact = ? AND va_fact = ?"),
                          {number, letterOf(kind)})
        .toInt();
}

QString duplicateMessage(const QString &serial)
{
    return QStringLiteral("کاربر گرامي! شماره سريال ") + QLatin1Char('\'') + serial + QLatin1Char('\'')
           + QStringLiteral(" تكراري مي باشد ");
}

// Looks in the working rows and in the stored serials, ignoring case: " ab12 " clashes with a
// working "AB12". rowId and ownCode leave out the serial's own rows, so editing one does not clash
// with itself. Selected working rows and stored serials of status 2 do not count; skipReturned
// also passes over status 0 rows whose document letter is "b".
bool isDuplicate(QSqlDatabase db, const QString &serial, int rowId, int ownCode, bool skipReturned)
{
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_tmpserial t WHERE lower(trim(t.ser)) = lower(trim(?)) "
                                         "  AND t.id <> ? AND COALESCE(t.selected, 0) = 0) "
                                         "OR EXISTS (SELECT 1 FROM serial_detail d WHERE lower(d.ser) = lower(trim(?)) "
                                         "  AND COALESCE(d.status, 0) <> 2 AND d.id <> ? "
                                         "  AND NOT (? AND COALESCE(d.status, 0) = 0 AND left(trim(d.va_detail), 1) = 'b'))"),
                          {serial, rowId, serial, ownCode, skipReturned})
        .toBool();
}

QList<GoodsLine> goodsLines(QSqlDatabase db, int status, qint64 number)
{
    QList<GoodsLine> lines;
    // Called before the goods query and on the same connection.
    SqlRun::exec(db, QStringLiteral("SELECT serial_work_tables()"));
    QSqlQuery g(db);
    SqlRun::exec(g, QStringLiteral("SELECT goods, name, meg, codanbar, mogod, radif FROM sp_serialkala(?, ?)"), {status, number});
    while (g.next())
        lines << GoodsLine{g.value(0).toInt(), g.value(1).toString(), g.value(2).toDouble(), g.value(3).toInt(),
                           g.value(4).toDouble(), g.value(5).toInt()};
    return lines;
}

void releaseMarks(QSqlDatabase db, int user)
{
    // Table names cannot be bound as parameters, so they come from this fixed list; only the user
    // is bound.
    for (const char *table : {"fact", "list_kharid", "l_bargf", "l_bargkh"})
        SqlRun::exec(db, QStringLiteral("UPDATE %1 SET useuser = 0 WHERE useuser = ?").arg(QLatin1String(table)), {user});
}

// Numbers each goods item from 1, keeping the present order: radif 2, 5 and NULL become 1, 2 and
// 3, with ties settled by id. Selected rows keep their old number and take no place in the count.
void renumber(QSqlDatabase db)
{
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial t SET radif = r.n FROM (SELECT id, row_number() OVER "
                                    "(PARTITION BY kalacode ORDER BY radif NULLS LAST, id) AS n FROM tmp_tmpserial "
                                    "WHERE COALESCE(selected, 0) = 0) r WHERE t.id = r.id"));
}

}
