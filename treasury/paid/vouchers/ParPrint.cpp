/*
 * Prepares payment vouchers and their list for printing. fill() gathers a voucher's lines from
 * several tables and the cheque classes into a temporary table and sums them; setVoucherRows()
 * then hands those rows to the report, so it has to come second. The template functions build the
 * built-in designs in code, and the memo functions write the header and footer texts into them.
 * Designs, aliases and memo functions meet only through names spelled as text, so a renamed item
 * or alias has to change in each place.
 */
#include "treasury/paid/vouchers/ParPrint.h"

#include "core/db/CompanyDetails.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "core/ui/name_fosh.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace parprint {

namespace parprint_detail {

namespace pp = PartyPostings;

// Shared by every line source: a select or VALUES list added after it must give six values in this
// order. id is left out so that the database numbers the rows as they are inserted.
const QString kColumns = QStringLiteral("(sanadtype, numsanad, numcheck, date, bank, cost)");

QString exactly(const char *column, const char *letter) { return pp::exactly(QString::fromLatin1(column), letter); }

// One row the program built (the cheque classes' items).
bool insertRow(WorkingTable &t, const QString &kind, qint64 number, const QString &cheque, const QString &date,
               const QString &description, Money cost)
{
    // The amount is bound as text and cast by the database, so it is not turned into a double on
    // the way.
    return t.insert(kColumns + QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?::numeric)"),
                    {kind, number, cheque, date, description, cost.toString()});
}

// A cheque's description: bank, branch, number and due date.
QString chequeText(const QString &bank, const QString &branch, const QString &number, const QString &due)
{
    return bank + QLatin1Char(' ') + branch + QStringLiteral(" به شماره ") + number + QStringLiteral(" به تاريخ ") + due;
}

// ---- the designs

constexpr double kWidth = 190;   // A4 portrait inside 10 mm margins

report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 9,
                  bool bold = false, report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

report::Item boxed(report::Item it)
{
    it.border.left = it.border.right = it.border.top = it.border.bottom = true;
    it.border.width = 0.1;
    return it;
}

report::Item field(const QString &name, double x, double w, double h, const QString &dataset, const QString &alias,
                   report::HAlign align, const QString &format = {})
{
    report::Item it = boxed(text(name, x, 0, w, h, {}, 9, false, align));
    // The alias is quoted because it can hold blanks and Persian letters.
    it.field = dataset + QStringLiteral(".\"") + alias + QLatin1Char('"');
    it.format = format;
    it.canGrow = true;
    it.wrap = true;
    return it;
}

report::Item line(const QString &name, double y) { return report::ruleItem(name, y, kWidth); }

report::Band band(report::BandKind kind, const QString &name, double height, const QList<report::Item> &items)
{
    report::Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.items = items;
    return b;
}

// Columns are listed from right to left. At most one may have width 0, since each such column
// would receive the whole remainder.
struct Column {
    const char *caption;
    const char *alias;   // empty: the row number
    double width;        // 0: what the others leave
    report::HAlign align;
    bool amount;
};

// Column header and data band from the right edge.
void addColumns(report::Template &t, const QString &dataset, const QList<Column> &columns)
{
    // The remainder is 190 minus the fixed widths. In the voucher design these are 12 + 30 + 30 +
    // 32 = 104, which leaves 86 for the description.
    double fixed = 0;
    for (const Column &c : columns)
        fixed += c.width;
    report::Band header = band(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 7, {});
    report::Band data = band(report::BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    data.dataset = dataset;
    data.canGrow = true;
    // Moves leftwards from the right edge: a first column 12 wide starts at x 178, and a second
    // one 30 wide starts at 148.
    double right = kWidth;
    int n = 0;
    for (const Column &c : columns) {
        const double w = c.width > 0 ? c.width : kWidth - fixed;
        right -= w;
        ++n;
        report::Item caption = boxed(text(QStringLiteral("Caption%1").arg(n), right, 0, w, 7, QString::fromUtf8(c.caption), 9, true,
                                          report::HAlign::Center));
        caption.fill = QColor(0xE8, 0xE8, 0xE8);
        header.items << caption;
        report::Item cell = field(QStringLiteral("Cell%1").arg(n), right, w, 6, dataset, QString::fromUtf8(c.alias), c.align,
                                  c.amount ? QStringLiteral("#,##0") : QString());
        // The row number has no field, so the reference built from the empty alias is removed and
        // the cell prints the line counter.
        if (!*c.alias) {
            cell.field.clear();
            cell.text = QStringLiteral("[Line#]");
        }
        data.items << cell;
    }
    t.bands << header << data;
}

report::Template page(const QString &name)
{
    report::Template t;
    t.name = name;
    return t;
}

// The company's name over the report's title.
QList<report::Item> titleItems(const QString &title)
{
    return {text(QStringLiteral("memo21"), 45, 0, 100, 8, {}, 12, true, report::HAlign::Center),
            text(QStringLiteral("Title"), 45, 8, 100, 11, title, 14, true, report::HAlign::Center)};
}

// Print date, time and "page x of y" at the header's left.
QList<report::Item> printStamp(const QString &time)
{
    // The name passed for the time item also decides its content: "Time" starts empty because
    // fillVoucherMemos() writes it, while another name, such as the list's "PrintTime", gets the
    // [TIME] expression.
    return {text(QStringLiteral("PrintDateLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ چاپ :"), 8),
            text(QStringLiteral("memo19"), 0, 0, 22, 6, {}, 8),
            text(time, 0, 6, 42, 6, time == QLatin1String("Time") ? QString() : QStringLiteral("[TIME]"), 8, false, report::HAlign::Left),
            text(QStringLiteral("PageNumber"), 0, 12, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                 report::HAlign::Left)};
}

}

using namespace parprint_detail;

QString printTableColumns()
{
    return QStringLiteral("id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, sanadtype varchar(500), numsanad integer, "
                          "numcheck varchar(500), date char(10), bank varchar(1000), cost numeric(19,4)");
}

// Adds the sources in the order in which they are to print. The first failure ends the work with
// false and its message; rows added before it are not removed here, so a false result means the
// table must not be printed. Both sum and error may be null.
bool fill(WorkingTable &t, int C, Money *sum, QString *error, QSqlDatabase db)
{
    const auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Runs one INSERT ... SELECT. Two later selects take care to give one line per item: spent
    // cheques are grouped by k.cod_n, as a plain join would repeat a cheque for each matching kol
    // line, and a transfer takes its first paying line through LATERAL with LIMIT 1. The CROSS
    // JOIN leaves out a transfer without such a line. A transfer text "ab*cd" prints as "cd".
    const auto add = [&](const QString &select, const QVariantList &values) { return t.insert(kColumns + QLatin1Char(' ') + select, values); };
    if (!t.create(printTableColumns()))
        return failed(t.lastError());
    // Contains one placeholder, the voucher number. Where a select has "k.cod_n = ?" before it,
    // the values must come as code first, then C. Cash adds both kol sides, while the person and
    // bank lines take bes alone.
    const QString cashLine = QStringLiteral("k.n_sanad = ? AND ") + exactly("k.va", pp::va::PaymentVoucher);
    // 1-3: the cash part, by where it was paid from; the first such line.
    if (!add(QStringLiteral("SELECT 'نقدي', k.n_sanad, '', k.date1, 'صندوق', COALESCE(k.bed, 0) + COALESCE(k.bes, 0) FROM kol k "
                            "WHERE %1 AND %2 ORDER BY k.num_kol LIMIT 1")
                 .arg(exactly("k.noa", pp::noa::Cash), cashLine),
             {C})
        || !add(QStringLiteral("SELECT 'پرداخت از شخص', k.codkol, '', k.date1, COALESCE(n.name, '') || ' ' || COALESCE(n.fname, ''), k.bes "
                               "FROM kol k LEFT JOIN name_mo n ON n.code = k.codkol WHERE %1 AND k.cod_n = ? AND %2 "
                               "ORDER BY k.num_kol LIMIT 1")
                    .arg(exactly("k.noa", pp::noa::Person), cashLine),
                {pp::code::PaymentFromPerson, C})
        || !add(QStringLiteral("SELECT 'پرداخت از بانک', k.codkol, '', k.date1, ' بانک ' || COALESCE(b.name, '') || ' شعبه ' || "
                               "COALESCE(b.shobe, ''), k.bes FROM kol k LEFT JOIN bank b ON b.code = k.codkol "
                               "WHERE %1 AND k.cod_n = ? AND %2 ORDER BY k.num_kol LIMIT 1")
                    .arg(exactly("k.noa", pp::noa::Bank), cashLine),
                {pp::code::PaymentByBank, C}))
        return failed(t.lastError());

    // 4: issued cheques of the class model.
    const auto issued = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(C, Ft_SanadPardakhtResid, db);
    // The cheque classes report failure on the returned object, so it is checked before the list
    // is read.
    if (issued->IsError)
        return failed(issued->ErrorMessage);
    for (const auto &c : issued->ListOfCheckques) {
        // Series 12 and cheque 345 give "12/345", used both as the line's cheque number and inside
        // its description.
        const QString number = c->seriesNumber + QLatin1Char('/') + c->checkNumber;
        if (!insertRow(t, QStringLiteral("چک پرداختي"), c->id, number, c->dueDate, chequeText(c->bankName, c->shobeName, number, c->dueDate),
                       c->MabCheck))
            return failed(t.lastError());
    }
    // 5: issued cheques of the old model (chek_p.noa "v": issued in a payment voucher).
    if (!add(QStringLiteral("SELECT 'چک پرداختي', p.numsanad, p.nchek, p.date1, COALESCE(b.name, '') || ' ' || COALESCE(b.shobe, '') || "
                            "' به شماره ' || COALESCE(p.nchek, '') || ' به تاريخ ' || COALESCE(p.date1, ''), p.mab "
                            "FROM chek_p p LEFT JOIN bank b ON b.code = p.codbank WHERE p.noa = 'v' AND p.nsanad = ? ORDER BY p.code"),
             {C}))
        return failed(t.lastError());

    // 6: received cheques of the class model spent here.
    const auto spent = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(C, TResidCeckque_daryafti::Ft_SanadPardakhtResid, db);
    if (spent->IsError)
        return failed(spent->ErrorMessage);
    // This list is held by pointer, unlike the issued one above; null counts as no cheques.
    if (spent->ListOfCheckques)
        for (const auto &c : *spent->ListOfCheckques) {
            const QString number = c->seriesNumber + QLatin1Char('/') + c->checkNumber;
            if (!insertRow(t, QStringLiteral("خرج چک "), c->idCheck, number, c->dueDate,
                           chequeText(c->bankName, c->shobeName, number, c->dueDate), c->mabCheck))
                return failed(t.lastError());
        }
    // 7: received cheques of the old model spent here, in the order of the voucher's debit lines.
    if (!add(QStringLiteral("SELECT 'چک ', c.numsanad, c.num_chek, c.datch, COALESCE(c.bank_n, '') || ' ' || COALESCE(c.shobe, '') || "
                            "' به شماره ' || COALESCE(c.num_chek, '') || ' به تاريخ ' || COALESCE(c.datch, ''), c.mab "
                            "FROM chek c JOIN (SELECT k.cod_n, min(k.num_kol) AS first FROM kol k WHERE %1 AND k.bed > 0 AND %2 "
                            "AND k.n_sanad = ? GROUP BY k.cod_n) l ON l.cod_n = c.num_ch ORDER BY l.first, c.num_ch")
                 .arg(pp::lettersIn(QStringLiteral("k.noa"), {pp::noa::Person, pp::noa::Expense}),
                      exactly("k.va", pp::va::PaymentChequeSpent)),
             {C}))
        return failed(t.lastError());
    // 8: transfers, each with its paying line; the description after its first "*".
    if (!add(QStringLiteral("SELECT 'حواله پرداختي', 0, h.num, h.date1, CASE WHEN %1 THEN ' بانک ' || COALESCE(b.name, '') || ' شعبه ' || "
                            "COALESCE(b.shobe, '') ELSE ' صندوق ' END || CASE WHEN strpos(COALESCE(h.sharh, ''), '*') > 0 "
                            "THEN substr(h.sharh, strpos(h.sharh, '*') + 1) ELSE COALESCE(h.sharh, '') END, h.mab "
                            "FROM hav_p h CROSS JOIN LATERAL (SELECT k.noa, k.codkol FROM kol k WHERE %2 AND k.cod_n = h.n_sanad "
                            "AND k.bes > 0 AND k.n_sanad = h.code ORDER BY k.num_kol LIMIT 1) k LEFT JOIN bank b ON b.code = k.codkol "
                            "WHERE h.noa = 'u' AND h.n_sanad = ? ORDER BY h.code")
                 .arg(exactly("k.noa", pp::noa::Bank), exactly("k.va", pp::va::PaymentBankTransfer)),
             {C}))
        return failed(t.lastError());

    // High precision makes the driver return numeric values as strings, so the total does not lose
    // digits in a double. It has to be set before the query runs.
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // pg_temp is private to a database session, so db must be the connection that created the
    // table. COALESCE turns the null sum of an empty table into 0.
    if (!q.exec(QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM pg_temp.%1").arg(t.table())) || !q.next())
        return failed(q.lastError().text());
    if (sum)
        *sum = SqlValues::moneyOrZero(q.value(0));
    return true;
}

// A design reaches a column through its alias, not its SQL name, so the aliases in
// voucherTemplate() must match these letter for letter.
QList<report::FieldAlias> voucherAliases()
{
    return {{QStringLiteral("bank"), QStringLiteral("شرح")},      {QStringLiteral("cost"), QStringLiteral("مبلغ")},
            {QStringLiteral("row"), QStringLiteral("Row")},        {QStringLiteral("sanadtype"), QStringLiteral("نوع سند")},
            {QStringLiteral("numsanad"), QStringLiteral("NumSanad")}, {QStringLiteral("numcheck"), QStringLiteral("NumCheck")}};
}

// The keys are column names selected by parlist::base(). The blank at the end of the date1 alias
// is part of the name, and the date column of listTemplate() spells it the same way.
QList<report::FieldAlias> listAliases()
{
    return {{QStringLiteral("codesanad"), QStringLiteral("شماره سند")},      {QStringLiteral("date1"), QStringLiteral("تاريخ ")},
            {QStringLiteral("calcname"), QStringLiteral("دريافت کننده")},    {QStringLiteral("babat"), QStringLiteral("بابت")},
            {QStringLiteral("mab"), QStringLiteral("مبلغ")},                 {QStringLiteral("num"), QStringLiteral("شماره دوم")},
            {QStringLiteral("miladidate"), QStringLiteral("تاريخ ميلادي")},  {QStringLiteral("arz"), QStringLiteral("مبلغ ارزي")},
            {QStringLiteral("namearz"), QStringLiteral("نام ارز")},          {QStringLiteral("numsanad"), QStringLiteral("ش.سند")},
            {QStringLiteral("markazhazinecode"), QStringLiteral("کد مرکز هزينه")}, {QStringLiteral("nameuser"), QStringLiteral("نام کاربر")}};
}

bool setVoucherRows(report::Report &report, const WorkingTable &table)
{
    // Sorting by id restores the order in which fill() added the lines. row counts from 1 without
    // gaps, which id cannot promise, since a failed insert uses up an identity value.
    return report.setDatasetFromSql(kVoucherRows,
                                    QStringLiteral("SELECT id, sanadtype, numsanad, numcheck, date, bank, cost, "
                                                   "row_number() OVER (ORDER BY id) AS row FROM pg_temp.%1 ORDER BY id")
                                        .arg(table.table()),
                                    {}, voucherAliases());
}

report::Template voucherTemplate()
{
    report::Template t = page(QStringLiteral("SanadePardakht_FRX"));
    t.datasets = {{kVoucherRows, voucherAliases()}, {kListRows, listAliases()}};
    QList<report::Item> header = titleItems(QStringLiteral("سندهاي پرداخت"));
    // Labels stand at the right with their values to the left. The empty texts are slots that
    // fillVoucherMemos() fills by name.
    header << QList<report::Item>{
        text(QStringLiteral("CodeLabel"), 165, 0, 25, 6, QStringLiteral("شماره سند :"), 9, true),
        text(QStringLiteral("memo27"), 140, 0, 25, 6, {}),
        text(QStringLiteral("DateLabel"), 165, 6, 25, 6, QStringLiteral("تاريخ:"), 9, true),
        text(QStringLiteral("memo5"), 140, 6, 25, 6, {}),
        line(QStringLiteral("HeaderLine"), 20),
        text(QStringLiteral("PayeeLabel"), 165, 21, 25, 6, QStringLiteral("دريافت کننده:"), 9, true),
        text(QStringLiteral("memo28"), 0, 21, 165, 6, {}),
        text(QStringLiteral("BabatLabel"), 165, 28, 25, 6, QStringLiteral(":بابت"), 9, true),
        text(QStringLiteral("memo29"), 0, 28, 165, 6, {}),
    };
    header << printStamp(QStringLiteral("Time"));
    t.bands << band(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 36, header);
    addColumns(t, kVoucherRows,
               {{"رديف ", "", 12, report::HAlign::Center, false},
                {"نوع سند", "نوع سند", 30, report::HAlign::Center, false},
                {"شماره", "NumCheck", 30, report::HAlign::Center, false},
                {"شرح", "شرح", 0, report::HAlign::Right, false},
                {"مبلغ", "مبلغ", 32, report::HAlign::Left, true}});

    // Gives a box and its caption at the same x. At 60 wide, the boxes placed at 130, 65 and 0
    // leave gaps of 5 and fill the 190 of the page.
    const auto sign = [](const QString &name, double x, const QString &caption) {
        report::Item box;
        box.kind = report::ItemKind::Rect;
        box.name = name + QStringLiteral("Box");
        box.x = x;
        box.y = 22;
        box.width = 60;
        box.height = 18;
        box.lineWidth = 0.2;
        return QList<report::Item>{box, text(name, x, 22, 60, 6, caption, 9, true, report::HAlign::Center)};
    };
    // The expression spells out the dataset, the alias and the band name set in addColumns(), so a
    // change to one of them has to be repeated here.
    report::Item sum = boxed(text(QStringLiteral("SumCost"), 0, 0, 32, 7, QStringLiteral("[sum(SanadePardakht_FRX.\"مبلغ\", MasterData1)]"), 9,
                                  true, report::HAlign::Left));
    sum.format = QStringLiteral("#,##0");
    report::Item before = text(QStringLiteral("BeforeLabel"), 165, 14, 25, 6, QStringLiteral("مانده از قبل :"));
    report::Item beforeValue = text(QStringLiteral("memo35"), 120, 14, 45, 6, {});
    report::Item now = text(QStringLiteral("NowLabel"), 95, 14, 25, 6, QStringLiteral("مانده فعلي :"));
    report::Item nowValue = text(QStringLiteral("NowBalance"), 50, 14, 45, 6,
                                 QStringLiteral("[sql1_DB_Pardakht.\"man_n\"] [sql1_DB_Pardakht.\"mah_n\"]"));
    // Must happen before the summary list below copies the items, as a later change to these
    // variables would not reach the band. fillVoucherMemos() still writes memo35 while it is
    // hidden.
    for (report::Item *hidden : {&before, &beforeValue, &now, &nowValue})
        hidden->visible = false;
    // The first row lines up with the table columns: the count sits under the row number at 178,
    // the sum under the amount from 0 to 32, and the label fills the 146 between them.
    QList<report::Item> summary = {
        boxed(text(QStringLiteral("RowCount"), 178, 0, 12, 7, QStringLiteral("[count(MasterData1)]"), 9, true, report::HAlign::Center)),
        boxed(text(QStringLiteral("SumLabel"), 32, 0, 146, 7, QStringLiteral("جمع مبلغ :"), 9, true)),
        sum,
        text(QStringLiteral("memo18"), 0, 7, 190, 7, {}, 9, true),
        before, beforeValue, now, nowValue,
    };
    summary << sign(QStringLiteral("ReceiverSign"), 130, QStringLiteral("امضاي دريافت کننده"))
            << sign(QStringLiteral("PayerSign"), 65, QStringLiteral("امضاي پرداخت کننده"))
            << sign(QStringLiteral("ManagerSign"), 0, QStringLiteral("مدير مالي"))
            << text(QStringLiteral("TelLabel"), 170, 43, 20, 6, QStringLiteral("تلفن :"), 8, true)
            << text(QStringLiteral("memo25"), 110, 43, 60, 6, {}, 8)
            << text(QStringLiteral("AddressLabel"), 170, 49, 20, 6, QStringLiteral("آدرس :"), 8, true)
            << text(QStringLiteral("memo24"), 0, 49, 170, 6, {}, 8);
    // The lowest item, the address, ends at 49 + 6 = 55, just inside this height.
    t.bands << band(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 56, summary);
    return t;
}

report::Template listTemplate()
{
    report::Template t = page(QStringLiteral("Pardakht_FRX"));
    t.datasets = {{kListRows, listAliases()}};
    QList<report::Item> header = titleItems(QStringLiteral("ليست اسناد پرداختي"));
    // The five range items run from the right without gaps, from 190 down to 85. fillListMemos()
    // shows or hides them together.
    header << QList<report::Item>{
        text(QStringLiteral("memo32"), 165, 19.5, 25, 6, QStringLiteral("تاريخ :"), 9, true),
        text(QStringLiteral("FromLabel"), 155, 19.5, 10, 6, QStringLiteral("از"), 9, true, report::HAlign::Center),
        text(QStringLiteral("memo33"), 125, 19.5, 30, 6, {}, 9, false, report::HAlign::Center),
        text(QStringLiteral("ToLabel"), 115, 19.5, 10, 6, QStringLiteral("تا"), 9, true, report::HAlign::Center),
        text(QStringLiteral("memo34"), 85, 19.5, 30, 6, {}, 9, false, report::HAlign::Center),
    };
    // "PrintTime" makes the stamp use the report's own time, as ListMemos supplies none.
    header << printStamp(QStringLiteral("PrintTime")) << line(QStringLiteral("HeaderLine"), 26.5);
    t.bands << band(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 28, header);
    addColumns(t, kListRows,
               {{"رديف", "", 12, report::HAlign::Center, false},
                {"دريافت کننده", "دريافت کننده", 45, report::HAlign::Right, false},
                {"تاريخ", "تاريخ ", 22, report::HAlign::Center, false},
                {"مبلغ", "مبلغ", 30, report::HAlign::Left, true},
                {"شماره سند ", "شماره سند", 20, report::HAlign::Center, false},
                {"بابت", "بابت", 0, report::HAlign::Right, false}});
    // Sits under the amount column: 190 - 12 - 45 - 22 - 30 = 81. Changing a column width in the
    // table above moves that column but not this box.
    report::Item sum = boxed(text(QStringLiteral("SumMab"), 81, 0, 30, 7, QStringLiteral("[sum(sql1_DB_Pardakht.\"مبلغ\", MasterData1)]"), 9,
                                  true, report::HAlign::Left));
    sum.format = QStringLiteral("#,##0");
    t.bands << band(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 7,
                    {boxed(text(QStringLiteral("RowCount"), 178, 0, 12, 7, QStringLiteral("[count(MasterData1)]"), 9, true,
                                report::HAlign::Center)),
                     boxed(text(QStringLiteral("SumLabel"), 111, 0, 67, 7, QStringLiteral("جمع مبلغ :"), 9, true)), sum});
    // Phone and address are in the page footer here, not in the summary as in the voucher design,
    // under the same memo names.
    t.bands << band(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                    {line(QStringLiteral("FooterLine"), 0.5), text(QStringLiteral("TelLabel"), 170, 1.5, 20, 6, QStringLiteral("تلفن :"), 8, true),
                     text(QStringLiteral("memo25"), 110, 1.5, 60, 6, {}, 8),
                     text(QStringLiteral("AddressLabel"), 170, 7.5, 20, 6, QStringLiteral("آدرس :"), 8, true),
                     text(QStringLiteral("memo24"), 0, 7.5, 170, 6, {}, 8)});
    return t;
}

// man_f wins when it is present and not zero, even if negative. Otherwise man_n is used, but only
// when above zero; a null, zero or negative man_n gives "0" without a word. The word always comes
// from the same pair as the amount: man_f 0 and man_n 1500 print 1500 followed by mah_n.
QString balanceBroughtForward(const QVariant &man_f, const QVariant &mah_f, const QVariant &man_n, const QVariant &mah_n)
{
    const auto f = SqlValues::money(man_f), n = SqlValues::money(man_n);
    if (f && !f->isZero())
        return f->toString() + QLatin1Char(' ') + mah_f.toString().trimmed();
    if (n && Money() < *n)
        return n->toString() + QLatin1Char(' ') + mah_n.toString().trimmed();
    return QStringLiteral("0");
}

Company companyDetails(QSqlDatabase db)
{
    const report::CompanyLines c = report::companyLines(db);
    return {c.name, c.address, c.phone};
}

// The item names are the contract with the design: memo21 comes from titleItems(), memo19 and Time
// from printStamp(), the others from voucherTemplate() itself.
void fillVoucherMemos(report::Report &r, const VoucherMemos &m)
{
    r.setText(QStringLiteral("memo27"), m.code);
    r.setText(QStringLiteral("memo28"), m.payee);
    r.setText(QStringLiteral("memo29"), m.babat);
    r.setText(QStringLiteral("memo5"), m.date);
    r.setText(QStringLiteral("memo18"), m.words);
    r.setText(QStringLiteral("Time"), m.time);
    r.setText(QStringLiteral("memo35"), m.balance);
    r.setText(QStringLiteral("memo19"), m.today);
    r.setText(QStringLiteral("memo21"), m.company.name);
    r.setText(QStringLiteral("memo24"), m.company.address);
    r.setText(QStringLiteral("memo25"), m.company.phone);
}

// Visibility is set in both directions, so filling the same report again with a restriction brings
// the range back.
void fillListMemos(report::Report &r, const ListMemos &m)
{
    r.setText(QStringLiteral("memo19"), m.today);
    r.setText(QStringLiteral("memo21"), m.company.name);
    r.setText(QStringLiteral("memo24"), m.company.address);
    r.setText(QStringLiteral("memo25"), m.company.phone);
    // The range and its words belong together.
    for (const char *name : {"memo32", "memo33", "memo34", "FromLabel", "ToLabel"})
        r.setVisible(QString::fromLatin1(name), m.restricted);
    // Without a restriction the hidden range items keep the texts they already have.
    if (!m.restricted)
        return;
    r.setText(QStringLiteral("memo32"), m.caption);
    r.setText(QStringLiteral("memo33"), m.from);
    r.setText(QStringLiteral("memo34"), m.to);
}

void addPreviewCaption(report::Report &r) { report::addPreviewCaption(r, kPreviewBand); }

// The key given to addDesign() must be spelled the same in registerBuiltInDesign(), as it ties the
// listed design to the function that builds it. The templates are not built here; the catalogue
// receives functions to call.
void registerDesigns()
{
    report::catalogue::addDesign(kVoucherType, {kVoucherName, kVoucherTitle, QStringLiteral("Tpard.SanadePardakht_FRX")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tpard.SanadePardakht_FRX"), [] { return voucherTemplate(); });
    report::catalogue::addDesign(kListType, {kListName, kListTitle, QStringLiteral("Tpard.Pardakht_FRX")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tpard.Pardakht_FRX"), [] { return listTemplate(); });
}

}
