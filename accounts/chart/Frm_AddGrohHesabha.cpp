/*
 * Edits one account group: its number, name, statement class and line within that class. The
 * controller holds the values, loads them in FormShow and tests and saves them in taeedClick; the
 * form only mirrors them. Data goes from the edits to the controller through gather, and back
 * through load, which runs on each fieldsChanged. Because load overwrites the edits, gather has to
 * run before any controller call that emits that signal, or typed text is lost.
 */
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/QExEdit.h"
#include "core/values/NumberText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The first line number of each class: the balance sheet's lines are 1 to 5, profit and loss 6 to 11.
constexpr int kFirstLine[] = {1, 6, 0};

}

TFrm_AddGrohHesabha::TFrm_AddGrohHesabha(QObject *parent) : TChartEditor(parent)
{
    setObjectName(QStringLiteral("Frm_AddGrohHesabha"));
}

// The order of the texts is part of the stored data: a text's position plus the class's first line
// number is the number saved as the type. Moving or inserting a text would change what existing
// groups mean. A control group has no lines and gets an empty list.
QStringList TFrm_AddGrohHesabha::lines(int statementClass)
{
    switch (statementClass) {
    case BalanceSheet:
        return {QStringLiteral("دارايي هاي جاري"), QStringLiteral("دارايي هاي غير جاري"), QStringLiteral("بدهي هاي جاري"),
                QStringLiteral("بدهي هاي غير جاري"), QStringLiteral("حقوق صاحبان سهام")};
    case ProfitAndLoss:
        return {QStringLiteral("فروش خالص و درآمد ارائه خدمات"),
                QStringLiteral("بهاي تمام شده کالاي فروش رفته و خدمات ارائه شده"),
                QStringLiteral("هزينه هاي فروش ، اداري و عمومي"), QStringLiteral(" خالص ساير درآمدها و هزينه هاي عملياتي"),
                QStringLiteral("هزينه هاي مالي"), QStringLiteral("خالص ساير درآمدها و هزينه هاي غير عملياتي")};
    default:
        return {};
    }
}

void TFrm_AddGrohHesabha::setStatementClass(int statementClass)
{
    // class_ indexes kFirstLine, so it must stay within the three classes.
    class_ = std::clamp(statementClass, int(BalanceSheet), int(Control));
    // A position in one class's list means nothing in the other's, so the user has to choose a
    // line again.
    type_cmb = -1;
    emit fieldsChanged();
}

// Turns the chosen position into the stored line number: position 2 under profit and loss gives 6
// + 2 = 8. The result 0 means no line, either because the group is a control group or because
// nothing is chosen; taeedClick tells these two apart by the class.
int TFrm_AddGrohHesabha::typeN() const
{
    if (class_ == Control || type_cmb < 0 || type_cmb >= lines(class_).size())
        return 0;
    return kFirstLine[class_] + type_cmb;
}

void TFrm_AddGrohHesabha::FormShow()
{
    if (isNew()) {
        // With no group yet the proposal is 0, which taeedClick refuses, so the user then has to
        // type a number.
        Ecode_Ghesab = QString::number(chart::getMaxNum_Ghesab(connection()));
        class_ = BalanceSheet;
        type_cmb = 0;
    } else {
        QSqlQuery q(connection());
        q.prepare(QStringLiteral("SELECT code_ghesab, nam_ghesab, va_ghesab, type FROM g_hesab WHERE id_ghesab = ?"));
        q.addBindValue(Label_ID);
        if (q.exec() && q.next()) {
            Ecode_Ghesab = q.value(0).toString();
            ENam_Ghesab = q.value(1).toString();
            class_ = std::clamp(q.value(2).toInt(), int(BalanceSheet), int(Control));
            const int line = q.value(3).toInt();
            // The reverse of typeN: a stored 8 under profit and loss selects position 2. A null or
            // zero line, or one outside the class's range, such as 3 under profit and loss, leaves
            // nothing selected.
            type_cmb = -1;
            if (class_ != Control && line > 0 && line - kFirstLine[class_] < lines(class_).size())
                type_cmb = std::max(-1, line - kFirstLine[class_]);
        }
    }
    emit fieldsChanged();
    emit focusField(NumberField);
}

// Tests the fields from cheap to costly and stops at the first refusal, showing its message and
// moving the focus to the field concerned. Only a completed save emits saved and closes the
// dialog.
bool TFrm_AddGrohHesabha::taeedClick()
{
    const auto number = numtext::parseInt32(Ecode_Ghesab);
    if (!number || *number == 0) {
        tell(QStringLiteral("  کدحساب را وارد نکرده ايد "), mtError);
        emit focusField(NumberField);
        return false;
    }
    if (ENam_Ghesab.trimmed().size() < 2) {
        tell(QStringLiteral(" نام گروه حساب را وارد نكرده ايد  "), mtError);
        emit focusField(NameField);
        return false;
    }
    // The name is trimmed and cut to 50 characters here, so the uniqueness tests see the same text
    // that is written. A control group carries an empty type rather than 0.
    const chart::GroupInput group{.code = *number, .name = ENam_Ghesab.trimmed().left(50), .vaGhesab = class_,
                                  .type = class_ == Control ? std::optional<int>() : std::optional<int>(typeN())};
    // The rules take key 0 as a new group; for a change, the key identifies the row being edited.
    const int editing = isNew() ? 0 : Label_ID;
    struct Step {
        std::function<ServiceOutcome()> test;
        int field;
    };
    // The order decides which message the user sees first: a taken number or name is reported
    // before a missing line, and a missing line before a taken one. Each test runs only when the
    // loop reaches it, so nothing is written unless the earlier steps passed.
    const Step steps[] = {
        {[&] { return chart::checkGroupNumberAndName(connection(), group, editing); }, NumberField},
        {[&] {
             return class_ != Control && typeN() == 0
                        ? ServiceOutcome::failed(QStringLiteral("کاربر گرامي لطفا نوع حساب را مشخص نماييد"))
                        : ServiceOutcome();
         },
         LineField},
        {[&] { return chart::checkGroupLine(connection(), group, editing); }, LineField},
        // Tested again under the lock that the save takes, then written.
        {[&] {
             int key = 0;
             ServiceOutcome saved = chart::saveGroup(connection(), group, editing, &key);
             // The key is taken over only on success, so a failed save of a new group leaves
             // Label_ID as it was.
             if (saved)
                 Label_ID = key;
             return saved;
         },
         NumberField},
    };
    for (const Step &step : steps) {
        const ServiceOutcome outcome = step.test();
        if (!outcome) {
            tell(outcome.notices.value(0).text, mtError);
            emit focusField(step.field);
            return false;
        }
    }
    tell(QStringLiteral("ثبت اطلاعات با موفقيت انجام شد"), mtInformation);
    emit saved(Label_ID);
    close(QDialog::Accepted);
    return true;
}

// The view.

TFrm_AddGrohHesabhaForm::TFrm_AddGrohHesabhaForm(TFrm_AddGrohHesabha &c, QWidget *parent)
    : TChartEditorForm(c, parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_AddGrohHesabha"));
    setWindowTitle(QStringLiteral("ثبت گروه حسابها"));
    Ecode_Ghesab = numberField("Ecode_Ghesab", 9);
    ENam_Ghesab = textField("ENam_Ghesab", 50);

    auto *classBox = new QGroupBox(this);
    auto *classRow = new QHBoxLayout(classBox);
    classes = new QButtonGroup(this);
    const char *names[] = {"taraz_rd", "sud_rd", "crt_rd"};
    const QString texts[] = {QStringLiteral("ترازنامه اي"), QStringLiteral("سود و زيان"), QStringLiteral("کنترلي")};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texts[i], classBox);
        r->setObjectName(QString::fromLatin1(names[i]));
        // The button's id is the statement class itself; load and the toggle handler both use it
        // as such, so the order of names and texts must follow the class values.
        classes->addButton(r, i);
        classRow->addWidget(r);
        // Enter on a class moves to the line box.
        bindEnter(r, [this] {
            // Evaluated when Enter is pressed, by which time the line box and the button, created
            // further down, exist. For a control group the box is hidden, and the focus goes
            // straight to the button.
            if (type_cmb->isVisible())
                type_cmb->setFocus();
            else
                taeed->setFocus();
        });
    }
    typeLabel = new QLabel(QStringLiteral("نوع حساب"), this);
    type_cmb = new QComboBox(this);
    type_cmb->setObjectName(QStringLiteral("type_cmb"));
    // Wide enough for the longest line of either class, whichever is shown.
    qsizetype longest = 0;
    for (int c : {TFrm_AddGrohHesabha::BalanceSheet, TFrm_AddGrohHesabha::ProfitAndLoss})
        for (const QString &line : TFrm_AddGrohHesabha::lines(c))
            longest = std::max(longest, line.size());
    type_cmb->setMinimumContentsLength(int(longest));
    type_cmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("شماره گروه حساب"), Ecode_Ghesab);
    form->addRow(QStringLiteral("نام گروه حساب"), ENam_Ghesab);
    form->addRow(classBox);
    form->addRow(typeLabel, type_cmb);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(taeed, "taeed", BitBtn1, "BitBtn1", [this] {
        // The controller tests its own copies of the fields, so they must be brought up to date
        // first.
        gather();
        controller.taeedClick();
    }));
    bindFieldOrder({Ecode_Ghesab, ENam_Ghesab});
    // Enter and Down in the name move to the ticked class.
    const auto toClass = [this] { focusField(TFrm_AddGrohHesabha::ClassField); };
    bindEnter(ENam_Ghesab, toClass);
    bindWidgetKey(ENam_Ghesab, Qt::Key_Down, toClass);
    // A class ticked by the user (a click or the arrow keys), not by the refresh.
    connect(classes, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Changing the tick also reports the button that lost it; only the newly ticked one
        // counts.
        if (!checked || loading_ || id == controller.statementClass())
            return;
        // setStatementClass leads to load, which refills the edits from the controller; without
        // this the number and name typed so far would be replaced by older values.
        gather();
        controller.setStatementClass(id);
    });
    connect(&controller, &TChartEditor::fieldsChanged, this, &TFrm_AddGrohHesabhaForm::load);
    load();
    // A small dialog: as large as its fields need, not the base form's size.
    adjustSize();
}

void TFrm_AddGrohHesabhaForm::FormShow() { controller.FormShow(); }

void TFrm_AddGrohHesabhaForm::load()
{
    // Ticking a button below fires the toggle handler, which this flag keeps from treating the
    // refresh as a user's choice. The earlier value returns when the function exits.
    const QScopedValueRollback<bool> loading(loading_, true);
    Ecode_Ghesab->setText(controller.Ecode_Ghesab);
    ENam_Ghesab->setText(controller.ENam_Ghesab);
    if (QAbstractButton *b = classes->button(controller.statementClass()))
        b->setChecked(true);
    type_cmb->clear();
    type_cmb->addItems(TFrm_AddGrohHesabha::lines(controller.statementClass()));
    // Must follow addItems: filling an empty combo box selects its first entry, and setting -1
    // afterwards is what shows that no line is chosen.
    type_cmb->setCurrentIndex(controller.type_cmb);
    const bool lineShown = controller.statementClass() != TFrm_AddGrohHesabha::Control;
    typeLabel->setVisible(lineShown);
    type_cmb->setVisible(lineShown);
}

// The statement class is not copied here, because the toggle handler hands it to the controller as
// soon as it changes.
void TFrm_AddGrohHesabhaForm::gather()
{
    controller.Ecode_Ghesab = Ecode_Ghesab->text();
    controller.ENam_Ghesab = ENam_Ghesab->text();
    controller.type_cmb = type_cmb->currentIndex();
}

void TFrm_AddGrohHesabhaForm::focusField(int field)
{
    switch (field) {
    case TFrm_AddGrohHesabha::NumberField: Ecode_Ghesab->setFocus(); break;
    case TFrm_AddGrohHesabha::NameField: ENam_Ghesab->setFocus(); break;
    case TFrm_AddGrohHesabha::ClassField:
        // The focus goes to the ticked button, not a fixed one, so that moving into the class row
        // does not suggest another class.
        if (QAbstractButton *b = classes->checkedButton())
            b->setFocus();
        break;
    default: type_cmb->setFocus(); break;
    }
}
