/*
 * Registers, edits and shows one received cheque, holding the form's fields as text. newCheque,
 * editCheque, reviewCheque and open_chek prepare the fields, the last three through fill, and end
 * in FormShow. BitBtn1Click checks the fields, packs them into an Entry and passes it through
 * chek_dar or chek_aval to saveEntry, which closes the form only when the store reports success.
 * ChekEntryCaller decides between an ordinary and an opening cheque and whether saving is
 * possible, so it must be set before FormShow. The payer's name is joined from stsh and sttaf.
 */
#include "treasury/received/cheques_old/chek_sa.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/ui/DocumentLocks.h"
#include "core/ui/Pickers.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SettingCodes.h"
#include "core/ui/Lookups.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/received/cheques_old/OldChequeStore.h"

#include <QSqlQuery>

QPointer<Tchek_sa> chek_sa;

namespace {

// Registering, choosing, delivering and removing must all use this same code, or a picked person
// would not reach this form.
constexpr int kChekSaPersonsCaller = 14;
constexpr quint8 kChekSaOpeningList = 4;
// For viewing only: FormShow disables the save button in this mode.
constexpr quint8 kChekSaStatement = 20;

QString chekSaLockKind() { return QStringLiteral("check_daryafti"); }

// The kind is compared in lower case, so 'o' also finds the branch rows that SHOBEExit stores with
// 'O'. A failed read gives an empty list.
QStringList chekSaClassification(QSqlDatabase db, const QString &kind)
{
    QStringList items;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT DISTINCT sharh FROM tabaghehbandi WHERE lower(va) = ? AND sharh IS NOT NULL ORDER BY sharh"),
                     {kind}))
        while (q.next())
            items << q.value(0).toString();
    return items;
}

}

QString Tchek_sa::notStoredText() { return QStringLiteral("ثبت نشده"); }
// More than a caption: BitBtn1Click compares vas with this text to choose state "m".
QString Tchek_sa::inHandText() { return QStringLiteral("چك موجود"); }

Tchek_sa::Tchek_sa(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting369PersonDetail2Required, kSetting409Detail2});
    chek_sa = this;
    // A picked row fills the code and name through onRow; onExit gives it the same check as a
    // typed code.
    Pickers::registerTarget(kChekSaPersonsCaller,
                            {.onExit = [this] { cod_nExit(); },
                             .onRow =
                                 [this](const PickedRow &r) {
                                     cod_n = r.code;
                                     name = r.name;
                                 }},
                            this);
}

// The registered handlers hold this object's pointer, so they must go with it.
Tchek_sa::~Tchek_sa() { Pickers::removeTarget(kChekSaPersonsCaller); }

void Tchek_sa::FormShow()
{
    setShown(QStringLiteral("etaf2"), setting(kSetting409Detail2) == QStringLiteral("1"));
    BankUpdate();
    focus(QStringLiteral("edit_date1"));
    if (ChekEntryCaller == kChekSaStatement)
        setEnabled(QStringLiteral("BitBtn1"), false);
}

// Replaces both lists with what the database holds, so names taken out only in memory by F11 come
// back.
void Tchek_sa::BankUpdate()
{
    QSqlDatabase db = connection();
    bankItems = chekSaClassification(db, QStringLiteral("b"));
    shobeItems = chekSaClassification(db, QStringLiteral("o"));
}

void Tchek_sa::newCheque(quint8 listMode)
{
    va = true;
    editing = false;
    saved = 0;
    closed = false;
    edit_date1 = edit_date2 = solar::today();
    Label1 = notStoredText();
    stsh.clear();
    sttaf.clear();
    bank.clear();
    SHOBE.clear();
    num_chek.clear();
    num_h.clear();
    sharh.clear();
    saiad_number.clear();
    keeping_Storage.clear();
    cod_n.clear();
    etaf2.clear();
    name.clear();
    karg.clear();
    objTaf2 = 0;
    mab = QStringLiteral("0");
    // open_chek hides these for an opening cheque, so a reused form has to show them again.
    for (const char *c : {"cod_n", "name", "BitBtn3"})
        setShown(QString::fromLatin1(c), true);
    vas = inHandText();
    ChekEntryCaller = listMode;
    // Enabled before FormShow, which may disable it again for the statement.
    setEnabled(QStringLiteral("BitBtn1"), true);
    FormShow();
}

bool Tchek_sa::editCheque(int num_ch, quint8 listMode)
{
    ChekEntryCaller = listMode;
    va = false;
    // fill with review off also records the state that the store later compares with the stored
    // one.
    if (!fill(num_ch, false))
        return false;
    // Set only once the cheque is loaded. It makes releaseLock give up the cheque's lock on
    // closing, so the caller must already hold that lock.
    editing = true;
    setEnabled(QStringLiteral("BitBtn1"), true);
    FormShow();
    return true;
}

bool Tchek_sa::reviewCheque(int num_ch, quint8 listMode)
{
    ChekEntryCaller = listMode;
    va = false;
    // A view holds no lock, so closing it must not release one.
    editing = false;
    if (!fill(num_ch, true)) {
        tell(QStringLiteral("چكي ثبت نشده است"), 1);
        return false;
    }
    cod_nExit();
    FormShow();
    // Comes last, so that the view stays without saving whatever the list mode is.
    setEnabled(QStringLiteral("BitBtn1"), false);
    return true;
}

void Tchek_sa::open_chek(int num_ch)
{
    ChekEntryCaller = kChekSaStatement;
    va = false;
    editing = false;
    if (!fill(num_ch, true))
        return;
    QSqlDatabase db = connection();
    const bool opening = SqlRun::scalar(db, QStringLiteral("SELECT noa_sa FROM chek WHERE num_ch = ?"), {num_ch}).toString() == QStringLiteral("z");
    vas = opening ? QStringLiteral("چك اول دوره  ") : QString();
    // Replaces the name built by fill, so the second detail's text is not shown here.
    name = SqlRun::scalar(db, QStringLiteral("SELECT n.name FROM chek c JOIN name_mo n ON n.code = c.code_p WHERE c.num_ch = ?"), {num_ch})
               .toString()
               .trimmed();
    for (const char *c : {"cod_n", "name", "BitBtn3", "Label_cod_n", "Label_name"})
        setShown(QString::fromLatin1(c), !opening);
    FormShow();
    setEnabled(QStringLiteral("BitBtn1"), false);
}

// Loads a cheque into the fields; on a failed read or a missing row it returns false before
// changing any of them. A review keeps the whole description, records no opened state and fills
// karg with where the cheque went; an edit does the opposite in all three.
bool Tchek_sa::fill(int num_ch, bool review)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT c.datch, c.bank_n, c.shobe, c.saiad_number, c.keeping_storage, coalesce(c.sharh, ''), "
                                        "coalesce(c.code_p, 0), c.taf2, c.num_chek, c.num_he, c.mab::text, c.date_d, c.noa_sa, c.pas, "
                                        "coalesce(s.sharh, ''), coalesce(c.karg, 0) "
                                        "FROM chek c LEFT JOIN sharh s ON s.noa = c.pas WHERE c.num_ch = ?"),
                      {num_ch}) ||
        !q.next())
        return false;
    saved = 0;
    closed = false;
    Label1 = QString::number(num_ch);
    edit_date1 = q.value(0).toString();
    bank = q.value(1).toString();
    SHOBE = q.value(2).toString();
    saiad_number = q.value(3).toString();
    keeping_Storage = q.value(4).toString();
    const bool opening = q.value(12).toString() == QStringLiteral("z");
    sharh = q.value(5).toString();
    // The user edits only the text after the prefix; in a review the description is shown as
    // stored.
    if (opening && !review && sharh.startsWith(OldCheques::openingPrefix()))
        sharh = sharh.mid(OldCheques::openingPrefix().size());
    cod_n = QString::number(q.value(6).toInt());
    etaf2.clear();
    sttaf.clear();
    objTaf2 = 0;
    // A null reads as 0, which leaves the cheque without a second detail. objTaf2 holds the stored
    // value, while etaf2 holds the code shown for it.
    const int taf2 = q.value(7).toInt();
    if (setting(kSetting409Detail2) == QStringLiteral("1") && taf2 > 0) {
        objTaf2 = taf2;
        const int code = TAccountServices::Taf2Exchenge(taf2, 0, cod_n, sttaf, QStringLiteral(" - "), false, false);
        etaf2 = code > 0 ? QString::number(code) : QString();
    }
    num_chek = q.value(8).toString();
    num_h = q.value(9).toString();
    // The query casts the amount to text, so it is parsed exactly; a null or unreadable amount
    // becomes zero.
    mab = TAmounts::vel1(Money::parse(q.value(10).toString()).value_or(Money{}).toString());
    edit_date2 = q.value(11).toString();
    const QString pas = q.value(13).toString();
    openedPas_ = review ? QString() : pas;
    // With the opening words in front, vas matches none of the texts BitBtn1Click knows, so saving
    // an opening cheque sends an empty state and keeps the stored one.
    vas = opening ? QStringLiteral("چك اول دوره  ") + q.value(14).toString() : q.value(14).toString();
    stsh = ReceivedLookups::permittedPerson(db, cod_n.toInt()).value_or(QString());
    name = stsh + sttaf;
    karg.clear();
    if (review)
        holderText(pas, q.value(15).toInt());
    return true;
}

// The holder is a bank code for "h" and "v" and a person code for "k"; "p" does not use it. For
// other states, or a bank that is not found, karg stays empty as fill left it.
void Tchek_sa::holderText(const QString &pas, int holder)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (pas == QStringLiteral("p")) {
        karg = QStringLiteral("واريز به صندوق");
    } else if ((pas == QStringLiteral("h") || pas == QStringLiteral("v")) &&
               SqlRun::exec(q, QStringLiteral("SELECT coalesce(name, ''), coalesce(shobe, '') FROM bank WHERE code = ?"), {holder}) && q.next()) {
        karg = QStringLiteral("بانك : ") + q.value(0).toString().trimmed() +
               (pas == QStringLiteral("h") ? QStringLiteral(" شعبه : ") : QStringLiteral("  شعبه : ")) + q.value(1).toString().trimmed();
    } else if (pas == QStringLiteral("k")) {
        karg = QStringLiteral("خرج شده به ") +
               SqlRun::scalar(db, QStringLiteral("SELECT name FROM name_mo WHERE code = ?"), {holder}).toString().trimmed();
    }
}

// Looks up a positive payer code and then lets etaf2Exit check the second detail against it. An
// empty, zero or non-numeric code skips the lookup.
void Tchek_sa::cod_nExit()
{
    stsh.clear();
    bool ok = false;
    const int code = cod_n.trimmed().toInt(&ok);
    if (ok && code > 0) {
        const std::optional<QString> person = ReceivedLookups::permittedPerson(connection(), code);
        if (!person) {
            focus(QStringLiteral("cod_n"));
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
            cod_n.clear();
            name.clear();
            // The method returns nothing, so this flag is how BitBtn1Click learns that the payer
            // was refused.
            stopSave_ = true;
            return;
        }
        name = *person;
        stsh = *person;
    }
    etaf2Exit();
}

void Tchek_sa::etaf2Exit()
{
    const bool found = CheckDetail2Code(etaf2, cod_n.trimmed(), objTaf2, sttaf, {.needsRight = true, .blank = Detail2Blank::Empty});
    if (found && objTaf2 > 0) {
        name = stsh + sttaf;
        return;
    }
    if (!found)
        focus(QStringLiteral("etaf2"));
    sttaf.clear();
    etaf2.clear();
    // stsh keeps the person's name apart from the detail's text, so the name can be restored once
    // the detail is dropped.
    if (!stsh.isEmpty())
        name = stsh;
}

// Any name other than "edit_date1" means the second date. A refused date gets the focus back.
bool Tchek_sa::dateExit(const QString &control)
{
    const QString &date = control == QStringLiteral("edit_date1") ? edit_date1 : edit_date2;
    if (TDateChecks::test_date(date, 0, true))
        return true;
    focus(control);
    return false;
}

void Tchek_sa::mabChange()
{
    const QString plain = TAmounts::ada2(mab);
    // Only amounts above 999 in size are rewritten: 999 stays as typed, while 1000 or -1500 is
    // formatted. Text that cannot be parsed counts as zero and is left alone.
    if (Money::parse(plain).value_or(Money{}).abs() > Money::fromWhole(999))
        mab = TAmounts::vel1(plain);
}

void Tchek_sa::bankExit()
{
    const QString text = bank.trimmed();
    if (text.isEmpty() || bankItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟"), 3, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The name joins the list in memory only when the insert succeeded. If the user declines, the
    // typed name still stays in the field.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, 'b')"), {text})) {
        bankItems << text;
        bankItems.sort();
    }
}

void Tchek_sa::SHOBEExit()
{
    const QString text = SHOBE.trimmed();
    if (text.isEmpty() || shobeItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟"), 3, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, 'O')"), {text})) {
        shobeItems << text;
        shobeItems.sort();
    }
}

void Tchek_sa::insbankClick()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(5, 4, QStringLiteral("طبقه بندي بانک ها"));
    // Read again because names may have changed while the picker was open; without a choice the
    // typed bank is kept.
    BankUpdate();
    bank = picked.value_or(bank);
}

void Tchek_sa::insshobeClick()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(6, 5, QStringLiteral("طبقه بندي شعبه ها"));
    BankUpdate();
    SHOBE = picked.value_or(SHOBE);
}

void Tchek_sa::bankRemoveClick()
{
    if (ask(QStringLiteral("از حذف كردن بانك مورد نظر از ليست مطمئن هستيد ؟"), 0, 2) != 2)
        bankItems.removeAll(bank);
}

void Tchek_sa::SHOBERemoveClick()
{
    if (ask(QStringLiteral("از حذف كردن شعبه مورد نظر از ليست مطمئن هستيد ؟"), 0, 2) != 2)
        shobeItems.removeAll(SHOBE);
}

void Tchek_sa::BitBtn3Click()
{
    focus(QStringLiteral("cod_n"));
    Pickers::deliver(kChekSaPersonsCaller, Pickers::choose({.kind = PickKind::Person, .search = cod_n, .callerCode = kChekSaPersonsCaller}));
}

void Tchek_sa::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    const auto empty = [](const QString &s) { return s.trimmed().isEmpty(); };
    const auto zero = [](const QString &s) {
        return s.trimmed().isEmpty() || Money::parse(TAmounts::ada2(s)).value_or(Money{}).isZero();
    };
    // All conditions are worked out first, then the first one that fails, in table order, is told
    // and gets the focus. The saiad_number may be empty, but 1 to 15 characters are refused. An
    // amount that cannot be parsed counts as zero.
    const struct {
        bool refused;
        const char *control;
        const char *message;
    } checks[] = {
        {empty(bank), "bank", "نام بانك وارد نشده است"},
        {empty(SHOBE), "SHOBE", "نام شعبه وارد نشده است"},
        {empty(num_chek), "num_chek", "شماره چك وارد نشده است"},
        {empty(num_h), "num_h", "شماره حساب وارد نشده است"},
        {zero(mab), "mab", "مبلغ چك وارد نشده است"},
        {empty(cod_n) || cod_n.trimmed() == QStringLiteral("0"), "cod_n", "نام پرداخت كننده مشخص نشده است"},
        {!saiad_number.trimmed().isEmpty() && saiad_number.trimmed().size() < 16, "saiad_number", "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."},
    };
    for (const auto &c : checks)
        if (c.refused) {
            tell(QString::fromUtf8(c.message), 0);
            focus(QString::fromLatin1(c.control));
            return;
        }
    // Cleared because an earlier exit from the payer field may have left it set.
    stopSave_ = false;
    // F2 can be pressed while the cursor is still in the payer field, before its exit check has
    // run, so the check is made here. The date check below covers the same case.
    cod_nExit();
    if (stopSave_)
        return;
    if ((focused == QStringLiteral("edit_date1") || focused == QStringLiteral("edit_date2")) && !dateExit(focused))
        return;
    if (setting(kSetting409Detail2) == QStringLiteral("1") && setting(kSetting369PersonDetail2Required) == QStringLiteral("1") && objTaf2 == 0) {
        tell(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), 0);
        focus(QStringLiteral("etaf2"));
        return;
    }
    OldCheques::Entry e;
    e.num_ch = number();
    e.datch = edit_date1;
    e.bank_n = bank.trimmed();
    e.shobe = SHOBE.trimmed();
    e.num_chek = num_chek.trimmed();
    e.num_he = num_h.trimmed();
    e.mab = Money::parse(TAmounts::ada2(mab)).value_or(Money{});
    e.saiad = saiad_number.trimmed();
    e.keeping = keeping_Storage.trimmed();
    e.date_d = edit_date2;
    e.code_p = cod_n.trimmed().toInt();
    e.sharh = sharh;
    e.taf2 = objTaf2;
    // Any other text gives an empty state, which tells the store to keep the stored one.
    e.pas = vas == inHandText()                      ? QStringLiteral("m")
            : vas == QStringLiteral("پاس شده")       ? QStringLiteral("p")
            : vas == QStringLiteral("در جريان وصول") ? QStringLiteral("v")
                                                     : QString();
    e.openedPas = e.num_ch > 0 ? openedPas_ : QString();
    if (ChekEntryCaller == kChekSaOpeningList)
        chek_aval(e);
    else
        chek_dar(e);
}

void Tchek_sa::chek_dar(OldCheques::Entry e)
{
    e.opening = false;
    saveEntry(e);
}

void Tchek_sa::chek_aval(OldCheques::Entry e)
{
    // The entry came by value, so setting the flag changes only this copy.
    e.opening = true;
    saveEntry(e);
}

// Every outcome except Saved leaves the form open with its fields, so the user can correct and try
// again. ReadOnly returns without a message.
void Tchek_sa::saveEntry(const OldCheques::Entry &e)
{
    const OldCheques::Outcome out = OldCheques::save(connection(), e);
    switch (out.result) {
    case OldCheques::Result::ReadOnly:
        return;
    case OldCheques::Result::Duplicate:
        tell(OldCheques::duplicateText(out.num_ch), 1);
        focus(QStringLiteral("num_chek"));
        return;
    case OldCheques::Result::Changed:
    case OldCheques::Result::Held:
    case OldCheques::Result::Failed:
        tell(out.error, 1);
        return;
    case OldCheques::Result::Saved:
        break;
    }
    // Set before closing: a closed form with saved still 0 means that nothing was stored.
    saved = out.num_ch;
    FormClose();
}

void Tchek_sa::BitBtn2Click() { FormClose(); }

void Tchek_sa::releaseLock()
{
    if (editing && number() > 0)
        ReleaseDocumentLock(number(), chekSaLockKind());
    // Cleared so that closing a second time does not release the lock again.
    editing = false;
}

void Tchek_sa::FormClose()
{
    releaseLock();
    if (ChekEntryCaller != kChekSaStatement)
        etaf2.clear();
    closed = true;
}

bool Tchek_sa::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F2:
        if (enabled(QStringLiteral("BitBtn1")))
            BitBtn1Click();
        // F2 counts as handled even while saving is disabled, so it goes no further.
        return true;
    case Qt::Key_Escape:
        FormClose();
        return true;
    default:
        return false;
    }
}
