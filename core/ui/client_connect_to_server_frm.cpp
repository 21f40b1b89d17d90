/*
 * Listens on a UDP port and answers a workstation's request with the database connection settings
 * once the operator agrees. Showing the window fills in the local address and starts the listener
 * through btn_startClick, which replaces any earlier socket. Datagrams then arrive in
 * udp_serverUDPRead, which asks the question, builds the answer with LanSetup::reply and logs it.
 * The socket pointer is shared by these steps and is null whenever nothing is listening.
 */
#include "core/ui/client_connect_to_server_frm.h"
#include "core/db/IniDetails.h"
#include "core/ui/FarsiMessageDialog.h"
#include "platform/NetInfo.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

// Becomes null by itself when the form it points to is destroyed.
QPointer<Tclient_connect_to_server_frm> client_connect_to_server_frm;

namespace LanSetup {

// Rewrites a server name that means "this machine" so that it works from another one. With address
// A, an empty setting gives "A\kavordusem", "." gives "A", ".\X" gives "A\X", and "SRV\X" stays as
// it is.
QString databaseServerFor(const QString &address, const QString &dataBaseServer)
{
    const QString trimmed = dataBaseServer.trimmed();
    if (trimmed.isEmpty())
        return address + QStringLiteral("\\kavordusem");
    if (trimmed == QLatin1String("."))
        return address;
    QString server = dataBaseServer;
    // Only the first dot is replaced, so the instance name after the backslash is kept.
    if (server.contains(QLatin1String(".\\"), Qt::CaseInsensitive))
        server.replace(server.indexOf(QLatin1Char('.')), 1, address);
    return server;
}

QByteArray reply(const QString &address, const QString &dataBaseServer, const QString &user,
                 const QString &storedPassword)
{
    // The workstation stores the password in its own form; it travels in the older one.
    const QString password = storedPassword.isEmpty() ? QString() : StringToHex(IniDetails::unprotectPassword(storedPassword));
    // The fields are told apart by position alone, so their order and the semicolon are part of
    // the protocol. An empty password still leaves its field in place.
    return QStringList{address, databaseServerFor(address, dataBaseServer), user, password}.join(QLatin1Char(';')).toLatin1();
}

}

Tclient_connect_to_server_frm::Tclient_connect_to_server_frm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("client_connect_to_server_frm"));
    setWindowTitle(QStringLiteral("راه انداز کلاینت ها"));
    setLayoutDirection(Qt::RightToLeft);
    auto *grid = new QGridLayout(this);
    edt_ip = new QLineEdit(this);
    edt_ip->setObjectName(QStringLiteral("edt_ip"));
    edt_ip->setReadOnly(true);
    edt_port = new QLineEdit(QString::number(LanSetup::kDefaultPort), this);
    edt_port->setObjectName(QStringLiteral("edt_port"));
    btn_start = new QPushButton(QStringLiteral("راه اندازی سرور"), this);
    btn_start->setObjectName(QStringLiteral("btn_start"));
    mem_status = new QPlainTextEdit(this);
    mem_status->setObjectName(QStringLiteral("mem_status"));
    mem_status->setReadOnly(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("در صورتی که کلاینت ها سرور را شناسایی نمی کنند. لطفا از غیرفعال \n"
                                       "بودن فایروال و یا تنظیمات آنتی ویروس اطمینان حاصل نمایید"));
    Memo1->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("آدرس آی پی سرور"), this), 0, 0);
    grid->addWidget(edt_ip, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("پورت"), this), 1, 0);
    grid->addWidget(edt_port, 1, 1);
    grid->addWidget(btn_start, 2, 0, 1, 2);
    grid->addWidget(mem_status, 3, 0, 1, 2);
    grid->addWidget(Memo1, 4, 0, 1, 2);
    resize(460, 380);
    connect(btn_start, &QPushButton::clicked, this, &Tclient_connect_to_server_frm::btn_startClick);
}

// Closes the socket while the form's members still exist, which also frees the port.
Tclient_connect_to_server_frm::~Tclient_connect_to_server_frm() { stopListening(); }

void Tclient_connect_to_server_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Acting on them would clear the log and restart a running listener.
    if (!event->spontaneous())
        FormShow();
}

void Tclient_connect_to_server_frm::FormShow()
{
    // This text is also the address sent in every reply, so it must be set before requests are
    // answered.
    edt_ip->setText(NetInfo::localIp());
    btn_startClick();
}

// May be called with no socket. The pointer is cleared at once, while deleteLater keeps the object
// alive until the event loop runs again, in case one of its signals is still being handled.
void Tclient_connect_to_server_frm::stopListening()
{
    if (!udp_server)
        return;
    udp_server->close();
    udp_server->deleteLater();
    udp_server = nullptr;
}

void Tclient_connect_to_server_frm::btn_startClick()
{
    mem_status->clear();
    // The old socket has to release the port first: with DontShareAddress a second bind to the
    // same port would fail.
    stopListening();
    bool ok = false;
    const uint port = edt_port->text().trimmed().toUInt(&ok);
    udp_server = new QUdpSocket(this);
    // The range is checked before the cast to quint16, which would silently wrap: 70000 would
    // become 4464. Empty or non-numeric text leaves `ok` false.
    if (!ok || port == 0 || port > 65535) {
        mem_status->appendPlainText(QStringLiteral("خطا در راه اندازی ") + QStringLiteral("شماره پورت نادرست است ")
                                    + edt_port->text());
        stopListening();
        btn_start->setEnabled(true);
        return;
    }
    if (!udp_server->bind(listenAddress, quint16(port), QAbstractSocket::DontShareAddress)) {
        // The error text is read before stopListening, which clears the pointer it comes from.
        mem_status->appendPlainText(QStringLiteral("خطا در راه اندازی ") + udp_server->errorString() + QLatin1Char(' ')
                                    + QString::number(port));
        stopListening();
        btn_start->setEnabled(true);
        return;
    }
    connect(udp_server, &QUdpSocket::readyRead, this, &Tclient_connect_to_server_frm::udp_serverUDPRead);
    connect(udp_server, &QUdpSocket::errorOccurred, this, [this] {
        // The pointer may already have been cleared by stopListening when an error is reported.
        if (udp_server)
            udp_serverUDPException(udp_server->errorString());
    });
    udp_serverAfterBind();
}

// The port really bound, or 0 when there is no listener.
quint16 Tclient_connect_to_server_frm::listeningPort() const { return udp_server ? udp_server->localPort() : 0; }

void Tclient_connect_to_server_frm::udp_serverAfterBind()
{
    mem_status->appendPlainText(QStringLiteral("سرور راه اندازی شد."));
    // The button is off while the listener runs; the failure paths in btn_startClick turn it on
    // again so that another port can be tried.
    btn_start->setEnabled(false);
}

void Tclient_connect_to_server_frm::udp_serverUDPException(const QString &error)
{
    mem_status->appendPlainText(QStringLiteral("خطا در راه اندازی ") + error);
    btn_start->setEnabled(false);
}

void Tclient_connect_to_server_frm::udp_serverUDPRead()
{
    // One request at a time: the operator's question waits in a nested loop, and a datagram
    // that comes meanwhile is read after it.
    QPointer<QUdpSocket> socket = udp_server;
    // The QPointer is tested on each round because the form, and the socket with it, can be
    // destroyed while the question is open.
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // The datagram has already been taken from the queue, so one that differs from the request
        // by even a byte is dropped without an answer.
        if (datagram.data() != QByteArray(LanSetup::kRequest))
            continue;
        // Going through the IPv4 value gives plain dotted text even when the sender is reported as
        // an IPv4-mapped IPv6 address.
        const QString requester = QHostAddress(datagram.senderAddress().toIPv4Address()).toString();
        // Only result 1 sends the settings. After any other result the workstation gets no reply,
        // and the loop goes on to the next datagram.
        if (FarsiMessageDlg(QStringLiteral("سیستم با آدرس آی پی ") + requester
                                + QStringLiteral(" تنظیمات اتصال به سرور را درخواست کرده است. ارسال شود؟"),
                            mtConfirmation, 2, 2)
            != 1)
            continue;
        // Must come before any member is used: if the socket went away during the question, the
        // form may be gone too.
        if (!socket)
            return;
        // The settings are requested anew for each approved request; the form keeps no copy.
        const QByteArray answer = LanSetup::reply(edt_ip->text(), IniDetails::read(QStringLiteral("Server"), QStringLiteral("DataBaseServer")),
                                                  IniDetails::read(QStringLiteral("Server"), QStringLiteral("DataBaseUser")),
                                                  IniDetails::read(QStringLiteral("Server"), QStringLiteral("DataBasePassword")));
        // The answer goes to the port the request came from, not to the listening port.
        socket->writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
        mem_status->appendPlainText(QStringLiteral("سیستم با مشخصات:  آدرس آی پی:  ") + requester
                                    + QStringLiteral("   اتصال داده شد.   "));
    }
}

void Tclient_connect_to_server_frm::keyPressEvent(QKeyEvent *event) { FormKeyDown(event); }

void Tclient_connect_to_server_frm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys keep QDialog's handling, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}
