/*
 * Lays out the settings form by binding each widget to a member or method of TSmsServiceSettings,
 * then adds the two things the bindings do not cover: masking the password box and renewing its
 * caption after a refresh.
 */
#include "messaging/sms/SmsServiceSettingsForm.h"

#include <QLabel>
#include <QLineEdit>

TSmsServiceSettingsForm::TSmsServiceSettingsForm(TSmsServiceSettings &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TSmsServiceSettings;
    setObjectName(QStringLiteral("SmsServiceSettings"));
    setWindowTitle(QStringLiteral("تنظيمات سرويس پيامک"));
    // The box names are the same strings that enabled() compares and SaveClick puts in focused, so
    // a rename must be made in both classes. The panel list is bound by index and the port and
    // speed by text, which is why SaveClick tests the panel for below 0 and the others for empty.
    build({
        radio("web_rb", QStringLiteral(" پنل پيامکي"), &C::channel, 1).click(&C::channelChanged),
        radio("modem_rb", QStringLiteral("مودم"), &C::channel, 2).click(&C::channelChanged),
        panel("web_pnl", QStringLiteral("پنل پيامکي")),
        edit("telnum_edt", &C::telnum_edt, 20).caption(QStringLiteral("شماره مبدا:")).flags(bound::Digits).in("web_pnl"),
        edit("user_edt", &C::user_edt, 100).caption(QStringLiteral("نام کاربري :")).in("web_pnl"),
        edit("pass_edt", &C::pass_edt, 200).caption(c.passCaption, QStringLiteral("pass_lbl")).in("web_pnl"),
        combo("panel_cmb").items(&C::panels).index(&C::panel).change(&C::panelChanged).caption(QStringLiteral("مرکز پيامک :")).in("web_pnl"),
        panel("modem_pnl", QStringLiteral("مودم")),
        combo("port_cmb", &C::port_cmb).items(&C::ports).flags(bound::Editable).caption(QStringLiteral("نام پورت :")).in("modem_pnl"),
        combo("speed_cmb", &C::speed_cmb).items(&C::speeds).flags(bound::Editable).caption(QStringLiteral("سرعت پورت :")).in("modem_pnl"),
        button("save_btn", QStringLiteral("ثبت F2"), &C::SaveClick).key(Qt::Key_F2).bar(),
        button("cancel_btn", QStringLiteral("انصراف Esc"), &C::CancelClick).key(Qt::Key_Escape).bar(),
    });
    if (auto *box = qobject_cast<QLineEdit *>(named(QStringLiteral("pass_edt"))))
        box->setEchoMode(QLineEdit::Password);
    // The password's caption follows the panel: "apikey: " for the panels that take a key.
    afterRefresh_ << [this] {
        // build() was given the caption as it stood at construction; without this step a later
        // panelChanged() would alter passCaption but not the label.
        if (auto *caption = qobject_cast<QLabel *>(named(QStringLiteral("pass_lbl"))))
            caption->setText(controller.passCaption);
    };
}
