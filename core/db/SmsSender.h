// TFmain.Send_smsgIR: one text message to one person, at once, through the channel and panel of
// the settings (383, 500) or the GSM modem; an accepted message leaves one tblsentmessages row.
// The outcome carries the Persian notices; the caller shows them.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QString>

struct SmsAccount;

// The notices the senders share, letter for letter.
namespace SmsNotices {
inline const QString kIncomplete = QStringLiteral("کاربر گرامي لطفاابتدا تنظيمات مربوط را کامل نماييد");
inline const QString kSent = QStringLiteral("ارسال پيام با موفقيت انجام شد");
inline const QString kNoInternet = QStringLiteral("عدم اتصال به اينترنت");
inline const QString kConnection = QStringLiteral("خطا در ارتباط");
inline const QString kModemSettings = QStringLiteral("تنظيمات را تکميل کنيد ");
inline const QString kModemOpen = QStringLiteral("Modem خطا در اتصال به");
}

struct SmsSendOutcome {
    // 1: a connection failure or a provider status code; 0 otherwise (Part of the contract:
    // callers mostly ignore it).
    quint8 result = 0;
    bool sent = false;      // the provider or the modem took the message (and it was logged)
    QList<Notice> notices;  // in the order they are shown
};

class TSmsSender {
public:
    // `tel` and `Msg` when given; else the person's marked phone row and the active template of
    // `kind` (kind 8 also by its `Location` = id_form) filled for `code_sanad`.
    static SmsSendOutcome Send_smsgIR(const QString &tel, const QString &Msg, int kind, qint64 code_sanad, int id_form,
                                      const QString &code_person);
    // The same, its notices shown through the message box; the result byte.
    static quint8 sendAndTell(const QString &tel, const QString &Msg, int kind, qint64 code_sanad, int id_form,
                              const QString &code_person);

    // The main window's modem opened on the port and speed of the settings when it is not open:
    // no notices when it is ready, else what to show (and *failedToOpen when the port refused).
    static QList<Notice> readyModem(const SmsAccount &account, bool *failedToOpen = nullptr);

    // The person's number for text messages: the first DetailTBL row of kind 0 marked darfn 1.
    static QString personPhone(const QString &code_person);
    // The active template of a kind, filled; empty when there is none.
    static QString templateText(int kind, qint64 code_sanad, int id_form, bool byLocation);
};
