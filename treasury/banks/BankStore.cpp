/*
 * Loads, validates, saves and deletes bank rows together with what hangs on them: the opening
 * posting, the audit entries and a detail account in taf. Bank and account point at each other,
 * bank.codtaf to taf.code and taf.cota to bank.code with va 2, and save keeps both ends matching.
 * check and deleteRefusal only read, and return the first refusal they find. save does not call
 * check, so a caller runs it beforehand, while remove repeats deleteRefusal under a row lock. In
 * the returned structs ok is set only after the commit succeeded.
 */
#include "treasury/banks/BankStore.h"
#include "core/db/OwnedDetailAccount.h"

#include "core/db/Identity.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "treasury/banks/TreasuryPostings.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A null value reads as 0, so callers cannot tell it from a stored 0.
int intOf(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    return SqlRun::scalar(db, sql, binds).toInt();
}

// Rebuilt on each save so that the account's title follows a changed name or number: name Main
// with num_h 123 gives "Main 123".
QString detailTitle(const BankEntry &e)
{
    return e.name + QLatin1Char(' ') + e.num_h;
}

// A detail account that voucher lines use is detached from banks (va 0); any other goes.
bool dropOrDetach(QSqlDatabase db, const QString &where, const QVariantList &binds, QString *error)
{
    // The condition is pasted into both statements, so it must be fixed text using the alias t,
    // with its values in binds. Detaching runs first, and a failure there skips the delete.
    return SqlRun::exec(db, QStringLiteral("UPDATE taf t SET va = 0 WHERE ") + where
                                + QStringLiteral(" AND EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code)"), binds, error)
           && SqlRun::exec(db, QStringLiteral("DELETE FROM taf t WHERE ") + where
                                   + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code)"), binds, error);
}

}

QString BankStore::duplicateMessage()
{
    return QStringLiteral("کاربر گرامي بانک با اين اطلاعات موجود ميباشد");
}

QString BankStore::groupChangeMessage()
{
    return QStringLiteral("تفصيلي مربوط به اين بانک داراي گردش حسابداري مي باشد ، امکان تغيير گروه تفصيلي آن وجود ندارد");
}

std::optional<BankEntry> BankStore::load(QSqlDatabase db, int code)
{
    QSqlQuery q(db);
    // Makes numeric columns arrive as text instead of doubles, so large amounts keep all their
    // digits. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The left joins keep a bank loadable without a detail or moe row. The taf row must also point
    // back through cota and va 2, so an account detached with va 0 gives a null detail_group,
    // which reads as 0 and makes check ask for a group.
    if (!SqlRun::exec(q, QStringLiteral("SELECT b.*, t.codgtaf AS detail_group, m.como AS moe_number, m.sharh AS moe_title "
                                        "FROM bank b LEFT JOIN taf t ON t.code = b.codtaf AND t.cota = b.code AND t.va = 2 "
                                        "LEFT JOIN moe m ON m.code = b.moe WHERE b.code = ?"),
                      {code})
        || !q.next())
        return std::nullopt;
    // Looks columns up by name, which is why the sharh of moe is selected as moe_title: bank has a
    // sharh of its own.
    const auto text = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
    BankEntry e;
    e.code = code;
    e.name = text("name");
    e.shobe = text("shobe");
    e.num_h = text("num_h");
    e.sharh = text("sharh");
    e.tel1 = text("tel1");
    e.tel2 = text("tel2");
    e.n_sa = text("n_sa");
    e.noehesab = text("noehesab");
    e.dateaval = text("dateaval");
    e.bankAddress = text("bankaddress");
    e.shobeCode = text("shobecode");
    e.kardNumber = text("kardnumber");
    e.shabaNumber = text("shabanumber");
    e.mog_f = SqlValues::moneyOrZero(q.value(QStringLiteral("mog_f")));
    e.mog_n = SqlValues::moneyOrZero(q.value(QStringLiteral("mog_n")));
    e.moe = q.value(QStringLiteral("moe")).toInt();
    e.moeNumber = q.value(QStringLiteral("moe_number")).isNull() ? QString() : text("moe_number");
    e.moeTitle = text("moe_title");
    e.detailGroup = q.value(QStringLiteral("detail_group")).toInt();
    // Only a stored 1 means closed; null and other numbers read as open.
    e.closeAccount = q.value(QStringLiteral("closeaccount")).toInt() == 1;
    return e;
}

QString BankStore::voucherOf(QSqlDatabase db, int code)
{
    // Null and 0 both end as empty text, which deleteRefusal takes as not vouchered; 57 gives
    // "57".
    const int n = intOf(db, QStringLiteral("SELECT coalesce(numsanad, 0) FROM bank WHERE code = ?"), {code});
    return n == 0 ? QString() : QString::number(n);
}

bool BankStore::detailHasVoucherLines(QSqlDatabase db, int detailAccount)
{
    // 0 stands for no detail account, so the query is skipped.
    return detailAccount != 0 && OwnedDetailAccount::usedInVouchers(db, detailAccount);
}

// Stops at the first failing test, so the order decides which message and field come back.
// Trimming serves the tests only; the entry keeps its spaces.
std::optional<BankRefusal> BankStore::check(QSqlDatabase db, const BankEntry &e)
{
    if (e.name.trimmed().isEmpty())
        return BankRefusal{QStringLiteral("نام بانك وارد نشده است"), QStringLiteral("name")};
    if (e.shobe.trimmed().isEmpty())
        return BankRefusal{QStringLiteral("نام شعبه وارد نشده است"), QStringLiteral("shobe")};
    // The code alone is not enough. A bank whose moe row is gone loads with its code but with
    // empty number and title, and is refused here.
    if (e.moe == 0 || e.moeNumber.trimmed().isEmpty() || e.moeNumber.trimmed() == QLatin1String("0")
        || e.moeTitle.trimmed().isEmpty())
        return BankRefusal{QStringLiteral("حساب معين وارد نشده است"), QStringLiteral("moe")};
    if (e.n_sa.trimmed().isEmpty())
        return BankRefusal{QStringLiteral("نام صاحب حساب وارد نشده است"), QStringLiteral("n_sa")};
    if (e.num_h.trimmed().isEmpty())
        return BankRefusal{QStringLiteral("شماره حساب وارد نشده است"), QStringLiteral("num_h")};
    // Leaving out the entry's own code keeps an unchanged edit from being its own duplicate. All
    // four fields must match, so the same account number at another shobe passes, and a stored
    // null noehesab compares as empty text.
    if (SqlRun::scalar(db,
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM bank WHERE code <> ? AND name = ? AND shobe = ? "
                                      "AND num_h = ? AND coalesce(noehesab, '') = ?)"),
                       {e.code, e.name, e.shobe, e.num_h, e.noehesab})
            .toBool())
        return BankRefusal{duplicateMessage(), QStringLiteral("name"), mtError};
    if (e.detailGroup == 0)
        return BankRefusal{QStringLiteral("کاربر گرامي گروه تفصيلي را وارد کنيد"), QStringLiteral("detailGroup")};
    // Moving a detail account that voucher lines use to another group would leave them on nothing.
    if (e.code != 0
        && SqlRun::scalar(db,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM bank b JOIN taf t ON t.code = b.codtaf "
                                         "WHERE b.code = ? AND t.codgtaf IS DISTINCT FROM ? "
                                         "AND EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code))"),
                          {e.code, e.detailGroup})
               .toBool())
        return BankRefusal{groupChangeMessage(), QStringLiteral("detailGroup"), mtError};
    // A group change gets this far only while no mo line uses the account: moving from group 4 to
    // 6 is refused once mo holds its code, otherwise save replaces the account.
    return std::nullopt;
}

// The steps share the outer transaction t, so a return before t.commit() leaves them uncommitted.
// Only the link block near the end may fail without ending the save.
BankSaved BankStore::save(QSqlDatabase db, const BankEntry &e, Money loadedOpening)
{
    BankSaved s;
    Transaction t(db);
    if (!t.began()) {
        s.error = QStringLiteral("ثبت اطلاعات انجام نشد");
        return s;
    }
    // The order must match both the INSERT column list and the UPDATE SET list, including mog_n
    // before mog_f and shabanumber before kardnumber. The insert binds these 17 values and the
    // update appends the code as the 18th.
    const QVariantList columns{e.name, e.shobe, e.num_h, SqlValues::bind(e.mog_n), SqlValues::bind(e.mog_f), e.sharh,
                               e.tel1, e.tel2, e.n_sa, e.noehesab, e.dateaval, e.moe, e.bankAddress.trimmed(),
                               e.shobeCode.trimmed(), e.shabaNumber.trimmed(), e.kardNumber.trimmed(),
                               e.closeAccount ? 1 : 0};
    QSqlQuery q(db);
    QString error;
    bool ok;
    if (e.code == 0) {
        ok = SqlRun::exec(q, QStringLiteral("INSERT INTO bank (name, shobe, num_h, mog_n, mog_f, sharh, tel1, tel2, n_sa, "
                                            "noehesab, dateaval, moe, bankaddress, shobecode, shabanumber, kardnumber, "
                                            "closeaccount) VALUES (?, ?, ?, ?::numeric, ?::numeric, ?, ?, ?, ?, ?, ?, ?, ?, "
                                            "?, ?, ?, ?) RETURNING code, coalesce(codtaf, 0)"),
                          columns, &error);
    } else {
        QVariantList binds = columns;
        binds << e.code;
        ok = SqlRun::exec(q, QStringLiteral("UPDATE bank SET name = ?, shobe = ?, num_h = ?, mog_n = ?::numeric, "
                                            "mog_f = ?::numeric, sharh = ?, tel1 = ?, tel2 = ?, n_sa = ?, noehesab = ?, "
                                            "dateaval = ?, moe = ?, bankaddress = ?, shobecode = ?, shabanumber = ?, "
                                            "kardnumber = ?, closeaccount = ? WHERE code = ? "
                                            "RETURNING code, coalesce(codtaf, 0)"),
                          binds, &error);
    }
    // An UPDATE on a code that no longer exists succeeds but returns no row, so q.next() is what
    // detects it. error is empty in that case and the fixed message is used.
    if (!ok || !q.next()) {
        s.error = error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error;
        return s;
    }
    // Both statements return the code and codtaf, so new and edited banks share the steps that
    // follow.
    s.code = q.value(0).toInt();
    int codtaf = q.value(1).toInt();

    // A changed opening balance is logged on top of the edit: loaded with 1000 and saved with 1500
    // writes 85 and 314, while an unchanged one writes 85 alone.
    ok = e.code == 0 ? TdataAudit::DaysEventOn(db, 84, s.code)
                     : TdataAudit::DaysEventOn(db, 85, s.code)
                           && (e.mog_f == loadedOpening || TdataAudit::DaysEventOn(db, 314, s.code));
    if (ok) {
        // This scope opens inside t. Its own commit has to succeed for the save to go on, yet the
        // opening rows still depend on t.commit() at the end.
        Postings::Scope work(db);
        work.touch(QStringLiteral("d"), s.code);
        ok = TreasuryPostings::written(TreasuryPostings::bankOpening(work, s.code, e.mog_f, e.dateaval), &error)
             && work.commit(&error);
    }
    if (!ok) {
        s.error = error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error;
        return s;
    }

    // The detail account (va 2, cota = the bank's code).
    const QString title = detailTitle(e);
    // Sets codtaf as part of its condition and reuses q, so the values of the bank row must be
    // read before it runs. A code that is not above 0 counts as failure.
    const auto insertDetail = [&]() {
        return SqlRun::exec(q, QStringLiteral("INSERT INTO taf (va, cota, sharh, codgtaf) VALUES (2, ?, ?, ?) RETURNING code"),
                            {s.code, title, e.detailGroup}, &error)
               && q.next() && (codtaf = q.value(0).toInt()) > 0;
    };
    if (codtaf == 0) {
        ok = insertDetail();
        s.KodEdit = 1;
    } else {
        // Asks whether the linked account still belongs to this bank and group. For bank 7 with
        // account 30 in group 4, saving group 4 gives 1 and account 30 is only updated; saving
        // group 6 gives 0 and it is replaced.
        const int same = intOf(db, QStringLiteral("SELECT count(*) FROM taf WHERE code = ? AND codgtaf = ? AND cota = ?"),
                               {codtaf, e.detailGroup, s.code});
        if (same > 1) {
            s.error = QStringLiteral("کد تفصيلي انتخاب شده تکراري مي باشد");
            return s;
        }
        if (same == 1) {
            ok = SqlRun::exec(db, QStringLiteral("UPDATE taf SET va = 2, sharh = ?, codgtaf = ? WHERE code = ?"),
                              {title, e.detailGroup, codtaf}, &error);
        } else {
            // The bank's former accounts are deleted, or kept with va 0 when mo uses them, before
            // insertDetail puts the new code in codtaf. Doing it the other way round would catch
            // the new account as well.
            ok = dropOrDetach(db, QStringLiteral("t.va = 2 AND t.cota = ?"), {s.code}, &error) && insertDetail();
        }
        // Also covers an account that was replaced, since the bank already had a codtaf.
        s.KodEdit = 2;
    }
    // Closes the circle: taf holds the bank's code in cota, and the bank now gets the account's
    // code, which did not exist yet when a new bank was inserted.
    ok = ok && SqlRun::exec(db, QStringLiteral("UPDATE bank SET codtaf = ? WHERE code = ?"), {codtaf, s.code}, &error);
    if (!ok) {
        s.error = error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error;
        return s;
    }
    s.codtaf = codtaf;
    // Bank 7 named Main with num_h 123 gives "7_Main 123".
    s.StrEdit = QString::number(s.code) + QLatin1Char('_') + title;

    // The subsidiary link: a failure is told, and the save goes on without it.
    {
        // The link has an inner transaction because PostgreSQL rejects further statements after an
        // error until a rollback. Undoing just this part keeps the bank and its account, and t can
        // still commit.
        Transaction link(db);
        const QVariant r = SqlRun::scalar(db, QStringLiteral("SELECT sabt_codemoin_in_nbank(3, ?, 1)"), {e.moe});
        // An invalid result and a nonzero return are both treated as failure; 0 is the success
        // value.
        if (!r.isValid() || r.toInt() != 0) {
            link.rollback();
            s.notices << QStringLiteral("ثبت رابطه بين دفتر معين و تفصيلي ثبت نشد ");
        } else {
            link.commit();
        }
    }
    // Without this commit nothing is saved, so a notice about the link would mislead and gives way
    // to the error. code and codtaf may already be filled at this point, so callers test ok first.
    if (!t.commit()) {
        s.error = QStringLiteral("ثبت اطلاعات انجام نشد");
        s.notices.clear();
        return s;
    }
    s.ok = true;
    return s;
}

std::optional<BankRefusal> BankStore::deleteRefusal(QSqlDatabase db, int code)
{
    const QString voucher = voucherOf(db, code);
    // This refusal carries just the number and leaves message empty, so a caller has to look at
    // voucher as well as message.
    if (!voucher.isEmpty())
        return BankRefusal{.voucher = voucher};
    const QString bankRows = PartyPostings::letterTest(QStringLiteral("noa"), PartyPostings::noa::Bank, PartyPostings::Match::Exact);
    // Runs ahead of the general movement test, which would also catch these rows, so that a bank
    // with paid cheques gets the more specific message.
    if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kol WHERE %1 AND codkol = ? AND %2 "
                                          "AND n_sanad = 0 AND cod_n IN (SELECT code FROM chek_p))")
                               .arg(bankRows, PartyPostings::letterTest(QStringLiteral("va"), PartyPostings::va::PaidChequeToBank,
                                                                        PartyPostings::Match::Exact)),
                       {code})
            .toBool())
        return BankRefusal{QStringLiteral("اين بانک داراي چک پرداختي مي باشد و شما نمي توانيد آن را حذف کنيد")};
    // An opening row does not count as movement while its n_sanad is 0 or null, because remove
    // deals with it: a bank with just that row can go, but the same row with n_sanad 12 blocks the
    // delete.
    if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kol WHERE %1 AND codkol = ? "
                                          "AND NOT (%2 AND coalesce(n_sanad, 0) = 0))")
                               .arg(bankRows, PartyPostings::letterTest(QStringLiteral("va"), PartyPostings::va::Opening,
                                                                        PartyPostings::Match::Exact)),
                       {code})
            .toBool())
        return BankRefusal{QStringLiteral("اين بانک داراي گردش مي باشد و شما نمي توانيد آن را حذف کنيد")};
    // Asked separately because the kol tests above do not look at chekband.
    if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM chekband WHERE bankcode = ?)"), {code}).toBool())
        return BankRefusal{QStringLiteral("کاربر گرامي اين بانک داراي دسته چک ميباشد و شما نمي توانيد آن را حذف کنيد")};
    return std::nullopt;
}

// Ends in one of three ways: ok with perhaps a notice, a refusal with error left empty, or an
// error. A caller that looks only at error would miss the refusal.
BankRemoved BankStore::remove(QSqlDatabase db, int code)
{
    BankRemoved r;
    QString error;
    {
        // Lives in a block of its own, so the transaction object is gone before the counter is
        // moved below.
        Transaction t(db);
        bool ok = t.began();
        // The row locked first, then the refusals again: another workstation may have posted to
        // the bank since the list checked, and the code goes to the next bank after the delete.
        const QVariant detailOf = ok ? SqlRun::scalar(db, QStringLiteral("SELECT coalesce(codtaf, 0) FROM bank WHERE code = ? FOR UPDATE"),
                                                      {code})
                                     : QVariant();
        // coalesce already turns a null codtaf into 0, so an invalid or null result means there
        // was no row or the query failed, and the remaining steps are skipped.
        ok = ok && detailOf.isValid() && !detailOf.isNull();
        if (ok) {
            r.refusal = deleteRefusal(db, code);
            if (r.refusal)
                return r;
        }
        const int detail = detailOf.toInt();
        if (ok) {
            Postings::Scope work(db);
            // The opening goes through the same function as in save, with a zero amount and no
            // date. It runs inside the delete's transaction, so it takes effect only if the whole
            // delete does.
            ok = TreasuryPostings::written(TreasuryPostings::bankOpening(work, code, Money{}, {}), &error)
                 && work.commit(&error);
        }
        ok = ok
                  && TdataAudit::DaysEventOn(db, 86, code)
                  && SqlRun::exec(db, QStringLiteral("DELETE FROM bank WHERE code = ?"), {code}, &error);
        // The detail account: kept and detached from banks while detail-2 accounts or voucher
        // lines use it, so a later bank with this code gets an account of its own.
        if (ok && detail != 0) {
            const ServiceOutcome released = OwnedDetailAccount::release(db, detail, QStringLiteral("حساب ذکر شده ") + QLatin1Char('\r'),
                                                                        QStringLiteral(" حساب تفصيلي دوم ميباشد و امكان حذف آن نيست "));
            ok = released.ok;
            // The same text serves two ends: it explains a kept account when the release
            // succeeded, and becomes the error when it failed. Only the first notice is passed on.
            if (!released.notices.isEmpty())
                (ok ? r.notice : error) = released.notices.first().text;
        }
        // The account's release is not kept when the delete fails, so its notice is cleared and
        // only the error is told.
        if (!ok || !t.commit()) {
            r.notice.clear();
            r.error = error.isEmpty() ? QStringLiteral("حذف اطلاعات انجام نشد") : error;
            return r;
        }
    }
    // Reached only after a committed delete. With banks 1, 2 and 5, deleting 5 moves the counter
    // back to 2 and the next bank gets 3, which is why no rows may be left under the old code.
    Identity::moveBackToMaximum(db, QStringLiteral("bank"), QStringLiteral("code"));
    r.ok = true;
    return r;
}
