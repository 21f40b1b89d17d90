/*
 * Keeps the list and the entry panel of the goods conversion documents in step with the database.
 * applyFilter turns the filter fields into one query, loads it into the row model and restores the
 * selection, and the other actions start from that selected row. Opening a document copies the row
 * into the panel's text fields. Saving parses those fields back, has ConversionStore check and
 * write them, then reloads the list. The flags for an open panel, permitted saving and a new
 * document decide which actions run, and the view is told where the cursor belongs by a control
 * name left in a shared field.
 */
#include "production/tabdelkala.h"

#include "core/db/DateChecks.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "production/ConversionStore.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "production/RunPrints.h"
#include "reports/frmSelectPrint.h"

#include <QSqlQuery>
#include <algorithm>

// Points at the controller constructed last; being a QPointer, it turns null by itself when that
// object is destroyed.
QPointer<Ttabdelkala> tabdelkala;

namespace {
const QString kNoDocument = QStringLiteral("سندي ثبت نشده است");
constexpr int kListType = 115, kDocumentType = 118;
const QString kFolder = QStringLiteral("(58)Tabdil Kala");

// Blank or unreadable text gives 0, which the callers take as "no code entered".
int conversionCode(const QString &text) { return numtext::parseInt32(text.trimmed()).value_or(0); }
// Blank text gives no value rather than 0, so a quantity left empty stays distinct from a typed
// zero until the caller decides.
std::optional<double> conversionQuantity(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return numtext::parseReal(text.trimmed());
}
// Twelve significant digits hide binary rounding: a stored 0.1 + 0.2 is shown as 0.3. Null gives
// empty text, which openCurrent relies on when it fills in "0".
QString conversionNumber(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 12); }

QString soldText(int invoice)
{
    return QStringLiteral("سند جاري در فاکتور فروش با شماره ") + QString::number(invoice) + QStringLiteral(" ثبت شده است ");
}
QString voucherText(int voucher)
{
    return QStringLiteral("کاربر گرامی این سند دارای سند اتومات شماره ") + QString::number(voucher)
        + QStringLiteral("می باشد ، امکان حذف وجود ندارد");
}
}

// The first load starts with row at -1, so there is no document to restore and applyFilter selects
// the first row, or none if the list is empty.
Ttabdelkala::Ttabdelkala(QObject *parent) : TDocumentController(parent)
{
    tabdelkala = this;
    edit_date = date1 = date2 = solar::today();
    applyFilter();
}

// Defined here because the header only forward-declares report::Report, and the unique_ptr holding
// it needs the complete type to delete it.
Ttabdelkala::~Ttabdelkala() = default;

// Without a valid row this is an invalid QVariant, which reads as 0 or empty text; callers
// therefore test for a code of 0 or less instead of checking the row.
QVariant Ttabdelkala::current(Column c) const { return row >= 0 && row < rowCount() ? rows.data(rows.index(row, c)) : QVariant(); }

// Takes the index unchecked, -1 meaning no selection. Go through here rather than setting row
// directly, or the description label keeps the previous document's text.
void Ttabdelkala::setCurrentRow(int r)
{
    row = r;
    Label_sharh = current(cSharh).toString();
}

// Each condition adds its placeholders and its values together. The placeholders are positional,
// so both lists must grow in the same order.
void Ttabdelkala::applyFilter()
{
    QStringList where;
    QVariantList binds;
    const QString text = SearchText.trimmed();
    if (chSearch && !text.isEmpty()) {
        // The position in SearchKindItems picks the searched column: 0 is the document number, 1
        // to 3 are the text columns. Reordering the items changes what is searched.
        const int kind = int(SearchKindItems.indexOf(SearchKind));
        if (kind == 0) {
            // Digits only: letters typed are ignored.
            QString digits;
            for (QChar ch : numtext::normalize(text))
                if (ch.isDigit())
                    digits += ch;
            // Text without a digit adds no condition. Nine digits at most keep the number within
            // an int, as 999999999 is below 2147483647. Typing "12a3" looks for document 123
            // exactly, not for numbers containing it.
            if (!digits.isEmpty())
                where << QStringLiteral("t.codetabdil = ?"), binds << digits.left(9).toInt();
        } else {
            // The empty first entry lines the array up with the kinds, as kind 0 was handled
            // above. strpos finds the text anywhere, ignoring case, and takes % and _ literally,
            // unlike LIKE.
            static const QString columns[] = {QString(), QStringLiteral("gt.name"), QStringLiteral("gm.name"), QStringLiteral("t.sharh")};
            where << QStringLiteral("strpos(lower(COALESCE(%1, '')), lower(?)) > 0").arg(columns[std::clamp(kind, 1, 3)]);
            binds << text;
        }
    }
    // Both dates must pass the test, otherwise the list is not limited by date at all. Both end
    // dates are included.
    if (chDate && TDateChecks::test_date(date1, 1, false) && TDateChecks::test_date(date2, 1, false))
        where << QStringLiteral("t.date1 BETWEEN ? AND ?"), binds << date1 << date2;
    if (chIn && conversionCode(limitIn) > 0)
        where << QStringLiteral("t.anbar1 = ?"), binds << conversionCode(limitIn);
    if (chOut && conversionCode(limitOut) > 0)
        where << QStringLiteral("t.anbar2 = ?"), binds << conversionCode(limitOut);
    // Read before the query is replaced, while row still points into the old result.
    const int keep = current(cCode).toInt();
    QSqlQuery q(connection());
    // The select list must follow the order of the Column enum, since cells are read by position.
    // The left joins keep a document listed even when its goods, unit or warehouse record is gone.
    SqlRun::exec(q,
                 QStringLiteral("SELECT t.codetabdil, t.date1, gt.name AS namet, a1.name, t.megt, COALESCE(vt.name, ''), t.tedadt, "
                                "COALESCE(vt2.name, ''), gm.name AS namem, a2.name, t.megm, COALESCE(vm.name, ''), t.tedadm, "
                                "COALESCE(vm2.name, ''), t.sharh, COALESCE(t.va, 0), COALESCE(t.numsanad, 0), t.codkalat, t.codkalam, "
                                "t.anbar1, t.anbar2 FROM tabdilkala t LEFT JOIN kala gt ON gt.code = t.codkalat "
                                "LEFT JOIN kala gm ON gm.code = t.codkalam LEFT JOIN vahed vt ON vt.code = gt.v1 "
                                "LEFT JOIN vahed vt2 ON vt2.code = gt.v2 LEFT JOIN vahed vm ON vm.code = gm.v1 "
                                "LEFT JOIN vahed vm2 ON vm2.code = gm.v2 LEFT JOIN anbar a1 ON a1.code = t.anbar1 "
                                "LEFT JOIN anbar a2 ON a2.code = t.anbar2 %1 ORDER BY t.codetabdil")
                     .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))),
                 binds);
    rows.setQuery(std::move(q));
    static const char *titles[] = {"ش سند", "تاريخ", "كالاي توليدي", "انبار تولیدی", "مقدار", "واحد", "مقدار2", "واحد", "كالاي مصرفي",
                                   "انبار مصرفی", "مقدار ", "واحد", "مقدار2", "واحد"};
    // Titles go only to the columns before cSharh; the later ones carry data for the panel. This
    // has to follow setQuery, because header data is refused for columns the model does not have
    // yet.
    for (int c = 0; c < cSharh; ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]));
    // The same document stays selected if it is still listed. Otherwise the row number is kept
    // within the new list: row 7 with five rows left becomes 4, and an empty list gives -1.
    if (!locate(keep))
        setCurrentRow(rowCount() > 0 ? std::clamp(row, 0, rowCount() - 1) : -1);
}

// On failure the selection is left as it was, so callers can fall back on it. A code of 0 or less
// never matches.
bool Ttabdelkala::locate(int code)
{
    for (int r = 0; code > 0 && r < rowCount(); ++r)
        if (rows.data(rows.index(r, cCode)).toInt() == code) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

// With the text empty applyFilter adds no search condition, so the list shows whatever the other
// filters allow until something is typed.
void Ttabdelkala::searchKindChange()
{
    SearchText.clear();
    applyFilter();
}

// The lookup runs first because it blanks an unknown code; the list is then loaded without that
// limit while the cursor is sent back to the field.
void Ttabdelkala::limitInExit()
{
    if (!warehouseLookup(limitIn, limitInName))
        focused = QStringLiteral("limitIn");
    applyFilter();
}

void Ttabdelkala::limitOutExit()
{
    if (!warehouseLookup(limitOut, limitOutName))
        focused = QStringLiteral("limitOut");
    applyFilter();
}

// Refills the name and both units from the code. A blank or zero code is accepted and leaves them
// empty. An unknown code, or a failed query, reports a message, blanks the code in the caller's
// field, names the field to focus and returns false.
bool Ttabdelkala::goodsLookup(QString &code, QString &name, QString &unit1, QString &unit2, const QString &field)
{
    const int goods = conversionCode(code);
    name.clear(), unit1.clear(), unit2.clear();
    if (goods == 0)
        return true;
    QSqlQuery q(connection());
    if (!SqlRun::exec(q, QStringLiteral("SELECT g.name, COALESCE(v1.name, ''), COALESCE(v2.name, '') FROM kala g "
                                        "LEFT JOIN vahed v1 ON v1.code = g.v1 LEFT JOIN vahed v2 ON v2.code = g.v2 WHERE g.code = ?"),
                      {goods})
        || !q.next()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        code.clear();
        focused = field;
        return false;
    }
    name = q.value(0).toString(), unit1 = q.value(1).toString(), unit2 = q.value(2).toString();
    return true;
}

// Same contract as goodsLookup except for the focus, which the caller must set itself because no
// field name is passed in.
bool Ttabdelkala::warehouseLookup(QString &code, QString &name)
{
    const int w = conversionCode(code);
    name.clear();
    if (w == 0)
        return true;
    if (!CheckWarehouseCodeName(w, name, 200)) {
        code.clear();
        name.clear();
        return false;
    }
    return true;
}

// The result can be ignored: on failure goodsLookup has already blanked the code and set the
// focus.
void Ttabdelkala::producedExit() { goodsLookup(cod_k, n_k, lvahed1, v2T_lbl, QStringLiteral("cod_k")); }
void Ttabdelkala::consumedExit() { goodsLookup(cod_k2, n_k2, lvahed2, v2M_lbl, QStringLiteral("cod_k2")); }

// The typed text seeds the picker's search. A chosen code goes through producedExit so that the
// name and units are refilled with it; a cancelled picker changes nothing.
void Ttabdelkala::producedPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = cod_k.trimmed()});
    if (picked.chosen)
        cod_k = picked.code, producedExit();
}

void Ttabdelkala::consumedPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = cod_k2.trimmed()});
    if (picked.chosen)
        cod_k2 = picked.code, consumedExit();
}

void Ttabdelkala::warehouseInExit()
{
    if (!warehouseLookup(edtcodanbar, nameanbar))
        focused = QStringLiteral("edtcodanbar");
}

void Ttabdelkala::warehouseOutExit()
{
    if (!warehouseLookup(edtcodanbar2, nameanbar2))
        focused = QStringLiteral("edtcodanbar2");
}

// saveClick repeats this test, so saving does not depend on the field having been left first.
void Ttabdelkala::dateExit()
{
    if (!TDateChecks::test_date(edit_date, 1, true))
        focused = QStringLiteral("edit_date");
}

// Opens an empty panel for a new document. The date and both warehouses are not cleared, so they
// carry over from what the panel last held.
void Ttabdelkala::newClick()
{
    if (editing || session().FiscalYearReadOnly || !Permissions::allowed(339))
        return;
    // While va is 1 saveClick sends code 0 and never parses numsanad, which holds a text here
    // instead of a number.
    va = 1;
    cod_k.clear(), n_k.clear(), lvahed1.clear(), v2T_lbl.clear();
    cod_k2.clear(), n_k2.clear(), lvahed2.clear(), v2M_lbl.clear();
    meg1.clear(), meg2.clear(), sharh.clear();
    edittedadt = edittedadm = QStringLiteral("0");
    numsanad = QStringLiteral("ثبت نشده");
    editing = saveEnabled = true;
    focused = QStringLiteral("edit_date");
}

// Fills the panel from the selected row, for editing or only for reading. The document's state is
// asked from the database first: a sold one may be read but not edited, while a vouchered or
// missing one is not opened at all. Returns false with the panel untouched when refused.
bool Ttabdelkala::openCurrent(bool forEdit)
{
    const int code = current(cCode).toInt();
    if (code <= 0) {
        tell(kNoDocument, 1);
        return false;
    }
    const ConversionStore::Outcome state = ConversionStore::editable(connection(), code);
    if (forEdit && state.result == ConversionStore::Result::Sold) {
        tell(soldText(state.invoice), 2);
        return false;
    }
    if (state.result == ConversionStore::Result::Vouchered) {
        tell(voucherText(state.voucher), 1);
        return false;
    }
    if (state.result == ConversionStore::Result::Missing) {
        tell(kNoDocument, 1);
        return false;
    }
    // These two belong together: with va at 0, saveClick takes the document's code from numsanad.
    va = 0;
    numsanad = QString::number(code);
    edit_date = current(cDate).toString();
    cod_k = current(cProducedCode).toString();
    cod_k2 = current(cConsumedCode).toString();
    edtcodanbar = current(cAnbar1).toString();
    edtcodanbar2 = current(cAnbar2).toString();
    meg1 = conversionNumber(current(cMegt));
    meg2 = conversionNumber(current(cMegm));
    edittedadt = conversionNumber(current(cTedadt));
    edittedadm = conversionNumber(current(cTedadm));
    // A null second quantity appears as "0", the same value saveClick would store for a blank one.
    // The main quantities stay blank.
    if (edittedadt.isEmpty())
        edittedadt = QStringLiteral("0");
    if (edittedadm.isEmpty())
        edittedadm = QStringLiteral("0");
    sharh = current(cSharh).toString();
    // Names and units are looked up from the codes rather than copied from the row. A code that no
    // longer exists is reported and blanked here.
    warehouseLookup(edtcodanbar, nameanbar);
    warehouseLookup(edtcodanbar2, nameanbar2);
    producedExit();
    consumedExit();
    editing = true;
    // Reading and editing share one panel; this flag alone makes the difference, disabling the
    // inputs and making saveClick return at once.
    saveEnabled = forEdit;
    // Set after the lookups, which may have named a goods field.
    focused = QStringLiteral("edit_date");
    return true;
}

// Needs no permission or fiscal year test, since a panel opened this way cannot be saved.
void Ttabdelkala::reviewClick()
{
    if (!editing)
        openCurrent(false);
}

void Ttabdelkala::editClick()
{
    if (!editing && !session().FiscalYearReadOnly && Permissions::allowed(340))
        openCurrent(true);
}

// Checks run from the single fields to the whole document, and the first failure stops with the
// panel still open and the typed text kept, apart from a code blanked by its lookup.
void Ttabdelkala::saveClick()
{
    if (!editing || !saveEnabled || session().FiscalYearReadOnly)
        return;
    // The lookups of a code left with text come first.
    if (!cod_k.trimmed().isEmpty() && !goodsLookup(cod_k, n_k, lvahed1, v2T_lbl, QStringLiteral("cod_k")))
        return;
    if (!cod_k2.trimmed().isEmpty() && !goodsLookup(cod_k2, n_k2, lvahed2, v2M_lbl, QStringLiteral("cod_k2")))
        return;
    if (!edtcodanbar.trimmed().isEmpty() && !warehouseLookup(edtcodanbar, nameanbar)) {
        focused = QStringLiteral("edtcodanbar");
        return;
    }
    if (!edtcodanbar2.trimmed().isEmpty() && !warehouseLookup(edtcodanbar2, nameanbar2)) {
        focused = QStringLiteral("edtcodanbar2");
        return;
    }
    if (!TDateChecks::test_date(edit_date, 1, true)) {
        focused = QStringLiteral("edit_date");
        return;
    }
    ConversionStore::Document d;
    // Code 0 stands for a new document; an opened one sends its own number, so numsanad "57" gives
    // 57.
    d.code = va == 1 ? 0 : numsanad.toInt();
    d.date = edit_date;
    // Text that is not a number passes the lookups above as "no code" and arrives here as 0, so
    // check sees it as a missing code.
    d.produced = conversionCode(cod_k);
    d.consumed = conversionCode(cod_k2);
    // The main quantities are passed on as possibly absent, while the second ones fall back to 0.
    d.megt = conversionQuantity(meg1);
    d.megm = conversionQuantity(meg2);
    d.tedadt = conversionQuantity(edittedadt).value_or(0);
    d.tedadm = conversionQuantity(edittedadm).value_or(0);
    // The description is cut to its first 50 characters without a message.
    d.sharh = sharh.left(50);
    d.warehouseIn = conversionCode(edtcodanbar);
    d.warehouseOut = conversionCode(edtcodanbar2);
    // A refusal brings its own message and the name of the field to correct.
    if (const auto refusal = ConversionStore::check(d)) {
        tell(refusal->message, refusal->kind);
        focused = refusal->focus;
        return;
    }
    const ConversionStore::Outcome out = ConversionStore::save(connection(), d);
    // Only Written goes on; every other result returns with editing still true, so the entry can
    // be corrected or cancelled.
    switch (out.result) {
    case ConversionStore::Result::Written:
        break;
    case ConversionStore::Result::ReadOnly:
        return;
    case ConversionStore::Result::Sold:
        tell(soldText(out.invoice), 2);
        return;
    case ConversionStore::Result::Vouchered:
        tell(voucherText(out.voucher), 1);
        return;
    case ConversionStore::Result::Missing:
        tell(kNoDocument, 1);
        return;
    case ConversionStore::Result::Failed:
        tell(QStringLiteral("خطا در ثبت سند تبديل. ") + out.error, 1);
        return;
    }
    editing = false;
    va = 0;
    numsanad = QString::number(out.code);
    // applyFilter restores the document selected before, so locate then moves to the saved one,
    // whose code for a new document is known only from the outcome. If the filters hide it, the
    // selection stays where applyFilter put it.
    applyFilter();
    locate(out.code);
    focused = QStringLiteral("grid");
}

// Works in two stages: with the panel open it only closes the panel, dropping the changes; with
// the panel already closed it asks for the form to close.
void Ttabdelkala::cancelClick()
{
    if (editing) {
        editing = false;
        focused = QStringLiteral("grid");
        return;
    }
    closed = true;
}

void Ttabdelkala::deleteClick()
{
    if (editing || session().FiscalYearReadOnly || !Permissions::allowed(341))
        return;
    const int code = current(cCode).toInt();
    if (code <= 0) {
        tell(kNoDocument, 1);
        return;
    }
    // Only an answer of 1 goes on to delete.
    if (ask(QStringLiteral("از حذف كردن سند جاري مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    const ConversionStore::Outcome out = ConversionStore::remove(connection(), code);
    switch (out.result) {
    case ConversionStore::Result::Sold:
        tell(soldText(out.invoice), 2);
        return;
    case ConversionStore::Result::Vouchered:
        tell(voucherText(out.voucher), 1);
        return;
    case ConversionStore::Result::Failed:
        tell(QStringLiteral("خطا در حذف سند تبديل. ") + out.error, 1);
        return;
    // Other results continue to the reload; a document already missing simply disappears from the
    // list.
    default:
        break;
    }
    // Keeping the position selects the document that followed the deleted one. Deleting row 3 of 8
    // stays on 3; deleting the last, row 7, moves to 6.
    const int at = row;
    applyFilter();
    setCurrentRow(rowCount() > 0 ? std::clamp(at, 0, rowCount() - 1) : -1);
}

// Builds the report from the rows already loaded, so a printed list follows the filters and order
// on screen.
bool Ttabdelkala::prepareReport(int type)
{
    report::ListReport list;
    // Widens the page to landscape and adds both second-quantity columns.
    const bool second = session().SoftwareType == 1;
    list.title = type == kListType ? QStringLiteral("ليست تبديل کالا") : QStringLiteral(" تبديل کالا");
    if (chDate)
        list.title += QStringLiteral("   از تاريخ ") + date1 + QStringLiteral(" تا تاريخ ") + date2;
    list.landscape = second;
    list.columns = {{QStringLiteral("ش سند"), QStringLiteral("codetabdil"), {}, 14, report::HAlign::Center},
                    {QStringLiteral("تاريخ"), QStringLiteral("date1"), {}, 20, report::HAlign::Center},
                    {QStringLiteral("كالاي توليدي"), QStringLiteral("namet")},
                    {QStringLiteral("مقدار"), QStringLiteral("megt"), {}, 16, report::HAlign::Center}};
    if (second)
        list.columns << report::ListColumn{QStringLiteral("مقدار2"), QStringLiteral("tedadt"), {}, 16, report::HAlign::Center};
    list.columns << report::ListColumn{QStringLiteral("انبار تولیدی"), QStringLiteral("nameanbartolidi"), {}, 24}
                 << report::ListColumn{QStringLiteral("كالاي مصرفي"), QStringLiteral("namem")}
                 << report::ListColumn{QStringLiteral("مقدار "), QStringLiteral("megm"), {}, 16, report::HAlign::Center};
    if (second)
        list.columns << report::ListColumn{QStringLiteral("مقدار2"), QStringLiteral("tedadm"), {}, 16, report::HAlign::Center};
    list.columns << report::ListColumn{QStringLiteral("انبار مصرفی"), QStringLiteral("nameanbarmasrafi"), {}, 24};
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < rowCount(); ++r) {
        // A document print keeps only the selected row.
        if (type == kDocumentType && r != row)
            continue;
        const auto at = [&](Column c) { return rows.data(rows.index(r, c)); };
        // The values must stand in the order of the field names given to setRows below. The second
        // quantities are always supplied, even when no column shows them.
        data.append({at(cCode), at(cDate), at(cProduced), at(cMegt), at(cTedadt), at(cWarehouseIn), at(cConsumed), at(cMegm), at(cTedadm),
                     at(cWarehouseOut)});
    }
    list.setRows({QStringLiteral("codetabdil"), QStringLiteral("date1"), QStringLiteral("namet"), QStringLiteral("megt"),
                  QStringLiteral("tedadt"), QStringLiteral("nameanbartolidi"), QStringLiteral("namem"), QStringLiteral("megm"),
                  QStringLiteral("tedadm"), QStringLiteral("nameanbarmasrafi")},
                 data);
    // Created once and then rebuilt in place, so a pointer handed out by lastReport or designer
    // stays valid as long as the controller lives.
    if (!report_)
        report_ = std::make_unique<report::Report>();
    list.buildInto(*report_);
    report_->templ().name = type == kListType ? QStringLiteral("List Tabdil Kala 91.09.16") : QStringLiteral("Tabdil Kala 91.09.16");
    return true;
}

// True means printing must stop: silently while the panel is open, with a message when the list is
// empty.
bool Ttabdelkala::nothingToPrint() const
{
    if (editing)
        return true;
    if (rowCount() == 0) {
        tell(QStringLiteral("كالايي ثبت نشده است"), 1);
        return true;
    }
    return false;
}

// prepareReport has to succeed before report_ is dereferenced, since it is what creates the
// report.
void Ttabdelkala::printList(bool preview)
{
    if (!nothingToPrint() && prepareReport(kListType))
        runprints::throughChoice(*report_, kListType, QStringLiteral("List Tabdil Kala 91.09.16"), QStringLiteral("ليست تبديل کالا"), kFolder, !preview);
}

void Ttabdelkala::printDocument(bool preview)
{
    if (!nothingToPrint() && prepareReport(kDocumentType))
        runprints::throughChoice(*report_, kDocumentType, QStringLiteral("Tabdil Kala 91.09.16"), QStringLiteral(" تبديل کالا"), kFolder, !preview);
}

void Ttabdelkala::designer(int type)
{
    if (nothingToPrint() || !prepareReport(type))
        return;
    TPrintTemplates templates;
    // The template window only borrows the report; ownership stays with report_.
    templates.type = type, templates.shown = report_.get();
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// Tells the view which controls to show from the current flags; a name not handled here is shown.
bool Ttabdelkala::shown(const QString &control) const
{
    if (control == QLatin1String("Panel1"))
        return editing;
    static const QStringList second{QStringLiteral("edittedadt"), QStringLiteral("edittedadm"), QStringLiteral("v2T_lbl"),
                                    QStringLiteral("v2M_lbl")};
    // The panel offers second quantities for types 1 and 2, while the report prints them for type
    // 1 only.
    if (second.contains(control))
        return session().SoftwareType == 1 || session().SoftwareType == 2;
    if (control == QLatin1String("SearchKind") || control == QLatin1String("SearchText"))
        return chSearch;
    if (control == QLatin1String("date2"))
        return chDate;
    if (control == QLatin1String("limitIn") || control == QLatin1String("limitInName"))
        return chIn;
    if (control == QLatin1String("limitOut") || control == QLatin1String("limitOutName"))
        return chOut;
    return true;
}

bool Ttabdelkala::enabled(const QString &control) const
{
    // The same permission numbers are tested again in newClick, editClick and deleteClick,
    // together with the read-only fiscal year.
    static const QHash<QString, int> flags = {{QStringLiteral("BitBtn2"), 339}, {QStringLiteral("BitBtn3"), 340},
                                              {QStringLiteral("BitBtn5"), 341}};
    if (flags.contains(control))
        return !editing && Permissions::allowed(flags.value(control));
    static const QStringList inputs{QStringLiteral("edit_date"), QStringLiteral("cod_k"), QStringLiteral("l_k"), QStringLiteral("cod_k2"),
                                    QStringLiteral("l_k2"), QStringLiteral("edtcodanbar"), QStringLiteral("edtcodanbar2"),
                                    QStringLiteral("meg1"), QStringLiteral("meg2"), QStringLiteral("edittedadt"),
                                    QStringLiteral("edittedadm"), QStringLiteral("sharh"), QStringLiteral("btnsabt")};
    // saveEnabled keeps its last value after the panel closes, which does no harm because Panel1
    // is hidden then.
    if (inputs.contains(control))
        return saveEnabled;
    // The list, its filters and the prints are locked while the panel is open, so the selected row
    // does not change under the open document.
    if (control == QLatin1String("Filters") || control == QLatin1String("grid") || control == QLatin1String("BitBtn4")
        || control.startsWith(QLatin1String("btnPrint")))
        return !editing;
    return true;
}
