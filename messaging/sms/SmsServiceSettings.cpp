/*
 * Loads the text-message service settings into the controller's members and writes them back.
 * FormShow lists the ports, then reads the stored values; SaveClick checks and stores the boxes of
 * the chosen channel and ends in finish(), while CancelClick just closes. The form binds to these
 * same public members, so channel decides both which boxes enabled() leaves usable and which
 * branch of SaveClick runs.
 */
#include "messaging/sms/SmsServiceSettings.h"
#include "messaging/sms/PanelCatalogue.h"
#include "core/db/GsmModem.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SmsSettings.h"

#include <QSerialPort>

namespace {

const QString kApiKey = QStringLiteral("apikey: ");
const QString kPassword = QStringLiteral("رمز عبور : ");

bool isWebBox(const QString &name)
{
    return name == QLatin1String("telnum_edt") || name == QLatin1String("user_edt") || name == QLatin1String("pass_edt")
        || name == QLatin1String("panel_cmb");
}

}

TSmsServiceSettings::TSmsServiceSettings(QObject *parent) : TDocumentController(parent)
{
    // The position in this list is what setting 500 stores, so a change in the order of the
    // captions would make stored numbers point at other panels.
    panels = PanelCatalogue::captions();
    speeds = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800"};
    passCaption = kPassword;
}

QStringList TSmsServiceSettings::freePorts()
{
    QStringList out;
    for (int n = 1; n <= 256; ++n) {
        const QString device = TGsmModem::deviceFor(n);
        if (device.isEmpty())
            continue;
        // A port counts as free when it can really be opened for reading and writing; it is closed
        // again at once so that the probe does not hold it.
        QSerialPort port;
        port.setPortName(device);
        if (!port.open(QIODevice::ReadWrite))
            continue;
        port.close();
        out << QString::number(n);
    }
    return out;
}

void TSmsServiceSettings::FormShow()
{
    ports = freePorts();
    QString value;
    // The text is returned and also left in value, which the port and speed lines below use after
    // their test. Clearing first keeps the previous setting's text from carrying over.
    const auto read = [&value](int code) {
        value.clear();
        TSmsSettings::LoadSettingSms(code, value);
        return value;
    };
    const QString stored = read(kSetting500SmsPanel).trimmed();
    panel = -1;
    // Comparing texts leaves panel at -1 for an empty, non-numeric or out-of-range value; toInt()
    // would turn an empty one into 0, the first panel.
    for (int i = 0; i < panels.size(); ++i)
        if (stored == QString::number(i))
            panel = i;
    panelChanged();
    telnum_edt = read(kSetting497SmsSenderNumber);
    user_edt = read(kSetting498SmsUser);
    pass_edt = read(kSetting499SmsPassword);
    const QString how = read(kSetting383SmsChannel).trimmed();
    // "1" gives the web panel and any other text the modem; an empty setting keeps the channel
    // already set.
    if (!how.isEmpty())
        channel = how == QLatin1String("1") ? 1 : 2;
    if (!read(kSetting381ModemPort).trimmed().isEmpty())
        port_cmb = value.trimmed();
    if (!read(kSetting382ModemSpeed).trimmed().isEmpty())
        speed_cmb = value.trimmed();
}

void TSmsServiceSettings::panelChanged() { passCaption = PanelCatalogue::usesApiKey(panel) ? kApiKey : kPassword; }

bool TSmsServiceSettings::enabled(const QString &name) const
{
    if (isWebBox(name))
        return channel == 1;
    if (name == QLatin1String("port_cmb") || name == QLatin1String("speed_cmb"))
        return channel == 2;
    return true;
}

void TSmsServiceSettings::SaveClick()
{
    const auto refuse = [this](const QString &text, const QString &box) {
        tell(text, 0);
        focused = box;
    };
    if (channel == 1) {
        if (telnum_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("کاربر گرامي لطفا شماره مبدا را وارد نماييد"), QString());
        TSettings::SaveSettings(kSetting497SmsSenderNumber, telnum_edt.trimmed(), QStringLiteral("شماره مرکز پيام کوتاه"));
        if (user_edt.trimmed().isEmpty())
            return refuse(QStringLiteral("کاربر گرامي لطفا نام کاربري را وارد نماييد"), QStringLiteral("user_edt"));
        TSettings::SaveSettings(kSetting498SmsUser, user_edt.trimmed(), QStringLiteral("نام کاربري مرکز پيامک"));
        // Tested untrimmed, unlike the other boxes: spaces count as part of the password.
        if (pass_edt.isEmpty())
            return refuse(QStringLiteral("کاربر گرامي لطفا رمز ورود را وارد نماييد"), QStringLiteral("pass_edt"));
        if (!TSmsSettings::savePassword(pass_edt)) {
            tell(QStringLiteral("رمز عبور مرکز پيامک ذخيره نشد: کليد محافظت آن خوانده يا ساخته نشد"), 1);
            return;
        }
        if (panel < 0)
            return refuse(QStringLiteral("کاربر گرامي لطفا نوع پنل را وارد نماييد"), QStringLiteral("panel_cmb"));
        TSettings::SaveSettings(kSetting500SmsPanel, QString::number(panel), QStringLiteral("شرکت ارسال کننده پیامک"));
        // The channel is written last, so a refusal at an earlier box leaves the stored channel as
        // it was.
        TSettings::SaveSettings(kSetting383SmsChannel, QStringLiteral("1"), QStringLiteral("نحوه ارسال پيامک"));
        return finish();
    }
    if (channel == 2) {
        if (port_cmb.trimmed().isEmpty())
            return refuse(QStringLiteral("کاربر گرامي لطفا  نام پورت را وارد نماييد"), QStringLiteral("port_cmb"));
        TSettings::SaveSettings(kSetting381ModemPort, port_cmb.trimmed(), QStringLiteral("نام پورت مودم"));
        if (speed_cmb.trimmed().isEmpty())
            return refuse(QStringLiteral("کاربر گرامي لطفا  سرعت پورت را وارد نماييد"), QStringLiteral("speed_cmb"));
        TSettings::SaveSettings(kSetting382ModemSpeed, speed_cmb.trimmed(), QStringLiteral("سرعت پورت مودم"));
        TSettings::SaveSettings(kSetting383SmsChannel, QStringLiteral("2"), QStringLiteral("نحوه ارسال پيامک"));
    }
    finish();
}

void TSmsServiceSettings::finish()
{
    creditButtons = channel != 2;
    tell(QStringLiteral("کاربر گرامي عمليات ثبت با موفقيت انجام شد"), 2);
    // CancelClick sets closed alone, so saved is what tells a completed save from a cancel.
    saved = true;
    closed = true;
}

void TSmsServiceSettings::CancelClick() { closed = true; }
