/*
 * Defines the production print designs and sends a report to print or preview. A type number
 * selects the columns, template name, title and folder through parallel switches, so a new type
 * needs a case in each of them. The designs enter the report catalogue through registerDesigns,
 * with templates built from layout. At print time throughChoice offers the report to show_report
 * first and falls back to the print choice window.
 */
#include "production/RunPrints.h"

#include "core/FmainReports.h"
#include "reports/DefaultCatalogue.h"
#include "reports/frmSelectPrint.h"

namespace runprints {

namespace {
using report::HAlign;
using report::ListColumn;
const QString kAmount = QStringLiteral("#,##0.##");
}

// These names must match the field names used in layout. The second quantities meg2 and tedad2 are
// listed even when the layout leaves their column out. An unknown type gives an empty list.
QStringList fields(int type)
{
    switch (type) {
    case kMaterials:
        return {QStringLiteral("radif"), QStringLiteral("name"), QStringLiteral("meg"), QStringLiteral("meg2"), QStringLiteral("gey"),
                QStringLiteral("mab"), QStringLiteral("mog_pos"), QStringLiteral("anbar")};
    case kList:
    case kSecond:
        return {QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("codk"), QStringLiteral("name"), QStringLiteral("gey"),
                QStringLiteral("tedad"), QStringLiteral("tedad2"), QStringLiteral("mab"), QStringLiteral("vahed"), QStringLiteral("anbar")};
    case kDocument:
        return {QStringLiteral("codekala"), QStringLiteral("name"), QStringLiteral("vahed"), QStringLiteral("megs"), QStringLiteral("geys"),
                QStringLiteral("mabs"), QStringLiteral("anbar")};
    case kFormulaList:
        return {QStringLiteral("code"), QStringLiteral("codk"), QStringLiteral("name"), QStringLiteral("vahed"), QStringLiteral("sharh")};
    case kFormula:
        return {QStringLiteral("kind"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("meg"), QStringLiteral("vahed"),
                QStringLiteral("price"), QStringLiteral("anbar")};
    }
    return {};
}

// Columns stand in the order they are added, which is why the optional second quantity is appended
// between two groups. The document and formula types ignore second. An unknown type gets no
// columns and an empty title.
report::ListReport layout(int type, bool second)
{
    report::ListReport l;
    l.title = title(type);
    switch (type) {
    case kMaterials:
        l.columns = {{QStringLiteral("رديف"), QStringLiteral("radif"), {}, 12, HAlign::Center},
                     {QStringLiteral("نام"), QStringLiteral("name")},
                     {QStringLiteral("مقدار"), QStringLiteral("meg"), {}, 20, HAlign::Center}};
        if (second)
            l.columns << ListColumn{QStringLiteral("مقدار2"), QStringLiteral("meg2"), {}, 18, HAlign::Center};
        l.columns << ListColumn{QStringLiteral("قيمت"), QStringLiteral("gey"), {}, 24, HAlign::Left, kAmount}
                  << ListColumn{QStringLiteral("مبلغ"), QStringLiteral("mab"), {}, 28, HAlign::Left, kAmount, ListColumn::Sum}
                  << ListColumn{QStringLiteral("موجود بعد از توليد"), QStringLiteral("mog_pos"), {}, 26, HAlign::Center}
                  << ListColumn{QStringLiteral("انبار / شرح"), QStringLiteral("anbar"), {}, 30};
        break;
    case kList:
    case kSecond:
        l.columns = {{QStringLiteral("رديف"), QStringLiteral("code"), {}, 14, HAlign::Center},
                     {QStringLiteral("تاريخ"), QStringLiteral("date1"), {}, 20, HAlign::Center},
                     {QStringLiteral("كد كالا"), QStringLiteral("codk"), {}, 16, HAlign::Center},
                     {QStringLiteral("كالاي توليدي"), QStringLiteral("name")},
                     {QStringLiteral("مقدار"), QStringLiteral("tedad"), {}, 18, HAlign::Center}};
        // The type kSecond shows the second quantity whatever the flag says: layout(kSecond,
        // false) has ten columns where layout(kList, false) has nine.
        if (second || type == kSecond)
            l.columns << ListColumn{QStringLiteral("مقدار2"), QStringLiteral("tedad2"), {}, 18, HAlign::Center};
        l.columns << ListColumn{QStringLiteral("واحد"), QStringLiteral("vahed"), {}, 16, HAlign::Center}
                  << ListColumn{QStringLiteral("قيمت"), QStringLiteral("gey"), {}, 24, HAlign::Left, kAmount}
                  << ListColumn{QStringLiteral("مبلغ کل"), QStringLiteral("mab"), {}, 28, HAlign::Left, kAmount, ListColumn::Sum}
                  << ListColumn{QStringLiteral("انبار"), QStringLiteral("anbar"), {}, 24};
        break;
    case kDocument:
        // The document's rows have their own field names, megs, geys and mabs, so rows built for
        // the run lists do not fit this layout.
        l.columns = {{QStringLiteral("كد كالا"), QStringLiteral("codekala"), {}, 16, HAlign::Center},
                     {QStringLiteral("نام كالا"), QStringLiteral("name")},
                     {QStringLiteral("واحد"), QStringLiteral("vahed"), {}, 16, HAlign::Center},
                     {QStringLiteral("مقدار"), QStringLiteral("megs"), {}, 18, HAlign::Center},
                     {QStringLiteral("قيمت"), QStringLiteral("geys"), {}, 24, HAlign::Left, kAmount},
                     {QStringLiteral("مبلغ"), QStringLiteral("mabs"), {}, 28, HAlign::Left, kAmount, ListColumn::Sum},
                     {QStringLiteral("انبار"), QStringLiteral("anbar"), {}, 26}};
        break;
    case kFormulaList:
        l.columns = {{QStringLiteral("کد"), QStringLiteral("code"), {}, 14, HAlign::Center},
                     {QStringLiteral("كد كالا"), QStringLiteral("codk"), {}, 16, HAlign::Center},
                     {QStringLiteral("نام كالا"), QStringLiteral("name")},
                     {QStringLiteral("واحد"), QStringLiteral("vahed"), {}, 16, HAlign::Center},
                     {QStringLiteral("شرح"), QStringLiteral("sharh"), {}, 50}};
        break;
    case kFormula:
        // The last column serves for both warehouse and description, as its heading says, and
        // price carries no total.
        l.columns = {{QStringLiteral("نوع"), QStringLiteral("kind"), {}, 16, HAlign::Center},
                     {QStringLiteral("کد"), QStringLiteral("code"), {}, 14, HAlign::Center},
                     {QStringLiteral("نام"), QStringLiteral("name")},
                     {QStringLiteral("مقدار"), QStringLiteral("meg"), {}, 18, HAlign::Center},
                     {QStringLiteral("واحد"), QStringLiteral("vahed"), {}, 16, HAlign::Center},
                     {QStringLiteral("مبلغ جزء"), QStringLiteral("price"), {}, 24, HAlign::Left, kAmount},
                     {QStringLiteral("انبار / شرح"), QStringLiteral("anbar"), {}, 30}};
        break;
    }
    return l;
}

// The name is a key as well as a label: registerDesigns derives the design's source from it and
// the short throughChoice passes it to show_report, so changing a name changes both.
QString name(int type)
{
    switch (type) {
    case kMaterials: return QStringLiteral("Gozaresh Kasri Tolid");
    case kList: return QStringLiteral("List Tolid");
    case kSecond: return QStringLiteral("Chap2");
    case kDocument: return QStringLiteral("Sanad Tolid");
    case kFormulaList: return QStringLiteral("List Formul Tolid Kala 91.09.14");
    case kFormula: return QStringLiteral("Formul Tolid Kala 91.09.14");
    }
    return {};
}

QString title(int type)
{
    switch (type) {
    case kMaterials: return QStringLiteral("توليد");
    case kList: return QStringLiteral("توليد ليست");
    case kSecond: return QStringLiteral("چاپ 2 توليد");
    case kDocument: return QStringLiteral("سند توليد");
    case kFormulaList: return QStringLiteral("ليست فرمول توليد");
    case kFormula: return QStringLiteral("فرمول توليد");
    }
    return {};
}

// Tests only for the two formula types, so an unknown number gets the run folder, where name and
// title give an empty string.
QString folder(int type)
{
    return type == kFormulaList || type == kFormula ? QStringLiteral("(22)Tarife Formul Tolid") : QStringLiteral("(59)Tolid Kala");
}

void registerDesigns()
{
    for (int type : {kMaterials, kList, kSecond, kDocument, kFormulaList, kFormula}) {
        // Spaces and dots are removed from the name alone, leaving the prefix's dot: 120 gives
        // Ttoli.ListTolid and 116 gives Ttolid.ListFormulTolidKala910914.
        const QString source = (type == kFormulaList || type == kFormula ? QStringLiteral("Ttolid.") : QStringLiteral("Ttoli."))
            + QString(name(type)).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
        report::catalogue::addDesign(type, {name(type), title(type), source});
        // The type is captured by value because the lambda can run after the loop has ended. It
        // passes false for second, so among the built-in designs only kSecond has a
        // second-quantity column.
        report::catalogue::registerBuiltInDesign(source, [type] {
            report::Template t = layout(type, false).buildTemplate();
            t.name = name(type);
            return t;
        });
    }
}

void throughChoice(report::Report &r, int type, const QString &name, const QString &title, const QString &folder, bool print)
{
    // The first argument is 1 to print and 0 to preview. A true answer ends the call here, without
    // the choice window.
    if (TFmainReports::show_report(print ? 1 : 0, name, &r, type, folder, title))
        return;
    // The new object is not assigned here: the lines below count on its constructor setting the
    // global frmSelectPrint.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // Only the address is handed over, so the report must stay alive for as long as the window
    // uses it.
    frmSelectPrint->PrintFrx = &r;
    if (print)
        frmSelectPrint->ActivePrint(type);
    else
        frmSelectPrint->Activepreview(type);
}

}
