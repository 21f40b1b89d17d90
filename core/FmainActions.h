// The main window's action list and what its actions do: form creation through the registry,
// the deferred release of closed forms, visibility after login and the menu rows' rewrite.
#pragma once

#include "core/ActionTable.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;

class TFmainActions {
public:
    // Styles of ActionRow::style: M modal then freed; K modal, not freed; S modeless; L a
    // long-lived form; X a companion program; W own work; E nothing.
    QList<QAction *> ActionList1;
    // Code of a closed form waiting to be freed by the next free_f (0 none).
    int OpenFormCode = 0;

    // Builds ActionList1 from the action table, owned by `owner`; each action runs runAction.
    void createActions(QWidget *owner);
    QAction *actionByName(const QString &name) const;
    QAction *actionAt(int index) const;   // 1-based position
    void runAction(int index);

    // Opens a registered form outside the action table, in an action style (M, K, S).
    void openForm(const char *formClass, const char *instance, char style, const char *setup = "");
    // The common opening of an action's form (its flags, style and set-up, with extraSetup added);
    // action handlers (core/ActionHandlers.h) call it with the form they chose.
    void openRow(const ActionRow &row, const QString &formClass, const QString &extraSetup = QString());
    // The form class an action opens now (some choose by settings or the cheque model).
    static QString targetClass(const ActionRow &row);
    // Shows a form, modally through runModal when asked and it is a dialog; result gets its answer.
    static void showForm(QWidget *form, bool modal, int *result = nullptr);
    // The window that owns the actions (the main window).
    QWidget *actionsWindow() const { return owner_; }

    void free_f();
    void changeToKhodro();
    void backfromKhodro();
    // Whether the main window shows its car-dealership tab.
    static bool carDealerTab();
    // Visible and enabled states after a login (tabs of the trade lines included).
    void set_enable();
    // Disables every action whose target form is not registered yet.
    void applyAvailability();
    // True when the action's target form (or long-lived instance) is in the registry.
    static bool targetAvailable(const ActionRow &row);
    // The installation's trade code: SoftwareType, or 50 + the installation mode.
    static int tradeCode();

    // Rewrites the menu rows of the main connection in one transaction (an upgrade step).
    static void Insert_menu();
    static void registerUpgradeStep();

    // Starting companion programs; tests replace it.
    static std::function<bool(const QString &program, const QStringList &arguments)> startProgram;

protected:
    TFmainActions() { registerUpgradeStep(); }
    ~TFmainActions() = default;

private:
    void openLongLived(const ActionRow &row);
    // The action's registered handler, when it has one (core/ActionHandlers.h).
    bool runSpecial(const ActionRow &row);

    QWidget *owner_ = nullptr;
};
