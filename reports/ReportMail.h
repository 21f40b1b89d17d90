// E-mail of a report over SMTP: one message with the report attached, as the export dialog asks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {

struct MailSettings {
    QString server;
    int port = 25;
    QString from;
    QStringList to;
    QString subject;
    QString body;
    int timeoutMs = 60000;   // the whole conversation
};

// Sends the message with the attachment (a PDF); false with the server's answer in error.
bool sendMail(const MailSettings &settings, const QByteArray &attachment, const QString &fileName, QString *error);

}
