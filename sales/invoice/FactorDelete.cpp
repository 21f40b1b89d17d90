// Tfactor.Button1Click (F6): the refusals before any question, the confirmation and reason, then
// one transaction from the posting procedure's delete to the last link released. The invoice row
// is locked first and the stored-row refusals are read again under the lock.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "production/RunStorage.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePosting.h"
#include "goods/serials/SerialRegister.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace {

struct StoredRefusal {
    QString text;
    int kind = 1;
};

// The refusals a stored row gives (steps 4 to 14 without their questions), in order; empty when
// none. Read before the questions and again under the invoice's lock; `byWaybillToo` is false for a
// review (caller 40), which a waybill does not refuse.
StoredRefusal storedRowRefusal(QSqlDatabase &db, qint64 n, bool byWaybillToo, bool exitByDispatchNote, bool motorDocuments)
{
    const auto exists = [&](const QString &sql) { return SqlRun::scalar(db, sql, {n}).isValid(); };
    if (byWaybillToo && exists(QStringLiteral("SELECT 1 FROM waybill WHERE num_fact = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان حذف وجود ندارد")};
    if (exitByDispatchNote && exists(QStringLiteral("SELECT 1 FROM anbarreceiptsell WHERE sanadcode = ? AND sanadstatus = 3 LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور به حواله تبدیل شده است ، امکان حذف وجود ندارد")};
    const QVariant note = SqlRun::scalar(db, QStringLiteral("SELECT havalecode FROM baskolv2master WHERE statustabdil = 3 "
                                                            "AND havalecode > 0 AND codefactor = ? ORDER BY id LIMIT 1"),
                                         {n});
    if (note.isValid())
        return {QStringLiteral("برای این فاکتور حواله ثبت شده است. لطفا ابتدا حواله شماره ") + note.toString()
                + QStringLiteral(" را حذف کنید")};
    if (!Permissions::allowed(1324)
        && exists(QStringLiteral("SELECT 1 FROM baskolv2master WHERE statustabdil IN (2, 3) AND codefactor = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق باسکول  ثبت شده است ، امکان حذف وجود ندارد")};
    if (session().UseNewChequeModel) {
        auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(n, TResidCeckque_daryafti::Ft_FactorForoshResid, db);
        if (receipt && receipt->idResid > 0 && receipt->ListOfCheckques)
            for (const auto &c : *receipt->ListOfCheckques) {
                if (c->IsChanageStateCheckFromInitial())
                    return {QStringLiteral("وضعیت چک ") + QString::number(c->idCheck)
                                + QStringLiteral(" تغییر کرده است و قابل حذف نیست."),
                            -1};
                if (c->IsChanageinformation())
                    return {c->ErrorMessage + QStringLiteral(" و قابل حذف نیست."), -1};
            }
    }
    if (motorDocuments && SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(numfact2, 0) FROM fact WHERE numfact = ?"), {n}).toInt() != 0)
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق حواله سند موتور ثبت شده است ، امکان حذف وجود ندارد")};
    if (exists(QStringLiteral("SELECT 1 FROM serial_detail WHERE fact_detail = ? AND va_detail = 'f' LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد")};
    if (exists(QStringLiteral("SELECT 1 FROM bank_kardkhan_report WHERE n_sanad > 0 AND typesanad = 'factor' AND sanadcode = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور داراي سطر بانک کارت خوان تسویه شده مي باشد ،امکان حذف وجود ندارد.")};
    if (exists(QStringLiteral("SELECT 1 FROM chek WHERE noa_sa = 'f' AND n_sa = ? AND pas = 'k' LIMIT 1"))) {
        namespace pp = PartyPostings;
        // The cheque's last move by a document other than the ones that only receive or hold it.
        const QString movedOn = QStringLiteral("NOT ")
                                + pp::lettersIn(QStringLiteral("l.va"),
                                                {pp::va::ReceiptBankTransfer, pp::va::SalesBankTransfer, pp::va::ReceiptVoucher,
                                                 pp::va::PaymentVoucher, pp::va::SalesInvoice, pp::va::ReceivedCheque,
                                                 pp::va::AccountingTransfer, pp::va::PurchaseInvoice});
        QSqlQuery q(db);
        SqlRun::exec(q,
                     QStringLiteral("SELECT l.cod_n, l.n_sanad, l.va FROM kol l WHERE %1 AND l.n_sanad > 0 AND %2 "
                                    "AND l.cod_n IN (SELECT num_ch FROM chek WHERE noa_sa = 'f' AND n_sa = ?) "
                                    "ORDER BY l.num_kol DESC LIMIT 1")
                         .arg(pp::exactly(QStringLiteral("l.noa"), pp::noa::Cheque), movedOn),
                     {n});
        if (q.next()) {
            const QString cheque = q.value(0).toString(), doc = q.value(1).toString(), va = q.value(2).toString().trimmed();
            if (va == QString::fromUtf8(pp::va::PaymentChequeSpent) || va == QString::fromUtf8(pp::va::PaymentBankTransfer))
                return {QStringLiteral("کاربر گرامي چک شماره ") + cheque + QStringLiteral(" در عمليات پرداخت به شماره ") + doc
                        + QStringLiteral(" ") + QStringLiteral(" ثبت شده است امکان حذف وجود ندارد  ")};
            if (va == QString::fromUtf8(pp::va::PurchaseExtras))
                return {QStringLiteral("کاربر گرامي چک شماره ") + cheque + QStringLiteral("در فاکتور خريد به شماره ") + doc
                        + QStringLiteral(" ") + QStringLiteral(" ثبت شده است امکان حذف وجود ندارد  ")};
            QSqlQuery c(db);
            SqlRun::exec(c, QStringLiteral("SELECT c.num_chek, trim(COALESCE(m.fname, '') || ' ' || COALESCE(m.name, '')) "
                                           "FROM chek c LEFT JOIN name_mo m ON m.code = c.karg WHERE c.pas = 'k' AND c.num_ch = ?"),
                         {cheque.toInt()});
            c.next();
            return {QStringLiteral("کاربر گرامي چک شماره ") + c.value(0).toString() + QStringLiteral(" به شخص ")
                    + c.value(1).toString() + QStringLiteral(" ") + QStringLiteral(" خرج شده است امکان حذف وجود ندارد  ")};
        }
    }
    if (exists(QStringLiteral("SELECT 1 FROM bargf WHERE numfact = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور داراي فاکتور برگشت از فروش مي باشد ،امکان حذف وجود ندارد")};
    return {};
}

}


// What the steps share.
struct Tfactor::DeleteRun {
    qint64 n = 0;
    QSqlDatabase db;
    bool exitByDispatchNote = false;
    bool quiet = false;          // flag 739: no confirmation, no reason
    QString voucher{};           // the stored invoice's voucher number (step 18)
    QString reason{};
    Postings::Scope *scope = nullptr;
    std::unique_ptr<TCheckque_daryafti_Resid> receipt{};
    QString error{};
};

void Tfactor::Button1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    DeleteRun run{.n = number(), .db = connection()};
    for (const auto step : {&Tfactor::deleteOpened, &Tfactor::deleteStoredRows, &Tfactor::deleteLinkedDocuments,
                            &Tfactor::deleteConfirmed, &Tfactor::deleteSaved, &Tfactor::deleteOutsideVoucher,
                            &Tfactor::deleteInOneTransaction}) {
        if (const Refusal r = (this->*step)(run); r.stops) {
            refuse(r);
            return;
        }
    }
    deleteShown(run);
}

// 1 to 3: audit, the closed period, an invoice with lines whose delete is enabled.
Tfactor::Refusal Tfactor::deleteOpened(DeleteRun &run)
{
    audit(10, QStringLiteral("اقدام به حذف فاکتور"));
    if (setting(384).trimmed() == QLatin1String("0"))
        if (const QString closed = permision_edit_sanad(edit_date); !closed.isEmpty())
            return Refusal::stop(closed, -1);
    err_barname = false;
    if (!formPanelEnabled() || !enabled(QStringLiteral("Button1"))
        || !SqlRun::scalar(run.db, QStringLiteral("SELECT 1 FROM tmp_factordtl LIMIT 1")).isValid())
        return Refusal::stop();
    run.exitByDispatchNote = shown_.value(QStringLiteral("ch_Exit_from_havale"), false);
    return Refusal::goOn();
}

// 4 to 14: what the stored rows refuse.
Tfactor::Refusal Tfactor::deleteStoredRows(DeleteRun &run)
{
    const StoredRefusal r = storedRowRefusal(run.db, run.n, FactorCallerCode != 40, run.exitByDispatchNote, settingOn(594));
    return r.text.isEmpty() ? Refusal::goOn() : Refusal::stop(r.text, r.kind);
}

// The banquet contract and the consignment purchase asked about; 15, 16: the pro-forma of another
// company goes with its conversion, not built here.
Tfactor::Refusal Tfactor::deleteLinkedDocuments(DeleteRun &run)
{
    const qint64 n = run.n;
    if (session().SoftwareType == 11) {
        const int contract = SqlRun::scalar(run.db, QStringLiteral("SELECT COALESCE(contractcode, 0) FROM fact WHERE numfact = ?"), {n}).toInt();
        if (contract > 0
            && ask(QStringLiteral("کاربر گرامي اين فاکتور در قرارداد شماره ") + QString::number(contract)
                       + QStringLiteral(" ثبت شده است ! ادامه مي دهيد؟"),
                   3, 2, 2)
                   != 1)
            return Refusal::stop();
    }
    if (session().SoftwareType == 6 && settingOn(75)
        && SqlRun::scalar(run.db, QStringLiteral("SELECT 1 FROM list_kharid WHERE numfact = ? LIMIT 1"), {n}).isValid()
        && ask(QStringLiteral("کاربر گرامي اين فاکتور داراي فاکتور خريد اماني ميباشد ، آيا از حذف اطمينان داريد؟"), 1, 2, 1) == 2)
        return Refusal::stop();
    test_save = true;
    if (chktabdeilpishkharid && settingOn(628))
        return Refusal::stop(QStringLiteral("اين فاکتور به پيش خريد شرکت ديگر تبديل شده است و حذف آن از اين فرم ممکن نيست"));
    return Refusal::goOn();
}

// 17: the confirmation.
Tfactor::Refusal Tfactor::deleteConfirmed(DeleteRun &run)
{
    run.quiet = Permissions::allowed(739);
    if (!run.quiet
        && ask(QStringLiteral("پس از پاك كردن فاكتور تمام چكهاي دريافتي و حواله هاي دريافتي كه از طريق اين فاكتور ثبت شده است "
                              "حذف مي شود آيا از پاك كردن فاكتور جاري مطمئن هستيد"),
               0, 2, 1)
               != 1)
        return Refusal::stop();
    return Refusal::goOn();
}

// 18: an invoice never saved is only cleared.
Tfactor::Refusal Tfactor::deleteSaved(DeleteRun &run)
{
    QSqlQuery h(run.db);
    SqlRun::exec(h, QStringLiteral("SELECT COALESCE(numsanad::text, ''), codename FROM fact WHERE numfact = ?"), {run.n});
    if (!h.next()) {
        tell(QStringLiteral("اين فاكتور هنوز ذخيره نشده بود ، و در ليست فاكتورهاي حذف شده قرار نخواهد گرفت !!!"), 0);
        clearfac();
        emit changed();
        return Refusal::stop();
    }
    run.voucher = h.value(0).toString().trimmed();
    return Refusal::goOn();
}

// 19: in an accounting voucher (the check tells); err_barname for the driver.
Tfactor::Refusal Tfactor::deleteOutsideVoucher(DeleteRun &run)
{
    if (!TLookupServices::CheckDeleteSanad(run.voucher, QStringLiteral("فاکتور فروش")))
        return Refusal::goOn();
    err_barname = true;
    return Refusal::stop();
}

// 20: the reason, then one transaction: the invoice row locked, what the checks read read again
// under the lock, the posting procedure's delete, the links (21 to 27) and the audit (26).
Tfactor::Refusal Tfactor::deleteInOneTransaction(DeleteRun &run)
{
    QSqlDatabase &db = run.db;
    const qint64 n = run.n;
    // Cancelling gives an empty reason.
    run.reason = run.quiet ? QString()
                           : askText(QStringLiteral("علت حذف فاكتور              "), QStringLiteral("حذف فاكتور فروش")).value_or(QString());
    Transaction work(db);
    const auto fail = [&](const QString &why) {
        work.rollback();
        Error = true;
        return Refusal::stop(QStringLiteral("خطا در حذف فاکتور. ") + why);
    };
    if (!work.began())
        return fail(db.lastError().text());
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ? FOR UPDATE"), {n}).isValid())
        return fail(QString());
    if (const Refusal r = deleteStoredRows(run); r.stops) {
        work.rollback();
        return r;
    }
    if (!SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(numsanad::text, '') FROM fact WHERE numfact = ?"), {n})
             .toString()
             .trimmed()
             .isEmpty()) {
        work.rollback();
        TLookupServices::CheckDeleteSanad(run.voucher, QStringLiteral("فاکتور فروش"));
        err_barname = true;
        return Refusal::stop();
    }
    // The new-model receipt, read before its foreign key goes.
    if (session().UseNewChequeModel)
        run.receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(n, TResidCeckque_daryafti::Ft_FactorForoshResid, db);
    Postings::Scope scope(db);
    run.scope = &scope;
    InvoicePosting::touchOwners(db, scope, int(n));
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_delkey"));
    // The goods of its production runs, whose stock the procedure's removal of the runs changes.
    QList<int> produced;
    if (!RunStorage::saleRunGoods(db, int(n), produced, &run.error)) {
        scope.rollback();
        return fail(run.error);
    }
    const InvoicePosting::Outcome out = InvoicePosting::remove(db, session().SoftwareType, n, cod_n, CurrentUserName, run.reason, solar::today());
    if (!out.ran) {
        scope.rollback();
        return fail(out.serverError);
    }
    if (out.error.isEmpty() && !RunStorage::recountGoods(db, produced, &run.error)) {
        scope.rollback();
        return fail(run.error);
    }
    if (!out.error.isEmpty()) {
        scope.rollback();
        work.rollback();
        Error = true;
        return Refusal::stop(out.error);
    }
    bool ok = !deleteLinks(run).stops;
    // The serials still counted on the invoice's serial document go back to stock.
    if (ok) {
        const SerialRegister::MasterOutcome serials = SerialRegister::master(db, {.sw = 3, .kind = 0, .number = n});
        ok = serials.ok;
        if (!ok)
            run.error = serials.message;
    }
    // 26: audit; every person whose lines went gets a stored balance recomputed with the commit.
    if (ok && !TdataAudit::DaysEventOn(db, 22, int(n))) {
        ok = false;
        run.error = db.lastError().text();
    }
    if (!ok || !scope.commit(&run.error) || !work.commit()) {
        scope.rollback();
        return fail(run.error);
    }
    return Refusal::goOn();
}

// 21 to 27: what the invoice tied to itself lets go; stops at the first failure (its text in
// run.error).
Tfactor::Refusal Tfactor::deleteLinks(DeleteRun &run)
{
    QSqlDatabase &db = run.db;
    const qint64 n = run.n;
    QSqlQuery w(db);
    const auto step = [&](const QString &sql, const QVariantList &values) { return SqlRun::exec(w, sql, values, &run.error); };
    bool ok = true;
    // 21: new-model cheques and their receipt.
    if (run.receipt && run.receipt->idResid > 0 && run.receipt->ListOfCheckques)
        for (const auto &c : *run.receipt->ListOfCheckques) {
            c->idSanadForeignKey = 0;
            if (ok && !c->DeleteCheckDaryafti()) {
                ok = false;
                run.error = c->ErrorMessage;
            }
        }
    // 22 to 25: motorcycles, dispatch notes, weighbridge, trade-in goods, stocktaking.
    ok = ok && (!is_motor || step(QStringLiteral("SELECT insert_motor_forosh(?)"), {n}));
    ok = ok && step(QStringLiteral("UPDATE anbarreceiptsell SET sanadcode = 0, sanadstatus = NULL WHERE sanadcode = ? AND sanadstatus = 0"), {n});
    ok = ok && step(QStringLiteral("UPDATE baskolv2master SET statustabdil = 0, codefactor = 0 WHERE statustabdil IN (2, 3) AND codefactor = ?"), {n});
    ok = ok && step(QStringLiteral("DELETE FROM oldobject WHERE status = 1 AND numfact = ?"), {n});
    ok = ok && step(QStringLiteral("UPDATE anbargardani SET codeforosh = NULL WHERE codeforosh = ?"), {n});
    // Book trade: the consignment purchase made for this sale goes too; its supplier's balance
    // and the goods' stock columns follow.
    if (ok && session().SoftwareType == 6) {
        QSqlQuery owners(db);
        ok = SqlRun::exec(owners,
                          QStringLiteral("SELECT DISTINCT noa, codkol FROM kol WHERE %1 AND n_sanad IN "
                                         "(SELECT numkh FROM list_kharid WHERE numfact = ?)")
                              .arg(PartyPostings::lettersIn(QStringLiteral("va"), {PartyPostings::va::PurchaseInvoice,
                                                                                   PartyPostings::va::PurchaseExtras})),
                          {n}, &run.error);
        while (ok && owners.next())
            run.scope->touch(owners.value(0).toString().trimmed(), owners.value(1).toInt());
        ok = ok && step(QStringLiteral("SELECT delfactorkharidamani(?)"), {n})
             && step(QStringLiteral("SELECT savesellfactor_recount(?, ?)"), {session().SoftwareType, n});
    }
    // 27: pro-formas converted into this invoice give their quantities back; "[12]" never matches "[112]".
    const QString mark = QStringLiteral("[") + QString::number(n) + QStringLiteral("]");
    ok = ok && step(QStringLiteral("UPDATE pishf p SET factor_meg = greatest(0, p.factor_meg - l.meg) FROM "
                                   "(SELECT kalacode, sum(COALESCE(meg, 0)) AS meg FROM tmp_factordtl WHERE iskala = 1 "
                                   " GROUP BY kalacode) l WHERE strpos(p.code_factor, ?) > 0 AND p.codekala = l.kalacode"),
                    {mark});
    ok = ok && step(QStringLiteral("UPDATE pishf SET code_factor = replace(code_factor, ?, '') WHERE strpos(code_factor, ?) > 0"),
                    {mark, mark});
    return ok ? Refusal::goOn() : Refusal::stop();
}

// 28 to 30: after the commit, a new empty invoice showing the deleted number; the scale database
// is outside the company's, so it follows the commit.
void Tfactor::deleteShown(DeleteRun &run)
{
    if (data)
        data->FactorEvent(11, int(run.n), QStringLiteral("حذف فاکتور"));
    InvoicePosting::releaseFreedNumbers();
    RunStorage::releaseFreedCodes(connection());
    const QString shownNumber = numfactor;
    clearfac();
    makeInvoiceTables();
    numfactor = shownNumber;
    releaseScaleTickets(run.n);
    emit changed();
}
