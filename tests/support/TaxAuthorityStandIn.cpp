/*
 * Runs a small HTTP server on its own thread and answers signed requests from outcomes the test
 * has set. serve() takes one connection at a time, readRequest() collects it, and answer() checks
 * the signature, updates the records and builds the JSON reply. The test's thread steers and reads
 * the same records under mutex_, while port_ and stop_ are atomics used outside it. To catch a
 * submission in flight, call holdNext(), let the program send, wait in waitHeld(), then release().
 */
#include "support/TaxAuthorityStandIn.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <sodium.h>

namespace kdtest {

namespace {

// Reads up to the blank line that ends the headers, then as many body bytes as Content-Length
// says. One 20 second deadline covers both parts; running out of time or losing the peer gives
// false.
bool readRequest(QTcpSocket &s, QByteArray *path, QByteArray *body)
{
    QByteArray data;
    QDeadlineTimer deadline(20000);
    qsizetype end = -1;
    while ((end = data.indexOf("\r\n\r\n")) < 0) {
        if (deadline.hasExpired() || (!s.bytesAvailable() && !s.waitForReadyRead(int(deadline.remainingTime()))))
            return false;
        data += s.readAll();
    }
    // "POST /submit HTTP/1.1" split at the spaces has "/submit" at index 1. value() gives an empty
    // path for a malformed line where indexing would assert.
    const QList<QByteArray> lines = data.left(end).split('\n');
    *path = lines.value(0).split(' ').value(1);
    qsizetype length = 0;
    for (const QByteArray &l : lines) {
        const qsizetype colon = l.indexOf(':');
        if (colon > 0 && l.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = l.mid(colon + 1).trimmed().toLongLong();
    }
    *body = data.mid(end + 4);
    // Part of the body may have arrived with the headers, so only the rest is awaited. Without a
    // Content-Length, length stays 0 and nothing more is read.
    while (body->size() < length) {
        if (deadline.hasExpired() || (!s.bytesAvailable() && !s.waitForReadyRead(int(deadline.remainingTime()))))
            return false;
        *body += s.readAll();
    }
    return true;
}

}

TaxAuthorityStandIn::TaxAuthorityStandIn(QByteArray publicKey) : publicKey_(std::move(publicKey))
{
    // Started in the body, not the initialiser list: thread_ is declared before the mutex and maps
    // that serve() uses, and these must be constructed first.
    thread_ = std::thread([this] { serve(); });
    // Zero means not listening yet. serve() stores the real port, or -1 on failure, so address()
    // has its port by the time the constructor returns and a failure does not hang here.
    while (port_ == 0)
        std::this_thread::yield();
}

TaxAuthorityStandIn::~TaxAuthorityStandIn()
{
    // Set before release() so that a held reply wakes and the loop then ends. The join is needed
    // because destroying a joinable std::thread terminates the program.
    stop_ = true;
    release();
    if (thread_.joinable())
        thread_.join();
}

void TaxAuthorityStandIn::outcomeFor(int invoice, Outcome outcome, QJsonArray errors)
{
    std::lock_guard lock(mutex_);
    outcomes_[invoice] = outcome;
    errors_[invoice] = errors;
    // What the authority decides later about an invoice it holds as pending.
    for (auto it = invoiceOf_.cbegin(); it != invoiceOf_.cend(); ++it)
        if (it.value() == invoice && state_.value(it.key()) == QLatin1String("pending") && outcome != Outcome::Pending) {
            // The next inquiry for this uid changes from "pending" to the decision. Only a pending
            // uid gets here, so accepted_ receives it once.
            state_[it.key()] = outcome == Outcome::Accept ? QStringLiteral("accepted") : QStringLiteral("refused");
            refusedWith_[it.key()] = errors;
            if (outcome == Outcome::Accept)
                accepted_ << it.key();
        }
}

void TaxAuthorityStandIn::holdNext()
{
    std::lock_guard lock(mutex_);
    holdNext_ = true;
    // Cleared so that an earlier release() does not let the next held submission straight through.
    released_ = false;
}

bool TaxAuthorityStandIn::waitHeld(int ms)
{
    std::unique_lock lock(mutex_);
    // Returns true at once if a submission is already held, and false when ms runs out first.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return holding_; });
}

void TaxAuthorityStandIn::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

int TaxAuthorityStandIn::submissions(const QString &uid) const
{
    std::lock_guard lock(mutex_);
    return submissions_.value(uid);
}

QStringList TaxAuthorityStandIn::accepted() const
{
    std::lock_guard lock(mutex_);
    return accepted_;
}

int TaxAuthorityStandIn::badSignatures() const
{
    std::lock_guard lock(mutex_);
    return badSignatures_;
}

QStringList TaxAuthorityStandIn::uids() const
{
    std::lock_guard lock(mutex_);
    return order_;
}

QByteArray TaxAuthorityStandIn::answer(const QByteArray &path, const QByteArray &body, bool *hold)
{
    const QJsonObject outer = QJsonDocument::fromJson(body).object();
    const QByteArray payload = QByteArray::fromBase64(outer.value(QLatin1String("payload")).toString().toLatin1());
    const QByteArray signature = QByteArray::fromBase64(outer.value(QLatin1String("signature")).toString().toLatin1());
    std::lock_guard lock(mutex_);
    // The lengths are checked first because libsodium reads a fixed number of bytes through the
    // bare pointers.
    if (publicKey_.size() != qsizetype(crypto_sign_PUBLICKEYBYTES) || signature.size() != qsizetype(crypto_sign_BYTES)
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(payload.constData()), payload.size(),
                                       reinterpret_cast<const unsigned char *>(publicKey_.constData()))
               != 0) {
        ++badSignatures_;
        return R"({"result":"refused","errors":[{"code":"SIG","message":"امضا معتبر نیست"}]})";
    }
    const QJsonObject p = QJsonDocument::fromJson(payload).object();
    const QString uid = p.value(QLatin1String("uid")).toString();
    // Reads refusedWith_, so it may be called only while the lock above is held. An accepted uid
    // "a1b2c3d4-99" gets the reference "REF-a1b2c3d4".
    const auto reply = [&](const QString &state) {
        QJsonObject o{{QStringLiteral("result"), state}};
        if (state == QLatin1String("accepted"))
            o.insert(QStringLiteral("referenceNumber"), QStringLiteral("REF-") + uid.left(8));
        if (state == QLatin1String("refused"))
            o.insert(QStringLiteral("errors"), refusedWith_.value(uid));
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    // An inquiry changes no record; any other path counts as a submission.
    if (path.endsWith("/inquire"))
        return reply(state_.value(uid, QStringLiteral("unknown")));
    // Counted before the duplicate check: a uid sent twice gives submissions() 2 but appears once
    // in uids().
    ++submissions_[uid];
    if (!order_.contains(uid))
        order_ << uid;
    if (state_.contains(uid))   // a second submission of one uid changes nothing
        return reply(state_.value(uid));
    const int invoice = p.value(QLatin1String("invoice")).toObject().value(QLatin1String("id_factor")).toVariant().toInt();
    invoiceOf_[uid] = invoice;
    // An invoice the test said nothing about is accepted.
    const Outcome o = outcomes_.value(invoice, Outcome::Accept);
    state_[uid] = o == Outcome::Accept ? QStringLiteral("accepted") : o == Outcome::Refuse ? QStringLiteral("refused") : QStringLiteral("pending");
    refusedWith_[uid] = errors_.value(invoice);
    if (o == Outcome::Accept)
        accepted_ << uid;
    // Used up by the first new uid; a repeated one has already returned above. The state is stored
    // by now, so the submission counts as received while its reply waits.
    if (holdNext_) {
        holdNext_ = false;
        *hold = true;
    }
    return reply(state_.value(uid));
}

void TaxAuthorityStandIn::serve()
{
    QTcpServer server;
    // Port 0 lets the system choose a free one, so parallel test processes do not collide.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        port_ = -1;
        return;
    }
    port_ = server.serverPort();
    // Bounded: at most ten minutes of listening, however the test goes.
    for (int slice = 0; slice < 6000 && !stop_; ++slice) {
        if (!server.waitForNewConnection(100))
            continue;
        QTcpSocket *s = server.nextPendingConnection();
        QByteArray path, body;
        if (readRequest(*s, &path, &body)) {
            bool hold = false;
            const QByteArray json = answer(path, body, &hold);
            if (hold) {
                // answer() has given the mutex back, so it can be locked here, and the wait lets
                // go of it so release() can get in. After 60 seconds the reply goes out anyway.
                std::unique_lock lock(mutex_);
                holding_ = true;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(60), [this] { return released_ || stop_.load(); });
                holding_ = false;
            }
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size())
                     + "\r\nConnection: close\r\n\r\n" + json);
            s->waitForBytesWritten(5000);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(2000);
        }
        // Freed on each turn, also when the request could not be read; otherwise it would live as
        // long as the server.
        delete s;
    }
}

}
