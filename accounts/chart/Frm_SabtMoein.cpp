/*
 * Edits one subsidiary account, with the controller holding the values and the form copying them
 * in and out. FormShow remembers the general account it was given, then proposes a number for a
 * new account or reads number and name for an existing one. BitBtn1Click compares the chosen
 * general account with the remembered one, so FormShow has to run before a save. The form calls
 * gather before each save and load on each fieldsChanged.
 */
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/QExEdit.h"
#include "core/values/NumberText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrm_SabtMoein::TFrm_SabtMoein(QObject *parent) : TChartEditor(parent)
{
    setObjectName(QStringLiteral("Frm_SabtMoein"));
    reopenGenerals();
}

void TFrm_SabtMoein::reopenGenerals() { generals_ = choices(QStringLiteral("SELECT code, name FROM ko ORDER BY code")); }

void TFrm_SabtMoein::FormShow()
{
    // The baseline for the move test in BitBtn1Click; Kol_lcb itself changes with the user's
    // choice.
    rememberedKo_ = Kol_lcb;
    if (isNew()) {
        const auto proposal = chart::proposeSubsidiaryNumber(connection(), Kol_lcb);
        // Without a proposal Edit4 stays as it was, and the user types a number.
        if (proposal)
            Edit4 = QString::number(*proposal);
    } else {
        QSqlQuery q = chart::get_MoenFromCode_ID(connection(), Label_moeCode);
        // When the account is no longer found, number and name keep the values they had.
        if (q.next()) {
            Edit4 = q.value(QStringLiteral("como")).toString();
            Edit5 = q.value(QStringLiteral("sharh")).toString();
        }
    }
    emit fieldsChanged();
    emit focusField(NumberField);
}

bool TFrm_SabtMoein::BitBtn1Click()
{
    // A new account has no earlier place, so it is not a move. An existing one opened under key 12
    // and now set to 15 is.
    const bool moved = !isNew() && Kol_lcb != rememberedKo_;
    if (moved) {
        const ServiceOutcome kept = chart::canMoveSubsidiary(connection(), Label_moeCode, rememberedKo_, Kol_lcb);
        if (!kept) {
            tell(kept.notices.value(0).text, mtWarning);
            return false;
        }
    }
    // Refuses without a message, yet comes after the move test, so a forbidden move is still
    // reported in a read-only year.
    if (session().FiscalYearReadOnly)
        return false;
    const QString number = Edit4.trimmed();
    if (number.isEmpty()) {
        tell(QStringLiteral("كد معين مشخص نشده است"), mtWarning);
        emit focusField(NumberField);
        return false;
    }
    if (Edit5.trimmed().isEmpty()) {
        tell(QStringLiteral("شرح حساب معين مشخص نشده است"), mtWarning);
        emit focusField(NameField);
        return false;
    }
    const int como = numtext::parseInt32(number).value_or(0);
    int key = 0;
    // The remembered general account and the opening number go along with the new values, and the
    // account's key comes back through key for the saved signal.
    const ServiceOutcome outcome = chart::saveSubsidiary(connection(), Label_moeCode, Kol_lcb, como, Edit5.trimmed().left(50),
                                                         isNew(), rememberedKo_, CodeFromMoen, &key);
    if (!outcome) {
        const Notice notice = outcome.notices.value(0);
        tell(notice.text, int(notice.kind));
        // A taken number, or an account with voucher lines that another workstation posted meanwhile.
        if (notice.text != chart::kSaveFailed) {
            emit focusField(NumberField);
            return false;
        }
        // After a general failure a modal editor closes as accepted and returns true, but saved is
        // not emitted; a non-modal one stays open.
        if (!shownModally)
            return false;
        close(QDialog::Accepted);
        return true;
    }
    // Listeners are told before the message and before the editor closes.
    emit saved(key);
    tell(QStringLiteral("ثبت اطلاعات با موفقيت انجام شد"), mtInformation);
    close(QDialog::Accepted);
    return true;
}

// The view.

TFrm_SabtMoeinForm::TFrm_SabtMoeinForm(TFrm_SabtMoein &c, QWidget *parent) : TChartEditorForm(c, parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_SabtMoein"));
    setWindowTitle(QStringLiteral("ثبت حسابهاي معين"));
    Kol_lcb = new QComboBox(this);
    Kol_lcb->setObjectName(QStringLiteral("Kol_lcb"));
    Edit4 = numberField("Edit4", 8);
    Edit5 = textField("Edit5", 50);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("حساب كل"), Kol_lcb);
    form->addRow(QStringLiteral("كد معين"), Edit4);
    form->addRow(QStringLiteral("شرح"), Edit5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BitBtn1, "BitBtn1", BitBtn2, "BitBtn2", [this] {
        gather();
        controller.BitBtn1Click();
    }));
    bindFieldOrder({Kol_lcb, Edit4, Edit5});
    connect(&controller, &TChartEditor::fieldsChanged, this, &TFrm_SabtMoeinForm::load);
    load();
    // A small dialog: as large as its fields need, not the base form's size.
    adjustSize();
}

void TFrm_SabtMoeinForm::FormShow() { controller.FormShow(); }

void TFrm_SabtMoeinForm::load()
{
    showChoices(Kol_lcb, controller.generals(), controller.Kol_lcb);
    Edit4->setText(controller.Edit4);
    Edit5->setText(controller.Edit5);
}

void TFrm_SabtMoeinForm::gather()
{
    controller.Kol_lcb = chosenKey(Kol_lcb);
    controller.Edit4 = Edit4->text();
    controller.Edit5 = Edit5->text();
}

void TFrm_SabtMoeinForm::focusField(int field)
{
    // Same order as the controller's Field enum, so the field number is the index.
    QWidget *to[] = {Kol_lcb, Edit4, Edit5};
    to[std::clamp(field, 0, 2)]->setFocus();
}
