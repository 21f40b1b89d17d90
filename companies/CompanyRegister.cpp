/*
 * Reads company rows from the register table and writes edits and the activation back to it.
 * list() selects the columns of kColumns, rowOf() decodes them by position, and find() is list()
 * narrowed to one code. saveEdit() and activate() each open a Transaction, lock register rows with
 * FOR UPDATE, decide on what they read under that lock and commit last, so an early return leaves
 * nothing committed. checkEditor() works on the row alone and saveEdit() does not call it: the
 * caller runs it before saving.
 */
#include "companies/CompanyRegister.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Code 7 gives "hesab7". Only `code` matters here, which is why activate() can ask a row that has
// nothing else filled in.
QString CompanyRow::schema() const { return QStringLiteral("hesab") + QString::number(code); }

namespace CompanyRegister {

namespace {

constexpr int kEditEvent = 43;

// The order is a contract with rowOf(), which reads these columns by index 0 to 19. A column put
// in the middle shifts each index after it; add new ones at the end.
const QString kColumns = QStringLiteral(
    "code, sharh, sal, act, tel, addres, codeeconomic, nameadmin, typeactive, arm, sharh2, readonly, temp02, "
    "startdate, enddate, ostan, shahr, codep, shsabt, shenasemeli");

CompanyRow rowOf(const QSqlQuery &q)
{
    // A NULL column comes out as empty text, and the integer columns read with toInt() come out as
    // 0, so a row with gaps still loads.
    auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    CompanyRow r;
    r.code = q.value(0).toInt();
    r.sharh = text(1);
    r.sal = text(2);
    r.active = text(3) == QLatin1String("1");
    r.tel = text(4);
    r.addres = text(5);
    r.codeeconomic = text(6);
    r.nameadmin = text(7);
    r.typeactive = text(8);
    r.arm = text(9);
    r.sharh2 = text(10);
    r.readOnly = q.value(11).toInt() == 1;
    r.temp02 = q.value(12).toInt();
    r.startdate = text(13);
    r.enddate = text(14);
    r.ostan = q.value(15).toInt();
    r.shahr = q.value(16).toInt();
    r.codeP = text(17);
    r.shSabt = text(18);
    r.shenaseMeli = text(19);
    return r;
}

// A code of 0 is stored as empty, as the editor leaves an empty field.
QVariant codeOrNull(int code) { return code > 0 ? QVariant(code) : QVariant(QMetaType::fromType<int>()); }

// to_regnamespace gives NULL for an unknown name instead of raising an error. That matters inside
// a transaction, where PostgreSQL would refuse the statements after an error.
bool schemaExists(QSqlDatabase &db, const QString &schema)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT to_regnamespace(?) IS NOT NULL"), {schema}).toBool();
}

// Returns false in every case, so a caller can end with `return fail(...)` or `q.exec() ||
// fail(...)`. The text is logged even when the caller passed no `error`.
bool fail(QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().databaseText();
    writeTextLog(QStringLiteral("company register"), q.lastError().databaseText());
    return false;
}

// The opening entries of a company: the persons' and cash boxes' openings, the banks' openings
// and the opening stock (kinds compared exactly, as the server compares them).
bool redate(QSqlDatabase &db, const QString &schema, const QString &start, QString *error)
{
    QSqlQuery q(db);
    // Kind 'm' needs no further test, 'k' must have n_sanad 0, and 'd' must also have cod_n 0 and
    // a codkol found among the banks with a code above 0. A 'd' row with n_sanad 12 keeps its
    // date. The old date1 is not looked at, so a matching row moves whatever date it had.
    q.prepare(QStringLiteral("UPDATE %1 SET date1 = ? WHERE va = 'a' AND (noa = 'm' OR (noa = 'k' AND n_sanad = 0) "
                             "OR (noa = 'd' AND n_sanad = 0 AND cod_n = 0 AND codkol IN (SELECT code FROM %2 WHERE code > 0)))")
                  .arg(SchemaName::table(schema, QStringLiteral("kol")), SchemaName::table(schema, QStringLiteral("bank"))));
    q.addBindValue(start);
    if (!q.exec())
        return fail(q, error);
    q.prepare(QStringLiteral("UPDATE %1 SET date1 = ? WHERE va = 'v' AND numfk = 0 AND codename = 0")
                  .arg(SchemaName::table(schema, QStringLiteral("kardex_an"))));
    // The second prepare() starts a new statement, so the date has to be bound again.
    q.addBindValue(start);
    return q.exec() || fail(q, error);
}

}

int maxLength(Field field)
{
    switch (field) {
    // The columns are narrower than the original editor allowed (name 100, postal code 15):
    // a longer text would fail the save.
    case Field::Name: return 50;
    case Field::Year: return 4;
    case Field::Admin: return 30;
    case Field::Phone: return 13;
    case Field::Economic: return 15;
    case Field::Activity: return 50;
    case Field::Address: return 150;
    case Field::Description: return 200;
    case Field::RegistrationNo: return 50;
    // Codes of integer columns.
    case Field::Province: case Field::City: return 9;
    case Field::PostalCode: return 10;
    case Field::NationalId: return 25;
    // Ten characters are exactly a full date such as "1403/01/01".
    case Field::StartDate: case Field::EndDate: return 10;
    case Field::TradeInPerson: case Field::ProjectPerson: return 8;
    case Field::None: break;
    }
    // Reached for Field::None: 0 means the field has no length of its own.
    return 0;
}

QList<CompanyRow> list(QSqlDatabase db, const QString &registerSchema, int onlyCode, int grantedToUser, QString *error)
{
    QList<CompanyRow> rows;
    const QString fo = SchemaName::table(registerSchema, QStringLiteral("fo"));
    if (fo.isEmpty())
        return rows;
    // The code is bound twice: 0 makes the first test true and turns the filter off, while 5
    // leaves only row 5. The binds must stay in the order of the question marks, with the user of
    // the permission filter last.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE (? = 0 OR code = ?)").arg(kColumns, fo);
    QVariantList binds{onlyCode, onlyCode};
    if (grantedToUser > 0) {
        sql += QStringLiteral(" AND code IN (SELECT operationcode FROM %1 WHERE operationtype = 5 AND status = 1 AND usercode = ?)")
                   .arg(SchemaName::table(registerSchema, QStringLiteral("permission")));
        binds << grantedToUser;
    }
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql + QStringLiteral(" ORDER BY code"), binds, error))
        return rows;
    while (q.next())
        rows << rowOf(q);
    return rows;
}

std::optional<CompanyRow> find(QSqlDatabase db, const QString &registerSchema, int code)
{
    const QList<CompanyRow> rows = list(db, registerSchema, code, 0);
    // With code 0 list() returns the whole register, whose first row would be some other company,
    // so codes below 1 are turned away here. A failed read also ends as nullopt, since no error
    // pointer is passed on.
    if (code < 1 || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// One digit is enough to count as typed: "1   /  /  " is not blank. Whether the text is a real
// date is left to checkEditor().
bool blankDate(const QString &text)
{
    for (QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

QString yearLater(const QString &solarDate)
{
    const auto d = solar::parse(solarDate);
    if (!d || !solar::isValid(d->year, d->month, d->day))
        return {};
    // Twelve calendar months and not a number of days, so 1402/05/10 gives 1403/05/10 whatever the
    // length of the year. A text that is no valid date has already given an empty result.
    return solar::format(solar::addMonths(*d, 12));
}

std::optional<Refusal> checkEditor(const CompanyRow &row)
{
    if (row.sharh.trimmed().isEmpty())
        return Refusal{QStringLiteral("لطفا نام فروشگاه را تعيين نماييد"), NoticeKind::Warning, Field::Name};
    if (row.sal.trimmed().isEmpty())
        return Refusal{QStringLiteral("سال مالی را تعيين نماييد"), NoticeKind::Warning, Field::Year};
    if (blankDate(row.startdate))
        return Refusal{QStringLiteral("تاريخ شروع را وارد کنيد"), NoticeKind::Warning, Field::StartDate};
    if (blankDate(row.enddate))
        return Refusal{QStringLiteral("تاريخ پايان را وارد کنيد"), NoticeKind::Warning, Field::EndDate};
    // F2 saves from inside a date field, before its own check on leaving has run: a date that is
    // not one would otherwise be stored as the fiscal year's bound.
    for (const auto &[text, field] : {std::pair{row.startdate, Field::StartDate}, std::pair{row.enddate, Field::EndDate}}) {
        const auto d = solar::parse(text);
        // Both bounds are allowed. 2024/03/20 is refused for its year although its month and day
        // would fit.
        if (!d || d->year < 1300 || d->year > 1500 || !solar::isValid(d->year, d->month, d->day))
            return Refusal{QStringLiteral("تاريخ اشتباه است لطفا دوباره تايپ كنيد"), NoticeKind::Error, field};
    }
    // This compares text, which follows the calendar only because the dates are written year first
    // with two-digit months and days: "1403/09/30" sorts before "1403/10/01". Equal dates pass.
    if (row.startdate > row.enddate)
        return Refusal{QStringLiteral("تاريخ شروع بزرگتر از تاريخ پايان است"), NoticeKind::Error, Field::StartDate};
    // Exactly 100 characters pass. The logo path has no entry in Field, so the refusal points at
    // none.
    if (row.arm.size() > 100)
        return Refusal{QStringLiteral("کاربر گرامي مسير فايل آرم طولاني تر از 100 حرف است. لطفا فايل را در مسير کوتاه تري قرار دهيد"),
                       NoticeKind::Warning, Field::None};
    return std::nullopt;
}

bool writeMirrorRow(QSqlDatabase db, const CompanyRow &row)
{
    const QString fo = SchemaName::table(row.schema(), QStringLiteral("fo"));
    if (fo.isEmpty())
        return false;
    // Both statements below name these thirteen columns in this same order and take the code after
    // them. A column added here must go into both lists at the same place.
    const QVariantList values{row.sharh, row.sal, row.tel, row.addres, row.codeeconomic, row.nameadmin, row.typeactive,
                              row.arm, row.sharh2, row.readOnly ? 1 : 0, row.temp02, row.startdate, row.enddate};
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("UPDATE %1 SET sharh = ?, sal = ?, tel = ?, addres = ?, codeeconomic = ?, nameadmin = ?, "
                                        "typeactive = ?, arm = ?, sharh2 = ?, readonly = ?, temp02 = ?, startdate = ?, enddate = ? "
                                        "WHERE code = ?").arg(fo),
                      values + QVariantList{row.code}))
        return false;
    // PostgreSQL counts the rows matched, even when no value changed, so 0 means the row is
    // missing and must be inserted. The insert sets act to '0'; the update leaves act alone.
    if (q.numRowsAffected() > 0)
        return true;
    return SqlRun::exec(q, QStringLiteral("INSERT INTO %1 (sharh, sal, tel, addres, codeeconomic, nameadmin, typeactive, arm, sharh2, "
                                          "readonly, temp02, startdate, enddate, code, act) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')").arg(fo),
                        values + QVariantList{row.code});
}

ServiceOutcome saveEdit(QSqlDatabase db, const QString &registerSchema, const CompanyRow &row, bool redateOpenings)
{
    const QString fo = SchemaName::table(registerSchema, QStringLiteral("fo"));
    Transaction work(db);
    if (fo.isEmpty() || !work.began())
        return ServiceOutcome::failed(QString());
    QSqlQuery q(db);
    QString error;
    // A delete running in another session holds this up until it ends; once it has committed, no
    // row comes back and the edit is refused.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM %1 WHERE code = ? FOR UPDATE").arg(fo), {row.code}, &error))
        return ServiceOutcome::failed(error);
    if (!q.next())
        return ServiceOutcome::failed(kRowGone);
    // act and temp02 are left out: activation belongs to activate(). The mirror row below does
    // take `row.temp02`, so the caller has to pass a row that holds the stored value.
    if (!SqlRun::exec(q, QStringLiteral("UPDATE %1 SET sharh = ?, sal = ?, tel = ?, nameadmin = ?, codeeconomic = ?, addres = ?, "
                                        "sharh2 = ?, typeactive = ?, arm = ?, readonly = ?, startdate = ?, enddate = ?, ostan = ?, "
                                        "shahr = ?, codep = ?, shsabt = ?, shenasemeli = ? WHERE code = ?").arg(fo),
                      {row.sharh, row.sal, row.tel, row.nameadmin, row.codeeconomic, row.addres, row.sharh2, row.typeactive,
                       row.arm, row.readOnly ? 1 : 0, row.startdate, row.enddate, codeOrNull(row.ostan), codeOrNull(row.shahr),
                       row.codeP, row.shSabt, row.shenaseMeli, row.code},
                      &error))
        return ServiceOutcome::failed(error);
    // False for the company whose schema is the register's own: its fo row is the one just
    // updated, and a second copy would be the same row.
    const bool ownSchema = row.schema() != registerSchema && schemaExists(db, row.schema());
    if (ownSchema) {
        // The copy is a convenience of the company's own schema: a failure to write it is left.
        Transaction mirror(db);
        // PostgreSQL refuses further statements after an error until something is rolled back. The
        // steps below therefore depend on this inner Transaction keeping a failed copy apart from
        // the edit.
        if (mirror.began() && writeMirrorRow(db, row))
            mirror.commit();
    }
    // Unlike the mirror row, a failure here fails the whole save. A company without a schema has
    // no entries to move, and its edit goes on.
    if (redateOpenings && (ownSchema || row.schema() == registerSchema) && !redate(db, row.schema(), row.startdate, &error))
        return ServiceOutcome::failed(error);
    if (!TdataAudit::DaysEventOn(db, kEditEvent, row.code))
        return ServiceOutcome::failed(QString());
    if (!work.commit())
        return ServiceOutcome::failed(db.lastError().databaseText());
    return {};
}

Opened activate(QSqlDatabase db, const QString &registerSchema, int code, bool write)
{
    const QString fo = SchemaName::table(registerSchema, QStringLiteral("fo"));
    Transaction work(db);
    // The empty result is Availability::Failed with no error text, the defaults of Opened.
    if (fo.isEmpty() || !work.began())
        return {};
    QSqlQuery q(db);
    QString error;
    // Every row, in one order, so two workstations activating at once wait on each other instead
    // of deadlocking; a row deleted meanwhile is not found.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, startdate, enddate FROM %1 ORDER BY code FOR UPDATE").arg(fo), {}, &error))
        return {Availability::Failed, error};
    bool found = false, dated = false;
    while (q.next()) {
        if (q.value(0).toInt() != code)
            continue;
        found = true;
        dated = !blankDate(q.value(1).toString()) && !blankDate(q.value(2).toString());
    }
    // Tested before the schema, so a company that lacks both its dates and its schema is reported
    // as NoDates.
    if (found && !dated)
        return {Availability::NoDates, {}};
    CompanyRow row;
    row.code = code;
    if (!found || !schemaExists(db, row.schema()))
        return {Availability::NoDatabase, {}};
    if (!write)
        return {Availability::Ok, {}};
    // One statement sets the chosen row and clears the others: for code 3 among 1, 2 and 3 the
    // values become 0, 0 and 1. No moment is committed with two active rows or none.
    if (!SqlRun::exec(q, QStringLiteral("UPDATE %1 SET act = CASE WHEN code = ? THEN '1' ELSE '0' END").arg(fo), {code}, &error))
        return {Availability::Failed, error};
    if (!work.commit())
        return {Availability::Failed, db.lastError().databaseText()};
    return {Availability::Ok, {}};
}

}
