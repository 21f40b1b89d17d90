// The receipt voucher's header row (table dar) as the editor holds it: appended for a new
// voucher, located for a stored one, cancelled when the editor closes. The save writes it.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class DarHeader {
public:
    enum class State { Inactive, Browse, Insert };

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

private:
    State state_ = State::Inactive;
    QVariantMap values_{};
    QVariantMap stored_{};
};
