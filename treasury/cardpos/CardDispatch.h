// RunCardPayment: sends an amount to the chosen terminal and returns the trace under which the
// bank recorded it, or stops after telling the user why. The drivers register by terminal kind
// (0 to 10); a kind without a driver gives an empty trace at once, with nothing contacted.
#pragma once

#include "treasury/cardpos/CardTerminal.h"

#include <QString>
#include <functional>

class QTcpSocket;
class TDocumentController;

// Who pays: the receipt voucher drives every kind; the fast invoice only kinds 0 to 4 (and kind 4
// through its own local service).
enum class CardCaller { ReceiptVoucher, FastInvoice };

// The connections that belong to the calling form and stay open after a payment until the next:
// tcp_mellat (kind 4 in the receipt voucher) and IdTCPClient1 (kind 7). Null: one for this payment.
struct CardPaymentClients {
    QTcpSocket *tcp_mellat = nullptr;
    QTcpSocket *IdTCPClient1 = nullptr;
};

struct CardPaymentCall {
    const TDocumentController &asker;   // messages and the trace prompt go through its boxes
    const CardTerminalSettings &terminal;
    qint32 amount = 0;
    QString reference{};   // the invoice reference of kind 5
    CardCaller caller = CardCaller::ReceiptVoucher;
    CardPaymentClients clients{};
    QString amountText() const { return QString::number(amount); }
};

using CardDriver = std::function<CardPaymentResult(CardPaymentCall &)>;

namespace CardDrivers {
// Registers (or replaces) the driver of a kind.
void add(int kind, CardDriver driver);
// The driver of a kind; empty when none is registered. The system's own drivers are registered
// on first use.
CardDriver find(int kind);
// Puts back the system's own drivers (a test that replaced one).
void registerDefaults();

// The fast invoice's kind-4 service: host and port of its local client, preset as shipped.
inline QString fastMellatHost = QStringLiteral("127.0.0.1");
inline int fastMellatPort = 1024;
// Kind 9's terminals answer HTTP on this port (their rows carry no port).
inline int shahrHttpPort = 80;

// The trace prompt of kinds 0, 1, 2 and 10 ("کد پيگيري", "شماره رسيد را وارد نماييد"): the typed
// number, or stopped when it is left empty or cancelled.
CardPaymentResult askTrace(const TDocumentController &asker);
}

// The amount text (its "," removed) must be whole rials within 32 bits: otherwise the user is told
// and nothing is contacted.
CardPaymentResult RunCardPayment(const TDocumentController &asker, const CardTerminalSettings &terminal, const QString &amount,
                                 const QString &reference, CardCaller caller = CardCaller::ReceiptVoucher,
                                 CardPaymentClients clients = {});
