// What every panel client does around its provider call: the request through HttpCall with
// the configured time-out, the answer read as SOAP or JSON, every failure turned into an
// SmsReply whose text has the account's secrets masked.
#pragma once

#include "core/db/SmsPanels.h"
#include "messaging/sms/HttpCall.h"
#include "messaging/sms/SoapEnvelope.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <optional>

namespace PanelCall {

// The failure of an exchange that got no usable answer.
SmsReply failed(const HttpAnswer &answer, const SmsAccount &account);
SmsReply failed(const QString &error, const SmsAccount &account);
// An answer without the member the panel judges it by.
SmsReply missing(const QString &member, const SmsAccount &account);

// A SOAP call posted to `endpoint` with its SOAPAction (sent in double quotes).
struct SoapResult {
    std::optional<SoapNode> response;
    SmsReply failure;
};
SoapResult soap(const QString &endpoint, const SoapEnvelope::Call &call, const QString &action, const SmsAccount &account);

// A REST exchange whose answer must be a JSON object; `lowerCased` reads the answer after
// lower-casing all of it.
struct JsonResult {
    std::optional<QJsonObject> object;
    bool answered = false;   // an HTTP answer came (its body may be empty)
    QByteArray raw;          // the answer as it came
    SmsReply failure;
};
JsonResult json(const HttpRequest &request, const SmsAccount &account, bool lowerCased = false);

// A member of a JSON answer read as text (numbers and booleans as their text); nullopt when the
// member is missing.
std::optional<QString> member(const QJsonObject &object, const QString &name);

// A JSON object written compactly with its members in the order given (the providers read
// them in their documented order; QJsonObject would sort them).
using JsonMembers = QList<QPair<QString, QJsonValue>>;
QByteArray orderedJson(const JsonMembers &members);

// The common headers of the REST panels; `payamResan` gives panel 13's charset and encoding.
void restHeaders(HttpRequest &request, bool payamResan = false);

// A base address joined with a path ("http://host" + "/api/x").
QUrl address(int panel, const QString &path, const QString &key = QString());

}
