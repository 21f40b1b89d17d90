// The invoice series (tbl_master rows of kind 2): the save's checks, the save and the delete, each
// change in one transaction that checks again under the series' lock. Nothing here shows a
// message: the series form tells what comes back.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct Series {
    int id = 0;
    QString name{};
    QString number{};
};

// A refused step: its message, its kind and the box to focus ("name_edt", "num_edt").
struct SeriesRefusal {
    QString message{};
    int kind = 0;
    QString focus{};
    bool clearNumber = false;
    bool operator==(const SeriesRefusal &) const = default;
};

struct SeriesOutcome {
    bool ok = false;
    int id = 0;
    std::optional<SeriesRefusal> refusal{};
    QString error{};   // a failed statement: nothing was written
};

namespace SeriesStore {

inline const QString kDuplicate = QStringLiteral("کاربر گرامي امکان ثبت سري تکراري وجود ندارد");
inline const QString kInUse = QStringLiteral("کاربر گرامي اين شماره سري قابل حذف نمي باشد");

// The series in id order.
QList<Series> list(QSqlDatabase db);
// The name and number boxes as typed: empty name, empty number, a number below 100.
std::optional<SeriesRefusal> check(const QString &name, const QString &number);
// A new series (id 0) or a changed one: the checks, then under the series' lock no other series of
// that name or number, then the row.
SeriesOutcome save(QSqlDatabase db, int id, const QString &name, const QString &number);
// What keeps a series: a person's, a user's or the default series, or (with setting 416 on) a
// sales invoice whose number carries it.
std::optional<SeriesRefusal> deleteRefusal(QSqlDatabase db, int id);
// The delete under the series' lock, its refusal tested again; with no series left the identity
// goes back to the largest id the table still holds.
SeriesOutcome remove(QSqlDatabase db, int id);

}
