// One received cheque in one receipt (table Checkque_daryafti_Action, unique on idResid and
// idCheck): the status account, the payer, the receipt before it in the cheque's history.
#pragma once

#include "core/db/Connections.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QSqlDatabase>
#include <QString>

struct TCheckque_daryafti_Action_Fields {
    int idResid = 0, idCheck = 0, idUser = 0;
    QString TimeInsert{}, dateInsert{};
    int idkol_Bed = 0, idMoeen_Bed = 0, idTaf_Bed = 0, idTaf2_Bed = 0, Numsanad = 0, idkol_Bes = 0, idMoeen_Bes = 0,
        idTaf_Bes = 0, idTaf2_Bes = 0, idResidPrevious = 0;

    bool operator==(const TCheckque_daryafti_Action_Fields &) const = default;
};

class TCheckque_daryafti_Action : public TCheckque_daryafti_Action_Fields {
public:
    explicit TCheckque_daryafti_Action(QSqlDatabase db = mainConnection());

    bool find(qint64 id_Resid, qint64 id_Check);
    // Writes the row. A row already stored keeps its dateInsert, TimeInsert and NumSanad, so a
    // receipt saved again keeps its place in each cheque's history and its accounting voucher.
    bool SaveActionCheck(QString *error = nullptr);
    bool DeleteAct(QString *error = nullptr);
    // Action rows and kol lines of the receipt.
    static bool DeleteCheckResid(qint64 id_Resid, QSqlDatabase db, QString *error = nullptr);
    // Removes from the receipt the cheques not in the list, each back to its new latest state.
    static bool DeleteCheckNotInResid(qint64 id_Resid, const QList<qint64> &idCheckList, QSqlDatabase db,
                                      QString *error = nullptr);
    // Removes one cheque from one receipt (its row, fees and lines; the receipt when left empty).
    // `receiptGone` tells the caller to reseed the receipts' counter after its commit.
    static bool DeleteCheckInResid(qint64 id_Resid, TCheckque_daryafti &Checkque_daryaftiObject,
                                   bool *receiptGone = nullptr);
    static TCheckque_daryafti_List GetCheckInResid(qint64 id_Resid, QSqlDatabase db = mainConnection());
    bool DeepEquals(const TCheckque_daryafti_Action *other) const;

private:
    QSqlDatabase db_;
};
