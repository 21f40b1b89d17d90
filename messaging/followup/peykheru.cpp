/*
 * Runs the book of follow-ups: it turns the filter fields into a query, keeps the resulting rows
 * and carries out commands on the current one. Filter changes go through FilterStr to reload,
 * which also settles row and the phone list. Done, return and cancel share one path: the command
 * sets type1 and opens the note, noteOk calls writeStateChange, and the list is read again after
 * the commit. While the note is open the editing and printing commands return at once. The support
 * desk (SoftwareType 99) has its own permission flags, staff list and filters.
 */
#include "messaging/followup/peykheru.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSender.h"
#include "core/db/SmsTexts.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/FollowUpPrint.h"
#include "messaging/followup/FollowUpRecord.h"
#include "messaging/followup/Frm_EditPaygiri.h"
#include "messaging/followup/UListPeygiri.h"
#include "messaging/sms/SendSms_FRM.h"
#include "messaging/sms/SupportDeskQueue.h"
#include "settings/Frm_TabGhBandy.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

QPointer<Tfpeykher> fpeykher;

namespace {

// The permission flag of each command: at the support desk and elsewhere (0 always allowed, -1 never shown).
struct BookCommandFlag {
    const char *control;
    int desk, general;
};
// For example sms_btn needs flag 74 at the desk and none elsewhere, while reasons_btn needs 1307
// at the desk and is refused elsewhere. A control missing from this table is allowed.
const BookCommandFlag kBookCommandFlags[] = {
    {"new_btn", 42, 550},       {"review_btn", 64, 551},   {"edit_btn", 43, 552},     {"delete_btn", 44, 553},
    {"preview_btn", 51, 558},   {"event_btn", 45, 555},    {"done_btn", 46, 556},     {"return_btn", 48, 557},
    {"cancel_btn", 47, 554},    {"pictures_btn", 49, 559}, {"designer_btn", 50, 560}, {"excel_btn", 50, 560},
    {"User_CHX", 63, 447},      {"User_CMB", 63, 447},     {"sms_btn", 74, 0},        {"reasons_btn", 1307, -1},
};

const QString kBookNoRowToEdit = QStringLiteral("اطلاعاتي براي اصلاح موجود نميباشد");
const QString kBookGone = QStringLiteral("اين پيگيري در ايستگاه ديگري حذف شده است");

bool bookAtSupportDesk() { return session().SoftwareType == 99; }

QString bookTimeHhMm() { return Clock::time().toString(QStringLiteral("hh:mm")); }

}

// The timer fires once per start; a saved new follow-up or event starts it, and the list is read
// again a second later.
Tfpeykher::Tfpeykher(QObject *parent) : TDocumentController(parent), refreshTimer_(new ClockTimer(this))
{
    refreshTimer_->setInterval(1000);
    refreshTimer_->setSingleShot(true);
    connect(refreshTimer_, &ClockTimer::timeout, this, &Tfpeykher::sabtquery);
}

// Defined here, where reports/Report.h makes report::Report a complete type, which destroying the
// report held by Peygiry_FRX needs.
Tfpeykher::~Tfpeykher() = default;

// The command methods ask this as well as enabled(), so a command reached by key obeys the same
// flag as its button.
bool Tfpeykher::commandAllowed(const QString &name) const
{
    for (const BookCommandFlag &f : kBookCommandFlags)
        if (name == QLatin1String(f.control)) {
            const int n = bookAtSupportDesk() ? f.desk : f.general;
            // The test for n > 0 keeps -1 from being looked up as a permission.
            return n == 0 || (n > 0 && Permissions::allowed(n));
        }
    return true;
}

// Fills two parallel lists, so User_CMB and User_CMB_send index both. At the desk they hold the
// staff granted to the current user whose enable is null or 0.
void Tfpeykher::FillUserFilter()
{
    userNames.clear();
    userCodes.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    const QString sql =
        bookAtSupportDesk() ? QStringLiteral("SELECT s.codeuser, COALESCE(s.nameuser, '') FROM userksupport s JOIN access_user a ON a.access_user = s.codeuser "
                                   "WHERE a.id_user = ? AND COALESCE(s.enable::integer, 0) = 0 ORDER BY s.codeuser")
                  : FollowUpRecord::activeUsersSql();
    if (SqlRun::exec(q, sql, bookAtSupportDesk() ? QVariantList{CurrentUser.Code} : QVariantList{}))
        while (q.next()) {
            userCodes << q.value(0).toInt();
            userNames << q.value(1).toString();
        }
}

void Tfpeykher::FormShow()
{
    takeSettings({kSetting383SmsChannel});
    // While this is false FilterStr returns at once, so filling the fields below cannot set off a
    // query for each change; the single load follows when it is true again.
    showfilter = false;
    FillUserFilter();
    User_CMB = int(userCodes.indexOf(CurrentUser.Code));
    User_CMB_send = User_CMB;
    User_CHX = true;
    groups = FollowUpRecord::groups(connection());
    group = groups.isEmpty() ? -1 : 0;
    const QString today = solar::today();
    sabt1 = sabt2 = erja1 = erja2 = today;
    showfilter = true;
    FilterStr();
    // Done after the first load, since the jump changes filters that were given their starting
    // values above.
    if (!OpenpaygereNo.isEmpty())
        GoToPeygereNumberForce(OpenpaygereNo);
    focused = QStringLiteral("grid");
}

// Collects the filter fields into one Filter for FollowUpQuery::build; a part that is switched off
// or unusable is left at its default.
FollowUpQuery::Built Tfpeykher::sqlCreatefnPaygiri() const
{
    FollowUpQuery::Filter f;
    f.tab = tab;
    f.today = solar::today();
    if (chSabt)
        f.sabt = FollowUpQuery::Range{sabt1, sabt2};
    if (chErja)
        f.erja = FollowUpQuery::Range{erja1, erja2};
    bool ok = false;
    const int person = cod_n.trimmed().toInt(&ok);
    // Text that is not a number, or a code of 0, sets no person.
    if (chname && ok && person != 0)
        f.person = person;
    // group is an index, not an id, and is -1 when no groups were read.
    if (group >= 0 && group < groups.size())
        f.group = groups.at(group).first;
    f.search = edtSearch;
    if (Person_CHX)
        f.contactName = Person_EDT;
    const bool userFilter = commandAllowed(QStringLiteral("User_CHX"));
    f.support = bookAtSupportDesk();
    if (!f.support) {
        if (User_CHX && User_CMB >= 0 && User_CMB < userCodes.size())
            f.receiver = userCodes.at(User_CMB);
        // Without the User_CHX permission the query is also given the user's own code, whatever
        // the receiver filter says.
        if (!userFilter)
            f.ownUser = CurrentUser.Code;
    } else {
        f.allOfUser = User_CHX && allOfUser;
        // Without the permission the chosen name is ignored and the current user's code is used;
        // with it, a selection outside the list falls back to that code too.
        f.allOfUserCode = userFilter ? userCodes.value(User_CMB, CurrentUser.Code) : CurrentUser.Code;
        // shown() is asked as well, so a sender filter that is ticked but hidden, as when
        // allOfUser is on, takes no part in the query.
        if (sendCHX && shown(QStringLiteral("sendCHX")) && User_CMB_send >= 0)
            f.sender = userCodes.value(User_CMB_send);
        if (User_CHX && User_CMB >= 0)
            f.receiver = userCodes.value(User_CMB);
        f.staff = userCodes;
        if (!userFilter)
            f.ownUser = CurrentUser.Code;
    }
    return FollowUpQuery::build(f);
}

void Tfpeykher::FilterStr()
{
    if (!showfilter)
        return;
    // No follow-up is sought, so the selection keeps its row number and not its follow-up.
    reload(-1, row);
}

// Reads the list again and settles the selection: the row of goToCode if it is listed, otherwise
// fallbackRow held within the list. A goToCode of -1 seeks nothing.
void Tfpeykher::reload(int goToCode, int fallbackRow)
{
    const FollowUpQuery::Built built = sqlCreatefnPaygiri();
    QryListPeygiriFiletr = built.filterExpression;
    // Rows are gathered apart, so a failed query can return without having touched the shown list.
    QList<BookRow> fresh;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!SqlRun::exec(q, built.sql, built.binds))
        return;   // the list stays as it was
    while (q.next()) {
        BookRow r;
        r.codePeygiri = q.value(QStringLiteral("codepeygiri")).toInt();
        r.gcode = q.value(QStringLiteral("gcode")).toInt();
        r.codesh = q.value(QStringLiteral("codesh")).toInt();
        r.va = q.value(QStringLiteral("va")).toInt();
        r.usercode = q.value(QStringLiteral("usercode")).toInt();
        r.send_usercode = q.value(QStringLiteral("send_usercode")).toInt();
        r.id = q.value(QStringLiteral("id")).toInt();
        r.GroupName = q.value(QStringLiteral("groupname")).toString();
        r.NameKamel = q.value(QStringLiteral("namekamel")).toString();
        r.namesh = q.value(QStringLiteral("namesh")).toString();
        r.nameuser1 = q.value(QStringLiteral("nameuser1")).toString();
        r.erja_date = q.value(QStringLiteral("erja_date")).toString();
        r.erja_time = q.value(QStringLiteral("erja_time")).toString();
        r.sharh = q.value(QStringLiteral("sharh")).toString();
        r.nameuser2 = q.value(QStringLiteral("nameuser2")).toString();
        r.sabt_date = q.value(QStringLiteral("sabt_date")).toString();
        r.sabt_time = q.value(QStringLiteral("sabt_time")).toString();
        r.calcva = q.value(QStringLiteral("calcva")).toString();
        r.Addres = q.value(QStringLiteral("addres")).toString();
        r.Addres2 = q.value(QStringLiteral("addres2")).toString();
        r.noa_sanad = q.value(QStringLiteral("noa_sanad")).toString();
        fresh.append(r);
    }
    // Any text in SORT1 turns on code order; its content is not looked at. The stable sort keeps
    // rows with the same code in the order the query gave.
    if (!SORT1.isEmpty())
        std::stable_sort(fresh.begin(), fresh.end(), [](const BookRow &a, const BookRow &b) { return a.codePeygiri < b.codePeygiri; });
    // The order before any title sort is kept, since reorder starts from it.
    loadOrder_ = fresh;
    rows = fresh;
    sort.apply(rows);
    // With five rows a fallback of 7 becomes 4, and one of -1 becomes 0.
    row = rows.isEmpty() ? -1 : std::clamp(fallbackRow, 0, int(rows.size()) - 1);
    for (int i = 0; goToCode >= 0 && i < rows.size(); ++i)
        if (rows.at(i).codePeygiri == goToCode)
            row = i;
    rowChanged();
}

void Tfpeykher::rowChanged()
{
    // Cleared first, so a row without a person, or no row at all, does not go on showing the
    // previous person's numbers.
    phones.clear();
    if (const BookRow *r = current(); r && r->codesh > 0)
        TLookupServices::CalcTells(QString::number(r->codesh), false, phones);
}

void Tfpeykher::titleClick(int column)
{
    // The code is taken before sorting because row is a position and will point at another
    // follow-up afterwards.
    const int code = current() ? current()->codePeygiri : -1;
    if (sort.click(column))
        reorder(code);
}

void Tfpeykher::sortByKeys(const QList<TitleSort::Key> &keys)
{
    const int code = current() ? current()->codePeygiri : -1;
    sort.setKeys(keys);
    reorder(code);
}

void Tfpeykher::reorder(int code)
{
    // Starting from the load order keeps one sort from building on the last. No query runs, and
    // since row follows the same follow-up the phone list stays valid.
    rows = loadOrder_;
    sort.apply(rows);
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).codePeygiri == code)
            row = i;
}

// The pointer leads into rows and is dead once reload or reorder replaces them, so callers copy
// the code out before they reload.
const BookRow *Tfpeykher::current() const { return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr; }

void Tfpeykher::GoToPeygereNumberForce(const QString &OpenPeyNo)
{
    if (OpenPeyNo.trimmed().isEmpty())
        return;
    // These filters are dropped because they could hide the wanted follow-up. The tab, the group
    // and the user filter stay as they are.
    edtSearch.clear();
    chSabt = chErja = Person_CHX = false;
    chname = true;
    const int code = OpenPeyNo.trimmed().toInt();
    QSqlDatabase db = connection();
    // The list is narrowed to the follow-up's person; cod_nExit looks that person up and reloads
    // when found.
    const QVariant person = SqlRun::scalar(db, QStringLiteral("SELECT codesh FROM paygere WHERE code = ?"), {code});
    if (person.isValid()) {
        cod_n = person.toString();
        cod_nExit();
    }
    // If the follow-up is not among the rows, the selection stays where it was.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).codePeygiri == code)
            row = i;
    // The loop moved row after the reload, so the phone list has to be read again.
    rowChanged();
}

void Tfpeykher::cod_nExit()
{
    switch (FollowUpRecord::lookPerson(connection(), cod_n, n_dar)) {
    case FollowUpRecord::PersonLookup::Missing: tell(FollowUpRecord::kNoSuchPerson, 1); break;
    // Goes through FilterStr, so no reload happens while showfilter is false.
    case FollowUpRecord::PersonLookup::Found: FilterStr(); break;
    default: break;
    }
}

void Tfpeykher::personPick(const QString &search)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = search, .callerCode = 11111});
    // A code below 1, or text that is not a number and so reads as 0, is not taken over.
    if (picked.chosen && picked.code.toLongLong() >= 1) {
        cod_n = picked.code;
        cod_nExit();
    }
    focused = QStringLiteral("cod_n");
}

// Opens the editor for the command named by mode and tells whether it was accepted. The editor is
// a local object whose flag is read as soon as openSub returns, so it has to be finished by then.
bool Tfpeykher::openEditor(const QString &mode, bool keepButtons, bool review)
{
    TFrm_EditPaygiri editor;
    editor.Mode = mode;
    editor.status = QStringLiteral("peigiri");
    // A new follow-up gets no code; the other modes work on the current row.
    if (const BookRow *r = current(); r && mode != QLatin1String("New"))
        editor.Code = QString::number(r->codePeygiri);
    if (mode == QLatin1String("New") || mode == QLatin1String("ثبت رويداد")) {
        // Out of range, group yields id 0, and the group is then not filled in beforehand.
        const int id = groups.value(group).first;
        editor.gCode = id;
        // At 14:05:33 a new follow-up starts with 14:05:33 and an event with 14:05.
        editor.time1 = Clock::time().toString(QStringLiteral("hh:mm:ss")).left(mode == QLatin1String("New") ? 8 : 5);
        if (!keepButtons)
            editor.Save_BTN = true;
        if (id > 0) {
            editor.edtGroup = QString::number(id);
            editor.edtGroupExit();
            editor.focused = QStringLiteral("EDTROZ");
        }
        PaygiriNoaSanad = QStringLiteral("a");
        PaygiriNSanad = 0;
        editor.cls();
    }
    // Comes after the branch above, so a review ends without saving whatever was set there.
    if (review)
        editor.Save_BTN = false;
    openSub(QStringLiteral("TFrm_EditPaygiri"), editor);
    return editor.accepted;
}

void Tfpeykher::NewClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("new_btn")))
        return;
    // The reload is left to the timer and is skipped when the editor was not accepted.
    if (openEditor(QStringLiteral("New"), false, false))
        refreshTimer_->start();
}

void Tfpeykher::EventClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("event_btn")))
        return;
    // An event is filed under the current follow-up, so a row is required, unlike for a new one.
    if (!current()) {
        tell(QStringLiteral("کاربر گرامي رکوردي موجود نمي باشد"), 1);
        return;
    }
    if (openEditor(QStringLiteral("ثبت رويداد"), true, false))
        refreshTimer_->start();
}

void Tfpeykher::sabtquery()
{
    refreshTimer_->stop();
    // Turns on code order for this reload and the later ones.
    SORT1 = QStringLiteral("codePeygiri");
    reload(-1, row);
}

void Tfpeykher::EditClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("edit_btn")))
        return;
    const BookRow *r = current();
    if (!r) {
        tell(kBookNoRowToEdit, 1);
        return;
    }
    // Both are copied before the editor opens, since the reload afterwards replaces the rows that
    // r points into.
    const int code = r->codePeygiri, at = row;
    if (!openEditor(QStringLiteral("Edit"), true, false))
        return;
    SORT1 = QStringLiteral("codePeygiri");
    // An edit may move the follow-up out of the filter. Then the row before it is selected: from
    // position 4 to 3, and from 0 to 0.
    reload(code, std::max(0, at - 1));
}

void Tfpeykher::ReviewClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("review_btn")))
        return;
    if (!current()) {
        tell(QStringLiteral("اطلاعاتي براي بازبيني موجود نميباشد"), 1);
        return;
    }
    openEditor(QStringLiteral("بازبيني"), true, true);
}

void Tfpeykher::DoneClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("done_btn")))
        return;
    const BookRow *r = current();
    if (!r) {
        tell(kBookNoRowToEdit, 1);
        return;
    }
    // An early refusal from the listed row, which may be out of date; writeStateChange repeats
    // these tests on the stored state.
    if (r->usercode != CurrentUser.Code) {
        tell(QStringLiteral("کاربر گرامي شما مجاز به انجام کار نمي باشيد"), 1);
        return;
    }
    if (r->va == 0) {
        tell(QStringLiteral("اين كار قبلا انجام گرديده است"), 1);
        return;
    }
    // type1 carries the command to noteOk: 1 done, 2 returned, 3 cancelled. Nothing is written
    // until the note is confirmed.
    type1 = 1;
    // The note starts with this label, which is saved as part of the step's text.
    memo = QStringLiteral(" انجام : ");
    notePanel = true;
    focused = QStringLiteral("memo");
}

void Tfpeykher::ReturnClick()
{
    // enabled() is asked here because returning also depends on the tab: it works on the done and
    // the cancelled ones.
    if (notePanel || !enabled(QStringLiteral("return_btn")))
        return;
    const BookRow *r = current();
    if (!r)
        return;
    if (r->usercode != CurrentUser.Code) {
        tell(QStringLiteral("کاربر گرامي شما مجاز به برگشت کار نمي باشيد"), 1);
        return;
    }
    if (ask(QStringLiteral("از برگشت دادن به کارهاي انجام نشده مطمئن هستيد ؟ "), 0, 2, 2) != 1)
        return;
    type1 = 2;
    memo = QStringLiteral(" برگشت  :");
    notePanel = true;
    focused = QStringLiteral("memo");
}

void Tfpeykher::CancelClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("cancel_btn")))
        return;
    const BookRow *r = current();
    if (!r)
        return;
    if (r->usercode != CurrentUser.Code) {
        tell(QStringLiteral("کاربر گرامي شما مجاز به لغو کار نمي باشيد"), 1);
        return;
    }
    // Open follow-ups have va 1, and no others can be cancelled.
    if (r->va != 1) {
        tell(QStringLiteral("شما فقط ميتوانيد پيگيري هاي انجام نشده را لغو نماييد"), 1);
        return;
    }
    if (ask(QStringLiteral("آيا مايل به لغو ركورد هستيد ؟"), 0, 2, 2) != 1)
        return;
    type1 = 3;
    memo = QStringLiteral("لغو :");
    reasons.clear();
    // No reason is chosen at first, so at the support desk noteOk insists on a choice.
    reason = -1;
    if (bookAtSupportDesk())
        readReasons();
    notePanel = true;
    focused = QStringLiteral("memo");
}

void Tfpeykher::readReasons()
{
    // reason is an index into this list, so a caller that reads it again must set the index again.
    reasons.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sharh, '') FROM tabaghehbandi WHERE va = 'L' ORDER BY code")))
        while (q.next())
            reasons << q.value(0).toString();
}

void Tfpeykher::reasonsEdit()
{
    if (!shown(QStringLiteral("reasons")))
        return;
    TFrm_TabGhBandy editor;
    editor.Tag = 100;
    editor.FormShow();
    openSub(QStringLiteral("TFrm_TabGhBandy"), editor);
    // If the editor was not accepted, the list and the chosen reason stay untouched.
    if (subResult() != QDialog::Accepted)
        return;
    readReasons();
    // The edited list is searched for the text the editor returned; if it is absent the index is
    // -1 and noteOk asks for a reason.
    reason = int(reasons.indexOf(editor.String_Show));
    focused = QStringLiteral("reasons");
}

// Writes the change chosen by type1 and returns true once it is committed. Otherwise refusal holds
// the message for the user.
bool Tfpeykher::writeStateChange(int code, QString *refusal)
{
    QSqlDatabase db = connection();
    Transaction work(db);
    QString error;
    if (!work.began()) {
        *refusal = QStringLiteral("تراکنش آغاز نشد");
        return false;
    }
    // The header is locked first: another station's state change, edit or delete of this
    // follow-up waits here, and the guards below see what it left.
    QSqlQuery lock(db);
    if (!SqlRun::exec(lock, QStringLiteral("SELECT va FROM paygere WHERE code = ? FOR UPDATE"), {code}, &error)) {
        *refusal = error;
        return false;
    }
    // No row means that the follow-up was deleted after the list was read.
    if (!lock.next()) {
        *refusal = kBookGone;
        return false;
    }
    const int va = lock.value(0).toInt();
    // The step with the highest id names the present receiver, and that user alone may change the
    // state. Without any step the value reads as 0.
    const QVariant receiver = SqlRun::scalar(
        db, QStringLiteral("SELECT usercode FROM paygere_detial WHERE code_pagery = ? ORDER BY id DESC LIMIT 1"), {code});
    if (receiver.toInt() != CurrentUser.Code) {
        *refusal = type1 == 1   ? QStringLiteral("کاربر گرامي شما مجاز به انجام کار نمي باشيد")
                   : type1 == 2 ? QStringLiteral("کاربر گرامي شما مجاز به برگشت کار نمي باشيد")
                                : QStringLiteral("کاربر گرامي شما مجاز به لغو کار نمي باشيد");
        return false;
    }
    if (type1 == 1 && va == 0) {
        *refusal = QStringLiteral("اين كار قبلا انجام گرديده است");
        return false;
    }
    if (type1 == 3 && va != 1) {
        *refusal = QStringLiteral("شما فقط ميتوانيد پيگيري هاي انجام نشده را لغو نماييد");
        return false;
    }
    // Both done (0) and cancelled (2) follow-ups can be returned; one that is already open (1) was
    // returned in the meantime.
    if (type1 == 2 && va == 1) {
        *refusal = QStringLiteral("اين پيگيري در ايستگاه ديگري به کارهاي انجام نشده برگشت داده شده است");
        return false;
    }
    // At the desk a cancellation's step reads as the reason, a hyphen and the note. The other
    // changes save the note alone.
    QString text = memo;
    if (type1 == 3 && shown(QStringLiteral("reasons")))
        text = reasons.value(reason) + QLatin1Char('-') + memo;
    // The new va is 0 for done, 1 for returned and 2 for cancelled. Done also copies the note into
    // the header's sarh.
    bool ok = type1 == 1 ? SqlRun::exec(db, QStringLiteral("UPDATE paygere SET sarh = ?, va = 0 WHERE code = ?"), {memo, code}, &error)
                         : SqlRun::exec(db, QStringLiteral("UPDATE paygere SET va = ? WHERE code = ?"), {type1 == 2 ? 1 : 2, code}, &error);
    // Day and time are read once, so the two date and time pairs of the new step agree.
    const QString today = solar::today(), now = bookTimeHhMm();
    ok = ok && FollowUpRecord::insertStep(db, code, {today, now, CurrentUser.Code, today, now, text, CurrentUser.Code}, std::nullopt, &error)
         && FollowUpRecord::remarkCurrent(db, code, &error);
    // Done is logged as 41 and cancel as 40; a return is logged as 41 at the desk and 382
    // elsewhere.
    const int audit = type1 == 1 ? 41 : type1 == 2 ? (bookAtSupportDesk() ? 41 : 382) : 40;
    // The commit is the last link, so the new state, its step and the audit entry are stored
    // together or not at all.
    ok = ok && TdataAudit::DaysEventOn(db, audit, code, QString(), &error) && work.commit();
    if (!ok)
        *refusal = QStringLiteral("خطا در ثبت تغيير وضعيت پيگيري؛ چيزي ثبت نشد: ") + error;
    return ok;
}

void Tfpeykher::noteOk()
{
    if (!notePanel)
        return;
    const BookRow *r = current();
    if (!r) {
        notePanel = false;
        return;
    }
    // Tested before writing because the step's text takes the reason from the list by this index,
    // and a bad index would give an empty one.
    if (type1 == 3 && shown(QStringLiteral("reasons")) && (reason < 0 || reason >= reasons.size())) {
        tell(QStringLiteral("کاربر گرامي علت لغو را مشخص کنيد"), 1);
        return;
    }
    const int code = r->codePeygiri;
    QString refusal;
    if (!writeStateChange(code, &refusal)) {
        // The note stays open so that nothing typed is lost.
        tell(refusal, 1);
        return;
    }
    notePanel = false;
    // The changed follow-up may have left the current tab; then the selection stays at the same
    // position.
    reload(code, row);
    SORT1 = QStringLiteral("codePeygiri");
    focused = QStringLiteral("grid");
    if (type1 == 1 && enabled(QStringLiteral("sms_btn"))) {
        // smsSend works on the current row, and a finished follow-up drops out of the tabs for
        // open ones. The done tab is loaded for the moment, then the user's tab is put back.
        const int previous = tab;
        tab = FollowUpQuery::kDone;
        reload(code, row);
        // Another filter may still hide the follow-up, so the code is compared lest the message go
        // to a different person.
        if (const BookRow *done = current(); done && done->codePeygiri == code)
            smsSend();
        tab = previous;
        reload(code, row);
    }
}

void Tfpeykher::noteCancel() { notePanel = false; }

void Tfpeykher::DeleteClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("delete_btn")))
        return;
    const BookRow *r = current();
    if (!r) {
        tell(QStringLiteral("اطلاعاتي براي حذف موجود نميباشد"), 1);
        return;
    }
    if (ask(QStringLiteral("آيا مايل به حذف اطلاعات هستيد ؟"), 0, 2, 2) != 1)
        return;
    const int code = r->codePeygiri;
    // The follow-up after it in code order among the listed rows.
    int next = -1;
    // Looks for the smallest code above the deleted one: deleting 15 from 20, 12, 15 and 18 gives
    // 18. Deleting the highest leaves -1, and the reload goes to the first row.
    for (const BookRow &other : rows)
        if (other.codePeygiri > code && (next < 0 || other.codePeygiri < next))
            next = other.codePeygiri;
    QSqlDatabase db = connection();
    Transaction work(db);
    QString error;
    QSqlQuery lock(db);
    // The lock makes other stations' changes to this follow-up wait and shows whether it still
    // exists.
    bool ok = work.began() && SqlRun::exec(lock, QStringLiteral("SELECT code FROM paygere WHERE code = ? FOR UPDATE"), {code}, &error);
    if (ok && !lock.next()) {
        // Rolled back before the message, so the transaction does not stay open while the user
        // reads it.
        work.rollback();
        tell(kBookGone, 1);
        SORT1 = QStringLiteral("codePeygiri");
        reload(next, 0);
        return;
    }
    // The steps go before the header they refer to. The audit entry and the commit follow in the
    // same chain, so a failure at any point deletes nothing.
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM paygere_detial WHERE code_pagery = ?"), {code}, &error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM paygere WHERE code = ?"), {code}, &error)
         && TdataAudit::DaysEventOn(db, 39, code, QString(), &error) && work.commit();
    if (!ok) {
        tell(QStringLiteral("خطا در حذف پيگيري؛ چيزي حذف نشد: ") + error, 1);
        return;
    }
    SORT1 = QStringLiteral("codePeygiri");
    reload(next, 0);
}

void Tfpeykher::preparePrint(bool previewed)
{
    // The report object is made once and used again; template, rows, steps and memo values are set
    // afresh for each print.
    if (!Peygiry_FRX)
        Peygiry_FRX = std::make_unique<report::Report>();
    report::Template t = followupprint::peygiryTemplate();
    if (previewed)
        followupprint::addVerticalCaption(t);
    Peygiry_FRX->setTemplate(t);
    // The rows go in as they are listed, so the print follows the filter and sort on screen.
    followupprint::setRows(*Peygiry_FRX, rows);
    // detail_db: the steps with their follow-up's group for designs that list them; at the support
    // desk only the steps the user took part in.
    const bool desk = bookAtSupportDesk();
    // The table names put into the text are fixed here, and the user codes are bound. The steps
    // are not limited to the listed rows.
    Peygiry_FRX->setDatasetFromSql(
        QStringLiteral("detail_db"),
        QStringLiteral("SELECT d.*, p.gcode, COALESCE(r.nameuser, '') AS recievertitle, COALESCE(s.nameuser, '') AS sendertitle "
                       "FROM paygere_detial d JOIN paygere p ON p.code = d.code_pagery "
                       "LEFT JOIN %1 r ON r.codeuser = d.usercode LEFT JOIN %1 s ON s.codeuser = d.send_usercode %2 ORDER BY d.id")
            .arg(desk ? QStringLiteral("userksupport") : QStringLiteral("userk"),
                 desk ? QStringLiteral("WHERE d.usercode = ? OR d.send_usercode = ?") : QString()),
        desk ? QVariantList{CurrentUser.Code, CurrentUser.Code} : QVariantList{});
    followupprint::Memos m;
    m.range = chSabt;
    m.from = sabt1, m.to = sabt2;
    m.person = chname && !cod_n.trimmed().isEmpty();
    m.personName = n_dar;
    // Group 0 counts as no group, so no group name is printed for it.
    m.group = group >= 0 && group < groups.size() && groups.at(group).first != 0;
    m.groupName = m.group ? groups.at(group).second : QString();
    m.today = solar::today();
    m.time = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    // The memo values are captured by copy because the callback runs for each page after this
    // method has returned.
    Peygiry_FRX->beforePage = [m](report::Report &r, int) { followupprint::fillMemos(r, m); };
}

void Tfpeykher::PicturesClick()
{
    // The cards belong to a single tab, the open follow-ups due by today; on the others the
    // command does nothing.
    if (notePanel || !commandAllowed(QStringLiteral("pictures_btn")) || tab != FollowUpQuery::kDueByToday)
        return;
    TfrmListPeygiri list;
    for (const BookRow &r : rows)
        list.codes << r.codePeygiri;
    openSub(QStringLiteral("TfrmListPeygiri"), list);
}

void Tfpeykher::PreviewClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("preview_btn")))
        return;
    if (rows.isEmpty()) {
        tell(QStringLiteral("اطلاعاتي براي چاپ وجود ندارد"), 1);
        return;
    }
    preparePrint(true);
    // The first preview of the type registers the book's own design and shows it.
    if (TFmainReports::show_report(0, followupprint::kName, Peygiry_FRX.get(), followupprint::kType, QString(), followupprint::kTitle))
        return;
    // The pointer from new is not kept: the lines below count on frmSelectPrint being set once the
    // form is constructed.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // A plain pointer is handed over and Peygiry_FRX remains the owner, so the report must outlive
    // its use there.
    frmSelectPrint->PrintFrx = Peygiry_FRX.get();
    frmSelectPrint->Activepreview(followupprint::kType);
}

void Tfpeykher::DesignerClick()
{
    if (notePanel || !commandAllowed(QStringLiteral("designer_btn")) || !current())
        return;
    // Prepared without the vertical caption, which is added for a preview alone.
    preparePrint(false);
    TPrintTemplates templates;
    templates.type = followupprint::kType, templates.shown = Peygiry_FRX.get();
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// Answers whether an export may start, and exports nothing itself.
bool Tfpeykher::excel_btnClick() const { return !notePanel && commandAllowed(QStringLiteral("excel_btn")) && !rows.isEmpty(); }

void Tfpeykher::smsSettings()
{
    const BookRow *r = current();
    TSendSms_FRM form;
    form.show_test = 72;
    // The form opens without a current row as well; then it gets neither person nor step.
    if (r) {
        form.customer_id = QString::number(r->codesh);
        form.id_pey = QString::number(r->id);
    }
    openSub(QStringLiteral("TSendSms_FRM"), form);
}

void Tfpeykher::smsSend()
{
    const QString channel = setting(kSetting383SmsChannel).trimmed();
    const BookRow *r = current();
    // Without channel 1 or 2, or without a person on the row, this ends silently, as it also runs
    // unasked after a follow-up is done.
    if ((channel != QLatin1String("1") && channel != QLatin1String("2")) || !r || r->codesh <= 0)
        return;
    const QString person = QString::number(r->codesh);
    const QString number = TSmsSender::personPhone(person);
    if (number.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي شماره تلفن شخص معتبر نمي باشد"), 1);
        return;
    }
    QSqlDatabase db = connection();
    // Of several active texts of kind 2 the one with the lowest id is used. With none, the text
    // stays empty and the user is told below.
    const QVariant templateId =
        SqlRun::scalar(db, QStringLiteral("SELECT id FROM smstext WHERE kind = 2 AND is_active = 1 ORDER BY id LIMIT 1"));
    const QString text = templateId.isValid() ? TSmsTexts::Create_text_Sms(db, templateId.toInt(), r->id, 2) : QString();
    if (text.isEmpty()) {
        tell(QStringLiteral("کاربر گرامي متن پيام را مشخص کنيد"), 1);
        return;
    }
    if (ask(SupportDeskQueue::question(text, number), 0, 2, 3) != 1)
        return;
    // Only the support desk's modem stands for a queue another station sends; elsewhere the
    // sender drives the panel or the modem itself.
    if (bookAtSupportDesk() && channel == QLatin1String("2")) {
        QString error;
        if (!SupportDeskQueue::queue(db, text, number, &error)) {
            tell(QStringLiteral("خطا در ثبت پيام: ") + error, 1);
            return;
        }
        tell(SmsNotices::kSent, 2);
        return;
    }
    TSmsSender::sendAndTell(QString(), QString(), 2, r->id, 2, person);
}

void Tfpeykher::keyF2() { notePanel ? noteOk() : NewClick(); }

void Tfpeykher::keyEscape()
{
    // The first Escape closes an open note and the next one the book, so a note being typed does
    // not take the book with it.
    if (notePanel)
        noteCancel();
    else
        closed = true;
}

bool Tfpeykher::enabled(const QString &name) const
{
    static const QStringList bar{QStringLiteral("new_btn"),    QStringLiteral("review_btn"),   QStringLiteral("edit_btn"),
                                 QStringLiteral("delete_btn"), QStringLiteral("preview_btn"),  QStringLiteral("event_btn"),
                                 QStringLiteral("done_btn"),   QStringLiteral("return_btn"),   QStringLiteral("cancel_btn"),
                                 QStringLiteral("pictures_btn"), QStringLiteral("designer_btn"), QStringLiteral("excel_btn"),
                                 QStringLiteral("sms_btn"),    QStringLiteral("tabs"),         QStringLiteral("groups"),
                                 QStringLiteral("filter_pnl"), QStringLiteral("exit_btn")};
    // An open note blocks the names in this list; the note's own controls are not in it and stay
    // usable.
    if (notePanel && bar.contains(name))
        return false;
    if (name == QLatin1String("return_btn"))
        return commandAllowed(name) && (tab == FollowUpQuery::kDone || tab == FollowUpQuery::kCancelled);
    return commandAllowed(name);
}

// This is more than display: noteOk and writeStateChange ask for reasons here to decide whether
// one is required, and the query asks for sendCHX.
bool Tfpeykher::shown(const QString &name) const
{
    if (name == QLatin1String("note_pnl"))
        return notePanel;
    if (name == QLatin1String("reasons"))
        return notePanel && type1 == 3 && bookAtSupportDesk();
    if (name == QLatin1String("reasons_btn"))
        return notePanel && type1 == 3 && bookAtSupportDesk() && commandAllowed(name);
    if (name == QLatin1String("cod_n") || name == QLatin1String("personPick") || name == QLatin1String("n_dar"))
        return chname;
    if (name == QLatin1String("Person_EDT"))
        return Person_CHX;
    if (name == QLatin1String("sabt1") || name == QLatin1String("sabt2"))
        return chSabt;
    if (name == QLatin1String("erja1") || name == QLatin1String("erja2"))
        return chErja;
    // Both need the receiver filter switched on; allOfUser also needs the support desk.
    if (name == QLatin1String("User_CMB") || name == QLatin1String("allOfUser"))
        return User_CHX && (name != QLatin1String("allOfUser") || bookAtSupportDesk());
    // The sender filter needs the receiver filter on and allOfUser off. Its user list appears once
    // sendCHX itself is ticked.
    if (name == QLatin1String("sendCHX") || name == QLatin1String("User_CMB_send"))
        return bookAtSupportDesk() && commandAllowed(QStringLiteral("User_CHX")) && User_CHX && !allOfUser
               && (name == QLatin1String("sendCHX") || sendCHX);
    return true;
}
