// The kinds whose terminals are reached through the providers' closed Windows libraries and COM
// objects (0, 3, 5, 6, 8, 10): this system cannot call them, so their drivers stop with a message
// before anything is contacted. What their answers mean is kept as plain units: kind 5's wrapper
// (TPosInterface: request numbering, date, its answer TPosEventArgs and texts), kind 0's stop
// codes, kind 8's RespCode and RRN, kind 10's status, kind 3's approval code.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

enum class TResponseType { rtPayment, rtBillPayment };

class TPosEventArgs {
public:
    explicit TPosEventArgs(TResponseType type) : FResponseType(type) {}
    // Sets the answer text and splits it at ",".
    void setResponse(const QString &response);
    const QString &Response() const { return FResponse; }
    const QStringList &items() const { return FResponseList; }
    // An item beyond the list reads as empty.
    QString item(int i) const { return i < FResponseList.size() ? FResponseList[i] : QString(); }
    QString ResponsePrefix() const { return item(0); }
    // None when the item is not a whole number (the answer is then a failure, not a crash).
    std::optional<int> ErrorCode() const;
    QString PaymentAmount() const { return item(2); }
    QString RRN() const { return item(3); }
    QString Stan() const { return item(4); }
    QString DateTime() const { return item(5); }
    QString MerchantId() const { return item(6); }
    QString TerminalId() const { return item(7); }
    QString CardNumber() const { return item(8); }
    QString MessageId() const { return item(9); }
    QString BillId() const { return item(10); }
    QString PaymentId() const { return item(11); }
    bool IsValid() const;
    QString ErrorMsg() const;
    QString ToString() const;

    // The answer text's items: "a,,b" three (the middle one empty), "a,b," three (the last empty).
    static QStringList split(const QString &text);

private:
    QString FResponse;
    TResponseType FResponseType;
    QStringList FResponseList;
};

class TPosInterface {
public:
    QString IPAddress{};
    quint32 PortNo = 0;
    int MessageID() const { return FMessageID; }
    // The next request: the address and port checked ("IPAddress not initialized", "Port number
    // not initialized" as std::invalid_argument), the number raised by one, the date formatted.
    struct Prepared {
        int messageId = 0;
        QByteArray dateTime;   // yyyyMMddhhmmss
    };
    Prepared prepare(const QDateTime &now);
    static QString GetResponseErrorMessage(int aResponseResult);

private:
    int FMessageID = 0;
};

namespace PosErrorTexts {
// ErrorMsg's table for kind 5's answer codes.
QString forCode(int code);
}

namespace ClosedAnswers {
// Kind 0: result codes that stop silently (the library showed its own message).
bool kind0Stops(int resultCode);
// Kinds 0 and 10: a trace that does not read as a non-zero whole number leads to the trace prompt.
bool traceUsable(const QString &trace, bool sixtyFourBit);
// Kind 8: the trace of an approved answer, else the text to tell.
struct Outcome {
    QString trace{}, failure{};
};
Outcome kind8(const QString &xml);
// Kind 10: status 0 gives item 4 as the trace; another status item 2 as the message; a status
// that is not a number counts as a failure with the whole answer.
Outcome kind10(const QString &answer);
// Kind 3: "00" after trimming is approval.
bool kind3Approved(const QString &responseCode);
}
