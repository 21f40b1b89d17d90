/*
 * Runs one HTTP request on a short-lived worker thread while the calling thread waits through
 * Wait::until. The two threads share a Shared block: the worker fills its answer and then raises
 * done, and the caller raises cancel when the wait ends without it. The caller reads the answer
 * only after seeing done and joining the thread, so the answer needs no lock. A request without a
 * usable address is answered before any thread starts.
 */
#include "messaging/sms/HttpCall.h"
#include "core/db/IniDetails.h"
#include "core/values/Wait.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace HttpCall {

namespace {

struct Shared {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    HttpAnswer answer;
};

bool isUnreachable(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

void exchange(const HttpRequest &req, Shared &shared)
{
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest r(req.url);
    // Zero turns off Qt's own transfer time-out, leaving the limit to the caller's wait in run.
    r.setTransferTimeout(0);
    for (const auto &[name, value] : req.headers)
        r.setRawHeader(name, value);
    if (!req.basicUser.isEmpty())
        r.setRawHeader("Authorization", "Basic " + (req.basicUser + QLatin1Char(':') + req.basicPassword).toUtf8().toBase64());
    QNetworkReply *reply = req.method == "GET" && req.body.isEmpty() ? nam.get(r) : nam.sendCustomRequest(r, req.method, req.body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(20);
    // A reply may be touched only from its own thread, so the caller cannot abort it directly.
    // This timer looks at the flag every 20 ms, and abort() emits finished, which ends the loop.
    QObject::connect(&poll, &QTimer::timeout, reply, [&] {
        if (shared.cancel)
            reply->abort();
    });
    poll.start();
    // A quit sent before exec() would be lost and the loop would never end, hence the test.
    if (!reply->isFinished())
        loop.exec();
    HttpAnswer &a = shared.answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    a.answered = status.isValid();
    a.status = status.toInt();
    a.body = reply->readAll();
    if (!a.answered) {
        a.error = reply->errorString();
        a.unreachable = isUnreachable(reply->error());
    }
    delete reply;
}

}

QString panelAddress(int panel, const QString &key)
{
    return IniDetails::read(QStringLiteral("SmsPanels"), QStringLiteral("Panel%1%2").arg(panel).arg(key)).trimmed();
}

int timeoutMs()
{
    const int t = IniDetails::read(QStringLiteral("SmsPanels"), QStringLiteral("TimeoutMs")).trimmed().toInt();
    // A missing, non-numeric, zero or negative setting gives 30000: "abc" becomes 0 and so 30000,
    // while "45000" is kept.
    return t > 0 ? t : 30000;
}

HttpAnswer run(const HttpRequest &request, int timeout)
{
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        HttpAnswer a;
        a.error = QStringLiteral("نشاني سرويس دهنده در data1/Options.ini [SmsPanels] تعريف نشده است");
        a.unreachable = true;
        return a;
    }
    auto shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> worker(QThread::create([shared, request] {
        exchange(request, *shared);
        shared->done = true;
    }));
    worker->start();
    const Wait::Result r = Wait::until([&] { return shared->done.load(); },
                                       [&](int ms) { return worker->wait(QDeadlineTimer(ms)); }, timeout);
    if (r != Wait::Result::Done) {
        shared->cancel = true;
        // Destroying a QThread that still runs ends the program, so the aborted exchange is waited
        // for here. An answer that came in meanwhile is dropped.
        worker->wait();
        HttpAnswer a;
        a.error = QStringLiteral("Operation timed out after %1 ms: ").arg(timeout) + request.url.toDisplayString();
        a.timedOut = true;
        return a;
    }
    worker->wait();
    return shared->answer;
}

}
