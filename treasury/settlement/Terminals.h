// The card-reader terminals of the workstations (table postb): the providers' rules as one table,
// the stored row and its save and delete. Plain units on a given connection; the forms tell.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace Terminals {

// One provider (the stored kind `gate` is its position in the list, 0 to 10): how its terminal is
// reached and so which fields the terminals form asks for.
struct Kind {
    const char *caption;
    bool merchantFields;   // the computer-name and title fields hold the acceptor number and the device serial
    bool serialPort;       // a COM port number is required
    bool terminalNumber;   // a terminal number (and, with serialPort, a port) is required
    int networkPort;       // the network port's default; 0: the kind has no network port
    bool address;          // an IPv4 address of four parts is required
    int presetSpeed;       // chosen with the kind, with port 1 (0: the fields stay as they are)
};
constexpr int kKinds = 11;
// The kind at `gate`; kind 0 for a position outside the list.
const Kind &kind(int gate);
QStringList captions();
// The serial line speeds offered, in the list's order.
QStringList speeds();

struct Terminal {
    int mid = 0;   // 0 for a new terminal
    QString namecpos{}, teminalNo{}, namesystem{}, version{}, ip{};
    int portno = 0, idbank = 0, gate = 0, speed = 9600, port_network = 0;
    std::optional<int> timeout{};
    bool act = false;
};
std::optional<Terminal> load(QSqlDatabase db, int mid);
// The name of the bank account a terminal pays into (postb joined with bank on idbank); none when
// there is no such terminal.
std::optional<QString> bankOf(QSqlDatabase db, int mid);

struct Outcome {
    int mid = 0;       // the saved terminal; 0 when the save failed
    QString error{};
};
// Updates the row of `mid`, or inserts a new one and reads back its identity.
Outcome save(QSqlDatabase db, const Terminal &t);

enum class Removal { Removed, Referenced, Failed };
// Deletes the terminal unless a card-reader account names it (tested on the locked row, which an
// account's save holds while it names the terminal).
Removal remove(QSqlDatabase db, int mid, QString *error = nullptr);

// "اين رکور قابل تغيير نمي باشد داراي ارتباط مي باشد": a row still referenced elsewhere.
QString referencedText();

}
