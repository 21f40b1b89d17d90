// The one writer of follow-up rows (paygere headers, paygere_detial steps) and the reads the
// follow-up screens share. Every function works inside the caller's transaction.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <optional>
#include <utility>

namespace FollowUpRecord {

struct Header {
    int gcode = 0;
    QString sarh, namesh;
    int codesh = 0;
    QString noa_sanad = QStringLiteral("a");
    int n_sanad = 0;
    QString date1;
};

struct StepValues {
    QString erja_date, erja_time;
    int sender = 0;
    QString sabt_date, sabt_time, sharh;
    int receiver = 0;
};

// A new header (state 1; time1 "1" unless `withTime` is off, as on the per-user copies); its code, 0 on failure.
int insertHeader(QSqlDatabase db, const Header &h, bool withTime, QString *error);
// The editor's rewrite of a header: its values, time1 "1" and state 1 again.
bool updateHeader(QSqlDatabase db, int code, const Header &h, QString *error);
// A step of follow-up `code` from the values, with `status` (none: left for remarkCurrent).
bool insertStep(QSqlDatabase db, int code, const StepValues &v, std::optional<int> status, QString *error);
// Every step of the follow-up 1, then the newest one 0.
bool remarkCurrent(QSqlDatabase db, int code, QString *error);

// The users who can receive a follow-up: (codeuser, nameuser), userk's active rows or, at the
// support desk, userksupport's.
QString activeUsersSql();
// A follow-up's steps in id order: id, referrer, sabt date and time, receiver, erja date and time, text.
QString stepsSql();

// A person code left in a follow-up screen: empty stays empty, 0 or a text is emptied, an
// unknown code is emptied (Missing, for the caller to tell), a known one gives its name.
enum class PersonLookup { Empty, Cleared, Found, Missing };
PersonLookup lookPerson(QSqlDatabase db, QString &code, QString &name);
inline const QString kNoSuchPerson = QStringLiteral("شخصي با اين كد وجود ندارد");
// The groups in id order: (id, name).
QList<std::pair<int, QString>> groups(QSqlDatabase db);

// The captions of the states 0, 1 and 2.
QString stateCaption(int va);

}
