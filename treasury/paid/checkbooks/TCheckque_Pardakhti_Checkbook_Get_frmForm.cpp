/*
 * Shows the entry dialog for one cheque book and keeps its boxes in step with a controller that
 * holds their values as strings. The kEdits table ties a box name to a controller field, and the
 * constructor, takeInput and refresh loop over it. Edits, bank picks and saves pass through act:
 * the boxes are copied to the controller, a controller handler runs, and refresh writes the
 * outcome back. While refresh is writing, filling_ is set so that the signals it causes do not
 * feed half-updated boxes back.
 */
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_Get_frmForm.h"

#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_Get_frm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace paid_checkbook_editor_view_detail {

// The name doubles as object name, key in named_ and argument to controller.enabled, so renaming a
// row affects all three. Row order is the order on screen.
const struct {
    const char *name, *caption;
    QString TCheckque_Pardakhti_Checkbook_Get_frm::*field;
} kEdits[] = {
    {"edt_Get_Date", "تاریخ دریافت :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_Get_Date},
    {"edt_CodeBank", "کد بانک :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_CodeBank},
    {"edt_seriNumber", "شماره سری :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_seriNumber},
    {"edt_CheckNumberStart", "از شماره :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_CheckNumberStart},
    {"edt_CountCheck", "تعداد برگ :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_CountCheck},
    {"edt_CheckNumberEnd", "تا شماره :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_CheckNumberEnd},
    {"edt_description", "توضیحات :", &TCheckque_Pardakhti_Checkbook_Get_frm::edt_description},
};

}


TCheckque_Pardakhti_Checkbook_Get_frmForm::TCheckque_Pardakhti_Checkbook_Get_frmForm(TCheckque_Pardakhti_Checkbook_Get_frm &c,
                                                                                     QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Checkque_Pardakhti_Checkbook_Get_frm"));
    setWindowTitle(QStringLiteral("ثبت دسته چک"));
    setLayoutDirection(Qt::RightToLeft);
    resize(520, 320);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    int row = 0;
    for (const auto &e : paid_checkbook_editor_view_detail::kEdits) {
        const QString name = QString::fromLatin1(e.name);
        auto *caption = new QLabel(QString::fromUtf8(e.caption), this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        named_.insert(name, edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        // The bank takes two grid rows, hence the extra ++row: the box and its button sit in row
        // 1, lbl_Bank in row 2, and edt_seriNumber follows in row 3.
        if (name == QLatin1String("edt_CodeBank")) {
            auto *pick = new QPushButton(QStringLiteral("..."), this);
            pick->setObjectName(QStringLiteral("btn_select_bank"));
            named_.insert(pick->objectName(), pick);
            grid->addWidget(pick, row, 2);
            ++row;
            auto *bank = new QLabel(this);
            bank->setObjectName(QStringLiteral("lbl_Bank"));
            named_.insert(bank->objectName(), bank);
            grid->addWidget(bank, row, 1, 1, 2);
            connect(pick, &QPushButton::clicked, this, [this] { act([this] { controller.btn_select_bankClick(); }); });
            edit->setToolTip(QStringLiteral("كليد + نمايش ليست بانک"));
            const auto picker = [this] { act([this] { controller.btn_select_bankClick(); }); };
            // On many keyboard layouts plus shares a key with the equals sign, so an unshifted
            // press arrives as Key_Equal; both open the picker.
            bindWidgetKey(edit, Qt::Key_Plus, picker);
            bindWidgetKey(edit, Qt::Key_Equal, picker);
        }
        // Boxes without a branch here have no handler of their own; their text reaches the
        // controller with the next takeInput.
        connect(edit, &QLineEdit::editingFinished, this, [this, name] {
            if (filling_)
                return;
            if (name == QLatin1String("edt_CodeBank"))
                act([this] { controller.edt_CodeBankExit(); });
            else if (name == QLatin1String("edt_CheckNumberStart"))
                act([this] { controller.edt_CheckNumberStartExit(); });
            else if (name == QLatin1String("edt_CountCheck"))
                act([this] { controller.edt_CountCheckExit(); });
            else if (name == QLatin1String("edt_Get_Date"))
                act([this] { controller.edt_Get_DateExit(); });
        });
        ++row;
    }
    // With a mask set, text() keeps the slashes, so an unfilled date reaches the controller as
    // "//" and not as an empty string.
    qobject_cast<QLineEdit *>(named(QStringLiteral("edt_Get_Date")))->setInputMask(QStringLiteral("9999/99/99"));
    qobject_cast<QLineEdit *>(named(QStringLiteral("edt_CheckNumberEnd")))->setReadOnly(true);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *save = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    save->setObjectName(QStringLiteral("btn_save"));
    named_.insert(save->objectName(), save);
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc "), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    const auto saveNow = [this] {
        act([this] { controller.btn_saveClick(); });
        if (controller.ModalResult == 1)
            accept();
    };
    connect(save, &QPushButton::clicked, this, saveNow);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The key does not go through the button, so its enabled state has to be tested here.
    bindKey(Qt::Key_F2, [this, saveNow] {
        if (named(QStringLiteral("btn_save"))->isEnabled())
            saveNow();
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    connect(&controller, &TCheckque_Pardakhti_Checkbook_Get_frm::changed, this, &TCheckque_Pardakhti_Checkbook_Get_frmForm::refresh);
}

// Cuts the controller's signals while the form is still whole; left to the QObject destructor, a
// late changed signal could call refresh on a partly destroyed form.
TCheckque_Pardakhti_Checkbook_Get_frmForm::~TCheckque_Pardakhti_Checkbook_Get_frmForm() { disconnect(&controller, nullptr, this, nullptr); }

template <class F>
void TCheckque_Pardakhti_Checkbook_Get_frmForm::act(F &&handler)
{
    // The boxes are read first so that the handler works on what the user sees; refresh then shows
    // whatever the handler changed.
    takeInput();
    handler();
    refresh();
}

void TCheckque_Pardakhti_Checkbook_Get_frmForm::takeInput()
{
    if (filling_)
        return;
    for (const auto &e : paid_checkbook_editor_view_detail::kEdits)
        controller.*e.field = qobject_cast<QLineEdit *>(named(QString::fromLatin1(e.name)))->text();
}

void TCheckque_Pardakhti_Checkbook_Get_frmForm::FormShow()
{
    // Does not go through act, because takeInput would copy the still empty boxes over the
    // controller's fields.
    controller.FormShow();
    refresh();
}

void TCheckque_Pardakhti_Checkbook_Get_frmForm::refresh()
{
    // Disabling or leaving a box can emit editingFinished, and the controller may signal changed;
    // neither may start a second pass inside this one.
    if (filling_)
        return;
    filling_ = true;
    TCheckque_Pardakhti_Checkbook_Get_frm &c = controller;
    setWindowTitle(c.Caption);
    for (const auto &e : paid_checkbook_editor_view_detail::kEdits) {
        auto *edit = qobject_cast<QLineEdit *>(named(QString::fromLatin1(e.name)));
        edit->setText(c.*e.field);
        edit->setEnabled(c.enabled(QString::fromLatin1(e.name)));
    }
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_Bank")))->setText(c.lbl_Bank);
    for (const char *n : {"btn_select_bank", "btn_save"})
        named(QString::fromLatin1(n))->setEnabled(c.enabled(QString::fromLatin1(n)));
    // A focus request is served once, after the enabled states are set, since a disabled widget
    // cannot take focus. Clearing it keeps later refreshes from pulling the cursor back.
    if (!c.focused.isEmpty()) {
        if (QWidget *w = named(c.focused))
            w->setFocus();
        c.focused.clear();
    }
    filling_ = false;
}
