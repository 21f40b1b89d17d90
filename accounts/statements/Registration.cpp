/*
 * Connects the menu's statement actions and the statement windows to the code that opens them. The
 * action handlers pass the trade line's choices to the target window as a "name=value;" text. The
 * window registrations turn a setup's named values into a loaded statement, and the outcome is
 * left in a flag on the window. The declines test of the registry entry reads that flag
 * afterwards, so the setup step has to set it for a window that must not open.
 */
#include "accounts/statements/Registration.h"
#include "accounts/statements/CodeStatement.h"
#include "accounts/statements/Detail2Print.h"
#include "accounts/statements/KolPrint.h"
#include "accounts/statements/TgardeForm.h"
#include "accounts/statements/garde.h"
#include "accounts/statements/PersonStatement.h"
#include "accounts/statements/TgozareshtafForm.h"
#include "accounts/statements/TkolForm.h"
#include "accounts/statements/gozareshtaf.h"
#include "accounts/statements/kol.h"
#include "core/ActionHandlers.h"
#include "core/FmainActions.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/ui/FormRegistry.h"

void registerStatementActions()
{
    // Both balance sheet actions share this handler, and targetClass picks the window from the
    // action's row. For a car dealer with SoftwareType 0, setting 699 on and 702 off, the text is
    // "isKhodro=1;isFactorBeHavale=1;isFactorBeResid=0". With another SoftwareType the last two
    // are 0 whatever the settings say.
    const auto balanceSheet = [](TFmainActions &actions, const ActionRow &row) {
        const QString fields = QStringLiteral("isKhodro=%1;isFactorBeHavale=%2;isFactorBeResid=%3")
                                   .arg(TFmainActions::carDealerTab() ? 1 : 0)
                                   .arg(session().SoftwareType == 0 && TSettings::LoadSettings(699) ? 1 : 0)
                                   .arg(session().SoftwareType == 0 && TSettings::LoadSettings(702) ? 1 : 0);
        actions.openRow(row, TFmainActions::targetClass(row), fields);
        return true;
    };
    registerActionHandler(QStringLiteral("taraznbame_aval_dore"), balanceSheet);
    registerActionHandler(QStringLiteral("tarazname_dore_amalkard"), balanceSheet);
    registerActionHandler(QStringLiteral("hesab_amalkard_sudzian"), [](TFmainActions &actions, const ActionRow &row) {
        actions.openRow(row, TFmainActions::targetClass(row),
                        QStringLiteral("iskhodro=%1").arg(TFmainActions::carDealerTab() ? 1 : 0));
        return true;
    });
}

void registerAccountStatements()
{
    kolprint::registerDesigns();
    detail2print::registerDesign();
    personsprint::registerDesign();
    // A document form (the sales invoice, the receipt voucher) and the persons list open a
    // person's statement with the person's code; a person without postings is told so and no
    // window opens. The expense
    // and income windows open a code's statement with its kind ("account") and code.
    FormRegistry::registerDocument<Tkol, TkolForm>(
        QStringLiteral("Tkol"), QStringLiteral("kol"), kol, [](Tkol &k, const FormRegistry::Setup &s) {
            // "account" is looked at first, so a setup that names both an account and a person
            // opens the code's statement and the person is ignored.
            if (s.contains(QStringLiteral("account"))) {
                k.closed = !codestatement::open(k, {.kind = s.value(QStringLiteral("account")),
                                                    .code = s.value(QStringLiteral("code")).toInt(),
                                                    .from = s.value(QStringLiteral("from")),
                                                    .to = s.value(QStringLiteral("to")),
                                                    .title = s.value(QStringLiteral("title")),
                                                    .nature = s.value(QStringLiteral("nature")),
                                                    .emptyText = s.value(QStringLiteral("emptyText"))});
                return;
            }
            // With neither key nothing is loaded and closed keeps the value it had.
            if (!s.contains(QStringLiteral("person")))
                return;
            personstatement::Options o;
            // Only the exact text "2" asks for the detailed view; a missing or different value
            // falls back to the summary.
            o.view = s.value(QStringLiteral("SelectDBGrid")) == QLatin1String("2") ? 2 : 1;
            // The statement of one second-detail account ("detail2" its id, -1 every account).
            if (s.contains(QStringLiteral("detail2"))) {
                // The presence of the key makes it a second-detail statement, even when the id is
                // -1.
                o.secondDetail = true;
                o.detail2 = s.value(QStringLiteral("detail2")).toInt();
                o.detail2Name = s.value(QStringLiteral("detail2Name"));
            }
            // open answers true when the statement is loaded, so closed is its opposite.
            k.closed = !personstatement::open(k, s.value(QStringLiteral("person")).trimmed().toInt(), o);
            k.ShowGoTo = s.value(QStringLiteral("ShowGoTo")).toInt();
        });
    // The entry is copied, given its declines test and added again. This has to follow
    // registerDocument, because byClass must already find the class when its result is
    // dereferenced.
    FormRegistry::Entry entry = *FormRegistry::byClass(QStringLiteral("Tkol"));
    entry.declines = [](QObject &c) { return static_cast<Tkol &>(c).closed; };
    FormRegistry::add(entry);
    // The account statement: the turnover window and the voucher editor name the account; an
    // account without rows is told so and no window opens.
    Tgozareshtaf::registerDesigns();
    FormRegistry::registerDocument<Tgozareshtaf, TgozareshtafForm>(
        QStringLiteral("Tgozareshtaf"), QStringLiteral("gozareshtaf"), gozareshtaf,
        [](Tgozareshtaf &g, const FormRegistry::Setup &s) { g.prepare(s); });
    FormRegistry::Entry statement = *FormRegistry::byClass(QStringLiteral("Tgozareshtaf"));
    // The flag has the opposite sense to Tkol's closed: found means there is something to show, so
    // the window is declined without it.
    statement.declines = [](QObject &c) { return !static_cast<Tgozareshtaf &>(c).found; };
    FormRegistry::add(statement);
    FormRegistry::registerDocument<Tgarde, TgardeForm>(QStringLiteral("Tgarde"), QStringLiteral("garde"), garde);
}
