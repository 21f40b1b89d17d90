// Account lookups of the main window and the data module: default accounts per document role,
// subsidiary accounts of a person, account names, detail-2 accounts by id or display code,
// person and cash-box names, and the direct ledger posting. No messages: the callers tell. The
// postings go through the caller's Postings::Scope, so that they are part of its one unit of work.
#pragma once

#include <QSqlDatabase>
#include <QString>

// A subsidiary account and its general account.
struct TTMoein {
    QString name;
    int idkol = 0;
    int idMoein = 0;
    QString codekol;
    QString CodeMoein;
    bool exist = false;
};

// The accounts of a document role (Coding_bazagani).
struct TTHesabBazargani {
    int idkol = 0;
    int idMoein = 0;
    int idTaf = 0;
    int idTaf2 = 0;
    bool exist = false;
};

// A detail-2 account found by id or display code: the other of the two, and its description.
struct Detail2Match {
    int other = 0;    // 0 when nothing was found
    QString name;
};

// A person's two names as the lookups read them.
namespace Postings {
class Scope;
}

struct PersonNames {
    bool found = false;
    QString name;        // fname + " " + name
    QString fullName;    // fname + " " + name + "  " + cherk
};

namespace AccountLookups {

// The role's accounts, its default row first (then the lowest id); exist when a row was found.
TTHesabBazargani codingByType(QSqlDatabase &db, int type);
// GetCodeMoein: with generalId below 1 the subsidiary of the person's group, otherwise the
// subsidiaries linked to the person's detail group, the one of (idMoein, generalId) when it is
// among them (exist), else the last.
TTMoein moeinOfPerson(QSqlDatabase &db, const QString &personCode, int idMoein, int generalId);
// GetNameMoein: the account of a general and a subsidiary number.
TTMoein moeinByNumbers(QSqlDatabase &db, const QString &generalNumber, const QString &subsidiaryNumber);
// fn_checkMoein: the person may be posted under that subsidiary. False for texts that are not numbers.
bool checkMoein(QSqlDatabase &db, const QString &idMoein, const QString &personCode);
// The general account's number (ko.cod) and the subsidiary's own number (moe.como) of a subsidiary
// id; empty for 0 or a missing account.
QString generalCodeOfMoein(QSqlDatabase &db, int moeinId);
QString moeinCodeOf(QSqlDatabase &db, int moeinId);
// The general, subsidiary, detail and detail-2 names joined by "-" (a missing general leaves "-" first).
QString accountNames(QSqlDatabase &db, int generalId, int subsidiaryId, int detailId, int detail2Id);
// cotaf2 of a detail-2 id; 0 for id 0 or a missing row.
int taf2CodeForShow(QSqlDatabase &db, int detail2Id);
// "_" + the detail-2 description, empty for an id below 1 or an empty description.
QString taf2Name(QSqlDatabase &db, int detail2Id);
// The description of the detail-2 account of that display code under that detail account;
// empty when the code is empty or nothing matches.
QString detail2UnderDetail(QSqlDatabase &db, const QString &detailCode, const QString &detail2Code);
// A cash-box detail-2 account (under a detail account of como 0 and va 7) by id or by code.
Detail2Match coffer(QSqlDatabase &db, int detail2Id, int displayCode);
// Any other detail-2 account by id or by code; unless floating is allowed, only those under the
// person's detail account.
Detail2Match detail2(QSqlDatabase &db, int detail2Id, int displayCode, const QString &personCode, bool floating);
// The same under the detail account of an income (l_dar) or an expense (hazen) code.
enum class Detail2Owner { Person, Income, Expense };
Detail2Match detail2Of(QSqlDatabase &db, int displayCode, Detail2Owner owner, int ownerCode, bool floating);
// The SQL condition of the cash-box detail-2 accounts over taf2's codtaf (no values in it).
QString cofferCondition();

// Whether the subsidiary account admits the detail group of the person's group (Rtion_GTaf_Moe).
bool personGroupAdmitsMoein(QSqlDatabase &db, int personCode, int moeinId);
// fname + " " + name; empty when missing.
QString personName(QSqlDatabase &db, const QString &personCode);
// The names of a person, limited to the group codes in `groups` ("(1,2)"; empty for no limit).
PersonNames personNames(QSqlDatabase &db, const QString &personCode, const QString &groups);
// Sharh of the cash box (table Sandogh) of a non-zero numeric code; false when there is none.
bool cashBoxName(QSqlDatabase &db, const QString &code, QString *name);
// The default cash box: cod of the row with va 1, else the smallest cod; 0 for an empty table.
int defaultCashBox(QSqlDatabase &db);

// One kol row from texts (MAH, noa, va, date1 and sharh as texts, the rest as numbers), added to
// the document's rows in the caller's scope; false when a number is not one, the insert fails or
// the year is read-only (nothing written).
bool insertKol(Postings::Scope &work, const QString &codkol, const QString &mah, const QString &noa, const QString &va,
               const QString &nSanad, const QString &codN, const QString &date1, const QString &sharh,
               const QString &bed, const QString &bes, const QString &tafCode);

// The commission of an older consignment (amanat code) posted in the caller's scope as its one
// kol row of kind "7" (the first such row rewritten, any others removed), or those rows removed
// when it has no sold lines; the consignor's balance follows at the scope's commit. False when the
// consignment does not exist (nothing written), its row is in an accounting voucher, the year is
// read-only or a statement failed (with the server's text).
bool consignmentCommission(Postings::Scope &work, int consignmentCode, QString *error = nullptr);

}
