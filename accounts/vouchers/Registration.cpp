/*
 * Hooks the voucher screens and their main-window actions into the application's registries. The
 * action handlers run their checks first and return true when they have refused the action, false
 * when it may go on. The screens are registered under the names by which other code opens them,
 * together with their controller and form classes. The Excel formula screen also gets a setup step
 * that passes on the caller's process group.
 */
#include "accounts/vouchers/Registration.h"
#include "accounts/vouchers/SelectExcelForm.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "accounts/vouchers/VoucherExcelImportForm.h"
#include "accounts/yearend/Bastan_HesabhaForm.h"
#include "accounts/yearend/fsanad_eftetahForm.h"
#include "core/ActionHandlers.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"

#include <QSqlQuery>

namespace {

bool closingVouchersExist()
{
    QSqlQuery q(mainConnection());
    return q.exec(QStringLiteral("SELECT 1 FROM sa WHERE va IN ('s', 'p') LIMIT 1")) && q.next();
}

}

void registerVoucherActions()
{
    // One handler serves three actions, so it looks at the row's name to find the one that needs
    // changeToKhodro(). That call comes after the closing check, so a refused action changes
    // nothing.
    const auto refusedAfterClosing = [](TFmainActions &actions, const ActionRow &row) {
        if (closingVouchersExist()) {
            FarsiShowMessage(QStringLiteral("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد."), mtWarning);
            return true;
        }
        if (QString::fromLatin1(row.name) == QLatin1String("sanad_hesabdari_otumat"))
            actions.changeToKhodro();
        return false;
    };
    for (const char *name : {"sanad_hesabdari_otumat", "sanad_eftetahie", "Edgham_Asnad_hesabdari"})
        registerActionHandler(QString::fromLatin1(name), refusedAfterClosing);
    // The checks go from permission to server to user count, and the first that fails ends the
    // action. A count of 1 passes, 2 or more is refused.
    registerActionHandler(QStringLiteral("morattab_sazi"), [](TFmainActions &actions, const ActionRow &) {
        if (!Permissions::allowed(1248))
            return true;
        // The cast is unchecked: the actions object passed in has to be a TFmain.
        if (!static_cast<TFmain &>(actions).is_Sserver_db)
            FarsiShowMessage(QStringLiteral("عملیات مرتب سازی فقط از نرم افزار روی سرور امکان پذیر است."), mtWarning);
        else if (TFmain::CountUserInDB() >= 2)
            FarsiShowMessage(QStringLiteral("تعداد کاربران بیش از 1 نفر است. "), mtWarning);
        else
            return false;
        return true;
    });
}

void registerVouchers()
{
    FormRegistry::registerDocument<vouchers::Tsan, TsanForm>(QStringLiteral("Tsan"), QStringLiteral("san"), san);
    FormRegistry::registerDocument<Tfsanad_eftetah, Tfsanad_eftetahForm>(QStringLiteral("Tfsanad_eftetah"),
                                                                         QStringLiteral("fsanad_eftetah"), fsanad_eftetah);
    FormRegistry::registerDocument<Tfrm_Bastan_Hesabha, Tfrm_Bastan_HesabhaForm>(
        QStringLiteral("Tfrm_Bastan_Hesabha"), QStringLiteral("frm_Bastan_Hesabha"), frm_Bastan_Hesabha);
    // The editor's "ورودي اکسل" with setting 701 off: the lines read, checked and appended.
    FormRegistry::registerDocument<Tfrm_input_sanadHesabdari_excel_preview, Tfrm_input_sanadHesabdari_excel_previewForm>(
        QStringLiteral("Tfrm_input_sanadHesabdari_excel_preview"), QStringLiteral("frm_input_sanadHesabdari_excel_preview"),
        frm_input_sanadHesabdari_excel_preview);
    // With setting 701 on: the stored formula sets; the caller names the process group.
    FormRegistry::registerDocument<TF_Select_Excel, TF_Select_ExcelForm>(
        QStringLiteral("TF_Select_Excel"), QStringLiteral("F_Select_Excel"), F_Select_Excel,
        [](TF_Select_Excel &c, const FormRegistry::Setup &s) {
            // The group must be set before FormShow(), which lists only the formula sets of that
            // group. Without a "group" from the caller, "1" is used.
            c.group_proces = s.value(QStringLiteral("group"), QStringLiteral("1"));
            c.FormShow();
        });
    // These two are opened from SelectExcel.cpp through openSub() with the same names, so a name
    // changed here must be changed there.
    FormRegistry::registerView<TF_Formula_Excel, TF_Formula_ExcelForm>(QStringLiteral("TF_Formula_Excel"));
    FormRegistry::registerView<TF_Select_Ecxel_Rule, TF_Select_Ecxel_RuleForm>(QStringLiteral("TF_Select_Ecxel_Rule"));
}
