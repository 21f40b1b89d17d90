// Tfactor.OpenFact as a list of numbered steps: a saved invoice back into the form, held against
// other users by its record-in-use mark, which is taken before anything is read or cleared.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/UserMarks.h"
#include "core/db/data.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "sales/marketers/Visitors.h"
#include "sales/invoice/FactorGuards.h"
#include "sales/invoice/FactorNumbers.h"
#include "sales/invoice/FactorTables.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The text numfactorold carries while the invoice has no stored number; open_chek compares against
// it before converting numfactorold to a number.
const QString kOpenNotSaved = QStringLiteral("ثبت نشده");
const QString kHeldElsewhere = QStringLiteral("کاربر دیگری در حال تغییر این فاکتور می باشد.");

bool openFlag(int n) { return Permissions::allowed(n); }

}

namespace factor_opening_kol {

// "va = 'f' AND noa = 'h'" and the like: the invoice's kol rows by the catalogue's letters and codes.
QString invoiceRows() { return PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesInvoice); }
// Here cod_n is the mark that tells what a ledger row of the invoice stands for, such as freight
// or guarantee. The text does not name an invoice, so every query that uses it must add its own
// n_sanad condition.
QString invoiceRowsMarked(int codN) { return invoiceRows() + QStringLiteral(" AND cod_n = %1").arg(codN); }
// Narrows the rows by noa and ledger account instead of the mark, for rows such as cash and
// commission. The caller adds the n_sanad condition here as well.
QString invoiceRowsOf(const char *noa, int codkol)
{
    return invoiceRows() + QStringLiteral(" AND ") + PartyPostings::exactly(QStringLiteral("noa"), noa)
           + QStringLiteral(" AND codkol = %1").arg(codkol);
}

}

namespace pp = PartyPostings;
using factor_opening_kol::invoiceRowsMarked, factor_opening_kol::invoiceRowsOf;

namespace {

// The text a header column holds; empty for null.
QString textOf(const QSqlQuery &q, const char *column)
{
    // Trims, so a column that holds only blanks counts as empty for the steps that test for a
    // value.
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString().trimmed();
}

}

// What the steps of an open share: the number, the header row, what later steps read of earlier ones.
struct Tfactor::OpenRun {
    Tfactor &owner;
    QSqlDatabase db;
    QString number;
    // Set once by openMarked after the number has been checked; the later steps read it and do not
    // change it.
    qint64 n = 0;
    // Stays on the single header row from openHeader until openShown. A step that needs another
    // query has to use its own QSqlQuery, since running this one again would lose the row for the
    // steps after it.
    QSqlQuery h{};               // the header row with its names
    // Read in openHeaderFields but used only in openTotals, because the discount given by the
    // lines has to be known before the rest can be worked out.
    QVariant storedTakh{};       // the stored invoice discount
    // Filled by openLedgerLines and read by openMarketers, which may turn it into a row of several
    // marketers.
    int marketer = 0;            // the header's marketer
    // Filled by openSaveButton; openShown uses fromDispatchNote again to lock the exit type.
    SaveButtonInputs rule{};     // what the save button's rule read

    // A failed read leaves a new invoice and frees the mark it took.
    void failed()
    {
        // By this point keepMark_ is false again, so this clearfac, unlike the one in openMarked,
        // does not hold on to the mark. The loading flags are lowered first so that the reset runs
        // as for an ordinary new invoice.
        owner.FactorShowInProgress = false;
        owner.loadingStored = false;
        owner.clearfac();
        emit owner.changed();
    }
};

// Runs the steps in a fixed order and stops at the first one that refuses; openShown is reached
// only when none did. The order carries dependencies: the lines must be loaded before totals, the
// header before anything that reads run.h, numfactorold before the settlement documents, and the
// save button's rule before the weighbridge check that may overrule it. A new step has to go after
// whatever it reads. Refusals without text come from a mark held elsewhere or a failed read.
void Tfactor::OpenFact(const QString &NumFact)
{
    OpenRun run{.owner = *this, .db = connection(), .number = NumFact};
    for (const auto step : {&Tfactor::openMarked, &Tfactor::openHeader, &Tfactor::openLines, &Tfactor::openNumber,
                            &Tfactor::openHeaderFields, &Tfactor::openLedgerLines, &Tfactor::openSaveButton,
                            &Tfactor::openMarketers, &Tfactor::openTotals, &Tfactor::openBuyer, &Tfactor::openLineTables})
        if (const Refusal r = (this->*step)(run); r.stops) {
            refuse(r);
            return;
        }
    openShown(run);
}

// A number with no stored invoice is told; 1: the mark first, in one step (another user's mark
// refuses and nothing changes); 2, 3: the form emptied and its working tables made.
Tfactor::Refusal Tfactor::openMarked(OpenRun &run)
{
    bool ok = false;
    const qint64 n = run.number.trimmed().toLongLong(&ok);
    run.n = n;
    QSqlDatabase &db = run.db;
    // The conditions are tried from left to right, so a text that is not a number, or a number of
    // 0 or less, is refused without a query. No field has been touched yet, and the invoice shown
    // before stays as it is.
    if (!ok || n <= 0 || !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ?"), {n}).isValid())
        return Refusal::stop(QStringLiteral("فاکتوری با شماره ") + run.number.trimmed() + QStringLiteral(" ثبت نشده است"), 1);
    // The message goes to take_user_use itself, which is why the refusal returned here carries no
    // text.
    if (!TUserMarks::take_user_use(QStringLiteral("factor"), int(n), kHeldElsewhere))
        return Refusal::stop();
    audit(5, QStringLiteral("اقدام به باز کردن فاکتور"));
    // open_chek returns at once while this is set, so it has to be lowered here or the settlement
    // documents of the invoice would not be loaded.
    firstopenhavale = false;
    cod_nOLD = 0;
    // While this is set numfactorExit does not ask whether to open a stored number, which would
    // otherwise happen for the very invoice being opened. It stays up until openShown or failed
    // lowers it.
    FactorShowInProgress = true;
    loadingStored = true;
    numfactor = QString::number(n);
    // Held only around this reset, so that clearfac does not give up the mark taken a moment ago.
    // It must be lowered directly afterwards, or later resets would keep the mark too.
    keepMark_ = true;
    clearfac();
    keepMark_ = false;
    // The additions and technicians tables made here are filled further on, by openLedgerLines and
    // openLineTables, so they must exist before those steps.
    keptTable(QStringLiteral("TmpEzafat"), FactorTables::ezafat());
    workingTable(QStringLiteral("TmpTeknesain"), FactorTables::teknesain());
    CreateShenaseKalaTable();
    return Refusal::goOn();
}

// 4: the header with the buyer's, marketer's and user's names; the purchase marks and coding.
Tfactor::Refusal Tfactor::openHeader(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    run.h = QSqlQuery(db);
    QSqlQuery &h = run.h;
    // Buyer and marketer are joined from the left, so an invoice whose buyer or marketer row is
    // missing still opens, only without the name. The marketer is joined only when vizitor is
    // above 0, and the user's name comes from userk in the registry schema rather than the current
    // one.
    if (!SqlRun::exec(h,
                      QStringLiteral(
                          "SELECT f.*, m.name AS lname, m.fname AS buyer_fname, "
                          "  CASE WHEN f.vizitor > 0 THEN trim(COALESCE(v.fname, '') || ' ' || COALESCE(v.name, '')) END "
                          "    AS visitor_name, "
                          "  (SELECT e.coko FROM moe e WHERE e.code = f.codemoein) AS codekol, COALESCE(f.codemf, 0) AS idmoein_, "
                          "  (SELECT u.nameuser FROM %1 u WHERE u.codeuser = f.usercode) AS user_name "
                          "FROM fact f LEFT JOIN name_mo m ON m.code = f.codename "
                          "LEFT JOIN name_mo v ON f.vizitor > 0 AND v.code = f.vizitor WHERE f.numfact = ?")
                          .arg(SchemaName::table(kRegistrySchema, QStringLiteral("userk"))),
                      {n})
        || !h.next()) {
        // The form has already been emptied and the mark taken, so simply returning would leave
        // both behind; failed resets them before the stop.
        run.failed();
        return Refusal::stop();
    }
    const QString numKharid = textOf(h, "numkharid"), numPishKharid = textOf(h, "numpishkharid");
    // A text comparison: an empty column and "0" mean that no purchase invoice was made. The label
    // decides both its own visibility and the tick of chktabdeil, so the three cannot disagree.
    // The pre-purchase number below follows the same pattern.
    lblnumkharid = numKharid > QLatin1String("0") ? QStringLiteral("شماره فاکتور خرید :") + numKharid : QString();
    setShown(QStringLiteral("lblnumkharid"), !lblnumkharid.isEmpty());
    chktabdeil = !lblnumkharid.isEmpty();
    lblNumPishKharid = numPishKharid > QLatin1String("0") ? QStringLiteral("شماره فاکتور پیش خرید :") + numPishKharid : QString();
    setShown(QStringLiteral("lblNumPishKharid"), !lblNumPishKharid.isEmpty());
    chktabdeilpishkharid = !lblNumPishKharid.isEmpty();
    // Needs flag 1317 and both a general and a subsidiary account. Otherwise the four account
    // fields are not written here and keep what the reset left in them.
    if (openFlag(1317) && h.value(QStringLiteral("codekol")).toInt() > 0 && h.value(QStringLiteral("codemoein")).toInt() > 0) {
        codeKolBazargani = h.value(QStringLiteral("codekol")).toInt();
        CodemoinBazargani = h.value(QStringLiteral("codemoein")).toInt();
        codeTaf1Bazargani = h.value(QStringLiteral("codetaf1")).toInt();
        CodeTaf2Bazargani = h.value(QStringLiteral("codetaf2")).toInt();
        TAccountServices::FindKolMeinTafTaf2(codeKolBazargani, CodemoinBazargani, codeTaf1Bazargani, CodeTaf2Bazargani, lbl_des_coding);
    }
    return Refusal::goOn();
}

// 6 to 8: the lines through the procedure, their descriptions (the goods' note is `tozihat`) and
// serial marks.
Tfactor::Refusal Tfactor::openLines(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    // The lines go into tmp_factordtl, which the update below and most later steps read. A failure
    // ends the opening, because a header without its lines would look like an empty invoice.
    if (!readBackInvoice(n)) {
        run.failed();
        return Refusal::stop();
    }
    // Takes over only lines that carry a motor code, keyed by their row number radif.
    if (is_motor)
        SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_select_motor (id, code_motor) SELECT radif, code_motor FROM facto "
                                        "WHERE numfact = ? AND code_motor > 0"),
                     {n});
    // Rebuilds the description of goods lines from kala; lines with iskala other than 1, or
    // without a matching kala row, are not changed. The bound values follow the order of the
    // question marks: trade 1 for joz, flag 444 for the goods code, 265 for ekh, 737 for the
    // duration, and setting 579 with trade 2 for weight and price. Goods 15 with flag 444 and a
    // note gets its code in brackets, then the name, then " _ " and the note.
    SqlRun::exec(db,
                 QStringLiteral(
                     "UPDATE tmp_factordtl d SET ser = k.ser, joz = CASE WHEN ? THEN k.joz ELSE d.joz END, kalacomment = "
                     "  CASE WHEN ? THEN 'کد کالا (' || k.code || ') ' ELSE '' END "
                     "  || CASE WHEN ? AND k.ekh IS NOT NULL THEN k.ekh || ' : ' ELSE '' END || COALESCE(k.name, '') "
                     "  || CASE WHEN trim(COALESCE(k.tozihat, '')) <> '' THEN ' _ ' || k.tozihat ELSE '' END "
                     "  || CASE WHEN ? THEN ' _ ' || ' مدت :' || CASE WHEN d.length > 0 THEN d.length || ' روزه ' ELSE '' END "
                     "     ELSE '' END "
                     "  || CASE WHEN ? THEN '_' || COALESCE(d.tedad::text, '') || 'مثقال' || '_' || 'قيمت' "
                     "     || COALESCE(d.gey2::text, '') ELSE '' END "
                     "FROM kala k WHERE d.iskala = 1 AND k.code = d.kalacode"),
                 {session().SoftwareType == 1, openFlag(444), openFlag(265), openFlag(737),
                  setting(579).trimmed() == QLatin1String("1") && session().SoftwareType == 2});
    return Refusal::goOn();
}

// 9: number and series.
Tfactor::Refusal Tfactor::openNumber(OpenRun &run)
{
    // Shows the number in the shape that setting 473 asks for and records it as the invoice's own.
    // Only display fields change; n itself stays the key for the queries.
    const qint64 n = run.n;
    numfactor = QString::number(n);
    if (settingOn(473)) {
        const QString text = QString::number(n);
        // The last six digits are the counter and the rest is the prefix: 12000007 gives "000007"
        // and "12". For a short number such as 57 the length minus six is negative, so std::max
        // keeps the prefix empty.
        const QString counter = text.right(6), prefix = text.left(std::max(0, int(text.size()) - 6));
        // The conversion drops the padding, so the counter box shows 7 and not 000007.
        seri_edt = QString::number(counter.toLongLong());
        Shseri_edt = prefix;
        // Remembered so that Shseri_edtExit can recognise the invoice's own series and keep its
        // counter.
        seri_name = prefix;
        setShown(QStringLiteral("seri_edt"), true);
        setShown(QStringLiteral("Shseri_edt"), settingOn(476));
        if (settingOn(476)) {
            numfactor = prefix + counter;
            if (numfactor.size() == 6)
                numfactor = QString::number(numfactor.toLongLong());
        }
    } else {
        setShown(QStringLiteral("seri_edt"), false);
        setShown(QStringLiteral("Shseri_edt"), false);
    }
    // The number checks treat this value as the invoice's own and not as a clash, and open_chek
    // uses it as the key of the settlement documents. It is plain digits without padding, because
    // it is compared as text.
    numfactorold = QString::number(n);
    SetSeprator();
    return Refusal::goOn();
}

// 11: the header fields.
Tfactor::Refusal Tfactor::openHeaderFields(OpenRun &run)
{
    QSqlDatabase &db = run.db;
    QSqlQuery &h = run.h;
    // Filled only when the field is visible, so the layout must have been applied before an
    // invoice is opened.
    if (shown(QStringLiteral("KalaExit_edt")))
        KalaExit_edt = textOf(h, "kalaexit");
    idmoein = h.value(QStringLiteral("idmoein_")).toInt();
    // The account's codes and name are read only when the header names one. If the account row is
    // missing, the fields are not written and the opening goes on.
    if (idmoein > 0) {
        QSqlQuery a(db);
        SqlRun::exec(a,
                     QStringLiteral("SELECT e.code, e.coko, k.cod, e.como, trim(COALESCE(k.name, '')), trim(COALESCE(e.sharh, '')) "
                                    "FROM moe e LEFT JOIN ko k ON k.code = e.coko WHERE e.code = ?"),
                     {idmoein});
        if (a.next()) {
            idkol = a.value(1).toInt();
            edtKol = a.value(2).toString().trimmed();
            edtMoein = a.value(3).toString().trimmed();
            // General code 11 with subsidiary code 02 is shown as "(1102) " followed by the two
            // names.
            lbMoeinName = QStringLiteral("(") + edtKol + edtMoein + QStringLiteral(") ") + a.value(4).toString()
                          + QStringLiteral(" - ") + a.value(5).toString();
        }
    }
    edit_date = textOf(h, "date1");
    time_lbl1 = textOf(h, "timesabt");
    cod_n = textOf(h, "codename");
    nametext = cod_n;
    numfac2_edt = textOf(h, "numfact2");
    // A null column leaves objTaf2 untouched, while a stored 0 sets it and empties the box.
    if (!h.value(QStringLiteral("khtaf2")).isNull()) {
        objTaf2 = h.value(QStringLiteral("khtaf2")).toInt();
        QString name;
        // Turns the stored id into the code shown to the user and passes the buyer along, so cod_n
        // must have been filled above. A result of 0 or less leaves the box empty.
        const int shown = objTaf2 > 0 ? TAccountServices::Taf2Exchenge(objTaf2, 0, cod_n, name, QString(), false, false) : 0;
        Taf2_edt = shown > 0 ? QString::number(shown) : QString();
    }
    n_dar = textOf(h, "lname");
    Codearz1 = textOf(h, "codearz");
    // Here the tick depends on the invoice's own currency as well as on the settings: a currency
    // code of 1 or more, setting 308 on and setting 641 off.
    CheckBox1 = Codearz1.toInt() >= 1 && settingOn(308) && !settingOn(641);
    tavasot_edt = textOf(h, "tava");
    if (session().SoftwareType == 11)
        Num_Contract_EDT = textOf(h, "contractcode");
    run.storedTakh = h.value(QStringLiteral("takh"));
    sharh = textOf(h, "sharh");
    AverageSettlementDays = h.value(QStringLiteral("miyangin")).toDouble();
    takhfif = QStringLiteral("0");
    Edit6.clear();
    EDTPAZIRESH.clear();
    // Emptied just before, so the field holds a value only for a reception number above 0. The
    // visibility tests below depend on that.
    if (h.value(QStringLiteral("paziresh")).toInt() > 0)
        EDTPAZIRESH = textOf(h, "paziresh");
    if (h.value(QStringLiteral("paziresh_hotel")).toInt() > 0)
        hotel_paziresh_edt = textOf(h, "paziresh_hotel");
    // For an opened invoice this panel follows the stored reception number and trade 1, not the
    // caller code that applyShowRules goes by.
    setShown(QStringLiteral("pnlTamir"), session().SoftwareType == 1 && EDTPAZIRESH.toInt() > 0);
    setShown(QStringLiteral("pnlTamir_Khodro"), session().SoftwareType == 9);
    // The field appears when the invoice has a reception number, in trade 9 regardless of it, or
    // in trade 0 with setting 512 above "0". The label follows the same value.
    const bool reception = EDTPAZIRESH.toInt() > 0 || session().SoftwareType == 9
                           || (session().SoftwareType == 0 && setting(512) > QLatin1String("0"));
    setShown(QStringLiteral("EDTPAZIRESH"), reception);
    setShown(QStringLiteral("EDTPAZIRESH_lbl"), reception);
    if (session().SoftwareType == 7)
        openWaybill(h);
    return Refusal::goOn();
}

// The ledger lines the open reads back (freight, its other side, guarantee, cash, commission);
// 12, 13: one marketer; 14, 19: income and person additions.
Tfactor::Refusal Tfactor::openLedgerLines(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    QSqlQuery &h = run.h;
    QSqlQuery k(db);
    // Runs one lookup and leaves k on the first matching row by num_kol, or returns false. The
    // query object is shared, so values must be read before the next call replaces the row. The
    // columns are, from 0: noa, codkol, bed, bes, tafcode and cod_n.
    const auto ledger = [&](const QString &where) {
        SqlRun::exec(k, QStringLiteral("SELECT noa, codkol, bed, bes, tafcode, cod_n FROM kol WHERE n_sanad = ? AND ") + where
                            + QStringLiteral(" ORDER BY num_kol LIMIT 1"),
                     {n});
        return k.next();
    };
    // The carrier is credited, so the freight amount is read from bes and the carrier's account
    // from codkol. Without such a row both fields are reset, so nothing from an earlier invoice
    // can remain.
    if (ledger(invoiceRowsMarked(pp::code::FreightToCarrier))) {
        edtkeraye = Money::parse(k.value(3).toString()).value_or(Money()).toString();
        edtcodranande = k.value(1).toString();
        DriverTaf2 = k.value(4).toInt();
    } else {
        edtkeraye = QStringLiteral("0");
        edtcodranande.clear();
    }
    // The lookup has to stand on the left: value(0) belongs to the customer's freight row only
    // after that call has succeeded. The box is ticked when the row exists and is booked as an
    // expense.
    chhazenekeraye = ledger(invoiceRowsMarked(pp::code::FreightFromCustomer))
                     && k.value(0).toString().trimmed() == QString::fromUtf8(pp::noa::Expense);
    // The ledger holds the guarantee amount and its extra in one sum: a debit of 500 with 450 in
    // garanti_edt leaves 50 for the extra.
    if (session().SoftwareType == 9 && ledger(invoiceRowsMarked(pp::code::GuaranteeCompany))) {
        edtgaranti = k.value(1).toString();
        GarantiTaf2 = k.value(4).toInt();
        ezafgaranti_edt = (Money::parse(k.value(2).toString()).value_or(Money()) - amountOf(garanti_edt)).toString();
    }
    // The cash part of the invoice. The row stores the cash box by its id, which is exchanged for
    // the code and name shown to the user; an id of 0 leaves the code and both name fields empty.
    if (ledger(invoiceRowsOf(pp::noa::Cash, pp::code::SalesCash))) {
        dar_n = Money::parse(k.value(2).toString()).value_or(Money()).toString();
        CofferTaf2 = k.value(4).toInt();
        QString name;
        const int code = CofferTaf2 > 0 ? TAccountServices::CofferExchenge(CofferTaf2, 0, name, false) : 0;
        Coffer_edt = code > 0 ? QString::number(code) : QString();
        Coffer_lbl = name;
        CofferTaf2Text = name;
    }

    // 12, 13: one marketer from the header, then from the commission line.
    const int marketer = run.marketer = h.value(QStringLiteral("vizitor")).toInt();
    // The header's marketer comes first. If a commission row follows below, its cod_n replaces
    // this one in Edit5 and its debit gives the amount.
    if (marketer > 0) {
        ch2 = true;
        ch2Click();
        Edit5 = QString::number(marketer);
        Edit5Exit();
    }
    if (ledger(invoiceRowsOf(pp::noa::Expense, pp::code::VisitorCommission))) {
        ch2 = true;
        ch2Click();
        // The commission is shown in whole units, with halves rounded away from zero: 1250.5
        // becomes 1251.
        Edit6 = Money::parse(k.value(2).toString()).value_or(Money()).roundHalfAwayFromZero(0).toString();
        Edit5 = k.value(5).toString();
        Edit5Exit();
        // Set after Edit5Exit, so the second-level code stored with the invoice is the one written
        // last.
        if (CurrentUser.Taf2Person && h.value(QStringLiteral("vtaf2")).toInt() > 0)
            VisitorTaf2 = h.value(QStringLiteral("vtaf2")).toInt();
    }

    // 14, 19: income and person additions from their ledger lines (the text after "(فN) - ").
    SqlRun::exec(db,
                 QStringLiteral("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, cotafx, typ, taf2x) "
                                "SELECT regexp_replace(substr(sharh, strpos(sharh, ')') + 1), '^\\s*-\\s*', ''), bes, "
                                "  CASE WHEN cod_n = %1 THEN 'درآمد' ELSE 'شخص' END, codkol, "
                                "  CASE WHEN cod_n = %2 THEN 0 END, "
                                "  CASE WHEN cod_n = %1 THEN COALESCE(bag, 0) ELSE COALESCE(bag, 1) END::text, "
                                "  CASE WHEN cod_n = %2 THEN COALESCE(tafcode, 0) END "
                                "FROM kol WHERE n_sanad = ? AND (cod_n = %1 OR (cod_n = %2 AND ezafat IS NOT NULL)) "
                                "ORDER BY cod_n DESC, num_kol")
                     .arg(pp::code::AdditionIncome)
                     .arg(pp::code::AdditionToPerson),
                 {n});
    return Refusal::goOn();
}

// 15: received documents; 16: the save button.
Tfactor::Refusal Tfactor::openSaveButton(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlQuery &h = run.h;
    // Must run after openNumber, since it finds the documents by numfactorold. It also
    // recalculates the balance through man_man.
    open_chek();
    // A reference, so the values stay in run and openShown can use them after this step.
    SaveButtonInputs &rule = run.rule;
    // Both flags are required; either one alone does not allow a saved invoice to be changed.
    rule.mayEditSaved = openFlag(17) && openFlag(392);
    QString dispatch;
    TLookupServices::FindName_fact(1, QString::number(n), QStringLiteral("sanadcode"), dispatch);
    rule.fromDispatchNote = !dispatch.isEmpty();
    rule.mayChangeDispatchNote = openFlag(772);
    // Any value counts, even 0: only a null column means that the invoice is not in a voucher.
    rule.inVoucher = !h.value(QStringLiteral("numsanad")).isNull();
    rule.printed = h.value(QStringLiteral("countprn")).toInt() > 0;
    rule.mayChangePrinted = openFlag(445);
    rule.sameDayOnly = openFlag(1343);
    // Compares the date as text, so edit_date must already hold the header's date;
    // openHeaderFields takes care of that.
    rule.datedToday = edit_date == solar::today();
    // Not the final word: for an invoice with a weighbridge document openBuyer sets the button
    // again.
    setEnabled(QStringLiteral("BitBtn2"), saveAllowedOnOpen(rule));
    return Refusal::goOn();
}

// 18: marketers (setting 25); several marketers (setting 324) keep the header's as a row.
Tfactor::Refusal Tfactor::openMarketers(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    // With setting 25 off the single marketer loaded by openLedgerLines stands as it is.
    if (settingOn(25)) {
        // Counts the commission rows without a credit. More than one means that the invoice was
        // shared between marketers, even if setting 324 has since been turned off.
        const int commissions =
            SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM kol WHERE %1 AND n_sanad = ? AND COALESCE(bes, 0) = 0")
                                   .arg(invoiceRowsOf(pp::noa::Expense, pp::code::VisitorCommission)),
                           {n})
                .toInt();
        const bool several = setting(324).trimmed().toInt() != 0 || commissions > 1;
        if (several) {
            // Takes back the single-marketer tick that openLedgerLines may have set, because the
            // shares are kept in a table from here on.
            ch2 = false;
            ch2Click();
            // Exactly one of the two controls is visible: the tick box with setting 324 at 0, the
            // button otherwise.
            setShown(QStringLiteral("ch2"), setting(324).trimmed().toInt() == 0);
            setShown(QStringLiteral("Visitors_BTN"), setting(324).trimmed().toInt() != 0);
            // Adds the header's marketer to the stored visitors table with the debit of the first
            // commission row, or 0 without one. The NOT EXISTS condition keeps this to invoices
            // that have no rows yet, so opening one again adds nothing.
            if (setting(324).trimmed().toInt() != 0 && run.marketer > 0)
                SqlRun::exec(db,
                             QStringLiteral("INSERT INTO visitors (mastercode, status, percode, cost) SELECT ?, 'f', ?, "
                                            "COALESCE((SELECT bed FROM kol WHERE %1 AND n_sanad = ? "
                                            "  ORDER BY num_kol LIMIT 1), 0) "
                                            "WHERE NOT EXISTS (SELECT 1 FROM visitors WHERE status = 'f' AND mastercode = ?)")
                                 .arg(invoiceRowsOf(pp::noa::Expense, pp::code::VisitorCommission)),
                             {n, run.marketer, n, n});
            // The opened invoice's shares into the marketers' working table, so a re-save keeps them.
            if (!Vizitors_FRM)
                Vizitors_FRM = new TVizitors_FRM(nullptr);
            // Comes after the insert, so a row added there already exists when the shares are
            // gathered.
            Vizitors_FRM->CreateTmpVisitors(int(n), QStringLiteral("f"), edit_date);
        }
    }
    return Refusal::goOn();
}

// 20: the levies field; 22, 24: serials, discount and gross.
Tfactor::Refusal Tfactor::openTotals(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    // The sum of an empty table is null, not 0, which is why the result is tested before it is
    // parsed.
    const QVariant additions = SqlRun::scalar(db, QStringLiteral("SELECT sum(cost) FROM tmp_tmpezafat"));
    avarez = additions.isNull() ? QStringLiteral("0")
                                : grouped(Money::parse(additions.toString()).value_or(Money()).roundHalfAwayFromZero(InvoiceAmountDecimals));
    if (session().SoftwareType == 7)
        orderset();
    setShown(QStringLiteral("btn_round_factor_base_ezafat"), settingOn(639));

    // 22, 24: serials, discount and gross; the stored invoice discount less what the lines give.
    LoadInvoiceSerials(QString::number(n));
    serialGoods = 0;
    editserial = false;
    // Has to run before the subtraction below, which reads the takhfif it works out from the
    // lines.
    mohasebetakhfif();
    const Money takh = Money::parse(run.storedTakh.toString()).value_or(Money());
    // A stored discount of 120 with 20 given by the lines leaves 100 for the field. The sign of
    // the stored value is ignored. A stored 0 is shown as "0" without subtracting, since the line
    // discounts would otherwise make it negative.
    TakhfifCost_edt = takh.isZero() ? QStringLiteral("0") : grouped(takh.abs() - amountOf(takhfif));
    return Refusal::goOn();
}

// 25: the buyer, fixed once its old-model cheques were operated on; 27: a weighbridge document.
Tfactor::Refusal Tfactor::openBuyer(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    QSqlQuery &h = run.h;
    // The focus is left alone for caller code 40 and when the opening was asked for without it;
    // the buyer is processed in both cases.
    if (enabled(QStringLiteral("cod_n")) && FactorCallerCode != 40 && !OpenWithoutFocus)
        focus(QStringLiteral("cod_n"));
    cod_nExit();
    // Finds cheques of this invoice that have a ledger row for being returned or bounced. One is
    // enough, hence the limit.
    const bool chequesMoved =
        SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM chek c JOIN kol l ON l.cod_n = c.num_ch AND %1 "
                                          "WHERE c.noa_sa = 'f' AND c.n_sa = ? LIMIT 1")
                               .arg(pp::lettersIn(QStringLiteral("l.va"),
                                                  {pp::va::ReceivedChequeReturned, pp::va::ReceivedChequeBounced})),
                       {n})
            .isValid();
    // Written in both directions: the buyer and its second-level code are locked together, and
    // unlocked again after an earlier invoice had locked them. This follows cod_nExit, so it is
    // the last step here to set them.
    setEnabled(QStringLiteral("cod_n"), !chequesMoved);
    setEnabled(QStringLiteral("Taf2_edt"), !chequesMoved);
    Nuser_lbl = textOf(h, "user_name");

    // 27: a weighbridge document of the invoice: its panel, and the save button from flag 1328.
    const QVariant ticket = SqlRun::scalar(db, QStringLiteral("SELECT id FROM baskolv2master WHERE statustabdil IN (2, 3) "
                                                              "AND codefactor = ? ORDER BY id LIMIT 1"),
                                           {n});
    // A linked weighbridge document replaces the earlier decision about the save button
    // completely: flag 1328 alone then counts, and neither the voucher nor the print count is
    // looked at again.
    if (ticket.isValid()) {
        setShown(QStringLiteral("BaskolV2Panel"), true);
        BaskolV2ShResid = ticket.toString();
        setEnabled(QStringLiteral("BitBtn2"), openFlag(1328));
    }
    return Refusal::goOn();
}

// 28, 29: per-line additions and technicians as stored; 30: goods identifiers.
Tfactor::Refusal Tfactor::openLineTables(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    // Additions stored per line take precedence over those rebuilt from the ledger in
    // openLedgerLines. The working table is emptied first, or the same additions would appear
    // twice. Without stored rows the rebuilt ones stay.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM facto_ezafatsatri WHERE id_factor = ? LIMIT 1"), {n}).isValid()) {
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
        SqlRun::exec(db,
                     QStringLiteral("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, cotafx, garanti, typ, "
                                    "taf2x, garanticode, percent, id_radif) SELECT comment, cost, hesabtype, hesabcode, "
                                    "cotafx, garanti, typ, taf2x, garanticode, percent, id_radif FROM facto_ezafatsatri "
                                    "WHERE id_factor = ? ORDER BY id"),
                     {n});
    }
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmpteknesain (comment, cost, arzi, personcode, personname, "
                                    "taf2_personcode, hazinecode, taf2_hazinecode, date1, id_radif) "
                                    "SELECT comment, cost, arzi, personcode, personname, taf2_personcode, hazinecode, "
                                    "taf2_hazinecode, date1, id_radif FROM facto_teknesiandaramad WHERE numfact = ? "
                                    "ORDER BY id_radif"),
                 {n});
    // Records the id each line has right after loading, before the user can add or remove lines.
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET idradif_in_db = id"));

    // 30: goods identifiers of the invoice's stock rows.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kardex_an_shenasekala s JOIN kardex_an k ON k.num = s.numkardex_an "
                                          "WHERE k.va = 's' AND k.numfk = ? LIMIT 1"),
                       {n})
            .isValid())
        LoadInvoiceIdentifiers();
    return Refusal::goOn();
}

// 26, 30 to 32: totals and balance, the tax system's state, goods exit, identifiers, the grid's
// row; the audit.
void Tfactor::openShown(OpenRun &run)
{
    const qint64 n = run.n;
    QSqlDatabase &db = run.db;
    QSqlQuery &h = run.h;
    const SaveButtonInputs &rule = run.rule;
    // 26, 30: totals and balance of the opened invoice.
    FactorShowInProgress = false;
    // Both loading flags are down before the totals are worked out, so man_mah and man_man run as
    // they do during normal editing.
    loadingStored = false;
    test_save = true;
    man_mah();
    man_man();
    // Taken after the totals were recalculated, so it holds the payable amount of the invoice as
    // opened, the value to compare later changes with.
    gabelpardakhtreal_old = gabelpardakhtreal;
    va = false;
    // May have been raised on the way, for instance by the default buyer in ApplyHeaderSettings,
    // and is lowered so that it does not outlast the opening.
    cod_nCHANGEX = false;

    // 31: the tax system's state.
    if (h.value(QStringLiteral("statemoadian")).toInt() == 1)
        ShowTaxSystemState();

    // 32: goods exit.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE iskala = 1 LIMIT 1")).isValid()) {
        // Stock rows under this invoice's number mean that the goods left stock with the invoice
        // itself, exit type 0. Without them the exit is taken to go through a separate document,
        // type 1. Invoices without goods lines skip this block.
        const bool stockRows =
            SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kardex_an WHERE va = 's' AND numfk = ? LIMIT 1"), {n}).isValid();
        if (stockRows) {
            cmb_type_exit = 0;
        } else {
            ch_Exit_from_havale = true;
            setShown(QStringLiteral("ch_Exit_from_havale"), true);
            setShown(QStringLiteral("cmb_type_exit"), true);
            cmb_type_exit = 1;
            // The type can no longer be changed once an exit document of this invoice has reached
            // status 3.
            setEnabled(QStringLiteral("cmb_type_exit"),
                       !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM anbarreceiptsell WHERE sanadcode = ? AND sanadstatus = 3"), {n})
                            .isValid());
        }
        // Only ever locks the box, in addition to the rule above: for an invoice made from a
        // dispatch note, or one whose stock rows carry goods identifiers.
        if (shown(QStringLiteral("cmb_type_exit"))
            && (rule.fromDispatchNote
                || SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kardex_an_shenasekala s JOIN kardex_an k ON k.num = s.numkardex_an "
                                                     "WHERE k.va = 's' AND k.numfk = ? LIMIT 1"),
                                  {n})
                       .isValid()))
            setEnabled(QStringLiteral("cmb_type_exit"), false);
    }
    // 30: the lines' identifiers, when the invoice's stock rows carry any.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kardex_an_shenasekala s JOIN kardex_an k ON k.num = s.numkardex_an "
                                          "WHERE k.va = 's' AND k.numfk = ? LIMIT 1"),
                       {n})
            .isValid())
        LoadInvoiceIdentifiers();
    // The grid ends on a new empty line, or with setting 322 on the last saved line.
    currentLine = settingOn(322) ? SqlRun::scalar(db, QStringLiteral("SELECT max(id) FROM tmp_factordtl")).toInt() : 0;
    // Set again because the steps since the first time, such as loading identifiers, may have
    // changed it.
    test_save = true;
    // The counterpart of the entry with code 5 in openMarked. An opening that failed on the way
    // leaves only the first of the two.
    audit(6, QStringLiteral("باز شدن فاکتور"));
    emit changed();
}

// Fills the settlement list with the invoice's documents: cheques, transfers, card payments,
// employee vouchers and cash. Every row built here has thirteen columns, with the amount at index
// 5 and, except for cash, the document's own key at index 6. A new kind of document has to keep
// those positions.
void Tfactor::open_chek()
{
    // Nothing to load for an invoice without a stored number; while firstopenhavale is set the
    // present list is kept too.
    if (numfactorold == kOpenNotSaved || firstopenhavale)
        return;
    const qint64 n = numfactorold.toLongLong();
    QSqlDatabase db = connection();
    Tpar *p = settlement();
    // The rows below are appended, so without this a second call would list every document twice.
    p->edit_p.clear();
    // A null amount is parsed as empty and shown as zero, with grouping.
    const auto grouped1 = [](const QVariant &v) { return TAmounts::vel1(Money::parse(v.toString()).value_or(Money()).toString()); };
    QSqlQuery q(db);
    // The two cheque models are read by different routes; the chek table is used only for the
    // older one.
    if (!session().UseNewChequeModel) {
        SqlRun::exec(q, QStringLiteral("SELECT datch, num_chek, num_he, bank_n, shobe, mab, num_ch, saiad_number, "
                                       "keeping_storage FROM chek WHERE noa_sa = 'f' AND n_sa = ? ORDER BY num_ch"),
                     {n});
        while (q.next())
            p->edit_p << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toString(), grouped1(q.value(5)),
                                     q.value(6).toString(), QString(), q.value(6).toString(), q.value(7).toString(),
                                     q.value(8).toString(), QString(), QString()};
    } else {
        LoadInvoiceCheques(n);
    }
    // The bank is joined from the left, so a transfer whose bank row is gone is still listed and
    // its amount still counted.
    SqlRun::exec(q, QStringLiteral("SELECT h.date1, h.num, b.name, b.shobe, h.mab, h.code, h.cod_b FROM hav_d h "
                                   "LEFT JOIN bank b ON b.code = h.cod_b WHERE h.noa = 'f' AND h.n_sanad = ? ORDER BY h.code"),
                 {n});
    while (q.next())
        p->edit_p << QStringList{q.value(0).toString(), q.value(1).toString(), QStringLiteral("حوالــــه بانكـــي"),
                                 q.value(2).toString(), q.value(3).toString(), grouped1(q.value(4)), q.value(5).toString(),
                                 QString(), q.value(6).toString(), QString(), QString(), QString(), QString()};
    // Only the first letter of typesanad is compared, so longer values that begin with it match as
    // well.
    SqlRun::exec(q, QStringLiteral("SELECT r.date, r.num_resid, k.name, k.shobe, r.bed, r.id, k.code, r.karmozd, r.time "
                                   "FROM bank_kardkhan_report r LEFT JOIN bank_kardkhan k ON k.id = r.idbankkardkhan "
                                   "WHERE left(r.typesanad, 1) = 'f' AND r.sanadcode = ? ORDER BY r.id"),
                 {n});
    while (q.next())
        p->edit_p << QStringList{q.value(0).toString(), q.value(1).toString(), QStringLiteral("کارت خوان بانک"),
                                 q.value(2).toString(), q.value(3).toString(), grouped1(q.value(4)), q.value(5).toString(),
                                 QString(), QStringLiteral("0"), q.value(6).toString(),
                                 grouped1(q.value(7)), q.value(8).toString(),
                                 QString()};
    SqlRun::exec(q, QStringLiteral("SELECT m.date, d.code, co.name, trim(COALESCE(pe.fname, '') || ' ' || COALESCE(pe.name, '')), "
                                   "d.cost, d.id, m.company, d.percode FROM bondetail d LEFT JOIN bonmaster m ON m.id = d.code "
                                   "LEFT JOIN name_mo co ON co.code = m.company LEFT JOIN name_mo pe ON pe.code = d.percode "
                                   "WHERE d.sanadtype = 'f' AND d.status = ? ORDER BY d.id"),
                 {n});
    // A missing cost stays empty here, unlike the other documents, where it would be shown as
    // zero.
    while (q.next())
        p->edit_p << QStringList{q.value(0).toString(), q.value(1).toString(), QStringLiteral("بن کارمندي"),
                                 q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).isNull() ? QString() : grouped1(q.value(4)), q.value(5).toString(), QString(),
                                 q.value(6).toString(), q.value(7).toString(), QString(), QString(), QString()};
    SqlRun::exec(q,
                 QStringLiteral("SELECT date1, tafcode, sharh, bes FROM kol WHERE %1 AND %2 AND n_sanad = ? ORDER BY num_kol")
                     .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Cash),
                          PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesPayment)),
                 {n});
    while (q.next()) {
        // The row carries the cash box twice: the code for display at index 1 and the stored id at
        // index 9.
        const int box = q.value(1).toInt();
        QString name;
        const int code = box > 0 ? TAccountServices::CofferExchenge(box, 0, name, false) : 0;
        const QString text = q.value(2).toString();
        // Keeps what stands before the first bracket: "abc (5)" gives "abc " with its blank. A
        // text without a bracket gives an empty column.
        const int paren = int(text.indexOf(QLatin1Char('(')));
        p->edit_p << QStringList{q.value(0).toString(), code > 0 ? QString::number(code) : QString(),
                                 QStringLiteral("پرداخت نقدي"), paren < 0 ? QString() : text.left(paren),
                                 p->CofferTaf2Text, grouped1(q.value(3)), QString(), QString(), QString(),
                                 box > 0 ? QString::number(box) : QString(), QString(), QString(), QString()};
    }
    // The totals hand the invoice its m_chek, shown grouped as after the dialog.
    p->gam_mab();
    // Needs the settlement total that gam_mab has just handed over, so the two calls cannot change
    // places.
    man_man();
    // The documents just read are the stored ones: the invoice is unchanged.
    test_save = true;
}
