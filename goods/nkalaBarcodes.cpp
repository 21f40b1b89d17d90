// The goods record's barcode list: barcodes with the person each belongs to, kept in the
// working table until the save writes them.
#include "goods/nkala.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Amounts.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace {

// Text that is not a whole number comes out as 0, which the callers take as "no person". The same
// conversion reads Edit4 for the add call below.
int barcodePersonCode(const QString &text)
{
    bool ok = false;
    const int v = TAmounts::ChangeNumberFarsiToEnglishStore(text).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The person's family name and name; nothing when there is no such person.
std::optional<QString> barcodePersonName(int code)
{
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT coalesce(name, '') || ' ' || coalesce(fname, '') FROM name_mo WHERE code = ?"));
    q.addBindValue(code);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return std::nullopt;
}

const QString kNoSuchPerson = QStringLiteral("شخصي با اين كد وجود ندارد");

}

// Ordering by id_1 keeps the row positions stable, which Sp_DelClick relies on when it takes an
// index into this list. A failed query gives an empty list.
QList<Tnkala::BarcodeRow> Tnkala::barcodeRows() const
{
    QList<BarcodeRow> out;
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT barcod, coalesce(codeshakhs, 0) FROM tmp_tmpbarcod0 ORDER BY id_1")))
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}

// An empty, zero or non-numeric code means no person and passes, with the name cleared. A code
// that names nobody is cleared and refused.
bool Tnkala::BarcodeCodeExit()
{
    if (BarcodeCode.trimmed().isEmpty()) {
        barcodeOwnerName.clear();
        emit changed();
        return true;
    }
    const int person = barcodePersonCode(BarcodeCode);
    if (person == 0) {
        BarcodeCode.clear();
        barcodeOwnerName.clear();
        emit changed();
        return true;
    }
    if (const auto name = barcodePersonName(person)) {
        barcodeOwnerName = *name;
        emit changed();
        return true;
    }
    BarcodeCode.clear();
    barcodeOwnerName.clear();
    return refuse(kNoSuchPerson, NkalaFocus::BarcodeCode, mtError, -1);
}

bool Tnkala::Sp_SaveClick()
{
    if (!Sp_SaveEnabled)
        return false;
    const QString barcode = barCod.trimmed();
    if (barcode.isEmpty())
        return refuse(QStringLiteral(" بارکد را وارد نكرده ايد"), NkalaFocus::BarCod, mtError);
    // The lookup covers all goods, this one included, so a barcode already stored for this same
    // item is refused too, naming its goods code.
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT codkala FROM barcodketab WHERE barcod = ? ORDER BY code LIMIT 1"));
    q.addBindValue(barcode);
    if (q.exec() && q.next())
        return refuse(QStringLiteral("اين بارکد در کالاي کد ") + q.value(0).toString() + QStringLiteral(" ثبت شده است "),
                      NkalaFocus::BarCod, mtWarning, -1);
    // Looked up again because BarcodeCode can hold a value that never went through
    // BarcodeCodeExit. Code 0 passes and the barcode is added without a person.
    const int person = barcodePersonCode(BarcodeCode);
    if (person != 0 && !barcodePersonName(person)) {
        BarcodeCode.clear();
        barcodeOwnerName.clear();
        return refuse(kNoSuchPerson, NkalaFocus::BarcodeCode, mtError, -1);
    }
    q.prepare(QStringLiteral("SELECT update_barcodketab(?, '', ?, ?, ?, 2)"));
    q.addBindValue(barcodePersonCode(Edit4));
    q.addBindValue(barcode);
    q.addBindValue(barcodePersonCode(Edit4));
    q.addBindValue(person);
    if (!q.exec() || !q.next()) {
        FarsiShowMessage(QStringLiteral("ذخیره اطلاعات کالا انجام نشد"), mtError);
        return false;
    }
    // -100 is the answer for a duplicate barcode, so the call itself succeeded. The typed texts
    // stay in place to be corrected.
    if (q.value(0).toInt() == -100)
        return refuse(QStringLiteral(" بار کد تکراري است "), NkalaFocus::BarCod, mtError);
    // Emptied only after success; the focus returns to the barcode box for the next entry.
    barCod.clear();
    BarcodeCode.clear();
    barcodeOwnerName.clear();
    focus = NkalaFocus::BarCod;
    emit changed();
    return true;
}

// The row is an index into a fresh read of the list, so the caller must show the rows in the order
// barcodeRows gives.
bool Tnkala::Sp_DelClick(int row)
{
    const QList<BarcodeRow> rows = barcodeRows();
    if (!Sp_DelEnabled || row < 0 || row >= rows.size())
        return false;
    const BarcodeRow &r = rows.at(row);
    QSqlQuery q(mainConnection());
    // Only a barcode with a person can be tied to an invoice line through codepamani and
    // barcodepamani; one without a person skips this check.
    if (r.person != 0) {
        q.prepare(QStringLiteral("SELECT 1 FROM facto WHERE codepamani = ? AND barcodepamani = ? LIMIT 1"));
        q.addBindValue(r.person);
        q.addBindValue(r.barcode);
        if (q.exec() && q.next())
            return refuse(QStringLiteral("اين بارکد در فاکتور فروش استفاده شده است ، قابل حذف نمي باشد"), NkalaFocus::None,
                          mtError, -1);
    }
    // Matches by text, not by row, so each working row with this barcode goes.
    q.prepare(QStringLiteral("DELETE FROM tmp_tmpbarcod0 WHERE barcod = ?"));
    q.addBindValue(r.barcode);
    const bool ok = q.exec();
    emit changed();
    return ok;
}
