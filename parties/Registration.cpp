#include "parties/Registration.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/Form2.h"
#include "parties/PersonPickOutcomes.h"
#include "parties/list_name.h"
#include "parties/seri_frm.h"

#include <QLineEdit>

void registerParties()
{
    FormRegistry::registerForm<Tlist_name>(QStringLiteral("Tlist_name"), QStringLiteral("list_name"), list_name,
                                           [](Tlist_name &f, const FormRegistry::Setup &s) {
                                               if (s.contains(QStringLiteral("test_show")))
                                                   f.test_show = s.value(QStringLiteral("test_show")).toInt();
                                           });
    FormRegistry::registerForm<TForm2>(QStringLiteral("TForm2"), QStringLiteral("Form2"), Form2);
    // The persons picker of the shared lookups: the list in mode 999 with the typed key.
    Pickers::registerPicker(PickKind::Person, [](const PickRequest &request) {
        PickedRow picked;
        if (!list_name)
            new Tlist_name;
        list_name->test_show = PersonPickOutcomes::kLookup;
        list_name->codeX = request.search;
        if (runModal(*list_name) == 1 && list_name->current(QStringLiteral("code")).toInt() >= 1) {
            picked = list_name->chosenRow();
            const QString second = picked.row.value(QStringLiteral("secondcode")).toString();
            if (!second.isEmpty())
                picked.name += QLatin1Char('-') + second;
        }
        list_name->codeX.clear();
        return picked;
    });
    // The invoice-series list, shown modally for its caller code with its choice enabled.
    Pickers::registerPicker(PickKind::InvoiceSeries, [](const PickRequest &request) {
        PickedRow picked;
        Tseri_frm form(request.parent);
        seri_frm = &form;
        form.show_test = request.callerCode;
        form.Select_btn->setEnabled(true);
        if (runModal(form) == 1 && !form.chosen.isEmpty()) {
            picked.chosen = true;
            picked.code = form.chosen.value(QStringLiteral("id")).toString();
            picked.name = form.chosen.value(QStringLiteral("name")).toString();
            picked.row = form.chosen;
        }
        seri_frm = nullptr;
        return picked;
    });
    formHooks.clearPersonsSearch = [] {
        if (list_name)
            list_name->listbox->clear();
    };
    formHooks.refitPersonsList = [] {
        if (list_name)
            list_name->FormCreate();
    };
    // A settings form may ask for the persons list to be built again after its options change.
    TFmain::registerStaticForm(QStringLiteral("list_name"), [] {
        if (list_name) {
            list_name->close();
            delete list_name;
            list_name = nullptr;
        }
        new Tlist_name;
    });
}
