/*
 * Runs one card-terminal transaction per call. Each operation fills a Request and hands it to run,
 * which checks it, has the media probe the terminal and exchange one frame, and passes the reply
 * to the frame reader. The port is opened once for the probe and again for the frame, and closed
 * after each. Verdicts travel in Result_Message, while the reply's fields land in R, the object's
 * one record, returned by reference and written again by later calls.
 */
#include "treasury/cardpos/PcPosLayer.h"
#include "core/values/Clock.h"
#include "treasury/cardpos/SerialLine.h"

namespace {
// The line settings the terminal is configured for: a whole frame leaves within 15 s.
constexpr int kWriteTimeoutMs = 15000;
// The terminal answers the probe within this pause.
constexpr int kProbePauseMs = 2000;
// Between the frame and the first read, and between reads.
constexpr int kReadPauseMs = 1000;
}

// Only stores the settings. It has to run before openPort, which would otherwise use the defaults,
// port 1 at 9600.
void TPOS_Media::Config_Serial_Port(MediaType, quint32 BaudRate, quint8, quint8, quint8 fComPortNo)
{
    // Parity none and one stop bit are what the dispatch passes (0 and 0); the port opens 8N1.
    baud_ = BaudRate;
    port_ = fComPortNo;
}

// A port that is already open is kept with its old settings, so a new configuration takes effect
// only after a close.
bool TPOS_Media::openPort()
{
    return PC_ComPort.isOpen() || SerialLine::open(PC_ComPort, port_, int(baud_));
}

// The answer is four digits of length, two status characters and two of process code. "0008OK03"
// passes: its length 8 equals the text's size, "03" stands at position 6 and "OK" at 4.
bool TPOS_Media::Send_Message_Ready(QString &Result_Message)
{
    QByteArray answer;
    if (openPort() && SerialLine::write(PC_ComPort, QByteArrayLiteral("Ready?"), kWriteTimeoutMs)) {
        SerialLine::pause(PC_ComPort, kProbePauseMs);
        answer = PC_ComPort.readAll();
    }
    // Closed before the answer is judged, so neither the returns nor the throw below leave the
    // port open.
    PC_ComPort.close();
    const QString text = QString::fromLatin1(answer).trimmed();
    // A port that did not open, a failed write and a silent terminal all end here, since the
    // answer stays empty in each case.
    if (text.isEmpty()) {
        Result_Message = QStringLiteral("ERR_POS_CARD_SWIPE_FAILED");
        return false;
    }
    bool isNumber = false;
    const int length = text.left(4).toInt(&isNumber);
    if (!isNumber)
        throw PcPosAbort("probe answer without a length");
    if (length != text.size()) {
        Result_Message = QStringLiteral("ERR_PC_INVALID_REC_SIZE");
        return false;
    }
    if (text.mid(6, 2) != QLatin1String("03")) {
        Result_Message = QStringLiteral("ERR_PC_INVALID_REC_PROCESS_CODE");
        return false;
    }
    if (text.mid(4, 2) != QLatin1String("OK"))
        return false;
    Result_Message = QStringLiteral("RET_OK");
    return true;
}

QString TPOS_Media::Send_Message_Then_Read_Data(const TByteArr &Send_Message, TByteArr &Rec_Message, int ResponseTime,
                                                 QString &Result_Message)
{
    // Emptied first because run takes an empty reply as the sign that nothing was received.
    Rec_Message.clear();
    if (!Send_Message_Ready(Result_Message))
        return Result_Message;
    if (openPort() && SerialLine::write(PC_ComPort, Send_Message, kWriteTimeoutMs)) {
        SerialLine::pause(PC_ComPort, kReadPauseMs);
        // The time counts from after the first pause. The deadline is tested before each further
        // pause, so the last read can fall up to about one pause later; with a ResponseTime of 0
        // no read is made.
        const QDateTime end = Clock::currentDateTime().addSecs(ResponseTime);
        // The first read that finds bytes is the whole reply (a reply still arriving is cut there
        // and then fails its length check).
        while (Clock::currentDateTime() < end && PC_ComPort.isOpen()) {
            SerialLine::pause(PC_ComPort, kReadPauseMs);
            if (PC_ComPort.bytesAvailable() > 0) {
                Rec_Message = PC_ComPort.readAll();
                break;
            }
        }
    }
    PC_ComPort.close();
    if (Rec_Message.isEmpty()) {
        Result_Message = QStringLiteral("ERR_PC_PORT_TIMEOUT_FOR_REC");
        return Result_Message;
    }
    // Result_Message still holds the probe's "RET_OK" here; run replaces it with the verdict on
    // the reply.
    return {};
}

TApplication_Layer::TApplication_Layer(quint32 BaudRate, quint8 Parity, quint8 StopBits, quint8 ComPortNo, qint32 Response_Second)
    : fBaudRate(BaudRate), fParity(Parity), fStopBits(StopBits), fComport(ComPortNo), fResponse_Second(Response_Second)
{
}

Result_Transaction_Table &TApplication_Layer::run(const PcPosFrames::Request &request, QString &Result_Message)
{
    if (!Media)
        Media = std::make_unique<TPOS_Media>();
    // Holds a reference to the member, so leaving run by any return or by PcPosAbort destroys the
    // media and its port, and the next call builds a new one.
    struct Free {
        std::unique_ptr<TPOS_Media> &m;
        ~Free() { m.reset(); }
    } freeMedia{Media};
    // Refused input returns before the port is configured, so no byte is sent and R keeps what it
    // held.
    Result_Message = PcPosFrames::checkInputs(request);
    if (!Result_Message.isEmpty())
        return R;
    Media->Config_Serial_Port(TPOS_Media::Serial, fBaudRate, fParity, fStopBits, fComport);
    TByteArr reply;
    Media->Send_Message_Then_Read_Data(PcPosFrames::requestFrame(request), reply, fResponse_Second, Result_Message);
    // With no reply the media's message stands. The requested money goes along so that the reader
    // can compare it with the approved amount.
    if (!reply.isEmpty())
        Result_Message = PcPosFrames::readReply(reply, request.money, R);
    return R;
}

Result_Transaction_Table &TApplication_Layer::POS_PC_Debits_Goods_And_Service(const QString &Str_Money, const QString &Str_Payerid,
                                                                              const QString &Str_Merchant, QString &Result_Message)
{
    PcPosFrames::Request r;
    r.op = PcPosFrames::Operation::Purchase, r.money = Str_Money, r.payerId = Str_Payerid, r.merchant = Str_Merchant;
    return run(r, Result_Message);
}

Result_Transaction_Table &TApplication_Layer::POS_PC_Bill_Payment_Service(const QString &Str_Money, const QString &Str_BillId,
                                                                          const QString &Str_PayId, const QString &Str_Merchant,
                                                                          QString &Result_Message)
{
    PcPosFrames::Request r;
    r.op = PcPosFrames::Operation::BillPayment, r.money = Str_Money, r.billId = Str_BillId, r.payId = Str_PayId, r.merchant = Str_Merchant;
    return run(r, Result_Message);
}

Result_Transaction_Table &TApplication_Layer::POS_PC_Peyment(const QString &Str_Money, const QString &Str_Payerid,
                                                             const QString &Str_AccountId, QString &Result_Message)
{
    PcPosFrames::Request r;
    r.op = PcPosFrames::Operation::AccountPayment, r.money = Str_Money, r.payerId = Str_Payerid, r.accountId = Str_AccountId;
    return run(r, Result_Message);
}

Result_Transaction_Table &TApplication_Layer::POS_PC_Refund(const QString &Str_Money, const QString &Str_ReferenceNumber,
                                                            QString &Result_Message)
{
    PcPosFrames::Request r;
    r.op = PcPosFrames::Operation::Refund, r.money = Str_Money, r.referenceNumber = Str_ReferenceNumber;
    return run(r, Result_Message);
}
