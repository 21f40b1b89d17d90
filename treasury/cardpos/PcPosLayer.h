// Terminal kind 1 over its serial port: TPOS_Media moves the bytes (the "Ready?" probe, then one
// frame and its reply), TApplication_Layer checks the inputs and runs the four operations.
#pragma once

#include "treasury/cardpos/PcPosFrames.h"

#include <QSerialPort>
#include <memory>
#include <stdexcept>

// A probe answer that cannot be read (its length is not a number): the caller gives up.
struct PcPosAbort : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TPOS_Media {
public:
    enum MediaType { Serial };
    void Config_Serial_Port(MediaType Media_Type, quint32 BaudRate, quint8 Parity, quint8 StopBits, quint8 fComPortNo);
    // True when the terminal answered the probe; the verdict in Result_Message.
    bool Send_Message_Ready(QString &Result_Message);
    // The probe, the frame, and the first bytes that come within ResponseTime seconds; returns the
    // failure text (empty otherwise).
    QString Send_Message_Then_Read_Data(const TByteArr &Send_Message, TByteArr &Rec_Message, int ResponseTime, QString &Result_Message);

private:
    bool openPort();
    QSerialPort PC_ComPort;
    quint32 baud_ = 9600;
    quint8 port_ = 1;
};

class TApplication_Layer {
public:
    TApplication_Layer(quint32 BaudRate, quint8 Parity, quint8 StopBits, quint8 ComPortNo, qint32 Response_Second);

    Result_Transaction_Table &POS_PC_Debits_Goods_And_Service(const QString &Str_Money, const QString &Str_Payerid,
                                                              const QString &Str_Merchant, QString &Result_Message);
    Result_Transaction_Table &POS_PC_Bill_Payment_Service(const QString &Str_Money, const QString &Str_BillId, const QString &Str_PayId,
                                                          const QString &Str_Merchant, QString &Result_Message);
    Result_Transaction_Table &POS_PC_Peyment(const QString &Str_Money, const QString &Str_Payerid, const QString &Str_AccountId,
                                             QString &Result_Message);
    Result_Transaction_Table &POS_PC_Refund(const QString &Str_Money, const QString &Str_ReferenceNumber, QString &Result_Message);

    Result_Transaction_Table R;

private:
    Result_Transaction_Table &run(const PcPosFrames::Request &request, QString &Result_Message);
    quint32 fBaudRate;
    quint8 fParity, fStopBits, fComport;
    qint32 fResponse_Second;
    std::unique_ptr<TPOS_Media> Media;
};
