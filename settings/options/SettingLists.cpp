/*
 * Moves the settings form's row lists between the stored tables and the form's working tables. A
 * load fills a list's working table, the grid's posts and removals check and change only that
 * table, and a save writes its rows back to positions in setting or to a table of the list's own.
 * A list whose working table does not exist counts as never loaded, and its save leaves the stored
 * rows alone. Several saves add WITH parts to a SaveStatement: addSaveParts gathers them all into
 * one statement, or a save runs its own part. Once that statement has run, the saves take their
 * rows from its answers.
 */
#include "settings/options/SettingLists.h"

#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/values/Money.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"

#include <QSqlQuery>

namespace SettingLists {

namespace {
const QString kSiteTable = QStringLiteral("TMPAnbarSite");
const QString kSendStock = QStringLiteral("ch_send_all_stock_kala_to_site");

// What tells the two detail lists apart: the working table, the check box that switches the list
// on, and the grid and page shown on a refusal. The positions are the setting codes from first to
// first + limit - 1.
struct DetailList {
    QString table, box, grid, page;
    int first, limit;   // the setting of position 1; the most rows
};

const DetailList &of(Details list)
{
    // Five positions from 374, so the list owns setting codes 374 to 378, and a save rewrites all
    // five.
    static const DetailList general{QStringLiteral("TmpDetailedinfo"), QStringLiteral("Detailedinfo_CHX"), QStringLiteral("DBGridEh4"),
                                    QStringLiteral("عمومي"), 374, 5};
    // Eight positions from 386, so the list owns setting codes 386 to 393.
    static const DetailList order{QStringLiteral("TmpDetailedinfoOrder"), QStringLiteral("Detailedinfo_CH"), QStringLiteral("DBGridEh7"),
                                  QStringLiteral("سفارش کالا"), 386, 8};
    return list == Details::General ? general : order;
}

// The word stored in setting's share beside the label the grid shows. typeLabel and typeWord both
// search these pairs, so a word added here works in both directions.
const std::pair<const char *, const char *> kTypes[] = {
    {"nvarchar", "رشته"}, {"money", "پول"}, {"int", "عدد"}, {"float", "اعشار"}};

// One position of a list, written with the save's other settings (a missing row appended).
bool writePosition(TSoftWareSetting_FRM &form, int code, const QString &name, const QString &share, int status, QString *error = nullptr)
{
    // writeRow reports failure by throwing. The exception stops here and becomes false, with its
    // text handed over only when the caller passes error.
    try {
        form.writeRow(code, name, share, status);
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

// An empty name means the list was never loaded. Callers test for that before they build SQL,
// since the name is pasted into the statement text.
QString tableOf(const TSoftWareSetting_FRM &form, Details list)
{
    const WorkingTable *t = form.existingTable(of(list).table);
    return t ? t->table() : QString();
}
}

namespace {
// The answer rows' columns after the tag, as a null of each one's type.
const char *const kAnswerNulls[] = {"NULL::integer", "NULL::text",    "NULL::text",    "NULL::integer",
                                    "NULL::integer", "NULL::integer", "NULL::integer", "NULL::integer"};

// Builds one SELECT of exactly nine columns, the tag and eight values. The select lists are joined
// by UNION ALL, which needs equal column counts and matching types, so short rows are filled with
// typed nulls from kAnswerNulls.
QString answerRow(int tag, QStringList columns, const QString &from)
{
    // The filling starts at the first column not given: a row with four columns takes the nulls at
    // indexes 4 to 7, all integers. Given columns must therefore follow the type order of
    // kAnswerNulls, a number, two texts, then numbers.
    for (qsizetype i = columns.size(); i < qsizetype(std::size(kAnswerNulls)); ++i)
        columns << QString::fromLatin1(kAnswerNulls[i]);
    QString select = QStringLiteral("SELECT %1, ").arg(tag) + columns.join(QStringLiteral(", "));
    if (!from.isEmpty())
        select += QLatin1Char(' ') + from;
    return select;
}
}

// Rows added here are selected only by run, as they may name a WITH part of this same statement,
// the way the fonts do. readParts leaves them out.
void SaveStatement::rows(Tag tag, const QStringList &columns, const QString &from) { rows_ << answerRow(tag, columns, from); }

// Keeps the select in pieces, because the same read is laid out in two ways: run uses the nine
// answer columns, readParts the eleven columns of the other query.
void SaveStatement::read(Tag tag, const QStringList &columns, const QString &from) { reads_.append({tag, columns, from}); }

namespace {
// A read row's tag among DefaultSets::Save::read's extra rows, and its columns there: the number
// first, the last number, the first text, two numeric nulls, the four numbers between, the second
// text.
constexpr int kReadTagBase = -10;
// Indexed by answer column, giving its place in the wider row. An order information row puts its
// code at 1, name at 3, type at 10, the four flags at 6 to 9 and the step at 2. readParts and
// readAnswers both go by this table, so a change here keeps them in agreement.
const int kReadPlaces[] = {1, 3, 10, 6, 7, 8, 9, 2};
}

// Gives the reads as selects to be joined to another query's rows, in that query's eleven column
// layout. The rows that come back go through readAnswers, after which rowsOf finds them as if run
// had fetched them.
QStringList SaveStatement::readParts() const
{
    QStringList parts;
    for (const Read &r : reads_) {
        QStringList columns = r.columns;
        for (qsizetype i = columns.size(); i < qsizetype(std::size(kAnswerNulls)); ++i)
            columns << QString::fromLatin1(kAnswerNulls[i]);
        QStringList placed(11, QStringLiteral("NULL::numeric"));
        // Tags go below the base so that they stay apart from the other query's rows: tag 3
        // becomes -13.
        placed[0] = QString::number(kReadTagBase - int(r.tag));
        for (qsizetype i = 0; i < columns.size(); ++i)
            placed[kReadPlaces[i]] = columns[i];
        QString select = QStringLiteral("SELECT ") + placed.join(QStringLiteral(", "));
        if (!r.from.isEmpty())
            select += QLatin1Char(' ') + r.from;
        parts << select;
    }
    return parts;
}

// Undoes the layout of readParts and adds the rows to the answers already held; unlike run, it
// does not clear them first.
void SaveStatement::readAnswers(const QList<QVariantList> &extraRows)
{
    for (const QVariantList &x : extraRows) {
        // The same subtraction turns the tag back: -10 - (-13) gives 3.
        QVariantList row{kReadTagBase - x.value(0).toInt()};
        for (const int place : kReadPlaces)
            row << x.value(place);
        answers_ << row;
    }
}

// Runs everything gathered as one statement: the changes as WITH parts, the reads and returned
// rows as its main select. PostgreSQL carries out a changing WITH part even if nothing selects
// from it, and all parts see the tables as they stood before the statement, so a part cannot see
// another's changes except through its RETURNING rows.
bool SaveStatement::run(QSqlDatabase db, QString *error)
{
    // Answers of an earlier run must go before the early return, or a statement with nothing to do
    // would still show old rows.
    answers_.clear();
    if (empty())
        return true;
    QString sql;
    if (!with_.isEmpty())
        sql = QStringLiteral("WITH ") + with_.join(QStringLiteral(", ")) + QLatin1Char(' ');
    QStringList all = rows_;
    for (const Read &r : reads_)
        all << answerRow(r.tag, r.columns, r.from);
    // A WITH needs a main select even when no rows are wanted, so a select that yields none stands
    // in. Otherwise the rows are sorted by tag and then by the first column, which puts each list
    // in the order of its ids.
    sql += all.isEmpty() ? answerRow(-1, {QStringLiteral("0")}, QStringLiteral("WHERE false"))
                         : all.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!SqlRun::execKept(q, sql, error))
        return false;
    while (q.next())
        answers_ << SqlRun::rowValues(q, 9);
    return true;
}

// The rows keep their tag at index 0, so callers read the values from index 1 on.
QList<QVariantList> SaveStatement::rowsOf(Tag tag) const
{
    QList<QVariantList> out;
    for (const QVariantList &row : answers_)
        if (row.value(0).toInt() == int(tag))
            out << row;
    return out;
}

namespace {
// The statement whose answers a list's save reads: the form's while it saves with one, else
// `own` with the list's part run alone; null when that fails.
const SaveStatement *answers(TSoftWareSetting_FRM &form, SaveStatement &own, void (*part)(TSoftWareSetting_FRM &, SaveStatement &))
{
    // The form's own statement already holds every part and its answers, so the part must not run
    // a second time. It has to have been run, or given its answers, before a save asks here.
    if (const SaveStatement *saving = form.saveStatement())
        return saving;
    part(form, own);
    // The result points into the caller's own, which must outlive every use of the answers.
    return own.run(form.connection()) ? &own : nullptr;
}
}

// Stored words are compared after trimming but with their case kept, so " int " finds its label
// and "INT" gives an empty text.
QString typeLabel(const QString &word)
{
    for (const auto &[w, label] : kTypes)
        if (word.trimmed() == QLatin1String(w))
            return QString::fromUtf8(label);
    return {};
}

// An empty result doubles as the test for a missing or unknown type in postDetailField, and is
// what an empty position gets stored as its share.
QString typeWord(const QString &label)
{
    for (const auto &[w, l] : kTypes)
        if (label.trimmed() == QString::fromUtf8(l))
            return QString::fromLatin1(w);
    return {};
}

// Fills the working table from the list's setting positions. The rows are collected first and
// inserted afterwards, so the numbering closes over unused positions: with names only at 374 and
// 376, the rows get ids 1 and 2, and the next save writes them to 374 and 375.
bool loadDetailFields(TSoftWareSetting_FRM &form, Details list)
{
    const DetailList &l = of(list);
    WorkingTable *t = form.workingTable(l.table, QStringLiteral("id integer, fieldtype varchar(50), fieldtitle varchar(50), showfield smallint"));
    if (!t)
        return false;
    QSqlDatabase db = form.connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT name, share, status FROM setting WHERE code BETWEEN ? AND ? ORDER BY code"),
                      {l.first, l.first + l.limit - 1}))
        return false;
    // Positions in use only, numbered again from 1; an unknown type word shows no label.
    int n = 0;
    bool anyShown = false;
    QList<DetailField> rows;
    while (q.next()) {
        if (q.value(0).toString().trimmed().isEmpty())
            continue;
        rows.append({++n, q.value(0).toString(), typeLabel(q.value(1).toString()), q.value(2).toInt() == 1});
        anyShown = anyShown || rows.last().shown;
    }
    for (const DetailField &r : rows)
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id, fieldtype, fieldtitle, showfield) VALUES (?, ?, ?, ?)").arg(t->table()),
                          {r.id, r.type, r.title, r.shown ? 1 : 0}))
            return false;
    // Only the general list derives its box from the rows, ticked when at least one field is
    // shown. The order list's box is left as it stands.
    if (list == Details::General)
        form.setTicked(l.box, anyShown);
    return true;
}

// Gives no rows both for a list never loaded and for a failed query, so callers that must tell an
// unloaded list apart ask tableOf.
QList<DetailField> detailFields(const TSoftWareSetting_FRM &form, Details list)
{
    QList<DetailField> rows;
    const QString table = tableOf(form, list);
    if (table.isEmpty())
        return rows;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT id, fieldtitle, fieldtype, showfield FROM %1 ORDER BY id").arg(table)))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() == 1});
    return rows;
}

// Goes by the largest id and not by the row count, since a removal leaves a gap: with ids 1 and 3
// left the next is 4. An empty list starts at 1.
int NextDetailFieldId(const TSoftWareSetting_FRM &form, Details list)
{
    int largest = 0;
    for (const DetailField &r : detailFields(form, list))
        largest = std::max(largest, r.id);
    return largest + 1;
}

// Checks the row, then updates or inserts it by id in the working table; setting is touched only
// by the save. A refusal tells the user and names the grid to focus. The list has to be loaded, as
// the statements name its working table.
bool postDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row)
{
    if (row.title.trimmed().isEmpty()) {
        form.tell(QStringLiteral("نام فيلد را وارد نکرد ه ايد"), mtError);
        form.focused = of(list).grid;
        return false;
    }
    if (typeWord(row.type).isEmpty()) {
        form.tell(QStringLiteral("نوع فيلد راوارد نکرد ه ايد"), mtError);
        form.focused = of(list).grid;
        return false;
    }
    const QString table = tableOf(form, list);
    QSqlDatabase db = form.connection();
    const bool exists = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {row.id}).toInt() > 0;
    return exists ? SqlRun::exec(db, QStringLiteral("UPDATE %1 SET fieldtitle = ?, fieldtype = ?, showfield = ? WHERE id = ?").arg(table),
                                 {row.title, row.type, row.shown ? 1 : 0, row.id})
                  : SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id, fieldtitle, fieldtype, showfield) VALUES (?, ?, ?, ?)").arg(table),
                                 {row.id, row.title, row.type, row.shown ? 1 : 0});
}

// Gives the new row its own id, whatever id came with it. The limit counts rows and not ids, so
// after a removal a row can be added again although the largest id has passed the limit.
bool appendDetailField(TSoftWareSetting_FRM &form, Details list, const DetailField &row)
{
    if (tableOf(form, list).isEmpty() || detailFields(form, list).size() >= of(list).limit)
        return false;
    DetailField r = row;
    r.id = NextDetailFieldId(form, list);
    return postDetailField(form, list, r);
}

// The other rows keep their ids. The gap does no harm, because a save places rows by their order
// and not by id.
bool removeDetailField(TSoftWareSetting_FRM &form, Details list, int id)
{
    const QString table = tableOf(form, list);
    QSqlDatabase db = form.connection();
    return !table.isEmpty() && SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
}

namespace {
// The save's checks and writes of a list from its rows; false with the refusal shown (Error set).
bool saveDetailRows(TSoftWareSetting_FRM &form, Details list, const QList<DetailField> &rows)
{
    const DetailList &l = of(list);
    const bool on = form.ticked(l.box);
    bool anyShown = false;
    for (const DetailField &r : rows)
        anyShown = anyShown || r.shown;
    // Decides how strict the general list is. With the order page shown, a ticked box needs a
    // shown field in either list; with it hidden, the general list is refused only while its box
    // is disabled, that is, when the user cannot untick it.
    const bool ordersShown = form.shown(QStringLiteral("page:سفارش کالا"));
    QString refusal;
    if (on && !anyShown && (list == Details::Order || ordersShown))
        refusal = QStringLiteral("کاربر گرامي ، در صورت انتخاب اطلاعات جزئي ، حداقل يک فيلد بايد نمايش يابد");
    else if (on && !anyShown && list == Details::General && !form.enabled(l.box))
        refusal = QStringLiteral("کاربر گرامي ، تا زمانيکه جدول جزئيات کالا پر است ، حداقل يک فيلد بايد نمايش يابد");
    if (!refusal.isEmpty()) {
        // A refusal comes before the first write, so no position of this list has changed. Error
        // together with the page and grid lets the form show where the save stopped.
        form.tell(refusal, mtWarning);
        form.activePage = l.page;
        form.focused = l.grid;
        form.Error = true;
        return false;
    }
    QString error;
    // Position N takes the N-th row; a position with no row is written empty. Written in the
    // save's transaction, a missing position row appended.
    for (int n = 0; n < l.limit; ++n) {
        // Every position is written, so rows removed in the grid also disappear from setting. With
        // two general rows, 374 and 375 take them and 376 to 378 are written without title or
        // type.
        const DetailField r = n < rows.size() ? rows.at(n) : DetailField{};
        if (!writePosition(form, l.first + n, r.title, typeWord(r.type), r.shown ? 1 : 0, &error)) {
            form.tell(QStringLiteral("ذخيره تنظيمات انجام نشد: ") + error, mtError);
            form.Error = true;
            return false;
        }
    }
    form.Error = false;
    return true;
}
}

// Saves one list straight from its working table, without a SaveStatement; saveDetailLists does
// the same work from a statement's answers.
bool saveDetailFields(TSoftWareSetting_FRM &form, Details list)
{
    const QString table = tableOf(form, list);
    if (table.isEmpty())
        return true;   // never loaded: the stored fields stay
    QSqlDatabase db = form.connection();
    // An unticked box means the list is given up: with the working rows gone, saveDetailRows
    // writes every position empty. The box being off also skips its check for a shown field.
    if (!form.ticked(of(list).box))
        SqlRun::exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    return saveDetailRows(form, list, detailFields(form, list));
}

namespace {
const QString kInformationTable = QStringLiteral("KalaOrder_DetailInfo");
const QString kTextType = QStringLiteral("متني"), kNumberType = QStringLiteral("عددي");
// The sales-order status list the information rows belong to.
const QString kOrderSteps = QStringLiteral("1");

QString informationTable(const TSoftWareSetting_FRM &form)
{
    const WorkingTable *t = form.existingTable(kInformationTable);
    return t ? t->table() : QString();
}
QChar flag(bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); }
}

// Unpacks the setting rows 429 to 433 into columns. A share of "11010" gives a number field that
// is mandatory, not on the main form, in the invoice text and not in the goods text; status holds
// the step. Unused positions are loaded too, as blank rows, and a short or null share reads as
// switched off flags.
bool loadOrderInformation(TSoftWareSetting_FRM &form)
{
    WorkingTable *t = form.workingTable(kInformationTable, QStringLiteral(
        "code integer GENERATED BY DEFAULT AS IDENTITY, name_ varchar(100), typ varchar(10), ejbar smallint, formshow smallint, "
        "statusshow integer, fact smallint, kala smallint"));
    QSqlDatabase db = form.connection();
    // share: type ("0" text, "1" number), then mandatory, main form, invoice text, goods text.
    return t && SqlRun::exec(db, QStringLiteral(
        "INSERT INTO %1 (name_, typ, ejbar, formshow, statusshow, fact, kala) "
        "SELECT name, CASE left(COALESCE(share, ''), 1) WHEN '0' THEN ? WHEN '1' THEN ? ELSE '' END, "
        "CASE substr(COALESCE(share, ''), 2, 1) WHEN '1' THEN 1 ELSE 0 END, CASE substr(COALESCE(share, ''), 3, 1) WHEN '1' THEN 1 ELSE 0 END, "
        "COALESCE(status, 0), CASE substr(COALESCE(share, ''), 4, 1) WHEN '1' THEN 1 ELSE 0 END, "
        "CASE substr(COALESCE(share, ''), 5, 1) WHEN '1' THEN 1 ELSE 0 END "
        "FROM setting WHERE code BETWEEN 429 AND 433 ORDER BY code").arg(t->table()), {kTextType, kNumberType});
}

QList<OrderInformation> orderInformation(const TSoftWareSetting_FRM &form)
{
    QList<OrderInformation> rows;
    const QString table = informationTable(form);
    if (table.isEmpty())
        return rows;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT code, COALESCE(name_, ''), COALESCE(typ, ''), ejbar, formshow, fact, kala, statusshow "
                                       "FROM %1 ORDER BY code").arg(table)))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() == 1,
                         q.value(4).toInt() == 1, q.value(5).toInt() == 1, q.value(6).toInt() == 1, q.value(7).toInt()});
    return rows;
}

// Id 0 means a new row, other ids update the row with that code. A row with neither name nor type
// passes if its step is 0 or exists, which is how a position is blanked; the save then skips it.
bool postOrderInformation(TSoftWareSetting_FRM &form, const OrderInformation &row)
{
    const QString table = informationTable(form);
    // There are five positions, and blank rows count towards them. With all five loaded a new row
    // is refused without a message, and a blank row has to be filled instead.
    if (table.isEmpty() || (row.id == 0 && orderInformation(form).size() >= 5))
        return false;
    const bool named = !row.name.trimmed().isEmpty(), typed = !row.type.isEmpty();
    QSqlDatabase db = form.connection();
    QString refusal;
    if (typed && !named)
        refusal = QStringLiteral("کاربر گرامي! نام فيلد را وارد نکرده ايد");
    else if (named && !typed)
        refusal = QStringLiteral("کاربر گرامي! نوع فيلد راوارد نکرده ايد");
    else if (named && row.step < 1)
        refusal = QStringLiteral("کاربر گرامي! برگه راانتخاب بفرماييد");
    else if (row.step >= 1
             && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tabaghehbandi WHERE va = ? AND code = ?"), {kOrderSteps, row.step})
                        .toInt() == 0)
        refusal = QStringLiteral("کاربر گرامي! کد وارد شده صحيح نمي باشد");
    if (!refusal.isEmpty()) {
        form.tell(refusal, mtError);
        form.focused = QStringLiteral("KalaOrder_dbg");
        return false;
    }
    const QVariantList values{row.name, row.type, row.mandatory ? 1 : 0, row.mainForm ? 1 : 0, row.step, row.invoiceText ? 1 : 0,
                              row.goodsText ? 1 : 0};
    if (row.id == 0)
        return SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (name_, typ, ejbar, formshow, statusshow, fact, kala) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table), values);
    return SqlRun::exec(db, QStringLiteral("UPDATE %1 SET name_ = ?, typ = ?, ejbar = ?, formshow = ?, statusshow = ?, fact = ?, "
                                           "kala = ? WHERE code = ?").arg(table), values + QVariantList{row.id});
}

namespace {
// Whether the save writes the order information: loaded, and its switch on.
bool informationSaved(const TSoftWareSetting_FRM &form)
{
    // With the switch off the stored rows stay as they are, unlike the detail lists, whose
    // positions are emptied when their box is off.
    return !informationTable(form).isEmpty() && form.ticked(QStringLiteral("DetailInfo_chb"));
}

bool saveInformationRows(TSoftWareSetting_FRM &form, const QList<OrderInformation> &rows)
{
    QList<OrderInformation> typed;
    // Rows without a type are dropped before positions are given out, so the rest move up: typed
    // rows at the first and third place go to 429 and 430, and 431 to 433 are written empty.
    for (const OrderInformation &r : rows)
        if (!r.type.isEmpty())
            typed << r;
    for (int k = 0; k < 5; ++k) {
        const OrderInformation r = k < typed.size() ? typed.at(k) : OrderInformation{};
        // The reverse of the unpacking in loadOrderInformation, so the order of the flags must
        // match it. A mandatory number field shown only on the main form becomes "11100". The
        // QString around the first flag makes the additions join characters into text.
        const QString share = r.type.isEmpty() ? QString()
                                               : QString(flag(r.type == kNumberType)) + flag(r.mandatory) + flag(r.mainForm)
                                                     + flag(r.invoiceText) + flag(r.goodsText);
        if (!writePosition(form, 429 + k, r.type.isEmpty() ? QString() : r.name, share, r.type.isEmpty() ? 0 : r.step))
            return false;
    }
    return true;
}
}

bool saveOrderInformation(TSoftWareSetting_FRM &form)
{
    return !informationSaved(form) || saveInformationRows(form, orderInformation(form));
}

namespace {
const QString kPriceTable = QStringLiteral("TakhfifList"), kCostTable = QStringLiteral("OrderHazine");
const QString kOrdersPage = QStringLiteral("سفارش کالا");
// The value of va that marks each list's rows in detailtbl, which both lists share. Loads filter
// by it and saves delete by it, so neither list touches the other's rows.
constexpr int kPriceKind = 5, kCostKind = 6;

QString tableNamed(const TSoftWareSetting_FRM &form, const QString &name)
{
    const WorkingTable *t = form.existingTable(name);
    return t ? t->table() : QString();
}

// The first of the price-change checks a row fails; empty when it passes.
QString priceRefusal(TSoftWareSetting_FRM &form, PriceChange &row, int &kind)
{
    QSqlDatabase db = form.connection();
    kind = mtError;
    // The row's own fields are tested in a fixed order, and the first failure decides the message.
    // The kind is a warning where the goods or the level is missing and an error elsewhere.
    if (row.goods <= 0) {
        kind = mtWarning;
        return QStringLiteral("کاربر گرامي! لطفا کد کالا را مشخص بفرماييد");
    }
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM kala WHERE code = ?"), {row.goods});
    if (!name.isValid()) {
        const QString refusal = QStringLiteral("کاربر گرامي! کالايي با کد ") + QString::number(row.goods) + QStringLiteral(" موجود نمي باشد");
        row.goods = 0, row.goodsName.clear();
        return refusal;
    }
    // The stored name replaces whatever name the row came with, so the working table shows the
    // name that belongs to the code.
    row.goodsName = name.toString();
    if (row.fromDay == 0)
        return QStringLiteral("کاربر گرامي! لطفا روز شروع را مشخص بفرماييد");
    if (row.toDay == 0)
        return QStringLiteral("کاربر گرامي! لطفا روز پايان را مشخص بفرماييد");
    // Equal days pass: a change for day 5 to day 5 lasts a single day.
    if (row.toDay < row.fromDay)
        return QStringLiteral("کاربر گرامي! روز پاياني بايد از روز شروع بزرگتر باشد");
    // toInt gives 0 for text that is not a number, so an empty level and a typed word are refused
    // alike.
    if (row.level.trimmed().toInt() <= 0) {
        kind = mtWarning;
        return QStringLiteral("کاربر گرامي! لطفا سطح قيمت تخفيف را مشخص بفرماييد");
    }
    for (const PriceChange &other : priceChanges(form)) {
        // An edited row must not be compared with its own stored copy, or posting it unchanged
        // would be refused as a repeated level. A new row has id 0 and so meets all rows of its
        // goods.
        if (other.id == row.id || other.goods != row.goods)
            continue;
        if (other.level.trimmed() == row.level.trimmed())
            return QStringLiteral("کاربر گرامي! امکان ثبت سطح قيمت تکراري نمي باشد");
        if (other.fromDay <= row.fromDay && row.fromDay <= other.toDay)
            return QStringLiteral("کاربر گرامي! روز شروع معتبر نمي باشد");
        if (other.fromDay <= row.toDay && row.toDay <= other.toDay)
            return QStringLiteral("کاربر گرامي! روز پايان معتبر نمي باشد");
    }
    return {};
}
}

// Copies the detailtbl rows of kind 5 with the current goods name, empty where the goods no longer
// exist. The left join keeps such a row, so recheckPriceChanges can report it.
bool loadPriceChanges(TSoftWareSetting_FRM &form)
{
    WorkingTable *t = form.workingTable(kPriceTable, QStringLiteral("id_ integer GENERATED BY DEFAULT AS IDENTITY, kalacode integer, "
                                                                    "kalaname varchar(100), fromday integer, today integer, costlevel char(10)"));
    if (!t)
        return false;
    // Without received documents there is no price-change table: it starts empty and switched off.
    if (!form.ticked(QStringLiteral("C448"))) {
        form.setTicked(QStringLiteral("C441"), false);
        return true;
    }
    QSqlDatabase db = form.connection();
    return SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (kalacode, kalaname, fromday, today, costlevel) "
                                           "SELECT d.idmaster, COALESCE(k.name, ''), d.darfn, d.darfm, d.tabaghehbandiid "
                                           "FROM detailtbl d LEFT JOIN kala k ON k.code = d.idmaster WHERE d.va = ? ORDER BY d.id")
                                .arg(t->table()),
                        {kPriceKind});
}

QList<PriceChange> priceChanges(const TSoftWareSetting_FRM &form)
{
    QList<PriceChange> rows;
    const QString table = tableNamed(form, kPriceTable);
    QSqlQuery q(form.connection());
    if (!table.isEmpty()
        && SqlRun::exec(q, QStringLiteral("SELECT id_, kalacode, kalaname, fromday, today, trim(costlevel) FROM %1 ORDER BY id_").arg(table)))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(),
                         q.value(5).toString()});
    return rows;
}

// Checks a copy of the row, as the check fills in the goods name, and stores the copy only when
// nothing is refused. Id 0 inserts, other ids update.
bool postPriceChange(TSoftWareSetting_FRM &form, const PriceChange &given)
{
    const QString table = tableNamed(form, kPriceTable);
    if (table.isEmpty())
        return false;
    PriceChange row = given;
    int kind = mtError;
    const QString refusal = priceRefusal(form, row, kind);
    // Set on every post, so sw tells whether the latest row was refused and an earlier refusal
    // does not linger.
    form.sw = !refusal.isEmpty();
    if (form.sw) {
        form.activePage = kOrdersPage;
        form.focused = QStringLiteral("Takhfif_dbg");
        form.tell(refusal, kind);
        return false;
    }
    QSqlDatabase db = form.connection();
    const QVariantList values{row.goods, row.goodsName, row.fromDay, row.toDay, row.level.trimmed()};
    if (row.id == 0)
        return SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (kalacode, kalaname, fromday, today, costlevel) VALUES (?, ?, ?, ?, ?)")
                                    .arg(table), values);
    return SqlRun::exec(db, QStringLiteral("UPDATE %1 SET kalacode = ?, kalaname = ?, fromday = ?, today = ?, costlevel = ? WHERE id_ = ?")
                                .arg(table), values + QVariantList{row.id});
}

bool removePriceChange(TSoftWareSetting_FRM &form, int id)
{
    const QString table = tableNamed(form, kPriceTable);
    QSqlDatabase db = form.connection();
    return !table.isEmpty() && SqlRun::exec(db, QStringLiteral("DELETE FROM %1 WHERE id_ = ?").arg(table), {id});
}

// Posts each stored row again unchanged, since goods may have been removed or renamed after it was
// typed. Names are refreshed on the way, and the first refusal stops the loop with its message and
// focus already set.
bool recheckPriceChanges(TSoftWareSetting_FRM &form)
{
    for (const PriceChange &row : priceChanges(form))
        if (!postPriceChange(form, row))
            return false;
    return true;
}

namespace {
// The kinds' rows of DetailTBL go and the lists' rows come, as one part: the price changes
// (while C448 and C441 are on) before the order costs, each list in its order. A list never
// loaded leaves its kind's rows.
void detailTablesPart(TSoftWareSetting_FRM &form, SaveStatement &s, bool prices, bool costs)
{
    const QString priceTable = prices ? tableNamed(form, kPriceTable) : QString();
    const QString costTable = costs ? tableNamed(form, kCostTable) : QString();
    QStringList kinds, rows;
    if (!priceTable.isEmpty()) {
        kinds << QString::number(kPriceKind);
        // The kind is already listed for deletion at this point, so with either box off the stored
        // price changes are removed and none are put back.
        if (form.ticked(QStringLiteral("C448")) && form.ticked(QStringLiteral("C441")))
            rows << QStringLiteral("SELECT kalacode, NULLIF(trim(costlevel), '')::integer, fromday, today::double precision, NULL::text, "
                                   "%1, id_ FROM %2").arg(kPriceKind).arg(priceTable);
    }
    if (!costTable.isEmpty()) {
        kinds << QString::number(kCostKind);
        // Both selects must give the same column types for the UNION ALL, hence the casts. Here
        // the person goes to darfn, the price to darfm and the mandatory flag to comment as text,
        // the places loadOrderCosts reads them from.
        rows << QStringLiteral("SELECT hid, stateid, perid, price::double precision, ejbar::text, %1, id_ FROM %2")
                    .arg(kCostKind).arg(costTable);
    }
    if (kinds.isEmpty())
        return;
    // The delete sees only rows from before the statement, so it cannot remove what detail_put
    // inserts beside it.
    s.with(QStringLiteral("detail_gone AS (DELETE FROM detailtbl WHERE va IN (%1))").arg(kinds.join(QStringLiteral(", "))));
    // The inserts go in by kind and then by working id, with id left for the table to fill; the
    // loads ask for the rows back in id order.
    if (!rows.isEmpty())
        s.with(QStringLiteral("detail_put AS (INSERT INTO detailtbl (idmaster, tabaghehbandiid, darfn, darfm, comment, va) "
                              "SELECT m, t, n, f, c, k FROM (%1) AS r(m, t, n, f, c, k, o) ORDER BY k, o)")
                   .arg(rows.join(QStringLiteral(" UNION ALL "))));
}

// Runs the part in a statement of its own. If neither list was loaded the part adds nothing, and
// the empty statement counts as a success.
bool saveDetailTables(TSoftWareSetting_FRM &form, bool prices, bool costs)
{
    SaveStatement own;
    detailTablesPart(form, own, prices, costs);
    return own.run(form.connection());
}
}

bool savePriceChanges(TSoftWareSetting_FRM &form) { return saveDetailTables(form, true, false); }

// Darfn is cut to a whole number for the person, with null read as 0, meaning none. A comment of
// "1" means mandatory; other text and null mean not.
bool loadOrderCosts(TSoftWareSetting_FRM &form)
{
    WorkingTable *t = form.workingTable(kCostTable, QStringLiteral("id_ integer GENERATED BY DEFAULT AS IDENTITY, hid integer, "
                                                                   "stateid integer, perid integer, price numeric(19,4), ejbar smallint"));
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (hid, stateid, perid, price, ejbar) "
                                                "SELECT idmaster, tabaghehbandiid, trunc(COALESCE(darfn, 0))::integer, darfm, "
                                                "CASE trim(COALESCE(comment, '')) WHEN '1' THEN 1 ELSE 0 END "
                                                "FROM detailtbl WHERE va = ? ORDER BY id").arg(t->table()),
                             {kCostKind});
}

QList<OrderCost> orderCosts(const TSoftWareSetting_FRM &form)
{
    QList<OrderCost> rows;
    const QString table = tableNamed(form, kCostTable);
    QSqlQuery q(form.connection());
    // Has the driver return numeric values as text, so the price reaches Money::parse without
    // passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!table.isEmpty()
        && SqlRun::exec(q, QStringLiteral("SELECT id_, hid, stateid, perid, COALESCE(price, 0), ejbar FROM %1 ORDER BY id_").arg(table)))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                         Money::parse(q.value(4).toString()).value_or(Money()).toString(), q.value(5).toInt() == 1});
    return rows;
}

// Missing choices are tested before unknown codes, so the queries run only for codes that were
// given. A missing choice is told as a warning, an unknown code as an error.
bool postOrderCost(TSoftWareSetting_FRM &form, const OrderCost &given)
{
    const QString table = tableNamed(form, kCostTable);
    if (table.isEmpty())
        return false;
    OrderCost row = given;
    QSqlDatabase db = form.connection();
    QString refusal;
    int kind = mtWarning;
    if (row.expense <= 0)
        refusal = QStringLiteral("کاربر گرامي! کد هزينه را انتخاب نماييد");
    else if (row.step <= 0)
        refusal = QStringLiteral("کاربر گرامي! برگه را انتخاب نماييد");
    else if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM hazen WHERE code = ?"), {row.expense}).toInt() == 0)
        refusal = QStringLiteral("کاربر گرامي! کد هزينه صحيح نمي باشد"), kind = mtError;
    else if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tabaghehbandi WHERE va = ? AND code = ?"), {kOrderSteps, row.step})
                 .toInt() == 0)
        refusal = QStringLiteral("کاربر گرامي! برگه صحيح نمي باشد"), kind = mtError;
    if (!refusal.isEmpty()) {
        form.tell(refusal, kind);
        form.focused = QStringLiteral("Hazine_dbg");
        return false;
    }
    // A person no one has is dropped; the row is kept without one.
    if (row.person > 0 && SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM name_mo WHERE code = ?"), {row.person}).toInt() == 0)
        row.person = 0;
    // An amount that cannot be read is stored as zero and the row is still kept.
    const std::optional<Money> amount = Money::parse(row.amount);
    const QVariantList values{row.expense, row.step, row.person, amount.value_or(Money()).toString(), row.mandatory ? 1 : 0};
    if (row.id == 0)
        return SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (hid, stateid, perid, price, ejbar) VALUES (?, ?, ?, ?::numeric, ?)")
                                    .arg(table), values);
    return SqlRun::exec(db, QStringLiteral("UPDATE %1 SET hid = ?, stateid = ?, perid = ?, price = ?::numeric, ejbar = ? WHERE id_ = ?")
                                .arg(table), values + QVariantList{row.id});
}

bool saveOrderCosts(TSoftWareSetting_FRM &form) { return saveDetailTables(form, false, true); }

namespace {
// The lists' rows as one part: a list whose box is off is emptied and read as empty.
void detailListsPart(TSoftWareSetting_FRM &form, SaveStatement &s)
{
    for (const Details list : {Details::General, Details::Order}) {
        const QString table = tableOf(form, list);
        if (table.isEmpty())
            continue;
        // The number serves both as the answer tag and as the end of the WITH part's name, which
        // must differ when both lists are emptied in one statement.
        const int k = list == Details::General ? SaveStatement::GeneralFields : SaveStatement::OrderFields;
        // A list is either deleted or read, not both, because a read in the same statement would
        // still see the rows being deleted. With no read, rowsOf gives nothing and the save writes
        // the positions empty.
        if (!form.ticked(of(list).box))
            s.with(QStringLiteral("fields_gone%1 AS (DELETE FROM %2)").arg(k).arg(table));
        else
            s.read(SaveStatement::Tag(k), {QStringLiteral("id::integer"), QStringLiteral("fieldtitle::text"), QStringLiteral("fieldtype::text"),
                                           QStringLiteral("showfield::integer")},
                   QStringLiteral("FROM %1").arg(table));
    }
    // Fills all eight answer columns. The order must match the indexes saveDetailLists reads: code
    // at 1, name and type at 2 and 3, the flags at 4 to 7 and the step at 8.
    if (informationSaved(form))
        s.read(SaveStatement::OrderInformationRows,
               {QStringLiteral("code::integer"), QStringLiteral("COALESCE(name_, '')::text"), QStringLiteral("COALESCE(typ, '')::text"),
                QStringLiteral("ejbar::integer"), QStringLiteral("formshow::integer"), QStringLiteral("fact::integer"),
                QStringLiteral("kala::integer"), QStringLiteral("statusshow::integer")},
               QStringLiteral("FROM %1").arg(informationTable(form)));
}
}

// Turns the answers back into rows and passes them to the same checks and writes the single saves
// use. Writing stops at the first list that fails, so the order information is not written after a
// refused detail list.
bool saveDetailLists(TSoftWareSetting_FRM &form)
{
    SaveStatement own;
    const SaveStatement *s = answers(form, own, detailListsPart);
    if (!s)
        return false;
    QList<DetailField> general, order;
    for (const SaveStatement::Tag k : {SaveStatement::GeneralFields, SaveStatement::OrderFields})
        for (const QVariantList &r : s->rowsOf(k))
            (k == SaveStatement::GeneralFields ? general : order)
                .append({r.at(1).toInt(), r.at(2).toString(), r.at(3).toString(), r.at(4).toInt() == 1});
    QList<OrderInformation> rows;
    for (const QVariantList &r : s->rowsOf(SaveStatement::OrderInformationRows))
        rows.append({r.at(1).toInt(), r.at(2).toString(), r.at(3).toString(), r.at(4).toInt() == 1, r.at(5).toInt() == 1,
                     r.at(6).toInt() == 1, r.at(7).toInt() == 1, r.at(8).toInt()});
    // A list never loaded has no answer rows either, and without this test it would look like an
    // emptied list and lose its stored positions.
    const auto saved = [&form](Details list, const QList<DetailField> &fields) {
        return tableOf(form, list).isEmpty() || saveDetailRows(form, list, fields);
    };
    // Saving with the form's statement, DetailTBL was written by it.
    return saved(Details::General, general) && saved(Details::Order, order) && (!informationSaved(form) || saveInformationRows(form, rows))
           && (form.saveStatement() || saveDetailTables(form, true, true));
}

namespace {

// A list of rows the user marks (warehouses, goods groups): every row of the source in a working
// table with `has`, the marked ones stored as rows of their own table.
struct MarkedList {
    QString table;    // working table
    QString source;   // SELECT code, name, has
};

// The left side is the whole warehouse table, so unmarked warehouses are listed too and can be
// marked in the grid.
const MarkedList kSiteList{kSiteTable, QStringLiteral("SELECT a.code, a.name, CASE WHEN EXISTS (SELECT 1 FROM anbarsiteselected s "
                                                      "WHERE s.code = a.code) THEN 1 ELSE 0 END FROM anbar a")};
const MarkedList kTouchList{QStringLiteral("TMPGkala"),
                            QStringLiteral("SELECT g.code, g.name, CASE WHEN EXISTS (SELECT 1 FROM tbl_lamsi_group_show t "
                                           "WHERE t.idgroup = g.code) THEN 1 ELSE 0 END FROM gkala g WHERE g.code >= 0")};

// The source's three columns go into code, name and has by position, so each MarkedList source has
// to select them in that order.
bool loadMarked(TSoftWareSetting_FRM &form, const MarkedList &l)
{
    WorkingTable *t = form.workingTable(l.table, QStringLiteral("code integer NOT NULL, name varchar(100), has smallint NOT NULL DEFAULT 0"));
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (code, name, has) %2").arg(t->table(), l.source));
}

QList<Warehouse> marked(const TSoftWareSetting_FRM &form, const MarkedList &l)
{
    QList<Warehouse> rows;
    const WorkingTable *t = form.existingTable(l.table);
    if (!t)
        return rows;
    QSqlQuery q(form.connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT code, name, has FROM %1 ORDER BY code").arg(t->table())))
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() == 1});
    return rows;
}

// Changes only the working row; the stored marks follow at the save. A code that matches no row
// changes nothing and still counts as success.
bool mark(TSoftWareSetting_FRM &form, const MarkedList &l, int code, bool has)
{
    const WorkingTable *t = form.existingTable(l.table);
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("UPDATE %1 SET has = ? WHERE code = ?").arg(t->table()), {has ? 1 : 0, code});
}

}

// The grid is shown only while stock is sent to the site, but the list is loaded in both cases, so
// the save also has a working table when the box is off and can remove the stored rows.
bool loadSiteWarehouses(TSoftWareSetting_FRM &form)
{
    form.show(QStringLiteral("DBgAnbarSite"), form.ticked(kSendStock));
    return loadMarked(form, kSiteList);
}

QList<Warehouse> siteWarehouses(const TSoftWareSetting_FRM &form) { return marked(form, kSiteList); }

bool markSiteWarehouse(TSoftWareSetting_FRM &form, int code, bool has) { return mark(form, kSiteList, code, has); }

namespace {
// The store's warehouses as one part: with the store's stock sent, the marked ones in place of the
// stored ones and whether one is marked (with none marked nothing is written); else the stored
// ones go. A list never loaded leaves the stored rows.
void siteWarehousesPart(TSoftWareSetting_FRM &form, SaveStatement &s)
{
    const WorkingTable *t = form.existingTable(kSiteList.table);
    if (!t)
        return;
    if (!form.ticked(kSendStock)) {
        s.with(QStringLiteral("site_gone AS (DELETE FROM anbarsiteselected)"));
        return;
    }
    // Must come before the two parts that use it, since a WITH part can refer only to those listed
    // ahead of it.
    s.with(QStringLiteral("site_marked AS (SELECT code, name FROM %1 WHERE has = 1)").arg(t->table()));
    // The condition keeps the stored warehouses when none is marked. The insert then has no rows
    // either, so the refusal that follows leaves the table unchanged.
    s.with(QStringLiteral("site_gone AS (DELETE FROM anbarsiteselected WHERE EXISTS (SELECT 1 FROM site_marked))"));
    s.with(QStringLiteral("site_put AS (INSERT INTO anbarsiteselected (code, name) SELECT code, left(name, 50) FROM site_marked)"));
    // Read in the main select, this gives exactly one row, holding 1 or 0. That lets
    // saveSiteWarehouses tell "none marked" from "not asked", where no row comes back.
    s.read(SaveStatement::SiteMarked, {QStringLiteral("(EXISTS (SELECT 1 FROM %1 WHERE has = 1))::integer").arg(t->table())});
}

// The touch groups as one part: the marked ones in place of the stored ones.
void touchGroupsPart(TSoftWareSetting_FRM &form, SaveStatement &s)
{
    const WorkingTable *t = form.existingTable(kTouchList.table);
    if (!t)
        return;
    // Unlike the warehouses, an empty choice is accepted: with no group marked the table ends up
    // empty.
    s.with(QStringLiteral("touch_gone AS (DELETE FROM tbl_lamsi_group_show)"));
    s.with(QStringLiteral("touch_put AS (INSERT INTO tbl_lamsi_group_show (idgroup) SELECT code FROM %1 WHERE has = 1 ORDER BY code)")
               .arg(t->table()));
}
}

// Sending stock needs at least one marked warehouse, and the save is refused without one. With
// sending off no warehouse is needed, and the part has already removed the stored ones.
bool saveSiteWarehouses(TSoftWareSetting_FRM &form)
{
    const auto refuse = [&form] {
        form.tell(QStringLiteral("انبار برای موجودی سایت مشخص نشده است"), mtInformation);
        return false;
    };
    const bool sent = form.ticked(kSendStock);
    // With no working table nothing can be marked, so this passes only while sending is off.
    if (!form.existingTable(kSiteList.table))
        return !sent || refuse();
    SaveStatement own;
    const SaveStatement *s = answers(form, own, siteWarehousesPart);
    if (!s)
        return false;
    if (!sent)
        return true;
    const QList<QVariantList> marked = s->rowsOf(SaveStatement::SiteMarked);
    return (!marked.isEmpty() && marked.first().at(1).toInt() == 1) || refuse();
}

bool loadTouchGroups(TSoftWareSetting_FRM &form) { return loadMarked(form, kTouchList); }

QList<Warehouse> touchGroups(const TSoftWareSetting_FRM &form) { return marked(form, kTouchList); }

bool markTouchGroup(TSoftWareSetting_FRM &form, int code, bool has) { return mark(form, kTouchList, code, has); }

// The part has no answers to read, so success is simply that a statement ran. A list never loaded
// adds no part and succeeds too.
bool saveTouchGroups(TSoftWareSetting_FRM &form)
{
    SaveStatement own;
    return answers(form, own, touchGroupsPart) != nullptr;
}

namespace {
const QString kFontTable = QStringLiteral("TmpFont");
}

// Takes only the used codes between 221 and 270. The identity column numbers them in code order,
// and fontsPart relies on that order when it places them again.
bool loadFonts(TSoftWareSetting_FRM &form)
{
    WorkingTable *t = form.workingTable(kFontTable, QStringLiteral("code integer GENERATED BY DEFAULT AS IDENTITY, name varchar(50), share varchar(50)"));
    QSqlDatabase db = form.connection();
    return t && SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (name, share) SELECT name, share FROM setting "
                                                "WHERE code BETWEEN 221 AND 270 AND COALESCE(share, '') <> '' ORDER BY code")
                                     .arg(t->table()));
}

namespace {
// The fonts as one part: they close up from 221 in their order, the codes after them emptied;
// the rows written come back for the settings cache.
void fontsPart(TSoftWareSetting_FRM &form, SaveStatement &s)
{
    const WorkingTable *t = form.existingTable(kFontTable);
    if (!t)
        return;
    // If working codes 1, 3 and 4 remain, row_number makes them 221, 222 and 223. The left join
    // from the full series gives 224 to 270 a null share, which clears old entries. It is an
    // update, so a code without a setting row is not created.
    s.with(QStringLiteral("fonts AS (UPDATE setting s SET share = f.share FROM (SELECT c.code, t.share "
                          "FROM generate_series(221, 270) AS c(code) LEFT JOIN "
                          "(SELECT share, 220 + row_number() OVER (ORDER BY code) AS code FROM %1) t ON t.code = c.code) f "
                          "WHERE s.code = f.code AND s.code BETWEEN 221 AND 270 RETURNING s.code, s.name, s.share, s.status)").arg(t->table()));
    // Selects from the update's RETURNING rows. Reading setting itself here would give the values
    // from before the statement.
    s.rows(SaveStatement::Fonts, {QStringLiteral("code"), QStringLiteral("name::text"), QStringLiteral("share::text"), QStringLiteral("status::integer")},
           QStringLiteral("FROM fonts"));
}
}

bool SaveFontSettings(TSoftWareSetting_FRM &form)
{
    if (!form.existingTable(kFontTable))
        return true;
    SaveStatement own;
    const SaveStatement *s = answers(form, own, fontsPart);
    if (!s)
        return false;
    QList<QVariantList> written;
    // Drops the tag and keeps code, name, share and status, the four columns fontsPart returns.
    for (const QVariantList &r : s->rowsOf(SaveStatement::Fonts))
        written << r.mid(1, 4);
    TSettings::noteWritten(written);
    return true;
}

// Gathers the parts for a save that uses a single statement. The part names share one WITH list
// and so must stay distinct. A save function called afterwards finds its answers there by tag and
// does not run its part again.
void addSaveParts(TSoftWareSetting_FRM &form, SaveStatement &s)
{
    siteWarehousesPart(form, s);
    fontsPart(form, s);
    detailListsPart(form, s);
    detailTablesPart(form, s, true, true);
    touchGroupsPart(form, s);
}

}
