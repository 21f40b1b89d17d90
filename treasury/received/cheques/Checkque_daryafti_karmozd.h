// The bank fee of one received cheque in one receipt (table Check_daryafti_Karmozd).
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

struct TCheckque_daryafti_karmozd_Fields {
    qint64 idCheck = 0;
    qint64 idResid = 0;
    Money mabKarmozd{};
    int idBank = 0;
    int Numsanad = 0;

    bool operator==(const TCheckque_daryafti_karmozd_Fields &) const = default;
};

class TCheckque_daryafti_karmozd;
using TCheckque_daryafti_karmozd_List = std::vector<std::unique_ptr<TCheckque_daryafti_karmozd>>;

class TCheckque_daryafti_karmozd : public TCheckque_daryafti_karmozd_Fields {
public:
    explicit TCheckque_daryafti_karmozd(QSqlDatabase db = mainConnection());
    // The stored fee of that cheque and receipt; ids and amount stay empty when there is none.
    TCheckque_daryafti_karmozd(qint64 id_Check, qint64 id_Resid, QSqlDatabase db = mainConnection());

    // Replaces the fee row of its cheque and receipt (none for an amount of 0).
    bool Savekarmozd(QString *error = nullptr);
    // The Karmoz entries and fee rows of the receipt's cheques; the caller reseeds Karmoz.
    static bool DeletekarmozdResid(qint64 id_Resid, QSqlDatabase db, QString *error = nullptr);
    static TCheckque_daryafti_karmozd_List GetkarmozdInResid(qint64 id_Resid, QSqlDatabase db = mainConnection());
    QString GetNameBank();
    bool DeepEquals(const TCheckque_daryafti_karmozd *other) const;

private:
    QSqlDatabase db_;
};

// The text of a bank row: name, "-", branch, "-", account number; empty for code 0 or a missing row.
QString receivedChequeBankText(QSqlDatabase db, int bankCode);
