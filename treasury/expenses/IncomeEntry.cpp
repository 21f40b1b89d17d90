/*
 * Saves and deletes income entries, each kept as a row of dara plus two balancing ledger lines in
 * kol. guard decides from the entry's va, type and numsanad whether a command may touch it or must
 * be sent to the place that made it. save and remove read those marks again through stored with
 * the row locked, inside the Postings::Scope that also covers the writes, the audit event and the
 * touched accounts. The former income and person are read before they are overwritten or deleted,
 * so the caller can still learn them.
 */
#include "treasury/expenses/IncomeEntry.h"

#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QSqlQuery>

namespace IncomeEntry {

namespace {

// True when the type is exactly one character and is among `letters`. An empty or longer type
// never matches, and case counts: "H" is not "h".
bool typeIs(const Source &s, const char *letters) { return s.type.size() == 1 && QByteArray(letters).contains(s.type.at(0).toLatin1()); }
// False only for the type "s"; an empty type counts as not being a voucher.
bool notVoucherKind(const Source &s) { return s.type.isEmpty() || !typeIs(s, "s"); }

// One source of entries made elsewhere: when it holds, the wording of each command (nullptr: the
// command passes it). {va} is the entry's Va. In the order the delete tests them; the
// accounting-voucher source, last here, is the first that edit and review test.
struct SourceRule {
    bool (*holds)(const Source &);
    const char *review, *edit, *remove;
};

// The first rule that holds and has a text for the command wins, so order matters: va 5 with type
// "k" must meet the insurance rule before the general va > 0 one. A nullptr does not end the
// search. With va 4 a delete stops at the first rule, while an edit skips it and is stopped by the
// va > 0 rule.
const SourceRule kSources[] = {
    {[](const Source &s) { return s.va == 4 || s.type == QLatin1String("B"); }, nullptr, nullptr,
     "کاربر گرامي اين سند از طريق خدمات هتل ثبت شده است ، امکان حذف وجود ندارد"},
    {[](const Source &s) { return s.va > 0 && s.type == QLatin1String("k"); }, nullptr, nullptr,
     "اين سند از طريق کارمزد بيمه شماره {va} ثبت شده است براي حذف آن به کارمزد بيمه مربوطه مراجعه شود"},
    {[](const Source &s) { return s.va > 0; }, "اين سند از طريق فاكتور فروش شماره {va} ثبت شده است براي بازبيني آن به فاكتور مربوطه مراجعه شود",
     "اين سند از طريق فاكتور فروش شماره {va} ثبت شده است براي اصلاح آن به فاكتور مربوطه مراجعه شود",
     "اين سند از طريق فاكتور فروش شماره {va} ثبت شده است براي حذف آن به فاكتور مربوطه مراجعه شود"},
    {[](const Source &s) { return s.va == -1 || s.type == QLatin1String("h"); },
     "اين سند از طريق حواله حسابداري ثبت شده است براي بازبيني آن به حواله مربوطه مراجعه شود",
     "اين سند از طريق حواله حسابداري ثبت شده است براي اصلاح آن به حواله مربوطه مراجعه شود",
     "اين سند از طريق حواله حسابداري ثبت شده است براي  حذف آن به حواله مربوطه مراجعه شود"},
    {[](const Source &s) { return s.va == -2; }, "اين سند از طريق بيمه  ثبت شده است  براي بازبيني آن به بيمه مراجعه  کنيد",
     "اين سند از طريق بيمه  ثبت شده است  براي اصلاح آن به بيمه مراجعه  کنيد", "اين سند از طريق بيمه  ثبت شده است  براي حذف آن به بيمه مراجعه  کنيد"},
    {[](const Source &s) { return s.va == -10; }, "اين سند از قسمت امداد ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت امداد ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت امداد ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    {[](const Source &s) { return (s.va == -11 || s.va == -12) && s.type == QLatin1String("@"); },
     "اين سند از قسمت بنگاه خودرو ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت بنگاه خودرو ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت بنگاه خودرو ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    // The next four are accounting-voucher entries when their type is "s".
    {[](const Source &s) { return s.va == -13 && notVoucherKind(s); },
     "اين سند از قسمت ترخيص کالا ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت ترخيص کالا ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت ترخيص کالا ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    {[](const Source &s) { return (s.va == -14 || s.va == -15) && notVoucherKind(s); },
     "اين سند از قسمت انبارداري کالاي اماني  ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت انبارداري کالاي اماني  ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت انبارداري کالاي اماني  ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    {[](const Source &s) { return s.va == -16 && notVoucherKind(s); },
     "اين سند از قسمت کالاهاي داغي ثبت شده است براي بازبيني ان به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت کالاهاي داغي ثبت شده است براي اصلاح ان به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت کالاهاي داغي ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    {[](const Source &s) { return s.va == -18 && notVoucherKind(s); }, "اين سند از طريق بارنامه ثبت شده است امکان بازبيني وجود ندارد",
     "اين سند از طريق بارنامه ثبت شده است امکان اصلاح وجود ندارد", "اين سند از طريق بارنامه ثبت شده است امکان حذف وجود ندارد"},
    {[](const Source &s) { return s.va == -17 && s.type == QLatin1String("@"); },
     "اين سند از قسمت قولنامه  ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت قولنامه  ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت قولنامه  ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
    {[](const Source &s) { return s.va == -4; }, nullptr,
     "اين سند از قسمت سود رجیستری آژانس ثبت شده است براي اصاح آن به قسمت مربوطه مراجعه کنيد",
     "اين سند از قسمت سود رجیستری آژانس ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
};

// Kept out of the table because its place differs by command: guard tests it before the table for
// an edit and after it for a delete.
const char *const kVoucherSourceEdit = "اين سند از قسمت سند حسابداري  ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد";
const char *const kVoucherSourceDelete = "اين سند از قسمت سند حسابداري  ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد";

Refusal info(const char *text, const Source &s)
{
    // Texts without the {va} mark pass through unchanged. The literals are UTF-8 bytes and must be
    // decoded as such.
    return {QString::fromUtf8(text).replace(QStringLiteral("{va}"), QString::number(s.va)), mtInformation};
}

const QString kCaption = QStringLiteral("درآمد");

// Puts the entry's number in front of its description, so number 25 gives "درآمد(25)" followed by
// the text. The number must therefore be known before a ledger line is written.
QString lineSharh(int number, const QString &sharh) { return QStringLiteral("درآمد(") + QString::number(number) + QLatin1Char(')') + sharh; }

// The columns of the entry's two lines: codkol, noa, cod_n, bed, bes, tafcode.
struct Line {
    int codkol;
    const char *noa;
    int cod_n;
    // One of the two is zero on each line; the amount stands in bes on the income line and in bed
    // on the payer's.
    Money bed, bes;
    int tafcode;
};

// Writes one ledger line of the entry. `which` is an SQL condition choosing the stored line to
// rewrite, and it is joined into the statement as it stands, so it must be fixed text from this
// code and never user input. An empty `which` means a new entry and goes straight to the insert.
bool writeLine(QSqlDatabase db, const Entry &e, int number, const Line &l, const QString &which, QString *error)
{
    // Both statements take these values in this order and the entry's number last; a new column
    // has to be added to the list and to both statements at the same position.
    const QVariantList values{l.codkol, QString::fromLatin1(l.noa), l.cod_n, e.date1, lineSharh(number, e.sharh), SqlValues::bind(l.bed),
                              SqlValues::bind(l.bes), l.tafcode};
    if (!which.isEmpty()) {
        // The stored line of that role is rewritten; a line the entry lacks is inserted below.
        QSqlQuery q(db);
        QVariantList binds = values;
        binds << number;
        if (!SqlRun::exec(q,
                          QStringLiteral("UPDATE kol SET codkol = ?, noa = ?, cod_n = ?, date1 = ?, sharh = ?, bed = ?::numeric, "
                                         "bes = ?::numeric, tafcode = ?, mah = '~' WHERE va = 'e' AND n_sanad = ? AND ")
                              + which,
                          binds, error))
            return false;
        // No row affected means the entry has no line of that role yet, and the insert below
        // supplies it.
        if (q.numRowsAffected() > 0)
            return true;
    }
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO kol (codkol, noa, cod_n, date1, sharh, bed, bes, tafcode, va, n_sanad, mah) "
                                       "VALUES (?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?, 'e', ?, '~')"),
                        QVariantList(values) << number, error);
}

}

// True for a negative va unless the type is a single "t", "h" or "f"; an empty type therefore
// counts as from a voucher.
bool fromVoucher(const Source &s) { return s.va < 0 && !typeIs(s, "thf"); }

// Gives the refusal for a command, or nullopt when it may go on. Each command first makes its own
// tests, then all share the source table, and a delete has one more test at the end. Entries
// written by save have va 0 and type "d", which match no rule, so just a voucher number can stop
// them.
std::optional<Refusal> guard(Command command, const Source &s)
{
    if (!s.exists)
        return Refusal{kNone, mtError};
    switch (command) {
    case Command::Review:
        // Voucher entries may be reviewed, so they leave before the table, where a rule such as va
        // == -10 would refuse them.
        if (fromVoucher(s))
            return std::nullopt;
        break;
    case Command::Edit:
        // An edit is stopped by a voucher number that reads as a non-zero integer, so "0" passes.
        // The delete below is stricter and refuses any text at all, "0" included.
        if (const auto n = numtext::parseInteger(s.numsanad); n && *n != 0)
            return Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("اصلاح")), mtWarning};
        // Unlike fromVoucher this also lets "@" through, so that the table can name the real
        // source: va -17 with type "@" gets its own wording, with type "s" the voucher one.
        if (s.va < 0 && !typeIs(s, "thf@"))
            return info(kVoucherSourceEdit, s);
        break;
    case Command::Delete:
        if (!s.numsanad.isEmpty())
            return Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("حذف")), mtWarning};
        break;
    }
    for (const SourceRule &r : kSources) {
        const char *text = command == Command::Review ? r.review : command == Command::Edit ? r.edit : r.remove;
        if (text && r.holds(s))
            return info(text, s);
    }
    // Comes last so that a more specific rule speaks first. With va -13 and type "s" the table's
    // rule for -13 steps aside and this text is given; with va -10 the table has already answered.
    if (command == Command::Delete && fromVoucher(s))
        return info(kVoucherSourceDelete, s);
    return std::nullopt;
}

// Reads the marks that guard tests. With forUpdate the row stays locked until the caller's
// transaction ends, so it must be called inside one. A failed query looks the same as a missing
// entry, which guard refuses.
Source stored(QSqlDatabase db, int number, bool forUpdate)
{
    QSqlQuery q(db);
    Source s;
    s.exists = false;
    if (SqlRun::exec(q, QStringLiteral("SELECT code, COALESCE(va, 0), COALESCE(type, ''), numsanad FROM dara WHERE code = ?%1")
                            .arg(forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                     {number})
        && q.next()) {
        s.exists = true;
        s.code = q.value(0).toInt();
        s.va = q.value(1).toInt();
        // Trimmed because typeIs and the table compare the whole text, and a padded "s " would
        // match neither.
        s.type = q.value(2).toString().trimmed();
        s.numsanad = q.value(3).isNull() ? QString() : q.value(3).toString();
    }
    return s;
}

// The person on the entry's payer line, or 0 when the entry has no line of kind "m", as with one
// paid into a cash box.
int personOf(QSqlDatabase db, int number)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT codkol FROM kol WHERE va = 'e' AND noa = 'm' AND n_sanad = ? ORDER BY num_kol LIMIT 1"),
                          {number})
        .toInt();
}

SaveResult save(QSqlDatabase db, const Entry &e)
{
    SaveResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    // The connection's error is picked up before the rollback, which could replace it.
    const auto failed = [&](const QString &error) {
        out.error = error.isEmpty() ? db.lastError().text() : error;
        work.rollback();
        return out;
    };
    QString error;
    if (e.person && e.credit) {
        // The person's row locked: documents other workstations post to him wait, so the credit
        // the window checked cannot be spent twice.
        if (!SqlRun::exec(db, QStringLiteral("SELECT 1 FROM name_mo WHERE code = ? FOR UPDATE"), {e.personCode}, &error))
            return failed(error);
        const CreditCheck::Decision credit = CreditCheck::check(db, *e.credit);
        if (!credit.allowed) {
            out.refused = Refusal{credit.message, 1};
            work.rollback();
            return out;
        }
    }
    // An empty number means a new entry. For an edit the guard is asked again on the locked row,
    // so its answer stays true until the commit.
    if (e.number) {
        // Another workstation may have put the entry into a voucher or deleted it meanwhile.
        const Source now = stored(db, *e.number, true);
        if (auto refused = guard(Command::Edit, now)) {
            out.refused = refused;
            work.rollback();
            return out;
        }
        out.number = *e.number;
        // Has to be read before the update overwrites hasel; the comparison further down uses it
        // to touch the former income as well.
        out.formerIncome = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(hasel, 0) FROM dara WHERE code = ?"), {out.number}).toInt();
        out.formerPerson = personOf(db, out.number);
        // va 0 and type 'd' mark the entry as made here, which is what lets guard pass it the next
        // time.
        if (!SqlRun::exec(db,
                          QStringLiteral("UPDATE dara SET date1 = ?, sharh = ?, hasel = ?, mab = ?::numeric, n_sanad = 0, type = 'd', "
                                         "taf2dara = ?, va = 0, taf2 = ? WHERE code = ?"),
                          {e.date1, e.sharh, e.income, SqlValues::bind(e.amount), e.taf2Dara, e.person ? e.personTaf2 : 0, out.number},
                          &error))
            return failed(error);
    } else {
        QSqlQuery q(db);
        if (!SqlRun::exec(q,
                          QStringLiteral("INSERT INTO dara (date1, sharh, hasel, mab, n_sanad, type, taf2dara, va, taf2) "
                                         "VALUES (?, ?, ?, ?::numeric, 0, 'd', ?, 0, ?) RETURNING code"),
                          {e.date1, e.sharh, e.income, SqlValues::bind(e.amount), e.taf2Dara, e.person ? e.personTaf2 : 0}, &error)
            || !q.next())
            return failed(error);
        // The ledger lines carry this number in n_sanad, so the dara row has to be inserted before
        // them.
        out.number = q.value(0).toInt();
    }
    // Both lines carry the same detail code: the person's when a person pays, otherwise the cash
    // box.
    const int taf = e.person ? e.personTaf2 : e.cashBox;
    // The two lines balance. For 500 on income 7 into cash box 1, the income line has codkol 7,
    // noa "e" and bes 500, the other codkol -8, noa "s" and bed 500, both with tafcode 1.
    const Line income{e.income, "e", 0, Money(), e.amount, taf};
    const Line payer = e.person ? Line{e.personCode, "m", e.number ? 0 : e.personCode, e.amount, Money(), taf}
                                : Line{-8, "s", 0, e.amount, Money(), taf};
    // The two conditions split the entry's lines without overlap. The payer is found as "not the
    // income line" rather than by its kind, so an edit that changes from a person to a cash box
    // rewrites the old payer line instead of leaving it beside a new one.
    const QString incomeRole = e.number ? QStringLiteral("noa = 'e'") : QString();
    const QString payerRole = e.number ? QStringLiteral("noa <> 'e'") : QString();
    if (!writeLine(db, e, out.number, income, incomeRole, &error) || !writeLine(db, e, out.number, payer, payerRole, &error))
        return failed(error);
    // Written on the same connection before the commit; without the audit event the whole save is
    // rolled back.
    if (!TdataAudit::DaysEventOn(db, e.number ? 18 : 17, out.number))
        return failed(QStringLiteral("ثبت رویداد انجام نشد"));
    work.touch(QStringLiteral("e"), 0);
    work.touch(QStringLiteral("e"), e.income);
    // Moving an entry from income 7 to 9 changes the ledger of both, so 7 is touched too. An
    // unchanged income was already touched above.
    if (out.formerIncome && out.formerIncome != e.income)
        work.touch(QStringLiteral("e"), out.formerIncome);
    work.touch(QStringLiteral("s"), 1);
    // commit can return false although the data is stored. That case must not be reported as a
    // failed save, since the user would enter the same income a second time.
    if (!work.commit(&error) && !work.committed())
        return failed(error);
    return out;
}

DeleteResult remove(QSqlDatabase db, int number)
{
    DeleteResult out;
    int income = 0;
    {
        // The inner block ends the posting scope before the numbering is looked at below, so that
        // step sees the table after the delete and is not part of its transaction.
        Postings::Scope work(db);
        if (work.readOnly())
            return out;
        const Source now = stored(db, number, true);
        if (auto refused = guard(Command::Delete, now)) {
            out.refused = refused;
            work.rollback();
            return out;
        }
        // The person is known only from the ledger line, and the income only from the dara row, so
        // both are read before the deletes.
        out.person = personOf(db, number);
        income = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(hasel, 0) FROM dara WHERE code = ?"), {number}).toInt();
        QString error;
        // Both deletes stand or fall together: if either fails the rollback restores the ledger
        // lines and the entry.
        if (!SqlRun::exec(db, QStringLiteral("DELETE FROM kol WHERE va = 'e' AND n_sanad = ?"), {number}, &error)
            || !SqlRun::exec(db, QStringLiteral("DELETE FROM dara WHERE code = ?"), {number}, &error)) {
            out.error = error;
            work.rollback();
            return out;
        }
        if (!TdataAudit::DaysEventOn(db, 19, number)) {
            out.error = QStringLiteral("ثبت رویداد انجام نشد");
            work.rollback();
            return out;
        }
        work.touch(QStringLiteral("e"), 0);
        work.touch(QStringLiteral("e"), income);
        work.touch(QStringLiteral("s"), 1);
        // As in save, a false return with the data already committed is not treated as a failure,
        // and the numbering step still runs.
        if (!work.commit(&error) && !work.committed()) {
            out.error = error;
            return out;
        }
    }
    // The numbering starts again at 1 only once the table is empty.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM dara LIMIT 1")).isValid())
        Identity::moveBackToMaximum(db, QStringLiteral("dara"), QStringLiteral("code"));
    return out;
}

}
