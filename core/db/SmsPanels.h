// The text-message panels (web providers) by their number, 0 to 16: what one provider call
// answers, and the registry that the messaging subsystem fills from app/. The core's sender and
// timed run reach a provider only through here.
#pragma once

#include "core/db/SmsSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What one provider call came back with.
struct SmsReply {
    enum class Outcome {
        Accepted,   // the provider took the message
        Refused,    // the provider answered with a failure: `message` is its Persian text
        Failed,     // no usable answer (no connection, a time-out, not the expected reply)
    };
    Outcome outcome = Outcome::Failed;
    // Refused: the failure text to show. Failed: the error's own text, secrets masked.
    QString message;
    // Refused with a status of the status table (providers 0 and 2), or a refusal that the
    // single-message send reports with result 1 (provider 1).
    bool statusCoded = false;
    // Failed because the provider could not be reached at all.
    bool unreachable = false;
    // The provider's own reason of a refusal (panels 7 and 12 ask with it).
    QString reason;

    bool accepted() const { return outcome == Outcome::Accepted; }
    static SmsReply accept() { return {Outcome::Accepted, {}, false, false, {}}; }
    static SmsReply refuse(const QString &text, bool statusCoded = false) { return {Outcome::Refused, text, statusCoded, false, {}}; }
    static SmsReply fail(const QString &error, bool unreachable = false) { return {Outcome::Failed, error, false, unreachable, {}}; }
};

// The account operation of the batch panels (0 and 2): its line number and credit.
struct SmsAccountInfo {
    SmsReply reply;        // Failed when the call itself failed
    int status = 0;
    qint64 balance = 0;
    QString sms_number;
    qint64 sent_sms_f = 0, sent_sms_e = 0;
};

class SmsPanelClient {
public:
    virtual ~SmsPanelClient() = default;
    // One message to one number: the provider call one row of the panel's list send makes,
    // judged by the panel's success test (panels 0 and 2: their account query, then `send`).
    virtual SmsReply sendOne(const SmsAccount &account, const QString &phone, const QString &text) = 0;
    // The batch panels only: the account query and one call for every number and text.
    virtual std::optional<SmsAccountInfo> accountInfo(const SmsAccount &) { return std::nullopt; }
    virtual SmsReply multiSend(const SmsAccount &, const QString &from, const QStringList &to, const QStringList &texts)
    {
        Q_UNUSED(from) Q_UNUSED(to) Q_UNUSED(texts)
        return SmsReply::fail(QStringLiteral("multiSend"));
    }
};

namespace SmsPanels {

using Maker = std::function<std::unique_ptr<SmsPanelClient>(int panel)>;
// Registers the client of one panel number.
void add(int panel, Maker maker);
// The client of a panel number; null when none is registered.
std::unique_ptr<SmsPanelClient> make(int panel);

}
