/*
 * Gathers what a card payment needs before a terminal is contacted: its settings, its amount and
 * the messages shown to the user. Loading reads the terminal first, because that record holds the
 * key of the bank row read next, and returns either a filled struct or nothing. Amount parsing is
 * separate from the database and turns typed text into a 32-bit number or refuses it.
 */
#include "treasury/cardpos/CardTerminal.h"
#include "core/db/SqlRun.h"
#include "core/values/NumberText.h"
#include "treasury/settlement/Terminals.h"

#include <QSqlQuery>

namespace CardTerminals {

std::optional<CardTerminalSettings> load(QSqlDatabase db, int mid)
{
    const std::optional<Terminals::Terminal> t = Terminals::load(db, mid);
    if (!t)
        return std::nullopt;
    // The terminal is read with its bank (an inner join in the forms' own reading).
    QSqlQuery bank(db);
    // NULL columns come back as empty strings, so the bank line below keeps both separators even
    // when the branch or account number is blank. A failed query and a missing bank row end the
    // same way, with no settings.
    if (!SqlRun::exec(bank, QStringLiteral("SELECT COALESCE(name, ''), COALESCE(shobe, ''), COALESCE(num_h, '') FROM bank WHERE code = ?"),
                      {t->idbank})
        || !bank.next())
        return std::nullopt;
    CardTerminalSettings s;
    s.mid = mid;
    s.bankPos = t->idbank;
    s.portPos = t->portno;
    s.versionPos = t->version;
    // A terminal stored without a time-out gets 0 here, not the 60 that a fresh struct starts
    // with.
    s.TimeOutPos = t->timeout.value_or(0);
    s.TypeBank = t->gate;
    s.speed = t->speed;
    s.IpPos = t->ip.trimmed();
    s.port_network = t->port_network;
    s.seriallpos = t->namecpos;
    s.aceptoridpos = t->namesystem;
    s.terminalpos = t->teminalNo;
    s.bankName = bank.value(0).toString();
    s.bankLine = s.bankName + QStringLiteral(" ، ") + bank.value(1).toString() + QStringLiteral(" ، ") + bank.value(2).toString();
    return s;
}

}

namespace CardTexts {
QString closedKind() { return QStringLiteral("کاربر گرامي اين نوع کارت خوان در اين سيستم قابل استفاده نمي باشد"); }
QString badAmount() { return QStringLiteral("مبلغ ارسالي به کارت خوان معتبر نمي باشد"); }
QString cancelled1() { return QStringLiteral("کاربر گرامي عمليات لغو شد ."); }
QString userCancelled() { return QStringLiteral("عملیات توسط کاربر لغو گردید"); }
QString noAnswer() { return QStringLiteral("پاسخی  دریافت نشد"); }
QString noTerminalCode() { return QStringLiteral("کاربر گرامي لطفا کد کارت خوان را وارد نماييد"); }
QString noAmount() { return QStringLiteral("مبلغ وارد نشده است"); }
QString unknownTerminal() { return QStringLiteral("کارت خواني با اين كد وجود ندارد"); }
}

namespace CardAmount {
// "1,250,000" becomes 1250000. The limit of ten characters is the length of 2147483647, the
// largest 32-bit value, and leading zeros count towards it. "0" is accepted and returned as 0.
std::optional<qint32> parse(const QString &text)
{
    QString t = numtext::normalize(text);
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    // Digits only: a sign or a fraction is not an amount a terminal takes.
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    // QChar::isDigit also accepts digits of other scripts, so the comparison with '9' leaves only
    // 0 to 9.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    const std::optional<int> v = numtext::parseInt32(t);
    if (!v)
        return std::nullopt;
    return *v;
}
}
