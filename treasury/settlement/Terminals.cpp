/*
 * Holds the rules of the card-reader providers and reads, saves and deletes the terminals in table
 * postb. A terminal stores just its gate number, and kind() turns that into the rules through the
 * position in kTable, so entries may be added at the end but not reordered. Reads return an empty
 * optional on failure, save() returns an id or an error text, and remove() does its checks and the
 * delete in one transaction.
 */
#include "treasury/settlement/Terminals.h"

#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Terminals {

namespace {

// The list's order is stored data: postb.gate is the position.
constexpr Kind kTable[kKinds] = {
    // caption                 merchant serial  terminal net    address speed
    {"سامان کیش",              false,   true,   true,    0,     false,  0},
    {"به پرداخت",              false,   true,   true,    0,     false,  0},
    {"پارسيان",                false,   true,   true,    0,     false,  19200},
    {"سداد (ملی)",             false,   false,  true,    0,     true,   0},
    {"(به پرداخت (شبکه",       false,   false,  true,    0,     true,   0},
    {"آسان پرداخت",            false,   false,  false,   17000, true,   0},
    {"آینده",                  false,   false,  true,    0,     true,   0},
    {"پارسیان(شبکه)",          false,   false,  true,    1362,  true,   0},
    {"ایران کیش(شبکه)",        true,    false,  true,    0,     true,   0},
    {"(بانک شهر (شبکه",        false,   false,  false,   0,     true,   0},
    {"(سامان (شبکه",           false,   false,  false,   1197,  true,   0},
};

}

// Any stored number is usable: kind(7) gives the entry with network port 1362, while kind(-1) and
// kind(11) fall back to entry 0. The reference points to static data and stays valid.
const Kind &kind(int gate) { return kTable[gate >= 0 && gate < kKinds ? gate : 0]; }

// Keeps the order of kTable, so a position in this list can be used directly as a gate.
QStringList captions()
{
    QStringList out;
    for (const Kind &k : kTable)
        out << QString::fromUtf8(k.caption);
    return out;
}

// The order is not ascending: 115200 is at position 1 and 19200 at position 2. A chosen position
// has to be turned into a speed through this list.
QStringList speeds() { return {QStringLiteral("9600"), QStringLiteral("115200"), QStringLiteral("19200")}; }

// An id of 0 or less is refused without a query. A failed query and a missing row both give an
// empty result, so the caller cannot tell them apart.
std::optional<Terminal> load(QSqlDatabase db, int mid)
{
    QSqlQuery q(db);
    if (mid <= 0
        || !SqlRun::exec(q,
                         QStringLiteral("SELECT mid, COALESCE(namecpos, ''), trim(teminalno), portno, namesystem, idbank, COALESCE(act, 0), "
                                        "COALESCE(trim(version), ''), timeout, COALESCE(gate, 0), COALESCE(speed, 9600), COALESCE(ip, ''), "
                                        "COALESCE(port_network, 0) FROM postb WHERE mid = ?"),
                         {mid})
        || !q.next())
        return std::nullopt;
    // Values are read by position, so this block and the SELECT list have to change together. A
    // NULL in portno, namesystem or idbank, which have no COALESCE, becomes 0 or an empty string
    // here.
    Terminal t;
    t.mid = q.value(0).toInt();
    t.namecpos = q.value(1).toString();
    t.teminalNo = q.value(2).toString();
    t.portno = q.value(3).toInt();
    t.namesystem = q.value(4).toString();
    t.idbank = q.value(5).toInt();
    t.act = q.value(6).toInt() == 1;
    t.version = q.value(7).toString();
    // A NULL timeout stays unset, which keeps it distinct from a stored 0; save() writes it back
    // as NULL.
    if (!q.value(8).isNull())
        t.timeout = q.value(8).toInt();
    t.gate = q.value(9).toInt();
    t.speed = q.value(10).toInt();
    t.ip = q.value(11).toString();
    t.port_network = q.value(12).toInt();
    return t;
}

// The inner join also gives no result when idbank matches no bank. A bank without a name gives an
// empty string instead.
std::optional<QString> bankOf(QSqlDatabase db, int mid)
{
    QSqlQuery q(db);
    if (mid <= 0
        || !SqlRun::exec(q, QStringLiteral("SELECT COALESCE(b.name, '') FROM postb p JOIN bank b ON b.code = p.idbank WHERE p.mid = ?"), {mid})
        || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

Outcome save(QSqlDatabase db, const Terminal &t)
{
    // The twelve values follow the column order of both statements below. An empty terminal number
    // is stored as "0", so load() returns "0" for it.
    const QVariantList values{t.namecpos, t.teminalNo.isEmpty() ? QStringLiteral("0") : t.teminalNo, t.portno, t.namesystem, t.idbank,
                              t.act ? 1 : 0, t.version, t.timeout ? QVariant(*t.timeout) : QVariant(QMetaType(QMetaType::Int)),
                              t.gate, t.speed, t.ip, t.port_network};
    QSqlQuery q(db);
    QString error;
    if (t.mid > 0) {
        QVariantList binds = values;
        // The id fills the thirteenth placeholder, the one in the WHERE clause.
        binds << t.mid;
        if (!SqlRun::exec(q,
                          QStringLiteral("UPDATE postb SET namecpos = ?, teminalno = ?, portno = ?, namesystem = ?, idbank = ?, act = ?, "
                                         "version = ?, timeout = ?, gate = ?, speed = ?, ip = ?, port_network = ? WHERE mid = ?"),
                          binds, &error))
            return {.error = error};
        return {.mid = t.mid};
    }
    // RETURNING hands back the new id in the same statement. If no row comes back and there is no
    // server text, the fixed message is used, so the failure still has an error to show.
    if (!SqlRun::exec(q,
                      QStringLiteral("INSERT INTO postb (namecpos, teminalno, portno, namesystem, idbank, act, version, timeout, gate, "
                                     "speed, ip, port_network) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING mid"),
                      values, &error)
        || !q.next())
        return {.error = error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error};
    return {.mid = q.value(0).toInt()};
}

Removal remove(QSqlDatabase db, int mid, QString *error)
{
    Transaction work(db);
    QSqlQuery q(db);
    // FOR UPDATE locks the row until the transaction ends, so the reference check and the delete
    // see the same terminal. A failed begin or commit returns Failed without this function writing
    // to *error.
    if (!work.began() || !SqlRun::exec(q, QStringLiteral("SELECT 1 FROM postb WHERE mid = ? FOR UPDATE"), {mid}, error))
        return Removal::Failed;
    // A terminal that is already gone counts as removed, so deleting it twice is no error.
    if (!q.next())
        return work.commit() ? Removal::Removed : Removal::Failed;
    if (!SqlRun::exec(q, QStringLiteral("SELECT 1 FROM bank_kardkhan WHERE codekartkhan = ? LIMIT 1"), {mid}, error))
        return Removal::Failed;
    if (q.next())
        return Removal::Referenced;
    // 23503 is PostgreSQL's code for a foreign key violation. A reference that the check above did
    // not find is therefore still reported as Referenced and not as a plain failure.
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM postb WHERE mid = ?"), {mid}, error))
        return q.lastError().nativeErrorCode() == QLatin1String("23503") ? Removal::Referenced : Removal::Failed;
    return work.commit() ? Removal::Removed : Removal::Failed;
}

QString referencedText() { return QStringLiteral("اين رکور قابل تغيير نمي باشد داراي ارتباط مي باشد"); }

}
