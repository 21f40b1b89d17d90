// A logged-in company with a text-message account: the settings of the panel or the modem, the
// provider's address pointed at a loopback peer, due timed rows, and the checks that no secret
// reached what a person or a log sees.
#pragma once

#include "support/CompanyFixture.h"
#include "support/HttpPeer.h"
#include "support/MessageAnswers.h"

#include <QString>
#include <QStringList>

namespace kdtest {

// The panel's password or key: "+" and "/" as a key may hold them, and a blank.
inline const QString kSmsSecret = QStringLiteral("k3y+/Zx 9");

// A SOAP 1.1 answer around its body's content.
QByteArray soapEnvelope(const QByteArray &inner);
// A text without its blanks and line ends, to compare what a message box shows.
QString squeezed(QString text);

class SmsTest : public CompanyTest {
protected:
    void SetUp() override;

    // Settings 497 to 500 and 383 for `panel` over the panel channel; the password protected.
    void account(int panel, const QString &channel = QStringLiteral("1")) const;
    // The provider of `panel` at the peer (with a path after the peer's address).
    static void panelAt(int panel, const HttpPeer &peer, const QString &path = QString());
    static void timeoutMs(int ms);
    // data1/comport.ini: COM3 the modem peer's terminal, COM<missing> a device that is not there.
    static void modemPorts(const QString &device, int missing);
    // A due timed row (type 0 today) of a person; its id.
    qint64 dueRow(const QString &telno, const QString &text, qint64 person = 1, int type = 0, const QString &date = QString()) const;
    int count(const QString &sql) const { return db_.scalar(sql).toInt(); }
    // Fails the test when a message shown, the text log or the modem log holds the secret.
    void expectNoSecret(const MessageAnswers &answers) const;
    void expectNoSecretInLogs() const;
};

}
