/*
 * Builds the Qt window of the cheque editor and keeps it in step with a controller that knows no
 * widgets. A table ties each text box to a controller field, and the constructor turns it into
 * line edits registered by name in named_. On a button press or a changed box, typed text is
 * copied into the controller, the controller's method runs, and refresh() writes texts,
 * visibility, enabled state and focus back. The names are the shared key: the controller's shown
 * and enabled states and its focus request use the same strings as the widgets. FormShow() has to
 * run before the boxes hold the cheque's data.
 */
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frmForm.h"

#include "core/ui/ModalHook.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace paid_cheque_editor_view {

using Editor = TCheckque_Pardakhti_SetUpdate_frm;

// Picks the parent widget and the layout a box goes into; a new value needs a branch in both the
// owner choice and the switch of the constructor.
enum Group { Recipient, Accounts, BankGroup, Cheque, Status };

// The boxes of the dialog in the order they are shown: group, caption, field, what leaving a
// changed box runs, digits allowed (0: any text), and whether the user may type in it.
const struct Box {
    // Becomes the widget's object name and its key in named_, so it must equal the name the
    // controller uses for the same control.
    const char *name;
    Group group;
    const char *caption;
    // Pointer to member, so that one loop can read and another can write the fields without naming
    // them.
    QString Editor::*field;
    // Null when leaving the box runs nothing; its text then reaches the controller with the next
    // takeInput(). The lambdas of the two date boxes drop the bool their exits return.
    void (*exit)(Editor &);
    int digits;
    // False makes the box read-only and keeps takeInput() from reading it, so its text flows one
    // way, from controller to view.
    bool typed;
} kBoxes[] = {
    {"edt_Code_pardakht", Recipient, "دریافت کننده:", &Editor::edt_Code_pardakht, [](Editor &e) { e.edt_Code_pardakhtExit(); }, 9, true},
    {"edt_taf2_Pardakht", Recipient, "", &Editor::edt_taf2_Pardakht, [](Editor &e) { e.edt_taf2_PardakhtExit(); }, 9, true},
    {"edtKol_pardakht", Accounts, "کل", &Editor::edtKol_pardakht, nullptr, 9, true},
    {"edtMoeinPardakht", Accounts, "معين", &Editor::edtMoeinPardakht, [](Editor &e) { e.edtMoeinPardakhtExit(); }, 9, true},
    {"edt_CodeBank", BankGroup, "کد بانک:", &Editor::edt_CodeBank, [](Editor &e) { e.edt_CodeBankExit(); }, 9, true},
    {"edt_BankName", BankGroup, "نام بانک:", &Editor::edt_BankName, nullptr, 0, false},
    {"edt_ShobeName", BankGroup, "شعبه:", &Editor::edt_ShobeName, nullptr, 0, false},
    {"edt_AccountNumber", BankGroup, "شماره حساب:", &Editor::edt_AccountNumber, nullptr, 0, false},
    {"edt_checkNumber", Cheque, "شماره چک:", &Editor::edt_checkNumber, nullptr, 10, true},
    {"edt_SeriesNumber", Cheque, "شماره سری چک:", &Editor::edt_SeriesNumber, nullptr, 10, true},
    {"edt_Due_Date", Cheque, "تاریخ سررسید:", &Editor::edt_Due_Date, [](Editor &e) { e.edt_Due_DateExit(); }, 0, true},
    {"edt_Issue_Date", Cheque, "تاریخ صدور:", &Editor::edt_Issue_Date, [](Editor &e) { e.edt_Issue_DateExit(); }, 0, true},
    {"edt_checkMab", Cheque, "مبلغ چک:", &Editor::edt_checkMab, [](Editor &e) { e.edt_checkMabExit(); }, 0, true},
    {"edt_SaiadNumber", Cheque, "شناسه صیاد:", &Editor::edt_SaiadNumber, nullptr, 16, true},
    {"edt_BackNumber", Cheque, "پشت نمره:", &Editor::edt_BackNumber, nullptr, 10, true},
    {"edt_description", Cheque, "توضیحات:", &Editor::edt_description, nullptr, 0, true},
    {"edt_kol_status_check", Status, "کل", &Editor::edt_kol_status_check, nullptr, 0, false},
    {"edt_Moeen_status_check", Status, "معين", &Editor::edt_Moeen_status_check, nullptr, 0, false},
    {"edt_Taf1_status_check", Status, "تفصيلي", &Editor::edt_Taf1_status_check, nullptr, 0, false},
    {"edt_Taf2_status_check", Status, "تفصيلي2", &Editor::edt_Taf2_status_check, nullptr, 0, false},
};

// Labels that follow the controller's texts.
const struct Label {
    // Must match the object name the constructor gives the label, because refresh() finds the
    // label by it and uses the result directly.
    const char *name;
    QString Editor::*field;
} kLabels[] = {
    {"lbl_name_pardakht", &Editor::lbl_name_pardakht},
    {"lbMoeinName", &Editor::lbMoeinName},
    {"lbl_des_coding_status_check", &Editor::lbl_des_coding_status_check},
};

// The parent owns the button. The caller still has to put it in named_, otherwise the controller's
// shown and enabled states do not reach it.
QPushButton *pickerButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(28);
    return b;
}

}

namespace pcev = paid_cheque_editor_view;

// Creates the panels first, then fills them from kBoxes, then adds the pickers and labels that
// need the finished rows, and connects the signals. The controller is held by reference and must
// outlive the form. No cheque data is read here; that waits for FormShow().
TCheckque_Pardakhti_SetUpdate_frmForm::TCheckque_Pardakhti_SetUpdate_frmForm(TCheckque_Pardakhti_SetUpdate_frm &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Checkque_Pardakhti_SetUpdate_frm"));
    // Qt mirrors horizontal layouts under this direction, so the first widget added to a row
    // stands at its right end.
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);
    // Panels appear from top to bottom in the order of these calls, since each one is appended to
    // the root layout.
    const auto group = [&](const char *name, const QString &title) {
        auto *g = new QGroupBox(title, this);
        g->setObjectName(QString::fromLatin1(name));
        named_.insert(g->objectName(), g);
        root->addWidget(g);
        return g;
    };
    QGroupBox *top = group("pnl_top", QStringLiteral("دریافت کننده"));
    auto *topLayout = new QVBoxLayout(top);
    auto *recipientRow = new QHBoxLayout;
    topLayout->addLayout(recipientRow);
    // A child of pnl_top with a name of its own: the controller can hide the account row alone,
    // while hiding pnl_top hides it too.
    auto *accounts = new QWidget(top);
    accounts->setObjectName(QStringLiteral("pnl_hesabdari"));
    named_.insert(accounts->objectName(), accounts);
    auto *accountsRow = new QHBoxLayout(accounts);
    accountsRow->setContentsMargins(0, 0, 0, 0);
    accountsRow->addWidget(new QLabel(QStringLiteral("کد حساب"), accounts));
    topLayout->addWidget(accounts);
    QGroupBox *bank = group("pnl_bank", QStringLiteral("بانک"));
    auto *bankForm = new QFormLayout(bank);
    QGroupBox *cheque = group("pnl_check", QStringLiteral("چک"));
    auto *chequeForm = new QFormLayout(cheque);
    QGroupBox *status = group("pnl_coding_status", QStringLiteral("کد حساب:"));
    auto *statusLayout = new QVBoxLayout(status);
    auto *statusRow = new QHBoxLayout;
    statusLayout->addLayout(statusRow);

    IsFromCheckBook = new QCheckBox(QStringLiteral("دسته چک"), cheque);
    IsFromCheckBook->setObjectName(QStringLiteral("IsFromCheckBook"));
    named_.insert(IsFromCheckBook->objectName(), IsFromCheckBook);
    auto *bookRow = new QHBoxLayout;
    bookRow->addWidget(IsFromCheckBook);
    QPushButton *bookButton = pcev::pickerButton(cheque, "btn_CheckBook");
    named_.insert(bookButton->objectName(), bookButton);
    bookRow->addWidget(bookButton);
    bookRow->addStretch();
    // Added before the box loop so that the cheque-book row stands above the cheque number.
    chequeForm->addRow(bookRow);

    // Made ahead of the loop because the edt_CodeBank case places it in that box's row; it enters
    // named_ later with the other pickers.
    QPushButton *bankButton = pcev::pickerButton(bank, "btn_select_bank");
    for (const pcev::Box &b : pcev::kBoxes) {
        QWidget *owner = b.group == pcev::Recipient ? top : b.group == pcev::Accounts ? accounts : b.group == pcev::BankGroup ? bank
                       : b.group == pcev::Cheque                                  ? cheque
                                                                            : status;
        auto *e = new QLineEdit(owner);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setReadOnly(!b.typed);
        // Accepts Latin and Persian digits up to the given count: 16 gives the pattern
        // [0-9۰-۹]{0,16}. The lower bound of 0 keeps an empty or short number acceptable, so
        // editingFinished still fires for it; a minimum length is not enforced here.
        if (b.digits > 0)
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9]{0,%1}").arg(b.digits)), e));
        // The mask fixes the shape, not the calendar: 1403/13/45 fits it. Each 9 is a required
        // digit, so a half-typed date does not raise editingFinished and its exit does not run,
        // yet takeInput() still reads the text. With no digits typed, text() returns "//", not an
        // empty string.
        if (QLatin1String(b.name) == QLatin1String("edt_Due_Date") || QLatin1String(b.name) == QLatin1String("edt_Issue_Date"))
            e->setInputMask(QStringLiteral("9999/99/99"));
        if (QLatin1String(b.name) == QLatin1String("edt_description"))
            e->setMaxLength(500);
        named_.insert(e->objectName(), e);
        const QString caption = QString::fromUtf8(b.caption);
        switch (b.group) {
        case pcev::Recipient:
            // The second recipient box has no caption and gets no label; the fixed insert
            // positions used after the loop count on that.
            if (!caption.isEmpty())
                recipientRow->addWidget(new QLabel(caption, top));
            recipientRow->addWidget(e);
            break;
        case pcev::Accounts:
            accountsRow->addWidget(new QLabel(caption, accounts));
            accountsRow->addWidget(e);
            break;
        case pcev::BankGroup:
            if (QLatin1String(b.name) == QLatin1String("edt_CodeBank")) {
                auto *codeRow = new QHBoxLayout;
                codeRow->addWidget(e);
                codeRow->addWidget(bankButton);
                bankForm->addRow(caption, codeRow);
            } else {
                bankForm->addRow(caption, e);
            }
            break;
        case pcev::Cheque:
            chequeForm->addRow(caption, e);
            break;
        case pcev::Status:
            statusRow->addWidget(new QLabel(caption, status));
            statusRow->addWidget(e);
            break;
        }
        // Capturing b by reference is sound because kBoxes is static and outlives the form.
        if (b.exit)
            connect(e, &QLineEdit::editingFinished, this, [this, e, &b] {
                // Leaving an unchanged box does nothing. This also stops a double run: Enter runs
                // the exit and refresh() writes the field back, so the focus loss that follows
                // compares equal.
                if (e->text() == controller.*b.field)
                    return;
                // What the other boxes hold goes in first: the exit may fill some of them.
                takeInput();
                b.exit(controller);
                refresh();
            });
    }
    // Pickers beside their boxes, and the names behind them.
    QPushButton *person = pcev::pickerButton(top, "btn_Person");
    // The row holds caption 0, code 1 and detail box 2 at this point. Inserting the button at 2
    // and the name at 3 gives caption, code, button, name, detail box; the detail picker is then
    // appended. Another Recipient box or label would shift these positions.
    recipientRow->insertWidget(2, person);
    auto *recipientName = new QLabel(top);
    recipientName->setObjectName(QStringLiteral("lbl_name_pardakht"));
    recipientName->setMinimumWidth(160);
    recipientRow->insertWidget(3, recipientName);
    QPushButton *taf2 = pcev::pickerButton(top, "btn_taf2");
    recipientRow->addWidget(taf2);
    QPushButton *account = pcev::pickerButton(accounts, "btn_select_CodeHesab");
    accountsRow->addWidget(account);
    auto *moeinName = new QLabel(accounts);
    moeinName->setObjectName(QStringLiteral("lbMoeinName"));
    accountsRow->addWidget(moeinName, 1);
    auto *description = new QLabel(status);
    description->setObjectName(QStringLiteral("lbl_des_coding_status_check"));
    statusLayout->addWidget(description);
    // Registration lets refresh() apply the controller's states to them, and lets the label loop
    // find the two names and the description.
    for (QWidget *w : std::initializer_list<QWidget *>{person, recipientName, taf2, account, moeinName, bankButton, description})
        named_.insert(w->objectName(), w);

    cmb_status_check = new QComboBox(cheque);
    cmb_status_check->setObjectName(QStringLiteral("cmb_status_check"));
    // The item order is the stored meaning: the index passes unchanged to and from the
    // controller's cmb_status_check, 0 for issued and 1 for returned.
    cmb_status_check->addItems({QStringLiteral("صادر شده"), QStringLiteral("مسترد شده")});
    named_.insert(cmb_status_check->objectName(), cmb_status_check);
    chequeForm->addRow(QStringLiteral("وضعیت چک:"), cmb_status_check);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *saveButton = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    saveButton->setObjectName(QStringLiteral("btn_save"));
    named_.insert(saveButton->objectName(), saveButton);
    // Left out of named_, so the controller's states do not touch it and the dialog can be closed
    // in every mode.
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc "), this);
    cancel->setObjectName(QStringLiteral("btn_close"));
    Ch_isInformal = new QCheckBox(QStringLiteral("چک انتظامی"), this);
    Ch_isInformal->setObjectName(QStringLiteral("Ch_isInformal"));
    named_.insert(Ch_isInformal->objectName(), Ch_isInformal);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(Ch_isInformal);

    // Typed text goes in before the handler because refresh() afterwards rewrites every box from
    // the controller; text not yet taken would be lost.
    const auto clickThen = [this](QPushButton *b, void (pcev::Editor::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            takeInput();
            (controller.*handler)();
            refresh();
        });
    };
    clickThen(person, &pcev::Editor::btn_PersonClick);
    clickThen(taf2, &pcev::Editor::btn_taf2Click);
    clickThen(account, &pcev::Editor::btn_select_CodeHesabClick);
    clickThen(bankButton, &pcev::Editor::btn_select_bankClick);
    clickThen(bookButton, &pcev::Editor::btn_CheckBookClick);
    // "+" of the keypad, or Ctrl with "=", in a code box opens its picker.
    const auto plusOpens = [this](const char *box, void (pcev::Editor::*handler)()) {
        // The box is looked up by name, so these bindings must come after the loop that creates
        // the boxes.
        for (const int key : {int(Qt::Key_Plus), int(Qt::Key_Equal)})
            bindWidgetKey(named(QString::fromLatin1(box)), key, [this, handler] {
                takeInput();
                (controller.*handler)();
                refresh();
            });
    };
    plusOpens("edt_Code_pardakht", &pcev::Editor::btn_PersonClick);
    plusOpens("edt_CodeBank", &pcev::Editor::btn_select_bankClick);
    plusOpens("edt_checkNumber", &pcev::Editor::btn_CheckBookClick);
    plusOpens("edtKol_pardakht", &pcev::Editor::btn_select_CodeHesabClick);
    plusOpens("edtMoeinPardakht", &pcev::Editor::btn_select_CodeHesabClick);
    connect(saveButton, &QPushButton::clicked, this, &TCheckque_Pardakhti_SetUpdate_frmForm::save);
    connect(cancel, &QPushButton::clicked, this, [this] {
        controller.btn_closeClick();
        reject();
    });
    // clicked comes from the user, not from setChecked(), so refresh() does not set this off
    // again. The flag is passed here because takeInput() does not read this box.
    connect(Ch_isInformal, &QCheckBox::clicked, this, [this](bool on) {
        takeInput();
        controller.Ch_isInformal = on;
        controller.Ch_isInformalClick();
        refresh();
    });
    connect(IsFromCheckBook, &QCheckBox::clicked, this, [this](bool on) {
        controller.IsFromCheckBook = on;
        refresh();
    });
    connect(cmb_status_check, &QComboBox::activated, this, [this](int index) {
        controller.cmb_status_check = index;
        controller.cmb_status_checkChange();
        refresh();
    });
    bindKey(Qt::Key_F2, [this] { save(); });
    bindKey(Qt::Key_Escape, [this] {
        controller.btn_closeClick();
        reject();
    });
}

// Cuts the registered widgets off from the form while its members still exist. The children are
// destroyed later, by the base class, and a line edit losing focus then could otherwise run a
// lambda that uses named_ after its destruction.
TCheckque_Pardakhti_SetUpdate_frmForm::~TCheckque_Pardakhti_SetUpdate_frmForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
}

// Closes with accept() when the controller reports 1. With any other result the dialog stays open,
// and refresh() shows what the controller changed and moves the focus where it asks.
void TCheckque_Pardakhti_SetUpdate_frmForm::save()
{
    takeInput();
    controller.btn_saveClick();
    if (controller.ModalResult == 1)
        accept();
    else
        refresh();
}

// Copies the typed boxes and the cheque-book tick into the controller as they stand, even when a
// mask or validator is not satisfied, so checking is left to the controller. The status list and
// Ch_isInformal are not read here; their own signals pass them on.
void TCheckque_Pardakhti_SetUpdate_frmForm::takeInput()
{
    for (const pcev::Box &b : pcev::kBoxes)
        if (b.typed)
            controller.*b.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->text();
    controller.IsFromCheckBook = IsFromCheckBook->isChecked();
}

void TCheckque_Pardakhti_SetUpdate_frmForm::FormShow()
{
    // A repeated call must not load again or let refresh() overwrite what the user has typed
    // since. The flag is set before the controller runs, so a nested call returns as well.
    if (prepared_)
        return;
    prepared_ = true;
    controller.FormShow();
    // The controller gave up while opening, so the dialog is rejected without filling the boxes.
    if (!controller.open) {
        reject();
        return;
    }
    refresh();
}

// One-way copy from controller to widgets. The setters used here do not emit editingFinished,
// clicked or activated, so the handlers connected in the constructor do not start again from them.
void TCheckque_Pardakhti_SetUpdate_frmForm::refresh()
{
    setWindowTitle(controller.Caption);
    for (const pcev::Box &b : pcev::kBoxes)
        qobject_cast<QLineEdit *>(named(QString::fromLatin1(b.name)))->setText(controller.*b.field);
    for (const pcev::Label &l : pcev::kLabels)
        qobject_cast<QLabel *>(named(QString::fromLatin1(l.name)))->setText(controller.*l.field);
    cmb_status_check->setCurrentIndex(controller.cmb_status_check);
    Ch_isInformal->setChecked(controller.Ch_isInformal);
    IsFromCheckBook->setChecked(controller.IsFromCheckBook);
    // Has to run before the cheque-book picker is set below, which narrows the enabled state this
    // loop gives it: enabled by the controller and the box ticked.
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    // The cheque-book picker follows the box.
    named(QStringLiteral("btn_CheckBook"))->setEnabled(controller.enabled(QStringLiteral("btn_CheckBook")) && controller.IsFromCheckBook);
    // Comes last because a disabled widget does not take the focus, and because the boxes already
    // match their fields, so the box that loses it sees no change.
    if (!controller.focused.isEmpty()) {
        if (QWidget *w = named(controller.focused))
            w->setFocus();
        // The request counts once; if it stayed, each later refresh would pull the user back to
        // the same box.
        controller.focused.clear();
    }
}
