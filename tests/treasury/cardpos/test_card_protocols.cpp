// The card terminals' frames and texts as tables: kind 1's PC-POS frames and replies, the tagged
// text of kinds 2 and 7, kind 4's JSON, kind 9's answer, and the answers of the closed kinds.
#include "treasury/cardpos/CardTerminal.h"
#include "treasury/cardpos/ClosedKinds.h"
#include "treasury/cardpos/NetworkKinds.h"
#include "treasury/cardpos/PcPosFrames.h"
#include "treasury/cardpos/TaggedText.h"
#include "platform/SerialPorts.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error, and appends them
// one by one so that a zero byte is kept as data and does not end the array.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// A reply frame as a terminal writes it: fields of a tag, a plain count and the value.
QByteArray reply(const QList<QPair<int, QByteArray>> &fields)
{
    // The body is built first because both the length and the CRC depend on it. For the one field
    // C0 with "FU" it is C0 02 46 55, four bytes.
    QByteArray body;
    for (const auto &f : fields)
        body += char(f.first) + QByteArray(1, char(f.second.size())) + f.second;
    // The CRC covers the fields only, not the length in front of them, and is sent low byte first.
    // The length counts the whole frame: the body, its own two bytes and the two CRC bytes. A body
    // of 4 gives 8, padded to "0008" and packed as 00 08; unpadded, packBcd would make a single
    // byte of it.
    const quint16 crc = PcPosFrames::crc16(body);
    // Two length bytes, however short the reply.
    return PcPosFrames::packBcd(QString::number(body.size() + 4).rightJustified(4, QLatin1Char('0'))) + body + char(crc & 0xFF) + char(crc >> 8);
}

}

TEST(PcPosFrames, CrcAndBcd)
{
    // 0xBB3D is the published check value of CRC-16/ARC for these nine digits, so it pins the
    // polynomial, the start value and the bit order at once.
    EXPECT_EQ(PcPosFrames::crc16("123456789"), 0xBB3D);
    EXPECT_EQ(PcPosFrames::packBcd(QStringLiteral("150000")), bytes({0x15, 0x00, 0x00}));
    EXPECT_EQ(PcPosFrames::packBcd(QStringLiteral("1")), bytes({0x01}));
    // Two digits go into a byte, and an odd count gets a zero in front, not behind: 12345 becomes
    // 01 23 45.
    EXPECT_EQ(PcPosFrames::packBcd(QStringLiteral("12345")), bytes({0x01, 0x23, 0x45}));
    // Reading back drops the leading zeros but keeps one digit when there is nothing else, so a
    // zero field reads "0" and not an empty text.
    EXPECT_EQ(PcPosFrames::bcdNumber(bytes({0x00, 0x00, 0x00})), QStringLiteral("0"));
    EXPECT_EQ(PcPosFrames::bcdNumber(bytes({0x00, 0x12, 0x34})), QStringLiteral("1234"));
}

TEST(PcPosFrames, PurchaseOf150000ByteForByte)
{
    // The operation is left at its default, and the expected bytes show that this is a purchase.
    // No payer is given either, so no field stands for it.
    PcPosFrames::Request r;
    r.money = QStringLiteral("150000");
    // The sizes are passed explicitly because the pieces are raw bytes, not C strings. The fields
    // come to 8 + 5 + 3 + 5 = 21 bytes, and their order matters as much as their content.
    const QByteArray body = QByteArray("\xA0\x06", 2) + QByteArray(PcPosFrames::kClientKind, 6) + bytes({0xA1, 0x03, 0x01, 0x00, 0x00})
                            + bytes({0xA2, 0x01, 0x01}) + bytes({0xB0, 0x03, 0x15, 0x00, 0x00});
    const quint16 crc = PcPosFrames::crc16(body);
    // 21 body bytes and four more: 25, "0025" packed.
    const QByteArray expected = bytes({0x00, 0x25}) + body + char(crc & 0xFF) + char(crc >> 8);
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(PcPosFrames::requestFrame(r).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(PcPosFrames, InputChecksAndOptionalFields)
{
    using Op = PcPosFrames::Operation;
    // One row for each input check; `text` is the expected error, empty when the request is
    // accepted. The rows sit near the limits: a payer of two digits is refused and one of three
    // taken, an amount of 13 digits, an account of 21 and a reference of 19 are too long. A short
    // pay number is reported with the bill number's error, so that text does not tell which of the
    // two was wrong.
    struct Case {
        Op op;
        const char *money, *payer, *account, *bill, *pay, *reference, *text;
    } cases[] = {
        {Op::Purchase, "150000", "", "", "", "", "", ""},
        {Op::Purchase, "0", "", "", "", "", "", "ERR_PC_INVALID_AMOUNT"},
        {Op::Purchase, "1234567890123", "", "", "", "", "", "ERR_PC_INVALID_AMOUNT"},
        {Op::Purchase, "12a", "", "", "", "", "", "ERR_PC_INVALID_AMOUNT"},
        {Op::Purchase, "150000", "12", "", "", "", "", "ERR_PC_INVALID_INPUT_PAYERID"},
        {Op::Purchase, "150000", "123", "", "", "", "", ""},
        {Op::AccountPayment, "5", "", "0", "", "", "", "ERR_PC_INVALID_INPUT_ACCOUNTID"},
        {Op::AccountPayment, "5", "", "123456789012345678901", "", "", "", "ERR_PC_INVALID_INPUT_ACCOUNTID"},
        {Op::BillPayment, "5", "", "", "12345", "123456", "", "ERR_PC_INVALID_INPUT_BILLID"},
        {Op::BillPayment, "5", "", "", "123456", "12", "", "ERR_PC_INVALID_INPUT_BILLID"},
        {Op::Refund, "5", "", "", "", "", "1234567890123456789", "ERR_PC_INVALID_INPUT_REFERENCE_NUMBER"},
    };
    for (const Case &c : cases) {
        // A new request for each row, so no field is carried over from the row before.
        PcPosFrames::Request r;
        r.op = c.op, r.money = QLatin1String(c.money), r.payerId = QLatin1String(c.payer), r.accountId = QLatin1String(c.account);
        r.billId = QLatin1String(c.bill), r.payId = QLatin1String(c.pay), r.referenceNumber = QLatin1String(c.reference);
        EXPECT_EQ(PcPosFrames::checkInputs(r).toStdString(), c.text) << c.money << " " << c.payer;
    }
    // An empty payer is left out of the frame; an account of 19 or 20 digits packs to ten bytes.
    PcPosFrames::Request purchase;
    purchase.money = QStringLiteral("5");
    // The search runs over the whole frame, so the byte B1 must be missing from the counts, the
    // values and the CRC as well as from the tags.
    EXPECT_FALSE(PcPosFrames::requestFrame(purchase).contains('\xB1'));
    for (const char *account : {"1234567890123456789", "12345678901234567890"}) {
        PcPosFrames::Request r;
        r.op = Op::AccountPayment, r.money = QStringLiteral("5"), r.accountId = QLatin1String(account);
        const QByteArray f = PcPosFrames::requestFrame(r);
        const int at = f.indexOf('\xB2');
        // Stops here if the tag is missing, because -1 would make the next line look at the first
        // length byte instead.
        ASSERT_GE(at, 0);
        // The count in a request is itself packed decimal: ten bytes are written as 0x10, which
        // would be sixteen as a plain number. Replies carry plain counts, as the reply helper
        // above builds them, so the two directions cannot share one way of reading a count.
        EXPECT_EQ(quint8(f[at + 1]), 0x10) << account;
    }
}

TEST(PcPosFrames, Replies)
{
    const QByteArray ok = "00";
    const QByteArray amount = PcPosFrames::packBcd(QStringLiteral("150000"));
    const QByteArray trace = PcPosFrames::packBcd(QStringLiteral("123456789012"));
    // The verdict weighs the result code and the amount together: code 00 with 140000 against the
    // 150000 asked for is an amount error, though the trace is still read. Twelve zeros mean that
    // no trace field came, while a trace field of zero bytes reads "0"; the two must stay
    // distinct.
    struct Case {
        QByteArray frame;
        const char *verdict, *trace;
    } cases[] = {
        {reply({{0xC0, ok}, {0xB0, amount}, {0xC2, trace}}), "RET_OK", "123456789012"},
        {reply({{0xC0, ok}, {0xB0, PcPosFrames::packBcd(QStringLiteral("140000"))}, {0xC2, trace}}), "ERR_PC_INVALID_AMOUNT", "123456789012"},
        {reply({{0xC0, "51"}, {0xB0, amount}}), "ERR_POS_FAILED_TRANSACTION", "000000000000"},
        {reply({{0xC0, "FU"}}), "ERR_POS_USER_ABORT", "000000000000"},
        {reply({{0xB0, amount}, {0xC2, trace}}), "ERR_POS_PC_OTHER", "123456789012"},
        {reply({{0xC0, ok}, {0xB0, amount}, {0xC2, bytes({0, 0, 0, 0, 0, 0})}}), "RET_OK", "0"},
        // An unknown tag byte is dropped alone.
        {reply({{0x77, ""}, {0xC0, ok}, {0xB0, amount}, {0xC2, trace}}), "RET_OK", "123456789012"},
    };
    for (const Case &c : cases) {
        // A fresh result for each frame; with a shared one, a trace from an earlier row could hide
        // a field that was not read.
        Result_Transaction_Table r;
        EXPECT_EQ(PcPosFrames::readReply(c.frame, QStringLiteral("150000"), r).toStdString(), c.verdict) << c.frame.toHex().toStdString();
        EXPECT_EQ(r.l_TraceNumber.toStdString(), c.trace);
    }
    // A wrong CRC, a length that does not count the bytes, a part of a reply: nothing is read.
    QByteArray badCrc = reply({{0xC0, ok}, {0xB0, amount}, {0xC2, trace}});
    // XOR with a nonzero value is certain to change the byte. Only the high CRC byte is touched,
    // so the length still agrees and the CRC check is the one that has to refuse the frame.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 0x5A);
    const QByteArray whole = reply({{0xC0, ok}, {0xB0, amount}, {0xC2, trace}});
    // The whole frame has 17 body bytes and declares 21. Nine bytes of it are too few, one more
    // makes 22, and a single byte cannot even hold the length. All three give the size error, not
    // the CRC error.
    struct Bad {
        QByteArray frame;
        const char *verdict;
    } bad[] = {{badCrc, "ERR_POS_PC_CRCERROR_INVALID_DATA"},
               {whole.left(9), "ERR_PC_INVALID_REC_SIZE"},
               {whole + "x", "ERR_PC_INVALID_REC_SIZE"},
               {QByteArray("\x01"), "ERR_PC_INVALID_REC_SIZE"}};
    for (const Bad &b : bad) {
        Result_Transaction_Table r;
        EXPECT_EQ(PcPosFrames::readReply(b.frame, QStringLiteral("150000"), r).toStdString(), b.verdict);
        EXPECT_EQ(r.l_TraceNumber, QStringLiteral("000000000000"));
    }
    // A field whose length runs past the body ends the reading there.
    {
        // The first literal is split because a hex escape takes in all hex digits that follow, so
        // the two zeros would otherwise become part of \x02. The second field claims nine bytes
        // and has one.
        QByteArray body = QByteArray("\xC0\x02" "00", 4) + QByteArray("\xC2\x09\x12", 3);
        const quint16 crc = PcPosFrames::crc16(body);
        // Seven body bytes and four make 11, and "011" packs to 00 11. Length and CRC are both
        // right, so the reading gets as far as the fields. The single "0" in front is enough only
        // while the sum has two digits.
        const QByteArray f = PcPosFrames::packBcd(QStringLiteral("0") + QString::number(body.size() + 4)) + body + char(crc & 0xFF) + char(crc >> 8);
        Result_Transaction_Table r;
        PcPosFrames::readReply(f, QStringLiteral("150000"), r);
        // Fields read before the broken one are kept, and the trace stays at its unread value.
        EXPECT_EQ(r.l_recTransResult, QStringLiteral("00"));
        EXPECT_EQ(r.l_TraceNumber, QStringLiteral("000000000000"));
    }
}

TEST(TaggedText, PurchaseFrameAndFields)
{
    // One object serves all the requests below, because what is tested is the accumulator it keeps
    // between them.
    TTaggedText t;
    // Each field is a two-character tag, a three-digit length and the value. The fields from PR to
    // PD take 71 characters, which RQ071 announces; with those five characters the count is 76,
    // the leading 0076. Changing a field's length therefore changes both numbers.
    EXPECT_EQ(t.purchaseFrame(QStringLiteral("150000")),
              QStringLiteral("0076RQ071PR006000000AM006150000CU003364R1000R2000T2000T2000SV000SG000AD000PD0011"));
    EXPECT_EQ(t.purchaseFrame(QStringLiteral("150000")).size(), 80);
    // The accumulator is emptied before each request.
    t.purchaseFrame(QStringLiteral("5"));
    // The accumulator holds the fields alone, without RQ and the leading count. A one-digit amount
    // is written with length 001, hence AM0015.
    EXPECT_TRUE(t.accumulated().startsWith(QLatin1String("PR006000000AM0015CU003")));
    EXPECT_EQ(t.accumulated().count(QLatin1String("PR006")), 1);
    t.purchaseFrame(QStringLiteral("1234567890"));
    EXPECT_TRUE(t.accumulated().contains(QLatin1String("AM0101234567890")));
    // Padding only lengthens: a text already longer than the width comes back whole, so an amount
    // can't lose digits here.
    EXPECT_EQ(TaggedText::PadWithChar(QStringLiteral("12345"), QLatin1Char('0'), 3), QStringLiteral("12345"));
}

TEST(TaggedText, Replies)
{
    // The error and the trace are judged separately. Code 00 with a missing, short or non-numeric
    // trace gives no error and no trace, so an empty error alone does not prove that there is a
    // trace to record.
    struct Case {
        const char *reply, *error, *trace;
    } cases[] = {
        {"0029PR006000000RS00200TR006654321", "", "654321"},
        {"0018RS00200TR006123456", "", ""},                 // exactly 22 characters: no trace
        {"0030PR006000000RS00251XXXXXXXXXXX", "موجودی کافی نمی باشد", ""},
        {"0030PR006000000RS00299XXXXXXXXXXX", "لغو درخواست", ""},
        {"0030PR006000000RS00207XXXXXXXXXXX", "خطا در خواندن", ""},
        {"0030PR006000000RS00212XXXXXXXXXXX", "تراکنش نامعتبر", ""},
        {"short", "عمليات لغو شد", ""},
        {"0029PR006000000RS00200TR00612", "", ""},          // cut short: never a short trace
        {"0029PR006000000RS00200TR0061234ab", "", ""},
        {"0030X12XXXXXXXXXXXXXXXXXX", "تراکنش نامعتبر", ""}, // no RS002: characters 6 and 7
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TaggedText::TaggedReplyError(QString::fromUtf8(c.reply)).toStdString(), c.error) << c.reply;
        EXPECT_EQ(TaggedText::TaggedReplyTrace(QString::fromUtf8(c.reply)).toStdString(), c.trace) << c.reply;
    }
}

TEST(MellatJson, RequestsAndAnswers)
{
    // The comparison is byte for byte, including the blank before the first colon and the one
    // before the closing brace. This variant ends its request with a line end, the Fast one does
    // not, and their last keys differ as well.
    EXPECT_EQ(MellatJson::request(MellatJson::Variant::Receipt, QStringLiteral("150000")),
              QByteArray("{\"ServiceCode\" :\"1\",\"Amount\":\"150000\",\"PayerId\":\"\",\"MerchantMsg\":\"\",\"Merchantaddition\":\"\" }\r\n"));
    EXPECT_EQ(MellatJson::request(MellatJson::Variant::Fast, QStringLiteral("150000")),
              QByteArray("{\"ServiceCode\":\"1\",\"Amount\":\"150000\",\"PayerId\":\"\",\"MerchantMsg\":\"\",\"PcID\":\"\" }"));
    using V = MellatJson::Variant;
    // Parsing knows nothing of the variant; only the failure text depends on it. Code 114 is a
    // cancellation in both, worded differently, and an answer without a code is a cancellation for
    // Fast but an error with an empty code for Receipt. Quoted and bare codes are both read, and
    // text after the closing brace does no harm.
    struct Case {
        V v;
        const char *reply, *failure, *trace;
    } cases[] = {
        {V::Receipt, R"({"TraceNumber":"777888","ReturnCode":"100"})", "", "777888"},
        {V::Receipt, R"({"TraceNumber": "1", "ReturnCode": 114} trailing)", "عملیات توسط کاربر لغو گردید", "1"},
        {V::Receipt, R"({"ReturnCode":"106"})", "تراکنش ناموفق", ""},
        {V::Receipt, R"({"ReturnCode":"112"})", "تراکنش ناموفق", ""},
        {V::Receipt, R"({"ReturnCode":"113"})", "خطای کد : 113", ""},
        {V::Receipt, R"({"ReturnCode":"x1"})", "خطای کد : x1", ""},
        {V::Receipt, "garbage", "خطای کد : ", ""},
        {V::Fast, R"({"TraceNumber": "555", "ReasonCode": "0", "ReturnCode": 100, "x": 1})", "", "555"},
        {V::Fast, R"({"TraceNumber": "555", "ReturnCode": 114, "x": 1})", "کاربر گرامي عمليات لغو شد .", "555"},
        {V::Fast, "\"ReturnCode\": ", "کاربر گرامي عمليات لغو شد .", ""},
    };
    for (const Case &c : cases) {
        const MellatJson::Answer a = MellatJson::parse(QByteArray(c.reply));
        EXPECT_EQ(MellatJson::failureText(c.v, a).toStdString(), c.failure) << c.reply;
        // The trace is filled in even when the payment failed, as in the rows with code 114, so a
        // caller has to look at the failure text before using it.
        EXPECT_EQ(a.trace.toStdString(), c.trace) << c.reply;
    }
}

TEST(ShahrHttp, RequestAndAnswers)
{
    // The XML stands in the target unescaped and the amount is plain digits. The two literals are
    // one string, split only for width.
    EXPECT_EQ(ShahrHttp::target(QStringLiteral("150000")),
              QByteArray("//manager.nuc?pid=80000000&command=00000001&param=<cpml><command><purchase><amount>150000</amount><print>yes</print>"
                         "</purchase><response><status/><posinfo/><transdetails/></response></command></cpml>"));
    // A "no" in the success tag outweighs code 00 and drops the trace, while a missing success tag
    // is not itself a refusal. Code 00 with an empty rrn counts as no answer, so success needs
    // both the code and a trace. A code without a text of its own, such as 91, is shown as the
    // number.
    struct Case {
        const char *answer, *failure, *trace;
    } cases[] = {
        {"<success>yes</success><rescode>00</rescode><rrn>99887766</rrn>", "", "99887766"},
        {"<success>no</success><rescode>00</rescode><rrn>1</rrn>", "درخواست لغو شد", ""},
        {"<rescode>13</rescode>", "خطا در پرداخت: عملیات موفق", ""},
        {"<rescode>51</rescode>", "خطا در پرداخت: عدم موجودی کافی", ""},
        {"<rescode>55</rescode>", "خطا در پرداخت: رمز نامعتبر است", ""},
        {"<rescode>75</rescode>", "خطا در پرداخت: تراکنش نامعتبر است", ""},
        {"<rescode>91</rescode>", "خطا در پرداخت با کد : 91", ""},
        {"<rescode>00</rescode><rrn></rrn>", "پاسخی  دریافت نشد", ""},
        {"", "پاسخی  دریافت نشد", ""},
    };
    for (const Case &c : cases) {
        const ShahrHttp::Outcome o = ShahrHttp::judge(QString::fromUtf8(c.answer));
        EXPECT_EQ(o.failure.toStdString(), c.failure) << c.answer;
        EXPECT_EQ(o.trace.toStdString(), c.trace) << c.answer;
    }
}

TEST(ClosedKinds, PosInterfaceAnswers)
{
    // Empty items are kept in the middle and at both ends, since later values are found by
    // position. An empty text gives no items at all, where QString::split would give one empty
    // item.
    struct Split {
        const char *text;
        QStringList items;
    } splits[] = {{"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b", ""}}, {",a", {"", "a"}}, {"", {}}};
    for (const Split &s : splits)
        EXPECT_EQ(TPosEventArgs::split(QLatin1String(s.text)), s.items) << s.text;

    TPosEventArgs buy(TResponseType::rtPayment);
    // Counted from zero, the code is item 1, the RRN item 3 and the Stan item 4. The error text is
    // not among the items; it is looked up from the code.
    buy.setResponse(QStringLiteral("$POSBUY,0,150000,998877,654321,20250321100000,111,222,6037****1234,1"));
    EXPECT_TRUE(buy.IsValid());
    EXPECT_EQ(buy.Stan(), QStringLiteral("654321"));
    EXPECT_EQ(buy.ErrorMsg(), QStringLiteral("تراکنش موفق"));
    // A $POSBUY reply has no bill number, and ToString leaves that entry out instead of printing
    // it empty.
    EXPECT_TRUE(buy.BillId().isEmpty());
    EXPECT_EQ(buy.ToString(),
              QStringLiteral("Response = $POSBUY;ErrorCode = 0;ErrorMsg = تراکنش موفق;PaymentAmount = 150000;RRN = 998877;Stan = 654321;"
                             "DateTime = 20250321100000;MerchantId = 111;TerminalId = 222;CardNumber = 6037****1234;MessageId = 1"));
    TPosEventArgs bill(TResponseType::rtPayment);
    bill.setResponse(QStringLiteral("$POSBIL,51,"));
    EXPECT_FALSE(bill.IsValid());
    // The comma at the end counts: "$POSBIL,51," makes three items, the last one empty.
    EXPECT_EQ(bill.items().size(), 3);
    // This text uses the Arabic yeh, unlike the tagged text's message for the same code 51. They
    // look alike but do not compare equal.
    EXPECT_EQ(bill.ErrorMsg(), QStringLiteral("موجودي کافي نمي باشد"));
    TPosEventArgs garbage(TResponseType::rtPayment);
    garbage.setResponse(QStringLiteral("$POSBUY,x9"));
    // A code that is not a number gives no value instead of 0, which would read as success. The
    // message then falls back to the general failure text, the same one as for code 9.
    EXPECT_FALSE(garbage.ErrorCode().has_value());
    EXPECT_EQ(garbage.ErrorMsg(), QStringLiteral("تراکنش ناموفق"));
    EXPECT_EQ(PosErrorTexts::forCode(9), QStringLiteral("تراکنش ناموفق"));
    EXPECT_EQ(PosErrorTexts::forCode(777), QStringLiteral("زمان انتظار به اتمام رسيد"));

    TPosInterface pos;
    // Both an address and a port are needed before a request can be prepared; the address alone
    // still throws below.
    EXPECT_THROW(pos.prepare(QDateTime()), std::invalid_argument);
    pos.IPAddress = QStringLiteral("10.0.0.5");
    EXPECT_THROW(pos.prepare(QDateTime()), std::invalid_argument);
    pos.PortNo = 17000;
    const QDateTime at(QDate(2025, 3, 21), QTime(9, 5, 7));
    // The two refused calls above used up no message number: the first prepared request gets 1 and
    // the next one 2.
    EXPECT_EQ(pos.prepare(at).messageId, 1);
    const TPosInterface::Prepared second = pos.prepare(at);
    EXPECT_EQ(second.messageId, 2);
    EXPECT_EQ(second.dateTime, QByteArray("20250321090507"));
    EXPECT_EQ(TPosInterface::GetResponseErrorMessage(0), QString());
    EXPECT_EQ(TPosInterface::GetResponseErrorMessage(7), QStringLiteral("ERR_PAY_CANCELED"));
    // 0x109 is 265. Codes without a name, such as 20, are shown as the decimal number.
    EXPECT_EQ(TPosInterface::GetResponseErrorMessage(0x109), QStringLiteral("ERR_CLIENTSOCKET_CONNECT"));
    EXPECT_EQ(TPosInterface::GetResponseErrorMessage(20), QStringLiteral("Error: 20"));
}

TEST(ClosedKinds, OtherAnswers)
{
    EXPECT_TRUE(ClosedAnswers::kind0Stops(51));
    EXPECT_FALSE(ClosedAnswers::kind0Stops(4));
    EXPECT_FALSE(ClosedAnswers::kind0Stops(1));
    // The text is trimmed before it is judged, so a zero between blanks is refused like a bare
    // one.
    EXPECT_FALSE(ClosedAnswers::traceUsable(QStringLiteral(" 0 "), false));
    // Eleven nines do not fit in 32 bits; whether such a trace is taken depends on the second
    // argument alone.
    EXPECT_FALSE(ClosedAnswers::traceUsable(QStringLiteral("99999999999"), false));
    EXPECT_TRUE(ClosedAnswers::traceUsable(QStringLiteral("99999999999"), true));
    struct Case {
        const char *xml, *trace, *failure;
    } kind8[] = {
        {"<x><RespCode>00</RespCode><RRN>123456</RRN></x>", "123456", ""},
        {"<RespCode>204</RespCode>", "", "عملیات توسط کاربر لغو گردید"},
        {"<RespCode>-1</RespCode>", "", "عملیات توسط کاربر لغو گردید"},
        {"<RespCode>51</RespCode>", "", "عملیات لغو گردید"},
        {"<RespCode>12</RespCode>", "", "خطا در عملیات"},
    };
    for (const Case &c : kind8) {
        const ClosedAnswers::Outcome o = ClosedAnswers::kind8(QLatin1String(c.xml));
        EXPECT_EQ(o.trace.toStdString(), c.trace);
        EXPECT_EQ(o.failure.toStdString(), c.failure);
    }
    EXPECT_EQ(ClosedAnswers::kind10(QStringLiteral("0,a,b,c,123456")).trace, QStringLiteral("123456"));
    // On failure the third item is the text to show, while on success the fifth is the trace. The
    // trace is then "0" and not empty as in kind 8, so a test for an empty trace would miss this
    // failure.
    const ClosedAnswers::Outcome failed = ClosedAnswers::kind10(QStringLiteral("5,a,کارت نامعتبر"));
    EXPECT_EQ(failed.failure, QStringLiteral("کارت نامعتبر"));
    EXPECT_EQ(failed.trace, QStringLiteral("0"));
    EXPECT_TRUE(ClosedAnswers::kind3Approved(QStringLiteral(" 00 ")));
    EXPECT_FALSE(ClosedAnswers::kind3Approved(QStringLiteral("51")));
}

TEST(CardAmount, WholeRialsIn32Bits)
{
    // Grouping commas are dropped and Persian digits are read like Latin ones. 2147483647 is the
    // largest value; one more gives no value instead of wrapping round to a negative amount.
    // Fractions and signs are refused, not rounded or stripped.
    struct Case {
        const char *text;
        std::optional<qint32> value;
    } cases[] = {{"150,000", 150000}, {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"1.5", std::nullopt},
                 {"-5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"۱۲۳", 123}};
    for (const Case &c : cases)
        EXPECT_EQ(CardAmount::parse(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(SerialPorts, ComNamesMapToDevices)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/comport.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Devices]\nCOM3=/dev/pts/77\n");
    // Closed before the lookups, because until then the text may still sit in the write buffer and
    // not in the file.
    f.close();
    EXPECT_EQ(SerialPorts::deviceFor(3, ini), QStringLiteral("/dev/pts/77"));
    // A port missing from the file falls back to the ttyS device numbered one lower, so COM2 is
    // ttyS1. A missing file gives the same fallback and no error.
    EXPECT_EQ(SerialPorts::deviceFor(2, ini), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(SerialPorts::deviceFor(1, dir.path() + QStringLiteral("/missing.ini")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(SerialPorts::comName(4), QStringLiteral("COM4"));
}
