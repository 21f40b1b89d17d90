#include "core/db/Settings.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/values/Tell.h"
#include "core/db/Globals.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct SettingRow {
    QVariant name;
    QString share;
    QVariant status;
};

struct PendingUpdate {
    int code;
    QString value;
    QString sharh;
    int status;
};

struct Cache {
    bool open = false;
    QHash<int, SettingRow> rows;
};

Cache g_cache;
QVector<PendingUpdate> g_pending;
// The rows a collecting transaction left, in the order written (no value: the code has no row).
bool g_collecting = false;
QList<std::pair<int, std::optional<SettingRow>>> g_collected;

// Setting_QUR: "select * from setting", opened on first use and kept in memory.
void openCache()
{
    if (g_cache.open)
        return;
    QSqlQuery q(mainConnection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT code, name, share, status FROM setting")))
        throw std::runtime_error(q.lastError().text().toStdString());
    QHash<int, SettingRow> rows;
    while (q.next())
        rows.insert(q.value(0).toInt(), {q.value(1), q.value(2).toString(), q.value(3)});
    g_cache.rows = std::move(rows);
    g_cache.open = true;
}

void reopenCache()
{
    g_cache.open = false;
    openCache();
}

// An array literal for unnest(), built element by element.
class ArrayText {
public:
    ArrayText() : text_(QStringLiteral("{")) {}
    // A text element: quoted, its quotes and backslashes escaped; NULL for a null text.
    void text(const QString &value)
    {
        comma();
        if (value.isNull()) {
            text_ += QLatin1String("NULL");
            return;
        }
        text_ += QLatin1Char('"');
        if (value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char('"'))) {
            for (const QChar c : value) {
                if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
                    text_ += QLatin1Char('\\');
                text_ += c;
            }
        } else {
            text_ += value;
        }
        text_ += QLatin1Char('"');
    }
    // An element written as it is (a number, NULL, t or f).
    void plain(const QString &value)
    {
        comma();
        text_ += value;
    }
    QString done() const { return text_ + QLatin1Char('}'); }

private:
    void comma()
    {
        if (text_.size() > 1)
            text_ += QLatin1Char(',');
    }
    QString text_;
};

// The rows of a set of writes as array literals for unnest(), a code given twice keeping its
// last write.
struct Arrays {
    QString codes, names, shares, statuses;
};

Arrays arraysOf(const QVector<PendingUpdate> &writes)
{
    QHash<int, int> last;
    for (int i = 0; i < writes.size(); ++i)
        last.insert(writes[i].code, i);
    ArrayText codes, names, shares, statuses;
    for (int i = 0; i < writes.size(); ++i) {
        if (last.value(writes[i].code) != i)
            continue;
        codes.plain(QString::number(writes[i].code));
        names.text(writes[i].value);
        shares.text(writes[i].sharh);
        statuses.plain(QString::number(writes[i].status));
    }
    return {codes.done(), names.done(), shares.done(), statuses.done()};
}

void failIf(QSqlQuery &q, bool ok);

// Runs `work` as one unit on the main connection (a savepoint inside a caller's transaction);
// the cache is read again now, or on the next read while the caller's transaction goes on.
void writeUnit(const std::function<void(QSqlQuery &)> &work)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    Transaction unit(db);
    try {
        if (!unit.began())
            throw std::runtime_error(db.lastError().text().toStdString());
        work(q);
        if (!unit.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    } catch (...) {
        unit.rollback();
        g_cache.open = false;
        throw;
    }
    unit.nested() ? void(g_cache.open = false) : reopenCache();
}

void failIf(QSqlQuery &q, bool ok)
{
    if (!ok)
        throw std::runtime_error(q.lastError().text().toStdString());
}

}

bool TSettings::LoadSettings(int Code)
{
    QString ignored;
    return LoadSettings(Code, ignored);
}

bool TSettings::LoadSettings(int Code, QString &Value)
{
    Value = QStringLiteral("0");
    try {
        openCache();
    } catch (const std::exception &e) {
        Tell::show(QString::fromStdString(e.what()), 2);
        return false;
    }
    const auto it = g_cache.rows.constFind(Code);
    if (it == g_cache.rows.constEnd())
        return false;
    if (it->name.isNull()) {
        Value = QString();
        return false;
    }
    Value = it->name.toString();
    return Value != QLatin1String("0") && !Value.trimmed().isEmpty();
}

void TSettings::SaveSettings(int Code, const QString &Value, const QString &Sharh, const QString &status,
                                  bool flagSoftSet, bool LastLine)
{
    QSqlDatabase db = mainConnection();
    if (flagSoftSet) {
        bool isNumber = false;
        const int st = status.toInt(&isNumber);
        g_pending.append({Code, Value, Sharh, isNumber ? st : 0});
        if (!LastLine)
            return;
        const QVector<PendingUpdate> batch = std::move(g_pending);
        g_pending.clear();
        // One statement for the whole batch.
        writeUnit([&batch](QSqlQuery &q) {
            const Arrays rows = arraysOf(batch);
            q.prepare(QStringLiteral("UPDATE setting s SET name = v.name, share = v.share, status = v.status "
                                     "FROM unnest(?::integer[], ?::text[], ?::text[], ?::integer[]) AS v(code, name, share, status) "
                                     "WHERE s.code = v.code"));
            q.addBindValue(rows.codes);
            q.addBindValue(rows.names);
            q.addBindValue(rows.shares);
            q.addBindValue(rows.statuses);
            failIf(q, q.exec());
        });
        return;
    }

    QSqlQuery q(db);
    Transaction work(db);
    bool appended = false;
    QVariant storedStatus;
    try {
        if (!work.began())
            throw std::runtime_error(db.lastError().text().toStdString());
        // Re-seed the identity to the largest stored code; inside a caller's transaction its own
        // savepoint keeps a failure from aborting the caller's work.
        {
            Transaction reseed(db);
            QSqlQuery r(db);
            if (r.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('setting', 'code'), "
                                      "GREATEST((SELECT max(code) FROM setting), 1))")))
                reseed.commit();
        }
        q.prepare(QStringLiteral("SELECT COALESCE(max(code), 0), COALESCE(bool_or(code = ?), false) FROM setting"));
        q.addBindValue(Code);
        failIf(q, q.exec() && q.next());
        const int maxCode = q.value(0).toInt();
        const bool exists = q.value(1).toBool();
        if (!exists) {
            appended = true;
            if (Code > maxCode && Code < 1000) {
                // Missing codes up to the requested one are filled with "0" rows in identity order.
                q.prepare(QStringLiteral("INSERT INTO setting (name, share) SELECT '0', '' FROM generate_series(1, ?)"));
                q.addBindValue(Code - maxCode);
                failIf(q, q.exec());
            } else {
                // A code inside a gap, or past the identity's range: its own row.
                q.prepare(QStringLiteral("INSERT INTO setting (code, name, share) VALUES (?, '0', '')"));
                q.addBindValue(Code);
                failIf(q, q.exec());
            }
        }
        bool isNumber = false;
        const int st = status.toInt(&isNumber);
        q.prepare(QStringLiteral("UPDATE setting SET name = ?, share = ?, status = ? WHERE code = ?"));
        q.addBindValue(Value);
        q.addBindValue(Sharh);
        storedStatus = isNumber && st >= 1 ? QVariant(st) : QVariant(QMetaType::fromType<int>());
        q.addBindValue(storedStatus);
        q.addBindValue(Code);
        failIf(q, q.exec());
        if (!work.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    } catch (...) {
        work.rollback();
        g_cache.open = false;
        throw;
    }
    // Inside a caller's transaction (a form saving many) the cache takes the row itself, and the
    // caller reads the table again when it ends; alone, the table is read again now.
    if (work.nested() && !appended && g_cache.open)
        g_cache.rows.insert(Code, {Value, Sharh, storedStatus});
    else
        reopenCache();
}

void TSettings::SaveSettingsNow(const QList<Write> &writes)
{
    if (writes.isEmpty())
        return;
    QVector<PendingUpdate> rows;
    for (const Write &w : writes)
        rows.append({w.code, w.value, w.share, 0});
    writeUnit([&rows](QSqlQuery &q) {
        const Arrays a = arraysOf(rows);
        // A missing row is appended with its value; an existing one takes the value.
        q.prepare(QStringLiteral("INSERT INTO setting (code, name, share, status) "
                                 "SELECT code, name, share, NULL FROM unnest(?::integer[], ?::text[], ?::text[]) AS v(code, name, share) "
                                 "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share, status = NULL "
                                 "RETURNING xmax = 0"));
        q.addBindValue(a.codes);
        q.addBindValue(a.names);
        q.addBindValue(a.shares);
        failIf(q, q.exec());
        bool appended = false;
        while (q.next())
            appended = appended || q.value(0).toBool();
        // The identity moves past the codes appended by number.
        if (appended)
            failIf(q, q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('setting', 'code'), "
                                            "GREATEST((SELECT max(code) FROM setting), 1))")));
    });
}

void TSettings::runSettingsBatch(const QList<Row> &appending) { runSettingsBatch(appending, {}, {}, nullptr); }

void TSettings::runSettingsBatch(const QList<Row> &appending, const QStringList &with, const QStringList &callerRows,
                                 QList<QVariantList> *written, const QStringList &after)
{
    const bool joined = !with.isEmpty() || !callerRows.isEmpty();
    // Each code once, in the order first written, with its last write; appended when missing if
    // any of its writes appends.
    struct Final {
        int code;
        const QString *value, *share;
        QVariant status;
        bool appends;
    };
    const QVector<PendingUpdate> pending = std::exchange(g_pending, {});
    std::vector<Final> rows;
    rows.reserve(appending.size() + pending.size());
    QHash<int, qsizetype> at;
    at.reserve(qsizetype(rows.capacity()));
    const auto put = [&](int code, const QString &value, const QString &share, QVariant status, bool appends) {
        const auto it = at.constFind(code);
        if (it == at.constEnd()) {
            at.insert(code, qsizetype(rows.size()));
            rows.push_back({code, &value, &share, std::move(status), appends});
            return;
        }
        Final &f = rows[std::size_t(*it)];
        f = {code, &value, &share, std::move(status), f.appends || appends};
    };
    for (const Row &r : appending)
        put(r.code, r.value, r.share, r.status, true);
    for (const PendingUpdate &p : pending)
        put(p.code, p.value, p.sharh, p.status, false);
    if (rows.empty() && !joined && after.isEmpty())
        return;
    ArrayText codes, names, shares, statuses, appends;
    for (const Final &f : rows) {
        codes.plain(QString::number(f.code));
        names.text(*f.value);
        shares.text(*f.share);
        statuses.plain(f.status.isNull() ? QStringLiteral("NULL") : QString::number(f.status.toInt()));
        appends.plain(f.appends ? QStringLiteral("t") : QStringLiteral("f"));
    }
    // The appended rows and the changed ones are apart, so no row is touched twice; the identity
    // moves past codes appended by number (the outer query sees the table as it was, hence the
    // appended codes beside its largest).
    static const QString items = QStringLiteral(
        "v AS (SELECT code, name, share, status, appends FROM unnest(?::integer[], ?::text[], ?::text[], ?::integer[], ?::boolean[]) "
        "AS v(code, name, share, status, appends)), "
        "added AS (INSERT INTO setting (code, name, share, status) SELECT code, name, share, status FROM v WHERE appends "
        "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share, status = EXCLUDED.status "
        "RETURNING code, xmax = 0 AS fresh), "
        "changed AS (UPDATE setting s SET name = v.name, share = v.share, status = v.status FROM v "
        "WHERE s.code = v.code AND NOT v.appends RETURNING s.code), "
        "moved AS (SELECT CASE WHEN bool_or(a.fresh) THEN setval(pg_get_serial_sequence('setting', 'code'), "
        "GREATEST((SELECT max(code) FROM setting), max(a.code), 1)) END AS seq FROM added a) ");
    // For a collecting caller's cache, the codes left without a row (a changed code with none),
    // or one NULL: every other row holds what was sent.
    static const QString missingFrom = QStringLiteral(
        "FROM moved LEFT JOIN (SELECT v.code FROM v WHERE NOT v.appends "
        "AND NOT EXISTS (SELECT 1 FROM changed c WHERE c.code = v.code)) m ON true");
    static const QString statement = QStringLiteral("WITH ") + items + QStringLiteral("SELECT m.code ") + missingFrom;
    const QVariantList binds{codes.done(), names.done(), shares.done(), statuses.done(), appends.done()};
    QSqlDatabase db = mainConnection();
    if (Transaction::inTransaction(db)) {
        QString error;
        // A caller's writes go before the batch's items, its rows after the batch's (tagged -1,
        // in the callers' nine columns); the text keeps its shape from one save to the next, so it
        // is kept prepared.
        const QString sql = !joined
            ? statement
            : QStringLiteral("WITH ") + (with.isEmpty() ? QString() : with.join(QStringLiteral(", ")) + QStringLiteral(", ")) + items
                + QStringLiteral("SELECT -1, m.code, NULL::text, NULL::text, NULL::integer, NULL::integer, NULL::integer, "
                                 "NULL::integer, NULL::integer ")
                + missingFrom + (callerRows.isEmpty() ? QString() : QStringLiteral(" UNION ALL ") + callerRows.join(QStringLiteral(" UNION ALL ")));
        QList<QVariantList> answers;
        if (!SqlRun::execKeptRows(db, sql, binds, &answers, &error, {{}, after})) {
            g_cache.open = false;
            throw std::runtime_error(error.toStdString());
        }
        QSet<int> missing;
        for (const QVariantList &row : answers) {
            if (joined && row.value(0).toInt() >= 0) {
                if (written)
                    written->append(row.mid(0, 9));
                continue;
            }
            const QVariant code = row.value(joined ? 1 : 0);
            if (!code.isNull())
                missing.insert(code.toInt());
        }
        if (!g_collecting) {
            g_cache.open = false;
            return;
        }
        g_collected.reserve(g_collected.size() + qsizetype(rows.size()));
        for (const Final &f : rows)
            g_collected.append({f.code, missing.contains(f.code)
                                            ? std::nullopt
                                            : std::optional(SettingRow{f.value->isNull() ? QVariant() : QVariant(*f.value), *f.share, f.status})});
        return;
    }
    writeUnit([&](QSqlQuery &q) {
        QString error;
        if (!SqlRun::exec(q, statement, binds, &error))
            throw std::runtime_error(error.toStdString());
    });
}

bool TSettings::LoadSettingShenaseKala(int IdShenase, const QString &NameSetting, QString &ValueOutput)
{
    ValueOutput.clear();
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT valuesetting FROM shenasekala_setting WHERE idshenase = ? AND namsesetting = ?"));
    q.addBindValue(IdShenase);
    q.addBindValue(NameSetting);
    if (!q.exec() || !q.next())
        return false;
    ValueOutput = q.value(0).toString();
    return true;
}

QString TSettings::ReadIniCom(const QString &SectionName, const QString &KeyName)
{
    const QString path = BaseDir + QStringLiteral("data1/comport.ini");
    if (!QFile::exists(path))
        return {};
    QSettings s(path, QSettings::IniFormat);
    return s.value(SectionName + QLatin1Char('/') + KeyName).toString();
}

void TSettings::reopenSettingsCache()
{
    g_cache.open = false;
    try {
        openCache();
    } catch (const std::exception &e) {
        g_cache.rows.clear();
        Tell::show(QString::fromStdString(e.what()), 2);
    }
}

void TSettings::clearSettingsBatch() { g_pending.clear(); }

void TSettings::collectWrites()
{
    g_collecting = true;
    g_collected.clear();
}

void TSettings::noteWritten(const QList<QVariantList> &rows)
{
    if (!g_collecting) {
        g_cache.open = false;
        return;
    }
    for (const QVariantList &row : rows)
        g_collected.append({row.value(0).toInt(), SettingRow{row.value(1), row.value(2).toString(), row.value(3)}});
}

void TSettings::endCollecting(bool committed)
{
    if (committed && g_cache.open)
        for (auto &[code, row] : g_collected)
            row ? void(g_cache.rows.insert(code, std::move(*row))) : void(g_cache.rows.remove(code));
    else if (!committed)
        g_cache.open = false;
    g_collecting = false;
    g_collected.clear();
}

void TSettings::resetSettingsCache()
{
    g_cache.open = false;
    g_cache.rows.clear();
    g_pending.clear();
}
