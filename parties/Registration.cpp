#include "parties/Registration.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/Form2.h"
#include "parties/TForm2Form.h"
#include "parties/TDaryaftRep_FRMForm.h"
#include "parties/PersonPickOutcomes.h"
#include "parties/TgnaForm.h"
#include "parties/list_name.h"
#include "parties/list_name4.h"
#include "parties/seri_frm.h"

#include <QLineEdit>

void registerParties()
{
    FormRegistry::registerForm<Tlist_name>(QStringLiteral("Tlist_name"), QStringLiteral("list_name"), list_name,
                                           [](Tlist_name &f, const FormRegistry::Setup &s) {
                                               if (s.contains(QStringLiteral("test_show")))
                                                   f.test_show = s.value(QStringLiteral("test_show")).toInt();
                                           });
    FormRegistry::registerDocument<TForm2, TForm2Form>(QStringLiteral("TForm2"), QStringLiteral("Form2"), Form2);
    // The ribbon's person groups: browse and edit (show_test 1).
    FormRegistry::registerDocument<Tgna, TgnaForm>(QStringLiteral("Tgna"), QStringLiteral("gna"), gna,
                                                   [](Tgna &f, const FormRegistry::Setup &s) {
                                                       if (s.contains(QStringLiteral("show_test")))
                                                           f.show_test = quint8(s.value(QStringLiteral("show_test")).toInt());
                                                   });
    // The marketers' report from the ribbon ("گزارشات ويزيتورها").
    FormRegistry::registerDocument<TDaryaftRep_FRM, TDaryaftRep_FRMForm>(QStringLiteral("TDaryaftRep_FRM"),
                                                                        QStringLiteral("DaryaftRep_FRM"), DaryaftRep_FRM);
    // The person-group picker: the group form shown modally (options show_test, LocateGroup); a
    // modal result of 10 is a choice.
    Pickers::registerPicker(PickKind::PersonGroup, [](const PickRequest &request) {
        PickedRow picked;
        Tgna form;
        gna = &form;
        form.show_test = quint8(request.options.value(QStringLiteral("show_test")).toInt());
        form.LocateGroup = request.options.value(QStringLiteral("LocateGroup")).toInt();
        TgnaForm view(form, request.parent);
        if (runModal(view) == Tgna::kChosen && form.current()) {
            const PersonGroupRow &g = *form.current();
            picked = PickedRow{.chosen = true, .code = QString::number(g.code), .name = g.name,
                               .row = {{QStringLiteral("code"), g.code}, {QStringLiteral("name"), g.name},
                                       {QStringLiteral("moe"), g.moe}, {QStringLiteral("parent"), g.parent}}};
        }
        gna = nullptr;
        return picked;
    });
    // The persons picker of the shared lookups: the list in mode 999 with the typed key.
    Pickers::registerPicker(PickKind::Person, [](const PickRequest &request) {
        PickedRow picked;
        if (!list_name)
            new Tlist_name;
        // A caller may name its own caller code (option "test_show"); its choice ends the list with
        // that code's modal result.
        const int caller = request.options.value(QStringLiteral("test_show"), PersonPickOutcomes::kLookup).toInt();
        const int chosen = caller == PersonPickOutcomes::kLookup ? 1 : PersonPickOutcomes::outcome(caller, false).result;
        list_name->test_show = caller;
        list_name->codeX = request.search;
        if (runModal(*list_name) == chosen && list_name->current(QStringLiteral("code")).toInt() >= 1) {
            picked = list_name->chosenRow();
            const QString second = picked.row.value(QStringLiteral("secondcode")).toString();
            if (!second.isEmpty())
                picked.name += QLatin1Char('-') + second;
        }
        list_name->codeX.clear();
        return picked;
    });
    // The persons picker with addresses, for one lookup: a second list over the run's list.
    Pickers::registerPicker(PickKind::PersonWithAddress, [](const PickRequest &request) {
        PickedRow picked;
        TFrm_list_name4 form(request.parent);
        Frm_list_name4 = &form;
        form.test_show = PersonPickOutcomes::kLookup;
        form.codeX = request.search;
        if (runModal(form) == 1 && form.current(QStringLiteral("code")).toInt() >= 1)
            picked = form.chosenRow();
        Frm_list_name4 = nullptr;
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
