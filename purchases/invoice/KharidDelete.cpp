// Tkharid_f.Button1Click (F6): the stored invoice's refusals, then its questions and the reason,
// then one transaction that locks the header, tests the refusals again on locked rows and removes
// everything the invoice posted, archiving it into del_kh and del_Kharid_f. Balances and stock
// totals follow the commit; a failure leaves every table as it was and says why.
#include "purchases/invoice/kharid_f.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/StockLookups.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/ui/FarsiMessageDialog.h"
#include "purchases/PurchaseCodes.h"
#include "treasury/paid/DocumentCheques.h"
#include "treasury/paid/purchasepay/PurchasePayments.h"
#include "treasury/paid/vouchers/ParDelete.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kPurchaseDeleteFailed = QStringLiteral("حذف فاکتور خريد انجام نشد");

// A refusal of the delete: the message and its box (kind of the Persian box, or the plain box).
struct PurchaseDeleteRefusal {
    QString text{};
    int kind = 1;
    bool plain = false;
    bool stops() const { return !text.isEmpty(); }
};

}

struct Tkharid_f::DeleteRun {
    qint64 n = 0;
    QSqlDatabase db;
    DocumentReceipts seen{};   // the cheque classes' receipts as the user was asked about them
    int voucherAsked = 0;      // the payment voucher named in the question (0: none)
    QString reason{};
};

namespace {

ChequeDocument purchaseReceiptsKey(qint64 n)
{
    return {.number = n, .issuedKind = Ft_FactorKharidResid, .spentKind = TResidCeckque_daryafti::Ft_FactorkharidResid};
}

}

// Steps 4 to 11: the documents that hold the stored invoice N. Read before the questions and again
// under the header's lock; the cheque receipts are those given.
static PurchaseDeleteRefusal purchaseHeldBy(QSqlDatabase db, qint64 n, bool byWaybill, bool byReceipt, bool motor, const DocumentReceipts &receipts)
{
    const auto exists = [&](const QString &sql) { return SqlRun::scalar(db, sql, {n}).isValid(); };
    if (byWaybill && exists(QStringLiteral("SELECT 1 FROM waybill WHERE num_kharid = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان حذف وجود ندارد")};
    if (byReceipt && exists(QStringLiteral("SELECT 1 FROM anbarreceipt WHERE sanadcode = ? AND sanadstatus = 4 LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور به رسید تبدیل شده است ، امکان حذف وجود ندارد")};
    if (exists(QStringLiteral("SELECT 1 FROM butchery WHERE srl_sale = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق کشتارگاه ثبت شده است ، امکان حذف وجود ندارد")};
    if (!Permissions::allowed(kFlag1323Weighbridge2DeleteInvoicePurchase)
        && exists(QStringLiteral("SELECT 1 FROM baskolv2master WHERE statustabdil = 1 AND codefactor = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور از طريق باسکول  ثبت شده است ، امکان حذف وجود ندارد")};
    if (const QString moved = DocumentCheques::removalRefusal(receipts); !moved.isEmpty())
        return {moved, 1, true};
    if (motor && exists(QStringLiteral("SELECT 1 FROM motor WHERE codkh = ? AND bar IS NOT NULL LIMIT 1")))
        return {QStringLiteral("این فاکتور دارای بارنامه می باشد و قابل حذف نیست.")};
    if (exists(QStringLiteral("SELECT 1 FROM bargkh WHERE numkh = ? LIMIT 1")))
        return {QStringLiteral("کاربر گرامي اين فاکتور داراي فاکتور برگشت از خرید مي باشد ،امکان حذف وجود ندارد")};
    return {};
}

// Steps 15 and 16: serials and the consigned sale it was made from (`numfact` of the header).
static PurchaseDeleteRefusal purchaseSerialsOrConsignment(QSqlDatabase db, qint64 n, int fromSale, bool consignment)
{
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM serial_master WHERE va_fact = 'k' AND numfact = ? LIMIT 1"), {n}).isValid())
        return {QStringLiteral("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد")};
    if (consignment && fromSale > 0)
        return {QStringLiteral("کاربر گرامي اين فاکتور از طرق فاکتور فروش ثبت شده است ،امکان حذف وجود ندارد")};
    return {};
}

void Tkharid_f::plainNotice(const QString &text)
{
    if (!text.isEmpty())
        PersianMessageDlg(text, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

bool Tkharid_f::periodClosed()
{
    if (setting(kSetting384PeriodicStock).trimmed() != QLatin1String("0"))
        return false;
    QSqlDatabase db = connection();
    const QString closed = SqlRun::scalar(db, QStringLiteral("SELECT error FROM permision_edit_sanad(?)"), {edit_date}).toString();
    plainNotice(closed);
    return !closed.isEmpty();
}

void Tkharid_f::Button1Click()
{
    if (session().FiscalYearReadOnly || storedNumber() == 0)
        return;
    // The stored number is the one deleted.
    if (numfactor != numfactorold)
        numfactor = numfactorold;
    if (periodClosed())
        return;
    err_kh = false;
    QSqlDatabase db = connection();
    if (!enabled(QStringLiteral("Button1")) || !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl LIMIT 1")).isValid())
        return;
    DeleteRun run{.n = storedNumber(), .db = db};
    if (!deleteAsked(run))
        return;
    deleteInOneTransaction(run);
}

bool Tkharid_f::refuseDelete(const QString &text, int kind, bool plain)
{
    if (plain)
        plainNotice(text);
    else
        tell(text, kind);
    emit changed();
    return false;
}

bool Tkharid_f::deleteAsked(DeleteRun &run)
{
    const qint64 n = run.n;
    const bool receipts = shown(QStringLiteral("ch_input_from_Resid"));
    run.seen = DocumentCheques::receiptsOf(purchaseReceiptsKey(n), run.db);
    if (const PurchaseDeleteRefusal r = purchaseHeldBy(run.db, n, show_test != 40, receipts, is_motor, run.seen); r.stops())
        return refuseDelete(r.text, r.kind, r.plain);
    QSqlQuery header(run.db);
    if (!SqlRun::exec(header, QStringLiteral("SELECT COALESCE(numsanad, 0), COALESCE(numfact, 0) FROM list_kharid WHERE numkh = ?"), {n})
        || !header.next()) {
        tell(QStringLiteral("اين فاكتور هنوز ذخيره نشده بود ، و در ليست فاكتورهاي حذف شده قرار نخواهد گرفت !!!"), 0);
        clearkha();
        emit changed();
        return false;
    }
    if (const int voucher = header.value(0).toInt(); voucher != 0) {
        TLookupServices::CheckDeleteSanad(QString::number(voucher), QStringLiteral("فاکتور"));
        err_kh = true;
        emit changed();
        return false;
    }
    const bool quiet = Permissions::allowed(kFlag740PurchasesNoShowMessageDelete);
    if (!quiet
        && (ask(QStringLiteral("آيا اين فاكتور حذف شود ؟"), 0, 2, 3) == 2
            || ask(QStringLiteral("پس از حذف رسيد خريد تمام چكهاي صارده و حواله هاي پرداختي و چكهاي وارده اي كه از طريق اين رسيد خريد "
                                  "خرج شده اند حذف مي شود آيا از حذف كردن اين رسيد خريد مطمئن هستيد"),
                   0, 2, 3)
                   == 2))
        return false;
    const bool consignment = session().SoftwareType == 6 && settingOn(kSetting75SaleFromPurchase);
    if (const PurchaseDeleteRefusal r = purchaseSerialsOrConsignment(run.db, n, header.value(1).toInt(), consignment); r.stops())
        return refuseDelete(r.text, r.kind, r.plain);
    const QVariant voucher =
        SqlRun::scalar(run.db, QStringLiteral("SELECT code FROM par WHERE va = 'r' AND n_sanad = ? ORDER BY code LIMIT 1"), {n});
    if (voucher.isValid()) {
        run.voucherAsked = voucher.toInt();
        if (ask((QStringLiteral("اين فاکتور داراي سند پرداخت ") + voucher.toString() + QStringLiteral(" مي باشد . آيا مايل به ادامه هستيد ؟"))
                    .trimmed(),
                0, 2, 3)
            == 2)
            return false;
    }
    // The reason goes with the archive row; a cancelled box leaves it empty, as the box's default.
    if (!quiet)
        run.reason = askText(QStringLiteral("علت حذف فاكتور              "), QStringLiteral("حذف فاكتور خريد")).value_or(QString());
    return true;
}

bool Tkharid_f::deleteInOneTransaction(DeleteRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    Postings::Scope scope(db);
    QString why;
    const auto fail = [&](const QString &text) {
        scope.rollback();
        writeTextLog(QStringLiteral("kharid_f.Button1Click"), text);
        return refuseDelete(kPurchaseDeleteFailed + (text.isEmpty() ? QString() : QStringLiteral("\n") + text), 1);
    };
    const auto refuse = [&](const PurchaseDeleteRefusal &r) {
        scope.rollback();
        return refuseDelete(r.text, r.kind, r.plain);
    };
    const auto sql = [&](const QString &statement, const QVariantList &values = {}) { return SqlRun::exec(db, statement, values, &why); };
    // Without its transaction nothing is written: each statement would stand alone.
    if (!scope.began())
        return fail(db.lastError().text());

    // The header locked: another workstation's save or delete of this invoice waits, and what
    // the user was asked about is tested again as it stands now.
    QSqlQuery header(db);
    if (!SqlRun::exec(header, QStringLiteral("SELECT COALESCE(numsanad, 0), COALESCE(codename, 0), COALESCE(mabkol, 0), COALESCE(numfact, 0) "
                                             "FROM list_kharid WHERE numkh = ? FOR UPDATE"),
                      {n}, &why))
        return fail(why);
    if (!header.next())
        return refuse({QStringLiteral("اين فاکتور توسط کاربر ديگري حذف شده است")});
    if (const int voucher = header.value(0).toInt(); voucher != 0) {
        scope.rollback();
        TLookupServices::CheckDeleteSanad(QString::number(voucher), QStringLiteral("فاکتور"));
        err_kh = true;
        emit changed();
        return false;
    }
    const int supplier = header.value(1).toInt();
    const QString total = header.value(2).toString();
    DocumentReceipts now = DocumentCheques::receiptsOf(purchaseReceiptsKey(n), db);
    if (!DocumentCheques::lockReceiptCheques({&run.seen, &now}, db, &why))
        return fail(why);
    const bool receipts = shown(QStringLiteral("ch_input_from_Resid"));
    for (const DocumentReceipts *r : {&run.seen, &now})
        if (const PurchaseDeleteRefusal held = purchaseHeldBy(db, n, show_test != 40, receipts, is_motor, *r); held.stops())
            return refuse(held);
    const bool consignment = session().SoftwareType == 6 && settingOn(kSetting75SaleFromPurchase);
    if (const PurchaseDeleteRefusal r = purchaseSerialsOrConsignment(db, n, header.value(3).toInt(), consignment); r.stops())
        return refuse(r);

    // 17: the payment voucher named in the question, then the others only unlinked.
    if (run.voucherAsked > 0 && !pardelete::Delete_Pardakhat(run.voucherAsked, db, &why))
        return fail(why);
    if (!sql(QStringLiteral("UPDATE par SET va = 'a', n_sanad = 0 WHERE va = 'r' AND n_sanad = ?"), {n}))
        return fail(why);
    // The goods whose stock the invoice moved, for the recount after the commit.
    QList<int> goods;
    {
        QSqlQuery g(db);
        if (!SqlRun::exec(g, QStringLiteral("SELECT DISTINCT codekala FROM kharid_f WHERE numkh = ? AND codekala > 0"), {n}, &why))
            return fail(why);
        while (g.next())
            goods << g.value(0).toInt();
    }
    // 18 to 23: spent cheques back in hand, the cheques' and transfers' lines, fees, transfers,
    // issued cheques; then the invoice's own lines, additions and levies.
    const PurchasePayments::Context payments{.db = db, .old = n, .n = n, .supplier = supplier, .date = edit_date,
                                             .chequeBooks = setting(kSetting480ChequeBooks).trimmed() > QLatin1String("0"),
                                             .user = CurrentUserCode};
    if (!PurchasePayments::RemoveAllPaymentDocuments(payments, scope, &why)
        || !sql(QStringLiteral("DELETE FROM kol WHERE va IN ('r', 'k') AND n_sanad = ?"), {n}))
        return fail(why);
    // 24 to 26: trade-in rows, extra information, the cheque classes' cheques.
    if (!sql(QStringLiteral("DELETE FROM oldobject WHERE typesanad = 'k' AND numsanad IN (SELECT num FROM kharid_f WHERE numkh = ?)"), {n})
        || !sql(QStringLiteral("DELETE FROM tbldetailedinfo WHERE status = 'k' AND fcode IN (SELECT num FROM kharid_f WHERE numkh = ?)"), {n})
        || !DocumentCheques::removeReceiptCheques(now, &why))
        return fail(why);
    // 27: the stock-in rows (their identifiers with them), the archive, the lines, the header. An
    // invoice of supplier 0 goes the same way: only the supplier's balance has nothing to follow.
    if (const Postings::Outcome o = scope.stock({.va = QStringLiteral("v"), .numfk = int(n)}, {}); !o.ok())
        return fail(o.error);
    const QString today = TDates::datetoshams(true, Clock::today());
    QSqlQuery archived(db);
    if (!SqlRun::exec(archived,
                      QStringLiteral("INSERT INTO del_kh (sharh, name, mab, date1, numkh, karbar, takh1, takh2) "
                                     "VALUES (?, ?, ?::numeric, ?, ?, ?, ?::double precision, ?::double precision) RETURNING id"),
                      {run.reason.left(200), cod_n.trimmed().isNull() ? QStringLiteral("") : cod_n.trimmed(), total, today, n, CurrentUserName, TAmounts::ada2(takh1),
                       amountOf(takh).toString()},
                      &why)
        || !archived.next())
        return fail(why);
    if (!sql(QStringLiteral("INSERT INTO del_kharid_f (iddelkh, numkh, radif, codekala, meg, zarf, gey, mab, tedad, kera, n_ma, n_ba, "
                            "codanbar, tol, arz, sharh, karbar, date1, sharhdel) "
                            "SELECT ?, numkh, radif, codekala, meg, zarf, gey, mab, tedad, kera, n_ma, n_ba, codanbar, tol, arz, sharh, "
                            "?, ?, ? FROM kharid_f WHERE numkh = ? ORDER BY radif"),
             {archived.value(0), CurrentUserName, today, run.reason.left(50), n})
        || !sql(QStringLiteral("DELETE FROM kharid_f WHERE numkh = ?"), {n})
        || !sql(QStringLiteral("DELETE FROM list_kharid WHERE numkh = ?"), {n}))
        return fail(why);
    // 28 to 35: links of other documents cut, line levies, receipts, trade-ins, weighbridge, motorcycles.
    if (!sql(QStringLiteral("UPDATE l_pishf SET factid = 0 WHERE va = '1' AND factid = ?"), {n})
        || !sql(QStringLiteral("UPDATE anbargardani SET codekharid = NULL WHERE codekharid = ?"), {n})
        || !sql(QStringLiteral("DELETE FROM kharid_avarezsatri WHERE id_factor = ?"), {n})
        || !sql(QStringLiteral("UPDATE anbarreceipt SET sanadcode = 0, sanadstatus = NULL WHERE sanadcode = ? AND sanadstatus = 0"), {n})
        || !sql(QStringLiteral("DELETE FROM oldobject WHERE status = 0 AND numfact = ?"), {n})
        || !sql(QStringLiteral("UPDATE baskolv2master SET statustabdil = 0, codefactor = 0 WHERE statustabdil = 1 AND codefactor = ?"), {n})
        || (is_motor
            && !(sql(QStringLiteral("DELETE FROM kmo WHERE code = ?"), {n}) && sql(QStringLiteral("DELETE FROM motor WHERE codkh = ?"), {n}))))
        return fail(why);
    if (!TdataAudit::DaysEventOn(db, 25, n, QString()))
        return fail(db.lastError().text());
    // The additions' and levies' banks and cash box, beside the payments' (persons follow their rows).
    scope.touch(QStringLiteral("d"), 0);
    scope.touch(QStringLiteral("s"), 0);
    if (!scope.commit(&why) && !scope.committed())
        return fail(why);
    if (!why.isEmpty())
        writeTextLog(QStringLiteral("kharid_f.Button1Click"), why);
    // 37: after the commit, the stock of its goods, and the form as after "new" without a number.
    StockLookups::kalakol(db, nullptr, goods);
    Identity::moveBackToMaximum(db, QStringLiteral("chek_p"), QStringLiteral("code"));
    test_save = true;
    clearkha();
    CreateEzafatKharid();
    CreateAvarezKharid();
    CreateAvarezKharid_satri();
    emit changed();
    return true;
}
