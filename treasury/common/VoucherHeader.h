// A treasury voucher's header row as its editor holds it: appended for a new voucher, located for
// a stored one, cancelled when the editor closes. The save writes it. The receipt (dar) and the
// payment (par) differ only in their table.
#pragma once

#include "core/db/SqlRun.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class VoucherHeader {
public:
    enum class State { Inactive, Browse, Insert };

    explicit VoucherHeader(QString table) : table_(std::move(table)) {}

    // A new, empty row (not yet stored).
    void Append();
    // The stored row of that code; false when there is none.
    bool Locate(QSqlDatabase db, int code);
    // Drops what is pending; a located row stays current.
    void Cancel();

    State state() const { return state_; }
    int code() const { return values_.value(QStringLiteral("code")).toInt(); }
    QVariant value(const QString &column) const { return values_.value(column); }
    void setValue(const QString &column, const QVariant &v) { values_.insert(column, v); }

protected:
    // The first stored row (by code) that matches `where`; false when there is none.
    bool load(QSqlDatabase db, const QString &where, const QVariantList &binds);

private:
    QString table_;
    State state_ = State::Inactive;
    QVariantMap values_{};
    QVariantMap stored_{};
};

inline void VoucherHeader::Append()
{
    state_ = State::Insert;
    values_.clear();
}

inline bool VoucherHeader::load(QSqlDatabase db, const QString &where, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY code LIMIT 1").arg(table_, where), binds) || !q.next())
        return false;
    stored_.clear();
    for (int i = 0; i < q.record().count(); ++i)
        stored_.insert(q.record().fieldName(i), q.value(i));
    values_ = stored_;
    state_ = State::Browse;
    return true;
}

inline bool VoucherHeader::Locate(QSqlDatabase db, int code) { return load(db, QStringLiteral("code = ?"), {code}); }

inline void VoucherHeader::Cancel()
{
    if (state_ == State::Insert) {
        values_.clear();
        state_ = State::Inactive;
        return;
    }
    values_ = stored_;
}
