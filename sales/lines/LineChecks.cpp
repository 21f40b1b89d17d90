// The goods line's checks before it is written: goods, term, sizes, quantity, dispatched
// quantity, price, warehouse, percents, freight, currency, orders, repeated goods, purchase
// price, stock and real stock, perimeter kind; and the identifiers against the quantity.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"
#include "sales/lines/list_kala.h"

#include <QSqlQuery>

namespace {

// Blank or unreadable text counts as zero, so the zero tests below catch a missing entry and a
// mistyped one alike.
Money checkAmountOf(const QString &text) { return Money::parse(text.trimmed()).value_or(Money()); }

// Used for message text only: if the grouping throws, the plain number is shown instead.
QString checkGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

}

// The result is false in every case, so a check can report and leave in one statement. CheckLine
// sometimes ignores the result, which turns the refusal into a mere warning.
bool Tlist_kala::refuse(const QString &text, int kind, const QString &control)
{
    tell(text, kind);
    if (!control.isEmpty())
        focus(control);
    return false;
}

Money Tlist_kala::purchasePrice(QSqlDatabase &db) const
{
    bool ok = false;
    // A setting that is not a whole number gives rule 0.
    const int rule = setting(49).trimmed().toInt(&ok);
    return purchasePriceOf(db, tblkala, ok ? rule : 0, invoice.edit_date);
}

// Tests whether the stock covers the line: stock + saved - others - demand must not be negative.
// With 10 in stock, 3 saved, 4 on other lines and 12 asked, the result is -3 and a message is
// shown. A second test on real stock follows when its label is shown and its flag is on.
bool Tlist_kala::stockCheck(QSqlDatabase &db, Money quantity)
{
    const bool perWarehouse = Permissions::allowed(246);
    const bool warehouseShown = shown(QStringLiteral("edtcodanbar"));
    // With the warehouse box hidden, everything is counted against warehouse 1.
    const int warehouse = warehouseShown ? warehouseCode() : 1;
    const int id = row_.value(QStringLiteral("id")).toInt();
    const QVariant radif = row_.value(QStringLiteral("idradif_in_db"));
    // The saved quantity is added back only for a line that already has its number in the
    // database, and only under per-warehouse control with dispatch shown; otherwise the third term
    // of the query is 0.
    const bool addBack = perWarehouse && invoice.exitByDispatchShown && id > 0 && !radif.isNull();
    const qint64 number = invoice.numfactor.trimmed().toLongLong();
    const int goods = goodsCode();
    // Other lines, stock (this invoice's own sales movements left out), the saved line's quantity
    // and what other invoices hold but have not yet taken out, each term at four decimals.
    QSqlQuery q(db);
    // The COALESCE matters for movements with a null va or numfk: the comparison would give null,
    // and NOT null would drop the row from the stock. The fragment has two placeholders and is
    // inserted twice, so the invoice number is bound twice at both places.
    const QString own = QStringLiteral(
        "NOT COALESCE(k.va = 's' AND k.numfk = ?, false) "
        "AND NOT EXISTS (SELECT 1 FROM kardex_an s WHERE s.num = k.num AND s.va = 's' AND s.numfk = ?)");
    // The values follow the question marks in textual order, so a change to one subquery must be
    // matched in the list. An edited line leaves itself out of the other lines by its id, while a
    // new one, with id 0, counts them all. Without per-warehouse control the second term adds up
    // all warehouses.
    SqlRun::exec(
        q,
        QStringLiteral(
            "SELECT "
            "(SELECT round(COALESCE(sum(meg), 0)::numeric, 4) FROM tmp_factordtl WHERE iskala = 1 AND kalacode = ? "
            "  AND anbarcode = ? AND (? <= 0 OR id <> ?)), "
            "(SELECT round((COALESCE(sum(k.megv), 0) - COALESCE(sum(k.megs), 0))::numeric, 4) FROM kardex_an k "
            "  WHERE k.codekala = ? AND (NOT ? OR k.codanbar = ?) AND %1), "
            "(SELECT round(COALESCE(sum(f.meg), 0)::numeric, 4) FROM facto f WHERE ? AND f.numfact = ? AND f.radif = ?), "
            "sold_not_dispatched(?, ?, ?), "
            "(SELECT round((COALESCE(sum(k.megv), 0) - COALESCE(sum(k.megs), 0))::numeric, 4) FROM kardex_an k "
            "  WHERE k.codekala = ? AND k.codanbar = ? AND %1)")
            .arg(own),
        {goods, warehouse, id, id, goods, perWarehouse, warehouse, number, number, addBack, number, radif.toInt(), goods,
         warehouse, number, goods, warehouse, number, number});
    if (!q.next())
        return true;
    const Money others = SqlValues::moneyOrZero(q.value(0));
    const Money stock = SqlValues::moneyOrZero(q.value(1));
    const Money saved = SqlValues::moneyOrZero(q.value(2));
    const Money notTakenOut = SqlValues::moneyOrZero(q.value(3));
    const Money warehouseStock = SqlValues::moneyOrZero(q.value(4));
    // Rounded to the four decimals of the SQL terms, so that a finer remainder cannot decide the
    // comparison.
    const Money demand = quantity.roundHalfEven(4);
    const Money available = stock + saved - others - demand;
    if (available.isNegative()) {
        if (perWarehouse && warehouseShown)
            tell(QStringLiteral("موجودي     «") + n_k + QStringLiteral("»   در   «") + nameanbar + QStringLiteral("»   «")
                     + available.toString() + QStringLiteral("»   است "),
                 2);
        else   // the shortfall counts what the invoice's other lines already take
            tell(QStringLiteral("موجودي ") + n_k + QStringLiteral(" در انبار ") + (-available).toString()
                     + QStringLiteral(" - است "),
                 2);
        // Permission 144 turns the shortage into a warning, and the real stock test still runs.
        if (!Permissions::allowed(144))
            return false;
    }
    if (shown(QStringLiteral("LBLMOGODIHavaleAzForosh")) && Permissions::flag(1564)) {
        // Always for the one warehouse, less what other invoices still hold. With 10 in the
        // warehouse, 4 held, 2 on other lines and 5 asked, the result is -1. Unlike the test
        // above, this one has no permission that lets the line through.
        const Money real = warehouseStock - notTakenOut + saved - others - demand;
        if (real.isNegative())
            return refuse(QStringLiteral("موجودي واقعی ") + n_k + QStringLiteral(" در انبار ") + LBLMOGODIHavaleAzForosh
                              + QStringLiteral("  است "),
                          1, QString());
    }
    return true;
}

// Runs the checks in order and stops at the first refusal; some only warn and go on. It also
// changes state on the way: it can set the warehouse, the currency price and Codearz1, and it
// calls the exit steps of some boxes and Save_KalaGey. If the goods box still has the focus, its
// exit step runs first, so the checks work on the code just typed.
bool Tlist_kala::CheckLine()
{
    // 1. Goods.
    if (focused == QLatin1String("cod_k"))
        cod_kExit();
    if (cod_k.trimmed().isEmpty() || n_k.trimmed().isEmpty())
        return refuse(QStringLiteral("لطفا كالا را مشخص كنيد"), 0, QStringLiteral("cod_k"));
    // 2. Settlement term.
    if (Permissions::allowed(243) && Permissions::allowed(737) && checkAmountOf(edtmodat).isZero())
        return refuse(QStringLiteral("مدت تسویه را وارد کنید"), 1, QStringLiteral("edtmodat"));
    // 3. Sizes.
    if ((session().SoftwareType == 3 || session().SoftwareType == 4) && shown(QStringLiteral("tol_edt"))) {
        if (checkAmountOf(arzs_edt).isZero())
            return refuse(QStringLiteral("عرض مشخص نشده است"), 0, QString());
        if (checkAmountOf(cnt_edt).isZero())
            return refuse(QStringLiteral("تعداد مشخص نشده است"), 0, QString());
    }
    // 4. Quantity.
    const Money quantity = checkAmountOf(meg);
    if (quantity.isZero())
        return refuse(QStringLiteral("مقدار كالا مشخص نشده است"), 0, QStringLiteral("meg"));
    QSqlDatabase db = connection();
    const int id = row_.value(QStringLiteral("id")).toInt();
    const QVariant radif = row_.value(QStringLiteral("idradif_in_db"));
    const qint64 number = invoice.numfactor.trimmed().toLongLong();
    // 5. Quantity already turned into dispatch notes.
    if (invoice.exitByDispatchShown && id > 0 && !radif.isNull()) {
        // HAVING returns a row only when more has been dispatched than the new quantity. With 8
        // dispatched, a change to 5 is refused, while 8 or more gives no row and passes. Only
        // notes with status 3 are counted.
        const QVariant sent = SqlRun::scalar(
            db,
            QStringLiteral("SELECT sum(d.meg1) FROM anbarreceiptdetailsell d JOIN anbarreceiptsell s ON s.id = d.anbarreceiptcode "
                           "WHERE s.sanadcode = ? AND s.sanadstatus = 3 AND d.idradiffactor = ? GROUP BY s.sanadcode "
                           "HAVING sum(d.meg1) > ?"),
            {number, radif.toInt(), quantity.toString().toDouble()});
        if (sent.isValid() && !sent.isNull())
            return refuse(QStringLiteral("کاربر گرامي اين ردیف فاکتور مقدار ") + QString::number(sent.toDouble(), 'g', 15)
                              + QStringLiteral(" ") + Label1
                              + QStringLiteral(" تبدیل به حواله شده است و امکان تغییر مقدار وجود ندارد"),
                          1, QString());
    }
    // 6. Price.
    const Money price = checkAmountOf(gey_);
    // A zero price is reported whenever the box is enabled, but it stops the line only with
    // permission 735.
    if (enabled(QStringLiteral("gey_")) && price.isZero()) {
        refuse(QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0, QStringLiteral("gey_"));
        if (Permissions::allowed(735))
            return false;
    }
    // 7. An empty currency price is 0.
    if (shown(QStringLiteral("Dolar_Gey_EDT")) && Dolar_Gey_EDT.trimmed().isEmpty())
        Dolar_Gey_EDT = QStringLiteral("0");
    // 8. Warehouse.
    if (!shown(QStringLiteral("edtcodanbar")))
        edtcodanbar = QStringLiteral("1");
    else if (warehouseCode() == 0)
        return refuse(QStringLiteral("انبار مشخص نشده است"), 0, QStringLiteral("edtcodanbar"));
    // The box's exit step runs once the code is settled and before the stock check, which asks for
    // the warehouse again.
    edtcodanbarExit();
    // 9, 10. Percents.
    const Money hundred = Money::fromWhole(100);
    const Money percent = checkAmountOf(Edttakhfifforosh);
    // Both percents may run from 0 to 100 inclusive: 100 passes, 100.01 and -1 do not, and a blank
    // box counts as 0.
    if (percent > hundred || percent.isNegative())
        return refuse(QStringLiteral("درصد تخفيف مجاز نمي باشد"), 1, QString());
    const Money marketer = checkAmountOf(edtvizitor);
    if (marketer > hundred || marketer.isNegative())
        return refuse(QStringLiteral("درصد ويزيتور مجاز نمي باشد"), 1, QString());
    // 11. Freight.
    if (shown(QStringLiteral("edtpompaz")) && checkAmountOf(edtpompaz) > Money()) {
        // A positive edtpompaz needs a cost in edtHazRanande, and one in Taf2_edt too when both
        // user flags are on.
        if (checkAmountOf(edtHazRanande).isZero()
            || (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && checkAmountOf(Taf2_edt).isZero()))
            return refuse(QStringLiteral("هزينه حمل مشخص نشده است"), 0, QStringLiteral("edtHazRanande"));
    }
    // 12. Currency: one per invoice.
    if (shown(QStringLiteral("Arz_CMB"))) {
        if (Arz_CMB <= 0)
            return refuse(QStringLiteral("واحد ارزي مشخص نشده است"), 0, QStringLiteral("Arz_CMB"));
        // A zero currency amount is only a warning; the line goes on.
        if (checkAmountOf(Dolar_Gey_EDT).isZero())
            tell(QStringLiteral("مقدار ارز مشخص نشده است"), 0);
        // The line being edited is left out, so the currency of a single-line invoice can still be
        // changed. Lines without a currency do not count.
        if (SqlRun::scalar(db,
                           QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE arzcode <> ? AND arzcode > 0 AND id <> ? LIMIT 1"),
                           {Arz_CMB, id})
                .isValid())
            return refuse(QStringLiteral("در يک فاکتور قادريد فقط يک ارز انتخاب کنيد"), 1, QStringLiteral("Arz_CMB"));
        // Tfactor::N1Click copies this to the invoice once the editor has closed with a result of
        // 1.
        Codearz1 = Arz_CMB;
    }
    // 13. Orders.
    if (shown(QStringLiteral("order_edt"))) {
        const int order = order_edt.trimmed().toInt();
        // Remembers that the equal-quantity message has appeared, so the second test below does
        // not repeat it.
        bool equalShown = false;
        if (Permissions::allowed(503)) {
            if (order == 0 && settingOn(415))
                return refuse(QStringLiteral("سفارش مشخص نشده است"), 0, QStringLiteral("order_edt"));
            const Money left = checkAmountOf(remain);
            if (left.isNegative())
                return refuse(QStringLiteral("کاربر گرامي مقدار فروش بيشتر از مقدار سفارش مي باشد"), 0, QStringLiteral("meg"));
            // A blank remain also parses as zero, so the text is tested too; otherwise a line with
            // no order figure would be reported as equal to its order.
            if (left.isZero() && !remain.trimmed().isEmpty()) {
                refuse(QStringLiteral("مقدار سفارش با مقدار فروش برابر است"), 0, QStringLiteral("meg"));
                equalShown = true;
            }
        }
        const int buyer = invoice.cod_n.trimmed().toInt();
        if (goodsCode() > 0 && order > 0 && buyer > 0) {
            // The order must exist in kalaorder for this same buyer.
            if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kalaorder WHERE codnlp = ? AND codlp = ? LIMIT 1"),
                                {buyer, order})
                     .isValid())
                return refuse(QStringLiteral("کد سفارش انتخابي با شخص فاکتور مغايرت دارد"), 1, QStringLiteral("order_edt"));
            // The exit step comes before remain is read a second time, so the tests below use the
            // figures it leaves.
            order_edtExit();
            if (Permissions::allowed(503)) {
                const Money left = checkAmountOf(remain);
                if (checkAmountOf(megkolorder_LAB).isZero())
                    return refuse(QStringLiteral("مقدار سفارش  صفر مي باشد"), 1, QStringLiteral("cod_k"));
                if (left.isNegative())
                    return refuse(QStringLiteral("مقدار سفارش کمتر از مقدار فروش مي باشد"), 1, QStringLiteral("meg"));
                if (left.isZero()) {
                    focus(QStringLiteral("meg"));
                    if (!equalShown)
                        tell(QStringLiteral("مقدار سفارش با مقدار فروش برابر است"), 1);
                }
            }
        }
    }
    // 14. Repeated goods.
    if (setting(514) > QLatin1String("0") || ser) {
        const bool any = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE iskala = 1 AND kalacode = ? LIMIT 1"),
                                        {goodsCode()})
                             .isValid();
        // The line being edited is itself among the rows found, so an existing line is refused
        // only when its goods code changes to one already on the invoice.
        if (any && (IsNew || goodsCode() != row_.value(QStringLiteral("kalacode")).toInt()))
            return refuse(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1, QStringLiteral("cod_k"));
    }
    // 15. Sale below the purchase price.
    const Money cost = purchasePrice(db);
    // Selling at exactly the purchase price passes. With a price of 90 and a cost of 100, the
    // message gives a difference of 10, and the line stops only with permission 1448.
    if (price < cost) {
        tell(QStringLiteral("قيمت فروش كمتر از قيمت خريد مي باشد  « ") + checkGrouped(cost - price)
                 + QStringLiteral("»  کمتر از قيمت خريد و قیمت خرید «") + checkGrouped(cost) + QStringLiteral(" » است."),
             2);
        if (Permissions::allowed(1448))
            return false;
    }
    // 16. Stock.
    if (Permissions::allowed(142) && !stockCheck(db, quantity))
        return false;
    // 17. Price write-back.
    if (Permissions::allowed(143))
        Save_KalaGey();
    // 18. Perimeter kind.
    if (session().SoftwareType == 4 && Mohit_chb && Mohit_cmb.trimmed().isEmpty())
        return refuse(QStringLiteral("نوع محيط مشخص نشده است"), 1, QStringLiteral("Mohit_cmb"));
    return true;
}

// Compares the line's quantity with the total of the identifiers listed for it. With the panel
// hidden there is nothing to compare and the line passes.
bool Tlist_kala::CheckShenaseMeg()
{
    if (!shown(QStringLiteral("pnlShenaseKala")))
        return true;
    QSqlDatabase db = connection();
    const Money sum = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT round(COALESCE(sum(megdar), 0)::numeric, 4) FROM tmp_tmplistkalamogoodisheansekala")));
    // No identifiers at all is acceptable unless permission 1467 is set; once some are entered,
    // the total has to match.
    if (!Permissions::allowed(1467) && sum.isZero())
        return true;
    // The match is exact: a quantity of 5 against identifiers adding up to 4.5 is refused.
    if (checkAmountOf(meg) != sum) {
        tell(QStringLiteral("مقدار وارده شده با مجموع مقدار ") + meg.trimmed() + QStringLiteral("  برابر نیست."), 1);
        return false;
    }
    return true;
}
