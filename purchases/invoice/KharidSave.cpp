// Saving a purchase invoice: the command's guards, the save's checks, then one transaction that
// takes the number, writes the header, the lines, the stock-in rows with their cost and the ledger
// lines, set-based from tmp_khariddtl, and the stored figures they move (goods' stock columns; a
// new invoice's banks, cash box and expenses by its rows). Messages come after the commit.
#include "purchases/invoice/kharid_f.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "sales/proforma/ProformaMarks.h"
#include "core/db/dataAudit.h"
#include "core/values/Clock.h"
#include "core/ui/FarsiMessageDialog.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/PurchaseSideForms.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/purchasepay/PurchasePayments.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString kSaveFailed = QStringLiteral("خطا در اجرای ثبت فاکتور. ");

QString idList(const QList<int> &ids)
{
    QStringList items;
    for (int id : ids)
        items << QString::number(id);
    return Postings::arrayLiteral(items);
}

}

bool Tkharid_f::stopSave(const QString &text, int kind, const QString &control)
{
    error = true;
    if (!control.isEmpty())
        focus(control);
    if (!text.isEmpty())
        tell(text, kind);
    emit changed();
    return false;
}

void Tkharid_f::BitBtn2Click()
{
    if (!enabled(QStringLiteral("BitBtn2")))
        return;
    if (periodClosed())
        return;
    QSqlDatabase db = connection();
    const qint64 saved = storedNumber();
    if (saved && !Permissions::allowed(kFlag527PurchasesEdit)) {
        tell(QStringLiteral("کاربر گرامي اين فاکتور، امکان اصلاح وجود ندارد"), 1);
        return;
    }
    QString waybill;
    TLookupServices::FindName_fact(5, QString::number(number()), QStringLiteral("num_kharid"), waybill);
    if (!waybill.isEmpty() && !Permissions::allowed(kFlag773PurchasesEditReceiptStore)) {
        tell(QStringLiteral("کاربر گرامي اين فاکتور از طريق بارنامه ثبت شده است ، امکان اصلاح وجود ندارد"), 1);
        return;
    }
    if (session().SoftwareType == 6 && settingOn(kSetting75SaleFromPurchase)
        && SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(numfact, 0) FROM list_kharid WHERE numkh = ?"), {number()}).toInt() > 0) {
        tell(QStringLiteral("کاربر گرامي اين فاکتور از طرق فاکتور فروش ثبت شده است ،امکان اصلاح وجود ندارد"), 1);
        return;
    }
    const bool edit = saved != 0;
    if (edit && number() != saved
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM serial_master WHERE va_fact = 'k' AND numfact = ? LIMIT 1"), {saved})
               .isValid()) {
        numfactor = QString::number(saved);
        tell(QStringLiteral("کاربر گرامی فاکتور سریال دار می باشید امکان تغییر شماره فاکتور وجود ندارد"), 1);
    }
    if (edit && butcheryHoldsNumber())
        return;
    if (!edit_dateExit())
        return;
    save_kharid();
    if (!error)
        afterSave(edit);
    SabtdelFact = true;
    if (!error)
        offerBarcodeLabels();
}

bool Tkharid_f::butcheryHoldsNumber()
{
    const qint64 saved = storedNumber();
    if (session().SoftwareType != 16 || number() == saved)
        return false;
    QSqlDatabase db = connection();
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM butchery WHERE srl_sale = ? LIMIT 1"), {saved}).isValid())
        return false;
    return !stopSave(QStringLiteral("کاربر گرامي اين فاکتور از طريق کشتارگاه ثبت شده است ، امکان تغییر شماره فاکتور وجود ندارد."), 1);
}

// ---- The save's checks, in order; each refusal tells, sets error and keeps the form ------------

bool Tkharid_f::checkTotals()
{
    if (session().FiscalYearReadOnly) {
        error = true;
        return false;
    }
    if (amountOf(gab).isNegative())
        return stopSave(QStringLiteral("کاربر گرامی مبلغ خالص نمیتواند منفی باشد! "), 1);
    if (focused == QLatin1String("edit_date") && !TDateChecks::test_date(edit_date, 1, true))
        return stopSave({}, 0, QStringLiteral("edit_date"));
    if (takh.trimmed().isEmpty())
        takh = QStringLiteral("0");
    if (Panel15.trimmed().isEmpty())
        Panel15 = QStringLiteral("0");
    if (dar_n.trimmed().isEmpty())
        dar_n = QStringLiteral("0");
    return true;
}

bool Tkharid_f::checkVoucher()
{
    // Read with the save's totals (readTotals).
    return !TLookupServices::CheckEditSanad(voucherRead_, QStringLiteral("فاکتور")) || stopSave({}, 0);
}

bool Tkharid_f::checkSupplierAndCash()
{
    if (cod_n.trimmed().isEmpty())
        return stopSave(QStringLiteral("مشخصات فروشنده را وارد نكرده ايد"), 1, QStringLiteral("cod_n"));
    if (shown(QStringLiteral("Taf2_edt")))
        Taf2_edtExit();
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && objTaf2 == 0)
        return stopSave(QStringLiteral("تفصيلي شخص را انتخاب نکرده ايد"), 1, QStringLiteral("Taf2_edt"));
    if (amountOf(dar_n) > Money() && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0)
        return stopSave(QStringLiteral("صندوق را انتخاب نکرده ايد"), 0, QStringLiteral("Coffer_edt"));
    dar_nExit(false, false);
    if (checkmogod)
        return stopSave({}, 0, QStringLiteral("dar_n"));
    return true;
}

bool Tkharid_f::checkLinesAndAccounts()
{
    QSqlDatabase db = connection();
    // Counted by the save's totals just before: nothing else writes this form's working lines.
    if (linesCounted_ == 0)
        return stopSave(QStringLiteral("مشخصات كالاها مشخص نشده است"), 1, QStringLiteral("FactorDTL_dbg"));
    if (shown(QStringLiteral("CheckBox1")) && CheckBox1
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE COALESCE(arzcode, 0) <> ? LIMIT 1"), {codearz1.toInt()}).isValid())
        return stopSave(QStringLiteral("واحد ارزي با رکورد اول يکسان نيست "), 1);
    if (idmoein < 1)
        return stopSave(QStringLiteral("کد معين را انتخاب نکرده ايد"), 1,
                        shown(QStringLiteral("pnl_hesabdari")) ? QStringLiteral("edtMoein") : QString());
    if (Permissions::allowed(kFlag1318CommercialCodingInvoicePurchase) && (codeKolBazargani == 0 || CodemoinBazargani == 0))
        return stopSave(QStringLiteral("کدینگ انتخاب نشده است"), 1);
    return true;
}

bool Tkharid_f::checkCheques()
{
    // A new invoice has no receipts of its own yet: the number typed may be another invoice's.
    const int stored = int(storedNumber());
    if (CheckChekDaryaftiState(stored) && CheckChekPardakhtiState(stored))
        return true;
    error = true;
    emit changed();
    return false;
}

void Tkharid_f::askDefaults()
{
    if (settingOn(kSetting310PurchaseDefaultAdditions)
        && (settingOn(kSetting55PurchaseAutoAdditions) || ask(QStringLiteral("آيا اضافات پيش فرض اعمال شود ؟"), 3, 2, 2) == 1))
        SetDefultEzafatKharid();
    if (settingOn(kSetting313PurchaseDefaultLevies)
        && (settingOn(kSetting314PurchaseAutoLevies) || ask(QStringLiteral("آيا عوارض پيش فرض اعمال شود ؟"), 3, 2, 2) == 1))
        SetDefultAvarezKharid();
}

bool Tkharid_f::save_kharid()
{
    error = false;
    if (!enabled(QStringLiteral("BitBtn2")))
        return false;
    const bool wasSaved = test_save || va;
    if (storedNumber() && butcheryHoldsNumber())
        return false;
    // The supplier read again, then the totals once: the net, voucher, cash and lines checks read them.
    status = true;
    cod_nExit();
    status = false;
    if (error)
        return false;
    readTotals(true);
    for (bool (Tkharid_f::*check)() : {&Tkharid_f::checkTotals, &Tkharid_f::checkVoucher, &Tkharid_f::checkSupplierAndCash,
                                       &Tkharid_f::checkLinesAndAccounts, &Tkharid_f::checkCheques})
        if (!(this->*check)())
            return false;
    // Every question before the transaction: nothing waits on the user while rows are locked.
    askDefaults();

    QSqlDatabase db = connection();
    Transaction work(db);
    if (!work.began())
        return stopSave(kSaveFailed + db.lastError().text(), 1);
    const qint64 saved = storedNumber();
    QString why;
    // The class-model cheques a failed save gave an id get it back; stored ones are read again.
    QList<bool> newCheques;
    for (const auto &c : Checkque_PardakhtiObjectList)
        newCheques << (c && c->id == 0);
    const auto restoreCheques = [&] {
        for (int i = 0; i < int(Checkque_PardakhtiObjectList.size()) && i < newCheques.size(); ++i) {
            auto &c = Checkque_PardakhtiObjectList[size_t(i)];
            if (!c)
                continue;
            if (newCheques[i])
                c->id = 0;
            else
                c = std::make_unique<TCheckque_Pardakhti>(c->id, db);
        }
    };
    const auto fail = [&](const QString &text) {
        work.rollback();
        restoreCheques();
        writeTextLog(QStringLiteral("save_kharid"), text);
        return stopSave(kSaveFailed + text, 1);
    };
    const auto refuse = [&](const QString &text, const QString &control = {}) {
        work.rollback();
        return stopSave(text, 1, control);
    };
    // What another workstation did to the stored invoice since it was opened, read under its lock.
    int previousSupplier = 0;
    if (saved) {
        QSqlQuery locked(db);
        if (!SqlRun::exec(locked, QStringLiteral("SELECT COALESCE(numsanad, 0), COALESCE(codename, 0) FROM list_kharid "
                                                 "WHERE numkh = ? FOR UPDATE"),
                          {saved}, &why))
            return fail(why);
        if (!locked.next())
            return refuse(QStringLiteral("اين فاکتور توسط کاربر ديگري حذف شده است"));
        if (locked.value(0).toInt() != 0) {
            work.rollback();
            TLookupServices::CheckEditSanad(locked.value(0).toString(), QStringLiteral("فاکتور"));
            return stopSave({}, 0);
        }
        previousSupplier = locked.value(1).toInt();
    }
    // The number: the typed one when it is free and nobody else is saving it, else the next free one.
    // Taken with the lines (writePurchase), unless a motorcycle invoice must look at it first.
    qint64 n = number();
    const bool takeWithLines = n != saved && !is_motor;
    if (n != saved && !takeWithLines) {
        const QVariant taken = SqlRun::scalar(db, QStringLiteral("SELECT purchase_number(?)"), {n}, &why);
        if (!taken.isValid())
            return fail(why);
        n = taken.toLongLong();
        if (is_motor && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kmo WHERE code = ?"), {n}).isValid())
            return refuse(QStringLiteral("برای این شماره در جدول موتور اطلاعات ثبت شده است و قابل انتخاب نیست."));
    }
    if (saved && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kharid_f WHERE numkh = ? AND codekala > 0 LIMIT 1"), {saved}).isValid()) {
        QSqlQuery receipts(db);
        if (!SqlRun::exec(receipts, QStringLiteral("SELECT date FROM anbarreceipt WHERE sanadcode = ? AND sanadstatus = 4 FOR UPDATE"),
                          {saved}, &why))
            return fail(why);
        QString earliest = QStringLiteral("9999/99/99");
        while (receipts.next())
            earliest = std::min(earliest, receipts.value(0).toString().trimmed());
        if (edit_date.trimmed() > earliest)
            return refuse(QStringLiteral("تاریخ فاکتور از رسید به تاریخ ") + earliest + QStringLiteral(" نمی تواند بیشتر باید."));
    }

    // Joined to the save's transaction: every failure below rolls that back whole.
    Postings::Scope scope(db, Postings::ReadOnlyYear::WritesNothing, Transaction::Inside::CallersWork);
    QString written;
    const auto undo = [&](const QString &text) {
        scope.rollback();
        return fail(text);
    };
    if (!writePurchase(db, scope, saved, n, takeWithLines, previousSupplier, &written))
        return undo(written);
    if (show_test != 40 && !writePayments(db, scope, saved ? saved : n, n, &written))
        return undo(written);
    // Made from pro-formas: they take the number in this transaction, only those still
    // unconverted; one converted by another workstation meanwhile refuses the save.
    if (show_test == 4) {
        switch (ProformaMarks::markConverted(db, ProformaMarks::codes(Codelist), cod_n.trimmed().toInt(), 1, n, &written)) {
        case ProformaMarks::Outcome::Failed:
            return undo(written);
        case ProformaMarks::Outcome::Taken:
            scope.rollback();
            work.rollback();
            restoreCheques();
            return stopSave(ProformaMarks::kTaken, 1);
        case ProformaMarks::Outcome::Marked:
            break;
        }
    }
    if (!settleFigures(scope, n, &written))
        return undo(written);
    if (!TdataAudit::DaysEventAt(db, clock_, wasSaved ? 23 : 24, saved && saved != n ? saved : n,
                                 saved && saved != n ? QStringLiteral("تغییر کد به ") + QString::number(n) : QString())
        || (saved && saved != n
            && !TdataAudit::DaysEventAt(db, clock_, wasSaved ? 23 : 24, n, QStringLiteral("تغییر کد از ") + QString::number(saved))))
        return undo(db.lastError().text());
    if (!scope.commit(&why, Postings::Scope::Then::CallerCommits))
        return undo(why);
    if (!work.commit())
        return fail(db.lastError().text());
    committed(saved, n);
    return true;
}

bool Tkharid_f::writePayments(QSqlDatabase &db, Postings::Scope &scope, qint64 s, qint64 n, QString *error)
{
    const QString described = sharh;
    // A new invoice has no documents stored under its number: only its rows are posted.
    const bool stored = storedNumber() > 0;
    paymentsTouched_ = stored || paymentRows_;
    // The cheque classes' receipts: a new invoice without such cheques has none to write or look for.
    const bool receipts = stored || !Checkque_PardakhtiObjectList.empty() || !Checkque_daryaftiObjectList.empty();
    if (receipts && !SaveResidCheckPardakhti(s, error))
        return false;
    if (s != n && TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(s, Ft_FactorKharidResid, db)->idResid > 0
        && !TCheckque_Pardakhti_Resid::ChangeForeignKeyResid(s, n, Ft_FactorKharidResid,
                                                             QStringLiteral("فاکتور خرید (") + QString::number(n) + QStringLiteral(")") + described,
                                                             error, db))
        return false;
    if (receipts && !SaveResidCheckDaryafti(s, error))
        return false;
    if (s != n) {
        const auto spent = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(s, TResidCeckque_daryafti::Ft_FactorkharidResid, db);
        if (spent->idResid > 0
            && !TCheckque_daryafti_Resid::ChangeForeignKeyResid(int(s), int(n), TResidCeckque_daryafti::Ft_FactorkharidResid,
                                                               QStringLiteral("فاکتور خرید (") + QString::number(n) + QStringLiteral(")") + described,
                                                               db)) {
            *error = QStringLiteral("خطا در انتقال رسید چک های خرج شده");
            return false;
        }
    }
    const PurchasePayments::Context c{.db = db, .old = s, .n = n, .supplier = cod_n.trimmed().toInt(), .taf2 = objTaf2,
                                      .date = edit_date, .chequeBooks = setting(kSetting480ChequeBooks).trimmed() > QLatin1String("0"),
                                      .user = CurrentUserCode};
    return !paymentsTouched_ || PurchasePayments::PostPaymentDocuments(c, scope, error);
}

bool Tkharid_f::settleFigures(Postings::Scope &scope, qint64 n, QString *error)
{
    // The goods' stock columns from their card balance, in the transaction, for every save. A new
    // invoice with no payment documents moves the stored bank, cash-box and expense balances by
    // exactly its own rows, in place of a recompute of every row of the kind after the commit.
    // (Done with the lines when nothing was to be written between: figures_ holds the outcome.)
    if (figures_.isEmpty()) {
        QStringList goods;
        for (int code : std::as_const(recountGoods_))
            goods << QString::number(code);
        QSqlQuery q(scope.connection());
        if (!SqlRun::exec(q,
                          QStringLiteral("SELECT f.banks, f.cash, f.expenses, f.unset_banks, f.unset_expenses "
                                         "FROM purchase_save_figures(?::int[], ?::int, ?::boolean) f"),
                          {Postings::arrayLiteral(goods), fresh_ ? int(n) : 0, !paymentsTouched_}, error)
            || !q.next())
            return false;
        for (int i = 0; i < 5; ++i)
            figures_ << q.value(i);
    }
    // The rows the server wrote itself: their kinds recomputed after the commit unless moved here.
    const bool banksMoved = figures_.at(3).toInt() == 0, expensesMoved = figures_.at(4).toInt() == 0;
    const struct {
        int column;
        const char *noa;
        bool moved;
    } kinds[] = {{0, "d", banksMoved}, {1, "s", banksMoved}, {2, "h", expensesMoved}};
    for (const auto &k : kinds)
        if (figures_.at(k.column).toBool()) {
            if (k.moved)
                scope.settled(QString::fromLatin1(k.noa));
            else
                scope.touch(QString::fromLatin1(k.noa), 0);
        }
    return true;
}

void Tkharid_f::committed(qint64 saved, qint64 n)
{
    // After the commit: the identities back to their largest, stock totals, the form, notices.
    QSqlDatabase db = connection();
    // A new number's save deleted no lines: the lines' identity has nothing to take back.
    if (!fresh_)
        Identity::moveBackToMaximum(db, QStringLiteral("kharid_f"), QStringLiteral("num"));
    if (is_motor)
        Identity::moveBackToMaximum(db, QStringLiteral("motor"), QStringLiteral("code"));
    if (paymentsTouched_)
        Identity::moveBackToMaximum(db, QStringLiteral("chek_p"), QStringLiteral("code"));
    numfactor = QString::number(n);
    numfactorold = numfactor;
    test_save = true;
    va = true;
    // The cheque objects as now stored, so that the next save compares with what it wrote.
    // (Nothing to read back when the invoice had no payment documents before or now.)
    if (session().UseNewChequeModel
        && (paymentsTouched_ || !Checkque_PardakhtiObjectList.empty() || !Checkque_daryaftiObjectList.empty())) {
        openCheckPardakhti(int(n));
        OpenCheckKhargDaryafti(int(n));
    }
    Panel15 = grouped(amountOf(Panel15).roundHalfEven(levyDecimals()));
    if (Permissions::allowed(kFlag248PurchasesNotifyMessageSaveInvoice))
        tell(QStringLiteral("فاكتور با موفقيت ثبت شد !"), 2);
    // The text message to the supplier, while the messages service is there to send it.
    if (Send_smsgIR && setting(kSetting580PurchaseTextMessage).trimmed() == QLatin1String("1")
        && (setting(kSetting581AskTextMessage).trimmed() != QLatin1String("1") || ask(QStringLiteral("آيا پيامک ارسال شود ؟"), 0, 2, 3) == 1))
        Send_smsgIR(15, n, cod_n.trimmed());
    if (show_test == 43)
        SqlRun::exec(db, QStringLiteral("UPDATE baskolv2master SET statustabdil = 1, codefactor = ? WHERE id = ?"), {n, IdBaskol2master});
    // Lines that take serials, as the save's totals read them (the save changes no line).
    if (serialLines_) {
        const QVariant master =
            SqlRun::scalar(db, QStringLiteral("SELECT id FROM serial_master WHERE numfact = ? AND va_fact = 'k' LIMIT 1"), {n});
        const bool open =
            !master.isValid()
            || SqlRun::scalar(db, QStringLiteral("SELECT (SELECT COALESCE(sum(meg), 0) FROM tmp_khariddtl WHERE ser = 1) <> "
                                                 "(SELECT count(*) FROM serial_event e JOIN serial_detail d ON d.id = e.idser "
                                                 " WHERE e.idmaster = ? AND COALESCE(d.status, 0) <> 2)"),
                              {master})
                   .toBool();
        if (open) {
            serial_btnClick();
            SaveSerial = true;
        }
    }
    Q_UNUSED(saved);
    emit changed();
    if (show_test == 41 || show_test == 43 || show_test == 5)
        emit finished(1);
    else if (show_test == 4)
        emit finished(0);
}

// ---- After the save ----------------------------------------------------------------------------

void Tkharid_f::afterSave(bool edit)
{
    if (Permissions::allowed(kFlag1474PurchasesSaveFollowUpInvoicePurchase))
        sabt_paygiri();
    // The goods' purchase prices in a currency invoice come with the currency invoices.
    if (Permissions::allowed(kFlag152PurchasesChequeChangePricePurchase) && shown(QStringLiteral("btn_update_gey_base_arzy")))
        updatePurchasePrices();
    if (settingOn(kSetting603SalePricesFromPurchase) && !edit
        && ask(QStringLiteral("آیا قیمت فروش برمبنای خرید در اطلاعات کالا تغییر کند؟"), 3, 2, 2) == 1) {
        QSqlDatabase db = connection();
        // One statement over the invoice's goods lines: each price plus its markups.
        QString set;
        for (const auto &[price, markup] : {std::pair{"gey", "prc_sood1"}, {"geycf", "prc_sood2"}, {"gey3", "prc_sood3"},
                                            {"gey4", "prc_sood4"}, {"gey5", "prc_sood5"}})
            set += QStringLiteral("%1%2 = l.gey + round(l.gey * COALESCE(k.%3, 0)::numeric / 100, 0)")
                       .arg(set.isEmpty() ? QString() : QStringLiteral(", "), QString::fromLatin1(price), QString::fromLatin1(markup));
        if (!SqlRun::exec(db, QStringLiteral("UPDATE kala k SET ") + set
                                  + QStringLiteral(" FROM (SELECT DISTINCT ON (kalacode) kalacode, gey FROM tmp_khariddtl WHERE iskala = 1 "
                                                   "ORDER BY kalacode, id DESC) l WHERE k.code = l.kalacode")))
            tell(QStringLiteral("خطا در تغيير قيمت فروش کالاها"), 1);
    }
}

void Tkharid_f::updatePurchasePrices()
{
    QSqlDatabase db = connection();
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl d JOIN kala k ON k.code = d.kalacode WHERE d.iskala = 1 "
                                           "AND d.gey IS DISTINCT FROM k.geyk LIMIT 1"))
             .isValid()
        || ask(QStringLiteral("آیا قیمت خرید در اطلاعات کالا تغییر کند؟"), 3, 2, 2) != 1)
        return;
    SqlRun::exec(db, QStringLiteral("UPDATE kala k SET geyk = l.gey FROM (SELECT DISTINCT ON (kalacode) kalacode, gey FROM tmp_khariddtl "
                                    "WHERE iskala = 1 ORDER BY kalacode, id DESC) l WHERE k.code = l.kalacode"));
}

void Tkharid_f::sabt_paygiri()
{
    QSqlDatabase db = connection();
    const QVariant existing =
        SqlRun::scalar(db, QStringLiteral("SELECT code FROM paygere WHERE noa_sanad = 'k' AND n_sanad = ? ORDER BY code DESC LIMIT 1"),
                       {number()});
    if (ask(QStringLiteral("تمايل به ثبت در دفتر پيگيري داريد ؟"), 0, 2, 2) != 1)
        return;
    TFrm_EditPaygiri editor;
    editor.cls();
    if (existing.isValid()) {
        editor.Code = existing.toString();
        const int answer = FarsiMessageDlgCustom(QStringLiteral("پیگری برای فاکتور ثبت شده است"), 0, 2, 2, QStringLiteral("ویرایش پیگری"),
                                                 QStringLiteral("پیگیری مجدد"), QString(), QString(), false);
        editor.Mode = answer == 1 ? QStringLiteral("Edit") : QStringLiteral("ثبت رويداد");
    } else {
        editor.Mode = QStringLiteral("New");
        PaygiriNoaSanad = QStringLiteral("k");
        PaygiriNSanad = number();
        editor.Edit1 = QStringLiteral("پیگیری فاکتور خرید");
        editor.name = cod_n.trimmed();
        editor.nameExit();
    }
    openSub(QStringLiteral("TFrm_EditPaygiri"), editor);
}

void Tkharid_f::offerBarcodeLabels()
{
    if (!settingOn(kSetting667PurchaseBarcodeLabels) || ask(QStringLiteral("آيا بارکد ثبت شود؟"), 0, 2, 2) != 1)
        return;
    TfrmBarcodePrint labels;
    labels.CreateTempTable();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE((SELECT b.barcod FROM barcodketab b WHERE b.codkala = d.kalacode ORDER BY b.barcod LIMIT 1), ''), "
                                   "COALESCE(k.name, ''), COALESCE(d.meg, 0) FROM tmp_khariddtl d LEFT JOIN kala k ON k.code = d.kalacode "
                                   "WHERE d.iskala = 1 ORDER BY d.id"));
    while (q.next()) {
        const QString barcode = q.value(0).toString().trimmed();
        if (barcode.isEmpty())
            continue;
        const double meg = q.value(2).toDouble();
        labels.adspInsert_Barcode(barcode, q.value(1).toString().trimmed(), meg == std::floor(meg) ? meg : 0);
    }
    openSub(QStringLiteral("TfrmBarcodePrint"), labels);
}

bool Tkharid_f::writePurchase(QSqlDatabase &db, Postings::Scope &scope, qint64 saved, qint64 &n, bool takeNumber,
                              int previousSupplier, QString *error)
{
    QSqlQuery q(db);
    const auto run = [&](const QString &sql, const QVariantList &values = {}) { return SqlRun::exec(q, sql, values, error); };
    const int supplier = cod_n.trimmed().toInt();
    const bool coding = Permissions::allowed(kFlag1318CommercialCodingInvoicePurchase);
    // Header, lines with their stock cost, stock-in rows, trade-in and line levies in one call
    // (schema/company/887): the stock cost of a goods line is its amount less its discount, its
    // freight and its share of the additions. A new number with no ledger rows stored under it
    // takes its ledger rows in the same call; with takeNumber the call takes the number first.
    const Money additions = amountOf(Panel12), lineDiscounts = amountOf(takh1);
    // Nothing else written before the stored figures: a new invoice without cheques of the cheque
    // classes (payment rows the server sees) and not made from pro-formas.
    const bool figuresWithLines =
        !saved && show_test != 4 && Checkque_PardakhtiObjectList.empty() && Checkque_daryaftiObjectList.empty();
    QSqlQuery w(db);
    if (!SqlRun::exec(w,
                      QStringLiteral("SELECT l.gross, l.goods::text, l.stored_rows, l.clock, l.payments, l.figured, l.f_banks, "
                                     "l.f_cash, l.f_expenses, l.f_unset_banks, l.f_unset_expenses, l.taken FROM purchase_save_lines("
                                     "?::int, ?::int, ?::int, ?::int, ?::varchar, ?::varchar, ?::int, ?::int, ?::boolean, ?::int, "
                                     "?::int, ?::int, ?::int, ?::numeric, ?::numeric, ?::boolean, ?::boolean, ?::int, ?::numeric, "
                                     "?::numeric, ?::numeric, ?::numeric, ?::varchar, ?::boolean, ?::boolean) l"),
                      {int(saved), int(n), supplier, objTaf2, edit_date, sharh, idmoein, CurrentUserCode, coding, CodemoinBazargani,
                       codeTaf1Bazargani, CodeTaf2Bazargani, session().SoftwareType, SqlValues::bind(additions),
                       SqlValues::bind(lineDiscounts),
                       additions.roundHalfEven(0) > Money() && amountOf(MABKOL).roundHalfEven(0) > Money(), show_test == 44,
                       CofferTaf2, SqlValues::bind(amountOf(takh)), SqlValues::bind(amountOf(Panel15)),
                       SqlValues::bind(amountOf(edt_avarez_satri)), SqlValues::bind(amountOf(dar_n)), n_dar, figuresWithLines,
                       takeNumber},
                      error)
        || !w.next())
        return false;
    n = w.value(11).toLongLong();
    const Money gross = SqlValues::moneyOrZero(w.value(0));
    recountGoods_.clear();
    for (const QString &code : w.value(1).toString().mid(1).chopped(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        recountGoods_ << code.toInt();
    const bool fresh = !saved && w.value(2).toInt() == 0;
    clock_ = w.value(3).toDateTime();
    paymentRows_ = w.value(4).toBool();
    figures_.clear();
    if (w.value(5).toBool())
        for (int i = 6; i < 11; ++i)
            figures_ << w.value(i);

    fresh_ = fresh;
    if (!fresh && !writeLedger(scope, saved, n, gross, error))
        return false;

    // A renumbering moves the documents that point to the invoice.
    if (saved && saved != n
        && (!run(QStringLiteral("UPDATE anbarreceipt SET sanadcode = ? WHERE sanadcode = ? AND sanadstatus IN (0, 4)"), {n, saved})
            || !run(QStringLiteral("UPDATE bargkh SET numkh = ? WHERE numkh = ?"), {n, saved})
            || (is_motor
                && (!run(QStringLiteral("UPDATE kmo SET code = ? WHERE code = ?"), {n, saved})
                    || !run(QStringLiteral("UPDATE motor SET codkh = ? WHERE codkh = ?"), {n, saved})))))
        return false;
    if (is_motor && !run(QStringLiteral("SELECT insert_motor_kharid(?)"), {n}))
        return false;

    // Persons' stored balances follow their rows at the commit; those of banks, the cash box and
    // expenses follow the rewrite's rows, or a new invoice's own (settleFigures).
    scope.touch(QStringLiteral("m"), supplier);
    if (previousSupplier && previousSupplier != supplier)
        scope.touch(QStringLiteral("m"), previousSupplier);
    return true;
}

bool Tkharid_f::writeLedger(Postings::Scope &scope, qint64 saved, qint64 n, const Money &gross, QString *error)
{
    // The stored invoice's ledger rows ('r'; 'k' of its additions and levies) rewritten to the rows
    // the server gives from the working tables (schema/company/887), reusing their ids.
    QSqlDatabase &db = scope.connection();
    const int supplier = cod_n.trimmed().toInt();
    const Money finalDiscount = amountOf(takh), levyTotal = amountOf(Panel15);
    QSqlQuery rows(db);
    if (!SqlRun::exec(rows,
                      QStringLiteral("SELECT r.grp, r.noa, r.codkol, r.bed, r.bes, r.sharh, r.cod_n, r.tafcode, r.bag "
                                     "FROM purchase_ledger_rows(?::int, ?::int, ?::int, ?::int, ?::numeric, ?::numeric, ?::numeric, "
                                     "?::varchar, ?::varchar, ?::boolean) r ORDER BY r.ord"),
                      {int(n), supplier, objTaf2, CofferTaf2, SqlValues::bind(finalDiscount),
                       SqlValues::bind(gross - finalDiscount - amountOf(takh1) + levyTotal + amountOf(edt_avarez_satri)),
                       SqlValues::bind(amountOf(dar_n)), sharh, n_dar, levyTotal != Money()},
                      error))
        return false;
    QList<Postings::KolRow> kol, keyed[3], levies;
    int lineLevyCount = 0;
    while (rows.next()) {
        const int grp = rows.value(0).toInt();
        Postings::KolRow r{.noa = rows.value(1).toString(), .codkol = rows.value(2).toInt(), .bed = SqlValues::moneyOrZero(rows.value(3)),
                           .bes = SqlValues::moneyOrZero(rows.value(4)), .sharh = rows.value(5).toString(), .date1 = edit_date,
                           .cod_n = rows.value(6).toInt(), .tafcode = rows.value(7).toInt(), .mah = QStringLiteral("~")};
        if (grp == 0)
            kol << r;
        else if (grp < 4)
            keyed[grp - 1] << r;
        else
            levies << r, lineLevyCount += !rows.isNull(8);
    }
    if (saved && saved != n && !scope.kol({.va = QStringLiteral("r"), .n_sanad = int(saved)}, {}).ok())
        return *error = QStringLiteral("kol"), false;
    const Postings::Outcome posted = scope.kol({.va = QStringLiteral("r"), .n_sanad = int(n)}, kol);
    if (!posted.ok())
        return *error = posted.error.isEmpty() ? QStringLiteral("kol") : posted.error, false;
    // Additions and levies, under the new number only: the old number's go on a renumbering.
    const struct {
        int cod_n;
        const char *noa;
    } parts[] = {{-1006, "m"}, {-1007, "s"}, {-1007, "d"}};
    const QList<qint64> numbers = saved && saved != n ? QList<qint64>{saved, n} : QList<qint64>{n};
    for (qint64 number : numbers)
        for (int g = 0; g < 3; ++g)
            if (!scope.kol({.va = QStringLiteral("k"), .n_sanad = int(number), .cod_n = parts[g].cod_n,
                            .noa = QString::fromLatin1(parts[g].noa)},
                           number == n ? keyed[g] : QList<Postings::KolRow>{})
                     .ok())
                return *error = QStringLiteral("kol"), false;
    // Levies and line levies share the persons' key of the additions: written after them.
    const Postings::Outcome levied =
        scope.addKol({.va = QStringLiteral("k"), .n_sanad = int(n), .cod_n = -1006, .noa = QStringLiteral("m")}, levies);
    if (!levied.ok())
        return *error = levied.error, false;
    // Only the line levies carry bag -1, also on the rows a rewrite reused.
    return SqlRun::exec(db,
                        QStringLiteral("UPDATE kol SET bag = CASE WHEN num_kol = ANY(?::integer[]) THEN -1 END "
                                       "WHERE va = 'k' AND n_sanad = ? AND cod_n IN (-1006, -1007)"),
                        {idList(levied.ids.mid(int(levies.size()) - lineLevyCount)), int(n)}, error);
}
