/*
 * Turns a voucher query into a ListReport, a title, columns and rows read by SQL, and sends such a
 * list through the print choice form. The two builders only describe and fill the list, each
 * column naming the result field it shows. The preview step then renders the list into report
 * objects and hands them to the form. The form is tracked through the global frmSelectPrint, which
 * decides who deletes it.
 */
#include "VoucherPrint.h"

#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

namespace vouchers {

report::ListReport voucherListReport(const VoucherListFilter &filter, const QList<int> &ticked)
{
    SqlCondition c = voucherListCondition(filter);
    if (!ticked.isEmpty()) {
        QStringList numbers;
        for (int n : ticked)
            numbers << QString::number(n);
        // Ticks narrow the filter rather than replace it, so a ticked voucher outside the filter
        // is not listed. Ticks on 3 and 7 bind the single text {3,7}; its value goes last because
        // its placeholder ends the condition.
        c.where += QStringLiteral(" AND s.code = ANY (?::int[])");
        c.values << QStringLiteral("{") + numbers.join(u',') + QStringLiteral("}");
    }
    report::ListReport list;
    list.title = QStringLiteral("سند حسابداري");
    list.columns = {
        {QStringLiteral("شماره سند"), QStringLiteral("code"), {}, 22, report::HAlign::Center, {}, report::ListColumn::Count},
        {QStringLiteral("تاريخ"), QStringLiteral("date1"), {}, 24, report::HAlign::Center},
        {QStringLiteral("تعداد ضمائم"), QStringLiteral("barg"), {}, 18, report::HAlign::Center},
        {QStringLiteral("مبلغ"), QStringLiteral("mab"), {}, 32, report::HAlign::Left, QStringLiteral("#,##0"), report::ListColumn::Sum},
        {QStringLiteral("شرح "), QStringLiteral("sharh")},
        {QStringLiteral("وضعيت"), QStringLiteral("vaziat"), {}, 28},
    };
    list.setRowsFromSql(voucherListSql(c), c.values);
    return list;
}

report::ListReport voucherLinesReport(int number)
{
    report::ListReport list;
    list.title = QStringLiteral("سند حسابداري شماره %1").arg(number);
    list.columns = {
        {QStringLiteral("كل"), QStringLiteral("cod"), {}, 16, report::HAlign::Center},
        {QStringLiteral("معين"), QStringLiteral("como"), {}, 16, report::HAlign::Center},
        {QStringLiteral("تفصيلي"), QStringLiteral("cota"), {}, 18, report::HAlign::Center},
        {QStringLiteral("شرح"), QStringLiteral("sharh")},
        {QStringLiteral("بدهكار"), QStringLiteral("bed"), {}, 30, report::HAlign::Left, QStringLiteral("#,##0"), report::ListColumn::Sum},
        {QStringLiteral("بستانكار"), QStringLiteral("bes"), {}, 30, report::HAlign::Left, QStringLiteral("#,##0"), report::ListColumn::Sum},
    };
    list.setRowsFromSql(QStringLiteral("SELECT k.cod, m.como, t.cota, o.sharh, o.bed, o.bes FROM mo o "
                                       "LEFT JOIN ko k ON k.code = o.codk LEFT JOIN moe m ON m.code = o.codm "
                                       "LEFT JOIN taf t ON t.code = o.cod WHERE o.num = ? ORDER BY o.code"),
                        {number});
    return list;
}

void previewThroughPrintChoice(const report::ListReport &list, QWidget *parent)
{
    // The form receives only the addresses of these two locals, so it must have finished with them
    // before this function returns.
    report::Report shown, design;
    list.buildInto(shown);
    list.buildInto(design);
    auto *choice = new TfrmSelectPrint(parent);
    // Must be set before Activepreview: comparing the two pointers afterwards tells whether the
    // form still exists without dereferencing choice.
    frmSelectPrint = choice;
    choice->PrintFrx = &shown;
    choice->ReportDefault = &design;
    choice->Activepreview(kVoucherReportType);
    // Activepreview frees the form unless the type had no design at all.
    if (frmSelectPrint == choice)
        delete choice;
}

}
