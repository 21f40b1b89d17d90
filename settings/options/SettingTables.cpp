/*
 * Reads and writes the rows behind the settings form's grids. Months and their day bands live in
 * the form's working tables, network scales in the table scale on the form's connection, and the
 * Radin scales in mkii.scale on a separately named connection. The listing functions give an empty
 * list when their table or connection is missing. The edits check the typed text first, and a
 * refused value is told and its grid focused before any SQL runs. The chosen month is kept in the
 * form as the index of DBGridEh5, which chooseMonth sets and days reads.
 */
#include "settings/options/SettingTables.h"

#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace SettingTables {

namespace {

const QString kScaleConnection = QStringLiteral("DibalConnection");

// An empty name means the working table does not exist. Callers test for that before putting the
// name into their SQL.
QString tableOf(const TSoftWareSetting_FRM &form, const char *name)
{
    const WorkingTable *t = form.existingTable(QString::fromLatin1(name));
    return t ? t->table() : QString();
}

QString numberText(const QVariant &v)
{
    // NULL becomes empty text, the counterpart of readNumber, which turns empty text back into
    // NULL.
    if (v.isNull())
        return {};
    QString t = QString::number(v.toDouble(), 'f', 4);
    // Drops trailing zeros and then a bare point: 12.5 goes from "12.5000" to "12.5", and 100 from
    // "100.0000" to "100". The test for a point ends the loop there, or 100 would shrink to 1.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t;
}

// An amount or a percentage as typed: empty, or a number.
bool readNumber(const QString &text, QVariant *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = QVariant();
        // Blank text is valid input: the empty QVariant is bound as NULL, so clearing a cell
        // clears the stored value.
        return true;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    *out = d;
    return ok;
}

bool run(const TSoftWareSetting_FRM &form, const QString &sql, const QVariantList &binds, QString *error = nullptr)
{
    QSqlDatabase db = form.connection();
    return SqlRun::exec(db, sql, binds, error);
}

// The result is always false, so a check can return this call directly.
bool refuse(TSoftWareSetting_FRM &form, const QString &message, const QString &grid)
{
    form.tell(message, mtError);
    form.focused = grid;
    return false;
}

}

QList<Month> months(const TSoftWareSetting_FRM &form)
{
    QList<Month> out;
    const QString table = tableOf(form, "TMPmonth");
    if (table.isEmpty())
        return out;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT id, currency FROM %1 ORDER BY id").arg(table), {}))
        while (q.next())
            out.append({q.value(0).toInt(), numberText(q.value(1))});
    return out;
}

// The grid's index holds the month's id, not its row position, and days uses it as the idmonth to
// look for.
void chooseMonth(TSoftWareSetting_FRM &form, int id) { form.setIndex(QStringLiteral("DBGridEh5"), id); }

QList<DayBand> days(const TSoftWareSetting_FRM &form)
{
    QList<DayBand> out;
    const QString table = tableOf(form, "TMPday");
    if (table.isEmpty())
        return out;
    int month = form.index(QStringLiteral("DBGridEh5"));
    // Index 0 stands for no choice yet, and the month with the lowest id is taken, since months
    // sorts by id. With no months the value stays 0.
    if (month == 0) {
        const QList<Month> all = months(form);
        month = all.isEmpty() ? 0 : all.first().id;
    }
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT id, day, perc, starttime, endtime FROM %1 WHERE idmonth = ? ORDER BY day, id").arg(table), {month}))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), numberText(q.value(2)), q.value(3).toString().trimmed(),
                        q.value(4).toString().trimmed()});
    return out;
}

// False comes with a message for a bad amount, but without one when the working table is missing.
bool setMonth(TSoftWareSetting_FRM &form, const Month &row)
{
    QVariant amount;
    if (!readNumber(row.currency, &amount))
        return refuse(form, QStringLiteral("مبلغ وارد شده معتبر نيست"), QStringLiteral("DBGridEh5"));
    const QString table = tableOf(form, "TMPmonth");
    return !table.isEmpty() && run(form, QStringLiteral("UPDATE %1 SET currency = ? WHERE id = ?").arg(table), {amount, row.id});
}

// Only the percentage and the two times are written; the band's day and month stay as they are.
bool setDay(TSoftWareSetting_FRM &form, const DayBand &row)
{
    QVariant percent;
    if (!readNumber(row.percent, &percent))
        return refuse(form, QStringLiteral("درصد وارد شده معتبر نيست"), QStringLiteral("DBGridEh6"));
    // "99:99" with blanks where nothing was typed; the save refuses an empty time.
    static const QRegularExpression time(QStringLiteral("^[0-9 ]{0,2}:?[0-9 ]{0,2}$"));
    // Both times must fit the pattern before anything is written: "08:30", "8:" and empty text
    // pass, "8.30" does not.
    for (const QString &t : {row.start, row.end})
        if (!time.match(t).hasMatch())
            return refuse(form, QStringLiteral("ساعت وارد شده معتبر نيست"), QStringLiteral("DBGridEh6"));
    const QString table = tableOf(form, "TMPday");
    return !table.isEmpty()
           && run(form, QStringLiteral("UPDATE %1 SET perc = ?, starttime = ?, endtime = ? WHERE id = ?").arg(table),
                           {percent, row.start.trimmed().left(5), row.end.trimmed().left(5), row.id});
}

QList<Scale> networkScales(const TSoftWareSetting_FRM &form)
{
    QList<Scale> out;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT id, code_scale, COALESCE(ip, '') FROM scale ORDER BY id"), {}))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).isNull() ? QString() : q.value(1).toString(), q.value(2).toString()});
    return out;
}

bool postNetworkScale(TSoftWareSetting_FRM &form, const Scale &row)
{
    // Stays empty for a blank number, which is then stored as NULL and shown again by
    // networkScales as empty text.
    QVariant number;
    if (!row.number.trimmed().isEmpty()) {
        bool ok = false;
        number = row.number.trimmed().toInt(&ok);
        if (!ok)
            return refuse(form, QStringLiteral("شماره ترازو را وارد کنید"), QStringLiteral("scale_db"));
    }
    QString error;
    // An id of 0 marks a row not yet in the table and is inserted; any other id updates that row.
    const bool done = row.id == 0
                          ? run(form, QStringLiteral("INSERT INTO scale (code_scale, ip) VALUES (?, ?)"),
                                         {number, row.address.trimmed().left(20)}, &error)
                          : run(form, QStringLiteral("UPDATE scale SET code_scale = ?, ip = ? WHERE id = ?"),
                                         {number, row.address.trimmed().left(20), row.id}, &error);
    if (!done)
        form.tell(error, mtError);
    return done;
}

// Decides where Enter leads in the scale grid. Column 0 moves to the next column. Elsewhere a row
// with both number and address goes to the next row, an entirely blank one leaves for ScaleKind,
// and a half-filled one such as "3" without an address stays.
ScaleEnter scaleEnter(int column, const QString &number, const QString &address)
{
    if (column == 0)
        return ScaleEnter::NextColumn;
    const bool hasNumber = !number.trimmed().isEmpty(), hasAddress = !address.trimmed().isEmpty();
    if (hasNumber && hasAddress)
        return ScaleEnter::NextRow;
    return !hasNumber && !hasAddress ? ScaleEnter::ScaleKind : ScaleEnter::Stay;
}

bool removeNetworkScale(TSoftWareSetting_FRM &form, int id)
{
    return run(form, QStringLiteral("DELETE FROM scale WHERE id = ?"), {id});
}

// The name is checked first because Qt warns when asked for an unknown connection. The false
// argument keeps the lookup from opening a closed one.
bool radinOpen() { return QSqlDatabase::contains(kScaleConnection) && QSqlDatabase::database(kScaleConnection, false).isOpen(); }

QList<RadinRow> radinRows()
{
    QList<RadinRow> out;
    if (!radinOpen())
        return out;
    QSqlQuery q(QSqlDatabase::database(kScaleConnection, false));
    if (SqlRun::exec(q, QStringLiteral("SELECT scaleid, COALESCE(ip, ''), COALESCE(description, '') FROM mkii.scale ORDER BY scaleid"), {}))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// The scale's number is its key and may itself be edited: number holds the stored key, newNumber
// the typed one. With number 3 and newNumber "5", scaleid becomes 5 where it was 3. A stored
// number of 0 means a new row.
bool postRadinScale(TSoftWareSetting_FRM &form, const RadinRow &row)
{
    const QString number = row.newNumber.trimmed();
    bool ok = false;
    const int n = number.toInt(&ok);
    // Zero has to be refused as a real number, because radinRows would return it as number 0,
    // which marks a new row here.
    if (number.isEmpty() || number == QLatin1String("0") || !ok || n <= 0)
        return refuse(form, QStringLiteral("شماره ترازو را وارد کنید"), QStringLiteral("dbgScaleRadin"));
    if (row.address.trimmed().isEmpty())
        return refuse(form, QStringLiteral("IP ترازو را وارد کنید"), QStringLiteral("dbgScaleRadin"));
    if (!radinOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(kScaleConnection, false);
    QString error;
    const QVariantList values{n, row.address.trimmed().left(15), row.description.left(500)};
    const bool done = row.number == 0
                          ? SqlRun::exec(db, QStringLiteral("INSERT INTO mkii.scale (scaleid, ip, description) VALUES (?, ?, ?)"), values, &error)
                          : SqlRun::exec(db, QStringLiteral("UPDATE mkii.scale SET scaleid = ?, ip = ?, description = ? WHERE scaleid = ?"),
                                         values + QVariantList{row.number}, &error);
    if (!done)
        form.tell(error, mtError);
    return done;
}

bool removeRadinScale(TSoftWareSetting_FRM &form, int number)
{
    // The connection is tested first, so the user is not asked to confirm a deletion that could
    // not be run.
    if (!radinOpen() || !form.confirm(QStringLiteral("آیا از حذف ترازو اطمینان دارید؟")))
        return false;
    QSqlDatabase db = QSqlDatabase::database(kScaleConnection, false);
    return SqlRun::exec(db, QStringLiteral("DELETE FROM mkii.scale WHERE scaleid = ?"), {number});
}

}
