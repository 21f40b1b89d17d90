// The e-invoice sender's work: "send", "check" and "test" for the program, on the queue tables
// of the company the program names. Each entry is taken once (status 0 to 3 with its uid, serial
// and tax id, committed before the authority is called), reported, and its outcome written back.
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class TaxAuthority;
struct AuthoritySettings;

struct SenderReply {
    int status = 200;
    QByteArray body;   // {"success": "true"} or {"success": "false", "title": ..., "message": ...}
};

class SenderService {
public:
    using AuthorityMaker = std::function<std::unique_ptr<TaxAuthority>(const AuthoritySettings &)>;
    using Log = std::function<void(const QString &)>;

    // `db` is open on the installation's database; the pair opens the sealed secrets.
    SenderService(QSqlDatabase db, QByteArray publicKey, QByteArray secretKey, AuthorityMaker authority, Log log);

    // One request as it came: the method, the target and the headers `id` and `company`.
    SenderReply handle(const QByteArray &method, const QByteArray &target, const QByteArray &idHeader, const QByteArray &company);

private:
    SenderReply send(const QList<int> &ids);
    SenderReply check(const QList<int> &ids);
    SenderReply test();
    bool settings(AuthoritySettings *out, SenderReply *refusal);
    // The authority of the settings row, when it can report; else null and the refusal.
    std::unique_ptr<TaxAuthority> authority(SenderReply *refusal);
    void report(TaxAuthority &authority, int id, bool inquireFirst);

    QSqlDatabase db_;
    QByteArray publicKey_, secretKey_;
    AuthorityMaker authority_;
    Log log_;
};

namespace SenderReplies {
SenderReply success();
SenderReply failure(const QString &title, const QString &message, int status = 200);
}
