#include "settings/Registration.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/frm_lock.h"
#include "settings/UserStore.h"
#include "settings/mash.h"
#include "settings/pas.h"
#include "settings/user.h"

void registerSettings()
{
    FormRegistry::registerForm<Tmash>(QStringLiteral("Tmash"), QStringLiteral("mash"), mash);
    FormRegistry::registerForm<Tuser>(QStringLiteral("Tuser"), QStringLiteral("user"), user);
    formHooks.showLogin = [] {
        if (pas)
            pas->showOverMain();
    };
    formHooks.showCalculator = [](const std::optional<QString> &amount) {
        if (!mash)
            new Tmash;
        mash->show();
        mash->raise();
        if (amount)
            mash->OpenKind(1, *amount);
    };
    Tfrm_lock::loginShowing = [] { return pas && pas->ishowing; };
    Tfrm_lock::passwordMatches = UserStore::passwordMatches;
}
