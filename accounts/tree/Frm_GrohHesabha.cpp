/*
 * Runs the account tree window: one tree of groups, general and subsidiary accounts, and one of
 * detail groups, detail and second-level accounts. A load reads one statement per level and either
 * rebuilds a tree or, in the `_array` methods, gives the standing nodes fresh keys. Buttons, keys
 * and menus lead to `run`, which lets a command through only if `Menupop01` enabled it for the
 * current selection. The command then opens an editor or removes a row and updates the tree. Node
 * numbers do not survive a rebuild, so the selection is dropped with it. The form mirrors the
 * controller's state.
 */
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/DetailRoutines.h"
#include "accounts/tree/Frm_Rtion_Gtaf_Moe.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Tell.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <vector>

// The window shown last: `FormShow` sets it and the destructor clears it.
QPointer<TFrm_GrohHesabha> Frm_GrohHesabha;

namespace {

using TreeNodeId = AccountTreeModel::Node;

// One row of a level: its parent's key, its own key and its node text.
struct TreeLevelRow {
    // 0 for the rows of the first level; a NULL parent reads as 0 too.
    int parent = 0;
    int key = 0;
    int number = 0;
    bool numbered = false;
    QString name;   // the whole text when not numbered
    QString text() const { return numbered ? QString::number(number) + QLatin1Char('_') + name : name; }
};
using TreeLevel = std::vector<TreeLevelRow>;

// The rows of one statement whose columns are the parent's key, the key, then the number and
// the name (the text "number_name"), or the name alone; by parent, then key. They are sorted
// here: the server would sort the names with them, on disk for a large chart.
TreeLevel readTreeLevel(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    TreeLevel rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!SqlRun::exec(q, sql, binds))
        return rows;
    // The shape of the result decides: four columns mean a number and a name, three mean a name
    // alone. A new statement has to keep this column order.
    const bool numbered = q.record().count() > 3;
    // `size()` is -1 when the driver cannot tell the number of rows; cast to size_t, that would
    // ask for an enormous buffer.
    if (q.size() > 0)
        rows.reserve(size_t(q.size()));
    while (q.next()) {
        TreeLevelRow r{.parent = q.value(0).toInt(), .key = q.value(1).toInt(), .number = 0, .numbered = numbered, .name = {}};
        if (numbered) {
            r.number = q.value(2).toInt();
            r.name = q.value(3).toString();
        } else {
            r.name = q.value(2).toString();
        }
        rows.push_back(std::move(r));
    }
    // Both tree functions below rely on this order. They take the rows of one parent as an
    // unbroken run, ended by the next change of parent.
    std::stable_sort(rows.begin(), rows.end(), [](const TreeLevelRow &a, const TreeLevelRow &b) {
        return a.parent != b.parent ? a.parent < b.parent : a.key < b.key;
    });
    return rows;
}

// Builds the nodes of three levels; a row whose parent was not loaded has no node. A parent key
// may stand for several nodes (a detail group linked twice): each gets the children. The nodes of
// a key are its first one and a chain through `sameKey`.
void buildTree(AccountTreeModel &tree, const TreeLevel (&levels)[3], QStringList *rootTexts)
{
    // This counts rows, so it can fall short of the nodes made when a parent key stands for
    // several nodes and its children are added under each.
    tree.beginLoad(levels[0].size() + levels[1].size() + levels[2].size());
    // `parents` maps a key of the level above to its first node. `made` collects the same for the
    // level in hand and becomes `parents` for the next one, so a node exists before its children
    // are added.
    QHash<int, TreeNodeId> parents;
    // Entry 0 stands for no node, and a 0 ends each chain.
    std::vector<TreeNodeId> sameKey(1, 0);   // by node: the next node of the same key
    for (int l = 0; l < 3; ++l) {
        QHash<int, TreeNodeId> made;
        made.reserve(qsizetype(levels[l].size()));
        const auto add = [&](TreeNodeId parent, const TreeLevelRow &r) {
            const TreeNodeId n = r.numbered ? tree.append(parent, r.number, r.name, r.key) : tree.append(parent, r.name, r.key);
            if (size_t(n) >= sameKey.size())
                sameKey.resize(size_t(n) + 1, 0);
            auto slot = made.find(r.key);
            if (slot == made.end()) {
                made.insert(r.key, n);
            } else {
                // The new node goes in right behind the first one, so `made` need not change and
                // no chain is walked. With nodes 1, 2 and 3 of one key, adding 2 gives 1, 2;
                // adding 3 hands it the old follower of 1 and gives 1, 3, 2.
                sameKey[size_t(n)] = sameKey[size_t(*slot)];
                sameKey[size_t(*slot)] = n;
            }
        };
        const TreeLevel &rows = levels[l];
        for (size_t i = 0; i < rows.size(); ++i) {
            const TreeLevelRow &r = rows[i];
            if (l == 0) {
                // Rows of the first level hang under the invisible root whatever their parent
                // column holds. Their texts are collected in the order of the nodes.
                add(0, r);
                if (rootTexts)
                    rootTexts->append(r.text());
                continue;
            }
            // 0 when the parent's key has no node; the loops below then do nothing and the row is
            // left out.
            const TreeNodeId first = parents.value(r.parent, 0);
            // The rows come by parent: its children are made room for at its first row.
            if (first && (i == 0 || rows[i - 1].parent != r.parent)) {
                // Counts the run once for the whole family. With parents 4, 4, 4, 9 it reserves
                // three places at i = 0 for parent 4 and one at i = 3 for parent 9.
                size_t run = i;
                while (run < rows.size() && rows[run].parent == r.parent)
                    ++run;
                for (TreeNodeId parent = first; parent; parent = sameKey[size_t(parent)])
                    tree.reserveChildren(parent, run - i);
            }
            // A detail account in a group linked twice becomes two nodes with one key. `add`
            // chains them in turn, so the level below reaches both.
            for (TreeNodeId parent = first; parent; parent = sameKey[size_t(parent)])
                add(parent, r);
        }
        parents = std::move(made);
    }
    tree.endLoad();
}

// Gives the standing nodes the keys of the rows read again. A node takes the key of the row in
// its place under its parent when that row has its text, else of a row of its text under the same
// parent (a number is unique there); a node no row matches keeps its key. Nodes added in place
// thus get theirs whatever their rows' order.
void rekeyTree(AccountTreeModel &tree, const TreeLevel (&levels)[3])
{
    // Goes from the top down, because the rows of a family are looked up by the parent's key and
    // that key has to be fresh by then.
    std::vector<TreeNodeId> current = tree.children(0);
    for (int l = 0; l < 3 && !current.empty(); ++l) {
        const TreeLevel &rows = levels[l];
        // The rows come by parent: each parent's run of rows.
        QHash<int, std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < rows.size();) {
            size_t j = i;
            // The first level is a single run filed under 0, which is the key used below for the
            // invisible root.
            const int parent = l == 0 ? 0 : rows[i].parent;
            while (j < rows.size() && (l == 0 || rows[j].parent == parent))
                ++j;
            runs.insert(parent, {i, j});
            i = j;
        }
        std::vector<TreeNodeId> next;
        next.reserve(rows.size());
        // `current` lists nodes, but the work is done per parent: the first sibling met handles
        // the whole family and the others are skipped. Otherwise the children would be queued in
        // `next` once per sibling.
        QHash<TreeNodeId, bool> done;
        for (TreeNodeId n : current) {
            const TreeNodeId parent = tree.parentOf(n);
            if (done.contains(parent))
                continue;
            done.insert(parent, true);
            // A parent without rows gets the empty run {0, 0}, and its children keep their keys.
            const auto run = runs.value(parent == 0 ? 0 : tree.key(parent), {0, 0});
            const std::vector<TreeNodeId> &siblings = tree.children(parent);
            // Marks the rows already given out, so two siblings with the same text end up with two
            // different keys.
            std::vector<bool> taken(run.second - run.first, false);
            for (size_t place = 0; place < siblings.size(); ++place) {
                const TreeNodeId c = siblings[place];
                // Numbers and names compared apart; a text set in place against the row's whole text.
                const bool numbered = tree.numbered(c);
                const QString text = numbered ? QString() : tree.text(c);
                const auto same = [&](const TreeLevelRow &r) {
                    return numbered ? r.numbered && r.number == tree.number(c) && r.name == tree.name(c) : r.text() == text;
                };
                size_t found = run.second;
                // The row in the same place is tried before a search. For siblings A, C, B and
                // rows A (key 1), B (key 2), C (key 5), A takes 1 in place; C does not fit the
                // second row and finds 5; B meets the taken third row and finds 2. The range test
                // has to come before `taken[place]`, as a family may have more nodes than rows.
                if (run.first + place < run.second && !taken[place] && same(rows[run.first + place]))
                    found = run.first + place;
                for (size_t i = run.first; found == run.second && i < run.second; ++i)
                    if (!taken[i - run.first] && same(rows[i]))
                        found = i;
                if (found != run.second) {
                    taken[found - run.first] = true;
                    tree.setKey(c, rows[found].key);
                }
                // Children are queued even when their parent matched no row; they are then looked
                // up by the key it kept.
                for (TreeNodeId g : tree.children(c))
                    next.push_back(g);
            }
        }
        current = std::move(next);
    }
}

// Indexed by the number of a `Command`, so the order has to follow that enumeration. The assert
// below checks the count, not the order.
const char *const kTreeCommandCaptions[] = {
    "ايجاد گروه حسابهاي جديد", "ويرايش گروه حسابهاي کل", "حذف گروه حسابهاي کل", "اضافه كردن حسابهاي كل   ",
    "ويرايش حساب كل", "حذف حساب كل", "اضافه کردن کدهاي معين", "حذف كدهاي معين", "ويرايش كدهاي معين",
    "ارتباط بين جداول گروه تفصيلي و حسابهاي معين",
    "ثبت گروه تفصيلي جديد", "ويرايش گروه تفصيلي ", "حذف گروه تفصيلي", "اضافه كردن حساب تفصيلي", "ويرايش حساب تفصيلي",
    "حذف حساب تفصيلي", "اضافه كردن حساب تفصيلي دوم", "ويرايش حساب تفصيلي دوم", "حذف حساب تفصيلي دوم"};
static_assert(std::size(kTreeCommandCaptions) == TFrm_GrohHesabha::CommandCount);

const QString kTreeSelectGroup = QStringLiteral(" لطفا گروه را انتخاب كنيد  ");
const QString kTreeRemoved = QStringLiteral("حذف با موفيت انجام شد");

QString treeRemovalQuestion(const QString &nodeText)
{
    return QStringLiteral("آيا رديف انتخاب شده حذف شود؟") + QLatin1Char('\n') + nodeText;
}

}

TFrm_GrohHesabha::TFrm_GrohHesabha(QObject *parent) : TDocumentController(parent) {}

// Clears the pointer only if it still means this window, as one shown later may have taken it
// over. A QPointer empties itself only in the QObject base destructor, when this class's own part
// is already gone, so it is done here.
TFrm_GrohHesabha::~TFrm_GrohHesabha()
{
    if (Frm_GrohHesabha == this)
        Frm_GrohHesabha = nullptr;
}

// With `keysOnly` the nodes, the selection and the combo list stay and the nodes only take fresh
// keys, which suits a tree just edited in place. Otherwise the tree is built anew and its nodes
// are renumbered.
void TFrm_GrohHesabha::loadAccounts(bool keysOnly)
{
    const QSqlDatabase db = connection();
    const TreeLevel levels[3] = {
        readTreeLevel(db, QStringLiteral("SELECT 0, id_ghesab, code_ghesab, nam_ghesab FROM g_hesab")),
        readTreeLevel(db, QStringLiteral("SELECT gko, code, cod, name FROM ko")),
        readTreeLevel(db, QStringLiteral("SELECT coko, code, como, sharh FROM moe")),
    };
    if (keysOnly) {
        rekeyTree(TreeView1, levels);
        return;
    }
    // The old node number would mean some other node in the new tree, so it is dropped first. The
    // list is emptied because `buildTree` appends to it.
    selectedHesab = 0;
    ComboBoxHesabha.clear();
    buildTree(TreeView1, levels, &ComboBoxHesabha);
}

// `linked` narrows the tree to the detail groups linked to the selected subsidiary account. When
// none is selected `moe` is 0, no statement runs and the three levels stay empty, so a rebuild
// leaves an empty tree.
void TFrm_GrohHesabha::loadDetails(bool keysOnly, bool linked)
{
    const QSqlDatabase db = connection();
    const int moe = linked ? selectedKey(TreeView1, selectedHesab, 2) : 0;
    TreeLevel levels[3];
    if (!linked) {
        // Detail groups are shown by name alone, hence three columns here and four on the two
        // levels below.
        levels[0] = readTreeLevel(db, QStringLiteral("SELECT 0, id_gtaf, nam_gtaf FROM g_taf"));
        levels[1] = readTreeLevel(db, QStringLiteral("SELECT codgtaf, code, cota, sharh FROM taf"));
        levels[2] = readTreeLevel(db, QStringLiteral("SELECT codtaf, codetaf2, cotaf2, sharh FROM taf2"));
    } else if (moe) {
        // One root per link row.
        levels[0] = readTreeLevel(db,
                              QStringLiteral("SELECT 0, g.id_gtaf, g.nam_gtaf FROM rtion_gtaf_moe r JOIN g_taf g ON g.id_gtaf = r.id_gtaf "
                                             "WHERE r.id_moin = ? ORDER BY r.id_in"),
                              {moe});
        levels[1] = readTreeLevel(db,
                              QStringLiteral("SELECT t.codgtaf, t.code, t.cota, t.sharh FROM taf t WHERE t.codgtaf IN "
                                             "(SELECT r.id_gtaf FROM rtion_gtaf_moe r WHERE r.id_moin = ?)"),
                              {moe});
        levels[2] = readTreeLevel(db,
                              QStringLiteral("SELECT s.codtaf, s.codetaf2, s.cotaf2, s.sharh FROM taf2 s JOIN taf t ON t.code = s.codtaf "
                                             "WHERE t.codgtaf IN (SELECT r.id_gtaf FROM rtion_gtaf_moe r WHERE r.id_moin = ?)"),
                              {moe});
    }
    if (keysOnly) {
        rekeyTree(TreeViewGTaf, levels);
        return;
    }
    // Dropped for the same reason as in `loadAccounts`: its number belongs to the old nodes.
    selectedTaf = 0;
    buildTree(TreeViewGTaf, levels, nullptr);
}

// The loaders that rebuild end in `afterChange`, because they drop the selection and the commands
// have to be worked out again. The `_array` ones keep it and leave the refresh to their caller.
void TFrm_GrohHesabha::QueryToTreeView() { loadAccounts(false); afterChange(); }
void TFrm_GrohHesabha::QueryToTreeView_array() { loadAccounts(true); }
void TFrm_GrohHesabha::QueryToTreeView_GTaf() { loadDetails(false, false); afterChange(); }
void TFrm_GrohHesabha::QueryToTreeView_GTaf_array() { loadDetails(true, false); }
void TFrm_GrohHesabha::QueryToTreeView_MoinTo_GTaf() { loadDetails(false, true); afterChange(); }
void TFrm_GrohHesabha::QueryToTreeView_MoinTo_GTaf_Array() { loadDetails(true, true); }

// The keys have to be read with the statements of the mode the tree is shown in, so that its roots
// are compared with the same set of groups.
void TFrm_GrohHesabha::rebuildTafKeys()
{
    ShowTheG_TafFromMOin ? QueryToTreeView_MoinTo_GTaf_Array() : QueryToTreeView_GTaf_array();
}

// Gives 0 when there is no node or it lies on another level, so a caller tests one value before
// acting. With a general account selected (level 1), asking for level 0 gives 0.
int TFrm_GrohHesabha::selectedKey(const AccountTreeModel &tree, Node node, int level) const
{
    return node && tree.level(node) == level ? tree.key(node) : 0;
}

// The mode flag is reset to agree with the unlinked load that follows, since later reloads and key
// updates choose their statements by it.
void TFrm_GrohHesabha::FormShow()
{
    Frm_GrohHesabha = this;
    focused = QStringLiteral("TreeView1");
    ShowTheG_TafFromMOin = false;
    QueryToTreeView();
    QueryToTreeView_GTaf();
}

// The commands are worked out before the view refreshes, because the view reads their state while
// it does so.
void TFrm_GrohHesabha::afterChange()
{
    Menupop01();
    if (refreshView)
        refreshView();
}

// `selectedHesab` is set first because `loadDetails` reads it. In linked mode a new selection
// reloads the detail tree, and anything other than a subsidiary account empties it.
void TFrm_GrohHesabha::TreeView1Change(Node node)
{
    selectedHesab = TreeView1.level(node) >= 0 ? node : 0;
    if (ShowTheG_TafFromMOin)
        loadDetails(false, true);
    afterChange();
}

// The owner is read once per selection and kept. It has to be set before `afterChange`, as
// `Menupop01` looks at its group; the edit and remove commands look at its `va` later.
void TFrm_GrohHesabha::TreeViewGTafChange(Node node)
{
    selectedTaf = TreeViewGTaf.level(node) >= 0 ? node : 0;
    selectedOwner_ = ownerOf(selectedTaf);
    afterChange();
}

// Gives the key of the detail group, the row's own `va` and the group's `va`; with no node or no
// row found, an empty owner. NULLs read as 0, and the left joins keep the row even when its parent
// or group is absent.
TFrm_GrohHesabha::Owner TFrm_GrohHesabha::ownerOf(Node node) const
{
    const int level = node ? TreeViewGTaf.level(node) : -1;
    if (level < 0)
        return {};
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    const int key = TreeViewGTaf.key(node);
    bool found = false;
    if (level == 0)
        found = SqlRun::exec(q, QStringLiteral("SELECT id_gtaf, coalesce(va, 0), coalesce(va, 0) FROM g_taf WHERE id_gtaf = ?"), {key});
    else if (level == 1)
        found = SqlRun::exec(q, QStringLiteral("SELECT t.codgtaf, coalesce(t.va, 0), coalesce(g.va, 0) FROM taf t "
                                               "LEFT JOIN g_taf g ON g.id_gtaf = t.codgtaf WHERE t.code = ?"), {key});
    else
        found = SqlRun::exec(q, QStringLiteral("SELECT t.codgtaf, coalesce(s.va, 0), coalesce(g.va, 0) FROM taf2 s "
                                               "LEFT JOIN taf t ON t.code = s.codtaf LEFT JOIN g_taf g ON g.id_gtaf = t.codgtaf "
                                               "WHERE s.codetaf2 = ?"), {key});
    if (!found || !q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

QString TFrm_GrohHesabha::ShowTafOwnerMessage(int va)
{
    return TLookupServices::ownerKindMessage(va);
}

// Works out which commands the two selections allow. A level of -1 means nothing is selected and
// meets none of the level tests, so just the commands marked true remain.
void TFrm_GrohHesabha::Menupop01()
{
    const int hesab = selectedHesab ? TreeView1.level(selectedHesab) : -1;
    const int taf = selectedTaf ? TreeViewGTaf.level(selectedTaf) : -1;
    const int group = taf == 0 ? TreeViewGTaf.key(selectedTaf) : 0;
    // The goods form a second-level account of a goods group would open is not part of the tree.
    built_[NewSecondLevel] = !(taf == 1 && selectedOwner_.group == 2);
    // Read by the number of a `Command`, so the entries have to follow that order. Detail groups
    // with keys up to 20 can be neither edited nor removed: with key 20 both commands stay off,
    // with 21 both are on. `group` is 0 when another level is selected, which also leaves them
    // off.
    const bool levels[CommandCount] = {
        true, hesab == 0, hesab == 0, hesab == 0, hesab == 1, hesab == 1, hesab == 1, hesab == 2, hesab == 2, hesab == 2,
        true, taf == 0 && group > 20, taf == 0 && group > 20, taf == 0, taf == 1, taf == 1, taf == 1, taf == 2, taf == 2,
    };
    // A command switched off through `built_` is also the one `commandWaits` reports; the form
    // disables its button and gives it a hint.
    for (int c = 0; c < CommandCount; ++c)
        enabled_[c] = levels[c] && commandBuilt(Command(c)) && built_[c];
}

bool TFrm_GrohHesabha::commandEnabled(Command c) const
{
    return c >= 0 && c < CommandCount && enabled_[c];
}

bool TFrm_GrohHesabha::commandBuilt(Command c)
{
    return c >= 0 && c < CommandCount;
}

bool TFrm_GrohHesabha::commandWaits(Command c) const
{
    return c >= 0 && c < CommandCount && !built_[c];
}

QString TFrm_GrohHesabha::caption(Command c)
{
    return c >= 0 && c < CommandCount ? QString::fromUtf8(kTreeCommandCaptions[c]) : QString();
}

// Takes the first match in pre-order, ignoring spaces at both ends. It goes through
// `TreeView1Change`, so the linked groups and the commands follow; without a match the selection
// stays as it was.
bool TFrm_GrohHesabha::SelectNodeByText(const QString &text)
{
    const QString wanted = text.trimmed();
    for (Node n : TreeView1.preOrder())
        if (TreeView1.text(n).trimmed() == wanted) {
            TreeView1Change(n);
            return true;
        }
    return false;
}

// Reads the number in front of the underscore: 12_Cash gives 12. The underscore is looked for in
// the first seven characters, so up to six digits may stand before it; otherwise the result is -1.
int TFrm_GrohHesabha::GetTreeieewTextForCodHesabHa(const QString &text)
{
    const int bar = text.left(7).indexOf(QLatin1Char('_'));
    if (bar < 0)
        return -1;
    return text.left(bar).trimmed().toInt();
}

// The flag changes before the load, because the refresh at its end and later key updates already
// go by the new mode.
void TFrm_GrohHesabha::ShowTheAllG_TafClick()
{
    ShowTheG_TafFromMOin = false;
    QueryToTreeView_GTaf();
}

void TFrm_GrohHesabha::ShowTheG_TafFromMOinClick()
{
    ShowTheG_TafFromMOin = true;
    QueryToTreeView_MoinTo_GTaf();
}

void TFrm_GrohHesabha::tellAll(const ServiceOutcome &outcome) const
{
    for (const Notice &n : outcome.notices)
        tell(n.text, int(n.kind));
}

// The gate for menus, keys and the button bar: nothing runs in a read-only fiscal year or while
// the command is disabled for the selection. `enabled_` is as fresh as the last `Menupop01`, so
// whatever changes a selection has to end in `afterChange`.
void TFrm_GrohHesabha::run(Command c)
{
    if (session().FiscalYearReadOnly || !commandEnabled(c))
        return;
    switch (c) {
    case NewGroup: editGroup(true); break;
    case EditGroup: editGroup(false); break;
    case RemoveGroup: removeGroup(); break;
    case NewGeneral: editGeneral(true); break;
    case EditGeneral: editGeneral(false); break;
    case RemoveGeneral: removeGeneral(); break;
    case NewSubsidiary: editSubsidiary(true); break;
    case EditSubsidiary: editSubsidiary(false); break;
    case RemoveSubsidiary: removeSubsidiary(); break;
    case LinkDetailGroups: linkDetailGroups(); break;
    case NewDetailGroup: editDetailGroup(true); break;
    case EditDetailGroup: editDetailGroup(false); break;
    case RemoveDetailGroup: removeDetailGroup(); break;
    case NewDetail: editDetail(true); break;
    case EditDetail: editDetail(false); break;
    case RemoveDetail: removeDetail(); break;
    case NewSecondLevel: editSecondLevel(true); break;
    case EditSecondLevel: editSecondLevel(false); break;
    case RemoveSecondLevel: removeSecondLevel(); break;
    default: break;
    }
    // Commands may change the tree or drop the selection, so the enabled set and the view are
    // renewed after each one, a cancelled one included.
    afterChange();
}

// Runs the command only when the user was in its own tree and the selection allows it; otherwise
// it tells what to select. `first` is told when the focus was in neither tree, `second` when it
// was in one of them. The caller has to set `focused` beforehand.
void TFrm_GrohHesabha::buttonBarClick(int section, int item)
{
    struct Item {
        Command command;
        const char *first, *second;   // second: null when the same as the first
    };
    // One row per section of the bar, with its add, edit and remove buttons. `treeBarCommand`
    // holds the same layout for enabling the buttons, so the two tables have to be changed
    // together.
    static const Item items[6][3] = {
        {{NewGroup, nullptr, nullptr},
         {EditGroup, "لطفا برروي  شاخص مورد نظر را انتخاب کنيد", "لطفا گروه حساب مورد نظر را اتنخاب کنيد"},
         {RemoveGroup, "لطفا گروه حساب مورد نظر را انتخاب کنيد", nullptr}},
        {{NewGeneral, "لطفا گروه حساب کل را که ميخواهيد حساب کل در آن ايجاد کنيد را انتخاب کنيد", nullptr},
         {EditGeneral, "لطفا حساب کل مورد نظر را انتخاب کنيد", nullptr},
         {RemoveGeneral, "لطفا حساب کل مورد نظر را انتخاب کنيد", nullptr}},
        {{NewSubsidiary, "لطفا حساب کل مورد نظر را انتخاب کنيد", nullptr},
         {EditSubsidiary, "لطفا حساب معين مربوطه را انتخاب کنيد", nullptr},
         {RemoveSubsidiary, "لطفا حساب معين مربوطه را انتخاب کنيد", nullptr}},
        {{NewDetailGroup, nullptr, nullptr},
         {EditDetailGroup, "لطفا گروه تفصيلي مورد نظر را انتخاب کنيد", nullptr},
         {RemoveDetailGroup, "لطفا گروه تفصيلي مورد نظر را انتخاب کنيد", nullptr}},
        {{NewDetail, "لطفا گروه تفصيلي مورد نظر را انتخاب کنيد", nullptr},
         {EditDetail, "لطفا  تفصيلي مورد نظر را انتخاب کنيد", nullptr},
         {RemoveDetail, "لطفا  تفصيلي مورد نظر را انتخاب کنيد", nullptr}},
        {{NewSecondLevel, "لطفا  تفصيلي مورد نظر را انتخاب کنيد", nullptr},
         {EditSecondLevel, "لطفا تفصيلي دوم را انتخاب کنيد ", nullptr},
         {RemoveSecondLevel, "لطفا تفصيلي دوم را انتخاب کنيد ", nullptr}},
    };
    if (section < 0 || section > 5 || item < 0 || item > 2)
        return;
    const Item &i = items[section][item];
    const QString own = onDetailTree(i.command) ? QStringLiteral("TreeViewGTaf") : QStringLiteral("TreeView1");
    if (!i.first) {
        // The two group additions move to their tree first.
        focused = own;
        run(i.command);
        return;
    }
    const QString first = QString::fromUtf8(i.first);
    const QString second = i.second ? QString::fromUtf8(i.second) : first;
    const QString other = own == QLatin1String("TreeView1") ? QStringLiteral("TreeViewGTaf") : QStringLiteral("TreeView1");
    // Pressing the new general account button (section 1, item 0) from the detail tree makes `own`
    // TreeView1 and `focused` equal to `other`, so `second` is told; having no text of its own, it
    // repeats `first`.
    if (focused == own && commandEnabled(i.command))
        run(i.command);
    else if (focused == own || focused == other)
        tell(second, mtError);
    else
        tell(first, mtError);
}

void TFrm_GrohHesabha::detailTreeDelete()
{
    // The three commands need different levels of the selected node, so at most one is enabled.
    // Returning after it keeps one key press to one removal, since `run` works out the enabled set
    // again.
    for (Command c : {RemoveDetailGroup, RemoveDetail, RemoveSecondLevel})
        if (commandEnabled(c)) {
            run(c);
            return;
        }
}

// Groups: the editor of a new one or of the selected one; its saved row joins the tree in place.
void TFrm_GrohHesabha::editGroup(bool isNew)
{
    // A new group needs no selection, and 0 stands for its missing key.
    const int key = isNew ? 0 : selectedKey(TreeView1, selectedHesab, 0);
    if (!isNew && !key) {
        tell(kTreeSelectGroup, mtError);
        return;
    }
    TFrm_AddGrohHesabha editor;
    editor.KodVa = 1;
    editor.StatusBar1 = isNew ? TChartEditor::New : TChartEditor::Edit;
    editor.Label_ID = key;
    // Set by the editor's signal. It stays 0 when nothing was saved, and the nodes and the combo
    // list are then left alone.
    int savedKey = 0;
    connect(&editor, &TFrm_AddGrohHesabha::saved, this, [&savedKey](int k) { savedKey = k; });
    openSub(QStringLiteral("TFrm_AddGrohHesabha"), editor);
    if (savedKey) {
        // The number is parsed and the name trimmed to give the node its usual form: 007 and a
        // padded Cash become 7_Cash.
        const QString text = QString::number(editor.Ecode_Ghesab.trimmed().toInt()) + QLatin1Char('_') + editor.ENam_Ghesab.trimmed();
        if (isNew) {
            TreeView1.addChild(0, text, savedKey);
            ComboBoxHesabha.append(text);
        } else {
            // The combo entry is found by the node's old text, so this has to come before
            // `setText`.
            const int place = int(ComboBoxHesabha.indexOf(TreeView1.text(selectedHesab)));
            if (place >= 0)
                ComboBoxHesabha[place] = text;
            TreeView1.setText(selectedHesab, text);
        }
    }
    QueryToTreeView_array();
}

void TFrm_GrohHesabha::removeGroup()
{
    const int key = selectedKey(TreeView1, selectedHesab, 0);
    if (!key) {
        tell(kTreeSelectGroup, mtError);
        return;
    }
    const QString nodeText = TreeView1.text(selectedHesab);
    if (ask(treeRemovalQuestion(nodeText), mtWarning, 2, 1) != 1)
        return;
    // The accounts of the group are counted twice: here, to refuse without taking any lock, and
    // again inside the transaction, where the count decides.
    QSqlDatabase db = connection();
    const auto accountsOf = [&db](int group) {
        QSqlQuery q(db);
        int n = 0;
        if (SqlRun::exec(q, QStringLiteral("SELECT code FROM get_countfromghesab_id(?)"), {group}))
            while (q.next())
                ++n;
        return n;
    };
    const auto refuseCount = [this](int n) {
        tell(QStringLiteral("گروه حساب انتخاب شده داراي ") + QLatin1Char('\n') + QString::number(n) +
                 QStringLiteral("   حساب كل ميباشد و امكان حذف آن نميباشد "),
             mtError);
    };
    if (const int n = accountsOf(key)) {
        refuseCount(n);
        return;
    }
    const QString failed = QStringLiteral("گروه مورد نظر حذف نشد ");
    {
        // General accounts written meanwhile are waited for and counted again.
        Transaction t(db);
        // In PostgreSQL a SHARE lock on a table conflicts with the locks of its writers, so no
        // general account can join the group between the second count and the commit. The group's
        // own row is locked as well; if it is no longer there, the removal is reported as failed.
        QSqlQuery q(db);
        if (!t.began() || !SqlRun::exec(q, QStringLiteral("LOCK TABLE ko IN SHARE MODE")) ||
            !SqlRun::exec(q, QStringLiteral("SELECT code_ghesab FROM g_hesab WHERE id_ghesab = ? FOR UPDATE"), {key}) ||
            !q.next()) {
            tell(failed, mtError);
            return;
        }
        // Taken from the row before it is deleted, because the audit row records this number.
        const int number = q.value(0).toInt();
        if (const int n = accountsOf(key)) {
            t.rollback();
            refuseCount(n);
            return;
        }
        // Tested first, because calling an empty std::function throws.
        if (const std::function<void()> seam = chart::beforeWrite)
            seam();
        // Each step runs only if the one before it worked, so a commit means that both the delete
        // and the audit row were written.
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM g_hesab WHERE id_ghesab = ?"), {key}) ||
            !TdataAudit::DaysEventOn(db, chart::kGroupEvents.removed, number) || !t.commit()) {
            tell(failed, mtError);
            return;
        }
    }
    // The combo list and the tree change only after the commit, so a failed removal leaves them as
    // they were. The entry is found by the text read before the question was asked.
    const int place = int(ComboBoxHesabha.indexOf(nodeText));
    if (place >= 0)
        ComboBoxHesabha.removeAt(place);
    TreeView1.remove(selectedHesab);
    selectedHesab = 0;
    QueryToTreeView_array();
    tell(QStringLiteral(" گروه مورد نظر با موفقيت حذف شد "), mtInformation);
}

// General accounts: the editor, then the tree read again and the saved account selected.
void TFrm_GrohHesabha::editGeneral(bool isNew)
{
    // For a new account the selected node is the group itself, for an edit it is the parent of the
    // selected node. A node of the wrong level gives 0 and the method leaves without opening the
    // editor.
    const Node groupNode = isNew ? selectedHesab : TreeView1.parentOf(selectedHesab);
    const int group = selectedKey(TreeView1, groupNode, 0);
    const int key = isNew ? 0 : selectedKey(TreeView1, selectedHesab, 1);
    if (!group || (!isNew && !key))
        return;
    TFrm_SabtHesabhayKol editor;
    editor.KodVa = 1;
    editor.StatusBar1 = isNew ? TChartEditor::New : TChartEditor::Edit;
    editor.reopenGroups();
    editor.GKol_lcb = group;
    editor.ComboBoxHesabhaSabt = TreeView1.text(groupNode);
    QSqlDatabase db = connection();
    editor.Panel9Visible = TFrm_SabtHesabhayKol::statusChoiceFor(
        SqlRun::scalar(db, QStringLiteral("SELECT type FROM g_hesab WHERE id_ghesab = ?"), {group}));
    if (!isNew) {
        // The key the node holds, so accounts of seven or eight digits are found too.
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT cod, code, name, noa, mah FROM get_sharhfromko(?)"), {key}) || !q.next())
            return;
        editor.Edit1 = QString::number(q.value(0).toInt());
        editor.KodEdit = q.value(0).toInt();
        editor.CodeFromKo = q.value(1).toInt();
        editor.Edit2 = q.value(2).toString();
        // Compared as trimmed text; anything other than 1, NULL included, becomes 0.
        editor.Noa = q.value(3).toString().trimmed() == QLatin1String("1") ? 1 : 0;
        editor.Mah = q.value(4).toInt();
    }
    openSub(QStringLiteral("TFrm_SabtHesabhayKol"), editor);
    // The tree is rebuilt whether or not the editor saved, which drops the selection. The account
    // is therefore looked up again by its text, with the number parsed so that 0101 is searched as
    // 101.
    QueryToTreeView();
    SelectNodeByText(QString::number(editor.Edit1.trimmed().toInt()) + QLatin1Char('_') + editor.Edit2.trimmed());
}

// A removed general or subsidiary account leaves the tree, which re-reads its keys in place.
void TFrm_GrohHesabha::removedFromTree()
{
    // To be called once the removal in the database has succeeded, while `selectedHesab` still
    // names the removed account. The selection is cleared right after, so its number is not used
    // again.
    TreeView1.remove(selectedHesab);
    selectedHesab = 0;
    QueryToTreeView_array();
    tell(kTreeRemoved, mtInformation);
}

// The question comes first, then a count that gives the user the number of subsidiary accounts in
// the way. The binding tests are those made by `chart::removeGeneral`, whose notices are shown as
// they come.
void TFrm_GrohHesabha::removeGeneral()
{
    const int key = selectedKey(TreeView1, selectedHesab, 1);
    if (!key)
        return;
    if (ask(treeRemovalQuestion(TreeView1.text(selectedHesab)), mtWarning, 2, 1) != 1)
        return;
    QSqlDatabase db = connection();
    const int subsidiaries = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM get_sharhfrommeinko(?)"), {key}).toInt();
    if (subsidiaries) {
        tell(QStringLiteral("حساب كل ذكر شده داراي ") + QLatin1Char('\n') + QString::number(subsidiaries) +
                 QStringLiteral(" حساب معين ميباشد و امكان حذف آن نميباشد "),
             mtError);
        return;
    }
    // Every guard of the chart (the first eleven accounts, turnover) on the locked row.
    const ServiceOutcome removed = chart::removeGeneral(db, key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    removedFromTree();
}

// Subsidiary accounts: the editor; only a save reads the tree again.
void TFrm_GrohHesabha::editSubsidiary(bool isNew)
{
    // A new subsidiary account needs its general account selected (level 1), an edit needs the
    // account itself (level 2).
    const int key = selectedKey(TreeView1, selectedHesab, isNew ? 1 : 2);
    if (!key)
        return;
    TFrm_SabtMoein editor;
    editor.Kodva = 1;
    editor.StatusBar1 = isNew ? TChartEditor::New : TChartEditor::Edit;
    editor.reopenGenerals();
    if (isNew) {
        editor.Kol_lcb = key;
    } else {
        QSqlQuery q(connection());
        if (!SqlRun::exec(q, QStringLiteral("SELECT codeko, codemoe, comomoe FROM get_codemoefrommeincodeinko(?)"), {key}) ||
            !q.next())
            return;
        editor.Kol_lcb = q.value(0).toInt();
        editor.Label_moeCode = q.value(1).toInt();
        editor.CodeFromMoen = q.value(2).toInt();
    }
    openSub(QStringLiteral("TFrm_SabtMoein"), editor);
    // Anything but 1 means no save, so the tree keeps its nodes and selection. After a save the
    // rebuild drops the selection, and the account is looked up by its text.
    if (subResult() != 1)
        return;
    QueryToTreeView();
    SelectNodeByText(editor.Edit4.trimmed() + QLatin1Char('_') + editor.Edit5.trimmed());
}

void TFrm_GrohHesabha::removeSubsidiary()
{
    const int key = selectedKey(TreeView1, selectedHesab, 2);
    if (!key)
        return;
    QSqlDatabase db = connection();
    // Tested ahead of the question, so the user is not asked to confirm a removal that turnover
    // rules out.
    if (chart::hasTurnover(db, chart::Level::Subsidiary, key)) {
        tell(QStringLiteral("کد معین داراي گردش حساب مي باشند و امکان حذف وجود ندارد"), mtError);
        return;
    }
    if (ask(treeRemovalQuestion(TreeView1.text(selectedHesab)), mtWarning, 2, 1) != 1)
        return;
    // The account and its links to detail groups go together, under every guard of the chart.
    const ServiceOutcome removed = chart::removeSubsidiary(db, key);
    if (!removed) {
        tellAll(removed);
        return;
    }
    removedFromTree();
}

// The links of the selected subsidiary account; the links editor reloads the linked groups.
void TFrm_GrohHesabha::linkDetailGroups()
{
    const int key = selectedKey(TreeView1, selectedHesab, 2);
    if (!key)
        return;
    TFrm_Rtion_Gtaf_Moe editor;
    editor.CodeFromMoin = key;
    openSub(QStringLiteral("TFrm_Rtion_Gtaf_Moe"), editor);
}

// Brings the result of a closed editor into the tree without a rebuild, so the other nodes and the
// selection stay. `kodEdit` 1 adds a node under the selected one, or under the invisible root when
// `asRoot` is set; 2 relabels the selected node; 0, an editor that saved nothing, changes no node.
// The keys are read again in each case.
void TFrm_GrohHesabha::applyReturn(AccountTreeModel &tree, Node selected, int kodEdit, const QString &strEdit, int key,
                                   bool asRoot)
{
    if (kodEdit == 1)
        tree.addChild(asRoot ? 0 : selected, strEdit, key);
    else if (kodEdit == 2 && selected)
        tree.setText(selected, strEdit);
    // Compared by address, because both trees are of the same type.
    if (&tree == &TreeViewGTaf)
        rebuildTafKeys();
    else
        QueryToTreeView_array();
}

// Detail groups: the editor; a new group is a root after the last.
void TFrm_GrohHesabha::editDetailGroup(bool isNew)
{
    // 0 for a new group, which needs no selection; an edit needs a detail group selected.
    const int key = isNew ? 0 : selectedKey(TreeViewGTaf, selectedTaf, 0);
    if (!isNew && !key)
        return;
    // Refused before the editor opens: a group with a non-zero `va` is answered with the message
    // for that owner.
    if (!isNew && selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    TFrm_SabtGTaf editor;
    editor.StatusBar1 = isNew ? TDetailEditor::New : TDetailEditor::Edit;
    editor.Label_ID = key;
    // The node text can serve as the name here because detail groups carry no number in the tree.
    if (!isNew)
        editor.ENam_Gtaf = TreeViewGTaf.text(selectedTaf);
    openSub(QStringLiteral("TFrm_SabtGTaf"), editor);
    // The last argument puts a new group at the top level even when some other node is selected.
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.newKey, true);
}

void TFrm_GrohHesabha::removeDetailGroup()
{
    const int key = selectedKey(TreeViewGTaf, selectedTaf, 0);
    if (!key) {
        tell(kTreeSelectGroup, mtError);
        return;
    }
    if (selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    if (ask(treeRemovalQuestion(TreeViewGTaf.text(selectedTaf)), mtWarning, 2, 1) != 1)
        return;
    QSqlDatabase db = connection();
    const QString failed = QStringLiteral("گروه مورد نظر حذف نشد ");
    // Opened after the question is answered, so no lock is held while the dialog waits. The SHARE
    // lock on `taf` then keeps the count below true until the transaction ends.
    Transaction t(db);
    QSqlQuery q(db);
    // Detail accounts written meanwhile into the group are waited for and counted.
    if (!t.began() || !SqlRun::exec(q, QStringLiteral("LOCK TABLE taf IN SHARE MODE")) ||
        !SqlRun::exec(q, QStringLiteral("SELECT 1 FROM g_taf WHERE id_gtaf = ? FOR UPDATE"), {key})) {
        tell(failed, mtError);
        return;
    }
    const int accounts = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM get_taffromg_taf_id(?)"), {key}).toInt();
    if (accounts) {
        t.rollback();
        tell(QStringLiteral("گروه تفصيلي انتخاب شده ") + QLatin1Char('\n') + QString::number(accounts) +
                 QStringLiteral("    حساب تفصيلي ميباشد و امكان حذف آن نيست "),
             mtError);
        return;
    }
    if (const std::function<void()> seam = chart::beforeWrite)
        seam();
    // The links go first, then the group, the audit row and the commit. The first step that fails
    // stops the chain, and the rollback brings the links back as well.
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM rtion_gtaf_moe WHERE id_gtaf = ?"), {key}) ||
        chart::Update_GTaf(db, key, {}, chart::Remove).result != 0 ||
        !TdataAudit::DaysEventOn(db, chart::kDetailGroupEvents.removed, key) || !t.commit()) {
        t.rollback();
        tell(failed, mtError);
        return;
    }
    // Done after the commit, so a refused or failed removal leaves the node and the selection in
    // place.
    TreeViewGTaf.remove(selectedTaf);
    selectedTaf = 0;
    rebuildTafKeys();
    tell(QStringLiteral(" گروه مورد نظر با موفقيت حذف شد "), mtInformation);
}

// Plain detail accounts: the editor; owned ones are refused with their owner's message.
void TFrm_GrohHesabha::editDetail(bool isNew)
{
    // A new account needs its detail group selected (level 0), an edit the account itself (level
    // 1). The key goes on as `Label_ID`, which the editor reads as group or account by its mode.
    // When `openOwnerEditor` returns true, nothing more is done here.
    const int key = selectedKey(TreeViewGTaf, selectedTaf, isNew ? 0 : 1);
    if (!key || openOwnerEditor(isNew))
        return;
    if (!isNew && selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    TFrm_SabtTaf editor;
    editor.Kodva = 1;
    editor.StatusBar1 = isNew ? TDetailEditor::New : TDetailEditor::Edit;
    editor.Label_ID = key;
    QSqlDatabase db = connection();
    if (isNew) {
        editor.L_NamGtaf = TreeViewGTaf.text(selectedTaf);
    } else {
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT t.cota, t.sharh, g.nam_gtaf, t.codgtaf FROM taf t "
                                            "LEFT JOIN g_taf g ON g.id_gtaf = t.codgtaf WHERE t.code = ?"), {key}) || !q.next())
            return;
        editor.E_Cod_Taf = QString::number(q.value(0).toInt());
        // The number as stored, kept beside the editable text: `taeedClick` compares the two to
        // tell whether the number was changed.
        editor.CodeFromTaf = q.value(0).toInt();
        editor.ENam_taf = q.value(1).toString();
        editor.L_NamGtaf = q.value(2).toString();
        editor.Label_Code_Taf = q.value(3).toInt();
    }
    openSub(QStringLiteral("TFrm_SabtTaf"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.newKey);
}

void TFrm_GrohHesabha::removeDetail()
{
    const int key = selectedKey(TreeViewGTaf, selectedTaf, 1);
    if (!key)
        return;
    QSqlDatabase db = connection();
    // The three tests before the question each give their own message: second-level accounts below
    // it, an owner, turnover. They spare the user a pointless question.
    const int second = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM taf2 WHERE codtaf = ?"), {key}).toInt();
    if (second) {
        tell(QStringLiteral("حساب تفصيلي ذكر شده داراي ") + QLatin1Char('\n') + QString::number(second) +
                 QStringLiteral(" حساب تفصيلي دوم ميباشد و امكان حذف آن نيست "),
             mtError);
        return;
    }
    if (selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    if (chart::hasTurnover(db, chart::Level::Detail, key)) {
        tell(chart::kTurnoverMessage, mtError);
        return;
    }
    if (ask(treeRemovalQuestion(TreeViewGTaf.text(selectedTaf)), mtWarning, 2, 1) != 1)
        return;
    // Every guard again on the locked row, in the transaction that removes it.
    removedFromTree(chart::removeDetailAccount(connection(), key));
}

// Second-level accounts: the editor under the selected detail account.
void TFrm_GrohHesabha::editSecondLevel(bool isNew)
{
    // A new second-level account needs its detail account selected (level 1), an edit the account
    // itself (level 2). Edits in group 2 end here without a message.
    const int key = selectedKey(TreeViewGTaf, selectedTaf, isNew ? 1 : 2);
    if (!key || (!isNew && selectedOwner_.group == 2))
        return;
    if (!isNew && selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    TFrm_SabtTaf2 editor;
    editor.Kodva = 1;
    editor.StatusBar1 = isNew ? TDetailEditor::New : TDetailEditor::Edit;
    editor.Label_ID = key;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (isNew) {
        if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM taf WHERE code = ?"), {key}) && q.next())
            editor.L_Namtaf = q.value(0).toString();
        // A lone blank still counts as no name, because the editor trims the field before testing
        // it.
        editor.ENam_taf2 = QStringLiteral(" ");
    } else {
        if (!SqlRun::exec(q, QStringLiteral("SELECT t.sharh, s.codtaf, s.cotaf2, s.sharh FROM taf2 s LEFT JOIN taf t ON t.code = s.codtaf "
                                            "WHERE s.codetaf2 = ?"), {key}) || !q.next())
            return;
        editor.L_Namtaf = q.value(0).toString();
        editor.Label_Code_Taf2 = q.value(1).toInt();
        editor.E_Cod_Taf2 = QString::number(q.value(2).toInt());
        // The stored number, from which the editor works out whether the user changed it.
        editor.CodeFromTaf2 = q.value(2).toInt();
        editor.ENam_taf2 = q.value(3).toString();
    }
    openSub(QStringLiteral("TFrm_SabtTaf2"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.newKey);
}

void TFrm_GrohHesabha::removeSecondLevel()
{
    const int key = selectedKey(TreeViewGTaf, selectedTaf, 2);
    if (!key)
        return;
    // The owner kept from the last selection is enough to refuse early, before the question and
    // without another query.
    if (selectedOwner_.va != 0) {
        tell(ShowTafOwnerMessage(selectedOwner_.va), mtError);
        return;
    }
    if (ask(treeRemovalQuestion(TreeViewGTaf.text(selectedTaf)), mtWarning, 2, 1) != 1)
        return;
    // The cash boxes' accounts, turnover and use in documents, tested on the locked row.
    removedFromTree(chart::removeSecondLevelAccount(connection(), key));
}

// After a removal of the detail tree: its refusal, or the node gone and the keys read again.
void TFrm_GrohHesabha::removedFromTree(const ServiceOutcome &removed)
{
    // A refusal shows its notices and leaves the tree and the selection as they were.
    if (!removed) {
        tellAll(removed);
        return;
    }
    TreeViewGTaf.remove(selectedTaf);
    selectedTaf = 0;
    rebuildTafKeys();
    tell(QStringLiteral("حذف با موفقيت انجام شد"), mtInformation);
}

// The view.

#include "core/ui/WaitingForms.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char *const kTreeBarSections[] = {"گروه حسابهاي کل", "حسابهاي کل", "حسابهاي معين", "گروه حسابهاي تفصيلي", "حسابهاي تفصيلي ",
                                 "حسابهاي تفصيلي 2"};
const char *const kTreeBarItems[] = {"اضافه", "ويرايش", "حذف"};

// The command a button of the bar runs.
TFrm_GrohHesabha::Command treeBarCommand(int section, int item)
{
    using C = TFrm_GrohHesabha;
    // The indexes are not checked here; the callers in the form loop over six sections and three
    // items.
    static const C::Command commands[6][3] = {
        {C::NewGroup, C::EditGroup, C::RemoveGroup},
        {C::NewGeneral, C::EditGeneral, C::RemoveGeneral},
        {C::NewSubsidiary, C::EditSubsidiary, C::RemoveSubsidiary},
        {C::NewDetailGroup, C::EditDetailGroup, C::RemoveDetailGroup},
        {C::NewDetail, C::EditDetail, C::RemoveDetail},
        {C::NewSecondLevel, C::EditSecondLevel, C::RemoveSecondLevel},
    };
    return commands[section][item];
}

// `makeButtonBar` registers a button under this name and the refresh step finds it again by it:
// section 1, item 2 is bar_1_2.
QString treeBarName(int section, int item)
{
    return QStringLiteral("bar_%1_%2").arg(section).arg(item);
}

QTreeView *makeAccountTreeView(const QString &name, AccountTreeModel *model, QWidget *parent)
{
    auto *tree = new QTreeView(parent);
    tree->setObjectName(name);
    tree->setModel(model);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the view emits `customContextMenuRequested`, through which the form opens
    // its menus.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // for a large chart. It holds only while the rows are equally high.
    tree->setUniformRowHeights(true);
    tree->setMinimumWidth(220);
    return tree;
}

}

TFrm_GrohHesabhaForm::TFrm_GrohHesabhaForm(TFrm_GrohHesabha &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Frm_GrohHesabha"));
    setWindowTitle(QStringLiteral("گروه حسابها"));
    resize(1100, 640);
    // The views come first, because the layout, the key bindings and the signal connections below
    // all use them.
    TreeView1 = makeAccountTreeView(QStringLiteral("TreeView1"), &c.TreeView1, this);
    TreeViewGTaf = makeAccountTreeView(QStringLiteral("TreeViewGTaf"), &c.TreeViewGTaf, this);
    using C = TFrm_GrohHesabha;
    // -1 stands for a separator.
    PopupMenu1 = makeMenu({C::NewGroup, C::EditGroup, C::RemoveGroup, -1, C::NewGeneral, C::EditGeneral, C::RemoveGeneral, -1,
                           C::NewSubsidiary, C::RemoveSubsidiary, C::EditSubsidiary, -1, C::LinkDetailGroups},
                          true);
    PopupMenu_Taf = makeMenu({C::NewDetailGroup, C::EditDetailGroup, C::RemoveDetailGroup, -1, C::NewDetail, C::EditDetail,
                              C::RemoveDetail, -1, C::NewSecondLevel, C::EditSecondLevel, C::RemoveSecondLevel},
                             false);
    build({
        widget(QStringLiteral("TreeView1"), TreeView1).at(0, 0).wide(1).tall(1),
        widget(QStringLiteral("TreeViewGTaf"), TreeViewGTaf).at(0, 1).wide(1),
        widget(QStringLiteral("LMDButtonBar1"), makeButtonBar()).at(0, 2),
    });
    // The account tree's own keys; F2 is the form's "new group" (the menu's F2 gives way to it).
    const QList<std::pair<int, C::Command>> accountKeys = {
        {Qt::Key_F5, C::NewGeneral}, {Qt::Key_F6, C::EditGeneral}, {Qt::Key_F7, C::RemoveGeneral},
        {Qt::Key_F10, C::EditSubsidiary}, {Qt::Key_F11, C::RemoveSubsidiary}};
    // The keys are bound per tree because they differ in meaning: F5 opens a new general account
    // in the account tree and removes the selected row in the detail tree.
    for (const auto &[key, command] : accountKeys)
        bindWidgetKey(TreeView1, key, [this, command] { act([this, command] { controller.run(command); }); });
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_F5)})
        bindWidgetKey(TreeViewGTaf, key, step(&C::detailTreeDelete));
    bindKey(Qt::Key_F2, step(&C::BitBtn_NewClick));
    bindKey(Qt::Key_F3, step(&C::BitBtn_EditClick));
    bindKey(Qt::Key_F4, step(&C::BitBtn_DelClick));

    // Connected after `makeAccountTreeView` has set the model, since `setModel` gives a view a new
    // selection model and older connections would stay with the former one. `syncing_` is true
    // while `showSelection` moves the current row, so that move is not taken for a choice by the
    // user.
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (!syncing_)
            act([this, i] { controller.TreeView1Change(controller.TreeView1.nodeOf(i)); });
    });
    connect(TreeViewGTaf->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (!syncing_)
            act([this, i] { controller.TreeViewGTafChange(controller.TreeViewGTaf.nodeOf(i)); });
    });
    // The menu is prepared at each request, because what it shows depends on the selection of that
    // moment.
    for (auto [tree, menu] : {std::pair{TreeView1, PopupMenu1}, std::pair{TreeViewGTaf, PopupMenu_Taf}})
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree = tree, menu = menu](const QPoint &at) {
            prepareMenu(menu);
            menu->popup(tree->viewport()->mapToGlobal(at));
        });
    // Runs after a refresh to bring the views and the buttons into line with the controller.
    afterRefresh_ << [this] {
        showSelection();
        for (int s = 0; s < 6; ++s)
            for (int i = 0; i < 3; ++i)
                if (QWidget *b = named(treeBarName(s, i))) {
                    // A button is disabled only while its command waits. With a wrong or missing
                    // selection it stays enabled, so that pressing it can tell the user what to
                    // select.
                    const bool built = !controller.commandWaits(treeBarCommand(s, i));
                    b->setEnabled(built);
                    b->setToolTip(built ? QString() : WaitingForms::hint());
                }
    };
    onShow_ = [this] { controller.FormShow(); };
}

QWidget *TFrm_GrohHesabhaForm::makeButtonBar()
{
    auto *bar = new QWidget(this);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    for (int s = 0; s < 6; ++s) {
        auto *box = new QGroupBox(QString::fromUtf8(kTreeBarSections[s]), bar);
        auto *items = new QHBoxLayout(box);
        items->setContentsMargins(4, 2, 4, 2);
        for (int i = 0; i < 3; ++i) {
            auto *b = new QPushButton(QString::fromUtf8(kTreeBarItems[i]), box);
            b->setObjectName(treeBarName(s, i));
            // If a button took the focus when clicked, the handler below could no longer tell
            // which tree the user was in.
            b->setFocusPolicy(Qt::NoFocus);
            // In a dialog, an auto-default button could be pressed by the Enter key.
            b->setAutoDefault(false);
            items->addWidget(b);
            addNamed(b->objectName(), b);
            connect(b, &QPushButton::clicked, this, [this, s, i] {
                // The tree the user was in, even while the window is not the active one.
                QWidget *f = focusWidget();
                // Worked out at the click and passed on by value. An empty name means that neither
                // tree had the focus, which `buttonBarClick` answers with its first message.
                const QString in = f == TreeView1 ? QStringLiteral("TreeView1")
                                   : f == TreeViewGTaf ? QStringLiteral("TreeViewGTaf") : QString();
                act([this, s, i, in] {
                    controller.focused = in;
                    controller.buttonBarClick(s, i);
                });
            });
        }
        column->addWidget(box);
    }
    column->addStretch(1);
    return bar;
}

QMenu *TFrm_GrohHesabhaForm::makeMenu(const QList<int> &commands, bool withModes)
{
    auto *menu = new QMenu(this);
    for (int c : commands) {
        if (c < 0) {
            menu->addSeparator();
            continue;
        }
        const auto command = TFrm_GrohHesabha::Command(c);
        QAction *a = menu->addAction(TFrm_GrohHesabha::caption(command));
        // `prepareMenu` reads the command's number back from here.
        a->setData(c);
        connect(a, &QAction::triggered, this, [this, command] { act([this, command] { controller.run(command); }); });
    }
    // The two mode entries carry no command number, so `prepareMenu` knows them by their object
    // names. Without a name, an entry would read as command 0.
    if (withModes) {
        QAction *linked = menu->addAction(QStringLiteral("نمايش گروه هاي تفصيلي مربوط به اين حساب"));
        QAction *all = menu->addAction(QStringLiteral("نمايش تمام گروه هاي تفصيلي"));
        linked->setObjectName(QStringLiteral("ShowTheG_TafFromMOin"));
        all->setObjectName(QStringLiteral("ShowTheAllG_Taf"));
        for (QAction *a : {linked, all})
            a->setCheckable(true);
        connect(linked, &QAction::triggered, this, step(&TFrm_GrohHesabha::ShowTheG_TafFromMOinClick));
        connect(all, &QAction::triggered, this, step(&TFrm_GrohHesabha::ShowTheAllG_TafClick));
    }
    return menu;
}

void TFrm_GrohHesabhaForm::prepareMenu(QMenu *menu)
{
    // With nothing selected, the commands that need an account would be hidden, so the first group
    // is selected. This has to happen before the loop, which reads the enabled set.
    if (menu == PopupMenu1 && !controller.selectedHesab && !controller.TreeView1.children(0).empty())
        act([this] { controller.TreeView1Change(controller.TreeView1.children(0).front()); });
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->objectName() == QLatin1String("ShowTheG_TafFromMOin") || a->objectName() == QLatin1String("ShowTheAllG_Taf")) {
            // Leaves exactly one of the two checked. In the mode for all groups, the linked entry
            // compares true with false and is cleared, the other compares false with false and is
            // checked. Setting both here also undoes the toggling a checkable action does when it
            // is clicked.
            a->setChecked((a->objectName() == QLatin1String("ShowTheG_TafFromMOin")) == controller.ShowTheG_TafFromMOin);
            continue;
        }
        // A command the selection does not allow is hidden and not just greyed, so the menu lists
        // what can run now.
        const bool on = controller.commandEnabled(TFrm_GrohHesabha::Command(a->data().toInt()));
        a->setVisible(on);
        a->setEnabled(on);
    }
}

// Moves each view to the node the controller holds, for instance after a rebuild, when a model
// reset has cleared the view's current row. A view already in the right place is left alone and
// does not scroll.
void TFrm_GrohHesabhaForm::showSelection()
{
    for (auto [tree, model, node] : {std::tuple{TreeView1, &controller.TreeView1, controller.selectedHesab},
                                     std::tuple{TreeViewGTaf, &controller.TreeViewGTaf, controller.selectedTaf}}) {
        const QModelIndex wanted = model->indexOf(node);
        if (tree->currentIndex() == wanted)
            continue;
        // Keeps `syncing_` true until this pass ends and then puts the former value back. Without
        // it, `currentChanged` would call the controller's change method, which asks for a refresh
        // again.
        const QScopedValueRollback quiet(syncing_, true);
        tree->setCurrentIndex(wanted);
        if (wanted.isValid())
            tree->scrollTo(wanted);
    }
}
