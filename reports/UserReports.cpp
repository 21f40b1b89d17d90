/*
 * Holds the logic behind the user report windows: a list that opens the definition dialog or the
 * runner, and a definition dialog that opens the parameter list and the query designer. A child
 * controller is filled and passed to openSub, and where a result is wanted its accepted flag and
 * fields are read afterwards. The designer works on the tmp_ tables: edits are written there,
 * reread rebuilds the lists from them and Create_BTNClick composes the query from them. That
 * design reaches the stored report when the definition is saved with designerUsed set.
 */
#include "reports/UserReports.h"
#include "core/db/Permissions.h"
#include "core/values/Tell.h"
#include "core/ui/ModalHook.h"
#include "reports/AddJoin.h"
#include "reports/DesignReport.h"
#include "reports/FieldOrder.h"
#include "reports/ReportReader.h"
#include "reports/UntArray.h"

#include <QFile>
#include <QFileDialog>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

QPointer<TfrmReport> frmReport;

namespace ur = report::userreports;

TReportParams_frm::TReportParams_frm(QObject *parent) : TDocumentController(parent) {}

// The new number is one above the highest in use, not the row count, because the text refers to
// parameters by number: with 1 and 3 left in the list the next is 4, where a count would give 3
// again.
void TReportParams_frm::append()
{
    int highest = 0;
    for (const ur::Param &p : rows)
        highest = std::max(highest, p.number);
    rows.append({highest + 1, QString(), -1, QString()});
    row = int(rows.size()) - 1;
    focusedColumn = QStringLiteral("showName");
}

// Checks the current row before the window may leave it. False means that the row needs correcting
// and focusedColumn names the cell. A row without a name counts as abandoned and is removed with a
// true result, so row may have moved, or be -1, when this returns.
bool TReportParams_frm::storeRow()
{
    if (row < 0 || row >= rows.size())
        return true;
    ur::Param &p = rows[row];
    if (p.showName.trimmed().isEmpty()) {
        rows.removeAt(row);
        row = std::min(row, int(rows.size()) - 1);
        return true;
    }
    if (p.type < 0 || p.type > 2) {
        focusedColumn = QStringLiteral("type");
        tell(QStringLiteral("کاربر گرامي! لطفا يکي از مقادير موجود در ليست را انتخاب نماييد"), mtWarning);
        return false;
    }
    if (p.value.trimmed().isEmpty()) {
        focusedColumn = QStringLiteral("value");
        tell(QStringLiteral("کاربر گرامي! لطفا مقدار پيشفرض را انتخاب نماييد"), mtWarning);
        return false;
    }
    // A blank value has been ruled out above, so a refusal here means a mismatch with the type;
    // checkValue's own message gives way to one about the default value.
    if (!ur::checkValue(p.type, p.value).isEmpty()) {
        focusedColumn = QStringLiteral("value");
        tell(QStringLiteral("کاربر گرامي! مقدار پيشفرض با نوع پارامتر همخواني ندارد"), mtError);
        return false;
    }
    return true;
}

// storeRow comes first because it can remove the current row; the tests for an empty list must see
// what is left. The chosen number travels back to insertParam as text.
void TReportParams_frm::chooseClick()
{
    if (!storeRow() || rows.isEmpty() || row < 0)
        return;
    SelectedParams = QString::number(rows[row].number);
    accepted = true;
    closed = true;
}

void TReportParams_frm::deleteClick()
{
    if (rows.isEmpty() || row < 0) {
        tell(QStringLiteral("کاربر گرامي! اطلاعاتي ثبت نشده است"), mtError);
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtConfirmation, 2, 1) != 1)
        return;
    rows.removeAt(row);
    // The following row slides into the freed place; after the last row went the selection steps
    // back, and it becomes -1 once the list is empty.
    row = std::min(row, int(rows.size()) - 1);
}

// A named row must be valid before the window closes, while an unnamed one doesn't hold it open.
// Leaving this way inserts no mark in the text, but changes to the rows stay, since they belong to
// the definition dialog and are saved with it.
void TReportParams_frm::exitClick()
{
    if (row >= 0 && row < rows.size() && !rows[row].showName.trimmed().isEmpty() && !storeRow())
        return;
    accepted = false;
    closed = true;
}

TfrmRepDetail::TfrmRepDetail(QObject *parent) : TDocumentController(parent) {}

// RepID must be set before this call; with 0, a new report, there is nothing to read and the list
// starts empty.
void TfrmRepDetail::FormShow()
{
    params.rows = RepID > 0 ? ur::paramsOf(connection(), RepID) : QList<ur::Param>{};
    params.ReportID = RepID > 0 ? QString::number(RepID) : QString();
    focused = QStringLiteral("RepTitle_EDT");
}

void TfrmRepDetail::insertParam()
{
    // The same params controller serves each opening, so the outcome of the last one is cleared;
    // otherwise closing the window without a choice could insert the former parameter again.
    params.accepted = false;
    params.closed = false;
    params.SelectedParams.clear();
    params.row = int(params.rows.size()) - 1;
    openSub(QStringLiteral("TReportParams_frm"), params);
    if (!params.accepted || params.SelectedParams.isEmpty())
        return;
    const QString mark = QStringLiteral("!P") + params.SelectedParams + QLatin1Char('!');
    // The caret may lie beyond the text, for instance after the designer put in a shorter one,
    // hence the clamp. Choosing parameter 2 with the caret at 5 inserts "!P2!" there and moves the
    // caret to 9, behind the mark.
    const int at = std::clamp(caret, 0, int(RepText_mem.size()));
    RepText_mem.insert(at, mark);
    caret = at + int(mark.size());
    focused = QStringLiteral("RepText_mem");
}

void TfrmRepDetail::openDesigner()
{
    TfrmGridMasterFields designer;
    designer.FormMode = TfrmGridMasterFields::bofSpecial;
    designer.RepID = RepID > 0 ? QString::number(RepID) : QString();
    designer.FormShow();
    openSub(QStringLiteral("TfrmGridMasterFields"), designer);
    // A blank result keeps the text already in the dialog. designerUsed is set below in either
    // case, so the next save replaces the stored design with what the working tables hold.
    if (designer.accepted && !designer.text.trimmed().isEmpty())
        RepText_mem = designer.text;
    designerUsed = true;
    focused = QStringLiteral("RepText_mem");
}

void TfrmRepDetail::Save_BTNClick()
{
    if (RepTitle_EDT.trimmed().isEmpty()) {
        tell(QStringLiteral("نام گزارش وارد نشده است"), mtWarning);
        focused = QStringLiteral("RepTitle_EDT");
        return;
    }
    if (RepText_mem.isEmpty()) {
        tell(QStringLiteral("کاربر گرامي گزارش مورد نظر انتخاب نشده است ."), mtWarning);
        focused = QStringLiteral("RepText_mem");
        return;
    }
    const ur::SaveResult saved = ur::save(connection(), RepID, RepTitle_EDT, RepText_mem, params.rows, designerUsed);
    if (!saved.ok) {
        tell(saved.message, mtError);
        return;
    }
    // openDetail reads this id to select the saved report, which matters for a new one that came
    // in as 0. After a failed save the dialog stays open with its input and id unchanged.
    RepID = saved.id;
    accepted = true;
    closed = true;
}

TfrmReport::TfrmReport(QObject *parent) : TDocumentController(parent) {}

// The click methods test these permissions again, so an action started by something other than its
// button is refused as well.
bool TfrmReport::newEnabled() const { return Permissions::allowed(725); }
bool TfrmReport::editEnabled() const { return Permissions::allowed(726); }
bool TfrmReport::deleteEnabled() const { return Permissions::allowed(727); }
bool TfrmReport::showEnabled() const { return Permissions::allowed(728); }

// The old position is first brought into range, so row 7 of a list now holding 5 becomes 4, and -1
// becomes 0. A definition with keepId then takes precedence; FormShow passes 0, the id that stands
// for an unsaved report.
void TfrmReport::reload(qint64 keepId)
{
    rows = ur::list(connection());
    row = rows.isEmpty() ? -1 : std::min(std::max(row, 0), int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == keepId)
            row = i;
}

void TfrmReport::FormShow() { reload(0); }

void TfrmReport::openDetail(qint64 id, const QString &title, const QString &text)
{
    TfrmRepDetail detail;
    detail.RepID = id;
    detail.RepTitle_EDT = title;
    detail.RepText_mem = text;
    detail.caret = int(text.size());
    detail.FormShow();
    openSub(QStringLiteral("TfrmRepDetail"), detail);
    if (detail.accepted)
        reload(detail.RepID);
}

void TfrmReport::newClick()
{
    if (newEnabled())
        openDetail(0, {}, {});
}

void TfrmReport::editClick()
{
    if (!editEnabled())
        return;
    if (row < 0 || row >= rows.size()) {
        tell(QStringLiteral("کاربر گرامي رکوردي براي اصلاح وجود ندارد ."), mtWarning);
        return;
    }
    openDetail(rows[row].id, rows[row].title, rows[row].text);
}

void TfrmReport::deleteClick()
{
    if (!deleteEnabled())
        return;
    if (row < 0 || row >= rows.size()) {
        tell(QStringLiteral("کاربر گرامي رکوردي براي حذف وجود ندارد ."), mtWarning);
        return;
    }
    if (ask(QStringLiteral("از حذف کردن گزارش مطمئن هستيد؟"), mtWarning, 2, 1) != 1)
        return;
    const int at = row;
    if (!ur::remove(connection(), rows[at].id)) {
        tell(QStringLiteral("کاربر گرامي حذف گزارش با خطا مواجه شد"), mtError);
        return;
    }
    rows = ur::list(connection());
    // The definition that followed, or the first when the last one went.
    row = rows.isEmpty() ? -1 : (at < rows.size() ? at : 0);
}

// A report without text is passed over silently. The runner gets its id, text and status before
// DesignReport_New is called, and is shown after that.
void TfrmReport::showClick()
{
    if (!showEnabled() || row < 0 || row >= rows.size() || rows[row].text.isEmpty())
        return;
    TfrmDesignReport runner;
    runner.queryID = rows[row].id;
    runner.queryText = rows[row].text;
    runner.Status = Status;
    runner.caption = QString(9, QLatin1Char(' ')) + rows[row].title;
    runner.title = rows[row].title;
    runner.DesignReport_New(runner.queryText, Status);
    openSub(QStringLiteral("TfrmDesignReport"), runner);
}

namespace fo = report::fieldorder;
namespace rc = report::composer;

TfrmGridMasterFields::TfrmGridMasterFields(QObject *parent) : TDocumentController(parent) {}

void TfrmGridMasterFields::reread()
{
    QSqlDatabase db = connection();
    offered.clear();
    chosen.clear();
    joins.clear();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT id, tablename FROM tmp_tables ORDER BY tablename")))
        while (q.next())
            offered.append({q.value(0).toInt(), q.value(1).toString()});
    if (q.exec(QStringLiteral("SELECT id, tablename FROM tmp_selectedtables ORDER BY id")))
        while (q.next())
            chosen.append({q.value(0).toInt(), q.value(1).toString()});
    if (q.exec(QStringLiteral("SELECT id, tablename1, coalesce(field1, ''), tablename2, coalesce(field2, ''), jointype FROM tmp_joinstables ORDER BY id")))
        while (q.next())
            joins.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                          q.value(5).toString()});
    const rc::Design d = rc::readDesign(db);
    fields.clear();
    // Field rows of tables that aren't chosen are left out, so indices into fields don't match
    // positions in the full design.
    for (const rc::FieldRow &r : d.fields)
        if (d.chosen.contains(r.table))
            fields << r;
    // The selections are kept where possible: row 9 of a list now holding 4 becomes 3. An empty
    // list gives 0, not -1, so code that indexes with these rows must check for an empty list
    // first.
    offeredRow = std::clamp(offeredRow, 0, std::max(0, int(offered.size()) - 1));
    chosenRow = std::clamp(chosenRow, 0, std::max(0, int(chosen.size()) - 1));
    joinRow = std::clamp(joinRow, 0, std::max(0, int(joins.size()) - 1));
    fieldRow = std::clamp(fieldRow, 0, std::max(0, int(fields.size()) - 1));
}

// Writes the editable columns of one row. The binds are positional and must follow the SET list,
// with the id last. A missing sort type or priority goes in as NULL, and value(i) supplies an
// empty string where fewer than five conditions exist.
bool TfrmGridMasterFields::store(const rc::FieldRow &r)
{
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("UPDATE tmp_fieldstables SET selected = ?, tblfieldorder = ?, alias = ?, sorttype = ?, sortorder = ?, groupby = ?, "
                             "certria = ?, or1 = ?, or2 = ?, or3 = ?, or4 = ? WHERE id = ?"));
    q.addBindValue(r.selected ? 1 : 0);
    q.addBindValue(r.order);
    q.addBindValue(r.alias);
    q.addBindValue(r.sortType.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.sortType));
    q.addBindValue(r.sortOrder ? QVariant(*r.sortOrder) : QVariant(QMetaType(QMetaType::Int)));
    q.addBindValue(r.groupBy);
    for (int i = 0; i < 5; ++i)
        q.addBindValue(r.conditions.value(i));
    q.addBindValue(r.id);
    return q.exec();
}

// Changing one place or priority can shift the numbers of other rows, so the whole list is
// written, not just the current row.
void TfrmGridMasterFields::storeAll()
{
    for (const rc::FieldRow &r : fields)
        store(r);
    changed = true;
}

// The chosen tables return to the offered list before tmp_selectedtables is emptied; in the other
// order they would be missing from both lists. NOT EXISTS passes over tables already offered, by
// id or by name.
void TfrmGridMasterFields::resetDesign()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO tmp_tables (id, tablename) SELECT s.id, s.tablename FROM tmp_selectedtables s "
                          "WHERE NOT EXISTS (SELECT 1 FROM tmp_tables t WHERE t.tablename = s.tablename OR t.id = s.id)"));
    for (const char *table : {"tmp_joinstables", "tmp_selectedtables", "tmp_fieldstables"})
        q.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    shownCount = sortCount = 0;
    text.clear();
    resultColumns.clear();
    resultRows.clear();
    reread();
}

void TfrmGridMasterFields::FormShow()
{
    BuildReportTablesList();
    // The chosen tables of the last showing go back to the offered list before the tables go.
    QSqlQuery(connection()).exec(QStringLiteral(
        "INSERT INTO tmp_tables (id, tablename) SELECT s.id, s.tablename FROM tmp_selectedtables s "
        "WHERE NOT EXISTS (SELECT 1 FROM tmp_tables t WHERE t.tablename = s.tablename OR t.id = s.id)"));
    report::dictionary::createDesignTables(connection());
    resetDesign();
    if (FormMode == bofSpecial && !RepID.trimmed().isEmpty()) {
        // While this is set, setOrder, setSortType and setPriority refuse input, so the loaded
        // numbers can't be changed halfway.
        AppendState = true;
        report::userreports::loadDesign(connection(), RepID.toLongLong());
        reread();
        // The two counters aren't stored but taken from the rows: shown fields with places 1, 2
        // and 3 give a shownCount of 3. Hidden fields count for neither.
        for (const rc::FieldRow &r : fields) {
            if (r.selected)
                shownCount = std::max(shownCount, r.order);
            if (r.selected && r.sortOrder)
                sortCount = std::max(sortCount, *r.sortOrder);
        }
        AppendState = false;
        if (!chosen.isEmpty())
            Create_BTNClick();
    }
    // Cleared last, so that loading a design doesn't count as an edit and exitClick has nothing to
    // ask about.
    changed = false;
    focused = QStringLiteral("offered");
}

void TfrmGridMasterFields::Insert_BTNClick()
{
    if (offeredRow < 0 || offeredRow >= offered.size()) {
        tell(QStringLiteral("جدولي براي انتخاب وجود ندارد ."), mtError);
        return;
    }
    const Table t = offered[offeredRow];
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("INSERT INTO tmp_selectedtables (id, tablename) VALUES (?, ?)"));
    q.addBindValue(t.id);
    q.addBindValue(t.caption);
    if (!q.exec())
        return;
    // The new table's fields follow the shown ones.
    QSqlQuery base(connection());
    base.exec(QStringLiteral("SELECT coalesce(max(id), 0) FROM tmp_fieldstables"));
    // The highest id before the new fields are added; rows above it are taken to be the new
    // table's. It must be read before AddReportTableFields runs.
    const int firstNew = base.next() ? base.value(0).toInt() : 0;
    QSqlQuery(connection()).exec(QStringLiteral("UPDATE tmp_fieldstables SET tblfieldorder = 0 WHERE coalesce(selected, 0) = 0"));
    AddReportTableFields(t.id);
    QSqlQuery renumber(connection());
    // New fields are numbered behind the shown ones in id order: with shownCount 3 and new ids 11
    // to 14 they get places 4 to 7. shownCount is raised to 7 afterwards, since the old count is
    // the offset here.
    renumber.prepare(QStringLiteral("UPDATE tmp_fieldstables f SET tblfieldorder = ? + n.k FROM "
                                    "(SELECT id, row_number() OVER (ORDER BY id) AS k FROM tmp_fieldstables WHERE id > ?) n WHERE f.id = n.id"));
    renumber.addBindValue(shownCount);
    renumber.addBindValue(firstNew);
    renumber.exec();
    QSqlQuery added(connection());
    added.prepare(QStringLiteral("SELECT count(*) FROM tmp_fieldstables WHERE id > ?"));
    added.addBindValue(firstNew);
    if (added.exec() && added.next())
        shownCount += added.value(0).toInt();
    QSqlQuery gone(connection());
    gone.prepare(QStringLiteral("DELETE FROM tmp_tables WHERE id = ?"));
    gone.addBindValue(t.id);
    gone.exec();
    reread();
    changed = true;
}

void TfrmGridMasterFields::removeTableClick()
{
    if (chosenRow < 0 || chosenRow >= chosen.size())
        return;
    if (ask(QStringLiteral("کاربر گرامي آيا مايل به حذف جدول هستيد ؟"), mtConfirmation, 2, 1) != 1)
        return;
    const Table t = chosen[chosenRow];
    // A table still used in a join can't go, as the join would name a table that is no longer
    // chosen; the user is sent to the join list instead.
    for (const Join &j : joins)
        if (j.table1 == t.caption || j.table2 == t.caption) {
            tell(QStringLiteral("کاربر گرامي ابتدا الحاق ثبت شده براي جدول ") + t.caption + QStringLiteral(" را حذف نماييد."), mtWarning);
            focused = QStringLiteral("joins");
            return;
        }
    // Each shown field of the table leaves its place to the ones after it.
    QList<rc::FieldRow> all = rc::readDesign(connection()).fields;
    // Later fields of the same table move up too, so each turn reads a current place. With places
    // 1 to 5 and the table holding 2 and 4, the first turn turns 3, 4, 5 into 2, 3, 4; the second
    // removes the field now at 3, and the others end at 1, 2, 3.
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].table != t.caption || !all[i].selected)
            continue;
        const int gone = all[i].order;
        for (rc::FieldRow &r : all)
            if (r.selected && r.order > gone)
                --r.order;
        all[i].selected = false;
        all[i].order = 0;
        --shownCount;
    }
    for (const rc::FieldRow &r : all)
        if (r.table != t.caption)
            store(r);
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM tmp_fieldstables WHERE tablename = ?"));
    q.addBindValue(t.caption);
    q.exec();
    q.prepare(QStringLiteral("INSERT INTO tmp_tables (id, tablename) VALUES (?, ?) ON CONFLICT (id) DO NOTHING"));
    q.addBindValue(t.id);
    q.addBindValue(t.caption);
    q.exec();
    q.prepare(QStringLiteral("DELETE FROM tmp_selectedtables WHERE id = ?"));
    q.addBindValue(t.id);
    q.exec();
    reread();
    changed = true;
}

void TfrmGridMasterFields::addJoinClick()
{
    if (chosen.size() < 2) {
        tell(QStringLiteral("کاربر گرامي لطفا از ليست جداول اصلي ، حداقل 2 جدول را انتخاب کنيد ."), mtWarning);
        return;
    }
    Tfrm_AddJoin join;
    join.FormShow();
    openSub(QStringLiteral("Tfrm_AddJoin"), join);
    if (join.accepted) {
        reread();
        changed = true;
    }
}

void TfrmGridMasterFields::removeJoinClick()
{
    if (joinRow < 0 || joinRow >= joins.size())
        return;
    // Here the answer 2 alone keeps the join, whereas removeTableClick goes on at answer 1 alone.
    if (ask(QStringLiteral("کاربر گرامي آيا مايل به حذف الحاق هستيد ؟"), mtConfirmation, 2, 1) == 2)
        return;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM tmp_joinstables WHERE id = ?"));
    q.addBindValue(joins[joinRow].id);
    q.exec();
    reread();
    changed = true;
}

void TfrmGridMasterFields::Refresh_BTNClick()
{
    if (text.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي لطفا دستورات مورد نظر را براي اجرا تايپ نماييد .\rيا بر روي دکمه ساخت دستورات (F8) کليک نماييد ."),
             mtInformation);
        focused = QStringLiteral("text");
        return;
    }
    // Runs the text as it stands, with changes typed by hand. A failure without an SQL state shows
    // the reader's message, one with a state is translated, and a warning from that translation
    // leads to the joins. Failure leaves resultColumns and resultRows untouched.
    const report::reader::Result r = report::reader::run(text);
    if (!r.ok) {
        int kind = mtError;
        const QString message = r.sqlState.isEmpty() ? r.message : rc::runFailureMessage(r.sqlState, &kind);
        tell(message, kind);
        if (kind == mtWarning)
            focused = QStringLiteral("joins");
        return;
    }
    resultColumns = r.columns;
    resultRows = r.rows;
}

// Composes from the working tables, not from the lists in memory, which works because edits are
// stored as they are made. If composing fails, the former text and result remain.
void TfrmGridMasterFields::Create_BTNClick()
{
    reread();
    const rc::Composed c = rc::compose(rc::readDesign(connection()), connection());
    if (!c.ok()) {
        tell(c.message, c.kind);
        return;
    }
    text = c.text;
    // Emptied before the run, so that a failure doesn't leave the former query's rows beside the
    // new text.
    resultColumns.clear();
    resultRows.clear();
    Refresh_BTNClick();
}

void TfrmGridMasterFields::clearAllClick()
{
    if (chosen.isEmpty() && fields.isEmpty())
        return;
    if (ask(QStringLiteral("کاربر گرامي آيا مايل به حذف همه هستيد ؟"), mtConfirmation, 2, 1) == 2)
        return;
    resetDesign();
}

void TfrmGridMasterFields::copyRowClick()
{
    if (fields.isEmpty())
        return;
    // A reference into fields, which reread clears; it must not be used after that call.
    const rc::FieldRow &from = fields[fieldRow];
    QSqlQuery q(connection());
    // The copy is marked repeated, which is what lets deleteRowClick remove it later. It is shown
    // behind the last field, at place 6 when shownCount is 5, and takes the field name as its
    // alias; sorting, grouping and conditions aren't copied.
    q.prepare(QStringLiteral("INSERT INTO tmp_fieldstables (id, repeated, selected, tblfieldorder, alias, tblfield, tablename, tablenameen, tblfielden) "
                             "SELECT coalesce(max(id), 0) + 1, 1, 1, ? + 1, ?, ?, ?, ?, ? FROM tmp_fieldstables"));
    q.addBindValue(shownCount);
    q.addBindValue(from.field);
    q.addBindValue(from.field);
    q.addBindValue(from.table);
    q.addBindValue(from.tableEn);
    q.addBindValue(from.fieldEn);
    if (!q.exec())
        return;
    ++shownCount;
    reread();
    fieldRow = int(fields.size()) - 1;
    changed = true;
}

void TfrmGridMasterFields::deleteRowClick()
{
    if (fields.isEmpty())
        return;
    if (!fields[fieldRow].repeated) {
        tell(QStringLiteral("کاربر گرامي امکان حذف سطر وجود ندارد .\rدر صورتي که تمايلي به نمايش فيلد نداريد\rتيک نمايش را برداريد ."), mtWarning);
        return;
    }
    if (ask(QStringLiteral("کاربر گرامي آيا مايل به حذف سطر هستيد ؟"), mtConfirmation, 2, 1) != 1)
        return;
    // Its priority is given back, and its place to the last shown field.
    fields[fieldRow].sortType.clear();
    fo::sortChanged(fields, fieldRow, fields[fieldRow].sortOrder, sortCount);
    rc::FieldRow gone = fields[fieldRow];
    if (gone.selected) {
        gone.selected = false;
        fields[fieldRow] = gone;
        gone.order = fields[fieldRow].order;
        fo::displayChanged(fields, fieldRow, gone.order, shownCount);
    }
    // The changed numbers of the other rows are written before fields is read again, as reread
    // would otherwise bring the old ones back. The row itself is then deleted by id.
    storeAll();
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM tmp_fieldstables WHERE id = ?"));
    q.addBindValue(gone.id);
    q.exec();
    reread();
}

void TfrmGridMasterFields::setShown(bool shown)
{
    if (fields.isEmpty())
        return;
    // Taken before the change, because displayChanged needs the place the field had until now.
    const int previous = fields[fieldRow].order;
    fields[fieldRow].selected = shown;
    fo::displayChanged(fields, fieldRow, previous, shownCount);
    fo::sortChanged(fields, fieldRow, std::nullopt, sortCount);
    storeAll();
}

bool TfrmGridMasterFields::setOrder(const QString &typed)
{
    if (fields.isEmpty() || AppendState || !fo::acceptable(typed, int(fields.size())))
        return false;
    const int previous = fields[fieldRow].order;
    const int wanted = typed.trimmed().toInt();
    if (wanted == 0 && fields[fieldRow].selected) {
        // Behind the last one, its number left free for the field that held the last.
        fields[fieldRow].selected = false;
        fo::displayChanged(fields, fieldRow, previous, shownCount);
        fields[fieldRow].selected = true;
        fo::displayChanged(fields, fieldRow, 0, shownCount);
    } else {
        // A place beyond the last shown field is cut back to it: with shownCount 6, typing 9 gives
        // 6, while 4 stays 4.
        fields[fieldRow].order = std::min(wanted, shownCount);
        fo::displayChanged(fields, fieldRow, previous, shownCount);
    }
    storeAll();
    return true;
}

void TfrmGridMasterFields::setSortType(const QString &type)
{
    if (fields.isEmpty() || AppendState)
        return;
    // The list's word for "none" is kept as an empty string, which store writes as NULL.
    fields[fieldRow].sortType = type == QStringLiteral("هيچکدام") ? QString() : type;
    fo::sortChanged(fields, fieldRow, fields[fieldRow].sortOrder, sortCount);
    storeAll();
}

// False means that nothing was changed or stored, because there are no fields, a design is loading
// or the number isn't acceptable.
bool TfrmGridMasterFields::setPriority(const QString &typed)
{
    if (fields.isEmpty() || AppendState || !fo::acceptable(typed, sortCount))
        return false;
    const std::optional<int> previous = fields[fieldRow].sortOrder;
    fields[fieldRow].sortOrder = typed.trimmed().toInt();
    fo::sortChanged(fields, fieldRow, previous, sortCount);
    storeAll();
    return true;
}

void TfrmGridMasterFields::setText(const QString &column, const QString &value)
{
    if (fields.isEmpty())
        return;
    rc::FieldRow &r = fields[fieldRow];
    static const QStringList roles{QStringLiteral("گروه بندي"), QStringLiteral("مجموع"), QStringLiteral("ميانگين"),
                                   QStringLiteral("حداقل"), QStringLiteral("حداکثر"), QStringLiteral("تعداد")};
    // Padding to five entries makes the indexing below valid: "certria" is entry 0 and "or1" to
    // "or4" are entries 1 to 4, so "or3" goes to conditions[3]. An unknown column returns without
    // storing.
    while (r.conditions.size() < 5)
        r.conditions << QString();
    if (column == QLatin1String("alias"))
        r.alias = value;
    else if (column == QLatin1String("groupby"))
        r.groupBy = roles.contains(value) ? value : QString();
    else if (column == QLatin1String("certria"))
        r.conditions[0] = value;
    else if (column.startsWith(QLatin1String("or")) && column.mid(2).toInt() >= 1 && column.mid(2).toInt() <= 4)
        r.conditions[column.mid(2).toInt()] = value;
    else
        return;
    store(r);
    changed = true;
}

void TfrmGridMasterFields::saveToFile()
{
    if (text.isEmpty()) {
        tell(QStringLiteral("کاربر گرامي لطفا بر روي دکمه ساخت دستورات (F8) کليک نماييد ."), mtInformation);
        return;
    }
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("SqlFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.sql"));
    dialog.selectFile(QStringLiteral("Untitle"));
    if (runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QFile f(dialog.selectedFiles().first() + QStringLiteral(".sql"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&f);
            out.setEncoding(QStringConverter::Utf8);
            // Text mode writes \n as the platform's line end, so \r\n is reduced first; on Windows
            // it would otherwise become \r\r\n. The replacement works on a copy and leaves text as
            // it was.
            out << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        } else {
            tell(QStringLiteral("کاربر گرامي فايل \"%1\" ذخيره نشد").arg(f.fileName()), mtError);
        }
    }
    changed = false;
}

void TfrmGridMasterFields::exitClick()
{
    // Asked only when the designer was opened from a definition and something changed. Any answer
    // but 2 composes the query again, so that the latest edits are in it, and then offers to save
    // it to a file.
    if (FormMode == bofSpecial && changed &&
        ask(QStringLiteral("کاربر گرامي آيا مايل به ذخيره گزارش هستيد ؟"), mtConfirmation, 2, 1) != 2) {
        Create_BTNClick();
        saveToFile();
    }
    // Set whatever the answer was, so openDesigner takes over the text unless it is blank.
    accepted = true;
    closed = true;
}
