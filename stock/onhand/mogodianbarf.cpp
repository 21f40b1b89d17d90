/*
 * Runs the stock-on-hand list without a window: loads rows through onhand::load, narrows them in
 * memory and hands them to the reports. Handlers work on the public control fields and most end in
 * setsqlmogodi, which reads those fields afresh, so a field must hold its new value before its
 * handler is called. The loaded rows stay in rows while listed keeps indices into it, and the list
 * prints follow those indices. FormShow comes first, because it takes the trade line and the
 * settings the later steps depend on.
 */
#include "stock/onhand/mogodianbarf.h"

#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/PermissionFilters.h"
#include "core/FmainReports.h"
#include "core/db/StockServices.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "stock/onhand/OnHandPrint.h"

#include <QSqlQuery>
#include <QSqlRecord>

// A QPointer turns null by itself when the controller is destroyed, so users of the global must
// test it before use.
QPointer<Tmogodianbarf> mogodianbarf;

namespace onhand_settings {
// settingOn is asked for this number in FormShow and groupChange, and takeSettings has to fetch it
// first.
constexpr int kSubgroupsSetting = 481;
constexpr int kPermittedGroupsOnly = 1299;
constexpr int kWarehouseOperation = 200;
}

Tmogodianbarf::Tmogodianbarf(QObject *parent) : TDocumentController(parent) {}

// Defined here because the header only forward-declares report::Report, and destroying the
// unique_ptr members needs the complete type.
Tmogodianbarf::~Tmogodianbarf() = default;

// Answers by control name, and a name in none of the lists counts as shown. The second warehouse
// needs both ticks: with chkJustAnbar set but chcodanbar off, edtcodanbar2 stays hidden.
bool Tmogodianbarf::shown(const QString &name) const
{
    static const QStringList firstWarehouse{"edtcodanbar", "an", "nameanbar", "chkJustAnbar"};
    static const QStringList secondWarehouse{"edtcodanbar2", "an2", "nameanbar2"};
    static const QStringList dates{"meFDate", "meTDate", "mandeh", "Label3"};
    if (firstWarehouse.contains(name))
        return chcodanbar;
    if (secondWarehouse.contains(name))
        return chcodanbar && chkJustAnbar;
    if (dates.contains(name))
        return chbFDate;
    if (name == QLatin1String("chxGroupFilter"))
        return groupCode > 0;
    if (name == QLatin1String("bookPanel"))
        return softwareType == 6;
    return true;
}

// Columns are told apart by position, so inserting one in the grid means renumbering these cases.
// With softwareType 2, columns 6 and 7 show but 8 to 11 do not; with 1, all six show; 18 to 20
// belong to type 3 alone.
bool Tmogodianbarf::columnShown(int column) const
{
    const bool twoUnits = softwareType == 1 || softwareType == 2;
    switch (column) {
    case 6: case 7: return twoUnits;
    case 8: case 9: case 10: case 11: return softwareType == 1;
    case 18: case 19: case 20: return softwareType == 3;
    default: return column < 21;   // the consignment and dispatch columns wait for the user's layout
    }
}

void Tmogodianbarf::FormShow()
{
    // Must be set before setsqlmogodi below, which passes it to the calculated fields of each row.
    softwareType = session().SoftwareType;
    takeSettings({onhand_settings::kSubgroupsSetting});
    // The stored stock of every goods item, as the list's Mogod shows it.
    TStockServices::kalakol();
    size = 630;
    groups.clear();
    QString sql = QStringLiteral("SELECT code, name, COALESCE(g_kala, 0) FROM gkala");
    if (Permissions::allowed(onhand_settings::kPermittedGroupsOnly)) {
        // Program text over the user's permission rows (whole numbers only).
        QString permitted;
        // The filter text comes back through the last argument and is built for the column name
        // code, so it fits only a query where that name is unambiguous.
        TPermissionFilters::bankFilter(0, TPermissionFilters::kGoodsGroup, QStringLiteral("code"), false, false, permitted);
        sql += QStringLiteral(" WHERE ") + permitted;
    }
    QSqlQuery q(connection());
    if (q.exec(sql + QStringLiteral(" ORDER BY code")))
        while (q.next())
            groups << Group{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    focused = QStringLiteral("listbox");
    setsqlmogodi();
    if (settingOn(onhand_settings::kSubgroupsSetting)) {
        // The tick is set after the load and under chgroup_systemi, so a click signal it causes
        // does not start a second run. While groupCode is 0 the tick changes nothing in filter(),
        // so the list already built stays right.
        chgroup_systemi = true;
        chxGroupFilter = true;
        chgroup_systemi = false;
    }
}

onhand::Filter Tmogodianbarf::filter() const
{
    onhand::Filter f;
    f.kind = onhand::SearchKind(nserach);
    f.text = listbox;
    f.tab = onhand::Tab(tab1);
    // Group 0 means no group restriction, and the subgroup tick is then ignored. For group 12 with
    // the tick on and subgroup codes "15,16", the filter holds 12, 15 and 16; the group itself is
    // put in first, whether or not the returned text names it.
    if (groupCode != 0) {
        f.groups.insert(groupCode);
        if (chxGroupFilter) {
            QString codes;
            TPermissionFilters::ReturnGkalaCodeFilter(groupCode, codes);
            for (const QString &c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
                f.groups.insert(c.toInt());
        }
    }
    return f;
}

// Works in two stages: the database run, skipped when not_change_db is set, and the client filter,
// which runs each time. Call it after changing anything either stage reads.
void Tmogodianbarf::setsqlmogodi()
{
    if (!not_change_db) {
        onhand::Query q;
        // mandehValue, the warehouses and the dates shape the database run itself, so a change to
        // one of them must not be combined with not_change_db.
        q.mandeh = mandehValue;
        // Text that is not a whole number becomes 0, the same value as an empty box.
        if (chcodanbar)
            q.anbar = numtext::parseInt32(edtcodanbar.trimmed()).value_or(0);
        // The second warehouse counts only together with the first, the same rule shown() applies
        // to its boxes.
        if (chcodanbar && chkJustAnbar)
            q.just = numtext::parseInt32(edtcodanbar2.trimmed()).value_or(0);
        // The date texts are handed over only while the tick is on; texts left from an earlier
        // range have no effect otherwise.
        if (chbFDate) {
            q.sw = 2;
            q.dateFrom = meFDate;
            q.dateTo = meTDate;
        }
        loadError.clear();
        if (!onhand::load(connection(), q, rows, &loadError))
            tell(QStringLiteral("خطا در خواندن موجودی انبار") + QLatin1Char('\n') + loadError, mtError);
        // Calculated fields are filled once per load, before filtering, so later filter-only runs
        // reuse them.
        for (onhand::Row &r : rows)
            onhand::SPanbarMojoodiCalcFields(r, softwareType);
    }
    // The indices are rebuilt on every run, since a reload may have replaced the rows they pointed
    // into. They rise with the position in rows, so the list keeps the loaded order.
    const onhand::Filter f = filter();
    listed.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (f.matches(rows[i]))
            listed << i;
    // The skip is good for one run only. A handler that wants to avoid the database has to set the
    // flag again just before its call.
    not_change_db = false;
    if (refreshView)
        refreshView();
}

// Search text touches the client filter alone, so typing never goes back to the database. In the
// code search, typing "12x" leaves "12" in the box.
void Tmogodianbarf::listboxChange()
{
    // The code search takes whole numbers only; anything else stays out of the filter.
    if (nserach == onhand::ByCode && !listbox.isEmpty() && !numtext::parseInt32(listbox))
        listbox.chop(1);
    not_change_db = true;
    setsqlmogodi();
}

void Tmogodianbarf::nserachChange()
{
    not_change_db = true;
    setsqlmogodi();
}

// Leaves not_change_db alone, so a tab change normally reads the stock again before filtering.
void Tmogodianbarf::tab1Change() { setsqlmogodi(); }

// Without active the group and its tick are only recorded, and the list follows at the next
// setsqlmogodi. A code of 0 or below drops the subgroup tick; a real group gets it when the
// setting is on, and otherwise keeps the tick as the user left it.
void Tmogodianbarf::groupChange(int code, bool active)
{
    groupCode = code;
    chgroup_systemi = true;
    if (code <= 0)
        chxGroupFilter = false;
    else if (settingOn(onhand_settings::kSubgroupsSetting))
        chxGroupFilter = true;
    chgroup_systemi = false;
    if (!active)
        return;
    not_change_db = true;
    setsqlmogodi();
}

void Tmogodianbarf::chxGroupFilterClick()
{
    // The flag marks a tick changed by FormShow or groupChange, which look after the list
    // themselves.
    if (chgroup_systemi)
        return;
    setsqlmogodi();
}

void Tmogodianbarf::chcodanbarClick()
{
    // Ticking only moves the focus, because there is no warehouse code to load by yet; the run
    // follows when the box is left.
    if (chcodanbar) {
        focused = QStringLiteral("edtcodanbar");
        return;
    }
    edtcodanbar.clear();
    nameanbar.clear();
    // The second warehouse depends on the first, so it is dropped here too, and a single run
    // covers both changes.
    chkJustAnbar = false;
    edtcodanbar2.clear();
    nameanbar2.clear();
    setsqlmogodi();
}

void Tmogodianbarf::chkJustAnbarClick()
{
    if (chkJustAnbar) {
        focused = QStringLiteral("edtcodanbar2");
        return;
    }
    edtcodanbar2.clear();
    nameanbar2.clear();
    setsqlmogodi();
}

// Returns true only for an accepted warehouse. An empty, zero or unreadable code clears both texts
// quietly, while a refused one also sends the focus back to box.
bool Tmogodianbarf::warehouseExit(QString &code, QString &name, const QString &box)
{
    const int value = numtext::parseInt32(code.trimmed()).value_or(0);
    if (value == 0) {
        code.clear();
        name.clear();
        return false;
    }
    // Existence ("انباري با اين كد وجود ندارد"), the default-warehouse rule and the right, each told.
    QString found;
    if (!CheckWarehouseCodeName(value, found, onhand_settings::kWarehouseOperation)) {
        code.clear();
        name.clear();
        focused = box;
        return false;
    }
    name = found;
    return true;
}

void Tmogodianbarf::edtcodanbarExit()
{
    // The name is filled only by an accepted or picked warehouse, so it tells whether the list may
    // be restricted already. It is read before warehouseExit clears it: emptying a box that held
    // warehouse 5 returns false, yet the list must run again without 5. Leaving a box that was
    // empty all along runs nothing.
    const bool hadCode = !nameanbar.isEmpty();
    if (warehouseExit(edtcodanbar, nameanbar, QStringLiteral("edtcodanbar")) || hadCode)
        setsqlmogodi();
}

void Tmogodianbarf::edtcodanbar2Exit()
{
    const bool hadCode = !nameanbar2.isEmpty();
    if (warehouseExit(edtcodanbar2, nameanbar2, QStringLiteral("edtcodanbar2")) || hadCode)
        setsqlmogodi();
}

// Does not reload the list. The focus goes to the code box, and leaving that box checks the picked
// code and runs the query. A cancelled choice keeps the earlier code and name.
void Tmogodianbarf::pickWarehouse(int callerCode, QString &code, QString &name, const QString &box)
{
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Warehouse, .callerCode = callerCode, .operationType = onhand_settings::kWarehouseOperation});
    if (picked.chosen) {
        code = picked.code;
        name = picked.name;
    }
    focused = box;
}

void Tmogodianbarf::anClick() { pickWarehouse(9, edtcodanbar, nameanbar, QStringLiteral("edtcodanbar")); }

void Tmogodianbarf::an2Click() { pickWarehouse(91, edtcodanbar2, nameanbar2, QStringLiteral("edtcodanbar2")); }

void Tmogodianbarf::chbFDateClick()
{
    // Ticking starts from a one-day range, today to today, and waits for a date box to be left
    // before running. Unticking runs at once, without dates.
    if (chbFDate) {
        meFDate = meTDate = solar::today();
        focused = QStringLiteral("meFDate");
        return;
    }
    setsqlmogodi();
}

void Tmogodianbarf::meFDateExit()
{
    // A refused date keeps the focus in its box and the list as it was.
    if (!TDateChecks::test_date(meFDate, 1, true)) {
        focused = QStringLiteral("meFDate");
        return;
    }
    setsqlmogodi();
}

void Tmogodianbarf::meTDateExit()
{
    if (!TDateChecks::test_date(meTDate, 1, true)) {
        focused = QStringLiteral("meTDate");
        return;
    }
    // Solar texts "yyyy/mm/dd" order as text.
    if (meTDate < meFDate) {
        tell(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), mtError);
        meFDate = meTDate = solar::today();
        focused = QStringLiteral("meFDate");
        return;
    }
    setsqlmogodi();
}

void Tmogodianbarf::mandehClick()
{
    // The run reads mandehValue, not the tick, so the two are brought into step before it.
    mandehValue = mandeh ? 1 : 0;
    setsqlmogodi();
}

// ---- prints

void Tmogodianbarf::fillListReport(report::Report &r)
{
    QStringList names = onhand::columns() + onhand::calculatedColumns();
    // The extra name is matched by the empty text added to each row below; names and values pair
    // by position, so one cannot change without the other.
    names << QStringLiteral("blank");
    QVector<QVector<QVariant>> data;
    data.reserve(listed.size());
    for (int i : listed) {
        QVector<QVariant> values = rows[i].values;
        values << QString();
        data << values;
    }
    r.setDatasetRows(onhandprint::kListRows, names, data, onhandprint::listAliases());
    onhandprint::Memos m;
    m.today = solar::today();
    m.time = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    m.restricted = chcodanbar;
    m.warehouse = nameanbar;
    // Whichever design the print choice loads, its memos are set as its first page is laid out.
    r.beforePage = [m](report::Report &rep, int page) {
        if (page == 1)
            onhandprint::fillMemos(rep, m);
    };
    r.beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep, onhandprint::kPreviewBand); };
}

// show_report gets the first try, and the choice window opens only when it answers false.
void Tmogodianbarf::showThroughChoice(report::Report &r, bool printing, int type, const QString &name, const QString &title)
{
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    if (TFmainReports::show_report(printing ? 1 : 0, name, &r, type, onhandprint::kFolder, title)) {
        // The type's second design is registered with the first, without a second print.
        if (type == onhandprint::kListType)
            TFmainReports::save_report(onhandprint::kThermalName, &r, type, onhandprint::kFolder, onhandprint::kThermalTitle);
        return;
    }
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // The window gets a bare pointer. The report belongs to a member of the controller, so it
    // outlives this call but not the next print of the same kind, which replaces it.
    frmSelectPrint->PrintFrx = &r;
    if (printing)
        frmSelectPrint->ActivePrint(type);
    else
        frmSelectPrint->Activepreview(type);
}

// True means the list had rows and the report was offered, not that a page was printed.
bool Tmogodianbarf::printOrPreview(bool printing)
{
    if (listed.isEmpty())
        return false;
    MogoodiAnbar_FRX = std::make_unique<report::Report>();
    MogoodiAnbar_FRX->setTemplate(onhandprint::listTemplate());
    fillListReport(*MogoodiAnbar_FRX);
    showThroughChoice(*MogoodiAnbar_FRX, printing, onhandprint::kListType, onhandprint::kListName, onhandprint::kListTitle);
    return true;
}

bool Tmogodianbarf::print() { return printOrPreview(true); }

bool Tmogodianbarf::preview() { return printOrPreview(false); }

bool Tmogodianbarf::countSheet()
{
    if (listed.isEmpty())
        return false;
    frx_list_shomarndeh = std::make_unique<report::Report>();
    frx_list_shomarndeh->setTemplate(onhandprint::countTemplate());
    fillListReport(*frx_list_shomarndeh);
    // Prints the same listed rows as the list report, with its own template and type, and goes
    // through preview even when called for paper.
    showThroughChoice(*frx_list_shomarndeh, false, onhandprint::kCountType, onhandprint::kCountName, onhandprint::kCountTitle);
    return true;
}

bool Tmogodianbarf::openingList()
{
    if (listed.isEmpty())
        return false;
    // Runs its own query instead of using rows. The inner join keeps only goods with an opening
    // entry in kardex_an, DISTINCT stops repeated entries for one warehouse from repeating the
    // line, and the left join keeps goods without a unit. With mogod_f 5 and geya 200, maba is
    // 1000.
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral(
            "SELECT k.code, k.name, v.name AS namevahed, k.gcod, k.ekh, k.makan, x.codanbar, k.mogod_f, k.geya, k.gey, "
            "k.geya * k.mogod_f::numeric AS maba, k.gey * k.mogod_f::numeric AS mabf "
            "FROM kala k JOIN (SELECT DISTINCT codekala, codanbar FROM kardex_an WHERE va = 'v' AND codename = 0) x "
            "ON x.codekala = k.code LEFT JOIN vahed v ON v.code = k.v1 "
            "WHERE k.mogod_f > 0 ORDER BY k.code, x.codanbar"))) {
        tell(QStringLiteral("خطا در خواندن موجودی اول دوره"), mtError);
        return false;
    }
    const onhand::Filter f = filter();
    // Warehouse 0 stands for no restriction, which also covers a box without a readable number.
    const int warehouse = chcodanbar ? numtext::parseInt32(edtcodanbar.trimmed()).value_or(0) : 0;
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    QVector<QVector<QVariant>> data;
    openingRows.clear();
    while (q.next()) {
        if (warehouse != 0 && q.value(QStringLiteral("codanbar")).toInt() != warehouse)
            continue;
        // The arguments are taken by position: code, name, ekh and gcod are columns 0, 1, 4 and 3
        // of the SELECT, so reordering it means changing this call.
        if (!f.matchesSearch(q.value(0).toInt(), q.value(1).toString(), q.value(4).toString(), q.value(3).toInt()))
            continue;
        QVector<QVariant> values;
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i) {
            values << q.value(i);
            row.insert(names[i], q.value(i));
        }
        data << values;
        // The same row is kept twice: by position for the report, and by field name in
        // openingRows.
        openingRows << row;
    }
    aval_frx = std::make_unique<report::Report>();
    aval_frx->setTemplate(onhandprint::openingTemplate());
    aval_frx->setDatasetRows(onhandprint::kOpeningRows, names, data);
    onhandprint::Memos m;
    m.today = solar::today();
    m.time = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    aval_frx->beforePage = [m](report::Report &rep, int page) {
        if (page == 1)
            onhandprint::fillMemos(rep, m);
    };
    report::addPreviewCaption(*aval_frx, onhandprint::kPreviewBand);
    aval_frx->showPreview();
    return true;
}

// Passes the report by reference, so callers keep it in a member while the choice window works on
// it.
bool Tmogodianbarf::openDesigns(report::Report &r, int type)
{
    TfrmSelectPrint::runOver(nullptr, r, type);
    return true;
}

bool Tmogodianbarf::designList()
{
    if (listed.isEmpty())
        return false;
    // The report is filled with the current rows before the window opens, so a design is seen with
    // real data.
    MogoodiAnbar_FRX = std::make_unique<report::Report>();
    MogoodiAnbar_FRX->setTemplate(onhandprint::listTemplate());
    fillListReport(*MogoodiAnbar_FRX);
    return openDesigns(*MogoodiAnbar_FRX, onhandprint::kListType);
}

bool Tmogodianbarf::designCountSheet()
{
    if (listed.isEmpty())
        return false;
    frx_list_shomarndeh = std::make_unique<report::Report>();
    frx_list_shomarndeh->setTemplate(onhandprint::countTemplate());
    fillListReport(*frx_list_shomarndeh);
    return openDesigns(*frx_list_shomarndeh, onhandprint::kCountType);
}
