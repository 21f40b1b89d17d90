// The online shops' clients, one class per platform, each holding its credentials, its address,
// the outcome of its last call (`is_success`) and the last error text (`Error_msg`). A call sends
// one HTTP request and reads one reply; a transport failure (no connection, a reply that is not
// JSON) raises std::runtime_error unless the call says it catches it. So far each client has the
// one call the settings form's connection test makes.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace ShopClients {

// One HTTP exchange as the program's network layer makes it (set at start-up: the messaging
// subsystem's worker-thread exchange); `answered` is false when no HTTP answer came, with `error`.
struct Exchange {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString basicUser, basicPassword;
    int timeoutMs = 100000;
};
struct Answer {
    bool answered = false;
    int status = 0;
    QByteArray body;
    QString error;
};
extern std::function<Answer(const Exchange &)> transport;
// The user agent every client sends.
inline const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/19.0";

// What every client sends and how it reads the reply.
struct Request {
    QByteArray method = "GET";
    QString path;                                 // appended to the shop's address
    QList<QPair<QString, QString>> query, form;   // query fields; URL-encoded body fields
    QByteArray bearer;                            // the token, when the call carries one
    QString basicUser, basicPassword;
    int timeoutMs = 100000;
};
struct Reply {
    int status = 0;
    QByteArray body;
};
// Sends the request to `address` + path; a transport failure raises.
Reply send(const QString &address, const Request &request);

// A WooCommerce store: consumer key and secret, basic authentication when `basicAuth` (setting
// 695 "1"), else OAuth 1.0 signing (HMAC-SHA1, no access token) in the query.
class Woocommerce_WP_class {
public:
    QString Customer_Key, Customer_Secret, url_Site;
    bool basicAuth = false;
    bool is_success = false;
    QString Error_msg;
    // The first page of the shop's product categories (100 at most); `parent` is not sent.
    QJsonArray Get_Cateories(const QString &parent = QString());
    // The OAuth 1.0 fields of a request, the signature last (public so that it can be checked).
    static QList<QPair<QString, QString>> oauthFields(const QByteArray &method, const QUrl &url,
                                                      const QList<QPair<QString, QString>> &query, const QString &key,
                                                      const QString &secret, const QString &nonce, qint64 timestamp);
};

// A hosted store portal: a session token for the user name and password.
class Portal_api_class {
public:
    QString username, password, url_protal;
    bool is_success = false;
    QString Error_msg;
    QString token;
    void Get_token();
};

// A faratech shop: the user name and password travel in each JSON body.
class faratech_class {
public:
    QString Username, Password, url_Site;
    bool is_success = false;
    QString Error_msg;
    // The order query; `is_success` is false only when the request could not be made, and then
    // Error_msg says why. Returns the reply as it came.
    QString Get_Orders(const QString &Order_Id, const QString &Payment_Status, const QString &Order_Status);
};

// A Shetabit shop: a bearer token from the administrator's log-in.
class Shetabit_api_class {
public:
    QString username, password, base_url;
    bool is_success = false;
    QString Error_msg;
    QString token;
    // Catches its own failures into Error_msg.
    void Get_token();
};

}
