/*
 * Builds the text of a message from a template row and one database record. For each kind,
 * recordOf gives a one-row query and the placeholder names with their column and format;
 * Create_text_Sms runs it, formats the columns into a table of values by name, and passes fill a
 * lookup into that table. fill itself knows nothing of the database and only walks through the
 * template. A new record placeholder therefore needs a selected column and a Field entry in
 * recordOf. Names are matched as spelled, except that the cheque kind and the sender's name ignore
 * the difference between the two forms of yeh.
 */
#include "core/db/SmsTexts.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/LookupServices.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace {

// How a column's text becomes the value: as stored; a number without its trailing zeros; an
// amount grouped by setting 663; the cheque amount, always grouped.
enum class Format { Plain, Number, Amount, ChequeAmount, FollowUpState };

// One placeholder and the place its value comes from. The column is the zero-based position in the
// select list, so moving a column in the SQL means renumbering the fields; two names may share one
// column.
struct Field {
    QString name;
    int column;
    Format format = Format::Plain;
};

// What recordOf knows of a kind. An empty sql means the kind has no record, and Create_text_Sms
// then runs no query.
struct Record {
    QString sql;          // one row for the bound code; columns as the fields name them
    std::vector<Field> fields;
    bool todayFirst = false;   // the statement binds today's date before the code
};

// The date and time names are looked up exactly as spelled here, with the Arabic yeh; only the
// sender's name is compared folded.
const QString kToday = QStringLiteral("تاريخ روز");
const QString kNow = QStringLiteral("زمان کنوني");
const QString kSender = QStringLiteral("نام کاربر ارسال کننده");

// The cheque names and the sender's name were compared in the Arabic code page, where the
// Persian yeh is the Arabic one; kaf and keheh stay apart.
QString yehFolded(QString name) { return name.replace(QChar(0x06CC), QChar(0x064A)); }

QString numberText(const QString &text)
{
    // Blanks are trimmed for parsing only; text that is not a number comes back unchanged.
    const auto m = Money::parse(text.trimmed());
    return m ? m->toString() : text;
}

// The ::text casts bring numbers over as the server writes them, without the driver's own number
// conversion, and numberText works from that text. Related rows come by LEFT JOIN where they may
// be missing, so a record without its person still gives its other values.
Record recordOf(int kind)
{
    switch (kind) {
    // COALESCE around each part keeps one missing name from turning the whole joined text into
    // null.
    case 0:
        return {QStringLiteral("SELECT g.code::text, g.date1, COALESCE(n.name, '') || ' ' || COALESCE(n.fname, ''), g.mab::text, g.sharh "
                               "FROM gest g LEFT JOIN name_mo n ON n.code = g.codp WHERE g.code = ?"),
                {{QStringLiteral("سند"), 0},
                 {QStringLiteral("تاريخ"), 1},
                 {QStringLiteral("پرداخت كننده"), 2},
                 {QStringLiteral("مبلغ"), 3, Format::Amount},
                 {QStringLiteral("بابت"), 4}}};
    // The code here is the id of a follow-up detail row, not of its parent paygere row, whose
    // columns are reached through the join. Two placeholders read the same column 4, and the
    // trailing space in the group's name is part of the name to match.
    case 2:
        return {QStringLiteral("SELECT p.code::text, g.groupname, p.date1, p.time1, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), "
                               "p.va::text, u.nameuser, d.sharh "
                               "FROM paygere_detial d JOIN paygere p ON p.code = d.code_pagery "
                               "LEFT JOIN grouppeygiri g ON g.id = p.gcode LEFT JOIN name_mo n ON n.code = p.codesh "
                               "LEFT JOIN userk u ON u.codeuser = d.send_usercode WHERE d.id = ?"),
                {{QStringLiteral("کد"), 0},
                 {QStringLiteral("گروه "), 1},
                 {QStringLiteral("تاريخ"), 2},
                 {QStringLiteral("ساعت"), 3},
                 {QStringLiteral("نام شخص"), 4},
                 {QStringLiteral("نام حساب"), 4},
                 {QStringLiteral("وضعيت"), 5, Format::FollowUpState},
                 {QStringLiteral("کاربر"), 6},
                 {QStringLiteral("توضيحات"), 7}}};
    // The opening date's name is spelled with the Persian yeh, unlike the family name above it.
    // This kind is looked up unfolded, so the spelling decides whether a template finds it.
    case 6:
        return {QStringLiteral("SELECT code::text, COALESCE(fname, ''), name, datestart FROM name_mo WHERE code = ?"),
                {{QStringLiteral("کد"), 0},
                 {QStringLiteral("نام"), 1},
                 {QStringLiteral("نام خانوادگي"), 2},
                 {QStringLiteral("تاریخ افتتاح حساب"), 3}}};
    case 8:
        return {QStringLiteral("SELECT t.codetamir::text, t.datetamir, n.fname, n.name, k.name, t.model, t.geytamir::text "
                               "FROM tamir t LEFT JOIN name_mo n ON n.code = t.codntamir LEFT JOIN kala k ON k.code = t.codkalatamir "
                               "WHERE t.codetamir = ?"),
                {{QStringLiteral("شماره سند"), 0},
                 {QStringLiteral("تاريخ"), 1},
                 {QStringLiteral("نام"), 2},
                 {QStringLiteral("نام خانوادگي"), 3},
                 {QStringLiteral("نام دستگاه"), 4},
                 {QStringLiteral("مدل دستگاه"), 5},
                 {QStringLiteral("مبلغ هزينه"), 6, Format::Amount}}};
    // The sums are subqueries, so that several lines or scores do not multiply the one row. In the
    // document's score the OR counts a club row once even if it matches both ways: 10 plus and 3
    // minus give 7. Without any club rows a score is 0, while the item sum of a document without
    // lines is null and gives an empty value.
    case 9: {
        // The club scores are read whatever setting 86 says; with it off they give an empty value.
        return {QStringLiteral("SELECT f.numfact::text, f.date1, n.fname, n.name, n.mah_n, n.man_n::text, "
                               "(SELECT sum(o.meg) FROM facto o WHERE o.numfact = f.numfact)::text, f.sharh, f.par::text, "
                               "(SELECT COALESCE(sum(COALESCE(c.scoreplus, 0) - COALESCE(c.scoremine, 0)), 0) FROM club c "
                               " WHERE c.idfact = f.numfact OR c.id IN (SELECT cf.idscore FROM clubfact cf WHERE cf.idfactor = f.numfact))::text, "
                               "(SELECT COALESCE(sum(COALESCE(c.scoreplus, 0) - COALESCE(c.scoremine, 0)), 0) FROM club c "
                               " WHERE c.idperson = f.codename)::text, n.zamin "
                               "FROM fact f LEFT JOIN name_mo n ON n.code = f.codename WHERE f.numfact = ?"),
                {{QStringLiteral("شماره"), 0},
                 {QStringLiteral("تاريخ"), 1},
                 {QStringLiteral("نام"), 2},
                 {QStringLiteral("فاميل"), 3},
                 {QStringLiteral("ماهيت شخص"), 4},
                 {QStringLiteral("مانده شخص"), 5, Format::Amount},
                 {QStringLiteral("جمع اقلام"), 6, Format::Number},
                 {QStringLiteral("شرح"), 7},
                 {QStringLiteral("مبلغ خالص"), 8, Format::Amount},
                 {QStringLiteral("امتياز فاکتور"), 9, Format::Number},
                 {QStringLiteral("امتياز شخص"), 10, Format::Number},
                 {QStringLiteral("شرح شخص"), 11}}};
    }
    case 13:
    case 14:
        // The date's question mark stands in the select list, ahead of the one for the code.
        // Binding is by position, hence the closing true, which makes Create_text_Sms bind today
        // first. The person n comes from the document, the owner o from the goods.
        return {QStringLiteral("SELECT a.code::text, a.date1, k.name, n.name, a.meg::text, fn_shamsidatestrdiffday(a.date1, ?)::text, "
                               "k.mogod::text, COALESCE(o.name, '') || ' ' || COALESCE(o.fname, '') "
                               "FROM am a LEFT JOIN kala k ON k.code = a.codk LEFT JOIN name_mo n ON n.code = a.codn "
                               "LEFT JOIN name_mo o ON o.code = k.codesh WHERE a.code = ?"),
                {{QStringLiteral("شماره سند"), 0},
                 {QStringLiteral("تاريخ"), 1},
                 {QStringLiteral("نام کالا"), 2},
                 {QStringLiteral("نام شخص"), 3},
                 {QStringLiteral("مقدار"), 4, Format::Number},
                 {QStringLiteral("مدت"), 5},
                 {QStringLiteral("موجودي"), 6, Format::Number},
                 {QStringLiteral("صاحب بار"), 7}},
                true};
    // The item sum is a subquery for the same reason as in kind 9: joining the lines would repeat
    // the document's row.
    case 15:
        return {QStringLiteral("SELECT l.numkh::text, l.date1, n.fname, n.name, n.man_n::text, "
                               "(SELECT sum(k.meg) FROM kharid_f k WHERE k.numkh = l.numkh)::text, l.sharh, l.mabkol::text "
                               "FROM list_kharid l LEFT JOIN name_mo n ON n.code = l.codename WHERE l.numkh = ?"),
                {{QStringLiteral("شماره"), 0},
                 {QStringLiteral("تاريخ"), 1},
                 {QStringLiteral("نام"), 2},
                 {QStringLiteral("فاميل"), 3},
                 {QStringLiteral("مانده شخص"), 4, Format::Amount},
                 {QStringLiteral("جمع اقلام"), 5, Format::Number},
                 {QStringLiteral("شرح"), 6},
                 {QStringLiteral("مبلغ خالص"), 7, Format::Amount}}};
    // Kinds 17 and 18 are not in hasDateAndTime, so the placeholders for today and the time come
    // out empty in their templates.
    case 17:
        return {QStringLiteral("SELECT guestname, paygiridate FROM talarvisit WHERE id = ?"),
                {{QStringLiteral("صاحب مجلس"), 0}, {QStringLiteral("تاريخ پيگيري"), 1}}};
    case 18:
        return {QStringLiteral("SELECT num_contract::text, bridename, comment FROM contractmajles WHERE id = ?"),
                {{QStringLiteral("شماره قرارداد"), 0}, {QStringLiteral("نام عروس"), 1}, {QStringLiteral("نام داماد"), 2}}};
    case 24: {
        // One field list serves both cheque queries below, so both must select the same nine
        // columns in the same order. The cheque number is listed twice, once with kaf and once
        // with keheh, because folding joins only the yeh forms.
        const std::vector<Field> fields{{QStringLiteral("شماره"), 0},
                                        {QStringLiteral("تاريخ چک"), 1},
                                        {QStringLiteral("شماره چك"), 2},
                                        {QStringLiteral("شماره چک"), 2},
                                        {QStringLiteral("بانك"), 3},
                                        {QStringLiteral("شعبه"), 4},
                                        {QStringLiteral("نام واگذار كننده"), 5},
                                        {QStringLiteral("مبلغ چك"), 6, Format::ChequeAmount},
                                        {QStringLiteral("شرح"), 7},
                                        {QStringLiteral("شماره حساب"), 8}};
        // Here the cheque number is put together from two columns: series "A" and number "123"
        // give "A/123", and without a series the result is "/123".
        if (session().UseNewChequeModel)
            return {QStringLiteral("SELECT c.idcheck::text, c.duedate, COALESCE(c.seriesnumber, '') || '/' || COALESCE(c.checknumber, ''), "
                                   "c.bankname, c.shobename, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), c.mabcheck::text, "
                                   "c.description, c.accountnumber "
                                   "FROM checkque_daryafti c LEFT JOIN name_mo n ON n.code = c.codepayingperson WHERE c.idcheck = ?"),
                    fields};
        return {QStringLiteral("SELECT c.num_ch::text, c.datch, c.num_chek, c.bank_n, c.shobe, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), "
                               "c.mab::text, c.sharh, c.num_he "
                               "FROM chek c LEFT JOIN name_mo n ON n.code = c.code_p WHERE c.num_ch = ?"),
                fields};
    }
    default:
        // An unknown kind is not an error: its template is still filled, with the sender's name as
        // the only value it can get.
        return {};
    }
}

// The kinds whose date and time placeholders are filled.
bool hasDateAndTime(int kind)
{
    // A kind left out here still has its template filled, but the date and time placeholders
    // become empty. Kind 24 is left out although it has a record.
    return kind == 0 || kind == 2 || kind == 6 || kind == 8 || kind == 9 || kind == 13 || kind == 14 || kind == 15;
}

// A numbered setting on this connection: on when its row exists and holds neither "0" nor blank.
bool settingOn(QSqlDatabase db, int code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM setting WHERE code = ? LIMIT 1"));
    q.addBindValue(code);
    // A missing row and a failed query both count as off, unlike TSmsSettings::LoadSettingSms,
    // which returns true for them.
    if (!q.exec() || !q.next())
        return false;
    const QString v = q.value(0).toString().trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

// Turns the stored state into words. Mind the order: "1" is not done, "0" is done and "2" is
// cancelled; any other text gives an empty value.
QString followUpState(const QString &va)
{
    if (va == QLatin1String("1"))
        return QStringLiteral("انجام نشده");
    if (va == QLatin1String("0"))
        return QStringLiteral("انجام شده");
    if (va == QLatin1String("2"))
        return QStringLiteral("لغو شده");
    return {};
}

}

QString TSmsTexts::senderName()
{
    // A blank name is replaced by the words for "user number" and the code. A name that is present
    // is returned untrimmed.
    return CurrentUser.name.trimmed().isEmpty() ? QStringLiteral("کاربر شماره ") + QString::number(CurrentUser.Code) : CurrentUser.name;
}

// Each pass handles the text up to the next ">" and cuts it off, so the rest shrinks and the loop
// ends. For "Hi <name>, bye" the ">" is at 8 and the "<" at 3: "Hi " is copied, value("name") is
// added, and ", bye" remains, which has no ">" and is copied whole.
QString TSmsTexts::fill(const QString &title, const std::function<QString(const QString &)> &value)
{
    QString rest = title;
    QString result;
    // A rest of blanks only ends the scan uncopied, so a template of nothing but blanks gives an
    // empty text.
    while (!rest.trimmed().isEmpty()) {
        // The closing sign is looked for first, so a "<" that is never closed is ordinary text: "a
        // <b" stays as it is.
        const qsizetype c = rest.indexOf(QLatin1Char('>'));
        if (c < 0) {
            result += rest;
            break;
        }
        // The first "<" of the rest opens the name, so "<a<b>" asks for "a<b". With no "<" at all,
        // the text up to the ">" is itself taken as the name and is not copied.
        const qsizetype b = rest.indexOf(QLatin1Char('<'));
        // A ">" before the first "<" names nothing: the text before the "<" is still copied.
        const QString name = b < 0 ? rest.left(c) : b < c ? rest.mid(b + 1, c - b - 1) : QString();
        result += (b < 0 ? QString() : rest.left(b)) + value(name);
        rest = rest.mid(c + 1);
    }
    return result;
}

QString TSmsTexts::Create_text_Sms(int ID, int Code, int kind) { return Create_text_Sms(mainConnection(), ID, Code, kind); }

QString TSmsTexts::Create_text_Sms(QSqlDatabase db, int ID, int Code, int kind)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT title FROM smstext WHERE id = ?"));
    q.addBindValue(ID);
    // A failed query gives the same empty text as a missing template.
    if (!q.exec() || !q.next())
        return {};
    const QString title = q.value(0).toString();

    const Record record = recordOf(kind);
    // Only the cheque kind is folded, and on both sides: when the names are stored and when they
    // are looked up. Folding just one side would lose the names that contain a yeh.
    const bool folded = kind == 24;
    const bool groups = settingOn(db, kSetting663SmsAmountGroups);
    // Read once, so the day count in the query and the date placeholder use the same day even
    // around midnight.
    const QString today = solar::today();
    QHash<QString, QString> values;
    if (!record.sql.isEmpty()) {
        QSqlQuery r(db);
        r.prepare(record.sql);
        if (record.todayFirst)
            r.addBindValue(today);
        r.addBindValue(Code);
        // A record that does not exist, or a table this installation does not have, gives
        // empty values.
        const bool found = r.exec() && r.next();
        // Each field is entered even when no record was found, with an empty value; formatting is
        // then skipped.
        for (const Field &f : record.fields) {
            QString v = found ? r.value(f.column).toString() : QString();
            if (found) {
                // Setting 663 decides the grouping of Amount only. ChequeAmount is grouped
                // whatever the setting says, and a cheque amount that does not parse stays as
                // stored.
                switch (f.format) {
                case Format::Plain: break;
                case Format::Number: v = numberText(v); break;
                case Format::Amount: v = groups ? TLookupServices::delv(numberText(v)) : numberText(v); break;
                case Format::ChequeAmount: v = Money::parse(v.trimmed()) ? TAmounts::vel1(numberText(v)) : v; break;
                case Format::FollowUpState: v = followUpState(v.trimmed()); break;
                }
            }
            values.insert(folded ? yehFolded(f.name) : f.name, v);
        }
        // Must follow the loop, because it overwrites the scores entered there. The two names have
        // to be spelled as in recordOf, or the scores would stay visible with the club switched
        // off.
        if (kind == 9 && !settingOn(db, kSetting86CustomerClub)) {
            values.insert(QStringLiteral("امتياز فاکتور"), QString());
            values.insert(QStringLiteral("امتياز شخص"), QString());
        }
    }
    // Added outside the record's block, so these placeholders are filled even when the record was
    // not found.
    if (hasDateAndTime(kind)) {
        values.insert(kToday, today);
        values.insert(kNow, Clock::time().toString(QStringLiteral("HH:mm")));
    }
    const QString sender = senderName();
    // The sender is tested before the table, so this placeholder works for every kind, with either
    // form of yeh.
    return fill(title, [&](const QString &name) {
        if (yehFolded(name) == yehFolded(kSender))
            return sender;
        // A name that is not in the table gives an empty text, so an unknown placeholder
        // disappears from the message.
        return values.value(folded ? yehFolded(name) : name);
    });
}
