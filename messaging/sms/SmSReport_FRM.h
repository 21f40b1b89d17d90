// The SMS centre's sending side (TSmSReport_FRM, its controller; the centre's window, sources and
// templates come with the centre itself): one send operation per panel family over a handed
// send list, the modem list send, the panel inbox, the log row and the message tables.
#pragma once

#include "core/db/SmsSettings.h"
#include "core/ui/DocumentController.h"
#include "core/values/Clock.h"

#include <QList>
#include <QString>
#include <functional>

class SmsPanelClient;

// One recipient of a send list.
struct SmsSendRow {
    qint64 id = 0;          // ID in the recipients list, or id in tblsentmessagesz
    QString telno;
    QString Text;
    QString PersonTitle;
};

// What a send operation is handed: the rows in order, the timed flag (the due timed list) and
// how a sent row leaves its list. The timed list's rows leave tblsentmessagesz by id; another
// list gives its own removal. Only the handed rows are ever removed, each by its id.
struct SmsSendList {
    QList<SmsSendRow> rows;
    bool timed = false;
    std::function<bool(qint64 id)> remove;
};

class TSmSReport_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TSmSReport_FRM(QObject *parent = nullptr);
    ~TSmSReport_FRM() override;

    // Settings 497 to 500 and the count of the list to send, read anew by every dispatch.
    QString telnum, user_code, user_pas, type_pnl;
    int cnt_list = 0;

    // The dispatch's panel part: settings read and checked, then the send operation of the
    // panel of setting 500 (the modem when setting 383 is not "1").
    void sendList(SmsSendList &list);

    // The send operations (Part of each panel family); each shows its own messages.
    void smsgIR(SmsSendList &list);                      // 0, 2
    void smsIT(SmsSendList &list);                       // 1
    void smsSend_with_Ghasedak(SmsSendList &list);       // 3
    void smsSend_with_tehranPannel(SmsSendList &list);   // 4, 15
    void smsSend_with_niazpardazsms(SmsSendList &list);  // 5
    void smsSend_with_SMSIR(SmsSendList &list);          // 6
    void smsSend_with_Negaresh(SmsSendList &list);       // 7, 12
    void smsSend_with_SmsPdrCo(SmsSendList &list);       // 8
    void smsSend_with_NikSMS(SmsSendList &list);         // 9
    void smsSend_with_RayeganSMS(SmsSendList &list);     // 10
    void smsSend_with_PayamkPanal(SmsSendList &list);    // 11
    void smsSend_with_payam_resan(SmsSendList &list);    // 13
    void smsSend_with_KavehNegar(SmsSendList &list);     // 14
    void smsSend_with_Hi_sms(SmsSendList &list);         // 16
    // The list through the GSM modem: the first row at once, one more at each tick of
    // timerSendSmsModem (every 10 s, or setting 635's seconds).
    void SmsByModem(SmsSendList &list);
    // F3: the messages the panel received, into tblinboxmessages (panels 0 and 2).
    void SpeedButton1Click();

    // The log row of a sent message, each value bound.
    void InsToSent(const QString &TelNo, const QString &SentTime, const QString &SentDate, const QString &DeliveredTime,
                   const QString &DeliveredDate, const QString &SmsText, const QString &Comment, const QString &DeliveredStatus);
    // Both message tables made when missing; a failure of either is ignored.
    void CreateMessageTables();

    // The modem run: its list, timed flag and timer.
    SmsSendList adotempsend;
    bool Zamandartemp = false;
    ClockTimer timerSendSmsModem;
    void timerSendSmsModemTimer();
    bool modemRunning() const { return timerSendSmsModem.isActive(); }

signals:
    void listRequeried();       // the list dataset queried again: the grid shows what is left
    void sentListChanged();     // tblsentmessages has new rows
    void inboxChanged();        // the inbox list reopened
    void formEnabled(bool on);  // the form disabled while the modem run starts
    void waiting(bool shown);   // the waiting form of the modem run

private:
    enum class Turn { Next, Again, Stop, Abort };
    bool readSettings();
    SmsAccount account() const;
    void perRow(SmsSendList &list, int panel);
    void allLogged(SmsSendList &list, int panel);
    bool logRow(const SmsSendRow &row);
    bool removeRow(SmsSendList &list, const SmsSendRow &row);
    void tellFailure(int panel, const QString &error, bool unreachable);
    bool sendModemRow(const SmsSendRow &row);
    void endModemRun();
    int modemRow_ = 0;
};
