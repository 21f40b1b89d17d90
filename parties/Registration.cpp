#include "parties/Registration.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "parties/Form2.h"
#include "parties/list_name.h"

#include <QLineEdit>

void registerParties()
{
    FormRegistry::registerForm<Tlist_name>(QStringLiteral("Tlist_name"), QStringLiteral("list_name"), list_name,
                                           [](Tlist_name &f, const FormRegistry::Setup &s) {
                                               if (s.contains(QStringLiteral("test_show")))
                                                   f.test_show = s.value(QStringLiteral("test_show")).toInt();
                                           });
    FormRegistry::registerForm<TForm2>(QStringLiteral("TForm2"), QStringLiteral("Form2"), Form2);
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
