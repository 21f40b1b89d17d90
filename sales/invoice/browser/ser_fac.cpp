// The sales invoice browser: its pages, conditions, sorting, totals and the choice.
#include "sales/invoice/browser/ser_fac.h"
#include "core/db/CodeLookups.h"
#include "core/values/Tell.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Session.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Every listed row, as the grid shows it; conditions and the keyset go over this set.
const char kBrowserRows[] =
    "SELECT f.numfact, f.numfact2, COALESCE(f.countprn, 0) AS countprn, f.kalaexit, f.codename, f.date1, b.fname, "
    "COALESCE(b.name, '') || COALESCE(' - ' || t.sharh, '') AS lname, f.tava, "
    "CASE WHEN COALESCE(f.vizitor, 0) > 0 THEN CASE WHEN v.fname IS NOT NULL THEN v.fname || ' ' ELSE '' END "
    "|| COALESCE(v.name, '') || COALESCE('-' || vt.sharh, '') END AS visitor_name, "
    "COALESCE(f.mabkol, 0) AS mabkol, COALESCE(f.takh, 0) AS takh, COALESCE(f.par, 0) AS par, f.miyangin, f.numsanad, "
    "u.nameuser, f.sharh "
    "FROM fact f JOIN name_mo b ON b.code = f.codename LEFT JOIN taf2 t ON t.codetaf2 = f.khtaf2 "
    "LEFT JOIN name_mo v ON COALESCE(f.vizitor, 0) > 0 AND v.code = f.vizitor "
    "LEFT JOIN taf2 vt ON vt.codetaf2 = f.vtaf2 LEFT JOIN userk u ON u.codeuser = f.usercode";

// The grid's fields and their titles; the sort key of each (program text, nulls read as a value).
struct BrowserField {
    // The field names a column of kBrowserRows and the title is its UTF-8 header text. The key is
    // written over the alias l, so it holds only outside the row set's own SELECT. Nullable
    // columns are wrapped in COALESCE there because a keyset comparison with NULL is neither true
    // nor false, and a row with a null key would drop out of paging.
    const char *field, *title, *key;
};
// The position in this array is the column number used by fields(), headerData,
// DBGridEh1TitleClick and sortKeys. Moving an entry changes what a column number kept elsewhere
// means.
const BrowserField kBrowserFields[] = {
    {"numfact", "شماره", "l.numfact"},
    {"date1", "تاريخ", "COALESCE(l.date1, '')"},
    {"fname", "نام", "COALESCE(l.fname, '')"},
    {"lname", "نام خانوادگي", "l.lname"},
    {"tava", "توسط", "COALESCE(l.tava, '')"},
    {"visitor_name", "ويزيتور", "COALESCE(l.visitor_name, '')"},
    {"mabkol", "مبلغ فاكتور", "l.mabkol"},
    {"takh", "تخفيف", "l.takh"},
    {"par", "خالص", "l.par"},
    {"miyangin", "ميانگين", "COALESCE(l.miyangin, 0)"},
    {"numsanad", "ش.سند", "COALESCE(l.numsanad, 0)"},
    {"nameuser", "نام کاربر", "COALESCE(l.nameuser, '')"},
};

// An amount that cannot be turned into grouped text is shown as it came, so one odd value does not
// break the painting of the grid or the footers.
QString browserGrouped(const QVariant &v)
{
    try {
        return TAmounts::vel1(SqlValues::moneyOrZero(v).toString());
    } catch (...) {
        return v.toString();
    }
}

// An empty text passes, which sernChange relies on to let the search box be emptied. Only the
// digits 0 to 9 pass, as the text goes on to a ::bigint or ::numeric cast.
bool onlyDigits(const QString &t)
{
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}

// ---- pages

const QStringList &InvoicePageModel::fields()
{
    // Built once from kBrowserFields, so a column's name, title and sort key share one index.
    static const QStringList f = [] {
        QStringList l;
        for (const BrowserField &b : kBrowserFields)
            l << QString::fromLatin1(b.field);
        return l;
    }();
    return f;
}

InvoicePageModel::InvoicePageModel() : PagedRows(Tser_fac::kPageSize) {}

// A table has no rows under its cells, so a valid parent has no columns.
int InvoicePageModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fields().size()); }

// Cells are found by name because the grid's columns and the row set's differ: date1 is grid
// column 1 but sits at position 5 of a read row. An unknown name gives indexOf -1, for which
// QList::value returns an empty QVariant. The list below must keep the order of the SELECT in
// kBrowserRows.
QVariant InvoicePageModel::value(int row, const QString &field) const
{
    // The row set's columns: numfact, numfact2, countprn, kalaexit, codename, date1, fname, lname,
    // tava, visitor_name, mabkol, takh, par, miyangin, numsanad, nameuser, sharh, then the sort key.
    static const QStringList all = {"numfact", "numfact2", "countprn", "kalaexit", "codename", "date1", "fname", "lname",
                                    "tava", "visitor_name", "mabkol", "takh", "par", "miyangin", "numsanad", "nameuser",
                                    "sharh"};
    if (row < 0 || row >= rows().size())
        return {};
    return rows().at(row).value(int(all.indexOf(field)));
}

QVariant InvoicePageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const QString field = fields().value(index.column());
    if (role == Qt::TextAlignmentRole)
        return field == QLatin1String("mabkol") || field == QLatin1String("takh") || field == QLatin1String("par")
                   ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                   : QVariant();
    // The three amounts come back as grouped text; code that needs the number itself takes it from
    // value().
    const QVariant v = value(index.row(), field);
    if (field == QLatin1String("mabkol") || field == QLatin1String("takh") || field == QLatin1String("par"))
        return browserGrouped(v);
    return v;
}

QVariant InvoicePageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(std::size(kBrowserFields)))
        return {};
    return QString::fromUtf8(kBrowserFields[section].title);
}

// With no edge, the key list stays empty and readFrom starts at an end of the list. With two sort
// keys, the list is the edge's values 17 and 18, then its value 0, the number, which is the column
// order readFrom builds.
QList<QVariantList> InvoicePageModel::read(bool after, const QVariantList *edge, int limit) const
{
    // The keyset of a read row: its sort keys' values (after the row set's 17 columns), then its number.
    QVariantList from;
    if (edge) {
        for (int i = 0; i < page_.order.size(); ++i)
            from << edge->value(17 + i);
        from << edge->value(0);
    }
    return readFrom(after, from, limit);
}

QList<QVariantList> InvoicePageModel::readFrom(bool after, const QVariantList &from, int limit, qint64 only) const
{
    // Keyset over (sort keys..., number): the next rows after `from` in the list's order, or the
    // ones before it read backwards (every direction turned). The number breaks ties in the last
    // key's direction, so that keys of one direction compare as one row.
    const int keys = int(page_.order.size());
    // Each key is selected under a name of its own, kd_key0, kd_key1 and so on, so that the
    // condition and the ORDER BY can name it and its value comes back with the row for the next
    // edge.
    QStringList columns, selected;
    QList<bool> down;   // each column's direction in this read
    for (int i = 0; i < keys; ++i) {
        selected << page_.order.at(i) + QStringLiteral(" AS kd_key%1").arg(i);
        columns << QStringLiteral("l.kd_key%1").arg(i);
        // A descending key reads DESC going forward (true == true) and ASC going backward (true ==
        // false); an ascending key does the reverse.
        down << (page_.descending.value(i) == after);
    }
    columns << QStringLiteral("l.numfact");
    // With no sort keys the number alone orders the list: ascending forward, descending backward.
    down << (keys > 0 ? down.last() : !after);
    // The markers are positional. The conditions stand before the keyset in the statement, so
    // their values must come first and the keyset's be appended in the order its markers are
    // written.
    QVariantList values = page_.values;
    QString keyset;
    // An empty list leaves the keyset out, and the read starts at the first or the last row
    // according to the direction.
    if (from.size() == columns.size()) {
        const auto op = [](bool descending) { return descending ? QStringLiteral(" < ") : QStringLiteral(" > "); };
        // The comparison (a, b) < (?, ?) goes column by column from the left, which matches the
        // list's order only when all the columns run the same way.
        if (std::all_of(down.cbegin(), down.cend(), [&down](bool d) { return d == down.first(); })) {
            keyset = QStringLiteral(" AND (") + columns.join(QStringLiteral(", ")) + QStringLiteral(")") + op(down.first())
                     + QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")");
            values += from;
        } else {
            // Mixed directions: one column past `from` with every earlier one equal to it.
            QStringList ors;
            // For keys A descending and B ascending, read forward, this writes (A < ?) OR (A = ?
            // AND B > ?) OR (A = ? AND B = ? AND number > ?), and binds 1 + 2 + 3 = 6 values in
            // that same order.
            for (int i = 0; i < columns.size(); ++i) {
                QStringList ands;
                for (int j = 0; j < i; ++j) {
                    ands << columns.at(j) + QStringLiteral(" = ?");
                    values << from.at(j);
                }
                ands << columns.at(i) + op(down.at(i)) + QStringLiteral("?");
                values << from.at(i);
                ors << QStringLiteral("(") + ands.join(QStringLiteral(" AND ")) + QStringLiteral(")");
            }
            keyset = QStringLiteral(" AND (") + ors.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
    }
    // The list's own conditions still apply, so an invoice that they leave out gives no row here.
    if (only > 0) {
        keyset += QStringLiteral(" AND l.numfact = ?");
        values << only;
    }
    QStringList by;
    for (int i = 0; i < columns.size(); ++i)
        by << columns.at(i) + (down.at(i) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The extra SELECT level is needed because a WHERE cannot name an output column of its own
    // SELECT, and the keyset compares kd_key columns. The call with five strings fills their
    // places in one pass, so text put in for one is not searched for the next; the limit is filled
    // last.
    const QString sql = QStringLiteral("SELECT * FROM (SELECT l.*%1 FROM (%2) l) l WHERE %3%4 ORDER BY %5 LIMIT %6")
                            .arg(selected.isEmpty() ? QString() : QStringLiteral(", ") + selected.join(QStringLiteral(", ")),
                                 QString::fromLatin1(kBrowserRows), page_.select.isEmpty() ? QStringLiteral("true") : page_.select,
                                 keyset, by.join(QStringLiteral(", ")))
                            .arg(limit);
    QList<QVariantList> out;
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Amounts read exactly: a key's value is bound again as the next page's edge.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A failed read gives an empty list, which the callers treat as no rows.
    if (!SqlRun::exec(q, sql, values))
        return out;
    while (q.next()) {
        QVariantList r;
        // The 17 columns of the row set come first, then one value for each sort key, as read()
        // expects of an edge.
        for (int i = 0; i < 17 + keys; ++i)
            r << q.value(i);
        out << r;
    }
    // A backward read brings the nearest row first; it is turned round so that callers get rows in
    // list order both ways.
    if (!after)
        std::reverse(out.begin(), out.end());
    return out;
}

void InvoicePageModel::load(qint64 around)
{
    // A full page is taken as the sign that there is more on that side. Where the list ends
    // exactly at the page, the next fetch simply finds nothing.
    const int n = Tser_fac::kPageSize;
    if (around > 0 && page_.order.isEmpty()) {
        // The page ending at the invoice, then the page after it.
        const QList<QVariantList> before = readFrom(false, {around + 1}, n);
        const QList<QVariantList> more = readFrom(true, {around}, n);
        reset(before + more, before.size() == n, more.size() == n);
    } else if (const QList<QVariantList> at = around > 0 ? readFrom(true, {}, 1, around) : QList<QVariantList>{}; !at.isEmpty()) {
        // Sorted, at a listed invoice: the rows before it in the keys' order, it, and the rows after.
        const QList<QVariantList> before = read(false, &at.first(), n - 1);
        const QList<QVariantList> more = read(true, &at.first(), n);
        reset(before + at + more, before.size() == n - 1, more.size() == n);
    } else if (around < 0) {
        // The last page.
        const QList<QVariantList> last = readFrom(false, {}, n);
        reset(last, last.size() == n, false);
    } else {
        // Reached with no invoice to stand at, and also when the list is sorted and the invoice
        // asked for is not in it.
        const QList<QVariantList> first = readFrom(true, {}, n);
        reset(first, false, first.size() == n);
    }
}

// ---- the browser

Tser_fac::Tser_fac(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting308Currency, kSetting473InvoiceSeries});
    connect(&footers_, &FooterWorkers::arrived, this, &Tser_fac::totalsArrived);
    timer_ = new ClockTimer(this);
    // The timer ticks each second and Timer1Timer acts on the second tick, so the totals query
    // starts up to two seconds after the last change.
    timer_->setInterval(1000);
    connect(timer_, &ClockTimer::timeout, this, &Tser_fac::Timer1Timer);
}

Tser_fac::~Tser_fac() = default;

const QStringList &Tser_fac::searchColumns()
{
    static const QStringList items = {QStringLiteral("شماره"), QStringLiteral("تاريخ"), QStringLiteral("نام"),
                                      QStringLiteral("نام خانوادگي"), QStringLiteral("توسط"), QStringLiteral("مبلغ فاکتور"),
                                      QStringLiteral("شماره دوم")};
    return items;
}

// A function set in choose replaces the window altogether. Otherwise accepted and numfact, left by
// gotofac or BitBtn3Click, are read once openSub returns.
qint64 Tser_fac::run()
{
    if (choose)
        return choose();
    FormShow();
    openSub(QStringLiteral("Tser_fac"), *this);
    return accepted ? numfact : 0;
}

void Tser_fac::FormShow()
{
    closed = accepted = false;
    numfact = 0;
    StringFilter_01 = {};
    StringFilter_02 = {};
    QSqlDatabase db = connection();
    seriItems.clear();
    seriIndex = -1;
    // These flags are kept in enabled_ from one showing to the next, so they are switched on again
    // before the rule for a user bound to a series is applied.
    setEnabled(QStringLiteral("seriChecked"), true);
    setEnabled(QStringLiteral("seri_cmb"), true);
    if (settingOn(473)) {
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT number FROM tbl_master WHERE kind = 2 ORDER BY id"));
        while (q.next())
            seriItems << q.value(0).toString().trimmed();
        const QString own = SqlRun::scalar(db,
                                           QStringLiteral("SELECT m.number FROM userk u JOIN tbl_master m ON m.id = "
                                                          "u.seri WHERE u.codeuser = ?"),
                                           {CurrentUser.Code})
                                .toString()
                                .trimmed();
        if (!own.isEmpty()) {
            seriIndex = int(seriItems.indexOf(own));
            seriChecked = true;
            // A user bound to a series sees that series only.
            setEnabled(QStringLiteral("seriChecked"), false);
            setEnabled(QStringLiteral("seri_cmb"), false);
        }
    }
    setShown(QStringLiteral("seri_cmb"), seriChecked);
    const bool exits = CurrentUser.KalaExit;
    // The tick box needs the user's KalaExit right alone; the code, name and pick button also need
    // the box to be ticked.
    for (const char *c : {"exitChecked", "exitCode", "exitName", "exitPick"})
        setShown(QString::fromLatin1(c), exits && (QLatin1String(c) == QLatin1String("exitChecked") || exitChecked));
    setShown(QStringLiteral("footSums"), Permissions::allowed(kFlag716SalesShowTotalAmountsInReview));
    // The list is loaded at the first showing only. While showfilter is false, rowChanged reads
    // nothing, so the call after this block is what fills in the details of the first current row.
    if (!showfilter) {
        applyConditions();
        showfilter = true;
    }
    rowChanged(row);
}

// An empty result means no series condition: the box is not ticked, or the index is outside the
// list.
static QString seriesText(const Tser_fac &b)
{
    if (!b.seriChecked || b.seriIndex < 0 || b.seriIndex >= b.seriItems.size())
        return {};
    return b.seriItems.at(b.seriIndex);
}

// Each search column answers in one of the two calls and gives an empty condition in the other.
// With overRows false the condition is over the joined tables. The last name is searched with
// overRows true, because l.lname is put together from the name and the taf2 text and exists only
// as a column of the row set.
Tser_fac::Condition Tser_fac::searchCondition(bool overRows) const
{
    // The typed value is matched literally (quotes and "%" are plain characters) and bound.
    const QString t = sern.trimmed();
    if (t.isEmpty())
        return {};
    // The case numbers are the positions in searchColumns(), and sernChange knows 0, 5 and 6 as
    // the numeric ones; the three must change together.
    switch (ComboBox1) {
    case 0:
        return overRows ? Condition{} : Condition{QStringLiteral("f.numfact = ?::bigint"), {t}};
    case 1:
        return overRows ? Condition{} : Condition{QStringLiteral("strpos(COALESCE(f.date1, ''), ?) > 0"), {t}};
    case 2:
        return overRows ? Condition{} : Condition{QStringLiteral("strpos(COALESCE(b.fname, ''), ?) > 0"), {t}};
    case 3:
        return overRows ? Condition{QStringLiteral("strpos(l.lname, ?) > 0"), {t}} : Condition{};
    case 4:
        return overRows ? Condition{} : Condition{QStringLiteral("strpos(COALESCE(f.tava, ''), ?) > 0"), {t}};
    case 5:
        return overRows ? Condition{} : Condition{QStringLiteral("COALESCE(f.mabkol, 0) = ?::numeric"), {t}};
    case 6:
        return overRows ? Condition{} : Condition{QStringLiteral("f.numfact2 = ?::bigint"), {t}};
    }
    return {};
}

void Tser_fac::build_footer_filter()
{
    // Each condition appends its value at the moment its marker is added, which keeps the two
    // lists in step for positional binding.
    QStringList parts;
    QVariantList values;
    const Condition s = searchCondition(false);
    if (!s.where.isEmpty()) {
        parts << s.where;
        values += s.values;
    }
    if (exitChecked && !exitCode.trimmed().isEmpty()) {
        parts << QStringLiteral("f.kalaexit = ?::integer");
        values << exitCode.trimmed();
    }
    if (const QString series = seriesText(*this); !series.isEmpty()) {
        // A series owns the nine-digit numbers that start with its three digits: for 123, invoice
        // 123000045 is listed and 12300045, with eight digits, is not.
        parts << QStringLiteral("length(f.numfact::text) = 9 AND left(f.numfact::text, 3) = ?");
        values << series;
    }
    if (openFromHavele)
        parts << QStringLiteral("NOT EXISTS (SELECT 1 FROM kardex_an k WHERE k.va = 's' AND k.numfk = f.numfact)");
    StringFilter_01 = {parts.join(QStringLiteral(" AND ")), values};
    StringFilter_02 = searchCondition(true);
}

void Tser_fac::refresh_list()
{
    // The list's conditions are the totals' conditions, over the row set: f.* and b.* name the
    // row set's own columns there.
    QString where = StringFilter_01.where;
    where.replace(QStringLiteral("f.numfact2"), QStringLiteral("l.numfact2"))
        .replace(QStringLiteral("f.numfact"), QStringLiteral("l.numfact"))
        .replace(QStringLiteral("f.date1"), QStringLiteral("l.date1"))
        .replace(QStringLiteral("b.fname"), QStringLiteral("l.fname"))
        .replace(QStringLiteral("f.tava"), QStringLiteral("l.tava"))
        .replace(QStringLiteral("f.mabkol"), QStringLiteral("l.mabkol"))
        .replace(QStringLiteral("f.kalaexit"), QStringLiteral("l.kalaexit"));
    // A condition on a further column in build_footer_filter needs its replacement above and a
    // column in kBrowserRows; left with f. or b. it would name a table that the page query cannot
    // see at that level.
    QStringList parts;
    if (!where.isEmpty())
        parts << where;
    if (!StringFilter_02.where.isEmpty())
        parts << StringFilter_02.where;
    rows.page_.select = parts.join(QStringLiteral(" AND "));
    // The values follow the order of the two parts joined above.
    rows.page_.values = StringFilter_01.values + StringFilter_02.values;
    rows.page_.order.clear();
    rows.page_.descending.clear();
    for (const auto &[column, descending] : std::as_const(sortKeys)) {
        rows.page_.order << QString::fromLatin1(kBrowserFields[column].key);
        rows.page_.descending << descending;
    }
    const bool sorted = !sortKeys.isEmpty();
    // Sorted, the list stays at the invoice shown (the caller's at first).
    const qint64 shown = row >= 0 && row < rows.rowCount() ? rows.value(row, QStringLiteral("numfact")).toLongLong() : 0;
    // With no sort, each refresh goes back to the caller's number; with a sort, the row on screen
    // wins, and the caller's number serves when there is none.
    const qint64 current = sorted && shown > 0 ? shown : invoiceNumber.trimmed().toLongLong();
    QSqlDatabase db = connection();
    // A number not yet saved has no row in fact, and the list then opens at its last page.
    const bool positioned = !sorted && current > 0
                            && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ?"), {current}).isValid();
    rows.load(positioned || sorted ? current : -1);
    row = -1;
    if (positioned || sorted)
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.value(i, QStringLiteral("numfact")).toLongLong() == current)
                row = i;
    // Not among the listed invoices: the last one.
    if (positioned && row < 0) {
        rows.load(-1);
        row = rows.rowCount() - 1;
    }
    // Matches where load() landed: a sorted list without the invoice starts at its top, an
    // unsorted one stands at its end.
    if (row < 0 && rows.rowCount() > 0)
        row = sorted ? 0 : rows.rowCount() - 1;
}

// The conditions come first because the list reads them now and the totals read them later from
// the same fields. refresh_list sets row, so the details are read last.
void Tser_fac::applyConditions()
{
    build_footer_filter();
    refresh_list();
    create_footer();
    rowChanged(row);
}

void Tser_fac::create_footer()
{
    footCount = footMabkol = footTakh = footPar = QStringLiteral("0");
    // Setting the counter back puts the totals off: a change after the first tick waits for two
    // more ticks, so fast typing ends in one computation rather than one for each key.
    counter = 0;
    // A change while the timer runs does not restart the count.
    if (!timer_->isActive())
        timer_->start();
}

void Tser_fac::Timer1Timer()
{
    ++counter;
    if (counter < 2)
        return;
    counter = 0;
    // Stopped before the query starts, so that create_footer can start it afresh at the next
    // change.
    timer_->stop();
    runTotals();
}

void Tser_fac::runTotals()
{
    const QString inner = StringFilter_01.where.trimmed(), outer = StringFilter_02.where.trimmed();
    QString sql;
    // Without conditions the row set is not needed. The inner join to name_mo stays, because the
    // list too leaves out invoices whose buyer has no row there.
    if (inner.isEmpty() && outer.isEmpty())
        sql = QStringLiteral("SELECT count(f.numfact), COALESCE(sum(f.par), 0), COALESCE(sum(f.mabkol), 0), "
                             "COALESCE(sum(f.takh), 0) FROM fact f JOIN name_mo b ON b.code = f.codename");
    else
        sql = QStringLiteral("SELECT count(l.numfact), COALESCE(sum(l.par), 0), COALESCE(sum(l.mabkol), 0), "
                             "COALESCE(sum(l.takh), 0) FROM (SELECT f.numfact, COALESCE(f.par, 0) AS par, "
                             "COALESCE(f.takh, 0) AS takh, COALESCE(f.mabkol, 0) AS mabkol, f.date1, b.fname, "
                             "COALESCE(b.name, '') || COALESCE(' - ' || t.sharh, '') AS lname, f.tava, f.kalaexit, f.sharh "
                             "FROM fact f JOIN name_mo b ON b.code = f.codename LEFT JOIN taf2 t ON t.codetaf2 = f.khtaf2 "
                             "WHERE %1) l WHERE %2")
                  .arg(inner.isEmpty() ? QStringLiteral("true") : inner, outer.isEmpty() ? QStringLiteral("true") : outer);
    // On a worker of its own: the list goes on taking keys while the server counts.
    computing = true;
    // The inner condition's markers stand before the outer one's in the text, hence the order of
    // the values. The database's name is handed over rather than a connection, since Qt allows a
    // connection to be used only in the thread that made it.
    footers_.start(session().DbName, sql, StringFilter_01.values + StringFilter_02.values);
}

void Tser_fac::totalsArrived(bool ok, const QVariantList &row)
{
    // A result may still be on its way when the window is closed; it is ignored.
    if (closed)
        return;
    computing = false;
    // A failure leaves the footers empty, unlike the 0 they show while a computation is awaited.
    if (!ok || row.size() < 4) {
        footCount = footMabkol = footTakh = footPar = QString();
    } else {
        footCount = row.at(0).toString();
        // The query's order is count, par, mabkol, takh, which is not the order of the footer
        // fields.
        footPar = browserGrouped(row.at(1));
        footMabkol = browserGrouped(row.at(2));
        footTakh = browserGrouped(row.at(3));
    }
    if (refreshView)
        refreshView();
    emit totalsShown();
}

bool Tser_fac::sernChange(const QString &typed)
{
    const bool numeric = ComboBox1 == 0 || ComboBox1 == 5 || ComboBox1 == 6;
    // Eighteen digits fit a bigint, whose largest value has nineteen, so the cast in the condition
    // cannot overflow.
    if ((numeric && !onlyDigits(typed.trimmed())) || typed.trimmed().size() > 18) {
        sern = sernAccepted_;
        return false;
    }
    // sernAccepted_ holds the last text that passed, which is what a refused one is put back to.
    sern = sernAccepted_ = typed;
    applyConditions();
    return true;
}

void Tser_fac::ComboBox1Change()
{
    // The old text may not suit the new column: letters left from a name search would fail the
    // ::bigint cast of the number search.
    sern.clear();
    sernAccepted_.clear();
    applyConditions();
}

void Tser_fac::seriChange()
{
    setShown(QStringLiteral("seri_cmb"), seriChecked);
    applyConditions();
}

void Tser_fac::exitCheckClick()
{
    for (const char *c : {"exitCode", "exitName", "exitPick"})
        setShown(QString::fromLatin1(c), exitChecked);
    // Ticking the box does not read the list again, since an empty code adds no condition;
    // unticking removes the condition and does.
    if (!exitChecked) {
        exitCode.clear();
        exitName.clear();
        applyConditions();
    }
}

void Tser_fac::exitCodeExit()
{
    const QString code = exitCode.trimmed();
    if (code.isEmpty()) {
        exitName.clear();
        applyConditions();
        return;
    }
    QString found, text;
    XchangeTabaghebani(QStringLiteral("x"), QString(), found, text, code.toInt());
    // An unknown code leaves the list as it is and sends the focus back to the box.
    if (found.trimmed().isEmpty()) {
        tell(QStringLiteral("کاربر گرامي ! کد وارد شده صحيح نمي باشد"), mtError);
        focused = QStringLiteral("exitCode");
        return;
    }
    exitName = text;
    applyConditions();
}

void Tser_fac::exitPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Classification, .search = exitName,
                                              .options = {{QStringLiteral("tab"), 44},
                                                          {QStringLiteral("caption"), QStringLiteral("نحوه خروج کالا")}}});
    if (!picked.chosen)
        return;
    exitCode = picked.code;
    exitName = picked.name;
    // A picked code takes the same check and refresh as a typed one.
    exitCodeExit();
}

void Tser_fac::rowChanged(int current)
{
    row = current;
    // Emptied before anything is read, so that an empty list or a failed query does not leave the
    // previous invoice's details on screen.
    sharh.clear();
    countprn.clear();
    timesabt.clear();
    if (!showfilter || current < 0 || current >= rows.rowCount())
        return;
    // One row per move, not every invoice at each showing.
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT sharh, COALESCE(countprn, 0), timesabt FROM fact WHERE numfact = ?"),
                 {rows.value(current, QStringLiteral("numfact"))});
    if (q.next()) {
        sharh = q.value(0).toString();
        countprn = q.value(1).toString();
        timesabt = q.value(2).toString();
    }
}

void Tser_fac::DBGridEh1TitleClick(int column)
{
    if (column < 0 || column >= int(std::size(kBrowserFields)))
        return;
    // With several sort keys, or another column's, a click starts again with this column alone,
    // descending. On column 6 the clicks give {6, true}, then {6, false}, then no key.
    const bool alone = sortKeys.size() == 1 && sortKeys.first().first == column;
    if (!alone)
        sortByColumns({{column, true}});
    else
        sortByColumns(sortKeys.first().second ? QList<std::pair<int, bool>>{{column, false}} : QList<std::pair<int, bool>>{});
}

void Tser_fac::sortByColumns(const QList<std::pair<int, bool>> &columns)
{
    // Numbers out of range are dropped, because refresh_list indexes kBrowserFields with them. The
    // totals are not started again: sorting does not change which invoices are listed.
    sortKeys.clear();
    for (const auto &key : columns)
        if (key.first >= 0 && key.first < int(std::size(kBrowserFields)))
            sortKeys << key;
    refresh_list();
    rowChanged(row);
}

void Tser_fac::fetchEarlier()
{
    const int before = rows.rowCount();
    rows.fetchEarlier();
    // Earlier rows go in at the top, so the current index moves by as many: row 3 becomes 53 after
    // a page of 50, and is still the same invoice.
    if (row >= 0)
        row += rows.rowCount() - before;
}

void Tser_fac::gotofac()
{
    // Also called with no current row, when it closes the browser with nothing chosen.
    const bool chosen = row >= 0 && row < rows.rowCount() && !rows.value(row, QStringLiteral("lname")).isNull();
    numfact = chosen ? rows.value(row, QStringLiteral("numfact")).toLongLong() : 0;
    accepted = chosen;
    closed = true;
    footers_.drop();
}

void Tser_fac::BitBtn2Click() { gotofac(); }

void Tser_fac::BitBtn3Click()
{
    numfact = 0;
    accepted = false;
    closed = true;
    footers_.drop();
}

void Tser_fac::Button1Click()
{
    // From the current row to the last: each invoice loaded and saved again; one that may not be
    // changed asks whether to go on.
    while (row >= 0 && row < rows.rowCount()) {
        // Used here for the row's number, by the same path as a confirmed choice.
        gotofac();
        const qint64 n = numfact;
        if (resaveOne && !resaveOne(n)
            && ask(QStringLiteral("کاربر گرامی فاکتور ( ") + QString::number(n) + QStringLiteral(" ) امکان اصلاح را ندارد."),
                   mtConfirmation, 1, 1)
                   != 1)
            break;
        // At the last loaded row the next page is read first; otherwise the run would end with the
        // loaded rows, at row 49 of a longer list.
        if (row + 1 >= rows.rowCount() && rows.canFetchMore({}))
            rows.fetchMore({});
        if (row + 1 >= rows.rowCount())
            break;
        ++row;
    }
    // The row where the run stopped, the last or the one refused, becomes the chosen invoice. With
    // no current row, nothing is chosen.
    gotofac();
}
