// The serial PC-POS frames of terminal kind 1: two length bytes (packed BCD of all the frame's
// bytes), tag-length-value fields, the CRC-16/ARC of the fields low byte first. The request
// writers, the reply reader and the record of what a reply said (Result_Transaction_Table).
#pragma once

#include <QByteArray>
#include <QString>

using TByteArr = QByteArray;

class Result_Transaction_Table {
public:
    QString l_SerialTransaction = QStringLiteral("000000");
    QString l_TraceNumber = QStringLiteral("000000000000");
    QString l_TransactionDate = QStringLiteral("0000000000");
    QString l_TransactionTime = QStringLiteral("00000");
    QString l_PAN = QStringLiteral("0000");
    QString l_BIN = QStringLiteral("000000");
    QString l_TerminalNo = QStringLiteral("00000000");
    QString l_AccountNo = QStringLiteral("00000000000000");
    QString l_recTransResult{}, l_recTransAmount{}, l_ProccessCode{};

    void Set_Result_SerialTransaction(const QString &v) { l_SerialTransaction = v; }
    void Set_Result_TraceNumber(const QString &v) { l_TraceNumber = v; }
    void Set_Result_TransactionDate(const QString &v) { l_TransactionDate = v; }
    void Set_Result_TransactionTime(const QString &v) { l_TransactionTime = v; }
    void Set_Result_PAN(const QString &v) { l_PAN = v; }
    void Set_Result_BIN(const QString &v) { l_BIN = v; }
    void Set_Result_TerminalNo(const QString &v) { l_TerminalNo = v; }
    void Set_Result_AccountNo(const QString &v) { l_AccountNo = v; }
    void Set_Result_recTransResult(const QString &v) { l_recTransResult = v; }
    void Set_Result_recTransAmount(const QString &v) { l_recTransAmount = v; }
    void Set_Result_ProccessCode(const QString &v) { l_ProccessCode = v; }
};

namespace PcPosFrames {

// The six ASCII characters of tag A0 that tell the terminal which kind of client speaks.
inline constexpr char kClientKind[] = "KDPC01";

// CRC-16/ARC: polynomial 0x8005 reflected, initial value 0, no final XOR.
quint16 crc16(const TByteArr &bytes);
// A decimal digit text packed two digits to a byte, a "0" put in front of an odd count.
TByteArr packBcd(const QString &digits);
// The digits of packed bytes as one number without leading zeros ("0" for all zeros).
QString bcdNumber(const TByteArr &bytes);

enum class Operation { Purchase, BillPayment, AccountPayment, Refund };
struct Request {
    Operation op = Operation::Purchase;
    QString money{}, payerId{}, accountId{}, billId{}, payId{}, referenceNumber{}, merchant{};
};
// The input checks in the order of the operation's arguments: the first failing one's text
// ("ERR_PC_INVALID_AMOUNT", ...), empty when all pass.
QString checkInputs(const Request &r);
// The request frame, byte for byte.
TByteArr requestFrame(const Request &r);

// Reads a reply into `into`: the length field must count every byte received and the CRC must
// match, else nothing is read and the text says why ("ERR_PC_INVALID_REC_SIZE",
// "ERR_POS_PC_CRCERROR_INVALID_DATA"); a field running past the body ends the reading. On a
// readable reply the verdict: the result code's text, "ERR_PC_INVALID_AMOUNT" when an approved
// amount differs from `sentMoney`, else "RET_OK".
QString readReply(const TByteArr &reply, const QString &sentMoney, Result_Transaction_Table &into);
// The text of a result code of tag C0 (empty for a code that carries none).
QString resultCodeText(const QString &code);

}
