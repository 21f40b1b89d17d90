// The SOAP panels' clients, one per port type: panels 0 and 2 (samWSDLPortType), 1
// (API_SMSServerPortType), 4 and 15 (smsserverPortType), 8 (SMSservice5000Soap), 9
// (INiksmsWebservice) and 11 (SendSoap). Each call makes its own request and keeps nothing.
#pragma once

#include "core/db/SmsPanels.h"
#include "messaging/sms/PanelCall.h"

#include <QDateTime>
#include <QList>

// One message of the inbox answer of panels 0 and 2 (gMessageArray).
struct gMessageArray {
    QString message, from, to, date;
    qint64 messageId = 0;
};

class samWSDLPortType : public SmsPanelClient {
public:
    explicit samWSDLPortType(int panel) : panel_(panel) {}
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
    std::optional<SmsAccountInfo> accountInfo(const SmsAccount &account) override;
    // Refused (with the status text) for any status other than 0.
    SmsReply multiSend(const SmsAccount &account, const QString &from, const QStringList &to, const QStringList &texts) override;

    struct Inbox {
        SmsReply reply;     // Failed when the call failed
        int status = 0;
        QList<gMessageArray> messages;
    };
    Inbox getMessages(const SmsAccount &account, int time, bool fresh, const QString &from, const QString &to);

private:
    SoapEnvelope::Call call(const QString &operation, const QList<SoapParam> &params) const;
    // send and multiSend: the same call with one receiver and text or arrays of them, judged by status.
    SmsReply sendCall(const SmsAccount &account, const QString &operation, const SoapParam &to, const QString &from,
                      const SoapParam &message, bool everyStatusCoded);
    QString action(const QString &operation) const;
    int panel_;
};

class API_SMSServerPortType : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
    // The "*"-separated credit answer; Failed on a failed call.
    struct Credit {
        SmsReply reply;
        double credit = 0;
        QStringList fields;
    };
    Credit getCredit(const SmsAccount &account);
    // One call for many receivers (each without its leading 0, joined by ","); Refused with the
    // answer's text for "1" to "11".
    SmsReply sendsms(const SmsAccount &account, const QString &text, const QString &recivers);
};

class smsserverPortType : public SmsPanelClient {
public:
    explicit smsserverPortType(int panel) : panel_(panel) {}
    // The answer is not examined: a call that returns is a success.
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;

private:
    int panel_;
};

class SMSservice5000Soap : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

class INiksmsWebservice : public SmsPanelClient {
public:
    // `phone` may hold several numbers separated by ",".
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
    // The moment every turn of one run sends as SendOn.
    QDateTime sendOn;
};

class SendSoap : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

// Each piece up to a "," one item, a non-empty remainder the last one; an empty text none.
QStringList SplitToArrayOfString(const QString &text);
