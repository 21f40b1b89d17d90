#include "settings/UserStore.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/PasswordHash.h"
#include "core/db/SchemaName.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "settings/PasswordRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace UserStore {

namespace {

const QString kUserColumns = QStringLiteral("nameuser, semat, imei, iplimited, vauser, enable, pic, tabmenustyle");
const QString kLastAdministrator = QStringLiteral("کاربر گرامي ، حداقل يک کاربر فعال بايد به بخش کاربران دسترسي داشته باشد");

QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The registry's users: the configured default company's schema, else hesab1.
QString registryTable(const char *name) { return SchemaName::table(loginSchema(), QString::fromLatin1(name)); }

void writeEvent(int event, int number)
{
    if (::data)
        ::data->DaysEvent(event, number);
}

// True when an active user other than exceptCode holds the users right (flag 119).
bool otherActiveAdministrator(QSqlDatabase &db, int exceptCode)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE codeuser <> ? AND COALESCE(enable, 0) = 0 "
                             "AND substr(vauser, ?, 1) = '1' LIMIT 1").arg(registryTable("userk")));
    q.addBindValue(exceptCode);
    q.addBindValue(kUsersFlag);
    return q.exec() && q.next();
}

// Serialises saves and deletes, so two administrators cannot both remove the last one.
bool lockUsers(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(registryTable("userk")));
}

// The rules a save is refused by before anything is written.
std::optional<SaveResult> refusal(const UserEdit &e, int self)
{
    auto refuse = [](const QString &text, NoticeKind kind, Field focus) {
        SaveResult r;
        r.refusal = {text, kind};
        r.focus = focus;
        return std::optional<SaveResult>(r);
    };
    if (e.flags.size() >= kGoToCompanyFlag && e.flags.at(kGoToCompanyFlag - 1) == '1') {
        QSqlQuery q(registryConnection());
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE codeuser <> ? AND substr(vauser, ?, 1) = '1' LIMIT 1")
                      .arg(registryTable("userk")));
        q.addBindValue(self);
        q.addBindValue(kGoToCompanyFlag);
        if (q.exec() && q.next())
            return refuse(QStringLiteral("کاربر گرامی رفتن به شرکت را تنها برای یک کاربر می توانید فعال کنید"),
                          NoticeKind::Error, Field::None);
    }
    if (e.isNew) {
        if (!PasswordRules::acceptable(e.password))
            return refuse(PasswordRules::kZeroOrEmpty, NoticeKind::Information, Field::Password);
        if (e.name.trimmed().isEmpty())
            return refuse(QStringLiteral("نام كاربر را وارد كنيد"), NoticeKind::Warning, Field::Name);
        if (!PasswordRules::sameTwice(e.password, e.repeat))
            return refuse(PasswordRules::kMismatch, NoticeKind::Error, Field::Repeat);
    }
    if (!e.ip.isEmpty() && !IsValidIpAddress(e.ip))
        return refuse(QStringLiteral("آی پی وارد شده اشتباه می باشد"), NoticeKind::Error, Field::Ip);
    return std::nullopt;
}

}

QString loginSchema() { return ::data ? ::data->registrySchema() : QStringLiteral("hesab1"); }

int loginCompanyCode()
{
    const QString d = ::data ? ::data->set_ado() : QString();
    if (!d.isEmpty())
        return d.mid(5).toInt();
    QSqlQuery q(registryConnection());
    if (q.exec(QStringLiteral("SELECT code FROM hesab1.fo WHERE act = '1' ORDER BY code LIMIT 1")) && q.next())
        return q.value(0).toInt();
    return 0;
}

bool passwordMatches(int userCode, const QString &password)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT pass FROM %1 WHERE codeuser = ?").arg(SchemaName::table(loginSchema(), QStringLiteral("userk"))));
    q.addBindValue(userCode);
    return q.exec() && q.next() && PasswordHash::check(password, q.value(0).toString());
}

bool setPassword(int userCode, const QString &password, const QStringList &schemas)
{
    const QString stored = PasswordHash::hash(password);
    if (stored.isEmpty())
        return false;
    QSqlDatabase db = registryConnection();
    Transaction work(db);
    if (!work.began())
        return false;
    QSqlQuery q(db);
    for (const QString &schema : schemas) {
        const QString users = SchemaName::table(schema, QStringLiteral("userk"));
        if (users.isEmpty())
            return false;
        q.prepare(QStringLiteral("UPDATE %1 SET pass = ? WHERE codeuser = ?").arg(users));
        q.addBindValue(stored);
        q.addBindValue(userCode);
        if (!q.exec())
            return false;
    }
    return work.commit();
}

QList<UserRow> usersNamed(const QString &name)
{
    QList<UserRow> rows;
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT codeuser, nameuser, semat, pass, vauser, days, found, enable, iplimited "
                             "FROM %1 WHERE lower(trim(nameuser)) = lower(trim(?)) ORDER BY codeuser")
                  .arg(SchemaName::table(loginSchema(), QStringLiteral("userk"))));
    q.addBindValue(name);
    if (q.exec())
        while (q.next()) {
            UserRow r;
            r.code = q.value(0).toInt();
            r.name = q.value(1).toString();
            r.title = q.value(2).toString();
            r.pass = q.value(3).toString();
            r.flags = q.value(4).toString();
            r.days = q.value(5).toInt();
            r.found = q.value(6).toInt();
            r.enable = q.value(7).toInt();
            r.ipLimited = q.value(8).toString();
            rows << r;
        }
    return rows;
}

QSqlQuery list(int tab)
{
    QString where;
    if (tab == 0)
        where = QStringLiteral(" WHERE COALESCE(enable, 0) = 0");
    else if (tab == 1)
        where = QStringLiteral(" WHERE enable = 1");
    QSqlQuery q(registryConnection());
    q.exec(QStringLiteral("SELECT codeuser AS \"کد کاربر\", nameuser AS \"نام کاربر\", semat AS \"سمت\", "
                          "CASE WHEN enable = 1 THEN 'غيرفعال' ELSE 'فعال' END AS \"وضعيت\", "
                          "CASE WHEN COALESCE(imei, '') <> '' THEN 'فعال' ELSE 'غيرفعال' END AS \"سفارشگير\" "
                          "FROM ") + registryTable("userk") + where + QStringLiteral(" ORDER BY codeuser"));
    return q;
}

std::optional<UserFields> fields(int code)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT ") + kUserColumns + QStringLiteral(" FROM ") + registryTable("userk")
              + QStringLiteral(" WHERE codeuser = ?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return std::nullopt;
    UserFields f{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toInt() == 1};
    f.picture = q.value(6).toString();
    f.menuStyle = q.value(7).toString().trimmed();
    return f;
}

QString flagText(int code)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT vauser FROM %1 WHERE codeuser = ?").arg(registryTable("userk")));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

QString storedPassword(int code)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT pass FROM %1 WHERE codeuser = ?").arg(registryTable("userk")));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

SaveResult save(const UserEdit &e)
{
    const int self = e.isNew ? 0 : e.code;
    if (std::optional<SaveResult> refused = refusal(e, self))
        return *refused;
    const bool administrator = e.flags.size() >= kUsersFlag && e.flags.at(kUsersFlag - 1) == '1' && !e.inactive;

    QSqlDatabase db = registryConnection();
    // Inside a caller's transaction this is a savepoint: its work is never committed from here.
    Transaction work(db);
    if (!work.began())
        return {};
    QSqlQuery q(db);
    lockUsers(db);
    if (!administrator && !otherActiveAdministrator(db, self)) {
        SaveResult r;
        r.refusal = {kLastAdministrator, NoticeKind::Warning};
        return r;
    }
    const QString hashed = e.isNew ? PasswordHash::hash(e.repeat) : QString();
    if (e.isNew) {
        q.prepare(QStringLiteral("INSERT INTO %1 (nameuser, semat, imei, iplimited, usertoken, vauser, pic, tabmenustyle, "
                                 "pass, days, bkpic, found, enable) VALUES (?, ?, ?, ?, NULL, ?, ?, ?, ?, 0, '', 0, ?) "
                                 "RETURNING codeuser").arg(registryTable("userk")));
    } else {
        q.prepare(QStringLiteral("UPDATE %1 SET nameuser = ?, semat = ?, imei = ?, iplimited = ?, vauser = ?, pic = ?, "
                                 "tabmenustyle = ?, enable = ? WHERE codeuser = ? RETURNING codeuser").arg(registryTable("userk")));
    }
    q.addBindValue(e.name.left(20));
    q.addBindValue(e.title.left(20));
    q.addBindValue(nullIfEmpty(e.imei));
    q.addBindValue(nullIfEmpty(e.ip));
    q.addBindValue(QString::fromLatin1(e.flags));
    q.addBindValue(e.picture);
    q.addBindValue(e.menuStyle);
    if (e.isNew)
        q.addBindValue(hashed);
    q.addBindValue(e.inactive ? 1 : 0);
    if (!e.isNew)
        q.addBindValue(e.code);
    bool ok = (!e.isNew || !hashed.isEmpty()) && q.exec() && q.next();
    const int saved = ok ? q.value(0).toInt() : 0;
    // With no default company configured, a company other than 1 keeps a copy of the user row.
    if (ok && (!::data || ::data->set_ado().isEmpty()) && Tdata::validSchemaName(session().DbName) && session().DbName != QLatin1String("hesab1")) {
        const QString copy = SchemaName::table(session().DbName, QStringLiteral("userk"));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE codeuser = ?").arg(copy));
        q.addBindValue(saved);
        ok = q.exec();
        q.prepare(QStringLiteral("INSERT INTO %1 (codeuser, nameuser, semat, imei, iplimited, usertoken, tabmenustyle, "
                                 "pass, vauser, pic, days, bkpic, found, enable, store, storehavaz, storehavbe, customer, "
                                 "seri, focuse) SELECT codeuser, nameuser, semat, imei, iplimited, usertoken, tabmenustyle, "
                                 "pass, vauser, pic, days, bkpic, found, enable, store, storehavaz, storehavbe, customer, "
                                 "seri, focuse FROM %2 WHERE codeuser = ?").arg(copy, registryTable("userk")));
        q.addBindValue(saved);
        ok = ok && q.exec();
    }
    // The default sets equal the working copy; set 1 keeps its stored value.
    // The permission catalogue and its default sets are built in hesab1 alone.
    ok = ok && q.exec(QStringLiteral("DELETE FROM hesab1.defaults WHERE def_id <> 1"));
    for (const DefaultSet &s : e.defaultSets) {
        if (!ok || s.id == PermissionModel::kFirstSet)
            continue;
        q.prepare(QStringLiteral("INSERT INTO hesab1.defaults (def_id, def_name, def_value) VALUES (?, ?, ?)"));
        q.addBindValue(s.id);
        q.addBindValue(s.name);
        q.addBindValue(QString::fromLatin1(s.value));
        ok = q.exec();
    }
    if (!ok || !work.commit()) {
        writeTextLog(QStringLiteral("users"), q.lastError().text());
        return {};
    }
    writeEvent(e.isNew ? 152 : 153, saved);
    SaveResult r;
    r.ok = true;
    r.code = saved;
    return r;
}

ServiceOutcome remove(int code)
{
    QSqlDatabase db = registryConnection();
    Transaction work(db);
    if (!work.began())
        return ServiceOutcome::failed(QString());
    lockUsers(db);
    if (!otherActiveAdministrator(db, code))
        return ServiceOutcome::failed(kLastAdministrator, NoticeKind::Warning);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE codeuser = ?").arg(registryTable("userk")));
    q.addBindValue(code);
    if (!q.exec() || !work.commit())
        return ServiceOutcome::failed(QString());
    writeEvent(154, code);
    return {};
}

bool changePassword(int code, const QString &password)
{
    QStringList schemas{loginSchema()};
    if (Tdata::validSchemaName(session().DbName) && session().DbName != schemas.first())
        schemas << session().DbName;
    if (!setPassword(code, password, schemas))
        return false;
    writeEvent(383, code);
    return true;
}

bool IsValidIpAddress(const QString &text)
{
    if (text.size() >= 16 || text.startsWith(QLatin1Char('.')))
        return false;
    int dots = 0, digits = 0, value = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (i + 1 >= text.size() || !text.at(i + 1).isDigit())
                return false;
            ++dots;
            digits = value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - '0');
            if (++digits > 3 || value > 255)
                return false;
        } else {
            return false;
        }
    }
    return dots >= 3;
}

}
