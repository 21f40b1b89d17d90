// A cheque book of the class model: a numbered run of blank leaves of one bank account. Saving a
// book whose leaves are all blank writes it and makes its leaves afresh; once a leaf is issued only
// the description changes. Failures are in IsError and ErrorMessage; nothing here shows a message.
#pragma once

#include "treasury/paid/IssuedCheque.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TCheckque_Pardakhti_Checkbook {
public:
    TCheckque_Pardakhti_Checkbook() = default;
    explicit TCheckque_Pardakhti_Checkbook(int idCheckBook, QSqlDatabase db = mainConnection());

    int id = 0;
    QString getDate{};
    int idBank = 0;
    QString seriesNumber{};
    QString checkNumberStart{};
    QString checkNumberEnd{};
    int countNumberCheck = 0;
    QString description{};
    QString ErrorMessage{};
    bool IsError = false;
    TCheckque_PardakhtiList ListOfCheckques{};

    bool IsCheckBookIsValid();
    // One unit of work (its own transaction, or a savepoint inside the caller's).
    bool SaveCheckBook();
    bool DeleteCheckBook();
    bool isChecksStatusOfCheckBookInNotIssued();
    bool DeepEquals(const TCheckque_Pardakhti_Checkbook &aObject) const;

    // The previous year's books (class-model tables, or the old ChekBand) into the new company
    // schema with their own ids; the new schema is left current on `db`. Each failed insert is
    // logged and returned.
    static QStringList SalmaliFromNewChecksTable(const QString &olhesabname, const QString &newHesabnmae,
                                                 QSqlDatabase db = mainConnection());
    static QStringList SalmaliFromOldChecksTable(const QString &olhesabname, const QString &newHesabnmae,
                                                 QSqlDatabase db = mainConnection());

    QSqlDatabase database() const { return db_; }
    void setDatabase(QSqlDatabase db) { db_ = db; }

private:
    bool fail(const QString &message);
    bool WriteCheckBookRow();
    bool DeleteChecksOfCheckBook();
    // Whether every leaf is blank; false with the failure set when the question cannot be asked.
    bool allLeavesBlank(bool *ok);
    bool refuseOverlap(qint64 first, qint64 last);

    QSqlDatabase db_ = mainConnection();
};

// The year carry-over of issued cheques and the upgrade fixes: class operations of the issued
// cheque, kept beside the cheque books.
namespace IssuedChequeCarryOver {

// Makes `schema` the current schema of `db` (search path "<schema>, public"); false for a name
// that is not a company schema.
bool makeCurrent(QSqlDatabase db, const QString &schema);

// TCheckque_Pardakhti.SalmaliFromNewChecksTable / SalmaliFromOldChecksTable: books (with
// isLoadCheckBook), their blank leaves and the outstanding issued cheques (isLoadChecked_issued)
// of the previous schema saved into the new one. Returns one line per failed save, each also
// written to the text log.
QStringList SalmaliFromNewChecksTable(const QString &olhesabname, const QString &newHesabnmae, bool isLoadChecked_issued,
                                      bool isLoadCheckBook, QSqlDatabase db = mainConnection());
QStringList SalmaliFromOldChecksTable(const QString &olhesabname, const QString &newHesabnmae, bool isLoadChecked_issued,
                                      bool isLoadCheckBook, QSqlDatabase db = mainConnection());

// TCheckque_Pardakhti.UpdateProccessInVersionOfsoftware: the data fixes the schema upgrade runs,
// each statement harmless when repeated, all in one unit. `fiscalStart` re-dates the opening
// receipts; empty, that fix is left out. False with the server's text in `error`.
bool UpdateProccessInVersionOfsoftware(QSqlDatabase db, const QString &fiscalStart, QString *error = nullptr);

}
