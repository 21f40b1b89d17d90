// "راه انداز کلاینت ها" on the server machine: while it is open it answers the workstations'
// "server_kavor" requests over UDP with the connection settings, each request approved by the
// operator. The workstation side is TFmain::ConnectToserverToGetOpions.
#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QUdpSocket;

namespace LanSetup {
// The request a workstation sends, exactly.
inline constexpr char kRequest[] = "server_kavor";
inline constexpr quint16 kDefaultPort = 5000;
// Field 2 of the reply: the server machine's DataBaseServer as the workstation reaches it.
QString databaseServerFor(const QString &address, const QString &dataBaseServer);
// The reply: address; database server; user; password in the older hexadecimal form.
QByteArray reply(const QString &address, const QString &dataBaseServer, const QString &user,
                 const QString &storedPassword);
}

class Tclient_connect_to_server_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tclient_connect_to_server_frm(QWidget *parent = nullptr);
    ~Tclient_connect_to_server_frm() override;

    // Where the listener binds: every IPv4 address; tests take the loopback.
    static inline QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);

    QLineEdit *edt_ip = nullptr;
    QLineEdit *edt_port = nullptr;
    QPushButton *btn_start = nullptr;
    QPlainTextEdit *mem_status = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QUdpSocket *udp_server = nullptr;

    void FormShow();
    void btn_startClick();
    void udp_serverAfterBind();
    void udp_serverUDPException(const QString &error);
    void udp_serverUDPRead();
    quint16 listeningPort() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormKeyDown(QKeyEvent *event);
    void stopListening();
};

extern QPointer<Tclient_connect_to_server_frm> client_connect_to_server_frm;
