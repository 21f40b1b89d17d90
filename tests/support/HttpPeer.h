// A web service stood in for on 127.0.0.1: a thread of its own that takes one connection per
// queued reply, reads one HTTP request from it (headers and a Content-Length body), keeps what it
// saw and answers. A silent reply answers nothing and waits for the caller to give up. Every wait
// is bounded, so a peer whose caller never comes stops by itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace kdtest {

struct HttpReply {
    QByteArray body;
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    bool silent = false;   // no answer at all: the caller's time-out runs out
    int delayMs = 0;       // the answer comes this late (a slow provider)

    static HttpReply json(const QByteArray &body, int status = 200) { return {body, status}; }
    static HttpReply xml(const QByteArray &body, int status = 200) { return {body, status, "text/xml; charset=utf-8"}; }
    static HttpReply none() { return {{}, 200, {}, true}; }
    HttpReply after(int ms) const
    {
        HttpReply r = *this;
        r.delayMs = ms;
        return r;
    }
};

struct SeenRequest {
    QByteArray method;
    QByteArray target;   // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A header's value by name, letter case ignored; empty when it was not sent.
    QByteArray header(const QByteArray &name) const;
};

class HttpPeer {
public:
    explicit HttpPeer(QList<HttpReply> replies);
    ~HttpPeer();
    HttpPeer(const HttpPeer &) = delete;
    HttpPeer &operator=(const HttpPeer &) = delete;

    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // What the peer saw so far.
    QList<SeenRequest> seen() const;
    // Waits for the peer to finish its replies (or give up) and gives everything it saw.
    QList<SeenRequest> finish();

private:
    void serve(QList<HttpReply> replies);
    std::thread thread_;
    std::atomic<int> port_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QList<SeenRequest> seen_;
};

}
