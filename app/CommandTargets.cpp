// What the outside commands (TFmain::WMCopyData) do with the forms of the subsystems.
#include "app/Registration.h"
#include "core/Fmain.h"
#include "messaging/followup/peykheru.h"
#include "parties/Form2.h"
#include "parties/list_name.h"
#include "purchases/invoice/kharid_f.h"
#include "sales/fast/factor_fast.h"
#include "sales/invoice/factor.h"
#include "sales/proforma/pishfa.h"

namespace {

// Turns a handler for one form class into one that takes any QObject. A form of another class is
// ignored without a message. run is a plain function pointer, so the lambdas passed in must
// capture nothing, and callers must name T because it cannot be deduced from a lambda.
template <class T>
std::function<void(QObject &, const QString &)> step(void (*run)(T &, const QString &))
{
    return [run](QObject &form, const QString &text) {
        if (auto *f = qobject_cast<T *>(&form))
            run(*f, text);
    };
}

// Setting the field alone looks nothing up; the exit method does what leaving the box would do.
template <class T>
void loadPerson(T &f, const QString &person)
{
    f.cod_n = person;
    f.cod_nExit();
}

// Both sales invoices: a new invoice for the person on the open form, or the saved one of a number.
template <class T>
TFmain::CommandTarget invoiceTarget(void (*prepare)(T &, const QString &))
{
    // prepare differs per form and serves only prepareNew; on an already open form the person is
    // loaded at once for both.
    return {.prepareNew = step<T>(prepare),
            .newOnOpen = step<T>([](T &f, const QString &person) {
                // The new invoice is started first, so that the person goes onto it and not onto
                // the invoice that was in front.
                f.BitBtn1Click();
                loadPerson(f, person);
            }),
            .goToNumber = step<T>([](T &f, const QString &number) {
                f.numfactor = number;
                f.numfactorExit();
            })};
}

}

void registerCommandTargets()
{
    // Only the steps given here are set for a form; the others stay empty.
    TFmain::registerCommandTarget(QStringLiteral("Tkharid_f"), {.prepareNew = step<Tkharid_f>(&loadPerson<Tkharid_f>)});
    TFmain::registerCommandTarget(QStringLiteral("Tfactor"), invoiceTarget<Tfactor>(&loadPerson<Tfactor>));
    // The fast invoice loads the person remembered in cod_n when it shows (show_test 101).
    TFmain::registerCommandTarget(QStringLiteral("Tfactor_fast"), invoiceTarget<Tfactor_fast>([](Tfactor_fast &f, const QString &person) {
                                      f.cod_n = person;
                                  }));
    // openNumber just leaves the number in OpenFactNo for the form to use, while goToNumber moves
    // at once.
    TFmain::registerCommandTarget(
        QStringLiteral("Tpishfa"),
        {.openNumber = step<Tpishfa>([](Tpishfa &f, const QString &number) { f.OpenFactNo = number; }),
         .goToNumber = step<Tpishfa>([](Tpishfa &f, const QString &number) { f.GoPishFactFororshNumberForce(number); })});
    TFmain::registerCommandTarget(
        QStringLiteral("Tfpeykher"),
        {.goToNumber = step<Tfpeykher>([](Tfpeykher &f, const QString &number) { f.GoToPeygereNumberForce(number); })});
    TFmain::registerCommandTarget(
        QStringLiteral("TForm2"),
        {.holdsEntries =
             [](QObject &form) {
                 auto *f = qobject_cast<TForm2 *>(&form);
                 if (!f)
                     return false;
                 // One filled box is enough; spaces alone do not count as an entry.
                 for (const QString *typed : {&f->fname, &f->editname, &f->adres, &f->tel})
                     if (!typed->trimmed().isEmpty())
                         return true;
                 return false;
             },
         .clearForNew =
             [](QObject &form, const QString &kind, const QString &phone) {
                 auto *f = qobject_cast<TForm2 *>(&form);
                 if (!f)
                     return;
                 // list_name may be null, and then nothing is cleared. Kind and phone are set
                 // after the clearing so that it cannot wipe them.
                 if (list_name)
                     list_name->ClearForm2(*f);
                 f->des = kind;
                 f->tel = phone;
             },
         .savedNew = [](QObject &form) {
             // A form of another class counts as not saved.
             auto *f = qobject_cast<TForm2 *>(&form);
             return f && f->newx;
         }});
}
