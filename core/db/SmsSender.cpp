/*
 * Sends one message through the GSM modem or a web provider and turns the result into notices.
 * Send_smsgIR settles the channel first, then the phone, then the text, and makes a single send
 * attempt; a check that fails returns at once with what Run has gathered. Both channels end a
 * success in logAndReport. Nothing is shown until sendAndTell walks the finished outcome.
 */
#include "core/db/SmsSender.h"
#include "core/db/Connections.h"
#include "core/db/GsmModem.h"
#include "core/db/SmsLog.h"
#include "core/db/SmsPanels.h"
#include "core/db/SmsSettings.h"
#include "core/db/SmsTexts.h"
#include "core/values/SecretMask.h"
#include "core/values/Tell.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

using namespace SmsNotices;
const QString kNoPhone = QStringLiteral("کاربر گرامي براي اين شخص تلفني ثبت نشده است");
const QString kNoText = QStringLiteral("کاربر گرامي متن پيام را مشخص کنيد");
const QString kNotLogged = QStringLiteral("پيامک ارسال شد ولي در ليست پيامک هاي ارسالي ثبت نشد");

// What a failed provider call makes of the single send, by panel: the panels whose failure ends
// with result 1 (their connection errors were the sender's own), and those that could not
// even be reached report no internet when they load their service first (0, 1, 2).
bool failureCountsAsOne(int panel)
{
    // Panel 1 is not listed although loadsServiceFirst names it: its failed call ends with 0, and
    // only a refusal with statusCoded gives it 1.
    switch (panel) {
    case 0: case 2: case 3: case 4: case 5: case 6: case 7: case 12: case 15: return true;
    default: return false;
    }
}
bool loadsServiceFirst(int panel) { return panel == 0 || panel == 1 || panel == 2; }

// The secrets must be set before the first tell, since masking happens as each notice is added.
struct Run {
    SmsSendOutcome out;
    QStringList secrets;
    void tell(const QString &text, NoticeKind kind) { out.notices.append({SecretMask::masked(text, secrets), kind}); }
};

void logAndReport(Run &run, const QString &phone, const QString &text, const QString &code_person)
{
    // Set before the row is written: the message has already gone, so a failed log leaves sent
    // true and puts an error notice ahead of the success one.
    run.out.sent = true;
    QString error;
    if (!TSmsLog::logSent(mainConnection(), phone, text, code_person, &error))
        run.tell(kNotLogged + QLatin1Char('\n') + error, NoticeKind::Error);
    run.tell(kSent, NoticeKind::Information);
}

}

QList<Notice> TSmsSender::readyModem(const SmsAccount &account, bool *failedToOpen)
{
    if (failedToOpen)
        *failedToOpen = false;
    TGsmModem &gsm = TGsmModem::nrGsm1();
    // A modem already open is used as it is; the account's port and speed are not compared with
    // those it was opened on.
    if (gsm.isOpen())
        return {};
    if (account.port.trimmed().isEmpty() || account.speed.trimmed().isEmpty())
        return {{kModemSettings, NoticeKind::Warning}};
    QString error;
    if (gsm.open(account.port.trimmed().toInt(), account.speed.trimmed().toInt(), &error))
        return {};
    if (failedToOpen)
        *failedToOpen = true;
    // Masked here because these notices go into the outcome without passing through Run::tell.
    return {{kModemOpen, NoticeKind::Error}, {SecretMask::masked(error, {account.user_pas}), NoticeKind::Error}};
}

QString TSmsSender::personPhone(const QString &code_person)
{
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT comment FROM detailtbl WHERE idmaster = ? AND darfn = 1 AND va = 0 ORDER BY id LIMIT 1"));
    q.addBindValue(code_person.trimmed().toLongLong());
    // A failed query and a missing row both give an empty string, which the sender reports as no
    // phone.
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

QString TSmsSender::templateText(int kind, qint64 code_sanad, int id_form, bool byLocation)
{
    QSqlQuery q(mainConnection());
    // With byLocation false, NOT ? is true and the location is ignored; the lowest id wins among
    // several active templates.
    q.prepare(QStringLiteral("SELECT id FROM smstext WHERE kind = ? AND is_active = 1 AND (NOT ? OR location = ?) ORDER BY id LIMIT 1"));
    q.addBindValue(kind);
    q.addBindValue(byLocation);
    q.addBindValue(id_form);
    if (!q.exec() || !q.next())
        return {};
    return TSmsTexts::Create_text_Sms(q.value(0).toInt(), int(code_sanad), kind);
}

SmsSendOutcome TSmsSender::Send_smsgIR(const QString &tel, const QString &Msg, int kind, qint64 code_sanad, int id_form,
                                       const QString &code_person)
{
    Run run;
    const SmsAccount account = TSmsSettings::load();
    run.secrets = {account.user_pas};
    const bool modem = account.channel == QLatin1String("2");
    if (!modem && account.channel != QLatin1String("1"))
        return run.out;   // no channel chosen: nothing is sent
    TGsmModem &gsm = TGsmModem::nrGsm1();
    if (modem) {
        bool refused = false;
        run.out.notices = readyModem(account, &refused);
        if (!run.out.notices.isEmpty()) {
            // Missing port or speed gives a notice with result 0; only a port that failed to open
            // gives 1.
            run.out.result = refused ? 1 : 0;
            return run.out;
        }
    }
    if (!modem && !account.panelComplete()) {
        run.tell(kIncomplete, NoticeKind::Warning);
        return run.out;
    }
    const int panel = account.panel();
    // The modem channel needs no client, and a negative panel number never reaches the registry.
    std::unique_ptr<SmsPanelClient> client = modem || panel < 0 ? nullptr : SmsPanels::make(panel);
    if (!modem && !client)
        return run.out;   // a panel number outside "0" to "16" sends nothing

    const QString phone = tel.trimmed().isEmpty() ? personPhone(code_person) : tel.trimmed();
    if (phone.isEmpty()) {
        run.tell(kNoPhone, NoticeKind::Warning);
        return run.out;
    }
    // Only a truly empty Msg falls back to the template; one made of spaces is kept and refused
    // below. Kind 8 is narrowed by location on the panel channel alone, so the modem takes the
    // first active template of that kind.
    const QString text = Msg.isEmpty() ? templateText(kind, code_sanad, id_form, !modem && kind == 8) : Msg;
    // An empty text (no active template) is refused: the providers would send a blank message.
    if (text.trimmed().isEmpty()) {
        run.tell(kNoText, NoticeKind::Warning);
        return run.out;
    }

    if (modem) {
        QString error;
        if (!gsm.SmsSendWaitRefID(phone, text, false, &error)) {
            run.tell(kConnection + QLatin1Char('\n') + error, NoticeKind::Error);
            run.out.result = 1;
            return run.out;
        }
        logAndReport(run, phone, text, code_person);
        return run.out;
    }

    const SmsReply reply = client->sendOne(account, phone, text);
    switch (reply.outcome) {
    case SmsReply::Outcome::Accepted:
        logAndReport(run, phone, text, code_person);
        break;
    case SmsReply::Outcome::Refused:
        run.tell(reply.message, NoticeKind::Error);
        run.out.result = reply.statusCoded ? 1 : 0;
        break;
    case SmsReply::Outcome::Failed:
        // Unreachable panel 0 tells kNoInternet with result 1, panel 1 the same notice with result
        // 0, and panel 3 tells kConnection plus the error text with result 1.
        if (reply.unreachable && loadsServiceFirst(panel))
            run.tell(kNoInternet, NoticeKind::Error);
        else
            run.tell(kConnection + QLatin1Char('\n') + reply.message, NoticeKind::Error);
        run.out.result = failureCountsAsOne(panel) ? 1 : 0;
        break;
    }
    return run.out;
}

quint8 TSmsSender::sendAndTell(const QString &tel, const QString &Msg, int kind, qint64 code_sanad, int id_form,
                               const QString &code_person)
{
    // The send is complete before the first notice appears, so showing them cannot hold it up.
    const SmsSendOutcome out = Send_smsgIR(tel, Msg, kind, code_sanad, id_form, code_person);
    for (const Notice &n : out.notices)
        Tell::show(n.text, int(n.kind));
    return out.result;
}
