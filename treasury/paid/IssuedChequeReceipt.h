// Receipts of issued cheques: each moves its cheques into one state and, by kind, posts their "ش"
// ledger lines; a cheque's row in a receipt is an action row. Every change is one unit of work.
#pragma once

#include "treasury/paid/IssuedCheque.h"

#include <QSet>
#include <QString>
#include <array>
#include <optional>

enum TResidCeckque_Pardakhti {
    Ft_Resid_AvalDoreh = 0,
    Ft_Resid_TeyDorehResid = 1,
    Ft_Resid_Passes = 2,
    Ft_Resid_Returned = 3,
    Ft_Resid_Canceled = 4,
    Ft_Resid_SendToBank = 5,
    ft_Resid_SetAgain = 6,
    Ft_SanadPardakhtResid = 7,
    Ft_FactorKharidResid = 8,
    Ft_Resid_AvalDoreh_Returend = 9,
    Ft_InformalResid = 10,
    Ft_ReturedInformalResid = 11,
};

using TCheckqueStatusPardakhti_set = QSet<int>;

// What each kind allows and writes.
struct IssuedReceiptKind {
    TResidCeckque_Pardakhti kind;
    QString text;
    TCheckqueStatusPardakhti_set from;   // states a cheque may come from; empty for system kinds
    TCheckque_PardakhtiStatus to;
    enum Line { None, PayeeDebit, BankCredit, PayeeCredit } line;
    bool system;   // not deleted through DeleteResid
    bool check;    // cheques tested for changes made elsewhere while saving
};
extern const std::array<IssuedReceiptKind, 12> ResidKindTexts;
const IssuedReceiptKind &issuedReceiptKind(int kind);

class TCheckque_Pardakhti_Resid {
public:
    TCheckque_Pardakhti_Resid() = default;
    explicit TCheckque_Pardakhti_Resid(qint64 idResid, QSqlDatabase db = mainConnection());

    qint64 idResid = 0;
    QString DateResid{};
    QString timeResid{};
    TResidCeckque_Pardakhti typeResid = Ft_Resid_AvalDoreh;
    QString typeResidString{};
    TCheckque_PardakhtiStatus statusCheck = FTCheckPar_NotIssued;
    QString statusCheckString{};
    QString description{};
    int userIdResid = 0;
    qint64 idSanadForeignKey = 0;
    TCheckque_PardakhtiList ListOfCheckques{};
    QString ErrorMessage{};
    bool IsError = false;

    bool SaveResidCheck();
    bool DeleteResid();
    bool DeepEquals(const TCheckque_Pardakhti_Resid &other) const;

    static std::unique_ptr<TCheckque_Pardakhti_Resid> FindResid(qint64 idResidForfind, QSqlDatabase db = mainConnection());
    static std::unique_ptr<TCheckque_Pardakhti_Resid> FindResidWithSanadForeignKey(
        qint64 idSanadForfind, TResidCeckque_Pardakhti typeSanad, QSqlDatabase db = mainConnection());
    static bool AddCheckToFirstResid(TCheckque_Pardakhti &CheckTeyDoreObject, QString *error = nullptr);
    static bool ChangeForeignKeyResid(qint64 idOldForienKey, qint64 idNewForienKey, TResidCeckque_Pardakhti typeSanad,
                                      const QString &description, QString *error = nullptr,
                                      QSqlDatabase db = mainConnection());
    static TCheckqueStatusPardakhti_set GetStatusSetBasedResidSatus(TResidCeckque_Pardakhti inputResidStatus);

    // The ledger text of a cheque in a receipt of this kind and document number.
    static QString lineText(const TCheckque_Pardakhti &c, TResidCeckque_Pardakhti kind, qint64 document);

    QSqlDatabase database() const { return db_; }
    void setDatabase(QSqlDatabase db) { db_ = db; }

private:
    bool fail(const QString &message);
    bool WriteResidRow();
    bool readHeader(qint64 id);
    QSqlDatabase db_ = mainConnection();
};

class TCheckque_Pardakhti_Action {
public:
    TCheckque_Pardakhti_Action() = default;
    explicit TCheckque_Pardakhti_Action(QSqlDatabase db) : db_(db) {}

    qint64 idResid = 0;
    qint64 idCheck = 0;
    int idUser = 0;
    QString TimeInsert{};
    QString dateInsert{};
    int idkol_Bed = 0, idMoeen_Bed = 0, idTaf_Bed = 0, idTaf2_Bed = 0;
    int numsanad = 0;
    int idkol_Bes = 0, idMoeen_Bes = 0, idTaf_Bes = 0, idTaf2_Bes = 0;
    QString error{};

    bool find(qint64 id_Resid, qint64 id_Check);
    bool SaveActionCheck();
    bool DeleteAct();
    bool DeepEquals(const TCheckque_Pardakhti_Action &o) const;

    static TCheckque_PardakhtiList GetCheckInResid(qint64 id_Resid, QSqlDatabase db = mainConnection());
    static bool DeleteCheckResid(qint64 id_Resid, QString *error = nullptr, QSqlDatabase db = mainConnection());
    static bool DeleteCheckInResid(qint64 id_Resid, const TCheckque_Pardakhti &Checkque_pardakhtiObject,
                                   QString *error = nullptr);
    static bool DeleteCheckNotInResid(qint64 id_Resid, const QList<qint64> &idCheckList, QString *error = nullptr,
                                      QSqlDatabase db = mainConnection());

private:
    QSqlDatabase db_ = mainConnection();
};

// A document's cheques (payment voucher, purchase invoice) kept as that document's one receipt.
struct IssuedChequeDocument {
    TResidCeckque_Pardakhti kind = Ft_SanadPardakhtResid;
    qint64 number = 0;
    QString date{};
    QString description{};   // the receipt's description as the document words it
    int payeePerson = 0, payeeKol = 0, payeeMoein = 0, payeeExpense = 0, taf = 0;
};
// Steps 1-4 of a document's save: cheques left out are released and deleted, the rest saved and
// listed in the receipt. One unit; false with the message in `error`.
bool saveDocumentCheques(const IssuedChequeDocument &doc, TCheckque_PardakhtiList &cheques, QString *error,
                         QSqlDatabase db = mainConnection());
