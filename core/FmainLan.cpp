// The workstation's side of the LAN set-up: the server machine is asked for the connection
// settings, and only its own answer is written into data1/Options.ini.
#include "core/Fmain.h"
#include "core/db/IniDetails.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/client_connect_to_server_frm.h"
#include "core/values/Wait.h"
#include "platform/ProcessExit.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// The configured server machine's IPv4 addresses (LockServer may be a name).
QList<quint32> serverAddresses(const QString &lockServer)
{
    // An address typed as such is taken without a lookup; a name goes through QHostInfo::fromName,
    // which blocks until it is resolved. A name that yields no IPv4 address leaves the list empty,
    // and then no answer is accepted.
    QList<quint32> addresses;
    QHostAddress direct;
    if (direct.setAddress(lockServer.trimmed())) {
        addresses << direct.toIPv4Address();
        return addresses;
    }
    for (const QHostAddress &a : QHostInfo::fromName(lockServer.trimmed()).addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << a.toIPv4Address();
    return addresses;
}

}

// False means that nothing was asked: no LockServer, this machine is the server, or the user
// declined or cancelled. True means the request was taken up, even if it ended in the warning that
// no data came.
bool TFmain::askServerForOptions(int kind)
{
    Q_UNUSED(kind);
    const QString lockServer = IniDetails::read(QStringLiteral("Server"), QStringLiteral("LockServer")).trimmed();
    // The role comes from the main window when there is one, else from the ini file, so the
    // question also works before that window exists.
    const bool server = Fmain ? Fmain->is_Sserver : IniDetails::rolesFor(IniDetails::load()).isServer;
    if (lockServer.isEmpty() || server)
        return false;
    if (FarsiMessageDlgCustom(QStringLiteral("آیا کلاینت هستید؟"), mtWarning, 2, 2, QStringLiteral("کلاینت هستم"),
                              QStringLiteral("سرور هستم"), QString(), QString(), false)
        != 1)
        return false;
    FarsiShowMessage(QStringLiteral("لطفا کاور دوسم را در سرور اجرا کرده و راه انداز کلاينت را نيز از منوي تنظيمات اجرا کنيد.   "
                                    "همچنين از خاموش بودن فايروال ويندوز و آنتي ويروس کلاينت و سرور مطمئن شويد."),
                     mtInformation);
    const std::optional<QString> typed = FarsiAskText(QStringLiteral("شماره پورت سرور"), QStringLiteral("پورت سرور"));
    if (!typed)
        return false;
    bool ok = false;
    const uint port = (typed->trimmed().isEmpty() ? QString::number(LanSetup::kDefaultPort) : typed->trimmed()).toUInt(&ok);
    const QString noAnswer = QStringLiteral("اطلاعات از سرور دریافت نشد.  لطفا از خاموش بودن فایروال و اجرای راه انداز مطمئن شوید");
    // The range is checked before the cast to quint16, which would turn 70000 into port 4464.
    // Blank input has already become the default port.
    if (!ok || port == 0 || port > 65535) {
        FarsiShowMessage(noAnswer, mtWarning);
        return true;
    }

    QUdpSocket socket;
    // Resolved before the request goes out, so a slow lookup does not use up the ten seconds of
    // waiting.
    const QList<quint32> accepted = serverAddresses(lockServer);
    // Port 0 lets the system choose a free port; only datagrams sent to that port reach the loop
    // below.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        FarsiShowMessage(noAnswer, mtWarning);
        return true;
    }
    for (const QHostAddress &target : lanRequestTargets)
        socket.writeDatagram(QByteArray(LanSetup::kRequest), target, quint16(port));
    // Any machine of the LAN can answer a broadcast: only the configured server machine is heard.
    QByteArray answer;
    bool answered = false;
    // A bound UDP socket is not an open device: the wait is on its datagrams alone.
    Wait::until(
        [&] {
            // Empties the queue on each wake-up. Datagrams from other machines are read and
            // dropped without ending the wait, and the first accepted one wins.
            while (!answered && socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                if (accepted.contains(d.senderAddress().toIPv4Address())) {
                    answer = d.data();
                    answered = true;
                }
            }
            return answered;
        },
        [&](int ms) { return socket.waitForReadyRead(ms); }, 10000);
    // Expects LockServer, DataBaseServer, DataBaseUser and the password in hex, separated by
    // semicolons. "A;B;C" has three fields and is refused; fields after the fourth are ignored.
    const QStringList fields = QString::fromLatin1(answer).split(QLatin1Char(';'));
    if (!answered || fields.size() < 4) {
        FarsiShowMessage(noAnswer, mtWarning);
        return true;
    }
    bool decoded = false;
    const QString password = HexToString(fields.at(3), &decoded);
    if (!decoded) {
        FarsiShowMessage(noAnswer, mtWarning);
        return true;
    }
    // Nothing is written until every check has passed, so a bad answer leaves the ini file as it
    // was. An empty password is stored empty, without going through protectPassword.
    IniDetails::write(QStringLiteral("Server"), QStringLiteral("LockServer"), fields.at(0));
    IniDetails::write(QStringLiteral("Server"), QStringLiteral("DataBaseServer"), fields.at(1));
    IniDetails::write(QStringLiteral("Server"), QStringLiteral("DataBaseUser"), fields.at(2));
    IniDetails::write(QStringLiteral("Server"), QStringLiteral("DataBasePassword"),
                      password.isEmpty() ? QString() : IniDetails::protectPassword(password));
    FarsiShowMessage(QStringLiteral("تنظیمات انجام شد. لطفا برنامه را دوباره اجرا کنید"), mtInformation);
    ProcessExit::endProcess(0);
    return true;
}
