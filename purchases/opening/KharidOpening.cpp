// Loading a stored purchase invoice into the purchase invoice (gotokh1): in the order the form
// needs them, each step a statement or two over the stored rows. A load that fails part-way leaves
// an empty form (never half an invoice a save would write over the stored one), shows the error
// and sets error.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/LookupServices.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/kharid_f.h"
#include "treasury/paid/purchasepay/p_chek.h"
#include "purchases/opening/open_kh.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// A statement that must succeed: its failure ends the load with the server's text.
void must(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    // SqlRun::exec reports failure through its return value and the error text. Throwing here
    // unwinds straight out of load to the catch in gotokh1, so no later step runs on half-filled
    // temporary tables.
    QString error;
    if (!SqlRun::exec(db, sql, values, &error))
        throw std::runtime_error(error.toStdString());
}

// Gives the first row of the result as column name to value, and throws as must does when the
// statement fails. No row gives an empty map, which callers test with isEmpty; further rows are
// ignored, so a query that may match several needs its own ORDER BY.
QVariantMap rowOf(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Must be set before the statement runs. The driver then hands numeric columns over as text,
    // so amounts do not pass through a double and lose digits on their way to Money.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString error;
    if (!SqlRun::exec(q, sql, values, &error))
        throw std::runtime_error(error.toStdString());
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

}

void Tkharid_f::BitBtn3Click()
{
    // Nothing happens while the button is disabled or when askBeforeLeaving answers false; the
    // invoice on the form then stays as it is.
    if (!enabled(QStringLiteral("BitBtn3")) || !askBeforeLeaving(false))
        return;
    Topen_kh picker;
    // Caller 1 is neither 2 nor 3, so load leaves show_test of this form alone. The picker works
    // on this very invoice through its pointer, not on a new one.
    picker.OpenKhCaller = 1;
    picker.invoice = this;
    picker.FormShow();
    openSub(QStringLiteral("Topen_kh"), picker);
    va = false;
}

// Wraps load so that both ways it can fail, a false return and an exception, end in the same
// cleanup. The result and the error member agree: true with error false, or false with error true.
bool Topen_kh::gotokh1(int n)
{
    error = false;
    Tkharid_f &f = target();
    try {
        // load returns false only when the header row does not exist. Turning that into an
        // exception sends it through the catch below like a failed statement.
        if (!load(n))
            throw std::runtime_error("no stored purchase invoice " + std::to_string(n));
    } catch (const std::exception &e) {
        // The texts were put into the exceptions as UTF-8 by toStdString, so they must be read
        // back as UTF-8 for a Persian server message to survive.
        const QString why = QString::fromUtf8(e.what());
        writeTextLog(QStringLiteral("open_kh.gotokh1"), why);
        // load raises status around cod_nExit, and an exception thrown inside that call would
        // leave it raised. It is lowered before clearkha runs.
        f.status = false;
        f.clearkha();
        // Whatever part of its payment documents was loaded goes too, whatever the caller.
        if (p_chek)
            p_chek->CreateWorkTable();
        f.Checkque_PardakhtiObjectList.clear();
        f.Checkque_daryaftiObjectList.clear();
        f.man_man();
        tell(QStringLiteral("خطا در باز کردن فاکتور خريد ") + QString::number(n) + QStringLiteral(" : ") + why, 1);
        error = true;
        emit f.changed();
        return false;
    }
    // Shown modally for a caller that loaded it unseen, unless it only loads.
    if (!f.viewOpen && f.show_test != 40)
        openSub(QStringLiteral("Tkharid_f"), f);
    return true;
}

// Fills the target form and the temporary tables from invoice n. Statements run through must and
// rowOf throw on failure, so this has to be called inside a try, as gotokh1 does. The order
// matters: header and supplier first, then the lines, whose later updates build on earlier ones,
// then the totals, payment documents and rights.
bool Topen_kh::load(int n)
{
    Tkharid_f &f = target();
    QSqlDatabase db = connection();
    // The status tested here is the picker's own, not the form's. The mark is set before the
    // header is looked up, so it is made even when the invoice turns out not to exist.
    if ((OpenKhCaller == 2 || OpenKhCaller == 3) && status != 40)
        f.show_test = 41;
    // The account is a LEFT JOIN so that an invoice without one still opens; codekol then comes
    // back as 0 and the account coding below is skipped.
    const QVariantMap h = rowOf(db,
                                QStringLiteral("SELECT l.numkh, l.codename, l.date1, l.sharh, l.mabkol, l.codemkh, l.numfact, l.taf2, l.usercode, "
                                               "COALESCE(l.countprn, 0) AS countprn, COALESCE(l.codemoein, 0) AS codemoein, "
                                               "COALESCE(l.codetaf1, 0) AS codetaf1, COALESCE(l.codetaf2, 0) AS codetaf2, "
                                               "COALESCE(m.coko, 0) AS codekol FROM list_kharid l LEFT JOIN moe m ON m.code = l.codemoein "
                                               "WHERE l.numkh = ?"),
                                {n});
    if (h.isEmpty())
        return false;
    // A NULL column reads as empty text here and as 0 through whole, so the tests below need no
    // separate NULL check.
    const auto text = [&](const char *c) { return h.value(QString::fromLatin1(c)).toString().trimmed(); };
    const auto whole = [&](const char *c) { return h.value(QString::fromLatin1(c)).toInt(); };
    f.clearkha();
    f.ShowProc();
    // Accounts of the invoice.
    if (f.shown(QStringLiteral("pnl_hesabdari")) && !text("codemkh").isEmpty()) {
        // When the stored account no longer exists the map is empty and the account fields keep
        // what clearkha and ShowProc left in them.
        const QVariantMap m = rowOf(db, QStringLiteral("SELECT m.code AS moe, k.code AS ko, k.cod, m.como, k.name, m.sharh FROM moe m "
                                                       "JOIN ko k ON k.code = m.coko WHERE m.code = ?"),
                                    {whole("codemkh")});
        if (!m.isEmpty()) {
            f.idmoein = m.value("moe").toInt();
            f.idkol = m.value("ko").toInt();
            f.edtKol = m.value("cod").toString().trimmed();
            f.edtMoein = m.value("como").toString().trimmed();
            f.lbMoeinName = QStringLiteral("(") + f.edtKol + f.edtMoein + QStringLiteral(") ") + m.value("name").toString().trimmed()
                            + QStringLiteral(" - ") + m.value("sharh").toString().trimmed();
        }
    }
    const bool fromSale = !text("numfact").isEmpty();
    f.setShown(QStringLiteral("lblNumFact"), fromSale);
    f.lblNumFact = fromSale ? QStringLiteral("شماره فاکتور فروش: ") + text("numfact") : QString();
    // Both codes must be positive. codekol is looked up through codemoein, so it is 0 when that
    // account is unset or not found in moe.
    if (Permissions::allowed(kFlag1318CommercialCodingInvoicePurchase) && whole("codekol") > 0 && whole("codemoein") > 0) {
        f.codeKolBazargani = whole("codekol");
        f.CodemoinBazargani = whole("codemoein");
        f.codeTaf1Bazargani = whole("codetaf1");
        f.CodeTaf2Bazargani = whole("codetaf2");
        f.cmdCodingIndex = -1;
        TAccountServices::FindKolMeinTafTaf2(f.codeKolBazargani, f.CodemoinBazargani, f.codeTaf1Bazargani, f.CodeTaf2Bazargani,
                                             f.lbl_des_coding);
    }
    f.numfactor = QString::number(n);
    f.numfactorold = f.numfactor;
    f.sharh = text("sharh");
    f.MABKOL = SqlValues::moneyOrZero(h.value("mabkol")).toString();
    f.edit_date = text("date1");
    f.cod_n = text("codename");
    // Taf2Exchenge is given cod_n, which is why the supplier is filled just above. A result that
    // is not positive leaves the edit field empty, while objTaf2 keeps the stored value.
    if (whole("taf2") > 0) {
        f.objTaf2 = whole("taf2");
        const int code = TAccountServices::Taf2Exchenge(f.objTaf2, 0, f.cod_n, f.sttaf, QStringLiteral(" - "), false, true);
        f.Taf2_edt = code > 0 ? QString::number(code) : QString();
    }
    // status is up only for the duration of cod_nExit. Both it and error are reset afterwards, so
    // nothing that call left in them carries into the rest of the load.
    f.status = true;
    f.cod_nExit();
    f.status = false;
    f.error = false;
    // A single line with a positive rate is enough to make this a currency invoice. The query asks
    // only for existence, so a valid result means yes and no row gives an invalid value.
    const bool currencyLines =
        SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kharid_f WHERE numkh = ? AND arztorial > 0 LIMIT 1"), {n}).isValid();
    // The currency box also depends on today's settings: 308 must be on and 642 off. Otherwise the
    // invoice opens unticked even though its lines hold currency values.
    f.CheckBox1 = currencyLines && f.settingOn(kSetting308Currency) && !f.settingOn(kSetting642NoCurrency);
    // The invoice has one currency field, so the first line by radif that carries a rate supplies
    // it.
    if (f.CheckBox1)
        f.codearz1 = SqlRun::scalar(db, QStringLiteral("SELECT codearz FROM kharid_f WHERE numkh = ? AND arztorial > 0 ORDER BY radif LIMIT 1"), {n})
                         .toString();
    f.CheckBox1Click();

    // The lines: expenses, then goods with the freight payee their save posted.
    must(db, QStringLiteral("DELETE FROM tmp_khariddtl"));
    // The sign of codekala separates the two kinds of line: negative is an expense, stored here as
    // its absolute value with iskala 0, and positive is goods. Expenses get zero discounts, so the
    // later discount steps leave them unchanged.
    must(db,
         QStringLiteral("INSERT INTO tmp_khariddtl (id, iskala, comment, kalacode, meg, gey, kalacomment, mabkol, khales, mab, arzcode, arzgey, "
                        "arzmeg, mabarz, num, modat_day, gey_modat, sood_modat, datetasvieh_modat, taf2, hamltyp, takhmab, takhdar) "
                        "SELECT f.radif, 0, f.sharh, abs(f.codekala), f.meg, f.gey, "
                        "concat_ws(' - ', COALESCE(z.sharh, ''), COALESCE(f.sharh, '')), round(f.mab, 0), round(f.mab, 0), f.mab, f.codearz, "
                        "f.arztorial, f.dolar, round((f.meg * f.dolar)::numeric, 5), f.num, f.modat_day, f.gey_modat, f.sood_modat, "
                        "f.datetasvieh_modat, f.taf2, 0, 0, 0 FROM kharid_f f LEFT JOIN hazen z ON z.code = abs(f.codekala) "
                        "WHERE f.numkh = ? AND f.codekala < 0 ORDER BY f.radif"),
         {n});
    // Each LATERAL subquery is limited to one row, because a second match would duplicate the
    // goods line and its amounts. The LEFT JOINs keep a line whose product, details or payee is
    // not found. The payee is sought only for lines with freight, by the line's num negated in
    // cod_n. The number is bound twice: first for the payee's n_sanad, then for the invoice
    // itself.
    must(db,
         QStringLiteral("INSERT INTO tmp_khariddtl (id, iskala, comment, kalacode, meg, gey, anbarcode, havdtl, kalacomment, orderid, hamlcost, "
                        "carid, barnameid, joz, width, height, tedad, codetbldetail, field1, field2, field3, field4, field5, num, mabkol, "
                        "khales, arzcode, arzgey, arzmeg, mabarz, mab, ekh, name, sharh, tol, arz, kera, zarf, ser, isold, hav, modat_day, "
                        "gey_modat, sood_modat, datetasvieh_modat, taf2, noa, codkol, tafcode, takhmab, takhdar) "
                        "SELECT f.radif, 1, f.sharh, f.codekala, f.meg, f.gey, COALESCE(f.codanbar, 1), k.detailedinfo, "
                        "concat_ws(' _ ', k.name, COALESCE(f.sharh, '')), COALESCE(f.ordercode, 0), f.kera, f.n_ma, f.n_ba, COALESCE(k.joz, 0), "
                        "COALESCE(f.arz, 0), COALESCE(f.tol, 0), COALESCE(f.tedad, 0), d.code, d.field1, d.field2, d.field3, d.field4, d.field5, "
                        "f.num, round(f.mab, 0), round(f.mab, 0), f.codearz, f.arztorial, f.dolar, round((f.meg * f.dolar)::numeric, 5), f.mab, "
                        "k.ekh, k.name, f.sharh, COALESCE(f.tol, 0), COALESCE(f.arz, 0), f.kera, f.zarf, k.ser, k.isoldobject, f.havale::text, "
                        "f.modat_day, f.gey_modat, f.sood_modat, f.datetasvieh_modat, f.taf2, p.noa, p.codkol, p.tafcode, 0, 0 "
                        "FROM kharid_f f LEFT JOIN kala k ON k.code = f.codekala "
                        "LEFT JOIN LATERAL (SELECT t.code, t.field1, t.field2, t.field3, t.field4, t.field5 FROM tbldetailedinfo t "
                        "WHERE t.fcode = f.num AND t.status = 'k' ORDER BY t.id LIMIT 1) d ON true "
                        "LEFT JOIN LATERAL (SELECT o.noa, o.codkol, o.tafcode FROM kol o WHERE f.kera > 0 AND o.va = 'r' AND o.cod_n = -f.num "
                        "AND o.n_sanad = ? AND o.noa IN ('m', 's', 'd') ORDER BY o.num_kol LIMIT 1) p ON true "
                        "WHERE f.numkh = ? AND f.codekala > 0 ORDER BY f.radif"),
         {n, n});
    // Keeps the stored radif of goods and expenses alike beside id, so a row can still be matched
    // to its database line.
    must(db, QStringLiteral("UPDATE tmp_khariddtl SET idradif_in_db = id"));
    const bool shortName = Permissions::allowed(kFlag266PurchasesShowNameShort), codeShown = Permissions::allowed(kFlag1244PurchasesShowCodeGoods);
    if (shortName || codeShown) {
        // For code 12, ekh A, name Pipe and comment blue, both flags give "12 _ A : Pipe _ blue",
        // the short name alone "A : Pipe _ blue" and the code alone "12 : Pipe _ blue". With
        // neither flag the text from the insert stays.
        const QString line = shortName && codeShown ? QStringLiteral("concat_ws(' _ ', kalacode::text, concat_ws(' : ', COALESCE(ekh, ''), name), COALESCE(sharh, ''))")
                             : shortName        ? QStringLiteral("concat_ws(' _ ', concat_ws(' : ', COALESCE(ekh, ''), name), COALESCE(sharh, ''))")
                                                : QStringLiteral("concat_ws(' _ ', concat_ws(' : ', kalacode::text, name), COALESCE(sharh, ''))");
        must(db, QStringLiteral("UPDATE tmp_khariddtl SET kalacomment = %1 WHERE iskala = 1").arg(line));
    }
    // A goods line whose quantity times price does not make its stored amount shows that product.
    must(db, QStringLiteral("UPDATE tmp_khariddtl SET mabkol = round((meg * gey::double precision - 0.1)::numeric, 0) "
                            "WHERE iskala = 1 AND round((meg * gey::double precision - 0.1)::numeric, 0) <> mab"));
    // The stored tol and arz mean different things by trade: dimensions for 3 and 4, a percentage
    // and an amount per unit for 6, and elsewhere tol is a percentage. This must follow the mabkol
    // update above, since khales is worked out from mabkol.
    const int trade = session().SoftwareType;
    if (trade == 3 || trade == 4) {
        must(db, QStringLiteral("UPDATE tmp_khariddtl SET width = arz, height = tol, khales = mabkol WHERE iskala = 1"));
    } else if (trade == 6) {
        // Here takhmab is a discount per unit, on top of the percentage. With meg 10, mabkol
        // 10000, tol 5 and arz 20, khales is 10000 - 500 - 200 = 9300.
        must(db, QStringLiteral("UPDATE tmp_khariddtl SET takhmab = arz::numeric, takhdar = tol, "
                                "khales = mabkol - mabkol * COALESCE(tol, 0)::numeric / 100 - COALESCE(arz, 0)::numeric * meg::numeric WHERE iskala = 1"));
    } else {
        // A line without tol keeps the takhdar of 0 it was inserted with. The next statement reads
        // takhdar, so the two cannot change places.
        must(db, QStringLiteral("UPDATE tmp_khariddtl SET takhdar = tol WHERE iskala = 1 AND tol IS NOT NULL"));
        // Here takhmab is the discount of the whole line, unlike trade 6: mabkol 10000 at 5
        // percent gives takhmab 500 and khales 9500.
        must(db, QStringLiteral("UPDATE tmp_khariddtl SET takhmab = mabkol * COALESCE(takhdar, 0)::numeric / 100, "
                                "khales = mabkol - mabkol * COALESCE(takhdar, 0)::numeric / 100 WHERE iskala = 1"));
    }
    // Computes the currency amount afresh from quantity and currency price, for expenses as well
    // as goods, before any discount is taken off.
    must(db, QStringLiteral("UPDATE tmp_khariddtl SET mabarz = round(meg::numeric * arzmeg, 4) WHERE arzmeg > 0"));
    // Takes the percentage off the amount just computed: meg 10 at arzmeg 2.5 gives 25, and
    // takhdar 4 leaves 24. It reduces mabarz in place, so running it again without the statement
    // before it would discount twice.
    must(db, QStringLiteral("UPDATE tmp_khariddtl SET mabarz = round(mabarz - takhdar::numeric * mabarz / 100, 4) WHERE arzmeg > 0 AND takhdar > 0"));
    // The freight payee: a person, the cash box (payee 0) or a bank.
    must(db, QStringLiteral("UPDATE tmp_khariddtl SET hamlid = CASE WHEN noa = 's' THEN 0 ELSE codkol END, hamltaf2 = tafcode, "
                            "hamltyp = CASE WHEN noa IN ('s', 'd') THEN 0 WHEN noa IS NOT NULL THEN 1 END WHERE hamlcost > 0"));
    f.SetSeprator();

    // Invoice discount and cash paid.
    f.takh = QStringLiteral("0");
    // The discount is read from its posted kol row, not from the invoice header. When no such row
    // exists, takh stays "0".
    const QVariant discount = SqlRun::scalar(db, QStringLiteral("SELECT bes FROM kol WHERE noa = 'E' AND codkol = 0 AND va = 'r' AND n_sanad = ? "
                                                                "ORDER BY num_kol LIMIT 1"),
                                             {n});
    if (discount.isValid())
        f.takh = Tkharid_f::grouped(SqlValues::moneyOrZero(discount));
    f.dar_n = QStringLiteral("0");
    const QVariantMap cash = rowOf(db, QStringLiteral("SELECT bes, tafcode FROM kol WHERE noa = 's' AND codkol = -2 AND va = 'r' AND n_sanad = ? "
                                                      "ORDER BY num_kol LIMIT 1"),
                                   {n});
    if (!cash.isEmpty())
        f.dar_n = Tkharid_f::grouped(SqlValues::moneyOrZero(cash.value("bes")));
    // The cash box fields appear only when some cash was paid and the user setting Taf2coffer is
    // on. CofferTaf2 below is loaded regardless of whether they show.
    const bool boxShown = Tkharid_f::amountOf(f.dar_n) > Money() && CurrentUser.Taf2coffer;
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        f.setShown(QString::fromLatin1(c), boxShown);
    // Emptied first, because a cash row without tafcode, or no cash row at all, skips the block
    // that fills them.
    f.CofferTaf2 = 0;
    f.Coffer_edt.clear();
    f.Coffer_lbl.clear();
    f.CofferTaf2Text.clear();
    if (!cash.isEmpty() && !cash.value("tafcode").isNull()) {
        f.CofferTaf2 = cash.value("tafcode").toInt();
        const int code = TAccountServices::CofferExchenge(f.CofferTaf2, 0, f.CofferTaf2Text, false);
        f.Coffer_lbl = f.CofferTaf2Text;
        f.Coffer_edt = code > 0 ? QString::number(code) : QString();
    }

    // Additions and levies without the "(خ" N ")" their save put before the comment.
    const int prefix = QString::number(n).size() + 3;
    // For invoice 123 the prefix is 3 + 3 = 6 characters, so the comment is read from character 7
    // and then cut to 50.
    f.CreateEzafatKharid();
    must(db, QStringLiteral("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) "
                            "SELECT left(substr(COALESCE(sharh, ''), ? + 1), 50), bes, CASE WHEN cod_n = -1006 THEN 'شخص' "
                            "WHEN noa = 's' THEN 'صندوق' ELSE 'بانک' END, codkol, tafcode FROM kol WHERE n_sanad = ? AND va = 'k' "
                            "AND ((cod_n = -1006 AND bes <> 0) OR (cod_n = -1007 AND noa IN ('s', 'd'))) ORDER BY num_kol"),
         {prefix, n});
    // The sum over an empty table is NULL, which COALESCE turns into 0, so the panel shows a
    // number even without additions. Panel15 is filled the same way.
    f.Panel12 = Tkharid_f::grouped(SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM tmp_tmpezafat1"))));
    // Levies share cod_n -1006 with the additions and are told apart by side: a row with bes not
    // zero is an addition, and one with bes zero is a levy whose cost comes from bed.
    f.CreateAvarezKharid();
    must(db, QStringLiteral("INSERT INTO tmp_tmpavarez (comment, cost, hesabcode, tafcode, taf2) "
                            "SELECT left(substr(COALESCE(k.sharh, ''), ? + 1), 50), k.bed, k.codkol, t.cotaf2, k.tafcode FROM kol k "
                            "LEFT JOIN taf2 t ON t.codetaf2 = k.tafcode WHERE k.n_sanad = ? AND k.cod_n = -1006 AND k.bes = 0 AND k.va = 'k' "
                            "AND COALESCE(k.bag, 0) = 0 ORDER BY k.num_kol"),
         {prefix, n});
    f.Panel15 = Tkharid_f::grouped(SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM tmp_tmpavarez"))));
    // Called once the lines, the discount and both totals are in place.
    f.mohasebetakhfif();
    open_chek(n);
    f.test_save = true;
    f.va = false;

    // Save rights: not from a warehouse document, not once printed, not on another day.
    QString document;
    // FindName_fact writes the number of the linked document into its last argument; an empty text
    // is taken as an invoice that came from no document.
    TLookupServices::FindName_fact(0, QString::number(n), QStringLiteral("sanadcode"), document);
    bool canSave = (document.isEmpty() || Permissions::allowed(kFlag773PurchasesEditReceiptStore))
                   && Permissions::allowed(kFlag527PurchasesEdit) && Permissions::allowed(kFlag23PurchasesKeep);
    if (whole("countprn") > 0)
        canSave = Permissions::allowed(kFlag446PurchasesEditInvoicePrintDone);
    // This test can only take the right away, so it comes last. The dates are compared as text,
    // which needs edit_date to have the same form as datetoshams returns for today.
    if (Permissions::allowed(kFlag1344PurchasesEditOnlyInSameDay) && f.edit_date != TDates::datetoshams(true, Clock::today()))
        canSave = false;
    f.setEnabled(QStringLiteral("BitBtn2"), canSave);
    if (!h.value("usercode").isNull())
        f.Nuser_lbl = SqlRun::scalar(db, QStringLiteral("SELECT nameuser FROM userk WHERE codeuser = ?"), {whole("usercode")}).toString().trimmed();

    // Line levies as stored; goods identifiers of the stock rows.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kharid_avarezsatri WHERE id_factor = ? LIMIT 1"), {n}).isValid()) {
        // Reached only when the invoice has stored line levies; rows already in the temporary
        // table are replaced, not added to.
        must(db, QStringLiteral("DELETE FROM tmp_tmpavarez_satri_kharid"));
        must(db, QStringLiteral("INSERT INTO tmp_tmpavarez_satri_kharid (id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type) "
                                "SELECT id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type FROM kharid_avarezsatri "
                                "WHERE id_factor = ? ORDER BY id_radif"),
             {n});
    }
    f.man_man();
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kardex_an_shenasekala a JOIN kardex_an b ON b.num = a.numkardex_an "
                                          "WHERE b.va = 'v' AND b.numfk = ? LIMIT 1"),
                       {n})
            .isValid()) {
        // Runs only when a stock row of this invoice has identifiers. man_man is called again
        // afterwards because its first call came before they were loaded.
        LoadShenaseKalaKharid();
        f.man_man();
    }
    // The warehouse receipts' entry box stays hidden until the receipts' entry of a purchase is built.
    f.test_save = true;
    // test_save and va were already set after open_chek, but man_man and the identifier load have
    // run since, so both are set again to leave the form in a known state.
    f.va = false;
    // Emitted once, at the very end, so that listeners read the complete invoice. On failure
    // gotokh1 emits it instead, after its cleanup.
    emit f.changed();
    return true;
}
