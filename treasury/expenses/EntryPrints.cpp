/*
 * Prepares the printouts of expense and income entries: the rows handed to a report, the built-in
 * templates, and the memos that show the chosen range. Templates reach their fields by column name
 * or alias, so the names in setExpenseRows, expenseAliases and incomeColumns must agree with those
 * the templates use. registerDesigns makes the four templates known to the report catalogue; the
 * set and fill functions supply a report's rows and range texts.
 */
#include "treasury/expenses/EntryPrints.h"

#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "treasury/common/TreasuryPrints.h"
#include "treasury/expenses/ExpenseLines.h"

namespace entryprints {

using report::HAlign;
using treasuryprints::oneRecord;

namespace {

// Turns positional arguments into the named fields that treasuryprints::list takes; `signed_`
// becomes its `signatures`.
report::Template list(const QString &name, const QString &title, const QString &dataset, const QList<report::FieldAlias> &aliases,
                      const QList<report::PrintColumn> &columns, const QString &sumLabel, const QString &sumExpression, double sumX,
                      bool signed_)
{
    return treasuryprints::list({.name = name, .title = title, .dataset = dataset, .aliases = aliases, .columns = columns,
                                 .sumLabel = sumLabel, .sumExpression = sumExpression, .sumX = sumX, .signatures = signed_});
}

}

// Each pair is the column name and the name the expense templates may use for it. A column left
// out here, such as mabshow, is reached by its own name.
QList<report::FieldAlias> expenseAliases()
{
    return {{QStringLiteral("date1"), QStringLiteral("تاريخ")},       {QStringLiteral("sharh"), QStringLiteral("شرح")},
            {QStringLiteral("bed"), QStringLiteral("مبلغ")},          {QStringLiteral("sharh_1"), QStringLiteral("نوع هزينه")},
            {QStringLiteral("numsanad"), QStringLiteral("شماره سند")}, {QStringLiteral("noa_pardakht"), QStringLiteral("نحوه پرداخت")},
            {QStringLiteral("code"), QStringLiteral("code")}};
}

void setExpenseRows(report::Report &r, const QList<const ExpenseLine *> &lines)
{
    // The rows below must give their 13 values in exactly this order, since only the position
    // links a value to its column.
    const QStringList columns{"num_kol", "codkol", "date1", "sharh", "bed", "bes", "sharh_1", "numsanad", "noa_pardakht", "code",
                              "mabshow", "mabhazenfooter", "percent"};
    QVector<QVector<QVariant>> rows;
    for (const ExpenseLine *l : lines)
        rows.append({l->num_kol, l->codkol, l->date1, l->sharh, l->bed.toString(), l->bes.toString(), l->sharh_1, l->numsanad,
                     l->noa_pardakht, l->code, l->mabShow, l->mabHazenFooter.toString(), l->percent});
    r.setDatasetRows(kExpenseRows, columns, rows, expenseAliases());
}

// The order in which a caller must lay out the 17 values of each row it passes to setIncomeRows.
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
    // The amount column prints mabshow while the total adds up mabhazenfooter, so a change to one
    // amount must be carried to the other.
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
    // No aliases are passed, so the columns use the raw names from incomeColumns. Here the printed
    // and the summed column are the same, mabd.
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
    // The amount is the fourth pair above, hence Value4; putting another pair before it means
    // changing this name too. The format groups thousands, so 1234567 prints as 1,234,567. When no
    // such item is found the template is returned without the format.
    if (report::Item *amount = t.findItem(QStringLiteral("Value4")))
        amount->format = QStringLiteral("#,##0");
    return t;
}

void fillExpenseRange(report::Report &r, bool limited, const QString &from, const QString &to)
{
    // An expense range has a single kind, so the second set of memos stays hidden whether or not
    // there is a limit.
    for (const char *name : {"memo350", "memo360", "memo370", "memo380"})
        r.setVisible(QString::fromLatin1(name), false);
    for (const char *name : {"memo310", "memo320", "memo330", "memo340"})
        r.setVisible(QString::fromLatin1(name), limited);
    // Without a limit the two values are emptied as well as hidden, so nothing from an earlier
    // range stays in them.
    r.setText(QStringLiteral("memo320"), limited ? from : QString());
    r.setText(QStringLiteral("memo340"), limited ? to : QString());
}

void fillIncomeRange(report::Report &r, bool limited, int kind, const QString &from, const QString &to)
{
    // At most one flag is true; with no limit neither is, which hides all eight memos. Kind 0 is a
    // range of dates, 1 of numbers, and anything else of amounts. For kind 1 from 10 to 20,
    // memo350 and memo370 get the number labels, memo360 gets 10 and memo380 gets 20.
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
    // `build` holds a function pointer, so filling this table creates no template.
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
    // The same `source` goes to both calls and is what ties a catalogue entry to its builder, so a
    // new design needs a source of its own.
    for (const auto &d : designs) {
        report::catalogue::addDesign(d.type, {d.name, d.title, d.source});
        report::catalogue::registerBuiltInDesign(d.source, d.build);
    }
}

}
