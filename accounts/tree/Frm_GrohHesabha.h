// The account tree (caption "گروه حسابها"): the chart as two trees, account groups with their
// general and subsidiary accounts, and detail groups with their detail and second-level accounts,
// and the commands that add, change and remove each level. TFrm_GrohHesabha is the controller
// (it works with no window), TFrm_GrohHesabhaForm its view; the global Frm_GrohHesabha points to
// the controller while the window is open.
#pragma once

#include "accounts/tree/AccountTreeModel.h"
#include "core/ui/DocumentController.h"
#include "core/values/ServiceOutcome.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class TFrm_GrohHesabha : public TDocumentController {
    Q_OBJECT
public:
    using Node = AccountTreeModel::Node;

    explicit TFrm_GrohHesabha(QObject *parent = nullptr);
    ~TFrm_GrohHesabha() override;

    // The two trees; each node holds the key of its row.
    AccountTreeModel TreeView1;      // groups (g_hesab), general (ko), subsidiary (moe) accounts
    AccountTreeModel TreeViewGTaf;   // detail groups (g_taf), detail (taf), second-level (taf2) accounts
    // The hidden group list: each group node's text, in tree order.
    QStringList ComboBoxHesabha;

    // The selected nodes (0: none).
    Node selectedHesab = 0, selectedTaf = 0;
    // The detail tree's display mode: false all groups (`ShowTheAllG_Taf`), true only those
    // linked to the selected subsidiary account (`ShowTheG_TafFromMOin`).
    bool ShowTheG_TafFromMOin = false;
    // The tree the user is in: "TreeView1", "TreeViewGTaf" or another control's name.
    QString focused = QStringLiteral("TreeView1");

    // Loads: the full loads rebuild the nodes; the `_array` twins re-read the keys of the nodes
    // as they stand, in the same order. One statement per level.
    void QueryToTreeView();
    void QueryToTreeView_array();
    void QueryToTreeView_GTaf();
    void QueryToTreeView_GTaf_array();
    void QueryToTreeView_MoinTo_GTaf();
    void QueryToTreeView_MoinTo_GTaf_Array();
    // The key-only rebuild of the detail tree in its ticked mode.
    void rebuildTafKeys();

    void FormShow();
    void TreeView1Change(Node node);
    void TreeViewGTafChange(Node node);
    // The account tree's general and subsidiary commands enabled by the selected level.
    void Menupop01();
    // Selects the first node (pre-order) whose trimmed text is `text`; false when none is.
    bool SelectNodeByText(const QString &text);
    // The number before the first "_" of a node text; -1 when none of the first seven characters
    // is "_" (numbers of seven or eight digits), 0 when the head is no number.
    static int GetTreeieewTextForCodHesabHa(const QString &text);
    void ShowTheAllG_TafClick();
    void ShowTheG_TafFromMOinClick();

    // The menu commands, in the menus' order.
    enum Command {
        NewGroup, EditGroup, RemoveGroup, NewGeneral, EditGeneral, RemoveGeneral, NewSubsidiary, RemoveSubsidiary,
        EditSubsidiary, LinkDetailGroups,
        NewDetailGroup, EditDetailGroup, RemoveDetailGroup, NewDetail, EditDetail, RemoveDetail, NewSecondLevel,
        EditSecondLevel, RemoveSecondLevel,
        CommandCount
    };
    static QString caption(Command c);
    // Which tree a command belongs to: false the account tree, true the detail tree.
    static bool onDetailTree(Command c) { return c >= NewDetailGroup; }
    // Enabled by the selected node's level (the menu shows exactly the enabled items).
    bool commandEnabled(Command c) const;
    // Whether this build has the command; a command without is shown disabled with a hint.
    static bool commandBuilt(Command c);
    // Whether the command, for the selected node, waits for a form the tree does not open (a
    // second-level account under a goods group's account, which would be a goods item).
    bool commandWaits(Command c) const;
    // Runs a command when enabled; nothing (and no message) in a read-only year.
    void run(Command c);

    // The button bar: `section` 0 to 5 (groups, general, subsidiary, detail groups, detail,
    // second-level), `item` 0 add, 1 change, 2 remove; its messages follow the focus.
    void buttonBarClick(int section, int item);
    // Delete or F5 in the detail tree: the removal of the selected node's level.
    void detailTreeDelete();
    // The F2, F3, F4 of the form, and the account tree's own keys.
    void BitBtn_NewClick() { run(NewGroup); }
    void BitBtn_EditClick() { run(EditGroup); }
    void BitBtn_DelClick() { run(RemoveGroup); }

    // Tells the view to show the window state again.
    std::function<void()> refreshView;

private:
    void loadAccounts(bool keysOnly);
    void loadDetails(bool keysOnly, bool linked);
    void afterChange();
    int selectedKey(const AccountTreeModel &tree, Node node, int level) const;
    void tellAll(const ServiceOutcome &outcome) const;
    void removedFromTree();

    void editGroup(bool isNew);
    void removeGroup();
    void editGeneral(bool isNew);
    void removeGeneral();
    void editSubsidiary(bool isNew);
    void removeSubsidiary();
    void linkDetailGroups();
    void editDetailGroup(bool isNew);
    void removeDetailGroup();
    void editDetail(bool isNew);
    void removeDetail();
    void editSecondLevel(bool isNew);
    void removeSecondLevel();
    void removedFromTree(const ServiceOutcome &removed);
    // The owners of detail accounts: each opens its record's editor and applies its return.
    void AddBank();
    void EditBank();
    void AddHazeneh();
    void EditHazeneh();
    void AddDaramadha();
    void EditDaramadHa();
    void EditGKala();
    void AddFromShakhsForm();
    void EditForMshakhs();
    // The dispatch of "add" and "change" by the selected node's group and owner; false when the
    // account is a plain one (its own editor).
    bool openOwnerEditor(bool isNew);
    // The return protocol of an editor: 1 a child of the selected node, 2 its new text.
    void applyReturn(AccountTreeModel &tree, Node selected, int kodEdit, const QString &strEdit, int key, bool asRoot = false);
    // The owner of the selected detail node: its group and the owner kind (va) of the row, its group's.
    struct Owner {
        int group = 0;
        int va = 0;
        int groupVa = 0;
    };
    Owner ownerOf(Node node) const;
    // The owner message of an owner kind.
    static QString ShowTafOwnerMessage(int va);
    Owner selectedOwner_;
    bool enabled_[CommandCount] = {};
    bool built_[CommandCount] = {true, true, true, true, true, true, true, true, true, true,
                                 true, true, true, true, true, true, true, true, true};
};

extern QPointer<TFrm_GrohHesabha> Frm_GrohHesabha;

#include "core/ui/BoundForm.h"

class QMenu;
class QTreeView;

class TFrm_GrohHesabhaForm : public TBoundForm<TFrm_GrohHesabha> {
    Q_OBJECT
public:
    explicit TFrm_GrohHesabhaForm(TFrm_GrohHesabha &controller, QWidget *parent = nullptr);

    QTreeView *TreeView1 = nullptr, *TreeViewGTaf = nullptr;
    QMenu *PopupMenu1 = nullptr, *PopupMenu_Taf = nullptr;
    // The menus as they would show now: each add, change, remove and link item shown exactly
    // when enabled (the account tree's menu first selects the first node when none is).
    void prepareMenu(QMenu *menu);

private:
    QWidget *makeButtonBar();
    QMenu *makeMenu(const QList<int> &commands, bool withModes);
    void showSelection();
    bool syncing_ = false;   // the view follows the controller's selection
};
