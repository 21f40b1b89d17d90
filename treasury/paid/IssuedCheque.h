// An issued cheque of the class model: one row of checkque_pardakhti, moved between states only by
// receipts (IssuedChequeReceipt.h). Operations answer false with IsError and ErrorMessage set;
// each runs as one unit of work (a transaction, or a savepoint inside the caller's) whose guards
// are tested on the locked cheque row. A read-only fiscal year refuses every write with an empty
// message.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <vector>

enum TInitailCheckque_Pardakhti {
    FTCheckPar_NotIssued_Initail = 0,
    FTCheckPar_Issued_Initail = 1,
    FTCheckPar_Returned_Initail = 2,
};

enum TCheckque_PardakhtiStatus {
    FTCheckPar_NotIssued = 0,
    FTCheckPar_Issued = 1,
    FTCheckPar_Returned = 2,
    FTCheckPar_Passes = 3,
    FTCheckPar_Canceled = 4,
    FTCheckPar_sendToBank = 5,
    FTCheckPar_SetAgain = 6,
    FTCheckPar_Issued_InFormalCheckqueStatus = 7,
    FTCheckPar_Returned_InformalCheckqueStatus = 8,
};

extern const std::array<QString, 3> InitialStatusTexts;
extern const std::array<QString, 9> CurrentStatusTexts;

// Today's solar date, the time of day "hh:mm" and the user's code, as receipts are stamped.
QString solarTodayForCheques();
QString timeForCheques();
int userForCheques();

QString initialStatusText(int code);
QString currentStatusText(int code);

// The stored picture of a cheque, compared field by field for changes made elsewhere.
struct IssuedChequeRecord {
    qint64 id = 0;
    int idCheckBook = 0;
    qint64 idCheckAgian = 0;
    QString dueDate{};
    QString issueDate{};
    Money MabCheck{};
    int idBank = 0;
    QString bankName{};
    QString shobeName{};
    QString accountNumber{};
    QString seriesNumber{};
    QString checkNumber{};
    int codeRecipientPerson = 0;
    int CodeRecipientHazen = 0;
    int tafRecipientPerson = 0;
    int idKolRecipientPerson = 0;
    int idMoeinRecipientPerson = 0;
    QString saiadNumber{};
    QString backNumber{};
    QString description{};
    int idkolStatusCheck = 0;
    int idMoeenStatusCheck = 0;
    int idTafStatusCheck = 0;
    int idTaf2StatusCheck = 0;
    qint64 idSanadForeignKey = 0;
    int numsanad = 0;
    TInitailCheckque_Pardakhti StatusInitailCheckque = FTCheckPar_NotIssued_Initail;
    QString StatusInitailCheckqueString = InitialStatusTexts[0];
    TCheckque_PardakhtiStatus statusCurrentCheckque = FTCheckPar_NotIssued;
    QString statusCurrentCheckqueString = CurrentStatusTexts[0];
    bool isAvalDoreh = false;
    bool isInformal = false;

    bool operator==(const IssuedChequeRecord &) const = default;
};

class TCheckque_Pardakhti;
using TCheckque_PardakhtiList = std::vector<std::unique_ptr<TCheckque_Pardakhti>>;

class TCheckque_Pardakhti : public IssuedChequeRecord {
public:
    TCheckque_Pardakhti() = default;
    explicit TCheckque_Pardakhti(qint64 idCheck, QSqlDatabase db = mainConnection());

    QString ErrorMessage{};
    bool IsError = false;

    bool IsCheckIsValid();
    bool SaveCheck();
    bool DeleteCheck();
    bool IsChanageStateCheckFromInitial();
    bool IsChanageinformation();
    qint64 GetFirstResidIdCheck() const;
    qint64 GetLastResidIdCheck() const;
    QString GetIdkolPersonCodeForShow() const;
    QString GetIdMoeenPersonCodeForShow() const;
    bool setCurrentState(TCheckque_PardakhtiStatus state);
    bool setCurrentStateTolastState();
    // Undoes the latest receipt; with `expectedLatest`, only while that receipt is still the
    // latest (another session's later receipt is refused, not undone).
    bool setBackTolastState(qint64 expectedLatest = 0);
    // Stored fields and snapshot alike.
    bool DeepEquals(const TCheckque_Pardakhti &other) const;

    static std::unique_ptr<TCheckque_Pardakhti> getFirstCheckFromBankWhereNotIssued(
        int idBank, const TCheckque_PardakhtiList *leaveOut, QSqlDatabase db = mainConnection());
    static std::unique_ptr<TCheckque_Pardakhti> FindCheckWithChecknumberAndSeriCheck(
        const QString &checkNumber, const QString &SeriCheck, int idBank, qint64 idCheckagain,
        QSqlDatabase db = mainConnection());
    static TCheckque_Pardakhti *findOneCheckInListOfCheckWithIdCheck(const TCheckque_Pardakhti *objForFind,
                                                                     const TCheckque_PardakhtiList *ListForFind);
    static Money GetMabCheckForTaranameAvalDore(QSqlDatabase db = mainConnection());
    static Money GetMabCheckForTaranameDoreAmalKard(QSqlDatabase db = mainConnection());

    QSqlDatabase database() const { return db_; }
    void setDatabase(QSqlDatabase db) { db_ = db; }
    // Name, branch and account number of the bank account, as a load fills them.
    void readBankTexts();
    bool hasSnapshot() const { return CurrentStateCheck != nullptr; }
    // A copy with its snapshot: what a document keeps to go back to when its save is rolled back.
    std::unique_ptr<TCheckque_Pardakhti> clone() const;

private:
    friend class TCheckque_Pardakhti_Resid;
    friend class TCheckque_Pardakhti_Action;
    bool fail(const QString &message);
    bool ReadCheckRow(qint64 idCheck);
    bool lockRow();
    bool WriteCheckRow();
    bool DeleteCheckRow();
    bool AddSetAgainResid();
    bool validateInSave();
    bool writeState(QString *error);
    bool audit(int code, const QString &text);

    std::unique_ptr<IssuedChequeRecord> CurrentStateCheck{};
    QSqlDatabase db_ = mainConnection();
};
