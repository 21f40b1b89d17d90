/*
 * Loads a goods item's stock card from the database, narrows it, totals it, sorts it and hands it
 * to the print forms. The check boxes, code boxes and dates feed one load method, which fills rows
 * in the procedure's order and listed with indexes into rows. The totals, the sort and the report
 * work through listed, so rows itself is not reordered. Leaving a code box or the end date with a
 * valid value runs the load again. The prints need one successful load first, and they build the
 * built-in design and its data afresh for a run.
 */
#include "stock/cards/kard_anf.h"

#include "core/FmainReports.h"
#include "core/db/DateChecks.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Lookups.h"
#include "core/ui/PickRequest.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/ConvertError.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "stock/cards/CardRecompute.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <utility>
#include <QSqlQuery>
#include <cmath>

// A QPointer turns null by itself when the controller is deleted, so it has to be tested before
// use.
QPointer<Tkard_anf> kard_anf;

namespace {

// The same type number registers the design and is passed to the print forms; the two have to
// agree for the registered design to belong to this card.
constexpr int kCardType = 94;
// Shared by the check of a typed warehouse code and by the warehouse picker, so both work under
// one operation type.
constexpr int kWarehouseOperation = 200;
const QString kCardName = QStringLiteral("kardexf");
const QString kCardTitle = QStringLiteral(" کارتکس ريالي");
const QString kCardFolder = QStringLiteral("(63)kardex_riali");
// The template's field expressions spell this dataset name out again as text, so a change here has
// to be made there too.
const QString kCardDataset = QStringLiteral("kadex_db");
// Compared with the whole trimmed sharh of a row: a sharh with further words around this text does
// not count as an opening row.
const QString kOpeningText = QStringLiteral("موجودي اول دوره");

// The order is a contract: fillReport builds its rows by position, 22 values in exactly this
// sequence. A column added here needs its value at the same place there.
const QStringList &cardColumns()
{
    static const QStringList columns = {"keyfield", "date1", "sharh", "va", "megv", "geyv", "mabv", "megs", "geys", "mabs",
                                        "megb", "geyb", "mabb", "codanbar", "codekala", "codename", "numfk", "kalatitle",
                                        "kalaekh", "vahedtitle", "anbartitle", "pertitle"};
    return columns;
}

// The right-hand names are the ones the design uses in its expressions. va, codanbar, codekala,
// codename and numfk travel with the data but get no alias.
QList<report::FieldAlias> cardAliases()
{
    return {{"keyfield", "KeyField"}, {"date1", "Date1"}, {"sharh", "Sharh"}, {"megv", "Megv"}, {"geyv", "Geyv"},
            {"mabv", "Mabv"},         {"megs", "Megs"},   {"geys", "Geys"},   {"mabs", "Mabs"}, {"megb", "Megb"},
            {"geyb", "Geyb"},         {"mabb", "Mabb"},   {"kalatitle", "KalaTitle"}, {"kalaekh", "kalaekh"},
            {"vahedtitle", "vahedTitle"}, {"anbartitle", "AnbarTitle"}, {"pertitle", "PerTitle"}};
}

report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 8,
                  bool bold = false, report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}



// The card's design: landscape A4, rows grouped by goods.
report::Template cardTemplate()
{
    report::Template t;
    t.name = QStringLiteral("kardexf_frx");
    t.page.landscape = true;
    t.datasets = {{kCardDataset, cardAliases()}};
    const double width = 277;
    // Builds the quoted field form, for example kadex_db."Megv". The bare form serves as group
    // condition and cell field; inside a text it needs square brackets around it.
    const auto f = [](const char *alias) { return QStringLiteral("kadex_db.\"%1\"").arg(QLatin1String(alias)); };
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("pageheader1"), 26,
                    {text(QStringLiteral("namecomp"), 80, 0, 117, 7, {}, 11, true, report::HAlign::Center),
                     text(QStringLiteral("Title"), 80, 7, 117, 8, QStringLiteral("کارتکس انبار"), 13, true, report::HAlign::Center),
                     text(QStringLiteral("tarikh"), 0, 0, 40, 6, {}),
                     text(QStringLiteral("time"), 0, 6, 40, 6, {}),
                     text(QStringLiteral("PageNumber"), 0, 12, 40, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]")),
                     text(QStringLiteral("memo_from"), 227, 16, 50, 5, QStringLiteral("از تاريخ")),
                     text(QStringLiteral("az"), 197, 16, 30, 5, {}),
                     text(QStringLiteral("memo_to"), 167, 16, 30, 5, QStringLiteral("تا تاريخ")),
                     text(QStringLiteral("ta"), 137, 16, 30, 5, {}),
                     text(QStringLiteral("memo_kala"), 227, 21, 50, 5, QStringLiteral("نام کالا ")),
                     text(QStringLiteral("namekala"), 137, 21, 90, 5, {}),
                     text(QStringLiteral("memo_anbar"), 107, 16, 30, 5, QStringLiteral("نام انبار")),
                     text(QStringLiteral("nameanbar"), 47, 16, 60, 5, {}),
                     text(QStringLiteral("memo_person"), 107, 21, 30, 5, QStringLiteral("نام شخص")),
                     text(QStringLiteral("nameperson"), 47, 21, 60, 5, {})});
    report::Band group = report::bandOf(report::BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 14,
                              {text(QStringLiteral("GoodsName"), 140, 0, 137, 6, QStringLiteral("[") + f("KalaTitle") + QStringLiteral("]"), 9, true),
                               text(QStringLiteral("ShortName"), 0, 0, 140, 6,
                                    QStringLiteral("نام اختصاري : [") + f("kalaekh") + QStringLiteral("]"))});
    // The group header is tied to its rows by the band name, so MasterData1 has to stay the same
    // here, in the data band and in the sums.
    group.condition = f("KalaTitle");
    group.dataBand = QStringLiteral("MasterData1");
    const struct {
        const char *caption;
        const char *alias;
        double width;
        bool amount;
    } columns[] = {{"رديف", "", 10, false},          {"تاريخ", "Date1", 18, false}, {"شرح", "Sharh", 0, false},
                   {"نام شخص", "PerTitle", 30, false}, {"وارده مقدار", "Megv", 14, false}, {"قيمت", "Geyv", 18, true},
                   {"مبلغ", "Mabv", 20, true},       {"صادره مقدار", "Megs", 14, false}, {"قيمت", "Geys", 18, true},
                   {"مبلغ", "Mabs", 20, true},       {"ميانگين مقدار", "Megb", 14, false}, {"قيمت", "Geyb", 18, true},
                   {"مبلغ", "Mabb", 20, true}};
    // The fixed widths add up to 214, which leaves 277 - 214 = 63 for the one column of width 0,
    // the description. A second column of width 0 would also take the full 63 and push the row
    // past the left edge.
    double fixed = 0;
    for (const auto &c : columns)
        fixed += c.width;
    report::Band data = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    data.dataset = kCardDataset;
    // Columns are placed from the right edge leftwards, as the page is read: the first starts at
    // 277 - 10 = 267, the date at 249, the description at 186, and the last one ends at 0.
    double right = width;
    int n = 0;
    for (const auto &c : columns) {
        const double w = c.width > 0 ? c.width : width - fixed;
        right -= w;
        ++n;
        // The caption sits in the group header at y 7, below the goods name, with the same x and
        // width as its data cell, so the boxes line up and the captions come again with a new
        // group.
        report::Item caption = report::boxedItem(text(QStringLiteral("Caption%1").arg(n), right, 7, w, 7, QString::fromUtf8(c.caption), 7, true,
                                          report::HAlign::Center));
        group.items << caption;
        report::Item cell = report::boxedItem(text(QStringLiteral("Cell%1").arg(n), right, 0, w, 6, {}, 7, false,
                                       c.amount ? report::HAlign::Left : report::HAlign::Center));
        // A column with an alias shows that field; the one without prints the line number.
        if (*c.alias)
            cell.field = f(c.alias);
        else
            cell.text = QStringLiteral("[Line#]");
        if (c.amount)
            cell.format = QStringLiteral("#,##0");
        data.items << cell;
    }
    // Gives for example [sum(kadex_db."Mabv", MasterData1)], a total over the data band.
    const auto sum = [&](const char *alias) { return QStringLiteral("[sum(") + f(alias) + QStringLiteral(", MasterData1)]"); };
    report::Item mabv = report::boxedItem(text(QStringLiteral("SumMabv"), 150, 0, 40, 6, sum("Mabv"), 8, true, report::HAlign::Left));
    report::Item mabs = report::boxedItem(text(QStringLiteral("SumMabs"), 70, 0, 40, 6, sum("Mabs"), 8, true, report::HAlign::Left));
    mabv.format = mabs.format = QStringLiteral("#,##0");
    t.bands << group << data
            << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 7,
                    {report::boxedItem(text(QStringLiteral("RowCount"), 257, 0, 20, 6, QStringLiteral("[count(MasterData1)]"), 8, true)),
                     report::boxedItem(text(QStringLiteral("SumMegv"), 190, 0, 30, 6, sum("Megv"), 8, true)), mabv,
                     report::boxedItem(text(QStringLiteral("SumMegs"), 110, 0, 40, 6, sum("Megs"), 8, true)), mabs})
            << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 7,
                    {text(QStringLiteral("memo8"), 180, 0, 97, 6, {}), text(QStringLiteral("memo24"), 0, 0, 180, 6, {})});
    return t;
}

}

void Tkard_anf::registerDesigns()
{
    // The design is listed under a key and its builder registered under the same key; the two
    // strings have to stay identical. The template is built when the builder is called, not at
    // registration.
    report::catalogue::addDesign(kCardType, {kCardName, kCardTitle, QStringLiteral("Tkard_anf.kardexf_frx")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tkard_anf.kardexf_frx"), [] { return cardTemplate(); });
}

Tkard_anf::Tkard_anf(QObject *parent) : TDocumentController(parent)
{
    // Both ends start at today, so the range is in order before the user touches it.
    edit_date1 = edit_date2 = solar::today();
    idkala = -1;
}

Tkard_anf::~Tkard_anf() = default;

bool Tkard_anf::shown(const QString &control) const
{
    // Maps a control name to the restriction it belongs to: the code box, its picker button and
    // its name box appear and vanish together.
    static const QStringList goods = {"cod_k", "l_k", "n_k"}, persons = {"cod_n", "l_n", "n_dar"},
                             dates = {"edit_date1", "edit_date2"}, warehouse = {"edtcodanbar", "an", "nameanbar"};
    if (goods.contains(control))
        return ch1;
    if (persons.contains(control))
        return ch3;
    if (dates.contains(control))
        return Ch2;
    if (warehouse.contains(control))
        return chcodanbar;
    if (control == QLatin1String("Panel10"))
        return Panel10;
    if (control == QLatin1String("err_lbl"))
        return err_lbl;
    // A name not listed above counts as visible, so a new control needs no entry unless it depends
    // on a restriction.
    return true;
}

void Tkard_anf::FormShow()
{
    size = 800;
    for (QString *box : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &KartexRialMeghdar, &KartexRialMablagh})
        *box = QStringLiteral("0");
    // idkala has to be set before the form shows. ch1 is switched on first because the filter
    // ignores the goods code without it; cod_kExit then looks up the name and, if the goods
    // exists, loads the card.
    if (idkala > 0) {
        ch1 = true;
        ch1Enabled = false;
        cod_k = QString::number(idkala);
        cod_kExit();
    }
}

QString Tkard_anf::quantityText(double q)
{
    // The exact comparison picks the form: a quantity that asha(3, q) returns unchanged is shown
    // as it is, another one is shown as asha(0, q).
    const double three = TAmounts::asha(3, q);
    return three == q ? QString::number(q) : QString::number(TAmounts::asha(0, q));
}

QString Tkard_anf::amountText(Money m)
{
    try {
        // Rounds to a whole amount before formatting. If the conversion throws, the unrounded text
        // is shown, so a summary box still gets a value.
        return TAmounts::vel(m.roundHalfAwayFromZero(0).toString());
    } catch (const EConvertError &) {
        return m.toString();
    }
}

void Tkard_anf::BitBtn1Click()
{
    // Set before the checks below, so the notice reflects the ticked restrictions even when the
    // load stops early.
    err_lbl = ch1 || ch3 || Ch2 || chcodanbar;
    const int warehouse = numtext::parseInt32(edtcodanbar.trimmed()).value_or(0);
    if (chcodanbar && edtcodanbar.trimmed().isEmpty()) {
        tell(QStringLiteral("لطفا کد انبار را وارد نمایید"), mtWarning);
        return;
    }
    // The code is taken from cod_k whether or not ch1 is ticked, which is why ch1Click empties the
    // box when unticked. Without a readable number -1111 is sent, the same value that stands in
    // for the date and the warehouse when those restrictions are off.
    const int goods = numtext::parseInt32(cod_k.trimmed()).value_or(-1111);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // High precision makes Qt hand numeric columns over as text, so amounts reach Money without
    // passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString error;
    // The procedure receives goods, end date and warehouse; the start date and the person are
    // applied afterwards on the client, so rows can hold entries from before the range. The left
    // joins keep a card row whose goods, unit, warehouse or party is not found, with an empty
    // name. For codename -9 the party name is replaced by a document label chosen by va.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT u.keyfield, u.date1, u.sharh, u.va, u.megv, u.geyv, u.mabv, u.megs, u.geys, u.mabs, "
                                     "u.megb, u.geyb, u.mabb, u.codanbar, u.codekala, u.codename, u.numfk, "
                                     "COALESCE(k.name, ''), COALESCE(k.ekh, ''), COALESCE(v.name, ''), COALESCE(a.name, ''), "
                                     "CASE WHEN u.codename = -9 AND u.va IN ('d', 'c') THEN 'سند تبديل' "
                                     "WHEN u.codename = -9 AND u.va IN ('V', 'S') THEN 'سند کسري بار' ELSE COALESCE(n.name, '') END "
                                     "FROM updatekardex(?, ?, '3', ?) u LEFT JOIN kala k ON k.code = u.codekala "
                                     "LEFT JOIN vahed v ON v.code = k.v1 LEFT JOIN anbar a ON a.code = u.codanbar "
                                     "LEFT JOIN name_mo n ON n.code = u.codename ORDER BY u.keyfield"),
                      {goods, Ch2 ? edit_date2.trimmed() : QStringLiteral("-1111"), chcodanbar ? warehouse : -1111}, &error)) {
        tell(QStringLiteral("تهيه کارتکس انجام نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    // Reached after the query has succeeded, so a failed load leaves the previous rows and listed
    // in place.
    rows.clear();
    while (q.next()) {
        Row r;
        // Values are read by position, 0 to 21, in the order of the SELECT list above; a column
        // inserted there shifts the ones after it here.
        r.keyfield = q.value(0).toInt();
        r.date1 = q.value(1).toString();
        r.sharh = q.value(2).toString();
        r.va = q.value(3).toString();
        r.megv = q.value(4).toDouble();
        r.geyv = SqlValues::moneyOrZero(q.value(5));
        r.mabv = SqlValues::moneyOrZero(q.value(6));
        r.megs = q.value(7).toDouble();
        r.geys = SqlValues::moneyOrZero(q.value(8));
        r.mabs = SqlValues::moneyOrZero(q.value(9));
        r.megb = q.value(10).toDouble();
        r.geyb = SqlValues::moneyOrZero(q.value(11));
        r.mabb = SqlValues::moneyOrZero(q.value(12));
        r.codanbar = q.value(13).toInt();
        r.codekala = q.value(14).toInt();
        r.codename = q.value(15).toInt();
        r.numfk = q.value(16).toInt();
        r.KalaTitle = q.value(17).toString();
        r.kalaekh = q.value(18).toString();
        r.vahedTitle = q.value(19).toString();
        r.AnbarTitle = q.value(20).toString();
        r.PerTitle = q.value(21).toString();
        rows << r;
    }
    // Set even when no row came back: an empty card still counts as loaded for the preview.
    opened = true;

    // The client filter and the same conditions for the totals.
    const bool byGoods = ch1 && !cod_k.trimmed().isEmpty() && cod_k.trimmed() != QLatin1String("0");
    const bool byPerson = ch3 && !cod_n.trimmed().isEmpty() && cod_n.trimmed() != QLatin1String("0");
    const int person = numtext::parseInt32(cod_n.trimmed()).value_or(0);
    listed.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        // Both range ends are included, and the dates compare as text, which works because month
        // and day are zero-padded: "1402/02/05" sorts before "1402/11/01". The warehouse is not
        // tested here because the procedure already received it.
        if ((byGoods && r.codekala != goods) || (byPerson && r.codename != person)
            || (Ch2 && (r.date1 < edit_date1 || r.date1 > edit_date2)))
            continue;
        listed << i;
    }
    // The summary follows the procedure's order; the grid's sort comes after it.
    const auto sorted = qScopeGuard([this] { applySort(); });
    // A warehouse restriction alone does not open the summary panel.
    const bool filtered = byGoods || byPerson || Ch2;
    Panel10 = filtered;
    // Zeroed before the early returns, so totals of an earlier load do not linger beside the new
    // rows.
    for (QString *box : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &KartexRialMeghdar, &KartexRialMablagh})
        *box = QStringLiteral("0");
    // Totals need a goods code: with just a person or a date range the panel opens with zeros.
    if (!filtered || cod_k.trimmed().isEmpty())
        return;
    // The totals follow the rows: the warehouse restriction applies to them too.
    QSqlQuery t(db);
    t.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // In each NOT ? OR pair the flag switches its condition off: with byPerson false, NOT false is
    // true and the person is not compared. The values are bound regardless, so the nine
    // placeholders keep their order. A count of 0 leaves the boxes at zero.
    if (!SqlRun::exec(t,
                      QStringLiteral("SELECT count(*), COALESCE(sum(megs), 0), COALESCE(sum(megv), 0), COALESCE(sum(mabv), 0) "
                                     "FROM kardex_an WHERE (NOT ? OR codekala = ?) AND (NOT ? OR codename = ?) "
                                     "AND (NOT ? OR date1 BETWEEN ? AND ?) AND (NOT ? OR codanbar = ?)"),
                      {byGoods, goods, byPerson, person, Ch2, edit_date1, edit_date2, chcodanbar, warehouse})
        || !t.next() || t.value(0).toInt() == 0)
        return;
    // The incoming quantity is column 2 and the outgoing one column 1, the reverse of the box
    // order.
    Edit3 = quantityText(t.value(2).toDouble());
    Edit5 = quantityText(t.value(1).toDouble());
    const Money in = SqlValues::moneyOrZero(t.value(3));
    // The outgoing value is added up from the listed rows, while the two quantities and the
    // incoming value come from kardex_an.
    Money out;
    for (int i : listed)
        out += rows[i].mabs;
    Edit4 = amountText(in);
    Edit6 = amountText(out);
    // listed is still in the procedure's order here, so its last entry carries the closing running
    // quantity. Sorting earlier would show the balance of some other row.
    if (!listed.isEmpty())
        KartexRialMeghdar = quantityText(rows[listed.last()].megb);
    // Both sides are rounded before subtracting, so the balance agrees with the two boxes above
    // it: 10.4 in and 4.6 out give 10 - 5 = 5, where rounding the difference 5.8 would give 6.
    KartexRialMablagh = amountText(in.roundHalfAwayFromZero(0) - out.roundHalfAwayFromZero(0));
    // Searches rows and not listed, so an opening row dated before the range is still found.
    const bool opening = std::any_of(rows.cbegin(), rows.cend(), [](const Row &r) {
        return r.sharh.trimmed().compare(kOpeningText, Qt::CaseInsensitive) == 0;
    });
    if (!listed.isEmpty() && !rows[listed.first()].date1.trimmed().isEmpty() && opening)
        for (const Row &r : rows)
            if (r.codekala == goods) {
                // The opening figures are the running quantity and value of the goods' first row
                // in rows, even if the date range hides that row from the grid.
                Edit1 = quantityText(r.megb);
                Edit2 = amountText(r.mabb);
                break;
            }
}

void Tkard_anf::ch1Click()
{
    if (ch1) {
        focused = QStringLiteral("cod_k");
        return;
    }
    // Emptying the code also withdraws it from the next query, which reads cod_k without looking
    // at ch1. The card is not reloaded here; the rows shown stay until the next load.
    cod_k.clear();
    n_k.clear();
}

void Tkard_anf::ch3Click()
{
    if (ch3) {
        focused = QStringLiteral("cod_n");
        return;
    }
    cod_n.clear();
    n_dar.clear();
}

void Tkard_anf::Ch2Click()
{
    // Unlike the other restrictions, unticking keeps the typed dates; they are simply not applied,
    // and ticking again brings them back.
    if (Ch2)
        focused = QStringLiteral("edit_date1");
}

void Tkard_anf::chcodanbarClick()
{
    if (chcodanbar) {
        focused = QStringLiteral("edtcodanbar");
        return;
    }
    edtcodanbar.clear();
    nameanbar.clear();
}

bool Tkard_anf::codeExit(QString &code, QString &name, const QString &lookup, const QString &unknown, const QString &box)
{
    // A blank box is a valid way to leave: the old name goes, nothing is told and the caller does
    // not reload.
    if (code.trimmed().isEmpty()) {
        name.clear();
        return false;
    }
    // Text that is not a 32-bit number falls to 0 and is treated like a typed 0: both boxes are
    // emptied without a message.
    const int value = numtext::parseInt32(code.trimmed()).value_or(0);
    if (value == 0) {
        code.clear();
        name.clear();
        return false;
    }
    QSqlDatabase db = connection();
    // An invalid value is taken as no such code. The lookups wrap the name in COALESCE, so a row
    // without a name yields an empty text instead of NULL.
    const QVariant found = SqlRun::scalar(db, lookup, {value});
    if (!found.isValid()) {
        tell(unknown, mtError);
        code.clear();
        name.clear();
        // Sends the user back to the box just emptied; the false result keeps the caller from
        // loading a card for an unknown code.
        focused = box;
        return false;
    }
    name = found.toString();
    return true;
}

void Tkard_anf::cod_kExit()
{
    if (codeExit(cod_k, n_k, QStringLiteral("SELECT COALESCE(name, '') FROM kala WHERE code = ?"),
                 QStringLiteral("كالايي با اين كد وجود ندارد"), QStringLiteral("cod_k")))
        BitBtn1Click();
}

void Tkard_anf::cod_nExit()
{
    // The box shows first and last name joined by a blank, whereas the card's own party column
    // takes name alone.
    if (codeExit(cod_n, n_dar, QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') FROM name_mo WHERE code = ?"),
                 QStringLiteral("شخصي با اين كد وجود ندارد"), QStringLiteral("cod_n")))
        BitBtn1Click();
}

void Tkard_anf::edtcodanbarExit()
{
    // Blank, 0 and unreadable text end the same way: both boxes emptied, no message, no reload.
    const int code = numtext::parseInt32(edtcodanbar.trimmed()).value_or(0);
    if (code == 0) {
        edtcodanbar.clear();
        nameanbar.clear();
        return;
    }
    // Existence ("انباري با اين كد وجود ندارد"), the default-warehouse rule and the right, each told.
    QString found;
    // The name arrives in a local variable and is copied to nameanbar after the check has passed,
    // so a refused code leaves no name behind.
    if (!CheckWarehouseCodeName(code, found, kWarehouseOperation)) {
        edtcodanbar.clear();
        nameanbar.clear();
        focused = QStringLiteral("edtcodanbar");
        return;
    }
    nameanbar = found;
    BitBtn1Click();
}

void Tkard_anf::edit_date1Exit()
{
    // Checks the start date by itself. The order of the two dates is tested, and the card loaded,
    // when the end date is left.
    if (!TDateChecks::test_date(edit_date1, 1, true))
        focused = QStringLiteral("edit_date1");
}

void Tkard_anf::edit_date2Exit()
{
    if (!TDateChecks::test_date(edit_date2, 1, true)) {
        focused = QStringLiteral("edit_date2");
        return;
    }
    // Solar texts "yyyy/mm/dd" order as text.
    if (edit_date2 < edit_date1) {
        tell(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), mtError);
        edit_date1 = edit_date2 = solar::today();
        focused = QStringLiteral("edit_date1");
        return;
    }
    BitBtn1Click();
}

void Tkard_anf::l_kClick()
{
    // A choice fills code and name together; a cancelled one leaves both as they were. The card is
    // not loaded here: the focus goes to the code box, and cod_kExit does the load when it is
    // left.
    const PickedRow picked = Pickers::choose({.kind = PickKind::Goods, .callerCode = 14});
    if (picked.chosen) {
        cod_k = picked.code;
        n_k = picked.name;
    }
    focused = QStringLiteral("cod_k");
}

void Tkard_anf::l_nClick()
{
    // The code already typed is passed along as the search text. The fields of such an initializer
    // have to follow their declaration order.
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = cod_n.trimmed(), .callerCode = 54});
    if (picked.chosen) {
        cod_n = picked.code;
        n_dar = picked.name;
    }
    focused = QStringLiteral("cod_n");
}

void Tkard_anf::anClick()
{
    // Uses the operation type that edtcodanbarExit checks against, so the list and the later check
    // go by the same operation.
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Warehouse, .callerCode = 4, .operationType = kWarehouseOperation});
    if (picked.chosen) {
        edtcodanbar = picked.code;
        nameanbar = picked.name;
    }
    focused = QStringLiteral("edtcodanbar");
}

// ---- prints

void Tkard_anf::fillReport(report::Report &r)
{
    QVector<QVector<QVariant>> data;
    data.reserve(listed.size());
    // Walks listed, so the report has the grid's filter and sort order at this moment. Amounts go
    // in as text, which keeps them out of floating point.
    for (int i : listed) {
        const Row &x = rows[i];
        data << QVector<QVariant>{x.keyfield, x.date1, x.sharh, x.va, x.megv, x.geyv.toString(), x.mabv.toString(), x.megs,
                                  x.geys.toString(), x.mabs.toString(), x.megb, x.geyb.toString(), x.mabb.toString(), x.codanbar,
                                  x.codekala, x.codename, x.numfk, x.KalaTitle, x.kalaekh, x.vahedTitle, x.AnbarTitle, x.PerTitle};
    }
    r.setDatasetRows(kCardDataset, cardColumns(), data, cardAliases());
    const report::CompanyLines company = report::companyLines(connection());
    // Ties each restriction to the header items that show it, caption and value together, so an
    // unused restriction leaves no lone caption on the page.
    const struct Restriction {
        bool on;
        QStringList objects;
    } restrictions[] = {{Ch2, {"memo_from", "az", "memo_to", "ta"}}, {ch1, {"memo_kala", "namekala"}},
                        {chcodanbar, {"memo_anbar", "nameanbar"}}, {ch3, {"memo_person", "nameperson"}}};
    // Copies for the callback below, which captures by value: editing the boxes after this point
    // does not change a report already filled. The date and time of printing, in contrast, are
    // read when page 1 is produced.
    const QString from = edit_date1, to = edit_date2, goods = n_k, warehouse = nameanbar, person = n_dar;
    r.beforePage = [=](report::Report &rep, int page) {
        if (page != 1)
            return;
        // These item names have to match the ones given in cardTemplate.
        rep.setText(QStringLiteral("tarikh"), solar::today());
        rep.setText(QStringLiteral("namecomp"), company.name);
        rep.setText(QStringLiteral("memo24"), company.address);
        rep.setText(QStringLiteral("memo8"), company.phone);
        rep.setText(QStringLiteral("time"), Clock::time().toString(QStringLiteral("hh:mm:ss")));
        rep.setText(QStringLiteral("az"), from);
        rep.setText(QStringLiteral("ta"), to);
        rep.setText(QStringLiteral("namekala"), goods);
        rep.setText(QStringLiteral("nameanbar"), warehouse);
        rep.setText(QStringLiteral("nameperson"), person);
        for (const Restriction &x : restrictions)
            for (const QString &o : x.objects)
                rep.setVisible(o, x.on);
    };
    r.beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep, QStringLiteral("pageheader1")); };
}

report::Report &Tkard_anf::cardReport()
{
    // The report object is created once and reused, so the pointer given to the print form stays
    // valid as long as this controller keeps it. Design and data are set anew on a call, design
    // first.
    if (!kardexf_frx)
        kardexf_frx = std::make_unique<report::Report>();
    kardexf_frx->setTemplate(cardTemplate());
    fillReport(*kardexf_frx);
    return *kardexf_frx;
}

bool Tkard_anf::showThroughChoice(bool printing)
{
    cardReport();
    // The result of new is not stored, so the constructor is relied on to set frmSelectPrint; the
    // pointer is used below without another assignment.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // A true result means the report has been dealt with, and the card's own print form is not
    // used.
    if (TFmainReports::show_report(0, kCardName, kardexf_frx.get(), kCardType, kCardFolder, kCardTitle))
        return true;
    // Tested again because show_report runs in between and the form may be gone by then.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // The form borrows the report; ownership stays with kardexf_frx.
    frmSelectPrint->PrintFrx = kardexf_frx.get();
    if (printing)
        frmSelectPrint->ActivePrint(kCardType);
    else
        frmSelectPrint->Activepreview(kCardType);
    return true;
}

// The test of opened comes first, so no report is built before the first successful load.
bool Tkard_anf::BitBtn3Click() { return opened && showThroughChoice(false); }

// Printing also needs at least one listed row, while the preview accepts an empty card.
bool Tkard_anf::SpeedButton2Click() { return opened && !listed.isEmpty() && showThroughChoice(true); }

bool Tkard_anf::SpeedButton1Click()
{
    if (!opened)
        return false;
    // Goes straight to the print form, without offering the report to show_report first.
    TfrmSelectPrint::runOver(nullptr, cardReport(), kCardType);
    return true;
}

// ---- the recomputation of the running columns

bool Tkard_anf::refre()
{
    QSqlDatabase db = connection();
    // Works on the stored card. The rows already loaded are not read again here, so the new
    // running figures appear with the next load.
    const cards::RecomputeOutcome o = cards::recompute(db);
    if (o.ok)
        return true;
    // The goods code is named in the message when the outcome carries one; otherwise the general
    // wording is used.
    const QString what = o.goods > 0 ? QStringLiteral("بازسازي کارتکس کالاي %1 انجام نشد").arg(o.goods)
                                     : QStringLiteral("بازسازي کارتکس انجام نشد");
    tell(what + QLatin1Char('\n') + o.error, mtError);
    return false;
}

namespace {

// The card's sortable columns: the procedure's own (the names the card adds are not sorted).
using Row = Tkard_anf::Row;
// The tables pair a column name with a member of Row. An entry added here is picked up by sortable
// and by the comparison alike, so the two cannot disagree.
const std::pair<const char *, QString Row::*> kTextColumns[] = {{"date1", &Row::date1}, {"sharh", &Row::sharh}};
const std::pair<const char *, double Row::*> kQuantityColumns[] = {{"megv", &Row::megv}, {"megs", &Row::megs}, {"megb", &Row::megb}};
const std::pair<const char *, Money Row::*> kAmountColumns[] = {{"geyv", &Row::geyv}, {"mabv", &Row::mabv}, {"geys", &Row::geys},
                                                               {"mabs", &Row::mabs}, {"geyb", &Row::geyb}, {"mabb", &Row::mabb}};

// -1, 0 or 1 as a sorts before, with or after b by the column; nullopt for a column not sorted.
template <class Columns>
std::optional<int> compareIn(const Columns &columns, const Row &a, const Row &b, const QString &column)
{
    for (const auto &[name, field] : columns)
        if (column == QLatin1String(name))
            return a.*field < b.*field ? -1 : (b.*field < a.*field ? 1 : 0);
    return std::nullopt;
}

std::optional<int> compareBy(const Row &a, const Row &b, const QString &column)
{
    // The test is whether a result is present, not its value: an equal pair gives 0, which still
    // ends the search because the column was found.
    if (auto c = compareIn(kTextColumns, a, b, column))
        return c;
    if (auto c = compareIn(kQuantityColumns, a, b, column))
        return c;
    return compareIn(kAmountColumns, a, b, column);
}

}

bool Tkard_anf::sortable(const QString &column)
{
    // Compares an empty row with itself: a known column yields 0, an unknown one nullopt, so the
    // answer comes from the same tables the sort uses.
    const Row none;
    return compareBy(none, none, column).has_value();
}

void Tkard_anf::sortBy(const QString &column)
{
    if (!sortable(column))
        return;
    if (column != sortColumn) {
        sortColumn = column;
        sortState = Sort::Descending;
    } else {
        // Steps on from the current state, also when sortByKeys set it: after date1 descending
        // with megv second, a click on date1 leaves date1 ascending as the single key.
        sortState = sortState == Sort::None ? Sort::Descending : sortState == Sort::Descending ? Sort::Ascending : Sort::None;
    }
    // Replaces whatever keys were set. In the None state the list stays empty, which applySort
    // reads as the procedure's order.
    sortKeys.clear();
    if (sortState != Sort::None)
        sortKeys << SortKey{sortColumn, sortState == Sort::Descending};
    applySort();
    if (refreshView)
        refreshView();
}

void Tkard_anf::sortByKeys(const QList<SortKey> &keys)
{
    sortKeys.clear();
    for (const SortKey &k : keys)
        if (sortable(k.column))
            sortKeys << k;
    // The single-column state mirrors the first accepted key, so a later sortBy on that column
    // continues its cycle from there.
    sortColumn = sortKeys.isEmpty() ? QString() : sortKeys.first().column;
    sortState = sortKeys.isEmpty() ? Sort::None : sortKeys.first().descending ? Sort::Descending : Sort::Ascending;
    applySort();
    if (refreshView)
        refreshView();
}

void Tkard_anf::applySort()
{
    // The entries are indexes into rows, so sorting them as numbers restores the procedure's
    // order. Without this step, ties would keep the order of the previous sort.
    std::sort(listed.begin(), listed.end());
    if (sortKeys.isEmpty())
        return;
    // A stable sort leaves rows equal under the keys in the procedure's order. A later key is
    // consulted when the earlier ones tie, and a full tie returns false, as the strict ordering of
    // the standard sorts requires.
    std::stable_sort(listed.begin(), listed.end(), [this](int a, int b) {
        for (const SortKey &k : sortKeys)
            if (const int c = compareBy(rows[a], rows[b], k.column).value_or(0); c != 0)
                return k.descending ? c > 0 : c < 0;
        return false;
    });
}
