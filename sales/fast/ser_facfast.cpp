// The fast invoice's browser: its pages, conditions, worker totals and the choice.
#include "sales/fast/ser_facfast.h"
#include "core/db/CurrentUser.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/factor_fast.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Lists stored invoices page by page and loads the chosen one into the invoice controller.
// FormShow resets the choice and hands over to applyConditions, which builds one condition and
// uses it for both the rows and the footer sums, so the two describe the same set of invoices. The
// rows are read at once, while the sums go to the footer workers and come back through
// totalsArrived. Choosing a row ends in FormClose, which drops sums still under way. The statement
// text ends in WHERE, so a condition must supply a complete expression.
const char kFastRows[] =
    "SELECT f.numfact, f.date1, n.name, f.tava, COALESCE(f.mabkol, 0), COALESCE(f.takh, 0), COALESCE(f.par, 0), "
    "u.nameuser, COALESCE(f.countprn, 0), f.sharh, f.timesabt "
    "FROM fact f JOIN name_mo n ON n.code = f.codename LEFT JOIN userk u ON u.codeuser = f.usercode WHERE ";
// The row's values in the statement's order.
const QStringList kRowFields = {"numfact", "date1", "name", "tava", "mabkol", "takh", "par",
                                "nameuser", "countprn", "sharh", "timesabt"};

// The field is a key looked up in kRowFields, the title is UTF-8 text for the header.
struct FastColumn {
    const char *field, *title;
};
// The grid's columns from left to right. sharh and timesabt are read with each row but have no
// column; rowChanged shows them for the current row.
const FastColumn kFastColumns[] = {
    {"numfact", "شماره"},    {"date1", "تاريخ"},   {"name", "خريدار"},       {"tava", "توسط"},        {"mabkol", "مبلغ فاكتور"},
    {"takh", "تخفيف"},       {"par", "خالص"},      {"nameuser", "نام کاربر"}, {"countprn", "تعداد چاپ"},
};

// Amount fields are shown grouped and left-aligned; the other fields pass through as the database
// returned them.
bool isAmount(const QString &field)
{
    return field == QLatin1String("mabkol") || field == QLatin1String("takh") || field == QLatin1String("par");
}

using FastFigures::grouped;

}

// ---- pages

FastInvoiceRows::FastInvoiceRows() : PagedRows(Tser_facfast::kPageSize) {}

// Built once from kFastColumns, so a column number means the same field here, in data and in
// headerData.
const QStringList &FastInvoiceRows::fields()
{
    static const QStringList f = [] {
        QStringList l;
        for (const FastColumn &c : kFastColumns)
            l << QString::fromLatin1(c.field);
        return l;
    }();
    return f;
}

// A flat table: a valid parent is a row, and rows have no children.
int FastInvoiceRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(fields().size()); }

// Row -1 stands for no current row and gives an empty value, which callers read as an empty text
// or number 0.
QVariant FastInvoiceRows::value(int row, const QString &field) const
{
    if (row < 0 || row >= rows().size())
        return {};
    // Values are found by position, so kRowFields must keep the order of the SELECT list. An
    // unknown field gives index -1 and thus an empty value.
    return rows().at(row).value(int(kRowFields.indexOf(field)));
}

QVariant FastInvoiceRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString field = fields().value(index.column());
    if (role == Qt::TextAlignmentRole)
        return isAmount(field) ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = value(index.row(), field);
    return isAmount(field) ? QVariant(grouped(SqlValues::moneyOrZero(v))) : v;
}

QVariant FastInvoiceRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(std::size(kFastColumns)))
        return {};
    return QString::fromUtf8(kFastColumns[section].title);
}

QList<QVariantList> FastInvoiceRows::read(bool after, const QVariantList *edge, int limit) const
{
    // The edge row's first value is its invoice number. Without an edge, 0 is passed and reading
    // starts at the beginning or the end of the list.
    return readFrom(after, edge ? edge->value(0).toLongLong() : 0, limit);
}

// Pages by invoice number instead of by offset, and returns rows in ascending order in both
// directions.
QList<QVariantList> FastInvoiceRows::readFrom(bool after, qint64 from, int limit) const
{
    QVariantList values = condition_.values;
    QString keyset;
    // From 0: the first rows, or the last ones read backwards.
    if (from > 0) {
        keyset = after ? QStringLiteral(" AND f.numfact > ?") : QStringLiteral(" AND f.numfact < ?");
        // Placeholders are bound by position: the number goes last because its clause follows the
        // condition's text.
        values << from;
    }
    // Reading backwards sorts descending so that LIMIT keeps the rows nearest the edge. With
    // invoices 5 to 12, from 10 and limit 3, it reads 9, 8, 7.
    const QString sql = QString::fromLatin1(kFastRows) + condition_.where + keyset
                        + (after ? QStringLiteral(" ORDER BY f.numfact LIMIT %1") : QStringLiteral(" ORDER BY f.numfact DESC LIMIT %1"))
                              .arg(limit);
    QList<QVariantList> out;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // Numeric columns arrive as text rather than doubles, so amounts are not rounded on the way.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString error;
    // A failed read is logged and returns no rows, which the caller cannot tell from an empty
    // result.
    if (!SqlRun::exec(q, sql, values, &error)) {
        writeTextLog(QStringLiteral("ser_facfast.rows"), error);
        return out;
    }
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < kRowFields.size(); ++i)
            r << q.value(i);
        out << r;
    }
    // Turns 9, 8, 7 back into 7, 8, 9.
    if (!after)
        std::reverse(out.begin(), out.end());
    return out;
}

// Returns the index of the row to make current, or -1 when nothing matches.
int FastInvoiceRows::load(QSqlDatabase db, const FastBrowserCondition &c, qint64 around)
{
    db_ = db;
    condition_ = c;
    const int n = pageSize();
    // The page ending at the invoice and the one after it; the last page when it is not listed.
    QList<QVariantList> rows = around > 0 ? readFrom(false, around + 1, n) : QList<QVariantList>{};
    // The read asks for numbers below around + 1, so a listed invoice is the last row: for 120 it
    // reads below 121. If the condition leaves 120 out, the last row is a lower number and the
    // last page is used instead.
    if (!rows.isEmpty() && rows.last().value(0).toLongLong() == around) {
        const int current = int(rows.size()) - 1;
        // A full page is taken as a sign that more rows may precede it, even when it happens to
        // hold the very first one.
        const bool before = rows.size() == n;
        const QList<QVariantList> more = readFrom(true, around, n);
        reset(rows + more, before, more.size() == n);
        return current;
    }
    rows = readFrom(false, 0, n);
    const bool before = rows.size() == n;
    reset(rows, before, false);
    return int(rows.size()) - 1;
}

// ---- the browser

Tser_facfast::Tser_facfast(Tfactor_fast &invoice, QObject *parent) : TDocumentController(parent), invoice_(invoice)
{
    connect(&footers_, &FooterWorkers::arrived, this, &Tser_facfast::totalsArrived);
    takeSettings({kSetting473InvoiceSeries, kSetting474DefaultInvoiceSeries, kSetting476InvoiceSeriesShown});
}

Tser_facfast::~Tser_facfast() = default;

void Tser_facfast::waitForWorkers() { footers_.waitForAll(); }

// The buyer join must stay as in kFastRows: it leaves out invoices without a buyer record, and the
// condition may refer to n.name. totalsOf relies on this column order.
QString Tser_facfast::totalsStatement(const FastBrowserCondition &c)
{
    return QStringLiteral("SELECT count(*), COALESCE(sum(f.par), 0), COALESCE(sum(f.mabkol), 0), COALESCE(sum(f.takh), 0) "
                          "FROM fact f JOIN name_mo n ON n.code = f.codename WHERE ")
           + c.where;
}

FastBrowserTotals Tser_facfast::totalsOf(bool ok, const QVariantList &row)
{
    FastBrowserTotals t;
    if (!ok || row.size() < 4)
        return t;
    t.ok = true;
    t.Cunter = row.at(0).toLongLong();
    t.SumPar = SqlValues::moneyOrZero(row.at(1));
    t.SumMabKol = SqlValues::moneyOrZero(row.at(2));
    t.Sumtakh = SqlValues::moneyOrZero(row.at(3));
    return t;
}

FastBrowserTotals Tser_facfast::totals(QSqlDatabase db, const FastBrowserCondition &c)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QVariantList row;
    // An aggregate returns one row even when no invoice matches, so an empty list gives zeros and
    // not a failure.
    const bool ok = SqlRun::exec(q, totalsStatement(c), c.values) && q.next();
    if (ok)
        for (int i = 0; i < 4; ++i)
            row << q.value(i);
    return totalsOf(ok, row);
}

void Tser_facfast::FormShow()
{
    closed = false;
    invoice_.selected = false;
    // With no current row, applyConditions positions the list on the invoice open in the
    // controller.
    row = -1;
    seriItems.clear();
    seriIndex = -1;
    seriChecked = false;
    const bool series = settingOn(kSetting473InvoiceSeries);
    setShown(QStringLiteral("seriChecked"), series);
    setShown(QStringLiteral("seri_cmb"), series);
    if (series) {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT number FROM tbl_master WHERE kind = 2 ORDER BY id"));
        while (q.next())
            seriItems << q.value(0).toString().trimmed();
        const QString own = SqlRun::scalar(db,
                                           QStringLiteral("SELECT m.number FROM userk u JOIN tbl_master m ON m.id = u.seri "
                                                          "WHERE u.codeuser = ?"),
                                           {CurrentUser.Code})
                                .toString()
                                .trimmed();
        // The user's own series is preselected when it is in the list; otherwise the list starts
        // without a series filter.
        if (!own.isEmpty() && seriItems.contains(own)) {
            seriIndex = int(seriItems.indexOf(own));
            seriChecked = true;
        }
    }
    setShown(QStringLiteral("footSums"), Permissions::allowed(kFlag716SalesShowTotalAmountsInReview));
    applyConditions();
    focused = QStringLiteral("DBGrid1");
}

// Each clause with a placeholder appends its value in the same step, which keeps the values in
// placeholder order.
FastBrowserCondition Tser_facfast::condition() const
{
    // Typed texts are matched literally (quotes and "%" are plain characters) and bound.
    FastBrowserCondition c;
    QStringList parts{c.where};
    if (!sern.isEmpty()) {
        parts << QStringLiteral("strpos(COALESCE(n.name, ''), ?) > 0");
        c.values << sern;
    }
    if (!sert.isEmpty()) {
        parts << QStringLiteral("strpos(COALESCE(f.tava, ''), ?) > 0");
        c.values << sert;
    }
    // Page 0 lists invoices not yet printed, page 1 the printed ones; another index adds no
    // clause.
    if (TabControl1 == 0)
        parts << QStringLiteral("COALESCE(f.countprn, 0) = 0");
    else if (TabControl1 == 1)
        parts << QStringLiteral("COALESCE(f.countprn, 0) > 0");
    // A number belongs to a series when it has nine digits and starts with the series' three:
    // 123000045 is in series 123, while 12300045 is not.
    if (seriChecked && seriIndex >= 0 && seriIndex < seriItems.size()) {
        parts << QStringLiteral("length(f.numfact::text) = 9 AND left(f.numfact::text, 3) = ?");
        c.values << seriItems.at(seriIndex);
    }
    c.where = parts.join(QStringLiteral(" AND "));
    return c;
}

void Tser_facfast::applyConditions()
{
    StringFilter_01 = condition();
    // Taken before load replaces the rows, so the same invoice stays current if it still matches
    // the new condition.
    const qint64 current = row >= 0 ? rows.value(row, QStringLiteral("numfact")).toLongLong() : invoice_.number();
    row = rows.load(connection(), StringFilter_01, current);
    rowChanged(row);
    startTotals();
}

void Tser_facfast::startTotals()
{
    footCount = footMabkol = footTakh = footPar = QStringLiteral("0");
    computing = true;
    // Passes the database name, statement and values, not the open connection, since a Qt
    // connection belongs to the thread that created it.
    footers_.start(session().DbName, totalsStatement(StringFilter_01), StringFilter_01.values);
}

void Tser_facfast::totalsArrived(bool ok, const QVariantList &row)
{
    // Only the newest computation comes; none after the browser closed.
    if (closed)
        return;
    const FastBrowserTotals t = totalsOf(ok, row);
    computing = false;
    if (!t.ok) {
        // Blank footers mark a failed computation, as against 0 for an empty list.
        footCount = footMabkol = footTakh = footPar = QString();
    } else {
        footCount = QString::number(t.Cunter);
        footMabkol = grouped(t.SumMabKol);
        footTakh = grouped(t.Sumtakh);
        footPar = grouped(t.SumPar);
    }
    if (refreshView)
        refreshView();
    emit totalsShown();
}

void Tser_facfast::rowChanged(int current)
{
    row = current;
    sharh = rows.value(row, QStringLiteral("sharh")).toString();
    timesabt = rows.value(row, QStringLiteral("timesabt")).toString();
}

void Tser_facfast::gotofac()
{
    // An empty name means there is no current row, so nothing is loaded, but the browser still
    // closes.
    if (!rows.value(row, QStringLiteral("name")).toString().isEmpty())
        gotofac1(rows.value(row, QStringLiteral("numfact")).toLongLong());
    FormClose();
}

void Tser_facfast::BitBtn2Click()
{
    invoice_.test_save = true;
    gotofac();
    invoice_.selected = true;
    // The invoice's saveAllowed reads this state, so saving the opened invoice needs both
    // permissions.
    invoice_.setEnabled(QStringLiteral("BitBtn2"),
                        Permissions::allowed(kFlag392SalesEdit) && Permissions::allowed(kFlag17SalesKeep));
}

// Leaves invoice_.selected false, as FormShow set it.
void Tser_facfast::BitBtn3Click() { FormClose(); }

void Tser_facfast::FormClose()
{
    // Set before the workers are dropped, so totalsArrived ignores a late result; computing is
    // cleared here because that result would have done it.
    closed = true;
    footers_.drop();
    computing = false;
}
