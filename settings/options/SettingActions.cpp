/*
 * Runs the database actions behind the settings form's buttons and holds the table that ties each
 * button to its action. The two re-codings and the identifier deletion share one path: test a
 * guard, ask the user, then open a transaction, lock a table, test the guard again and change the
 * data. Statements report failure by throwing, and inOneTransaction() turns an exception into a
 * rollback, a message and false. The guard is tested twice because the data may change while the
 * question is on the screen. The view reads the button table to build the pages and calls the
 * `run` of the row clicked.
 */
#include "settings/options/SettingActions.h"

#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/TableColumns.h"
#include "core/db/Transaction.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"
#include "sales/additions/DefaultSetsSection.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <stdexcept>

namespace SettingActions {

// Called once the work is done and just before the commit. A std::exception thrown from it takes
// the same rollback path as a failed statement; null skips it.
void (*beforeCommit)() = nullptr;

namespace {

const QString kDone = QStringLiteral("عملیات با موفقیت انجام شد");
const QString kGoOn = QStringLiteral("کاربر گرامي! آيا مايل به ادامه مي باشيد؟");

// Turns a failed statement into an exception so that the statements after it do not run. Call it
// only inside the work given to inOneTransaction(), whose catch rolls back and shows the text.
void must(QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QString error;
    if (!SqlRun::exec(db, sql, binds, &error))
        throw std::runtime_error(error.toStdString());
}

// Runs `work` in one transaction; a failure rolls every statement back and is shown.
bool inOneTransaction(TSoftWareSetting_FRM &form, const std::function<void(QSqlDatabase &)> &work)
{
    QSqlDatabase db = form.connection();
    Transaction t(db);
    try {
        // A transaction that did not start must stop here; otherwise the statements would be
        // committed one by one and could not be undone together.
        if (!t.began())
            throw std::runtime_error(db.lastError().text().toStdString());
        work(db);
        if (beforeCommit)
            beforeCommit();
        // A refused commit is handled like a failed statement, so true is returned only when the
        // changes are stored.
        if (!t.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    } catch (const std::exception &e) {
        // Rolled back before the message, so no table lock is held while the user reads it. The
        // text was made as UTF-8 by toStdString() and is read back as UTF-8.
        t.rollback();
        form.tell(QString::fromUtf8(e.what()), mtError);
        return false;
    }
    return true;
}

// The subsidiary account of a document's person, by table: person column, subsidiary column and
// which rows.
struct DocumentAccount {
    // The strings are pasted into the SQL as they stand, so they must be fixed names from this
    // source, never input. `rows` is a condition in which the document table has the alias d;
    // "true" takes every row.
    const char *table, *person, *subsidiary, *rows;
};
// havale has two rows because it holds two persons, codp and codd, each with a subsidiary column
// and a condition of its own.
const DocumentAccount kDocuments[] = {
    {"fact", "codename", "codemf", "true"},
    {"list_kharid", "codename", "codemkh", "true"},
    {"l_bargf", "codn", "codembf", "true"},
    {"l_bargkh", "codn", "codembkh", "true"},
    {"dar", "cod_name", "codemd", "true"},
    {"par", "cod_name", "codemp", "d.cod_name > 0"},
    {"havale", "codp", "codemh",
     "EXISTS (SELECT 1 FROM kol k WHERE k.n_sanad = d.code AND k.va = '8' AND k.noa = 'm' AND k.bes > 0)"},
    {"havale", "codd", "codemhbed",
     "EXISTS (SELECT 1 FROM kol k WHERE k.n_sanad = d.code AND k.va = '8' AND k.noa = 'm' AND k.bed > 0)"},
};

}

// Deletes the persons' accounts (va = 1), makes one for each person with a code of 1 or more, and
// writes the new codes back to name_mo. Returns false when refused, declined or failed, and then
// the accounts stay as they were.
bool recodePersonsAccounts(TSoftWareSetting_FRM &form)
{
    QSqlDatabase db = form.connection();
    // Counts the lines of mo that hold a person's present account; one is enough to refuse, since
    // the old codes are about to be deleted.
    const auto used = [&db] {
        return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM mo WHERE cod IN (SELECT codetaf FROM name_mo)")).toInt() > 0;
    };
    if (used()) {
        form.tell(QStringLiteral("تفصیلی شخص در اسناد استفاده شده است."), mtError);
        return false;
    }
    if (!form.confirm(kGoOn))
        return false;
    const bool done = inOneTransaction(form, [&](QSqlDatabase &db) {
        // The detail accounts are locked against new ones, and the guard is tested again on them.
        must(db, QStringLiteral("LOCK TABLE taf IN SHARE ROW EXCLUSIVE MODE"));
        // The first answer may be out of date, since the confirmation waited for the user.
        // Throwing here shows the same refusal through the rollback path.
        if (used())
            throw std::runtime_error("تفصیلی شخص در اسناد استفاده شده است.");
        // Has to come before the insert, which counts on from the largest code left. If 500 is
        // left and the persons are 1, 2 and 5, they get 501, 502 and 503. The left join to gsh
        // keeps a person without a group, whose moe and codegtaf are then null.
        must(db, QStringLiteral("DELETE FROM taf WHERE va = 1"));
        // The new accounts take the codes after the largest one left.
        must(db, QStringLiteral(
            "INSERT INTO taf (code, va, como, codgtaf, sharh, cota) "
            "SELECT (SELECT COALESCE(max(code), 0) FROM taf) + row_number() OVER (ORDER BY n.code), 1, g.moe, g.codegtaf, "
            "left(COALESCE(n.name, '') || ' ' || COALESCE(n.fname, ''), 200), n.code "
            "FROM name_mo n LEFT JOIN gsh g ON g.code = n.gcod WHERE n.code >= 1"));
        // The insert stored the person's code in cota, and this step uses it to find each person's
        // new account. Without it name_mo would still point at the deleted codes.
        must(db, QStringLiteral("UPDATE name_mo n SET codetaf = t.code FROM taf t WHERE t.va = 1 AND t.cota = n.code AND n.code >= 1"));
    });
    // inOneTransaction() has already shown the error, so nothing more is told.
    if (!done)
        return false;
    // The counter follows after the commit, when no other session holds a new account.
    Identity::moveBackToMaximum(db, QStringLiteral("taf"), QStringLiteral("code"));
    form.tell(kDone, mtInformation);
    return true;
}

// Sets the subsidiary column of each table in kDocuments to the moe of the person's group. The
// joins are inner, so a document whose person or group is not found keeps its present value.
bool recodePersonsInDocuments(TSoftWareSetting_FRM &form)
{
    QSqlDatabase db = form.connection();
    // Letters compared either case, as the stored routine's collation did.
    const auto automatic = [&db] {
        return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM sa WHERE lower(va) IN ('b', 'h')")).toInt() > 0;
    };
    // One text for both tests, so the user reads the same refusal whether the voucher was there
    // before the question or came during it.
    const QString refusal = QStringLiteral("سند اتومات ثبت شده است و قابل انجام نیست. ");
    if (automatic()) {
        form.tell(refusal, mtError);
        return false;
    }
    if (!form.confirm(kGoOn))
        return false;
    const bool done = inOneTransaction(form, [&](QSqlDatabase &db) {
        // Blocks writers of sa but not readers. As the guard reads this same table, no automatic
        // voucher can appear between the second test and the commit.
        must(db, QStringLiteral("LOCK TABLE sa IN SHARE ROW EXCLUSIVE MODE"));
        if (automatic())
            throw std::runtime_error(refusal.toStdString());
        // The par row, for example, gives UPDATE par d SET codemp = g.moe ... WHERE n.code =
        // d.cod_name AND d.cod_name > 0. All rows of the table share one transaction, so a failure
        // in the last also undoes the first.
        for (const DocumentAccount &d : kDocuments)
            must(db, QStringLiteral("UPDATE %1 d SET %3 = g.moe FROM name_mo n JOIN gsh g ON g.code = n.gcod "
                                    "WHERE n.code = d.%2 AND %4")
                         .arg(QLatin1String(d.table), QLatin1String(d.person), QLatin1String(d.subsidiary), QLatin1String(d.rows)));
    });
    if (done)
        form.tell(kDone, mtInformation);
    return done;
}

// Removes the definition, its settings, its goods links and its column in two tables. The result
// is false without a message for a type other than the two below.
bool deleteIdentifier(TSoftWareSetting_FRM &form, int id)
{
    QSqlDatabase db = form.connection();
    const QString type = SqlRun::scalar(db, QStringLiteral("SELECT typeshenase FROM shenasekala_define WHERE id = ?"), {id}).toString();
    // Besides choosing what may be deleted, this keeps the column name built below to two known
    // words and a number.
    if (type != QLatin1String("String") && type != QLatin1String("DateExpire"))
        return false;
    // The identifier's column: its type and number, so a checked name.
    const QString column = type + QString::number(id) + QStringLiteral("_SH_");
    // The column's presence is tested first, because counting over an absent column would be an
    // SQL error; an absent column counts as holding no value. For id 12 of type String the name is
    // String12_SH_, put into the query as string12_sh_. The cast to text lets one test serve every
    // column type, with null and '' both counted as empty.
    const auto holdsValue = [&db, &column] {
        return TableColumns::hasColumn(db, column, QStringLiteral("kardex_an_shenasekala"), false)
               && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM kardex_an_shenasekala WHERE COALESCE(%1::text, '') <> ''")
                                         .arg(column.toLower()))
                          .toInt() > 0;
    };
    const QString refusal = QStringLiteral("برای این شناسه مقدار وارد شده است و قابل حذف نیست.");
    if (holdsValue()) {
        form.tell(refusal, mtError);
        return false;
    }
    if (!form.confirm(QStringLiteral("آیا از حذف شناسه اطمینان دارید؟")))
        return false;
    return inOneTransaction(form, [&](QSqlDatabase &db) {
        // Keeps other sessions from entering a value between the second test and the drop of the
        // column, which would lose it.
        must(db, QStringLiteral("LOCK TABLE kardex_an_shenasekala IN SHARE ROW EXCLUSIVE MODE"));
        if (holdsValue())
            throw std::runtime_error(refusal.toStdString());
        must(db, QStringLiteral("DELETE FROM shenasekala_define WHERE id = ?"), {id});
        must(db, QStringLiteral("DELETE FROM shenasekala_setting WHERE idshenase = ?"), {id});
        must(db, QStringLiteral("DELETE FROM kala_shenase_related WHERE shenaseid = ?"), {id});
        // PostgreSQL drops columns inside the transaction, so a failure on the second table also
        // brings back the first table's column and the deleted rows.
        for (const char *table : {"kardex_an_shenasekala", "shenasekala_tmp_table"}) {
            // dropColumn() reports failure in its result, so it is turned into an exception here
            // to reach the rollback. The first notice is shown, or the connection's last error
            // when there is none.
            const ServiceOutcome out = TableColumns::dropColumn(db, column, QString::fromLatin1(table));
            if (!out.ok)
                throw std::runtime_error((out.notices.isEmpty() ? db.lastError().text() : out.notices.first().text).toStdString());
        }
    });
}

// The span points at a static array filled on the first call, so it and the rows stay valid until
// the program ends.
std::span<const Button> buttons()
{
    using F = TSoftWareSetting_FRM;
    // Values follow the field order of Button, so a row that needs only `beside`, like btn_masir,
    // passes nullptr for the two before it. `run` is a plain function pointer, so a lambda here
    // cannot capture. Page titles are matched letter by letter, and both ي and ی occur in them:
    // copy a title, do not retype it.
    static const Button all[] = {
        {"عمومي", "btnEventDB_log", "ساخت دیتابیس لاگ", makeLogDatabase},
        {"عمومي", "btn_online_backup", "تنظیمات پشتیبان گیری آنلاین و اتوماتیک", onlineBackup, "Tfrm_backup_auto"},
        {"عمومي", "btn_LevelNames", "تغییر نام سطوح نرم افزار", levelNames, "TfrmLevelNames"},
        {"عمومي", "btn_masir", "...", openFolderPanel, nullptr, nullptr, "masir_edt"},
        {"عمومي", "btn_SetSettingDB", "", resetSchemaVersion},
        {"حسابداري", "btn_reset_Codeing_ashkhas", "چیدمان مجدد ارتباطات اشخاص", recodePersonsAccounts},
        {"حسابداري", "btn_reset_Codeing_Sub_systems", "چیدمان مجدد ارتباطات زیر سیستم های اشخاص", recodePersonsInDocuments},
        {"ترازو (باسکول)", "BitBtn8", "تنظيمات اتصال به ديتابيس ترازوي ديبال", scaleDatabase},
        {"ترازو (باسکول)", "btnConnectToSecondScale", "تنظيمات اتصال به ديتابيس ترازوي دوم", secondScaleDatabase},
        {"ترازو (باسکول)", "btn_Serial2Net_CONFIG", "اتصال به دستگاه",
         [](F &f) { return startScaleTool(f, QStringLiteral("Serial2Net_CONFIG")); }},
        {"ترازو (باسکول)", "btn_Serial2Net_Discover", "نمايش آي پي",
         [](F &f) { return startScaleTool(f, QStringLiteral("Serial2Net_Discover")); }},
        {"پيامک", "tamir_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 1); }, "TSendSms_FRM", nullptr, "tamir_ch"},
        {"پيامک", "fact_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 3); }, "TSendSms_FRM", nullptr, "fact_ch"},
        {"پيامک", "order_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 4); }, "TSendSms_FRM", nullptr, "order_ch"},
        {"پيامک", "emdad_mosh_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 5); }, "TSendSms_FRM", nullptr, "emdad_moshtarak"},
        {"پيامک", "emdad_emdadgar_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 6); }, "TSendSms_FRM", nullptr, "emdad_emdadgar"},
        {"پيامک", "btn_amani_sms", "متن پيامک", [](F &f) { return smsTemplates(f, 7); }, "TSendSms_FRM", nullptr, "ch_amani_sms"},
        {"پيامک", "kharid_btn", "متن پيامک", [](F &f) { return smsTemplates(f, 8); }, "TSendSms_FRM", nullptr, "kharid_ch"},
        {"ارتباط با سایت", "btn_test_site", "تست ارتباط", testShopConnection},
        {"خريدوفروش خودرو", "BitBtn1", "اضافات پيش فرض خريد خودرو",
         [](F &f) { return f.defaultSets() && f.defaultSets()->BitBtn1Click() > 0; }},
        {"خريدوفروش خودرو", "BitBtn2", "اضافات پيش فرض فروش خودرو",
         [](F &f) { return f.defaultSets() && f.defaultSets()->BitBtn2Click() > 0; }},
        {"شناسه کالا", "btnNewShenase", "شناسه جدید", newIdentifier},
        {"شناسه کالا", "btnEditShenase", "ویرایش شناسه", editIdentifier},
        {"شناسه کالا", "btnDeleteShenase", "حذف شناسه", deleteCurrentIdentifier},
    };
    return all;
}

// The program is looked up in BaseDir, which is also its working folder. True means only that it
// started; what it does afterwards is not reported back.
bool startScaleTool(TSoftWareSetting_FRM &form, const QString &program)
{
    if (QProcess::startDetached(QDir(BaseDir).filePath(program), {}, BaseDir))
        return true;
    form.tell(QStringLiteral("برنامه ") + program + QStringLiteral(" اجرا نشد"), mtError);
    return false;
}

}
