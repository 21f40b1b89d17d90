// One HTTP exchange with a text-message provider, with a time-out: the request runs on a worker
// thread of its own (its own network manager and event loop) while the caller waits on the
// program's clock, so a form never runs a nested event loop and a silent peer never hangs it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct HttpRequest {
    QByteArray method = "POST";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;   // sent as given (no encoding of their values)
    QByteArray body;
    QString basicUser, basicPassword;                // HTTP basic authentication when the user is set
};

struct HttpAnswer {
    bool answered = false;   // the peer sent an HTTP answer (any status: 500 is read like 200)
    int status = 0;
    QByteArray body;
    QString error;           // what went wrong when nothing was answered
    bool unreachable = false;
    bool timedOut = false;
};

namespace HttpCall {

// The provider addresses and the time-out: data1/Options.ini, section [SmsPanels]: PanelN
// (the panel's base address, or its service address), PanelN_Soap (panel 5's SOAP service),
// TimeoutMs (default 30000).
QString panelAddress(int panel, const QString &key = QString());
int timeoutMs();

HttpAnswer run(const HttpRequest &request, int timeoutMs);

// The user agent the REST panels send.
inline const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/19.0";

}
