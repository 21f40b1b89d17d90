/*
 * Runs the follow-up editor without a window: it loads a follow-up into plain fields, checks what
 * was typed and writes it back. FormShow prepares the fields for the current Mode, and the exit
 * handlers and pickers then keep codes, names and the due date in step. Save_BTNClick validates
 * and hands over to writeSave, which does the database work and reports a failure as text. The
 * outcome is left in fields such as focused, error, accepted and closed.
 */
#include "messaging/followup/Frm_EditPaygiri.h"

#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/FollowUpRecord.h"
#include "messaging/followup/frmGroupPeygiri.h"
#include "messaging/followup/frmPeygiriReport.h"

#include <QSqlQuery>

QString PaygiriNoaSanad = QStringLiteral("a");
int PaygiriNSanad = 0;
QPointer<TFrm_EditPaygiri> Frm_EditPaygiri;

namespace {

// Mode is compared with these texts letter by letter. The last two are spelled with the Arabic
// yeh, so a caller's text with the Farsi yeh would match neither.
const QString kEditorNew = QStringLiteral("New");
const QString kEditorEdit = QStringLiteral("Edit");
const QString kEditorEvent = QStringLiteral("ثبت رويداد");
const QString kEditorReview = QStringLiteral("بازبيني");
constexpr int kFlag65SupportSendToAll = 65;

}

TFrm_EditPaygiri::TFrm_EditPaygiri(QObject *parent) : TDocumentController(parent) {}

QString TFrm_EditPaygiri::GetTimeNow() { return Clock::time().toString(QStringLiteral("hh:mm:ss")); }

void TFrm_EditPaygiri::cls()
{
    EDTROZ = QStringLiteral("0");
    name.clear();
    Label12.clear();
}

// Fills two parallel lists: one index means the same user in both, and User_CMB is such an index.
// When the query fails both stay empty, so a lookup gives -1 and a save to a single receiver is
// refused.
void TFrm_EditPaygiri::FillUserList()
{
    userNames.clear();
    userCodes.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, FollowUpRecord::activeUsersSql()))
        while (q.next()) {
            userCodes << q.value(0).toInt();
            userNames << q.value(1).toString();
        }
}

void TFrm_EditPaygiri::FormShow()
{
    const bool loaded = Mode == kEditorEdit || Mode == kEditorReview;
    // A date the caller set on a new follow-up survives the opening; otherwise EDTROZExit would
    // replace it with one counted from today.
    const bool presetDate = Mode == kEditorNew && !date1.trimmed().isEmpty();
    steps.clear();
    FillUserList();
    time1 = GetTimeNow();
    // Has to follow FillUserList, whose list it indexes. The current user is preselected here;
    // load(false) replaces that with the stored receiver, while load(true) leaves it.
    User_CMB = int(userCodes.indexOf(CurrentUser.Code));
    if (loaded)
        load(false);
    else if (Mode == kEditorEvent)
        load(true);
    lblUser = CurrentUser.name;
    if (!presetDate) {
        if (loaded) {
            EDTROZ = QStringLiteral("0");
        } else {
            // An event counts its due date from today, so DateDay is set before EDTROZExit reads
            // it. In New mode EDTROZExit takes today by itself.
            if (Mode != kEditorNew)
                DateDay = solar::today();
            EDTROZExit();
        }
    }
    step = int(steps.size()) - 1;
    if (!code_n_new.isEmpty())
        NewPeygereNumberForce(code_n_new);
    focused = QStringLiteral("EDTROZ");
}

// Copies the header and its newest step with status 0 or null into the fields; the left join still
// yields a header that has no such step. With event true the description stays blank and the date
// and time start from now, since a new step is to be written. With false the stored due date, time
// and receiver are shown. If the query fails or finds no header, the fields are left untouched.
void TFrm_EditPaygiri::load(bool event)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT p.namesh, p.sarh, p.codesh, p.n_sanad, p.noa_sanad, p.gcode, d.erja_date, d.erja_time, "
                                     "d.sabt_date, d.usercode FROM paygere p "
                                     "LEFT JOIN paygere_detial d ON d.code_pagery = p.code AND COALESCE(d.status, 0) = 0 "
                                     "WHERE p.code = ? ORDER BY d.id DESC LIMIT 1"),
                      {Code.toInt()})
        || !q.next())
        return;
    PCode = Code;
    EDTROZ = QStringLiteral("0");
    Edit2 = q.value(0).toString();
    Edit1 = event ? QString() : q.value(1).toString();
    name = q.value(2).isNull() ? QString() : q.value(2).toString();
    PaygiriNSanad = q.value(3).toInt();
    PaygiriNoaSanad = q.value(4).toString();
    edtGroup = q.value(5).isNull() ? QString() : q.value(5).toString();
    if (event) {
        DateDay = solar::today();
        date1 = DateDay;
        time1 = GetTimeNow();
    } else {
        DateDay = q.value(6).toString();
        date1 = DateDay;
        time1 = q.value(7).toString();
        // Gives -1 when the stored receiver is not in the user list; Save_BTNClick then refuses
        // until one is chosen.
        const int receiver = int(userCodes.indexOf(q.value(9).toInt()));
        User_CMB = receiver;
    }
    DateStr = q.value(8).toString();
    codeCaption = Code;
    loadPerson(true);
    edtGroupExit();
    QSqlQuery s(db);
    if (SqlRun::exec(s, FollowUpRecord::stepsSql(), {Code.toInt()}))
        while (s.next())
            steps.append({s.value(0).toInt(), s.value(1).toString(), s.value(2).toString(), s.value(3).toString(), s.value(4).toString(),
                          s.value(5).toString(), s.value(6).toString(), s.value(7).toString()});
}

void TFrm_EditPaygiri::NewPeygereNumberForce(const QString &Code_n)
{
    name = Code_n;
    nameExit();
}

bool TFrm_EditPaygiri::loadPerson(bool quiet)
{
    // Cleared before the lookup so that the phones of the previous person cannot remain beside a
    // new code.
    tel_public.clear();
    const FollowUpRecord::PersonLookup found = FollowUpRecord::lookPerson(connection(), name, Label12);
    if (found == FollowUpRecord::PersonLookup::Missing) {
        if (!quiet)
            tell(FollowUpRecord::kNoSuchPerson, 1);
        focused = QStringLiteral("name");
        return false;
    }
    if (found == FollowUpRecord::PersonLookup::Found)
        TLookupServices::CalcTells(name.trimmed(), false, tel_public);
    return true;
}

void TFrm_EditPaygiri::nameExit()
{
    if (focused == QLatin1String("l_n"))
        return;
    loadPerson(false);
}

void TFrm_EditPaygiri::edtGroupExit()
{
    if (edtGroup.trimmed().isEmpty()) {
        lbGroup.clear();
        return;
    }
    bool ok = false;
    const int id = edtGroup.trimmed().toInt(&ok);
    QSqlDatabase db = connection();
    // Text that is not a number skips the query and ends like an unknown code.
    const QVariant found =
        ok ? SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(groupname, '') FROM grouppeygiri WHERE id = ? ORDER BY id LIMIT 1"), {id})
           : QVariant();
    if (!found.isValid()) {
        tell(QStringLiteral("گروهي با اين کد وجود ندارد"), 1);
        edtGroup.clear();
        lbGroup.clear();
        return;
    }
    gCode = id;
    lbGroup = found.toString();
}

// Recomputes date1 from the day count: with 3 in EDTROZ it asks the database for
// increment_date(base, 3), where base is today for a new follow-up and DateDay otherwise. Text
// that is not a number counts as 0, and a null result leaves date1 as it was.
void TFrm_EditPaygiri::EDTROZExit()
{
    if (EDTROZ.trimmed().isEmpty())
        EDTROZ = QStringLiteral("0");
    const QString base = Mode == kEditorNew ? solar::today() : DateDay;
    QSqlDatabase db = connection();
    const QVariant due = SqlRun::scalar(db, QStringLiteral("SELECT increment_date(?, ?)"), {base, EDTROZ.trimmed().toInt()});
    if (due.isValid() && !due.isNull())
        date1 = due.toString();
}

void TFrm_EditPaygiri::personPick(const QString &search)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = search, .callerCode = 11111});
    if (picked.chosen) {
        name = picked.code;
        Label12 = picked.name;
        nameExit();
    }
    focused = QStringLiteral("name");
}

void TFrm_EditPaygiri::groupPick()
{
    TfrmGroupPeygiri groups;
    groups.Select = 1;
    groups.FormShow();
    openSub(QStringLiteral("TfrmGroupPeygiri"), groups);
    if (groups.chosenId >= 0) {
        edtGroup = QString::number(groups.chosenId);
        lbGroup = groups.chosenName;
        gCode = groups.chosenId;
    }
    focused = QStringLiteral("edtGroup");
}

void TFrm_EditPaygiri::sendToAllChanged()
{
    // AllIncludeSelf is shown only while chxSendToAll is on, so it is cleared here to keep a
    // hidden tick from taking effect at the next send to all.
    if (!chxSendToAll)
        AllIncludeSelf = false;
}

void TFrm_EditPaygiri::escape() { closed = true; }

void TFrm_EditPaygiri::historyClick()
{
    TfrmPeygiriReport report;
    openSub(QStringLiteral("TfrmPeygiriReport"), report);
}

bool TFrm_EditPaygiri::CheckPendingExit()
{
    // The code in the focused box may not have been looked up yet, so its exit handler runs first.
    // That handler empties an unknown group, and the empty box stops the save.
    if (focusedBefore == QLatin1String("edtGroup") && !edtGroup.trimmed().isEmpty()) {
        edtGroupExit();
        return !edtGroup.isEmpty();
    }
    if (focusedBefore == QLatin1String("name") && !name.trimmed().isEmpty()) {
        nameExit();
        return !edtGroup.trimmed().isEmpty();
    }
    return true;
}

bool TFrm_EditPaygiri::refuse(const QString &text, const QString &field)
{
    tell(text, 0);
    focused = field;
    error = true;
    return false;
}

// The list holds names only: a name stands for the first listed user of that name.
int TFrm_EditPaygiri::receiverCode() const
{
    // With names A, B, A and codes 4, 7, 9, a User_CMB of 2 gives the name A, first becomes 0 and
    // the result is 4.
    const int first = int(userNames.indexOf(userNames.value(User_CMB)));
    return User_CMB < 0 ? -1 : userCodes.value(first, -1);
}

void TFrm_EditPaygiri::Save_BTNClick()
{
    error = false;
    if (!Save_BTN || Mode == kEditorReview || !CheckPendingExit())
        return;
    const QString group = edtGroup.trimmed();
    if (group.isEmpty() || group == QLatin1String("0")) {
        refuse(QStringLiteral("گروه مشخص نشده است"), QStringLiteral("edtGroup"));
        return;
    }
    // A send to all needs no single receiver, but the tick counts only in New mode; otherwise the
    // selection must point into the user list.
    if (!(chxSendToAll && Mode == kEditorNew) && (User_CMB < 0 || User_CMB >= userCodes.size())) {
        refuse(QStringLiteral("کاربر  مشخص نشده است"), QStringLiteral("User_CMB"));
        return;
    }
    // Asks before users send a follow-up to themselves, if the permission flag is on. An answer
    // other than 1 ends the save with error set.
    if (!(chxSendToAll && Mode == kEditorNew) && Permissions::flag(kFlag864DailyFollowUpWarningSameBeingDeliverRecipientDeliverGiver)
        && receiverCode() == CurrentUser.Code
        && ask(QStringLiteral("کاربر گرامي ، کاربر فعال و کاربر گيرنده يکسان هستند . آيا مايل به ادامه هستيد ؟"), 0, 2, 2) != 1) {
        error = true;
        return;
    }
    QString failure, receiverName;
    // The questions to the user are finished by now, so none is left open while the transaction
    // holds its lock on the group.
    if (!writeSave(&failure, &receiverName)) {
        error = true;
        tell(QStringLiteral("خطا در ثبت پيگيري؛ چيزي ثبت نشد: ") + failure, 1);
        return;
    }
    gCode = group.toInt();
    accepted = true;
    closed = !stayOpen;
    if (chxSendToAll && Mode == kEditorNew)
        tell(QStringLiteral("پيگيري ثبت شد"), 2);
    else
        tell(QStringLiteral("کاربر گرامي ارسال پيام به کاربر \"%1\" با موفقيت انجام شد ").arg(receiverName), 2);
}

// Returns true only after a successful commit; an earlier exit leaves the work uncommitted.
// receiverName is filled only when the save goes to a single receiver.
bool TFrm_EditPaygiri::writeSave(QString *errorText, QString *receiverName)
{
    QSqlDatabase db = connection();
    Transaction work(db);
    if (!work.began()) {
        *errorText = QStringLiteral("تراکنش آغاز نشد");
        return false;
    }
    // The group is held while the follow-ups are written: a delete of it on another station waits,
    // or has already taken it away.
    QSqlQuery held(db);
    if (!SqlRun::exec(held, QStringLiteral("SELECT id FROM grouppeygiri WHERE id = ? FOR SHARE"), {edtGroup.trimmed().toInt()}, errorText))
        return false;
    if (!held.next()) {
        *errorText = QStringLiteral("گروهي با اين کد وجود ندارد");
        return false;
    }
    FollowUpRecord::Header header{edtGroup.trimmed().toInt(), Edit1, Edit2, name.trimmed().toInt(), PaygiriNoaSanad, PaygiriNSanad, date1};
    // Built once for the whole save, so in a send to all the steps share one registration date and
    // time; the loop changes only the receiver.
    FollowUpRecord::StepValues values{date1, time1, CurrentUser.Code, solar::today(), GetTimeNow(), Edit1};
    const bool toAll = chxSendToAll && Mode == kEditorNew;
    int followUp = Code.toInt();
    if (toAll) {
        // Every listed user but the referrer (with "ارسال به ارجاع دهنده" every user above 0).
        for (int i = 0; i < userCodes.size(); ++i) {
            const int user = userCodes.at(i);
            // With codes 0, 5 and 8 and user 5 saving, the plain send reaches 0 and 8; with
            // AllIncludeSelf on it reaches 5 and 8.
            if (AllIncludeSelf ? user <= 0 : user == CurrentUser.Code)
                continue;
            const int code = FollowUpRecord::insertHeader(db, header, /*withTime=*/false, errorText);
            if (code <= 0 || !TdataAudit::DaysEventOn(db, 37, code, QString(), errorText))
                return false;
            values.receiver = user;
            if (!FollowUpRecord::insertStep(db, code, values, 0, errorText))
                return false;
            followUp = code;
            PCode = QString::number(code);
        }
    } else {
        if (Mode == kEditorNew) {
            followUp = FollowUpRecord::insertHeader(db, header, true, errorText);
            if (followUp <= 0)
                return false;
        } else if (!FollowUpRecord::updateHeader(db, followUp, header, errorText)) {
            return false;
        }
        PaygiriID = followUp;
        values.receiver = receiverCode();
        *receiverName = userNames.value(User_CMB);   // the first of that name: receiverCode()
        if ((Mode == kEditorNew || Mode == kEditorEvent) && !FollowUpRecord::insertStep(db, followUp, values, std::nullopt, errorText))
            return false;
        PCode = QString::number(followUp);
        // The last value is left for an event, because Save_BTNClick turns a review away before
        // this point.
        const int audit = Mode == kEditorNew ? 37 : Mode == kEditorEdit ? 38 : 171;
        if (!FollowUpRecord::remarkCurrent(db, followUp, errorText) || !TdataAudit::DaysEventOn(db, audit, followUp, QString(), errorText))
            return false;
    }
    if (!work.commit()) {
        *errorText = db.lastError().text();
        return false;
    }
    // Set after the commit, so a failed save leaves Code on the follow-up it named before.
    Code = QString::number(followUp);
    codep = Code;
    return true;
}

bool TFrm_EditPaygiri::shown(const QString &control) const
{
    if (control == QLatin1String("AllIncludeSelf"))
        return chxSendToAll;
    if (control == QLatin1String("tel_public"))
        return session().SoftwareType != 99;
    if (control == QLatin1String("codeCaption"))
        return Mode != kEditorNew;
    // The support call's box and buttons belong to the support desk's call recording.
    if (control == QLatin1String("chkCall") || control == QLatin1String("sabt_ok_btn") || control == QLatin1String("sabt_ok_new_btn"))
        return false;
    return true;
}

bool TFrm_EditPaygiri::enabled(const QString &control) const
{
    if (control == QLatin1String("chxSendToAll"))
        return Mode == kEditorNew
               && Permissions::flag(session().SoftwareType == 99 ? kFlag65SupportSendToAll : kFlag1333DailyFollowUpSendToAllUsers);
    if (control == QLatin1String("User_CMB"))
        return !chxSendToAll;
    // Mirrors the test at the top of Save_BTNClick; change the two together.
    if (control == QLatin1String("Save_BTN"))
        return Save_BTN && Mode != kEditorReview;
    return true;
}
