// The ribbon's financial statements open their windows with the trade line's choices.
#include "accounts/financial/TsoodForm.h"
#include "accounts/financial/TterazForm.h"
#include "accounts/ledger/TfrmrepzarbForm.h"
#include "core/Fmain.h"
#include "core/db/Session.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/StatementFixture.h"

#include <QAction>

using namespace kdtest;

namespace {

// Triggers ribbon actions of the main window and checks which dialogs they open and in what state.
// A modal hook receives each dialog in place of the user, notes its object name and the controller
// values of interest, then rejects it so that the next action can run. What it gathered is
// compared after the hook is removed.
class FinancialActionsTest : public StatementTest {};

TEST_F(FinancialActionsTest, TheRibbonOpensThePromptTheSheetsAndTheLedger)
{
    // Set before any action is triggered: the prompt and the opening sheet are expected to come up
    // with their car flags under this trade number.
    session().SoftwareType = 15;
    ASSERT_TRUE(Fmain);
    for (const char *name : {"hesab_amalkard_sudzian", "taraznbame_aval_dore", "tarazname_dore_amalkard", "Gardesh_tafsili"})
        EXPECT_TRUE(FormRegistry::isRegistered(TFmainActions::targetClass(*ActionTable::find(name))))
            << name;
    const int general = add(Ko{.cod = 8801, .name = QStringLiteral("صندوق")});
    ASSERT_GT(voucher("1402/02/01", {VoucherLine{.codk = general, .bed = 10}, VoucherLine{.codk = general, .bes = 10}}), 0);
    QStringList shown;
    bool carPrompt = false, opening = false;
    // -1 tells a ledger that never opened from one that opened without rows; the voucher's two
    // lines, 10 against 10, should give 2.
    int ledgerRows = -1;
    setModalHook([&](QDialog &d) {
        shown << d.objectName();
        if (auto *p = qobject_cast<TsooodForm *>(&d))
            carPrompt = p->controller.iskhodro;
        if (auto *t = qobject_cast<TterazForm *>(&d))
            opening = t->controller.teraz_mode == 2 && t->controller.isKhodro;
        if (auto *l = qobject_cast<TfrmrepzarbForm *>(&d))
            ledgerRows = l->controller.count();
        return int(QDialog::Rejected);
    });
    Fmain->actionByName(QStringLiteral("hesab_amalkard_sudzian"))->trigger();
    Fmain->actionByName(QStringLiteral("taraznbame_aval_dore"))->trigger();
    Fmain->actionByName(QStringLiteral("Gardesh_tafsili"))->trigger();
    clearModalHook();
    EXPECT_EQ(shown, (QStringList{"soood", "teraz", "frmrepzarb"}));
    EXPECT_TRUE(carPrompt);
    EXPECT_TRUE(opening);
    EXPECT_EQ(ledgerRows, 2);
    EXPECT_TRUE(Fmain->isEnabled());
}

}
