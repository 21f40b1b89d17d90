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
#include "core/db/OutsideDatabase.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePosting.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QInputDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {

struct DeleteRefusal {
    QString text;
    int kind = 1;
};

// The refusals a stored row gives (steps 4 to 14 without their questions), in order; empty when
// none. Read before the questions and again under the invoice's lock; `byWaybillToo` is false for a
// review (caller 40), which a waybill does not refuse.
DeleteRefusal storedRowRefusal(QSqlDatabase &db, qint64 n, bool byWaybillToo, bool exitByDispatchNote, bool motorDocuments)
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

// The reason asked in an input box; cancelling gives an empty reason.
QString askDeleteReason()
{
    QInputDialog d;
    d.setObjectName(QStringLiteral("deleteReasonInput"));
    d.setWindowTitle(QStringLiteral("حذف فاكتور فروش"));
    d.setLabelText(QStringLiteral("علت حذف فاكتور              "));
    d.setLayoutDirection(Qt::RightToLeft);
    return runModal(d) == QDialog::Accepted ? d.textValue() : QString();
}

}

void Tfactor::Button1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const qint64 n = number();
    QSqlDatabase db = connection();
    const auto show = [this](const DeleteRefusal &r) {
        if (r.kind < 0)
            FarsiShowMessage(r.text, mtWarning);
        else
            tell(r.text, r.kind);
    };
    // 1, 2: audit and the closed period.
    audit(10, QStringLiteral("اقدام به حذف فاکتور"));
    if (setting(384).trimmed() == QLatin1String("0")) {
        const QString closed = permision_edit_sanad(edit_date);
        if (!closed.isEmpty()) {
            FarsiShowMessage(closed, mtWarning);
            return;
        }
    }
    // 3.
    err_barname = false;
    if (!formPanelEnabled() || !enabled(QStringLiteral("Button1"))
        || !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl LIMIT 1")).isValid())
        return;
    const bool exitByDispatchNote = shown_.value(QStringLiteral("ch_Exit_from_havale"), false);
    // 4 to 14: refusals, with the banquet and consignment questions where they stand.
    if (const DeleteRefusal r = storedRowRefusal(db, n, FactorCallerCode != 40, exitByDispatchNote, settingOn(594)); !r.text.isEmpty()) {
        show(r);
        return;
    }
    if (session().SoftwareType == 11) {
        const int contract = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(contractcode, 0) FROM fact WHERE numfact = ?"), {n}).toInt();
        if (contract > 0
            && ask(QStringLiteral("کاربر گرامي اين فاکتور در قرارداد شماره ") + QString::number(contract)
                       + QStringLiteral(" ثبت شده است ! ادامه مي دهيد؟"),
                   3, 2, 2)
                   != 1)
            return;
    }
    if (session().SoftwareType == 6 && settingOn(75)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM list_kharid WHERE numfact = ? LIMIT 1"), {n}).isValid()
        && ask(QStringLiteral("کاربر گرامي اين فاکتور داراي فاکتور خريد اماني ميباشد ، آيا از حذف اطمينان داريد؟"), 1, 2, 1) == 2)
        return;
    // 15, 16: the pro-forma of another company goes with its conversion, not built here.
    test_save = true;
    if (chktabdeilpishkharid && settingOn(628)) {
        tell(QStringLiteral("اين فاکتور به پيش خريد شرکت ديگر تبديل شده است و حذف آن از اين فرم ممکن نيست"), 1);
        return;
    }
    // 17: confirmation.
    const bool quiet = Permissions::allowed(739);
    if (!quiet
        && ask(QStringLiteral("پس از پاك كردن فاكتور تمام چكهاي دريافتي و حواله هاي دريافتي كه از طريق اين فاكتور ثبت شده است "
                              "حذف مي شود آيا از پاك كردن فاكتور جاري مطمئن هستيد"),
               0, 2, 1)
               != 1)
        return;
    // 18: never saved.
    QSqlQuery h(db);
    SqlRun::exec(h, QStringLiteral("SELECT COALESCE(numsanad::text, ''), codename FROM fact WHERE numfact = ?"), {n});
    if (!h.next()) {
        tell(QStringLiteral("اين فاكتور هنوز ذخيره نشده بود ، و در ليست فاكتورهاي حذف شده قرار نخواهد گرفت !!!"), 0);
        clearfac();
        emit changed();
        return;
    }
    // 19: in an accounting voucher.
    if (TLookupServices::CheckDeleteSanad(h.value(0).toString().trimmed(), QStringLiteral("فاکتور فروش"))) {
        err_barname = true;
        return;
    }
    // 20: the reason, then one transaction.
    const QString reason = quiet ? QString() : askDeleteReason();
    Transaction work(db);
    QString error;
    const auto fail = [&](const QString &why) {
        work.rollback();
        Error = true;
        tell(QStringLiteral("خطا در حذف فاکتور. ") + why, 1);
    };
    if (!work.began()) {
        fail(db.lastError().text());
        return;
    }
    // The invoice row locked; what the checks read is read again under the lock.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ? FOR UPDATE"), {n}).isValid()) {
        fail(QString());
        return;
    }
    if (const DeleteRefusal r = storedRowRefusal(db, n, FactorCallerCode != 40, exitByDispatchNote, settingOn(594)); !r.text.isEmpty()) {
        work.rollback();
        show(r);
        return;
    }
    if (!SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(numsanad::text, '') FROM fact WHERE numfact = ?"), {n})
             .toString()
             .trimmed()
             .isEmpty()) {
        work.rollback();
        TLookupServices::CheckDeleteSanad(h.value(0).toString().trimmed(), QStringLiteral("فاکتور فروش"));
        err_barname = true;
        return;
    }
    // The new-model receipt, read before its foreign key goes.
    auto receipt = session().UseNewChequeModel
                       ? TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(n, TResidCeckque_daryafti::Ft_FactorForoshResid, db)
                       : nullptr;
    Postings::Scope scope(db);
    InvoicePosting::touchOwners(db, scope, int(n));
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_delkey"));
    const InvoicePosting::Outcome out = InvoicePosting::remove(db, session().SoftwareType, n, cod_n, CurrentUserName, reason, solar::today());
    if (!out.ran) {
        scope.rollback();
        fail(out.serverError);
        return;
    }
    if (!out.error.isEmpty()) {
        scope.rollback();
        work.rollback();
        Error = true;
        tell(out.error, 1);
        return;
    }
    QSqlQuery w(db);
    const auto step = [&](const QString &sql, const QVariantList &values) { return SqlRun::exec(w, sql, values, &error); };
    bool ok = true;
    // 21: new-model cheques and their receipt.
    if (receipt && receipt->idResid > 0 && receipt->ListOfCheckques)
        for (const auto &c : *receipt->ListOfCheckques) {
            c->idSanadForeignKey = 0;
            if (ok && !c->DeleteCheckDaryafti()) {
                ok = false;
                error = c->ErrorMessage;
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
                          {n}, &error);
        while (ok && owners.next())
            scope.touch(owners.value(0).toString().trimmed(), owners.value(1).toInt());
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
    // 26: audit; every person whose lines went gets a stored balance recomputed with the commit.
    if (ok && !TdataAudit::DaysEventOn(db, 22, int(n))) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok || !scope.commit(&error) || !work.commit()) {
        scope.rollback();
        fail(error);
        return;
    }
    if (data)
        data->FactorEvent(11, int(n), QStringLiteral("حذف فاکتور"));
    InvoicePosting::releaseFreedNumbers();
    // 28, 29: a new empty invoice showing the deleted number.
    const QString shownNumber = numfactor;
    clearfac();
    makeInvoiceTables();
    numfactor = shownNumber;
    // 30: outside the company's database, so after the commit.
    releaseScaleTickets(n);
    emit changed();
}

void Tfactor::releaseScaleTickets(qint64 number)
{
    if (setting(371).trimmed() != QLatin1String("1"))
        return;
    if (SelectedScaleCode.isEmpty()) {
        const QString chosen = setting(380).trimmed();
        if (chosen.isEmpty()) {
            tell(QStringLiteral("ترازویی تعریف نشده است"), 1);
            return;
        }
        SelectedScaleCode = QString::number(chosen.toInt() + 1);
    }
    str_scale = QString::number(SelectedScaleCode.toInt() - 1);
    const QString connectionText = setting(57);
    if (str_scale != QLatin1String("5") || connectionText.trimmed().isEmpty())
        return;
    // A scale database that cannot be reached is passed over without a word, as the reader does.
    QSqlDatabase scale = OutsideDatabase::open(QStringLiteral("DibalConnection"), connectionText);
    if (!scale.isOpen())
        return;
    QSqlQuery q(scale);
    q.prepare(QStringLiteral("UPDATE sales SET vat = 0 WHERE vat = ?"));
    q.addBindValue(number);
    q.exec();
}
