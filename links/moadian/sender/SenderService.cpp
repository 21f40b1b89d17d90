/*
 * Answers e-invoice requests, one company at a time, over a single database connection. handle()
 * checks the request and points the connection's search_path at the company's schema, which the
 * unqualified table names in the later queries depend on. send() moves waiting entries from status
 * 0 to 3 in one committed transaction and then has report() call the authority for them; check()
 * returns to entries still at 3. report() settles an entry at 1 (accepted) or 2 (refused), or
 * leaves it at 3 for a later check. The authority's outcomes go to the rows and the log, not into
 * the reply.
 */
#include "links/moadian/sender/SenderService.h"
#include "core/db/IniDetails.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "links/moadian/sender/SealedSecrets.h"
#include "links/moadian/sender/TaxAuthority.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

namespace SenderReplies {

// The value is the text "true", not a JSON boolean, and failure() sends "false" the same way, so a
// client has to compare strings.
SenderReply success()
{
    return {200, QByteArray("{\"success\":\"true\"}")};
}

// QJsonDocument does the escaping, so a database error holding quotes or line breaks still gives
// valid JSON. The status defaults to 200, so a refusal over settings or the database arrives as
// HTTP 200 and has to be read from "success"; badRequest() passes 400.
SenderReply failure(const QString &title, const QString &message, int status)
{
    return {status, QJsonDocument(QJsonObject{{QStringLiteral("success"), QStringLiteral("false")},
                                              {QStringLiteral("title"), title},
                                              {QStringLiteral("message"), message}})
                        .toJson(QJsonDocument::Compact)};
}

}

namespace {

constexpr int kMaxIds = 1000;

SenderReply badRequest(const QString &message)
{
    return SenderReplies::failure(QStringLiteral("درخواست نامعتبر"), message, 400);
}

// Writes the ids as a PostgreSQL array literal, 5 and 7 giving {5,7}, so the whole list binds as
// one parameter for ?::integer[]. An empty list gives {}, which matches no row.
QString array(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Column names become member names unchanged, so a column added to tax_invoiceheader appears in
// the invoice unless report() strips it. "body" is inserted last and would replace a header column
// of the same name.
QJsonObject invoiceOf(const QSqlRecord &header, const QList<QSqlRecord> &body)
{
    QJsonObject o;
    for (int i = 0; i < header.count(); ++i)
        o.insert(header.fieldName(i), QJsonValue::fromVariant(header.value(i)));
    QJsonArray rows;
    for (const QSqlRecord &r : body) {
        QJsonObject row;
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), QJsonValue::fromVariant(r.value(i)));
        rows.append(row);
    }
    o.insert(QStringLiteral("body"), rows);
    return o;
}

}

SenderService::SenderService(QSqlDatabase db, QByteArray publicKey, QByteArray secretKey, AuthorityMaker authority, Log log)
    : db_(db), publicKey_(std::move(publicKey)), secretKey_(std::move(secretKey)), authority_(std::move(authority)), log_(std::move(log))
{
}

SenderReply SenderService::handle(const QByteArray &method, const QByteArray &target, const QByteArray &idHeader, const QByteArray &company)
{
    // One to nine digits keep the largest id, 999999999, under the int limit of 2147483647, so
    // toInt() below cannot overflow. Empty parts, as in "4,,5" or after a trailing comma, do not
    // match.
    static const QRegularExpression idsPattern(QStringLiteral("^[0-9]{1,9}(,[0-9]{1,9})*$"));
    if (method != "GET")
        return badRequest(QStringLiteral("تنها درخواست GET پذیرفته می شود"));
    const QString action = QString::fromLatin1(target);
    // The target is compared whole, so "/send/" or a query string after the path is refused.
    if (action != QLatin1String("/send") && action != QLatin1String("/check") && action != QLatin1String("/test"))
        return badRequest(QStringLiteral("مسیر درخواست نامعتبر است"));
    const QString schema = QString::fromLatin1(company).trimmed();
    // The name is pasted into the SET statement below, because an identifier cannot be a bound
    // parameter. It has to pass isSchemaName() first, and exists() is not asked about a name that
    // failed.
    if (!SchemaName::isSchemaName(schema) || !SchemaName::exists(db_, schema)) {
        log_(QStringLiteral("refused %1: company %2").arg(action, schema.left(40)));
        return badRequest(QStringLiteral("شرکت درخواست معتبر نیست"));
    }
    QString error;
    // The search_path outlives the request on this connection, so it is set again here before a
    // company table is read.
    if (!SqlRun::exec(db_, QStringLiteral("SET search_path TO %1, public").arg(schema), {}, &error))
        return SenderReplies::failure(QStringLiteral("خطای پایگاه داده"), error);
    if (action == QLatin1String("/test"))
        return test();
    const QString ids = QString::fromLatin1(idHeader).trimmed();
    if (!idsPattern.match(ids).hasMatch())
        return badRequest(QStringLiteral("شماره های درخواست نامعتبر است"));
    QList<int> list;
    for (const QString &part : ids.split(QLatin1Char(','))) {
        // Tested before the duplicate check: once 1000 distinct ids are collected, one more part
        // is refused even if it repeats an earlier id.
        if (list.size() >= kMaxIds)
            return badRequest(QStringLiteral("شماره های درخواست بیش از اندازه است"));
        // "4,4,5" becomes 4 and 5, in order of first appearance.
        if (!list.contains(part.toInt()))
            list << part.toInt();
    }
    log_(QStringLiteral("%1 %2 %3").arg(action.mid(1), schema, ids));
    return action == QLatin1String("/send") ? send(list) : check(list);
}

// Fills *out and returns true, or fills *refusal and returns false. Columns are read by position,
// so the SELECT list and the value(n) calls must change together.
bool SenderService::settings(AuthoritySettings *out, SenderReply *refusal)
{
    QList<QSqlRecord> rows;
    QString error;
    // A failed query and an empty table share this branch; an empty error text tells that the row
    // is missing.
    if (!SqlRun::records(db_, QStringLiteral("SELECT COALESCE(private_key, ''), COALESCE(client_id, ''), COALESCE(memory_id, ''), "
                                             "COALESCE(apiaddress, ''), COALESCE(type_key, '') FROM tax_information LIMIT 1"),
                         {}, &rows, &error)
        || rows.isEmpty()) {
        *refusal = SenderReplies::failure(QStringLiteral("تنظیمات مودیان"), error.isEmpty() ? QStringLiteral("تنظیمات مودیان ثبت نشده است") : error);
        return false;
    }
    const QSqlRecord &r = rows.first();
    const QString stored = r.value(0).toString();
    QString key;
    // A sealed key is opened with the service's key pair, a protected one by IniDetails. Other
    // text leaves the key empty instead of being used as it stands; that does not fail here, but
    // the loopback authority turns an empty key down in available().
    if (SealedSecrets::isSealed(stored)) {
        const auto opened = SealedSecrets::open(publicKey_, secretKey_, stored);
        if (!opened) {
            *refusal = SenderReplies::failure(QStringLiteral("تنظیمات مودیان"), QStringLiteral("کلید خصوصی برای این سرویس قابل خواندن نیست"));
            return false;
        }
        key = *opened;
    } else if (IniDetails::isProtectedForm(stored)) {
        key = IniDetails::unprotectPassword(stored);
    }
    out->signingKey = key.toLatin1();
    out->clientId = r.value(1).toString();
    out->memoryId = r.value(2).toString();
    out->apiAddress = r.value(3).toString();
    return true;
}

// Success means that the settings row was read and a sealed key could be opened. No authority is
// made, so it says nothing about whether one would answer.
SenderReply SenderService::test()
{
    AuthoritySettings s;
    SenderReply refusal;
    if (!settings(&s, &refusal))
        return refusal;
    log_(QStringLiteral("test"));
    return SenderReplies::success();
}

// The gate shared by send() and check(). available() is asked before an entry is touched, so when
// nothing can be reported the waiting entries stay at status 0.
std::unique_ptr<TaxAuthority> SenderService::authority(SenderReply *refusal)
{
    AuthoritySettings s;
    if (!settings(&s, refusal))
        return nullptr;
    std::unique_ptr<TaxAuthority> a = authority_(s);
    QString title, message;
    if (!a->available(&title, &message)) {
        *refusal = SenderReplies::failure(title, message);
        return nullptr;
    }
    return a;
}

// Ids whose entry is not at status 0 are passed over without an error, so a repeated request does
// not take an entry twice and success can also mean that nothing was taken.
SenderReply SenderService::send(const QList<int> &ids)
{
    SenderReply refusal;
    const std::unique_ptr<TaxAuthority> authority = this->authority(&refusal);
    if (!authority)
        return refusal;
    // The take: one transaction under the settings row's lock (the serials), committed before any
    // call, so an entry a second request or a restarted sender meets is already 3 with its uid.
    QList<int> taken;
    {
        Transaction work(db_);
        QString error;
        QList<QSqlRecord> rows;
        // The settings row is locked first, so two takes cannot number from the same startinno.
        // With startinno "120" and entries 7 and 9 locked, k is 1 and 2 and the serials are 121
        // and 122; the tax id is memory_id followed by the serial padded to ten digits,
        // 0000000121. A uid, inno or taxid already present is kept. SKIP LOCKED leaves out rows
        // held by another transaction instead of waiting for them.
        const bool ok =
            work.began()
            && SqlRun::exec(db_, QStringLiteral("SELECT 1 FROM tax_information LIMIT 1 FOR UPDATE"), {}, &error)
            && SqlRun::records(db_,
                               QStringLiteral(
                                   "WITH start AS (SELECT COALESCE(NULLIF(regexp_replace(COALESCE(startinno, ''), '[^0-9]', '', 'g'), '')::bigint, 0) AS n, "
                                   "    COALESCE(memory_id, '') AS memory FROM tax_information LIMIT 1), "
                                   "locked AS (SELECT id FROM tax_invoiceheader "
                                   "    WHERE id = ANY(?::integer[]) AND status = 0 ORDER BY id FOR UPDATE SKIP LOCKED), "
                                   "ready AS (SELECT id, row_number() OVER (ORDER BY id) AS k FROM locked), "
                                   "took AS (UPDATE tax_invoiceheader h SET status = 3, "
                                   "    uid = COALESCE(NULLIF(h.uid, ''), gen_random_uuid()::text), "
                                   "    inno = COALESCE(h.inno, (SELECT n FROM start) + r.k), "
                                   "    taxid = COALESCE(NULLIF(h.taxid, ''), (SELECT memory FROM start) "
                                   "        || lpad((COALESCE(h.inno, (SELECT n FROM start) + r.k))::text, 10, '0')) "
                                   "  FROM ready r WHERE h.id = r.id RETURNING h.id, h.inno) "
                                   "SELECT id, inno FROM took ORDER BY id"),
                               {array(ids)}, &rows, &error);
        // Stays -1 when no entry was taken, which skips the counter update below.
        qint64 last = -1;
        for (const QSqlRecord &r : rows) {
            taken << r.value(0).toInt();
            last = std::max(last, r.value(1).toLongLong());
        }
        // Stores the highest serial as the new counter. GREATEST stops it from going back when a
        // taken entry kept an older serial: counter 120 and a kept 90 leave 120. commit() stands
        // last in the condition, so it is reached when the steps before it succeeded.
        if (!ok || (last >= 0 && !SqlRun::exec(db_, QStringLiteral("UPDATE tax_information SET startinno = GREATEST(COALESCE(NULLIF("
                                                                    "regexp_replace(COALESCE(startinno, ''), '[^0-9]', '', 'g'), '')::bigint, 0), ?)::text"),
                                               {last}, &error))
            || !work.commit()) {
            log_(QStringLiteral("take failed"));
            return SenderReplies::failure(QStringLiteral("خطای پایگاه داده"), error.isEmpty() ? db_.lastError().text() : error);
        }
    }
    log_(QStringLiteral("taken %1").arg(taken.size()));
    // Runs after the commit, so no row lock is held while the authority is being called.
    for (int id : taken)
        report(*authority, id, false);
    return SenderReplies::success();
}

// Picks the requested entries still at 3; settled or waiting ones are ignored. The SELECT takes no
// lock, so report() tests the status again.
SenderReply SenderService::check(const QList<int> &ids)
{
    SenderReply refusal;
    const std::unique_ptr<TaxAuthority> authority = this->authority(&refusal);
    if (!authority)
        return refusal;
    QList<QSqlRecord> rows;
    QString error;
    if (!SqlRun::records(db_, QStringLiteral("SELECT id FROM tax_invoiceheader WHERE id = ANY(?::integer[]) AND status = 3 ORDER BY id"),
                         {array(ids)}, &rows, &error))
        return SenderReplies::failure(QStringLiteral("خطای پایگاه داده"), error);
    for (const QSqlRecord &r : rows)
        report(*authority, r.value(0).toInt(), true);
    return SenderReplies::success();
}

// One processing entry: inquired by its uid when it may have been reported already, submitted
// (again under the same uid, serial and tax id) only when the authority does not know it.
void SenderService::report(TaxAuthority &authority, int id, bool inquireFirst)
{
    QList<QSqlRecord> heads, body;
    // The row is read afresh because the id list may be old by now: calls for earlier entries can
    // take minutes, and an entry settled meanwhile is dropped here.
    if (!SqlRun::records(db_, QStringLiteral("SELECT * FROM tax_invoiceheader WHERE id = ? AND status = 3"), {id}, &heads) || heads.isEmpty())
        return;
    const QSqlRecord h = heads.first();
    AuthorityAnswer a;
    if (inquireFirst)
        a = authority.inquire(h.value(QStringLiteral("uid")).toString());
    // After an inquiry, Unknown alone leads to a submission. Pending or Failed does not, since the
    // authority may already hold the entry.
    if (!inquireFirst || a.kind == AuthorityAnswer::Unknown) {
        SqlRun::records(db_,
                        QStringLiteral("SELECT sstid, sstt, mu, am, fee, cfee, cut, exr, prdis, dis, adis, vra, vam, odt, odr, odam, "
                                       "olt, olr, olam, cop, vop, tsstam FROM tax_body WHERE header_id = ? ORDER BY id"),
                        {id}, &body);
        AuthorityEntry e;
        e.uid = h.value(QStringLiteral("uid")).toString();
        e.taxid = h.value(QStringLiteral("taxid")).toString();
        e.inno = h.value(QStringLiteral("inno")).toLongLong();
        // The queue's own columns are stripped from a copy, so the invoice carries no uid, status
        // or earlier error. taxid and inno stay in it and also travel beside it.
        QSqlRecord shown = h;
        for (const char *internal : {"uid", "errordetail", "errorcode", "referencenumber", "status", "sendedtime"})
            shown.remove(shown.indexOf(QLatin1String(internal)));
        e.invoice = invoiceOf(shown, body);
        a = authority.submit(e);
    }
    QString error;
    // The writes repeat status = 3, so an entry that another request settled during the call keeps
    // its result.
    switch (a.kind) {
    case AuthorityAnswer::Accepted:
        // An accepted correction settles the invoice's change as an accepted main entry does.
        SqlRun::exec(db_,
                     QStringLiteral("WITH done AS (UPDATE tax_invoiceheader SET status = 1, referencenumber = ?, errorcode = NULL, "
                                    "  errordetail = NULL WHERE id = ? AND status = 3 RETURNING ins, id_factor, type_factor) "
                                    "UPDATE fact SET stateupdatedmoadian = 0 FROM done "
                                    "WHERE done.ins = 2 AND done.type_factor = 'Factor' AND fact.numfact = done.id_factor"),
                     {a.referenceNumber, id}, &error);
        break;
    case AuthorityAnswer::Refused:
        SqlRun::exec(db_,
                     QStringLiteral("UPDATE tax_invoiceheader SET status = 2, errorcode = ?, errordetail = ? WHERE id = ? AND status = 3"),
                     {a.errorCode, QString::fromUtf8(QJsonDocument(a.errors).toJson(QJsonDocument::Compact)), id}, &error);
        break;
    default:
        break;   // still processing: inquired by its uid at the next check
    }
    // The outcome is logged as the enum's number: 0 accepted, 1 refused, 2 pending, 3 unknown, 4
    // failed. A failed write is noted here and does not change the reply.
    log_(QStringLiteral("entry %1 outcome %2%3").arg(id).arg(int(a.kind)).arg(error.isEmpty() ? QString() : QStringLiteral(" write failed")));
}
