/*
 * Keeps the list of production formulas, the material and person lines of the current one, an
 * in-memory editor for one formula, and its prints. search() fills rows, and setCurrentRow() then
 * reloads lines and persons for that row. openEditor() copies these models into materials and
 * people, so the row's details must be loaded before editing starts. The cell setters change only
 * those copies until saveClick() passes them to FormulaStore, which checks and stores them, and
 * the list is read again. The editing flag decides which actions respond, while focused and
 * focusedRow record where the cursor belongs after a message or a step.
 */
#include "production/tolid.h"

#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "production/FormulaStore.h"
#include "production/RunPrints.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

// Follows the controller built last; being a QPointer, it turns null by itself when that object is
// destroyed.
QPointer<Ttolid> tolid;

namespace {
const QString kNone = QStringLiteral("توليدي ثبت نشده است");

// One row of a lookup by code: the columns of `sql`, empty when there is no such row.
QVariantList lookup(QSqlDatabase db, const QString &sql, int code)
{
    // A code of 0 or below never reaches the database. Callers read the result with value(i),
    // which on an empty list gives an invalid QVariant, so a missing row becomes an empty name or
    // 0 without a separate test.
    QVariantList out;
    QSqlQuery q(db);
    if (code > 0 && SqlRun::exec(q, sql, {code}) && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
    return out;
}

// Callers pick these columns by position: 0 the name, 1 and 2 the two unit names, 3 joz, 4 ser. A
// new column belongs at the end, or those positions shift.
const QString kGoodsLookup = QStringLiteral("SELECT g.name, COALESCE(v1.name, ''), COALESCE(v2.name, ''), COALESCE(g.joz, 0), "
                                            "COALESCE(g.ser, 0) FROM kala g LEFT JOIN vahed v1 ON v1.code = g.v1 "
                                            "LEFT JOIN vahed v2 ON v2.code = g.v2 WHERE g.code = ?");
// btrim drops the space that is left over when one of the two name parts is missing.
const QString kPersonLookup = QStringLiteral("SELECT btrim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) FROM name_mo WHERE code = ?");
const QString kWarehouseLookup = QStringLiteral("SELECT name FROM anbar WHERE code = ?");

// Text that cannot be read as a number counts as 0, so a quantity cell is never refused for its
// text.
double number(const QString &text) { return numtext::parseReal(text.trimmed()).value_or(0); }
}

Ttolid::Ttolid(QObject *parent) : TDocumentController(parent)
{
    tolid = this;
}

// Defined here because destroying a unique_ptr needs the complete report::Report, which this file
// includes.
Ttolid::~Ttolid() = default;

void Ttolid::FormShow()
{
    // Opens on the last row, which has the highest code as the list is sorted by code. search()
    // alone would keep the earlier row position.
    editing = false;
    search();
    if (rowCount() > 0)
        setCurrentRow(rowCount() - 1);
}

void Ttolid::search()
{
    // Conditions and binds must grow together and in the same order, since the values are matched
    // to the question marks by position.
    QStringList where;
    QVariantList binds;
    // A SearchKind that is not among the items gives -1, and the search text is then ignored.
    const int kind = int(SearchKindItems.indexOf(SearchKind));
    const QString text = SearchText.trimmed();
    if (kind == 0 && !text.isEmpty()) {
        // Digits only, at most nine.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        // Text that is no code is cleared and adds no condition, so the list comes back without a
        // code filter instead of empty. Nine digits, at most 999999999, still fit an int.
        if (!digits.match(text).hasMatch())
            SearchText.clear();
        else
            where << QStringLiteral("t.code = ?"), binds << text.toInt();
    } else if (kind > 0 && !text.isEmpty()) {
        // The empty first entry lets kind index the array directly: 1 is the product name, 2
        // g.ekh, 3 the unit name. Higher kinds search the material names, through EXISTS so that a
        // formula with two matching materials is listed once.
        static const QString columns[] = {QString(), QStringLiteral("g.name"), QStringLiteral("g.ekh"), QStringLiteral("v.name")};
        // strpos looks for plain text, so a % or _ typed by the user has no wildcard meaning as it
        // would with LIKE.
        if (kind < 4)
            where << QStringLiteral("strpos(lower(COALESCE(%1, '')), lower(?)) > 0").arg(columns[kind]);
        else
            where << QStringLiteral("EXISTS (SELECT 1 FROM ktol k JOIN kala m ON m.code = k.codk WHERE k.codt = t.code "
                                    "AND strpos(lower(COALESCE(m.name, '')), lower(?)) > 0)");
        // One bind serves both branches above, as each adds exactly one question mark.
        binds << text;
    }
    const QString goods = GoodsCode.trimmed();
    if (GoodsLimit && !goods.isEmpty() && goods != QLatin1String("0"))
        where << QStringLiteral("t.codk = ?"), binds << goods.toInt();
    // Other methods read these columns by position: 0 formula code, 1 product code, 2 product
    // name, 3 unit, 4 description, 6 serial mark. The left joins keep a formula in the list even
    // when its product or unit row is missing.
    QSqlQuery q(connection());
    SqlRun::exec(q,
                 QStringLiteral("SELECT t.code, t.codk, g.name, v.name, t.sharh, g.ekh, COALESCE(g.ser, 0) FROM tol t "
                                "LEFT JOIN kala g ON g.code = t.codk LEFT JOIN vahed v ON v.code = g.v1 %1 ORDER BY t.code")
                     .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))),
                 binds);
    rows.setQuery(std::move(q));
    // Titles are set after the query because the model refuses a header for a column it does not
    // have yet.
    for (int c = 0; c < 7; ++c) {
        static const char *titles[] = {"کد", "كد كالا", "نام كالا", "واحد", "شرح", "نام اختصاري", ""};
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]));
    }
    // Keeps the position, not the formula: row 9 in a list that shrank to 4 rows becomes 3, and -1
    // becomes 0. An empty list gives -1, and the test also protects clamp, which needs an upper
    // bound not below the lower one. moveTo() is the way back to a given formula.
    setCurrentRow(rowCount() > 0 ? std::clamp(row, 0, rowCount() - 1) : -1);
}

void Ttolid::setCurrentRow(int r)
{
    // The index is stored unchecked; loadCurrent() treats one outside the list as no formula.
    row = r;
    loadCurrent();
}

void Ttolid::loadCurrent()
{
    // Without a valid row the code is 0 and both queries below still run, so the details of the
    // former row do not stay on screen.
    const int formula = row >= 0 && row < rowCount() ? rows.data(rows.index(row, 0)).toInt() : 0;
    Label_sharh = row >= 0 && row < rowCount() ? rows.data(rows.index(row, 4)).toString() : QString();
    QSqlQuery l(connection());
    // openEditor() reads columns 0, 2, 4 and 6 and prepareReport() reads 0 to 3 and 7, so the
    // order of this select is part of their contract. Sorting by k.code keeps the lines in a
    // stable order.
    SqlRun::exec(l,
                 QStringLiteral("SELECT k.codk, g.name, COALESCE(k.meg, 0), v1.name, COALESCE(k.meg2, 0), v2.name, k.numanbar, a.name "
                                "FROM ktol k LEFT JOIN kala g ON g.code = k.codk LEFT JOIN vahed v1 ON v1.code = g.v1 "
                                "LEFT JOIN vahed v2 ON v2.code = g.v2 LEFT JOIN anbar a ON a.code = k.numanbar "
                                "WHERE k.codt = ? ORDER BY k.code"),
                 {formula});
    lines.setQuery(std::move(l));
    int c = 0;
    for (const char *t : {"کد", "نام", "مقدار", "واحد", "مقدار2", "واحد2", "کد انبار", "نام انبار"})
        lines.setHeaderData(c++, Qt::Horizontal, QString::fromUtf8(t));
    // Columns are 0 person code, 1 name, 2 amount, 3 comment; the editor and the print both read
    // them by position.
    QSqlQuery p(connection());
    SqlRun::exec(p,
                 QStringLiteral("SELECT s.codeshakhs, btrim(COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '')), s.price, s.sharh "
                                "FROM ktol_sh s LEFT JOIN name_mo n ON n.code = s.codeshakhs WHERE s.codt = ? ORDER BY s.code"),
                 {formula});
    persons.setQuery(std::move(p));
    c = 0;
    for (const char *t : {"کد", "نام", "مبلغ", "شرح"})
        persons.setHeaderData(c++, Qt::Horizontal, QString::fromUtf8(t));
}

bool Ttolid::moveTo(int formula)
{
    // Searches only the rows now loaded. A formula hidden by the filters gives false and leaves
    // the current row alone.
    for (int r = 0; r < rowCount(); ++r)
        if (rows.data(rows.index(r, 0)).toInt() == formula) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void Ttolid::openEditor(bool fresh, bool copy)
{
    // Serves three cases: fresh starts empty, copy takes the contents of the current formula but
    // will be saved as a new one, and neither of them edits the current formula in place.
    const int formula = row >= 0 && row < rowCount() ? rows.data(rows.index(row, 0)).toInt() : 0;
    // Only a fresh formula can open without a current row; this return comes before anything of
    // the editor is cleared.
    if (!fresh && formula == 0) {
        tell(kNone, 1);
        return;
    }
    materials.clear();
    people.clear();
    productCode.clear();
    productName.clear();
    sharh.clear();
    productLocked_ = false;
    // va makes saveClick() send code 0, while is_copy is kept aside and handed over only at the
    // save itself.
    va = fresh || copy;
    is_copy = copy;
    codeLabel = va ? QStringLiteral("جديد") : QString::number(formula);
    if (!fresh) {
        QSqlDatabase db = connection();
        productCode = rows.data(rows.index(row, 1)).toString();
        sharh = rows.data(rows.index(row, 4)).toString();
        // Fills productName from the code just loaded. A product that no longer exists is told
        // here, and its code is cleared.
        productExit();
        // Takes the stored lines from the model already loaded for the current row. An empty
        // warehouse reads as 0, which means none.
        for (int r = 0; r < lines.rowCount(); ++r) {
            Material m;
            m.goods = lines.data(lines.index(r, 0)).toInt();
            m.meg = lines.data(lines.index(r, 2)).toDouble();
            m.meg2 = lines.data(lines.index(r, 4)).toDouble();
            m.warehouse = lines.data(lines.index(r, 6)).toInt();
            nameMaterial(m);
            materials << m;
        }
        for (int r = 0; r < persons.rowCount(); ++r) {
            Person p;
            p.person = persons.data(persons.index(r, 0)).toInt();
            p.price = SqlValues::moneyOrZero(persons.data(persons.index(r, 2)));
            p.sharh = persons.data(persons.index(r, 3)).toString();
            namePerson(p);
            people << p;
        }
        // A serial-tracked product whose runs of this formula have serial numbers keeps its product.
        if (!copy && rows.data(rows.index(row, 6)).toInt() == 1)
            productLocked_ = SqlRun::scalar(db,
                                            QStringLiteral("SELECT count(DISTINCT d.ser) FROM serial_detail d "
                                                           "JOIN serial_event e ON e.idser = d.id JOIN serial_master m ON m.id = e.idmaster "
                                                           "JOIN tole r ON r.code = m.numfact WHERE m.va_fact = 't' AND d.codk = ? "
                                                           "AND COALESCE(d.status, 0) <> 2 AND r.codk = ?"),
                                            {productCode.toInt(), formula})
                                 .toInt()
                             > 0;
    }
    // Set after the loading is done, so the early return above leaves the list mode as it was.
    editing = true;
    focused = QStringLiteral("productCode");
}

void Ttolid::newClick()
{
    // A second click while the editor is open would clear what has been typed, so it is ignored.
    if (session().FiscalYearReadOnly || editing)
        return;
    openEditor(true, false);
}

void Ttolid::editClick()
{
    if (session().FiscalYearReadOnly || editing)
        return;
    openEditor(false, false);
}

void Ttolid::copyClick()
{
    if (editing)
        return;
    openEditor(false, true);
}

void Ttolid::productExit()
{
    // Empty and 0 both mean no product: the name goes, without a message. saveClick() relies on
    // that empty name to send product 0.
    const QString text = productCode.trimmed();
    if (text.isEmpty() || text == QLatin1String("0")) {
        productName.clear();
        return;
    }
    // Text that is not a number converts to 0, finds nothing and is refused like an unknown code.
    const QVariantList g = lookup(connection(), kGoodsLookup, text.toInt());
    if (g.isEmpty()) {
        tell(QStringLiteral("كالايي با اين كد وجود ندارد"), 1);
        productCode.clear();
        productName.clear();
        focused = QStringLiteral("productCode");
        return;
    }
    productName = g.value(0).toString();
}

void Ttolid::productPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = productCode.trimmed(), .callerCode = 11111});
    if (picked.chosen) {
        // A picked code takes the same path as a typed one, so the name is filled by the same
        // lookup.
        productCode = picked.code;
        productExit();
    }
}

void Ttolid::goodsLimitExit()
{
    // An unknown code is cleared before the search, so the list opens up instead of being limited
    // to a product that does not exist.
    const QString text = GoodsCode.trimmed();
    if (!text.isEmpty() && text != QLatin1String("0") && lookup(connection(), kGoodsLookup, text.toInt()).isEmpty()) {
        tell(QStringLiteral("کالايي با اين کد وجود ندارد"), 1);
        GoodsCode.clear();
    }
    search();
}

void Ttolid::nameMaterial(Material &m) const
{
    // Refreshes the names and units from the two codes; a code of 0 or one that finds nothing
    // leaves them empty, so old names never linger.
    const QVariantList g = lookup(connection(), kGoodsLookup, m.goods);
    m.name = g.value(0).toString();
    m.unit = g.value(1).toString();
    m.unit2 = g.value(2).toString();
    m.warehouseName = lookup(connection(), kWarehouseLookup, m.warehouse).value(0).toString();
}

void Ttolid::namePerson(Person &p) const { p.name = lookup(connection(), kPersonLookup, p.person).value(0).toString(); }

void Ttolid::refuseCell(const QString &grid, int index, const QString &message)
{
    // Changes no row. The setters return through it before storing their copy, so a refused cell
    // keeps its former value.
    tell(message, 1);
    focused = grid;
    focusedRow = index;
}

namespace {
// A typed code: 0 for an empty text or 0, nothing for a text that is no code.
std::optional<int> typedCode(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // Zero and a refusal must stay apart: an empty cell gives 0 and clears the code, "12" gives
    // 12, while "-3" gives nothing and is refused.
    const std::optional<int> code = numtext::parseInt32(text);
    if (!code || *code < 0)
        return std::nullopt;
    return code;
}
}

void Ttolid::setMaterial(int index, const QString &column, const QString &text)
{
    // An index equal to the size is allowed and stands for the row after the last; a value
    // accepted there appends a row.
    if (index < 0 || index > materials.size())
        return;
    // Works on a copy, so a refusal below neither alters the list nor appends a row.
    Material m = index < materials.size() ? materials.at(index) : Material{};
    const QString grid = QStringLiteral("materialsGrid");
    if (column == QLatin1String("goods")) {
        const std::optional<int> code = typedCode(text);
        if (!code || (*code > 0 && lookup(connection(), kGoodsLookup, *code).isEmpty()))
            return refuseCell(grid, index, QStringLiteral("كالايي با اين كد وجود ندارد"));
        m.goods = *code;
    } else if (column == QLatin1String("meg")) {
        // With joz 2.5, typing 4 sets an empty meg2 to 10. Typing 6 afterwards leaves the 10,
        // because meg2 is no longer 0 and may have been entered by hand.
        m.meg = number(text);
        // Two-unit editions: the second quantity follows from the goods' parts when it is empty.
        if (secondUnits() && m.goods > 0 && m.meg2 == 0)
            m.meg2 = m.meg * lookup(connection(), kGoodsLookup, m.goods).value(3).toDouble();
    } else if (column == QLatin1String("meg2")) {
        m.meg2 = number(text);
    } else if (column == QLatin1String("warehouse")) {
        const std::optional<int> code = typedCode(text);
        if (!code || (*code > 0 && lookup(connection(), kWarehouseLookup, *code).isEmpty()))
            return refuseCell(grid, index, QStringLiteral("انباري با اين كد وجود ندارد"));
        m.warehouse = *code;
    }
    // Runs after the cell is taken over, since a new goods or warehouse code brings other names
    // and units.
    nameMaterial(m);
    if (index == materials.size())
        materials.append(m);
    else
        materials[index] = m;
}

void Ttolid::setPerson(int index, const QString &column, const QString &text)
{
    // Follows the pattern of setMaterial(): the size itself is a valid index and appends, and a
    // refusal leaves the list alone.
    if (index < 0 || index > people.size())
        return;
    Person p = index < people.size() ? people.at(index) : Person{};
    if (column == QLatin1String("person")) {
        const std::optional<int> code = typedCode(text);
        if (!code || (*code > 0 && lookup(connection(), kPersonLookup, *code).isEmpty()))
            return refuseCell(QStringLiteral("personsGrid"), index, QStringLiteral("شخصي با اين کد وجود ندارد"));
        p.person = *code;
        namePerson(p);
    } else if (column == QLatin1String("price")) {
        // An amount that cannot be read becomes zero and raises no message.
        p.price = Money::parse(text.trimmed()).value_or(Money());
    } else if (column == QLatin1String("sharh")) {
        p.sharh = text;
    }
    if (index == people.size())
        people.append(p);
    else
        people[index] = p;
}

void Ttolid::pickMaterialGoods(int index, const QString &search)
{
    if (!editing || index < 0 || index > materials.size())
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .search = search, .callerCode = 11111});
    if (picked.chosen)
        setMaterial(index, QStringLiteral("goods"), picked.code);
    focused = QStringLiteral("materialsGrid");
    // Keeps the focus on an existing row. With 3 rows and index 3, a cancelled pick gives 2, an
    // accepted one has appended a row and gives 3; an empty list gives -1.
    focusedRow = std::min(index, int(materials.size()) - 1);
}

void Ttolid::pickMaterialWarehouse(int index)
{
    if (!editing || index < 0 || index > materials.size())
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Warehouse, .callerCode = 11111});
    if (picked.chosen)
        setMaterial(index, QStringLiteral("warehouse"), picked.code);
    focused = QStringLiteral("materialsGrid");
    focusedRow = std::min(index, int(materials.size()) - 1);
}

void Ttolid::pickPerson(int index, const QString &search)
{
    if (!editing || index < 0 || index > people.size())
        return;
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Person, .search = search, .callerCode = 11111, .options = {{QStringLiteral("test_show"), 11111}}});
    // The picked code passes through setPerson(), so it is looked up and named like a typed one.
    if (picked.chosen)
        setPerson(index, QStringLiteral("person"), picked.code);
    focused = QStringLiteral("personsGrid");
    focusedRow = std::min(index, int(people.size()) - 1);
}

void Ttolid::addMaterial()
{
    if (editing)
        materials.append(Material{});
}

void Ttolid::addPerson()
{
    if (editing)
        people.append(Person{});
}

void Ttolid::removeMaterial(int index)
{
    // The index is tested before the question, so nobody is asked about a row that is not there.
    // The row leaves only the editor's list; the stored formula changes at the save.
    if (editing && index >= 0 && index < materials.size() && ask(QStringLiteral("آيا سطر جاري حذف شود ؟"), 3, 2, 2) == 1)
        materials.removeAt(index);
}

void Ttolid::removePerson(int index)
{
    if (editing && index >= 0 && index < people.size() && ask(QStringLiteral("آيا سطر جاري حذف شود ؟"), 3, 2, 2) == 1)
        people.removeAt(index);
}

void Ttolid::saveClick()
{
    if (session().FiscalYearReadOnly || !editing)
        return;
    FormulaStore::Formula f;
    // Code 0 marks a formula to be created, for a new one and a copy alike; otherwise the label
    // holds the stored code.
    f.code = va ? 0 : codeLabel.toInt();
    // The flag stays false through the check and the question about another formula, and gets its
    // real value just before save().
    f.copy = false;
    f.product = productName.trimmed().isEmpty() ? 0 : productCode.trimmed().toInt();
    f.sharh = sharh;
    for (const Material &m : materials)
        f.materials << FormulaStore::MaterialLine{m.goods, m.meg, m.meg2, m.warehouse};
    for (const Person &p : people)
        f.persons << FormulaStore::PersonLine{p.person, p.price, p.sharh};
    // One refusal is handled at a time: its focus name is translated to a control of this form,
    // and its row counts from 1, so row 3 becomes index 2. The editor stays open with its
    // contents.
    if (const auto refusal = FormulaStore::check(connection(), f)) {
        tell(refusal->message, 0);
        static const QHash<QString, QString> focusOf = {{QStringLiteral("product"), QStringLiteral("productCode")},
                                                       {QStringLiteral("materials"), QStringLiteral("materialsGrid")},
                                                       {QStringLiteral("persons"), QStringLiteral("personsGrid")}};
        focused = focusOf.value(refusal->focus);
        focusedRow = refusal->row - 1;
        return;
    }
    // The question comes up only when the store finds another formula for the product, and any
    // answer but 1 returns to the product field.
    if (FormulaStore::anotherForProduct(connection(), f)
        && ask(QStringLiteral("براي اين کالا فرمول ديگري ثبت شده است . آيا مايل به ادامه مي باشيد ؟"), 3, 2, 2) != 1) {
        focused = QStringLiteral("productCode");
        return;
    }
    f.copy = is_copy;
    const FormulaStore::Outcome out = FormulaStore::save(connection(), f);
    // Both failing ways out leave editing on, so nothing typed is lost; a read-only result ends
    // without a message.
    if (out.readOnly)
        return;
    if (!out.ok) {
        tell(QStringLiteral("خطا در ثبت فرمول توليد. ") + out.error, 1);
        return;
    }
    codeLabel = QString::number(out.code);
    editing = false;
    // The list must be read again before moveTo() can find a newly created code. If the filters
    // hide it, the row chosen by search() stays current.
    search();
    moveTo(out.code);
    focused = QStringLiteral("grid");
}

void Ttolid::cancelClick()
{
    // Works in two steps: the first call leaves the editor and drops its changes without a
    // question, and a call outside the editor closes the form.
    if (editing) {
        editing = false;
        focused = QStringLiteral("grid");
        return;
    }
    closed = true;
}

void Ttolid::deleteClick()
{
    if (session().FiscalYearReadOnly || editing)
        return;
    const int formula = row >= 0 && row < rowCount() ? rows.data(rows.index(row, 0)).toInt() : 0;
    if (formula == 0) {
        tell(QStringLiteral("فرمول توليد ثبت نشده است"), 1);
        return;
    }
    if (ask(QStringLiteral("از حذف كردن فرمول توليد جاري مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    QString error;
    // A formula in use or a failed removal is told and the list stays as it is. Otherwise the list
    // is read again, and the clamp in search() puts the current row on the formula that moved up,
    // or on the new last one.
    switch (FormulaStore::remove(connection(), formula, &error)) {
    case FormulaStore::Removal::Used:
        tell(FormulaStore::kUsedText, 1);
        return;
    case FormulaStore::Removal::Failed:
        tell(QStringLiteral("خطا در حذف فرمول توليد. ") + error, 1);
        return;
    default:
        break;
    }
    search();
}

void Ttolid::selectClick()
{
    if (tolid_show == 1 || editing)
        return;
    if (row < 0 || row >= rowCount()) {
        tell(kNone, 1);
        return;
    }
    // The choice is left in code, and accepted tells it from cancelClick(), which sets closed
    // alone.
    code = rows.data(rows.index(row, 0)).toInt();
    accepted = closed = true;
}

bool Ttolid::secondUnits() const
{
    const int trade = session().SoftwareType;
    return trade == 1 || trade == 2;
}

bool Ttolid::shown(const QString &control) const
{
    if (control == QLatin1String("Editor"))
        return editing;
    // The editor takes the place of the current formula's lines.
    static const QStringList lists{QStringLiteral("Label_sharh"), QStringLiteral("linesCaption"), QStringLiteral("linesGrid"),
                                   QStringLiteral("personsCaption"), QStringLiteral("personsList")};
    if (lists.contains(control))
        return !editing;
    if (control == QLatin1String("GoodsCode") || control == QLatin1String("GoodsPick"))
        return GoodsLimit;
    // Controls not named above are visible; a new one that depends on the editor needs its own
    // case.
    return true;
}

bool Ttolid::enabled(const QString &control) const
{
    // These buttons need both the permission and a closed editor. The codes are permission numbers
    // passed to Permissions::allowed().
    static const QHash<QString, int> flags = {{QStringLiteral("btnNew"), 336}, {QStringLiteral("btnEdit"), 337},
                                              {QStringLiteral("btnDelete"), 338}};
    if (flags.contains(control))
        return !editing && Permissions::allowed(flags.value(control));
    if (control == QLatin1String("btnCopy") || control == QLatin1String("grid"))
        return !editing;
    if (control == QLatin1String("btnSelect"))
        return tolid_show != 1 && !editing;
    // The lock is worked out once, when openEditor() loads a stored formula; a new one or a copy
    // may always change its product.
    if (control == QLatin1String("productCode") || control == QLatin1String("productPick"))
        return editing && !productLocked_;
    if (control == QLatin1String("btnPreview") || control == QLatin1String("btnPrint"))
        return !editing;
    return true;
}

// ---- Prints ----

bool Ttolid::noFormula() const
{
    // Tells the message itself, so callers just stop on true.
    if (rowCount() > 0 && row >= 0)
        return false;
    tell(QStringLiteral("کاربر گرامي! فرمول توليدي ثبت نشده است"), 1);
    return true;
}

void Ttolid::previewClick()
{
    // The editor is tested first, so no message appears while it is open. The menu is only named
    // here, not opened.
    if (!editing && !noFormula())
        droppedMenu = QStringLiteral("previewMenu");
}

void Ttolid::printClick()
{
    if (!editing && !noFormula())
        droppedMenu = QStringLiteral("printMenu");
}

void Ttolid::designerClick()
{
    if (!noFormula())
        droppedMenu = QStringLiteral("designerMenu");
}

bool Ttolid::prepareReport(int type)
{
    // Each data row must have its values in the order of runprints::fields(type). An unknown type
    // returns false before report_ is touched.
    QVector<QVector<QVariant>> data;
    report::ListReport list = runprints::layout(type, session().SoftwareType == 1);
    if (type == runprints::kFormulaList) {
        for (int r = 0; r < rowCount(); ++r)
            data.append({rows.data(rows.index(r, 0)), rows.data(rows.index(r, 1)), rows.data(rows.index(r, 2)), rows.data(rows.index(r, 3)),
                         rows.data(rows.index(r, 4))});
        if (GoodsLimit && !GoodsCode.trimmed().isEmpty())
            list.title += QStringLiteral("  (") + lookup(connection(), kGoodsLookup, GoodsCode.trimmed().toInt()).value(0).toString()
                + QLatin1Char(')');
    } else if (type == runprints::kFormula) {
        // Reads the current row without a check, so callers ask noFormula() first, as
        // printFormula() and formulaDesigner() do.
        list.title += QStringLiteral("  ") + QString::number(rows.data(rows.index(row, 0)).toInt()) + QStringLiteral(" - ")
            + rows.data(rows.index(row, 2)).toString();
        // Materials and wages share seven columns: kind, code, name, quantity, unit, amount, and a
        // last one. Materials leave the amount empty and end with the warehouse name; wages leave
        // quantity and unit empty and end with the comment.
        for (int r = 0; r < lines.rowCount(); ++r)
            data.append({QStringLiteral("مواد"), lines.data(lines.index(r, 0)), lines.data(lines.index(r, 1)), lines.data(lines.index(r, 2)),
                         lines.data(lines.index(r, 3)), QVariant(), lines.data(lines.index(r, 7))});
        for (int r = 0; r < persons.rowCount(); ++r)
            data.append({QStringLiteral("دستمزد"), persons.data(persons.index(r, 0)), persons.data(persons.index(r, 1)), QVariant(), QVariant(),
                         SqlValues::moneyOrZero(persons.data(persons.index(r, 2))).toString(), persons.data(persons.index(r, 3))});
    } else {
        return false;
    }
    list.setRows(runprints::fields(type), data);
    // The report object is made once and refilled by later calls, so a pointer taken from it shows
    // the report prepared last.
    if (!report_)
        report_ = std::make_unique<report::Report>();
    list.buildInto(*report_);
    report_->templ().name = runprints::name(type);
    return true;
}

void Ttolid::printFormula(int type, bool preview)
{
    if (noFormula() || !prepareReport(type))
        return;
    runprints::throughChoice(*report_, type, !preview);
}

void Ttolid::formulaDesigner(int type)
{
    if (noFormula() || !prepareReport(type))
        return;
    TPrintTemplates templates;
    // The template form gets a plain pointer; report_ keeps the ownership, so this controller must
    // outlive its use there.
    templates.type = type, templates.shown = report_.get();
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

// Exports nothing itself: it answers whether the current formula has material lines to export and
// the editor is closed.
bool Ttolid::excel_btnClick() const { return !editing && lines.rowCount() > 0; }
