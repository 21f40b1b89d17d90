// The REST and HTTP panels' clients: 3 (form post), 6, 7 and 12, 10 (basic authentication),
// 13, 14 (GET with the key in the path) and 16 (THiSmsService). Every answer is a JSON object;
// a missing member or another answer fails the call.
#pragma once

#include "core/db/SmsPanels.h"
#include "messaging/sms/PanelCall.h"

#include <QRandomGenerator>

class TGhasedakPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

class TSmsIrPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

// Panels 7 and 12: one interface at two providers.
class TNegareshPanel : public SmsPanelClient {
public:
    explicit TNegareshPanel(int panel) : panel_(panel) {}
    // Refused with "خطای کد " and the member Value; the reason is Value alone.
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;

private:
    int panel_;
};

class TRayeganPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
    // An empty answer is refused with this text; the run then ends without a new query.
    static inline const QString kNoAnswer = QStringLiteral("پاسخی دریافت نشد.");
    // UserGroupID: a whole number of at least 1 and below 899999.
    static QString groupId();
};

class TPayamResanPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

class TKavehNegarPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};

// Panel 16's client: ErrorCode 0 after success, -1 after a failed exchange, else the provider's
// code; ErrorMsg its text. Neither operation raises.
class THiSmsService {
public:
    int ErrorCode = 0;
    QString ErrorMsg;
    void SendSms(const SmsAccount &account, const QString &message, const QString &receiver, const QString &sender);
    QString GetCredit(const SmsAccount &account);
};

class THiSmsPanel : public SmsPanelClient {
public:
    SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) override;
};
