// A receipt of received cheques (table Checkque_daryafti_Resid): the document that moves its
// cheques into one new state, keeps one action row per cheque, posts the kol lines of the move
// (letter "س") and carries the bank fees. Refusals and database errors set IsError and
// ErrorMessage and return false with nothing written.
#pragma once

#include "core/db/Connections.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "treasury/received/cheques/Checkque_daryafti_karmozd.h"
#include "treasury/received/cheques/ChequeKinds.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

struct TCheckque_daryafti_Resid_Fields {
    qint64 idResid = 0;
    QString DateResid{}, timeResid{};
    TResidCeckque_daryafti typeResid = TResidCeckque_daryafti::Ft_AvalDoreh_SendToCashResid;
    QString typeResidString{};
    TCheckqueStatus statusCheck = TCheckqueStatus::FtAtTheCashCheckqueStatus;
    QString statusCheckString{}, description{};
    int idBank = 0, idCash = 0, idPerson = 0, idHazen = 0, idTaf2 = 0, userIdResid = 0, idSanadForeignKey = 0,
        idKolPerson = 0, idmoeinPerson = 0;

    bool operator==(const TCheckque_daryafti_Resid_Fields &) const = default;
};

class TCheckque_daryafti_Resid : public TCheckque_daryafti_Resid_Fields {
public:
    // An empty receipt without lists.
    explicit TCheckque_daryafti_Resid(QSqlDatabase db = mainConnection());
    // The stored receipt with its cheques and fees.
    explicit TCheckque_daryafti_Resid(qint64 id, QSqlDatabase db = mainConnection());
    TCheckque_daryafti_Resid(const TCheckque_daryafti_Resid &) = delete;
    TCheckque_daryafti_Resid &operator=(const TCheckque_daryafti_Resid &) = delete;

    static std::unique_ptr<TCheckque_daryafti_Resid> FindResid(qint64 idResidForfind, QSqlDatabase db = mainConnection());
    static std::unique_ptr<TCheckque_daryafti_Resid> FindResidWithSanadForeignKey(qint64 idSanadForfind,
                                                                                  TResidCeckque_daryafti typeSanad,
                                                                                  QSqlDatabase db = mainConnection());
    static bool ChangeForeignKeyResid(int idOldForienKey, int idNewForienKey, TResidCeckque_daryafti typeSanad,
                                      const QString &description, QSqlDatabase db = mainConnection());
    static qint64 GetPreviousResidOfCheck(qint64 id_Resid, qint64 id_Check, QSqlDatabase db = mainConnection());
    static TCheckqueStatus_set GetStatusSetBasedResidSatus(TResidCeckque_daryafti inputResidStatus);
    // Writes or rewrites the first receipt of a cheque registered by itself; the error goes to
    // the cheque.
    static bool AddCheckToFirstResid(TCheckque_daryafti &CheckTeyDoreObject);

    bool SaveResidCheck();
    bool DeleteResid();
    QString GetNameBank();
    QString GetNameSandosh();
    bool DeepEquals(const TCheckque_daryafti_Resid *other) const;

    // Both lists made (empty); a receipt made empty has none.
    void makeLists();

    std::optional<TCheckque_daryafti_List> ListOfCheckques{};
    std::optional<TCheckque_daryafti_karmozd_List> ListOdkarmozd{};
    QString ErrorMessage{};
    bool IsError = false;

private:
    bool load(qint64 id, bool withLists);
    bool SaveResidHeader();
    bool refuse(const QString &message);
    bool lockAndCheckStates();
    bool saveWork(QList<qint64> &chequeIds);

    QSqlDatabase db_;
};
