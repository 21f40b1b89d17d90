// The payment voucher's header row (table par) as the editor holds it: appended for a new
// voucher, located for a stored one, cancelled when the editor closes. The save writes it.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class ParHeader {
public:
    enum class State { Inactive, Browse, Insert };

    // A new, empty row (not yet stored).
    void Append();
    // The stored row of that code; false when there is none.
    bool Locate(QSqlDatabase db, int code);
    // The stored voucher of a source document (par.va, par.n_sanad); false when it has none.
    bool LocateSource(QSqlDatabase db, const QString &kind, int number);
    // Drops what is pending; a located row stays current.
    void Cancel();

    State state() const { return state_; }
    int code() const { return values_.value(QStringLiteral("code")).toInt(); }
    QVariant value(const QString &column) const { return values_.value(column); }

private:
    bool load(QSqlDatabase db, const QString &where, const QVariantList &binds);
    State state_ = State::Inactive;
    QVariantMap values_{};
    QVariantMap stored_{};
};
