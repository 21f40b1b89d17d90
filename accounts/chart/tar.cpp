/*
 * Drives five linked lists, from account groups down to second-level detail accounts, and the
 * window that shows them. A new current row in one list rebuilds the lists below it from the top
 * down, and rowsChanged then makes the form repaint them. The list that last had the focus decides
 * how deep a selection reaches, while TarCallerMode and show_test1 decide where it is delivered.
 * The form must run the controller's FormShow before it reads the visibility flags. Closing passes
 * through done to closeWindow, where the caller mode settles what becomes of the controller.
 */
#include "accounts/chart/tar.h"
#include "reports/ListReport.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/FocusWatch.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "core/ui/ModalHook.h"
#include "core/Fmain.h"
#include "core/db/Permissions.h"
#include "core/db/SearchCondition.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// A QPointer becomes null by itself once the controller is destroyed. closeWindow also clears it
// earlier in modes 2 and 3.
QPointer<Ttar> tar;

namespace {

const QString kNoGeneral = QStringLiteral("سرفصل كل مشخص نشده است");
const QString kNoSubsidiary = QStringLiteral("معین مشخص نشده است");

// Per list: key column, number column, name column.
struct Columns {
    const char *key, *number, *name;
};
// Indexed by the List value, so the order must match it. Names are in lower case because
// chartRowsOf stores the field names that way.
constexpr Columns kColumns[Ttar::kLists] = {{"id_ghesab", "code_ghesab", "nam_ghesab"},
                                            {"code", "cod", "name"},
                                            {"code", "como", "sharh"},
                                            {"code", "cota", "sharh"},
                                            {"codetaf2", "cotaf2", "sharh"}};

QString col(const char *name) { return QString::fromLatin1(name); }

// Copies a result into maps keyed by lower-case field name, so look-ups don't depend on the case
// the database reports. A query that is not active gives an empty list.
QList<QVariantMap> chartRowsOf(QSqlQuery q)
{
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toLower(), q.value(i));
        out << m;
    }
    return out;
}

// Both sides go through the same normalisation before the comparison, so the typed text may match
// anywhere in the value, without regard to case.
bool containsText(const QVariant &value, const QString &typed)
{
    return Search::normalised(value.toString()).contains(Search::normalised(typed), Qt::CaseInsensitive);
}

}

// The order matters: follow(Groups) filters the cached general and second-level rows and reads
// Taf2Shenavar, so these are set first. The mode ends at 0, so a caller has to choose its own
// after construction.
Ttar::Ttar(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("tar"));
    Taf2Shenavar = chart::secondLevelStandsFree();
    loadGroups();
    generalAll_ = chartRowsOf(chart::generalAccounts(connection()));
    loadSecondLevel();
    follow(Groups);
    TarCallerMode = 0;
}

Ttar::~Ttar() = default;

void Ttar::loadGroups()
{
    lists_[Groups].all = chartRowsOf(chart::groupsForChoosing(connection()));
    lists_[Groups].rows = lists_[Groups].all;
    // The position is kept by index, not by key. If the current row was 4 and only three groups
    // remain, it returns to 0; an empty list gives -1.
    if (lists_[Groups].current < 0 || lists_[Groups].current >= lists_[Groups].rows.size())
        lists_[Groups].current = lists_[Groups].rows.isEmpty() ? -1 : 0;
}

// Fills the cache that rebuild(SecondLevel) filters. It changes no visible row itself, so callers
// follow it with a rebuild.
void Ttar::loadSecondLevel()
{
    secondAll_ = chartRowsOf(chart::secondLevelAccounts(connection(), 0, true));
    // A null parent is stored as 0, so free-standing accounts read the same whether the column was
    // null or 0.
    for (QVariantMap &m : secondAll_)
        if (m.value(QStringLiteral("codtaf")).isNull())
            m.insert(QStringLiteral("codtaf"), 0);
}

// Reads the groups, general and second-level accounts afresh at each showing, then restores the
// positions the caller asked for. Clearing closed_ lets closeWindow act once more for this
// showing.
void Ttar::FormShow()
{
    closed_ = false;
    loadSecondLevel();
    loadGroups();
    generalAll_ = chartRowsOf(chart::generalAccounts(connection()));
    follow(Groups);
    // These two picker codes may start on a given general account, found by its number in cod and
    // not by its key.
    if ((show_test1 == 7 || show_test1 == 10) && LocateCodeKol > 0)
        locate(General, QStringLiteral("cod"), LocateCodeKol);
    if (TarCallerMode == 2 || TarCallerMode == 6)
        taeedVisible = true;
    // The positions are restored from the top down, because each locate rebuilds the lists below.
    // Seeking the detail account before its subsidiary would search the rows of another parent. A
    // zero code leaves that list where it is.
    if (TarCallerMode == 6) {
        if (codeGhesab > 0)
            locate(Groups, QStringLiteral("id_ghesab"), codeGhesab);
        if (codeKolBazargani != 0)
            locate(General, QStringLiteral("code"), codeKolBazargani);
        if (CodemoinBazargani != 0)
            locate(Subsidiary, QStringLiteral("code"), CodemoinBazargani);
        if (codeTaf1Bazargani != 0)
            locate(Detail, QStringLiteral("code"), codeTaf1Bazargani);
        if (CodeTaf2Bazargani != 0)
            locate(SecondLevel, QStringLiteral("codetaf2"), CodeTaf2Bazargani);
    }
    // locate signals only when the current row really changes, so this makes sure the freshly
    // loaded rows are shown even when nothing moved.
    emit rowsChanged();
}

// Refreshes one list and those below it. Subsidiary and detail rows are read from the database
// during the rebuild, and general rows just before it. The second level comes from its cache, so
// call loadSecondLevel first when that data has changed.
void Ttar::reopen(List list)
{
    if (list == General)
        generalAll_ = chartRowsOf(chart::generalAccounts(connection()));
    rebuild(list);
    follow(list);
    emit rowsChanged();
}

// The pointer refers into the list's rows and is valid only until that list is next rebuilt or
// reloaded. Copy out any value needed after that. Null means that the list has no current row.
const QVariantMap *Ttar::current(List list) const
{
    const ListState &s = lists_[list];
    return s.current >= 0 && s.current < s.rows.size() ? &s.rows[s.current] : nullptr;
}

// Clamps the row to the list, so asking for row 9 of four rows gives 3, and an empty list gives
// -1. An unchanged row returns early, which saves rebuilding the lower lists and their database
// reads.
void Ttar::setCurrentRow(List list, int row)
{
    ListState &s = lists_[list];
    const int to = s.rows.isEmpty() ? -1 : std::clamp(row, 0, int(s.rows.size()) - 1);
    if (to == s.current)
        return;
    s.current = to;
    follow(list);
    emit rowsChanged();
}

// Compares trimmed text, so the integer 12 matches a stored "12 " with padding. Only rows left by
// the current search are looked at, and the first match wins. If none matches, the position stays
// and the result is false.
bool Ttar::locate(List list, const QString &column, const QVariant &value)
{
    const ListState &s = lists_[list];
    for (int i = 0; i < s.rows.size(); ++i)
        if (s.rows[i].value(column).toString().trimmed() == value.toString().trimmed()) {
            setCurrentRow(list, i);
            return true;
        }
    return false;
}

void Ttar::setSearchKind(List list, int kind)
{
    lists_[list].searchKind = kind == ByCode ? ByCode : ByName;
    // The old text is dropped with the old kind, so a name is not read as a code or a code as a
    // name.
    lists_[list].search.clear();
    rebuild(list);
    follow(list);
    emit rowsChanged();
}

void Ttar::setSearchText(List list, const QString &text)
{
    lists_[list].search = text;
    rebuild(list);
    follow(list);
    emit rowsChanged();
}

// Repeated calls for one column step through descending, ascending and unsorted. Calling it three
// times with column 1 thus ends at -1 with no sort keys; a different column starts again at
// descending.
void Ttar::sortBy(List list, int column)
{
    ListState &s = lists_[list];
    if (column != s.sortColumn) {
        s.sortColumn = column;
        s.sortDescending = true;
    } else if (s.sortDescending) {
        s.sortDescending = false;
    } else {
        s.sortColumn = -1;
    }
    s.keys.clear();
    if (s.sortColumn >= 0)
        s.keys << TSortKey{s.sortColumn, s.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder};
    rebuild(list);
    follow(list);
    emit rowsChanged();
}

void Ttar::sortByKeys(List list, const QList<TSortKey> &keys)
{
    ListState &s = lists_[list];
    s.keys.clear();
    // Only the number and name columns can be sorted, so keys for other columns are dropped.
    for (const TSortKey &k : keys)
        if (k.column == 0 || k.column == 1)
            s.keys << k;
    // Mirrors the first key into the single-column state, so a later sortBy continues its cycle
    // from what is shown.
    s.sortColumn = s.keys.isEmpty() ? -1 : s.keys.first().column;
    s.sortDescending = !s.keys.isEmpty() && s.keys.first().order == Qt::DescendingOrder;
    rebuild(list);
    follow(list);
    emit rowsChanged();
}

// Must run from the upper lists to the lower: each rebuild takes its parent from the list directly
// above, which therefore has to be settled first.
void Ttar::follow(List list)
{
    for (int l = list + 1; l < kLists; ++l)
        rebuild(List(l));
}

// Refills one list in fixed steps: rows belonging to the parent, search, sort, then the current
// row. It neither touches the lists below nor signals the view; callers add follow and
// rowsChanged.
void Ttar::rebuild(List list)
{
    ListState &s = lists_[list];
    // Taken as a copied value before the rows are replaced, so the same account can be found again
    // by key at the end.
    const QVariant keep = current(list) ? current(list)->value(col(kColumns[list].key)) : QVariant();
    const QVariantMap *above = list > Groups ? current(List(list - 1)) : nullptr;
    const QString text = s.search.trimmed();
    const bool byName = s.searchKind == ByName && !text.isEmpty();
    switch (list) {
    case Groups:
        s.all = lists_[Groups].all;
        break;
    case General: {
        // With no current group the value is 0, and then the general accounts of all groups are
        // shown.
        const int group = above ? above->value(QStringLiteral("id_ghesab")).toInt() : 0;
        s.all.clear();
        for (const QVariantMap &m : generalAll_)
            if (group == 0 || m.value(QStringLiteral("gko")).toInt() == group)
                s.all << m;
        break;
    }
    case Subsidiary:
        s.all = above ? chartRowsOf(chart::subsidiaryAccounts(connection(), above->value(QStringLiteral("code")).toInt()))
                      : QList<QVariantMap>();
        break;
    // A name search is passed to the query here, which is why applySearch skips this list. A code
    // search passes an empty text and only moves the current row afterwards.
    case Detail:
        // Read again from the server: the key and the name text are bound.
        s.all = above ? chartRowsOf(chart::detailAccountsUnder(connection(), above->value(QStringLiteral("code")).toInt(),
                                                          byName ? text : QString()))
                      : QList<QVariantMap>();
        // Gives the list its basic order by number; the user's sort keys are applied on top, and
        // rows equal under them keep this order.
        std::stable_sort(s.all.begin(), s.all.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("cota")).toLongLong() < b.value(QStringLiteral("cota")).toLongLong();
        });
        break;
    case SecondLevel: {
        s.all.clear();
        // With no detail account the parent is -1, so accounts with codtaf 0 are not listed unless
        // they stand free. For free-standing accounts under an ordinary detail 25 the parent
        // becomes 0; if that detail has como 0 and va 7 it stays 25.
        int parent = above ? above->value(QStringLiteral("code")).toInt() : -1;
        // Free-standing accounts, except under the cash boxes' detail account.
        if (Taf2Shenavar && !(above && above->value(QStringLiteral("como")).toInt() == 0 &&
                              above->value(QStringLiteral("va")).toInt() == 7))
            parent = 0;
        for (const QVariantMap &m : secondAll_)
            if (m.value(QStringLiteral("codtaf")).toInt() == parent)
                s.all << m;
        break;
    }
    }
    s.rows = s.all;
    applySearch(list);
    // The sort has to be stable, so that the order left by one key survives among rows that are
    // equal under the next one applied.
    sortByEachKey(s.keys, [&](int column, Qt::SortOrder order) {
        const QString c = col(column == 0 ? kColumns[list].number : kColumns[list].name);
        // Numbers are compared as integers, since as text 10 would come before 9. Names follow the
        // locale's alphabetical order.
        const bool numeric = column == 0;
        std::stable_sort(s.rows.begin(), s.rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
            const bool less = numeric ? a.value(c).toLongLong() < b.value(c).toLongLong()
                                      : QString::localeAwareCompare(a.value(c).toString(), b.value(c).toString()) < 0;
            // Descending order swaps the operands instead of negating the ascending test. A
            // negated test would be true for equal rows, which breaks the strict ordering
            // std::stable_sort requires.
            const bool greater = numeric ? b.value(c).toLongLong() < a.value(c).toLongLong()
                                         : QString::localeAwareCompare(b.value(c).toString(), a.value(c).toString()) < 0;
            return order == Qt::DescendingOrder ? greater : less;
        });
    });
    // The first row is the fallback. The former account becomes current again if it is still among
    // the rows after the search.
    s.current = s.rows.isEmpty() ? -1 : 0;
    for (int i = 0; keep.isValid() && i < s.rows.size(); ++i)
        if (s.rows[i].value(col(kColumns[list].key)) == keep) {
            s.current = i;
            break;
        }
    // "کد" with a number: the lists above the second level are positioned, the second level filtered.
    bool isNumber = false;
    // Empty text does not parse as a number, so without a search no positioning takes place.
    const qint64 number = text.toLongLong(&isNumber);
    // Runs after the former row is restored, so a matching code wins over it. Typing 12 moves to
    // the first row numbered 12; if there is none, the restored row stays current.
    if (s.searchKind == ByCode && isNumber && list != SecondLevel && list != Groups)
        for (int i = 0; i < s.rows.size(); ++i)
            if (s.rows[i].value(col(kColumns[list].number)).toLongLong() == number) {
                s.current = i;
                break;
            }
}

// Narrows the rows by the typed text where the list itself does the filtering. Groups are not
// searched, and detail accounts were already filtered by their query.
void Ttar::applySearch(List list)
{
    ListState &s = lists_[list];
    const QString text = s.search.trimmed();
    if (text.isEmpty() || list == Groups || list == Detail)
        return;
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    QList<QVariantMap> kept;
    for (const QVariantMap &m : s.rows) {
        // By code, the lists above the second level keep every row, as rebuild only positions
        // them. The second level keeps exact number matches, so text that is not a number leaves
        // it empty.
        if (s.searchKind == ByName ? containsText(m.value(col(kColumns[list].name)), text)
                                   : list != SecondLevel || (isNumber && m.value(QStringLiteral("cotaf2")).toLongLong() == number))
            kept << m;
    }
    s.rows = kept;
}

// Builds the row handed to a voucher line. The general account's fields are always present, while
// deeper fields depend on the focused list and not merely on which rows are current.
QVariantMap Ttar::voucherLine() const
{
    // Stands in for a missing row, so that reading any column gives an empty string and no null
    // pointer is followed.
    const QVariantMap empty;
    const QVariantMap &ko = current(General) ? *current(General) : empty;
    const QVariantMap &moe = current(Subsidiary) ? *current(Subsidiary) : empty;
    const QVariantMap &taf = current(Detail) ? *current(Detail) : empty;
    const QVariantMap &taf2 = current(SecondLevel) ? *current(SecondLevel) : empty;
    auto text = [](const QVariantMap &m, const char *c) { return m.value(col(c)).toString().trimmed(); };
    const QString detailGroup = taf.isEmpty() ? QString() : text(taf, "codgtaf");
    // Fields named code carry the account's number, and those named maincode its key. The detail
    // group comes from the current detail row even when the focus is higher up.
    QVariantMap line{{"codekol", text(ko, "cod")},          {"maincodekol", text(ko, "code")},
                     {"namekol", text(ko, "name")},         {"lastkol", text(ko, "code")},
                     {"ishazine", detailGroup},             {"isdara", detailGroup},
                     {"column", 5}};
    const Ttar::List f = focused;
    if (f == Subsidiary || f == Detail || f == SecondLevel) {
        line.insert(QStringLiteral("codemoe"), text(moe, "como"));
        line.insert(QStringLiteral("maincodemoin"), text(moe, "code"));
        line.insert(QStringLiteral("namemoin"), text(moe, "sharh"));
        line.insert(QStringLiteral("lastmoin"), text(moe, "code"));
    }
    // A choice made at the subsidiary level sends the deeper fields as empty strings, so they are
    // present in the row though no deeper account was chosen.
    if (f == Subsidiary)
        for (const char *c : {"nametafzele", "maincodetafzele", "codetafzele", "nametafzele2", "maincodetafzele2",
                              "codetafzele2", "nametaf2"})
            line.insert(col(c), QString());
    if (f == Detail || f == SecondLevel) {
        line.insert(QStringLiteral("codetafzele"), text(taf, "cota"));
        line.insert(QStringLiteral("maincodetafzele"), text(taf, "code"));
        line.insert(QStringLiteral("nametafzele"), text(taf, "sharh"));
        line.insert(QStringLiteral("lasttaf"), text(taf, "code"));
    }
    // A choice at the detail level gives the second-level names as empty but both second-level
    // codes as "0", unlike the subsidiary case, where these are empty as well.
    if (f == Detail) {
        line.insert(QStringLiteral("nametafzele2"), QString());
        line.insert(QStringLiteral("nametaf2"), QString());
        line.insert(QStringLiteral("maincodetafzele2"), QStringLiteral("0"));
        line.insert(QStringLiteral("codetafzele2"), QStringLiteral("0"));
    }
    if (f == SecondLevel) {
        line.insert(QStringLiteral("codetafzele2"), text(taf2, "cotaf2"));
        line.insert(QStringLiteral("maincodetafzele2"), text(taf2, "codetaf2"));
        line.insert(QStringLiteral("nametafzele2"), text(taf2, "sharh"));
        line.insert(QStringLiteral("nametaf2"), text(taf2, "sharh"));
        line.insert(QStringLiteral("lasttaf2"), text(taf2, "codetaf2"));
    }
    return line;
}

// Carries out a selection. A current general account is required on every route past mode 1; after
// that mode 6 fills fields, mode 2 delivers a voucher line, and the remaining modes go by picker
// code.
void Ttar::taeedClick()
{
    // In mode 1 the window is not used for choosing, so Enter, double-click and the button have no
    // effect here.
    if (TarCallerMode == 1)
        return;
    const QVariantMap *ko = current(General);
    if (!ko) {
        tell(kNoGeneral, mtError);
        emit focusList(General);
        return;
    }
    const QVariantMap *moe = current(Subsidiary);
    if (TarCallerMode == 6) {
        // Stored before the subsidiary account is checked, so a refusal below still leaves the new
        // general code in place.
        codeKolBazargani = ko->value(QStringLiteral("code")).toInt();
        if (!moe) {
            tell(kNoSubsidiary, mtError);
            emit focusList(General);
            return;
        }
        CodemoinBazargani = moe->value(QStringLiteral("code")).toInt();
        const QVariantMap *taf = current(Detail);
        const QVariantMap *taf2 = current(SecondLevel);
        // A row counts only if the focus reached its level. With detail 40 current but the focus
        // on the subsidiary list, 0 is stored; with the focus on the detail list, 40.
        codeTaf1Bazargani = (focused == Detail || focused == SecondLevel) && taf ? taf->value(QStringLiteral("code")).toInt() : 0;
        CodeTaf2Bazargani = focused == SecondLevel && taf2 ? taf2->value(QStringLiteral("codetaf2")).toInt() : 0;
        emit finished(1);
        return;
    }
    if (detailsShown && TarCallerMode == 2) {
        // The groups themselves cannot be picked, so with the focus there the current general
        // account supplies the code and name.
        const Columns &c = kColumns[focused == Groups ? General : focused];
        const QVariantMap *row = current(focused == Groups ? General : focused);
        const QVariantMap line = voucherLine();
        Pickers::deliver(kTarVoucherLineTarget,
                         PickedRow{.chosen = true,
                                   .code = row ? row->value(col(c.number)).toString().trimmed() : QString(),
                                   .name = row ? row->value(col(c.name)).toString() : QString(),
                                   .row = line});
        // Set before closeWindow, which in mode 2 would schedule the controller's deletion. In
        // mode 3 it only clears the global pointer.
        TarCallerMode = 3;
        closeWindow();
        // A negative result reaches the form as 0. Its done calls closeWindow again, which returns
        // at once because closed_ is already set.
        emit finished(-1);
        return;
    }
    // A subsidiary picker: OK, then by picker code.
    const QString como = moe ? moe->value(QStringLiteral("como")).toString().trimmed() : QString();
    const QString sharh = moe ? moe->value(QStringLiteral("sharh")).toString() : QString();
    const QString cod = ko->value(QStringLiteral("cod")).toString().trimmed();
    // Without a subsidiary account the code is an invalid value and the texts are empty. The
    // deliveries below then go out with chosen false.
    const QVariantMap picked{{"code", moe ? moe->value(QStringLiteral("code")) : QVariant()}, {"como", como}, {"sharh", sharh},
                             {"cod", cod}, {"idkol", ko->value(QStringLiteral("code"))}};
    switch (show_test1) {
    case 4:
        Pickers::deliver(tarTarget(4), PickedRow{.chosen = moe != nullptr, .code = como, .name = sharh, .row = picked});
        break;
    case 7:
        // The name joins both numbers and both names: cod 11 and como 03 give "(1103) ", then the
        // general name, " - " and the subsidiary name.
        Pickers::deliver(tarTarget(7),
                         PickedRow{.chosen = moe != nullptr, .code = como,
                                   .name = QStringLiteral("(") + cod + como + QStringLiteral(") ") +
                                           ko->value(QStringLiteral("name")).toString() + QStringLiteral(" - ") + sharh,
                                   .row = picked});
        break;
    // This picker code delivers nothing; the caller reads the choice from these fields, where
    // idmoein 0 means that no subsidiary account was current.
    case 10:
        codekol = cod;
        nameKol = ko->value(QStringLiteral("name")).toString();
        codemoein = como;
        Namemoein = sharh;
        idmoein = moe ? moe->value(QStringLiteral("code")).toInt() : 0;
        idkol = ko->value(QStringLiteral("code")).toInt();
        break;
    default:
        break;
    }
    emit finished(1);
}

// Acts at most once per showing, since closed_ stays set until FormShow clears it. With the detail
// lists hidden it does nothing, so the controller and the mode stay as they are.
void Ttar::closeWindow()
{
    if (closed_ || !detailsShown)
        return;
    closed_ = true;
    switch (TarCallerMode) {
    case 1:
        TarCallerMode = 0;
        break;
    case 2:
        // The global pointer is cleared first, because deletion is deferred to the event loop and
        // the pointer would otherwise still lead to a closing controller. Deferring also lets the
        // signal handlers now running on it finish.
        if (tar == this)
            tar = nullptr;
        deleteLater();
        break;
    case 3:
        if (tar == this)
            tar = nullptr;
        break;
    default:
        break;
    }
}

// The view.

namespace {

constexpr int kGroupPanelWidth = 160;
const QString kNotYet = QStringLiteral("اين فرمان هنوز در دسترس نيست");
const QColor kFocused(0xFF, 0xFF, 0xA7);      // blue-green-red A7FFFF
const QColor kFooterIdle(0xFF, 0xFF, 0x80);   // blue-green-red 80FFFF

// Sets both roles, as item views paint their background with Base and plain widgets such as labels
// with Window. A label fills its background only with the last setting on.
void paintBase(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}

// Builds the widgets of all five lists first and connects them in a second pass, so the key and
// focus handlers can move between any two lists. The form keeps only a reference to the
// controller, which must outlive it.
TtarForm::TtarForm(Ttar &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("tar"));
    setWindowTitle(QStringLiteral("       تعريف كدهاي حسابداري"));
    // These arrays are indexed by list, so the order must match the List values. The group entries
    // are empty because that panel has neither a caption nor a hint.
    const char *captions[Ttar::kLists] = {"", "حسابهاي كل", "حسابهاي معين", "حسابهاي تفصيلي", "حسابهاي تفصيلي2"};
    const char *hints[Ttar::kLists] = {"", "ليست حسابهاي کل", "ليست حسابهاي معين", "ليست حسابهاي تفصيلي", "ليست حسابهاي تفصيلي2"};
    const char *names[Ttar::kLists] = {"Ghesab_db", "DBGrid1", "DBGrid2", "DBGrid3", "DBGrid4"};
    const char *panels[Ttar::kLists] = {"PanelGroups", "Panel1", "Panel2", "Panel3", "Panel34"};

    auto *top = new QHBoxLayout;
    btnExit = new QPushButton(QStringLiteral("Esc خروج"), this);
    btnPrint = new QPushButton(QStringLiteral("F7 چاپ"), this);
    btnTurnover = new QPushButton(QStringLiteral("گردش حساب"), this);
    btnPreview = new QPushButton(QStringLiteral("F6 پيش نمايش"), this);
    printChoice = new QComboBox(this);
    printChoice->addItems({QStringLiteral("حسابهاي كل"), QStringLiteral("حسابهاي معين"), QStringLiteral("حسابهاي تفصيلي"),
                           QStringLiteral("حسابهاي تفصيلي2 "), QStringLiteral("کليه"), QStringLiteral("کل _معين"),
                           QStringLiteral("کل_معين_تفصيلي"), QStringLiteral("کل_معين_تفضيلي_تفضيلي2")});
    taeed = new QPushButton(QStringLiteral("انتخاب"), this);
    taeed->setObjectName(QStringLiteral("taeed"));
    BitBtn12 = new QPushButton(QStringLiteral("انتخاب"), this);
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    for (QPushButton *b : {btnExit, btnPrint, btnTurnover, btnPreview, taeed, BitBtn12}) {
        // In a dialog, an auto-default button would be pressed by Enter, which here serves to move
        // between the lists.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    // Index 4 places the choice after the four buttons for exit, print, turnover and preview, and
    // before the select buttons.
    top->insertWidget(4, printChoice);
    top->addStretch(1);
    // The select buttons take no focus: the list that had it decides the level.
    taeed->setFocusPolicy(Qt::NoFocus);
    BitBtn12->setFocusPolicy(Qt::NoFocus);
    // The turnover window, modally, for the holders of flag 180.
    btnTurnover->setObjectName(QStringLiteral("btnTurnover"));
    btnTurnover->setEnabled(Permissions::allowed(180));
    connect(btnTurnover, &QPushButton::clicked, this, [] { FormRegistry::openModal(QStringLiteral("TGOZHESAB"), {}); });
    // Shared by preview and print. An item is built either as a code list or as a chart report,
    // and nothing is shown or printed if its builder returns false.
    const auto printList = [this](bool preview) {
        const int item = printChoice->currentIndex();
        report::Report r;
        if (Ttar::codeListBuilt(item)) {
            report::ListReport list;
            if (!controller.codeList(item, list))
                return;
            list.buildInto(r);
        } else if (!controller.chartReport(item, !preview, r)) {
            return;
        }
        // The whole chart prints without the print dialog; items 5 to 7 print what preview shows.
        if (preview)
            r.showPreview(this);
        else
            r.print(item != 4, QString(), this);
    };
    connect(btnPreview, &QPushButton::clicked, this, [printList] { printList(true); });
    connect(btnPrint, &QPushButton::clicked, this, [printList] { printList(false); });
    bindKey(Qt::Key_F6, [this] { if (btnPreview->isEnabled()) btnPreview->click(); });
    bindKey(Qt::Key_F7, [this] { if (btnPrint->isEnabled()) btnPrint->click(); });

    auto *row = new QHBoxLayout;
    for (int l = 0; l < Ttar::kLists; ++l) {
        ListView &v = lists[l];
        v.panel = new QFrame(this);
        v.panel->setObjectName(QString::fromLatin1(panels[l]));
        v.panel->setFrameShape(QFrame::StyledPanel);
        auto *box = new QVBoxLayout(v.panel);
        box->setContentsMargins(2, 2, 2, 2);
        v.grid = new QTableWidget(v.panel);
        v.grid->setObjectName(QString::fromLatin1(names[l]));
        v.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        v.grid->setSelectionMode(QAbstractItemView::SingleSelection);
        v.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v.grid->verticalHeader()->hide();
        v.footer = new QLabel(v.panel);
        v.footer->setAutoFillBackground(true);
        // The group panel ends here, with one column and no search or command buttons. Later code
        // tests v.search before using these widgets.
        if (l == Ttar::Groups) {
            v.grid->setColumnCount(1);
            v.grid->setHorizontalHeaderLabels({QStringLiteral("گروه حساب")});
            v.grid->horizontalHeader()->setStretchLastSection(true);
            box->addWidget(v.grid, 1);
            box->addWidget(v.footer);
            row->addWidget(v.panel, 0);
            v.panel->setFixedWidth(kGroupPanelWidth);
            continue;
        }
        v.grid->setToolTip(QString::fromUtf8(hints[l]));
        v.grid->setColumnCount(2);
        v.grid->setHorizontalHeaderLabels(l == Ttar::General ? QStringList{QStringLiteral("كد"), QStringLiteral("شــرح")}
                                                             : QStringList{QStringLiteral("كد"), QStringLiteral("شرح")});
        v.grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        v.grid->setColumnWidth(0, 70);
        auto *caption = new QLabel(QString::fromUtf8(captions[l]), v.panel);
        caption->setAlignment(Qt::AlignCenter);
        v.kind = new QComboBox(v.panel);
        v.kind->addItems({QStringLiteral("کد"), QStringLiteral("شرح")});
        // Set before the signals are connected, so choosing the initial kind does not trigger a
        // rebuild.
        v.kind->setCurrentIndex(Ttar::ByName);
        v.search = new QLineEdit(v.panel);
        auto *searchRow = new QHBoxLayout;
        searchRow->addWidget(v.kind);
        searchRow->addWidget(v.search, 1);
        v.btnNew = new QPushButton(QStringLiteral("جديد F3"), v.panel);
        v.btnEdit = new QPushButton(QStringLiteral("اصلاح F4"), v.panel);
        v.btnDelete = new QPushButton(QStringLiteral("حذف F5"), v.panel);
        auto *buttons = new QHBoxLayout;
        for (QPushButton *b : {v.btnNew, v.btnEdit, v.btnDelete}) {
            b->setAutoDefault(false);
            // The detail lists' commands come with their editors.
            if (!Ttar::hasCommands(Ttar::List(l))) {
                b->setEnabled(false);
                b->setToolTip(kNotYet);
            }
            buttons->addWidget(b);
        }
        box->addWidget(caption);
        box->addLayout(searchRow);
        box->addWidget(v.grid, 1);
        box->addLayout(buttons);
        box->addWidget(v.footer);
        // The lists share the width the window has; none asks for more than its contents need.
        row->addWidget(v.panel, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row, 1);

    for (int l = 0; l < Ttar::kLists; ++l) {
        const auto list = Ttar::List(l);
        ListView &v = lists[l];
        // The grid can report row -1 when it loses its current cell. Passing that on would be
        // clamped to the first row and change the selection.
        connect(v.grid, &QTableWidget::currentCellChanged, this, [this, list](int r) {
            if (r >= 0)
                controller.setCurrentRow(list, r);
        });
        connect(v.grid, &QTableWidget::cellDoubleClicked, this, [this] { controller.taeedClick(); });
        sortByTitles(*v.grid, TGridSort::Steps::DescendingAscendingNone,
                     [this, list](const QList<TSortKey> &keys) { controller.sortByKeys(list, keys); });
        // Records the level a selection will use. Losing the focus changes only the colours, so
        // the level is still known when a select button is clicked.
        focuswatch::onFocus(v.grid, [this, list] {
            controller.focused = list;
            colour(list, true);
        }, [this, list] { colour(list, false); });
        colour(list, false);
        if (!v.search)
            continue;
        connect(v.kind, &QComboBox::currentIndexChanged, this, [this, list](int k) {
            ListView &lv = lists[list];
            // Clearing the text would otherwise call setSearchText and rebuild the lists once
            // more; setSearchKind below already clears the controller's text.
            const QSignalBlocker block(lv.search);
            lv.search->clear();
            // While "کد" is chosen only the digits 0 to 9 are typed.
            lv.search->setValidator(k == Ttar::ByCode ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), lv.search)
                                                      : nullptr);
            controller.setSearchKind(list, k);
        });
        connect(v.search, &QLineEdit::textChanged, this, [this, list](const QString &t) { controller.setSearchText(list, t); });
        focuswatch::onFocus(v.search, [this, list] {
            controller.focused = list;
            paintBase(lists[list].search, kFocused);
        }, [this, list] { lists[list].search->setPalette(QPalette()); });
        bindEnter(v.kind, [this, list] { lists[list].search->setFocus(); });
        bindWidgetKey(v.kind, Qt::Key_F12, [this, list] { lists[list].search->setFocus(); });
        // No list follows the second level, so Enter in its search makes the selection at once,
        // and Down is bound to do nothing.
        if (list == Ttar::SecondLevel) {
            bindEnter(v.search, [this] { controller.taeedClick(); });
            bindWidgetKey(v.search, Qt::Key_Down, [] {});
        } else {
            bindEnter(v.search, [this, list] { lists[list].grid->setFocus(); });
            bindWidgetKey(v.search, Qt::Key_Down, [this, list] { lists[list].grid->setFocus(); });
        }
        bindWidgetKey(v.search, Qt::Key_Up, [this, list] { lists[list].kind->setFocus(); });
    }

    // Moving between lists: Enter, Left, Right, F11, F12.
    auto go = [this](Ttar::List to) { return [this, to] { lists[to].grid->setFocus(); }; };
    // Moves on to the next list if its panel is shown; otherwise the current list is the last
    // level and the key makes the selection.
    auto detailOr = [this](Ttar::List to) {
        return [this, to] {
            if (lists[to].panel->isVisible())
                lists[to].grid->setFocus();
            else
                controller.taeedClick();
        };
    };
    // Left leads to the deeper list and Right back towards the groups, matching a right-to-left
    // layout. F11 and F12 go to the search kind and text of the given list.
    auto bindMoves = [this](Ttar::List l, std::function<void()> enter, std::function<void()> left, std::function<void()> right,
                            Ttar::List searchOf) {
        bindEnter(lists[l].grid, std::move(enter));
        bindWidgetKey(lists[l].grid, Qt::Key_Left, std::move(left));
        bindWidgetKey(lists[l].grid, Qt::Key_Right, std::move(right));
        bindWidgetKey(lists[l].grid, Qt::Key_F11, [this, searchOf] { lists[searchOf].kind->setFocus(); });
        bindWidgetKey(lists[l].grid, Qt::Key_F12, [this, searchOf] { lists[searchOf].search->setFocus(); });
    };
    // Groups have no search of their own, so F11 and F12 go to the general list's search. Right
    // jumps from here to the subsidiary list.
    bindMoves(Ttar::Groups, go(Ttar::General), go(Ttar::General), go(Ttar::Subsidiary), Ttar::General);
    bindMoves(Ttar::General, go(Ttar::Subsidiary), go(Ttar::Subsidiary), go(Ttar::Groups), Ttar::General);
    // With the detail panel hidden, Enter selects the subsidiary account, whereas Left does
    // nothing.
    bindMoves(Ttar::Subsidiary, detailOr(Ttar::Detail),
              [this] {
                  if (lists[Ttar::Detail].panel->isVisible())
                      lists[Ttar::Detail].grid->setFocus();
              },
              go(Ttar::General), Ttar::Subsidiary);
    bindMoves(Ttar::Detail, detailOr(Ttar::SecondLevel), detailOr(Ttar::SecondLevel), go(Ttar::Subsidiary), Ttar::Detail);
    bindMoves(Ttar::SecondLevel, [this] { controller.taeedClick(); }, [] {}, go(Ttar::Detail), Ttar::SecondLevel);
    bindEnter(printChoice, go(Ttar::Groups));
    for (Ttar::List l : {Ttar::General, Ttar::Subsidiary, Ttar::Detail, Ttar::SecondLevel})
        bindCommands(l);
    connect(&controller, &Ttar::generalEditorOpened, this,
            [this](TFrm_SabtHesabhayKol *editor, bool modal) { showEditor(new TFrm_SabtHesabhayKolForm(*editor, this), modal); });
    connect(&controller, &Ttar::subsidiaryEditorOpened, this,
            [this](TFrm_SabtMoein *editor, bool modal) { showEditor(new TFrm_SabtMoeinForm(*editor, this), modal); });

    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(taeed, &QPushButton::clicked, &controller, &Ttar::taeedClick);
    connect(BitBtn12, &QPushButton::clicked, &controller, &Ttar::taeedClick);
    connect(&controller, &Ttar::rowsChanged, this, &TtarForm::showAll);
    connect(&controller, &Ttar::focusList, this, [this](int l) { lists[l].grid->setFocus(); });
    // The controller's -1 for a delivered voucher line becomes 0 here, the rejected result of a
    // dialog; 1 passes through as accepted.
    connect(&controller, &Ttar::finished, this, [this](int result) { done(result < 0 ? 0 : result); });
    // The form works through a reference to the controller, so it must not stay in use after the
    // controller is gone. closeWindow in mode 2 relies on this to remove the form too.
    connect(&controller, &QObject::destroyed, this, &QObject::deleteLater);
    showAll();
}

void TtarForm::FormShow()
{
    if (Fmain)
        resize(Fmain->size());
    // Comes before the buttons and panels are set up, because it loads the rows and may turn
    // taeedVisible on.
    controller.FormShow();
    taeed->setVisible(controller.taeedVisible);
    BitBtn12->setVisible(false);
    taeed->setEnabled(controller.taeedEnabled);
    for (Ttar::List l : {Ttar::Detail, Ttar::SecondLevel})
        lists[l].panel->setVisible(controller.detailsShown);
    showAll();
    // The focus handler then makes the general list the selection level for a start.
    lists[Ttar::General].grid->setFocus();
}

void TtarForm::showAll()
{
    for (int l = 0; l < Ttar::kLists; ++l)
        showRows(Ttar::List(l));
}

// Repaints one list from the controller's rows and puts the grid on the controller's current row,
// which a code search may have moved.
void TtarForm::showRows(Ttar::List list)
{
    static const char *const number[Ttar::kLists] = {"", "cod", "como", "cota", "cotaf2"};
    static const char *const name[Ttar::kLists] = {"nam_ghesab", "name", "sharh", "sharh", "sharh"};
    ListView &v = lists[list];
    // Without the block, setCurrentCell would report back to the controller as if the user had
    // chosen a row, and could start another rebuild in the middle of the repaint.
    const QSignalBlocker block(v.grid);
    const auto &rows = controller.rows(list);
    v.grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        if (list == Ttar::Groups) {
            v.grid->setItem(i, 0, new QTableWidgetItem(rows[i].value(QString::fromLatin1(name[list])).toString()));
            continue;
        }
        v.grid->setItem(i, 0, new QTableWidgetItem(rows[i].value(QString::fromLatin1(number[list])).toString().trimmed()));
        v.grid->setItem(i, 1, new QTableWidgetItem(rows[i].value(QString::fromLatin1(name[list])).toString()));
    }
    if (controller.currentRow(list) >= 0)
        v.grid->setCurrentCell(controller.currentRow(list), 0);
    // Counts the rows left after the search, not those the parent account has in total.
    v.footer->setText(QString::number(rows.size()));
}

void TtarForm::colour(Ttar::List list, bool focusedNow)
{
    // Taken from the form's own palette, since paintBase has already overwritten the grid's and
    // footer's palettes.
    const QColor window = palette().color(QPalette::Window);
    paintBase(lists[list].grid, focusedNow ? kFocused : window);
    paintBase(lists[list].footer, focusedNow ? window : kFooterIdle);
}

// Ties the three commands of a list to its buttons and keys by position: new with F3, change with
// F4, remove with F5. The command, button and key arrays must keep the same order.
void TtarForm::bindCommands(Ttar::List list)
{
    using Command = void (Ttar::*)();
    const Command general[] = {&Ttar::SpeedButton1Click, &Ttar::SpeedButton2Click, &Ttar::SpeedButton3Click};
    const Command subsidiary[] = {&Ttar::SpeedButton4Click, &Ttar::SpeedButton5Click, &Ttar::SpeedButton6Click};
    const Command detail[] = {&Ttar::SpeedButton7Click, &Ttar::SpeedButton8Click, &Ttar::SpeedButton9Click};
    const Command second[] = {&Ttar::SpeedButton10Click, &Ttar::SpeedButton11Click, &Ttar::SpeedButton12Click};
    const Command *commands = list == Ttar::General ? general : list == Ttar::Subsidiary ? subsidiary
                              : list == Ttar::Detail ? detail : second;
    ListView &v = lists[list];
    QPushButton *buttons[] = {v.btnNew, v.btnEdit, v.btnDelete};
    const int keys[] = {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5};
    for (int i = 0; i < 3; ++i) {
        // Copied per pass, because the handlers capture these by value and run long after the
        // local arrays are gone.
        const Command command = commands[i];
        QPushButton *button = buttons[i];
        connect(button, &QPushButton::clicked, this, [this, command] { (controller.*command)(); });
        // F3, F4 and F5 in the list and its search edit, while the button is enabled.
        for (QWidget *w : {static_cast<QWidget *>(v.grid), static_cast<QWidget *>(v.search)})
            bindWidgetKey(w, keys[i], [this, command, button] {
                if (button->isEnabled())
                    (controller.*command)();
            });
    }
}

void TtarForm::showEditor(TFirstForm *editor, bool modal)
{
    // A child of this window: on top of it and, when modal, holding it until it closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (modal)
        runModal(*editor);
    else
        editor->show();
}

// Exit, Esc and the controller's finished signal all end here. closeWindow may schedule the
// controller's deletion, but that waits for the event loop, so the base class can still complete
// the closing.
void TtarForm::done(int result)
{
    controller.closeWindow();
    TFirstForm::done(result);
}
