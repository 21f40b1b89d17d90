// The settings form's buttons open each default set's editor over that set's
// image; what the user types there is stored in kol by the form's save and
// shown again when the form is shown next.
#include "../InvoiceFixture.h"
#include "support/Builders.h"
#include "core/ui/ModalHook.h"
#include "sales/additions/DefaultSetsSection.h"

#include <QDialog>
#include <QDir>
#include <gtest/gtest.h>

using namespace kdtest;

class SettingsDefaultSets : public InvoiceTest
{
};

TEST_F(SettingsDefaultSets, ButtonEditsItsSetAndTheSaveStoresItInKol)
{
    person(1001, QStringLiteral("اداره ماليات"));
    sql("DELETE FROM tabaghehbandi WHERE va = 'u'");
    EXPECT_TRUE(add(ListEntry{.va = "u", .sharh = "عوارض شهرداری"}));
    using Click = int (TSoftWareSettingDefaultSets::*)();
    // The letter and number tell where the set is kept in kol. Two of the sets share the letter خ,
    // so only the number, 3 or 4, keeps them apart.
    struct Case {
        const char *set;
        Click button;
        const char *kindField;   // empty: no kind cell
        const char *kind;
        const char *va;
        int n_sanad;
    };
    const Case cases[] = {
        {"purchaseLevies", &TSoftWareSettingDefaultSets::DefultAvarezKharid_BTNClick, "", "", "خ", 3},
        {"perLine", &TSoftWareSettingDefaultSets::btn_avarez_satriClick, "type", "سایر", "خ", 4},
        {"sales", &TSoftWareSettingDefaultSets::DefultEzafat_BTNClick, "hesabtype", "شخص", "ض", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        const QString set = QString::fromLatin1(c.set);
        {
            // This form lives in its own block, so it is gone before the second one opens and
            // nothing can be carried over except through the database.
            TSoftWareSettingDefaultSets form;
            ASSERT_TRUE(form.FormShow());
            TEzafat_FRM *shownEditor = nullptr;
            // The hook plays the user and must be in place before the button is clicked, since it
            // runs while the editor's dialog is open.
            setModalHook([&](QDialog &dialog) {
                TEzafat_FRM *e = form.editor(set);
                // Remembered for the check after the click: it stays null if no dialog ever
                // opened.
                shownEditor = e;
                const int r = e->append();
                e->setCell(r, "comment", "عوارض شهرداری");
                if (*c.kindField)
                    e->setCell(r, c.kindField, QString::fromUtf8(c.kind));
                e->setCell(r, "hesabcode", "1001");
                // Setting a cell does not run what happens on leaving it, so that step is called
                // by hand before the row is posted.
                e->ColExit(r, "hesabcode");
                e->setCell(r, "percent", "3");
                e->ColExit(r, "percent");
                EXPECT_TRUE(e->post(r));
                EXPECT_TRUE(QDir().mkpath(QStringLiteral(KD_ARTIFACTS)));
                EXPECT_TRUE(dialog.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_default_set_") + set + ".png"));
                EXPECT_TRUE(e->close_BTNClick());
                return int(QDialog::Accepted);
            });
            (form.*c.button)();
            // The hook refers to local variables of this block and must not outlive them.
            clearModalHook();
            ASSERT_EQ(shownEditor, form.editor(set));
            QString error;
            ASSERT_TRUE(form.save({set}, &error)) << error.toStdString();
            // The typed percent is stored in bes, and noa has to be empty, as that marks a default
            // row and not a document's.
            EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = ? AND n_sanad = ? "
                            "AND codkol = 1001 AND bes = 3 "
                            "AND sharh = 'عوارض شهرداری' AND COALESCE(noa, '') = ''",
                            {QString::fromUtf8(c.va), c.n_sanad})
                          .toInt(),
                      1);
        }
        // Shown again, the form's editor holds the stored row.
        TSoftWareSettingDefaultSets again;
        ASSERT_TRUE(again.FormShow());
        // Only counts the rows and then cancels, so this second visit changes nothing.
        setModalHook([&](QDialog &) {
            EXPECT_EQ(again.editor(set)->rowCount(), 1);
            return int(QDialog::Rejected);
        });
        (again.*c.button)();
        clearModalHook();
    }
}
