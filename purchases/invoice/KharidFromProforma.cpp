// The purchase invoice made from one supplier's purchase pro-formas (show_test 4), driven unseen in
// the invoice's own order: the header, the lines, the per-line levies; the invoice's save marks
// the pro-formas in its transaction. Shown modally unless the user converts fast (flag 733).
#include "purchases/invoice/KharidFromProforma.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "sales/proforma/pishfa.h"


namespace KharidFromProforma {

namespace {

// Only "1", with or without surrounding spaces, counts as on; an empty value, "0" or "2" is off.
bool settingIsOne(int code)
{
    QString value;
    TSettings::LoadSettings(code, value);
    return value.trimmed() == QLatin1String("1");
}

}

// Returns the stored invoice's number, or 0 when the form can't be created, a line can't be
// inserted or no invoice was stored. The first two are reported through the asker.
qint64 convert(Tpishfa &asker, const ProformaConversion::Person &p)
{
    ProformaConversion::Driven<Tkharid_f> f(kharid_f);
    if (!f->created()) {
        asker.tell(ProformaStore::kSaveFailed + QStringLiteral("\n") + f->createError, 1);
        return 0;
    }
    f->show_test = 4;
    f->ShowProc();
    f->cod_n = QString::number(p.code);
    f->sharh = p.sharh;
    f->takh = Tkharid_f::grouped(p.storedDiscount);
    // The discounts are assigned again after this call, so the pro-forma's amount and percentage
    // replace whatever the fields hold by then.
    f->cod_nExit();
    f->takh = Tkharid_f::grouped(p.amountDiscount());
    f->takh1 = Tkharid_f::grouped(p.percentDiscount);

    QSqlDatabase db = f->connection();
    const int trade = session().SoftwareType;
    const bool currency = settingIsOne(kSetting308Currency);
    // The purchase decimals setting counts only while the currency setting is on too.
    const bool twoDecimals = currency && settingIsOne(kSetting413PurchaseDecimalAmounts);
    const bool noPercent = ProformaConversion::sizedTrade(trade) || trade == 6;
    // Rows left from earlier work must go first, since the ids below restart at 1.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_khariddtl"));
    f->CheckBox1 = false;
    int id = 0;
    for (const ProformaConversion::Line &l : p.lines) {
        // One line with a positive currency price ticks the box for the whole invoice; with
        // several, codearz1 ends as the last one's currency.
        const bool arz = currency && l.arzy > 0;
        if (arz) {
            f->CheckBox1 = true;
            f->codearz1 = QString::number(l.codearz);
        }
        const ProformaConversion::Sizes sizes = ProformaConversion::sizesFor(l, trade);
        // With two decimals on, 10.125 becomes 10.13; otherwise the amount passes unrounded.
        const Money mabkol = twoDecimals ? l.amount.roundHalfAwayFromZero(2) : l.amount;
        const double takhdar = noPercent ? 0 : l.takh;
        const Money rate = Money::parse(QString::number(takhdar, 'f', 4)).value_or(Money());
        // 1,000 at 7.5 percent gives 925. The net is rounded to a whole number even when two
        // decimals are on, with halves going to the even side: 2.5 becomes 2 and 3.5 becomes 4. A
        // percentage that can't be worked out counts as no discount.
        const Money khales = (mabkol - mabkol.percent(rate, Money::Rounding::HalfEven).value_or(Money())).roundHalfEven(0);
        QString error;
        // Placeholders are positional, so the currency flag is bound again before each CASE and
        // the rate SQL takes the currency code. A code of -15 is stored as kalacode 15 with iskala
        // 0 and no warehouse. takhmab uses the line's own percentage even where takhdar was set to
        // 0: 2,000 at 5 gives 100.
        if (!SqlRun::exec(db,
                          QStringLiteral("INSERT INTO tmp_khariddtl (iskala, id, kalacomment, meg, comment, gey, tedad, joz, height, width, "
                                         "takhdar, mabkol, khales, hamlcost, kalacode, anbarcode, takhmab, ser, hamltyp, arzcode, arzgey, "
                                         "arzmeg, mabarz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, 0, ?, ?, "
                                         "?::numeric * ?::numeric / 100, ?, 0, CASE WHEN ? THEN ?::integer END, CASE WHEN ? THEN ")
                              + ProformaConversion::kCurrencyRateSql
                              + QStringLiteral(" END, CASE WHEN ? THEN ?::numeric END, CASE WHEN ? THEN ?::numeric * ?::numeric ELSE 0 END)"),
                          {l.code > 0 ? 1 : 0, ++id, l.name, l.meg, l.sharh, SqlValues::bind(l.gey),
                           sizes.tedad, sizes.joz, sizes.height, sizes.width,
                           takhdar, SqlValues::bind(mabkol), SqlValues::bind(khales), std::abs(l.code),
                           l.code > 0 ? QVariant(l.anbar) : QVariant(), SqlValues::bind(l.amount), l.takh, l.ser ? 1 : 0, arz, l.codearz, arz,
                           l.codearz, arz, l.arzy, arz, l.arzy, l.meg},
                          &error)) {
            asker.tell(ProformaStore::kSaveFailed + QStringLiteral("\n") + error, 1);
            return 0;
        }
    }
    f->SetSeprator();
    TdataAudit().DaysEvent(proforma::kEventConvertedPurchase, p.code);
    f->cod_nExit();
    // Must be set before the save below, which marks these pro-formas.
    f->Codelist = p.codelist();
    // The per-line levies, numbered by their line's rank among this supplier's lines.
    if (!p.additions.isEmpty()) {
        // A levy's rank has to match the line ids given above, which follow the order of p.lines
        // from 1.
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid"));
        for (const ProformaConversion::Addition &a : p.additions)
            SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, tafcode, taf2, "
                                        "type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {a.rank, a.comment, SqlValues::bind(a.cost), SqlValues::bind(a.percent), a.hesabCode, a.tafCode, a.taf2, a.type});
    }
    // Without the flag, or with an empty pro-forma date, the form keeps its own date.
    if (Permissions::allowed(kFlag1542ProformasConvertToInvoiceWithDateProforma) && !p.date.isEmpty())
        f->edit_date = p.date;
    f->test_save = false;
    // The recalculations come after the lines, discounts and levies, so they work on the finished
    // content.
    f->mohasebetakhfif();
    f->man_mah();
    f->man_man();
    // The fast path presses save directly; otherwise the user decides in the opened form, and the
    // number is read once it closes.
    if (Permissions::allowed(kFlag733ProformasConvertFastToInvoice)) {
        f->FillCodeing();
        f->BitBtn2Click();
    } else {
        asker.openSub(QStringLiteral("Tkharid_f"), *f);
    }
    const qint64 number = f->numfactorold.trimmed().toLongLong();
    // Empty or non-numeric text has already become 0, and a negative number is turned into 0 as
    // well.
    return number > 0 ? number : 0;
}

}
