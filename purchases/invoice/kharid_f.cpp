// The purchase invoice's life: creation and its working tables, show, preparing a new invoice,
// the number, clearing, the supplier balance and the footer totals.
#include "purchases/invoice/kharid_f.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/Balances.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "purchases/PurchaseCodes.h"
#include "purchases/invoice/KharidTables.h"
#include "purchases/invoice/SupplierBalance.h"
#include "core/ui/DocumentLocks.h"
#include "core/ui/FormRegistry.h"
#include "treasury/paid/purchasepay/p_chek.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <stdexcept>

// Carries one purchase invoice from an empty form to its totals. Preparing it picks a free number,
// empties the fields and the lines in tmp_khariddtl, then makes the work tables of the additions,
// levies and goods identifiers. Amounts are kept as grouped text in the fields: a calculation
// parses them with amountOf and writes them back through grouped. man_mah has to fill man and mah
// before man_man runs, because readTotals builds the balance after the invoice and after the
// payments on those two. test_save is false while there is unsaved work, and New, Print and
// closing ask the user before leaving it.
QPointer<Tkharid_f> kharid_f;

namespace {

// The text is not a number on purpose of use: storedNumber() fails to parse it and answers 0,
// which is how the rest of the code knows that the invoice is not stored.
const QString kNotStored = QStringLiteral("ثبت نشده");

// The lines' discounts as an aggregate over tmp_khariddtl (the general trade's goods only).
QString purchaseLineDiscountsSum()
{
    // For type 6 takhdar is a percentage of the line's amount and takhmab a discount per unit:
    // mabkol 2000, takhdar 10, takhmab 5 and meg 3 give 200 + 15 = 215. For the other types
    // takhmab is summed as the line's whole discount. Either sum is NULL when no line contributes,
    // so the reader has to turn NULL into zero.
    return session().SoftwareType == 6 ? QStringLiteral("sum(round(COALESCE(takhdar, 0)::numeric * mabkol / 100, 4) "
                                                        "+ COALESCE(takhmab, 0) * COALESCE(meg, 0)::numeric) FILTER (WHERE iskala = 1)")
                                       : QStringLiteral("sum(takhmab)");
}

}

Tkharid_f::Tkharid_f(QObject *parent) : TDocumentController(parent)
{
    // Each setting this file reads through setting() or settingOn() stands in this list, and the
    // list is taken before the first of those reads just below. A new read here needs its code
    // added to the list.
    takeSettings({kSetting87PurchaseNoRepeatedGoods, kSetting308Currency, kSetting310PurchaseDefaultAdditions,
                  kSetting313PurchaseDefaultLevies, kSetting323LineDiscountKind, kSetting341PurchaseWarehouse,
                  kSetting385AccountPanels, kSetting413PurchaseDecimalAmounts, kSetting511PurchaseFreight,
                  kSetting563Decimals, kSetting638PurchaseNoGathering, kSetting642NoCurrency,
                  kSetting678PurchaseTruncate, kSetting55PurchaseAutoAdditions, kSetting75SaleFromPurchase, kSetting86Club,
                  kSetting314PurchaseAutoLevies, kSetting384PeriodicStock, kSetting480ChequeBooks, kSetting580PurchaseTextMessage,
                  kSetting581AskTextMessage, kSetting603SalePricesFromPurchase, kSetting667PurchaseBarcodeLabels,
                  kSetting668PurchaseLineLevies, 669, 490, 491, 492, 493});
    // truncates() only tests whether this string is empty, so it decides both the SQL rounding and
    // roundCorrect(). clearkha works it out again for each cleared invoice.
    OperatorRoundStr = settingOn(kSetting678PurchaseTruncate) ? QStringLiteral(",-1") : QString();
    numfactorold = kNotStored;
    // The panels over the form are closed until a command opens them.
    for (const char *closed : {"Hazine_pnl", "ChangeValue_PNL", "pnl_ezafat", "lbl_takhfifKolToRow"})
        setShown(QString::fromLatin1(closed), false);
    // The goods of a purchase entered through warehouse receipts wait for the receipts' entry.
    setShown(QStringLiteral("ch_input_from_Resid"), false);
    setShown(QStringLiteral("cmb_type_Input"), false);
    // Called from the constructor so that created() and createError can be asked as soon as the
    // object exists; a table that could not be made does not stop the construction here.
    FormCreate();
}

Tkharid_f::~Tkharid_f() = default;

bool Tkharid_f::makeTable(const QString &name, const QString &columns)
{
    WorkingTable *t = keptTable(name, columns);
    // Only the first failing table is named: a later failure leaves createError as it is.
    if (!t && createError.isEmpty())
        createError = name;
    return t != nullptr;
}

void Tkharid_f::FormCreate()
{
    created_ = makeTable(QStringLiteral("KHaridDTL"), KharidTables::kharidDtl());
}

void Tkharid_f::FormShow()
{
    // A failing step leaves the form usable: it goes to the text log, and an invoice asked for by
    // number that did not open sets error, so a driver does not go on with an empty one.
    const QString asked = OpenFactNo.trimmed();
    try {
        is_motor = session().SoftwareType == -16;
        setShown(QStringLiteral("btn_sabt_barname"), is_motor && Permissions::allowed(kFlag1426MotorSaveWaybill));
        FillCodeing();
        setShown(QStringLiteral("pnl_hesabdari"), settingOn(kSetting385AccountPanels));
        static const QList<int> prepared = {4, 5, 41, 43, 44, 51};
        // In these modes the lines and fields already on the controller must survive the showing.
        // ShowProc would call clearkha, which deletes all rows of tmp_khariddtl.
        if (!prepared.contains(show_test))
            ShowProc();
        // Both modes are in the list above, so what is saved here is the invoice as the caller
        // filled it, not a cleared one.
        if (show_test == 44 || show_test == 51)
            save_kharid();
        setEnabled(QStringLiteral("serial_btn"), true);
        setShown(QStringLiteral("HamlCost"), setting(kSetting511PurchaseFreight) == QLatin1String("1"));
        setShown(QStringLiteral("dateTasvieh_modat"), Permissions::allowed(kFlag1443PurchasesTermSettleGoods));
        setShown(QStringLiteral("modat_day"), Permissions::allowed(kFlag1443PurchasesTermSettleGoods));
        focus(cod_n.trimmed().isEmpty() ? QStringLiteral("cod_n") : QStringLiteral("edit_date"));
        setShown(QStringLiteral("btnPicFactor"), Permissions::allowed(kFlag1301PurchasesArchiveDocuments));
        if (!asked.isEmpty()) {
            numfactor = asked;
            OpenByNumber();
            // Opening a stored invoice is not built yet: the asked invoice is not on the form.
            if (numfactorold != asked)
                throw std::runtime_error("the invoice asked for by number did not open");
        }
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("kharid_f.FormShow"), QString::fromUtf8(e.what()));
        // Set at the very end of the failure path: clearkha, run earlier through ShowProc, resets
        // error to false and would wipe an earlier mark. Without an asked number the failure is
        // only logged.
        if (!asked.isEmpty())
            error = true;
    }
    // Cleared after success and failure alike, so a later showing does not ask for the same
    // invoice again.
    OpenFactNo.clear();
    if ((show_test == 41 || show_test == 44) && shown(QStringLiteral("ch_input_from_Resid")))
        setEnabled(QStringLiteral("cmb_type_Input"), false);
    emit changed();
}

void Tkharid_f::ShowProc()
{
    // The payment dialog belongs to the application and outlives the form.
    if (!p_chek)
        new Tp_chek(QCoreApplication::instance());
    addnumkharid(0);
    const QString supplier = cod_n;
    clearkha();
    // clearkha empties cod_n, so the caller's supplier is put back afterwards. The man_mah inside
    // clearkha saw no supplier, so the restored code has no balance figures from it.
    cod_n = supplier;
    const bool barcode = Permissions::allowed(kFlag151PurchasesBarcodeReader);
    setShown(QStringLiteral("Barcode"), barcode);
    setShown(QStringLiteral("Barcode_lbl"), barcode);
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag23PurchasesKeep));
    setEnabled(QStringLiteral("BitBtn4"), Permissions::allowed(kFlag24PurchasesPrint));
    setEnabled(QStringLiteral("BitBtn1"), Permissions::allowed(kFlag25PurchasesNew));
    const bool review = Permissions::allowed(kFlag26PurchasesReview);
    setEnabled(QStringLiteral("BitBtn3"), review);
    setEnabled(QStringLiteral("numfactor"), review);
    setEnabled(QStringLiteral("SpinButton1"), review);
    setEnabled(QStringLiteral("Button1"), Permissions::allowed(kFlag27PurchasesDelete));
    const bool documents = Permissions::allowed(kFlag311PurchasesDocumentsPaid);
    setEnabled(QStringLiteral("m_chek"), documents);
    setEnabled(QStringLiteral("s_chek"), documents);
    setEnabled(QStringLiteral("dar_n"), Permissions::allowed(kFlag312PurchasesPaymentCash));
    setEnabled(QStringLiteral("edit_date"), Permissions::allowed(kFlag259PurchasesCanChangeDate));
    // A freshly prepared invoice counts as having nothing to save; edit_dateChange and markUnsaved
    // turn test_save off again.
    va = true;
    test_save = true;
    CreateEzafatKharid();
    CreateDefultEzafatKharid();
    CreateAvarezKharid();
    CreateAvarezKharid_satri();
    CreateShenaseKalaTable();
    CreateDefultAvarezKharid();
    CreateDefultAvarezSatri();
    const bool currency = settingOn(kSetting308Currency) && !settingOn(kSetting642NoCurrency);
    setShown(QStringLiteral("CheckBox1"), currency);
    CheckBox1 = currency;
    setEnabled(QStringLiteral("pardakhtArz_btn"), currency);
    CheckBox1Click();
    // Re-save rights of a stored invoice (a new one is never printed nor stored).
    if (storedNumber() > 0)
        setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag527PurchasesEdit));
    LoadDetailSettings();
    const bool twoUnits = session().SoftwareType == 1;
    const bool stone = session().SoftwareType == 3 || session().SoftwareType == 4;
    setShown(QStringLiteral("Height"), stone);
    setShown(QStringLiteral("Width"), stone);
    setShown(QStringLiteral("TAkhDar"), !stone);
    setShown(QStringLiteral("TakhMab_TEXT"), !stone);
    captions_[QStringLiteral("Tedad")] = stone ? QStringLiteral("تعداد") : QStringLiteral("مقدار کل");
    // The settings are compared as text, not as numbers: "1" and "10" sort after "0" and show the
    // field, while "0" and an empty setting hide it.
    setShown(QStringLiteral("Tedad"), stone || (twoUnits && setting(490) > QLatin1String("0")));
    setShown(QStringLiteral("V2TEXT"), twoUnits && setting(491) > QLatin1String("0"));
    setShown(QStringLiteral("joz"), twoUnits && setting(492) > QLatin1String("0"));
    setShown(QStringLiteral("kolmogod"), twoUnits && setting(493) > QLatin1String("0"));
    setShown(QStringLiteral("Ketab_pnl"), session().SoftwareType == 6);
    setShown(QStringLiteral("Taf2_edt"), CurrentUser.Taf2Person);
    setShown(QStringLiteral("pnl_hesabdari"), settingOn(kSetting385AccountPanels));
    setShown(QStringLiteral("Coffer_edt"), false);
    CofferTaf2 = 0;
    Nuser_lbl = CurrentUserName;
    emit changed();
}

void Tkharid_f::addnumkharid(qint64 code)
{
    QSqlDatabase db = connection();
    qint64 n = code;
    // Code 0 means "after the stored ones": the search starts at the highest stored number, or at
    // 1 when nothing is stored. Any other code is itself the first candidate. With 1, 2, 3 and 7
    // stored, code 0 starts at 7 and finds 8, while code 2 tries 2, 3, 4 and 8 and finds 4.
    if (n == 0)
        n = qMax<qint64>(1, SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(max(numkh), 0) FROM list_kharid")).toLongLong());
    // The first number at or above n that no stored invoice has.
    const QVariant free = SqlRun::scalar(
        db,
        QStringLiteral("SELECT min(c) FROM (SELECT ?::bigint AS c UNION ALL SELECT numkh + 1 FROM list_kharid "
                       "WHERE numkh >= ?) s WHERE NOT EXISTS (SELECT 1 FROM list_kharid l WHERE l.numkh = s.c)"),
        {n, n});
    // One candidate is free whenever the statement succeeds, because the highest stored number
    // plus one is among them; NULL therefore means a failed read, and n is shown unchecked. The
    // number is only displayed here, not reserved, so another user can store it first.
    numfactor = QString::number(free.isNull() ? n : free.toLongLong());
}

void Tkharid_f::clearkha()
{
    QSqlDatabase db = connection();
    OperatorRoundStr = settingOn(kSetting678PurchaseTruncate) ? QStringLiteral(",-1") : QString();
    // The received cheques the shown invoice spent are no longer held by this user.
    {
        QSqlQuery spent(db);
        if (SqlRun::exec(spent, QStringLiteral("SELECT code_ FROM tmp_pardetail WHERE va = 1 AND code_ <> 0")))
            while (spent.next())
                ReleaseDocumentLock(spent.value(0), QStringLiteral("check_daryafti"));
    }
    // The entry method waits for the warehouse receipts' entry: the box stays hidden (see the
    // constructor); its combo takes "رسید" for caller 1 all the same.
    if (show_test == 1)
        cmb_type_Input = 1;
    // The box is ticked again for each cleared invoice, matching ch_input_from_ResidClick, which
    // does not let it be unticked.
    ch_input_from_Resid = true;
    setEnabled(QStringLiteral("cmb_type_Input"), true);
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag23PurchasesKeep));
    Taf2_edt.clear();
    Taf2_edtExit();
    // Modes 4 and 5 keep the line discount they were given. readTotals, mohasebetakhfif and
    // FindFreeInvoiceNumber make the same exception, and all four must agree or the given figure
    // is replaced.
    if (show_test != 4 && show_test != 5)
        takh1 = QStringLiteral("0");
    ADRES2.clear();
    lblakhrainfactor.clear();
    panel19 = QStringLiteral("0");
    codearz1 = QStringLiteral("0");
    numfactorold = kNotStored;
    // Line levies start ticked only when both settings are on; one of them alone is not enough.
    ch_avarez_satri = settingOn(kSetting668PurchaseLineLevies) && settingOn(669);
    for (QString *amount : {&MABKOL, &takh, &Panel12, &Panel15, &edt_avarez_satri, &gab, &tedad, &MablaghDolar_EDT, &man, &mand,
                            &dar_n, &m_chek, &g_d})
        *amount = QStringLiteral("0");
    // readTotals compares mah with the texts of Balances to learn the side of the balance, so
    // these fields have to hold exactly those texts and no other wording.
    mah = mah_g = manh = Balances::settledText();
    n_dar.clear();
    sharh.clear();
    cod_n.clear();
    const bool balances = !Permissions::allowed(kFlag1352PurchasesNoShowBalanceFromBefore);
    for (const char *control : {"Panel14", "man", "mah", "mand", "Panel24", "manh"})
        setShown(QString::fromLatin1(control), balances);
    idmoein = idkol = 0;
    edtKol = edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    // The working table is emptied, not dropped, so it stays available to the statements that
    // follow. currentLine goes to 0 with it, since its old ID no longer names a row.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_khariddtl"));
    currentLine = 0;
    edittel.clear();
    editadress.clear();
    focus(QStringLiteral("cod_n"));
    edit_date = TDates::datetoshams(true, Clock::today());
    // A waybill driving a delete keeps the payment documents it loaded.
    if (show_test != 40) {
        // The dialog is made by ShowProc, so a clearing that comes before it, or after the dialog
        // is gone, finds no object here.
        if (p_chek)
            p_chek->CreateWorkTable();
        Checkque_PardakhtiObjectList.clear();
        Checkque_daryaftiObjectList.clear();
    }
    // What the form keeps beside its fields.
    PersonMande = Money();
    objTaf2 = CofferTaf2 = 0;
    Coffer_edt.clear();
    Coffer_lbl.clear();
    CofferTaf2Text.clear();
    checkmogod = false;
    stsh.clear();
    Barcode.clear();
    Amper_lbl.clear();
    footers.clear();
    error = false;
    // Comes after footers.clear(): it reads the emptied table and puts the amount footers back as
    // "0". The Meg footer is not among them and returns with man_man.
    SetSeprator();
    CreateShenaseKalaTable();
    // The balance goes before the totals, because readTotals adds the net to man on the side named
    // by mah. With cod_n just emptied, this call only resets the balance figures.
    man_mah();
    // The first clearing of ShowProc comes before the additions' tables are made.
    if (existingTable(QStringLiteral("TmpAvarez_satri_Kharid")))
        man_man();
    // Set last, so that the emptied invoice counts as saved whatever the steps above touched.
    test_save = true;
}

bool Tkharid_f::askBeforeLeaving(bool forPrint)
{
    if (test_save)
        return true;
    // Three buttons: yes 6, no 7, cancel 2.
    const int answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 0);
    if (answer == 2)
        return false;
    if (answer == 6)
        // A save that failed keeps the invoice on the form: nothing typed is given up.
        return save_kharid() && !error;
    // Answering no differs by caller: for New it gives up the unsaved changes and goes on, while
    // printing needs a stored invoice and stops here.
    if (forPrint) {
        tell(QStringLiteral("قبل از چاپ رسيد انبار بايد ذخيره شود"), 0);
        return false;
    }
    return true;
}

void Tkharid_f::BitBtn1Click()
{
    if (!enabled(QStringLiteral("BitBtn1")) || !askBeforeLeaving(false))
        return;
    // The search starts at the number on the form, which clearkha leaves alone. If 8 was never
    // stored, the new invoice is 8 again; if 8 was stored, it gets the next free number. Text that
    // is not a number gives 0, so the search starts from the highest stored one.
    addnumkharid(number());
    clearkha();
    test_save = true;
    va = true;
    CreateEzafatKharid();
    CreateAvarezKharid();
    CreateAvarezKharid_satri();
    CreateShenaseKalaTable();
    emit changed();
}

void Tkharid_f::BitBtn4Click()
{
    // The purchase print form comes with the prints: the button waits for it.
    if (!enabled(QStringLiteral("BitBtn4")) || !FormRegistry::isRegistered(QStringLiteral("Tprint_kharid")))
        return;
    QSqlDatabase db = connection();
    // The lines are checked first, so an invoice without any is turned away before the save
    // question is put.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl LIMIT 1")).isValid() || !askBeforeLeaving(true))
        return;
    QObject print;
    print.setProperty("status", 1);
    openSub(QStringLiteral("Tprint_kharid"), print);
}

bool Tkharid_f::FormCloseQuery()
{
    if (test_save)
        return true;
    QSqlDatabase db = connection();
    // One traded-in goods line is enough to change the wording of the question; the meaning of the
    // three answers stays the same.
    const bool tradeIn = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_khariddtl WHERE isold = 1 AND iskala = 1 LIMIT 1")).isValid();
    // Three buttons: yes 6, no 7, cancel 2.
    const int answer = tradeIn ? ask(QStringLiteral("                  کاربر گرامي ، براي اين فاکتور ، کالاي فرسوده ثبت شده است . آيا اطلاعات ذخيره شود ؟"),
                                     0, 3, 0)
                               : ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 0);
    if (answer == 2)
        return false;
    // Only a save that succeeded lets the form close on yes, and SabtdelFact then records it.
    // Answer no falls through to true, and the unsaved changes are given up.
    if (answer == 6) {
        if (!save_kharid() || error)
            return false;
        SabtdelFact = true;
    }
    return true;
}

void Tkharid_f::FindFreeInvoiceNumber(qint64 start)
{
    if (!enabled(QStringLiteral("BitBtn1")))
        return;
    MABKOL = takh = gab = QStringLiteral("0");
    if (show_test != 4 && show_test != 5)
        takh1 = QStringLiteral("0");
    test_save = true;
    va = true;
    // Starting one above start means start itself is never offered: with 10 and 11 stored, start
    // 10 gives 12. Unlike BitBtn1Click, this leaves the supplier and the lines in tmp_khariddtl in
    // place and only resets some of the figures.
    addnumkharid(start + 1);
    emit changed();
}

void Tkharid_f::rb1Click()
{
    const bool fixed = bookDiscountKind == 3;
    setShown(QStringLiteral("takhsabet"), fixed);
    // The amount is emptied with the field, so a fixed discount typed earlier does not stay behind
    // a hidden control.
    if (!fixed)
        takhsabet.clear();
    emit changed();
}

qint64 Tkharid_f::storedNumber() const
{
    bool ok = false;
    const qint64 n = numfactorold.toLongLong(&ok);
    return ok ? n : 0;
}

qint64 Tkharid_f::number() const
{
    bool ok = false;
    const qint64 n = numfactor.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

Money Tkharid_f::amountOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money()); }

QString Tkharid_f::grouped(Money m) { return TAmounts::vel(m.toString()); }

Money Tkharid_f::roundCorrect(Money m) const { return TAmounts::RoundCorrect(truncates(), m); }

bool Tkharid_f::edit_dateExit()
{
    const bool ok = TDateChecks::test_date(edit_date, 1, true);
    if (!ok)
        focus(QStringLiteral("edit_date"));
    return ok;
}

void Tkharid_f::CheckBox1Click()
{
    // Currency invoices come with their own work: the box stays off.
    CheckBox1 = false;
    setShown(QStringLiteral("MablaghDolar_EDT"), false);
}

void Tkharid_f::man_mah()
{
    // All figures are reset before the supplier is looked at, so an empty, non-numeric or zero
    // code leaves a settled balance and not the previous supplier's.
    PersonMande = Money();
    mah = Balances::settledText();
    man = QStringLiteral("0");
    panel19 = QStringLiteral("0");
    bool ok = false;
    const int supplier = cod_n.trimmed().toInt(&ok);
    if (!ok || supplier == 0)
        return;
    QSqlDatabase db = connection();
    // The invoice on the form is left out of the balance, because readTotals adds its net
    // afterwards; with it included, a stored invoice would count twice.
    const Money b = SupplierBalance::withoutInvoice(db, supplier, number()).value_or(Money());
    if (!b.isZero()) {
        // PersonMande keeps the sign and four decimals, while man shows a whole number without
        // sign and mah names the side. A balance of -1500.6 gives PersonMande -1500.6, the debtor
        // text in mah and "1,501" in man.
        PersonMande = b.roundHalfEven(4);
        if (b.isNegative()) {
            mah = Balances::debtorText();
            man = grouped((-b).roundHalfEven(0));
        } else {
            mah = Balances::creditorText();
            man = grouped(b.roundHalfEven(0));
        }
    }
    // A cheque in state K counts only while its date is later than today; one dated today is left
    // out. The sum goes to panel19 alone and does not change man or mah.
    const Money cheques = SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM chek WHERE code_p = ? "
                       "AND (pas IN ('v', 'm') OR (pas = 'K' AND datch > ?))"),
        {supplier, TDates::datetoshams(true, Clock::today())}));
    panel19 = cheques.isZero() ? QStringLiteral("0") : grouped(cheques);
}

void Tkharid_f::man_man() { readTotals(false); }

void Tkharid_f::readTotals(bool forSave)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // With this policy the driver hands over numeric sums as text, so they reach Money without
    // passing through a double and losing digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The footers' sums, the lines' discounts (mohasebetakhfif's sum), the lines' count and whether
    // one takes serials in one read; the save adds the typed number's voucher.
    const QString voucher = forSave ? QStringLiteral("(SELECT COALESCE(numsanad, 0) FROM list_kharid WHERE numkh = ?)")
                                    : QStringLiteral("NULL::integer");
    // With them, where their working tables are there: the line levies' look (CalcAvarezSatri's)
    // and the goods identifiers' count.
    const bool levies = existingTable(QStringLiteral("TmpAvarez_satri_Kharid")) != nullptr;
    // The two working tables may not exist yet when totals are asked for. Naming a missing table
    // would fail the whole statement, so NULL columns take its place.
    const bool identifiersHeld = existingTable(QStringLiteral("ShenaseKalaKharidCreate")) != nullptr;
    const bool read = SqlRun::exec(q,
                                   QStringLiteral("SELECT COALESCE(sum(mabarz), 0), COALESCE(sum(meg), 0), COALESCE(sum(mabkol), 0), "
                                                  "COALESCE(sum(takhmab), 0), COALESCE(sum(khales), 0), %1, count(*), %2, "
                                                  "COALESCE(bool_or(ser = 1), false), %3, %4 FROM tmp_khariddtl")
                                       .arg(purchaseLineDiscountsSum(), voucher,
                                            identifiersHeld ? QStringLiteral("(SELECT count(*) FROM tmp_shenasekalakharidcreate)")
                                                            : QStringLiteral("NULL::bigint"),
                                            levies ? lineLevyLook() : QStringLiteral("NULL, NULL, NULL")),
                                   forSave ? QVariantList{number()} : QVariantList{})
                      && q.next();
    // An empty list tells CalcAvarezSatri that these values were not read here.
    const QVariantList levyLook = read && levies ? QVariantList{q.value(10), q.value(11), q.value(12)} : QVariantList{};
    const QVariant identifiersRead = read && identifiersHeld ? q.value(9) : QVariant();
    linesCounted_ = read ? q.value(6).toLongLong() : 0;
    serialLines_ = read && q.value(8).toBool();
    voucherRead_ = read && forSave ? q.value(7).toString() : QString();
    sumtedad = 0;
    MablaghDolar_EDT = grouped(SqlValues::moneyOrZero(q.value(0)));
    sumtedad = q.value(1).toDouble();
    tedad = QString::number(sumtedad);
    SumKol = 0;
    const Money gross = SqlValues::moneyOrZero(q.value(2));
    MABKOL = grouped(gross);
    footers[QStringLiteral("MABKol")] = MABKOL;
    footers[QStringLiteral("TAkhMab")] = grouped(SqlValues::moneyOrZero(q.value(3)));
    footers[QStringLiteral("Khales")] = grouped(SqlValues::moneyOrZero(q.value(4)));
    footers[QStringLiteral("Meg")] = tedad;
    if (show_test != 4 && show_test != 5)
        takeLineDiscounts(q.value(5));
    // Goes ahead of the net, which adds edt_avarez_satri.
    CalcAvarezSatri(levyLook);
    if (Panel12.trimmed().isEmpty())
        Panel12 = QStringLiteral("0");
    if (Panel15.trimmed().isEmpty())
        Panel15 = QStringLiteral("0");
    // Additions are paid to their own accounts: they are not part of the net.
    const Money net = gross - amountOf(takh) - amountOf(takh1) + amountOf(Panel15) + amountOf(edt_avarez_satri);
    // The net is the gross less both discounts plus both kinds of levies: 1,000 with takh 50,
    // takh1 30, Panel15 90 and no line levies gives 1,010. Panel12 holds the additions and is left
    // out.
    gab = grouped(net);

    // After the invoice, creditor positive.
    Money after = net;
    // man has no sign, so mah decides whether it is added or subtracted. A supplier owing 300
    // before a net of 1,000 ends as creditor of 700; when mah is settled, the net stands alone.
    if (mah == Balances::debtorText())
        after = net - amountOf(man);
    else if (mah == Balances::creditorText())
        after = amountOf(man) + net;
    if (after > Money()) {
        mah_g = Balances::creditorText();
    } else if (after.isNegative()) {
        mah_g = Balances::debtorText();
        // From here after has no sign and mah_g carries the side, so the payment step below has to
        // put the sign back. A debtor of 200 who is paid 100 more becomes -(200 + 100), a debtor
        // of 300.
        after = -after;
    } else {
        mah_g = Balances::settledText();
    }
    const Money paid = amountOf(m_chek) + amountOf(dar_n);
    g_d = grouped(paid);

    // After the payments, creditor positive, to a whole number (halves to even).
    const Money current = (mah_g == Balances::debtorText() ? -(after + paid) : after - paid).roundHalfEven(0);
    // When the net is zero or below, the side shown stays that of the balance before the payments.
    // For a creditor the amount then keeps its sign: 200 owed, net 0 and 500 paid show the
    // creditor word with -300.
    if (net <= Money()) {
        manh = mah_g == Balances::creditorText() ? QStringLiteral("بستانکار") : mah_g;
        mand = grouped(mah_g == Balances::debtorText() ? current.abs() : current);
    } else if (current > Money()) {
        // With a positive net the payments can turn the side: a creditor of 700 who is paid 1,000
        // gives -300 and is shown as debtor with 300.
        manh = Balances::creditorText();
        mand = grouped(current);
    } else if (current.isNegative()) {
        manh = Balances::debtorText();
        mand = grouped(-current);
    } else {
        manh = Balances::settledText();
        mand = QStringLiteral("0");
    }

    // A purchase return cannot start from an invoice that has identifiers entered on it.
    const QVariant identifiers = identifiersHeld ? identifiersRead
                                                 : SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_shenasekalakharidcreate"));
    // A count that could not be read keeps the button disabled, just as a count above zero does.
    setEnabled(QStringLiteral("barkh_btn"), !identifiers.isNull() && identifiers.toInt() == 0);
    emit changed();
}

void Tkharid_f::mohasebetakhfif()
{
    // Refreshes takh1 alone, with the same sum that readTotals reads, and leaves the net as it is
    // until man_man runs.
    if (show_test == 4 || show_test == 5)
        return;
    QSqlDatabase db = connection();
    takeLineDiscounts(SqlRun::scalar(db, QStringLiteral("SELECT ") + purchaseLineDiscountsSum() + QStringLiteral(" FROM tmp_khariddtl")));
}

void Tkharid_f::takeLineDiscounts(const QVariant &sum)
{
    const Money d1 = SqlValues::moneyOrZero(sum);
    const bool currency = shown(QStringLiteral("CheckBox1")) && CheckBox1;
    // Halves go to the even neighbour: without currency 1234.5 becomes 1234 and 1235.5 becomes
    // 1236. With currency two decimals are kept.
    takh1 = grouped(d1.roundHalfEven(currency ? 2 : 0));
}

void Tkharid_f::SetSeprator()
{
    // Parsing and writing back makes the form uniform: "1200" becomes "1,200", and an empty or
    // unreadable field becomes "0".
    for (QString *amount : {&MABKOL, &takh1, &takh, &Panel12, &Panel15, &gab, &man, &mand, &dar_n, &m_chek, &g_d})
        *amount = grouped(amountOf(*amount));
    // The grid's footers: the sums of the lines' amounts, 0 without lines.
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool summed = SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(mabkol), 0), COALESCE(sum(khales), 0), COALESCE(sum(takhmab), 0) "
                                                       "FROM tmp_khariddtl"))
                        && q.next();
    // The keys must match those readTotals writes, since both fill the same footers; whichever
    // runs last supplies the figures shown.
    footers[QStringLiteral("MABKol")] = summed ? grouped(SqlValues::moneyOrZero(q.value(0))) : QStringLiteral("0");
    footers[QStringLiteral("Khales")] = summed ? grouped(SqlValues::moneyOrZero(q.value(1))) : QStringLiteral("0");
    footers[QStringLiteral("TAkhMab")] = summed ? grouped(SqlValues::moneyOrZero(q.value(2))) : QStringLiteral("0");
    // The supplier's trade-in balance, where the trade-in goods are traded.
    const int supplier = cod_n.trimmed().toInt();
    // shown() answers true for a control that was never set, so the button counts as visible until
    // something hides it. When the condition fails, Amper_lbl keeps its earlier text.
    if (shown(QStringLiteral("btn_oldobject")) && session().SoftwareType == 2 && supplier > 0) {
        const QVariant remain = SqlRun::scalar(
            db, QStringLiteral("SELECT COALESCE(sum(COALESCE(entervalue, 0)) - sum(COALESCE(exitvalue, 0)), 0) FROM oldobject WHERE percode = ?"),
            {supplier});
        // Fixed notation keeps a large balance from being written with an exponent, which would
        // not suit the digit grouping.
        Amper_lbl = TAmounts::vel(QString::number(remain.toDouble(), 'f', 4));
    }
}

void Tkharid_f::SetEmpty(int id)
{
    QSqlDatabase db = connection();
    // The row itself stays, with its id and its place among the lines. iskala, isold and ser are
    // not in the list, so the line keeps its kind; takhmab, takhdar and hamltyp become 0 where the
    // other columns become NULL.
    SqlRun::exec(db,
                 QStringLiteral("UPDATE tmp_khariddtl SET kalacomment = NULL, kalacode = NULL, width = NULL, height = NULL, "
                                "tedad = NULL, gey2 = NULL, meg = NULL, gey = NULL, anbarcode = NULL, comment = NULL, "
                                "arzcode = NULL, arzgey = NULL, arzmeg = NULL, carid = NULL, barnameid = NULL, "
                                "mabkol = NULL, mabarz = NULL, khales = NULL, orderid = NULL, hamlid = NULL, "
                                "hamlcost = NULL, takhmab = 0, takhdar = 0, hamltyp = 0 WHERE id = ?"),
                 {id});
}
