/*
 * Checks payment requests, encodes them as binary frames and decodes the terminal's replies into a
 * result table. A frame is a BCD length, a body of tagged fields and a CRC of that body.
 * checkInputs has to pass before requestFrame is called, because the packing step does not test
 * its digits. readReply verifies size and CRC before it walks the fields, and resultCodeText names
 * the codes of refused transactions. The functions share no state.
 */
#include "treasury/cardpos/PcPosFrames.h"

#include <functional>
#include <vector>

namespace PcPosFrames {

namespace {

// Accepts 0 to 9 and no digits of other scripts, as packBcd needs. Empty text passes, so callers
// must test for emptiness themselves, as digitsIn does with its lower bound.
bool allDigits(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool digitsIn(const QString &t, int from, int to) { return t.size() >= from && t.size() <= to && allDigits(t); }

// Writes tag, length and value. The length is normally one BCD byte, so 12 bytes are announced as
// 0x12, which works up to 99; with plainLength the same size is written as 0x0C.
void field(TByteArr &body, quint8 tag, const TByteArr &value, bool plainLength = false)
{
    body.append(char(tag));
    if (plainLength)
        body.append(char(value.size()));
    else
        body.append(packBcd(QString::number(value.size())).right(1));
    body.append(value);
}

// B6: hexadecimal text, separators removed, a pair of digits to a byte.
TByteArr merchantBytes(QString hex)
{
    // Upper case comes first so that "0x" and "\x" match the separators below. "a1:0x2b" is
    // reduced to "A12B" and gives the bytes A1 2B.
    hex = hex.toUpper();
    for (const char *s : {":", "0X", "\\X"})
        hex.remove(QLatin1String(s));
    return QByteArray::fromHex(hex.toLatin1());
}

}

// Bitwise CRC-16 with the reflected polynomial 0xA001 and a start value of 0, so empty input gives
// 0. The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise be
// sign-extended and disturb the high half.
quint16 crc16(const TByteArr &bytes)
{
    quint16 crc = 0;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// Puts two digits in each byte and pads an odd count with a leading zero: "123" becomes 01 23.
// Characters other than 0 to 9 would spill into wrong bits, so the text must be checked
// beforehand.
TByteArr packBcd(const QString &digits)
{
    const QString d = digits.size() % 2 ? QStringLiteral("0") + digits : digits;
    TByteArr out;
    for (int i = 0; i + 1 < d.size(); i += 2)
        out.append(char(((d[i].unicode() - '0') << 4) | (d[i + 1].unicode() - '0')));
    return out;
}

// The reverse of packBcd, except that leading zeros are lost: 00 12 gives "12". The loop stops
// before the last digit so that zero stays "0", and empty input also gives "0".
QString bcdNumber(const TByteArr &bytes)
{
    QString digits = QString::fromLatin1(bytes.toHex()).toUpper();
    int i = 0;
    while (i < digits.size() - 1 && digits[i] == QLatin1Char('0'))
        ++i;
    digits = digits.mid(i);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// Collects the checks for the operation and returns the text of the first that fails, or empty
// text when the request may be sent. The order therefore decides which error the user sees, and
// the amount comes first for every operation.
QString checkInputs(const Request &r)
{
    auto amount = [&] { return digitsIn(r.money, 1, 12) && r.money != QLatin1String("0"); };
    // The payer id is optional, so empty text passes; when given, it needs 3 to 17 digits.
    auto payer = [&] { return r.payerId.isEmpty() || digitsIn(r.payerId, 3, 17); };
    auto billLike = [](const QString &t) { return digitsIn(t, 6, 13) && t != QLatin1String("0"); };
    auto upTo = [](const QString &t, int n) { return digitsIn(t, 1, n) && t != QLatin1String("0"); };
    struct Check {
        std::function<bool()> ok;
        const char *text;
    };
    std::vector<Check> checks{{amount, "ERR_PC_INVALID_AMOUNT"}};
    switch (r.op) {
    case Operation::Purchase:
        checks.push_back({payer, "ERR_PC_INVALID_INPUT_PAYERID"});
        break;
    case Operation::BillPayment:
        // An invalid payment id has no text of its own: it is told as the bill id's.
        checks.push_back({[&] { return billLike(r.billId); }, "ERR_PC_INVALID_INPUT_BILLID"});
        checks.push_back({[&] { return billLike(r.payId); }, "ERR_PC_INVALID_INPUT_BILLID"});
        break;
    case Operation::AccountPayment:
        checks.push_back({payer, "ERR_PC_INVALID_INPUT_PAYERID"});
        checks.push_back({[&] { return upTo(r.accountId, 20); }, "ERR_PC_INVALID_INPUT_ACCOUNTID"});
        break;
    case Operation::Refund:
        checks.push_back({[&] { return upTo(r.referenceNumber, 18); }, "ERR_PC_INVALID_INPUT_REFERENCE_NUMBER"});
        break;
    }
    for (const Check &c : checks)
        if (!c.ok())
            return QLatin1String(c.text);
    return {};
}

// Appends the fields in rising tag order, A0 to B6, leaving out those that do not belong to the
// operation. Payer and merchant are also left out when empty.
TByteArr requestFrame(const Request &r)
{
    const char *process = "1";
    bool twoZeros = false;
    switch (r.op) {
    case Operation::Purchase: process = "1"; break;
    case Operation::BillPayment: process = "5"; break;
    case Operation::AccountPayment: process = "1", twoZeros = true; break;
    case Operation::Refund: process = "2", twoZeros = true; break;
    }
    TByteArr body;
    field(body, 0xA0, TByteArr(kClientKind, 6));
    field(body, 0xA1, packBcd(QStringLiteral("010000")));
    field(body, 0xA2, packBcd(QLatin1String(process)));
    field(body, 0xB0, packBcd(r.money));
    const bool withPayer = (r.op == Operation::Purchase || r.op == Operation::AccountPayment) && !r.payerId.isEmpty();
    if (withPayer)
        field(body, 0xB1, packBcd(r.payerId));
    if (r.op == Operation::AccountPayment)
        field(body, 0xB2, packBcd(r.accountId));
    if (r.op == Operation::BillPayment) {
        field(body, 0xB3, packBcd(r.billId));
        field(body, 0xB4, packBcd(r.payId));
    }
    if (r.op == Operation::Refund)
        field(body, 0xB5, packBcd(r.referenceNumber));
    if ((r.op == Operation::Purchase || r.op == Operation::BillPayment) && !r.merchant.isEmpty())
        field(body, 0xB6, merchantBytes(r.merchant), true);
    // The total counts the body plus two length bytes and two CRC bytes. A purchase of "50000"
    // without payer or merchant has a body of 8 + 5 + 3 + 5 = 21 bytes, so the total is 25 and
    // "025" packs to 00 25. For a two-digit total both prefixes give the same two bytes, because
    // packBcd evens out the count.
    const QString length = (twoZeros ? QStringLiteral("00") : QStringLiteral("0")) + QString::number(body.size() + 4);
    const quint16 crc = crc16(body);
    // The CRC covers the body alone and goes out low byte first, the order in which readReply puts
    // it together again.
    return packBcd(length) + body + char(crc & 0xFF) + char(crc >> 8);
}

// Named letter codes are looked up first, then digits are judged by value: 1 to 99 is a failed
// transaction. A digit code outside that range, such as "00", gives empty text.
QString resultCodeText(const QString &code)
{
    static const struct {
        const char *code, *text;
    } named[] = {
        {"FF", "ERR_POS_ResultPONSE_RECEIVED_TOO_LATE"}, {"FE", "ERR_POS_INVALID_DATA"},
        {"FB", "ERR_POS_INVALID_INPUT_AMOUNT"}, {"FT", "ERR_POS_INVALID_MULTI_PAYMENT_AMOUNT"},
        {"FC", "ERR_POS_INVALID_INPUT_PAYERID"}, {"FI", "ERR_POS_INVALID_INPUT_ADDITIONALDATA"},
        {"FL", "ERR_POS_UNCONFIRM_REC_DATA"}, {"FU", "ERR_POS_USER_ABORT"},
        {"FD", "ERR_POS_TO_SEND_TRANSACTION"}, {"FA", "ERR_POS_COMMUNICATION"},
        {"FH", "ERR_POS_INVALID_INPUT_ACCOUNTID"}, {"FG", "ERR_POS_INVALID_INPUT_BILL_ID"},
        {"FP", "ERR_POS_INVALID_INPUT_PAYMENT_ID"}, {"FR", "ERR_POS_PC_CRCERROR_INVALID_DATA"},
        {"FM", "ERR_POS_INVALID_INPUT_REFRENCE_NUMBER"}, {"FS", "ERR_POS_PC_OTHER"},
    };
    if (code.isEmpty())
        return QStringLiteral("ERR_POS_PC_OTHER");
    for (const auto &n : named)
        if (code == QLatin1String(n.code))
            return QLatin1String(n.text);
    if (!allDigits(code))
        return QStringLiteral("ERR_POS_PC_OTHER");
    // More than nine digits might not fit an int, so such a code is replaced by 100, which lies
    // outside the range tested next.
    const int value = code.size() <= 9 ? code.toInt() : 100;
    return value >= 1 && value <= 99 ? QStringLiteral("ERR_POS_FAILED_TRANSACTION") : QString();
}

// A reply refused for its size or CRC leaves the caller's table untouched. After that the table is
// updated even when the transaction failed, so the caller can still read the details.
QString readReply(const TByteArr &reply, const QString &sentMoney, Result_Transaction_Table &into)
{
    // The size test comes first because the lines below index the last two bytes. The leading BCD
    // length must equal the whole reply: 37 bytes have to start with 00 37.
    if (reply.size() < 4 || bcdNumber(reply.left(2)) != QString::number(reply.size()))
        return QStringLiteral("ERR_PC_INVALID_REC_SIZE");
    const TByteArr body = reply.mid(2, reply.size() - 4);
    const quint16 crc = quint8(reply[reply.size() - 2]) | quint16(quint8(reply[reply.size() - 1]) << 8);
    if (crc16(body) != crc)
        return QStringLiteral("ERR_POS_PC_CRCERROR_INVALID_DATA");
    // Starts from the caller's values, so a field whose tag is absent from the reply keeps what it
    // had before.
    Result_Transaction_Table r = into;
    for (int i = 0; i < body.size();) {
        const quint8 tag = quint8(body[i]);
        using Setter = void (Result_Transaction_Table::*)(const QString &);
        Setter set = nullptr;
        // Numeric fields are decoded as BCD and lose leading zeros. Result, date and time are read
        // as text instead; the result must stay "00" for the comparison below to recognise
        // approval.
        bool asBcd = true;
        switch (tag) {
        case 0xA2: set = &Result_Transaction_Table::Set_Result_ProccessCode; break;
        case 0xB0: set = &Result_Transaction_Table::Set_Result_recTransAmount; break;
        case 0xC0: set = &Result_Transaction_Table::Set_Result_recTransResult, asBcd = false; break;
        case 0xC1: set = &Result_Transaction_Table::Set_Result_SerialTransaction; break;
        case 0xC2: set = &Result_Transaction_Table::Set_Result_TraceNumber; break;
        case 0xC3: set = &Result_Transaction_Table::Set_Result_TransactionDate, asBcd = false; break;
        case 0xC4: set = &Result_Transaction_Table::Set_Result_TransactionTime, asBcd = false; break;
        case 0xC5: set = &Result_Transaction_Table::Set_Result_PAN; break;
        case 0xC6: set = &Result_Transaction_Table::Set_Result_BIN; break;
        case 0xC7: set = &Result_Transaction_Table::Set_Result_TerminalNo; break;
        case 0xC8: set = &Result_Transaction_Table::Set_Result_AccountNo; break;
        default: break;
        }
        if (!set) {   // an unknown tag byte is dropped alone
            ++i;
            continue;
        }
        if (i + 1 >= body.size())
            break;
        // Lengths in a reply are read as plain binary, so 0x10 means 16 bytes here, while field
        // writes most request lengths in BCD.
        const int n = quint8(body[i + 1]);
        if (i + 2 + n > body.size())
            break;   // a length running past the body ends the reading
        const TByteArr value = body.mid(i + 2, n);
        (r.*set)(asBcd ? bcdNumber(value) : QString::fromLatin1(value));
        i += 2 + n;
    }
    // Fields read before a cut-off one are kept, since a break in the loop also leads here.
    into = r;
    if (into.l_recTransResult != QLatin1String("00"))
        return resultCodeText(into.l_recTransResult);
    // Reached after approval only. The amounts are compared as text and bcdNumber drops leading
    // zeros, so bytes 05 00 00 arrive as "50000" and match a request sent with that text but not
    // one sent with "050000".
    if (into.l_recTransAmount != sentMoney)
        return QStringLiteral("ERR_PC_INVALID_AMOUNT");
    return QStringLiteral("RET_OK");
}

}
