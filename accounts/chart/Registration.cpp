/*
 * Connects the chart's windows to the rest of the program in two ways: as forms that FormRegistry
 * opens by name, and as pickers that other windows call through Pickers. A picker builds its
 * controller on the stack, points the global variable at it, sets the picker options, then builds
 * the view and runs it modally. Once the modal result is in, it copies the controller's current
 * row into a PickedRow before the controller goes out of scope. registerChart makes both kinds of
 * registration and also adds the built-in report designs.
 */
#include "accounts/chart/Registration.h"
#include "accounts/chart/Arz_List_FRM.h"
#include "accounts/chart/MarkazHazine_FRM.h"
#include "accounts/chart/tar.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

namespace {

// The chart window as the account picker. Options: show_test1, mode (TarCallerMode),
// LocateCodeKol, codeGhesab, the four mode-6 keys, details (false hides the detail lists).
PickedRow pickAccount(const PickRequest &r)
{
    // Declared before the view that is built on it, so the view is destroyed first.
    Ttar window;
    tar = &window;
    const QVariantMap &o = r.options;
    // A missing option reads as 0 here and in the keys below, since an invalid QVariant converts
    // to 0.
    window.show_test1 = quint8(o.value(QStringLiteral("show_test1")).toInt());
    window.LocateCodeKol = o.value(QStringLiteral("LocateCodeKol")).toInt();
    window.codeGhesab = o.value(QStringLiteral("codeGhesab")).toInt();
    window.codeKolBazargani = o.value(QStringLiteral("codeKolBazargani")).toInt();
    window.CodemoinBazargani = o.value(QStringLiteral("CodemoinBazargani")).toInt();
    window.codeTaf1Bazargani = o.value(QStringLiteral("codeTaf1Bazargani")).toInt();
    window.CodeTaf2Bazargani = o.value(QStringLiteral("CodeTaf2Bazargani")).toInt();
    // Without the option the detail lists stay; only an explicit false hides them.
    if (!o.value(QStringLiteral("details"), true).toBool())
        window.hideDetails();
    window.TarCallerMode = quint8(o.value(QStringLiteral("mode")).toInt());
    TtarForm view(window, r.parent);
    const int result = runModal(view);
    tar = nullptr;
    PickedRow out;
    // Both 1 and 10 count as a choice. The fields below are filled whatever the result, so a
    // caller must test chosen before using them.
    out.chosen = result == 1 || result == 10;
    const QVariantMap *ko = window.current(Ttar::General);
    const QVariantMap *moe = window.current(Ttar::Subsidiary);
    out.code = moe ? moe->value(QStringLiteral("como")).toString().trimmed() : QString();
    out.name = moe ? moe->value(QStringLiteral("sharh")).toString() : QString();
    // With no current subsidiary row, "code" is an invalid QVariant while "idmoein" falls back to
    // the window's own idmoein; with one, both carry the row's key. "cod" and "idkol" follow the
    // same pattern for the general account.
    out.row = {{"code", moe ? moe->value(QStringLiteral("code")) : QVariant()},
               {"cod", ko ? ko->value(QStringLiteral("cod")) : QVariant()},
               {"codekol", window.codekol}, {"namekol", window.nameKol},
               {"codemoein", window.codemoein}, {"namemoein", window.Namemoein},
               {"idmoein", moe ? moe->value(QStringLiteral("code")) : QVariant(window.idmoein)},
               {"idkol", ko ? ko->value(QStringLiteral("code")) : QVariant(window.idkol)},
               {"codekolbazargani", window.codeKolBazargani}, {"codemoinbazargani", window.CodemoinBazargani},
               {"codetaf1bazargani", window.codeTaf1Bazargani}, {"codetaf2bazargani", window.CodeTaf2Bazargani}};
    return out;
}

PickedRow pickCurrency(const PickRequest &r)
{
    TArz_List_FRM list;
    Arz_List_FRM = &list;
    list.ReturnAfterEnter = true;
    TArz_List_FRMForm view(list, r.parent);
    const int result = runModal(view);
    const CurrencyRow *row = list.current();
    // Leaving with result 1 or 10 while the list has no current row still gives an empty pick.
    if ((result != 1 && result != 10) || !row)
        return {};
    return PickedRow{.chosen = true, .code = QString::number(row->id), .name = row->namearz,
                     .row = {{"id", row->id}, {"namearz", row->namearz}, {"gheymat", row->gheymat},
                             {"relative_price", row->relativePrice}, {"sign", row->sign}}};
}

PickedRow pickCostCentre(const PickRequest &r)
{
    TMarkazHazine_FRM list;
    MarkazHazine_FRM = &list;
    // 111 makes picker() true, which choose() needs to finish with a result.
    list.show_test = 111;
    TMarkazHazine_FRMForm view(list, r.parent);
    const int result = runModal(view);
    const CostCentreRow *row = list.current();
    // Only 1 is accepted here, unlike the other two pickers, which also take 10.
    if (result != 1 || !row)
        return {};
    // The pick's code is the centre's number as text; the internal integer key travels separately
    // as "code" in the row map.
    return PickedRow{.chosen = true, .code = row->codeMarkazHaz, .name = row->sharh,
                     .row = {{"code", row->code}, {"codemarkazhaz", row->codeMarkazHaz}, {"sharh", row->sharh},
                             {"mablagh", row->mablagh}}};
}

}

void registerChart()
{
    FormRegistry::registerDocument<Ttar, TtarForm>(QStringLiteral("Ttar"), QStringLiteral("tar"), tar,
                                                   [](Ttar &window, const FormRegistry::Setup &setup) {
                                                       // TarCallerMode changes only when the setup names a
                                                       // caller, whereas show_test of the cost centres is
                                                       // assigned every time and becomes 0 when absent.
                                                       if (setup.contains(QStringLiteral("caller")))
                                                           window.TarCallerMode = quint8(setup.value(QStringLiteral("caller")).toInt());
                                                       if (setup.value(QStringLiteral("disable")) == QStringLiteral("taeed"))
                                                           window.taeedEnabled = false;
                                                   });
    FormRegistry::registerDocument<TArz_List_FRM, TArz_List_FRMForm>(QStringLiteral("TArz_List_FRM"),
                                                                     QStringLiteral("Arz_List_FRM"), Arz_List_FRM);
    FormRegistry::registerDocument<TMarkazHazine_FRM, TMarkazHazine_FRMForm>(
        QStringLiteral("TMarkazHazine_FRM"), QStringLiteral("MarkazHazine_FRM"), MarkazHazine_FRM,
        [](TMarkazHazine_FRM &list, const FormRegistry::Setup &setup) {
            list.show_test = setup.value(QStringLiteral("show_test")).toInt();
        });
    Pickers::registerPicker(PickKind::Account, pickAccount);
    Pickers::registerPicker(PickKind::Currency, pickCurrency);
    Pickers::registerPicker(PickKind::CostCentre, pickCostCentre);
    Ttar::registerChartReports();
}
