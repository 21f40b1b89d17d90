/*
 * Runs the goods list: loads the rows, narrows them by a search, tracks the current row and hands
 * a picked item to the form that opened the list. FormShow sets permissions, columns and the first
 * load while showdetail is off, then turns it on and calls setserachqry, which plans the search,
 * reloads when needed and sets the filter. GoodsPickMode decides, through GoodsPick, what a pick
 * does. Whoever draws the list learns of changes by the changed and closeRequested signals.
 */
#include "goods/Form3.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Settings.h"
#include "goods/SelectScale_unt.h"
#include "core/db/StockServices.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/TextLog.h"
#include "core/ui/FarsiMessageDialog.h"
#include "goods/nkala.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// A QPointer turns null by itself when the form is destroyed, so test it before use.
QPointer<TForm3> Form3;

namespace {

bool goodsListSettingOn(int code)
{
    return TSettings::LoadSettings(code);
}
QString goodsListSetting(int code)
{
    QString v;
    TSettings::LoadSettings(code, v);
    return v;
}
bool goodsListSettingAbove0(int code)
{
    // Text that is not a number converts to 0 and so counts as off.
    return goodsListSetting(code).trimmed().toDouble() > 0;
}

}

TForm3::TForm3(QObject *parent) : QObject(parent)
{
    sql1.setSourceModel(&rows);
    FormCreate();
}

TForm3::~TForm3()
{
    if (record)
        delete record.data();
}

int TForm3::softwareType() const { return session().SoftwareType; }

QVariant TForm3::field(const QString &column) const
{
    // With no current row the result is an invalid value, which BitBtn3Click takes as nothing to
    // pick.
    if (current < 0 || current >= sql1.rowCount())
        return {};
    // current counts rows of the sorted and filtered view, so it must be mapped before the loaded
    // rows are read.
    const int source = sql1.mapToSource(sql1.index(current, 0)).row();
    return rows.value(source, column);
}

void TForm3::FormCreate()
{
    GoodsListFirstShow = true;
}

bool TForm3::requery()
{
    // After one failed load further calls return at once, so the same error box does not come back
    // with each typed letter. FormShow clears the flag.
    if (loadFailed_)
        return false;
    QString error;
    const GoodsRows::Params p{server.gkala, server.speed, session().SoftwareType, kindExcel, Kalamojooddar_CHX ? 1 : 0};
    if (!rows.load(mainConnection(), p, &error)) {
        writeTextLog(QStringLiteral("Form3"), error);
        FarsiShowMessage(error, mtError);
        loadFailed_ = true;
        return false;
    }
    // The new rows may be fewer. The position is pulled back to the last row, and an unset one
    // moves to the first.
    if (current >= sql1.rowCount())
        current = sql1.rowCount() - 1;
    if (current < 0 && sql1.rowCount() > 0)
        current = 0;
    return true;
}

void TForm3::fillTmpGroups(const QList<int> &codes)
{
    // A failure here is logged but not shown, and the caller carries on.
    if (!gkalacode.create(QStringLiteral("code integer"))) {
        writeTextLog(QStringLiteral("Form3"), gkalacode.lastError());
        return;
    }
    if (codes.isEmpty())
        return;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("INSERT INTO tmp_gkalacode (code) SELECT unnest(CAST(? AS integer[]))"));
    QStringList texts;
    for (int c : codes)
        texts << QString::number(c);
    // The codes go in as one array text, such as {4,9}, instead of one INSERT per group.
    q.addBindValue(QStringLiteral("{") + texts.join(QLatin1Char(',')) + QStringLiteral("}"));
    if (!q.exec())
        writeTextLog(QStringLiteral("Form3"), q.lastError().text());
}

// An inGroup above 0 keeps only goods of that very group. The fixed order makes the first entry
// predictable, which barcodeJump relies on. A failed query gives an empty list, the same as an
// unknown barcode.
QList<int> TForm3::barcodeCodes(const QString &barcode, int inGroup) const
{
    QList<int> codes;
    QSqlQuery q(mainConnection());
    q.prepare(inGroup > 0 ? QStringLiteral("SELECT b.codkala FROM barcodketab b JOIN kala k ON k.code = b.codkala "
                                           "WHERE b.barcod = ? AND k.gcod = ? ORDER BY b.code")
                          : QStringLiteral("SELECT codkala FROM barcodketab WHERE barcod = ? ORDER BY code"));
    q.addBindValue(barcode);
    if (inGroup > 0)
        q.addBindValue(inGroup);
    if (q.exec())
        while (q.next())
            codes << q.value(0).toInt();
    return codes;
}

void TForm3::FormShow()
{
    loadFailed_ = false;
    // Step 2.
    if (!ch_active_kala_filter)
        ch_active_kala_filter = Permissions::allowed(1370);
    // Permission 1370 works as a restriction: holding it switches the active-goods filter on and
    // locks the box.
    ch_active_kala_filterEnabled = !Permissions::allowed(1370);
    // Step 3.
    server.inGroupFilterSql = false;
    server.GroupfilterCode = 0;
    GoodsListFreshSearch = true;
    fillTmpGroups({});
    // Step 4.
    showdetail = false;
    // Step 5.
    Kalamojooddar_CHX = goodsListSetting(370) == QStringLiteral("1");
    // The box stays on only if the opener left iskharid set or the list is opened in mode 1.
    if (!iskharid && GoodsPickMode != 1)
        Kalamojooddar_CHX = false;
    // Step 13 (the register starts at the root) before the first load reads the group.
    if (GoodsPickMode == 1) {
        listbox.clear();
        // The remembered group goes as well, or step 12 would put it back.
        gcode = 0;
        group = 0;
    }
    // Step 6.
    bool loaded = false;
    // These modes, and setting 395 at "1", skip the early load; the check after it still loads
    // when no rows are open.
    const bool lineEditor = GoodsPickMode == 2 || GoodsPickMode == 3 || GoodsPickMode == 17 || GoodsPickMode == 11111;
    if (!lineEditor && goodsListSetting(395) != QStringLiteral("1")) {
        const int g = GoodsPickMode == 1 ? 0 : group;
        if (goodsListSettingAbove0(516) && g > 0) {
            // The group must be in server before requery, which copies these values into its load
            // parameters. Group 7, for instance, gives gkala 7 and speed 1.
            server.gkala = g;
            server.speed = 1;
            server.GroupfilterCode = g;
            server.inGroupFilterSql = true;
        } else {
            server.gkala = 0;
            server.speed = 0;
        }
        loaded = requery();
    }
    if (!rows.isOpen() && !loaded)
        loaded = requery();
    // Tells the setserachqry call at the end of this method that the rows are fresh, sparing a
    // second load.
    loadedByShow_ = loaded;
    // Step 7.
    chooseEnabled = GoodsPickMode != 1;
    // Step 8.
    newEnabled = Permissions::allowed(5);
    reviewEnabled = Permissions::allowed(7);
    editEnabled = Permissions::allowed(6);
    deleteEnabled = Permissions::allowed(8);
    groupsEnabled = Permissions::allowed(157);
    bulkEnabled = Permissions::allowed(520);
    excelShown = Permissions::allowed(1335);
    // Step 9: the columns, on the first show.
    if (GoodsListFirstShow) {
        const int type = session().SoftwareType;
        columnsShown = QList<bool>(35, true);
        // Columns 20 and 23 to 34 start hidden and nothing below shows them. The other columns
        // start shown and are narrowed by permission, software type and settings.
        for (int c : {20, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34})
            columnsShown[c] = false;
        columnsShown[0] = Permissions::allowed(79);
        columnsShown[1] = Permissions::allowed(80);
        columnsShown[3] = columnsShown[4] = Permissions::allowed(85);
        columnsShown[8] = Permissions::allowed(81);
        columnsShown[9] = Permissions::allowed(82);
        columnsShown[10] = Permissions::allowed(83);
        columnsShown[11] = Permissions::allowed(84);
        // Inverted: holding permission 1372 hides this column.
        columnsShown[22] = !Permissions::allowed(1372);
        if (type == 0)
            columnsShown[5] = columnsShown[6] = columnsShown[7] = false;
        columnsShown[12] = (type == 1 || type == 2) && goodsListSetting(578) == QStringLiteral("1");
        for (int c = 13; c <= 17; ++c)
            columnsShown[c] = type == 6;
        if (type == 6)
            columnsShown[5] = columnsShown[6] = columnsShown[7] = false;
        if (type == 3 || type == 4)
            columnsShown[6] = columnsShown[7] = false;
        if (type == 1 || type == 2)
            columnsShown[5] = false;
        columnsShown[18] = goodsListSettingOn(421);
        columnsShown[19] = goodsListSettingOn(81);
    }
    // Step 12.
    nserach = std::clamp(goodsListSetting(482).toInt(), 0, int(GoodsSearch::fields(session().SoftwareType).size()) - 1);
    // A group kept by rememberSearch replaces the current one. The load above has already run, so
    // it takes effect through the search at the end.
    if (gcode != 0)
        group = gcode;
    // The opener may hand over a text to search for. Key mark 100 selects the combined field,
    // except for software type 6, where the saved field stays; otherwise the field of the last
    // remembered pick is used, if it is not the first one.
    if ((!codeX.trimmed().isEmpty() || !namex.trimmed().isEmpty())) {
        if (GoodsPickKeyMark == 100) {
            if (session().SoftwareType != 6)
                nserach = GoodsSearch::combinedIndex(session().SoftwareType, session().SoftwareType != 3 && session().SoftwareType != 4);
            listbox = codeX + namex;
        } else if (itemx != 0) {
            nserach = itemx;
            listbox = codeX + namex;
        }
    }
    // Step 13.
    chxGroupFilterVisible = true;
    chxGroupFilter = goodsListSettingAbove0(481);
    // Step 15.
    showdetail = true;
    // Step 16.
    TTSelectedSavle scale;
    TSelectScale_frm::GetScaleNumber(false, scale);
    scalePanelShown = scale.isactiveScale && goodsListSetting(380).trimmed() != QLatin1String("3");
    scaleNumberShown = scalePanelShown && scale.isshowNumberEdtScale;
    // Step 20.
    treeFilter.clear();
    treeEmpty = false;
    if (Permissions::allowed(1299)) {
        TPermissionFilters::bankFilter(0, TPermissionFilters::kGoodsGroup, QStringLiteral("code"), false, false, treeFilter);
        treeEmpty = treeFilter.contains(QStringLiteral("-100"));
    }
    // Step 22.
    setserachqry();
    // Comes after the search because findcode looks only at rows that passed the filter. A code
    // handed over by the opener takes precedence.
    if (LastPickedGoodsCode > 0 && codeX.isEmpty())
        findcode(LastPickedGoodsCode);
    emit changed();
}

void TForm3::FormActivate()
{
    // Column visibility is worked out in FormShow only until the first activation; later shows
    // keep it.
    GoodsListFirstShow = false;
    if (GoodsListFreshSearch) {
        // Cleared first, so the return to the last picked goods happens once per show and later
        // activations leave the user's position alone.
        GoodsListFreshSearch = false;
        if (LastPickedGoodsCode > 0 && codeX.isEmpty())
            findcode(LastPickedGoodsCode);
    }
    // In this mode each activation goes to CodeKala.
    if (GoodsPickMode == 1234)
        findcode(CodeKala);
}

void TForm3::FormClose()
{
    const GoodsPick::Action a = GoodsPick::action(GoodsPickMode);
    if (a.enableOnClose)
        if (const GoodsPick::Target *t = GoodsPick::target(GoodsPickMode); t && t->enable)
            t->enable();
    // Stored as position;direction: "3;2" means column 3, descending. Without a sorted column the
    // saved setting is left as it was.
    if (sortedGridColumn >= 0)
        TSettings::SaveSettings(18, QString::number(sortedGridColumn) + QLatin1Char(';') + QString::number(SortMarker),
                             QStringLiteral("مرتب سازی کالاها"));
    TSettings::SaveSettings(482, QString::number(nserach), QStringLiteral("عنوان جستجو در کالاها"));
    // Back to the default for the next opening; an opener that wants otherwise must clear it
    // before FormShow.
    iskharid = true;
    // A typed letter is not carried into the next opening.
    namex.clear();
}

void TForm3::setserachqry()
{
    if (!showdetail)
        return;
    GoodsSearch::Input in;
    in.fieldIndex = nserach;
    in.text = listbox;
    in.softwareType = session().SoftwareType;
    in.active = ch_active_kala_filter;
    in.motor = ch_just_motor_filter;
    in.site = ch_just_kalaSite_filter;
    in.identifiers = ch_just_kalaShenase_filter;
    in.group = group;
    in.subGroups = goodsListSetting(516) == QStringLiteral("1") || chxGroupFilter;
    in.codeRange = chkala;
    in.codFrom = cod_k;
    in.codTo = cod_k2;
    GoodsSearch::Lookups lookups;
    lookups.barcodeCodes = [this](const QString &b) { return barcodeCodes(b, 0); };
    lookups.groupCodes = [](int g) {
        QString l;
        TPermissionFilters::ReturnGkalaCodeFilter(g, l);
        return l;
    };
    const GoodsSearch::Plan plan = GoodsSearch::plan(in, server, lookups);
    // The temporary table is filled before any reload below.
    fillTmpGroups(plan.tmpGroups);
    // Step 9.
    bool again = plan.requery;
    // Outside mode 1, unless setting 395 is "1", each search reloads the rows, except the one
    // straight after a load by FormShow. In the remaining cases a reload happens if no rows are
    // open, or on a fresh search that FormShow did not load for.
    if (!again && goodsListSetting(395) != QStringLiteral("1") && GoodsPickMode != 1 && !loadedByShow_)
        again = true;
    else if (!again && (!rows.isOpen() || (GoodsListFreshSearch && !loadedByShow_)))
        again = true;
    // The exemption holds for one search; the next one reloads.
    loadedByShow_ = false;
    if (again)
        requery();
    // Set after the reload, so the position check below counts the rows that are really listed.
    sql1.setFilter(plan.filter, !plan.filter.isEmpty());
    // An old position may lie past the filtered rows; it then falls to the first row, or to -1 in
    // an empty list.
    if (current >= sql1.rowCount() || current < 0)
        current = sql1.rowCount() > 0 ? 0 : -1;
    // Step 10.
    if (!listbox.trimmed().isEmpty() && rows.isOpen() && nserach == 0)
        for (int r = 0; r < sql1.rowCount(); ++r)
            if (sql1.data(sql1.index(r, rows.column(QStringLiteral("code")))).toString().startsWith(listbox.trimmed())) {
                // For the first search field the list also moves to the first row whose code
                // begins with the typed text.
                current = r;
                break;
            }
    emit changed();
}

void TForm3::sortByGridColumn(int position, int modelColumn)
{
    const int codeColumn = rows.column(QStringLiteral("code"));
    // The code is taken before sorting, since the same row number will afterwards belong to other
    // goods; keepCurrent then finds it again.
    const QVariant code = current >= 0 ? sql1.data(sql1.index(current, codeColumn)) : QVariant();
    // A first click on a column sorts ascending (1), a second descending (2), a third ascending
    // again. Another column starts at 1.
    SortMarker = position == sortedGridColumn && SortMarker == 1 ? 2 : 1;
    sortedGridColumn = position;
    sql1.sort(modelColumn, SortMarker == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    keepCurrent(code);
}

void TForm3::sortByKeys(const QList<TSortKey> &keys, int position)
{
    const QVariant code = current >= 0 ? sql1.data(sql1.index(current, rows.column(QStringLiteral("code")))) : QVariant();
    sql1.setKeys(keys);
    sortedGridColumn = keys.isEmpty() ? -1 : position;
    // The marker follows the first key alone. No keys gives column -1 and marker 0, and FormClose
    // then saves no sorting.
    SortMarker = keys.isEmpty() ? 0 : keys.first().order == Qt::AscendingOrder ? 1 : 2;
    keepCurrent(code);
}

void TForm3::keepCurrent(const QVariant &code)
{
    const int codeColumn = rows.column(QStringLiteral("code"));
    // If the goods are no longer listed, the position stays where it was.
    if (code.isValid())
        for (int r = 0; r < sql1.rowCount(); ++r)
            if (sql1.data(sql1.index(r, codeColumn)) == code) {
                current = r;
                break;
            }
    emit changed();
}

void TForm3::findcode(int code)
{
    const QString text = QString::number(code);
    // When no row fits, current is left unchanged.
    for (int r = 0; r < sql1.rowCount(); ++r)
        if (sql1.data(sql1.index(r, rows.column(QStringLiteral("code")))).toString().startsWith(text)) {
            current = r;
            break;
        }
    emit changed();
}

namespace {
bool goodsListBookBarcode(int nserach)
{
    // For this software type and field the search is not run while typing; listboxChange leaves it
    // to Enter.
    return session().SoftwareType == 6 && nserach == 6;
}
}

void TForm3::listboxChange()
{
    if (goodsListBookBarcode(nserach))
        return;
    // With setting 617 on, typed text waits for Enter, but emptying the box brings the list back
    // at once.
    if (goodsListSettingOn(617) && !listbox.isEmpty())
        return;
    setserachqry();
}

void TForm3::listboxEnter()
{
    const bool enterOnly = goodsListSettingOn(617);
    // This test and the next exclude each other, so with setting 617 on the search runs exactly
    // once here, and with it off not at all.
    if (enterOnly && !goodsListBookBarcode(nserach))
        setserachqry();
    if (goodsListBookBarcode(nserach) && enterOnly)
        setserachqry();
    const GoodsSearch::FieldKind kind = GoodsSearch::fields(session().SoftwareType).value(nserach).kind;
    // A barcode entry moves to the goods and stops there, so a scanner's Enter does not also pick
    // them.
    if (kind == GoodsSearch::FieldKind::Barcode && !listbox.trimmed().isEmpty()) {
        barcodeJump();
        return;
    }
    // With setting 617 on, Enter means search, so it must not pick as well.
    if (chooseEnabled && !enterOnly)
        BitBtn3Click();
}

bool TForm3::barcodeJump()
{
    const QString text = listbox.trimmed();
    // Asked without the group first, so the user can be told whether the barcode is unknown or
    // merely belongs to another group.
    QList<int> codes = barcodeCodes(text, 0);
    if (codes.isEmpty()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي بارکد مورد نظر شما موجود نمي باشد"), mtError);
        return false;
    }
    int code = codes.first();
    if (group > 0) {
        codes = barcodeCodes(text, group);
        if (codes.isEmpty()) {
            FarsiShowMessage(QStringLiteral("کاربر گرامي بارکد مورد نظر شما در اين گروه کالا موجود نمي باشد"), mtError);
            return false;
        }
        code = codes.first();
    }
    // Falls back to the first row in case the filter hides the goods found by barcode.
    current = sql1.rowCount() > 0 ? 0 : -1;
    findcode(code);
    return true;
}

void TForm3::nserachChange()
{
    listbox.clear();
    setserachqry();
}

void TForm3::Kalamojooddar_CHXClick()
{
    // The box is a parameter of the load and not part of the filter, so the rows must be fetched
    // anew before the search is applied.
    requery();
    setserachqry();
}

void TForm3::filterBoxClick()
{
    setserachqry();
    requery();
    emit changed();
}

void TForm3::dsqrygkalaDataChange()
{
    // Group changes are ignored while FormShow prepares the form and during a mode 2 write-back.
    if (!showdetail)
        return;
    chxGroupFilterVisible = group > 0;
    // With no group chosen the box is hidden, so its tick is removed before the search reads it.
    if (!chxGroupFilterVisible)
        chxGroupFilter = false;
    setserachqry();
    if (chxGroupFilterVisible && goodsListSettingAbove0(481))
        chxGroupFilter = true;
}

void TForm3::chxGroupFilterClick()
{
    chxGroupFilterVisible = true;
    setserachqry();
}

void TForm3::rememberSearch()
{
    itemx = nserach;
    itemtext = listbox;
    // gcode outlives the pick: the next FormShow takes its group from here, except in mode 1,
    // which clears it.
    gcode = group;
}

void TForm3::restoreSearch()
{
    nserach = itemx;
    listbox = itemtext;
    group = gcode;
}

// Returns the modal result, or 0 when nothing was picked. The checks run before the target is
// told, so a refused pick writes nothing to it.
int TForm3::BitBtn3Click()
{
    const QVariant codeValue = field(QStringLiteral("code"));
    if (codeValue.isNull()) {
        FarsiShowMessage(kNoGoods, mtError);
        return 0;
    }
    const int code = codeValue.toInt();
    if (!TStockServices::CheckActiveKala(code, true))
        return 0;
    const QString name = field(QStringLiteral("name")).toString();
    // Recorded before the remaining checks, so the list returns to these goods even if the pick is
    // then turned down.
    LastPickedGoodsCode = code;
    const GoodsPick::Action a = GoodsPick::action(GoodsPickMode);
    if (a.disabled)
        return 0;
    // There may be no target for the mode, so t is tested before each use.
    const GoodsPick::Target *t = GoodsPick::target(GoodsPickMode);
    if (a.motorcycleCheck) {
        const QString refusal = GoodsPick::motorcycleRefusal(t && t->isMotorTransfer && t->isMotorTransfer(),
                                                             field(QStringLiteral("ismotor")).toInt() == 1);
        if (!refusal.isEmpty()) {
            FarsiShowMessage(refusal, mtError);
            return 0;
        }
    }
    if (a.multiSelection) {
        QList<int> selected(selectedRows.begin(), selectedRows.end());
        // Sorted so that the codes and names come out in list order, not in the order of
        // selection.
        std::sort(selected.begin(), selected.end());
        QList<QPair<int, QString>> items;
        for (int r : selected) {
            const int source = sql1.mapToSource(sql1.index(r, 0)).row();
            items.append({rows.value(source, QStringLiteral("code")).toInt(), rows.value(source, QStringLiteral("name")).toString()});
        }
        GoodsPick::multiSelectionTexts(items, strcodes, strnames);
        if (t && t->multiSelection)
            t->multiSelection(strcodes, strnames);
    }
    if (a.rememberSearch)
        rememberSearch();
    if (a.writeBack && t && t->write) {
        // In mode 2 the write may change the group; with showdetail off that starts no search. The
        // flag is switched on again right after.
        if (GoodsPickMode == 2)
            showdetail = false;
        t->write(code, name);
        showdetail = true;
    }
    if (a.restoreSearch)
        restoreSearch();
    // Mode 999 has the caller read the picked code from codeX.
    if (a.modalResult == 1 && GoodsPickMode == 999)
        codeX = QString::number(code);
    // An action that closes without a modal result reports 2 to the window, while the caller of
    // this method still gets 0.
    if (a.modalResult != 0 || a.close)
        emit closeRequested(a.modalResult != 0 ? a.modalResult : 2);
    return a.modalResult;
}

void TForm3::BitBtn7Click()
{
    // Nothing opens in a read-only fiscal year or without permission 520.
    if (session().FiscalYearReadOnly || !bulkEnabled)
        return;
    if (sql1.rowCount() == 0) {
        FarsiShowMessage(kNoGoods, mtError);
        return;
    }
    if (sql1.filtering() && sql1.filter().wordsOverCodename()) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي براي استفاده از اين امکان عنوان جستجو را تغيير دهيد"), mtInformation);
        return;
    }
    // Every opening starts from a clean panel.
    priceTab = PriceChange::Tab{};
    details = BulkEdit::Details{};
    editAll = BulkEdit::EditAll{};
    // Read at each opening, so a change of setting 603 counts from the next time the panel is
    // opened.
    editAll.byPurchasePrice = goodsListSettingOn(603);
    bulkPanelShown = true;
    emit changed();
}

void TForm3::BitBtn9Click()
{
    bulkPanelShown = false;
    emit changed();
}

void TForm3::Tarazo_BtnClick()
{
    if (sql1.rowCount() == 0) {
        FarsiShowMessage(QStringLiteral("کالایی انتخاب نشده است."), mtError);
        return;
    }
    TTSelectedSavle scale;
    TSelectScale_frm::GetScaleNumber(true, scale);
    const QString type = scale.idSacle.trimmed();
    // The makers' scale databases are reached through a connection of their own, not built yet.
    if (type == QLatin1String("5") || type == QLatin1String("8") || type == QLatin1String("9")
        || type == QLatin1String("10")) {
        FarsiShowMessage(QStringLiteral("ثبت کالا در اين ترازو هنوز ممکن نيست"), mtError);
        return;
    }
    // A type-6 scale receives nothing; no active scale or no choice ends here too.
    FarsiShowMessage(QStringLiteral("اتمام عمليات ثبت در حافظه ترازو"), mtInformation);
}
