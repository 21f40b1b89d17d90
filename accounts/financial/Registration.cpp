#include "accounts/financial/Registration.h"

#include "accounts/financial/CreatePic_FRMForm.h"
#include "accounts/financial/TsoodForm.h"
#include "accounts/financial/TterazForm.h"
#include "accounts/ledger/TfrmrepzarbForm.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"

void registerFinancial()
{
    // The ribbon's "حساب عملکرد سود و زيان": the prompt, which opens the statement over itself.
    FormRegistry::registerDocument<Tsoood, TsooodForm>(
        QStringLiteral("Tsoood"), QStringLiteral("soood"), soood, [](Tsoood &prompt, const FormRegistry::Setup &s) {
            prompt.iskhodro = s.value(QStringLiteral("iskhodro")).toInt() == 1;
        });
    FormRegistry::registerView<Tsood, TsoodForm>(QStringLiteral("Tsood"));
    Tsood::registerDesigns();
    // The ribbon's two balance sheets: the variant and the trade line's choices come with the action.
    FormRegistry::registerDocument<Tteraz, TterazForm>(
        QStringLiteral("Tteraz"), QStringLiteral("teraz"), teraz, [](Tteraz &sheet, const FormRegistry::Setup &s) {
            sheet.teraz_mode = s.value(QStringLiteral("mode")).toInt() == 2 ? 2 : 1;
            sheet.isKhodro = s.value(QStringLiteral("isKhodro")).toInt() == 1;
            sheet.isFactorBeHavale = s.value(QStringLiteral("isFactorBeHavale")).toInt() == 1;
            sheet.isFactorBeResid = s.value(QStringLiteral("isFactorBeResid")).toInt() == 1;
        });
    Tteraz::registerDesigns();
    // The ribbon's "دفتر تفصیلی" opens the ledger's lines before it shows it.
    FormRegistry::registerDocument<Tfrmrepzarb, TfrmrepzarbForm>(
        QStringLiteral("Tfrmrepzarb"), QStringLiteral("frmrepzarb"), frmrepzarb, [](Tfrmrepzarb &ledger, const FormRegistry::Setup &s) {
            if (s.value(QStringLiteral("open")).compare(QStringLiteral("sql1"), Qt::CaseInsensitive) == 0)
                ledger.open();
        });
    Tfrmrepzarb::registerDesigns();
    // The picture grid and the weight statement, opened by the lists over their own controllers.
    FormRegistry::registerView<TCreatePic_FRM, TCreatePic_FRMForm>(QStringLiteral("TCreatePic_FRM"));
    // The weight statement of the persons' list: the person's weight rows made, then read.
    FormRegistry::registerDocument<Tgar_vaz, Tgar_vazForm>(
        QStringLiteral("Tgar_vaz"), QStringLiteral("gar_vaz"), gar_vaz, [](Tgar_vaz &w, const FormRegistry::Setup &s) {
            const int person = s.value(QStringLiteral("Codeperson")).toInt();
            QString error;
            if (!Tgar_vaz::fillWeightRows(w.connection(), person, &error)) {
                w.tell(QStringLiteral("گردش وزني ساخته نشد") + QLatin1Char('\n') + error, mtError);
                w.closed = true;
                return;
            }
            w.Label1 = s.value(QStringLiteral("name"));
            w.open(person);
        });
}
