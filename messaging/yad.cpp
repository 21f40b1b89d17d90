/*
 * Gathers a user's due reminders from many tables into one grid, tab by tab, beside a second grid
 * of timed messages. chek() joins one SELECT per kind of reminder into unionSql and unionBinds;
 * TabControl1Change() calls it, keeps the kinds tabKinds() gives for the tab, orders them by
 * sortKeys and loads qryunion. FormShow() has to come first, because it takes the settings and
 * builds the tabs, and prepareAfterLogin() sets the date before calling it. Tab, sort and date
 * changes all go back through TabControl1Change(), and prepareReport() prints the rows it left in
 * qryunion.
 */
#include "messaging/yad.h"

#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/values/SolarCalendar.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/FormPrintMarks.h"

#include <QSet>
#include <QSqlQuery>

QPointer<Tyad> yad;

// Each of these texts is both the value a branch puts in nosanad and the value tabKinds() filters
// on, so the two sides have to share the constant. Some are spelled with Arabic ك and ي and others
// with Persian ک and ی, which compare as different characters; retyping one by eye can make a
// comparison fail.
const QString Tyad::kReceived = QStringLiteral("چك هاي دريافتي");
const QString Tyad::kReceivedTrust = QStringLiteral("چک های دریافتی امانی");
const QString Tyad::kPaid = QStringLiteral("چك هاي پرداختي");
const QString Tyad::kPaidTrust = QStringLiteral("چک های پرداختی امانی");
const QString Tyad::kInstalmentsIn = QStringLiteral("اقساط دريافتي");
const QString Tyad::kInstalmentsOut = QStringLiteral("اقساط پرداختي");
const QString Tyad::kFollowUp = QStringLiteral("پيگيري");
const QString Tyad::kBirthday = QStringLiteral("تولد اشخاص");
const QString Tyad::kWedding = QStringLiteral("ازدواج اشخاص");
const QString Tyad::kShortage = QStringLiteral("کالاهاي کسري");
const QString Tyad::kPolicy = QStringLiteral("بيمه نامه");
const QString Tyad::kCarBody = QStringLiteral("خودرو - بیمه بدنه");
const QString Tyad::kCarThird = QStringLiteral("خودرو - بیمه ثالث");
const QString Tyad::kCarWarranty = QStringLiteral("خودرو - گارانتی");
const QString Tyad::kBackup = QStringLiteral("بک آپ اتومات");

namespace {
// The reminder row's columns in the statement's order.
const QStringList kReminderColumns{QStringLiteral("nusanad"), QStringLiteral("dates"), QStringLiteral("sh"), QStringLiteral("sharh"),
                                   QStringLiteral("mab"), QStringLiteral("nosanad"), QStringLiteral("mogod")};
}

namespace {

// The statement helpers over a connection held by value.
QVariant reminderScalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {}) { return SqlRun::scalar(db, sql, binds); }
bool reminderExec(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error)
{
    return SqlRun::exec(db, sql, binds, error);
}

// kCarTab, kBackupTab and kSmsTab are compared with the whole caption, so their entries in tabs
// must be exactly these texts. kAllTab and kShortageTab are searched for inside the caption,
// because FormShow() puts a key name such as "F9 " in front of them.
const QString kAllTab = QStringLiteral("کليه");
const QString kCarTab = QStringLiteral("خودرو");
const QString kBackupTab = QStringLiteral("بک آپ اتومات");
const QString kSmsTab = QStringLiteral("F8 ارسال پيامک");
const QString kShortageTab = QStringLiteral("کالاهاي کسري");

// In SQL a null operand makes the whole || null, hence the COALESCE on both parts; a row whose
// LEFT JOIN finds no person shows a single space instead of null.
QString person(const QString &alias) { return QStringLiteral("COALESCE(%1.fname, '') || ' ' || COALESCE(%1.name, '')").arg(alias); }

// One branch of the union: its kind, the columns it reads ("table.column"; a table of the
// registry as "hesab1.table.column"), its SELECT of the seven reminder columns with the kind as
// the first value bound, and its values after the kind.
struct Branch {
    QString kind;
    QStringList needs;
    QString sql;
    QVariantList binds;
};

// The reminder columns in their order and types, over a branch's expressions.
QString select(const QString &nusanad, const QString &dates, const QString &sh, const QString &sharh, const QString &mab,
               const QString &mogod, const QString &from)
{
    // The casts give every branch the same column types, which UNION ALL needs to line them up,
    // and an explicit cast to varchar(n) cuts a longer text instead of failing. The "?" for the
    // kind stands ahead of FROM, so it comes before any "?" in the WHERE part, and the kind must
    // be bound first.
    return QStringLiteral("SELECT (%1)::int AS nusanad, (%2)::varchar(50) AS dates, (%3)::varchar(200) AS sh, "
                          "(%4)::varchar(124) AS sharh, (%5)::numeric(19,4) AS mab, ?::varchar(100) AS nosanad, "
                          "(%6)::float8 AS mogod FROM %7")
        .arg(nusanad, dates, sh, sharh, mab, mogod, from);
}

// Builds a branch's needs in the form presentColumns() returns: "gest" with "code" and "va" gives
// "gest.code" and "gest.va".
QStringList cols(const QString &table, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << table + QLatin1Char('.') + c;
    return out;
}

// What the company and the registry hold: "table.column" and "hesab1.table.column".
QSet<QString> presentColumns(QSqlDatabase db)
{
    // Names are matched exactly, and PostgreSQL stores unquoted names in lower case, so the needs
    // lists are lower case too. information_schema shows only columns the database user has some
    // right to, so a forbidden one counts as absent. If the query fails the set stays empty and
    // chek() leaves out every branch.
    QSet<QString> out;
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT CASE WHEN table_schema = 'hesab1' AND table_name = 'backup_event' THEN 'hesab1.' ELSE '' END "
                                   "|| table_name || '.' || column_name FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() OR (table_schema = 'hesab1' AND table_name = 'backup_event')"));
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

}

Tyad::Tyad(QObject *parent) : TDocumentController(parent)
{
    yad = this;
    edit_date3 = solar::today();
}

// Clears the global pointer only while it still points here: a Tyad built later has already put
// itself there and must stay reachable.
Tyad::~Tyad()
{
    if (yad == this)
        yad = nullptr;
}

// Builds the statement without running the union. On a bad date it returns false before touching
// unionSql, unionBinds or failedBackups_, so the previous ones stay in force. The schema is read
// anew on each call, so a table added meanwhile is picked up the next time.
bool Tyad::chek()
{
    if (!TDateChecks::test_date(edit_date3, 0, true)) {
        focused = QStringLiteral("edit_date3");
        return false;
    }
    QSqlDatabase db = connection();
    const QSet<QString> present = presentColumns(db);
    // The last day to list. Dates are texts of the form yyyy/mm/dd with leading zeros, so
    // comparing them as text puts them in date order.
    const QString D = edit_date3;
    // The first day for birthdays and weddings, which are compared without the year. With today
    // 1403/05/10 and a reminder date of 1403/05/17 the bounds are "05/10" and "05/17", and a birth
    // date of 1360/05/12 is listed. mid(5) counts from 0 and SQL's substring from 1, so 5 here and
    // 6 there cut at the same place.
    const QString today = solar::today();
    const int user = CurrentUser.Code;
    // Shortages join the union only while their own tab is open, so the all-kinds tab does not
    // show them although tabKinds() names their kind there.
    const bool shortageTab = settingOn(501) && tabCaption().contains(kShortageTab);
    const bool cars = session().SoftwareType == 15;
    const QString bank = QStringLiteral("LEFT JOIN bank b ON b.code = %1");
    // Paid and received cheques each have two branches, one per table layout, under the same kind,
    // so one tab shows both and an installation with only one of the tables still works. Each list
    // of values follows the order of the "?" marks in its WHERE part; the follow-ups, for example,
    // take the date and then the user.
    QList<Branch> branches{
        {kPaid, cols(QStringLiteral("chek_p"), {"code", "date1", "codname", "codbank", "mab", "nchek", "pas"})
                    + cols(QStringLiteral("sharh"), {"noa"}),
         select("c.code", "c.date1", person("n"), "COALESCE(b.shobe, '') || '  ' || COALESCE(b.name, '') || '  ' || COALESCE(c.nchek, '')",
                "c.mab", "0",
                "chek_p c LEFT JOIN name_mo n ON n.code = c.codname " + bank.arg("c.codbank")
                    + " WHERE c.pas = 'd' AND EXISTS (SELECT 1 FROM sharh s WHERE s.noa = c.pas) AND c.date1 <= ?"),
         {D}},
        {kPaid,
         cols(QStringLiteral("checkque_pardakhti"),
              {"id", "duedate", "coderecipientperson", "idbank", "mabcheck", "seriesnumber", "checknumber", "statuscurrentcheckque"}),
         select("c.id", "c.duedate", person("n"),
                "COALESCE(b.shobe, '') || '  ' || COALESCE(b.name, '') || '  ' || COALESCE(c.seriesnumber::text, '') || '\\' "
                "|| COALESCE(c.checknumber::text, '')",
                "c.mabcheck", "0",
                "checkque_pardakhti c LEFT JOIN name_mo n ON n.code = c.coderecipientperson " + bank.arg("c.idbank")
                    + " WHERE c.statuscurrentcheckque::text = '1' AND c.duedate <= ?"),
         {D}},
        {kPaidTrust, cols(QStringLiteral("chekp_aman"), {"code", "date1", "codp", "codbank", "mab", "va"}),
         select("c.code", "c.date1", person("n"), "COALESCE(b.shobe, '') || '  ' || COALESCE(b.name, '')", "c.mab", "0",
                "chekp_aman c LEFT JOIN name_mo n ON n.code = c.codp " + bank.arg("c.codbank")
                    + " WHERE c.va::text = '1' AND COALESCE(c.codbank, 0) <> 0 AND c.date1 <= ?"),
         {D}},
        {kReceived, cols(QStringLiteral("chek"), {"num_ch", "datch", "code_p", "bank_n", "num_chek", "mab", "pas"}),
         select("c.num_ch", "c.datch", person("n"), "COALESCE(c.bank_n, '') || '  ' || COALESCE(c.num_chek, '')", "c.mab", "0",
                "chek c LEFT JOIN name_mo n ON n.code = c.code_p WHERE c.pas IN ('m', 'v') AND c.datch <= ?"),
         {D}},
        {kReceived,
         cols(QStringLiteral("checkque_daryafti"),
              {"idcheck", "duedate", "codepayingperson", "bankname", "seriesnumber", "checknumber", "mabcheck", "statuscurrentcheck"}),
         select("c.idcheck", "c.duedate", person("n"),
                "COALESCE(c.bankname, '') || '  ' || COALESCE(c.seriesnumber::text, '') || '\\' || COALESCE(c.checknumber::text, '')",
                "c.mabcheck", "0",
                "checkque_daryafti c LEFT JOIN name_mo n ON n.code = c.codepayingperson "
                "WHERE c.statuscurrentcheck::text IN ('0', '1') AND c.duedate <= ?"),
         {D}},
        {kReceivedTrust, cols(QStringLiteral("chek_aman"), {"code", "date1", "codp", "shobe", "bank", "mab", "va"}),
         select("c.code", "c.date1", person("n"), "COALESCE(c.shobe, '') || '  ' || COALESCE(c.bank, '')", "c.mab", "0",
                "chek_aman c LEFT JOIN name_mo n ON n.code = c.codp WHERE c.va::text = '1' AND btrim(COALESCE(c.bank, '')) <> '' "
                "AND c.date1 <= ?"),
         {D}},
        {kInstalmentsIn, cols(QStringLiteral("gest"), {"code", "date1", "codp", "sharh", "mab", "va"}),
         select("g.code", "g.date1", person("n"), "g.sharh", "g.mab", "g.codp",
                "gest g LEFT JOIN name_mo n ON n.code = g.codp WHERE g.va::text = '1' AND g.date1 <= ?"),
         {D}},
        {kInstalmentsOut, cols(QStringLiteral("gestp"), {"code", "date1", "codp", "sharh", "mab", "va"}),
         select("g.code", "g.date1", person("n"), "g.sharh", "g.mab", "0",
                "gestp g LEFT JOIN name_mo n ON n.code = g.codp WHERE g.va::text = '1' AND g.date1 <= ?"),
         {D}},
        {kFollowUp, cols(QStringLiteral("paygere"), {"code", "date1", "namesh", "sarh", "va"}) + cols(QStringLiteral("paygere_detial"), {"code_pagery", "usercode"}),
         select("p.code", "p.date1", "p.namesh", "left(p.sarh, 100)", "NULL", "0",
                "paygere p WHERE p.va::text = '1' AND p.date1 <= ? "
                "AND p.code IN (SELECT d.code_pagery FROM paygere_detial d WHERE d.usercode = ?)"),
         {D, user}},
        {kBirthday, cols(QStringLiteral("name_mo"), {"code", "tartavalod", "fname", "name"}),
         select("n.code", "n.tartavalod", person("n"), "'تاريخ تولد :  ' || n.tartavalod", "NULL", "0",
                "name_mo n WHERE substring(n.tartavalod from 6) BETWEEN ? AND ?"),
         {today.mid(5), D.mid(5)}},
        {kWedding, cols(QStringLiteral("name_mo"), {"code", "mary_date", "fname", "name"}),
         select("n.code", "n.mary_date", person("n"), "'تاريخ ازدواج :  ' || n.mary_date", "NULL", "0",
                "name_mo n WHERE substring(n.mary_date from 6) BETWEEN ? AND ?"),
         {today.mid(5), D.mid(5)}},
    };
    // Goods are fitted into the reminder columns: dates carries the two joined names, sh the
    // item's name, sharh the minimum, mab the stock and mogod the shortfall. A minimum of 10 with
    // a stock of 4 gives mab 4 and mogod 6. TabControl1Change() gives this tab its own titles for
    // that reason.
    if (shortageTab)
        branches << Branch{kShortage, cols(QStringLiteral("kala"), {"code", "name", "mogod", "hadeaghalmogodi", "v1", "gcod"}),
                           select("k.code", "COALESCE(v.name, '') || '_' || COALESCE(g.name, '')", "k.name", "k.hadeaghalmogodi::text",
                                  "k.mogod", "k.hadeaghalmogodi - k.mogod",
                                  "kala k LEFT JOIN vahed v ON v.code = k.v1 LEFT JOIN gkala g ON g.code = k.gcod "
                                  "WHERE COALESCE(k.mogod, 0) < k.hadeaghalmogodi"),
                           {}};
    {
        const QStringList needs = cols(QStringLiteral("bime_sabt"), {"srl_bime_sabt", "date_engheza", "kind_bime", "bimename", "sharh",
                                                                     "mablagh_bimegozar"});
        // With setting 632 on, the reminder date is tested against both ends of a range that
        // settings 633 and 634 set around date_engheza, so it is bound twice. With it off, a
        // policy is listed from its date_engheza onward, however long ago that was.
        const bool window = settingOn(632);
        branches << Branch{kPolicy, needs,
                           select("s.srl_bime_sabt", "s.date_engheza", "s.kind_bime",
                                  "' ش بيمه نامه ' || COALESCE(s.bimename, '') || COALESCE(s.sharh, '')", "s.mablagh_bimegozar", "0",
                                  window ? QStringLiteral("bime_sabt s WHERE ? >= fn_adddate(s.date_engheza, -?) "
                                                          "AND ? <= fn_adddate(s.date_engheza, ?)")
                                         : QStringLiteral("bime_sabt s WHERE s.date_engheza <= ?")),
                           window ? QVariantList{D, setting(633).toInt(), D, setting(634).toInt()} : QVariantList{D}};
    }
    if (cars) {
        const QStringList carNeeds = cols(QStringLiteral("bongkah_car"), {"codekhodro", "codeforush", "noecar", "colorcar", "modelcar",
                                                                          "numsahsee", "mablagh", "va"})
            + cols(QStringLiteral("rang"), {"code", "sharh"});
        const QString carText = QStringLiteral("COALESCE(m.name, '') || ' - ' || COALESCE(r.sharh, '') || ' - ' || COALESCE(c.modelcar::text, '') "
                                               "|| ' - شماره شاسی :' || COALESCE(c.numsahsee, '')");
        // Ends in "AND " because each of the three kinds below adds its own date test to it.
        const QString from = QStringLiteral("bongkah_car c LEFT JOIN name_mo n ON n.code = c.codeforush LEFT JOIN kala m ON m.code = c.noecar "
                                            "LEFT JOIN rang r ON r.code = c.colorcar WHERE c.va::text = '0' AND ");
        // One car can appear up to three times, once per kind, since each kind reads its own date
        // column. That column is added to needs separately, so an installation lacking one of them
        // loses just that kind.
        for (const auto &[kind, column] : {std::pair{kCarBody, QStringLiteral("dateetebar")}, std::pair{kCarThird, QStringLiteral("modatetebar")},
                                           std::pair{kCarWarranty, QStringLiteral("dategarante")}}) {
            QStringList needs = carNeeds;
            needs << QStringLiteral("bongkah_car.") + column;
            QString text = carText;
            // Only this kind shows bemeh after the car's description, so only this kind requires
            // the column.
            if (kind == kCarThird) {
                needs << QStringLiteral("bongkah_car.bemeh");
                text += QStringLiteral(" || COALESCE(c.bemeh::text, '')");
            }
            // Empty dates and the zero date "0000/00/00" are shut out explicitly; as text both
            // sort before any real date and would otherwise pass the "<= ?" test.
            branches << Branch{kind, needs,
                               select("c.codekhodro", "c." + column, person("n"), text, "c.mablagh", "0",
                                      from + QStringLiteral("btrim(COALESCE(c.%1, '')) <> '' AND c.%1 > '0000/00/00' AND c.%1 <= ?").arg(column)),
                               {D}};
        }
    }
    // Reset first, since the count below is skipped when the table or one of its columns is
    // absent. The flag then decides the backup branch here, the backup tab in FormShow() and the
    // delete button in shown().
    failedBackups_ = false;
    const QStringList backupNeeds = cols(QStringLiteral("hesab1.backup_event"),
                                         {"id_backup", "date_create", "type_backup", "user_code", "status_backup", "error_log"});
    // Asked before the count because a query on a missing table would fail. Only the current
    // user's failed backups count.
    if (std::all_of(backupNeeds.begin(), backupNeeds.end(), [&](const QString &c) { return present.contains(c); }))
        failedBackups_ = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM hesab1.backup_event WHERE user_code = ? AND status_backup = 'error'"),
                                        {user})
                             .toInt()
            > 0;
    if (failedBackups_)
        branches << Branch{kBackup, backupNeeds,
                           select("e.id_backup", "e.date_create",
                                  "CASE e.type_backup WHEN 'for_test' THEN 'تست' WHEN 'in_from_server' THEN 'ورود به سرور' "
                                  "WHEN 'exit_from_server' THEN 'خروج از سرور' WHEN 'in_from_client' THEN 'ورود به کلاینت' "
                                  "WHEN 'exit_from_client' THEN 'خروج از کلاینت' WHEN 'in_time' THEN 'زمانبندی شده' ELSE '' END "
                                  "|| '*' || COALESCE(u.nameuser, '')",
                                  "e.error_log", "0", "0",
                                  "hesab1.backup_event e LEFT JOIN userk u ON u.codeuser = e.user_code "
                                  "WHERE e.status_backup = 'error' AND e.user_code = ?"),
                           {user}};
    QStringList parts;
    QVariantList binds;
    for (const Branch &b : branches) {
        // A branch whose table or columns this installation lacks is left out.
        if (!std::all_of(b.needs.begin(), b.needs.end(), [&](const QString &c) { return present.contains(c); }))
            continue;
        // SQL and values are added together, after the test above, so a branch left out takes its
        // values with it and the "?" marks stay in step. A follow-up branch, for example, adds
        // three marks and three values: kind, date and user.
        parts << b.sql;
        binds << b.kind << b.binds;
    }
    // Stays empty when no branch fits; TabControl1Change() then puts an empty SELECT in its place.
    // UNION ALL keeps equal rows, so two identical instalments both show.
    unionSql = parts.join(QStringLiteral(" UNION ALL "));
    unionBinds = binds;
    return true;
}

// Gives the kinds the current tab may show. Captions carry a key name in front, so they are
// searched for a part instead of compared. A tab the user has no right to yields an empty list,
// which the filter in TabControl1Change() turns into an empty grid, not an error.
QStringList Tyad::tabKinds() const
{
    const QString caption = tabCaption();
    const bool weddings = setting(551) == QLatin1String("1");
    const auto when = [](bool allowed, const QStringList &kinds) { return allowed ? kinds : QStringList(); };
    if (caption.contains(QStringLiteral("چك هاي دريافتي")))
        return when(Permissions::allowed(47), {kReceived, kReceivedTrust});
    if (caption.contains(QStringLiteral("چك هاي پرداختي")))
        return when(Permissions::allowed(58), {kPaid, kPaidTrust});
    if (caption.contains(QStringLiteral("اقساط دريافتي")))
        return when(Permissions::allowed(170), {kInstalmentsIn});
    if (caption.contains(QStringLiteral("اقساط پرداختي")))
        return when(Permissions::allowed(237), {kInstalmentsOut});
    if (caption.contains(QStringLiteral("تولد اشخاص")))
        return when(Permissions::allowed(153), {kBirthday});
    if (caption.contains(QStringLiteral("پيگيريها")))
        return when(Permissions::allowed(202), {kFollowUp});
    if (caption.contains(kShortageTab))
        return {kShortage};
    if (caption.contains(QStringLiteral("بيمه نامه")))
        return {kPolicy};
    if (caption.contains(QStringLiteral("ازدواج")))
        return when(weddings, {kWedding});
    // The all-kinds tab, the cars' and the backups': what the user may see.
    QStringList kinds;
    const auto add = [&](bool allowed, const QStringList &k) {
        if (allowed)
            kinds << k;
    };
    add(Permissions::allowed(47), {kReceived, kReceivedTrust});
    add(Permissions::allowed(58), {kPaid, kPaidTrust});
    add(Permissions::allowed(170), {kInstalmentsIn});
    add(Permissions::allowed(237), {kInstalmentsOut});
    add(Permissions::allowed(153), {kBirthday});
    add(weddings, {kWedding});
    add(Permissions::allowed(202), {kFollowUp});
    // These kinds ask no permission here; whether they have rows is settled in chek(), where
    // shortages depend on the open tab and setting 501, cars on SoftwareType 15 and backups on
    // failedBackups_.
    kinds << kShortage << kPolicy << kCarBody << kCarThird << kCarWarranty << kBackup;
    // For the car and backup tabs the list collected so far is replaced, not narrowed.
    if (caption == kCarTab)
        kinds = QStringList{kCarBody, kCarThird, kCarWarranty};
    if (caption == kBackupTab)
        kinds = QStringList{kBackup};
    return kinds;
}

// Rebuilds the statement and reloads the grid; every change of tab, date or sorting ends here.
// When chek() refuses the date, the grid keeps its old rows.
void Tyad::TabControl1Change()
{
    if (!chek())
        return;
    QSqlQuery q(connection());
    // Has to be set before the query runs. It makes the driver hand over numeric values as text,
    // so large amounts in mab do not lose digits in a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The fallback has the same seven columns and no rows, so the filter, the order and the titles
    // below work on it unchanged.
    QString sql = QStringLiteral("SELECT * FROM (%1) u").arg(unionSql.isEmpty() ? QStringLiteral("SELECT NULL::int AS nusanad, NULL::varchar AS dates, "
                                                                                                 "NULL::varchar AS sh, NULL::varchar AS sharh, "
                                                                                                 "NULL::numeric AS mab, NULL::varchar AS nosanad, "
                                                                                                 "NULL::float8 AS mogod WHERE false")
                                                                                  : unionSql);
    QVariantList binds = unionBinds;
    // The timed-messages tab adds neither filter nor order.
    if (tabCaption() != kSmsTab) {
        // The kinds travel as one array value in PostgreSQL's text form, {"first","second"}, so
        // the statement needs one "?" however many there are. An empty list becomes {}, which
        // matches nothing. This "?" follows those of the union, so its value is added after
        // unionBinds.
        sql += QStringLiteral(" WHERE u.nosanad = ANY(?::varchar[])");
        QStringList quoted;
        for (const QString &k : tabKinds())
            quoted << QLatin1Char('"') + k + QLatin1Char('"');
        binds << QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
        QStringList order;
        // Column names cannot be bound and go into the SQL as text, so only those in
        // kReminderColumns are let through.
        for (const auto &[field, descending] : sortKeys)
            if (kReminderColumns.contains(field))
                order << QStringLiteral("u.") + field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        // Closes every order, so rows with equal keys keep a steady sequence: a single descending
        // key on dates gives "ORDER BY u.dates DESC, u.nusanad". With no keys it is the whole
        // order.
        order << QStringLiteral("u.nusanad");
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    SqlRun::exec(q, sql, binds);
    // The model takes the query over, so q must not be used afterwards. Titles are set after this,
    // because a model accepts them only for columns it already has.
    qryunion.setQuery(std::move(q));
    // Titles by the statement's columns: nusanad, dates, sh, sharh, mab, nosanad, mogod.
    const QStringList titles = tabCaption().contains(kShortageTab)
        ? QStringList{QStringLiteral("کدکالا"), QStringLiteral("گروه کالا"), QStringLiteral("نام کالا"), QStringLiteral("حداقل موجودي"),
                      QStringLiteral("موجودي فعلي"), QStringLiteral("شرح"), QStringLiteral("موجودي کسري")}
        : QStringList{QStringLiteral("شماره سند"), QStringLiteral("تاريخ"), QStringLiteral("نام شخص"), QStringLiteral("شرح"),
                      QStringLiteral("مبلغ"), QStringLiteral("نوع سند"), QStringLiteral("کسري")};
    for (int c = 0; c < 7; ++c)
        qryunion.setHeaderData(c, Qt::Horizontal, titles.at(c));
    // Keeps the current row inside the new result: row 9 becomes 3 when four rows are left, and -1
    // stands for an empty grid.
    row = qryunion.rowCount() > 0 ? std::clamp(row, 0, qryunion.rowCount() - 1) : -1;
}

// The order matters: settings decide the tabs, the chosen tab decides what chek() builds, and
// chek() decides whether the backup tab is added.
void Tyad::FormShow()
{
    // The settings as they stand at each show: the form lives from start-up on.
    takeSettings({501, 551, 632, 633, 634});
    tabs = {QStringLiteral("F2 چك هاي دريافتي"), QStringLiteral("F3 چك هاي پرداختي"), QStringLiteral("F4 اقساط دريافتي"),
            QStringLiteral("F5 اقساط پرداختي"),  QStringLiteral("F6 تولد اشخاص"),     QStringLiteral("F7 پيگيريها"), kSmsTab};
    const bool insurance = session().SoftwareType == 52;
    QStringList rest;
    if (settingOn(501))
        rest << QStringLiteral("کالاهاي کسري") << QStringLiteral("تاريخ ازدواج");
    else if (setting(551) == QLatin1String("1"))
        rest << QStringLiteral("تاريخ ازدواج");
    if (insurance)
        rest << QStringLiteral("بيمه نامه");
    rest << kAllTab;
    // Optional tabs are numbered on from the seven fixed ones, which end at F8. With setting 501
    // on and no insurance tab, rest holds three entries and the all-kinds tab becomes F11; with
    // neither extra it is F9.
    for (int i = 0; i < rest.size(); ++i)
        tabs << QStringLiteral("F%1 ").arg(9 + i) + rest.at(i);
    // Opens on the all-kinds tab. The car and backup tabs are appended afterwards, so this index
    // stays right.
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).contains(kAllTab))
            tab = i;
    if (session().SoftwareType == 15)
        tabs << kCarTab;
    // Called here for failedBackups_, which the next line needs; TabControl1Change() builds the
    // statement again.
    chek();
    if (failedBackups_)
        tabs << kBackupTab;
    // Sorted on the first column, descending, at the last row.
    sortField = QStringLiteral("dates");
    sortOrder = QStringLiteral(" DESC");
    sortKeys = {{sortField, true}};
    TabControl1Change();
    // Overrides the row TabControl1Change() kept. With dates descending the last row is the
    // earliest one, and an empty grid gives -1.
    row = qryunion.rowCount() - 1;
    readTimedMessages();
}

// An index out of range or the tab already open is ignored, which spares a needless reload.
void Tyad::selectTab(int index)
{
    if (index < 0 || index >= tabs.size() || index == tab)
        return;
    tab = index;
    TabControl1Change();
}

// Takes the column's place in the grid, not in the statement, and the shortage tab has its own
// arrangement: place 0 is dates on an ordinary tab and nusanad on that one. A place outside the
// list gives an empty name and is ignored.
void Tyad::titleClick(int column)
{
    const bool shortage = tabCaption().contains(kShortageTab);
    // The grid's columns as it shows them.
    static const QStringList plain{QStringLiteral("dates"), QStringLiteral("nosanad"), QStringLiteral("nusanad"), QStringLiteral("sh"),
                                   QStringLiteral("sharh"), QStringLiteral("mab"), QStringLiteral("mogod")};
    static const QStringList goods{QStringLiteral("nusanad"), QStringLiteral("sh"), QStringLiteral("mab"), QStringLiteral("dates"),
                                   QStringLiteral("sharh"), QStringLiteral("nosanad"), QStringLiteral("mogod")};
    const QString field = (shortage ? goods : plain).value(column);
    if (field.isEmpty())
        return;
    // A new column starts descending. Further clicks on the same one go to ascending, then to no
    // sorting, then back to descending.
    if (field != sortField)
        sortField = field, sortOrder = QStringLiteral(" DESC");
    else
        sortOrder = sortOrder.isEmpty() ? QStringLiteral(" DESC") : sortOrder == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QString();
    sortKeys.clear();
    // In the unsorted state sortKeys stays empty, and only the closing nusanad orders the rows.
    if (!sortOrder.isEmpty())
        sortKeys << std::pair{sortField, sortOrder == QLatin1String(" DESC")};
    TabControl1Change();
}

// Sorts by several columns at once, the first being the strongest. Unlike titleClick() it takes
// places in the statement: (1, descending) and (4, ascending) sort by dates downward, then by mab
// upward. Places out of range are dropped.
void Tyad::sortByColumns(const QList<std::pair<int, bool>> &columns)
{
    sortKeys.clear();
    for (const auto &[column, descending] : columns)
        if (column >= 0 && column < kReminderColumns.size())
            sortKeys << std::pair{kReminderColumns.at(column), descending};
    // The strongest key is noted as the clicked one, so a later titleClick() on that column
    // carries on its cycle from here.
    sortField = sortKeys.isEmpty() ? QString() : sortKeys.first().first;
    sortOrder = sortKeys.isEmpty() ? QString() : sortKeys.first().second ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    TabControl1Change();
}

void Tyad::dateExit()
{
    if (!TDateChecks::test_date(edit_date3, 0, true)) {
        focused = QStringLiteral("edit_date3");
        return;
    }
    TabControl1Change();
}

// Loads today's timed messages. Type 0 is due on its full date, or on any date up to today when
// azbefordate is set. Types 1 and 2 come back each year: only the last five characters are
// compared, so a message dated 1400/05/10 is due on 1403/05/10.
void Tyad::readTimedMessages()
{
    QSqlDatabase db = connection();
    const QString today = solar::today();
    const bool before = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(azbefordate::text, '') IN ('1', 'true') FROM tblsmszsetting "
                                                          "WHERE id = 1")).toBool();
    // The four values follow the "?" marks: the switch in the CASE, today for each of its two
    // outcomes, and the month and day. The name is filled only for a message with a percode above
    // 0.
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT t.id, CASE WHEN t.percode > 0 THEN COALESCE(n.name, '') ELSE '' END AS name, t.date, t.telno, t.text, "
                                "CASE WHEN t.percode > 0 THEN COALESCE(n.fname, '') ELSE '' END AS persontitle "
                                "FROM tblsentmessagesz t LEFT JOIN name_mo n ON n.code = t.percode "
                                "WHERE (t.type::text = '0' AND CASE WHEN ? THEN t.date <= ? ELSE t.date = ? END) "
                                "OR (t.type::text IN ('1', '2') AND right(t.date, 5) = ?) ORDER BY t.id"),
                 {before, today, today, today.mid(5)});
    qry_SendSmsZ.setQuery(std::move(q));
    int c = 0;
    // Five titles for six columns, in the order of the SELECT; persontitle, the last, gets none.
    for (const char *t : {"شماره", "نام خانوادگي", "تاريخ ", "شماره تلفن", "متن پيام"})
        qry_SendSmsZ.setHeaderData(c++, Qt::Horizontal, QString::fromUtf8(t));
}

// Moves the date on by the user's RememberDays, worked out in the database, and must do so before
// FormShow(), whose queries read edit_date3. The result tells whether the all-kinds tab, which
// FormShow() opens, has any rows.
bool Tyad::prepareAfterLogin()
{
    edit_date3 = solar::today();
    if (CurrentUser.RememberDays > 0)
        edit_date3 = reminderScalar(connection(), QStringLiteral("SELECT increment_date(?, ?)"), {edit_date3, CurrentUser.RememberDays})
                         .toString();
    FormShow();
    return qryunion.rowCount() > 0;
}

// Deletes by the same user and status that chek() counts, so the reload that follows finds none
// left, clears failedBackups_ and thereby hides the button. tabs is not rebuilt here, so the
// backup tab itself remains until the next FormShow().
void Tyad::deleteBackupLogsClick()
{
    if (!failedBackups_)
        return;
    if (ask(QStringLiteral("از حذف وضعیت های خطا مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    QString error;
    if (!reminderExec(connection(), QStringLiteral("DELETE FROM hesab1.backup_event WHERE user_code = ? AND status_backup = 'error'"),
                      {CurrentUser.Code}, &error)) {
        tell(QStringLiteral("خطا در حذف وضعیت ها. ") + error, 1);
        return;
    }
    TabControl1Change();
}

// Works from the rows already in qryunion, so the print has the grid's filter and order without
// another query.
bool Tyad::prepareReport()
{
    const QString caption = tabCaption();
    QString title;
    static const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("چك هاي دريافتي"), QStringLiteral("چک هاي دريافتي")}, {QStringLiteral("چك هاي پرداختي"), QStringLiteral("چک هاي پرداختي")},
        {QStringLiteral("اقساط دريافتي"), QStringLiteral("اقساط دريافتي")},   {QStringLiteral("اقساط پرداختي"), QStringLiteral("اقساط پرداختي")},
        {QStringLiteral("تولد اشخاص"), QStringLiteral("تولد اشخاص")},         {QStringLiteral("پيگيريها"), QStringLiteral("پيگيري")},
        {QStringLiteral("ارسال پيامک"), QStringLiteral("کليه")},              {kAllTab, QStringLiteral("کليه")},
        {QStringLiteral("بيمه نامه"), QStringLiteral("بيمه نامه")},           {QStringLiteral("ازدواج"), QStringLiteral("تاريخ ازدواج")}};
    // The first text found in the caption names the report. The car, backup and shortage tabs are
    // shut out, which leaves their title empty.
    for (const auto &[part, name] : titles)
        if (caption.contains(part) && caption != kCarTab && caption != kBackupTab && !caption.contains(kShortageTab)) {
            title = QStringLiteral("گزارش يادآوري   ") + name;
            break;
        }
    report::ListReport list;
    list.title = title;
    list.columns = {{QStringLiteral("تاريخ"), QStringLiteral("dates"), {}, 22, report::HAlign::Center},
                    {QStringLiteral("نوع سند"), QStringLiteral("nosanad"), {}, 30},
                    {QStringLiteral("نام شخص"), QStringLiteral("sh"), {}, 40},
                    {QStringLiteral("مبلغ"), QStringLiteral("mab"), {}, 28, report::HAlign::Left, QStringLiteral("#,##0")},
                    {QStringLiteral("شرح"), QStringLiteral("sharh")}};
    QVector<QVector<QVariant>> data;
    // The model's columns are picked in the order of the report, not of the statement: 1, 5, 2, 4,
    // 3 are dates, nosanad, sh, mab and sharh. The names given to setRows() must keep to the same
    // order.
    for (int r = 0; r < qryunion.rowCount(); ++r)
        data.append({qryunion.data(qryunion.index(r, 1)), qryunion.data(qryunion.index(r, 5)), qryunion.data(qryunion.index(r, 2)),
                     qryunion.data(qryunion.index(r, 4)), qryunion.data(qryunion.index(r, 3))});
    list.setRows({QStringLiteral("dates"), QStringLiteral("nosanad"), QStringLiteral("sh"), QStringLiteral("mab"), QStringLiteral("sharh")},
                 data);
    // Made at the first print and then kept, since printClick() goes on to use it; each later run
    // builds into the same report.
    if (!report_)
        report_ = std::make_unique<report::Report>();
    list.buildInto(*report_);
    report_->templ().name = QStringLiteral("QuickRep1");
    // The reminder date under the title.
    report_->addItem(QStringLiteral("ReportTitle1"),
                     report::textItem(QStringLiteral("ReminderDate"), 70, 16, 50, 6, QStringLiteral("تا تاريخ : ") + edit_date3, 9, true,
                                      report::HAlign::Center));
    return true;
}

void Tyad::printClick()
{
    if (prepareReport())
        report_->showPreview();
}

// Answers for one control by its name, from the current caption and failedBackups_; a name not
// handled here counts as visible. "DBGridEh1_footer" loses its seven last characters and is judged
// as "DBGridEh1".
bool Tyad::shown(const QString &control) const
{
    // A grid's footer comes and goes with its grid.
    if (control.endsWith(QLatin1String("_footer")))
        return shown(control.chopped(7));
    const QString caption = tabCaption();
    if (control == QLatin1String("SMS_DBG"))
        return caption == kSmsTab;
    if (control == QLatin1String("DBGridEh1"))
        return caption != kSmsTab;
    // Sending waits for the reminder messages.
    if (control == QLatin1String("SMS_BTN"))
        return false;
    if (control == QLatin1String("btn_delete_logs_auto_backup"))
        return failedBackups_ && (caption.contains(kAllTab) || caption == kBackupTab);
    return true;
}
