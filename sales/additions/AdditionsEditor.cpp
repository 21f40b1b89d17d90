/*
 * Runs the grids in which additions and levies are typed, with one controller class whose variants
 * differ by an AdditionsMember description. FormShow loads the member's table into rows of text
 * held in memory; key and column events check and change those rows, and post() writes one back.
 * close_BTNClick checks the whole grid, then posts it. editLine and editSalesLine wrap this for a
 * single document line: they set the base amount and line number before FormShow, open the editor,
 * take the sum of the costs and then stamp the new rows with the line.
 */
#include "sales/additions/AdditionsEditor.h"
#include "core/db/AccountServices.h"
#include "core/db/DataLookups.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Connections.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/ui/Lookups.h"
#include "sales/additions/AdditionRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

QPointer<TEzafat_FRM> Ezafat_FRM;
QPointer<TEzafat_FRM> EzafatKharid_FRM;
QPointer<TEzafat_FRM> AvarezKharid_FRM;
// Set by editLine for as long as its editor lives; a QPointer turns null by itself once the object
// is deleted.
QPointer<TEzafat_FRM> frm_avarez_satri_kharid;

namespace {

// These words are stored in hesabtype and compared as plain text, so a changed spelling would
// leave rows already saved with a kind that no branch recognises.
const QString kPersonWord = QStringLiteral("شخص");
const QString kIncomeWord = QStringLiteral("درآمد");
const QString kBankWord = QStringLiteral("بانک");
const QString kCofferWord = QStringLiteral("صندوق");
// This column is computed: cell() answers it from GetHesabTitle and not from the loaded row.
const QString kHesabTitle = QStringLiteral("hesabtitle");
// Subquery of the detail groups for cash boxes. Detail lookups put it in IN for a coffer row and
// in NOT IN for other rows, so one detail code may exist on both sides without being mixed up.
const QString kCashBoxGroup = QStringLiteral("SELECT code FROM taf WHERE como = 0 AND va = '7'");
// The two lists write the tax word with different forms of the letter ye, so a value from one does
// not compare equal to its twin in the other.
const QStringList kSalesTypes{QStringLiteral("ماليات"), QStringLiteral("عوارض")};
const QStringList kLineTypes{QStringLiteral("مالیات"), QStringLiteral("عوارض"), QStringLiteral("سایر")};

// The order is part of the contract: sales(), purchaseAdditions(), purchaseLevies() and
// lineLevies() take entries 0 to 3 by position, so a new member belongs at the end. A member
// without kinds has person rows throughout, see isPerson().
QList<AdditionsMember> makeMembers()
{
    const QStringList purchaseKinds{kCofferWord, kPersonWord, kBankWord};
    QList<AdditionsMember> m;
    // Without detailByCoffer the detail column depends on the user's Taf2Person alone. The hidden
    // id taf2x is not in the grid list, yet it is still written by post() when the row holds it.
    m.append({.className = QStringLiteral("TEzafat_FRM"), .caption = QStringLiteral("اضافات"),
              .table = QStringLiteral("tmp_tmpezafat"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "cotafx", "hesabtitle", "typ"},
              .kinds = {kIncomeWord, kPersonWord}, .detailCode = "cotafx", .detailId = "taf2x", .type = "typ",
              .typeWords = kSalesTypes});
    m.append({.className = QStringLiteral("TEzafatKharid_FRM"), .caption = QStringLiteral("اضافات"),
              .table = QStringLiteral("tmp_tmpezafat1"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "tafcode", "taf2", "hesabtitle"},
              .kinds = purchaseKinds, .detailCode = "tafcode", .detailId = "taf2", .detailByCoffer = true});
    // No kinds are given, so the row has no hesabtype and its hesabcode is read as a person's
    // code.
    m.append({.className = QStringLiteral("TAvarezKharid_FRM"), .caption = QStringLiteral("عوارض"),
              .table = QStringLiteral("tmp_tmpavarez"),
              .grid = {"id", "comment", "cost", "hesabcode", "tafcode", "taf2", "hesabtitle"},
              .detailCode = "tafcode", .detailId = "taf2", .personCaller = 11111});
    // perLine turns on the stricter cell checks: negative values are refused, the cost follows the
    // percent, and the cursor is sent back to a refused cell through Col_number.
    m.append({.className = QStringLiteral("Tfrm_avarez_satri_kharid"), .caption = QStringLiteral("اضافات سطری خرید"),
              .table = QStringLiteral("tmp_tmpavarez_satri_kharid"),
              .grid = {"id", "comment", "cost", "percent", "hesabcode", "tafcode", "taf2", "hesabtitle", "type"},
              .detailCode = "tafcode", .detailId = "taf2", .type = "type", .typeWords = kLineTypes,
              .percentColumn = true, .perLine = true, .detailByCoffer = true, .fiscalYearTest = true,
              .personCaller = 11111});
    // The default sets' editors (images made by the default sets' loading).
    m.append({.className = QStringLiteral("TDefaultEzafat_FRM"), .caption = QStringLiteral("اضافات پيش فرض"),
              .table = QStringLiteral("tmp_defaultezafat"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "tafcode", "taf2", "hesabtitle", "percent", "typ"},
              .kinds = {kIncomeWord, kPersonWord}, .detailCode = "tafcode", .detailId = "taf2", .type = "typ",
              .typeWords = kSalesTypes, .percentColumn = true, .defaultSet = true, .detailByCoffer = true,
              .fiscalYearTest = true, .clearDeclinedDescription = true, .personCaller = 203});
    m.append({.className = QStringLiteral("TDefaultEzafatKharid_FRM"), .caption = QStringLiteral("اضافات پيش فرض خريد"),
              .table = QStringLiteral("tmp_tmpezafatkharid"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "tafcode", "taf2", "hesabtitle", "percent"},
              .kinds = purchaseKinds, .detailCode = "tafcode", .detailId = "taf2", .percentColumn = true,
              .defaultSet = true, .detailByCoffer = true, .fiscalYearTest = true, .personCaller = 204});
    m.append({.className = QStringLiteral("TDefaultAvarezKharid_FRM"), .caption = QStringLiteral("عوارض پيش فرض خريد"),
              .table = QStringLiteral("tmp_tmpavarezkharid"),
              .grid = {"id", "comment", "cost", "hesabcode", "tafcode", "taf2", "hesabtitle", "percent"},
              .detailCode = "tafcode", .detailId = "taf2", .percentColumn = true, .defaultSet = true,
              .detailByCoffer = true, .fiscalYearTest = true, .personCaller = 205});
    // With detailColumn off and no detail code, a coffer is named here by hesabcode itself, looked
    // up in sandogh, where the other members use the detail code.
    m.append({.className = QStringLiteral("TDefaultEzafatKharid_Khodro"), .caption = QStringLiteral("اضافات پيش فرض خريد خودرو"),
              .table = QStringLiteral("tmp_tmpezafatkhodro_kh"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "hesabtitle", "percent"},
              .kinds = {kCofferWord, kPersonWord}, .percentColumn = true, .defaultSet = true, .detailColumn = false,
              .fiscalYearTest = true, .clearDeclinedDescription = true, .personCaller = 11111, .bothKindOfMessage = 0,
              .closeCaption = QStringLiteral("ذخيره و خروج ESC")});
    m.append({.className = QStringLiteral("TEzafat_Khodro_FRM"), .caption = QStringLiteral("اضافات پيش فرض خودرو"),
              .table = QStringLiteral("tmp_tmpezafatkhodro"),
              .grid = {"id", "comment", "cost", "hesabtype", "hesabcode", "hesabtitle", "percent"},
              .kinds = {kIncomeWord, kPersonWord}, .percentColumn = true, .defaultSet = true, .detailColumn = false,
              .personCaller = 11111, .bothKindOfMessage = 0, .closeCaption = QStringLiteral("ESC ذخيره و خروج ")});
    return m;
}

const QList<AdditionsMember> &members()
{
    // Built at first use and kept until the program ends, so the references and pointers handed
    // out by the accessors stay valid.
    static const QList<AdditionsMember> all = makeMembers();
    return all;
}

bool wholeColumn(const QString &c)
{
    // post() binds these as whole numbers. A column that is neither here nor an amount column goes
    // to the database as trimmed text, so a new integer column must be added to this list.
    static const QStringList whole{"id", "hesabcode", "cotafx", "taf2x", "tafcode", "taf2", "garanti", "garanticode",
                                   "id_radif", "is_def", "kind"};
    return whole.contains(c);
}
// load() and post() both pass these through Money, which keeps typed separators out of the
// database.
bool amountColumn(const QString &c) { return c == QLatin1String("cost") || c == QLatin1String("percent"); }

}

namespace AdditionsMembers {
const QList<AdditionsMember> &all() { return members(); }
const AdditionsMember &sales() { return members()[0]; }
const AdditionsMember &purchaseAdditions() { return members()[1]; }
const AdditionsMember &purchaseLevies() { return members()[2]; }
const AdditionsMember &lineLevies() { return members()[3]; }
// Gives null for an unknown class name, so the result must be tested before use.
const AdditionsMember *byClass(const QString &className)
{
    for (const AdditionsMember &m : members())
        if (m.className == className)
            return &m;
    return nullptr;
}
}

TEzafat_FRM::TEzafat_FRM(const AdditionsMember &member, QObject *parent) : TDocumentController(parent), member_(member)
{
    // The variants share one C++ class; the object name carries the member's class name to tell
    // them apart.
    setObjectName(member.className);
}

QSqlDatabase TEzafat_FRM::db() const { return connection(); }

QString TEzafat_FRM::tableName() const { return member_.table; }

// Callers select the constant 1, so the answer depends on a row being there and not on the value
// of some column.
bool TEzafat_FRM::exists(const QString &sql, const QVariantList &values) const
{
    QSqlDatabase d = db();
    return SqlRun::scalar(d, sql, values).isValid();
}

// Reads the stock descriptions (va = 'u') afresh. It runs again after a new one is added and after
// the classification picker closes, because the list is a copy held in memory.
void TEzafat_FRM::FillSharhList()
{
    sharhList.clear();
    QSqlDatabase d = db();
    QSqlQuery q(d);
    SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = 'u' ORDER BY code"));
    while (q.next())
        sharhList << q.value(0).toString();
}

// MabKol, id_Radif and the query must be set before this call: load() filters by the line number
// at once, and the checks compute from the base amount.
void TEzafat_FRM::FormShow()
{
    if (member_.className != QLatin1String("TEzafat_Khodro_FRM"))
        FillSharhList();
    // The detail column needs both the member and the user's settings. Set before the rows are
    // shown, as columns(), GetHesabTitle and the detail checks depend on it.
    detailShown_ = member_.detailColumn
                   && (CurrentUser.Taf2Person || (member_.detailByCoffer && CurrentUser.Taf2coffer));
    Col_number = 0;
    load();
    // An empty grid is marked by row -1; no first row is appended here.
    focusOn(rows_.isEmpty() ? -1 : 0, QStringLiteral("comment"));
}

// Replaces the rows in memory with those of the query, so changes not yet posted are lost.
void TEzafat_FRM::load()
{
    rows_.clear();
    QSqlDatabase d = db();
    QString sql = query_.isEmpty() ? QStringLiteral("select * from ") + tableName() : query_;
    QSqlQuery probe(d);
    // LIMIT 0 fetches the column names without reading a row; the table itself tells whether its
    // rows belong to document lines.
    const bool lined = SqlRun::exec(probe, QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" LIMIT 0"))
                       && probe.record().indexOf(QStringLiteral("id_radif")) >= 0;
    QVariantList values;
    if (lined && id_Radif > 0 && !sql.contains(QLatin1String("id_radif"), Qt::CaseInsensitive)) {
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") q WHERE id_radif = ?");
        values << id_Radif;
    }
    QSqlQuery q(d);
    // If the ordered form fails, for example because the query yields no id column, the rows are
    // read in whatever order the database gives.
    if (!SqlRun::exec(q, sql + QStringLiteral(" ORDER BY id"), values))
        SqlRun::exec(q, sql, values);
    const QSqlRecord r = q.record();
    // Names are kept in lower case because the row keys and the field names used in this class are
    // lower case. append() gives a new row the same set of keys.
    fields_.clear();
    for (int i = 0; i < r.count(); ++i)
        fields_ << r.fieldName(i).toLower();
    while (q.next()) {
        QHash<QString, QVariant> row;
        for (int i = 0; i < r.count(); ++i) {
            const QString c = r.fieldName(i).toLower();
            const QVariant v = q.value(i);
            // A null stays an invalid variant, which cell() shows as empty text and post() writes
            // back as NULL.
            if (v.isNull())
                row[c] = QVariant();
            else if (amountColumn(c))
                row[c] = SqlValues::moneyOrZero(v).toString();
            else
                row[c] = v.toString();
        }
        rows_.append(row);
    }
    emit rowsChanged();
}

// The visible columns in order. Enter navigation and Col_number work with indexes into this list,
// so they shift when the detail column is hidden.
QStringList TEzafat_FRM::columns() const
{
    QStringList out;
    for (const QString &c : member_.grid) {
        // The internal detail id is loaded and saved with the row but not offered for editing; the
        // checks fill it from the typed code.
        if (c == member_.detailId && member_.detailId == QLatin1String("taf2"))
            continue;   // hidden
        if (c == member_.detailCode && !detailShown_)
            continue;
        out << c;
    }
    return out;
}

QString TEzafat_FRM::columnTitle(const QString &f) const
{
    if (f == QLatin1String("id"))
        return QStringLiteral("رديف");
    if (f == QLatin1String("comment"))
        return QStringLiteral("شرح");
    // The F9 hint is shown where there is no percent column, since a percent is typed into the
    // amount cell there and F9 converts it.
    if (f == QLatin1String("cost"))
        return member_.percentColumn ? QStringLiteral("مبلغ") : QStringLiteral("مبلغ/F9درصد");
    if (f == QLatin1String("percent"))
        return QStringLiteral("درصد");
    if (f == QLatin1String("hesabtype"))
        return QStringLiteral("نوع حساب");
    if (f == QLatin1String("hesabcode"))
        return QStringLiteral("کد حساب");
    // The field name differs by member (cotafx or tafcode), so it is compared through the
    // description and not with a fixed word.
    if (f == member_.detailCode)
        return QStringLiteral("تفصيلي");
    if (f == kHesabTitle)
        return QStringLiteral("نام حساب");
    if (f == member_.type)
        return QStringLiteral("نوع");
    return f;
}

// A row outside the grid gives empty text, so callers may ask without a range check. The account
// title costs database lookups at each call.
QString TEzafat_FRM::cell(int row, const QString &field) const
{
    if (row < 0 || row >= rows_.size())
        return QString();
    if (field == kHesabTitle)
        return GetHesabTitle(row);
    return rows_[row].value(field).toString();
}

// Changes memory only; the table follows at the next post(). Empty text becomes a null, so
// clearing a cell clears the column too.
void TEzafat_FRM::setCell(int row, const QString &field, const QString &text)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row][field] = text.isEmpty() ? QVariant() : QVariant(text);
}

// Members without kinds have no hesabtype to look at, and their rows count as persons.
bool TEzafat_FRM::isPerson(int row) const
{
    return member_.kinds.isEmpty() || cell(row, QStringLiteral("hesabtype")) == kPersonWord;
}

// Records the wanted cell without signalling. CheckRows also reads it to find the cell that is
// still being edited.
void TEzafat_FRM::focusOn(int row, const QString &field)
{
    focusRow = row;
    focusField = field;
}

// Adds the row in memory without an id; the first post() inserts it. Returns the index of the new
// row, which Enter uses to move there.
int TEzafat_FRM::append()
{
    QHash<QString, QVariant> row;
    for (const QString &f : fields_)
        row[f] = QVariant();
    if (!member_.kinds.isEmpty())
        row[QStringLiteral("hesabtype")] = kPersonWord;
    if (member_.perLine && !member_.type.isEmpty())
        row[member_.type] = QVariant();
    rows_.append(row);
    focusOn(int(rows_.size()) - 1, QStringLiteral("comment"));
    emit rowsChanged();
    return int(rows_.size()) - 1;
}

// Inserts or updates one row, depending on whether it has an id. False means a bad row index or a
// failed statement.
bool TEzafat_FRM::post(int row)
{
    if (row < 0 || row >= rows_.size())
        return false;
    // The table's own columns decide what is written, so keys that only the query or the grid
    // knows are passed over.
    QSqlDatabase d = db();
    QSqlQuery probe(d);
    if (!SqlRun::exec(probe, QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" LIMIT 0")))
        return false;
    const QSqlRecord r = probe.record();
    QStringList cols;
    QVariantList values;
    QHash<QString, QVariant> &v = rows_[row];
    if (!member_.kinds.isEmpty() && v.value(QStringLiteral("hesabtype")).isNull())
        v[QStringLiteral("hesabtype")] = kPersonWord;
    for (int i = 0; i < r.count(); ++i) {
        const QString c = r.fieldName(i).toLower();
        // The id is left to the identity column. A column the row does not hold is skipped as
        // well, so an update leaves its stored value alone.
        if (c == QLatin1String("id") || !v.contains(c))
            continue;
        const QString text = v.value(c).toString().trimmed();
        cols << c;
        // Blank text is written as NULL, also for numbers. Otherwise "1,200" in cost is bound as
        // an amount, and in a whole-number column as 1200.
        if (text.isEmpty())
            values << QVariant();
        else if (amountColumn(c))
            values << SqlValues::bind(AdditionRules::amount(text));
        else if (wholeColumn(c))
            values << AdditionRules::amount(text).whole();
        else
            values << text;
    }
    const QString id = v.value(QStringLiteral("id")).toString();
    if (!id.isEmpty()) {
        if (cols.isEmpty())
            return true;
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        // Added last because the id's placeholder comes after those of the SET list.
        values << id.toInt();
        return SqlRun::exec(d, QStringLiteral("UPDATE ") + tableName() + QStringLiteral(" SET ") + sets.join(", ")
                                   + QStringLiteral(" WHERE id = ?"),
                            values);
    }
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // An INSERT with an empty column list is not valid SQL, hence DEFAULT VALUES for a row with
    // nothing to write. RETURNING hands back the generated id in the same statement.
    const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO ") + tableName() + QStringLiteral(" DEFAULT VALUES RETURNING id")
                                       : QStringLiteral("INSERT INTO ") + tableName() + QStringLiteral(" (") + cols.join(", ")
                                             + QStringLiteral(") VALUES (") + marks.join(", ") + QStringLiteral(") RETURNING id");
    const QVariant newId = SqlRun::scalar(d, sql, values);
    if (!newId.isValid())
        return false;
    // With the id kept in the row, the next post() updates it; without this, each further post
    // would insert a duplicate.
    v[QStringLiteral("id")] = newId.toString();
    return true;
}

// Deletes the row from the table and the grid. A row never posted has no id and is taken out of
// memory only.
void TEzafat_FRM::BitBtn1Click(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString id = cell(row, QStringLiteral("id"));
    QSqlDatabase d = db();
    if (!id.isEmpty())
        SqlRun::exec(d, QStringLiteral("DELETE FROM ") + tableName() + QStringLiteral(" WHERE id = ?"), {id.toInt()});
    rows_.removeAt(row);
    // After a delete the identity goes back to the largest remaining number.
    const QVariant top = SqlRun::scalar(d, QStringLiteral("SELECT COALESCE(max(id), 0) FROM ") + tableName());
    // Gives null when id has no sequence of its own; the reset is then skipped.
    const QVariant seq = SqlRun::scalar(d, QStringLiteral("SELECT pg_get_serial_sequence(?, 'id')"), {tableName()});
    // The third argument tells whether the value counts as used. With 5 as the largest id the next
    // is 6; with an empty table, setval(1, false) makes the next id 1, since a sequence cannot be
    // set to 0 by default.
    if (seq.isValid() && !seq.toString().isEmpty())
        SqlRun::exec(d, QStringLiteral("SELECT setval(?::regclass, greatest(?::bigint, 1), ?::bigint > 0)"),
                     {seq.toString(), top.toLongLong(), top.toLongLong()});
    // The cursor stays at the same index, now the following row, or moves to the new last row when
    // the last one was deleted.
    focusOn(rows_.isEmpty() ? -1 : qMin(row, int(rows_.size()) - 1), focusField);
    emit rowsChanged();
}

// The same code can exist for a person's detail and for a cash box, so the row's kind picks the
// side to search. Code 0 or a member without a detail code gives no name.
QString TEzafat_FRM::detailName(int row) const
{
    const int code = cell(row, member_.detailCode).toInt();
    if (code == 0 || member_.detailCode.isEmpty())
        return QString();
    QSqlDatabase d = db();
    const bool coffer = cell(row, QStringLiteral("hesabtype")) == kCofferWord;
    return SqlRun::scalar(d, QStringLiteral("SELECT sharh FROM taf2 WHERE cotaf2 = ? AND COALESCE(codtaf, 0) ")
                                 + (coffer ? QStringLiteral("IN (") : QStringLiteral("NOT IN (")) + kCashBoxGroup
                                 + QStringLiteral(") LIMIT 1"),
                          {code})
        .toString();
}

// Builds the title from the row's kind and codes each time, so it follows edits that are not
// posted yet. A code that is not found gives an empty name.
QString TEzafat_FRM::GetHesabTitle(int row) const
{
    const QString code = cell(row, QStringLiteral("hesabcode"));
    const QString kind = cell(row, QStringLiteral("hesabtype"));
    QSqlDatabase d = db();
    QString title;
    // A coffer row normally holds 0 in hesabcode and names its cash box by the detail code; the
    // vehicle purchase defaults hold the coffer's own code there instead.
    if (kind == kCofferWord) {
        if (member_.className == QLatin1String("TDefaultEzafatKharid_Khodro"))
            return SqlRun::scalar(d, QStringLiteral("SELECT sharh FROM sandogh WHERE cod = ?"), {code.toInt()}).toString();
        return detailName(row);
    }
    if (code.isEmpty())
        return QString();
    // COALESCE matters here: joining a null fname would make the whole name null.
    if (isPerson(row))
        title = SqlRun::scalar(d, QStringLiteral("SELECT name || ' ' || COALESCE(fname, '') FROM name_mo WHERE code = ?"),
                               {code.toInt()})
                    .toString();
    else if (kind == kBankWord)
        title = SqlRun::scalar(d, QStringLiteral("SELECT name FROM bank WHERE code = ? AND code > 0"), {code.toInt()}).toString();
    else
        title = SqlRun::scalar(d, QStringLiteral("SELECT sharh FROM l_dar WHERE code = ?"), {code.toInt()}).toString();
    // A person's detail is joined to the name, with " - " in the sales additions and "_" in the
    // other members.
    if (detailShown_ && isPerson(row)) {
        const QString detail = detailName(row);
        if (!detail.isEmpty())
            title += (member_.className == QLatin1String("TEzafat_FRM") ? QStringLiteral(" - ") : QStringLiteral("_")) + detail;
    }
    return title;
}

// In the purchase additions a coffer row's account code is fixed at 0 by ColExit, so typing there
// is blocked.
bool TEzafat_FRM::cellReadOnly(int row, const QString &field) const
{
    return member_.className == QLatin1String("TEzafatKharid_FRM") && field == QLatin1String("hesabcode")
           && cell(row, QStringLiteral("hesabtype")) == kCofferWord;
}

void TEzafat_FRM::pickForRow(int row, const QString &search)
{
    if (row < 0 || row >= rowCount())
        return;
    // The same number must be used to register, deliver and remove, as it is the key that ties the
    // picker's answer to the callback.
    const int caller = 202;
    Pickers::registerTarget(caller,
                            {.onRow =
                                 [this, row](const PickedRow &p) {
                                     // The row range is tested again because the grid may have
                                     // changed while the picker was open. Going through ColExit
                                     // gives a picked code the same checks as a typed one.
                                     if (p.chosen && p.code.toInt() > 0 && row < rowCount()) {
                                         setCell(row, QStringLiteral("hesabcode"), p.code);
                                         ColExit(row, QStringLiteral("hesabcode"));
                                     }
                                 }},
                            this);
    // Delivery runs the callback registered above, so it has to come after registering and before
    // removing. The callback holds this row's index and must not stay registered for a later pick.
    Pickers::deliver(caller, Pickers::choose({.kind = PickKind::Person, .search = search, .callerCode = caller}));
    Pickers::removeTarget(caller);
}

// Returns true when the character may go into the cell. It relies on FormKeyDown having run first
// for the same key, which sets k.
bool TEzafat_FRM::FormKeyPress(int row, const QString &field, QChar c)
{
    if (field == QLatin1String("hesabtype") || cellReadOnly(row, field))
        return false;
    if (field == QLatin1String("hesabcode")) {
        // Codes that are not persons' take digits and backspace (character 8) only.
        if (!isPerson(row))
            return c.isDigit() || c == QChar(8);
        // In a person's code cell, any other character starts a search: the picker opens with it
        // as the search text, and the character itself is kept out of the cell. With k false the
        // key was already handled in FormKeyDown.
        if (k && !c.isDigit() && c != QLatin1Char('+') && c != QChar(8)) {
            if (member_.className == QLatin1String("TAvarezKharid_FRM"))
                pickForRow(row, QString(c));
            else
                pick(row, field, QString(c));
            return false;
        }
        // Plus opens the picker from FormKeyDown and must not end up in the code as well.
        return c != QLatin1Char('+');
    }
    if (field == member_.detailCode) {
        // Only persons and coffers have a detail code, so an income or bank row accepts nothing
        // here.
        if (!member_.kinds.isEmpty() && !isPerson(row) && cell(row, "hesabtype") != kCofferWord)
            return false;
        if (member_.perLine || member_.defaultSet)
            return c.isDigit() || c == QChar(8);
        return c != QLatin1Char('+');
    }
    return true;
}

// Returns true when the key was used up here. False leaves it to normal input, with k telling
// FormKeyPress that it may act on the character.
bool TEzafat_FRM::FormKeyDown(int key, int row, const QString &field)
{
    k = false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QStringList cols = columns();
        const qsizetype i = cols.indexOf(field);
        // The purchase levies look the person up on Enter in the code cell.
        if (member_.className == QLatin1String("TAvarezKharid_FRM") && field == QLatin1String("hesabcode")
            && !cell(row, field).trimmed().isEmpty()
            && !exists(QStringLiteral("SELECT 1 FROM name_mo WHERE code = ?"), {cell(row, field).trimmed().toInt()})) {
            // The unknown code is cleared and the cursor stays, so Enter cannot move on past a
            // person who does not exist.
            FarsiShowMessage(QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
            setCell(row, field, QString());
            focusOn(row, field);
            return true;
        }
        if (i >= 0 && i + 1 < cols.size()) {
            focusOn(row, cols[i + 1]);
        } else {
            // After the last column Enter goes to the next row and appends one when there is none.
            // Column 1 is the description, the first cell to fill, since column 0 is the row's id.
            const int next = row + 1 < rowCount() ? row + 1 : append();
            focusOn(next, cols.value(1));
        }
        return true;
    }
    case Qt::Key_Escape:
        close_BTNClick();
        return true;
    case Qt::Key_Delete:
        // The purchase levies ask first; the others delete at once.
        if (member_.className == QLatin1String("TAvarezKharid_FRM")
            && FarsiMessageDlg(QStringLiteral("کاربر گرامي آيا از حذف  اطمينان داريد ؟"), 0, 2, 2) == 2)
            return true;
        BitBtn1Click(row);
        return true;
    // F5 deletes without a question in every member, the purchase levies included.
    case Qt::Key_F5:
        BitBtn1Click(row);
        return true;
    case Qt::Key_Plus:
        pick(row, field);
        return true;
    case Qt::Key_F9:
        F9(row, field);
        return true;
    default:
        k = true;
        return false;
    }
}

void TEzafat_FRM::ColEnter(int row, const QString &field)
{
    // Sends the cursor back to the cell a check has just refused, once, then forgets it. Index 0
    // can mean "nothing pending" because column 0 is the id, which no check refuses.
    if (member_.perLine && Col_number > 0) {
        focusOn(row, columns().value(Col_number));
        Col_number = 0;
        return;
    }
    // An income or bank row cannot carry a detail, so one left over from an earlier kind is
    // dropped, code and id together. This changes memory; the table follows with the next post.
    if (row >= 0 && row < rowCount() && !member_.kinds.isEmpty() && !isPerson(row)
        && cell(row, "hesabtype") != kCofferWord && !member_.detailCode.isEmpty()
        && cell(row, member_.detailCode).toInt() > 0) {
        setCell(row, member_.detailCode, QString());
        setCell(row, member_.detailId, QString());
    }
    focusOn(row, field);
}

bool TEzafat_FRM::checkDescriptionCell(int row)
{
    const QString text = cell(row, QStringLiteral("comment"));
    // Empty text and a description already in the stock list need no question.
    if (text.isEmpty() || exists(QStringLiteral("SELECT 1 FROM tabaghehbandi WHERE sharh = ? AND va = 'u'"), {text}))
        return true;
    if (FarsiMessageDlg(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2, 1) == 1) {
        QSqlDatabase d = db();
        SqlRun::exec(d, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES ('u', ?)"), {text});
        FillSharhList();
        Error = true;
    } else if (member_.clearDeclinedDescription) {
        // After a "no" the text stays in the row as free text, except in members that ask for it
        // to be cleared.
        setCell(row, QStringLiteral("comment"), QString());
    }
    return true;
}

// Cleans up the typed amount. Text that is not a number becomes 0; what happens next depends on
// the member.
bool TEzafat_FRM::checkAmountCell(int row)
{
    const QString text = cell(row, QStringLiteral("cost"));
    const auto value = Money::parse(TAmounts::ada2(text));
    if (!value) {
        setCell(row, QStringLiteral("cost"), QStringLiteral("0"));
        return true;
    }
    if (member_.perLine) {
        // The refusal resets the cost to 0 and leaves the column in Col_number, because the grid's
        // next ColEnter would otherwise move the cursor away.
        if (value->isNegative()) {
            FarsiShowMessage(QStringLiteral("مبلغ نمی تواند منفی باشد"), 1);
            setCell(row, QStringLiteral("cost"), QStringLiteral("0"));
            Col_number = int(columns().indexOf(QStringLiteral("cost")));
            focusOn(row, QStringLiteral("cost"));
            return false;
        }
        return true;
    }
    // Default sets keep the amount as typed, with its decimals, and wait for a later post.
    if (member_.defaultSet)
        return true;
    // Invoice-level amounts are whole, with halves to even: 2.5 becomes 2 and 3.5 becomes 4. The
    // row is saved at once, so the table matches what is shown.
    setCell(row, QStringLiteral("cost"), value->roundHalfEven(0).toString());
    post(row);
    return true;
}

bool TEzafat_FRM::checkPercentCell(int row)
{
    const auto p = Money::parse(TAmounts::ada2(cell(row, QStringLiteral("percent"))));
    if (!p) {
        setCell(row, QStringLiteral("percent"), QStringLiteral("0"));
        return true;
    }
    // Outside the line levies the percent is only kept, and no cost is worked out from it here.
    if (!member_.perLine)
        return true;
    if (p->isNegative()) {
        FarsiShowMessage(QStringLiteral("درصد نمی تواند منفی باشد "), 1);
        setCell(row, QStringLiteral("percent"), QStringLiteral("0"));
        Col_number = int(columns().indexOf(QStringLiteral("percent")));
        focusOn(row, QStringLiteral("percent"));
        return false;
    }
    // The cost follows the percent: 9 on a base of 1,050 gives 94.5. A base of zero or less gives
    // 0, while a percent of 0 leaves a typed cost untouched.
    if (*p > Money()) {
        const Money cost = MabKol > Money()
                               ? MabKol.percent(*p, Money::Rounding::HalfEven, 4).value_or(Money())
                               : Money();
        setCell(row, QStringLiteral("cost"), cost.toString());
    }
    return true;
}

// Checks the code in the table that belongs to the row's kind. A refusal sets Error, which
// CheckRows tests after calling ColExit.
bool TEzafat_FRM::checkAccountCell(int row)
{
    const QString code = cell(row, QStringLiteral("hesabcode"));
    const QString kind = cell(row, QStringLiteral("hesabtype"));
    // Shared way out for a bad code: tell the user, clear the cell and return to it. The message
    // may be empty when the lookup has already shown its own.
    const auto refuse = [&](const QString &message) {
        if (!message.isEmpty())
            FarsiShowMessage(message, 1);
        Error = true;
        setCell(row, QStringLiteral("hesabcode"), QString());
        if (member_.perLine)
            Col_number = int(columns().indexOf(QStringLiteral("hesabcode")));
        focusOn(row, QStringLiteral("hesabcode"));
        return false;
    };
    // Text that is not a number counts as code 0, which the lookups then have to find or refuse.
    const int n = int(AdditionRules::amount(code).whole());
    if (isPerson(row)) {
        if (member_.className == QLatin1String("TEzafat_FRM")) {
            // Within the user's permitted person groups; the lookup tells when there is none.
            QString name;
            TdataLookups::SERACH_NAME(code, false, name);
            return name.isEmpty() ? refuse(QString()) : true;
        }
        if (!exists(QStringLiteral("SELECT 1 FROM name_mo WHERE code = ?"), {n}))
            return refuse(QStringLiteral("شخصي با اين کد وجود ندارد"));
        return true;
    }
    if (kind == kIncomeWord) {
        // The vehicle additions accept an income code without looking it up.
        if (member_.className == QLatin1String("TEzafat_Khodro_FRM"))
            return true;
        if (!exists(QStringLiteral("SELECT 1 FROM l_dar WHERE code = ?"), {n}))
            return refuse(QStringLiteral("درآمدي با اين کد وجود ندارد"));
        return true;
    }
    if (kind == kBankWord) {
        if (n <= 0 || !exists(QStringLiteral("SELECT 1 FROM bank WHERE code = ?"), {n}))
            return refuse(QStringLiteral("بانکی با اين کد وجود ندارد"));
        return true;
    }
    // Other members' coffer rows pass unchecked here, as their cash box is checked through the
    // detail code.
    if (kind == kCofferWord && member_.className == QLatin1String("TDefaultEzafatKharid_Khodro")) {
        if (!exists(QStringLiteral("SELECT 1 FROM sandogh WHERE cod = ?"), {n}))
            return refuse(QStringLiteral("صندوقي با اين کد وجود ندارد"));
    }
    return true;
}

// Checks a person's detail code and keeps the internal id in step with it. With postRow the result
// is saved at once. False means the code was not accepted.
bool TEzafat_FRM::CheckTaf2X(int row, bool postRow)
{
    // There is nothing to check for other kinds, a hidden detail column or a code below 1.
    if (!isPerson(row) || !detailShown_ || cell(row, member_.detailCode).toInt() < 1)
        return true;
    QString code = cell(row, member_.detailCode), name;
    int id = 0;
    const bool found = CheckDetail2Code(code, cell(row, QStringLiteral("hesabcode")), id, name, {.needsRight = true, .gridCell = true});
    if (found && id > 0) {
        taf = name;
        setCell(row, member_.detailId, QString::number(id));
        if (postRow)
            post(row);
        return true;
    }
    if (!found) {
        // The id is cleared so that it cannot keep pointing at the earlier detail, while the typed
        // code stays visible for correction.
        setCell(row, member_.detailId, QString());
        if (postRow)
            post(row);
        focusOn(row, member_.detailCode);
        return false;
    }
    return true;
}

// The sales additions use the shared detail check; the other members look the code up here, on the
// cash box side for a coffer row and on the other side for a person.
bool TEzafat_FRM::checkDetailCell(int row)
{
    if (member_.className == QLatin1String("TEzafat_FRM"))
        return CheckTaf2X(row, true);
    const int code = cell(row, member_.detailCode).toInt();
    const bool coffer = cell(row, QStringLiteral("hesabtype")) == kCofferWord;
    QString sql = QStringLiteral("SELECT t.codetaf2 FROM taf2 t WHERE t.cotaf2 = ? AND COALESCE(t.codtaf, 0) ")
                  + (coffer ? QStringLiteral("IN (") : QStringLiteral("NOT IN (")) + kCashBoxGroup + QStringLiteral(")");
    QVariantList values{code};
    // Without the Taf2float setting a detail must belong to the person's own group: if name_mo
    // gives group 4, a code found only in group 5 is refused.
    if (!coffer && !CurrentUser.Taf2float) {
        sql += QStringLiteral(" AND COALESCE(t.codtaf, 0) = (SELECT COALESCE(codetaf, 0) FROM name_mo WHERE code = ?)");
        values << cell(row, QStringLiteral("hesabcode")).toInt();
    }
    QSqlDatabase d = db();
    const QVariant id = SqlRun::scalar(d, sql + QStringLiteral(" LIMIT 1"), values);
    // The id is what ties the row to the detail, so it is stored and posted together with the
    // code. Error is cleared as a sign that the earlier refusal is settled.
    if (id.isValid()) {
        setCell(row, member_.detailId, id.toString());
        post(row);
        Error = false;
        return true;
    }
    FarsiShowMessage(coffer ? QStringLiteral("کاربر گرامي کد صندوق موردنظر وجود ندارد")
                            : QStringLiteral("کاربر گرامي کد تفصيلي موردنظر وجود ندارد"),
                     1);
    Error = true;
    setCell(row, member_.detailCode, QString());
    if (member_.perLine)
        Col_number = int(columns().indexOf(member_.detailCode));
    focusOn(row, member_.detailCode);
    return false;
}

// Sends the cell being left to its check; refusals come back through Error, focusOn and
// Col_number, not through a result. Choosing coffer sets the account code to 0 where the cash box
// is named by the detail code, and choosing income in the sales defaults sets the detail code to
// 0.
void TEzafat_FRM::ColExit(int row, const QString &field)
{
    // An empty cell is no error here, so the user can pass through it; CheckRows asks for the
    // required ones.
    if (row < 0 || row >= rowCount() || cell(row, field).isEmpty())
        return;
    if (field == QLatin1String("comment"))
        checkDescriptionCell(row);
    else if (field == QLatin1String("cost"))
        checkAmountCell(row);
    else if (field == QLatin1String("percent"))
        checkPercentCell(row);
    else if (field == QLatin1String("hesabcode"))
        checkAccountCell(row);
    else if (field == member_.detailCode && detailShown_)
        checkDetailCell(row);
    else if (field == QLatin1String("hesabtype") && cell(row, field) == kCofferWord && !member_.defaultSet)
        setCell(row, QStringLiteral("hesabcode"), QStringLiteral("0"));
    else if (field == QLatin1String("hesabtype") && cell(row, field) == kCofferWord && member_.defaultSet
             && member_.className == QLatin1String("TDefaultEzafatKharid_FRM"))
        setCell(row, QStringLiteral("hesabcode"), QStringLiteral("0"));
    else if (field == QLatin1String("hesabtype") && cell(row, field) == kIncomeWord
             && member_.className == QLatin1String("TDefaultEzafat_FRM"))
        setCell(row, member_.detailCode, QStringLiteral("0"));
}

// Turns a percent into an amount of the base MabKol. The row is saved first, whether or not there
// is anything to compute.
void TEzafat_FRM::F9(int row, const QString &field)
{
    if (row < 0 || row >= rowCount())
        return;
    post(row);
    // Without a base there is nothing to take a percent of, and default sets store the percent
    // itself for later use.
    if (MabKol.isZero() || member_.defaultSet)
        return;
    // Line levies have their own percent column, so the percent stays there and the result goes
    // into cost.
    if (member_.perLine) {
        if (field != QLatin1String("percent"))
            return;
        const Money p = AdditionRules::amount(cell(row, field));
        setCell(row, QStringLiteral("cost"), MabKol.percent(p, Money::Rounding::HalfEven, 4).value_or(Money()).toString());
        post(row);
        return;
    }
    if (field != QLatin1String("cost") || cell(row, field).isEmpty())
        return;
    // The number in the amount cell is read as a percent and replaced by the result: 5 on a base
    // of 2,000 becomes 100. Pressing F9 again would take 100 as the percent.
    const Money p = AdditionRules::amount(cell(row, field));
    setCell(row, QStringLiteral("cost"), MabKol.percent(p, Money::Rounding::HalfEven, 4).value_or(Money()).toString());
    // A row of a line keeps its percent; an invoice-level row keeps none.
    if (id_Radif >= 1 && rows_[row].contains(QStringLiteral("percent")))
        setCell(row, QStringLiteral("percent"), p.toString());
    // The post at the top stored the number as typed; this one replaces it with the computed
    // amount.
    post(row);
}

// Changes the kind and keeps the account code if it also exists under the new kind: person 12
// switched to bank keeps 12 when there is a bank 12, otherwise the code is emptied. Switching to
// coffer makes it 0.
void TEzafat_FRM::kindChanged(int row, const QString &kind)
{
    if (row < 0 || row >= rowCount())
        return;
    // Read before the new kind is written, as the comparison below needs the earlier one.
    const QString old = cell(row, QStringLiteral("hesabtype"));
    setCell(row, QStringLiteral("hesabtype"), kind);
    const int code = cell(row, QStringLiteral("hesabcode")).toInt();
    if (kind == old || cell(row, QStringLiteral("hesabcode")).isEmpty())
        return;
    const QString table = kind == kPersonWord ? QStringLiteral("name_mo") : kind == kBankWord ? QStringLiteral("bank")
                                                                        : QStringLiteral("l_dar");
    if (kind == kCofferWord || !exists(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE code = ?"), {code}))
        setCell(row, QStringLiteral("hesabcode"), kind == kCofferWord ? QStringLiteral("0") : QString());
}

// Opens the picker that suits the cell. A cancelled picker leaves the cell as it was. The row is
// posted here only for a detail; the other choices stay in memory until a later post.
void TEzafat_FRM::pick(int row, const QString &field, const QString &search)
{
    if (row < 0 || row >= rowCount())
        return;
    if (field == QLatin1String("comment")) {
        PickRequest r{.kind = PickKind::Classification, .search = cell(row, field)};
        r.options[QStringLiteral("tab")] = 24;
        r.options[QStringLiteral("caption")] = QStringLiteral("طبقه بندي شرح اضافات فاکتور فروش ");
        const PickedRow p = Pickers::choose(r);
        // The classifications may have been changed inside the picker, so the list is read again
        // even when nothing was chosen.
        FillSharhList();
        if (p.chosen)
            setCell(row, field, p.name);
        return;
    }
    if (field == QLatin1String("hesabcode")) {
        const QString kind = cell(row, QStringLiteral("hesabtype"));
        // The coffer's code is the fixed 0 here, so there is nothing to choose.
        if (kind == kCofferWord && !member_.defaultSet)
            return;
        const int pk = isPerson(row) ? PickKind::Person : kind == kBankWord ? PickKind::Bank : PickKind::Income;
        const PickedRow p = Pickers::choose({.kind = pk, .search = search,
                                             .callerCode = pk == PickKind::Person ? member_.personCaller : 11111});
        if (p.chosen && p.code.toInt() > 0)
            setCell(row, field, p.code);
        return;
    }
    // Code and internal id come from the same choice and are stored together, so no second check
    // is made.
    if (field == member_.detailCode && isPerson(row)) {
        QString name, code;
        int id = 0;
        TDetail2Pickers::Taf2FormShow(cell(row, QStringLiteral("hesabcode")), cell(row, field), name, id, QStringLiteral(" - "),
                             true, search, code);
        if (id > 0) {
            setCell(row, member_.detailId, QString::number(id));
            setCell(row, field, code);
            post(row);
        }
    }
}

// Checks the rows from the top and stops at the first failure, with the cursor set on the cell at
// fault. Error is reset first because it may still be set from an earlier cell check.
bool TEzafat_FRM::CheckRows()
{
    Error = false;
    const auto fail = [this](int row, const QString &field, const QString &message, int kind) {
        if (!message.isEmpty())
            FarsiShowMessage(message, kind);
        focusOn(row, field);
        return false;
    };
    const bool sales = member_.className == QLatin1String("TEzafat_FRM");
    for (int row = 0; row < rowCount(); ++row) {
        const QString comment = cell(row, QStringLiteral("comment"));
        const QString cost = cell(row, QStringLiteral("cost"));
        const QString percent = cell(row, QStringLiteral("percent"));
        const QString code = cell(row, QStringLiteral("hesabcode"));
        // A description of blanks alone counts as missing in the sales additions but passes in the
        // other members.
        if ((sales ? comment.trimmed() : comment).isEmpty())
            return fail(row, QStringLiteral("comment"), QStringLiteral("لطفا شرح را وارد نماييد"), 0);
        // Where there is a percent column, either value is enough, because the amount can be
        // worked out from the percent.
        if (member_.percentColumn ? cost.isEmpty() && percent.isEmpty() : cost.isEmpty())
            return fail(row, QStringLiteral("cost"), QStringLiteral("لطفا مبلغ را وارد نماييد"), 0);
        // The vehicle additions need the amount itself, so the percent alone, accepted just above,
        // is not enough for them.
        if (member_.className == QLatin1String("TEzafat_Khodro_FRM") && cost.isEmpty())
            return fail(row, QStringLiteral("cost"), QStringLiteral("لطفا مبلغ را وارد نماييد"), 0);
        const bool bothSet = AdditionRules::amount(cost) > Money() && AdditionRules::amount(percent) > Money();
        // A default row stands for either a fixed amount or a percent; with both above zero it
        // would be unclear which one applies.
        if (member_.defaultSet && bothSet)
            return fail(row, QStringLiteral("cost"), QStringLiteral("شما نمي توانيد هم مبلغ و هم درصد را مقداردهي کنيد"),
                        member_.bothKindOfMessage);
        if (!member_.kinds.isEmpty() && cell(row, QStringLiteral("hesabtype")).isEmpty())
            return fail(row, QStringLiteral("hesabtype"), QStringLiteral("لطفا نوع حساب را وارد نماييد"), 0);
        // 0 is the proper code of a coffer row, so it counts as missing only for a person.
        const bool codeMissing = code.isEmpty() || (code == QLatin1String("0") && isPerson(row));
        // The sales additions insist on a code for persons only; the other members want one for
        // each kind except coffer.
        if (sales ? isPerson(row) && codeMissing : cell(row, QStringLiteral("hesabtype")) != kCofferWord && codeMissing)
            return fail(row, QStringLiteral("hesabcode"), QStringLiteral("لطفا کد حساب را وارد نماييد"), 0);
        // With a positive base both may be filled, as the cost was derived from the percent.
        // Without a base that link does not exist, so the pair is refused.
        if (member_.perLine && bothSet && MabKol <= Money())
            return fail(row, QStringLiteral("cost"), QStringLiteral("شما نمي توانيد هم مبلغ و هم درصد را مقداردهي کنيد"), 1);
        if (member_.className == QLatin1String("TAvarezKharid_FRM")
            && !exists(QStringLiteral("SELECT 1 FROM name_mo WHERE code = ?"), {code.toInt()}))
            return fail(row, QStringLiteral("hesabcode"), QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
        const QString detail = cell(row, member_.detailCode);
        if (sales && isPerson(row)) {
            if (!CheckTaf2X(row, true))
                return false;
            // The detail is demanded only when the user's settings make it compulsory; a row that
            // already has the internal id passes even with an empty code.
            if (detailShown_ && detail.toInt() == 0 && CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar
                && cell(row, member_.detailId).toInt() == 0)
                return fail(row, member_.detailCode, QStringLiteral("لطفا کد تفصيلي را وارد نماييد"), 0);
        } else if (!member_.detailCode.isEmpty() && member_.detailColumn && isPerson(row) && CurrentUser.Taf2Person
                   && CurrentUser.Taf2PersonEjbar && (detail.isEmpty() || detail == QLatin1String("0"))) {
            return fail(row, member_.detailCode, QStringLiteral("کد تفصيلي را وارد نکرده ايد"),
                        member_.defaultSet || member_.perLine ? 1 : 0);
        }
        if (member_.className == QLatin1String("TDefaultEzafatKharid_FRM") && cell(row, "hesabtype") == kCofferWord
            && detailShown_ && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar
            && (detail.isEmpty() || detail == QLatin1String("0")))
            return fail(row, member_.detailCode, QStringLiteral("کد صندوق را وارد نکرده ايد"), 1);
        // The cell still being edited has not been left, so its check has not run yet. Without
        // this call, closing from inside a cell would skip the check of its last value.
        if (focusRow == row && !focusField.isEmpty()) {
            ColExit(row, focusField);
            if (Error)
                return false;
        }
    }
    return true;
}

// Returns true when the editor may close with its rows saved. In a read-only fiscal year, members
// with fiscalYearTest get false and nothing is checked or written.
bool TEzafat_FRM::close_BTNClick()
{
    if (member_.fiscalYearTest && session().FiscalYearReadOnly)
        return false;
    if (rowCount() == 0) {
        emit rowsChanged();
        return true;
    }
    if (!CheckRows())
        return false;
    // The check lets a sales income row through without an account code. When such a row is the
    // last one it is removed here, from the table as well if it was already posted.
    if (cell(rowCount() - 1, QStringLiteral("hesabcode")).isEmpty()
        && cell(rowCount() - 1, QStringLiteral("hesabtype")) != kCofferWord)
        BitBtn1Click(rowCount() - 1);
    // Edits made by setCell live in memory only, so each row is written again, even those that a
    // cell check has already posted.
    for (int row = 0; row < rowCount(); ++row)
        post(row);
    return true;
}

// Adds up the rows in memory, posted or not; an empty or unreadable cost counts as 0.
Money TEzafat_FRM::footerSum() const
{
    Money sum;
    for (int row = 0; row < rowCount(); ++row)
        sum += AdditionRules::amount(cell(row, QStringLiteral("cost")));
    return sum;
}

namespace LineLevies {

// Column list of a line levy table. id_radif may be null, as it is in new rows until editLine
// stamps them. BY DEFAULT lets a statement supply its own ids, which GENERATED ALWAYS would
// refuse.
QString columns()
{
    return QStringLiteral("id integer GENERATED BY DEFAULT AS IDENTITY (START 1) PRIMARY KEY, id_radif integer, "
                          "comment varchar(50), cost numeric(19,4), percent numeric(19,4), hesabcode integer, "
                          "tafcode integer, taf2 integer, type varchar(20)");
}

// Edits the levies of one document line and returns their sum, rounded to the decimals of setting
// 563. The sum comes from the editor's rows, so it has to be taken before the editor is deleted.
Money editLine(TDocumentController &asker, const QString &table, int line, Money base)
{
    // The editor posts into its member's table: the caller's, for as long as the editor lives.
    AdditionsMember member = AdditionsMembers::lineLevies();
    // Changes a local copy; the shared member description keeps its own table name.
    member.table = table;
    frm_avarez_satri_kharid = new TEzafat_FRM(member, &asker);
    TEzafat_FRM &e = *frm_avarez_satri_kharid;
    e.MabKol = base;
    e.id_Radif = line;
    // The line filter is written into the query here, and load() sees id_radif in the text and
    // adds no second one.
    e.setQuery(QStringLiteral("select * from ") + table + QStringLiteral(" where id_radif = ") + QString::number(line));
    e.FormShow();
    asker.openSub(e.member().className, e);
    const Money sum = e.footerSum();
    QSqlDatabase d = mainConnection();
    // Rows added in the editor were posted with a null id_radif. Without this stamp the line's
    // query would not find them the next time.
    SqlRun::exec(d, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET id_radif = ? WHERE id_radif IS NULL"), {line});
    QString decimals;
    TSettings::LoadSettings(563, decimals);
    delete frm_avarez_satri_kharid.data();
    // The table holds four decimals, so the setting is kept within 0 to 4: 7 counts as 4, and an
    // empty or unreadable setting as 0.
    return sum.roundHalfEven(qBound(0, AdditionRules::wholeSetting(decimals), 4));
}

}

namespace LineAdditions {

// The counterpart of editLine for the sales additions, on the fixed table tmp_tmpezafat and with
// the decimals of setting 608. The line should be above 0, since load() leaves out the line filter
// otherwise and would show the additions of other lines too.
Money editSalesLine(TDocumentController &asker, int line, Money base)
{
    auto *e = new TEzafat_FRM(AdditionsMembers::sales(), &asker);
    e->MabKol = base;
    e->id_Radif = line;
    e->setQuery(QStringLiteral("select * from tmp_tmpezafat"));
    e->FormShow();
    asker.openSub(e->member().className, *e);
    // Taken while the editor still exists, because the rows go with it in the delete below.
    const Money sum = e->footerSum();
    delete e;
    QSqlDatabase d = mainConnection();
    // Gives this line the rows that have none yet, so it must run before another line's editor is
    // opened on the same table.
    SqlRun::exec(d, QStringLiteral("UPDATE tmp_tmpezafat SET id_radif = ? WHERE id_radif IS NULL"), {line});
    QString decimals;
    TSettings::LoadSettings(608, decimals);
    return sum.roundHalfEven(qBound(0, AdditionRules::wholeSetting(decimals), 4));
}

}
