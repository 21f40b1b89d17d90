// The payment voucher's save (its checks in order, then one transaction), its opening and leaving.
#include "treasury/paid/vouchers/par_s.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/db/LookupServices.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/paid/vouchers/PaymentBalance.h"
#include "treasury/paid/vouchers/pard.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Only a blank or a single "0" counts as not given. "00" or "0.0" does not match and passes as a
// value.
bool parIsZero(const QString &t) { return t.trimmed().isEmpty() || t.trimmed() == QStringLiteral("0"); }

// The null keeps its int type, so the parameter is bound as NULL and cannot be mistaken for the
// number 0.
QVariant parNullInt() { return QVariant(QMetaType(QMetaType::Int)); }
// Codes count from 1 up: 12 is bound as 12, while 0 and negative values become NULL. Callers lean
// on this by passing toInt() results straight in, since blank text gives 0.
QVariant parPositive(qint64 v) { return v > 0 ? QVariant(qint64(v)) : parNullInt(); }
QVariant parPositiveMoney(Money m) { return (!m.isZero() && !m.isNegative()) ? SqlValues::bind(m) : QVariant(QMetaType(QMetaType::QString)); }
// Same rule as parPositiveMoney, but the amount goes through its text into a double, for the
// parameters that are bound as floating point.
QVariant parPositiveDouble(Money m)
{
    return (!m.isZero() && !m.isNegative()) ? QVariant(m.toString().toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

}

// Runs the checks in a fixed order and stops at the first that fails. Error carries the outcome:
// askToSave reads it after the call to learn whether the voucher was stored. fromUser adds the
// cash box check, which a call without it goes past.
void Tpar_s::BitBtn2Click(bool fromUser)
{
    if (session().FiscalYearReadOnly)
        return;
    // 1.
    Error = false;
    // The exit handlers are called by hand because F2 comes here straight from FormKeyDown, so the
    // field being edited may not have been left yet.
    cod_nExit();
    if (ParTYP_cmb == 1)
        Edit1Exit();
    // Error was cleared just above, so a true value here was raised during these exits and ends
    // the save before anything else is looked at.
    if (Error)
        return;
    // 3.
    if (Dolar_Gey_EDT.trimmed().isEmpty())
        Dolar_Gey_EDT = QStringLiteral("0");
    if (ArzToRial.trimmed().isEmpty())
        ArzToRial = QStringLiteral("0");
    // 4.
    const Money cash = amountOf(mab);
    // The date is tested here only while the cursor is still in its field and cash is paid from
    // the cash box (ParTYP_cmb 0). A bad date stops the save.
    if (ParTYP_cmb == 0 && !cash.isZero() && focused == QStringLiteral("edit_date1")
        && !TDateChecks::test_date(edit_date1, 1, true)) {
        Error = true;
        return;
    }
    // 5. Every interactive save checks the cash box.
    mabExit();
    if (ParTYP_cmb == 0 && fromUser && !isSandogheCanStore(CofferTaf2, -2, amountOf(mab))) {
        Error = true;
        return;
    }
    // 6 to 13.
    Edit1Exit();
    // Raised in advance: from here on a bare return already means a failed save, and only the last
    // lines of this method lower the flag again.
    Error = true;
    if (parIsZero(cod_n))
        return void(stop(QStringLiteral("نام دريافت كننده را مشخص نكرده ايد"), 0, QStringLiteral("cod_n")));
    if (babat.trimmed().isEmpty())
        return void(stop(QStringLiteral("سند پرداخت بابت چه چيزي است"), 1, QStringLiteral("babat")));
    // gam_mab has to come before gamp is read, because the total taken from it decides below
    // whether there is anything to pay and is used again for the cost centre's ceiling.
    gam_mab();
    const Money total = amountOf(gamp);
    if (total.isZero() || total.isNegative())
        return void(stop(QStringLiteral("چك يا مبلغي ثبت نشده است"), 0, QStringLiteral("mab")));
    if (shown(QStringLiteral("Arz_CMB")) && CheckBox1 && Arz_CMB.trimmed().isEmpty())
        return void(stop(QStringLiteral("واحد ارزي را مشخص کنيد"), 0, QStringLiteral("Arz_CMB")));
    // Edit1 changes its meaning with ParTYP_cmb: with 1 it holds the account that pays, with 2 the
    // bank. Hence two checks of the same field with different messages.
    if (ParTYP_cmb == 1 && parIsZero(Edit1))
        return void(stop(QStringLiteral("نام پرداخت كننده مشخص نشده است"), 0, QStringLiteral("Edit1")));
    if (ParTYP_cmb == 2 && parIsZero(Edit1))
        return void(stop(QStringLiteral("نام بانک مشخص نشده است"), 0, QStringLiteral("Edit1")));
    // Only a negative idmoein counts as not chosen; 0 passes. The cursor is sent to edtMoein only
    // while its panel is shown.
    if (cbdaryaft == 0 && idmoein < 0)
        return void(stop(QStringLiteral("کد معين را انتخاب نکرده ايد"), 1,
                         shown(QStringLiteral("pnl_hesabdari")) ? QStringLiteral("edtMoein") : QString()));
    if (!amountOf(mab).isZero() && !amountOf(mab).isNegative()) {
        // saving_ is raised just around this call, so that code run by the cash box exit can tell
        // a save from an ordinary leaving of the field.
        saving_ = true;
        Coffer_edtExit();
        saving_ = false;
        // err reads the opposite way to Error: false means the cash box was refused. Error is
        // still true at this point, so the plain return reports the failure.
        if (!err)
            return;
        if (shown(QStringLiteral("Coffer_edt")) && settingOn(407) && settingOn(408) && CofferTaf2 == 0
            && Coffer_edt.trimmed().isEmpty())
            return void(stop(QStringLiteral("کد صندوق را وارد نکرده ايد"), 0, QStringLiteral("Coffer_edt")));
    }
    if (settingOn(409) && settingOn(369) && shown(QStringLiteral("etaf2")) && etaf2.trimmed().isEmpty())
        return void(stop(QStringLiteral("کد تفصيلي را وارد نکرده ايد"), 0, QStringLiteral("etaf2")));
    QSqlDatabase db = connection();
    // 14.
    const QVariant twice = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pg_temp.") + workTable()
                                                  + QStringLiteral(" GROUP BY codechorhav, codebank HAVING count(*) > 1 LIMIT 1"));
    // A repeat is the same codechorhav with the same codebank; one number at two banks is
    // accepted. The lines sit in pg_temp, which belongs to one database session, so this query
    // must use the connection that filled the table.
    if (twice.isValid())
        return void(stop(QStringLiteral("کاربر گرامي در ليست،شماره چک تکراري وجود دارد"), 1));
    // 15.
    if (session().UseNewChequeModel && (!ValidateIssuedChequesClass(voucherNumber()) || !ValidateSpentChequesClass(voucherNumber())))
        return;
    // 16.
    if (shown(QStringLiteral("Num_edt"))) {
        // Blank or non-numeric text becomes 0 and is treated as no second number: refused when
        // setting 465 is on, otherwise let through.
        const int second = Num_edt.trimmed().toInt();
        if (second == 0 && settingOn(465))
            return void(stop(QStringLiteral("کاربر گرامي! شماره دوم وارد نشده است "), 0, QStringLiteral("Num_edt")));
        if (second > 0 && settingOn(466)) {
            // The voucher's own code is left out, so saving it again with an unchanged second
            // number does not collide with itself.
            const QVariant other = SqlRun::scalar(db, QStringLiteral("SELECT code FROM par WHERE num = ? AND code <> ? ORDER BY code LIMIT 1"),
                                                  {second, voucherNumber()});
            if (other.isValid()) {
                // With setting 467 a number already in use is refused outright. Without it the
                // user is asked, and any answer but 1 leaves the method with Error still true.
                if (settingOn(467))
                    return void(stop(QStringLiteral("کاربر گرامي! شماره وارد شده در سند پرداخت ") + other.toString()
                                         + QStringLiteral(" ثبت شده است "),
                                     1, QStringLiteral("Num_edt")));
                if (ask(QStringLiteral("کاربر گرامي! شماره وارد شده در سند پرداختي ثبت شده است. آيا تمايل به ثبت داريد؟"), 3, 2) != 1)
                    return;
            }
        }
    }
    // 17.
    if (session().SoftwareType == 52 && voucherNumber() > 0) {
        const QVariant fee = SqlRun::scalar(
            db, QStringLiteral("SELECT id FROM bimekarmozd WHERE iddaramad > 0 AND idsanad = ? ORDER BY id LIMIT 1"), {voucherNumber()});
        if (fee.isValid())
            return void(stop(QStringLiteral(" اين سند در کارمزد بيمه شماره") + fee.toString()
                                 + QStringLiteral(" ثبت شده است ،امکان اصلاح وجود ندارد"),
                             0));
    }
    // 18.
    TAccountServices::hesab_sandog();
    // Both recalculations stand before the bank checks, which compare against the stored
    // bank.mog_n.
    TAccountServices::hesab_kol_bank();
    // Permission 1294 turns on the check of transfers for every source of payment. 1295 works only
    // when a bank pays (ParTYP_cmb 2), and then adds the check of the cash amount as well.
    const bool bankFlag = Permissions::allowed(1294) || (Permissions::allowed(1295) && ParTYP_cmb == 2);
    if (bankFlag) {
        if (Permissions::allowed(1295) && ParTYP_cmb == 2) {
            const Money balance = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT mog_n FROM bank WHERE code = ?"),
                                                                        {Edit1.trimmed().toInt()}));
            if (amountOf(mab) > balance)
                return void(stop(QStringLiteral("موجودي بانک") + PaymentBalance::grouped(balance.toString())
                                     + QStringLiteral(" است ، مبلغ پرداخت نقدي بيشتر از بانک است"),
                                 1));
        }
        // Transfer lines are summed per bank, since several small ones can together exceed the
        // balance. The LEFT JOIN keeps a line whose bank is not found and gives it a balance of 0,
        // so a positive sum there is refused.
        QSqlQuery q(db);
        if (SqlRun::exec(q, QStringLiteral("SELECT t.codebank, sum(t.price), COALESCE(max(b.mog_n), 0) FROM pg_temp.") + workTable()
                                + QStringLiteral(" t LEFT JOIN bank b ON b.code = t.codebank WHERE t.noesanad = 'حواله' AND t.noa = 'd' "
                                                 "GROUP BY t.codebank ORDER BY t.codebank"))) {
            while (q.next()) {
                Money sum = SqlValues::moneyOrZero(q.value(1));
                const Money balance = SqlValues::moneyOrZero(q.value(2));
                // Cash drawn from the same bank counts along with its transfers. With a balance of
                // 1000, cash of 400 and transfers of 700 each fit alone, but the sum is 1100 and
                // the save stops.
                if (ParTYP_cmb == 2 && q.value(0).toInt() == Edit1.trimmed().toInt())
                    sum += amountOf(mab);
                if (sum > balance)
                    return void(stop(QStringLiteral("موجودي بانک") + PaymentBalance::grouped(balance.toString())
                                         + QStringLiteral(" است ، مبلغ حواله پرداختي بيشتر از موجودي بانک است"),
                                     1));
            }
        }
    }
    // 19.
    for (const char *b : {"BitBtn5", "BitBtn6"})
        setEnabled(QString::fromLatin1(b), true);
    CalcTotalCost();
    // The cost centre is compulsory only when setting 301 is "1" and 302 is "0". WriteVoucher
    // looks at 301 alone, so an optional centre is still stored when given.
    if (setting(301) == QStringLiteral("1") && setting(302) == QStringLiteral("0")) {
        if (parIsZero(MarkazHazineCode_EDT))
            return void(stop(QStringLiteral("کد مرکز هزينه را وارد نکرده ايد"), 0, QStringLiteral("MarkazHazineCode_EDT")));
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT code, mablagh FROM markazhazine WHERE codemarkazhaz = ? ORDER BY code LIMIT 1"),
                          {MarkazHazineCode_EDT.trimmed()})
            || !q.next()) {
            // An unknown code is wiped together with its name, so that the form does not go on
            // showing a centre that does not exist.
            MarkazHazineCode_EDT.clear();
            NameMarkazH_LAB.clear();
            return void(stop(QStringLiteral("مرکز هزينه اي با اين کد وجود ندارد"), 1, QStringLiteral("MarkazHazineCode_EDT")));
        }
        codemarkazH = q.value(0).toInt();
        SaghfMablagh = SqlValues::moneyOrZero(q.value(1));
        if (setting(303) == QStringLiteral("1")) {
            // par.cod_name holds payees with cbdaryaft 1 as negative numbers, so payee 25 is
            // looked up as -25. The sign must match the one WriteVoucher sends.
            const int payee = cbdaryaft == 1 ? -cod_n.trimmed().toInt() : cod_n.trimmed().toInt();
            const Money others = SqlValues::moneyOrZero(SqlRun::scalar(
                db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM par WHERE cod_name = ? AND markazhazinecode = ?"),
                {payee, MarkazHazineCode_EDT.trimmed().toInt()}));
            if ((SaghfMablagh - amountOf(Total2_LBL)).isNegative() || others + total > SaghfMablagh)
                return void(stop(QStringLiteral("جمع مبالغ پرداختي از سقف اعتبار مرکز بيشتر مي باشد  "), 1));
        }
    }
    // 20. The credit of the payee: the part paid by cheques against his limits.
    if (Permissions::allowed(1250) && cbdaryaft == 0) {
        // Everything except transfers counts as the cheque part of the payment.
        const Money cheques = SqlValues::moneyOrZero(SqlRun::scalar(
            db, QStringLiteral("SELECT COALESCE(sum(price), 0) FROM pg_temp.") + workTable() + QStringLiteral(" WHERE noesanad <> 'حواله'")));
        const Money after = amountOf(mand);
        // The balance is handed over in two parts. With mand at 900 and cheques of 300, chekEtebar
        // receives 300 and 600. A refusal returns with Error still true.
        if (!TAccountServices::chekEtebar(cod_n.trimmed(), QString::number(voucherNumber()), cheques, after - cheques,
                                        QString::number(objTaf2), {}, BalanceState))
            return;
    }
    // 21, 22. The links' questions first: the save then writes everything or nothing.
    askLinkQuestions();
    // WriteVoucher has rolled back whenever it returns false, so nothing needs undoing here and
    // the form stays open with its data.
    if (!WriteVoucher())
        return;
    // The only place after the checks where Error is lowered. test_save then tells askToSave that
    // there is nothing left to ask about.
    Error = false;
    test_save = true;
    emit finished(1);
}

// Stores the voucher, its cheque receipts, its links, the caller's own updates and the log entry
// in one transaction. Each failing step goes through fail, which undoes them all. Fields, cached
// balances and the list are touched only after the commit.
bool Tpar_s::WriteVoucher()
{
    QSqlDatabase db = connection();
    const bool isNew = voucherNumber() == 0;
    // One flag governs the foreign amount, the unit and the rate, so these are sent together or
    // not at all. A ticked box that is hidden does not count.
    const bool currency = CheckBox1 && shown(QStringLiteral("CheckBox1")) && session().SoftwareType != 5 && session().SoftwareType != 6;
    const Money cash = amountOf(mab);
    const Money foreign = amountOf(Dolar_Gey_EDT);
    const Money rate = amountOf(ArzToRial);
    const int payee = cod_n.trimmed().toInt();
    // For these callers the source document's number and kind are passed on. Other vouchers get 0
    // and "a". Tpard sets -100 when it opens a voucher that is tied to its source.
    const bool linked = ParCallerKind == -100 || ParCallerKind == -17 || ParCallerKind == -19;
    QString x1, x2;
    // The two descriptions are built only when there is a cash part. x1 starts with the name in
    // n_dar, x2 holds the purpose alone, and both get the same currency tail.
    if (!parIsZero(mab)) {
        x1 = n_dar + QStringLiteral(" ") + babat;
        x2 = babat;
        if (currency) {
            const QString tail = QStringLiteral("-") + foreign.toString() + Arz_CMB + QStringLiteral("-") + QStringLiteral(" في ")
                                 + Arz_CMB + rate.toString();
            x1 += tail;
            x2 += tail;
        }
    }
    // A name that is not found gives an invalid value, whose toInt() is 0, and parPositive turns
    // that into NULL below.
    const QVariant currencyId = SqlRun::scalar(db, QStringLiteral("SELECT id FROM definearz WHERE namearz = ? ORDER BY id LIMIT 1"),
                                               {Arz_CMB.trimmed()});
    // The values are matched by position to the parameters of savesanadpardakht, so an entry
    // added, removed or moved here needs the same change in the database function. A new voucher
    // is sent as -1, and a payee with cbdaryaft 1 is negated.
    const QVariantList binds{
        isNew ? -1 : voucherNumber(),
        cbdaryaft == 1 ? -payee : payee,
        edit_date1,
        babat,
        parPositive(Num_edt.trimmed().toInt()),
        currency ? parPositiveDouble(foreign) : QVariant(QMetaType(QMetaType::Double)),
        objTaf2,
        SqlValues::bind(cash),
        idmoein,
        CurrentUserCode,
        linked ? ParSourceNumber : 0,
        linked ? ParSourceKind : QStringLiteral("a"),
        setting(301) == QStringLiteral("1") ? parPositive(MarkazHazineCode_EDT.trimmed().toInt()) : parNullInt(),
        currency ? parPositive(currencyId.toInt()) : parNullInt(),
        currency && !rate.isZero() && !rate.isNegative() ? QVariant(rate.toString()) : QVariant(QMetaType(QMetaType::QString)),
        ch1 ? 1 : 0,
        n_dar,
        currency ? parPositiveDouble(foreign) : QVariant(QMetaType(QMetaType::Double)),
        x1,
        x2,
        ParTYP_cmb,
        parPositive(CofferTaf2),
        parPositive(objTaf2p),
        parPositive(Edit1.trimmed().toInt()),
        ParTYP_cmb == 2 && shown(QStringLiteral("karmozd_edt")) ? parPositiveMoney(amountOf(karmozd_edt))
                                                                 : QVariant(QMetaType(QMetaType::QString)),
        cbdaryaft,
    };
    // The placeholders are made from the size of the list, one for each value: three values would
    // give "?, ?, ?". The statement therefore cannot get out of step with binds.
    QString sql = QStringLiteral("SELECT returncode FROM savesanadpardakht(");
    for (int i = 0; i < binds.size(); ++i)
        sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
    sql += QStringLiteral(")");
    // The cheques as they were, for a rolled-back save: their ids and snapshots stay those of the
    // rows that are still stored.
    TCheckque_PardakhtiList kept;
    // A null entry is kept as null, so each copy stands at the same position as its original.
    for (const auto &c : Checkque_PardakhtiObjectList)
        kept.push_back(c ? c->clone() : nullptr);
    // The rollback comes before the message, so no row stays locked while the user reads it. The
    // kept list is moved out, so fail may run only once per save. An empty message shows nothing
    // here, for branches that report in another way.
    const auto fail = [&](Transaction &work, const QString &message) {
        work.rollback();
        Checkque_PardakhtiObjectList = std::move(kept);
        if (!message.isEmpty())
            tell(message, 1);
        Error = true;
        return false;
    };
    Transaction work(db);
    if (!work.began())
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت"));
    QSqlQuery q(db);
    QString error;
    if (!SqlRun::exec(q, sql, binds, &error) || !q.next()) {
        // The save's own refusals, raised under the rows' locks: an accounting voucher took the
        // voucher in meanwhile, or a received cheque on it is no longer in hand.
        const QString state = q.lastError().nativeErrorCode();
        if (state == QLatin1String("P0K03")) {
            // PostgreSQL refuses further statements in a transaction that has failed, so the
            // rollback must come before the voucher's numsanad can be read for the message.
            fail(work, {});
            const QVariant booked = SqlRun::scalar(db, QStringLiteral("SELECT numsanad FROM par WHERE code = ?"), {voucherNumber()});
            TLookupServices::CheckEditSanad(booked.toString(), QStringLiteral("سند حسابداري"));
            return false;
        }
        if (state == QLatin1String("P0K02"))
            return fail(work, ChequeDeposit::changedMessage());
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت. ") + error);
    }
    const int number = q.value(0).toInt();
    // The number has been taken out already; finish() gives up the result before further
    // statements run on this connection.
    q.finish();
    if (session().UseNewChequeModel) {
        if (!SaveIssuedChequeReceipt(number))
            return fail(work, {});
        if (!SaveSpentChequeReceipt(number))
            return fail(work, {});
    }
    // Runs inside the transaction and after the voucher, because the links need its final number,
    // which a new voucher gets only from the database function.
    if (!writeLinks(db, number, &error))
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت. ") + error);
    // The opener's own updates join the same transaction: if they fail, the voucher is undone too.
    if (callerUpdates && !callerUpdates(db, number, &error))
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت. ") + error);
    // Event 8 stands for a new voucher and 9 for a changed one. The entry is written before the
    // commit, so a voucher that is rolled back leaves none.
    if (!TdataAudit::DaysEventOn(db, isNew ? 8 : 9, number))
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت"));
    if (!work.commit())
        return fail(work, QStringLiteral("خطا در ثبت سند پرداخت"));
    // Set only after the commit. After a rollback the form must not carry a number that was never
    // stored, or the next try would look like a change to an existing voucher.
    Label1 = QString::number(number);
    if (session().UseNewChequeModel)
        classChequesSaved();
    par.Locate(db, number);
    // Cached balances after the commit.
    if (cbdaryaft == 0)
        TAccountServices::hesab_kol(payee);
    if (ParTYP_cmb == 1 && Edit1.trimmed().toInt() > 0)
        TAccountServices::hesab_kol(Edit1.trimmed().toInt());
    TAccountServices::hesab_sandog();
    TAccountServices::hesab_kol_bank();
    TAccountServices::hesab_kol_haz(1);
    // The list need not be open. When it is, it reads its rows again and moves to this voucher.
    if (pard)
        pard->editorSaved(number);
    return true;
}

// Fills the editor from a stored voucher: header, payee, source of payment, then lines. A voucher
// that is missing, or that permission 1339 keeps from this user, gives a message and false before
// any field is cleared.
bool Tpar_s::gotopar(int number)
{
    isOpening = true;
    QSqlDatabase db = connection();
    QSqlQuery p(db);
    // The columns are read by position further down (8 is num, 9 usercode, 10 codemp), so a new
    // one belongs at the end.
    if (!SqlRun::exec(p, QStringLiteral("SELECT p.code, p.date1, p.cod_name, p.babat, p.saha, p.taf2, p.arz, p.arztorial, p.num, "
                                        "p.usercode, p.codemp, p.markazhazinecode, p.codearz FROM par p WHERE p.code = ?"),
                      {number})
        || !p.next()) {
        isOpening = false;
        tell(QStringLiteral("سندي ثبت نشده است"), 0);
        return false;
    }
    if (Permissions::allowed(1339) && p.value(9).toInt() != CurrentUserCode) {
        isOpening = false;
        tell(QStringLiteral("شما به این سند دسترسی ندارید"), 1);
        return false;
    }
    cls();
    // Raised again after cls, so that the flag holds for the rest of the loading whatever cls did
    // to it.
    isOpening = true;
    par.Locate(db, number);
    if (p.value(8).toInt() > 0)
        Num_edt = p.value(8).toString();
    ch1 = p.value(4).toInt() != 0;
    Label1 = QString::number(number);
    const int codemp = p.value(10).toInt();
    if (codemp > 0) {
        QSqlQuery m(db);
        if (SqlRun::exec(m, QStringLiteral("SELECT e.como, k.cod, e.code, k.code, coalesce(k.name, ''), coalesce(e.sharh, '') FROM moe e "
                                           "JOIN ko k ON k.code = e.coko WHERE e.code = ?"),
                         {codemp})
            && m.next()) {
            edtMoein = m.value(0).toString().trimmed();
            edtKol = m.value(1).toString().trimmed();
            idmoein = m.value(2).toInt();
            idkol = m.value(3).toInt();
            // The two codes are joined without a separator: edtKol 12 and edtMoein 003 show as
            // "(12003)", followed by the name and the description.
            lbMoeinName = QStringLiteral("(") + edtKol + edtMoein + QStringLiteral(") ") + m.value(4).toString().trimmed()
                          + QStringLiteral(" - ") + m.value(5).toString().trimmed();
        }
    }
    const int payee = p.value(2).toInt();
    // Takes off the sign that WriteVoucher put on: -25 becomes cbdaryaft 1 with cod_n "25", while
    // 25 becomes cbdaryaft 0.
    cbdaryaft = payee > 0 ? 0 : 1;
    cod_n = QString::number(payee > 0 ? payee : -payee);
    setShown(QStringLiteral("pnl_hesabdari"), settingOn(385) && cbdaryaft == 0);
    edit_date1 = p.value(1).toString();
    babat = p.value(3).toString();
    karmozd_edt = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT mab FROM karmoz WHERE va = 'p' AND n_sanad = ? "
                                                                           "ORDER BY code LIMIT 1"),
                                                        {number}))
                      .toString();
    const int taf2 = p.value(5).toInt();
    if (taf2 > 0) {
        objTaf2 = taf2;
        QString name;
        if (cbdaryaft == 1) {
            QSqlQuery t(db);
            if (SqlRun::exec(t, QStringLiteral("SELECT cotaf2, sharh FROM taf2 WHERE codetaf2 = ?"), {taf2}) && t.next()) {
                etaf2 = t.value(0).toString();
                sttaf = QStringLiteral(" - ") + t.value(1).toString().trimmed();
            }
        } else {
            // Needs cod_n, so it stands after the payee has been set. A result of 0 leaves the
            // field blank.
            const int shownCode = TAccountServices::Taf2Exchenge(taf2, 0, cod_n, name, QStringLiteral(" - "), false, false);
            etaf2 = shownCode ? QString::number(shownCode) : QString();
            sttaf = name;
        }
    }
    cod_nExit();
    if (p.value(11).toInt() > 0) {
        MarkazHazineCode_EDT = p.value(11).toString();
        MarkazHazineCode_EDTExit();
    }
    // The cash part and the source of payment.
    QSqlQuery k(db);
    // Stays "0" when the query below finds no row, as for a voucher paid by cheques alone.
    mab = QStringLiteral("0");
    if (SqlRun::exec(k, QStringLiteral("SELECT noa, codkol, tafcode, COALESCE(bed, 0) + COALESCE(bes, 0) FROM kol "
                                       "WHERE va = 't' AND n_sanad = ? AND COALESCE(bed, 0) = 0 ORDER BY num_kol LIMIT 1"),
                     {number})
        && k.next()) {
        // noa tells where the cash came from and is turned back into ParTYP_cmb: "s" gives 0 for
        // the cash box, "m" gives 1 for an account, "d" gives 2 for a bank.
        const QString noa = k.value(0).toString().trimmed();
        mab = PaymentBalance::grouped(SqlValues::moneyOrZero(k.value(3)).toString());
        if (noa == QStringLiteral("s")) {
            ParTYP_cmb = 0;
            QString name;
            CofferTaf2 = k.value(2).toInt();
            const int shownCode = CofferTaf2 ? TAccountServices::CofferExchenge(CofferTaf2, 0, name, false) : 0;
            Coffer_edt = shownCode ? QString::number(shownCode) : QString();
            Coffer_lbl = CofferTaf2Text = name;
            // A cash box without a code to show is dropped, so that the hidden CofferTaf2 never
            // differs from what the user sees.
            if (!shownCode)
                CofferTaf2 = 0;
        } else if (noa == QStringLiteral("m")) {
            ParTYP_cmb = 1;
            Edit1 = k.value(1).toString();
            objTaf2p = k.value(2).toInt();
            QString name;
            const int shownCode = objTaf2p ? TAccountServices::Taf2Exchenge(objTaf2p, 0, Edit1, name, QStringLiteral(" - "), false, false) : 0;
            etaf2p = shownCode ? QString::number(shownCode) : QString();
            Edit1Exit();
        } else if (noa == QStringLiteral("d")) {
            ParTYP_cmb = 2;
            Edit1 = k.value(1).toString();
            Edit1Exit();
        }
    }
    if (p.value(6).toDouble() > 0)
        Dolar_Gey_EDT = p.value(6).toString();
    if (!p.value(7).toString().trimmed().isEmpty())
        ArzToRial = p.value(7).toString().trimmed();
    loadLines(number);
    // Lowered before linesChanged goes out, so that listeners meet a fully loaded voucher and not
    // one still being opened.
    isOpening = false;
    emit linesChanged();
    gam_mab();
    mohasebemandeh();
    // Set after the totals and the balance, so that loading alone does not make the voucher look
    // changed.
    test_save = true;
    if (refreshView)
        refreshView();
    return true;
}

// Returns whether the editor may close, while saved tells whether a save took place on the way. A
// voucher without changes, or one opened with BitBtn2 disabled, may close without a question.
bool Tpar_s::askToSave(bool &saved)
{
    saved = false;
    if (test_save || !enabled(QStringLiteral("BitBtn2")))
        return true;
    // 6 "بله" saves, 7 "خير" leaves, cancel stays.
    const quint8 answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 0, 3);
    if (answer == 6) {
        BitBtn2Click(true);
        // BitBtn2Click returns nothing, so its result is taken from Error. A failed save returns
        // false and keeps the editor open.
        saved = !Error;
        return saved;
    }
    if (answer != 7)
        return false;
    test_save = true;
    return true;
}

void Tpar_s::BitBtn7Click()
{
    bool saved = false;
    if (!askToSave(saved))
        return;
    FormClose();
    // A successful save has already sent finished(1), so finished(0) is sent only when nothing was
    // saved.
    if (!saved)
        emit finished(0);
}

void Tpar_s::SpinButton1UpClick()
{
    if (!enabled(QStringLiteral("SpinButton1")) || !pard)
        return;
    // The step is recorded before the editor closes, because the list acts on it as soon as the
    // editor is gone.
    pard->stepAfterEditor(-1, enabled(QStringLiteral("BitBtn2")));
    FormClose();
    emit finished(0);
}

void Tpar_s::SpinButton1DownClick()
{
    if (!enabled(QStringLiteral("SpinButton1")) || !pard || voucherNumber() == 0)
        return;
    // Read before askToSave, so that the next voucher opens in the mode this one had, whatever a
    // save does to the buttons.
    const bool forEdit = enabled(QStringLiteral("BitBtn2"));
    bool saved = false;
    if (!askToSave(saved))
        return;
    pard->stepAfterEditor(1, forEdit);
    FormClose();
    emit finished(0);
}

void Tpar_s::FormClose()
{
    par.Cancel();
    // In mode 3 the buttons and the list are left alone; the cheque marks and the working table
    // below are released in each mode.
    if (ParCallerMode != 3) {
        for (const char *b : {"BitBtn5", "BitBtn6"})
            setEnabled(QString::fromLatin1(b), true);
        if (pard)
            pard->editorClosed();
    }
    ReleaseSpentChequeMarks();
    if (WorkingTable *t = existingTable(QStringLiteral("tmpPardakhati")))
        t->drop();
}

// Returns true when the key belongs to the editor. F2 is consumed even while BitBtn2 is disabled,
// and then nothing is saved.
bool Tpar_s::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F2:
        if (enabled(QStringLiteral("BitBtn2")))
            BitBtn2Click(true);
        return true;
    case Qt::Key_Escape:
        BitBtn7Click();
        return true;
    default:
        break;
    }
    // The line actions' keys, each while its button is there to press.
    static const QHash<int, QPair<const char *, void (Tpar_s::*)()>> lineKeys{
        {Qt::Key_F8, {"BitBtn1", &Tpar_s::AddIssuedChequeClick}},  {Qt::Key_F9, {"BitBtn4", &Tpar_s::SpendReceivedChequesClick}},
        {Qt::Key_F10, {"BitBtn6", &Tpar_s::AddTransferClick}},     {Qt::Key_F4, {"BitBtn8", &Tpar_s::EditLineClick}},
        {Qt::Key_F5, {"BitBtn5", &Tpar_s::RemoveLineClick}}};
    const auto it = lineKeys.constFind(key);
    if (it == lineKeys.cend())
        return false;
    const QString button = QString::fromLatin1(it->first);
    // A key does no more than its button could, so a voucher opened for viewing cannot be changed
    // from the keyboard. The key counts as handled either way.
    if (shown(button) && enabled(button))
        (this->*(it->second))();
    return true;
}
