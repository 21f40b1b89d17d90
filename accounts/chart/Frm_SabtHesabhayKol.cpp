/*
 * Edits one general account through a controller that holds plain values and a form that mirrors
 * them. FormShow proposes a number for a new account and signals the form, whose load copies the
 * controller's values into the widgets. On save the form runs gather first, then BitBtn6Click
 * tests the gathered values and hands them to chart::saveGeneral. The values of an existing
 * account have to be set on the controller from outside, since nothing here reads them from the
 * database.
 */
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/QExEdit.h"
#include "core/values/NumberText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSaved = QStringLiteral("ثبت اطلاعات با موفقيت انجام شد");
}

TFrm_SabtHesabhayKol::TFrm_SabtHesabhayKol(QObject *parent) : TChartEditor(parent)
{
    setObjectName(QStringLiteral("Frm_SabtHesabhayKol"));
    reopenGroups();
}

bool TFrm_SabtHesabhayKol::statusChoiceFor(const QVariant &groupType)
{
    return !groupType.isNull() && groupType.toInt() == 0;
}

void TFrm_SabtHesabhayKol::reopenGroups()
{
    groups_ = choices(QStringLiteral("SELECT id_ghesab, nam_ghesab FROM g_hesab ORDER BY id_ghesab"));
}

void TFrm_SabtHesabhayKol::FormShow()
{
    // A new account's Edit1 is overwritten by the proposal at each showing; an edit keeps the
    // number it was given.
    if (isNew())
        Edit1 = QString::number(chart::proposeGeneralNumber(connection()));
    // The values reach the widgets before the focus moves, so the cursor lands in a box that is
    // already filled.
    emit fieldsChanged();
    emit focusField(NumberField);
}

bool TFrm_SabtHesabhayKol::BitBtn6Click()
{
    const QString number = Edit1.trimmed();
    if (number.isEmpty()) {
        tell(QStringLiteral("كد حساب كل مشخص نشده است"), mtInformation);
        emit focusField(NumberField);
        return false;
    }
    if (Edit2.trimmed().isEmpty()) {
        tell(QStringLiteral("شرح حساب كل مشخص نشده است"), mtInformation);
        emit focusField(NameField);
        return false;
    }
    // The field takes digits only, at most eight.
    const int cod = numtext::parseInt32(number).value_or(0);
    // A Noa other than 1 is stored as "0", and the name is cut to 50 characters after trimming.
    const chart::GeneralAccount account{.code = CodeFromKo, .cod = cod, .name = Edit2.trimmed().left(50), .gko = GKol_lcb,
                                        .noa = Noa == 1 ? QStringLiteral("1") : QStringLiteral("0"), .mah = Mah};
    const ServiceOutcome outcome = chart::saveGeneral(connection(), account, isNew(), isNew() ? 0 : KodEdit);
    // Only the duplicate number keeps the editor open; it is recognised by the text of the first
    // notice, so that text must stay the shared constant.
    if (!outcome && outcome.notices.value(0).text == chart::kDuplicateCode) {
        // Found by the test, or taken by another workstation while this one saved: choose another.
        tell(chart::kDuplicateCode, mtError);
        emit focusField(NumberField);
        return false;
    }
    // Success and the remaining failures share this path: the message differs, but saved is
    // emitted and the dialog closes as accepted either way. A listener must not take the signal as
    // proof that the account was stored.
    tell(outcome ? kSaved : chart::kSaveFailed, outcome ? mtInformation : mtError);
    emit saved(GKol_lcb, cod);
    close(QDialog::Accepted);
    return true;
}

// The view.

TFrm_SabtHesabhayKolForm::TFrm_SabtHesabhayKolForm(TFrm_SabtHesabhayKol &c, QWidget *parent)
    : TChartEditorForm(c, parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_SabtHesabhayKol"));
    setWindowTitle(QStringLiteral("ثبت حسابهاي كل"));
    GKol_lcb = new QComboBox(this);
    GKol_lcb->setObjectName(QStringLiteral("GKol_lcb"));
    Edit1 = numberField("Edit1", 8);
    Edit2 = textField("Edit2", 50);

    Panel9 = new QFrame(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Label8 = new QLabel(QStringLiteral("وضعيت حساب"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    auto *natureBox = new QGroupBox(QStringLiteral("ماهيت حساب"), this);
    // Each button's id is its index in texts, and load and gather use that id directly as Noa or
    // Mah. Reordering the captions would change the stored meaning.
    const auto radios = [this](QWidget *on, const QStringList &texts) {
        auto *group = new QButtonGroup(this);
        auto *row = new QHBoxLayout(on);
        for (int i = 0; i < texts.size(); ++i) {
            auto *r = new QRadioButton(texts[i], on);
            group->addButton(r, i);
            row->addWidget(r);
        }
        row->addStretch(1);
        return group;
    };
    status = radios(Panel9, {QStringLiteral("دائم"), QStringLiteral("موقت")});
    Panel9->layout()->setContentsMargins(0, 0, 0, 0);
    nature = radios(natureBox, {QStringLiteral("بدهكار"), QStringLiteral("بستانكار"), QStringLiteral("بدون ماهيت")});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("گروه حساب كل"), GKol_lcb);
    form->addRow(QStringLiteral("كد حساب كل"), Edit1);
    form->addRow(QStringLiteral("شرح"), Edit2);
    form->addRow(Label8, Panel9);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(natureBox);
    // gather must come first, because the controller tests its own fields and not the widgets.
    layout->addLayout(buttonRow(BitBtn6, "BitBtn6", BitBtn7, "BitBtn7", [this] {
        gather();
        controller.BitBtn6Click();
    }));
    bindFieldOrder({GKol_lcb, Edit1, Edit2});
    connect(&controller, &TChartEditor::fieldsChanged, this, &TFrm_SabtHesabhayKolForm::load);
    load();
    // A small dialog: as large as its fields need, not the base form's size.
    adjustSize();
}

void TFrm_SabtHesabhayKolForm::FormShow() { controller.FormShow(); }

void TFrm_SabtHesabhayKolForm::load()
{
    showChoices(GKol_lcb, controller.groups(), controller.GKol_lcb);
    Edit1->setText(controller.Edit1);
    Edit2->setText(controller.Edit2);
    status->button(controller.Noa == 1 ? 1 : 0)->setChecked(true);
    // button() returns null for an unknown id, so a Mah outside 0 to 2 falls back to button 0; a
    // Mah of 3 shows the first radio.
    nature->button(controller.Mah >= 0 && controller.Mah <= 2 ? controller.Mah : 0)->setChecked(true);
    Label8->setVisible(controller.Panel9Visible);
    Panel9->setVisible(controller.Panel9Visible);
}

void TFrm_SabtHesabhayKolForm::gather()
{
    controller.GKol_lcb = chosenKey(GKol_lcb);
    controller.Edit1 = Edit1->text();
    controller.Edit2 = Edit2->text();
    controller.Noa = status->checkedId() == 1 ? 1 : 0;
    // checkedId() is -1 when no radio is ticked, which becomes 0 here.
    controller.Mah = std::max(0, nature->checkedId());
}

void TFrm_SabtHesabhayKolForm::focusField(int field)
{
    // The order follows the controller's Field enum: group 0, number 1, name 2.
    QWidget *to[] = {GKol_lcb, Edit1, Edit2};
    to[std::clamp(field, 0, 2)]->setFocus();
}
