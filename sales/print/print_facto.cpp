/*
 * Drives the printing of one sales invoice, the one numbered print_numfact. FormShow reads the
 * layouts, texts and options. The actions then call loadPrintData, which fills the shared report
 * FactorRasmi_FRX with its datasets; preview, print and send also load a layout file and have its
 * named objects filled through FactorRasmi_FRXPreview. When print_noe is 1, the open invoice form
 * adds its cash, settlement rows and discount. The globals must be set before FormShow, whose
 * queries bind the number. A print run ends by closing the form.
 */
#include "sales/print/print_facto.h"

#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/db/data.h"
#include "core/ui/FormRegistry.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/frmSelectPrint.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "sales/print/FactorRasmi.h"
#include "sales/print/PrintSideForms.h"

#include <QSqlQuery>
#include <QSqlRecord>

// The value 1 lets liveInvoice() reach the open invoice form, and only then are Ezafat_DB and
// ShenaseKala_db built. With other values the print does without that form.
quint8 print_noe = 0;
// Bound in the invoice's queries and written with each event of trail(), so it must hold the
// invoice number before the form is shown.
int print_numfact = 0;
// The recipient's code for the messenger when there is no live invoice to take cod_n from.
QString print_codename;
// A QPointer, so it turns null by itself when the controller is destroyed.
QPointer<Tprint_facto> print_facto;

namespace {

constexpr int kLayoutType = 17;
const QString kNothingToPrint = QStringLiteral("   موردي براي چاپ وجود ندارد");
// Told in two cases: no layout is selected, or the invoice has no rows in facto.
const QString kCopiesNotWhole = QStringLiteral("تعداد چاپ بايد عدد صحيح باشد");

// Without the data object the event is dropped and the print goes on; logging is no condition for
// printing.
void trail(int code, const QString &text)
{
    if (data)
        data->FactorEvent(code, print_numfact, text);
}

QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}

// Ties each stored option's code in sete to its control name and its field. loadOptions and
// BitBtn4Click both walk this table, so an option added here is loaded and saved without further
// code. The codes 29, 50, 52 and 58 are skipped because the same two methods use them for the
// copies, the top margin, listprnId and the sort order; an option must not take one of them.
const QList<PrintOption> &printOptions()
{
    using P = Tprint_facto;
    static const QList<PrintOption> options = {
        {11, "ch1", &P::ch1}, {12, "Ch2", &P::Ch2}, {13, "Ch3", &P::Ch3}, {14, "Ch4", &P::Ch4},
        {15, "ch5", &P::ch5}, {16, "ch6", &P::ch6}, {17, "ch7", &P::ch7}, {18, "ch8", &P::ch8},
        {19, "ch9", &P::ch9}, {20, "ch10", &P::ch10}, {21, "ch11", &P::ch11}, {22, "ch12", &P::ch12},
        {23, "c13", &P::c13}, {24, "c14", &P::c14}, {25, "chserial", &P::chserial}, {26, "rb1", &P::rb1},
        {27, "rb2", &P::rb2}, {28, "c15", &P::c15}, {38, "c16", &P::c16}, {39, "c17", &P::c17},
        {51, "c19", &P::c19}, {53, "c18", &P::c18}, {54, "c20", &P::c20}, {55, "c21", &P::c21},
        {56, "set_ch", &P::set_ch}, {57, "codk_ch", &P::codk_ch},
    };
    return options;
}

// Finds the option by its exact control name, letter case included: "Ch2" is found, "ch2" is not.
// An unknown name reads as unchecked instead of failing, so a misspelt one goes unnoticed.
bool Tprint_facto::checked(const char *control) const
{
    for (const PrintOption &o : printOptions())
        if (qstrcmp(o.control, control) == 0)
            return this->*o.field;
    return false;
}

// The order is part of the stored data: the index plus one is saved under code 58 and passed to
// the print statement. Reordering the texts would change what saved choices mean, and an eighth
// entry needs the limit of 7 in loadOptions raised.
QStringList Tprint_facto::sortItems()
{
    return {QStringLiteral("ردیف"),       QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("مقدار"),
            QStringLiteral("درصد تخفیف"), QStringLiteral("مبلغ"),    QStringLiteral("قیمت")};
}

Tprint_facto::Tprint_facto(QObject *parent) : TDocumentController(parent)
{
    // Print_BTNClick reads six of these through setting(): 37, 45 and 438 for the layouts of the
    // three printer slots, and 46, 47 and 50 for their printers.
    takeSettings({36, 37, 44, 45, 46, 47, 50, 86, 418, 438, 473, 476});
}

// Says whether a control is visible, by its name in the view. The serial position choices need
// chserial, the book columns and the messenger button need the flags set in FormShow, and the
// motor buttons need is_motor. A name without a rule is visible, so a new control needs no entry
// here.
bool Tprint_facto::shown(const QString &control) const
{
    if (control == QLatin1String("rb1") || control == QLatin1String("rb2"))
        return chserial;
    if (control == QLatin1String("nasher_rd") || control == QLatin1String("nevisande_rd"))
        return bookColumnsShown;
    if (control == QLatin1String("btn_send_to_whatsapp"))
        return messengerShown;
    if (control == QLatin1String("btn_print_sanad_movaghat") || control == QLatin1String("btn_print_gholname_motor"))
        return is_motor;
    return control != QLatin1String("Edit2");
}

// Gives the open invoice form, preferring the one handed to this controller over the global
// factor. The result can be null even when print_noe is 1, so callers test it before use.
Tfactor *Tprint_facto::liveInvoice() const
{
    if (print_noe != 1)
        return nullptr;
    return invoice ? invoice.data() : factor.data();
}

// The pointer leads into Print_qury and is valid only until that list is replaced. Take it afresh
// after Design_BTNClick or FormShow, which both read the list again.
const report::store::TemplateRow *Tprint_facto::selected() const
{
    return current >= 0 && current < Print_qury.size() ? &Print_qury[current] : nullptr;
}

// Chooses a layout by its id, since its position can change when the list is read again. An
// unknown id leaves the current choice as it was and returns false.
bool Tprint_facto::selectLayout(int id)
{
    for (int i = 0; i < Print_qury.size(); ++i)
        if (Print_qury[i].id == id) {
            current = i;
            return true;
        }
    return false;
}

// Prepares the form for the invoice in print_numfact: first the datasets that do not depend on the
// print options, then the layouts, and last the texts, options and visibility flags.
void Tprint_facto::FormShow()
{
    QSqlDatabase db = connection();
    is_motor = true;
    // The LEFT JOINs keep a motorcycle's row when its goods, store, colour or buyer is not found.
    // COALESCE guards the full name, because joining text with NULL in PostgreSQL gives NULL and
    // would lose the part that exists.
    FactorRasmi_FRX.setDatasetFromSql(
        QStringLiteral("fact_db"),
        QStringLiteral("SELECT f.*, m.*, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '') AS namekamel, r.name AS namerang, "
                       "(SELECT s.ssharh FROM shmo s WHERE s.scode = m.va LIMIT 1) AS vazeiat "
                       "FROM fmo f JOIN motor m ON f.code = m.codf LEFT JOIN kala k ON k.code = m.codk "
                       "LEFT JOIN anbar a ON a.code = m.coda LEFT JOIN rang_kala r ON r.code = m.rang "
                       "LEFT JOIN name_mo n ON n.code = f.codn WHERE f.code = ?"),
        {print_numfact}, printfacto::motorAliases(), db);
    if (print_noe == 1)
        FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("Ezafat_DB"),
                                          QStringLiteral("SELECT * FROM kol WHERE va = 'f' AND cod_n IN (-1003, -1005) AND n_sanad = ?"),
                                          {print_numfact}, {}, db);
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("EzafatPishfarz_DB"),
                                      QStringLiteral("SELECT COALESCE(sum(bes), 0) AS ezafat FROM kol WHERE va = 'ض' "
                                                     "AND cod_n IN (0, 1) AND n_sanad = 1"),
                                      {}, {}, db);
    // The layouts; the type's built-in design is registered on its first use.
    Print_qury = report::store::rowsOf(db, kLayoutType);
    // The list is read a second time because registering adds the row that the first read lacked.
    // If the registration fails, the list stays empty and current becomes -1, so selected()
    // returns null.
    if (Print_qury.isEmpty()) {
        printfacto::registerOfficialLayout(db);
        Print_qury = report::store::rowsOf(db, kLayoutType);
    }
    // The first active layout wins. When none is marked active the first row stays chosen, and -1
    // stands for no layout at all.
    current = Print_qury.isEmpty() ? -1 : 0;
    for (int i = 0; i < Print_qury.size(); ++i)
        if (Print_qury[i].active) {
            current = i;
            break;
        }
    NAMEFORSH = report::companyLines(db).name;
    loadTexts();
    loadOptions();
    bookColumnsShown = session().SoftwareType == 6;
    messengerShown = Permissions::allowed(kFlag1423SalesSendWhatsAppInvoiceSale);
    // loadPrintData runs this again, so a settlement changed while the form is open still reaches
    // the print.
    buildReceivedPayments();
}

void Tprint_facto::loadTexts()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // A failed read leaves the three texts as they are.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, memo1 FROM memo1 WHERE code IN (1, 2, 9)")))
        return;
    while (q.next()) {
        const int code = q.value(0).toInt();
        (code == 1 ? Memo1 : code == 2 ? Memo2 : Memo3) = q.value(1).toString();
    }
}

// Copies the stored options into the fields. An option or number without a row in sete keeps the
// value it had, while listprnId and the sort order fall back to 0.
void Tprint_facto::loadOptions()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, num FROM sete WHERE code BETWEEN 11 AND 58")))
        return;
    QHash<int, QVariant> stored;
    while (q.next())
        stored.insert(q.value(0).toInt(), q.value(1));
    // Only the number 1 means checked; a NULL or any other number reads as unchecked.
    for (const PrintOption &o : printOptions())
        if (stored.contains(o.code))
            this->*o.field = stored.value(o.code).toInt() == 1;
    if (stored.contains(29))
        Edit1 = QString::number(stored.value(29).toInt());
    if (stored.contains(50))
        Edit2 = QString::number(stored.value(50).toInt());
    listprnId = stored.value(52).toInt();
    const int sort = stored.value(58).toInt();
    // Stored from 1 and held from 0: a stored 3 gives index 2, the goods name. A missing or NULL
    // value becomes 0, falls outside 1 to 7 and selects the first entry.
    cmb_sort = sort >= 1 && sort <= 7 ? sort - 1 : 0;
}

// Saves the options, numbers and texts in one transaction, so a failure midway is not committed as
// a half-changed set. Both typed numbers are checked before the transaction opens. The statements
// are UPDATEs, so the rows must already exist in sete and memo1.
bool Tprint_facto::BitBtn4Click()
{
    int count = 0;
    if (!copies(count))
        return false;
    // Unlike the number of copies, a negative margin is accepted here; only text that is no 32-bit
    // whole number is turned down.
    const auto margin = numtext::parseInt32(Edit2.trimmed());
    if (!margin) {
        tell(QStringLiteral("فاصله از بالا بايد عدد صحيح باشد"), 1);
        return false;
    }
    QSqlDatabase db = connection();
    Transaction t(db);
    QString error;
    const auto put = [&](int code, int value) {
        return SqlRun::exec(db, QStringLiteral("UPDATE sete SET num = ? WHERE code = ?"), {value, code}, &error);
    };
    bool ok = true;
    // The && chain stops at the first failure: no later statement runs, and error still holds the
    // text of the one that failed when the user is told.
    for (const PrintOption &o : printOptions())
        ok = ok && put(o.code, checked(o.control) ? 1 : 0);
    ok = ok && put(29, count) && put(50, *margin) && put(52, listprnId) && put(58, cmb_sort + 1);
    const auto text = [&](int code, const QString &memo, const QString &label) {
        return SqlRun::exec(db, QStringLiteral("UPDATE memo1 SET memo1 = ?, toz = ? WHERE code = ?"), {memo, label, code}, &error);
    };
    ok = ok && text(1, Memo1, QStringLiteral("سربرگ ")) && text(2, Memo2, QStringLiteral("پاورقي "))
         && text(9, Memo3, QStringLiteral("توضيحات امضاء "));
    if (!ok || !t.commit()) {
        tell(QStringLiteral("ذخيره تنظيمات چاپ انجام نشد") + QLatin1Char('\n') + error, 1);
        return false;
    }
    return true;
}

// Reads the number of copies from Edit1 and tells the user when it is not a whole number or is
// negative. Zero passes: Print_BTNClick then prints nothing, closes the form and returns false.
// count is written only on success.
bool Tprint_facto::copies(int &count)
{
    const auto n = numtext::parseInt32(Edit1.trimmed());
    if (!n || *n < 0) {
        tell(kCopiesNotWhole, 1);
        return false;
    }
    count = *n;
    return true;
}

// Collects what the open invoice received, the settlement grid's rows and the cash, in a session
// table and offers it as a dataset. Without a live invoice nothing is inserted, but the dataset is
// still set, so a layout that names it finds its fields.
void Tprint_facto::buildReceivedPayments()
{
    WorkingTable *t = workingTable(QStringLiteral("temp_sanad_daryaft"),
                                   QStringLiteral("datesabt varchar(10), num_check_hav varchar(30), number_hesab varchar(20), "
                                                  "bank varchar(100), shobe varchar(100), mablagh double precision, "
                                                  "number_sanad varchar(50), period integer"));
    if (!t)
        return;
    if (Tfactor *f = liveInvoice()) {
        // An empty text and "0" both mean that no cheque or transfer was taken; the grid is then
        // not read even if it holds rows.
        const QString cheques = f->m_chek.trimmed();
        if (!cheques.isEmpty() && cheques != QLatin1String("0") && f->settlement())
            for (const QStringList &row : f->settlement()->edit_p) {
                // A row shorter than eight columns gives empty texts, which become 0 for the
                // amount and the period.
                const auto col = [&](int i) { return i < row.size() ? row[i] : QString(); };
                // left() cuts each text to its column's width, because PostgreSQL refuses an
                // overlong value for varchar(n) and the row would be lost. The amount is typed
                // with grouping commas, so "1,250,000" is stored as 1250000.
                t->insert(QStringLiteral("(datesabt, num_check_hav, number_hesab, bank, shobe, mablagh, number_sanad, period) "
                                         "VALUES (left(?, 10), left(?, 30), left(?, 20), left(?, 100), left(?, 100), ?, left(?, 50), ?)"),
                          {col(0), col(1), col(2), col(3), col(4), numtext::parseReal(QString(col(5)).remove(QLatin1Char(','))).value_or(0),
                           col(6), numtext::parseInt32(col(7)).value_or(0)});
            }
        const QString cash = f->dar_n.trimmed();
        if (cash != QLatin1String("0") && !cash.isEmpty()) {
            // The cash row carries the cash box's label in the branch column, or a general word
            // when the invoice has none.
            const QString box = f->Label_Sandogh.trimmed().isEmpty() ? QStringLiteral("صندوق") : f->Label_Sandogh;
            t->insert(QStringLiteral("(datesabt, num_check_hav, number_hesab, bank, shobe, mablagh, number_sanad, period) "
                                     "VALUES (left(?, 10), '', 'دریافت نقدی', '', left(?, 100), ?, '', 0)"),
                      {f->edit_date, box, numtext::parseReal(QString(cash).remove(QLatin1Char(','))).value_or(0)});
        }
    }
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("db_sanad_daryaft_factor_forosh"),
                                      QStringLiteral("SELECT * FROM pg_temp.%1").arg(t->table()), {},
                                      printfacto::receivedAliases(), connection());
}

// The lines' goods identifiers (the open invoice's tmp_ShenaseKalaForoshCreate) as "ShenaseKala_db":
// its columns, then per definition in stored order Shenase<n> with its header HeaderShenase<n>
// (an expiry date in its calendar and, when its setting asks, beside it in the other one), empty
// up to 10. Not built without definitions.
void Tprint_facto::buildIdentifiers()
{
    QSqlDatabase db = connection();
    // Removed first, so that an early return below does not leave an earlier run's rows in the
    // report.
    FactorRasmi_FRX.removeDataset(QStringLiteral("ShenaseKala_db"));
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, trim(name), trim(typeshenase) FROM shenasekala_define ORDER BY id")))
        return;
    struct Identifier {
        QString column, name;
        enum { Text, Gregorian, Solar } calendar = Text;
        bool other = false;   // the date again in the other calendar
    };
    const QString gregorianSuffix = QStringLiteral("(میلادی)"), solarSuffix = QStringLiteral("(شمسی)");
    QList<Identifier> identifiers;
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString name = q.value(1).toString(), kind = q.value(2).toString();
        if (kind == QLatin1String("DateExpire")) {
            QString format, exchange;
            TSettings::LoadSettingShenaseKala(id, QStringLiteral("formatDateExpire"), format);
            TSettings::LoadSettingShenaseKala(id, QStringLiteral("allowShowDateExchangeDateExpire"), exchange);
            // A format that is not 0 means the date is kept in the Gregorian calendar, and the
            // column name depends on it: id 4 with format 1 reads DateExpire4_SH_miladi, with
            // format 0 or none DateExpire4_SH_shamsi.
            const bool gregorian = numtext::parseInt32(format.trimmed()).value_or(0) != 0;
            identifiers << Identifier{QStringLiteral("DateExpire%1_SH_%2").arg(id).arg(gregorian ? QStringLiteral("miladi")
                                                                                               : QStringLiteral("shamsi")),
                                      name, gregorian ? Identifier::Gregorian : Identifier::Solar,
                                      exchange.trimmed() == QLatin1String("1")};
        } else if (kind == QLatin1String("String")) {
            identifiers << Identifier{QStringLiteral("String%1_SH_").arg(id), name};
        }
    }
    if (identifiers.isEmpty())
        return;
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    // to_regclass gives NULL for a missing table where a plain SELECT would raise an error.
    // Without the table the dataset still gets its column names, but no rows.
    if (SqlRun::scalar(db, QStringLiteral("SELECT to_regclass('pg_temp.tmp_shenasekalaforoshcreate') IS NOT NULL")).toBool()
        && SqlRun::exec(q, QStringLiteral("SELECT * FROM pg_temp.tmp_shenasekalaforoshcreate"))) {
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        while (q.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < record.count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    const auto valueOf = [&](const QVector<QVariant> &row, const QString &column) {
        // PostgreSQL folds unquoted column names to lower case, so String7_SH_ is looked up as
        // string7_sh_. A definition whose column is not in the table gives an empty value.
        const int at = int(columns.indexOf(column.toLower()));
        return at >= 0 ? row[at].toString().trimmed() : QString();
    };
    // The columns each identifier gives, in order: its own, then the other calendar's.
    struct Shown {
        // Points into identifiers, so that list must not change once shown is filled.
        const Identifier *identifier;
        bool converted;
    };
    QList<Shown> shown;
    for (const Identifier &i : identifiers) {
        shown << Shown{&i, false};
        if (i.calendar != Identifier::Text && i.other)
            shown << Shown{&i, true};
    }
    // At least ten pairs, so a layout can name Shenase1 to Shenase10 whatever is defined. Three
    // texts and two dates shown in both calendars take 3 + 4 = 7 places, and places 8 to 10 stay
    // empty; with twelve places there are twelve pairs.
    const int count = std::max(10, int(shown.size()));
    QStringList all = columns;
    for (int n = 1; n <= count; ++n)
        all << QStringLiteral("Shenase%1").arg(n) << QStringLiteral("HeaderShenase%1").arg(n);
    // Each row must grow by exactly two cells per place, value then header, to match the names in
    // all. The lookups use own, the row as it was read.
    for (QVector<QVariant> &row : rows) {
        const QVector<QVariant> own = row;
        for (int n = 0; n < count; ++n) {
            if (n >= shown.size()) {
                row << QString() << QString();
                continue;
            }
            const Identifier &i = *shown[n].identifier;
            // The calendar this place shows: the identifier's own, turned round when converted. A
            // solar date in its converted place gives false != true, so it takes the Gregorian
            // suffix.
            const bool gregorian = (i.calendar == Identifier::Gregorian) != shown[n].converted;
            QString value = valueOf(own, i.column);
            // A text that is no valid date gives an empty value instead of a wrong date; its
            // header is still written.
            if (shown[n].converted && i.calendar == Identifier::Gregorian) {
                const QDate date = QDate::fromString(value, QStringLiteral("yyyy/MM/dd"));
                value = date.isValid() ? solar::fromGregorian(date) : QString();
            } else if (shown[n].converted) {
                const QDate date = solar::parse(value) ? solar::toGregorian(value) : QDate();
                value = date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
            }
            row << value << (i.calendar == Identifier::Text ? i.name : i.name + (gregorian ? gregorianSuffix : solarSuffix));
        }
    }
    FactorRasmi_FRX.setDatasetRows(QStringLiteral("ShenaseKala_db"), all, rows);
}

// Fills the report with the data of the invoice, as the options stand now, so each action calls it
// again before using the report. It returns false, after telling the user, when the invoice has no
// rows. dataLoaded_ stays false until the last dataset is set.
bool Tprint_facto::loadPrintData()
{
    trail(19, QStringLiteral("صدا زدن تابع برای چاپ"));
    dataLoaded_ = false;
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM facto WHERE numfact = ?"), {print_numfact}).toInt() == 0) {
        tell(kNothingToPrint, 1);
        return false;
    }
    Tfactor *f = liveInvoice();
    // The amount discount comes from the open invoice's edit field, freed of its grouping commas;
    // without that form it is 0.
    const double amountDiscount = f ? numtext::parseReal(QString(f->TakhfifCost_edt).remove(QLatin1Char(',')).trimmed()).value_or(0) : 0;
    const int shortCode = Permissions::allowed(kFlag265SalesShowNameShort) ? 1 : 0;
    // The order is that of the 13 parameters of printRowsSql(), so an argument may not be moved or
    // left out. Flags go as 0 or 1, and the sort order counts from 1 as in sete.
    const QVariantList args = {1, print_numfact, int(ch7), int(chserial), int(rb2),
                               int(c21), shortCode, cmb_sort + 1, int(daramad_rd), int(kala_rd),
                               int(c20), amountDiscount, int(codk_ch)};
    const QString rows = printfacto::printRowsSql();
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("FactorRasmi_DB"), rows, args, printfacto::rowAliases(), db);
    // The same rows under a second dataset name with other field aliases, since stored layouts
    // refer to either one. Both must get the same statement and arguments, or the two would print
    // different rows.
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("جدول چاپ رسمي 1"), rows, args, printfacto::captionAliases(), db);
    const QVariantList number = {print_numfact};
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("چک های فاکتور"),
                                      QStringLiteral("SELECT * FROM chek WHERE noa_sa LIKE 'f%' AND n_sa = ? ORDER BY num_ch"), number,
                                      printfacto::chequeAliases(), db);
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("حواله های فاکتور"),
                                      QStringLiteral("SELECT h.*, b.name AS name_bank, b.shobe AS shobe_bank FROM hav_d h "
                                                     "LEFT JOIN bank b ON b.code = h.cod_b WHERE h.noa LIKE 'f%' AND h.n_sanad = ? "
                                                     "ORDER BY h.code"),
                                      number, printfacto::transferAliases(), db);
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("بانک کارت خوان"),
                                      QStringLiteral("SELECT r.*, b.namebank AS name_bank, b.shobebank AS shobe_bank "
                                                     "FROM bank_kardkhan_report r LEFT JOIN bank_kardkhan b ON b.id = r.idbankkardkhan "
                                                     "WHERE r.typesanad LIKE 'f%' AND r.sanadcode = ?"),
                                      number, {{QStringLiteral("name_bank"), QStringLiteral("نام بانک")},
                                               {QStringLiteral("shobe_bank"), QStringLiteral("شعبه بانک")},
                                               {QStringLiteral("sharh"), QStringLiteral("شرح حواله")}},
                                      db);
    FactorRasmi_FRX.setDatasetFromSql(QStringLiteral("dbVisitorsList"),
                                      QStringLiteral("SELECT v.*, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '') AS pername "
                                                     "FROM visitors v LEFT JOIN name_mo n ON n.code = v.percode "
                                                     "WHERE v.mastercode = ? AND v.status = 'f'"),
                                      number, {{QStringLiteral("id"), QStringLiteral("شماره")},
                                               {QStringLiteral("comment"), QStringLiteral("توضيحات")},
                                               {QStringLiteral("cost"), QStringLiteral("cost")}},
                                      db);
    buildReceivedPayments();
    if (print_noe == 1)
        buildIdentifiers();
    // Serials and technicians are the open invoice's own tables; without it there are none.
    const auto sessionTable = [&](const QString &dataset, const QString &table, const QList<report::FieldAlias> &aliases) {
        // A temporary table exists only in the session that made it, so its presence is asked for
        // first. When it is missing, an empty dataset with the same aliases takes its place and
        // the layout still finds the name.
        const bool exists = SqlRun::scalar(db, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {QStringLiteral("pg_temp.") + table}).toBool();
        if (exists)
            FactorRasmi_FRX.setDatasetFromSql(dataset, QStringLiteral("SELECT * FROM pg_temp.%1").arg(table), {}, aliases, db);
        else
            FactorRasmi_FRX.setDatasetRows(dataset, {}, {}, aliases);
    };
    sessionTable(QStringLiteral("لیست سریالها"), QStringLiteral("tmp_tmpserial"), {});
    sessionTable(QStringLiteral("dbteknesianList"), QStringLiteral("tmp_tmpteknesain"),
                 {{QStringLiteral("id"), QStringLiteral("شماره")}, {QStringLiteral("comment"), QStringLiteral("توضيحات")}});
    // The cost is the amount that moved times the price: 0 entered, 3 given out and a price of 200
    // make 600. When both amounts are filled neither WHEN applies and the cost is NULL.
    FactorRasmi_FRX.setDatasetFromSql(
        QStringLiteral("dbDaghiReport"),
        QStringLiteral("SELECT o.*, COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '') AS pertitle, "
                       "CASE WHEN COALESCE(o.entervalue, 0) = 0 THEN o.exitvalue * o.price "
                       "WHEN COALESCE(o.exitvalue, 0) = 0 THEN o.entervalue * o.price END AS totalcost, n.man_n, n.mah_n, "
                       "CASE o.status WHEN 0 THEN 'ورورد' WHEN 1 THEN 'خروج' WHEN 2 THEN 'خرید' WHEN 3 THEN 'فروش' END AS statustitle "
                       "FROM oldobject o LEFT JOIN name_mo n ON n.code = o.percode ORDER BY o.id"),
        {}, printfacto::oldGoodsAliases(), db);
    dataLoaded_ = true;
    return true;
}

// Shows the selected layout on screen. The data is loaded before the layout, so an invoice without
// rows stops here and leaves the template as it was.
void Tprint_facto::Preview_BTNClick()
{
    const report::store::TemplateRow *row = selected();
    if (!row) {
        tell(kNothingToPrint, 1);
        return;
    }
    if (!loadPrintData())
        return;
    FactorRasmi_FRX.loadFromFile(report::store::changeDrivePrint(row->filePath));
    printfacto::useOfficialWhenEmpty(FactorRasmi_FRX);
    // The named objects are filled from this hook, which runs the same FactorRasmi_FRXPreview that
    // printing calls directly.
    FactorRasmi_FRX.beforePreview = [this](report::Report &r) { FactorRasmi_FRXPreview(r); };
    // Pages are counted only for printing, so viewing the invoice adds nothing to countprn.
    FactorRasmi_FRX.beforePage = nullptr;
    FactorRasmi_FRX.showPreview();
}

// Logs one event per page and adds the pages to the invoice's counter: two copies of three pages
// make six events and raise countprn by 6. COALESCE lets a counter that is still NULL start from
// 0. printedPages gathers the sum for Print_BTNClick's result.
void Tprint_facto::countPrintedPages(int pages)
{
    if (pages <= 0)
        return;
    for (int i = 0; i < pages; ++i)
        trail(9, QStringLiteral("چاپ فاکتور 2"));
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("UPDATE fact SET countprn = COALESCE(countprn, 0) + ? WHERE numfact = ?"), {pages, print_numfact});
    printedPages += pages;
}

// Prints the asked number of copies, each one loaded, filled and prepared anew. It returns true
// only when no copy failed and at least one page was printed. A missing layout, a wrong copy count
// or missing data returns early and leaves the form open.
bool Tprint_facto::Print_BTNClick()
{
    trail(18, QStringLiteral("اقدام به چاپ فاکتور"));
    printedPages = 0;
    Tfactor *f = liveInvoice();
    const report::store::TemplateRow *row = selected();
    if (!row) {
        tell(kNothingToPrint, 1);
        if (f)
            f->Error = true;
        return false;
    }
    int count = 0;
    if (!copies(count) || !loadPrintData())
        return false;
    QSqlDatabase db = connection();
    QStringList failed;
    for (int copy = 1; copy <= count; ++copy) {
        QString layout = row->filePath;
        QString printer;
        // Slots 1 to 3 take their layout and printer from the settings and so override the layout
        // chosen in the grid. Any other slot, or no live invoice, keeps the grid's layout and
        // leaves the printer name empty.
        const int slot = f ? f->Idx_printer : 0;
        if (slot >= 1 && slot <= 3) {
            const int layoutSetting = slot == 1 ? 37 : slot == 2 ? 45 : 438;
            const int printerSetting = slot == 1 ? 46 : slot == 2 ? 47 : 50;
            // Print_qury1: the layout of the slot's setting, else the join's first row.
            const QList<report::store::TemplateRow> rows = report::store::rowsOf(db, kLayoutType);
            // A blank or unreadable setting becomes 0; if no layout has that id, the first row is
            // used.
            const int wanted = numtext::parseInt32(setting(layoutSetting).trimmed()).value_or(0);
            const report::store::TemplateRow *pick = rows.isEmpty() ? nullptr : &rows.first();
            for (const report::store::TemplateRow &r : rows)
                if (r.id == wanted)
                    pick = &r;
            if (pick)
                layout = pick->filePath;
            x = setting(printerSetting).trimmed();
            printer = x;
        }
        // A printer named by the invoice itself outranks the slot's printer.
        if (f && !f->printerName.trimmed().isEmpty())
            printer = f->printerName.trimmed();
        // Loading comes first because it brings in the template that the printer name and the
        // filled objects are then written to. Filling must in turn precede prepare(), which builds
        // the pages from them.
        FactorRasmi_FRX.loadFromFile(report::store::changeDrivePrint(layout));
        printfacto::useOfficialWhenEmpty(FactorRasmi_FRX);
        if (!printer.isEmpty())
            FactorRasmi_FRX.templ().page.printer = printer;
        FactorRasmi_FRXPreview(FactorRasmi_FRX);
        int pages = 0;
        FactorRasmi_FRX.beforePage = [&pages](report::Report &, int) { ++pages; };
        // A copy that cannot be prepared is noted and the loop goes on with the next one.
        if (!FactorRasmi_FRX.prepare()) {
            failed << QString::number(copy);
            continue;
        }
        FactorRasmi_FRX.silent = true;
        const report::PrintOutcome outcome = set_ch ? FactorRasmi_FRX.print(true, printer)
                                                                : report::store::printDirect(FactorRasmi_FRX, printer);
        FactorRasmi_FRX.beforePage = nullptr;
        // Three ways out: a printed copy is counted, a refused one is reported, and any other
        // status is neither counted nor reported.
        if (outcome.status == report::PrintOutcome::Printed)
            countPrintedPages(pages);
        else if (outcome.status == report::PrintOutcome::Refused)
            failed << QString::number(copy);
    }
    // The next copy was tried after a failure; the user hears once which copies did not print.
    if (!failed.isEmpty())
        tell(QStringLiteral("چاپ نسخه %1 انجام نشد").arg(failed.join(QStringLiteral("، "))), 1);
    close();
    // With three copies of which the second is refused, the user reads "2", the pages of copies 1
    // and 3 are counted, and the result is still false.
    return failed.isEmpty() && printedPages > 0;
}

// Opens the layout manager on the loaded data. The report is both the one shown and the one
// designed, so the manager works on this controller's own object.
void Tprint_facto::Design_BTNClick()
{
    if (!loadPrintData())
        return;
    printfacto::useOfficialWhenEmpty(FactorRasmi_FRX);
    TPrintTemplates templates;
    templates.type = kLayoutType, templates.shown = &FactorRasmi_FRX, templates.design = &FactorRasmi_FRX;
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
    // Layouts may have been added or deleted meanwhile, so the list is read again. An index past
    // the new end goes back to 0, or to -1 when nothing is left; one still in range is kept, even
    // if another layout now stands there.
    Print_qury = report::store::rowsOf(connection(), kLayoutType);
    if (current >= Print_qury.size())
        current = Print_qury.isEmpty() ? -1 : 0;
}

void Tprint_facto::btn_print_sanad_movaghatClick()
{
    if (!loadPrintData())
        return;
    Tfrm_Sanad_Movaghat_Motor sub;
    sub.code_forosh = print_numfact;
    openSub(QStringLiteral("Tfrm_Sanad_Movaghat_Motor"), sub);
}

// Uses the built-in motorcycle design and not the layout selected in the grid, then opens the
// layout manager for type 279 instead of the invoice's own type.
void Tprint_facto::btn_print_gholname_motorClick()
{
    if (!loadPrintData())
        return;
    report::Template t;
    report::catalogue::builtInDesign(QStringLiteral("Tprint_facto.fact_frx_motor"), t);
    FactorRasmi_FRX.setTemplate(t);
    FactorRasmi_FRXPreview(FactorRasmi_FRX);
    TPrintTemplates templates;
    templates.type = 279, templates.shown = &FactorRasmi_FRX, templates.design = &FactorRasmi_FRX;
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// Hands the filled report to the messenger's form. Without a selected layout it returns silently,
// while missing invoice rows are told by loadPrintData.
void Tprint_facto::btn_send_to_whatsappClick()
{
    const report::store::TemplateRow *row = selected();
    if (!row || !loadPrintData())
        return;
    Tfrm_send_to_whatsapp_file sub;
    Tfactor *f = liveInvoice();
    sub.Codeperson = f ? f->cod_n : print_codename;
    sub.name_type_sending = QStringLiteral("فاکتور فروش");
    FactorRasmi_FRX.loadFromFile(report::store::changeDrivePrint(row->filePath));
    printfacto::useOfficialWhenEmpty(FactorRasmi_FRX);
    FactorRasmi_FRXPreview(FactorRasmi_FRX);
    // The sub form only borrows the report, which stays a member of this controller.
    sub.frxReport = &FactorRasmi_FRX;
    openSub(QStringLiteral("Tfrm_send_to_whatsapp_file"), sub);
}

// Enables the invoice form's panel again before finished is emitted, since the view answers that
// signal by closing.
void Tprint_facto::close()
{
    if (Tfactor *f = liveInvoice())
        f->setEnabled(QStringLiteral("Form_pnl"), true);
    emit finished(0);
}

// The one place where a template's named objects are filled. It must run after each load or
// setTemplate, as a new template brings its objects unfilled.
void Tprint_facto::FactorRasmi_FRXPreview(report::Report &report)
{
    printfacto::fill(report, *this);
}
