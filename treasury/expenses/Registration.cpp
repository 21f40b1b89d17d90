/*
 * Puts the expense and income windows into the form registry and offers the two code lists as
 * pickers, so that a caller can reach them by class name or by pick kind. A pick takes one of two
 * paths: the modal one runs the list and returns the row directly, the other shows the list beside
 * its caller and delivers the row when the list's controller finishes. Both paths set the
 * controller up before the list shows, read the row while the view still exists, and then give the
 * view back to the registry.
 */
#include "treasury/expenses/Registration.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "treasury/expenses/Tlist_daForm.h"
#include "treasury/expenses/Tlist_haForm.h"
#include "treasury/expenses/EntryPrints.h"
#include "treasury/expenses/Tdara1Form.h"
#include "treasury/expenses/ThazenForm.h"
#include "treasury/expenses/Tlevel_daramad_list_define_frmForm.h"

#include <QApplication>
#include <QPointer>

namespace {

// The shared lookups' pickers: the list in generic modal use (11111, result 10), the typed key
// as the starting search of the incomes list.
template <class Controller, class View>
PickedRow pickFromList(const QString &className, std::function<void(Controller &)> setUp,
                       std::function<PickedRow(Controller &)> chosen)
{
    // A class that is not registered, or a view of another type, ends in the same default
    // PickedRow as a list closed without a choice.
    const FormRegistry::Entry *entry = FormRegistry::byClass(className);
    if (!entry)
        return {};
    auto *view = qobject_cast<View *>(FormRegistry::createView(*entry, true));
    if (!view)
        return {};
    setUp(view->c);
    PickedRow picked;
    // The row is copied out by value here because the release below gives up the view, and the
    // controller `chosen` reads from belongs to that view.
    if (runModal(*view) == 10)
        picked = chosen(view->c);
    FormRegistry::release(*entry, view);
    return picked;
}

// The code travels in two forms: code 12 gives the text "12" in `code` and the number 12 in the
// row map.
PickedRow row(int code, const QString &name)
{
    return {.chosen = true, .code = QString::number(code), .name = name,
            .row = {{QStringLiteral("code"), code}, {QStringLiteral("sharh"), name}}};
}

// The list beside its caller under the request's caller code: the row chosen goes to the caller's
// target of `kind`; the list goes when it closes.
template <class Controller, class View>
bool openBeside(const QString &className, const PickRequest &r, std::function<void(Controller &)> setUp,
                std::function<PickedRow(Controller &)> chosen)
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(className);
    if (!entry)
        return false;
    auto *view = qobject_cast<View *>(FormRegistry::createView(*entry, false));
    if (!view)
        return false;
    Controller *c = &view->c;
    // The set-up runs before this function returns, which is why the openers below may capture the
    // request by reference.
    setUp(*c);
    // This runs long after the request is gone, so its kind and caller code are copied into the
    // capture. With `view` as the context object the connection ends together with the view.
    QObject::connect(c, &Controller::finished, view, [c, chosen, kind = r.kind, caller = r.callerCode](int result) {
        if (result == 1)
            Pickers::deliver(kind, caller, chosen(*c));
    });
    // The release is queued because the view is still emitting `finished` at this point and must
    // not go in the middle of its own signal. The QPointer covers a view destroyed by someone else
    // before the queued call runs.
    QObject::connect(view, &QDialog::finished, view, [entry, view] {
        QMetaObject::invokeMethod(qApp, [entry, guarded = QPointer<QWidget>(view)] {
            if (guarded)
                FormRegistry::release(*entry, guarded);
        }, Qt::QueuedConnection);
    });
    view->setModal(false);
    view->show();
    return true;
}

}

void registerTreasuryExpenses()
{
    FormRegistry::registerDocument<Tlist_ha, Tlist_haForm>(
        QStringLiteral("Tlist_ha"), QStringLiteral("list_ha"), list_ha, [](Tlist_ha &c, const FormRegistry::Setup &s) {
            c.ExpensePickerMode = s.value(QStringLiteral("caller")).toInt();
            // The presence of the key decides, not its value: `disable` set to false still turns
            // the button off.
            if (s.contains(QStringLiteral("disable")))
                c.BitBtn4Enabled = false;
        });
    FormRegistry::registerDocument<Tlist_da, Tlist_daForm>(
        QStringLiteral("Tlist_da"), QStringLiteral("list_da"), list_da, [](Tlist_da &c, const FormRegistry::Setup &s) {
            c.show_test = s.value(QStringLiteral("show_test")).toInt();
        });
    entryprints::registerDesigns();
    FormRegistry::registerDocument<Thazen, ThazenForm>(QStringLiteral("Thazen"), QStringLiteral("hazen"), hazen);
    FormRegistry::registerDocument<Tdara1, Tdara1Form>(QStringLiteral("Tdara1"), QStringLiteral("dara1"), dara1);
    FormRegistry::registerDocument<Tlevel_daramad_list_define_frm, Tlevel_daramad_list_define_frmForm>(
        kValueBandForm, QStringLiteral("level_daramad_list_define_frm"), level_daramad_list_define_frm,
        [](Tlevel_daramad_list_define_frm &c, const FormRegistry::Setup &s) { c.CodeDaramad = s.value(QStringLiteral("CodeDaramad")).toInt(); });
    Pickers::registerPicker(PickKind::Expense, [](const PickRequest &r) {
        (void)r;
        // The request's search text is not passed on here, unlike in the income picker below.
        PickedRow picked = pickFromList<Tlist_ha, Tlist_haForm>(
            QStringLiteral("Tlist_ha"), [](Tlist_ha &c) { c.ExpensePickerMode = 11111; },
            [](Tlist_ha &c) { return row(c.hazeCode(), c.hazeSharh()); });
        return picked;
    });
    Pickers::registerOpener(PickKind::Expense, [](const PickRequest &r) {
        return openBeside<Tlist_ha, Tlist_haForm>(
            QStringLiteral("Tlist_ha"), r, [&r](Tlist_ha &c) { c.ExpensePickerMode = r.callerCode; },
            [](Tlist_ha &c) { return row(c.hazeCode(), c.hazeSharh()); });
    });
    Pickers::registerOpener(PickKind::Income, [](const PickRequest &r) {
        return openBeside<Tlist_da, Tlist_daForm>(
            QStringLiteral("Tlist_da"), r, [&r](Tlist_da &c) { c.show_test = r.callerCode; },
            [](Tlist_da &c) { return row(c.l_darCode(), c.l_darSharh()); });
    });
    Pickers::registerPicker(PickKind::Income, [](const PickRequest &r) {
        return pickFromList<Tlist_da, Tlist_daForm>(
            QStringLiteral("Tlist_da"),
            [&r](Tlist_da &c) {
                c.show_test = 11111;
                c.codex = r.search;
            },
            [](Tlist_da &c) { return row(c.l_darCode(), c.l_darSharh()); });
    });
}
