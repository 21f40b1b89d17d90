// The goods record's opening serials: the refusals of unticking a serial item, the serial
// button's checks before the serial dialog, and the save's opening-serial document.
#include "goods/nkala.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Clock.h"
#include "goods/PriceLevels.h"

#include <QSqlQuery>

namespace {
const QString kSerialForm = QStringLiteral("Tserialkh");
}

// Returning true lets the click go on. An unticked box or an unsaved item needs no check;
// otherwise invoices are tested before opening stock, so an item with both gets the invoice
// message.
bool Tnkala::chserMouseDown()
{
    if (!chser || isNew())
        return true;
    QSqlDatabase db = mainConnection();
    // Each invoice number appears once: serials on 12, 12 and 15 give "12,15". With no matching
    // rows string_agg yields NULL, which reads as an empty text and means that no invoice stands
    // in the way.
    const QString invoices = SqlRun::scalar(db,
                                            QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM (SELECT DISTINCT fact_detail AS n "
                                                           "FROM serial_detail WHERE codk = ? AND left(trim(va_detail), 1) = 'f') s"),
                                            {ShownGoodsCode})
                                 .toString();
    if (!invoices.isEmpty()) {
        FarsiShowMessage(QStringLiteral(" کاربر گرامی کالا مورد نظر دارای سریال استفاده شده در فاکتور های ") + invoices
                             + QStringLiteral(" می باشد جهت حذف سریال های اول دوره ابتدا سریال های کالا را از فاکتور ها حذف نمایید"),
                         mtWarning);
        return false;
    }
    // The first letter of va_detail tells the kind of document, "a" here against "f" above. Only
    // rows with status 1 block the unticking.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM serial_detail WHERE codk = ? AND status = 1 AND left(trim(va_detail), 1) = 'a' LIMIT 1"),
                       {ShownGoodsCode})
            .isValid()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامی کالا دارای سریال اول دوره می باشد ابتدا سریال های اول دوره را حذف نمایید"),
                         mtWarning);
        return false;
    }
    return true;
}

// Adds one entry per serial, duplicates kept, so the size of the list is also the serial count
// that btnserialClick compares. Without the work table the list is left empty.
void Tnkala::loadSerialWarehouses()
{
    serialWarehouses.clear();
    QSqlQuery q(mainConnection());
    if (tmpKalaserial.exists() && q.exec(QStringLiteral("SELECT COALESCE(anbarcode, 0) FROM pg_temp.%1 ORDER BY id").arg(tmpKalaserial.table())))
        while (q.next())
            serialWarehouses.append(q.value(0).toInt());
}

// Needs a current opening row, since its warehouse and quantity are handed to the dialog. The
// checks run before the dialog opens, and a refusal leaves the work tables as they were.
bool Tnkala::btnserialClick()
{
    if (gridRow < 0 || gridRow >= mogoodi.size())
        return false;
    const Money total = openingTotal();
    if (total.isZero() || total.isNegative()) {
        FarsiShowMessage(QStringLiteral("تعداد كالا مشخص نشده است"), mtError);
        focus = NkalaFocus::Grid;
        emit changed();
        return false;
    }
    // Reread just before the comparison, because the count must match the work table as it stands
    // now, across all warehouses.
    loadSerialWarehouses();
    QSqlDatabase db = mainConnection();
    // Any row in the table of removed serials lifts the count check. With 5 serials, a total of 5
    // opens the dialog and a total of 3 is refused; once a removal is recorded, 3 opens it too.
    const bool removed = tmpKalaserialDel.exists()
                         && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pg_temp.%1 LIMIT 1").arg(tmpKalaserialDel.table())).isValid();
    if (total < Money::fromWhole(serialWarehouses.size()) && !removed) {
        FarsiShowMessage(QStringLiteral("تعداد موجودي از تعداد سريالهاي ثبت شده کمتر است"), mtError);
        return false;
    }
    // The dialog adds and removes rows of the work tables and lowers the row's quantity by one
    // per saved serial it removes.
    const OpeningRow &row = mogoodi[gridRow];
    // An unsaved item is passed as edited "0" with an empty code, a saved one as "1" with its
    // code. The row's texts are read here, before the dialog can change the quantity.
    const int shown = FormRegistry::openModal(kSerialForm, {{QStringLiteral("codekala"), QString::number(ShownGoodsCode)},
                                                            {QStringLiteral("anbar"), row.codanbar.trimmed()},
                                                            {QStringLiteral("count"), PriceLevels::amountOf(row.megv).toString()},
                                                            {QStringLiteral("edited"), isNew() ? QStringLiteral("0") : QStringLiteral("1")},
                                                            {QStringLiteral("code"), isNew() ? QString() : QString::number(ShownGoodsCode)}});
    if (shown < 0) {
        FarsiShowMessage(WaitingForms::hint(), mtInformation);
        return false;
    }
    // Runs after whatever result the dialog gave, since it works on the tables directly and the
    // cached warehouses may be out of date even when nothing was confirmed.
    loadSerialWarehouses();
    emit changed();
    return true;
}

// Works on the connection it is given, so its calls belong to that connection's transaction. An
// item without serials has nothing to write and counts as success; false means one of the calls
// failed.
bool Tnkala::writeOpeningSerials(QSqlDatabase db, int settled, const QString &start)
{
    if (!chser)
        return true;
    const QString time = Clock::time().toString(QStringLiteral("HH:mm:ss"));
    const QString sharh = QStringLiteral("سريال اول دوره");
    QSqlQuery q(db);
    const bool rows = tmpKalaserial.exists()
                      && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pg_temp.%1 LIMIT 1").arg(tmpKalaserial.table())).isValid();
    const bool removed = tmpKalaserialDel.exists()
                         && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pg_temp.%1 LIMIT 1").arg(tmpKalaserialDel.table())).isValid();
    if (rows) {
        // The first argument is 1 while idmaster is 0 and 2 once a document exists. If the first
        // call answers 41, idmaster becomes 41 and the next save passes 2 with 41.
        if (!SqlRun::exec(q, QStringLiteral("SELECT sp_serialavaldore(?, 0, ?, ?, ?, ?, ?, ?)"),
                          {idmaster == 0 ? 1 : 2, start, settled, time, sharh, CurrentUserCode, idmaster})
            || !q.next())
            return false;
        idmaster = q.value(0).toInt();
    }
    // Must follow the call above, because it passes the idmaster which that call may just have
    // set. It also runs alone when serials were only removed.
    if (removed && !SqlRun::exec(db, QStringLiteral("SELECT sp_serialavaldore(4, 0, ?, ?, ?, ?, ?, ?)"),
                                 {start, settled, time, sharh, CurrentUserCode, idmaster}))
        return false;
    return true;
}

namespace {
// A form of another part opened by name: its result, or -1 (after the hint) when it is not registered.
int openedOrTold(const QString &className, const FormRegistry::Setup &setup, const FormRegistry::Reader &read = {})
{
    const int result = FormRegistry::openModal(className, setup, read);
    if (result < 0)
        FarsiShowMessage(WaitingForms::hint(), mtInformation);
    return result;
}
}

// The id and name are read into locals and applied only on result 10, so any other way of closing
// keeps the current colour.
void Tnkala::rang_btnClick()
{
    QString id, name;
    const int result = openedOrTold(kColourForm, {{QStringLiteral("test_show"), QStringLiteral("1")}}, [&](QObject &colours) {
        id = colours.property("sql1id").toString();
        name = colours.property("sql1name").toString();
    });
    if (result == 10) {
        rang_edt = id;
        rang_cap = name;
    }
    emit changed();
}

void Tnkala::goodsReportPick(bool similar)
{
    openedOrTold(kGoodsReportForm, {{QStringLiteral("Show_Test"), similar ? QStringLiteral("1") : QStringLiteral("2")}},
                 [this, similar](QObject &report) {
                     // An invalid value means nothing was picked, and the field keeps its code.
                     const QVariant chosen = report.property("chosenCode");
                     if (!chosen.isValid())
                         return;
                     (similar ? Kala_EDT : amper_edt) = chosen.toString();
                     // The picked code takes the same exit check as a typed one, which fills the
                     // label or refuses the code.
                     similar ? Kala_EDTExit() : amper_edtExit();
                 });
    emit changed();
}

// Looks only at barcodes stored in barcodketab; those still waiting in the working list do not
// count.
bool Tnkala::btnbarcodeClick()
{
    QSqlDatabase db = mainConnection();
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM barcodketab WHERE codkala = ? LIMIT 1"), {ShownGoodsCode}).isValid()) {
        FarsiShowMessage(QStringLiteral("بارکدی برای این کالا ثبت نشده است"), mtError);
        return false;
    }
    return openedOrTold(kLabelForm, {{QStringLiteral("showtest"), QString::number(ShownGoodsCode)}}) >= 0;
}
