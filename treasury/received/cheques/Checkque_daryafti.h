// A received cheque of the class model (table checkque_daryafti): loading, checks, saving with
// change detection, deletion, undo of the last state and the class functions other subsystems
// call. Refusals set IsError and ErrorMessage and return false; a database error does the same
// with the server's text, after rolling back what the operation began. A read-only fiscal year
// refuses every write with an empty message.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"
#include "treasury/received/cheques/ChequeKinds.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TCheckque_daryafti;
using TCheckque_daryafti_List = std::vector<std::unique_ptr<TCheckque_daryafti>>;

// The stored and derived fields of a cheque, compared field by field.
struct TCheckque_daryafti_Fields {
    qint64 idCheck = 0;
    qint64 idCheckGetAgain = 0;
    QString checkNumber{}, seriesNumber{}, dueDate{}, bankName{}, shobeName{}, accountNumber{};
    Money mabCheck{};
    QString getDate{}, saiadNumber{}, description{}, backNumber{};
    TInitailCheckque statusInitialCheck = TInitailCheckque::FTAtTheCash;
    QString statusInitialString{};
    TCheckqueStatus statusCurrentCheck = TCheckqueStatus::FtAtTheCashCheckqueStatus;
    QString statusCurrentString{};
    int codePayingPerson = 0, tafPayingPerson = 0, idKolPayingPerson = 0, idMoeinPayingPerson = 0;
    QString keeping_Storage{};
    int idkolStatusCheck = 0, idMoeenStatusCheck = 0, idTafStatusCheck = 0, idTaf2StatusCheck = 0;
    int Numsanad = 0;
    bool isAvalDoreh = false, isInformal = false;
    int idBankAvaDoreh = 0, idPersonAvalDoreh = 0, idTaf2AvalDoreh = 0;
    int idSanadForeignKey = 0;

    bool operator==(const TCheckque_daryafti_Fields &) const = default;
};

class TCheckque_daryafti : public TCheckque_daryafti_Fields {
public:
    // An empty cheque.
    explicit TCheckque_daryafti(QSqlDatabase db = mainConnection());
    // The stored cheque, with a snapshot for change detection; IsError tells a failed load.
    explicit TCheckque_daryafti(qint64 id, QSqlDatabase db = mainConnection());
    TCheckque_daryafti(const TCheckque_daryafti &) = delete;
    TCheckque_daryafti &operator=(const TCheckque_daryafti &) = delete;
    ~TCheckque_daryafti();

    // Validates and stores the cheque and its first receipt (a savepoint inside the caller's
    // transaction, else one of its own).
    bool Savecheck();
    bool DeleteCheckDaryafti();
    bool IsCheckIsValid();
    bool IsChanageStateCheckFromInitial();
    bool IsChanageinformation();
    bool DeepEquals(const TCheckque_daryafti *other) const;

    bool setCurrentState(TCheckqueStatus state);
    bool setCurrentStateTolastState();
    // Undoes the latest receipt; with `expectedLatest`, only while that receipt is still the
    // latest (tested on the locked row).
    bool setBackTolastState(qint64 expectedLatest = 0);

    qint64 GetFirstResidIdCheck();
    qint64 GetLastResidIdCheck();
    qint64 GetFirstResidCheckAfterResid(qint64 id_Resid, const QString &DateResid);
    qint64 GetLastResidCheckBeforeResid(qint64 id_Resid, const QString &DateResid);
    QString GetNamePayingPerson();
    QString GetTaf2PersonCodeForShow();
    QString GetIdkolPersonCodeForShow();
    QString GetIdMoeenPersonCodeForShow();

    static TCheckque_daryafti *findOneCheckInListOfCheckWithIdCheck(const TCheckque_daryafti *objForFind,
                                                                    const TCheckque_daryafti_List *ListForFind);
    static Money GetMabCheckForTaranameAvalDore(QSqlDatabase db = mainConnection());
    static Money GetMabCheckForTaranameDoreAmalKard(QSqlDatabase db = mainConnection());
    // A new fiscal year: the cheques still open in the previous year's schema saved into the new
    // one (made current on `db`) as opening cheques, from the old tables (Chek) and from the class
    // model. Returns one line per cheque that could not be saved, each also in the text log.
    static QStringList SalmaliFromOldChecksTable(const QString &dateSalmali, const QString &olhesabname,
                                                 const QString &newHesabnmae, QSqlDatabase db = mainConnection());
    static QStringList SalmaliFromNewChecksTable(const QString &dateSalmali, const QString &olhesabname,
                                                 const QString &newHesabnmae, QSqlDatabase db = mainConnection());

    // A copy of the fields on the same connection, without the snapshot.
    std::unique_ptr<TCheckque_daryafti> clone() const;
    // Why a stored cheque of a document's list may no longer be edited or removed (its state or
    // its stored information changed since it was read); empty for a new cheque or when it may.
    QString changedRefusal(bool removal);
    // A new cheque on `db` carrying the last cheque of the list's due date, series, account, bank,
    // branch, description, back number and amount (the next leaf of one cheque book, usually).
    static std::unique_ptr<TCheckque_daryafti> following(const TCheckque_daryafti_List &list, QSqlDatabase db);
    // Another cheque of the list with this one's number and series.
    bool repeatedIn(const TCheckque_daryafti_List &list) const;
    QSqlDatabase database() const { return db_; }
    // Sets IsError with the text (a database error's or a refusal's); false.
    bool refuse(const QString &message);

    QString ErrorMessage{};
    bool IsError = false;

private:
    static std::unique_ptr<TCheckque_daryafti> FindCheck(qint64 id, QSqlDatabase db);
    bool load(qint64 id);
    bool SaveCheckRecord();
    bool SaveGetAgainResid();
    bool lockRow();
    QString payerAccountCode(const char *column);
    bool duplicateFound(const QString &condition, const QVariant &value, const QString &message);

    QSqlDatabase db_;
    std::unique_ptr<TCheckque_daryafti> CurrentStateCheck;
};
