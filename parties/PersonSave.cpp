/*
 * Checks a person record and writes it, with everything that hangs on it, in one transaction.
 * SavePerson runs check first, which returns the first broken rule as a refusal, and goes on to
 * store only when there is none. store opens the transaction and lets StoreSteps run its steps in
 * a fixed order; they share one query, the person code the database returned, and the opening sums
 * before and after. The first step that fails ends the run, and store then rolls back and restores
 * the entry. Refusals carry a message for the user, errors a technical text.
 */
#include "parties/PersonSave.h"
#include "parties/PersonPayroll.h"
#include "core/db/SqlRun.h"
#include "core/db/DateChecks.h"
#include "core/db/PartyPostings.h"
#include "core/db/Postings.h"
#include "core/values/Dates.h"
#include "core/db/Settings.h"
#include "core/db/Balances.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/values/NumberText.h"
#include "core/values/Clock.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonGroupStore.h"
#include "parties/PersonIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace PersonSave {

namespace {

enum : int { kFirstTab = 0, kSecondTab = 1, kPayrollTab = 2 };

// The last field stays false here; a caller that wants the platform's box sets platformBox on the
// returned value, as the payroll check does.
SaveRefusal refuse(const QString &message, int kind, const QString &focus, int tab = kFirstTab)
{
    return SaveRefusal{message, kind, focus, tab, false};
}

// The first code of a statement with bound values; nullopt when there is no row.
std::optional<int> firstCode(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // A statement that fails gives nullopt too, so callers see it the same way as no row.
    if (SqlRun::exec(q, sql, values) && q.next())
        return q.value(0).toInt();
    return std::nullopt;
}

// Empty text and text that does not parse as a 32-bit number both give 0, which the callers treat
// as "no code".
int codeOf(const QString &text) { return numtext::parseInt32(text.trimmed()).value_or(0); }

QVariant nullWhenEmpty(const QString &text)
{
    // Only blank text becomes NULL; other text that does not parse is passed on as 0. The NULL
    // carries the int type, so it binds as an integer parameter.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    return codeOf(t);
}

}

std::optional<QString> personName(QSqlDatabase db, int code)
{
    // The coalesce calls keep a missing first or last name from turning the whole result NULL. A
    // person with neither name yields a single space, so callers can test for existence by whether
    // there is a value, not by its text.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT coalesce(fname, '') || ' ' || coalesce(name, '') FROM name_mo WHERE code = ?"));
    q.addBindValue(code);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return std::nullopt;
}

QVariant classificationCode(QSqlDatabase db, const QString &kindLetter, const QString &caption)
{
    // Three results are told apart: a blank caption gives NULL, an unknown one gives 0, and a
    // known one gives its code. When a caption is stored twice under one kind, the lowest code is
    // taken.
    if (caption.trimmed().isEmpty())
        return QVariant(QMetaType::fromType<int>());
    return firstCode(db, QStringLiteral("SELECT code FROM tabaghehbandi WHERE va = ? AND sharh = ? ORDER BY code LIMIT 1"),
                     {kindLetter, caption})
        .value_or(0);
}

// Runs the rules in order and returns the first one broken, or nothing when the save may go on. It
// writes nothing to the database but does change the entry: an unknown marketer is cleared and the
// marketer's percent may be set to 0. `ask` has to be callable, since it is called without a test.
std::optional<SaveRefusal> check(QSqlDatabase db, PersonEntry &e, const Ask &ask)
{
    const int code = codeOf(e.code);
    // 2. The marketer must exist.
    if (e.marketerVisible && codeOf(e.marketer) > 0 && !personName(db, codeOf(e.marketer))) {
        e.marketer.clear();
        return refuse(QStringLiteral("شخصي با اين كد وجود ندارد"), 1, QStringLiteral("cod_n"));
    }
    // 4. The marketer's percent.
    if (e.marketerVisible) {
        // Without a marketer the percent is forced to 0, except for software type 7, which keeps
        // it as typed. With a marketer a blank percent passes, and otherwise the limits are
        // inclusive: 0 and 100 pass, 100.5 is refused.
        if (codeOf(e.marketer) <= 0) {
            if (session().SoftwareType != 7)
                e.visitorPercent = QStringLiteral("0");
        } else if (!e.visitorPercent.trimmed().isEmpty()) {
            const auto percent = numtext::parseReal(e.visitorPercent);
            if (!percent || *percent < 0 || *percent > 100)
                return refuse(QStringLiteral("کاربر گرامي!درصد ويزيتور صحيح نمي باشد"), 1, QStringLiteral("edtVisitorPercent"));
        }
    }
    // 5. A mandatory detail-2 account of the marketer.
    if (e.marketerTaf2Visible && CurrentUser.Taf2PersonEjbar && codeOf(e.marketer) > 0 && e.marketerTaf2.trimmed().isEmpty())
        return refuse(QStringLiteral("کاربر گرامي تفصيلي ويزيتور را وارد نماييد"), 0, QStringLiteral("Taf2V_edt"));
    // 6. A read-only fiscal year stops without a word.
    if (session().FiscalYearReadOnly)
        return refuse(QString(), 0, QString());
    // 7.
    if (e.code.trimmed().isEmpty() || code == 0)
        return refuse(QStringLiteral("لطفا کد شخص را وارد كنيد !!!"), 0, QStringLiteral("edtcode"));
    // 8.
    const QString badDate = QStringLiteral("تاريخ اشتباه است لطفا دوباره تايپ كنيد");
    if (!TDateChecks::test_date(e.datestart, 0, false))
        return refuse(badDate, 1, QStringLiteral("dates"));
    if (!TDateChecks::test_date(e.tartavalod, 0, false))
        return refuse(badDate, 1, QStringLiteral("Mask_TarTavalod"), kSecondTab);
    // 9.
    if (e.name.trimmed().isEmpty())
        return refuse(QStringLiteral("لطفا نام و نام خانوادگي را وارد كنيد !!!"), 0, QStringLiteral("editname"));
    // 10.
    if (e.gcod == 0)
        return refuse(QStringLiteral("در گروه كليه اشخاص نمي توانيد شخصي ايجاد كنيد"), 1, QStringLiteral("DBLookupListBox1"));
    // 11.
    if (e.isNew && firstCode(db, QStringLiteral("SELECT code FROM name_mo WHERE code = ?"), {code}))
        return refuse(QStringLiteral("کاربر گرامي کد شخص نبايد تکراري باشد"), 1, QStringLiteral("edtcode"));
    // 12.
    if (e.secondCodeVisible && !e.secondCode.trimmed().isEmpty()) {
        // Eighteen digits fit a 64-bit integer, whose largest value has nineteen, so a code within
        // the length limit cannot overflow on its way to the column.
        const QString second = numtext::normalize(e.secondCode).trimmed();
        const auto value = numtext::parseInteger(second);
        if (second.size() > 18 || !value)
            return refuse(QStringLiteral("کاربر گرامي کد دوم شخص از 18 عدد نباید بزرگتر باشد."), 1, QStringLiteral("edt_second_Code"));
        // An existing person is left out of the search for duplicates; a new one has no row of his
        // own to leave out, so -1 is passed instead.
        if (firstCode(db, QStringLiteral("SELECT code FROM name_mo WHERE secondcode = ? AND code <> ?"),
                      {QVariant::fromValue<qlonglong>(*value), e.isNew ? -1 : code}))
            return refuse(QStringLiteral("کاربر گرامي کد دوم شخص نبايد تکراري باشد"), 1, QStringLiteral("edt_second_Code"));
    }
    // 13. Two credit rows of one account.
    const QList<DetailRow> credit = PersonDetailRows::rows(db, PersonDetailRows::kCredit);
    // Each pair is compared once: three rows give 0-1, 0-2 and 1-2.
    if (credit.size() >= 2)
        for (int i = 0; i < credit.size(); ++i)
            for (int j = i + 1; j < credit.size(); ++j)
                if (credit.at(i).tabaghehBandiId == credit.at(j).tabaghehBandiId)
                    return refuse(QStringLiteral("کاربر گرامي امکان ثبت کد تکراري وجود ندارد"), 1, QStringLiteral("MaxCredit_dbg"));
    // 14.
    if (auto p = PersonDetailRows::CheckDetailRows(db, e.code, Permissions::allowed(1293)))
        return refuse(p->message, p->kind, p->va == PersonDetailRows::kOther ? QStringLiteral("Saier_DBG") : QStringLiteral("Tel_DBG"),
                      p->va == PersonDetailRows::kOther ? kSecondTab : kFirstTab);
    // 15. The same person under another code.
    if (auto other = firstCode(db,
                               QStringLiteral("SELECT code FROM name_mo WHERE lower(coalesce(name, '')) = lower(?)"
                                              " AND lower(coalesce(fname, '')) = lower(?) AND coalesce(codemelli, '') = ?"
                                              " AND code <> ? ORDER BY code LIMIT 1"),
                               {e.name, e.fname, e.codemelli, e.isNew ? -1 : code}))
        return refuse(QStringLiteral("اين شخص در كد ") + QString::number(*other) + QStringLiteral(" ثبت شده نام شخص نبايد تكراري باشد"), 1,
                      QStringLiteral("editname"));
    // 16.
    if (Permissions::allowed(452)) {
        // Permission 452 makes the national ID mandatory and turns on its checksum; without it,
        // neither is tested here.
        if (e.codemelli.trimmed().isEmpty())
            return refuse(QStringLiteral("لطفا کد ملي را وارد كنيد !!!"), 0, QStringLiteral("Codemeli_EDT"), kSecondTab);
        const QString problem = PersonIds::nationalIdProblem(e.codemelli);
        if (!problem.isEmpty())
            return refuse(problem, 1, QStringLiteral("Codemeli_EDT"), kSecondTab);
    }
    // 17.
    if (Permissions::allowed(451) && !e.codemelli.trimmed().isEmpty()) {
        // Uniqueness is tested for a new person or a changed ID only, so a record whose stored ID
        // already has a duplicate can still be saved with that ID unchanged. If the stored ID
        // cannot be read, the test runs.
        bool test = e.isNew;
        if (!e.isNew) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT coalesce(codemelli, '') FROM name_mo WHERE code = ?"));
            q.addBindValue(code);
            test = !(q.exec() && q.next() && q.value(0).toString() == e.codemelli);
        }
        if (test)
            if (auto other = firstCode(db, QStringLiteral("SELECT code FROM name_mo WHERE codemelli = ? AND code <> ? ORDER BY code LIMIT 1"),
                                       {e.codemelli, e.isNew ? -1 : code}))
                return refuse(QStringLiteral("اين کد ملي در کد شخص ") + QString::number(*other) +
                                  QStringLiteral(" ثبت شده كدملي نبايد تكراري باشد"),
                              1, QStringLiteral("Codemeli_EDT"), kSecondTab);
    }
    // 18.
    if (Permissions::allowed(743)) {
        // Permission 743 works like 452: the number becomes mandatory and its format is tested.
        if (e.shomareEghtesadi.trimmed().isEmpty())
            return refuse(QStringLiteral("کاربر گرامي کد اقتصادي را وارد کنيد"), 0, QStringLiteral("ShomareEghtesadi_EDT"), kSecondTab);
        const QString problem = PersonIds::economicNumberProblem(e.shomareEghtesadi);
        if (!problem.isEmpty())
            return refuse(problem, 1, QStringLiteral("ShomareEghtesadi_EDT"), kSecondTab);
    }
    // 19. A person whose detail account has vouchers keeps his group.
    if (!e.isNew && firstCode(db,
                              QStringLiteral("SELECT 1 FROM name_mo n WHERE n.code = ? AND coalesce(n.gcod, 0) <> ?"
                                             " AND EXISTS (SELECT 1 FROM mo WHERE mo.cod = n.codetaf)"),
                              {code, e.gcod}))
        return refuse(QStringLiteral("براي اين شخص سند خورده است امکان تغيير گروه وجود ندارد"), 1, QStringLiteral("DBLookupListBox1"));
    // 20. An employee's payroll fields, in their order, in the platform's box. A tab whose stored
    // columns could not be read is not saved over them (the bulk re-save stops there).
    if (!e.payrollLoaded)
        return refuse(QStringLiteral("اطلاعات حقوق و دستمزد اين شخص خوانده نشد؛ ذخيره انجام نمي شود"), 1, QStringLiteral("pay_ch"));
    if (e.payroll)
        if (const auto problem = PersonPayrollData::check(e.pay)) {
            // The payroll problem brings its own message and focus control; the tab is added here
            // so that the control is on the page named by the refusal.
            SaveRefusal r = refuse(problem->message, 0, problem->focus, kPayrollTab);
            r.platformBox = true;
            return r;
        }
    // 21. and 22.
    if (Permissions::allowed(140) && PersonDetailRows::rows(db, PersonDetailRows::kPhones).isEmpty() &&
        !ask(QStringLiteral("شما براي ثبت اين شخص هيچ تلفني ثبت نكرده ايد از ثبت كردن اين شخص مطمئن هستيد ؟")))
        return refuse(QString(), 0, QStringLiteral("Tel_DBG"));
    // Like the phone question, this one stands after every hard refusal, so the user is not asked
    // about a record that would be turned down anyway. The && chain calls ask only when the
    // permission is on and both addresses are blank. Answering no gives a refusal without a
    // message, which carries only the control to focus.
    if (Permissions::allowed(141) && e.addres.trimmed().isEmpty() && e.addres2.trimmed().isEmpty() &&
        !ask(QStringLiteral("شما براي ثبت اين شخص هيچ آدرسي ثبت نكرده ايد از ثبت كردن اين شخص مطمئن هستيد ؟")))
        return refuse(QString(), 0, QStringLiteral("Edit1"));
    return std::nullopt;
}

namespace {

// Everything of the store that writes, step by step; a step that fails leaves the error text or
// the refusal in `out` and ends the store (the caller rolls back).
class StoreSteps {
public:
    // Keeps references to the entry and the result, so both must outlive the object; the steps
    // report through them.
    StoreSteps(QSqlDatabase db, PersonEntry &e, PersonStored &out) : db(db), e(e), out(out), q(db) {}
    bool runAll()
    {
        using Step = bool (StoreSteps::*)();
        // The order matters. The group is locked first, writePerson sets the code that the later
        // steps use, the balance follows the opening postings, and the audit compares the sums
        // that writeOpenings collected. A new step belongs after the ones whose results it reads.
        for (Step step : {&StoreSteps::holdGroup, &StoreSteps::writePerson, &StoreSteps::writePayroll, &StoreSteps::writeIdentifiers,
                          &StoreSteps::writeOpenings, &StoreSteps::writeDetailAccount, &StoreSteps::writeClub,
                          &StoreSteps::storeBalance, &StoreSteps::writeAudit, &StoreSteps::writeDetailRows})
            if (!(this->*step)())
                return false;
        return true;
    }

private:
    bool holdGroup();
    bool writePerson();
    bool writePayroll();
    bool writeIdentifiers();
    bool writeOpenings();
    bool writeDetailAccount();
    bool writeClub();
    bool storeBalance();
    bool writeAudit();
    bool writeDetailRows();

    // Has to be called before the query runs again, as the next statement replaces its error.
    bool fail(const QSqlQuery &failed)
    {
        out.error = failed.lastError().text();
        return false;
    }
    // All steps share the one query, so a new call discards the rows of the previous one. Read
    // what is needed from q before calling run again.
    bool run(const QString &sql, const QVariantList &values)
    {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

    QSqlDatabase db;
    PersonEntry &e;
    PersonStored &out;
    QSqlQuery q;
    // An int-typed NULL for the parameters of spsaveperson that may have no value.
    const QVariant nullInt{QMetaType::fromType<int>()};
    // Stays 0 until writePerson has run; a step that uses it cannot come earlier.
    int code = 0;
    Money oldDebit, oldCredit, newDebit, newCredit;   // the opening postings before and after
};

// In PostgreSQL, FOR KEY SHARE conflicts with deleting the row but not with another save holding
// the same lock, so two persons can be saved into one group at once. The lock lasts until the
// transaction opened in store ends.
bool StoreSteps::holdGroup()
{
    // The group is held while the person is written: a delete of the group on another workstation
    // waits for this save (and then finds the person), or this save waits for the delete and
    // finds the group gone.
    if (!run(QStringLiteral("SELECT 1 FROM gsh WHERE code = ? FOR KEY SHARE"), {e.gcod}))
        return fail(q);
    if (!q.next()) {
        // A vanished group is told to the user as a refusal, with the group list to focus, and not
        // as a database error.
        out.refusal = SaveRefusal{PersonGroupStore::kNoGroup, 1, QStringLiteral("DBLookupListBox1")};
        return false;
    }
    return true;
}

bool StoreSteps::writePerson()
{
    // 1. The person row.
    if (e.man_n.trimmed().isEmpty())
        e.man_n = QStringLiteral("0");
    // The opening balance is summed from the detail rows and goes to the person row as one amount
    // with its nature.
    const PersonDetailRows::OpeningSum opening = PersonDetailRows::SumOpeningBalance(db);
    // A percent that does not parse is stored as 0.0, which covers the blank one that check lets
    // pass.
    const QVariant percent = numtext::parseReal(e.visitorPercent).has_value() ? QVariant(*numtext::parseReal(e.visitorPercent))
                                                                               : QVariant(0.0);
    // The values are bound by position and must follow the parameter order of spsaveperson,
    // including the three literal zeros in the middle. A series or marketer detail account whose
    // control is hidden is sent as NULL, whatever the entry holds. The classification lookups run
    // on queries of their own while the list is built, so they do not disturb q.
    if (!run(QStringLiteral(
                 "SELECT codevalue FROM spsaveperson(?, ?, ?, CAST(? AS numeric), ?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS numeric), ?, ?, ?,"
                 " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {codeOf(e.oldcode), codeOf(e.code), e.gcod, SqlValues::bind(opening.amount), opening.nature, e.fname, e.name, e.cherk,
              e.zamin, e.addres, e.addres2, e.mah_n,
              SqlValues::bind(Money::parse(e.man_n).value_or(Money())), e.pic, e.datestart, e.l_gey, e.memo1,
              codeOf(e.marketer) > 0 ? QVariant(codeOf(e.marketer)) : nullInt,
              e.seriesVisible ? nullWhenEmpty(e.seri) : nullInt,
              e.marketerTaf2Visible ? nullWhenEmpty(e.marketerTaf2) : nullInt, codeOf(e.codeEghtesadi), e.codemelli,
              e.numbershenasname, PersonSave::classificationCode(db, QStringLiteral("s"), e.city),
              PersonSave::classificationCode(db, QStringLiteral("9"), e.province),
              PersonSave::classificationCode(db, QStringLiteral("j"), e.job), e.moaref, e.shomareEghtesadi, e.codeposti,
              e.namepedar, e.tartavalod, e.maryDate, e.accountingNumber, e.isNew ? 0 : 1, e.clubMember ? 1 : 0,
              codeOf(e.clubIntroducer), codeOf(e.clubScore), e.payroll ? 1 : 0, percent}) ||
        !q.next())
        return fail(q);
    // From here on the code returned by the function counts, not the typed one. It is written back
    // into the entry too, and store undoes that if a later step fails.
    code = q.value(0).toInt();
    out.code = code;
    e.code = QString::number(code);
    return true;
}

bool StoreSteps::writePayroll()
{
    // 8. The payroll columns, stored for an employee or emptied.
    QString error;
    // Works on the row writePerson has just written, because both calls are plain UPDATEs. An
    // unticked employee is cleared on each save, so no old payroll values stay behind.
    const bool ok = e.payroll ? PersonPayrollData::store(db, code, e.pay, &error) : PersonPayrollData::clear(db, code, &error);
    if (!ok)
        out.error = error;
    return ok;
}

bool StoreSteps::writeIdentifiers()
{
    // 2. Identifiers.
    if (!run(QStringLiteral("UPDATE name_mo SET shenasemeli = ?, shomaresabt = ? WHERE code = ?"), {e.shenaseMeli, e.shomareSabt, code}))
        return fail(q);
    // With the control hidden, the stored second code is left as it is.
    if (e.secondCodeVisible) {
        // A blank, unreadable, zero or negative code is stored as NULL. SQL equality does not
        // match NULL, so persons without a second code never count as duplicates of each other in
        // check.
        const auto second = numtext::parseInteger(numtext::normalize(e.secondCode));
        if (!run(QStringLiteral("UPDATE name_mo SET secondcode = ? WHERE code = ?"),
                 {second && *second > 0 ? QVariant::fromValue<qlonglong>(*second) : QVariant(QMetaType::fromType<qlonglong>()), code}))
            return fail(q);
    }
    return true;
}

// Replaces the person's opening postings and their counter postings from the current detail rows.
// The old sums are read first, because the rewrite would destroy them and writeAudit needs them.
bool StoreSteps::writeOpenings()
{
    // 4. The opening postings are written again.
    using PartyPostings::letterTest, PartyPostings::Match;
    namespace va = PartyPostings::va;
    namespace noa = PartyPostings::noa;
    const QString personOpening = letterTest(QStringLiteral("noa"), noa::Person, Match::Exact) + QStringLiteral(" AND ")
                                  + letterTest(QStringLiteral("va"), va::Opening, Match::Exact);
    // With no postings yet, coalesce turns the NULL sums into 0, so a first opening balance
    // compares against zero.
    if (!run(QStringLiteral("SELECT coalesce(sum(bed), 0), coalesce(sum(bes), 0) FROM kol WHERE %1 AND codkol = ?").arg(personOpening),
             {code}) ||
        !q.next())
        return fail(q);
    oldDebit = SqlValues::moneyOrZero(q.value(0));
    oldCredit = SqlValues::moneyOrZero(q.value(1));
    // 5. Two postings per opening row, dated no earlier than the fiscal year: the person's side
    // (every voucher number of his goes) and the counter side (his own number only). A re-save of
    // every person rewrites rows an accounting voucher holds too.
    using Postings::KolRow;
    // Takes the later of the two dates by comparing them as text, which works for year-first dates
    // with leading zeros: 1403/01/01 against 1402/05/10 gives 1403/01/01.
    const QString date = session().FiscalStartDate > e.datestart ? session().FiscalStartDate : e.datestart;
    QList<KolRow> person, counter;
    // Adds one posting to each list with the sides swapped, so the two always balance: a debtor
    // row of 500 puts 500 in bed for the person and 500 in bes for the counter account. The
    // foreign amount is mirrored the same way in bedarz and besarz, and only when a currency code
    // above 0 is given.
    auto post = [&](bool debtor, const QString &sharh, Money amount, int tafcode, const QString &arz, int codearz, const QString &rate) {
        const bool currency = codearz > 0;
        const QString codes = currency ? QString::number(codearz) : QString();
        person.append({.codkol = code, .bed = debtor ? amount : Money(), .bes = debtor ? Money() : amount, .sharh = sharh,
                       .date1 = date, .cod_n = code, .tafcode = tafcode, .mah = QStringLiteral("~"),
                       .bedarz = currency && debtor ? arz : QString(), .besarz = currency && !debtor ? arz : QString(),
                       .codearz = codes, .currencyprice = rate});
        counter.append({.codkol = PartyPostings::code::PersonOpeningCounter, .bed = debtor ? Money() : amount,
                        .bes = debtor ? amount : Money(), .sharh = sharh, .date1 = date, .tafcode = tafcode,
                        .mah = QStringLiteral("~"), .bedarz = currency && !debtor ? arz : QString(),
                        .besarz = currency && debtor ? arz : QString(), .codearz = codes, .currencyprice = rate});
    };
    for (const DetailRow &r : PersonDetailRows::rows(db, PersonDetailRows::kOpening)) {
        const bool debtor = r.comment == PersonDetailRows::kDebtor;
        // A row whose comment is neither of the two words has no side to post on and is left out.
        if (!debtor && r.comment != PersonDetailRows::kCreditor)
            continue;
        // The kind is added to the caption only for a row with a second detail account, which
        // tells such postings apart from the plain one.
        const QString sharh = PersonDetailRows::kOpeningCaption + (r.codetaf2 > 0 ? QStringLiteral("-") + r.kindText : QString());
        post(debtor, sharh, r.darfm, r.codetaf2, QString(), 0, QString());
        (debtor ? newDebit : newCredit) += r.darfm;
    }
    // Currency rows post a zero amount and carry their value in the currency fields. They
    // therefore leave newDebit and newCredit alone, just as such postings add nothing to the old
    // sums.
    if (e.currencyVisible && e.currencyTicked)
        for (const DetailRow &r : PersonDetailRows::rows(db, PersonDetailRows::kCurrency)) {
            const bool debtor = r.comment == PersonDetailRows::kDebtor;
            if (!run(QStringLiteral("SELECT namearz, gheymat FROM definearz WHERE id = ?"), {r.codeArz}))
                return fail(q);
            // A currency that is not defined does not stop the save; its rows are posted with an
            // empty name and rate.
            const bool found = q.next();
            const QString currencyName = found ? q.value(0).toString() : QString();
            const QString rate = found ? q.value(1).toString() : QString();
            post(debtor, QStringLiteral("مانده حساب اول دوره با فی ") + currencyName, Money(), 0, r.mabarz.toString(), r.codeArz, rate);
        }
    const QString opening = QString::fromUtf8(va::Opening);
    Postings::Scope work(db);
    // Both keys are handed over even when their lists are empty, so a person whose last opening
    // row was removed still goes through the rewrite. The lists must pair with their keys: the
    // person's postings use his own code as codkol, the counter side uses his code as the voucher
    // number.
    for (const auto &[key, rows] : {std::pair{Postings::KolKey{.va = opening, .n_sanad = std::nullopt, .noa = QString::fromUtf8(noa::Person),
                                                               .codkol = code, .vouchered = Postings::Vouchered::Rewritten},
                                              person},
                                    std::pair{Postings::KolKey{.va = opening, .n_sanad = code, .noa = QString::fromUtf8(noa::OpeningCounter),
                                                               .codkol = PartyPostings::code::PersonOpeningCounter,
                                                               .vouchered = Postings::Vouchered::Rewritten},
                                              counter}})
        if (const Postings::Outcome written = work.kol(key, rows); !written.ok()) {
            out.error = written.error;
            return false;
        }
    // Reached only when both keys were written; an earlier return leaves the scope without a
    // commit.
    return work.commit(&out.error);
}

// Does nothing when coding is off. Otherwise it finds the person's account by his code, updates or
// inserts it, and links it to the person row.
bool StoreSteps::writeDetailAccount()
{
    // 7. The person's detail account.
    if (e.coding) {
        const QString sharh = e.name + QLatin1Char(' ') + e.fname;
        // The account group typed in the entry wins only while the accounts form is open;
        // otherwise the one of the person's group is used.
        const int codgtaf = !e.codeGTaf.trimmed().isEmpty() && e.accountsFormOpen ? codeOf(e.codeGTaf) : e.groupCodegtaf;
        if (!run(QStringLiteral("SELECT code FROM taf WHERE cota = ? AND va = 1 ORDER BY code LIMIT 1"), {code}))
            return fail(q);
        int taf = 0;
        if (q.next()) {
            // An existing account is updated in place, so its code stays the same and the vouchers
            // in mo that refer to it keep their account.
            taf = q.value(0).toInt();
            if (!run(QStringLiteral("UPDATE taf SET cota = ?, sharh = ?, como = ?, va = 1, codgtaf = ? WHERE code = ?"),
                     {code, sharh, e.groupMoe, codgtaf, taf}))
                return fail(q);
            // KodEdit tells the caller what happened to the account: 2 for updated, 1 for
            // inserted. StrEdit below carries the person's code and name with it. With coding off,
            // neither is set here.
            out.KodEdit = 2;
        } else {
            if (!run(QStringLiteral("INSERT INTO taf (cota, sharh, como, va, codgtaf) VALUES (?, ?, ?, 1, ?) RETURNING code"),
                     {code, sharh, e.groupMoe, codgtaf}) ||
                !q.next())
                return fail(q);
            taf = q.value(0).toInt();
            out.KodEdit = 1;
        }
        // Needed after an insert above all: check finds a person's vouchers through codetaf when
        // his group is changed.
        if (!run(QStringLiteral("UPDATE name_mo SET codetaf = ? WHERE code = ?"), {taf, code}))
            return fail(q);
        out.StrEdit = QString::number(code) + QLatin1Char('_') + e.fname + QLatin1Char(' ') + e.name;
    }
    return true;
}

bool StoreSteps::writeClub()
{
    // 9. Club.
    if (TSettings::LoadSettings(86) && e.clubVisible && e.clubMember) {
        const QString today = TDates::datetoshams(true, Clock::today());
        // The function is looked up in the catalog first because it may not exist in a database.
        // Calling a missing one would fail, and PostgreSQL then refuses every later statement of
        // the transaction.
        if (codeOf(e.clubIntroducer) > 0 &&
            firstCode(db, QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'sp_clubcustomer' AND pronamespace = current_schema()::regnamespace"),
                      {}) &&
            !run(QStringLiteral("SELECT sp_clubcustomer(?, ?)"), {codeOf(e.clubIntroducer), today}))
            return fail(q);
        // The score is added as a new row on each save that carries one; nothing here looks for an
        // earlier row.
        if (e.clubScoreEnabled && codeOf(e.clubScore) > 0 &&
            !run(QStringLiteral("INSERT INTO club (idscore, scoreplus, idperson, datescore) VALUES (-1, ?, ?, ?)"),
                 {codeOf(e.clubScore), code, today}))
            return fail(q);
    }
    return true;
}

// Has to follow writeOpenings, so that the new opening postings are in place when the balance is
// stored.
bool StoreSteps::storeBalance()
{
    // 10. The stored balance.
    return Balances::person(db, code, &out.error);
}

bool StoreSteps::writeAudit()
{
    // 11. Audit.
    if (data) {
        // Without the data module the step passes and logs nothing. With it, an edit that raises
        // the opening debit from 500 to 700 logs event 6 and then 324, while an edit with equal
        // sums logs 6 alone. A new person gets event 5 only, whatever his opening balance.
        bool logged = true;
        if (e.isNew) {
            logged = data->DaysEvent(5, code, e.name);
        } else {
            logged = data->DaysEvent(6, code, e.name);
            if (logged && (newDebit != oldDebit || newCredit != oldCredit))
                logged = data->DaysEvent(324, code, QStringLiteral("تغییر مانده اول دوره شخص"));
        }
        if (!logged) {
            // DaysEvent returns only a bool, so this fixed word marks the audit as the step that
            // failed.
            out.error = QStringLiteral("event");
            return false;
        }
    }
    return true;
}

bool StoreSteps::writeDetailRows()
{
    // 12. Detail rows.
    const PersonDetailRows::SaveResult detail = PersonDetailRows::SaveDetailRows(db, code, Permissions::allowed(1293));
    // A problem in the rows is the user's to correct and becomes a refusal; a failed write is
    // reported as an error. Either way the whole save is rolled back.
    if (detail.problem) {
        out.refusal = SaveRefusal{detail.problem->message, detail.problem->kind, QStringLiteral("Tel_DBG"), 0, false};
        return false;
    }
    if (!detail.ok) {
        out.error = detail.error;
        return false;
    }
    // Stored credit rows get an audit event of their own, 241 for a new person and 242 for an
    // edited one.
    if (detail.creditStored && data && !data->DaysEvent(e.isNew ? 241 : 242, code, e.name)) {
        out.error = QStringLiteral("event");
        return false;
    }
    // Runs after the detail rows are saved, so the phone text on the person row is built from the
    // new rows; left() cuts it to 100 characters.
    if (!run(QStringLiteral("UPDATE name_mo SET telephons = left(fn_tell(code), 100) WHERE code = ?"), {code}))
        return fail(q);
    return true;
}

bool storeSteps(QSqlDatabase db, PersonEntry &e, PersonStored &out) { return StoreSteps(db, e, out).runAll(); }

}

// Expects an entry that check has passed, and runs none of its rules itself.
PersonStored store(QSqlDatabase db, PersonEntry &e)
{
    PersonStored out;
    // The steps change the entry, for instance its code, so a copy is kept to undo that after a
    // rollback. It is taken after check, whose own changes to the entry therefore remain.
    const PersonEntry before = e;
    Transaction t(db);
    if (!t.began()) {
        out.error = db.lastError().text();
        return out;
    }
    // The commit is tried only when every step succeeded, and a failed commit is handled like a
    // failed step.
    if (!storeSteps(db, e, out) || !t.commit()) {
        t.rollback();
        e = before;
        const std::optional<SaveRefusal> refusal = out.refusal;
        const QString error = out.error.isEmpty() ? db.lastError().text() : out.error;
        // The result is built afresh, so a code, KodEdit or StrEdit set before the failure does
        // not reach the caller. A refusal takes precedence, and the error text is then left empty.
        out = PersonStored{};
        out.refusal = refusal;
        out.error = refusal ? QString() : error;
        return out;
    }
    out.ok = true;
    // Done only after the commit, since a file copy cannot be rolled back. Its result is ignored:
    // a picture that cannot be copied does not make the save fail.
    if (!e.pic.isEmpty())
        copyPicture(e.pic);
    return out;
}

// A refusal ends here, before any transaction is opened.
PersonStored SavePerson(QSqlDatabase db, PersonEntry &e, const Ask &ask)
{
    if (auto refusal = check(db, e, ask)) {
        PersonStored out;
        out.refusal = refusal;
        return out;
    }
    return store(db, e);
}

bool copyPicture(const QString &path)
{
    const QFileInfo source(path);
    if (!source.exists())
        return false;
    const QString folder = BaseDir + QStringLiteral("PicturesInDatabase/");
    QDir().mkpath(folder);
    const QString target = folder + source.fileName();
    // When the source is already the file in the picture folder, removing the target would delete
    // the only copy.
    if (QFileInfo(target).absoluteFilePath() == source.absoluteFilePath())
        return true;
    // QFile::copy does not overwrite, so an earlier picture of the same name is removed first.
    QFile::remove(target);
    return QFile::copy(path, target);
}

}
