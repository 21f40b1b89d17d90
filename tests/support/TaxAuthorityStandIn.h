// The tax authority stood in for on 127.0.0.1, speaking the sender's loopback exchange: POST
// "submit" (an e-invoice under its uid) and "inquire" (by uid), each body a payload signed with
// the taxpayer's Ed25519 key, checked against the certificate's public key. Per invoice number it
// accepts, refuses or leaves the invoice pending; it can hold a received submission unanswered
// until the test releases it. A thread of its own with bounded waits.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kdtest {

class TaxAuthorityStandIn {
public:
    enum class Outcome { Accept, Refuse, Pending };

    // `publicKey`: the certificate's key (32 bytes).
    explicit TaxAuthorityStandIn(QByteArray publicKey);
    ~TaxAuthorityStandIn();
    TaxAuthorityStandIn(const TaxAuthorityStandIn &) = delete;
    TaxAuthorityStandIn &operator=(const TaxAuthorityStandIn &) = delete;

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_.load()); }

    // Also decides an invoice already held as pending.
    void outcomeFor(int invoice, Outcome outcome, QJsonArray errors = {});
    // The next submission is held after it is recorded as received, until release().
    void holdNext();
    bool waitHeld(int ms);
    void release();

    // What came: submissions per uid, the uids accepted, requests refused for a bad signature.
    int submissions(const QString &uid) const;
    QStringList accepted() const;
    int badSignatures() const;
    QStringList uids() const;

private:
    void serve();
    QByteArray answer(const QByteArray &path, const QByteArray &body, bool *hold);
    QByteArray publicKey_;
    std::thread thread_;
    std::atomic<int> port_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QMap<int, Outcome> outcomes_;
    QMap<int, QJsonArray> errors_;
    QMap<QString, int> submissions_;
    QMap<QString, int> invoiceOf_;
    QMap<QString, QString> state_;   // uid -> "accepted" | "refused" | "pending"
    QMap<QString, QJsonArray> refusedWith_;
    QStringList accepted_, order_;
    int badSignatures_ = 0;
    bool holdNext_ = false, holding_ = false, released_ = false;
};

}
