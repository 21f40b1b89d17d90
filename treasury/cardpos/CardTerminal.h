// What a card payment needs of its terminal (CardTerminalSettings, loaded from postb and bank),
// how it ends (a trace or stopped), and the texts every kind shares.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct CardTerminalSettings {
    int mid = 0;             // the terminal's code (postb.mid)
    int bankPos = 0;         // idbank: the bank account receiving the payment
    int portPos = 0;         // portno: n of "COM"n; kinds 4 and 8 the network port
    QString versionPos{};    // version (kind 0)
    int TimeOutPos = 60;     // timeout, seconds
    int TypeBank = 0;        // gate: kind 0 to 10
    int speed = 9600;        // serial baud rate
    QString IpPos{};         // ip
    int port_network = 0;    // TCP port of kinds 5, 7 and 10
    QString seriallpos{}, aceptoridpos{}, terminalpos{};   // namecpos, namesystem, teminalNo (kind 8)
    QString bankName{}, bankLine{};   // the bank's name; name " ، " branch " ، " account number
};

namespace CardTerminals {
// The postb row of `mid` joined with its bank; none when there is no such row. The stored
// time-out is taken as it is (the receipt voucher lowers it itself).
std::optional<CardTerminalSettings> load(QSqlDatabase db, int mid);
}

// How a payment ended: a trace (possibly empty for the kinds whose answer has none), or stopped
// (the user was told why; the caller records nothing).
struct CardPaymentResult {
    bool stopped = true;
    QString trace{};
    static CardPaymentResult stop() { return {}; }
    static CardPaymentResult traced(const QString &trace) { return {false, trace}; }
};

namespace CardTexts {
// The kinds this system cannot drive (their terminals are reached through closed libraries).
QString closedKind();   // "کاربر گرامي اين نوع کارت خوان در اين سيستم قابل استفاده نمي باشد"
QString badAmount();    // "مبلغ ارسالي به کارت خوان معتبر نمي باشد"
QString cancelled1();   // "کاربر گرامي عمليات لغو شد ."
QString userCancelled(); // "عملیات توسط کاربر لغو گردید"
QString noAnswer();     // "پاسخی  دریافت نشد"
QString noTerminalCode(); // "کاربر گرامي لطفا کد کارت خوان را وارد نماييد"
QString noAmount();     // "مبلغ وارد نشده است"
QString unknownTerminal(); // "کارت خواني با اين كد وجود ندارد"
}

namespace CardAmount {
// The amount text with its "," removed as whole rials in 32 bits (above 0 is the caller's test);
// none for anything else, before any terminal is contacted.
std::optional<qint32> parse(const QString &text);
}
