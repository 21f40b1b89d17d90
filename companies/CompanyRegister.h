// The register of companies and fiscal years (table fo of the registry): its rows, the editor's
// checks, and the units of work that write it: an edit with its mirror row and re-dated opening
// entries, and the activation. Each unit is one transaction that locks the rows it decides on.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct CompanyRow {
    int code = 0;
    QString sharh;            // name
    QString sal;              // fiscal year, four digits
    bool active = false;      // act "1"
    QString tel;
    QString addres;
    QString codeeconomic;
    QString nameadmin;
    QString typeactive;
    QString arm;              // logo picture file
    QString sharh2;           // description
    bool readOnly = false;
    int temp02 = 0;           // the company a new fiscal year was made from
    QString startdate;
    QString enddate;
    int ostan = 0;            // province: list "9" of TabaghehBandi
    int shahr = 0;            // city: list "s"
    QString codeP;            // postal code
    QString shSabt;           // registration or national number
    QString shenaseMeli;      // national identifier

    QString schema() const;   // "hesab" + code
};

namespace CompanyRegister {

// Told when a company another workstation removed meanwhile is edited or deleted.
inline const QString kRowGone = QStringLiteral("کاربر گرامي اين شرکت در فهرست شرکت ها وجود ندارد");

// The editor's fields, in their order on the panel.
enum class Field {
    None, Name, Year, Admin, Phone, Economic, Activity, Address, Description, RegistrationNo,
    Province, City, PostalCode, NationalId, StartDate, EndDate,
    TradeInPerson,            // a new fiscal year's trade-in person
    ProjectPerson,            // and its projects' person
};
// The most a field takes: what the editor allows and its column holds.
int maxLength(Field field);

// The rows of `registerSchema`.fo ordered by code: only `onlyCode` when it is above 0 (a pinned
// workstation), only the companies granted to `grantedToUser` when it is above 0 (permission
// rows of kind 5). Empty with *error when the register cannot be read.
QList<CompanyRow> list(QSqlDatabase db, const QString &registerSchema, int onlyCode, int grantedToUser,
                       QString *error = nullptr);
std::optional<CompanyRow> find(QSqlDatabase db, const QString &registerSchema, int code);

// A date text as the editor holds it with nothing typed ("    /  /  " or empty).
bool blankDate(const QString &text);
// The same month and day one year on; a day the later year lacks (30 Esfand) becomes its last.
QString yearLater(const QString &solarDate);

struct Refusal {
    QString text;
    NoticeKind kind = NoticeKind::Warning;
    Field field = Field::None;
};
// The checks of the editor's save, in order; the first that fails.
std::optional<Refusal> checkEditor(const CompanyRow &row);

// An edit of row `row.code`: the register row, the company's own mirror row (when its schema is
// not the register's), the opening entries moved to the new start date when `redateOpenings`,
// and audit event 43, in one transaction. Refused when the row was deleted meanwhile.
ServiceOutcome saveEdit(QSqlDatabase db, const QString &registerSchema, const CompanyRow &row, bool redateOpenings);

// The company's own copy of its register row, by code (added when missing). Inside the caller's
// transaction; false when it could not be written.
bool writeMirrorRow(QSqlDatabase db, const CompanyRow &row);

// Why a company cannot be opened.
enum class Availability { Ok, NoDates, NoDatabase, Failed };
struct Opened {
    Availability availability = Availability::Failed;
    QString error;            // the server's text for Failed
};
// Activation: every row of the register locked, the row's dates and its schema checked, then
// "1" on that row and "0" on every other, committed. With `write` false only the checks run
// (go to leaves the register as it is).
Opened activate(QSqlDatabase db, const QString &registerSchema, int code, bool write = true);

}
