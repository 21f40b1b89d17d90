#include "accounts/statements/Registration.h"
#include "core/ActionHandlers.h"
#include "core/FmainActions.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"

void registerStatementActions()
{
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
