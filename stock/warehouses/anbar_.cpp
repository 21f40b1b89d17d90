/*
 * Drives a warehouse list, its editor panel and the pick handed back to a caller, with no window
 * of its own. reload() fetches rows from WarehouseStore, applySearch() turns them into shown, a
 * list of indices into rows, and current indexes shown, so a row is reached through both.
 * FormShow() comes first: it derives canPick from AnbarCallerCode, reads the change permission and
 * loads the list. While panelShown is set, new, edit, delete and pick are refused. State changes
 * are announced through changed(), and a pick through finished().
 */
#include "stock/warehouses/anbar_.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ShowNotices.h"
#include "core/ui/SubsidiaryPick.h"
#include "core/values/NumberText.h"

#include <QRegularExpression>

// Goes null by itself when the controller is destroyed, so test it before use.
QPointer<Tanbar_> anbar_;

namespace {
constexpr int kModalPick = 11111;
constexpr int kChangeFlag = 160;
constexpr int kRestrictionFlag = 1297;


// "(1,2)" or "(-100)" as codes.
QList<int> codesOf(const QString &list)
{
    // Text without digits gives an empty list; a number too large for int becomes 0, as toInt()
    // reports failure that way.
    QList<int> codes;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    auto it = number.globalMatch(list);
    while (it.hasNext())
        codes << it.next().captured().toInt();
    return codes;
}
}

namespace WarehousePick {
bool writesIntoTarget(int callerCode)
{
    // 11111 is not here because pick() handles it separately. A caller code missing from both
    // places gets its result through WarehousePicked alone.
    static const QList<int> codes{1, 3, 4, 7, 8, 9, 91, 10, 12, 14, 15, 140, 16, 18, 19};
    return codes.contains(callerCode);
}
}

Tanbar_::Tanbar_(QObject *parent) : TDocumentController(parent) {}

const WarehouseRow *Tanbar_::currentRow() const
{
    // The range check also covers -1, the value current has when nothing is shown. The pointer
    // leads into rows, so it must not be kept across reload().
    return current >= 0 && current < shown.size() ? &rows[shown[current]] : nullptr;
}

QString Tanbar_::sql1Code() const
{
    const WarehouseRow *r = currentRow();
    return r ? QString::number(r->code) : QString();
}

QString Tanbar_::sql1Name() const
{
    const WarehouseRow *r = currentRow();
    return r ? r->name : QString();
}

void Tanbar_::selectCode(int code)
{
    // A code that is not shown leaves current where it was.
    for (int i = 0; i < shown.size(); ++i)
        if (rows[shown[i]].code == code)
            current = i;
    emit changed();
}

void Tanbar_::reload()
{
    // Unset means the restriction does not apply; an empty list means it applies but the filter
    // text held no codes. The two must stay distinct.
    std::optional<QList<int>> permitted;
    if (Permissions::allowed(kRestrictionFlag)) {
        if (CodeWhereAcess == 0)
            CodeWhereAcess = TPermissionFilters::kWarehouse;
        QString list;
        TPermissionFilters::GshFilter(1, CodeWhereAcess, list);
        permitted = codesOf(list);
    }
    QString error;
    rows = WarehouseStore::list(connection(), permitted, &error);
    if (!error.isEmpty())
        tell(error, mtError);
    // shown holds indices into rows, so it has to be rebuilt whenever rows is replaced, after an
    // error too.
    applySearch();
}

void Tanbar_::applySearch()
{
    shown.clear();
    // A code search hides nothing; it only moves current to the matching row further down.
    const bool filtering = !searchText.isEmpty() && searchField != ByCode;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &field = searchField == ByName ? rows[i].name : rows[i].name1;
        if (!filtering || field.contains(searchText, Qt::CaseInsensitive))
            shown << i;
    }
    // Falls back to the last shown row: with current 4 and two rows left it becomes 1, and with
    // none left -1.
    if (current >= shown.size() || current < 0)
        current = int(shown.size()) - 1;
    if (searchField == ByCode && !searchText.isEmpty())
        if (const auto code = numtext::parseInt32(searchText))
            for (int i = 0; i < shown.size(); ++i)
                if (rows[shown[i]].code == *code)
                    current = i;
}

void Tanbar_::FormShow()
{
    modalResult = 0;
    canPick = AnbarCallerCode != 0;
    canChange = Permissions::allowed(kChangeFlag);
    panelShown = false;
    // Reset before reload(), because that runs applySearch() with whatever search is set.
    searchField = ByName;
    searchText.clear();
    reload();
    // reload() keeps a position from an earlier showing if it is still in range, so the last row
    // is chosen explicitly.
    current = int(shown.size()) - 1;
    if (!codeX.trimmed().isEmpty()) {
        searchText = codeX;
        applySearch();
    }
    emit changed();
}

void Tanbar_::setSearchField(int field)
{
    searchField = field;
    searchText.clear();
    applySearch();
    emit changed();
}

bool Tanbar_::setSearchText(const QString &text)
{
    if (searchField == ByCode) {
        // The normalized text serves only the digit test; the text is stored as typed. Empty text
        // passes, so the search can be cleared.
        const QString digits = numtext::normalize(text);
        for (QChar ch : digits)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
    }
    searchText = text;
    applySearch();
    emit changed();
    return true;
}

void Tanbar_::newWarehouse()
{
    if (!canChange || panelShown)
        return;
    // Va tells save() to send code 0, a new warehouse, instead of EditCode.
    Va = true;
    codeLabel = QStringLiteral("ثبت نشده");
    name.clear();
    name1.clear();
    edtMoein = QStringLiteral("0");
    accountText.clear();
    idmoein = 0;
    codekol = 0;
    panelShown = true;
    emit changed();
}

void Tanbar_::editWarehouse()
{
    if (!canChange || panelShown)
        return;
    const WarehouseRow *r = currentRow();
    if (!r) {
        tell(WarehouseStore::kNone, mtError);
        return;
    }
    Va = false;
    // Kept apart from current, since a search can move the current row while the panel is open.
    EditCode = QString::number(r->code);
    codeLabel = EditCode;
    name = r->name;
    name1 = r->name1;
    edtMoein = QStringLiteral("0");
    accountText.clear();
    idmoein = 0;
    // With codema 0 there is no lookup, and the panel keeps the "0" and empty text set above.
    if (r->codema != 0)
        if (const auto account = subsidiaryById(connection(), r->codema)) {
            idmoein = account->id;
            edtMoein = QString::number(account->number);
            accountText = account->display();
            codekol = account->generalNumber;
        }
    panelShown = true;
    emit changed();
}

void Tanbar_::pickAccount()
{
    if (!panelShown)
        return;
    // An empty result leaves the account fields untouched. codekol goes in and is updated from the
    // choice, so the next call receives that account's general number.
    if (const auto account = pickSubsidiary(10, codekol)) {
        edtMoein = QString::number(account->number);
        accountText = account->display();
        idmoein = account->id;
        codekol = account->generalNumber;
        emit changed();
    }
}

void Tanbar_::save()
{
    // canChange is not tested here because new and edit open the panel only when it is set.
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    int saved = 0;
    const ServiceOutcome o =
        WarehouseStore::save(connection(), {Va ? 0 : EditCode.toInt(), name, name1, idmoein}, &saved);
    // On failure the panel stays open with its input, so the user can correct it and save again.
    if (!o) {
        showNotices(o);
        return;
    }
    panelShown = false;
    reload();
    if (Va)
        current = int(shown.size()) - 1;
    else
        selectCode(saved);
    emit changed();
}

void Tanbar_::cancel()
{
    panelShown = false;
    emit changed();
}

void Tanbar_::deleteWarehouse()
{
    if (session().FiscalYearReadOnly || !canChange || panelShown)
        return;
    const WarehouseRow *r = currentRow();
    if (!r) {
        tell(WarehouseStore::kNone, mtError);
        return;
    }
    const int code = r->code;
    // Checked before the question, so nobody is asked to confirm a deletion that is then refused.
    if (const ServiceOutcome fixed = WarehouseStore::checkFixed(code); !fixed) {
        showNotices(fixed);
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    // Keeps the cursor in place: deleting index 2 of five leaves 2, now the following row;
    // deleting index 4 gives min(4, 3) = 3; deleting the only row gives -1.
    const int position = current;
    const ServiceOutcome o = WarehouseStore::remove(connection(), code);
    showNotices(o);
    reload();
    current = std::min(position, int(shown.size()) - 1);
    emit changed();
}

bool Tanbar_::pick()
{
    if (!canPick || panelShown)
        return false;
    const WarehouseRow *r = currentRow();
    if (!r) {
        tell(WarehouseStore::kNone, mtError);
        return false;
    }
    const PickedRow row{.chosen = true, .code = QString::number(r->code), .name = r->name,
                        .row = {{QStringLiteral("code"), r->code}, {QStringLiteral("name"), r->name}}};
    if (AnbarCallerCode == kModalPick)
        codeanbar = r->code;
    else if (WarehousePick::writesIntoTarget(AnbarCallerCode))
        Pickers::deliver(AnbarCallerCode, row);
    // Set for every caller code, and before finished() is emitted, so directly connected slots
    // already find the result.
    WarehousePicked = row;
    modalResult = 1;
    emit finished(1);
    return true;
}

bool Tanbar_::FormClose()
{
    // Read before the reset below; afterwards the comparison would be true for every caller.
    const bool free = AnbarCallerCode != kModalPick;
    AnbarCallerCode = 0;
    panelShown = false;
    return free;
}
