// Serials on the sales invoice: a serial typed or scanned into the serial box adds its goods line
// (or fills one unit of it), the serial button opens the serial picker for the saved invoice,
// and tmp_TMPserial is rebuilt from the stored serial documents. Serial texts compare without
// regard to case on both sides, as the stored serials were matched before.
#include "core/db/Globals.h"
#include "sales/invoice/FactorTables.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/ui/FormRegistry.h"
#include "sales/invoice/factor.h"
#include "sales/invoice/entry/PriceLevelColumns.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {

const QString kSerialPicker = QStringLiteral("TSerial_detail_Frm");

// Moves the query to its next row and copies it into a map keyed by column name. The map stays
// empty when there is no row, and set_serial takes that as "not found".
QVariantMap serialRowOf(QSqlQuery &q)
{
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

}

// Lists the serials of serialGoods, the goods last set by set_serial, in the order of their ids.
// Rows deselected by DBGridEh3Delete stay in the table but are left out here, and a failed query
// gives an empty list.
QStringList Tfactor::ADOQuery1() const
{
    QStringList serials;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT ser FROM tmp_tmpserial WHERE kalacode = ? AND selected = 1 ORDER BY id"),
                     {serialGoods}))
        while (q.next())
            serials << q.value(0).toString();
    return serials;
}

// Runs in three stages: the serial is checked, its goods and the line's quantity are worked out,
// then line and serial are written in one transaction. The members that steer the serial grid
// change only after the commit, so a refusal or a failed write leaves them on the previous goods.
void Tfactor::set_serial()
{
    if (cod_n.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي کد شخص را مشخص نماييد"), 1);
        if (formPanelEnabled())
            focus(QStringLiteral("cod_n"));
        return;
    }
    // This lower-case form is also what gets stored in tmp_tmpserial further down.
    const QString serial = ser_edt.trimmed().toLower();
    QSqlDatabase db = connection();
    // Returns nothing, so "return refuse(...)" both reports the reason and leaves set_serial, with
    // the box emptied for the next serial.
    const auto refuse = [this](const QString &text) {
        tell(text, 1);
        ser_edt.clear();
    };
    QSqlQuery q(db);
    // One pass yields three counts: the serial's rows, those with status 0 and those with status
    // 1. An aggregate without grouping gives one row even when nothing matches, so next() needs no
    // test.
    SqlRun::exec(q,
                 QStringLiteral("SELECT count(*), count(*) FILTER (WHERE status = 0), count(*) FILTER (WHERE status = 1) "
                                "FROM serial_detail WHERE lower(ser) = lower(?)"),
                 {serial});
    q.next();
    if (q.value(0).toInt() == 0)
        return refuse(QStringLiteral("!!! كالاي با اين سريال ثبت نشده است"));
    // A serial deselected by a line delete may be entered again; one still counting may not.
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_tmpserial WHERE lower(ser) = lower(?) AND selected = 1"),
                       {serial})
            .toInt()
        > 0)
        return refuse(QStringLiteral("کاربر گرامي اين سريال ثبت شده است !"));
    // A single row with status 0 refuses the serial even if another row has status 1: counts 2, 1,
    // 1 stop here. Counts 2, 0, 0 pass this test and are refused by the next one.
    if (q.value(1).toInt() > 0)
        return refuse(QStringLiteral(" کاربر گرامي اين سريال خارج شده است "));
    if (q.value(2).toInt() == 0)
        return refuse(QStringLiteral(" کاربر گرامي اين سريال موجود نيست"));

    // Column names cannot be bound as parameters, so the two of the buyer's price level are put
    // into the text with arg(), while the serial itself stays bound.
    const PriceLevelColumns level = priceLevelColumns(BuyerPriceLevel);
    QSqlQuery g(db);
    SqlRun::exec(g,
                 QStringLiteral("SELECT d.id AS serialid, d.anbarcode, COALESCE(a.name, '') AS anbarname, k.code, k.name, "
                                "COALESCE(v.name, '') AS unitname, COALESCE(k.%1, 0) AS price, "
                                "COALESCE(k.%2, 0) AS percent, COALESCE(k.darfn, 0) AS darfn, COALESCE(k.darfm, 0) AS darfm "
                                "FROM serial_detail d JOIN kala k ON k.code = d.codk "
                                "LEFT JOIN vahed v ON v.code = k.v1 LEFT JOIN anbar a ON a.code = d.anbarcode "
                                "WHERE lower(d.ser) = lower(?) AND d.status = 1 ORDER BY d.id LIMIT 1")
                     .arg(level.price, level.percent),
                 {serial});
    g.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QVariantMap goods = serialRowOf(g);
    // The inner join to kala drops a serial whose goods code has no goods row, so such a serial
    // ends here although it passed the counts above.
    if (goods.isEmpty())
        return refuse(QStringLiteral("!!! كالاي با اين سريال ثبت نشده است"));
    const int code = goods.value(QStringLiteral("code")).toInt();

    // The line of this goods, or a new one after the last.
    QSqlQuery l(db);
    // When the goods stand on more than one line, the one with the lowest id takes the serial.
    SqlRun::exec(l, QStringLiteral("SELECT id, COALESCE(meg, 0) FROM tmp_factordtl WHERE kalacode = ? ORDER BY id LIMIT 1"),
                 {code});
    int lineId = 0;
    double quantity = 1;
    const bool newLine = !l.next();
    if (!newLine) {
        lineId = l.value(0).toInt();
        const int held = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_tmpserial WHERE kalacode = ? AND selected = 1"),
                                        {code})
                             .toInt();
        quantity = l.value(1).toDouble();
        // The new serial is not in the table yet, so held counts only the earlier ones. A line of
        // 3 with 2 serials has a unit without one and stays at 3; with 3 serials it is full and
        // becomes 4.
        if (held >= quantity)
            quantity += 1;
    } else {
        lineId = FactorTables::nextLineId(db);
    }

    const Money price = SqlValues::moneyOrZero(goods.value(QStringLiteral("price")));
    double percent = goods.value(QStringLiteral("percent")).toDouble();
    // For SoftwareType 6 the discount kind replaces the percent of the price level; a kind other
    // than 1, 2 or 3 keeps it. An empty takhsabet counts as 0.
    if (session().SoftwareType == 6) {
        if (bookDiscountKind == 3)
            percent = takhsabet.trimmed().isEmpty() ? 0 : takhsabet.trimmed().toDouble();
        else if (bookDiscountKind == 1)
            percent = goods.value(QStringLiteral("darfn")).toDouble();
        else if (bookDiscountKind == 2)
            percent = goods.value(QStringLiteral("darfm")).toDouble();
    }
    // Decides how khales is computed below: true subtracts the line's discount amount, false
    // applies the percent. SoftwareType 6 has it true regardless of setting 342; types 1, 2, 3, 4
    // and 8 have it false regardless.
    const bool amountFirst = session().SoftwareType == 6
                             || (settingOn(342) && session().SoftwareType != 1 && session().SoftwareType != 2 && session().SoftwareType != 3
                                 && session().SoftwareType != 4 && session().SoftwareType != 8);
    const QString name = goods.value(QStringLiteral("name")).toString();
    const QString comment = Permissions::allowed(444)
                                ? QStringLiteral("کد کالا (") + QString::number(code) + QStringLiteral(") :") + name
                                : name;

    // The line and the serial together; amounts in numeric, rounded to two decimals.
    Transaction t(db);
    // Each write is chained through ok, so after a failure the later statements are skipped and
    // the commit is not tried.
    bool ok = true;
    if (newLine) {
        ok = SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_factordtl (id) VALUES (?)"), {lineId});
        SetEmpty(lineId);
    }
    // Expressions in an UPDATE see the row as it was before, so quantity and price are bound again
    // for mabkol and takhmab instead of being read from meg and gey. With 2 units at 1500 and 10
    // percent, mabkol is 3000 and takhmab 300. At 0 percent takhmab keeps the amount the line
    // already had.
    ok = ok
         && SqlRun::exec(
             db,
             QStringLiteral(
                 "UPDATE tmp_factordtl SET iskala = 1, meg = ?, kalacode = ?, ser = 1, va1 = 1, barcode = ?, "
                 "kalacomment = ?, gey = ?::numeric, customer = ?::numeric, anbarcode = ?, takhdar = ?, "
                 "mabkol = round(?::numeric * ?::numeric, 4), "
                 "takhmab = CASE WHEN ?::numeric > 0 THEN round(?::numeric * ?::numeric * ?::numeric / 100, 2) ELSE takhmab END "
                 "WHERE id = ?"),
             {quantity, code, Barcode, comment, SqlValues::bind(price), SqlValues::bind(price),
              goods.value(QStringLiteral("anbarcode")), percent, quantity, SqlValues::bind(price), percent, quantity,
              SqlValues::bind(price), percent, lineId});
    // A second statement, because it needs the mabkol and takhmab just written. Example: mabkol
    // 3000, percent 0 and a kept takhmab of 50 give 2950 when amountFirst is true and 3000 when it
    // is false.
    ok = ok
         && SqlRun::exec(db,
                         QStringLiteral("UPDATE tmp_factordtl SET khales = round(CASE WHEN ? AND COALESCE(takhmab, 0) > 0 "
                                        "THEN mabkol - takhmab ELSE mabkol * (1 - ?::numeric / 100) END, 2) WHERE id = ?"),
                         {amountFirst, percent, lineId});
    // Removes the row a line delete left deselected; without this a serial entered again would
    // stand in the table twice.
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpserial WHERE lower(ser) = lower(?) AND selected = 0"), {serial});
    // The code column takes the id of the serial_detail row, not the goods code, which goes to
    // kalacode.
    ok = ok
         && SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tmp_tmpserial (kalacode, ser, selected, code, tag, anbarcode, anbar) "
                                        "VALUES (?, ?, 1, ?, 0, ?, ?)"),
                         {code, serial, goods.value(QStringLiteral("serialid")), goods.value(QStringLiteral("anbarcode")),
                          goods.value(QStringLiteral("anbarname"))});
    if (!ok || !t.commit()) {
        tell(QStringLiteral("خطا در ثبت رديف فاکتور"), 1);
        return;
    }
    // From here ADOQuery1 lists the serials of this goods and DBGridEh3Delete works on its line.
    editserial = true;
    serialGoods = code;
    currentLine = lineId;
    SetSeprator();
}

// set_serial reports no result, so the steps after it run for a refused serial too. An empty box
// returns first and leaves test_save as it was.
void Tfactor::ser_edtEnter()
{
    if (ser_edt.trimmed().isEmpty())
        return;
    set_serial();
    mohasebetakhfif();
    test_save = false;
    ser_edt.clear();
    focused = QStringLiteral("ser_edt");
    emit changed();
}

// Settles an unsaved invoice first, then requires a line with ser above 0 (set_serial writes 1
// there), and only then opens the picker or reloads the serials.
void Tfactor::serial_btnClick()
{
    QSqlDatabase db = connection();
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("serial_btn"))
        || SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt() == 0)
        return;
    // Cleared before the save question, so a true value found further down was set during this
    // click. In that case the picker is not opened from here and only the working table is
    // reloaded.
    SaveSerial = false;
    // An enabled BitBtn2 leads to the save question. Answer 7 ends with a message, answer 6 goes
    // on, and other answers go on only when test_save is true; Errors ends the click before the
    // answer is looked at.
    if (enabled(QStringLiteral("BitBtn2"))) {
        const int answer = AskSaveInvoice();
        if (Errors)
            return;
        if (answer == 7) {
            tell(QStringLiteral("کاربر گرامي سريال فاکتور را مشخص نماييد"), 0);
            return;
        }
        if (answer != 6 && !test_save)
            return;
    }
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl WHERE COALESCE(ser, 0) > 0")).toInt() == 0) {
        tell(QStringLiteral("کاربر گرامي کالاي سريال دار وجود ندارد"), 0);
        return;
    }
    if (!SaveSerial)
        openSerialPicker();
    else
        LoadInvoiceSerials(numfactor.trimmed());
    emit changed();
}

// Passes its parameters as text, then reloads the working table once the picker call returns, so
// that the invoice shows what is stored by then.
void Tfactor::openSerialPicker()
{
    FormRegistry::runRegistered(kSerialPicker,
                                {{QStringLiteral("status"), QStringLiteral("0")},
                                 {QStringLiteral("statusx"), QStringLiteral("f")},
                                 {QStringLiteral("numFact"), numfactor.trimmed()},
                                 {QStringLiteral("save_btn"),
                                  enabled(QStringLiteral("BitBtn2")) ? QStringLiteral("1") : QStringLiteral("0")}});
    LoadInvoiceSerials(numfactor.trimmed());
}

void Tfactor::LoadInvoiceSerials(const QString &invoiceNumber)
{
    // One call: the working table emptied, then the invoice's serials and its returns' (886).
    QSqlDatabase db = connection();
    bool ok = false;
    // Text that is not a whole number, an empty one included, is passed as SQL NULL and not as 0,
    // which would look like a real invoice number.
    const qint64 n = invoiceNumber.trimmed().toLongLong(&ok);
    SqlRun::exec(db, QStringLiteral("SELECT sales_invoice_serials_load(?::bigint)"), {ok ? QVariant(n) : QVariant()});
}

// Takes one serial off the goods in serialGoods, after an answer of 1. The serial is only
// deselected; its row goes when set_serial accepts the same serial again.
void Tfactor::DBGridEh3Delete(const QString &serial)
{
    if (ask(QStringLiteral("کاربر گرامي آيا مايل به حذف سريال ") + QLatin1Char('"') + serial + QLatin1Char('"')
                + QStringLiteral("مي باشيد؟"),
            0, 2, 1)
        != 1)
        return;
    editserial = true;
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpserial SET selected = 0 WHERE lower(ser) = lower(?) AND kalacode = ?"), {serial, serialGoods});
    // The test on kalacode keeps this from touching lines without goods when serialGoods is still
    // 0.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET meg = meg - 1 WHERE kalacode = ? AND kalacode > 0"), {serialGoods});
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(meg, 0) FROM tmp_factordtl WHERE kalacode = ? ORDER BY id LIMIT 1"),
                 {serialGoods});
    if (!q.next())
        return;
    currentLine = q.value(0).toInt();
    // Reads the quantity after the decrement: a line of 2 is now 1 and goes through N1Click, a
    // line of 1 is now 0 and goes through N3Click. currentLine is set first, so it already names
    // this line when either runs.
    if (q.value(1).toDouble() != 0) {
        N1Click();
    } else {
        // Raised just for the length of the N3Click call, so it must be lowered again before
        // anything else runs.
        serialcode = true;
        N3Click();
        serialcode = false;
    }
    emit changed();
}
