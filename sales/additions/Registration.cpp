/*
 * Makes the additions editors available through the form registry. registerAdditions() ties four
 * member descriptions to their global instance pointers, giving the registry callbacks to create,
 * find and store each controller and to build its view. registerAdditionsViews() registers only
 * the pairing of controller and view, for each member in the list.
 */
#include "sales/additions/Registration.h"
#include "core/ui/FormRegistry.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/AdditionsEditorForm.h"

namespace {

// The callbacks keep the addresses of member and instance, not copies, so both must outlive the
// registry entry. Because the slot is a QPointer, it reads as null once its controller has been
// destroyed.
void registerEditor(const AdditionsMember &member, const QString &instanceName, QPointer<TEzafat_FRM> &instance)
{
    QPointer<TEzafat_FRM> *slot = &instance;
    const AdditionsMember *m = &member;
    FormRegistry::add({.className = member.className, .instanceName = instanceName,
                       .createController = [m] { return static_cast<QObject *>(new TEzafat_FRM(*m)); },
                       .currentController = [slot] { return static_cast<QObject *>(slot->data()); },
                       .storeController = [slot](QObject *o) { *slot = static_cast<TEzafat_FRM *>(o); },
                       .createView =
                           [](QObject &c) {
                               auto &editor = static_cast<TEzafat_FRM &>(c);
                               // FormShow() runs before the view is constructed, so the view is
                               // built on a controller that has already been through it.
                               editor.FormShow();
                               return static_cast<QWidget *>(new AdditionsEditorForm(editor));
                           },
                       .prepareController = {}});
}

}

void registerAdditionsViews()
{
    for (const AdditionsMember &m : AdditionsMembers::all())
        FormRegistry::registerView<TEzafat_FRM, AdditionsEditorForm>(m.className);
}

void registerAdditions()
{
    registerEditor(AdditionsMembers::sales(), QStringLiteral("Ezafat_FRM"), Ezafat_FRM);
    registerEditor(AdditionsMembers::purchaseAdditions(), QStringLiteral("EzafatKharid_FRM"), EzafatKharid_FRM);
    registerEditor(AdditionsMembers::purchaseLevies(), QStringLiteral("AvarezKharid_FRM"), AvarezKharid_FRM);
    registerEditor(AdditionsMembers::lineLevies(), QStringLiteral("frm_avarez_satri_kharid"), frm_avarez_satri_kharid);
}
