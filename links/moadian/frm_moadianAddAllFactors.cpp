/*
 * Fills a connection-local working list with invoices or with entries copied from the queue, lets
 * the user complete the tax fields and passes the list to TaxSending. The tables are the real
 * state: an edit is written with an UPDATE, then refreshList() reads everything again and
 * loadCurrent() refills the fields of the current row. FormShow() must run first, since it creates
 * the tables. While loadCurrent() sets fields, inChangeRow keeps the change handlers from writing
 * them back. A refused row can open the second controller here, which shows its errors from a
 * table of its own.
 */
#include "links/moadian/frm_moadianAddAllFactors.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/values/Clock.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"
#include "links/moadian/TaxCollection.h"
#include "links/moadian/TaxSending.h"
#include "links/moadian/TaxWorkingTables.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The list's columns, by position.
enum Column { Id, Invoice, Type, Pattern, Subject, StateText, Buyer, Date, Total, Received, Tax, Levies, Settlement, Status };

// The order of the columns must match the Column enum, because cells are read by position; setm
// and status come raw at the end for settlementOf() and the status tests.
const char *const kList =
    "SELECT id, id_factor AS \"شماره فاکتور\", "
    "  CASE inty WHEN 1 THEN 'نوع اول' WHEN 2 THEN 'نوع دوم' ELSE '' END AS \"نوع صورتحساب\", "
    "  CASE inp WHEN 1 THEN 'فروش' WHEN 2 THEN 'فروش ارزی' WHEN 4 THEN 'پیمانکاری' ELSE '' END AS \"الگو\", "
    "  CASE ins WHEN 1 THEN 'اصلی' WHEN 2 THEN 'اصلاحی' WHEN 3 THEN 'ابطالی' WHEN 4 THEN 'برگشت از فروش' ELSE '' END AS \"موضوع صورتحساب\", "
    "  CASE status WHEN 2 THEN 'خطا در ارسال' WHEN 3 THEN 'در حال پردازش' ELSE '' END AS \"وضعیت ارسال\", "
    "  customername AS \"خریدار\", indatim_date_persian AS \"تاریخ فاکتور\", tbill AS \"مجموع صورتحساب\", "
    "  sumdaryafti AS \"جمع دریافتی\", tvam AS \"مجموع ارزش افزوده\", todam AS \"مجموع سایرمالیات و عوارض\", setm, status "
    "FROM tmp_tax_invoiceheader ORDER BY id";

const char *const kGoods =
    "SELECT sstid AS \"شناسه کالا/خدمات\", sstt AS \"شرح\", mu AS \"واحد\", am AS \"مقدار\", fee AS \"قیمت هر واحد\", "
    "  prdis AS \"مبلغ قبل از تخفیف\", dis AS \"تخفیف\", adis AS \"مبلغ بعد از تخفیف\", vra AS \"درصد ارزش افزوده\", "
    "  vam AS \"مبلغ ارزش افزوده\", cop AS \"مبلغ سهم پرداختی\", vop AS \"مبلغ سهم ارزش افزوده\", tsstam AS \"مبلغ کل\", "
    "  odt AS \"موضوع سایر مالیات و عوارض\", odr AS \"نرخ سایرمالیات و عوارش\", odam AS \"مبلغ سایرمالیات و عوارض\" "
    "FROM tmp_tax_body WHERE header_id = ? ORDER BY id";

// Leaves out ins, the dates, irtaxid and taxid, which a cancellation gets anew or starts without.
const char *const kCancelCopied =
    "id_factor, type_factor, inty, inp, tbill, codename, customername, sumdaryafti, takh, cap, tvop, insp, tprdis, tdis, tadis, "
    "tvam, billid, tob, todam, bpc, bid, tinb, bbc, crn, sbc, tins, setm";
// Keeps the dates, ins, irtaxid and taxid, since a check asks about the entry as it was sent.
const char *const kCheckCopied =
    "id_factor, type_factor, indati2m_date, indati2m_time, indati2m_date_persian, indatim_date, indatim_time, "
    "indatim_date_persian, inty, inp, ins, tbill, codename, customername, sumdaryafti, takh, irtaxid, taxid, cap, tvop, insp, "
    "tprdis, tdis, tadis, tvam, billid, tob, todam, bpc, bid, tinb, bbc, crn, sbc, tins, setm";

QVariant scalarOn(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    return SqlRun::scalar(db, sql, binds);
}

bool execOn(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    return SqlRun::exec(db, sql, binds);
}

// Amounts for display, without decimals: 1234567 becomes 1,234,567. Text that is not an amount
// comes back unchanged.
QString grouped(const QString &amount)
{
    const auto m = Money::parse(amount);
    if (!m)
        return amount;
    // The sign is set aside so it is not counted as a digit; -123 would otherwise turn into -,123.
    QString whole = m->toString(0), sign;
    if (whole.startsWith(QLatin1Char('-')))
        sign = QStringLiteral("-"), whole.remove(0, 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return sign + whole;
}

QString digitsOnly(QString s)
{
    static const QRegularExpression other(QStringLiteral("[^0-9]"));
    return s.remove(other);
}

// The codes are those of kList's CASE on inp; an unknown text falls back to 1, a plain sale.
int patternCode(const QString &text)
{
    return text == QStringLiteral("فروش ارزی") ? 2 : text == QStringLiteral("پیمانکاری") ? 4 : 1;
}

}

Tfrm_moadianAddAllFactors::Tfrm_moadianAddAllFactors(QObject *parent) : TDocumentController(parent) {}

// 0 stands for no current row; the edit handlers test for it before they write.
int Tfrm_moadianAddAllFactors::currentId() const
{
    return row >= 0 && row < rows.rowCount() ? rows.record(row).value(Id).toInt() : 0;
}

// -1 stands for no current row. A null status reads as 0, so it is neither refused (2) nor
// processing (3).
int Tfrm_moadianAddAllFactors::currentStatus() const
{
    return row >= 0 && row < rows.rowCount() ? rows.record(row).value(Status).toInt() : -1;
}

int Tfrm_moadianAddAllFactors::settlementOf(int r) const
{
    return rows.record(r).value(Settlement).toInt();
}

bool Tfrm_moadianAddAllFactors::run(const QString &sql, const QVariantList &binds)
{
    QSqlDatabase db = connection();
    QString error;
    if (SqlRun::exec(db, sql, binds, &error))
        return true;
    tell(error, 1);
    return false;
}

// The default range is seven days with today included, six days back to now. Without the working
// tables nothing else here can work, so a failed recreate() ends the opening.
void Tfrm_moadianAddAllFactors::FormShow()
{
    ToDate = solar::today();
    FromDate = solar::fromGregorian(Clock::today().addDays(-6));
    QString error;
    if (!TaxWorkingTables::recreate(connection(), &error)) {
        tell(error, 1);
        return;
    }
    if (is_sendForCancel || is_sendForPending)
        fillFromQueue();
    refreshList();
}

// Copies entries under their own queue ids, so the goods rows fit their headers with no mapping.
// If both flags are set, the cancellation branch wins.
void Tfrm_moadianAddAllFactors::fillFromQueue()
{
    // Numbers of at most nine digits fit a 32-bit integer, and the pattern admits nothing that
    // would break the array text, such as a trailing comma. An empty list_sends copies nothing.
    static const QRegularExpression ids(QStringLiteral("^[0-9]{1,9}(,[0-9]{1,9})*$"));
    if (!ids.match(list_sends).hasMatch())
        return;
    const QString listed = QLatin1Char('{') + list_sends + QLatin1Char('}');
    if (is_sendForCancel) {
        const QString now = Clock::time().toString(QStringLiteral("HH:mm:ss"));
        const QString today = solar::today();
        const QString gregorian = scalarOn(connection(), QStringLiteral("SELECT shamsitomiladi_new(?)"), {today}).toString();
        // A cancellation is a new entry (ins 3) dated now, with the old taxid as its reference, or
        // an empty one for the user to type. idsended stays null, so queue() will pick it up.
        run(QStringLiteral("INSERT INTO tmp_tax_invoiceheader (id, ins, indatim_date, indati2m_date, indatim_time, indati2m_time, "
                           "  indatim_date_persian, indati2m_date_persian, irtaxid, %1) "
                           "SELECT id, 3, ?, ?, ?, ?, ?, ?, CASE WHEN ? THEN '' ELSE taxid END, %1 "
                           "FROM tax_invoiceheader WHERE id = ANY(?::integer[]) ORDER BY id")
                .arg(QLatin1String(kCancelCopied)),
            {gregorian, gregorian, now, now, today, today, is_sendForCancel_withDiffrentIrtaxId, listed});
    } else {
        // Here the rows already belong to entries: idsended is the entry's own id and status 3
        // makes processingEntries() find them.
        run(QStringLiteral("INSERT INTO tmp_tax_invoiceheader (id, idsended, status, %1) SELECT id, id, 3, %1 "
                           "FROM tax_invoiceheader WHERE id = ANY(?::integer[]) ORDER BY id")
                .arg(QLatin1String(kCheckCopied)),
            {listed});
    }
    const QString body = QString::fromLatin1(TaxWorkingTables::kBodyColumns);
    run(QStringLiteral("INSERT INTO tmp_tax_body (header_id, %1) SELECT header_id, %1 FROM tax_body "
                       "WHERE header_id = ANY(?::integer[]) ORDER BY id")
            .arg(body),
        {listed});
    // New working rows are numbered past the copied entries.
    const int next = scalarOn(connection(), QStringLiteral("SELECT COALESCE(max(id), 0) + 1 FROM tmp_tax_invoiceheader")).toInt();
    // Rows inserted with a given id do not move the identity counter, so a new row could get a
    // used number. After copies 12 and 15 it goes on at 16. ALTER TABLE takes no binds, hence the
    // number in the text.
    run(QStringLiteral("ALTER TABLE tmp_tax_invoiceheader ALTER COLUMN id RESTART WITH %1").arg(next));
}

// Reads the list again and keeps the user's place by id, since rows may have gone or come. Editor
// fields are loaded before refreshView runs.
void Tfrm_moadianAddAllFactors::refreshList()
{
    const int before = currentId();
    QSqlQuery q(connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(QString::fromUtf8(kList));
    rows.setQuery(std::move(q));
    // The model may load a large result in blocks; the loops below need the full rowCount().
    while (rows.canFetchMore())
        rows.fetchMore();
    int found = -1;
    for (int r = 0; r < rows.rowCount() && found < 0; ++r)
        if (rows.record(r).value(Id).toInt() == before)
            found = r;
    // The current row has gone: from the third row on step one up, so 4 becomes 3, while 0 and 1
    // stay. The first fill, with row -1, ends at 0 through the clamp.
    if (found < 0)
        found = row + 1 > 2 ? row - 1 : row;
    row = rows.rowCount() == 0 ? -1 : std::clamp(found, 0, rows.rowCount() - 1);
    QList<int> still;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (selected.contains(rows.record(r).value(Id).toInt()))
            still << rows.record(r).value(Id).toInt();
    selected = still;
    if (rows.rowCount() == 0)
        SelectAll = false;
    loadCurrent();
    if (refreshView)
        refreshView();
}

void Tfrm_moadianAddAllFactors::setCurrentRow(int r)
{
    if (r == row)
        return;
    row = r;
    loadCurrent();
}

void Tfrm_moadianAddAllFactors::selectAllClick()
{
    selected.clear();
    if (rows.rowCount() == 0) {
        SelectAll = false;
        return;
    }
    if (SelectAll)
        for (int r = 0; r < rows.rowCount(); ++r)
            selected << rows.record(r).value(Id).toInt();
}

// Refills the editor fields and the goods from the current row. With no row the record is empty,
// so texts become empty and codes 0, whose item index of -1 gives an empty text.
void Tfrm_moadianAddAllFactors::loadCurrent()
{
    inChangeRow = true;
    QList<QSqlRecord> found;
    SqlRun::records(connection(), QStringLiteral("SELECT * FROM tmp_tax_invoiceheader WHERE id = ?"), {currentId()}, &found);
    const QSqlRecord r = found.value(0);
    const auto v = [&](const char *c) { return r.value(QLatin1String(c)).toString(); };
    Sbc = v("sbc"), Billid = v("billid"), Crn = v("crn"), Tins = v("tins"), Tinb = v("tinb"), Bpc = v("bpc"), Bbc = v("bbc");
    Bid = v("bid"), Bpn = v("bpn"), Irtaxid = v("irtaxid");
    Cap = grouped(v("cap")), Insp = grouped(v("insp")), Tvop = grouped(v("tvop"));
    SumDaryafti = Money::parse(v("sumdaryafti")).value_or(Money()).toString(0);
    IssueDate = v("indatim_date"), IssueTime = v("indatim_time"), CreateDate = v("indati2m_date"), CreateTime = v("indati2m_time");
    const int inty = r.value(QLatin1String("inty")).toInt();
    Tob = TobItems.value(r.value(QLatin1String("tob")).toInt() - 1);
    Inty = IntyItems.value(inty - 1);
    Ins = InsItems.value(r.value(QLatin1String("ins")).toInt() - 1);
    Setm = SetmItems.value(r.value(QLatin1String("setm")).toInt() - 1);
    // The other two patterns are offered for the first type only, matching editorChanged(), which
    // sets inp to 1 for the second.
    InpItems = {QStringLiteral("فروش")};
    if (inty == 1)
        InpItems << QStringLiteral("فروش ارزی") << QStringLiteral("پیمانکاری");
    const int inp = r.value(QLatin1String("inp")).toInt();
    Inp = inp == 4 ? QStringLiteral("پیمانکاری") : inp == 2 && inty == 1 ? QStringLiteral("فروش ارزی") : QStringLiteral("فروش");
    QSqlQuery q(connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QString::fromUtf8(kGoods));
    q.addBindValue(currentId());
    q.exec();
    goods.setQuery(std::move(q));
    inChangeRow = false;
}

// The null test keeps rows without a status from counting as status 0.
bool Tfrm_moadianAddAllFactors::hasStatus(int status) const
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!rows.record(r).value(Status).isNull() && rows.record(r).value(Status).toInt() == status)
            return true;
    return false;
}

// Names not listed here are visible. In cancel and pending mode the filters and collect buttons
// hide, as the rows come from the queue.
bool Tfrm_moadianAddAllFactors::shown(const QString &name) const
{
    const bool listMode = is_sendForCancel || is_sendForPending;
    if (name == QLatin1String("FromDate") || name == QLatin1String("ToDate"))
        return !listMode && FilterKind == FilterItems[0];
    if (name == QLatin1String("FromNumber") || name == QLatin1String("ToNumber"))
        return !listMode && FilterKind == FilterItems[1];
    if (name == QLatin1String("PersonCode") || name == QLatin1String("PersonName") || name == QLatin1String("PersonPick"))
        return !listMode && FilterKind == FilterItems[2];
    if (name == QLatin1String("FilterKind") || name == QLatin1String("btnCollect") || name == QLatin1String("btnCollectAll"))
        return !listMode;
    if (name == QLatin1String("btnShowErrors"))
        return hasStatus(2);
    if (name == QLatin1String("btnCheck"))
        return hasStatus(3);
    return true;
}

// Names not listed here are enabled. A row in processing, status 3, locks the seller, buyer and
// received fields, but Inty and Inp stay open when it is a main entry.
bool Tfrm_moadianAddAllFactors::enabled(const QString &name) const
{
    static const QStringList invoiceGroup{QStringLiteral("Inty"), QStringLiteral("Inp"), QStringLiteral("btnInvoiceForAll")};
    static const QStringList processingLocked{QStringLiteral("Sbc"), QStringLiteral("Billid"), QStringLiteral("Crn"), QStringLiteral("Tins"),
                                              QStringLiteral("btnSellerForAll"), QStringLiteral("Tinb"), QStringLiteral("Tob"),
                                              QStringLiteral("Bpc"), QStringLiteral("Bbc"), QStringLiteral("Bid"), QStringLiteral("Bpn"),
                                              QStringLiteral("SumDaryafti"), QStringLiteral("btnCopyTotal")};
    if (name == QLatin1String("Ins"))
        return false;
    if (name == QLatin1String("Irtaxid"))
        return is_sendForCancel_withDiffrentIrtaxId;
    const bool processing = currentStatus() == 3;
    if (invoiceGroup.contains(name))
        return !(processing && Ins != InsItems[0]);
    if (processingLocked.contains(name))
        return !processing;
    return true;
}

void Tfrm_moadianAddAllFactors::filterChanged()
{
    focused.clear();
}

// With an empty code the name is cleared without a message. Text that is no number reads as 0 and
// is reported as an unknown person.
void Tfrm_moadianAddAllFactors::personExit()
{
    PersonName.clear();
    const int code = PersonCode.trimmed().toInt();
    if (PersonCode.trimmed().isEmpty())
        return;
    // The COALESCE pair makes a person without names still return text, so null or invalid means
    // that no such code was found.
    const QVariant name = code > 0 ? scalarOn(connection(), QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') "
                                                                                "FROM name_mo WHERE code = ?"),
                                                    {code})
                                   : QVariant();
    if (!name.isValid() || name.isNull()) {
        focused = QStringLiteral("PersonCode");
        tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 0);
        return;
    }
    PersonName = name.toString();
}

void Tfrm_moadianAddAllFactors::dateExit()
{
    for (const auto &[field, name] : {std::pair{&FromDate, "FromDate"}, std::pair{&ToDate, "ToDate"}})
        if (!solar::toGregorian(*field).isValid()) {
            focused = QString::fromLatin1(name);
            return;
        }
}

// Turns the chosen filter into a Range for TaxCollection. An empty number or buyer code moves the
// focus there and collects nothing; anything but the number and buyer filters works by date.
void Tfrm_moadianAddAllFactors::collectClick()
{
    TaxCollection::Range range;
    if (FilterKind == FilterItems[1]) {
        for (const auto &[field, name] : {std::pair{&FromNumber, "FromNumber"}, std::pair{&ToNumber, "ToNumber"}})
            if (field->trimmed().isEmpty()) {
                focused = QString::fromLatin1(name);
                return;
            }
        range = {TaxCollection::Filter::Number, FromNumber, ToNumber};
    } else if (FilterKind == FilterItems[2]) {
        if (PersonCode.trimmed().isEmpty()) {
            focused = QStringLiteral("PersonCode");
            return;
        }
        range.kind = TaxCollection::Filter::Buyer;
        range.buyer = PersonCode.trimmed().toInt();
    } else {
        range = {TaxCollection::Filter::Date, FromDate, ToDate};
    }
    QString error;
    if (!TaxCollection::collect(connection(), range, &error))
        tell(error, 1);
    refreshList();
}

void Tfrm_moadianAddAllFactors::collectAllClick()
{
    QString error;
    if (!TaxCollection::collectAll(connection(), &error))
        tell(error, 1);
    refreshList();
}

// The shared end of a send and a check. reconcile() runs even when the request failed: entries the
// sender did not take are removed from the queue and their rows become sendable again, and the
// results of those it did take are still read back.
void Tfrm_moadianAddAllFactors::afterRequest(const QList<int> &ids, const QString &action)
{
    const ServiceOutcome told = TaxSending::request(connection(), action, ids);
    for (const Notice &n : told.notices)
        tell(n.text, int(n.kind));
    QString error;
    if (!TaxSending::reconcile(connection(), ids, is_sendForCancel_withDiffrentIrtaxId, &error))
        tell(error, 1);
    refreshList();
}

// The row at fault is made current before the focus is set, so the field shows that row's value.
bool Tfrm_moadianAddAllFactors::refused(const TaxSending::Refusal &r)
{
    if (!r.refused())
        return false;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.record(i).value(Id).toInt() == r.rowId)
            setCurrentRow(i);
    focused = r.field;
    tell(r.text, 1);
    return true;
}

void Tfrm_moadianAddAllFactors::sendClick()
{
    if (session().FiscalYearReadOnly)   // a read-only year sends, removes and saves nothing, silently
        return;
    if (rows.rowCount() == 0)
        return;
    if (refused(TaxSending::checkBeforeSend(connection(), is_sendForCancel_withDiffrentIrtaxId)))
        return;
    const TaxSending::Queued q = TaxSending::queue(connection());
    if (!q.ok) {
        tell(q.error, 1);
        refreshList();
        return;
    }
    // No ids after success means that other workstations had queued the rows, or that all were
    // queued before; there is nothing to call about, and the refresh drops skipped rows.
    if (q.ids.isEmpty()) {
        refreshList();
        return;
    }
    afterRequest(q.ids, QStringLiteral("send"));
}

void Tfrm_moadianAddAllFactors::checkClick()
{
    if (session().FiscalYearReadOnly)
        return;
    if (refused(TaxSending::checkBeforeCheck(connection())))
        return;
    const QList<int> ids = TaxSending::processingEntries(connection());
    if (!ids.isEmpty())
        afterRequest(ids, QStringLiteral("check"));
}

// Takes the selected rows off the working list alone; entries in the queue are not touched.
void Tfrm_moadianAddAllFactors::removeClick()
{
    if (session().FiscalYearReadOnly)
        return;
    if (selected.isEmpty()) {
        tell(QStringLiteral("ردیفی انتخاب نشده است"), 1);
        return;
    }
    QStringList ids;
    for (int id : selected)
        ids << QString::number(id);
    const QString listed = QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
    run(QStringLiteral("DELETE FROM tmp_tax_body WHERE header_id = ANY(?::integer[])"), {listed});
    run(QStringLiteral("DELETE FROM tmp_tax_invoiceheader WHERE id = ANY(?::integer[])"), {listed});
    selected.clear();
    refreshList();
}

void Tfrm_moadianAddAllFactors::showErrorsClick()
{
    const int status = currentStatus();
    if (status == 3) {
        tell(QStringLiteral("وضعیت مشخص نشده است لطفا به روز رسانی را انجام دهید."), 0);
        return;
    }
    if (status != 2)
        return;
    const QString detail =
        scalarOn(connection(), QStringLiteral("SELECT COALESCE(errordetail, '') FROM tmp_tax_invoiceheader WHERE id = ?"), {currentId()})
            .toString();
    QList<QPair<QString, QString>> errors;
    if (!TaxSending::errorsOf(detail, &errors)) {
        tell(detail, 0);
        return;
    }
    // The list lives on the stack: its constructor makes the error table, its destructor drops it
    // on return. AddError() must precede FormShow(), which queries the table once.
    Tfrm_showErrorsMoadian list;
    for (const auto &[code, msg] : errors)
        list.AddError(code, msg);
    list.FormShow();
    openSub(QStringLiteral("Tfrm_showErrorsMoadian"), list);
}

void Tfrm_moadianAddAllFactors::closeClick()
{
    closed = true;
}

// The name goes into the SQL text as a column, so only these ten editors pass; "Bpc" gives bpc and
// anything else an empty string.
QString Tfrm_moadianAddAllFactors::pickedColumn(const QString &editor) const
{
    static const QStringList known{QStringLiteral("Sbc"), QStringLiteral("Billid"), QStringLiteral("Crn"), QStringLiteral("Tins"),
                                   QStringLiteral("Tinb"), QStringLiteral("Bid"), QStringLiteral("Bpc"), QStringLiteral("Bbc"),
                                   QStringLiteral("Bpn"), QStringLiteral("Irtaxid")};
    return known.contains(editor) ? editor.toLower() : QString();
}

// Writes the changed field to its row, or to all rows of the same buyer, then reloads. Changes
// made by loadCurrent() and an empty list are ignored.
void Tfrm_moadianAddAllFactors::editorChanged(const QString &editor)
{
    if (inChangeRow || rows.rowCount() == 0 || currentId() == 0)
        return;
    const int id = currentId();
    // IS NOT DISTINCT FROM also matches null with null, so rows without a codename count as one
    // buyer; a plain = would not even find the row itself.
    const QString sameBuyer = QStringLiteral("codename IS NOT DISTINCT FROM (SELECT codename FROM tmp_tax_invoiceheader WHERE id = %1)").arg(id);
    if (editor == QLatin1String("Tob")) {
        run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET tob = ? WHERE ") + sameBuyer, {TobItems.indexOf(Tob) + 1});
    } else if (editor == QLatin1String("Inty")) {
        const int inty = IntyItems.indexOf(Inty) + 1;
        // The second type allows one pattern, so inp 4 becomes 1 with inty 2 and stays 4 with inty
        // 1.
        run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET inty = ?, inp = CASE WHEN ? = 2 THEN 1 ELSE inp END WHERE id = ?"), {inty, inty, id});
    } else if (editor == QLatin1String("Inp")) {
        run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET inp = ? WHERE id = ?"), {patternCode(Inp), id});
    } else if (const QString column = pickedColumn(editor); !column.isEmpty()) {
        // Irtaxid is the fallback of this chain, so a name added to pickedColumn() needs a branch
        // here or its column would receive Irtaxid's text.
        QString value = (this->*(editor == QLatin1String("Sbc")       ? &Tfrm_moadianAddAllFactors::Sbc
                                 : editor == QLatin1String("Billid")  ? &Tfrm_moadianAddAllFactors::Billid
                                 : editor == QLatin1String("Crn")     ? &Tfrm_moadianAddAllFactors::Crn
                                 : editor == QLatin1String("Tins")    ? &Tfrm_moadianAddAllFactors::Tins
                                 : editor == QLatin1String("Tinb")    ? &Tfrm_moadianAddAllFactors::Tinb
                                 : editor == QLatin1String("Bid")     ? &Tfrm_moadianAddAllFactors::Bid
                                 : editor == QLatin1String("Bpc")     ? &Tfrm_moadianAddAllFactors::Bpc
                                 : editor == QLatin1String("Bbc")     ? &Tfrm_moadianAddAllFactors::Bbc
                                 : editor == QLatin1String("Bpn")     ? &Tfrm_moadianAddAllFactors::Bpn
                                                                      : &Tfrm_moadianAddAllFactors::Irtaxid));
        // Bid and Irtaxid are kept as typed; the others lose spaces, dashes and letters.
        if (editor != QLatin1String("Bid") && editor != QLatin1String("Irtaxid"))
            value = digitsOnly(value);
        // Buyer details typed once serve all that buyer's invoices; seller fields and the
        // reference concern this row.
        const bool perBuyer = editor == QLatin1String("Tinb") || editor == QLatin1String("Bid") || editor == QLatin1String("Bpc")
                              || editor == QLatin1String("Bbc") || editor == QLatin1String("Bpn");
        run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET %1 = ? WHERE ").arg(column) + (perBuyer ? sameBuyer : QStringLiteral("id = %1").arg(id)),
            {value});
        // The seller's number is also stored with the company whose schema is open: schema hesab12
        // matches code 12. It is cut to 15 characters there.
        if (editor == QLatin1String("Tins"))
            run(QStringLiteral("UPDATE hesab1.fo SET codeeconomic = left(?, 15) WHERE 'hesab' || code = current_schema()"), {value});
    } else {
        return;
    }
    focused = editor;
    refreshList();
}

// Stores the received amount, never above the total: 1500 typed against 1200 is stored as 1200.
// Empty input counts as 0, and a null total caps the amount at 0.
void Tfrm_moadianAddAllFactors::receivedChanged()
{
    if (inChangeRow || rows.rowCount() == 0 || currentId() == 0)
        return;
    const int id = currentId();
    const Money typed = Money::parse(SumDaryafti.trimmed().isEmpty() ? QStringLiteral("0") : SumDaryafti.trimmed()).value_or(Money());
    run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET sumdaryafti = LEAST(?::numeric, COALESCE(tbill, 0)) WHERE id = ?"),
        {typed.toString(0), id});
    QString error;
    // settle() gets just the id, so the amount must be in the row by now.
    if (!TaxCollection::settle(connection(), id, &error))
        tell(error, 1);
    focused = QStringLiteral("SumDaryafti");
    refreshList();
}

void Tfrm_moadianAddAllFactors::copyTotalClick()
{
    if (rows.rowCount() == 0)
        return;
    SumDaryafti = Money::parse(rows.record(row).value(Total).toString()).value_or(Money()).toString(0);
    receivedChanged();
}

void Tfrm_moadianAddAllFactors::sellerForAllClick()
{
    if (Tins.trimmed().size() <= 10) {
        focused = QStringLiteral("Tins");
        tell(QStringLiteral("شماره اقتصادی فروشنده را وارد کنید"), 1);
        return;
    }
    // No WHERE: each row of the working list gets the four seller fields, in digits only.
    run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET tins = ?, crn = ?, billid = ?, sbc = ?"),
        {digitsOnly(Tins.trimmed()), digitsOnly(Crn), digitsOnly(Billid), digitsOnly(Sbc)});
    refreshList();
}

void Tfrm_moadianAddAllFactors::invoiceForAllClick()
{
    // ins = 1 limits this to main entries; corrections, cancellations and returns keep their type
    // and pattern.
    run(QStringLiteral("UPDATE tmp_tax_invoiceheader SET inty = ?, inp = ? WHERE ins = 1"), {IntyItems.indexOf(Inty) + 1, patternCode(Inp)});
    refreshList();
}

Tfrm_showErrorsMoadian::Tfrm_showErrorsMoadian(QObject *parent) : TDocumentController(parent)
{
    TaxWorkingTables::recreateErrors(connection());
}

Tfrm_showErrorsMoadian::~Tfrm_showErrorsMoadian()
{
    TaxWorkingTables::dropErrors(connection());
}

// Longer texts are cut to 200 and 1,000 characters. Rows added after FormShow() are not seen until
// it runs again.
void Tfrm_showErrorsMoadian::AddError(const QString &code, const QString &msg)
{
    execOn(connection(), QStringLiteral("INSERT INTO tmp_errors_moadian (code, msg) VALUES (left(?, 200), left(?, 1000))"), {code, msg});
}

void Tfrm_showErrorsMoadian::FormShow()
{
    QSqlQuery q(connection());
    q.exec(QStringLiteral("SELECT code AS \"شماره خطا\", msg AS \"شرح خطا\" FROM tmp_errors_moadian"));
    rows.setQuery(std::move(q));
}

void Tfrm_showErrorsMoadian::closeClick()
{
    closed = true;
}
