/*
 * Reads and checks the four account levels in ko, moe, taf and taf2 and the account groups in
 * g_hesab, and writes groups, general and subsidiary accounts. Checks return a ServiceOutcome that
 * passes or carries the message to show. Each save or removal opens a transaction, locks the rows
 * or table it depends on, runs the checks under that lock, calls reachWrite, writes, logs an audit
 * event and commits last. In ko, moe and taf the column code is the row's key, while cod, como and
 * cota are the numbers given to the accounts.
 */
#include "accounts/chart/ChartOfAccounts.h"
#include "core/db/SqlRun.h"
#include "core/db/SearchCondition.h"
#include "core/db/Settings.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlError>
#include <QVariantList>

namespace chart {

namespace {

// Success is left to the caller, who reads it from isActive() or next() on the returned query.
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    SqlRun::exec(q, sql, values);
    return q;
}

// False stands for no matching row as well as for a statement that did not run.
bool any(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(db, sql, values);
    return q.isActive() && q.next();
}

// max() over no rows still returns one row holding NULL. That becomes nullopt here, which lets the
// propose functions tell an empty set from a highest number of 0.
std::optional<qint64> largest(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Gives -1 when the routine cannot be run or returns no row. The save functions take 0 as success
// and anything else as failure, so -1 needs no separate test.
int routineResult(QSqlQuery &q)
{
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

}

QSqlQuery generalAccounts(QSqlDatabase db) { return run(db, QStringLiteral("SELECT * FROM ko ORDER BY cod")); }

QSqlQuery subsidiaryAccounts(QSqlDatabase db, int ko)
{
    return run(db, QStringLiteral("SELECT * FROM moe WHERE coko = ? ORDER BY como"), {ko});
}

// Detail accounts reach a subsidiary through their group: taf.codgtaf names the group and
// rtion_gtaf_moe links groups to subsidiaries. An account therefore appears under each subsidiary
// its group is linked to.
QSqlQuery detailAccountsUnder(QSqlDatabase db, int moe, const QString &nameContains)
{
    const QString base = QStringLiteral("SELECT r.id_moin AS idmin, taf.*, g.id_gtaf FROM taf "
                                        "JOIN g_taf g ON taf.codgtaf = g.id_gtaf "
                                        "JOIN rtion_gtaf_moe r ON r.id_gtaf = g.id_gtaf WHERE r.id_moin = ?");
    // Without a name the rows come in no set order; with one they are sorted by cota. The % signs
    // are added after likeLiteral has run on the search text, so that they remain wildcards.
    if (nameContains.isEmpty())
        return run(db, base, {moe});
    return run(db, base + QStringLiteral(" AND ") + Search::normalisedField(QStringLiteral("taf.sharh")) +
                       QStringLiteral(" ILIKE ? ORDER BY taf.cota"),
               {moe, QStringLiteral("%") + Search::likeLiteral(Search::normalised(nameContains)) + QStringLiteral("%")});
}

// GROUP BY lists a group once even if it is linked to the account twice; max() is there because
// nam_gtaf is not a grouping column.
QSqlQuery detailGroupsOf(QSqlDatabase db, int moe)
{
    return run(db, QStringLiteral("SELECT r.id_gtaf, max(g.nam_gtaf) AS nam_gtaf FROM rtion_gtaf_moe r "
                                  "JOIN g_taf g ON g.id_gtaf = r.id_gtaf WHERE r.id_moin = ? GROUP BY r.id_gtaf"),
               {moe});
}

bool hasLinkedDetailGroup(QSqlDatabase db, int ko)
{
    return any(db, QStringLiteral("SELECT 1 FROM rtion_gtaf_moe r JOIN moe m ON m.code = r.id_moin WHERE m.coko = ? LIMIT 1"), {ko});
}

// coalesce makes taf = 0 find rows whose codtaf is NULL as well as those holding 0. With
// freeStanding the parent is ignored and taf has no effect.
QSqlQuery secondLevelAccounts(QSqlDatabase db, int taf, bool freeStanding)
{
    if (freeStanding)
        return run(db, QStringLiteral("SELECT * FROM taf2 ORDER BY cotaf2"));
    return run(db, QStringLiteral("SELECT * FROM taf2 WHERE coalesce(codtaf, 0) = ? ORDER BY cotaf2"), {taf});
}

// Puts a row for all accounts, with key 0, ahead of the stored groups. The ord column is 0 for
// that row and 1 for the others, so it comes first whatever ids the table holds.
QSqlQuery groupsForChoosing(QSqlDatabase db)
{
    return run(db, QStringLiteral("SELECT 0 AS id_ghesab, 0 AS code_ghesab, 'کليه حسابها'::varchar(50) AS nam_ghesab, "
                                  "NULL::integer AS va_ghesab, NULL::smallint AS type, 0 AS ord "
                                  "UNION ALL SELECT id_ghesab, code_ghesab, nam_ghesab, va_ghesab, type, 1 FROM g_hesab "
                                  "ORDER BY ord, id_ghesab"));
}

// Looks through the four invoice tables, then coding_bazagani, and returns the message of the
// first hit, or an empty string when there is none. Level::Detail with key 57, for example, asks
// fact for codetaf1 = 57 first and coding_bazagani for taf1 = 57 last. General accounts are not
// looked up at all.
QString AccountInUse(QSqlDatabase db, Level level, int key)
{
    QString invoiceColumn, codingColumn;
    switch (level) {
    case Level::Subsidiary: invoiceColumn = QStringLiteral("codemoein"); codingColumn = QStringLiteral("moien"); break;
    case Level::Detail: invoiceColumn = QStringLiteral("codetaf1"); codingColumn = QStringLiteral("taf1"); break;
    case Level::SecondLevel: invoiceColumn = QStringLiteral("codetaf2"); codingColumn = QStringLiteral("taf2"); break;
    case Level::General: return {};
    }
    const struct { const char *table; const char *message; } invoices[] = {
        {"fact", "این حساب در فاکتور فروش مورد استفاده قرار گرفته است."},
        {"list_kharid", "این حساب در فاکتور خرید مورد استفاده قرار گرفته است."},
        {"l_bargf", "این حساب در فاکتور برگشت از فروش مورد استفاده قرار گرفته است."},
        {"l_bargkh", "این حساب در فاکتور برگشت از خرید مورد استفاده قرار گرفته است."},
    };
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // constants above; only the key is bound.
    for (const auto &t : invoices)
        if (any(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(QLatin1String(t.table), invoiceColumn), {key}))
            return QString::fromUtf8(t.message);
    if (any(db, QStringLiteral("SELECT 1 FROM coding_bazagani WHERE %1 = ? LIMIT 1").arg(codingColumn), {key}))
        return QStringLiteral("این حساب در کدینگ بازرگانی مورد استفاده قرار گرفته است.");
    return {};
}

// Each level has its own column in mo. The callers here pass the account's key, such as ko.code,
// not its number, such as ko.cod.
bool hasTurnover(QSqlDatabase db, Level level, int key)
{
    const char *column = "codk";
    switch (level) {
    case Level::General: column = "codk"; break;
    case Level::Subsidiary: column = "codm"; break;
    case Level::Detail: column = "cod"; break;
    case Level::SecondLevel: column = "taf2"; break;
    }
    return any(db, QStringLiteral("SELECT 1 FROM mo WHERE %1 = ? LIMIT 1").arg(QLatin1String(column)), {key});
}

// Only a 1, with blanks around it ignored, gives true; an empty or different value gives false.
bool secondLevelStandsFree()
{
    QString value;
    TSettings::LoadSettings(333, value);
    return value.trimmed() == QStringLiteral("1");
}

int getMaxNum_Ghesab(QSqlDatabase db)
{
    return int(largest(db, QStringLiteral("SELECT getmaxnum_ghesab(0)")).value_or(0));
}

QSqlQuery get_MoenFromCode_ID(QSqlDatabase db, int kod_)
{
    return run(db, QStringLiteral("SELECT * FROM get_moenfromcode_id(?)"), {kod_});
}

// One above the highest number, so gaps are not filled: with 1, 2 and 5 stored it proposes 6, and
// with no accounts 1. Nothing is reserved by this; saveGeneral checks the number again.
int proposeGeneralNumber(QSqlDatabase db)
{
    return int(largest(db, QStringLiteral("SELECT max(cod) FROM ko")).value_or(0) + 1);
}

// Numbers run separately under each general account. No subsidiaries gives 1, a highest number of
// 7 gives 8, and a negative highest number gives no proposal, so callers must handle nullopt.
std::optional<int> proposeSubsidiaryNumber(QSqlDatabase db, int ko)
{
    const auto top = largest(db, QStringLiteral("SELECT max(como) FROM moe WHERE coko = ?"), {ko});
    if (!top)
        return 1;
    if (*top < 0)
        return std::nullopt;
    return int(*top + 1);
}

// A highest number of 0 or below is treated like an empty group and gives 1; a highest number of
// 12 gives 13.
int proposeDetailNumber(QSqlDatabase db, int detailGroup)
{
    const auto top = largest(db, QStringLiteral("SELECT max(cota) FROM taf WHERE codgtaf = ?"), {detailGroup});
    return top && *top > 0 ? int(*top + 1) : 1;
}

// The highest number is taken over the whole of taf2 when freeStanding is set, otherwise among the
// rows of one detail account. secondLevelNumberTaken tests in the same scope, and the two have to
// stay in step.
int proposeSecondLevelNumber(QSqlDatabase db, int taf, bool freeStanding)
{
    const auto top = freeStanding ? largest(db, QStringLiteral("SELECT max(cotaf2) FROM taf2"))
                                  : largest(db, QStringLiteral("SELECT max(cotaf2) FROM taf2 WHERE coalesce(codtaf, 0) = ?"), {taf});
    return top && *top > 0 ? int(*top + 1) : 1;
}

// The id in editing keeps the changed group's own row from counting as a duplicate; it is 0 for a
// new group. Names are compared without case or surrounding blanks, so " Cash" and "cash" clash.
ServiceOutcome checkGroupNumberAndName(QSqlDatabase db, const GroupInput &group, int editing)
{
    if (any(db, QStringLiteral("SELECT 1 FROM g_hesab WHERE code_ghesab = ? AND id_ghesab <> ?"), {group.code, editing}))
        return ServiceOutcome::failed(QStringLiteral("شماره گروه حساب تکراري است"));
    if (any(db, QStringLiteral("SELECT 1 FROM g_hesab WHERE lower(trim(nam_ghesab)) = lower(trim(?)) AND id_ghesab <> ?"),
            {group.name, editing}))
        return ServiceOutcome::failed(QStringLiteral("نام گروه حساب وارده تكراري ميباشد "));
    return {};
}

// Groups with vaGhesab 2 and groups without a type are exempt; for the rest the type must not be
// held by another group.
ServiceOutcome checkGroupLine(QSqlDatabase db, const GroupInput &group, int editing)
{
    // A group keeps its own line when it is changed, whatever its number becomes.
    if (group.vaGhesab != 2 && group.type &&
        any(db, QStringLiteral("SELECT 1 FROM g_hesab WHERE type = ? AND id_ghesab <> ?"), {*group.type, editing}))
        return ServiceOutcome::failed(QStringLiteral("کاربر گرامي امکان ثبت نوع حساب تکراري وجود ندارد"));
    return {};
}

ServiceOutcome checkGroupUnique(QSqlDatabase db, const GroupInput &group, int editing)
{
    const ServiceOutcome numberAndName = checkGroupNumberAndName(db, group, editing);
    // The outcome converts to true when it passed, so the line is tested only once number and name
    // are free, and the first failure is the one returned.
    return numberAndName ? checkGroupLine(db, group, editing) : numberAndName;
}

// An unchanged number passes without a query. Otherwise cod is the number looked for and editing
// the key left out: changing the account with key 25 from number 14 to 15 fails if another row has
// 15.
ServiceOutcome checkGeneralUnique(QSqlDatabase db, int cod, int editing, int previousCod)
{
    if (editing && cod == previousCod)
        return {};
    if (any(db, QStringLiteral("SELECT 1 FROM ko WHERE cod = ? AND code <> ?"), {cod, editing}))
        return ServiceOutcome::failed(kDuplicateCode);
    return {};
}

// A number has to be unique only within its general account: 5 may stand under both 3 and 4.
// Moving a subsidiary from 3 to 4 with its number kept is therefore tested again.
ServiceOutcome checkSubsidiaryUnique(QSqlDatabase db, int ko, int como, int editing, int previousKo, int previousComo)
{
    if (editing && ko == previousKo && como == previousComo)
        return {};
    if (any(db, QStringLiteral("SELECT 1 FROM moe WHERE coko = ? AND como = ? AND code <> ?"), {ko, como, editing}))
        return ServiceOutcome::failed(kDuplicateCode);
    return {};
}

// Unlike the account group check, this neither folds case nor trims and leaves no row out, so a
// detail group's own current name counts as taken.
bool detailGroupNameTaken(QSqlDatabase db, const QString &name)
{
    return any(db, QStringLiteral("SELECT 1 FROM g_taf WHERE nam_gtaf = ?"), {name});
}

// The same cota may occur in different detail groups; editing keeps the account's own row out of
// the test.
bool detailNumberTaken(QSqlDatabase db, int detailGroup, int cota, int editing)
{
    return any(db, QStringLiteral("SELECT 1 FROM taf WHERE codgtaf = ? AND cota = ? AND code <> ?"), {detailGroup, cota, editing});
}

bool secondLevelNumberTaken(QSqlDatabase db, int taf, int cotaf2, bool freeStanding, int editing)
{
    if (freeStanding)
        return any(db, QStringLiteral("SELECT 1 FROM taf2 WHERE cotaf2 = ? AND codetaf2 <> ?"), {cotaf2, editing});
    return any(db, QStringLiteral("SELECT 1 FROM taf2 WHERE coalesce(codtaf, 0) = ? AND cotaf2 = ? AND codetaf2 <> ?"),
               {taf, cotaf2, editing});
}

// Here ko is the key, and keys up to 11 are refused outright. At BeforeQuestion only this and the
// subsidiaries are tested; turnover is left to the later stage.
ServiceOutcome canRemoveGeneral(QSqlDatabase db, int ko, RemovalStage stage)
{
    if (ko <= 11)
        return ServiceOutcome::failed(QStringLiteral("اين حسابها را نمي توان حذف كنيد"));
    if (any(db, QStringLiteral("SELECT 1 FROM moe WHERE coko = ? LIMIT 1"), {ko}))
        return ServiceOutcome::failed(QStringLiteral("در اين حساب كل سرفصلهاي معين وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"));
    if (stage == RemovalStage::BeforeQuestion)
        return {};
    if (hasTurnover(db, Level::General, ko))
        return ServiceOutcome::failed(kTurnoverMessage);
    return {};
}

// What blocks the removal is an actual detail account in a linked group. A link to a group without
// accounts passes, and removeSubsidiary deletes such links together with the row.
ServiceOutcome canRemoveSubsidiary(QSqlDatabase db, int moe, RemovalStage stage)
{
    QSqlQuery listed = detailAccountsUnder(db, moe);
    if (listed.isActive() && listed.next())
        return ServiceOutcome::failed(QStringLiteral("در اين حساب معين سرفصلهاي تفصيلي وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"));
    if (stage == RemovalStage::BeforeQuestion)
        return {};
    if (hasTurnover(db, Level::Subsidiary, moe))
        return ServiceOutcome::failed(kTurnoverMessage);
    if (any(db, QStringLiteral("SELECT 1 FROM gsh WHERE moe = ? LIMIT 1"), {moe}))
        return ServiceOutcome::failed(QStringLiteral(
            "در تعریف گروه اشخاص از این حساب معین استفاده شده است ، شما نمی توانید آن را حذف کنید."));
    const QString used = AccountInUse(db, Level::Subsidiary, moe);
    if (!used.isEmpty())
        return ServiceOutcome::failed(used);
    return {};
}

namespace {

// A va other than NULL or 0 marks an account that may be neither removed nor changed from the
// chart; canRemoveDetail and canChangeDetail both rest on this test.
bool detailOwned(QSqlDatabase db, int taf)
{
    return any(db, QStringLiteral("SELECT 1 FROM taf WHERE code = ? AND coalesce(va, 0) <> 0"), {taf});
}

// Either sign is enough: va set on the account, or a sandogh row naming it in tafcode. The key is
// bound twice, once for each half of the union.
bool secondLevelOfCashBox(QSqlDatabase db, int taf2)
{
    return any(db, QStringLiteral("SELECT 1 FROM taf2 WHERE codetaf2 = ? AND coalesce(va, 0) <> 0 "
                                  "UNION ALL SELECT 1 FROM sandogh WHERE tafcode = ? LIMIT 1"),
               {taf2, taf2});
}

}

// The tests go from ownership through child accounts and turnover to use in invoices, and the
// first that fails supplies the message. No lock is taken here, so the answer describes only the
// moment of asking.
ServiceOutcome canRemoveDetail(QSqlDatabase db, int taf)
{
    if (detailOwned(db, taf))
        return ServiceOutcome::failed(QStringLiteral(" شما نيتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد حذف کنيد "));
    if (any(db, QStringLiteral("SELECT 1 FROM taf2 WHERE codtaf = ? LIMIT 1"), {taf}))
        return ServiceOutcome::failed(QStringLiteral(" اين حساب داراي حساب تفصيلي دوم است و آنرا نمي توان حذف کرد"));
    if (hasTurnover(db, Level::Detail, taf))
        return ServiceOutcome::failed(kTurnoverMessage);
    const QString used = AccountInUse(db, Level::Detail, taf);
    if (!used.isEmpty())
        return ServiceOutcome::failed(used);
    return {};
}

ServiceOutcome canRemoveSecondLevel(QSqlDatabase db, int taf2)
{
    if (secondLevelOfCashBox(db, taf2))
        return ServiceOutcome::failed(QStringLiteral("حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل حذف نیست."));
    if (hasTurnover(db, Level::SecondLevel, taf2))
        return ServiceOutcome::failed(kTurnoverMessage);
    const QString used = AccountInUse(db, Level::SecondLevel, taf2);
    if (!used.isEmpty())
        return ServiceOutcome::failed(used);
    return {};
}

ServiceOutcome canChangeDetail(QSqlDatabase db, int taf)
{
    if (detailOwned(db, taf))
        return ServiceOutcome::failed(QStringLiteral(" شما نميتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد ويرايش کنيد "));
    return {};
}

ServiceOutcome canChangeSecondLevel(QSqlDatabase db, int taf2)
{
    if (secondLevelOfCashBox(db, taf2))
        return ServiceOutcome::failed(QStringLiteral("حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل ویرایش نیست."));
    return {};
}

// Only a move to another general account is restricted. Rows in mo are looked up by codk for the
// general account and codm for the subsidiary, so a move after posting could leave the two at
// odds.
ServiceOutcome canMoveSubsidiary(QSqlDatabase db, int moe, int fromKo, int toKo)
{
    if (fromKo != toKo && hasTurnover(db, Level::Subsidiary, moe))
        return ServiceOutcome::failed(QStringLiteral("کد معین دارای سند حسابداری میباشد مجاز به تغییر حساب کل آن نمی باشید"),
                                      NoticeKind::Warning);
    return {};
}

// Values are bound by position, so their order has to match the routine's parameters. saveGeneral
// passes task 1 for a new account and 2 for a change, and takes a result of 0 as success.
int UpdateKoFromG_HesabRelationShip(QSqlDatabase db, const GeneralAccount &account, int task)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT updatekofromg_hesabrelationship(?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{account.code, account.cod, account.name, account.gko, account.noa, account.mah, task})
        q.addBindValue(v);
    return routineResult(q);
}

// Works on the same terms as the routine for general accounts: positional values, task 1 or 2, 0
// for success and -1 when the call itself fails.
int UpdateMoeFromKoRelationShip(QSqlDatabase db, int code, int coko, int como, const QString &sharh, int task)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT updatemoefromkorelationship(?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{code, coko, como, sharh, task})
        q.addBindValue(v);
    return routineResult(q);
}

namespace {

// The key of the row a locking read finds, or 0 when the row is gone.
int lockedKey(QSqlDatabase db, const QString &sql, int key, QVariant *firstColumn = nullptr)
{
    QSqlQuery q = run(db, sql, {key});
    if (!q.isActive() || !q.next())
        return 0;
    // Read together with the row lock, so another session cannot change the value before this
    // transaction ends.
    if (firstColumn)
        *firstColumn = q.value(0);
    return key;
}

// The saves and removals run this before commit() and give up when it returns false, so they
// commit no change without its event.
bool audit(QSqlDatabase db, int event, int number) { return TdataAudit::DaysEventOn(db, event, number); }

// Called once the checks have passed and before the first write, while the transaction is open and
// its locks are held. Does nothing when beforeWrite is empty.
void reachWrite()
{
    // A copy: the seam may clear itself while it runs.
    if (const std::function<void()> seam = beforeWrite)
        seam();
}

}

// With editing 0 a row is inserted, otherwise the row with that id is updated. The table lock
// conflicts with itself and with other writers, while plain reads go on.
ServiceOutcome saveGroup(QSqlDatabase db, const GroupInput &group, int editing, int *savedKey)
{
    const ServiceOutcome failed = ServiceOutcome::failed(kOperationFailed);
    Transaction t(db);
    // Group saves take turns, so that the number, name and line found free stay free until the commit.
    // LOCK is not a statement the driver can prepare.
    if (!t.began() || !QSqlQuery(db).exec(QStringLiteral("LOCK TABLE g_hesab IN SHARE ROW EXCLUSIVE MODE")))
        return failed;
    if (editing && !lockedKey(db, QStringLiteral("SELECT 1 FROM g_hesab WHERE id_ghesab = ? FOR UPDATE"), editing))
        return failed;
    const ServiceOutcome checked = checkGroupUnique(db, group, editing);
    if (!checked)
        return checked;
    reachWrite();
    // The name is stored trimmed, in line with the comparison in checkGroupNumberAndName, and a
    // missing type is stored as 0.
    const QVariantList values{group.code, group.name.trimmed(), group.vaGhesab, group.type.value_or(0)};
    QSqlQuery q = editing ? run(db, QStringLiteral("UPDATE g_hesab SET code_ghesab = ?, nam_ghesab = ?, va_ghesab = ?, type = ? "
                                                   "WHERE id_ghesab = ? RETURNING id_ghesab"),
                                values + QVariantList{editing})
                          : run(db, QStringLiteral("INSERT INTO g_hesab (code_ghesab, nam_ghesab, va_ghesab, type) "
                                                   "VALUES (?, ?, ?, ?) RETURNING id_ghesab"),
                                values);
    // RETURNING yields a row for insert and update alike, so a missing row means that nothing was
    // written.
    if (!q.isActive() || !q.next())
        return failed;
    const int key = q.value(0).toInt();
    // The event carries the group's number, not its key. The order in the condition matters:
    // commit() runs only after the audit has succeeded.
    if (!audit(db, editing ? kGroupEvents.changed : kGroupEvents.created, group.code) || !t.commit())
        return failed;
    // Set only after the commit, so a failed save leaves the caller's variable untouched.
    if (savedKey)
        *savedKey = key;
    return {};
}

ServiceOutcome saveGeneral(QSqlDatabase db, const GeneralAccount &account, bool isNew, int previousCod)
{
    const ServiceOutcome failed = ServiceOutcome::failed(kSaveFailed);
    // With 0 the row lock is skipped and the number check treats the account as new.
    const int editing = isNew ? 0 : account.code;
    Transaction t(db);
    if (!t.began())
        return failed;
    // A change of an account that another workstation removed meanwhile would change nothing.
    if (editing && !lockedKey(db, QStringLiteral("SELECT 1 FROM ko WHERE code = ? FOR UPDATE"), editing))
        return failed;
    ServiceOutcome checked = checkGeneralUnique(db, account.cod, editing, previousCod);
    if (!checked)
        return checked;
    reachWrite();
    if (UpdateKoFromG_HesabRelationShip(db, account, isNew ? 1 : 2) != 0) {
        // Another workstation may have saved the number in the meantime.
        checked = checkGeneralUnique(db, account.cod, editing, previousCod);
        // A check that now fails names the duplicate number; one that still passes leaves the
        // cause unknown, so the general failure is returned.
        return checked ? failed : checked;
    }
    if (!audit(db, isNew ? kGeneralEvents.created : kGeneralEvents.changed, account.cod) || !t.commit())
        return failed;
    return {};
}

// Locks go from the top down, the general account before the subsidiary. FOR KEY SHARE lets
// several saves run under one general account at once but makes its removal, which asks for FOR
// UPDATE, wait.
ServiceOutcome saveSubsidiary(QSqlDatabase db, int code, int coko, int como, const QString &sharh, bool isNew,
                              int previousKo, int previousComo, int *savedKey)
{
    const ServiceOutcome failed = ServiceOutcome::failed(kSaveFailed);
    const int editing = isNew ? 0 : code;
    Transaction t(db);
    if (!t.began())
        return failed;
    // The general account stays while this one is saved under it; a removal that won leaves none.
    if (!lockedKey(db, QStringLiteral("SELECT 1 FROM ko WHERE code = ? FOR KEY SHARE"), coko))
        return failed;
    if (editing) {
        QVariant storedKo;
        if (!lockedKey(db, QStringLiteral("SELECT coko FROM moe WHERE code = ? FOR UPDATE"), editing, &storedKo))
            return failed;
        // The stored coko is compared, not the caller's previousKo, so a move made elsewhere in
        // the meantime is taken into account.
        const ServiceOutcome kept = canMoveSubsidiary(db, editing, storedKo.toInt(), coko);
        if (!kept)
            return kept;
    }
    ServiceOutcome checked = checkSubsidiaryUnique(db, coko, como, editing, previousKo, previousComo);
    if (!checked)
        return checked;
    reachWrite();
    if (UpdateMoeFromKoRelationShip(db, code, coko, como, sharh, isNew ? 1 : 2) != 0) {
        checked = checkSubsidiaryUnique(db, coko, como, editing, previousKo, previousComo);
        return checked ? failed : checked;
    }
    int key = editing;
    if (isNew) {
        // The routine returns only a status, so the new key is looked up by general account and
        // number, the pair the check above found free.
        QSqlQuery q = run(db, QStringLiteral("SELECT code FROM moe WHERE coko = ? AND como = ?"), {coko, como});
        if (!q.next())
            return failed;
        key = q.value(0).toInt();
    }
    // The event carries the key here, whereas saveGeneral logs the account number.
    if (!audit(db, isNew ? kSubsidiaryEvents.created : kSubsidiaryEvents.changed, key) || !t.commit())
        return failed;
    if (savedKey)
        *savedKey = key;
    return {};
}

namespace {

// One removal: the row of `key` locked, `guards` tested on it, the row deleted and `event` written
// with the value of `eventColumn`. The table and column names are this unit's own.
ServiceOutcome removeRow(QSqlDatabase db, const QString &table, int key, const QString &eventColumn, int event,
                         const std::function<ServiceOutcome()> &guards, const QString &alsoRemove = {})
{
    Transaction t(db);
    QVariant number;
    if (!t.began() ||
        !lockedKey(db, QStringLiteral("SELECT %1 FROM %2 WHERE code = ? FOR UPDATE").arg(eventColumn, table), key, &number))
        return ServiceOutcome::failed(kNothingToRemove);
    // Tested after the row is locked. For a general account this holds back saveSubsidiary, which
    // needs a share lock on the same ko row, so it cannot add a subsidiary between the test and
    // the delete.
    const ServiceOutcome checked = guards();
    if (!checked)
        return checked;
    reachWrite();
    // The extra statement runs first and takes the same key. isActive() tells only that a
    // statement ran, so finding no linked rows to delete is not a failure.
    if ((!alsoRemove.isEmpty() && !run(db, alsoRemove, {key}).isActive()) ||
        !run(db, QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(table), {key}).isActive() ||
        !audit(db, event, number.toInt()) || !t.commit())
        return ServiceOutcome::failed(kOperationFailed);
    return {};
}

}

// The guard and the delete work on the key while the event gets cod: for key 25 with number 14,
// the row with code = 25 is deleted and 14 is logged.
ServiceOutcome removeGeneral(QSqlDatabase db, int ko)
{
    return removeRow(db, QStringLiteral("ko"), ko, QStringLiteral("cod"), kGeneralEvents.removed,
                     [&] { return canRemoveGeneral(db, ko); });
}

// Links to detail groups go in the same transaction as the account. The event column is code here,
// so the key itself is logged.
ServiceOutcome removeSubsidiary(QSqlDatabase db, int moe)
{
    return removeRow(db, QStringLiteral("moe"), moe, QStringLiteral("code"), kSubsidiaryEvents.removed,
                     [&] { return canRemoveSubsidiary(db, moe); },
                     QStringLiteral("DELETE FROM rtion_gtaf_moe WHERE id_moin = ?"));
}

}
