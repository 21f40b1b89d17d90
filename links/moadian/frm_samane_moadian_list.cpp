/*
 * Holds the loaded queue entries, the chosen ids and the goods of the current entry, and turns
 * clicks into work on those ids. FormShow sets defaults and calls readList, which queries by tab,
 * search and dates, then fits the selection and current row to the result. Click handlers pick ids
 * from the loaded rows and hand them to openCollection, which reads the list again afterwards.
 * Removal writes to the tables itself, so it tests the locked rows once more.
 */
#include "links/moadian/frm_samane_moadian_list.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "links/moadian/TaxQueueAge.h"
#include "links/moadian/frm_moadianAddAllFactors.h"
#include "links/moadian/frm_moadian_settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The queue grid's columns.
enum QueueColumn {
    // The order is that of the SELECT list in readList, since cells are read by position: a column
    // moved there must move here too.
    QueueId, QueueInvoice, QueueBuyer, QueueDate, QueueSent, QueueStateText, QueueSubject,
    QueueSerial, QueueTaxId, QueueType, QueuePattern, QueueUid, QueueReceipt, QueueStatus
};

QString joined(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

}

Tfrm_samane_moadian_list::Tfrm_samane_moadian_list(QObject *parent) : TDocumentController(parent) {}

int Tfrm_samane_moadian_list::idAt(int r) const
{
    return rows.record(r).value(QueueId).toInt();
}

// A null status comes out as 0, the same as an entry waiting to be sent, so code that acts on 0
// must test for null first.
int Tfrm_samane_moadian_list::statusAt(int r) const
{
    return rows.record(r).value(QueueStatus).toInt();
}

QString Tfrm_samane_moadian_list::column(int r, int c) const
{
    return rows.record(r).value(c).toString();
}

void Tfrm_samane_moadian_list::FormShow()
{
    mayCancelWithReference = Permissions::allowed(1447);
    ToDate = solar::today();
    FromDate = solar::fromGregorian(Clock::today().addDays(-6));
    DateFilter = false;
    readList();
}

// Placeholders are filled by position, so each condition that has one adds its values to binds at
// the same point. All conditions are joined with AND.
void Tfrm_samane_moadian_list::readList()
{
    QStringList where{QStringLiteral("true")};
    QVariantList binds;
    // The position follows Tabs in the header: tab 1 asks for ins 4, the returned entries. Queued
    // and failed entries appear under the last tab alone.
    static const char *const tabs[] = {"status = 3", "status = 1 AND ins = 4", "status = 1 AND ins = 3", "status = 1 AND ins = 2",
                                       "status = 1 AND ins = 1", "true"};
    where << QString::fromLatin1(tabs[std::clamp(tab, 0, 5)]);
    const QString typed = SearchText.trimmed();
    if (!typed.isEmpty()) {
        if (SearchKind == SearchKinds[0]) {
            bool number = false;
            const qlonglong n = typed.toLongLong(&number);
            // A text that is not a number finds nothing.
            where << QStringLiteral("id_factor = ?");
            binds << (number ? n : -1);
        } else {
            where << (SearchKind == SearchKinds[1] ? QStringLiteral("strpos(COALESCE(taxid, ''), ?) > 0")
                                                   : QStringLiteral("strpos(COALESCE(customername, ''), ?) > 0"));
            binds << typed;
        }
    }
    // Both ends of the range are included. The send time is cut to its first ten characters, the
    // date, because as text a date with an hour behind it sorts after the bare ToDate, and entries
    // of the last day would be lost.
    if (DateFilter) {
        where << (DateKind == DateKinds[0] ? QStringLiteral("indatim_date_persian BETWEEN ? AND ?")
                                           : QStringLiteral("left(COALESCE(sendedtime, ''), 10) BETWEEN ? AND ?"));
        binds << FromDate << ToDate;
    }
    QSqlQuery q(connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
                  "SELECT id, id_factor AS \"شماره فاکتور\", customername AS \"خریدار\", indatim_date_persian AS \"تاریخ فاکتور\", "
                  "  sendedtime AS \"تاریخ ارسال به مودیان\", "
                  "  CASE status WHEN 0 THEN 'در صف ارسال' WHEN 2 THEN 'خطای ارسال' WHEN 1 THEN 'ارسال موفق' WHEN 3 THEN 'درحال پردازش' "
                  "    ELSE '' END AS \"وضعیت ارسال\", "
                  "  CASE ins WHEN 1 THEN 'اصلی' WHEN 2 THEN 'اصلاحی' WHEN 3 THEN 'ابطالی' WHEN 4 THEN 'برکشتی' ELSE '' END AS \"موضوع صورتحساب\", "
                  "  inno AS \"شماره صورت حساب\", taxid AS \"شناسه یکتای صورت حساب\", "
                  "  CASE inty WHEN 1 THEN 'نوع اول' WHEN 2 THEN 'نوع دوم' ELSE '' END AS \"نوع صورت حساب\", "
                  "  CASE inp WHEN 1 THEN 'الگو اول (فروش)' ELSE COALESCE(inp::text, '') END AS \"الگو صورت حساب\", "
                  "  uid AS \"شناسه ارسال (uid)\", referencenumber AS \"رسید یکتای صورت حساب\", status "
                  "FROM tax_invoiceheader WHERE ")
              + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY sendedtime DESC NULLS LAST, id DESC"));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    q.exec();
    rows.setQuery(std::move(q));
    // The model can load rows in batches and rowCount counts the loaded ones, so the loops here
    // and in the click handlers would miss the rest.
    while (rows.canFetchMore())
        rows.fetchMore();
    // With three rows a current row of 7 becomes 2, the -1 of a first opening becomes 0, and an
    // empty list gives -1.
    row = rows.rowCount() == 0 ? -1 : std::clamp(row, 0, rows.rowCount() - 1);
    // Chosen ids that the new tab or filter does not show are dropped, so that an action cannot
    // reach an entry the user no longer sees.
    QList<int> still;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (selected.contains(idAt(r)))
            still << idAt(r);
    selected = still;
    setCurrentRow(row);
    if (refreshView)
        refreshView();
}

// The query runs for row -1 too, with header id 0, so that goods does not keep the lines of the
// entry shown before.
void Tfrm_samane_moadian_list::setCurrentRow(int r)
{
    row = r;
    QSqlQuery q(connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral(
        "SELECT sstid AS \"شناسه کالا/خدمات\", sstt AS \"شرح\", mu AS \"واحد\", am AS \"مقدار\", fee AS \"قیمت هر واحد\", "
        "  prdis AS \"مبلغ قبل از تخفیف\", dis AS \"تخفیف\", adis AS \"مبلغ بعد از تخفیف\", vra AS \"درصد ارزش افزوده\", "
        "  vam AS \"مبلغ ارزش افزوده\", cop AS \"مبلغ سهم پرداختی\", vop AS \"مبلغ سهم ارزش افزوده\", tsstam AS \"مبلغ کل\", "
        "  odt AS \"موضوع سایر مالیات و عوارض\", odr AS \"نرخ سایرمالیات و عوارش\", odam AS \"مبلغ سایرمالیات و عوارض\" "
        "FROM tax_body WHERE header_id = ? ORDER BY id"));
    q.addBindValue(r >= 0 ? idAt(r) : 0);
    q.exec();
    goods.setQuery(std::move(q));
}

void Tfrm_samane_moadian_list::tabChanged(int t)
{
    tab = t;
    readList();
}

// Stops at the first invalid date, FromDate before ToDate, and names its field in focused; the old
// list then stays as it was.
void Tfrm_samane_moadian_list::dateExit()
{
    for (const auto &[field, name] : {std::pair{&FromDate, "FromDate"}, std::pair{&ToDate, "ToDate"}})
        if (!solar::toGregorian(*field).isValid()) {
            focused = QString::fromLatin1(name);
            return;
        }
    readList();
}

bool Tfrm_samane_moadian_list::shown(const QString &name) const
{
    if (name == QLatin1String("btnCancelWithReference"))
        return mayCancelWithReference;
    if (name == QLatin1String("btnRemoveProblems") || name == QLatin1String("SelectOld"))
        return tab == 0 || tab == 5;
    if (name == QLatin1String("DateKind") || name == QLatin1String("FromDate") || name == QLatin1String("ToDate"))
        return DateFilter;
    return true;
}

// A stored private key is demanded for the type softKey alone. Server address and memory id are
// needed for any type, and a missing settings row counts as incomplete.
bool Tfrm_samane_moadian_list::settingsComplete()
{
    QList<QSqlRecord> found;
    SqlRun::records(connection(),
                    QStringLiteral("SELECT COALESCE(type_key, ''), COALESCE(private_key, ''), COALESCE(server_address, ''), "
                                   "COALESCE(memory_id, '') FROM tax_information LIMIT 1"),
                    {}, &found);
    if (found.isEmpty())
        return false;
    const QSqlRecord &r = found.first();
    return !(r.value(0).toString() == QLatin1String("softKey") && r.value(1).toString().isEmpty()) && !r.value(2).toString().isEmpty()
           && !r.value(3).toString().isEmpty();
}

void Tfrm_samane_moadian_list::settingsClick()
{
    Tfrm_moadian_settings settings;
    settings.FormShow();
    if (!settings.closed)
        openSub(QStringLiteral("Tfrm_moadian_settings"), settings);
}

// The ids and flags are set before FormShow so that it can start from them. The list is read again
// however the window ended, since statuses may have changed meanwhile.
void Tfrm_samane_moadian_list::openCollection(const QList<int> &ids, bool cancel, bool typed, bool pending)
{
    Tfrm_moadianAddAllFactors collection;
    collection.list_sends = joined(ids);
    collection.is_sendForCancel = cancel;
    collection.is_sendForCancel_withDiffrentIrtaxId = typed;
    collection.is_sendForPending = pending;
    collection.FormShow();
    openSub(QStringLiteral("Tfrm_moadianAddAllFactors"), collection);
    readList();
}

void Tfrm_samane_moadian_list::collectClick()
{
    if (!settingsComplete()) {
        tell(QStringLiteral("لطفا تنظیمات را انجام دهید"), 1);
        settingsClick();
        return;
    }
    openCollection({}, false, false, false);
}

bool Tfrm_samane_moadian_list::selectionUsable() const
{
    // A read-only year sends, removes and saves nothing, silently.
    if (session().FiscalYearReadOnly || rows.rowCount() == 0)
        return false;
    if (selected.isEmpty()) {
        tell(QStringLiteral("ردیفی انتخاب نشده است"), 0);
        return false;
    }
    return true;
}

void Tfrm_samane_moadian_list::cancelClick()
{
    if (!selectionUsable())
        return;
    QList<int> ids;
    // Unsuitable rows are left out without a message while another remains. The subject is
    // compared with the text readList gives for ins 3, so the two wordings must stay equal.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (selected.contains(idAt(r)) && statusAt(r) == 1 && column(r, QueueSubject) != QStringLiteral("ابطالی"))
            ids << idAt(r);
    if (ids.isEmpty()) {
        tell(QStringLiteral("ابطال شده و درحال پردازش را نمیتوان انتخاب کرد"), 0);
        return;
    }
    openCollection(ids, true, false, false);
}

void Tfrm_samane_moadian_list::cancelWithReferenceClick()
{
    if (!selectionUsable())
        return;
    // Refuses where cancelClick would filter. selectionUsable has ruled out an empty selection, so
    // first() below has an element.
    if (selected.size() > 1) {
        tell(QStringLiteral("فقط یک ردیف را انتخاب کنید (برای جلوگیری از اشتباه های احتمالی)"), 0);
        return;
    }
    for (int r = 0; r < rows.rowCount(); ++r)
        if (idAt(r) == selected.first() && statusAt(r) != 1) {
            tell(QStringLiteral("درحال پردازش را نمیتوان انتخاب کرد"), 0);
            return;
        }
    openCollection(selected, true, true, false);
}

// Takes the processing entries of the whole loaded list and ignores the selection, hence no call
// to selectionUsable; tab and filters still limit it.
void Tfrm_samane_moadian_list::pendingClick()
{
    if (session().FiscalYearReadOnly)
        return;
    QList<int> ids;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (statusAt(r) == 3 && !rows.record(r).value(QueueStatus).isNull())
            ids << idAt(r);
    if (ids.isEmpty()) {
        tell(QStringLiteral("مورد درحال پردازش یافت نشد"), 0);
        return;
    }
    openCollection(ids, false, false, true);
}

void Tfrm_samane_moadian_list::removeProblemsClick()
{
    if (!selectionUsable())
        return;
    const QDateTime now = Clock::currentDateTime();
    QList<int> ids;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Without the null test an entry with no status would read as 0 and could pass for one
        // stuck in the queue.
        if (!selected.contains(idAt(r)) || rows.record(r).value(QueueStatus).isNull())
            continue;
        // An entry with status 2 goes at any age. One with status 3 sent 30 hours ago goes too,
        // but one sent 5 hours ago stays.
        const int s = statusAt(r);
        if (s == 2 || ((s == 0 || s == 3) && TaxQueueAge::olderThanADay(column(r, QueueSent), now)))
            ids << idAt(r);
    }
    if (ids.isEmpty()) {
        tell(QStringLiteral("تنها ردیف هایی که از زمان در حال پردازش یا در صف ارسال 24 ساعت گذشته قابل انتخاب می باشند یا خطای ارسال داشته باشند"), 0);
        return;
    }
    // One transaction; the age is tested again on the locked rows, so an entry the sender moved
    // on meanwhile stays.
    QSqlDatabase db = connection();
    QString error;
    const QString listed = QLatin1Char('{') + joined(ids) + QLatin1Char('}');
    QList<QSqlRecord> locked;
    Transaction work(db);
    // The rows stay locked until the transaction ends, so their status cannot change between the
    // test and the deletion. Locking in id order keeps two such runs from blocking each other.
    const bool ok =
        work.began()
        && SqlRun::records(db, QStringLiteral("SELECT id, status, COALESCE(sendedtime, '') FROM tax_invoiceheader WHERE id = ANY(?::integer[]) "
                                              "ORDER BY id FOR UPDATE"),
                           {listed}, &locked, &error);
    QStringList still;
    if (ok)
        for (const QSqlRecord &r : locked) {
            const int s = r.value(1).toInt();
            if (s == 2 || ((s == 0 || s == 3) && TaxQueueAge::olderThanADay(r.value(2).toString(), now)))
                still << r.value(0).toString();
        }
    const QString gone = QLatin1Char('{') + still.join(QLatin1Char(',')) + QLatin1Char('}');
    // The first update finds its invoices through the headers, so it must precede their deletion;
    // the last looks for invoices left without a header, so it must follow. If invoice 12 has
    // entries 4 and 9 and just 4 is removed, inproccessingmoadian becomes 0 but statemoadian
    // stays, because 9 still exists. With no ids left the array is {} and matches nothing.
    const bool done =
        ok
        && SqlRun::exec(db, QStringLiteral("UPDATE fact f SET inproccessingmoadian = 0 FROM tax_invoiceheader e WHERE e.id = ANY(?::integer[]) "
                                           "AND e.type_factor = 'Factor' AND f.numfact = e.id_factor"),
                        {gone}, &error)
        && SqlRun::exec(db, QStringLiteral("DELETE FROM tax_body WHERE header_id = ANY(?::integer[])"), {gone}, &error)
        && SqlRun::exec(db, QStringLiteral("DELETE FROM tax_invoiceheader WHERE id = ANY(?::integer[])"), {gone}, &error)
        && SqlRun::exec(db, QStringLiteral("UPDATE fact f SET statemoadian = 0 WHERE f.statemoadian <> 0 AND NOT EXISTS "
                                           "(SELECT 1 FROM tax_invoiceheader e WHERE e.type_factor = 'Factor' AND e.id_factor = f.numfact)"),
                        {}, &error)
        && work.commit();
    // A failure undoes all steps together. began and commit fill no error text here, so an empty
    // one falls back to the connection's.
    if (!done) {
        work.rollback();
        tell(error.isEmpty() ? db.lastError().text() : error, 1);
    }
    selected.clear();
    readList();
}

// Replaces the selection with old processing entries, a narrower choice than removeProblemsClick
// accepts, which also takes failed and old queued ones.
void Tfrm_samane_moadian_list::selectOldClick()
{
    const QDateTime now = Clock::currentDateTime();
    selected.clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!rows.record(r).value(QueueStatus).isNull() && statusAt(r) == 3 && TaxQueueAge::olderThanADay(column(r, QueueSent), now))
            selected << idAt(r);
}

void Tfrm_samane_moadian_list::closeClick()
{
    closed = true;
}

bool Tfrm_samane_moadian_list::excelClick()
{
    return rows.rowCount() > 0;
}
