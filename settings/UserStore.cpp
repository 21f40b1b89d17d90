/*
 * Reads and writes user accounts in PostgreSQL: the user row with its flag text and password hash,
 * and the limits, order steps and defaults that belong to it. User rows come from the registry
 * schema, while limits and steps come from the active company's, apart from the company limits in
 * hesab1. A save first asks the refusal rules, which write nothing, then opens a transaction,
 * locks the users table, checks that an active administrator remains, writes the row and its
 * dependants, and commits. The helper writers stop at their first failure, and the save then
 * returns without committing.
 */
#include "settings/UserStore.h"
#include "core/db/AccountLookups.h"
#include "core/db/Connections.h"
#include "core/db/Identity.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/PasswordHash.h"
#include "core/db/SqlRun.h"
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

// fields() reads these columns by position, so a change of order here has to be made there too.
const QString kUserColumns = QStringLiteral("nameuser, semat, imei, iplimited, vauser, enable, pic, tabmenustyle");
const QString kLastAdministrator = QStringLiteral("کاربر گرامي ، حداقل يک کاربر فعال بايد به بخش کاربران دسترسي داشته باشد");

// Gives a typed NULL for empty text, so an empty imei or ip is stored as NULL and not as an empty
// string.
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

// The active company's schema, which holds the limits other than the companies'.
QString companySchema()
{
    // The schema name becomes part of the SQL text, where it cannot be bound as a value, so it is
    // checked before use. A name that fails the check falls back to hesab1.
    return Tdata::validSchemaName(session().DbName) ? session().DbName : QStringLiteral("hesab1");
}
QString companyTable(const char *name) { return SchemaName::table(companySchema(), QString::fromLatin1(name)); }

// Flags are numbered from 1, so flag 119 is the character at index 118. A text too short to hold
// the flag counts as off.
bool flagOn(const QByteArray &flags, int flag) { return flags.size() >= flag && flags.at(flag - 1) == '1'; }
// Text that is not a number counts as zero too, because toLongLong gives 0 when it cannot convert:
// "abc" is treated like "0".
bool blankOrZero(const QString &text) { return text.trimmed().isEmpty() || text.trimmed().toLongLong() == 0; }
// " 12 " gives 12, while blank text, "0" and text that is not a number give an integer NULL.
QVariant codeOrNull(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v != 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

// The permission table of a kind: companies in the registry, the others in the active company.
QString limitTable(LimitKind kind)
{
    return kind == LimitKind::Companies ? SchemaName::table(QStringLiteral("hesab1"), QStringLiteral("permission"))
                                        : companyTable("permission");
}

// The kinds a list's rows delete: one, or the warehouses' 200 to 299.
QString limitKinds(LimitKind kind)
{
    return kind == LimitKind::Warehouses ? QStringLiteral("operationtype BETWEEN 200 AND 299")
                                         : QStringLiteral("operationtype = %1").arg(limitType(kind));
}

// Rewrites the user's rows of each kind: deleted, then one per item while the kind is switched on.
bool writeLimits(QSqlDatabase &db, int user, const UserLimits &l)
{
    // k indexes l.on and l.items and is also cast to LimitKind, so the enum values must run from 0
    // without gaps.
    for (int k = 0; k < kLimitKinds; ++k) {
        const auto kind = LimitKind(k);
        if (!SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE usercode = ? AND %2").arg(limitTable(kind), limitKinds(kind)),
                          {user}))
            return false;
        if (!l.on[k])
            continue;
        // Person groups and companies all ticked are open: no rows, so that groups and companies
        // made later are open too, as for a user who never had rows of them.
        const bool open = (kind == LimitKind::PersonGroups || kind == LimitKind::Companies)
                          && std::all_of(l.items[k].begin(), l.items[k].end(), [](const LimitItem &i) { return i.has; });
        // An empty item list counts as open as well, since all_of holds when there is nothing to
        // test.
        if (open)
            continue;
        // Unticked items are written too, with status 0. One ticked company out of three gives
        // three rows, which sets this user apart from one without rows, to whom all companies are
        // open. The type comes from the item and not from limitType, so each warehouse kind keeps
        // its own number.
        for (const LimitItem &item : l.items[k])
            if (!SqlRun::exec(db,
                              QStringLiteral("INSERT INTO %1 (usercode, operationtype, operationcode, status) VALUES (?, ?, ?, ?)")
                                  .arg(limitTable(kind)),
                              {user, item.kind, item.code, item.has ? 1 : 0}))
                return false;
    }
    return true;
}

// The list letter of a kind of order steps in tabaghehbandi.
QString stepList(StepList list) { return list == StepList::Purchase ? QStringLiteral("0") : QStringLiteral("1"); }

// The user's order-step rows (detailtbl va 7, sales and purchase steps alike: a step's code is
// one of tabaghehbandi's) rewritten; each list's ticked steps go in while its flag is on, and
// only steps of that list.
bool writeOrderSteps(QSqlDatabase &db, int user, const UserLimits &l, bool salesOn, bool purchaseOn)
{
    const QString steps = companyTable("detailtbl");
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE va = 7 AND idmaster = ?").arg(steps), {user}))
        return false;
    // A list whose flag is off gets a null pointer and so inserts nothing. The delete above has
    // already removed its old rows.
    const std::pair<StepList, const QList<int> *> lists[] = {{StepList::Sales, salesOn ? &l.orderSteps : nullptr},
                                                             {StepList::Purchase, purchaseOn ? &l.purchaseSteps : nullptr}};
    for (const auto &[list, ticked] : lists)
        for (const int step : ticked ? *ticked : QList<int>{})
            if (!SqlRun::exec(db,
                              QStringLiteral("INSERT INTO %1 (idmaster, tabaghehbandiid, va) SELECT ?, t.code, 7 FROM %2 t "
                                             "WHERE t.code = ? AND t.va = ?")
                                  .arg(steps, companyTable("tabaghehbandi")),
                              {user, step, stepList(list)}))
                return false;
    return true;
}

// Builds one UPDATE whose parts depend on the input, so each piece of SQL must add its binds in
// the order of its placeholders. With the bank and all three prints on there are 8 + 1 + 15 + 1 =
// 25 values, the user code last. cashBoxId is the id found by limitRefusal, not the code the user
// typed.
bool writeDefaults(QSqlDatabase &db, int user, const UserDefaults &d, int cashBoxId)
{
    QString sql = QStringLiteral("UPDATE %1 SET store = ?, storehavaz = ?, storehavbe = ?, customer = ?, seri = ?, found = ?, "
                                 "focuse = ?, days = ?").arg(registryTable("userk"));
    QVariantList binds{codeOrNull(d.store), codeOrNull(d.storeHavAz), codeOrNull(d.storeHavBe), codeOrNull(d.customer),
                       codeOrNull(d.seri), cashBoxId, d.focuse, d.days};
    // Without a bank code the column is left out of the statement, so the stored bank stays.
    if (d.f10BankOn && !d.f10Bank.trimmed().isEmpty()) {
        sql += QStringLiteral(", f10_bank = ?");
        binds << codeOrNull(d.f10Bank);
    }
    for (int n = 0; n < 3; ++n) {
        // The columns are numbered from 1, the array from 0: prints[0] fills f10_noe1, f10_cnt1
        // and f10_printer1. A print that is off has its three columns cleared.
        const F10Print &p = d.prints[n];
        if (!p.on) {
            sql += QStringLiteral(", f10_noe%1 = NULL, f10_cnt%1 = NULL, f10_printer%1 = NULL").arg(n + 1);
            continue;
        }
        // A layout no row has leaves the print's columns as they were.
        sql += QStringLiteral(", f10_noe%1 = COALESCE((SELECT r.id::text FROM %2 r WHERE r.status = 17 AND r.reptype = ? "
                              "ORDER BY r.id LIMIT 1), f10_noe%1), "
                              "f10_cnt%1 = CASE WHEN EXISTS (SELECT 1 FROM %2 r WHERE r.status = 17 AND r.reptype = ?) "
                              "THEN ? ELSE f10_cnt%1 END, "
                              "f10_printer%1 = CASE WHEN EXISTS (SELECT 1 FROM %2 r WHERE r.status = 17 AND r.reptype = ?) "
                              "THEN ? ELSE f10_printer%1 END")
                   .arg(n + 1)
                   .arg(companyTable("reportslist"));
        // The layout is bound three times because each of the three columns tests for itself
        // whether the layout exists. The printer name is cut to 100 characters.
        binds << p.layout << p.layout << p.copies << p.layout << p.printer.trimmed().left(100);
    }
    sql += QStringLiteral(" WHERE codeuser = ?");
    binds << user;
    return SqlRun::exec(db, sql, binds);
}

// True when an active user other than exceptCode holds the users right (flag 119).
bool otherActiveAdministrator(QSqlDatabase &db, int exceptCode)
{
    // A NULL in enable counts as active, the same rule as in list(). A failed query gives false,
    // so the caller refuses the change instead of going on without an answer.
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
    // The lock lasts until the transaction ends, so the caller must have begun one. The mode
    // conflicts with itself, which makes a second save or delete wait, while ordinary reads carry
    // on.
    QSqlQuery q(db);
    return q.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(registryTable("userk")));
}

std::optional<SaveResult> refuse(const QString &text, NoticeKind kind, Field focus)
{
    SaveResult r;
    r.refusal = {text, kind};
    r.focus = focus;
    return r;
}

// Declared ahead because refusal() calls it. step selects the one rule to test, and only step 8
// writes *cashBoxId.
std::optional<SaveResult> limitRefusal(const UserEdit &e, int step, int *cashBoxId);

// The rules a save is refused by before anything is written.
std::optional<SaveResult> refusal(const UserEdit &e, int self, int *cashBoxId)
{
    // At most one user may hold this flag. Inactive holders count as well, since the query has no
    // condition on enable. self is 0 for a new user and otherwise leaves out the user being
    // edited.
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
    // The order of the checks decides which message appears when several rules are broken: the
    // default customer, then a new user's password, name and repeat, then goods groups, cash box
    // and ip. Step 17 is missing here because save() asks it later, inside the transaction.
    if (auto r = limitRefusal(e, 3, cashBoxId))
        return r;
    // Only a new user brings a password; an edit leaves the stored one untouched.
    if (e.isNew) {
        if (!PasswordRules::acceptable(e.password))
            return refuse(PasswordRules::kZeroOrEmpty, NoticeKind::Information, Field::Password);
        if (e.name.trimmed().isEmpty())
            return refuse(QStringLiteral("نام كاربر را وارد كنيد"), NoticeKind::Warning, Field::Name);
        if (!PasswordRules::sameTwice(e.password, e.repeat))
            return refuse(PasswordRules::kMismatch, NoticeKind::Error, Field::Repeat);
    }
    for (const int step : {7, 8})
        if (auto r = limitRefusal(e, step, cashBoxId))
            return r;
    if (!e.ip.isEmpty() && !IsValidIpAddress(e.ip))
        return refuse(QStringLiteral("آی پی وارد شده اشتباه می باشد"), NoticeKind::Error, Field::Ip);
    return std::nullopt;
}

// The refusals of the limits and defaults, in the order the form asks them.
std::optional<SaveResult> limitRefusal(const UserEdit &e, int step, int *cashBoxId)
{
    // Null when the edit carries no defaults, and the rules about defaults are then skipped.
    const UserDefaults *d = e.userDefaults ? &*e.userDefaults : nullptr;
    // A default (or the goods-group limit) ticked in this edit asks for its code (or a group); a
    // stored tick without one (the seeded first user's) is kept as it was.
    const QByteArray stored = e.isNew ? QByteArray() : flagText(e.code).toLatin1();
    // True only when the flag goes from off to on in this edit: stored '0' and now '1' is ticked,
    // '1' and still '1' is not. A new user has no stored text, so each flag that is set counts as
    // ticked.
    const auto ticked = [&](int flag) { return flagOn(e.flags, flag) && !flagOn(stored, flag); };
    if (step == 3 && d && ticked(724) && d->customer.trimmed().isEmpty())
        return refuse(QStringLiteral("خريدار پيش فرض را وارد نماييد"), NoticeKind::Information, Field::Customer);
    if (step == 7 && e.limits && e.limits->on[int(LimitKind::GoodsGroups)] && ticked(1299)) {
        const QList<LimitItem> &groups = e.limits->items[int(LimitKind::GoodsGroups)];
        // An empty group list is refused too, because none_of holds for it.
        if (std::none_of(groups.begin(), groups.end(), [](const LimitItem &i) { return i.has; }))
            return refuse(QStringLiteral("کاربرگرامی،شما باید حداقل به یک گروه کالا دسترسی داشته باشید"), NoticeKind::Warning,
                          Field::GoodsGroups);
    }
    // Runs when the flag is newly ticked or a cash box has been entered. For an older tick with a
    // blank box the rule is skipped, *cashBoxId stays 0, and save() stores 0 in found.
    if (step == 8 && d && flagOn(e.flags, 549) && (ticked(549) || !blankOrZero(d->cashBox))) {
        if (blankOrZero(d->cashBox))
            return refuse(QStringLiteral("کاربر گرامي لطفا صندوق پيش فرض را وارد نماييد"), NoticeKind::Warning, Field::CashBox);
        // Exchanges the typed code for the cash box's id, with 0 meaning that no such box exists.
        // defaults() makes the reverse exchange when it loads the user.
        QSqlDatabase db = mainConnection();
        *cashBoxId = AccountLookups::coffer(db, 0, d->cashBox.trimmed().toInt()).other;
        if (*cashBoxId == 0)
            return refuse(QStringLiteral("کد صندوق وارد شده وجود ندارد"), NoticeKind::Error, Field::CashBox);
    }
    if (step == 17 && d && ticked(721) && blankOrZero(d->store))
        return refuse(QStringLiteral("کاربر گرامي لطفا کد انبار فاکتور فروش را وارد نماييد "), NoticeKind::Warning, Field::Store);
    return std::nullopt;
}

}

QString loginSchema() { return ::data ? ::data->registrySchema() : QStringLiteral("hesab1"); }

int loginCompanyCode()
{
    const QString d = ::data ? ::data->set_ado() : QString();
    // The number follows the first five characters, so "hesab3" gives 3.
    if (!d.isEmpty())
        return d.mid(5).toInt();
    // Without a configured default, the active company with the lowest code is taken. No active
    // company, or a failed query, gives 0.
    QSqlQuery q(registryConnection());
    if (q.exec(QStringLiteral("SELECT code FROM hesab1.fo WHERE act = '1' ORDER BY code LIMIT 1")) && q.next())
        return q.value(0).toInt();
    return 0;
}

// An unknown user and a failed query both give false. The typed text is handed to
// PasswordHash::check with the stored value, not compared with it directly.
bool passwordMatches(int userCode, const QString &password)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT pass FROM %1 WHERE codeuser = ?").arg(SchemaName::table(loginSchema(), QStringLiteral("userk"))));
    q.addBindValue(userCode);
    return q.exec() && q.next() && PasswordHash::check(password, q.value(0).toString());
}

// Hashes once and writes the same hash to each schema in one transaction, so the copies of a
// user's password agree. Each failure returns before the commit. A schema in which the user has no
// row does not count as a failure, since an UPDATE that matches nothing still succeeds.
bool setPassword(int userCode, const QString &password, const QStringList &schemas)
{
    const QString stored = PasswordHash::hash(password);
    // An empty hash means that hashing failed; storing it would leave the user without a usable
    // password.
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

// Names are compared without case and outer spaces, so " Ali" finds "ali" and several users can
// match. They come in code order, and a failed query gives an empty list.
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

// Tab 0 lists active users, tab 1 inactive ones and other values both. enable works in reverse of
// its name: 1 means inactive, while 0 or NULL means active. The query is returned already
// executed, with its column aliases as the headings.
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
    // A missing user and a failed query look the same to the caller.
    if (!q.exec() || !q.next())
        return std::nullopt;
    UserFields f{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toInt() == 1};
    f.picture = q.value(6).toString();
    f.menuStyle = q.value(7).toString().trimmed();
    return f;
}

// Gives an empty text for an unknown user, which flagOn then reads as every flag off.
QString flagText(int code)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT vauser FROM %1 WHERE codeuser = ?").arg(registryTable("userk")));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Gives the pass column as it is stored, which is where save() and setPassword() put a hash.
QString storedPassword(int code)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT pass FROM %1 WHERE codeuser = ?").arg(registryTable("userk")));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

SaveResult save(const UserEdit &e)
{
    // 0 stands for a user who has no code yet, so the checks against other users leave nobody's
    // row out on his account.
    const int self = e.isNew ? 0 : e.code;
    int cashBoxId = 0;
    if (std::optional<SaveResult> refused = refusal(e, self, &cashBoxId))
        return *refused;
    // Tells whether this user will be an active administrator once the edit is stored. If so, the
    // search for another one below is not needed.
    const bool administrator = e.flags.size() >= kUsersFlag && e.flags.at(kUsersFlag - 1) == '1' && !e.inactive;

    QSqlDatabase db = registryConnection();
    // Inside a caller's transaction this is a savepoint: its work is never committed from here.
    Transaction work(db);
    if (!work.began())
        return {};
    QSqlQuery q(db);
    lockUsers(db);
    // The check has to follow the lock. Otherwise two administrators, each giving up the right at
    // the same moment, could both still see the other one and both succeed.
    if (!administrator && !otherActiveAdministrator(db, self)) {
        SaveResult r;
        r.refusal = {kLastAdministrator, NoticeKind::Warning};
        return r;
    }
    if (auto r = limitRefusal(e, 17, &cashBoxId))
        return *r;
    // Hashing the repeat is the same as hashing the password, since refusal() has already required
    // the two to match.
    const QString hashed = e.isNew ? PasswordHash::hash(e.repeat) : QString();
    if (e.isNew) {
        // RETURNING hands back the code the database gave the new row. For the UPDATE below it
        // also shows that the row existed: with no match, q.next() is false and the save fails.
        q.prepare(QStringLiteral("INSERT INTO %1 (nameuser, semat, imei, iplimited, usertoken, vauser, pic, tabmenustyle, "
                                 "pass, days, bkpic, found, enable) VALUES (?, ?, ?, ?, NULL, ?, ?, ?, ?, 0, '', 0, ?) "
                                 "RETURNING codeuser").arg(registryTable("userk")));
    } else {
        q.prepare(QStringLiteral("UPDATE %1 SET nameuser = ?, semat = ?, imei = ?, iplimited = ?, vauser = ?, pic = ?, "
                                 "tabmenustyle = ?, enable = ? WHERE codeuser = ? RETURNING codeuser").arg(registryTable("userk")));
    }
    // Both statements take nine values, and the first seven are shared. An insert then takes the
    // hash and enable, an update enable and the code. Name and title are cut to 20 characters.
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
    // A new user whose password could not be hashed is not inserted.
    bool ok = (!e.isNew || !hashed.isEmpty()) && q.exec() && q.next();
    const int saved = ok ? q.value(0).toInt() : 0;
    // The defaults are columns of the row; the limits rows of it.
    if (ok && e.userDefaults)
        ok = writeDefaults(db, saved, *e.userDefaults, flagOn(e.flags, 549) ? cashBoxId : 0);
    // An optional extra step inside the transaction; if it returns false, the save fails with
    // nothing committed.
    if (ok && afterUserRow)
        ok = afterUserRow();
    if (ok && e.limits)
        ok = writeLimits(db, saved, *e.limits) && writeOrderSteps(db, saved, *e.limits, flagOn(e.flags, 545), flagOn(e.flags, 955));
    // With no default company configured, a company other than 1 keeps a copy of the user row.
    if (ok && (!::data || ::data->set_ado().isEmpty()) && Tdata::validSchemaName(session().DbName) && session().DbName != QLatin1String("hesab1")) {
        // The copy is deleted and inserted again from the registry row. It has to come after
        // writeDefaults so that the copied default columns hold the new values.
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
    // Sets are replaced as a whole on each save: with sets 1, 2 and 3 in the edit, rows 2 and 3
    // are deleted and written again. A set missing from the list is gone afterwards, so callers
    // must pass all of them even when only the user changed.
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
    // The steps' counter back at the largest stored id, after the commit.
    if (e.limits) {
        QSqlDatabase company = mainConnection();
        Identity::moveBackToMaximum(company, companyTable("detailtbl"), QStringLiteral("id"));
    }
    // Event 152 stands for a new user and 153 for a changed one. It is written after the commit,
    // so a failed save leaves no event.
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
    // Asked whoever is deleted. With user 1 as the only active administrator, user 2 can be
    // removed, but user 1 cannot.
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

// Changes the password in the login schema and also in the active company's when that is a
// different one, so both copies of the user accept the new password.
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
    // Fifteen characters is the longest form, as in 255.255.255.255.
    if (text.size() >= 16 || text.startsWith(QLatin1Char('.')))
        return false;
    int dots = 0, digits = 0, value = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            // A digit must follow each dot, which refuses "1..2" and a dot at the end.
            if (i + 1 >= text.size() || !text.at(i + 1).isDigit())
                return false;
            ++dots;
            digits = value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - '0');
            // The value grows digit by digit: "256" goes 2, 25, 256 and is refused at the last
            // step. The digit count stops forms such as "0001", whose value alone would pass. Each
            // dot resets both counters.
            if (++digits > 3 || value > 255)
                return false;
        } else {
            return false;
        }
    }
    return dots >= 3;
}


// Empty until someone assigns it, and save() tests for that before calling.
std::function<bool()> afterUserRow;

// These numbers are stored as operationtype in the permission rows, so changing one would cut
// existing rows off from their kind. For warehouses 200 is the base of a range.
int limitType(LimitKind kind)
{
    switch (kind) {
    case LimitKind::PersonGroups: return 1;
    case LimitKind::Warehouses: return 200;
    case LimitKind::Banks: return 3;
    case LimitKind::GoodsGroups: return 4;
    case LimitKind::Companies: return 5;
    }
    return 0;
}

QList<LimitItem> limitItems(LimitKind kind, int userCode)
{
    const QString permission = limitTable(kind);
    // The user's status of an item of one kind; kind 200's for a warehouse kind he has no rows of.
    // Person groups and companies without any row of the user are open to him (their readers' rule),
    // so they list ticked: a save keeps what he may use.
    const bool noRowsOpen = kind == LimitKind::PersonGroups || kind == LimitKind::Companies;
    // Looks for the user's own row first, the one with the lowest id if there are several. A
    // warehouse kind such as 205 without rows of its own uses the rows of 200. If nothing is found
    // the item is unticked, except for person groups and companies of an existing user without
    // rows. User code 0 does not get that exception, so a new user starts with them unticked.
    const QString has = QStringLiteral(
        "COALESCE((SELECT p.status FROM %1 p WHERE p.usercode = ? AND p.operationcode = m.code AND p.operationtype = "
        "CASE WHEN k.kind > 200 AND NOT EXISTS (SELECT 1 FROM %1 x WHERE x.usercode = ? AND x.operationtype = k.kind) "
        "THEN 200 ELSE k.kind END ORDER BY p.id LIMIT 1), "
        "CASE WHEN %2 AND ? <> 0 AND NOT EXISTS (SELECT 1 FROM %1 y WHERE y.usercode = ? AND y.operationtype = k.kind) "
        "THEN 1 ELSE 0 END) = 1").arg(permission, noRowsOpen ? QStringLiteral("true") : QStringLiteral("false"));
    // Each query must give a code and a name in that order, because the statement below names the
    // two columns by position.
    QString master;
    switch (kind) {
    case LimitKind::PersonGroups:
        master = QStringLiteral("SELECT code, name FROM %1").arg(companyTable("gsh"));
        break;
    case LimitKind::Warehouses:
        master = QStringLiteral("SELECT code, name FROM %1").arg(companyTable("anbar"));
        break;
    case LimitKind::Banks:
        master = QStringLiteral("SELECT code, COALESCE(name, '') || ' (' || COALESCE(shobe, '') || ')' FROM %1 WHERE code > 0")
                     .arg(companyTable("bank"));
        break;
    case LimitKind::GoodsGroups:
        master = QStringLiteral("SELECT code, name FROM %1 WHERE code >= 0").arg(companyTable("gkala"));
        break;
    case LimitKind::Companies:
        master = QStringLiteral("SELECT code, sharh FROM hesab1.fo WHERE code > 0");
        break;
    }
    // Each warehouse is listed once for each of ten kinds, so three warehouses give 30 items. The
    // other limits have a single kind.
    const QString kinds = kind == LimitKind::Warehouses ? QStringLiteral("SELECT generate_series(200, 209) AS kind")
                                                        : QStringLiteral("SELECT %1 AS kind").arg(limitType(kind));
    QList<LimitItem> items;
    QSqlDatabase db = registryConnection();
    QSqlQuery q(db);
    // The three texts go in through one arg() call, so a percent sign inside one of them is not
    // taken for a placeholder. The user code is bound four times: three times in the lookup of
    // rows and once in the test for 0.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT k.kind, m.code, left(COALESCE(m.name, ''), 50), %1 FROM (%2) m(code, name) "
                                     "CROSS JOIN (%3) k ORDER BY k.kind, m.code")
                          .arg(has, master, kinds),
                      {userCode, userCode, userCode, userCode}))
        return items;
    while (q.next())
        items << LimitItem{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toBool()};
    return items;
}

QList<std::pair<int, QString>> orderSteps(StepList list)
{
    QList<std::pair<int, QString>> steps;
    QSqlDatabase db = registryConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT code, sharh FROM %1 WHERE va = ? ORDER BY code").arg(companyTable("tabaghehbandi")),
                     {stepList(list)}))
        while (q.next())
            steps << std::pair(q.value(0).toInt(), q.value(1).toString());
    return steps;
}

QList<int> userOrderSteps(int userCode)
{
    QList<int> steps;
    QSqlDatabase db = registryConnection();
    QSqlQuery q(db);
    // Sales and purchase steps come back together; the caller tells them apart by matching them
    // with orderSteps() of each list.
    if (SqlRun::exec(q, QStringLiteral("SELECT DISTINCT tabaghehbandiid FROM %1 WHERE va = 7 AND idmaster = ? ORDER BY 1")
                            .arg(companyTable("detailtbl")),
                     {userCode}))
        while (q.next())
            steps << q.value(0).toInt();
    return steps;
}

std::optional<UserDefaults> defaults(int code)
{
    QSqlDatabase db = registryConnection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT store, storehavaz, storehavbe, customer, seri, found, f10_bank, focuse, days, "
                                     "f10_noe1, f10_cnt1, f10_printer1, f10_noe2, f10_cnt2, f10_printer2, f10_noe3, f10_cnt3, "
                                     "f10_printer3 FROM %1 WHERE codeuser = ?").arg(registryTable("userk")),
                      {code})
        || !q.next())
        return std::nullopt;
    const auto text = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    UserDefaults d;
    d.store = text(0);
    d.storeHavAz = text(1);
    d.storeHavBe = text(2);
    d.customer = text(3);
    d.seri = text(4);
    // found holds the cash box's id, while the form works with its code. An id that no longer
    // leads to a box shows as blank.
    if (const int found = q.value(5).toInt(); found != 0) {
        QSqlDatabase company = mainConnection();
        const int shown = AccountLookups::coffer(company, found, 0).other;
        d.cashBox = shown ? QString::number(shown) : QString();
    }
    d.f10Bank = text(6);
    // The bank has no switch of its own in the row: a stored code means that it is on.
    d.f10BankOn = !d.f10Bank.isEmpty();
    d.focuse = q.value(7).toInt();
    d.days = q.value(8).toInt();
    // Each print takes three columns starting at 9, so the second one reads 12, 13 and 14.
    // Changing the SELECT list above shifts these positions.
    for (int n = 0; n < 3; ++n) {
        const QString layout = text(9 + 3 * n);
        F10Print &p = d.prints[n];
        p.on = !layout.isEmpty();
        p.copies = q.value(10 + 3 * n).toInt();
        p.printer = text(11 + 3 * n);
        if (p.on) {
            QSqlDatabase company = mainConnection();
            // The row stores the layout's id as text and the form shows its reptype, the reverse
            // of the lookup in writeDefaults. If the layout row is gone, the name is empty while
            // the print stays on.
            p.layout = SqlRun::scalar(company, QStringLiteral("SELECT reptype FROM %1 WHERE status = 17 AND id::text = ?")
                                                   .arg(companyTable("reportslist")),
                                      {layout})
                           .toString();
        }
    }
    return d;
}

// Gives the layout names that writeDefaults can match, from the same rows with status 17. A failed
// query gives an empty list.
QStringList invoicePrintTemplates()
{
    QStringList out;
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT reptype FROM %1 WHERE status = 17 ORDER BY id").arg(companyTable("reportslist")), {}))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

}
