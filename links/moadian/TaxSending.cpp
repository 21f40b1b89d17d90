/*
 * Moves the working list's rows into the e-invoice queue, calls the sender over HTTP and carries
 * its results back. A send goes through checkBeforeSend, queue, request and reconcile; a check
 * goes through checkBeforeCheck, processingEntries, request and reconcile. The status of a queue
 * entry decides what happens to it: 0 is not taken yet, 1 accepted, 2 refused, 3 processing. A
 * working row points at its entry through idsended, and a null there means it can be queued. No
 * state is kept here between calls, so all steps must use the connection that holds the working
 * tables.
 */
#include "links/moadian/TaxSending.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include <QSqlError>
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "links/moadian/TaxWorkingTables.h"
#include "messaging/sms/HttpCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

namespace TaxSending {

namespace {

// Ten minutes for each entry: the sender reports one entry after the other.
constexpr int kMsPerEntry = 600000;

// `where` is pasted into the statement, so it must be fixed SQL text; ordering by id makes the
// reported row predictable.
Refusal firstRow(QSqlDatabase db, const QString &where, const char *text, const char *field)
{
    const QVariant id =
        SqlRun::scalar(db, QStringLiteral("SELECT id FROM tmp_tax_invoiceheader WHERE ") + where + QStringLiteral(" ORDER BY id LIMIT 1"));
    if (!id.isValid() || id.isNull())
        return {};
    return {QString::fromUtf8(text), id.toInt(), QString::fromLatin1(field)};
}

// The pointers are borrowed, so a condition built at run time must outlive the firstOf() call that
// reads it.
struct Check {
    const char *where;
    const char *text;
    const char *field;
};

// Runs the checks in the given order, one query each, and stops at the first hit, so the list's
// order decides which message the user sees.
Refusal firstOf(QSqlDatabase db, std::initializer_list<Check> checks)
{
    for (const Check &c : checks)
        if (Refusal r = firstRow(db, QString::fromLatin1(c.where), c.text, c.field); r.refused())
            return r;
    return {};
}

// A null counts as length 0 through COALESCE; 10 characters are refused and 11 pass.
const char *const kSellerShort = "length(COALESCE(tins, '')) < 11";
// First-type invoices with tob 1 or 4 must carry bid and bpc, those with tob 2 or 3 tinb; rows of
// another inty match neither condition.
const char *const kNaturalFirstType = "inty = 1 AND tob IN (1, 4)";
const char *const kLegalFirstType = "inty = 1 AND tob IN (2, 3)";

// Ids 7, 9 and 12 give "7,9,12"; array() wraps this in braces for a PostgreSQL array and
// requestAt() puts it in a header.
QString joined(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The listed entries as a bound array.
QString array(const QList<int> &ids)
{
    return QLatin1Char('{') + joined(ids) + QLatin1Char('}');
}

}

// Looks at the whole working list, not at a selection. A missing value in a single row stops the
// send before anything reaches the queue.
Refusal checkBeforeSend(QSqlDatabase db, bool typedReference)
{
    const QString natural = QString::fromLatin1(kNaturalFirstType), legal = QString::fromLatin1(kLegalFirstType);
    const QByteArray bidShort = (natural + QStringLiteral(" AND length(COALESCE(bid, '')) < 10")).toLatin1();
    const QByteArray bpcShort = (natural + QStringLiteral(" AND length(COALESCE(bpc, '')) < 10")).toLatin1();
    const QByteArray tinbShort = (legal + QStringLiteral(" AND length(COALESCE(tinb, '')) < 10")).toLatin1();
    if (Refusal r = firstOf(db, {{kSellerShort, "شماره اقتصادی فروشنده را وارد کنید", "Tins"},
                                 {bidShort.constData(),
                                  " اطلاعات خریدار را وارد کنید. برای صورت حساب نوع اول شماره ملی حقیقی اجباری می باشد.", "Bid"},
                                 {bpcShort.constData(),
                                  " اطلاعات خریدار را وارد کنید. برای صورت حساب نوع اول کد پستی حقیقی اجباری می باشد", "Bpc"},
                                 {tinbShort.constData(),
                                  " اطلاعات خریدار را وارد کنید. برای صورت حساب نوع اول شماره اقتصادی خریدار اجباری می باشد.", "Tinb"}});
        r.refused() || !typedReference)
        return r;
    // A typed reference needs at least 10 characters and must not equal the taxid of an entry
    // already in the queue.
    return firstOf(db, {{"length(COALESCE(irtaxid, '')) < 10", "شماره مرجع را وارد کنید", "Irtaxid"},
                        {"irtaxid IN (SELECT taxid FROM tax_invoiceheader WHERE taxid IS NOT NULL)",
                         "شماره مرجع وارد شده در لیست ارسالی ها موجود می باشد. لطفا روش ارسال ابطالی استفاده نمایید.", "Irtaxid"}});
}

// The same seller and buyer rules as checkBeforeSend(), with bid and bpc under one message and no
// reference test.
Refusal checkBeforeCheck(QSqlDatabase db)
{
    const QString natural = QString::fromLatin1(kNaturalFirstType), legal = QString::fromLatin1(kLegalFirstType);
    const QByteArray buyerShort = (natural + QStringLiteral(" AND (length(COALESCE(bid, '')) < 10 OR length(COALESCE(bpc, '')) < 10)")).toLatin1();
    const QByteArray tinbShort = (legal + QStringLiteral(" AND length(COALESCE(tinb, '')) < 10")).toLatin1();
    return firstOf(db, {{kSellerShort, "شماره اقتصادی فروشنده را وارد کنید", "Tins"},
                        {buyerShort.constData(), " اطلاعات خریدار را وارد کنید", "Bid"},
                        {tinbShort.constData(), " اطلاعات خریدار را وارد کنید", "Tinb"}});
}

// Each row is locked, tested, copied and marked in turn inside one transaction, so a failure at
// any row returns without committing the earlier ones.
Queued queue(QSqlDatabase db)
{
    Queued out;
    QList<QSqlRecord> rows;
    // A filled idsended means the row already has its entry; leaving those out keeps a second send
    // from queueing them twice.
    if (!SqlRun::records(db,
                         QStringLiteral("SELECT id, id_factor, ins FROM tmp_tax_invoiceheader WHERE idsended IS NULL "
                                        "ORDER BY id_factor, id"),
                         {}, &rows, &out.error))
        return out;
    if (rows.isEmpty()) {
        out.ok = true;
        return out;
    }
    Transaction work(db);
    if (!work.began()) {
        out.error = db.lastError().text();
        return out;
    }
    const QString shared = QString::fromLatin1(TaxWorkingTables::kSharedHeaderColumns);
    const QString body = QString::fromLatin1(TaxWorkingTables::kBodyColumns);
    QList<int> ids;
    for (const QSqlRecord &r : rows) {
        const int row = r.value(0).toInt(), invoice = r.value(1).toInt(), ins = r.value(2).toInt();
        // The invoice locked (in invoice order, so two workstations never wait on each other
        // crosswise), then whether another one queued it since this list was collected.
        QString error;
        if (!SqlRun::exec(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ? FOR UPDATE"), {invoice}, &error)) {
            out.error = error;
            return out;
        }
        // For a main entry (ins 1) any earlier entry of the invoice counts; for the others only
        // one with status 0 or 3. Beside an accepted entry, status 1, a cancellation (ins 3) goes
        // on while a second main entry is skipped. Tested before the lock, the answer could be out
        // of date by the insert.
        const bool taken =
            SqlRun::scalar(db,
                           QStringLiteral("SELECT EXISTS (SELECT 1 FROM tax_invoiceheader WHERE type_factor = 'Factor' AND id_factor = ? "
                                          "AND (? = 1 OR status IN (0, 3)))"),
                           {invoice, ins}, &error)
                .toBool();
        if (!error.isEmpty()) {
            out.error = error;
            return out;
        }
        // Goods rows and header leave together, in the same transaction, so a later failure brings
        // the skipped row back to the list.
        if (taken) {
            if (!SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tax_body WHERE header_id = ?"), {row}, &error)
                || !SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tax_invoiceheader WHERE id = ?"), {row}, &error)) {
                out.error = error;
                return out;
            }
            ++out.skipped;
            continue;
        }
        // The entry starts with status 0, ready for the sender. RETURNING gives its new id, which
        // the goods rows need as header_id because working ids and queue ids are numbered apart.
        const QVariant id = SqlRun::scalar(db,
                                           QStringLiteral("INSERT INTO tax_invoiceheader (status, taxid, %1) SELECT 0, taxid, %1 "
                                                          "FROM tmp_tax_invoiceheader WHERE id = ? RETURNING id")
                                               .arg(shared),
                                           {row}, &error);
        if (!error.isEmpty() || !id.isValid()
            || !SqlRun::exec(db,
                             QStringLiteral("INSERT INTO tax_body (header_id, %1) SELECT ?, %1 FROM tmp_tax_body WHERE header_id = ? ORDER BY id")
                                 .arg(body),
                             {id.toInt(), row}, &error)) {
            out.error = error;
            return out;
        }
        ids << id.toInt();
        // This link is what reconcile() joins on; without it the sender's answer could not find
        // its working row.
        if (!SqlRun::exec(db, QStringLiteral("UPDATE tmp_tax_invoiceheader SET idsended = ? WHERE id = ?"), {id.toInt(), row}, &error)) {
            out.error = error;
            return out;
        }
    }
    if (!work.commit()) {
        out.error = db.lastError().text();
        // The working table is on the same connection: its idsended went back with the rollback.
        return out;
    }
    out.ok = true;
    out.ids = ids;
    return out;
}

// The result holds queue ids from idsended, not working ids, because the sender and reconcile()
// know the entries by those.
QList<int> processingEntries(QSqlDatabase db)
{
    QList<QSqlRecord> rows;
    SqlRun::records(db, QStringLiteral("SELECT idsended FROM tmp_tax_invoiceheader WHERE status = 3 AND idsended IS NOT NULL ORDER BY id"),
                    {}, &rows);
    QList<int> ids;
    for (const QSqlRecord &r : rows)
        ids << r.value(0).toInt();
    return ids;
}

QString idHeader(const QList<int> &ids)
{
    return joined(ids);
}

// No entries still get one share: 0 gives 600,000 ms, 3 give 1,800,000 ms.
int timeoutMs(int count)
{
    return std::max(1, count) * kMsPerEntry;
}

ServiceOutcome requestAt(const QString &address, const QString &company, const QString &action, const QList<int> &ids)
{
    HttpRequest r;
    r.method = "GET";
    r.url = QUrl(QStringLiteral("http://") + address.trimmed() + QLatin1Char('/') + action);
    r.headers = {{"Accept", "application/json"}, {"Accept-Charset", "UTF-8, *;q=0.8"}, {"User-Agent", HttpCall::kUserAgent},
                 {"company", company.toLatin1()}};
    if (!ids.isEmpty())
        r.headers.append({"id", joined(ids).toLatin1()});
    ServiceOutcome out;
    const auto failed = [&](const QString &why) {
        out.ok = false;
        out.tell(QStringLiteral("خطا در اتصال به سرویس مودیان کاور دوسم"), NoticeKind::Error);
        out.tell(why, NoticeKind::Information);
        return out;
    };
    // QUrl::port() is -1 when the address names none, so the port must be written out even if it
    // is 80.
    if (!r.url.isValid() || r.url.host().isEmpty() || r.url.port() <= 0)
        return failed(QStringLiteral("آدرس یا پورت سرویس معتبر نیست"));
    // The test waits as long as the sender takes: a day stands for "no time-out of its own".
    const HttpAnswer a = HttpCall::run(r, action == QLatin1String("test") ? 24 * 3600 * 1000 : timeoutMs(ids.size()));
    if (!a.answered)
        return failed(a.error);
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(a.body, &parse);
    // The HTTP status alone does not decide: a body with a "success" key is read whatever the
    // status.
    if (parse.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().contains(QLatin1String("success")))
        return failed(QStringLiteral("پاسخ سرویس خوانا نیست (HTTP %1)").arg(a.status));
    const QJsonObject o = doc.object();
    const QJsonValue success = o.value(QLatin1String("success"));
    const QString text = success.isBool() ? (success.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : success.toVariant().toString();
    // Only "false" marks a failure, sent as a boolean or as text; another value leaves the outcome
    // as it was, without notices.
    if (text == QLatin1String("false")) {
        out.ok = false;
        out.tell(o.value(QLatin1String("title")).toString(), NoticeKind::Error);
        out.tell(o.value(QLatin1String("message")).toString(), NoticeKind::Error);
    }
    return out;
}

// The schema name serves as the company sent to the sender. With no address stored the call ends
// at requestAt()'s address test.
ServiceOutcome request(QSqlDatabase db, const QString &action, const QList<int> &ids)
{
    const QString address =
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(server_address, '') FROM tax_information LIMIT 1")).toString();
    return requestAt(address, SqlRun::scalar(db, QStringLiteral("SELECT current_schema()::text")).toString(), action, ids);
}

// Appends as it goes, so `errors` may hold the first pairs when false is returned; use it on true
// alone. Empty text fails to parse, while an empty array is true with no pairs.
bool errorsOf(const QString &detail, QList<QPair<QString, QString>> *errors)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(detail.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return false;
        const QJsonObject o = v.toObject();
        // toVariant() lets a code be a number or a string: 123 and "123" give the same text.
        errors->append({o.value(QLatin1String("code")).toVariant().toString(), o.value(QLatin1String("message")).toString()});
    }
    return true;
}

// olderThanADay() cuts this text by position, the date from 0 and the time from 11, so the layout
// must stay fixed.
QString sentStamp()
{
    return solar::today() + QLatin1Char(' ') + Clock::time().toString(QStringLiteral("HH:mm:ss"));
}

bool reconcile(QSqlDatabase db, const QList<int> &ids, bool typedReference, QString *error)
{
    if (ids.isEmpty())
        return true;
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The ids travel as text like {7,9} and are cast to integer[] in the statements, which need
    // one bind for however many ids.
    const QString listed = array(ids);
    const auto run = [&](const char *sql, const QVariantList &binds) { return SqlRun::exec(db, QString::fromUtf8(sql), binds, error); };
    // The order matters. Refused entries are deleted in step 8 only after their errors and invoice
    // marks were copied through joins that need them. Step 10 comes after that delete, so an
    // invoice whose sole entry was refused has none left and its statemoadian falls to 0. In step
    // 5 a sendedtime already filled is kept, so a later check does not move the moment of the
    // send.
    const bool ok =
        // 1, 2: entries nobody took are removed in one statement (a sender that takes one now
        // waits on its row and then finds it gone) and their rows can be sent again.
        run("WITH gone AS (DELETE FROM tax_invoiceheader WHERE id = ANY(?::integer[]) AND status = 0 RETURNING id), "
            "body AS (DELETE FROM tax_body WHERE header_id IN (SELECT id FROM gone)) "
            "UPDATE tmp_tax_invoiceheader SET idsended = NULL WHERE idsended IN (SELECT id FROM gone)",
            {listed})
        // 3: refused entries: their errors to the row, which is sendable again.
        && run("UPDATE tmp_tax_invoiceheader w SET idsended = NULL, status = 2, errordetail = e.errordetail "
               "FROM tax_invoiceheader e WHERE e.id = ANY(?::integer[]) AND e.status = 2 AND w.idsended = e.id",
               {listed})
        && run("UPDATE fact f SET inproccessingmoadian = 0 FROM tax_invoiceheader e "
               "WHERE e.id = ANY(?::integer[]) AND e.status = 2 AND e.type_factor = 'Factor' AND f.numfact = e.id_factor",
               {listed})
        // 4, 5
        && run("UPDATE tmp_tax_invoiceheader w SET status = 3 FROM tax_invoiceheader e "
               "WHERE e.id = ANY(?::integer[]) AND e.status = 3 AND w.idsended = e.id",
               {listed})
        && run("UPDATE tax_invoiceheader SET sendedtime = ? WHERE id = ANY(?::integer[]) AND status IN (1, 3) "
               "AND COALESCE(sendedtime, '') = ''",
               {sentStamp(), listed})
        // 6, 7: accepted rows leave the list; an accepted main entry clears the invoice's marks.
        && run("WITH done AS (DELETE FROM tmp_tax_invoiceheader w USING tax_invoiceheader e "
               "  WHERE e.id = ANY(?::integer[]) AND e.status = 1 AND w.idsended = e.id RETURNING w.id) "
               "DELETE FROM tmp_tax_body WHERE header_id IN (SELECT id FROM done)",
               {listed})
        && run("UPDATE fact f SET statemoadian = 1, stateupdatedmoadian = 0, inproccessingmoadian = 0 FROM tax_invoiceheader e "
               "WHERE e.id = ANY(?::integer[]) AND e.status = 1 AND e.ins = 1 AND e.type_factor = 'Factor' AND f.numfact = e.id_factor",
               {listed})
        // 8: refused entries leave the queue; their errors live on in the working row.
        && run("WITH gone AS (DELETE FROM tax_invoiceheader WHERE id = ANY(?::integer[]) AND status = 2 RETURNING id) "
               "DELETE FROM tax_body WHERE header_id IN (SELECT id FROM gone)",
               {listed})
        // 9, 10
        && run("UPDATE fact f SET statemoadian = 1, inproccessingmoadian = 1 FROM tax_invoiceheader e "
               "WHERE e.id = ANY(?::integer[]) AND e.status = 3 AND e.type_factor = 'Factor' AND f.numfact = e.id_factor",
               {listed})
        && run("UPDATE fact f SET statemoadian = 0 WHERE f.statemoadian <> 0 AND NOT EXISTS "
               "(SELECT 1 FROM tax_invoiceheader e WHERE e.type_factor = 'Factor' AND e.id_factor = f.numfact)",
               {})
        // 11: a cancellation with a typed reference leaves nothing in the queue.
        && (!typedReference
            || run("WITH gone AS (DELETE FROM tax_invoiceheader WHERE id = ANY(?::integer[]) RETURNING id) "
                   "DELETE FROM tax_body WHERE header_id IN (SELECT id FROM gone)",
                   {listed}));
    if (!ok)
        return false;
    if (!work.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

}
