/*
 * Keeps the list of transfer notes and starts a new note, an edit, a review or a delete from it.
 * load() reads the notes into all_, and FilterList() copies those that pass the search text, the
 * date range and the number range into rows, in the order of sortKeys. The cursor current is an
 * index into rows, so it has to be set again after rows is rebuilt. Editing and review fill an
 * editor through LoadNote() before openEditor() shows it, and openEditor() reloads the list
 * afterwards. Deleting needs no editor: it checks the note, asks, then checks again and erases
 * inside one transaction.
 */
#include "stock/documents/haventegal.h"

#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/WorkingTable.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "stock/documents/TransferEntry.h"
#include "stock/documents/TransferNotes.h"
#include "stock/documents/entegalan.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

QPointer<Thaventegal> haventegal;

namespace transfer_list {

constexpr int kNewFlag = kFlag326StoreTransfersNew, kEditFlag = kFlag327StoreTransfersEdit, kDeleteFlag = kFlag328StoreTransfersDelete;
constexpr int kReportFlag = kFlag345StoreTransfersReportTransfer;
constexpr int kWeighbridgeDeleteFlag = kFlag1332Weighbridge2DeleteTransferStore;
// The prints' report and the transfer report, registered once they are built.
const QString kPrints = QStringLiteral("havale_frx");
const QString kReport = QStringLiteral("TFAnbar");

// True when each character is a digit or one of those in more. An empty text passes, so clearing
// the search box counts as a valid entry.
bool digitsOnly(const QString &text, const QString &more = {})
{
    for (const QChar ch : text)
        if (!ch.isDigit() && !more.contains(ch))
            return false;
    return true;
}

}

namespace tl = transfer_list;

Thaventegal::Thaventegal(QObject *parent) : TDocumentController(parent) {}

Thaventegal::~Thaventegal() = default;

void Thaventegal::FormShow()
{
    // Set before load(), because the filter it runs reads both dates when Ch1 is on.
    date1 = date2 = solar::today();
    caption = is_motor ? QStringLiteral("حواله انتقالي به انبارها موتورسیکلت") : QStringLiteral("حواله انتقالي به انبارها");
    load();
    focused = QStringLiteral("DBGrid1");
}

// Null when current is outside rows, as with an empty list. The pointer goes into rows and dies
// with the next load() or filter, so callers copy the Code they still need.
const Thaventegal::Row *Thaventegal::currentRow() const
{
    return current >= 0 && current < rows.size() ? &rows[current] : nullptr;
}

// Reads the notes again and places the cursor: a positive locateCode goes to that note, a negative
// one stays at the same position, and 0 goes to the last row. A note that the filter hides leaves
// the cursor where FilterList() put it.
void Thaventegal::load(int locateCode)
{
    all_.clear();
    QSqlQuery q(connection());
    // In the motorcycle trade each list has its own notes: those with motorcycles, or the others.
    QString where;
    // The IS NOT NULL matters most under NOT IN: a single NULL in the subquery would keep the
    // condition from ever being true, and the list would come out empty.
    if (transfer_entry::motorcycleTrade())
        where = is_motor ? QStringLiteral(" WHERE code IN (SELECT idhavale FROM haveleenteghalanbarmotor WHERE idhavale IS NOT NULL)")
                         : QStringLiteral(" WHERE code NOT IN (SELECT idhavale FROM haveleenteghalanbarmotor WHERE idhavale IS NOT NULL)");
    if (q.exec(QStringLiteral("SELECT code, COALESCE(date1, ''), COALESCE(sharh, ''), codanbars, codanbarv, numsanad FROM entegalanbar%1 "
                              "ORDER BY code").arg(where)))
        while (q.next())
            all_ << Row{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(),
                        q.value(5)};
    // Taken before FilterList(), which moves current.
    const int keep = current;
    rows.clear();
    for (const Row &r : all_)
        rows << r;
    // rows already holds all the notes here, so when FilterList() refuses a range and returns
    // early the list shows them unfiltered.
    FilterList();
    if (locateCode > 0) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].Code == locateCode)
                current = i;
    } else if (locateCode < 0) {
        // Clamped to the end: with the cursor at index 4 of five rows and one row deleted, min(4,
        // 3) gives 3, the new last row. An emptied list gives -1.
        current = std::min(keep, int(rows.size()) - 1);
    } else {
        current = int(rows.size()) - 1;
    }
}

// Rebuilds rows from all_. The ranges are checked before rows is cleared, so a refused range
// leaves the list as it stood.
void Thaventegal::FilterList()
{
    if (Ch1) {
        if (!TDateChecks::test_date(date1, 1, true) || !TDateChecks::test_date(date2, 1, true))
            return;
        // Dates are compared as text, here and in the loop below; this follows the calendar only
        // while year, month and day stand in that order with leading zeros.
        if (date1 > date2) {
            focused = QStringLiteral("date2");
            tell(QStringLiteral("محدوده تاريخ صحيح نمي باشد"), mtError);
            return;
        }
    }
    // An empty or unreadable limit counts as 0. With g1 "10" and g2 empty, 0 < 10 and the range is
    // refused.
    const int from = numtext::parseInt32(numtext::normalize(g1.trimmed())).value_or(0);
    const int to = numtext::parseInt32(numtext::normalize(g2.trimmed())).value_or(0);
    if (Ch2 && to < from) {
        focused = QStringLiteral("g2");
        tell(QStringLiteral("محدوده صحيح نمي باشد"), mtError);
        return;
    }
    const QString text = numtext::normalize(Edit1.trimmed());
    const int code = numtext::parseInt32(text).value_or(-1);
    // The note's code is remembered, not its index, and before rows is cleared: the same note may
    // land at another index or drop out.
    const int keepCode = currentRow() ? currentRow()->Code : 0;
    rows.clear();
    for (const Row &r : all_) {
        if (!text.isEmpty()) {
            // The number must match whole: "12" finds note 12 but not 120. Description and date
            // match on a part of the text.
            if (ComboBox1 == 0 && r.Code != code)
                continue;
            if (ComboBox1 == 1 && !r.Sharh.contains(Edit1.trimmed(), Qt::CaseInsensitive))
                continue;
            if (ComboBox1 == 2 && !r.Date1.contains(text))
                continue;
        }
        if (Ch1 && (r.Date1 < date1 || r.Date1 > date2))
            continue;
        if (Ch2 && (r.Code < from || r.Code > to))
            continue;
        rows << r;
    }
    sortByKeys(sortKeys);
    // Done after the sort, since current is an index. The last row is the fallback when the
    // remembered note was filtered out.
    current = rows.isEmpty() ? -1 : int(rows.size()) - 1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Code == keepCode)
            current = i;
}

void Thaventegal::sortBy(int column) { sortByKeys({{column, false}}); }

// Sorts rows by several keys, each a column and whether it descends. The keys are kept so that
// FilterList() can apply the same order to the rows it rebuilds.
void Thaventegal::sortByKeys(const QList<std::pair<int, bool>> &keys)
{
    sortKeys = keys;
    sortColumn = keys.isEmpty() ? 0 : keys.first().first;
    const auto less = [](int column, const Row &a, const Row &b) {
        switch (column) {
        case 1: return a.Date1 < b.Date1;
        case 2: return a.Sharh < b.Sharh;
        // A note without a numsanad reads as 0 and sorts with the zeros.
        case 3: return a.numsanad.toInt() < b.numsanad.toInt();
        default: return a.Code < b.Code;
        }
    };
    // The first key on which two rows differ decides. With {1, true}, {0, false} the latest dates
    // come first, and notes of one date run by rising number. Rows equal on all keys keep their
    // former order, which is what the stable sort is for.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (const auto &[column, descending] : keys) {
            if (less(column, a, b))
                return !descending;
            if (less(column, b, a))
                return descending;
        }
        return false;
    });
}

// Both texts are cleared: filterText_ was accepted under the former column's rules, and
// Edit1Change() could otherwise bring a description back into the number search.
void Thaventegal::ComboBox1Change()
{
    Edit1.clear();
    filterText_.clear();
    FilterList();
}

void Thaventegal::Edit1Change()
{
    // Numbers only for the note number, digits and "/" for the date.
    const QString typed = numtext::normalize(Edit1);
    if ((ComboBox1 == 0 && !tl::digitsOnly(typed)) || (ComboBox1 == 2 && !tl::digitsOnly(typed, QStringLiteral("/")))) {
        // Back to the last accepted text: "12" followed by a letter becomes "12" again, and the
        // list is not filtered anew.
        Edit1 = filterText_;
        return;
    }
    filterText_ = Edit1;
    FilterList();
}

void Thaventegal::Ch1Click() { FilterList(); }

void Thaventegal::Ch2Click() { FilterList(); }

// Tells whether the date may be left. An invalid one keeps the focus and leaves the list
// unfiltered.
bool Thaventegal::date1Exit()
{
    if (!TDateChecks::test_date(date1, 1, true)) {
        focused = QStringLiteral("date1");
        return false;
    }
    FilterList();
    focused = QStringLiteral("date2");
    return true;
}

bool Thaventegal::date2Exit()
{
    if (!TDateChecks::test_date(date2, 1, true)) {
        focused = QStringLiteral("date2");
        return false;
    }
    FilterList();
    return true;
}

bool Thaventegal::shown(const QString &name) const
{
    if (name == QLatin1String("date1") || name == QLatin1String("date2"))
        return Ch1;
    if (name == QLatin1String("g1") || name == QLatin1String("g2"))
        return Ch2;
    return true;
}

void Thaventegal::BitBtn1Click()
{
    if (enabled(QStringLiteral("BitBtn1")))
        FormRegistry::openModal(tl::kReport, {});
}

bool Thaventegal::enabled(const QString &name) const
{
    // New and edit are closed in the motorcycle list whatever the permission says; delete stays
    // open there.
    if (name == QLatin1String("BitBtn2"))
        return Permissions::allowed(tl::kNewFlag) && !is_motor;
    if (name == QLatin1String("BitBtn3"))
        return Permissions::allowed(tl::kEditFlag) && !is_motor;
    if (name == QLatin1String("BitBtn5"))
        return Permissions::allowed(tl::kDeleteFlag);
    if (name == QLatin1String("BitBtn1"))
        return Permissions::allowed(tl::kReportFlag) && FormRegistry::isRegistered(tl::kReport);
    // An empty list says so; the prints themselves come with their forms.
    if (name == QLatin1String("BitBtn11") || name == QLatin1String("BitBtn4") || name == QLatin1String("report_btn"))
        return rows.isEmpty() || FormRegistry::isRegistered(tl::kPrints);
    return true;
}

void Thaventegal::printMenu()
{
    if (rows.isEmpty())
        tell(QStringLiteral("اطلاعاتي ثبت نشده است"), mtError);
}

// Shows a filled editor, then reloads the list. The editor is a local of the caller, so it must be
// finished with by the time this returns, and entegalan is reset so that it points to the editor
// only meanwhile. A stored note has to be loaded before, since FormShow() works on its number and
// lines.
void Thaventegal::openEditor(Tentegalan &editor, int locate)
{
    entegalan = &editor;
    editor.is_motor = is_motor;
    editor.FormShow();
    // When editorShown is set it takes the place of the window, and the editor is driven without
    // one.
    if (editorShown)
        editorShown(editor);
    else
        openSub(QStringLiteral("Tentegalan"), editor);
    entegalan = nullptr;
    // The saved note (or the last one of a new note) is where the list comes back to.
    load(locate > 0 ? locate : 0);
}

void Thaventegal::BitBtn2Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn2")))
        return;
    va = true;
    Tentegalan editor;
    editor.va = true;
    editor.BitBtn2Enabled = editor.SpeedButton3Enabled = editor.SpeedButton1Enabled = true;
    editor.ExcelInputShown = true;
    editor.anbar1_edt.clear();
    editor.anbar2_edt.clear();
    editor.anbar1_name.clear();
    editor.anbar2_name.clear();
    editor.edit_date = solar::today();
    editor.Edit6.clear();
    editor.IsEdit = false;
    openEditor(editor, 0);
}

// Fills the editor from a stored note: header, lines, motorcycles and weighbridge receipt. False,
// after a message, when the lines could not be loaded; the caller must then not open the editor.
bool Thaventegal::LoadNote(Tentegalan &editor, int note)
{
    const Row *r = nullptr;
    // Looked up in all_ rather than rows, so a note the filter hides still gets its date and
    // description.
    for (const Row &row : all_)
        if (row.Code == note)
            r = &row;
    editor.lblcode = QString::number(note);
    editor.edit_date = r ? r->Date1 : QString();
    editor.Edit6 = r ? r->Sharh : QString();
    WorkingTable *lines = editor.existingTable(transfer_entry::kLinesTable);
    QString error;
    if (!lines || !lines->create(transfer_notes::kLineColumns) || !transfer_notes::loadLines(connection(), lines->table(), note, &error)) {
        tell(error, mtError);
        return false;
    }
    if (is_motor)
        if (WorkingTable *pairs = editor.existingTable(QStringLiteral("Select_motor"))) {
            // One row for each motorcycle: the id of the note's line it belongs to, and its code.
            pairs->create(QStringLiteral("id integer NOT NULL, code_motor integer NOT NULL"));
            pairs->insert(QStringLiteral("(id, code_motor) SELECT radifkardex, codemotor FROM haveleenteghalanbarmotor "
                                         "WHERE idhavale = ? AND radifkardex IS NOT NULL AND codemotor IS NOT NULL ORDER BY radifkardex"),
                          {note});
        }
    LoadBaskolReceipt(editor, note);
    editor.IsEdit = true;
    return true;
}

// Fills the weighbridge panel from the receipt that made the note, the one with the lowest id if
// there are several. Without one the panel keeps its defaults and stays hidden.
void Thaventegal::LoadBaskolReceipt(Tentegalan &editor, int note)
{
    QSqlQuery q(connection());
    // Total weight is the sum of vaznkhales plus that of vazncnc, less the pallets: 1200 + 0 - 50
    // gives 1150. Each sum has its own COALESCE, because one NULL would make the whole total NULL.
    SqlRun::exec(q, QStringLiteral(
        "SELECT m.id, COALESCE((SELECT sum(d.vaznkhales) FROM baskolv2details d WHERE d.idmaster = m.id), 0) "
        "+ COALESCE((SELECT sum(d.vazncnc) FROM baskolv2details d WHERE d.idmaster = m.id), 0) "
        "- COALESCE((SELECT sum(p.vaznpalet) FROM baskolv2details d JOIN baskolv2listpalet p ON p.id = d.idpalet WHERE d.idmaster = m.id), 0), "
        "(SELECT count(*) FROM baskolv2details d WHERE d.idmaster = m.id AND d.ismergekala > 0), m.statustabdil "
        "FROM baskolv2master m WHERE abs(m.statustabdil) = 3 AND m.havalecode = ? ORDER BY m.id LIMIT 1"),
                 {note});
    if (!q.next())
        return;
    editor.BaskolV2PanelShown = true;
    editor.mergProduct = q.value(2).toInt() > 0;
    // Shown without sign and rounded to a whole number.
    editor.BaskolV2Vaznkol = numtext::normalize(QString::number(std::abs(q.value(1).toDouble()), 'f', 0));
    editor.BaskolV2ShResid = q.value(0).toString();
    // The query lets through only 3 and -3: 3 ticks and shows chkForosh, -3 does so for chkKharid.
    const int status = q.value(3).toInt();
    editor.chkForoshShown = editor.chkForosh = status > 0;
    editor.chkKharidShown = editor.chkKharid = status < 1;
}

// Opens the note for review with its three buttons off. Unlike new, edit and delete, it also works
// in a read-only fiscal year.
void Thaventegal::BitBtn13Click()
{
    const Row *r = currentRow();
    if (!r) {
        tell(QStringLiteral("سندي براي بازبيني وجود ندارد"), mtError);
        return;
    }
    va = false;
    const int note = r->Code;
    Tentegalan editor;
    editor.va = false;
    if (!LoadNote(editor, note))
        return;
    editor.BitBtn2Enabled = editor.SpeedButton3Enabled = editor.SpeedButton1Enabled = false;
    editor.ExcelInputShown = false;
    openEditor(editor, note);
}

void Thaventegal::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn3")))
        return;
    const Row *r = currentRow();
    if (!r) {
        tell(QStringLiteral("سندي براي اصلاح وجود ندارد"), mtError);
        return;
    }
    const int note = r->Code;
    // An empty text means the note may be edited; otherwise it is the reason to show. Asked before
    // the editor is built, so a refused note is never loaded.
    const QString refused = transfer_notes::refusal(connection(), note, {.deleting = false, .motorcycles = is_motor});
    if (!refused.isEmpty()) {
        tell(refused, mtError);
        return;
    }
    va = false;
    Tentegalan editor;
    editor.va = false;
    if (!LoadNote(editor, note))
        return;
    editor.BitBtn2Enabled = editor.SpeedButton3Enabled = editor.SpeedButton1Enabled = true;
    editor.ExcelInputShown = false;
    editor.EditCode = note;
    openEditor(editor, note);
}

// Deletes the current note. The guards run once before the question, to spare the user a pointless
// one, and once more inside the transaction, where the answer counts.
void Thaventegal::BitBtn5Click()
{
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn5")))
        return;
    const Row *r = currentRow();
    if (!r) {
        tell(QStringLiteral("سندي براي حذف وجود ندارد"), mtError);
        return;
    }
    const int note = r->Code;
    const transfer_notes::Guards guards{.deleting = true, .motorcycles = is_motor,
                                        .weighbridgeAllowed = Permissions::allowed(tl::kWeighbridgeDeleteFlag)};
    QSqlDatabase db = connection();
    QString refused = transfer_notes::refusal(db, note, guards);
    if (!refused.isEmpty()) {
        tell(refused, mtError);
        return;
    }
    // The answer 2 leaves the note alone.
    if (ask(QStringLiteral("از حذف كردن حواله جاري مطمئن هستيد ؟"), mtWarning, 2, 2) == 2)
        return;
    // The messages wait until the block below has ended, so that no dialog holds the transaction
    // and its locks open.
    QString error;
    {
        Transaction tx(db);
        // The guards again on the note's locked row: another workstation may have changed it
        // while the question was asked.
        if (!tx.began()) {
            error = db.lastError().text();
        } else if (refused = transfer_notes::refusal(db, note, guards); refused.isEmpty()) {
            // The text erase() gives takes precedence; the connection's last error fills in when
            // there is none, as after a failed commit.
            if (!transfer_notes::erase(db, note, is_motor, &error) || !tx.commit())
                error = error.isEmpty() ? db.lastError().text() : error;
        }
    }
    if (!refused.isEmpty()) {
        tell(refused, mtError);
        // The note passed the first check and failed the second, so the list on screen is out of
        // date and is read again.
        load(-1);
        return;
    }
    if (!error.isEmpty()) {
        tell(QStringLiteral("حذف حواله انتقالي با خطا مواجه شد و چيزي حذف نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    // Reached only after the commit, so a failed or refused delete leaves no deletion event.
    TdataAudit().DaysEvent(transfer_notes::kDeletedEvent, note);
    load(-1);
    // The number of a deleted last note is given again; a busy table keeps its counter.
    Identity::moveBackToMaximum(db, QStringLiteral("entegalanbar"), QStringLiteral("code"));
}
