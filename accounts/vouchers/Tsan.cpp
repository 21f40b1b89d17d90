/*
 * Drives one accounting voucher at a time on the main connection. newVoucher, review, edit and
 * copy stage its lines in pg_temp.tmp_tempsanad and fill the header; SaveVoucher checks both and
 * writes them in one transaction; leave and step end the session. The flags va, copy1 and ghatee,
 * set around opening, decide which audit event a save records. Within this class edit alone takes
 * the user mark, and releaseMark gives it back on the way out. The operations on saved vouchers
 * hand their writes to functions that return an Operation, whose failure told reports.
 */
#include "Tsan.h"

#include "VoucherModel.h"
#include "VoucherSaveRules.h"
#include "VoucherWriter.h"
#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/UserMarks.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/Settings.h"
#include "core/ui/WaitingForms.h"
#include "core/ui/FormRegistry.h"
#include "core/values/AmountText.h"
#include "core/values/SolarCalendar.h"

#include <QSqlQuery>
#include <QVariant>

QPointer<vouchers::Tsan> san;

namespace vouchers {

namespace {

const QString kSanNone = QStringLiteral("سندي ثبت نشده است");
const QString kSanClosing = QStringLiteral("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد.");
const QString kSanHeld = QStringLiteral("کاربر دیگری در حال تغییر این سند می باشد.");

void sanWarn(const QString &text) { FarsiShowMessage(text, mtWarning); }
void sanFail(const QString &text) { FarsiShowMessage(text, mtError); }

// The state letter of a voucher, a null QChar when there is none.
QChar sanState(int number)
{
    // An existing voucher with an empty state gives a blank, so a null QChar is left to mean that
    // no row was read. Callers test isNull() for existence and must not confuse the two.
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT va FROM sa WHERE code = ?"));
    q.addBindValue(number);
    if (!q.exec() || !q.next())
        return {};
    const QString va = q.value(0).toString();
    return va.isEmpty() ? QChar(' ') : va.at(0);
}

// The date of the voucher with the largest number (below `below` when given), empty when none.
QString sanLastDate(int below = 0)
{
    // The value is bound twice because the placeholders are positional; 0 switches the limit off.
    // The order is by number and not by date, so this is the date of the highest numbered voucher
    // even if an earlier number has a later date.
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT date1 FROM sa WHERE (? = 0 OR code < ?) ORDER BY code DESC LIMIT 1"));
    q.addBindValue(below);
    q.addBindValue(below);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The state of an existing voucher; none tells "no voucher" and gives a null QChar.
QChar sanExisting(int number)
{
    // Numbers of 0 and below count as missing without a query. The message is shown here, so
    // callers just return when the result is null.
    const QChar s = number > 0 ? sanState(number) : QChar();
    if (s.isNull())
        sanFail(kSanNone);
    return s;
}

// The letters are case sensitive, and h and i belong to both this set and the final one. A caller
// that tests both must choose the order, since the first match decides the message.
bool sanAutomatic(QChar s) { return QStringLiteral("Bfhi").contains(s); }
bool sanFinal(QChar s) { return QStringLiteral("chgip").contains(s); }

}

Tsan::Tsan(QObject *parent) : QObject(parent)
{
    // Both callbacks read the header at the time of the call, so the line entry follows later
    // changes such as the number set to 0 by copy. TsanForm replaces the second one with its check
    // box.
    entry.voucherNumber = [this] { return header.number; };
    entry.temporary = [this] { return header.temporary; };
}

Tsan::~Tsan()
{
    // An editor still open at destruction would otherwise leave its mark behind and keep the
    // voucher held against other users.
    if (editorOpen)
        releaseMark();
}

QList<int> Tsan::listNumbers() const
{
    // A failed query gives an empty list, in which step finds no place to move to.
    QList<int> out;
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT code FROM sa ORDER BY code")))
        while (q.next())
            out.append(q.value(0).toInt());
    return out;
}

QString Tsan::numberText() const
{
    return header.number > 0 ? QString::number(header.number) : QStringLiteral("ثبت نشده");
}

QString Tsan::difference() const
{
    // The sign is kept: debit 1500 against credit 2000 gives -500 before grouping. Totals that
    // can't be read show as 0.
    const auto totals = stagedTotals(mainConnection());
    if (!totals)
        return QStringLiteral("0");
    return amounttext::groupAmount((totals->bed - totals->bes).toString(0));
}

void Tsan::releaseMark()
{
    TUserMarks::remove_user_use(QString::fromLatin1(kFormName));
}

bool Tsan::newVoucher()
{
    if (session().FiscalYearReadOnly)
        return false;
    if (closingVoucherExists(mainConnection())) {
        sanWarn(kSanClosing);
        return false;
    }
    // va 1 with copy1 false makes SaveVoucher record the Saved event.
    va = 1;
    copy1 = ghatee = false;
    if (!createTempSanad(lines_, LineWidth::New))
        return false;
    // The header is replaced only once the working table exists, so a failure above leaves the
    // previous one standing. Number stays 0 and temporary false by default.
    header = Header{.date1 = solar::today()};
    savingEnabled = true;
    // SaveVoucher compares the typed date with this one for users under flag 258.
    StrDate = sanLastDate();
    // One empty line to type into.
    QSqlQuery q(mainConnection());
    q.exec(QStringLiteral("INSERT INTO pg_temp.tmp_tempsanad (codradif) VALUES (100001)"));
    // Cleared after the empty line is inserted, so that leaving an untouched new voucher asks
    // nothing.
    change = false;
    editorOpen = true;
    entry.opened();
    emit opened();
    return true;
}

bool Tsan::fillLines(int number)
{
    // The working table is made anew before staging, so lines of the voucher opened earlier can't
    // mix with these.
    if (!createTempSanad(lines_, LineWidth::Opened))
        return false;
    return stageVoucherLines(mainConnection(), number);
}

bool Tsan::open(int number, bool forEdit)
{
    // The row is looked up before fillLines, so an unknown number doesn't touch the staged lines.
    // The header is assigned last and starts from defaults, which also resets temporary to false.
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT date1, sharh, barg, numberatf FROM sa WHERE code = ?"));
    q.addBindValue(number);
    if (!q.exec() || !q.next() || !fillLines(number))
        return false;
    header = Header{.number = number, .date1 = q.value(0).toString(), .sharh = q.value(1).toString(),
                    .barg = q.value(2).toString(), .numberAtf = q.value(3).toInt()};
    current = number;
    // This one flag separates showing from editing: with false, SaveVoucher refuses and leave asks
    // no question.
    savingEnabled = forEdit;
    change = false;
    editorOpen = true;
    entry.opened();
    emit opened();
    return true;
}

bool Tsan::review(int number)
{
    const QChar s = sanExisting(number);
    if (s.isNull())
        return false;
    // Flag 1478 restricts here instead of granting: a user who has it can't review vouchers in
    // these states.
    if (Permissions::allowed(1478) && QStringLiteral("chgip").contains(s)) {
        sanWarn(QStringLiteral("فقط اسناد قطعي نشده را مي توان بازبینی كرد"));
        return false;
    }
    va = 0;
    copy1 = false;
    // Opened without a user mark, as nothing can be saved, so a voucher held by another user can
    // still be viewed.
    return open(number, false);
}

bool Tsan::edit(int number)
{
    if (session().FiscalYearReadOnly)
        return false;
    const QChar s = sanExisting(number);
    if (s.isNull())
        return false;
    // Checked and taken in one step, so two users never both pass.
    if (!TUserMarks::take_user_use(QString::fromLatin1(kFormName), number, kSanHeld))
        return false;
    // The mark is already held from here on, so the refusals are collected in one variable and
    // leave through the single release below instead of returning one by one.
    QString refusal;
    // The first matching reason wins. Flag 308 adds the states c and g to the editable ones: a
    // voucher in state c is refused without the flag and opens with it. A blank state is in
    // neither list and is refused too.
    if (!isClosing(s) && closingVoucherExists(mainConnection()))
        refusal = kSanClosing;
    else if (s == QChar('s'))
        refusal = QStringLiteral("اين سند در اسناد حسابداري اختتامیه ثبت شده است و قابل اصلاح نمي باشد !!!");
    else if (sanAutomatic(s))
        refusal = QStringLiteral("اين سند در اسناد حسابداري اتومات ثبت شده است و قابل اصلاح نمي باشد !!!");
    else if (!QString(Permissions::allowed(308) ? QStringLiteral("acdegm") : QStringLiteral("adem")).contains(s))
        refusal = QStringLiteral("فقط اسناد قطعي نشده را مي توان اصلاح كرد");
    // With a refusal set, open is not run at all. When open itself fails, the mark is released
    // just the same but no message is shown.
    if (!refusal.isEmpty() || !open(number, true)) {
        releaseMark();
        if (!refusal.isEmpty())
            sanWarn(refusal);
        return false;
    }
    va = 0;
    copy1 = false;
    // Remembered from the state before the edit, so that the save is recorded as FinalEdited and
    // not as Edited.
    ghatee = s == QChar('c');
    // The limit is the voucher before this one, not the last of all. Editing number 12 compares
    // with the highest number below 12, so later vouchers don't block the edit.
    StrDate = sanLastDate(number);
    return true;
}

bool Tsan::copy(int number)
{
    const QChar s = sanExisting(number);
    if (s.isNull())
        return false;
    // Tested before the final states because h and i are in both sets; these vouchers get the
    // automatic message whatever flag 1478 says.
    if (sanAutomatic(s)) {
        sanWarn(QStringLiteral("اين سند در اسناد حسابداري اتومات ثبت شده است و قابل کپی نمي باشد !!!"));
        return false;
    }
    if (Permissions::allowed(1478) && sanFinal(s)) {
        sanWarn(QStringLiteral("شما دسترسی بازبینی اسناد قطعی شده را ندارید. امکان کپی سند نیست."));
        return false;
    }
    // Opened with saving enabled but without a user mark, since the source voucher itself is not
    // written.
    if (!open(number, true))
        return false;
    StrDate = sanLastDate();
    // These must come after open, which fills the header from the source voucher. With number 0
    // the save passes code -1 to the writer, so the source is not overwritten. The reference
    // number is dropped as well, while date, description and attachments stay.
    header.number = 0;
    header.numberAtf = 0;
    va = 1;
    ghatee = false;
    copy1 = true;
    return true;
}

bool Tsan::SaveVoucher(bool fromButton)
{
    // Kept before the reset below, because the totals test and the stored flag further down need
    // the user's choice. The header's own flag is cleared by a button save even when that save is
    // then refused.
    const bool temporary = header.temporary;
    if (fromButton)
        header.temporary = false;
    failedLine = 0;
    if (session().FiscalYearReadOnly || !savingEnabled || !editorOpen)
        return false;
    // The date test with its messages (a malformed date, a date outside the fiscal year); the
    // date box keeps the focus in its focus colour, so a driver is refused the same way.
    dateRefused = !TDateChecks::test_date(header.date1, 1, true);
    if (dateRefused)
        return false;
    // Dates are compared as text, which follows the calendar because year, month and day are zero
    // padded: "1402/09/30" sorts before "1402/10/01". An equal date passes, and an empty StrDate
    // (no earlier voucher) refuses nothing. Flag 258 is a restriction.
    if (Permissions::allowed(258) && header.date1 < StrDate) {
        sanWarn(QStringLiteral("شما مجاز به انتخاب تاريخ کوچکتر از آخرين تاريخ نميباشيد"));
        return false;
    }
    QSqlDatabase db = mainConnection();
    // Read once, so the refusal test, the stored amount and the temporary flag all rest on the
    // same sums.
    const auto totals = stagedTotals(db);
    if (!totals)
        return false;
    if (const QString refusal = totalsRefusal(*totals, temporary); !refusal.isEmpty()) {
        sanFail(refusal);
        return false;
    }
    // Credit of the persons debited.
    {
        // Only lines that name a person and carry a debit are tested, in line order, so the first
        // one over its credit stops the save before anything is written.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT codetafzele, codetafzele2_, bed FROM pg_temp.tmp_tempsanad "
                                  "WHERE va = 1 AND coalesce(bed, 0) <> 0 AND codetafzele IS NOT NULL ORDER BY codradif")))
            while (q.next()) {
                const Money debit = Money::parse(q.value(2).toString()).value_or(Money{});
                if (!TAccountServices::chekEtebar(q.value(0).toString(), QString::number(header.number), Money{}, debit,
                                                q.value(1).toString(), debit, 1))
                    return false;
            }
    }
    // A voucher without a number goes to the writer as -1; the number it ends up with comes back
    // in the outcome and is copied to the header after the commit.
    const int code = header.number > 0 ? header.number : -1;
    // The same conflict stops the save or is only told: users with flag 1547 see a warning and the
    // save goes on.
    if (const auto conflict = FindNatureConflict(db, header.number)) {
        if (!Permissions::allowed(1547)) {
            sanFail(natureConflictMessage(*conflict));
            return false;
        }
        sanWarn(natureConflictMessage(*conflict));
    }
    // Four cases: a new voucher is Saved, a new one made by copy is Copied, an existing one is
    // Edited, and one opened in state c is FinalEdited.
    const int event = va == 1 ? (copy1 ? int(VoucherEvent::Copied) : int(VoucherEvent::Saved))
                              : (ghatee ? int(VoucherEvent::FinalEdited) : int(VoucherEvent::Edited));
    // Declared outside the transaction's block because the number in it is needed after the
    // commit.
    WriteOutcome out;
    {
        Transaction work(db);
        if (!work.began())
            return false;
        VoucherWriter writer(db);
        out = writer.write({.code = code, .date1 = header.date1, .barg = header.barg, .sharh = header.sharh,
                            .mab = Money::fromWhole(totals->bes.toString(0).toLongLong()),
                            .temp = temporaryFlag(*totals, temporary)});
        if (out.result == WriteOutcome::ReadOnly)
            return false;
        // The order matters: the audit event needs the code from a successful write, and it goes
        // in before the commit so that voucher and event are stored together or not at all.
        if (!out.ok() || !TdataAudit::DaysEventOn(db, event, out.code, header.sharh) || !work.commit()) {
            // In a Refused outcome the code names a line of the working table and not a voucher.
            work.rollback();
            // A failed save keeps the lines and the header; the named line is shown.
            if (out.result == WriteOutcome::Refused)
                failedLine = out.code;
            // The general text covers failures with no wording from the writer, such as an audit
            // event or a commit that didn't succeed.
            sanFail(out.error.isEmpty() ? QStringLiteral("خطا در ثبت سند") : out.error);
            return false;
        }
    }
    // From here the voucher counts as an existing one. With the editor still open after
    // SaveVoucher(false), another save updates the same number instead of making a second voucher.
    copy1 = false;
    current = out.code;
    header.number = out.code;
    va = 0;
    ghatee = false;
    change = false;
    // leave and step pass false and do the release and the closing themselves.
    if (fromButton) {
        releaseMark();
        editorOpen = false;
        savingEnabled = false;
        emit closed();
    }
    return true;
}

bool Tsan::leave()
{
    if (!editorOpen)
        return true;
    if (change && savingEnabled) {
        // Answer 2 keeps the user in the editor and 6 saves first; other answers leave without
        // saving. A save that fails also keeps the editor open, so the lines aren't lost.
        const int answer = FarsiMessageDlg(QStringLiteral("قبل از خارج شدن سند ثبت شود"), mtConfirmation, 3, 1);
        if (answer == 2)
            return false;
        if (answer == 6 && !SaveVoucher(false))
            return false;
    }
    releaseMark();
    editorOpen = false;
    savingEnabled = false;
    emit closed();
    return true;
}

bool Tsan::step(int direction)
{
    // The numbers are read afresh, so vouchers added or deleted meanwhile are respected. With 3, 5
    // and 8 and current 5, +1 opens 8; another +1 gives index 3, past the end, and nothing
    // happens. A current number not in the list doesn't move either.
    const QList<int> numbers = listNumbers();
    const int at = int(numbers.indexOf(current));
    const int next = at < 0 ? -1 : at + direction;
    if (next < 0 || next >= numbers.size())
        return false;
    // Unlike leave, this asks whenever saving is enabled, changed or not. The target was chosen
    // before the question, so a save that sets current to a new number doesn't shift it.
    if (savingEnabled && editorOpen) {
        const int answer = FarsiMessageDlg(QStringLiteral("آيا مايل به ثبت سند مي باشيد ؟"), mtConfirmation, 3, 1);
        if (answer == 2)
            return false;
        if (answer == 6 && !SaveVoucher(false))
            return false;
        // The next voucher is opened for viewing only, so the mark of the one left behind must go
        // first.
        releaseMark();
    }
    va = 0;
    copy1 = ghatee = false;
    return open(numbers.at(next), false);
}

// Operations on saved vouchers.

QString Tsan::finalCaption(QChar state)
{
    // A state in neither set, such as m, gives an empty text, which the form takes as a sign to
    // keep the caption it has.
    if (QStringLiteral("aBefs").contains(state))
        return QStringLiteral("قطعي سند F9");
    if (QStringLiteral("chgip").contains(state))
        return QStringLiteral("عدم قطعي سند F9");
    return {};
}

namespace {

bool told(const Operation &done)
{
    // Only a failure with a text is shown; success stays silent and callers add their own notice
    // where they want one.
    if (!done.done && !done.message.isEmpty())
        FarsiShowMessage(done.message, done.kind);
    return done.done;
}

// The conversion's question, the conversion and its notice.
bool convertAsked(int number, bool toOpening)
{
    // This two-button question reports consent as 1, not as the 6 of the three-button ones;
    // another answer cancels.
    if (FarsiMessageDlg(QStringLiteral("کاربر گرامي از تغيير وضعيت سند موردنظر مطمئن مي باشيد؟"), mtConfirmation, 2, 1) != 1)
        return false;
    if (!told(convertOpening(mainConnection(), number, toOpening)))
        return false;
    FarsiShowMessage(QStringLiteral("کاربر گرامي عمليات موردنظر شما انجام شد"), mtInformation);
    return true;
}

}

bool Tsan::finalToggle(int number)
{
    if (!Permissions::allowed(633))
        return false;
    const QChar s = sanExisting(number);
    if (s.isNull())
        return false;
    if (s == QChar('m')) {
        sanWarn(QStringLiteral("سند موقت است و امکان قطعي کردن سند وجود ندارد"));
        return false;
    }
    {
        // trunc drops a difference below one unit: 1000.4 against 1000 passes, 1001 against 1000
        // is refused. A voucher without lines sums to NULL, which counts as 0 and so as balanced.
        // The test reads the stored lines in mo, not the working table.
        QSqlQuery q(mainConnection());
        q.prepare(QStringLiteral("SELECT COALESCE(trunc(sum(COALESCE(bed, 0)) - sum(COALESCE(bes, 0))), 0) = 0 FROM mo WHERE num = ?"));
        q.addBindValue(number);
        if (q.exec() && q.next() && !q.value(0).toBool()) {
            sanWarn(QStringLiteral("!کاربر گرامي اين سند تراز نمي باشد،امکان قطعي کردن سند وجود ندارد"));
            return false;
        }
    }
    // The same action works both ways, so the question has to name the direction that the present
    // state implies.
    const QString question = sanFinal(s) ? QStringLiteral("از غیر قطعي كردن سند مطمئن هستيد ؟")
                                         : QStringLiteral("از قطعي كردن سند مطمئن هستيد ؟");
    if (FarsiMessageDlg(question, mtConfirmation, 2, 1) != 1)
        return false;
    return told(toggleFinal(mainConnection(), number));
}

bool Tsan::BitBtn3Click(int number, const QList<int> &ticked, int tab)
{
    if (session().FiscalYearReadOnly || !Permissions::allowed(205))
        return false;
    const QChar s = sanExisting(number);
    if (s.isNull())
        return false;
    // States s, p and d may be deleted although a closing voucher exists; the other states are
    // blocked by it.
    if (!QStringLiteral("spd").contains(s) && closingVoucherExists(mainConnection())) {
        sanWarn(kSanClosing);
        return false;
    }
    if (FarsiMessageDlg(QStringLiteral("آيا اين سند حذف شود ؟"), mtConfirmation, 2, 1) != 1)
        return false;
    // Ticks take precedence: with some rows ticked, the current voucher is deleted only if it is
    // ticked too.
    const QList<int> numbers = ticked.isEmpty() ? QList<int>{number} : ticked;
    // One final voucher among them is enough to require flag 306 for the whole request, and on tab
    // 1 it is required whatever the states are.
    bool final = tab == 1;
    for (const int n : numbers)
        final = final || QStringLiteral("cghi").contains(sanState(n));
    if (final && !Permissions::allowed(306)) {
        sanFail(QStringLiteral("شما مجاز به حذف اسناد قطعي نيستيد"));
        return false;
    }
    if (tab == 4)
        return told(purgeVouchers(mainConnection(), numbers));
    return nullsan(numbers);
}

bool Tsan::nullsan(const QList<int> &numbers)
{
    // No question is asked here, so a caller that needs one asks first, as BitBtn3Click does. Flag
    // 306 is passed on for the deletion's own rules.
    return told(deleteVouchers(mainConnection(), numbers, Permissions::allowed(306)));
}

bool Tsan::toOpening(int number, int tab)
{
    if (!Permissions::allowed(547))
        return false;
    // Reads the state directly because a missing voucher is told here as information, not with the
    // error of sanExisting.
    const QChar s = number > 0 ? sanState(number) : QChar();
    if (s.isNull()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي رکوردي وجود ندارد"), mtInformation);
        return false;
    }
    // The test for an existing opening voucher applies on tab 3 only; from the other tabs the
    // request goes on to convertOpening.
    if (tab == 3 && QStringLiteral("efg").contains(s)) {
        sanWarn(QStringLiteral("کاربر گرامي سند مورد نظر اول دوره مي باشد"));
        return false;
    }
    return convertAsked(number, true);
}

bool Tsan::fromOpening(int number)
{
    if (!Permissions::allowed(548))
        return false;
    if (number <= 0 || sanState(number).isNull()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي رکوردي وجود ندارد"), mtInformation);
        return false;
    }
    return convertAsked(number, false);
}

bool Tsan::MoratabSazi()
{
    if (!Permissions::allowed(305))
        return false;
    if (closingVoucherExists(mainConnection())) {
        sanWarn(kSanClosing);
        return false;
    }
    if (FarsiMessageDlg(QStringLiteral("از مرتب سازي اسناد مطمئن هستيد ؟"), mtConfirmation, 2, 1) != 1)
        return false;
    // The procedure itself refuses while another copy is connected.
    return told(renumberVouchers(mainConnection()));
}

bool Tsan::picturesClick()
{
    if (!Permissions::allowed(206))
        return false;
    // The pictures are looked up by voucher number, so a new or copied voucher has to be saved
    // first.
    if (header.number <= 0) {
        sanFail(QStringLiteral("      سند ثبت نشده است"));
        return false;
    }
    // Setup values travel as text; "buttons" follows savingEnabled, so a voucher under review
    // opens its pictures without the right to change them.
    FormRegistry::openModal(QStringLiteral("TScan_List_FRM"), {{QStringLiteral("kind"), QStringLiteral("302")},
                                                              {QStringLiteral("number"), QString::number(header.number)},
                                                              {QStringLiteral("caption"), QStringLiteral("بایگانی اسناد")},
                                                              {QStringLiteral("buttons"), savingEnabled ? QStringLiteral("1") : QStringLiteral("0")}});
    return true;
}

QString Tsan::excelForm()
{
    return TSettings::LoadSettings(701) ? QStringLiteral("TF_Select_Excel") : QStringLiteral("Tfrm_input_sanadHesabdari_excel_preview");
}

bool Tsan::excelImportClick()
{
    const QString form = excelForm();
    // Checked before the lines are touched, so a form that can't be opened doesn't cost the user
    // the lines already typed.
    if (!FormRegistry::isRegistered(form)) {
        FarsiShowMessage(WaitingForms::hint(), mtInformation);
        return false;
    }
    // The question comes up only when the table holds a row, which includes the empty line
    // newVoucher puts in. Any answer but 1 keeps the lines and the import adds to them.
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_temp.tmp_tempsanad)")) && q.next() && q.value(0).toBool() &&
        FarsiMessageDlg(QStringLiteral("آيا اطلاعات موجود حذف شوند؟"), mtConfirmation, 2, 1) == 1)
        q.exec(QStringLiteral("TRUNCATE pg_temp.tmp_tempsanad RESTART IDENTITY"));
    // Both forms append to tmp_tempsanad on this connection; the chooser takes the process group.
    FormRegistry::openModal(form, {{QStringLiteral("group"), QStringLiteral("1")}});
    // Set whatever the chooser did, because the lines may already have been emptied above; leaving
    // then offers to save.
    change = true;
    return true;
}

}

