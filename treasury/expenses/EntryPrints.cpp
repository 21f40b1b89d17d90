#include "treasury/expenses/EntryPrints.h"

#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "treasury/expenses/ExpenseLines.h"

#include <QTime>

namespace entryprints {

namespace {

using report::HAlign;

constexpr double kWidth = 190;   // A4 portrait inside 10 mm margins

report::Item text(const QString &name, double x, double y, double w, const QString &content, double size = 9, bool bold = false,
                  HAlign align = HAlign::Right)
{
    return report::textItem(name, x, y, w, 6, content, size, bold, align);
}

// A caption and the field after it, on one line of a one-record print.
QList<report::Item> labelled(int n, double y, const QString &caption, const QString &field)
{
    report::Item value = text(QStringLiteral("Value%1").arg(n), 0, y, 160, {});
    value.field = field;
    value.canGrow = true;
    return {text(QStringLiteral("Caption%1").arg(n), 160, y, 30, caption, 9, true), value};
}

// The company over the title, the print date, time and page at the left; memo1 the company,
// memo2 today, time the time.
QList<report::Item> header(const QString &title)
{
    return {text(QStringLiteral("memo1"), 45, 0, 100, {}, 12, true, HAlign::Center),
            report::textItem(QStringLiteral("Title"), 45, 7, 100, 9, title, 14, true, HAlign::Center),
            text(QStringLiteral("PrintDateLabel"), 22, 0, 20, QStringLiteral("تاريخ چاپ :"), 8),
            text(QStringLiteral("memo2"), 0, 0, 22, {}, 8),
            text(QStringLiteral("time"), 0, 6, 42, {}, 8, false, HAlign::Left),
            text(QStringLiteral("PageNumber"), 0, 12, 42, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left)};
}

report::Item rule(const QString &name, double y) { return report::ruleItem(name, y, kWidth); }

// The phone and address under a line; memo23 the phone, memo22 the address.
report::Band footer()
{
    return report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                          {rule(QStringLiteral("FooterLine"), 0.5), text(QStringLiteral("TelLabel"), 170, 1.5, 20, QStringLiteral("تلفن :"), 8, true),
                           text(QStringLiteral("memo23"), 110, 1.5, 60, {}, 8),
                           text(QStringLiteral("AddressLabel"), 170, 7.5, 20, QStringLiteral("آدرس :"), 8, true),
                           text(QStringLiteral("memo22"), 0, 7.5, 170, {}, 8)});
}

// Two signature boxes with their captions.
QList<report::Item> signatures(double y, const QString &right, const QString &left)
{
    QList<report::Item> out;
    const auto box = [&](const QString &name, double x, const QString &caption) {
        report::Item frame;
        frame.kind = report::ItemKind::Rect;
        frame.name = name + QStringLiteral("Box");
        frame.x = x;
        frame.y = y;
        frame.width = 70;
        frame.height = 18;
        frame.lineWidth = 0.2;
        out << frame << report::textItem(name, x, y, 70, 6, caption, 9, true, HAlign::Center);
    };
    box(QStringLiteral("SignRight"), 110, right);
    box(QStringLiteral("SignLeft"), 10, left);
    return out;
}

report::Template page(const QString &name, const QList<report::FieldAlias> &aliases, const QString &dataset)
{
    report::Template t;
    t.name = name;
    t.datasets = {{dataset, aliases}};
    return t;
}

QString field(const QString &dataset, const QString &alias) { return dataset + QStringLiteral(".\"") + alias + QLatin1Char('"'); }

// A one-record print: header, the record's lines, signatures, footer.
report::Template oneRecord(const QString &name, const QString &title, const QString &dataset, const QList<report::FieldAlias> &aliases,
                           const QList<std::pair<QString, QString>> &captionsAndFields)
{
    report::Template t = page(name, aliases, dataset);
    QList<report::Item> h = header(title);
    h << rule(QStringLiteral("HeaderLine"), 20);
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 22, h);
    QList<report::Item> items;
    int n = 0;
    for (const auto &[caption, f] : captionsAndFields)
        items << labelled(++n, 7.0 * (n - 1), caption, field(dataset, f));
    report::Band data = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 7.0 * n + 2, items);
    data.dataset = dataset;
    data.canGrow = true;
    t.bands << data;
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 22,
                              signatures(2, QStringLiteral("امضا دريافت کننده"), QStringLiteral("امضا حسابداري")));
    t.bands << footer();
    return t;
}

// A list: header with its range memos, numbered columns, the summed amount, footer.
report::Template list(const QString &name, const QString &title, const QString &dataset, const QList<report::FieldAlias> &aliases,
                      const QList<report::PrintColumn> &columns, const QString &sumLabel, const QString &sumExpression, double sumX,
                      bool signed_)
{
    report::Template t = page(name, aliases, dataset);
    QList<report::Item> h = header(title);
    h << text(QStringLiteral("memo310"), 165, 19, 25, QStringLiteral("از تاريخ :"), 9, true)
      << text(QStringLiteral("memo320"), 135, 19, 30, {}, 9, false, HAlign::Center)
      << text(QStringLiteral("memo330"), 110, 19, 25, QStringLiteral("تا تاريخ :"), 9, true)
      << text(QStringLiteral("memo340"), 80, 19, 30, {}, 9, false, HAlign::Center)
      << text(QStringLiteral("memo350"), 165, 19, 25, {}, 9, true) << text(QStringLiteral("memo360"), 135, 19, 30, {}, 9, false, HAlign::Center)
      << text(QStringLiteral("memo370"), 110, 19, 25, {}, 9, true) << text(QStringLiteral("memo380"), 80, 19, 30, {}, 9, false, HAlign::Center)
      << rule(QStringLiteral("HeaderLine"), 26);
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 28, h);
    report::addColumnBands(t, dataset, columns, kWidth);
    report::Item sum = report::boxedItem(report::textItem(QStringLiteral("SumMab"), sumX, 0, 30, 7, sumExpression, 9, true, HAlign::Left));
    sum.format = QStringLiteral("#,##0");
    QList<report::Item> summary{report::boxedItem(report::textItem(QStringLiteral("SumLabel"), sumX + 30, 0, kWidth - sumX - 30, 7, sumLabel, 9,
                                                                   true)),
                                sum};
    if (signed_)
        summary << signatures(10, QStringLiteral("امضا دريافت کننده"), QStringLiteral("امضا حسابداري"));
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), signed_ ? 30 : 8, summary);
    t.bands << footer();
    return t;
}

}

QList<report::FieldAlias> expenseAliases()
{
    return {{QStringLiteral("date1"), QStringLiteral("تاريخ")},       {QStringLiteral("sharh"), QStringLiteral("شرح")},
            {QStringLiteral("bed"), QStringLiteral("مبلغ")},          {QStringLiteral("sharh_1"), QStringLiteral("نوع هزينه")},
            {QStringLiteral("numsanad"), QStringLiteral("شماره سند")}, {QStringLiteral("noa_pardakht"), QStringLiteral("نحوه پرداخت")},
            {QStringLiteral("code"), QStringLiteral("code")}};
}

void setExpenseRows(report::Report &r, const QList<const ExpenseLine *> &lines)
{
    const QStringList columns{"num_kol", "codkol", "date1", "sharh", "bed", "bes", "sharh_1", "numsanad", "noa_pardakht", "code",
                              "mabshow", "mabhazenfooter", "percent"};
    QVector<QVector<QVariant>> rows;
    for (const ExpenseLine *l : lines)
        rows.append({l->num_kol, l->codkol, l->date1, l->sharh, l->bed.toString(), l->bes.toString(), l->sharh_1, l->numsanad,
                     l->noa_pardakht, l->code, l->mabShow, l->mabHazenFooter.toString(), l->percent});
    r.setDatasetRows(kExpenseRows, columns, rows, expenseAliases());
}

QStringList incomeColumns()
{
    return {"code", "date1", "hasel", "sharh", "mab", "va", "code_1", "mab_1", "moe", "codedara", "sharhd", "mabd", "numsanad",
            "sharh_b", "n_sanad", "type", "mabshow"};
}

void setIncomeRows(report::Report &r, const QVector<QVector<QVariant>> &rows)
{
    r.setDatasetRows(kIncomeRows, incomeColumns(), rows);
}

report::Template oneExpenseTemplate()
{
    return oneRecord(QStringLiteral("hazine_frx"), kExpenseTitle, kExpenseRows, expenseAliases(),
                     {{QStringLiteral("تاريخ :"), QStringLiteral("تاريخ")},
                      {QStringLiteral("نوع هزينه :"), QStringLiteral("نوع هزينه")},
                      {QStringLiteral("شرح :"), QStringLiteral("شرح")},
                      {QStringLiteral("مبلغ :"), QStringLiteral("mabshow")},
                      {QStringLiteral("شماره سند :"), QStringLiteral("شماره سند")},
                      {QStringLiteral("نحوه پرداخت :"), QStringLiteral("نحوه پرداخت")}});
}

report::Template expenseListTemplate()
{
    return list(QStringLiteral("listhazne_frx"), kExpenseTitle, kExpenseRows, expenseAliases(),
                {{QStringLiteral("رديف"), {}, 12, HAlign::Center, false},
                 {QStringLiteral("تاريخ"), QStringLiteral("تاريخ"), 22, HAlign::Center, false},
                 {QStringLiteral("نوع هزينه"), QStringLiteral("نوع هزينه"), 35, HAlign::Right, false},
                 {QStringLiteral("شرح"), QStringLiteral("شرح"), 0, HAlign::Right, false},
                 {QStringLiteral("نحوه پرداخت"), QStringLiteral("نحوه پرداخت"), 35, HAlign::Right, false},
                 {QStringLiteral("مبلغ"), QStringLiteral("mabshow"), 28, HAlign::Left, false},
                 {QStringLiteral("شماره سند"), QStringLiteral("شماره سند"), 16, HAlign::Center, false}},
                QStringLiteral("جمع کل هزینه ها"), QStringLiteral("[sum(hazine_db.\"mabhazenfooter\", MasterData1)]"), 16, false);
}

report::Template incomeListTemplate()
{
    return list(QStringLiteral("daramd_frx"), QStringLiteral("سند درآمد"), kIncomeRows, {},
                {{QStringLiteral("رديف"), {}, 12, HAlign::Center, false},
                 {QStringLiteral("تاريخ"), QStringLiteral("date1"), 24, HAlign::Center, false},
                 {QStringLiteral("نوع درآمد"), QStringLiteral("sharh_b"), 40, HAlign::Right, false},
                 {QStringLiteral("مبلغ"), QStringLiteral("mabd"), 30, HAlign::Left, true},
                 {QStringLiteral("شرح"), QStringLiteral("sharhd"), 0, HAlign::Right, false}},
                QStringLiteral("جمع :"), QStringLiteral("[sum(daramad_db.\"mabd\", MasterData1)]"), 94, true);
}

report::Template incomeVoucherTemplate()
{
    report::Template t = oneRecord(QStringLiteral("sanad_darmad"), QStringLiteral("سند درآمد"), kIncomeRows, {},
                                   {{QStringLiteral("تاريخ :"), QStringLiteral("date1")},
                                    {QStringLiteral("نوع در آمد :"), QStringLiteral("sharh_b")},
                                    {QStringLiteral("شرح :"), QStringLiteral("sharhd")},
                                    {QStringLiteral("مبلغ :"), QStringLiteral("mabd")}});
    if (report::Item *amount = t.findItem(QStringLiteral("Value4")))
        amount->format = QStringLiteral("#,##0");
    return t;
}

Stamp stampNow()
{
    const report::CompanyLines c = report::companyLines();
    return {c.name, c.phone, c.address, Clock::time().toString(QStringLiteral("hh:mm:ss")), solar::today()};
}

void fillStamp(report::Report &r, const Stamp &s)
{
    r.setText(QStringLiteral("memo1"), s.company);
    r.setText(QStringLiteral("memo2"), s.today);
    r.setText(QStringLiteral("memo22"), s.address);
    r.setText(QStringLiteral("memo23"), s.phone);
    r.setText(QStringLiteral("time"), s.time);
}

void fillExpenseRange(report::Report &r, bool limited, const QString &from, const QString &to)
{
    for (const char *name : {"memo350", "memo360", "memo370", "memo380"})
        r.setVisible(QString::fromLatin1(name), false);
    for (const char *name : {"memo310", "memo320", "memo330", "memo340"})
        r.setVisible(QString::fromLatin1(name), limited);
    r.setText(QStringLiteral("memo320"), limited ? from : QString());
    r.setText(QStringLiteral("memo340"), limited ? to : QString());
}

void fillIncomeRange(report::Report &r, bool limited, int kind, const QString &from, const QString &to)
{
    const bool dates = limited && kind == 0, others = limited && kind != 0;
    for (const char *name : {"memo310", "memo320", "memo330", "memo340"})
        r.setVisible(QString::fromLatin1(name), dates);
    for (const char *name : {"memo350", "memo360", "memo370", "memo380"})
        r.setVisible(QString::fromLatin1(name), others);
    if (dates) {
        r.setText(QStringLiteral("memo320"), from);
        r.setText(QStringLiteral("memo340"), to);
    } else if (others) {
        r.setText(QStringLiteral("memo350"), kind == 1 ? QStringLiteral("از شماره") : QStringLiteral("از مبلغ"));
        r.setText(QStringLiteral("memo370"), kind == 1 ? QStringLiteral("تا شماره") : QStringLiteral("تامبلغ"));
        r.setText(QStringLiteral("memo360"), from);
        r.setText(QStringLiteral("memo380"), to);
    }
}

void registerDesigns()
{
    const struct {
        int type;
        QString name, title, source;
        report::Template (*build)();
    } designs[] = {
        {kOneExpense, kOneExpenseName, kExpenseTitle, QStringLiteral("Thazen.hazine_frx"), oneExpenseTemplate},
        {kExpenseList, kExpenseListName, kExpenseTitle, QStringLiteral("Thazen.listhazne_frx"), expenseListTemplate},
        {kIncomeList, kIncomeListName, kIncomeTitle, QStringLiteral("Tdara1.daramd_frx"), incomeListTemplate},
        {kIncomeVoucher, kIncomeVoucherName, kIncomeTitle, QStringLiteral("Tdara1.sanad_darmad"), incomeVoucherTemplate},
    };
    for (const auto &d : designs) {
        report::catalogue::addDesign(d.type, {d.name, d.title, d.source});
        report::catalogue::registerBuiltInDesign(d.source, d.build);
    }
}

}
