// The buyer of the invoice: his exit, the picker, the balance without this invoice and the box
// that shows it.
#include "core/db/LookupServices.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Balances.h"
#include "core/db/AccountLookups.h"
#include "core/db/CurrentUser.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "sales/invoice/FactorNumbers.h"
#include "core/db/Globals.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/ui/Lookups.h"
#include "sales/invoice/BuyerBalance.h"
#include "sales/invoice/factor.h"
#include "platform/KeyboardLayout.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {
// Shown when the buyer has no other invoice: cod_nExit sets it first, and lastInvoice replaces it
// when it finds one.
const QString kFirstInvoice = QStringLiteral("اولين فاكتور");

// Compares text, not numbers: an empty string, "0" and "-5" fail because they sort at or before
// "0", while "1500" passes.
bool textAbove0(const QString &t) { return t.trimmed() > QLatin1String("0"); }
}

// The buyer's code box types in English for users with flag 406, else in Persian.
static void buyerCodeKeyboard()
{
    KeyboardLayout::activateLanguage(Permissions::allowed(406) ? 1033 : 1065);
}

// Marks the code as changed. cod_nExit returns at once without this flag, so code that sets cod_n
// itself has to call this before the exit.
void Tfactor::cod_nChange()
{
    cod_nCHANGEX = true;
    buyerCodeKeyboard();
    test_save = false;
}

// Keeps the code the box held on entry in ShakhsOld, with 0 for an empty or non-numeric box.
void Tfactor::cod_nEnter()
{
    buyerCodeKeyboard();
    bool ok = false;
    const int code = cod_n.trimmed().toInt(&ok);
    ShakhsOld = ok ? code : 0;
}

void Tfactor::l_nClick()
{
    // A disabled code box means the buyer may not be changed, so the picker is refused before it
    // opens.
    if (!enabled(QStringLiteral("cod_n"))) {
        tell(QStringLiteral("کاربر گرامي به دليل وضعيت چک ثبت شده در اين فاکتور،امکان اصلاح شخص مذکور نميباشد"), 1);
        return;
    }
    if (formPanelEnabled())
        focus(QStringLiteral("cod_n"));
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = {}, .callerCode = 3});
    if (!picked.chosen)
        return;
    cod_n = picked.code;
    n_dar = picked.name;
    // The order matters: the change sets the flag that lets the exit run, and the exit then
    // rebuilds n_dar and the other buyer fields from the stored person.
    cod_nChange();
    cod_nExit();
    focus(QStringLiteral("edit_date"));
    emit changed();
}

// Empties the buyer's fields, reads his row from name_mo and refills them, then sets the balance,
// last invoice, credit, marketer and, on a new invoice, the number. A code without a row is told
// and cleared instead.
void Tfactor::cod_nExit()
{
    if (!cod_nCHANGEX)
        return;
    // Emptied before the read, so that a blank or unknown code does not leave the previous buyer's
    // details on show.
    n_dar.clear();
    editadress.clear();
    adres2.clear();
    edittel.clear();
    etebar.clear();
    lbl_yaddasht_hesab.clear();
    ManCHECK_lbl.clear();
    sath_lbl.clear();
    clubMember_lbl.clear();
    lblakhrainfactor = kFirstInvoice;
    BuyerPriceLevel = 0;
    BuyerIsClubMember = false;

    QSqlDatabase db = connection();
    bool ok = false;
    const int code = cod_n.trimmed().toInt(&ok);
    const bool isCode = ok && code > 0;
    QVariantMap person;
    if (isCode) {
        const QString groups = TPermissionFilters::personGroupArray();
        QSqlQuery q(db);
        const QString columns = QStringLiteral(
            "SELECT code, fname, name, secondcode, addres, addres2, zamin, memo1, cherk, datestart, l_gey, "
            "clubmember, t_vizitor, visitorpercent, serinumber FROM name_mo WHERE code = ? AND code > 0");
        // A user limited to person groups gets no row for a buyer outside them, so such a buyer is
        // answered below as a code that does not exist.
        const bool done = groups.isEmpty() ? SqlRun::exec(q, columns, {code})
                                           : SqlRun::exec(q, columns + QStringLiteral(" AND gcod = ANY(?::int[])"),
                                                          {code, groups});
        if (done && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                person.insert(q.record().fieldName(i), q.value(i));
    }
    if (isCode && person.isEmpty()) {
        if (!cod_n.trimmed().isEmpty()) {
            if (FactorCallerCode != 40 && formPanelEnabled())
                focus(QStringLiteral("cod_n"));
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
        }
        stsh.clear();
        if (enabled(QStringLiteral("Taf2_edt")))
            Taf2_edt.clear();
        // Cleared before man_mah, which then finds no buyer and falls back to the settled text and
        // "0". The return leaves cod_nCHANGEX set, so the next exit runs in full again.
        cod_n.clear();
        man_mah();
        man_man();
        emit changed();
        return;
    }
    if (isCode) {
        const auto text = [&](const char *c) { return person.value(QString::fromLatin1(c)).toString().trimmed(); };
        stsh = text("fname") + QLatin1Char(' ') + text("name");
        // A second code other than 0 is appended to the name: with 205 the name ends in "-205".
        if (!text("secondcode").isEmpty() && text("secondcode") != QLatin1String("0"))
            stsh += QLatin1Char('-') + text("secondcode");
        BuyerSubsidiary(code);
        editadress = text("addres");
        adres2 = text("addres2");
        TLookupServices::CalcTells(QString::number(code), false, edittel);
        persenoli = text("zamin");
        setShown(QStringLiteral("lblpersenoli"), !persenoli.isEmpty());
        lbl_yaddasht_hesab = text("memo1");
        Khedmat_LAB = text("cherk");
        setShown(QStringLiteral("lblKhedmat_LAB"), !Khedmat_LAB.isEmpty());
        BuyerPriceLevel = text("l_gey").toInt();
        BuyerIsClubMember = text("clubmember").toInt() == 1;
        clubMember_lbl = BuyerIsClubMember ? QStringLiteral("عضو باشگاه") : QString();
        sath_lbl = QStringLiteral("سطح مشتري ") + QString::number(BuyerPriceLevel);
        man_mah();
        man_man();
        lastInvoice();
        const int lines = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt();
        // The marks at the start of persenoli act only on an invoice with no amount and no lines,
        // so entering a buyer again on a filled invoice does not trigger them.
        const bool emptyInvoice = amountOf(mabkol).isZero() && lines == 0;
        if (persenoli.startsWith(QLatin1String("***")) && emptyInvoice)
            addnumfsmall(0);
        // The text after the mark goes into Edit5 as if typed: "##12" ticks ch2 and gives "12".
        if (persenoli.startsWith(QLatin1String("##")) && emptyInvoice) {
            ch2 = true;
            Edit5 = persenoli.mid(2);
            Edit5Exit();
        }
        if (Permissions::allowed(720))
            loadCredit();
        if (session().SoftwareType == 6) {
            // The table holds one buyer's rows at a time, so the previous buyer's go before this
            // one's are copied in.
            SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_detailtblketab"));
            SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tmp_detailtblketab (g_code, darfn, darfm) SELECT "
                                        "tabaghehbandiid, COALESCE(darfn, 0), COALESCE(darfm, 0) FROM detailtbl "
                                        "WHERE idmaster = ? AND va = 3"),
                         {code});
        }
        Taf2_edtExit();
        // Has to follow Taf2_edtExit, which sets n_dar afresh from stsh and would drop the date.
        if (Permissions::allowed(277))
            n_dar += QLatin1Char(' ') + text("datestart");
        if (shown(QStringLiteral("ch2"))) {
            const QString marketer = text("t_vizitor");
            if (!marketer.isEmpty() && marketer != QLatin1String("0")) {
                ch2 = true;
                ch2Click();
                // The buyer's own marketer fills Edit5 only when it is still blank, so a value
                // already there stays. His percent comes along only when the invoice has an
                // amount.
                if (Edit5.trimmed().isEmpty()) {
                    Edit5 = marketer;
                    if (!mabkol.trimmed().isEmpty() && mabkol.trimmed() != QLatin1String("0"))
                        Edit6 = text("visitorpercent");
                }
                // A buyer without a marketer unticks ch2 only when Edit5 is blank or "0"; a
                // marketer already entered is kept.
                Edit5Exit();
            } else if (Edit5.trimmed().isEmpty() || Edit5.trimmed() == QLatin1String("0")) {
                ch2 = false;
                ch2Click();
                Edit5.clear();
                Edit5Exit();
            }
        }
    } else if (!cod_n.trimmed().isEmpty()) {
        // Reached by text that is not a positive whole number, such as 0 or letters: no person is
        // read and no message is given.
        if (Permissions::allowed(720))
            loadCredit();
        Taf2_edtExit();
    }
    // Only a new invoice whose buyer differs from nametext is renumbered. The buyer's own series
    // comes first; otherwise, with no series typed, the counter after the largest under the prefix
    // is taken: 57 gives 58, and no prefix gives 1. refuseFullSeries can stop it.
    if (!edit && settingOn(473) && !cod_n.trimmed().isEmpty() && cod_n.trimmed() != nametext) {
        const QString id = person.value(QStringLiteral("serinumber")).toString().trimmed();
        if (!id.isEmpty() && id != QLatin1String("0")) {
            ApplyBuyerSeries();
        } else if (seri_edt.trimmed().isEmpty()) {
            const QString prefix = Shseri_edt.trimmed();
            const qint64 last = prefix.isEmpty() ? 0 : FactorNumbers::largestCounter(db, prefix.toLongLong());
            if (!refuseFullSeries(last + 1))
                setNumberFromSeries(prefix, last + 1);
        }
    }
    // On an invoice being edited the flag stays set, so each later exit reads the buyer again.
    if (!edit)
        cod_nCHANGEX = false;
    emit changed();
}

void Tfactor::Taf2_edtExit()
{
    // The buyer's detail-2 account; without one typed the name stands alone.
    n_dar = stsh;
    // An objTaf2 of 0 stands for no detail account, and loadCredit then looks only for the buyer's
    // general credit row.
    if (cod_n.trimmed().isEmpty() || Taf2_edt.trimmed().isEmpty()) {
        objTaf2 = 0;
        return;
    }
    QString name;
    if (!CheckDetail2Code(Taf2_edt, cod_n.trimmed(), objTaf2, name, {.blank = Detail2Blank::Empty, .prefix = {}})) {
        focus(QStringLiteral("Taf2_edt"));
        return;
    }
    n_dar = stsh + name;
}

// Takes the highest number, not the latest date, and leaves out the invoice on screen so that a
// saved one does not name itself.
void Tfactor::lastInvoice()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT numfact, date1 FROM fact WHERE codename = ? AND numfact <> ? "
                                    "ORDER BY numfact DESC LIMIT 1"),
                     {cod_n.trimmed().toInt(), number()})
        && q.next())
        lblakhrainfactor = q.value(0).toString() + QStringLiteral("  -  ") + q.value(1).toString();
    else
        lblakhrainfactor = kFirstInvoice;
}

// Builds the credit text from the buyer's va = 4 row in detailtbl. The row of his detail account
// wins, and the general one (0 or null) is the fallback. With neither, etebar stays as it was.
void Tfactor::loadCredit()
{
    QSqlDatabase db = connection();
    const int code = cod_n.trimmed().toInt();
    QSqlQuery q(db);
    const QString sql = QStringLiteral("SELECT comment, darfn, darfm FROM detailtbl WHERE idmaster = ? AND va = 4 "
                                       "AND COALESCE(tabaghehbandiid, 0) = ? LIMIT 1");
    bool found = objTaf2 >= 1 && SqlRun::exec(q, sql, {code, objTaf2}) && q.next();
    if (!found)
        found = SqlRun::exec(q, sql, {code, 0}) && q.next();
    if (!found)
        return;
    const QString c = q.value(0).toString().trimmed().isEmpty() ? QStringLiteral("0") : q.value(0).toString().trimmed();
    const auto number = [](const QVariant &v) {
        // Format 'f' with no decimals writes whole digits without an exponent, so 1500000 stays
        // "1500000"; null becomes "0".
        return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'f', 0);
    };
    const QString n = number(q.value(1)), m = number(q.value(2));
    QStringList parts;
    // Only parts above zero are listed: a total of 5000000, cash 0 and cheques 2000000 give the
    // first and last, joined by a comma.
    if (textAbove0(c))
        parts << QStringLiteral("اعتبار کلي:") + TAmounts::vel(c);
    if (textAbove0(n))
        parts << QStringLiteral("اعتبار نقدي: ") + TAmounts::vel(n);
    if (textAbove0(m))
        parts << QStringLiteral("اعتبار چکي : ") + TAmounts::vel(m);
    etebar = parts.join(QStringLiteral("  ,  "));
}

// Starts from the settled text and "0", and reads the database only when CH1 is on, no invoice is
// being shown and the code is positive.
void Tfactor::man_mah()
{
    mah = Balances::settledText();
    man = QStringLiteral("0");
    ManCHECK_lbl.clear();
    const QString code = cod_n.trimmed();
    if (code != QLatin1String("0")) {
        if (amountOf(avarez).isZero())
            avarez = QStringLiteral("0");
        setShown(QStringLiteral("mah"), CH1);
        setShown(QStringLiteral("man"), CH1);
    }
    if (!CH1) {
        mande_lbl = QStringLiteral("0");
        return;
    }
    // While an invoice is being shown the queries are skipped; mah and man keep the settled values
    // and mande_lbl is left alone.
    if (FactorShowInProgress)
        return;
    bool ok = false;
    const int buyer = code.toInt(&ok);
    QSqlDatabase db = connection();
    if (ok && buyer > 0) {
        // The invoice's own rows are left out, so this is the balance apart from it. A server
        // error counts as zero and reads as settled.
        const Money b = BuyerBalance::withoutInvoice(db, buyer, number()).value_or(Money());
        InvoiceAmountDecimals = setting(608).toInt();
        // The balance is credits less debits, so a negative one is a debt: -250000 gives the
        // debtor text and a man of 250000. The sign is carried by mah alone.
        if (b.isNegative()) {
            mah = Balances::debtorText();
            man = grouped((-b).roundHalfAwayFromZero(InvoiceAmountDecimals));
        } else if (!b.isZero()) {
            mah = Balances::creditorText();
            man = grouped(b.roundHalfAwayFromZero(InvoiceAmountDecimals));
        }
        // Today is passed as solar date text because the query compares it with the stored due
        // date, datch.
        const Money cheques =
            BuyerBalance::openCheques(db, buyer, number(), TDates::datetoshams(true, Clock::today()));
        if (!cheques.isZero())
            ManCHECK_lbl = grouped(cheques);
    }
    mande_lbl = man;
}

// Expects CH1 to hold its new value already, since both the visibility and man_mah read it.
// Switched off, man_mah resets the balance to "0" without a query.
void Tfactor::CH1Click()
{
    for (const char *c : {"mah", "man", "mand_lbl", "mand", "manh"})
        setShown(QString::fromLatin1(c), CH1);
    man_mah();
    man_man();
    emit changed();
}
