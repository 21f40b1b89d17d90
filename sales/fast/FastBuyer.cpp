// The fast invoice's header: the buyer (his name, phones, addresses, price level, last invoice,
// balance and the number from his series), the date and the description list.
#include "core/db/DateChecks.h"
#include "core/db/LookupServices.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "sales/fast/factor_fast.h"

#include <QSqlQuery>

namespace {
const QString kFastNoBuyer = QStringLiteral("شخصي با اين كد وجود ندارد");
}

// A picked person goes through the same change and exit steps as a typed code, so cod_nExit()
// fills the header. Closing the picker without a choice keeps the buyer as it was.
void Tfactor_fast::l_nClick()
{
    focus(QStringLiteral("cod_n"));
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = cod_n.trimmed(), .callerCode = 1});
    if (!picked.chosen)
        return;
    cod_n = picked.code;
    cod_nChange();
    cod_nExit();
}

// Loads the header from the code in cod_n. Blank, non-numeric and zero codes empty the buyer
// fields without a message, while a number with no matching row is reported; a negative number
// ends there too, as the query asks for code > 0.
void Tfactor_fast::cod_nExit()
{
    const auto emptyBuyer = [this](bool code) {
        Edit3.clear();
        hotel_paziresh_edt.clear();
        n_dar.clear();
        editadress.clear();
        adres2.clear();
        edittel.clear();
        if (code)
            cod_n.clear();
        emit changed();
    };
    if (cod_n.trimmed().isEmpty())
        return emptyBuyer(false);
    bool ok = false;
    const int code = cod_n.trimmed().toInt(&ok);
    if (!ok || code == 0)
        return emptyBuyer(true);
    QSqlDatabase db = connection();
    // This query stays on the buyer's row until the series check at the end, so the last-invoice
    // lookup needs a query object of its own.
    QSqlQuery q(db);
    SqlRun::exec(q,
                 QStringLiteral("SELECT COALESCE(fname, ''), COALESCE(name, ''), COALESCE(addres, ''), COALESCE(addres2, ''), "
                                "COALESCE(zamin, ''), COALESCE(l_gey, 0), t_keshvari, t_etebar_shkhs, serinumber "
                                "FROM name_mo WHERE code = ? AND code > 0"),
                 {code});
    if (!q.next()) {
        tell(kFastNoBuyer, 1);
        cod_n.clear();
        n_dar.clear();
        focus(QStringLiteral("cod_n"));
        emit changed();
        return;
    }
    n_dar = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    TLookupServices::CalcTells(QString::number(code), false, edittel);
    BuyerPriceLevel = q.value(5).toInt();
    editadress = q.value(2).toString();
    const auto classification = [&db](const QVariant &id, const char *va) {
        return SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ? AND va = ?"),
                              {id.toInt(), QString::fromLatin1(va)})
            .toString();
    };
    // Text already in Edit3 is kept; only a blank field takes the buyer's classification.
    if (Edit3.trimmed().isEmpty() && !q.value(6).isNull())
        Edit3 = classification(q.value(6), "k");
    AellehShakhs_EDT = q.value(7).isNull() ? QString() : classification(q.value(7), "a");
    adres2 = q.value(3).toString();
    Personel = q.value(4).toString();
    // The quick line's price level: the buyer's, else level 1 (shown as unknown).
    const int level = BuyerPriceLevel;
    // Levels count from 1 and the list from 0: level 3 gives edtgeyIndex 2 and index 3. Without a
    // level, index is 0 while the list still points at its first entry.
    if (level > 0) {
        edtgeyIndex = level - 1;
        index = level;
        lblsath = QString::number(level);
    } else {
        edtgeyIndex = 0;
        index = 0;
        lblsath = QStringLiteral("نامشخص");
    }
    if (edtgeyIndex < edtgeyItems.size())
        edtgey = edtgeyItems.value(edtgeyIndex);
    // The flag is put back afterwards, so the two calls in between cannot leave it changed.
    const bool kept = test_save;
    man_mah();
    man_man();
    test_save = kept;
    QSqlQuery last(db);
    // The current invoice is excluded, and the last one means the highest number, not the latest
    // date.
    if (SqlRun::exec(last,
                     QStringLiteral("SELECT numfact, date1 FROM fact WHERE codename = ? AND numfact <> ? "
                                    "ORDER BY numfact DESC LIMIT 1"),
                     {code, number()})
        && last.next())
        lblakhrainfactor = last.value(0).toString() + QStringLiteral("  -  ") + last.value(1).toString();
    else
        lblakhrainfactor = QStringLiteral("اولين فاكتور");
    // A stored invoice keeps its number. For a new one, a series other than empty or "0" leads to
    // calcNumfact(); without it, a typed prefix is used only while seri_edt is blank.
    if (!isStored() && settingOn(kSetting473InvoiceSeries)) {
        const QString series = q.value(8).toString().trimmed();
        if (!series.isEmpty() && series != QLatin1String("0")) {
            calcNumfact();
        } else if (!Shseri_edt.trimmed().isEmpty() && seri_edt.trimmed().isEmpty()) {
            numberFromPrefix(Shseri_edt.trimmed());
        }
    }
    emit changed();
}

bool Tfactor_fast::edit_dateExit()
{
    const bool ok = TDateChecks::test_date(edit_date, 1, true);
    // Written on success as well, so a corrected date clears an earlier refusal.
    setShown(QStringLiteral("dateRefused"), !ok);
    if (!ok)
        focus(QStringLiteral("edit_date"));
    emit changed();
    return ok;
}

void Tfactor_fast::sharhExit()
{
    const QString text = sharh.trimmed();
    if (text.isEmpty())
        return;
    QSqlDatabase db = connection();
    // The C++ escape puts a single backslash in the SQL as va. The insert must use the same value,
    // or added descriptions would not be found here next time.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tabaghehbandi WHERE va = '\\' AND sharh = ? LIMIT 1"), {text}).isValid())
        return;
    // Any answer but 1 wipes the text and returns to the field, so an unlisted description does
    // not stay in it.
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2, 2) == 1) {
        SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES ('\\', ?)"), {text});
        sharhItems << text;
    } else {
        sharh.clear();
        focus(QStringLiteral("sharh"));
    }
    emit changed();
}
