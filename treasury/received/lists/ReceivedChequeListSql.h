// The statements of the received cheques of the period: the list with its filters (every value
// bound) and one cheque's history of receipts.
#pragma once

#include "treasury/received/cheques/ChequeKinds.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace receivedlist {

enum class SearchField {
    IdCheck = 0, SeriesNumber, PayerName, Amount, Bank, Branch, AccountNumber, Sayad, Description, KeepingPlace,
};

struct Filter {
    bool opening = false;          // "اول دوره"
    bool period = false;           // "طی دوره"
    std::optional<int> state;      // the tab's state; none on "کلیه چک ها"
    QString excludedIds{};         // select mode: ids joined by ","
    TCheckqueStatus_set allowed{}; // select mode: states a choice may be in
    SearchField searchField = SearchField::IdCheck;
    QString search{};
    bool byDate = false;
    bool byGetDate = false;        // "تاریخ دریافت", else "تاریخ سررسید"
    QString fromDate{}, toDate{};
    int payer = 0, payerTaf2 = 0;  // 0: no payer filter
    int recipient = 0, recipientTaf2 = 0;
    bool lastRecipient = false;
    int bank = 0;
    bool informal = false;
};

struct Statement {
    QString sql;
    QVariantList values;
};

// `orderBy`: a column of the list, optionally followed by " DESC"; anything else sorts by due date.
Statement listStatement(const Filter &f, const QString &orderBy = {});
Statement historyStatement(qint64 idCheck);
// The search text as a LIKE pattern matching it anywhere ("%" "_" and "\" taken literally).
QString containsPattern(const QString &text);

}
