// Tfactor.save_fact as a list of numbered steps: the checks before saving, then one transaction
// that holds the posting procedure, the writes after it and the data steps of the links and
// closing; questions, notices and counters come after the commit.
#include "core/db/AccountServices.h"
#include "sales/invoice/FactorTables.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/RecordMarks.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/db/dataAudit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Wait.h"
#include "production/RunStorage.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/FlagCodes.h"
#include "sales/invoice/FactorNumbers.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "sales/proforma/ProformaMarks.h"
#include "sales/saving/InvoicePayments.h"
#include "sales/saving/InvoicePosting.h"
#include "goods/serials/SerialRegister.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <memory>

namespace {

const QString kNotSaved = QStringLiteral("ثبت نشده");
const QString kSaveFailed = QStringLiteral("خطا در اجرای ثبت فاکتور. ");
const QString kNoPrePurchase =
    QStringLiteral("تبديل فاکتور فروش به پيش خريد شرکت ديگر هنوز ممکن نيست؛ علامت «تبدیل به پیش خرید» را برداريد.");
const QString kNoWeighbridge =
    QStringLiteral("وزن باسکول اين فاکتور در دسترس نيست؛ ذخيره فاکتور باسکول هنوز ممکن نيست.");

bool flag(int n) { return Permissions::allowed(n); }

}

// What the steps of a save share.
struct Tfactor::SaveRun {
    Tfactor &owner;
    QSqlDatabase db;
    bool wasShownSaved = false;
    bool isNew = true;
    qint64 saved = 0;          // the stored number the invoice was opened under; 0 for a new one
    bool noTerm = false;       // a line without its settlement term
    bool incomeLines = false;  // lines of incomes (iskala 0)
    bool materialLines = false;   // goods lines made from a material
    bool techniciansTable = false;   // the technicians' working table is there
    bool technicians = false;  // and has rows
    bool tradeIn = false;      // lines of trade-in goods
    bool productionLines = false;   // goods lines that name a production formula
    bool serialGoods = false;  // lines of serial goods
    bool identifiers = false;  // the goods identifiers' working table has rows
    int serialsShort = 0;      // serial units sold with no serial chosen, after the save
    int buyer = 0;
    int n = 0;                 // the number the posting procedure saved it under
    bool updatedForTax = false;
    std::unique_ptr<Transaction> work{};
    std::unique_ptr<Postings::Scope> scope{};

    // Controls hidden at design count as shown only when the layout showed them.
    bool visible(const char *control) const { return owner.shown_.value(QString::fromLatin1(control), false); }
    // The one transaction's work undone; a second call does nothing.
    void rollback()
    {
        if (scope)
            scope->rollback();
        if (work)
            work->rollback();
    }
    // A statement or procedure of the transaction failed: logged and told with the server's text.
    static Refusal failed(const QString &why)
    {
        writeTextLog(QStringLiteral("save_fact"), why);
        return Refusal::stop(kSaveFailed + why, 1, true);
    }
};

bool Tfactor::save_fact()
{
    audit(17, QStringLiteral("شروع ثبت فاکتور"));
    SaveRun run{.owner = *this, .db = connection(), .wasShownSaved = test_save || va};
    Error = false;
    ModalResult = 0;
    if (!enabled(QStringLiteral("BitBtn2")))
        return false;
    run.isNew = numfactorold == kNotSaved;
    run.saved = run.isNew ? 0 : numfactorold.toLongLong();
    for (const auto step : {&Tfactor::saveInvoiceChecks, &Tfactor::saveHeaderRefreshed, &Tfactor::saveStockChecks,
                            &Tfactor::saveChequeChecks, &Tfactor::saveCreditCeiling, &Tfactor::saveHeaderChecks,
                            &Tfactor::saveMaterialValues, &Tfactor::saveInOneTransaction})
        if (const Refusal r = (this->*step)(run); r.stops)
            return refuse(r);
    saveShown(run);
    return true;
}

// 1 to 12: what the invoice itself must satisfy.
Tfactor::Refusal Tfactor::saveInvoiceChecks(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    if (!settingOn(kSetting74ReuseDeletedInvoiceNumbers) && !numfactdel.trimmed().isEmpty()
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM del_fac WHERE numfact = ?"), {numfactdel.trimmed().toLongLong()})
               .isValid())
        return Refusal::stop(QStringLiteral("کاربر گرامی شماره فاکتور ") + numfactdel.trimmed()
                                 + QStringLiteral("جزو شماره فاکتور های حذف شده می باشد شما مجوز استفاده از این شماره فاکتور را ندارید"),
                             1, false);
    if (flag(kFlag1247SalesNoMismatchAmountReceived) && !flag(kFlag1246SalesSaveInAccountCustomer) && g_d.trimmed() != gabelpardakht.trimmed())
        return Refusal::stop(QStringLiteral("مغايرت در دريافتي فاکتور و مبلغ خالص فاکتور"), 1, true);
    if ((FactorCallerCode == 1 || FactorCallerCode == 101) && run.visible("tavasot_edt") && flag(kFlag1472SalesSaveRequiredBy)
        && tavasot_edt.trimmed().isEmpty())
        return Refusal::stop(QStringLiteral("توسط را وارد نمایید."), 1, true, QStringLiteral("tavasot_edt"));
    if (settingOn(kSetting594MotorDocument) && !run.isNew
        && SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(numfact2, 0) FROM fact WHERE numfact = ?"), {number()}).toInt() != 0)
        return Refusal::stop(QStringLiteral("کاربر گرامي اين فاکتور از طريق حواله سند موتور ثبت شده است ، امکان تغيير و ذخيره وجود ندارد"),
                             1, false);
    if (session().FiscalYearReadOnly)
        return Refusal::stop();
    if (!TDateChecks::test_date(edit_date, 1, true))
        return Refusal::stop(QString(), 1, false, QStringLiteral("edit_date"));
    if (FactorCallerCode == 5) {
        // The order of the grid's current row, taken by another invoice.
        const QString order =
            SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(orderid::text, '') FROM tmp_factordtl "
                                              "ORDER BY (id = ?) DESC, id LIMIT 1"),
                           {currentLine})
                .toString()
                .trimmed();
        if (!order.isEmpty()) {
            QSqlQuery o(db);
            SqlRun::exec(o, QStringLiteral("SELECT COALESCE(useuser::text, ''), count(*) OVER () FROM kalaorder "
                                           "WHERE codlp::text = ? ORDER BY ctid LIMIT 1"),
                         {order});
            if (o.next() && o.value(0).toString() > QLatin1String("0") && o.value(1).toInt() > 1)
                return Refusal::stop(QStringLiteral("کاربر گرامي! فاکتور انتخاب شدهمورد استفاده قرار گرفته است و شما نمي توانيد آن را "
                                                    "انتخاب کنيد "),
                                     1, false);
        }
    }
    // The lines' counts, whether the invoice sells serial goods and whether the technicians' and
    // the goods identifiers' working tables hold rows, in one statement kept planned. The goods
    // are read by their key, whatever the size of the goods list.
    QSqlQuery q(db);
    SqlRun::execKept(q,
                 QStringLiteral(
                     "SELECT count(*), count(*) FILTER (WHERE COALESCE(d.meg, 0) = 0), count(*) FILTER (WHERE COALESCE(d.length, 0) = 0), "
                     "  EXISTS (SELECT 1 FROM kala k WHERE k.ser = 1 "
                     "    AND k.code = ANY (ARRAY(SELECT s.kalacode FROM tmp_factordtl s WHERE s.iskala = 1))), "
                     "  count(*) FILTER (WHERE d.iskala = 0), count(*) FILTER (WHERE d.iskala = 1 AND d.kalacodem > 0), "
                     "  working_table_has_rows('tmp_tmpteknesain'), count(*) FILTER (WHERE d.oldobject > 0), "
                     "  count(*) FILTER (WHERE d.iskala = 1 AND d.tolidsanad > 0), "
                     "  COALESCE(working_table_has_rows('tmp_shenasekalaforoshcreate'), false) "
                     "FROM tmp_factordtl d"));
    q.next();
    run.productionLines = q.value(8).toInt() > 0;
    run.identifiers = q.value(9).toBool();
    run.incomeLines = q.value(4).toInt() > 0;
    run.materialLines = q.value(5).toInt() > 0;
    run.techniciansTable = !q.value(6).isNull();
    run.technicians = q.value(6).toBool();
    run.tradeIn = q.value(7).toInt() > 0;
    if (q.value(0).toInt() == 0)
        return Refusal::stop(QStringLiteral("کاربر گرامي مشخصات کالا مشخص نشده است"), 1, true, QStringLiteral("FactorDTL_dbg"));
    if (q.value(1).toInt() > 0)
        return Refusal::stop(QStringLiteral("کاربر گرامي مقدار کالا صفر نمي تواند باشد"), 1, true, QStringLiteral("FactorDTL_dbg"));
    run.noTerm = q.value(2).toInt() > 0;
    run.serialGoods = q.value(3).toBool();
    if (!settingOn(kSetting384PeriodicStock) && idmoein <= 0)
        return Refusal::stop(QStringLiteral("کد معين را انتخاب نکرده ايد"), 1, false,
                             run.visible("pnl_hesabdari") ? QStringLiteral("edtMoein") : QString());
    if (flag(kFlag1317CommercialCodingInvoiceSale) && (codeKolBazargani == 0 || CodemoinBazargani == 0))
        return Refusal::stop(QStringLiteral("کدینگ انتخاب نشده است"), 1, true);
    if (session().SoftwareType == 0 && flag(kFlag243SettlementTermOpen) && flag(kFlag737SettlementTermSaveRequiredTerm) && run.noTerm)
        return Refusal::stop(QStringLiteral("کاربر گرامي مدت تسويه کالا را مشخص نماييد"), 0, true, QStringLiteral("FactorDTL_dbg"));
    return Refusal::goOn();
}

// 13: the header refreshed in its own order, so that what a driver filled is what is posted.
// The exits after the buyer's each ask for the totals; they are computed once, after the last.
Tfactor::Refusal Tfactor::saveHeaderRefreshed(SaveRun &)
{
    cod_nExit();
    TotalsOnce totals(*this);
    avarezExit();
    dar_nExit();
    Edit5Exit();
    edtkerayeExit();
    edtcodranandeExit();
    if (dar_n.trimmed().isEmpty()) {
        dar_n = QStringLiteral("0");
        dar_nExit();
    }
    return Refusal::goOn();
}

// 15, 17: stock of every goods and warehouse of the invoice in one grouped query. The saved
// invoice's own stock-out counts once, as stock it may take again. Then repeated goods and 18.
Tfactor::Refusal Tfactor::saveStockChecks(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    const qint64 saved = run.saved;
    const bool byExit = FactorCallerCode == 4 || FactorCallerCode == 5 || FactorCallerCode == 6 || FactorCallerCode == 43
                        || run.visible("cmb_type_exit");
    const bool exitShown = run.visible("cmb_type_exit");
    const bool stepByExit = byExit && (run.visible("edtcodanbar") || exitShown);
    // Real stock: what dispatch notes have not yet taken out of what other invoices sold.
    const bool realStock = stepByExit && exitShown && cmb_type_exit == 1 && flag(kFlag1564SalesAllowSaleStockActualNegative);
    // A line's stored quantity stands in the card only through its dispatch notes.
    const bool previousCounts = run.visible("ch_Exit_from_havale");
    if (stepByExit || !flag(kFlag144SalesAllowSaleNegativeStock)) {
        const int decimals = setting(kSetting608InvoiceDecimals).trimmed().toInt();
        QSqlQuery s(db);
        SqlRun::exec(s,
                     QStringLiteral(
                         "WITH lines AS (SELECT d.kalacode, d.anbarcode, sum(d.meg) AS qty, min(d.id) AS first_id, "
                         "  (array_agg(d.kalacomment ORDER BY d.id))[1] AS name, "
                         "  COALESCE(sum(CASE WHEN ? AND d.id > 0 THEN round(o.meg::numeric, 4) END), 0) AS previous "
                         "  FROM tmp_factordtl d LEFT JOIN facto o ON o.numfact = ? AND o.radif = d.idradif_in_db "
                         "  WHERE d.iskala = 1 AND d.kalacode > 0 GROUP BY d.kalacode, d.anbarcode) "
                         "SELECT l.name, a.name, round(COALESCE((SELECT sum(COALESCE(k.megv, 0)) - sum(COALESCE(k.megs, 0)) "
                         "    FROM kardex_an k WHERE k.codekala = l.kalacode AND k.codanbar = l.anbarcode "
                         "    AND NOT (k.va = 's' AND k.numfk = ?)), 0)::numeric, ?) + l.previous, "
                         "  round(l.qty::numeric, ?), "
                         "  CASE WHEN ? THEN round(COALESCE((SELECT sum(COALESCE(k.megv, 0)) - sum(COALESCE(k.megs, 0)) "
                         "    FROM kardex_an k WHERE k.codekala = l.kalacode AND k.codanbar = l.anbarcode "
                         "    AND NOT (k.va = 's' AND k.numfk = ?)), 0)::numeric, ?) + l.previous "
                         "    - sold_not_dispatched(l.kalacode, l.anbarcode, ?) END "
                         "FROM lines l LEFT JOIN anbar a ON a.code = l.anbarcode ORDER BY l.first_id"),
                     {previousCounts, saved, saved, decimals, decimals, realStock, saved, decimals, saved});
        while (s.next()) {
            const Money available = SqlValues::moneyOrZero(s.value(2));
            const Money quantity = SqlValues::moneyOrZero(s.value(3));
            if (stepByExit && available - quantity < Money()) {
                const QString text = QStringLiteral("موجودي     ") + s.value(0).toString() + QStringLiteral("   در انبار   ")
                                     + s.value(1).toString() + QStringLiteral("      ") + available.toString()
                                     + QStringLiteral(" است ");
                if (flag(kFlag142SalesChequeNegativeStock) || (exitShown && cmb_type_exit == 0))
                    tell(text, 3);
                if (!flag(kFlag144SalesAllowSaleNegativeStock))
                    return Refusal::stop();
                if (exitShown && cmb_type_exit == 0)
                    return Refusal::stop(QStringLiteral("کاربر گرامی برای فروش کالاهای موجودی منفی، نوع خروج را حواله قرار دهید."), 3);
            }
            if (realStock) {
                const Money real = SqlValues::moneyOrZero(s.value(4));
                if (real - quantity < Money())
                    return Refusal::stop(QStringLiteral("موجودي واقعی ") + s.value(0).toString() + QStringLiteral("   در انبار   ")
                                             + s.value(1).toString() + QStringLiteral("      ") + QStringLiteral(" در انبار ")
                                             + real.toString() + QStringLiteral("  است "),
                                         1, false);
            }
            // 17: negative stock, whatever the exit method.
            if (!flag(kFlag144SalesAllowSaleNegativeStock) && available - quantity < Money())
                return Refusal::stop(QStringLiteral("موجودي     ") + s.value(0).toString() + QStringLiteral("   در انبار   ")
                                         + s.value(1).toString() + QStringLiteral("      ") + available.toString()
                                         + QStringLiteral(" است "),
                                     3, false);
        }
    }
    if ((FactorCallerCode == 4 || FactorCallerCode == 5 || FactorCallerCode == 6 || FactorCallerCode == 43)
        && setting(kSetting514NoRepeatedGoods).trimmed() == QLatin1String("1")
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl GROUP BY kalacode, iskala HAVING count(*) > 1 LIMIT 1"))
               .isValid())
        return Refusal::stop(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1, false);
    // 18: the conversion into another company's pre-purchase is not built; its check cannot pass.
    if (chktabdeilpishkharid)
        return Refusal::stop(kNoPrePurchase, 1, false);
    return Refusal::goOn();
}

// 19: the pause of a new invoice, then the received cheques; 20: not dated after a confirmed
// dispatch note of the invoice.
Tfactor::Refusal Tfactor::saveChequeChecks(SaveRun &run)
{
    if (run.isNew && NewInvoicePauseMs > 0)
        Wait::until([] { return false; }, [](int ms) { QThread::msleep(ulong(ms)); return false; }, NewInvoicePauseMs);
    if (!ValidateInvoiceCheques(run.isNew ? number() : run.saved))
        return Refusal::stop();
    if (!run.isNew) {
        // The first confirmed dispatch note's date, asked only when the invoice stored goods lines.
        const QString first =
            SqlRun::scalar(run.db,
                           QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM facto WHERE numfact = ? AND codekala > 0) "
                                          "THEN (SELECT COALESCE(min(trim(date)), '9999/99/99') FROM anbarreceiptsell "
                                          "WHERE sanadstatus = 3 AND sanadcode = ?) END"),
                           {run.saved, run.saved})
                .toString();
        if (!first.isEmpty() && edit_date > first)
            return Refusal::stop(QStringLiteral("تاریخ فاکتور از حواله به تاریخ ") + first + QStringLiteral(" نمی تواند بیشتر باید."), 1,
                                 true);
    }
    audit(3, QStringLiteral("اقدام به ثبت فاکتور"));
    return Refusal::goOn();
}

// 22: credit ceiling.
Tfactor::Refusal Tfactor::saveCreditCeiling(SaveRun &run)
{
    run.buyer = cod_n.trimmed().toInt();
    const int buyer = run.buyer;
    if (buyer <= 0)
        return Refusal::goOn();
    Money cheques;
    for (const QStringList &row : settlement()->edit_p) {
        const QString kind = row.value(2).trimmed();
        if (kind != InvoicePayments::transferKind() && kind != InvoicePayments::cardKind())
            cheques += Money::parse(row.value(5)).value_or(Money());
    }
    const bool hasCredit = SqlRun::scalar(run.db,
                                          QStringLiteral("SELECT 1 FROM detailtbl WHERE va = 4 AND idmaster = ? "
                                                         "AND tabaghehbandiid IN (0, ?) LIMIT 1"),
                                          {buyer, objTaf2 > 0 ? objTaf2 : 0})
                               .isValid();
    if (hasCredit
        && !TAccountServices::chekEtebar(QString::number(buyer), run.isNew ? QStringLiteral("0") : numfactorold, cheques, Money(),
                                         QString::number(objTaf2), amountOf(mand) + amountOf(settlement()->mande_lbl),
                                         BuyerBalanceSide)) {
        Error = true;
        if (!flag(kFlag307SalesWithoutLimitCapCredit))
            return Refusal::stop();
        tell(QStringLiteral(" . مانده حساب اين فاكتور بيشتر از سقف اعتبار خريدار مي باشد "), 0);
        if (ask(QStringLiteral("آيا فاکتور ثبت شود ؟"), 3, 2, 2) != 1)
            return Refusal::stop();
        // The user chose to save: the outcome is the save's, not the refusal's.
        Error = false;
    }
    return Refusal::goOn();
}

// 23 to 30: currency, additions, guarantee, second number, marketers' prices, weighbridge, box,
// amounts not negative.
Tfactor::Refusal Tfactor::saveHeaderChecks(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    if (Codearz1.trimmed().isEmpty())
        Codearz1 = QStringLiteral("0");
    if (CheckBox1 && run.visible("CheckBox1") && settingOn(kSetting308Currency) && !settingOn(kSetting641NoCurrencyInSalesInvoice)
        && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE COALESCE(arzcode, 0) <> ? LIMIT 1"), {Codearz1.toInt()})
               .isValid())
        return Refusal::stop(QStringLiteral("واحد ارزي با رکورد اول يکسان نيست "), 1, true);
    CreateEzafatBYsetting();
    if (run.visible("pnlgaranti")) {
        if (edtgaranti.trimmed().toInt() == 0 && !setting(kSetting416GuaranteeCompany).trimmed().isEmpty())
            edtgaranti = setting(kSetting416GuaranteeCompany).trimmed();
        edtgarantiExit();
        if (edtgaranti.trimmed().toInt() == 0)
            return Refusal::stop(QStringLiteral("شرکت گارانتي دهنده را مشخص نکرده ايد !!!"), 0, true, QStringLiteral("edtgaranti"));
    }
    const bool s343 = setting(kSetting343InvoiceSecondNumber).trimmed() == QLatin1String("1"),
               s344 = setting(kSetting344InvoiceSecondNumberRefuseRepeat).trimmed() == QLatin1String("1");
    if ((!s343 || s344) && run.visible("numfac2_edt") && numfac2_edt.trimmed().toInt() > 0) {
        const QVariant other = SqlRun::scalar(db, QStringLiteral("SELECT numfact FROM fact WHERE numfact2 = ? AND numfact <> ? LIMIT 1"),
                                              {numfac2_edt.trimmed().toInt(), run.saved ? run.saved : number()});
        if (other.isValid()) {
            numfac2_edt.clear();
            return Refusal::stop(QStringLiteral(" کاربر گرامي اين شماره درفاکتور شماره ") + other.toString()
                                     + QStringLiteral(" استفاده شده است "),
                                 0, false, QStringLiteral("numfac2_edt"));
        }
    }
    ChangePriceVisitor();
    // 28: the weighbridge's weight is not kept by this program, so its test cannot be made.
    if (run.visible("BaskolV2Panel"))
        return Refusal::stop(kNoWeighbridge, 0, true);
    if (amountOf(dar_n) > Money() && run.visible("Coffer_edt")) {
        Coffer_edtExit();
        if (run.visible("Coffer_edt") && !Coffer_edt.trimmed().isEmpty() && CofferTaf2 == 0)
            return Refusal::stop();
    }
    const struct {
        const char *control;
        const QString *value;
        const char *message;
    } negatives[] = {{"gabelpardakht", &gabelpardakht, "مبلغ خالص نمي تواند منفي باشد"},
                     {"mabkol", &mabkol, "مبلغ کل نمي تواند منفي باشد"},
                     {"Edit6", &Edit6, "مبلغ ويزيتور نمي تواند منفي باشد"}};
    for (const auto &n : negatives)
        if (shown(QString::fromLatin1(n.control)) && amountOf(*n.value) < Money())
            return Refusal::stop(QString::fromUtf8(n.message), 1, false, QString::fromLatin1(n.control));
    return Refusal::goOn();
}

// 31: the material's values for each line made from one, from its stock card up to the date.
Tfactor::Refusal Tfactor::saveMaterialValues(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    QSqlQuery m(db);
    if (run.materialLines)
        SqlRun::exec(m, QStringLiteral("SELECT kalacode, kalacodem FROM tmp_factordtl WHERE iskala = 1 AND kalacodem > 0 ORDER BY id"));
    bool first = true;
    while (m.next()) {
        if (first)
            SqlRun::exec(db, QStringLiteral("TRUNCATE tmp_result RESTART IDENTITY"));
        first = false;
        const int goods = m.value(0).toInt(), material = m.value(1).toInt();
        SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_result (codekala, geyb, geys, keyf) VALUES (?, 0, 0, 0)"), {goods});
        SqlRun::exec(db, QStringLiteral("SELECT count(*) FROM updatekardex(?, '-1111', '6', -1111)"), {material});
        SqlRun::exec(db,
                     QStringLiteral("INSERT INTO tmp_result (codekala, geyb, geys, keyf) "
                                    "SELECT ?, COALESCE(r.geyb, 0), COALESCE(r.geys, 0), CASE WHEN r.codekala IS NULL THEN 0 ELSE ? END "
                                    "FROM (SELECT 1) one LEFT JOIN LATERAL (SELECT k.codekala, k.geyb, k.geys FROM tmp_kardex_result k "
                                    "  WHERE k.codekala = ? AND k.date1 <= ? ORDER BY k.keyfield DESC LIMIT 1) r ON true"),
                     {material, goods, material, edit_date});
    }
    if (Shseri_edt.trimmed().isEmpty())
        Shseri_edt = QStringLiteral("0");
    return Refusal::goOn();
}

// The posting, its writes and the data steps of closing: one transaction, undone whole at the
// first refusal, before the refusal is told.
Tfactor::Refusal Tfactor::saveInOneTransaction(SaveRun &run)
{
    run.work = std::make_unique<Transaction>(run.db);
    if (!run.work->began())
        return Refusal::stop(kSaveFailed + run.db.lastError().text(), 1, true);
    for (const auto step : {&Tfactor::saveUnderLock, &Tfactor::savePosting, &Tfactor::saveFollowers, &Tfactor::saveSerials,
                            &Tfactor::savePayments, &Tfactor::saveProduction, &Tfactor::saveDataSteps,
                            &Tfactor::saveProformaMarks, &Tfactor::saveCommit})
        if (const Refusal r = (this->*step)(run); r.stops) {
            run.rollback();
            return r;
        }
    return Refusal::goOn();
}

// What another workstation did since this one opened or saved the invoice, read under the
// invoice's lock: posted into a voucher, held open, deleted. Then whether a sent invoice is
// changed, read before the save writes the new values.
Tfactor::Refusal Tfactor::saveUnderLock(SaveRun &run)
{
    if (!run.isNew) {
        QSqlQuery locked(run.db);
        SqlRun::exec(locked, QStringLiteral("SELECT COALESCE(numsanad::text, '') FROM fact WHERE numfact = ? FOR UPDATE"), {run.saved});
        if (!locked.next())
            return Refusal::stop(QStringLiteral("خطا در ثبت سربرگ فاکتور"), 1, true);
        const QString voucher = locked.value(0).toString().trimmed();
        if (!voucher.isEmpty()) {
            // The check tells the user: after the rollback, so nothing stays locked meanwhile.
            run.rollback();
            Error = true;
            TLookupServices::CheckDeleteSanad(voucher, QStringLiteral("فاکتور فروش"));
            return Refusal::stop();
        }
        const int holder = RecordMarks::otherHolder(run.db, CurrentUserCode, QStringLiteral("factor"), int(run.saved));
        if (holder > 0)
            return Refusal::stop(QStringLiteral("کاربر گرامي! فاکتور انتخاب شده توسط کاربر کد ") + QString::number(holder)
                                     + QStringLiteral("مورد استفاده قرار گرفته است و شما نمي توانيد آن را انتخاب کنيد "),
                                 1, true);
        run.updatedForTax = CheckUpdatedMoadian();
    }
    // Joined to the save's transaction: every refusal after this rolls that back whole (run.rollback).
    run.scope = std::make_unique<Postings::Scope>(run.db, Postings::ReadOnlyYear::WritesNothing, Transaction::Inside::CallersWork);
    if (run.saved)
        InvoicePosting::touchOwners(run.db, *run.scope, int(run.saved));
    // The cards the procedure locks (its old and new goods), with those production writes. A new
    // invoice without production has no runs to write: the procedure's own lock is the whole of it.
    QString error;
    if ((run.saved || run.productionLines) && !InvoicePosting::lockCards(run.db, run.saved, &error))
        return SaveRun::failed(error);
    return Refusal::goOn();
}

// 32, 33: the lines' goods identifiers copied for the stock trigger, which stores them under the
// stock rows the posting writes (matched by line) and drops the copy; then the posting procedure,
// its refusal focused on the field it names.
Tfactor::Refusal Tfactor::savePosting(SaveRun &run)
{
    QString identifiersError;
    const bool identifiers = run.identifiers;
    // The copy lives only inside this transaction (dropped below, or by the trigger that takes it),
    // so without identifiers there is none to drop.
    if (identifiers
        && (!SqlRun::exec(run.db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_saveshenasekalaforosh"), {}, &identifiersError)
            || !SqlRun::exec(run.db, QStringLiteral("CREATE TEMP TABLE tmp_saveshenasekalaforosh AS SELECT * FROM tmp_shenasekalaforoshcreate"),
                             {}, &identifiersError)))
        return SaveRun::failed(identifiersError);
    audit(18, QStringLiteral("قبل از تابع ثبت. "));
    InvoicePosting::SaveCall call;
    call.noe = session().SoftwareType;
    call.oldNumFact = numfactorold;
    call.numFact = numfactor.trimmed();
    call.numFact2 = numfac2_edt.trimmed();
    call.codeName = run.buyer;
    call.khTaf2 = objTaf2;
    call.codeNameLbl = n_dar;
    call.vizitor = Edit5.trimmed().toInt();
    call.vTaf2 = VisitorTaf2;
    call.hasVizitor = ch2;
    call.hasProject = Project_CHX;
    call.project = Project_CMB;
    call.tava = tavasot_edt;
    call.date1 = edit_date;
    call.timeSabt = Clock::time().toString(QStringLiteral("HH:mm:ss"));
    call.sharh = sharh;
    call.mabkol = amountOf(mabkol);
    call.takh = amountOf(takhfif)
                + (run.visible("TakhfifCost_edt") && amountOf(TakhfifCost_edt) > Money() ? amountOf(TakhfifCost_edt) : Money());
    call.par = amountOf(gabelpardakht);
    call.miyangin = AverageSettlementDays;
    call.userCode = CurrentUserCode;
    call.paziresh = std::max(0, EDTPAZIRESH.trimmed().toInt());
    call.kerayeHaml = amountOf(edtkeraye);
    call.deportPerCode = call.kerayeHaml > Money() ? edtcodranande.trimmed().toInt() : 0;
    call.dTaf2 = DriverTaf2;
    call.codeArz = CheckBox1 && !Codearz1.trimmed().isEmpty() ? Codearz1.toInt() : 0;
    call.vizitorMab = amountOf(Edit6);
    call.darN = amountOf(dar_n);
    call.tafCode = run.visible("pnlpar") && coffercode > 0 ? coffercode : CofferTaf2;
    call.chHazeneKeraye = chhazenekeraye;
    call.garantiCo = edtgaranti.trimmed().toInt();
    call.gTaf2 = GarantiTaf2;
    call.contractCode = Num_Contract_EDT.trimmed().toInt();
    call.taf2Person = CurrentUser.Taf2Person;
    call.taf2PersonEjbar = CurrentUser.Taf2PersonEjbar;
    call.taf2Coffer = CurrentUser.Taf2coffer;
    call.taf2CofferEjbar = CurrentUser.Taf2cofferEjbar;
    call.kalaExit = run.visible("KalaExit_edt") ? KalaExit_edt.trimmed().toInt() : 0;
    call.seriNumber = settingOn(kSetting473InvoiceSeries) ? Shseri_edt.trimmed().toInt() : 0;
    call.userTitle = CurrentUserName;
    call.idMoein = idmoein;
    call.pazireshHotel = std::max(0, hotel_paziresh_edt.trimmed().toInt());
    call.exitFromHavale = ch_Exit_from_havale && run.visible("ch_Exit_from_havale") && cmb_type_exit == 1;
    // The header's closing columns, written with the header instead of updated after the steps.
    call.coding = flag(kFlag1317CommercialCodingInvoiceSale);
    call.codingMoein = CodemoinBazargani;
    call.codingTaf1 = codeTaf1Bazargani;
    call.codingTaf2 = CodeTaf2Bazargani;
    call.taxUpdated = run.updatedForTax;
    call.waterMeter = session().SoftwareType == 9 ? QVariant(edtgaranti.toDouble()) : QVariant(QMetaType(QMetaType::Double));
    call.updatedDate = solar::today();
    call.updatedTime = call.timeSabt;
    audit(18, QStringLiteral("قبل از اجرای تابع ثبت. "));
    const InvoicePosting::Outcome posted = InvoicePosting::save(run.db, call);
    if (!posted.ran)
        return SaveRun::failed(posted.serverError);
    // Left when no stock row was written (dispatch notes carry the stock): the next document's
    // stock rows on this connection must not take them.
    if (identifiers && !SqlRun::exec(run.db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_saveshenasekalaforosh"), {}, &identifiersError))
        return SaveRun::failed(identifiersError);
    if (!posted.error.isEmpty()) {
        static const char *focusByIndex[] = {nullptr,         "numfactor", "cod_n",     "Edit5",     "Project_CMB", "Edit6",
                                             "edtcodranande", "Taf2_edt",  "Taf2V_edt", "Taf2D_edt", "Taf2G_edt",   "Coffer_edt"};
        const int i = posted.indexFocus;
        QString target = i >= 1 && i <= 11 ? QString::fromLatin1(focusByIndex[i]) : QString();
        if (i == 6 && FactorCallerCode == 40)
            target.clear();
        return Refusal::stop(posted.error, 1, true, target);
    }
    if (posted.oldNumFactt.trimmed().isEmpty())
        return Refusal::stop(QStringLiteral("خطا در ثبت فاکتور"), 1, true);
    run.n = posted.oldNumFactt.toInt();
    return Refusal::goOn();
}

// 8.112 steps 2 and 3: dispatch notes and returns follow a renumbering (the lines take their
// ids as stored after the commit, sales_invoice_saved_tidy); the received cheques' receipt;
// motorcycles.
Tfactor::Refusal Tfactor::saveFollowers(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    const qint64 saved = run.saved;
    const int n = run.n;
    QString error;
    QSqlQuery w(db);
    if (saved && saved != n
        && (!SqlRun::exec(w, QStringLiteral("UPDATE anbarreceiptsell SET sanadcode = ? WHERE sanadcode = ?"), {n, saved}, &error)
            || !SqlRun::exec(w, QStringLiteral("UPDATE bargf SET numfact = ? WHERE numfact = ?"), {n, saved}, &error)))
        return SaveRun::failed(error);
    if (saved && run.visible("cmb_type_exit") && cmb_type_exit == 1
        && !SqlRun::exec(w,
                         QStringLiteral("UPDATE anbarreceiptdetailsell l SET idradiffactor = d.id FROM anbarreceiptsell a, "
                                        "tmp_factordtl d WHERE l.anbarreceiptcode = a.id AND a.sanadcode = ? "
                                        "AND a.sanadstatus = 3 AND d.idradif_in_db IS NOT NULL "
                                        "AND l.idradiffactor = d.idradif_in_db"),
                         {n}, &error))
        return SaveRun::failed(error);
    // The receipt is written under the saved number, then follows a renumbering.
    if (!SaveInvoiceCheques(saved ? saved : n))
        return SaveRun::failed(chequeSaveError);
    if (session().UseNewChequeModel && saved && saved != n
        && !TCheckque_daryafti_Resid::ChangeForeignKeyResid(int(saved), n, TResidCeckque_daryafti::Ft_FactorForoshResid,
                                                           QStringLiteral("فاکتور فروش (") + QString::number(n)
                                                               + QStringLiteral(")") + sharh,
                                                           db))
        return SaveRun::failed(QStringLiteral("cheques"));
    if (is_motor
        && (!SqlRun::exec(w, QStringLiteral("UPDATE facto o SET code_motor = m.code_motor FROM tmp_select_motor m "
                                            "WHERE o.numfact = ? AND o.radif = m.id"),
                          {n}, &error)
            || !SqlRun::exec(w, QStringLiteral("SELECT insert_motor_forosh(?)"), {n}, &error)))
        return SaveRun::failed(error);
    if (!TdataAudit::DaysEventOn(db, run.wasShownSaved ? 20 : 21, n))
        return SaveRun::failed(db.lastError().text());
    return Refusal::goOn();
}

// 40: the serials the invoice sells, from tmp_tmpserial, into its serial document: in the save's
// transaction, the serials' register rows locked and tested again there, so a serial another
// workstation sold since it was entered refuses the whole save. A renumbered invoice takes its
// serial document and sold serials along. The picker for serials still missing opens after the
// commit.
Tfactor::Refusal Tfactor::saveSerials(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    const int n = run.n;
    QString error;
    if (run.saved && run.saved != n
        && (!SqlRun::exec(db, QStringLiteral("UPDATE serial_master SET numfact = ? WHERE numfact = ? AND va_fact = 'f'"), {n, run.saved},
                          &error)
            || !SqlRun::exec(db,
                             QStringLiteral("UPDATE serial_detail SET fact_detail = ? WHERE fact_detail = ? "
                                            "AND left(trim(va_detail), 1) = 'f' AND status = 0"),
                             {n, run.saved}, &error)))
        return SaveRun::failed(error);
    const int master = SerialRegister::masterOf(db, n, 0);
    if (!run.serialGoods && master == 0)
        return Refusal::goOn();
    if (!SqlRun::exec(db,
                      QStringLiteral("DELETE FROM tmp_tmpserial WHERE kalacode IS NULL OR kalacode NOT IN (SELECT d.kalacode "
                                     "FROM tmp_factordtl d JOIN kala k ON k.code = d.kalacode WHERE d.iskala = 1 AND k.ser = 1)"),
                      {}, &error))
        return SaveRun::failed(error);
    const bool chosen = SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_tmpserial)")).toBool();
    if (chosen || master > 0) {
        SerialRegister::MasterCall call{.sw = master > 0 ? 2 : 1, .kind = 0, .number = n, .date = edit_date,
                                        .time = Clock::time().toString(QStringLiteral("HH:mm:ss")), .user = CurrentUserCode,
                                        .idmaster = master};
        const SerialRegister::MasterOutcome out = SerialRegister::master(db, call);
        if (!out.ok)
            return Refusal::stop(out.message, 1, true);
    }
    run.serialsShort =
        SqlRun::scalar(db,
                       QStringLiteral("SELECT COALESCE((SELECT round(sum(d.meg))::integer FROM tmp_factordtl d JOIN kala k "
                                      "ON k.code = d.kalacode WHERE d.iskala = 1 AND k.ser = 1), 0) - fn_serialcheck(0::smallint, ?)"),
                       {n})
            .toInt();
    return Refusal::goOn();
}

// Income lines, old-model cheques, transfers and cards, coupons, cash paid out, marketers.
Tfactor::Refusal Tfactor::savePayments(SaveRun &run)
{
    InvoicePayments::Context pay;
    pay.db = run.db;
    pay.number = run.n;
    pay.buyer = run.buyer;
    pay.buyerTaf2 = objTaf2;
    pay.buyerName = n_dar;
    pay.date = edit_date;
    pay.user = CurrentUserCode;
    pay.softwareType = session().SoftwareType;
    pay.currency = CheckBox1 && run.visible("CheckBox1");
    pay.expenseOnLineDate = setting(kSetting586VisitorDate).trimmed() == QLatin1String("1");
    pay.chequeTotal = amountOf(m_chek);
    pay.rows = settlement()->edit_p.rows();
    pay.fresh = run.isNew;
    pay.incomeLines = run.incomeLines;
    pay.techniciansTable = run.techniciansTable;
    pay.technicians = run.technicians;
    Postings::Scope &scope = *run.scope;
    QString error;
    if (!InvoicePayments::incomeLines(pay, scope, &error)
        || (!session().UseNewChequeModel && !InvoicePayments::oldModelCheques(pay, scope, &error))
        || !InvoicePayments::transfersAndCards(pay, scope, &error) || !InvoicePayments::coupons(pay, scope, &error)
        || !InvoicePayments::cashPaidOut(pay, scope, &error))
        return SaveRun::failed(error);
    if (settingOn(kSetting25InvoiceVisitor) && settingOn(kSetting324VisitorCount) && !IsOneVisitor
        && !SaveTmpVisitors(run.n, scope, &error))
        return SaveRun::failed(error);
    return Refusal::goOn();
}

// Production at sale: this invoice's runs taken and marked free, one run per line that names a
// formula (reusing them in code order), the ones left over deleted.
Tfactor::Refusal Tfactor::saveProduction(SaveRun &run)
{
    RunStorage::SaleRuns runs(run.db, *run.scope, run.n, int(run.saved), edit_date);
    QString error;
    if (!runs.begin(&error))
        return SaveRun::failed(error);
    QSqlQuery lines(run.db);
    if (run.productionLines
        && !SqlRun::exec(lines,
                         QStringLiteral("SELECT tolidsanad, kalacode, meg, anbarcode FROM tmp_factordtl "
                                        "WHERE iskala = 1 AND tolidsanad > 0 AND kalacode > 0 ORDER BY id"),
                         {}, &error))
        return SaveRun::failed(error);
    while (lines.next())
        if (runs.produce(lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toDouble(), lines.value(3).toInt(), &error) < 0)
            return SaveRun::failed(error);
    if (!runs.finish(&error))
        return SaveRun::failed(error);
    codetolid_ = runs.codes();
    return Refusal::goOn();
}

// 8.114 data steps: project costs and trade-in (the header's coding, tax mark, water meter and
// update time are written with the header by the posting procedure).
Tfactor::Refusal Tfactor::saveDataSteps(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    const int n = run.n;
    QString error;
    QSqlQuery w(db);
    if (run.visible("Project_CHX") && !Project_CHX
        && (!SqlRun::exec(w,
                          QStringLiteral("DELETE FROM kol k USING hazineproject h WHERE %1 "
                                         "AND k.n_sanad = h.num_sanad AND h.factorcode = ?")
                              .arg(PartyPostings::exactly(QStringLiteral("k.va"), PartyPostings::va::ProjectCost)),
                          {n}, &error)
            || !SqlRun::exec(w, QStringLiteral("DELETE FROM hazineproject WHERE factorcode = ?"), {n}, &error)))
        return SaveRun::failed(error);
    // Trade-in goods: the invoice's row of them written again, in one statement when there are any.
    if (run.tradeIn
        && !SqlRun::exec(w,
                      QStringLiteral("WITH t AS (SELECT sum(meg) AS meg FROM tmp_factordtl WHERE oldobject > 0), "
                                     "gone AS (DELETE FROM oldobject WHERE numfact = ? AND status = 1 AND (SELECT meg FROM t) > 0) "
                                     "INSERT INTO oldobject (date, entervalue, exitvalue, numsanad, typesanad, status, percode, price, numfact) "
                                     "SELECT ?::text, 0, t.meg, 0, 'A', 1, ?::bigint, 0, ?::bigint FROM t WHERE t.meg > 0"),
                      {n, edit_date, run.buyer, n}, &error))
        return SaveRun::failed(error);
    if (session().SoftwareType == 7 && !storeWaybill(db, n, &error))
        return SaveRun::failed(error);
    return Refusal::goOn();
}

// 31: a pro-forma conversion marks its pro-formas in the save's transaction. Without note mode
// only those still unconverted take the number, so two workstations converting one pro-forma
// save one invoice: fewer marked than listed refuses the whole save. In note mode the lines take
// the number and the invoiced quantities, spread over the lines of each goods in line order.
Tfactor::Refusal Tfactor::saveProformaMarks(SaveRun &run)
{
    if (FactorCallerCode != 4 || Codelist.trimmed().isEmpty())
        return Refusal::goOn();
    const QList<int> codes = ProformaMarks::codes(Codelist);
    if (codes.isEmpty())
        return Refusal::goOn();
    const QString array = ProformaMarks::arrayText(codes);
    QString error;
    QSqlQuery w(run.db);
    if (!flag(kFlag1430ProformasConvertToTransferStore)) {
        switch (ProformaMarks::markConverted(run.db, codes, run.buyer, 0, run.n, &error)) {
        case ProformaMarks::Outcome::Failed:
            return SaveRun::failed(error);
        case ProformaMarks::Outcome::Taken:
            return Refusal::stop(ProformaMarks::kTaken, 1, true);
        case ProformaMarks::Outcome::Marked:
            break;
        }
        return Refusal::goOn();
    }
    if (!SqlRun::exec(w, QStringLiteral("UPDATE pishf SET code_factor = code_factor || '[' || ? || ']' WHERE codlp_ = ANY (?::integer[])"),
                      {run.n, array}, &error)
        || !SqlRun::exec(w,
                         QStringLiteral("WITH inv AS (SELECT kalacode, sum(meg) AS q FROM tmp_factordtl WHERE iskala = 1 AND kalacode > 0 "
                                        "  GROUP BY kalacode), "
                                        "l AS (SELECT p.num, p.codekala, greatest(p.havale_meg - p.factor_meg, 0) AS room, "
                                        "  COALESCE(sum(greatest(p.havale_meg - p.factor_meg, 0)) OVER (PARTITION BY p.codekala ORDER BY p.num "
                                        "    ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS before, "
                                        "  row_number() OVER (PARTITION BY p.codekala ORDER BY p.num DESC) = 1 AS last "
                                        "  FROM pishf p WHERE p.codlp_ = ANY (?::integer[]) AND p.codekala > 0) "
                                        "UPDATE pishf p SET factor_meg = p.factor_meg + CASE WHEN l.last THEN greatest(i.q - l.before, 0) "
                                        "  ELSE least(l.room, greatest(i.q - l.before, 0)) END "
                                        "FROM l JOIN inv i ON i.kalacode = l.codekala WHERE p.num = l.num"),
                         {array}, &error))
        return SaveRun::failed(error);
    return Refusal::goOn();
}

// The owners' balances with the commit.
Tfactor::Refusal Tfactor::saveCommit(SaveRun &run)
{
    InvoicePosting::touchOwners(run.db, *run.scope, run.n, run.isNew);
    QString error;
    if (!run.scope->commit(&error, Postings::Scope::Then::CallerCommits))
        return SaveRun::failed(error);
    if (!run.work->commit())
        return SaveRun::failed(run.db.lastError().text());
    return Refusal::goOn();
}

// After the commit: the form takes the number, counters, notices, closing.
void Tfactor::saveShown(SaveRun &run)
{
    QSqlDatabase &db = run.db;
    const int n = run.n;
    numfactor = QString::number(n);
    numfactorold = numfactor;
    // A series number shows again as its series and counter.
    if (settingOn(kSetting473InvoiceSeries) && n > FactorNumbers::kCounterLimit) {
        Shseri_edt = QString::number(n / (FactorNumbers::kCounterLimit + 1));
        seri_edt = QString::number(n % (FactorNumbers::kCounterLimit + 1));
    }
    // The scale database is outside the company's, so its items follow the commit.
    markScaleTickets(n);
    test_save = true;
    audit(4, QStringLiteral("فاکتور ثبت شد"));
    BookDiscountKind(2);
    // Orphaned transfer stock rows, the income rows' counter and the lines' stored ids (886), the
    // invoice's serials into their working table, with the next line's id: one statement, kept
    // planned.
    QSqlQuery tidy(db);
    rmab2 = SqlRun::execKept(tidy,
                             QStringLiteral("SELECT %1::integer FROM sales_invoice_saved_tidy(), sales_invoice_serials_load(?::bigint)")
                                 .arg(FactorTables::nextLineIdSelect()),
                             {qint64(n)})
                    && tidy.next()
                ? tidy.value(0).toInt()
                : 0;
    mabkol2 = QStringLiteral("0");
    if (flag(kFlag281SalesNotifyBookFollowUpSettle) && amountOf(g_d) < amountOf(gabelpardakht)
        && ask(QStringLiteral("فاکتور داراي مانده حساب مي باشد ، تمايل به ثبت در دفتر پيگيري داريد ؟"), 0, 2, 2) == 1)
        settlement()->BitBtn13Click();
    if (flag(kFlag249SalesNotifyMessageSaveInvoice))
        tell(QStringLiteral("فاكتور با موفقيت ثبت شد !"), 2);
    // The buyer's text message after the save (after the print instead with setting 317).
    const auto isOne = [](int code) {
        QString value;
        TSettings::LoadSettings(code, value);
        return value.trimmed() == QLatin1String("1");
    };
    if (Send_smsgIR && !isOne(kSetting317SmsAfterPrint) && isOne(kSetting531InvoiceSms)
        && (!isOne(kSetting532InvoiceSmsAsk) || ask(QStringLiteral("آيا پيامک ارسال شود ؟"), 0, 2, 1) == 1))
        Send_smsgIR(9, n, cod_n.trimmed());
    // Opened from a dispatch note or the purchase form, or from a goods order with its flag,
    // the weighbridge list, a stocktaking shortage, repairs and services or a ledger line: OK.
    if (FactorCallerCode == 6 || (FactorCallerCode == 5 && flag(kFlag975SalesOrdersConvertFastToInvoice)) || FactorCallerCode == 43
        || FactorCallerCode == 250 || FactorCallerCode == 100 || FactorCallerCode == 2)
        ModalResult = 1;
    setEnabled(QStringLiteral("BitBtn2"), flag(kFlag392SalesEdit));
    // Serial units sold without their serials (the invoice's serials loaded with the tidy step):
    // the picker, except for a driver that saves unseen.
    if (run.serialsShort > 0 && FactorCallerCode != 4) {
        SaveSerial = true;
        openSerialPicker();
    }
    emit changed();
    // A pro-forma conversion closes; a modal result closes the form with it.
    if (FactorCallerCode == 4 || ModalResult != 0)
        emit finished(ModalResult);
}

bool Tfactor::readBackInvoice(qint64 savedNumber)
{
    QSqlDatabase db = connection();
    Transaction work(db);
    const InvoicePosting::Outcome out = InvoicePosting::readBack(db, session().SoftwareType, savedNumber);
    if (!out.ran || !work.commit()) {
        work.rollback();
        tell(kSaveFailed + out.serverError, 1);
        return false;
    }
    return true;
}

bool Tfactor::deleteInvoice(qint64 savedNumber, const QString &reason)
{
    QSqlDatabase db = connection();
    Transaction work(db);
    Postings::Scope scope(db);
    InvoicePosting::touchOwners(db, scope, int(savedNumber));
    QList<int> produced;
    QString error;
    const bool runGoods = RunStorage::saleRunGoods(db, int(savedNumber), produced, &error);
    const InvoicePosting::Outcome out =
        InvoicePosting::remove(db, session().SoftwareType, savedNumber, cod_n, CurrentUserName, reason, edit_date);
    if (runGoods)
        error = out.serverError;
    if (!runGoods || !out.ran || !RunStorage::recountGoods(db, produced, &error) || !scope.commit(&error) || !work.commit()) {
        scope.rollback();
        work.rollback();
        tell(QStringLiteral("خطا در حذف فاکتور. ") + error, 1);
        return false;
    }
    InvoicePosting::releaseFreedNumbers();
    RunStorage::releaseFreedCodes(db);
    return true;
}

bool Tfactor::restoreDeletedInvoice(int deletedId)
{
    QSqlDatabase db = connection();
    Transaction work(db);
    const InvoicePosting::Outcome out = InvoicePosting::restore(db, session().SoftwareType, deletedId);
    if (!out.ran || !work.commit()) {
        work.rollback();
        tell(kSaveFailed + out.serverError, 1);
        return false;
    }
    return true;
}
