// Panel 5's client: a JSON send over HTTP and the provider's SOAP service ISendService, whose
// envelopes it writes and reads itself. Class-level operations only; what the original showed in
// a plain message box is handed back in `shown`, in order.
#pragma once

#include "core/db/SmsPanels.h"

#include <QString>
#include <QStringList>

class TSendSmsWS_niazpardazsms {
public:
    // What an operation did beyond its result: the texts it shows, and the error an argument
    // check raises before any request (the caller's connection-error rule shows it).
    struct Shown {
        QStringList messages;
        QString raised;
    };

    // One POST per number; 0 success (an answer of 100 or more is the message id); the code of
    // the last number sent, or -1 after a failed exchange.
    static int SendSmsWithHttp(const QString &UserName, const QString &Password, const QStringList &ToNumers,
                               const QString &SenderNumber, const QString &MessageText, bool IsFlash, QString &SmsId,
                               Shown &shown);
    // The credit; -999 after a failed exchange.
    static double GetCredit(const QString &UserName, const QString &Password, Shown &shown);
    // One SOAP call for every number; 0 success, -1 after a failure.
    static int SendSms(const QString &UserName, const QString &Password, const QStringList &ToNumers, const QString &SenderNumber,
                       const QString &MessageText, bool IsFlash, QString &SmsId, Shown &shown);

    // The code maps of the message list, letter case ignored; -10 for anything else.
    static int MessageTypeCode(const QString &text);
    static int SmsLangCode(const QString &text);
    static int SmsStatusCode(const QString &text);

    // The text of a send's result code ("" for a code without one).
    static QString ResultText(int code);
};

class TNiazpardazPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};
