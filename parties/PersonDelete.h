// The delete of a person: the refusals in their order, then in one transaction the person's row
// locked, the refusals again, and what belongs only to the person removed (opening postings,
// detail rows, club rows, the default buyer, introduced members' links, the detail account).
// Nothing here shows a message: the list tells what comes back.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// A delete refused: the message (kind 0), or the voucher number when the person's opening balance
// is in an accounting voucher (told through CheckDeleteSanad).
struct PersonDeleteRefusal {
    QString message{};
    QString voucher{};
    bool operator==(const PersonDeleteRefusal &) const = default;
};

struct PersonRemoved {
    bool ok = false;
    std::optional<PersonDeleteRefusal> refusal{};
    QList<Notice> notices{};   // the detail account's fate, told after the delete
    QString error{};           // nothing was written
};

namespace PersonDelete {

inline const QString kStaleList = QStringLiteral("خطا در حذف لطفا يك بار از نرم افزار خارج شويد");
inline const QString kMainRecord = QStringLiteral("اين ركورد از اطلاعات اصلي برنامه است و شما آن را نمي توانيد حذف كنيد ");

// The documents that keep the person, first that applies (postings other than the opening
// balance, cheques received and paid, instalments, trust documents, pro-formas).
std::optional<PersonDeleteRefusal> refusal(QSqlDatabase db, int code);
// The delete in one transaction (see the top of this file); event 7 is recorded inside it.
PersonRemoved remove(QSqlDatabase db, int code);

}
