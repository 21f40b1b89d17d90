// Commands other programs on this desktop send the main window ("Fact@123"): each opens another
// subsystem's form for a person, or moves an open one to the person's latest document.
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/TextLog.h"
#include "core/FormHooks.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Ribbon.h"
#include "core/ui/frm_lock.h"

#include <QAction>
#include <QDialog>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace {

QMap<QString, TFmain::CommandTarget> &targets()
{
    static QMap<QString, TFmain::CommandTarget> all;
    return all;
}

// A failed look-up ends the command with the reply 0.
struct LookupFailed {};

// The latest document number of a person; nullopt when none. P is bound, never spliced.
std::optional<QString> latest(const char *sql, const QString &person)
{
    QSqlQuery q(mainConnection());
    q.prepare(QString::fromLatin1(sql));
    q.addBindValue(person);
    if (!q.exec())
        throw LookupFailed{};
    if (!q.next())
        return std::nullopt;
    return q.value(0).isNull() ? QStringLiteral("0") : q.value(0).toString();
}

QObject &formObject(QWidget &view)
{
    QObject *controller = FormRegistry::controllerOf(&view);
    return controller ? *controller : static_cast<QObject &>(view);
}

// The open and visible form of a class, or null.
QWidget *shownForm(const QString &className)
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(className);
    if (!entry || !FormRegistry::holds(*entry))
        return nullptr;
    QWidget *view = entry->isDocument() ? FormRegistry::currentView(*entry) : entry->current();
    return view && view->isWindow() && view->isVisible() ? view : nullptr;
}

// A new form of the class in its global instance, with the set-up applied.
QWidget *newForm(const FormRegistry::Entry &entry, const FormRegistry::Setup &setup)
{
    QWidget *view = FormRegistry::createView(entry, true);
    if (view)
        FormRegistry::prepare(entry, *view, setup);
    return view;
}

// A new form of the class with the set-up and the target's preparation, shown modally and freed.
bool runModalFor(const QString &className, const FormRegistry::Setup &setup, const QString &argument,
                 const std::function<void(QObject &)> &afterClose = {})
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(className);
    QWidget *view = entry ? newForm(*entry, setup) : nullptr;
    if (!view)
        return false;
    if (const TFmain::CommandTarget *t = TFmain::commandTarget(className); t && t->prepareNew)
        t->prepareNew(formObject(*view), argument);
    if (auto *dialog = qobject_cast<QDialog *>(view))
        runModal(*dialog);
    if (afterClose)
        afterClose(formObject(*view));
    FormRegistry::release(*entry, view);
    return true;
}

// A new form of the class replacing the one its global holds, shown without waiting; it frees
// itself when closed.
bool showNewFor(const QString &className, const FormRegistry::Setup &setup, const QString &number)
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(className);
    if (!entry)
        return false;
    FormRegistry::freeInstance(entry->instanceName);
    QWidget *view = newForm(*entry, setup);
    if (!view)
        return false;
    if (const TFmain::CommandTarget *t = TFmain::commandTarget(className); t && t->openNumber)
        t->openNumber(formObject(*view), number);
    if (auto *dialog = qobject_cast<QDialog *>(view))
        QObject::connect(dialog, &QDialog::finished, dialog, [entry, view] {
            QMetaObject::invokeMethod(view, [entry, view] { FormRegistry::release(*entry, view); }, Qt::QueuedConnection);
        });
    view->show();
    return true;
}

using TargetStep = std::function<void(QObject &, const QString &)> TFmain::CommandTarget::*;

// A step of the class's target on its open form; false when the class has none.
bool onOpen(const QString &className, QWidget &view, TargetStep step, const QString &argument)
{
    const TFmain::CommandTarget *t = TFmain::commandTarget(className);
    if (!t || !(t->*step))
        return false;
    (t->*step)(formObject(view), argument);
    view.update();
    return true;
}

QString salesInvoiceClass()
{
    QString value;
    TSettings::LoadSettings(484, value);
    // As text: anything sorting after "0" ("1") is the fast invoice.
    return value > QLatin1String("0") ? QStringLiteral("Tfactor_fast") : QStringLiteral("Tfactor");
}

}

void TFmain::registerCommandTarget(const QString &className, CommandTarget target) { targets().insert(className, std::move(target)); }

const TFmain::CommandTarget *TFmain::commandTarget(const QString &className)
{
    const auto it = targets().constFind(className);
    return it == targets().constEnd() ? nullptr : &*it;
}

bool TFmain::formOpenAndVisible(const QString &className) { return shownForm(className) != nullptr; }

int TFmain::WMCopyData(const QString &text)
{
    // Nothing opens before a user has logged in, nor over the screen lock.
    const bool loginShowing = Tfrm_lock::loginShowing && Tfrm_lock::loginShowing();
    if (CurrentUserCode <= 0 || loginShowing || (frm_lock && frm_lock->isVisible()))
        return 0;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const QString command = at < 0 ? QString() : text.left(at);
    const QString P = at < 0 ? text : text.mid(at + 1);
    const bool general = session().InstallationMode == 1;
    try {
        // 1. The purchase command is recognised anywhere in the text, and always replies 0.
        if (text.contains(QLatin1String("kharid")) && general)
            runModalFor(QStringLiteral("Tkharid_f"), {{QStringLiteral("show_test"), QStringLiteral("0")}}, P);

        if (command == QLatin1String("Fact")) {
            const QString cls = salesInvoiceClass();
            if (QWidget *open = shownForm(cls))
                return onOpen(cls, *open, &CommandTarget::newOnOpen, P) ? 1 : 0;
            if (!FormRegistry::isRegistered(cls))
                return 0;
            if (cls == QLatin1String("Tfactor_fast")) {
                ++CntOpenFact;
                runModalFor(cls, {{QStringLiteral("show_test"), QStringLiteral("101")}}, P);
            } else {
                runModalFor(cls, {{QStringLiteral("caller"), QStringLiteral("101")}}, P);
            }
            return 1;
        }

        if (command == QLatin1String("Cust"))
            return customerCommand(P);

        if (command == QLatin1String("show_Fact")) {
            const QString cls = salesInvoiceClass();
            const QString N = latest("SELECT numfact FROM fact WHERE codename = ?::integer ORDER BY numfact DESC NULLS LAST LIMIT 1", P)
                                  .value_or(QString());
            if (QWidget *open = shownForm(cls))
                return onOpen(cls, *open, &CommandTarget::goToNumber, N) ? 1 : 0;
            if (cls == QLatin1String("Tfactor_fast")) {
                if (!FormRegistry::isRegistered(cls))
                    return 0;
                ++CntOpenFact;
                return showNewFor(cls, {{QStringLiteral("show_test"), QStringLiteral("1")}, {QStringLiteral("Open"), N}}, N) ? 1 : 0;
            }
            return showNewFor(cls, {{QStringLiteral("caller"), QStringLiteral("1")}, {QStringLiteral("Open"), N}}, N) ? 1 : 0;
        }

        // The pro-forma, dispatch-note and follow-up commands: the open form moves to the
        // number, or a new one opens on it.
        struct Shown {
            const char *command, *className, *lookup;
        };
        static const Shown shownCommands[] = {
            {"show_Pishf", "Tpishfa", "SELECT codlp FROM l_pishf WHERE codnlp = ?::integer ORDER BY codlp DESC NULLS LAST LIMIT 1"},
            {"show_Havaleh", "TAnbarReceiptForushList_FRM",
             "SELECT id FROM anbarreceiptsell WHERE percode = ?::integer ORDER BY id DESC LIMIT 1"},
            {"show_paygere", "Tfpeykher",
             "SELECT d.code_pagery FROM paygere_detial d WHERE d.code_pagery = "
             "(SELECT max(code) FROM paygere WHERE codesh = ?::integer) ORDER BY d.id DESC LIMIT 1"},
        };
        for (const Shown &c : shownCommands) {
            if (command != QLatin1String(c.command))
                continue;
            const QString cls = QString::fromLatin1(c.className);
            if (!FormRegistry::isRegistered(cls))
                return 0;
            const bool zeroWhenNone = cls != QLatin1String("Tfpeykher");
            const QString N = latest(c.lookup, P).value_or(zeroWhenNone ? QStringLiteral("0") : QString());
            if (QWidget *open = shownForm(cls))
                return onOpen(cls, *open, &CommandTarget::goToNumber, N) ? 1 : 0;
            const FormRegistry::Setup setup = cls == QLatin1String("Tfpeykher")
                                                  ? FormRegistry::Setup{{QStringLiteral("OpenpaygereNo"), N}}
                                                  : FormRegistry::Setup{{QStringLiteral("Open"), N}};
            return showNewFor(cls, setup, N) ? 1 : 0;
        }

        if (command == QLatin1String("sabt_paygere"))
            return formHooks.sabtPaygere && formHooks.sabtPaygere(P) ? 1 : 0;
    } catch (const LookupFailed &) {
        return 0;
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("WMCopyData"), QString::fromUtf8(e.what()));
        return 0;
    }
    return 0;
}

// "Cust": a new person with this phone, then, in the general installation, a sale.
int TFmain::customerCommand(const QString &phone)
{
    const QString kind = phone.startsWith(QLatin1String("09")) ? QStringLiteral("موبایل") : QStringLiteral("تلفن");
    const QString persons = QStringLiteral("Tlist_name"), person = QStringLiteral("TForm2");
    const CommandTarget *target = commandTarget(person);
    const FormRegistry::Entry *personEntry = FormRegistry::byClass(person);
    const FormRegistry::Entry *listEntry = FormRegistry::byClass(persons);
    if (!target || !target->clearForNew || !personEntry || !listEntry)
        return 0;
    if (!shownForm(persons)) {
        QWidget *list = FormRegistry::holds(*listEntry) ? listEntry->current() : FormRegistry::createView(*listEntry, true);
        if (list)
            list->show();
    }
    if (QWidget *open = shownForm(person)) {
        QObject &form = formObject(*open);
        // What the user has typed into the open form is not wiped unasked.
        if (target->holdsEntries && target->holdsEntries(form)
            && FarsiMessageDlg(QStringLiteral("فرم اشخاص باز است. اطلاعات وارد شده پاک شود و شخص جديد با اين شماره ثبت شود؟"), 0, 2, 2) != 1)
            return 1;
        target->clearForNew(form, kind, phone);
        open->update();
        return 1;
    }
    bool savedNew = false;
    QWidget *view = FormRegistry::createView(*personEntry, true);
    if (!view)
        return 0;
    target->clearForNew(formObject(*view), kind, phone);
    int result = QDialog::Rejected;
    if (auto *dialog = qobject_cast<QDialog *>(view))
        result = runModal(*dialog);
    savedNew = result != QDialog::Rejected && target->savedNew && target->savedNew(formObject(*view));
    FormRegistry::release(*personEntry, view);
    if (savedNew && session().InstallationMode == 1) {
        QAction *carOrder = actionByName(QStringLiteral("sefaresh_forush_khodro"));
        const bool carPage = Tool_Main_Menu && Tool_Main_Menu->tabShown(22);
        QAction *sale = actionByName(QStringLiteral("foroosh_kala"));
        if (carOrder && carPage == carOrder->isVisible())
            carOrder->trigger();
        else if (sale && sale->isEnabled() && sale->isVisible())
            sale->trigger();
    }
    return 1;
}
