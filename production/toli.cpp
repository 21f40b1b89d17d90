/*
 * Keeps a list of production runs read from tole, with filters, and an editor for one run at a
 * time, plus the prints of both. ApplyRunFilter loads the list, and newClick or open fills the
 * editor fields. computeClick has RunStorage work out the material and wage rows, and saveClick
 * checks them, stores the run and reloads the list on it. The handlers share a few flags: editing
 * opens the editor, saveEnabled separates changing from reviewing, va marks a run that has no
 * number yet, and testsave tells serialClick whether the stored run can be used as it is. Tables
 * are read here with SQL, while storing, removing and costing a run go through RunStorage.
 */
#include "production/toli.h"

#include "core/db/DateChecks.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "production/RunPrints.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

// Set by the constructor to the latest controller. As a QPointer it turns null when that object is
// destroyed, so readers must test it before use.
QPointer<Ttoli> toli;

// The key under which the serial-number form is looked up in FormRegistry. openSerials and
// enabled("btnSerial") both use it, so the button and the call agree on one form.
const QString Ttoli::kSerialForm = QStringLiteral("TSerial_detailkharid_Frm");

namespace {
// The statement helpers over a connection held by value.
QVariant toliScalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {}) { return SqlRun::scalar(db, sql, binds); }
const QString kNoRun = QStringLiteral("توليدي ثبت نشده است");
const QString kCaption = QStringLiteral("کالاي توليدي");

// Empty or unreadable text gives 0, so callers cannot tell a typing error from a typed zero;
// quantityZero relies on this to refuse both alike.
double toliNumber(const QString &text) { return numtext::parseReal(text.trimmed()).value_or(0); }
// Zero becomes an empty field, which toliNumber reads back as 0. Other values keep twelve
// significant digits: 1234567.891234 is shown as 1234567.89123.
QString toliNumberText(double v) { return v == 0 ? QString() : QString::number(v, 'g', 12); }
// Codes in this form are positive, so 0 stands for "no code" and callers test for <= 0 or > 0
// without parsing the text again.
int toliCode(const QString &text) { return numtext::parseInt32(text.trimmed()).value_or(0); }

QString toliText(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    return SqlRun::scalar(db, sql, binds).toString();
}
// An empty result has two causes: no such goods, or goods stored with an empty name. Where the
// difference matters, as in goodsFilterExit, the caller counts the rows as well.
QString toliGoodsName(QSqlDatabase db, int goods)
{
    return goods > 0 ? toliText(db, QStringLiteral("SELECT name FROM kala WHERE code = ?"), {goods}) : QString();
}
// COALESCE keeps one null part from making the whole name null, and btrim drops the space left
// beside a missing part. An unknown person gives an empty text, which CheckRunPersonRow later
// refuses.
QString toliPersonName(QSqlDatabase db, int person)
{
    return person > 0 ? toliText(db, QStringLiteral("SELECT btrim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) FROM name_mo WHERE code = ?"),
                                   {person})
                      : QString();
}
}

Ttoli::Ttoli(QObject *parent) : TDocumentController(parent)
{
    toli = this;
    // The two settings that showUnitCost reads for rounding the unit cost; they are taken before a
    // run can be shown.
    takeSettings({308, 563});
    date = date1 = date2 = solar::today();
    ApplyRunFilter();
    // The list is ordered by run code, so it starts on the highest-numbered run.
    if (rowCount() > 0)
        setCurrentRow(rowCount() - 1);
}

Ttoli::~Ttoli() = default;

// Gives an invalid QVariant when no row is selected, which turns into code 0 or an empty text.
// That is why handlers can test currentCode() <= 0 without looking at row first.
QVariant Ttoli::current(Column c) const
{
    return row >= 0 && row < rowCount() ? rows.data(rows.index(row, c)) : QVariant();
}

int Ttoli::currentCode() const { return current(cCode).toInt(); }

// Moves the selection and refreshes the description label with it. Setting row directly would
// leave the label on the former run. A row of -1 means no selection and empties the label.
void Ttoli::setCurrentRow(int r)
{
    row = r;
    Label_sharh = current(cSharh).toString();
}

// Rebuilds the list from the filters that are switched on. An incomplete range is refused before
// the model is touched, so a false result leaves the former rows and selection as they were.
bool Ttoli::ApplyRunFilter()
{
    // The placeholders are positional, so a condition and its values must be added together and in
    // the same order.
    QStringList where;
    QVariantList binds;
    if (chNumber) {
        if (number1.trimmed().isEmpty() || number2.trimmed().isEmpty()) {
            tell(QStringLiteral("شماره وارد نشده است"), 1);
            return false;
        }
        where << QStringLiteral("t.code BETWEEN ? AND ?"), binds << toliCode(number1) << toliCode(number2);
    }
    if (chDate) {
        // A date text of two characters or fewer counts as not entered.
        if (date1.trimmed().size() <= 2 || date2.trimmed().size() <= 2) {
            tell(QStringLiteral("بازه  تاريخ درست وارد نشده است"), 1);
            return false;
        }
        where << QStringLiteral("t.date1 BETWEEN ? AND ?"), binds << date1 << date2;
    }
    // The product comes from the run's formula, not from the run itself. A run whose formula no
    // longer exists has a null there and drops out while this filter is on.
    if (chGoods) {
        if (goods1.trimmed().isEmpty() || goods2.trimmed().isEmpty()) {
            tell(QStringLiteral(" کد کالا را وارد کنيد "), 0);
            return false;
        }
        where << QStringLiteral("f.codk BETWEEN ? AND ?"), binds << toliCode(goods1) << toliCode(goods2);
    }
    // Unlike the ranges above, an empty warehouse is not refused: the condition is left out and
    // the list stays unrestricted by warehouse.
    if (chWarehouse && toliCode(warehouse) > 0)
        where << QStringLiteral("w.codanbar = ?"), binds << toliCode(warehouse);
    // strpos looks for a plain part of the text, so % and _ typed by the user have no special
    // meaning as they would with LIKE. The column name comes from two fixed literals, and the
    // typed text itself is bound as a value.
    if (!SearchText.trimmed().isEmpty()) {
        where << QStringLiteral("strpos(lower(COALESCE(%1, '')), lower(?)) > 0")
                     .arg(SearchKind == SearchKindItems.value(1) ? QStringLiteral("g.ekh") : QStringLiteral("g.name"));
        binds << SearchText.trimmed();
    }
    // As with the warehouse, a ticked box with an empty group adds no condition.
    if (chGroup && !group.trimmed().isEmpty())
        where << QStringLiteral("g.gcod = ?"), binds << toliCode(group);
    // Taken before the rows are replaced, so that the selection can follow the run itself and not
    // its old row number.
    const int keep = currentCode();
    QSqlQuery q(connection());
    // The select order must match the Column enum, since cells are read by column number. In
    // kardex_an, va 'T' marks the product line of a run and 't' its material lines, so the two
    // cases must not be mixed. LIMIT 1 in the lateral join keeps a run on one row even with
    // several product lines. The amount is quantity times unit cost to four decimals: 10 at 2.5
    // gives 25.0000.
    SqlRun::exec(q,
                 QStringLiteral("SELECT t.code, t.date1, f.codk, g.name, g.ekh, w.codanbar, a.name, t.gey, t.tedad, "
                                "round(COALESCE(t.tedad, 0)::numeric * COALESCE(t.gey, 0), 4), v.name, "
                                "(SELECT COALESCE(sum(k.megs), 0) FROM kardex_an k WHERE k.va = 't' AND k.numfk = t.code), "
                                "t.sharh, COALESCE(t.va, 0), COALESCE(t.numsanad, 0), t.codk, COALESCE(g.ser, 0) "
                                "FROM tole t LEFT JOIN tol f ON f.code = t.codk LEFT JOIN kala g ON g.code = f.codk "
                                "LEFT JOIN vahed v ON v.code = g.v1 "
                                "LEFT JOIN LATERAL (SELECT k.codanbar FROM kardex_an k WHERE k.va = 'T' AND k.numfk = t.code "
                                "ORDER BY k.num LIMIT 1) w ON true LEFT JOIN anbar a ON a.code = w.codanbar %1 ORDER BY t.code")
                     .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))),
                 binds);
    rows.setQuery(std::move(q));
    // Twelve titles for the first twelve selected columns. The columns from cSharh on get no title
    // here, so a column inserted before it needs a title at the same place.
    static const char *titles[] = {"رديف", "تاريخ ", "كد كالا", "كالاي توليدي", "نام اختصاري", "کد انبار تولیدی", "نام انبار تولیدی",
                                   "قيمت ", "مقدار", "مبلغ کل", "واحد", "مقدار مصرفي"};
    for (int c = 0; c < cSharh; ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]));
    // When the former run is no longer listed, the old row number is kept within the new list: row
    // 9 in a list of five becomes 4. An empty list gives -1.
    if (!locateCode(keep))
        setCurrentRow(rowCount() > 0 ? std::clamp(row, 0, rowCount() - 1) : -1);
    return true;
}

// Searches the loaded rows only, so a run hidden by the filters is not found. On a miss, or for a
// code of 0, the selection is left alone and the result is false.
bool Ttoli::locateCode(int runCode)
{
    for (int r = 0; runCode > 0 && r < rowCount(); ++r)
        if (rows.data(rows.index(r, cCode)).toInt() == runCode) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void Ttoli::dateFilterClick()
{
    // Switching the date filter off puts both ends back to today, so it starts from a complete
    // range when it is switched on again.
    if (!chDate)
        date1 = date2 = solar::today();
    ApplyRunFilter();
}

void Ttoli::goodsFilterExit()
{
    // The name lookup is the quick test. The count runs when the name is empty, so goods stored
    // without a name are still accepted and an unknown code is cleared.
    for (QString *field : {&goods1, &goods2})
        if (!field->trimmed().isEmpty() && toliGoodsName(connection(), toliCode(*field)).isEmpty()
            && toliScalar(connection(), QStringLiteral("SELECT count(*) FROM kala WHERE code = ?"), {toliCode(*field)}).toInt() == 0) {
            tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
            field->clear();
        }
    // The list is reloaded once both ends are filled in. Calling ApplyRunFilter earlier would show
    // its "enter the code" message while the user is still moving to the second field.
    if (chGoods && !goods1.trimmed().isEmpty() && !goods2.trimmed().isEmpty())
        ApplyRunFilter();
}

void Ttoli::warehouseFilterExit()
{
    const int w = toliCode(warehouse);
    // CheckWarehouseCodeName fills in the name when the code is valid. A rejected code is cleared,
    // and the reload below then runs without a warehouse condition.
    if (w > 0 && !CheckWarehouseCodeName(w, warehouseName, 200)) {
        warehouse.clear();
        warehouseName.clear();
    } else if (w <= 0)
        warehouseName.clear();
    ApplyRunFilter();
}

void Ttoli::groupFilterExit()
{
    const int g = toliCode(group);
    // Name and existence are asked separately, so that a group with an empty name is not taken for
    // a missing one.
    groupName = g > 0 ? toliText(connection(), QStringLiteral("SELECT name FROM gkala WHERE code = ?"), {g}) : QString();
    if (g > 0 && toliScalar(connection(), QStringLiteral("SELECT count(*) FROM gkala WHERE code = ?"), {g}).toInt() == 0) {
        tell(QStringLiteral("گروه کالايي با اين کد وجود ندارد"), 1);
        group.clear();
    }
    ApplyRunFilter();
}

void Ttoli::groupPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::GoodsGroup, .options = {{QStringLiteral("show_test"), 2}}});
    if (picked.chosen) {
        group = picked.code;
        // The picked code goes through the same step as a typed one, which fetches the name and
        // reloads the list.
        groupFilterExit();
    }
}

// ---- The editor ----

void Ttoli::resetEditor()
{
    // The date and the two warehouses are left out of this reset on purpose of use: newClick
    // starts with the values of the run edited before, and open overwrites them from the stored
    // run.
    formula.clear();
    productName.clear();
    sharh.clear();
    quantity.clear();
    quantity2.clear();
    unitCostText.clear();
    materials.clear();
    wages.clear();
    serial_ = false;
    formulaLocked_ = false;
    joz_ = 0;
    rowPanel = false;
}

void Ttoli::newClick()
{
    // The same permission number greys out btnNew in enabled(). It is tested again here because
    // the handler does not depend on the button's state.
    if (editing || session().FiscalYearReadOnly || !Permissions::allowed(342))
        return;
    resetEditor();
    codeLabel = QStringLiteral("جديد");
    // While va is true the label holds a word and not a number, so editorRun, openSerials and
    // storeMaterial use run code 0 and do not parse it.
    va = true;
    testsave = false;
    editing = saveEnabled = true;
    // A date left from the previous run is kept; today is put in for an empty one.
    if (date.trimmed().isEmpty())
        date = solar::today();
    focused = QStringLiteral("formula");
}

// Fills the editor from a stored run, for both review and edit. The caller sets saveEnabled
// afterwards, which decides between the two. The run is read before resetEditor, so a missing run
// leaves the editor as it was.
bool Ttoli::open(int runCode)
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (runCode <= 0
        || !SqlRun::exec(q, QStringLiteral("SELECT t.date1, t.codk, t.sharh, t.tedad, t.gey FROM tole t WHERE t.code = ?"), {runCode})
        || !q.next()) {
        tell(kNoRun, 1);
        return false;
    }
    resetEditor();
    date = q.value(0).toString();
    formula = q.value(1).toString();
    sharh = q.value(2).toString();
    quantity = toliNumberText(q.value(3).toDouble());
    // Held until the rows are loaded and then passed to showUnitCost, so the editor shows the cost
    // as stored and not one worked out afresh.
    const Money stored = SqlValues::moneyOrZero(q.value(4));
    // Fetches the product name, the serial flag and joz_ from the formula. It also clears
    // testsave, which is why editClick sets that flag after open has returned.
    formulaExit();
    // The second quantity is not kept in tole; it is summed from the run's kartex lines, and a run
    // without such lines shows an empty field.
    quantity2 = toliNumberText(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(megv), 0) FROM kartex WHERE numsanad = ? AND noesanad = 'A'"),
                                          {runCode})
                               .toDouble());
    const int pw = SqlRun::scalar(db, QStringLiteral("SELECT codanbar FROM kardex_an WHERE va = 'T' AND numfk = ? ORDER BY num LIMIT 1"),
                                  {runCode})
                       .toInt();
    productWarehouse = pw > 0 ? QString::number(pw) : QString();
    productWarehouseName = toliText(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {pw});
    QList<RunStorage::MaterialRow> loaded;
    RunStorage::loadRunMaterials(db, runCode, loaded);
    for (const RunStorage::MaterialRow &m : loaded)
        materials << Material{m, toliGoodsName(db, m.goods),
                              toliText(db, QStringLiteral("SELECT ekh FROM kala WHERE code = ?"), {m.goods})};
    // The common warehouse field is prefilled from the last material row. It takes effect when
    // chMaterialsWarehouse is ticked; otherwise the rows keep their own warehouses.
    if (!loaded.isEmpty()) {
        materialsWarehouse = QString::number(loaded.last().warehouse);
        materialsWarehouseName = toliText(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {loaded.last().warehouse});
    }
    QSqlQuery w(db);
    SqlRun::exec(w,
                 QStringLiteral("SELECT codkol, bes, sharh FROM kol WHERE va = 'T' AND n_sanad = ? AND noa = 'm' ORDER BY num_kol"),
                 {runCode});
    while (w.next()) {
        const QString text = w.value(2).toString();
        // The user's comment is what follows the first underscore of the stored text: "run
        // 12_night shift" gives "night shift". A text without an underscore gives an empty
        // comment.
        const qsizetype cut = text.indexOf(QLatin1Char('_'));
        wages << Wage{w.value(0).toInt(), toliPersonName(db, w.value(0).toInt()), SqlValues::moneyOrZero(w.value(1)),
                      cut >= 0 ? text.mid(cut + 1) : QString()};
    }
    showUnitCost(stored);
    codeLabel = QString::number(runCode);
    // The label now holds a real number, so later steps may read the run code from it.
    va = false;
    editing = true;
    return true;
}

void Ttoli::reviewClick()
{
    if (editing || !Permissions::allowed(573))
        return;
    if (currentCode() <= 0) {
        tell(kNoRun, 1);
        return;
    }
    // Review is the editor with saveEnabled off: inputs are disabled through enabled(), and the
    // handlers that change rows or save return at once.
    if (open(currentCode()))
        saveEnabled = false;
}

// The refusals shared by edit and delete: a sale run, a voucher run, a contractor's run.
bool Ttoli::runEditable(int runCode, bool deleting)
{
    QSqlDatabase db = connection();
    // The outcome also carries the invoice or voucher number, which the messages below name to the
    // user.
    const RunStorage::Outcome o = RunStorage::editable(db, runCode);
    if (o.result == RunStorage::Result::Sold) {
        tell(QStringLiteral("اين سند در فاكتور فروش ") + QString::number(o.invoice) + QStringLiteral(" ثبت شده است "), 2);
        return false;
    }
    if (o.result == RunStorage::Result::Vouchered) {
        const QString voucher = QString::number(o.voucher);
        // Both tell why and answer true when the voucher keeps the run.
        if (deleting ? TLookupServices::CheckDeleteSanad(voucher, kCaption) : TLookupServices::CheckEditSanad(voucher, kCaption))
            return false;
    }
    if (o.result == RunStorage::Result::Missing) {
        tell(kNoRun, 1);
        return false;
    }
    // Runs a contractor's part recorded, where that module is installed.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT to_regclass('tolid_part_connecttotole') IS NOT NULL")).toBool())
        return true;
    // Asked once to_regclass has found the table. PostgreSQL gives null there for an absent table,
    // whereas naming it directly in this statement would raise an error.
    const QVariant part =
        SqlRun::scalar(db, QStringLiteral("SELECT code_part FROM tolid_part_connecttotole WHERE code_tolid = ? LIMIT 1"), {runCode});
    if (part.isValid() && !part.isNull()) {
        tell(QStringLiteral("کاربر گرامي اين تولید از طریق پارت شماره ") + part.toString()
                 + (deleting ? QStringLiteral("ثبت شده است، امکان حذف وجود ندارد") : QStringLiteral("ثبت شده است، امکان اصلاح وجود ندارد")),
             1);
        return false;
    }
    return true;
}

void Ttoli::editClick()
{
    if (editing || session().FiscalYearReadOnly || !Permissions::allowed(343))
        return;
    const int runCode = currentCode();
    if (runCode <= 0) {
        tell(kNoRun, 1);
        return;
    }
    // The refusals come first, so a run that may not be changed never reaches the editor.
    if (!runEditable(runCode, false) || !open(runCode))
        return;
    saveEnabled = true;
    // The editor now equals the stored run, so serialClick may open the serial entry without
    // saving first. It has to follow open, which clears the flag through formulaExit.
    testsave = true;
    // A result of 1 or more from the database function locks the formula, and with it the product,
    // through enabled("formula").
    if (serial_)
        formulaLocked_ = toliScalar(connection(), QStringLiteral("SELECT fn_serialcheck(5::smallint, ?, ?)"),
                                        {runCode, current(cGoods).toInt()})
                             .toInt()
                         >= 1;
}

void Ttoli::deleteClick()
{
    if (editing || session().FiscalYearReadOnly || !Permissions::allowed(344))
        return;
    const int runCode = currentCode();
    if (runCode <= 0) {
        tell(kNoRun, 1);
        return;
    }
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused anyway.
    if (!runEditable(runCode, true))
        return;
    // An answer other than 1 leaves the run alone.
    if (ask(QStringLiteral("از حذف كردن توليد جاري مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    // Existing serial records for this run block the deletion; they have to be removed first.
    if (toliScalar(connection(), QStringLiteral("SELECT count(*) FROM serial_master WHERE va_fact = 't' AND numfact = ?"), {runCode})
            .toInt()
        > 0) {
        tell(QStringLiteral("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد"), 1);
        return;
    }
    const RunStorage::Outcome out = RunStorage::remove(connection(), runCode);
    if (out.result == RunStorage::Result::Sold || out.result == RunStorage::Result::Vouchered) {
        // Changed by another workstation since the checks above.
        runEditable(runCode, true);
        return;
    }
    // ReadOnly gives no error message: the code goes on and reloads the list.
    if (!out.ok() && out.result != RunStorage::Result::ReadOnly) {
        tell(QStringLiteral("خطا در حذف توليد. ") + out.error, 1);
        return;
    }
    RunStorage::releaseFreedCodes(connection());
    // The deleted run cannot be found again by its code, so its row number is used: after deleting
    // the last of five runs (row 4), the selection moves to row 3.
    const int at = row;
    ApplyRunFilter();
    setCurrentRow(rowCount() > 0 ? std::clamp(at, 0, rowCount() - 1) : -1);
}

// Looks up the product behind the formula and sets the name, the serial flag and joz_ that later
// steps use. An unknown formula is cleared, which callers such as computeClick notice by testing
// for an empty formula. The left join accepts a formula whose goods record is missing, with an
// empty name.
void Ttoli::formulaExit()
{
    const int f = toliCode(formula);
    if (formula.trimmed().isEmpty())
        return;
    QSqlQuery q(connection());
    if (!SqlRun::exec(q, QStringLiteral("SELECT g.name, COALESCE(g.ser, 0), COALESCE(g.joz, 0) FROM tol t LEFT JOIN kala g ON g.code = t.codk "
                                        "WHERE t.code = ?"),
                      {f})
        || !q.next()) {
        tell(QStringLiteral("كد توليدي با اين كد ثبت نشده است"), 1);
        formula.clear();
        productName.clear();
        serial_ = false;
        focused = QStringLiteral("formula");
        return;
    }
    productName = q.value(0).toString();
    serial_ = q.value(1).toInt() == 1;
    joz_ = q.value(2).toDouble();
    // The product may have changed, so the run must be stored again before serials are entered for
    // it.
    testsave = false;
}

void Ttoli::formulaPick()
{
    if (!enabled(QStringLiteral("formula")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::ProductionFormula, .search = formula.trimmed()});
    if (picked.chosen) {
        formula = picked.code;
        // Setting the text alone would leave the name, the serial flag and joz_ on the former
        // product.
        formulaExit();
    }
}

void Ttoli::dateExit()
{
    if (!TDateChecks::test_date(date, 1, true))
        focused = QStringLiteral("date");
}

// Derives the second quantity for the two software types that show it, rounded to four decimals:
// 12.5 times 0.33333 is 4.166625 and becomes 4.1666. A second quantity typed earlier is
// overwritten, and with joz_ at 0 the field becomes empty.
void Ttoli::quantityExit()
{
    testsave = false;
    const int trade = session().SoftwareType;
    if (trade == 1 || trade == 2)
        quantity2 = toliNumberText(std::round(toliNumber(quantity) * joz_ * 10000.0) / 10000.0);
}

void Ttoli::productWarehouseExit()
{
    testsave = false;
    const int w = toliCode(productWarehouse);
    // A rejected code is cleared together with its name and the cursor returns to the field; an
    // empty field is allowed here and refused on saving.
    if (w > 0 && !CheckWarehouseCodeName(w, productWarehouseName, 200)) {
        productWarehouse.clear();
        productWarehouseName.clear();
        focused = QStringLiteral("productWarehouse");
    } else if (w <= 0)
        productWarehouseName.clear();
}

void Ttoli::materialsWarehouseExit()
{
    const int w = toliCode(materialsWarehouse);
    if (w > 0 && !CheckWarehouseCodeName(w, materialsWarehouseName, 200)) {
        materialsWarehouse.clear();
        materialsWarehouseName.clear();
        focused = QStringLiteral("materialsWarehouse");
    } else if (w <= 0)
        materialsWarehouseName.clear();
}

bool Ttoli::quantityZero(const QString &text) const { return toliNumber(text) == 0; }

// Copies the editor into the form RunStorage works with, without changing the editor. Code 0 tells
// a new run from a stored one, and names are left out because they are looked up from the codes.
RunStorage::Run Ttoli::editorRun() const
{
    RunStorage::Run run;
    run.code = va ? 0 : codeLabel.toInt();
    run.date = date;
    run.formula = toliCode(formula);
    run.quantity = toliNumber(quantity);
    run.quantity2 = toliNumber(quantity2);
    run.sharh = sharh;
    run.productWarehouse = toliCode(productWarehouse);
    // 0 when the box is unticked, even if the field holds a code; the warehouses of the rows then
    // count.
    run.materialsWarehouse = chMaterialsWarehouse ? toliCode(materialsWarehouse) : 0;
    for (const Material &m : materials)
        run.materials << m.row;
    for (const Wage &w : wages)
        run.wages << RunStorage::WageRow{w.person, w.amount, w.comment};
    return run;
}

// Shows the given cost, as open does with the stored one, or else works it out from the current
// editor rows. Handlers that change a material or wage row call it without a value to keep the
// figure current.
void Ttoli::showUnitCost(std::optional<Money> stored)
{
    Money unit;
    if (stored) {
        unit = *stored;
    } else {
        const RunStorage::Run run = editorRun();
        unit = RunStorage::unitCost(run);
    }
    QString text;
    if (setting(308) == QLatin1String("1")) {
        // The setting is held between 0 and 4 decimals, and text that is not a number counts as 0.
        // With 2 decimals, 12.345 is shown as 12.35, because halves round away from zero.
        const int decimals = std::clamp(setting(563).toInt(), 0, 4);
        text = unit.roundHalfAwayFromZero(decimals).toString(decimals);
    } else {
        text = unit.roundHalfAwayFromZero(3).toString(2);
    }
    unitCostText = TLookupServices::delv(text);
}

void Ttoli::computeClick()
{
    if (!editing || !saveEnabled)
        return;
    // Run again in case the formula was typed without leaving its field. An unknown one is cleared
    // here and caught by the next test.
    formulaExit();
    if (formula.trimmed().isEmpty()) {
        tell(QStringLiteral("كد توليد مشخص نشده است"), 0);
        focused = QStringLiteral("formula");
        return;
    }
    if (quantityZero(quantity)) {
        tell(QStringLiteral("مقدار كالا مشخص نشده است"), 0);
        focused = QStringLiteral("quantity");
        return;
    }
    RunStorage::Run run = editorRun();
    QString error;
    // Works on a copy of the editor, so a failure leaves the rows on screen unchanged.
    if (!RunStorage::compute(connection(), run, &error)) {
        tell(QStringLiteral("خطا در محاسبه مواد خام. ") + error, 1);
        return;
    }
    QSqlDatabase db = connection();
    // The computed rows replace those in the grid. Names are looked up again because storage rows
    // carry codes only.
    materials.clear();
    for (const RunStorage::MaterialRow &m : run.materials)
        materials << Material{m, toliGoodsName(db, m.goods), toliText(db, QStringLiteral("SELECT ekh FROM kala WHERE code = ?"), {m.goods})};
    wages.clear();
    for (const RunStorage::WageRow &w : run.wages)
        wages << Wage{w.person, toliPersonName(db, w.person), w.amount, w.comment};
    showUnitCost();
}

// Gives the reason a material row cannot be stored, or an empty text when it can. The row number
// in the message counts from 1, so index 0 is named as row 1.
QString Ttoli::CheckRunMaterialRow(int index, bool refuseShortage) const
{
    const Material &m = materials.at(index);
    const QString n = QString::number(index + 1);
    if (m.name.trimmed().isEmpty())
        return QStringLiteral("نام كالاي رديف ") + n + QStringLiteral(" مشخص نشده است");
    if (m.row.quantity == 0)
        return QStringLiteral("مقدار كالاي رديف ") + n + QStringLiteral(" مشخص نشده است");
    // With the common warehouse ticked, its code counts and the row's own is ignored, as in
    // editorRun.
    const int warehouseOf = chMaterialsWarehouse ? toliCode(materialsWarehouse) : m.row.warehouse;
    if (warehouseOf <= 0)
        return QStringLiteral("انبار رديف ") + n + QStringLiteral(" مشخص نشده است");
    // A stock of exactly 0 after the run is accepted; -1 is refused, provided the caller asks for
    // this check.
    if (refuseShortage && m.row.stockAfter < 0)
        return QStringLiteral("موجودی کالای  ") + m.name + QStringLiteral(" منفی می شود. ");
    return {};
}

// Works as CheckRunMaterialRow does, with an empty text meaning no objection. An empty name also
// covers a row whose person code is unknown.
QString Ttoli::CheckRunPersonRow(int index) const
{
    const Wage &w = wages.at(index);
    const QString n = QString::number(index + 1);
    if (w.name.trimmed().isEmpty())
        return QStringLiteral("نام شخص رديف ") + n + QStringLiteral(" مشخص نشده است");
    if (w.amount.isZero())
        return QStringLiteral("مبلغ جزء رديف ") + n + QStringLiteral(" مشخص نشده است");
    return {};
}

// Checks the fields in screen order, then the rows, then stores. The first objection stops the
// save and moves the focus to its place. An open row panel blocks saving, since its values are not
// yet in the grid.
void Ttoli::saveClick()
{
    if (!editing || !saveEnabled || rowPanel || session().FiscalYearReadOnly)
        return;
    if (!TDateChecks::test_date(date, 1, true)) {
        focused = QStringLiteral("date");
        return;
    }
    if (materials.isEmpty()) {
        // Lets the user save without pressing compute first. If the formula or quantity is
        // missing, computeClick has already said so, and the return below avoids a second message.
        computeClick();
        if (materials.isEmpty() && (formula.trimmed().isEmpty() || quantityZero(quantity)))
            return;
    }
    // Shows the message and points the focus to the field. The row is -1 for a field outside the
    // grids; editRowClick later brings such a value back to a valid row.
    const auto refuse = [this](const QString &text, const QString &field, int r = -1) {
        tell(text, 0);
        focused = field;
        focusedRow = r;
    };
    if (formula.trimmed().isEmpty())
        return refuse(QStringLiteral("كد توليد مشخص نشده است"), QStringLiteral("formula"));
    if (quantityZero(quantity))
        return refuse(QStringLiteral("مقدار كالا مشخص نشده است"), QStringLiteral("quantity"));
    // Asked for where the field is on screen; elsewhere the user would have no way to fill it in.
    if (shown(QStringLiteral("quantity2")) && quantityZero(quantity2))
        return refuse(QStringLiteral("مقدار2 كالا مشخص نشده است"), QStringLiteral("quantity2"));
    if (chMaterialsWarehouse && toliCode(materialsWarehouse) <= 0)
        return refuse(QStringLiteral("كد انبار مشخص نشده است"), QStringLiteral("materialsWarehouse"));
    if (toliCode(productWarehouse) <= 0)
        return refuse(QStringLiteral("كد انبار مشخص نشده است"), QStringLiteral("productWarehouse"));
    // This permission adds a restriction: for users who have it, a run that would take stock below
    // zero is refused.
    const bool refuseShortage = Permissions::allowed(1554);
    for (int i = 0; i < materials.size(); ++i)
        if (const QString why = CheckRunMaterialRow(i, refuseShortage); !why.isEmpty())
            return refuse(why, QStringLiteral("materialsGrid"), i);
    for (int i = 0; i < wages.size(); ++i)
        if (const QString why = CheckRunPersonRow(i); !why.isEmpty())
            return refuse(why, QStringLiteral("wagesGrid"), i);
    RunStorage::Run run = editorRun();
    // The same rule goes along to the store, because the stock figures in the grid may have aged
    // since they were computed.
    const RunStorage::Outcome out = RunStorage::store(connection(), run, refuseShortage);
    switch (out.result) {
    case RunStorage::Result::Written:
        break;
    case RunStorage::Result::ReadOnly:
        return;
    case RunStorage::Result::Short:
        // The card as it stood under its lock: another workstation took the stock meanwhile.
        return refuse(QStringLiteral("موجودی کالای  ") + out.goodsName + QStringLiteral(" منفی می شود. "), QStringLiteral("materialsGrid"));
    case RunStorage::Result::Sold:
    case RunStorage::Result::Vouchered:
    case RunStorage::Result::Missing:
        // Run for its message: it reads the state again and names the invoice, voucher or missing
        // run that stopped the store.
        runEditable(run.code, false);
        return;
    case RunStorage::Result::Failed:
        tell(QStringLiteral("خطا در ثبت توليد. ") + out.error, 1);
        return;
    }
    editing = false;
    va = false;
    // The number given by the store has to be in the label, with va off, before openSerials reads
    // the run code from it.
    codeLabel = QString::number(out.code);
    ApplyRunFilter();
    // The reload keeps the former selection, so the saved run is selected explicitly. If the
    // filters hide it, the selection stays where it was.
    locateCode(out.code);
    focused = QStringLiteral("grid");
    if (serial_ && !serialsComplete(out.code, run.quantity))
        openSerials(true);
    // Editor and database now agree again.
    testsave = true;
}

// Tells whether the serials entered match the run's quantity. Without a serial record the answer
// is no at once.
bool Ttoli::serialsComplete(int runCode, double q)
{
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM serial_master WHERE va_fact = 't' AND numfact = ?"), {runCode}).toInt() == 0)
        return false;
    // A serial listed several times counts once, entries with status 2 are left out, and a null
    // status counts as 0. For a quantity of 5, five serials are complete, while four or six are
    // not.
    const double counted = SqlRun::scalar(db,
                                          QStringLiteral("SELECT count(DISTINCT d.ser) FROM serial_detail d "
                                                         "JOIN serial_event e ON e.idser = d.id JOIN serial_master m ON m.id = e.idmaster "
                                                         "WHERE m.va_fact = 't' AND m.numfact = ? AND COALESCE(d.status, 0) <> 2"),
                                          {runCode})
                               .toDouble();
    return counted == q;
}

// Opens the registered serial form for the run in the editor and answers false when there is no
// such form or the run has no number yet. The form's save button is offered when the caller allows
// saving and the user holds the permission for new runs.
bool Ttoli::openSerials(bool saving)
{
    if (!FormRegistry::isRegistered(kSerialForm))
        return false;
    const int runCode = va ? 0 : codeLabel.toInt();
    if (runCode <= 0)
        return false;
    FormRegistry::runRegistered(kSerialForm, {{QStringLiteral("status"), QStringLiteral("5")},
                                              {QStringLiteral("statusx"), QStringLiteral("t")},
                                              {QStringLiteral("numFact"), QString::number(runCode)},
                                              {QStringLiteral("isforosh"), QStringLiteral("0")},
                                              {QStringLiteral("save_btn"), saving && Permissions::allowed(342) ? QStringLiteral("1")
                                                                                                               : QStringLiteral("0")}});
    return true;
}

void Ttoli::serialClick()
{
    if (!enabled(QStringLiteral("btnSerial")))
        return;
    // Under review the serials can be looked at but not saved.
    if (!saveEnabled) {
        openSerials(false);
        return;
    }
    if (quantityZero(quantity)) {
        tell(QStringLiteral("مقدار كالا مشخص نشده است"), 0);
        return;
    }
    // A stored run without changes since then needs no new save.
    if (!va && testsave) {
        openSerials(true);
        return;
    }
    // Changed or new: stored first; the save opens the entry when serials are missing.
    saveClick();
}

// Steps back one level per call: first the row panel, then the editor, then the form itself.
// Leaving the editor asks nothing and drops unsaved changes, since the next new or open resets the
// fields.
void Ttoli::cancelClick()
{
    if (rowPanel) {
        rowCancelClick();
        return;
    }
    if (editing) {
        editing = false;
        focused = QStringLiteral("grid");
        return;
    }
    closed = true;
}

// ---- Wage rows ----

void Ttoli::addWage()
{
    if (!editing || !saveEnabled)
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .options = {{QStringLiteral("test_show"), 11111}}});
    if (!picked.chosen)
        return;
    const int person = toliCode(picked.code);
    // The amount starts at zero, and CheckRunPersonRow refuses to save until it is filled in.
    wages << Wage{person, toliPersonName(connection(), person), {}, {}};
    showUnitCost();
}

void Ttoli::pickWagePerson(int index, const QString &search)
{
    if (!editing || !saveEnabled || index < 0 || index >= wages.size())
        return;
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Person, .search = search, .options = {{QStringLiteral("test_show"), 11111}}});
    // Goes through setWage, so a picked person is checked and named like a typed one.
    if (picked.chosen)
        setWage(index, QStringLiteral("person"), picked.code);
}

void Ttoli::removeWage(int index)
{
    if (!editing || !saveEnabled || index < 0 || index >= wages.size())
        return;
    if (ask(QStringLiteral("آيا سطر جاري حذف شود ؟"), 3, 2, 2) != 1)
        return;
    wages.removeAt(index);
    // Wages are part of the unit cost, so the figure must follow the removal.
    showUnitCost();
}

void Ttoli::setWage(int index, const QString &column, const QString &text)
{
    if (index < 0 || index >= wages.size())
        return;
    Wage &w = wages[index];
    if (column == QLatin1String("person")) {
        const int person = toliCode(text);
        const QString name = toliPersonName(connection(), person);
        // An unknown code is refused and the row keeps its former person. Empty text is let
        // through and clears the person to 0 with an empty name, which the save then refuses.
        if (!text.trimmed().isEmpty() && name.isEmpty()) {
            tell(QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
            focused = QStringLiteral("wagesGrid");
            focusedRow = index;
            return;
        }
        w.person = person;
        w.name = name;
    } else if (column == QLatin1String("amount")) {
        // Thousands separators are removed before parsing, so "1,250,000" gives 1250000.
        // Unreadable text gives a zero amount.
        w.amount = Money::parse(numtext::normalize(text).remove(QLatin1Char(',')).trimmed()).value_or(Money());
    } else if (column == QLatin1String("comment")) {
        w.comment = text;
    }
    showUnitCost();
}

// ---- The row panel ----

void Ttoli::editRowClick()
{
    if (!editing || !saveEnabled || rowPanel)
        return;
    if (materials.isEmpty()) {
        tell(QStringLiteral("اطلاعاتي براي اصلاح موجود نميباشد"), 1);
        return;
    }
    // The focused row may be -1 or beyond the end: -1 becomes 0, and 7 in a grid of three becomes
    // 2. The test for an empty grid must come first, because clamp needs an upper bound that is
    // not below the lower one.
    panelIndex = std::clamp(focusedRow, 0, int(materials.size()) - 1);
    const Material &m = materials.at(panelIndex);
    // The panel edits its own copies of the values, so cancelling it leaves the row untouched.
    rowGoods = m.row.goods > 0 ? QString::number(m.row.goods) : QString();
    rowGoodsName = m.name;
    rowQuantity = toliNumberText(m.row.quantity);
    rowQuantity2 = toliNumberText(m.row.quantity2);
    rowWarehouse = m.row.warehouse > 0 ? QString::number(m.row.warehouse) : QString();
    rowPanel = true;
    focused = QStringLiteral("rowQuantity");
}

void Ttoli::rowGoodsExit()
{
    rowGoodsName = toliGoodsName(connection(), toliCode(rowGoods));
    if (!rowGoods.trimmed().isEmpty() && rowGoodsName.isEmpty()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        rowGoods.clear();
        focused = QStringLiteral("rowGoods");
    }
}

void Ttoli::rowWarehousePick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Warehouse, .callerCode = 11111});
    if (picked.chosen)
        rowWarehouse = picked.code;
}

void Ttoli::rowSaveClick()
{
    if (!rowPanel || panelIndex < 0 || panelIndex >= materials.size())
        return;
    if (toliCode(rowGoods) <= 0) {
        tell(QStringLiteral("کد کالا مشخص نشده است"), 0);
        focused = QStringLiteral("rowGoods");
        return;
    }
    if (toliCode(rowWarehouse) <= 0) {
        tell(QStringLiteral("كد انبار مشخص نشده است"), 0);
        focused = QStringLiteral("rowWarehouse");
        return;
    }
    // Refuses an empty field only. A typed 0 is accepted in the panel and stopped by
    // CheckRunMaterialRow on saving.
    if (rowQuantity.trimmed().isEmpty()) {
        tell(QStringLiteral("مقدار کالا مشخص نشده است"), 0);
        focused = QStringLiteral("rowQuantity");
        return;
    }
    // Changes are made on a copy. If the new price cannot be worked out, the grid keeps the old
    // row and the panel stays open for correction.
    Material m = materials.at(panelIndex);
    m.row.goods = toliCode(rowGoods);
    m.row.quantity = toliNumber(rowQuantity);
    m.row.quantity2 = toliNumber(rowQuantity2);
    m.row.warehouse = toliCode(rowWarehouse);
    if (!storeMaterial(panelIndex, m))
        return;
    rowPanel = false;
    focused = QStringLiteral("materialsGrid");
}

// The common end of panel and grid edits: prices the changed row, refreshes its names and puts it
// into the grid. The index must be valid, which both callers check. A failed costing gives false
// and changes nothing in the grid.
bool Ttoli::storeMaterial(int index, Material m)
{
    QString error;
    // The date and run code go along with the row; a new run passes 0 as its code.
    if (!RunStorage::recost(connection(), m.row, date, va ? 0 : codeLabel.toInt(), &error)) {
        tell(QStringLiteral("خطا در محاسبه قيمت. ") + error, 1);
        return false;
    }
    m.name = toliGoodsName(connection(), m.row.goods);
    m.shortName = toliText(connection(), QStringLiteral("SELECT ekh FROM kala WHERE code = ?"), {m.row.goods});
    materials[index] = m;
    testsave = false;
    showUnitCost();
    return true;
}

// Tells which cells of a material row may be typed into. Columns not named here, such as cost and
// amount, come from the costing and stay closed. An open row panel closes the whole grid.
bool Ttoli::materialTypable(const QString &column) const
{
    if (!editing || !saveEnabled || rowPanel)
        return false;
    if (column == QLatin1String("quantity") || column == QLatin1String("goods"))
        return true;
    if (column == QLatin1String("quantity2"))
        return shown(QStringLiteral("quantity2"));
    // One warehouse for all rows overrides the rows' own.
    if (column == QLatin1String("warehouse"))
        return !(chMaterialsWarehouse && toliCode(materialsWarehouse) > 0);
    return false;
}

void Ttoli::setMaterial(int index, const QString &column, const QString &text)
{
    // setMaterial repeats the test for callers that did not ask materialTypable first.
    if (index < 0 || index >= materials.size() || !materialTypable(column))
        return;
    Material m = materials.at(index);
    focused = QStringLiteral("materialsGrid");
    focusedRow = index;
    if (column == QLatin1String("goods")) {
        const int goods = toliCode(text);
        if (goods <= 0 || toliGoodsName(connection(), goods).isEmpty()) {
            tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
            return;
        }
        m.row.goods = goods;
    } else if (column == QLatin1String("warehouse")) {
        const int w = toliCode(text);
        QString name;
        // The name is required by the call but not kept, because a material row holds the
        // warehouse code alone.
        if (w <= 0 || !CheckWarehouseCodeName(w, name, 200))
            return;
        m.row.warehouse = w;
    } else if (column == QLatin1String("quantity")) {
        m.row.quantity = toliNumber(text);
    } else {
        // materialTypable lets four columns through, so what remains here is quantity2.
        m.row.quantity2 = toliNumber(text);
    }
    // Changing goods, warehouse or a quantity can change the price, so the row is costed again
    // before it enters the grid.
    storeMaterial(index, m);
}

void Ttoli::pickMaterialGoods(int index, const QString &search)
{
    if (index < 0 || index >= materials.size() || !materialTypable(QStringLiteral("goods")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = search, .callerCode = 11111});
    if (picked.chosen)
        setMaterial(index, QStringLiteral("goods"), picked.code);
}

void Ttoli::rowCancelClick()
{
    rowPanel = false;
    focused = QStringLiteral("materialsGrid");
}

// ---- Prints ----

bool Ttoli::prepareReport(int type, bool shortageOnly)
{
    // Builds report_ for one print type and leaves showing it to the caller. The order of values
    // in a data row must match runprints::fields for that type. An unknown type gives false before
    // report_ is touched.
    QSqlDatabase db = connection();
    const bool second = session().SoftwareType == 1;
    QVector<QVector<QVariant>> data;
    const auto storeName = [&](int w) { return toliText(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {w}); };
    if (type == runprints::kMaterials) {
        for (int i = 0; i < materials.size(); ++i) {
            const Material &m = materials.at(i);
            // The shortage print keeps rows whose stock would fall below zero. They keep their
            // grid numbers, so the print may list rows 2 and 5 with nothing between.
            if (shortageOnly && m.row.stockAfter >= 0)
                continue;
            data.append({i + 1, m.name, m.row.quantity, m.row.quantity2, m.row.unitCost.toString(), m.row.amount.toString(),
                         m.row.stockAfter, storeName(m.row.warehouse)});
        }
        // The wages follow the materials on the editor's report.
        if (!shortageOnly)
            for (int i = 0; i < wages.size(); ++i)
                data.append({i + 1, wages.at(i).name, QVariant(), QVariant(), QVariant(), wages.at(i).amount.toString(), QVariant(),
                             wages.at(i).comment});
    } else if (type == runprints::kList || type == runprints::kSecond) {
        // The second print reads every run; the list reads them as filtered.
        QList<int> all;
        if (type == runprints::kSecond) {
            QSqlQuery q(db);
            SqlRun::exec(q, QStringLiteral("SELECT code FROM tole ORDER BY code"));
            while (q.next())
                all << q.value(0).toInt();
        }
        for (int r = 0; r < rowCount(); ++r) {
            const auto at = [&](Column c) { return rows.data(rows.index(r, c)); };
            if (type == runprints::kSecond && !all.contains(at(cCode).toInt()))
                continue;
            // The list query does not carry the second quantity, so it is fetched with one
            // statement per printed run.
            const QVariant second2 = SqlRun::scalar(
                db, QStringLiteral("SELECT COALESCE(sum(megv), 0) FROM kartex WHERE numsanad = ? AND noesanad = 'A'"), {at(cCode)});
            data.append({at(cCode), at(cDate), at(cGoods), at(cName), SqlValues::moneyOrZero(at(cGey)).toString(), at(cTedad), second2,
                         SqlValues::moneyOrZero(at(cAmount)).toString(), at(cUnit), at(cWarehouseName)});
        }
    } else if (type == runprints::kDocument) {
        const int runCode = currentCode();
        QSqlQuery q(db);
        // Reads the stored material lines (va 't') of the selected run in their stored order, and
        // does not use the editor's rows.
        SqlRun::exec(q,
                     QStringLiteral("SELECT k.codekala, g.name, v.name, k.megs, k.geys, k.mabs, a.name FROM kardex_an k "
                                    "LEFT JOIN kala g ON g.code = k.codekala LEFT JOIN vahed v ON v.code = g.v1 "
                                    "LEFT JOIN anbar a ON a.code = k.codanbar WHERE k.va = 't' AND k.numfk = ? ORDER BY k.num"),
                     {runCode});
        while (q.next())
            data.append({q.value(0), q.value(1), q.value(2), q.value(3), SqlValues::moneyOrZero(q.value(4)).toString(),
                         SqlValues::moneyOrZero(q.value(5)).toString(), q.value(6)});
    } else {
        return false;
    }
    report::ListReport list = runprints::layout(type, second);
    list.setRows(runprints::fields(type), data);
    if (type == runprints::kList) {
        // The filters in force under the title.
        QStringList limits;
        if (chDate)
            limits << QStringLiteral("از تاريخ ") + date1 + QStringLiteral(" تا تاريخ ") + date2;
        if (chNumber)
            limits << QStringLiteral("از شماره ") + number1 + QStringLiteral(" تا شماره ") + number2;
        if (chGroup && !groupName.isEmpty())
            limits << QStringLiteral("گروه کالا : ") + groupName;
        if (chGoods)
            limits << QStringLiteral("از کالاي ") + toliGoodsName(db, toliCode(goods1)) + QStringLiteral(" تا کالاي ") + toliGoodsName(db, toliCode(goods2));
        if (chWarehouse && !warehouseName.isEmpty())
            limits << QStringLiteral("انبار : ") + warehouseName;
        if (!limits.isEmpty())
            list.title += QStringLiteral("  (") + limits.join(QStringLiteral("، ")) + QLatin1Char(')');
    }
    // Created at the first print and then reused. The controller owns it, and the designer borrows
    // it.
    if (!report_)
        report_ = std::make_unique<report::Report>();
    list.buildInto(*report_);
    report_->templ().name = runprints::name(type);
    if (type == runprints::kDocument) {
        // The run's materials as the editor shows them, for designs that list them.
        QList<RunStorage::MaterialRow> loaded;
        RunStorage::loadRunMaterials(db, currentCode(), loaded);
        QVector<QVector<QVariant>> m;
        for (const RunStorage::MaterialRow &r : loaded)
            m.append({r.goods, r.quantity, r.unitCost.toString(), r.amount.toString(), r.stockBefore, r.stockAfter, r.warehouse});
        // The values added above must stay in the order of these seven field names, because
        // designs find the columns by name.
        report_->setDatasetRows(QStringLiteral("KalaListTOLID"),
                                {QStringLiteral("kalacode"), QStringLiteral("meg"), QStringLiteral("gey"), QStringLiteral("mab"),
                                 QStringLiteral("mog"), QStringLiteral("mog_pos"), QStringLiteral("anbarcode")},
                                m);
    }
    return true;
}

void Ttoli::printMaterials()
{
    if (materials.isEmpty() && wages.isEmpty()) {
        tell(QStringLiteral("سندي ثبت نشده است"), 1);
        return;
    }
    if (prepareReport(runprints::kMaterials))
        runprints::throughChoice(*report_, runprints::kMaterials, false);
}

void Ttoli::printShortage()
{
    // Wages alone are not enough here, since the shortage print leaves them out.
    if (materials.isEmpty()) {
        tell(QStringLiteral("سندي ثبت نشده است"), 1);
        return;
    }
    if (prepareReport(runprints::kMaterials, true))
        runprints::throughChoice(*report_, runprints::kMaterials, true);
}

void Ttoli::printList()
{
    if (rowCount() == 0) {
        tell(kNoRun, 1);
        return;
    }
    if (prepareReport(runprints::kList))
        runprints::throughChoice(*report_, runprints::kList, true);
}

void Ttoli::printSecond()
{
    if (rowCount() == 0) {
        tell(kNoRun, 1);
        return;
    }
    if (prepareReport(runprints::kSecond))
        runprints::throughChoice(*report_, runprints::kSecond, true);
}

void Ttoli::printDocument()
{
    if (currentCode() <= 0) {
        tell(kNoRun, 1);
        return;
    }
    if (prepareReport(runprints::kDocument))
        runprints::throughChoice(*report_, runprints::kDocument, true);
}

void Ttoli::designerClick()
{
    // In the editor there is one design to choose, that of the materials. From the list, the menu
    // offers the choice of print.
    if (editing) {
        if (materials.isEmpty()) {
            tell(QStringLiteral("سندي ثبت نشده است"), 1);
            return;
        }
        listDesignerChoice(runprints::kMaterials);
        return;
    }
    droppedMenu = QStringLiteral("designerMenu");
}

void Ttoli::listDesignerChoice(int type)
{
    // The materials print takes its rows from the editor, so it does not need a run in the list.
    if (type != runprints::kMaterials && rowCount() == 0) {
        tell(kNoRun, 1);
        return;
    }
    if (!prepareReport(type))
        return;
    TPrintTemplates templates;
    // A borrowed pointer: report_ stays with this controller and must outlive the opened form's
    // use of it.
    templates.type = type, templates.shown = report_.get();
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// ---- Controls ----

bool Ttoli::shown(const QString &control) const
{
    if (control == QLatin1String("Editor"))
        return editing;
    if (control == QLatin1String("RowPanel"))
        return rowPanel;
    // The list's filters rest while a run is edited; their room goes to its rows on a small screen.
    if (control == QLatin1String("Filters"))
        return !editing;
    if (control == QLatin1String("quantity2"))
        return session().SoftwareType == 1 || session().SoftwareType == 2;
    if (control == QLatin1String("btnSerial"))
        return serial_;
    // Maps a field name to the tick box that shows it. The table is built once but holds member
    // pointers, so the current state of the box is read at each call.
    static const QHash<QString, bool Ttoli::*> filterFields = {
        {QStringLiteral("number1"), &Ttoli::chNumber},      {QStringLiteral("number2"), &Ttoli::chNumber},
        {QStringLiteral("date1"), &Ttoli::chDate},          {QStringLiteral("date2"), &Ttoli::chDate},
        {QStringLiteral("goods1"), &Ttoli::chGoods},        {QStringLiteral("goods2"), &Ttoli::chGoods},
        {QStringLiteral("warehouse"), &Ttoli::chWarehouse}, {QStringLiteral("warehouseName"), &Ttoli::chWarehouse},
        {QStringLiteral("group"), &Ttoli::chGroup},         {QStringLiteral("groupName"), &Ttoli::chGroup},
        {QStringLiteral("materialsWarehouse"), &Ttoli::chMaterialsWarehouse},
        {QStringLiteral("materialsWarehouseName"), &Ttoli::chMaterialsWarehouse}};
    if (const auto it = filterFields.find(control); it != filterFields.end())
        return this->*(it.value());
    // Controls without a rule of their own are visible.
    return true;
}

bool Ttoli::enabled(const QString &control) const
{
    // The numbers must stay equal to those tested in the click handlers; otherwise a button could
    // look usable and do nothing.
    static const QHash<QString, int> flags = {{QStringLiteral("btnNew"), 342}, {QStringLiteral("btnReview"), 573},
                                              {QStringLiteral("btnEdit"), 343}, {QStringLiteral("btnDelete"), 344}};
    if (flags.contains(control))
        return !editing && Permissions::allowed(flags.value(control));
    static const QStringList listControls{QStringLiteral("grid"), QStringLiteral("Filters"), QStringLiteral("btnPrintList"),
                                          QStringLiteral("btnPrintDocument"), QStringLiteral("btnPrintSecond"),
                                          QStringLiteral("btnListDesigner"), QStringLiteral("btnExit")};
    if (listControls.contains(control))
        return !editing;
    // The editor is closed to input while the row panel lies over it.
    if (control == QLatin1String("Editor"))
        return editing && !rowPanel;
    // Locked by editClick when the serial check finds something for the run, as well as during a
    // review.
    if (control == QLatin1String("formula") || control == QLatin1String("formulaPick"))
        return saveEnabled && !formulaLocked_;
    static const QStringList editorInputs{QStringLiteral("date"), QStringLiteral("sharh"), QStringLiteral("quantity"),
                                          QStringLiteral("quantity2"), QStringLiteral("productWarehouse"),
                                          QStringLiteral("chMaterialsWarehouse"), QStringLiteral("materialsWarehouse"),
                                          QStringLiteral("btnSave"), QStringLiteral("btnCompute"), QStringLiteral("btnEditRow"),
                                          QStringLiteral("wagesGrid")};
    // These follow saveEnabled, which is off during a review, so the values can be read but not
    // changed.
    if (editorInputs.contains(control))
        return saveEnabled;
    // The serial-number form is another subsystem's; until it is registered the button waits.
    if (control == QLatin1String("btnSerial"))
        return FormRegistry::isRegistered(kSerialForm);
    return true;
}
