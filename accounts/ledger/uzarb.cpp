/*
 * Holds the detail ledger: load reads the voucher lines into rows, and SetFilter writes the
 * indexes of the matching ones into listed. The grid model, the totals, the exports and the
 * printed report all go through listed, so they agree on content and order. LedgerModel::sort
 * reorders those indexes and leaves rows alone. An index in listed is valid just for the current
 * rows, so SetFilter has to follow each load.
 */
#include "accounts/ledger/uzarb.h"

#include "accounts/financial/ChoicePrint.h"
#include "core/GridWorkbook.h"
#include "core/db/DateChecks.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/AmountText.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QColor>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <algorithm>

// A QPointer, so it becomes null when the controller is destroyed.
QPointer<Tfrmrepzarb> frmrepzarb;

namespace {

constexpr int kLedgerType = 198;
const QString kLedgerName = QStringLiteral("Daftar Rozname");
const QString kLedgerTitle = QStringLiteral("دفتر روزنامه");
const QString kLedgerFolder = QStringLiteral("(57)Daftar Rozname");
// The dataset name is also spelled out inside the field helper of ledgerTemplate; a change here
// has to be made there too, or the cells would refer to an unknown dataset.
const QString kLedgerRows = QStringLiteral("daftarozname_db");
const QString kExportFailed = QStringLiteral("خطا در نوع انتخاب ! لطفا انتخاب خود را اصلاح كنيد");

// The four account levels, every line once, in voucher order.
const QString kLinesSql = QStringLiteral(
    "SELECT s.date1, m.num, k.cod, e.como, t.cota, t2.cotaf2, "
    "       COALESCE(k.name, '') || ' ، ' || COALESCE(e.sharh, '') || ' ، ' || COALESCE(t.sharh, '') || ' ، ' || COALESCE(t2.sharh, ''), "
    "       m.sharh, m.bed, m.bes "
    "FROM mo m JOIN sa s ON s.code = m.num JOIN ko k ON k.code = m.codk "
    "LEFT JOIN moe e ON e.code = m.codm LEFT JOIN taf t ON t.code = m.cod LEFT JOIN taf2 t2 ON t2.codetaf2 = m.taf2 "
    "ORDER BY s.code, s.date1, m.code");

// Empty text, letters and numbers too large for an int all give 0, which filterOf treats as no
// restriction: " 12 " gives 12, "12a" gives 0.
int wholeOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The one place that turns a row into text by column. The grid and the text, HTML and RTF exports
// share it, so amounts are grouped the same way in each.
QString cell(const Tfrmrepzarb::Row &r, int column)
{
    switch (column) {
    case LedgerModel::Num: return QString::number(r.num);
    case LedgerModel::Date1: return r.DATE1;
    case LedgerModel::Cod: return QString::number(r.cod);
    case LedgerModel::Como: return QString::number(r.como);
    case LedgerModel::Cota: return QString::number(r.cota);
    case LedgerModel::Cotaf2: return QString::number(r.cotaf2);
    case LedgerModel::Namehesab: return r.namehesab;
    case LedgerModel::Sharh: return r.sharh;
    case LedgerModel::Bed: return amounttext::groupAmount(r.bed.toString());
    case LedgerModel::Bes: return amounttext::groupAmount(r.bes.toString());
    default: return {};
    }
}

report::Item ledgerText(const QString &name, double x, double y, double w, double h, const QString &content, double size = 8, bool bold = false,
                        report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

report::Template ledgerTemplate()
{
    report::Template t;
    t.name = QStringLiteral("roozname_frx");
    // Pairs each field with the alias by which the cells below address it. The field names must
    // match those passed to setDatasetRows in ledgerReport.
    t.datasets = {{kLedgerRows,
                   {{"num", "شماره سند"}, {"date1", "تاريخ"}, {"cod", "کل"}, {"como", "معين"}, {"cota", "تفصيلي"}, {"cotaf2", "تفصيلي2"},
                    {"namehesab", "نام حساب"}, {"sharh", "شرح"}, {"bed", "بدهکار"}, {"bes", "بستانکار"}, {"mab", "مبلغ"}}}};
    // Builds a quoted field reference, so that aliases containing spaces work as one name.
    const auto f = [](const char *alias) { return QStringLiteral("daftarozname_db.\"%1\"").arg(QString::fromUtf8(alias)); };
    report::Item vertical = ledgerText(QStringLiteral("VerticalTitle"), 183, 0, 7, 28, QStringLiteral("دفتـــر تفصیلی"), 11, true,
                                       report::HAlign::Center);
    vertical.rotation = 90;
    QList<report::Item> header = {
        vertical,
        ledgerText(QStringLiteral("CompanyName"), 40, 0, 110, 8, {}, 12, true, report::HAlign::Center),
        ledgerText(QStringLiteral("az"), 150, 10, 25, 6, QStringLiteral(" از تاریخ :")), ledgerText(QStringLiteral("date1"), 125, 10, 25, 6, {}),
        ledgerText(QStringLiteral("ta"), 100, 10, 25, 6, QStringLiteral(" تا تاریخ :")), ledgerText(QStringLiteral("date2"), 75, 10, 25, 6, {}),
        ledgerText(QStringLiteral("azshomareh"), 150, 16, 25, 6, QStringLiteral("از شماره سند :")),
        ledgerText(QStringLiteral("shomare1"), 125, 16, 25, 6, {}),
        ledgerText(QStringLiteral("tashomareh"), 100, 16, 25, 6, QStringLiteral("تا شماره سند :")),
        ledgerText(QStringLiteral("shomare2"), 75, 16, 25, 6, {}),
        ledgerText(QStringLiteral("azcode"), 150, 22, 25, 6, QStringLiteral("  از کد  :")), ledgerText(QStringLiteral("codekol1"), 125, 22, 25, 6, {}),
        ledgerText(QStringLiteral("tacode"), 100, 22, 25, 6, QStringLiteral(" تا کد  :")), ledgerText(QStringLiteral("codekol2"), 75, 22, 25, 6, {}),
    };
    // The range captions and values start hidden, and roozname_frxBeforePrint shows those that
    // apply. The loop skips the first two items, so the vertical title and the company name must
    // stay at the front of the list.
    for (int i = 2; i < header.size(); ++i)
        header[i].visible = false;
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("pageheader1"), 30, header);
    struct Col { const char *caption; QString content; double width; report::HAlign align; };
    // The widths add up to 190, the full width of the table: 10 + 15 + 30 + 45 + 40 + 25 + 25.
    // Widening one column means narrowing another.
    const QList<Col> cols = {
        {"ردیف", QStringLiteral("[Line#]"), 10, report::HAlign::Center},
        {"شماره سند", QStringLiteral("[%1]").arg(f("شماره سند")), 15, report::HAlign::Center},
        {"کد حساب", QStringLiteral("[%1]-[%2]-[%3]-[%4]").arg(f("کل"), f("معين"), f("تفصيلي"), f("تفصيلي2")), 30, report::HAlign::Center},
        {"شرح حساب", QStringLiteral("[%1]").arg(f("نام حساب")), 45, report::HAlign::Right},
        {"شرح سند", QStringLiteral("[%1]").arg(f("شرح")), 40, report::HAlign::Right},
        {"بدهکار", QStringLiteral("[%1]").arg(f("بدهکار")), 25, report::HAlign::Left},
        {"بستانکار", QStringLiteral("[%1]").arg(f("بستانکار")), 25, report::HAlign::Left},
    };
    report::Band columns = report::bandOf(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 7, {});
    report::Band data = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    data.dataset = kLedgerRows;
    // The band and its cells both need canGrow, so that a long description can wrap and the row
    // becomes taller with it.
    data.canGrow = true;
    double right = 190;
    int n = 0;
    for (const Col &c : cols) {
        // Columns are laid from the right edge, as the text reads: the first takes 180 to 190, the
        // second 165 to 180, and the last ends at 0.
        right -= c.width;
        ++n;
        report::Item caption = report::boxedItem(ledgerText(QStringLiteral("Caption%1").arg(n), right, 0, c.width, 7, QString::fromUtf8(c.caption), 8,
                                                            true, report::HAlign::Center));
        caption.fill = QColor(0xE8, 0xE8, 0xE8);
        columns.items << caption;
        report::Item value = report::boxedItem(ledgerText(QStringLiteral("Cell%1").arg(n), right, 0, c.width, 6, c.content, 8, false, c.align));
        value.canGrow = true;
        // Columns 6 and 7 are debit and credit, the two amounts; the rest are printed without a
        // number format.
        if (n >= 6)
            value.format = QStringLiteral("#,##0");
        data.items << value;
    }
    const auto sum = [&](const char *alias) { return QStringLiteral("[sum(") + f(alias) + QStringLiteral(", MasterData1)]"); };
    // The totals stand under their columns, at 25 and 0 with width 25, which are the places the
    // loop above gives to columns 6 and 7. Changing a column width moves those but not these.
    report::Item bed = report::boxedItem(ledgerText(QStringLiteral("SumBed"), 25, 0, 25, 7, sum("بدهکار"), 8, true, report::HAlign::Left));
    report::Item bes = report::boxedItem(ledgerText(QStringLiteral("SumBes"), 0, 0, 25, 7, sum("بستانکار"), 8, true, report::HAlign::Left));
    bed.format = bes.format = QStringLiteral("#,##0");
    t.bands << columns << data
            << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 30,
                              {report::boxedItem(ledgerText(QStringLiteral("SumLabel"), 50, 0, 140, 7, QStringLiteral("جمع :"), 8, true)), bed, bes,
                               ledgerText(QStringLiteral("DebitWords"), 0, 8, 190, 7, {}, 9, true),
                               ledgerText(QStringLiteral("Sign1"), 130, 20, 60, 6, QStringLiteral("تنظیم کننده :"), 9, true),
                               ledgerText(QStringLiteral("Sign2"), 65, 20, 60, 6, QStringLiteral("مدیر مالی :"), 9, true),
                               ledgerText(QStringLiteral("Sign3"), 0, 20, 60, 6, QStringLiteral("مدیر عامل :"), 9, true)})
            << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                              {ledgerText(QStringLiteral("PrintDateLabel"), 170, 0, 20, 6, QStringLiteral(" تاریخ چاپ :")),
                               ledgerText(QStringLiteral("memo19"), 145, 0, 25, 6, {}),
                               ledgerText(QStringLiteral("PrintTimeLabel"), 120, 0, 25, 6, QStringLiteral(" ساعت چاپ :")),
                               ledgerText(QStringLiteral("time"), 95, 0, 25, 6, {}),
                               ledgerText(QStringLiteral("PageNumber"), 0, 0, 40, 6, QStringLiteral("[Page#] / [TotalPages#]"), 8, false,
                                          report::HAlign::Left),
                               ledgerText(QStringLiteral("TelLabel"), 170, 6, 20, 6, QStringLiteral("تلفن :")),
                               ledgerText(QStringLiteral("memo25"), 120, 6, 50, 6, {}),
                               ledgerText(QStringLiteral("AddressLabel"), 105, 6, 15, 6, QStringLiteral("آدرس :")),
                               ledgerText(QStringLiteral("memo24"), 0, 6, 105, 6, {})});
    return t;
}

QString csvField(const QString &text)
{
    // Quotes are added when the text holds a comma, a quote or a line feed, and inner quotes are
    // doubled: a"b becomes "a""b". Other text is written as it is.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            out += QLatin1Char('\\') + ch;
        else if (ch.unicode() < 128)
            out += ch;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(ch.unicode()));
    }
    return out;
}

}

// ---- the grid's model

int LedgerModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ledger_.count(); }

// The titles must stay in the order of the column enum, since the exports write them above the
// values that cell returns for the same index. A column outside the list gives an empty title.
QString LedgerModel::title(int column)
{
    static const QStringList titles = {"شماره", "تاريخ", "کل", "معين", "تفصيلي", "تفصيلي 2", "نام حساب", "شرح", "بدهکار", "بستانکار"};
    return titles.value(column);
}

// The list runs parallel to the titles and gives the field name for a column; an unknown column
// gives an empty name.
QString LedgerModel::field(int column)
{
    static const QStringList fields = {"num", "DATE1", "cod", "como", "cota", "cotaf2", "namehesab", "sharh", "bed", "bes"};
    return fields.value(column);
}

QVariant LedgerModel::data(const QModelIndex &index, int role) const
{
    // The row number is a position in the listed rows, not in the loaded ones; listedRow does the
    // translation.
    if (!index.isValid() || index.row() >= ledger_.count())
        return {};
    if (role == Qt::DisplayRole)
        return cell(ledger_.listedRow(index.row()), index.column());
    // AlignAbsolute keeps the amounts at the left even in a right-to-left layout, where a plain
    // AlignLeft would be mirrored.
    if (role == Qt::TextAlignmentRole && index.column() >= Bed)
        return int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    // The voucher number: a grey cell with yellow digits.
    if (role == Qt::BackgroundRole && index.column() == Num)
        return QColor(Qt::gray);
    if (role == Qt::ForegroundRole && index.column() == Num)
        return QColor(Qt::yellow);
    return {};
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return title(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LedgerModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    QList<int> &l = ledger_.listed;
    // Back to load order first, since the indexes rise in the order the rows were read. The result
    // then depends on the chosen column alone and not on earlier sorts, and a negative column
    // simply leaves this voucher order.
    std::sort(l.begin(), l.end());
    if (column >= 0) {
        const auto &rows = ledger_.rows;
        const auto less = [&](int a, int b) {
            const Tfrmrepzarb::Row &x = rows[a], &y = rows[b];
            // Numbers and money are compared as values, not as the grouped text on screen, so 900
            // comes before 1,000.
            switch (column) {
            case Num: return x.num < y.num;
            case Date1: return x.DATE1 < y.DATE1;
            case Cod: return x.cod < y.cod;
            case Como: return x.como < y.como;
            case Cota: return x.cota < y.cota;
            case Cotaf2: return x.cotaf2 < y.cotaf2;
            case Namehesab: return x.namehesab < y.namehesab;
            case Sharh: return x.sharh < y.sharh;
            case Bed: return x.bed < y.bed;
            default: return x.bes < y.bes;
            }
        };
        // The sort is stable, and descending order swaps the arguments instead of reversing the
        // list, so equal rows keep voucher order both ways. With codes 5, 7, 5 in rows 0, 1, 2,
        // ascending gives 0, 2, 1 and descending gives 1, 0, 2.
        if (order == Qt::AscendingOrder)
            std::stable_sort(l.begin(), l.end(), less);
        else
            std::stable_sort(l.begin(), l.end(), [&](int a, int b) { return less(b, a); });
    }
    endResetModel();
}

// ---- the ledger

Tfrmrepzarb::Tfrmrepzarb(QObject *parent) : TDocumentController(parent)
{
    date1 = date2 = solar::today();
}

// Defined where report::Report is complete, as destroying the owned report needs.
Tfrmrepzarb::~Tfrmrepzarb() = default;

QStringList Tfrmrepzarb::restrictionItems()
{
    // The positions matter: filterOf, shown, the print handler and the form's validator all test
    // ComboBox1 by number, so an item inserted here shifts their meaning.
    return {QStringLiteral("شماره"), QStringLiteral("کل"), QStringLiteral("معين"), QStringLiteral("تفصيلي"),
            QStringLiteral("تفضيلي 2در نرم افزار "), QStringLiteral("مبلغ"), QStringLiteral("شرح")};
}

bool Tfrmrepzarb::shown(const QString &control) const
{
    if (control == QLatin1String("ComboBox1"))
        return CheckBox1;
    // The voucher number is restricted by a range and so uses two boxes; the other choices share
    // the single box edtfind. Without CheckBox1 none of them is shown.
    if (control == QLatin1String("g1") || control == QLatin1String("g2"))
        return CheckBox1 && ComboBox1 == 0;
    if (control == QLatin1String("edtfind"))
        return CheckBox1 && ComboBox1 > 0;
    if (control == QLatin1String("date1") || control == QLatin1String("date2"))
        return ch_filter_date;
    return true;
}

bool Tfrmrepzarb::load(QSqlDatabase db, QList<Row> &out, QString *error)
{
    QSqlQuery q(db);
    // Must be set before the query runs. Numeric columns then arrive as text instead of double, so
    // large amounts keep their digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.setForwardOnly(true);
    // Cleared before the query, so a failed load leaves an empty list and not the rows of an
    // earlier one.
    out.clear();
    if (!SqlRun::exec(q, kLinesSql, {}, error))
        return false;
    while (q.next()) {
        Row r;
        // Values are read by position, in the order of the SELECT list in kLinesSql; a column
        // added there in the middle shifts all that follow. Trimming the date matters because
        // filterOf compares it as text.
        r.DATE1 = q.value(0).toString().trimmed();
        r.num = q.value(1).toInt();
        r.cod = q.value(2).toInt();
        // The three lower levels come from left joins, so a line without one of them has null here
        // and reads as 0.
        r.como = q.value(3).toInt();
        r.cota = q.value(4).toInt();
        r.cotaf2 = q.value(5).toInt();
        // Joined in SQL from the names of the four levels; a missing level contributes empty text,
        // and its separator stays.
        r.namehesab = q.value(6).toString();
        r.sharh = q.value(7).toString();
        r.bed = SqlValues::moneyOrZero(q.value(8));
        r.bes = SqlValues::moneyOrZero(q.value(9));
        // Debit plus credit as plain text, so one search can find an amount on either side. It is
        // kept ready because the amount restriction looks for a piece of text in it.
        r.mab = (r.bed + r.bes).toString();
        out.append(std::move(r));
    }
    return true;
}

QString Tfrmrepzarb::linesStatement() { return kLinesSql; }

bool Tfrmrepzarb::open()
{
    QString error;
    opened = load(connection(), rows, &error);
    if (!opened)
        tell(QStringLiteral("خواندن سطرهاي اسناد حسابداري انجام نشد") + QLatin1Char('\n') + error, mtError);
    // Runs after a failure too, so that the list and the grid match the emptied rows.
    SetFilter();
    return opened;
}

void Tfrmrepzarb::FormShow()
{
    date1 = date2 = solar::today();
    // Rows are read once: showing the window again keeps them. After a failed load opened is still
    // false, so the next showing tries again.
    if (!opened)
        open();
}

// Switching the restriction on or off clears its boxes just as choosing another kind does, so no
// old value takes effect later.
void Tfrmrepzarb::CheckBox1Click() { ComboBox1Change(); }

void Tfrmrepzarb::ComboBox1Change()
{
    // The same boxes mean something else under another choice; a code left in edtfind would
    // otherwise be searched as an amount or a description.
    g1.clear();
    g2.clear();
    edtfind.clear();
    SetFilter();
}

void Tfrmrepzarb::ch_filter_dateClick() { SetFilter(); }

// Builds the test for one row from the current controls. The values are copied into the lambdas,
// so the test does not change if a box is edited afterwards. A part that is empty or unusable
// stays unset and lets the rows through; when both parts are set, a row must pass both.
std::function<bool(const Tfrmrepzarb::Row &)> Tfrmrepzarb::filterOf()
{
    std::function<bool(const Row &)> restriction;
    if (CheckBox1) {
        switch (ComboBox1) {
        case 0:
            // The upper bound decides: without a g2 of at least 1 there is no restriction, even if
            // g1 is filled. An empty g1 counts as 0, so "" and "20" keep vouchers up to 20, while
            // "30" and "20" keep none.
            if (const int to = wholeOrZero(g2); to >= 1) {
                const int from = wholeOrZero(g1);
                restriction = [from, to](const Row &r) { return r.num >= from && r.num <= to; };
            }
            break;
        case 1: case 2: case 3: case 4:
            if (const int code = wholeOrZero(edtfind); code >= 1) {
                // The array follows the order of restrictionItems from its second entry on: choice
                // 3 takes element 2, cota. The match is exact, so code 12 does not find 120.
                int Row::*const of[] = {&Row::cod, &Row::como, &Row::cota, &Row::cotaf2};
                int Row::*field = of[ComboBox1 - 1];
                restriction = [field, code](const Row &r) { return r.*field == code; };
            }
            break;
        case 5: case 6:
            // Text of blanks alone is no restriction, but otherwise the text is searched as typed,
            // blanks included. For amounts a piece is enough: 150 finds 1500 and 21500.
            if (!edtfind.trimmed().isEmpty()) {
                const QString text = edtfind;
                QString Row::*field = ComboBox1 == 5 ? &Row::mab : &Row::sharh;
                restriction = [field, text](const Row &r) { return (r.*field).contains(text); };
            }
            break;
        default:
            break;
        }
    }
    std::function<bool(const Row &)> dates;
    if (ch_filter_date) {
        // A bad date is told and drops only the date range.
        if (TDateChecks::test_date(date1, 0, true) && TDateChecks::test_date(date2, 0, true)) {
            const QString from = date1, to = date2;
            // Both sides are yyyy/mm/dd text of fixed width, so string order is date order. Both
            // ends are included; a start after the end keeps no row.
            dates = [from, to](const Row &r) { return r.DATE1 >= from && r.DATE1 <= to; };
        }
    }
    return [restriction, dates](const Row &r) { return (!restriction || restriction(r)) && (!dates || dates(r)); };
}

void Tfrmrepzarb::SetFilter()
{
    // The test is built once for the whole pass, so a bad date is told once and not for every row.
    const auto keep = filterOf();
    listed.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (keep(rows[i]))
            listed.append(i);
    // The new list is in load order, so a chosen sort has to be applied again. LedgerModel::sort
    // resets the model itself; without a sort the reset is done directly, and it is needed for the
    // views to notice the new rows.
    if (sorting.order())
        model.sort(sorting.column(), *sorting.order());
    else
        model.reset();
}

void Tfrmrepzarb::date1Exit()
{
    // After a bad date the list stays as it was and the cursor goes back to the box.
    if (!TDateChecks::test_date(date1, 1, true)) {
        focused = QStringLiteral("date1");
        return;
    }
    SetFilter();
}

void Tfrmrepzarb::date2Enter()
{
    // Works as date1Exit does, for the end of the range; SetFilter then uses both dates.
    if (!TDateChecks::test_date(date2, 1, true)) {
        focused = QStringLiteral("date2");
        return;
    }
    SetFilter();
}

Money Tfrmrepzarb::sumBed() const
{
    // Sums the listed rows and not all loaded ones, so the footer and the amount in words on the
    // printed report follow the filter.
    Money s;
    for (int i : listed)
        s += rows[i].bed;
    return s;
}

Money Tfrmrepzarb::sumBes() const
{
    Money s;
    for (int i : listed)
        s += rows[i].bes;
    return s;
}

// ---- export

QString Tfrmrepzarb::exportFilter()
{
    // The order has to match the Export values and the extensions in exportName, because the form
    // turns the chosen position into an Export.
    return QStringLiteral("Microsoft Excel Workbook (*.xlsx);;Rich Text Format (*.rtf);;HTML file (*.htm);;Text files (*.txt);;"
                          "Comma separated values (*.csv)");
}

QString Tfrmrepzarb::exportName(const QString &chosen, Export kind)
{
    if (kind == Export::Excel)
        return GridWorkbook::targetName(chosen);
    static const char *const extensions[] = {"xlsx", "rtf", "htm", "txt", "csv"};
    // The extension is added unless it is there already, whatever its case: for CSV, file1 becomes
    // file1.csv, FILE1.CSV stays, and file1.txt becomes file1.txt.csv.
    const QString ext = QString::fromLatin1(extensions[int(kind)]);
    return chosen.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive) ? chosen : chosen + QLatin1Char('.') + ext;
}

bool Tfrmrepzarb::exportTo(const QString &chosen, Export kind)
{
    // The file written can have another name than the one chosen, since a missing extension is
    // added here.
    const QString path = exportName(chosen, kind);
    const auto failed = [this] {
        tell(kExportFailed, mtError);
        return false;
    };
    if (kind == Export::Excel) {
        // The workbook writer takes a view, so a temporary one is put over the same model; it
        // gives the listed rows in their current order. It is set right to left like the text it
        // holds.
        QTableView view;
        view.setModel(&model);
        view.setLayoutDirection(Qt::RightToLeft);
        if (!GridWorkbook::write(view, path).ok)
            return failed();
        return true;
    }
    QFile file(path);
    // Opened without the Text flag, so the \r\n written below reaches the file unchanged on every
    // platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed();
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList titles;
    for (int c = 0; c < LedgerModel::ColumnCount; ++c)
        titles << LedgerModel::title(c);
    const auto cells = [](const Row &r) {
        QStringList out;
        for (int c = 0; c < LedgerModel::ColumnCount; ++c)
            out << cell(r, c);
        return out;
    };
    switch (kind) {
    case Export::Csv:
    case Export::Text: {
        const QString sep = kind == Export::Csv ? QStringLiteral(",") : QStringLiteral("\t");
        // The byte order mark lets spreadsheet programs recognise the Persian text as UTF-8. It
        // has to be asked for before the first write, because it goes at the start of the file.
        if (kind == Export::Csv)
            out.setGenerateByteOrderMark(true);
        // CSV protects its separator by quoting. The tab-separated form has no quoting, so a tab
        // inside a value becomes a space; otherwise it would split the value into two columns.
        const auto line = [&](const QStringList &values) {
            QStringList f;
            for (const QString &v : values)
                f << (kind == Export::Csv ? csvField(v) : QString(v).replace(QLatin1Char('\t'), QLatin1Char(' ')));
            out << f.join(sep) << "\r\n";
        };
        line(titles);
        for (int i : listed)
            line(cells(rows[i]));
        break;
    }
    case Export::Html: {
        out << "<html dir=\"rtl\"><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\n<tr>";
        // Titles and values are escaped, so that <, > and & in a description show as text and do
        // not break the table.
        for (const QString &t : titles)
            out << "<th>" << t.toHtmlEscaped() << "</th>";
        out << "</tr>\n";
        for (int i : listed) {
            out << "<tr>";
            for (const QString &v : cells(rows[i]))
                out << "<td>" << v.toHtmlEscaped() << "</td>";
            out << "</tr>\n";
        }
        out << "</table></body></html>\n";
        break;
    }
    case Export::Rtf: {
        // The code page named here does not limit the text, since rtfText writes characters
        // outside ASCII as Unicode codes.
        out << "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0 Noto Sans Arabic;}}\n";
        const auto row = [&](const QStringList &values) {
            // RTF wants the right edge of every cell before the contents. The edges count from the
            // row's start in twips, 1400 per column: 1400, 2800, 4200 and so on.
            out << "\\trowd\\rtlrow";
            for (int c = 1; c <= values.size(); ++c)
                out << "\\cellx" << c * 1400;
            for (const QString &v : values)
                out << "\\pard\\intbl\\rtlpar " << rtfText(v) << "\\cell";
            out << "\\row\n";
        };
        row(titles);
        for (int i : listed)
            row(cells(rows[i]));
        out << "}\n";
        break;
    }
    // Handled and returned from above; the case is here so that the switch names each kind.
    case Export::Excel:
        break;
    }
    // The stream buffers, so a full disk may show up only when the rest is written. Flushing first
    // makes the status test below cover the whole file.
    out.flush();
    if (out.status() != QTextStream::Ok || file.error() != QFile::NoError)
        return failed();
    return true;
}

// ---- print

void Tfrmrepzarb::roozname_frxBeforePrint(report::Report &r)
{
    // Runs from the beforePage hook and reads the controls at that moment, so the heading shows
    // the restriction as it is set when the page is made.
    r.setText(QStringLiteral("memo19"), solar::today());
    r.setText(QStringLiteral("time"), Clock::time().toString(QStringLiteral("hh:mm:ss")));
    const report::CompanyLines company = report::companyLines(connection());
    r.setText(QStringLiteral("memo24"), company.address);
    r.setText(QStringLiteral("memo25"), company.phone);
    r.setText(QStringLiteral("CompanyName"), company.name);
    // A group stops at the first object the template lacks.
    const auto group = [&r](const QStringList &names, bool on) {
        // setVisible returns false for an object the template lacks. Captions come before values
        // in the lists, so a design without the captions leaves its values as they are.
        for (const QString &n : names)
            if (!r.setVisible(n, on))
                return;
    };
    // The two flags exclude each other. A restriction by amount or description sets neither, so no
    // range for it is printed.
    const bool codes = CheckBox1 && ComboBox1 >= 1 && ComboBox1 <= 4, numbers = CheckBox1 && ComboBox1 == 0;
    group({QStringLiteral("az"), QStringLiteral("ta"), QStringLiteral("date1"), QStringLiteral("date2")}, ch_filter_date);
    group({QStringLiteral("azcode"), QStringLiteral("tacode"), QStringLiteral("codekol1"), QStringLiteral("codekol2")}, codes);
    group({QStringLiteral("azshomareh"), QStringLiteral("tashomareh"), QStringLiteral("shomare1"), QStringLiteral("shomare2")}, numbers);
    if (ch_filter_date) {
        r.setText(QStringLiteral("date1"), date1);
        r.setText(QStringLiteral("date2"), date2);
    }
    if (numbers) {
        r.setText(QStringLiteral("shomare1"), g1);
        r.setText(QStringLiteral("shomare2"), g2);
    }
    // A code restriction is a single code, so the from and to fields both show it.
    if (codes) {
        r.setText(QStringLiteral("codekol1"), edtfind);
        r.setText(QStringLiteral("codekol2"), edtfind);
    }
    r.setText(QStringLiteral("DebitWords"), amounttext::words(sumBed().toString()) + QStringLiteral(" ریال "));
}

report::Report &Tfrmrepzarb::ledgerReport()
{
    if (!roozname_frx) {
        roozname_frx = std::make_unique<report::Report>();
        roozname_frx->beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep); };
    }
    // The template is set before the rows, and both on every call, so the report has the current
    // list. The report object and its preview hook are made once.
    roozname_frx->setTemplate(ledgerTemplate());
    QVector<QVector<QVariant>> data;
    // Follows listed, so the paper has the same rows in the same order as the grid. The values
    // must stand in the order of the field names passed to setDatasetRows below.
    for (int i : listed) {
        const Row &r = rows[i];
        data.append({r.num, r.DATE1, r.cod, r.como, r.cota, r.cotaf2, r.namehesab, r.sharh, SqlValues::bind(r.bed), SqlValues::bind(r.bes), r.mab});
    }
    roozname_frx->setDatasetRows(kLedgerRows, {"num", "date1", "cod", "como", "cota", "cotaf2", "namehesab", "sharh", "bed", "bes", "mab"}, data,
                                 ledgerTemplate().datasets.first().aliases);
    // The hook captures this, which is sound because the controller owns the report.
    roozname_frx->beforePage = [this](report::Report &r, int) { roozname_frxBeforePrint(r); };
    return *roozname_frx;
}

bool Tfrmrepzarb::print()
{
    // Printing asks nothing of the list: with no listed rows the report is still built, with an
    // empty dataset. The returned true does not tell whether the user went on to print.
    financial::printThroughChoice(ledgerReport(), true, kLedgerName, kLedgerType, kLedgerFolder, kLedgerTitle);
    return true;
}

bool Tfrmrepzarb::design()
{
    // The designer gets the report with the current rows loaded, under the type number that
    // registerDesigns uses.
    TfrmSelectPrint::runOver(nullptr, ledgerReport(), kLedgerType);
    return true;
}

void Tfrmrepzarb::registerDesigns()
{
    // The key text has to be the same in both calls, as it links the catalogue entry to the
    // built-in template. The template is built when the function is called, not at registration.
    report::catalogue::addDesign(kLedgerType, {kLedgerName, kLedgerTitle, QStringLiteral("Tfrmrepzarb.roozname_frx")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tfrmrepzarb.roozname_frx"), [] { return ledgerTemplate(); });
}
