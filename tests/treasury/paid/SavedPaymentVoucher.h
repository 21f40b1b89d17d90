// A payment voucher saved through the editor, and issued class-model cheques, as the list, delete
// and print tests need them.
#pragma once

#include "core/ui/FarsiMessageDialog.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/par_s.h"
#include "support/Documents.h"
#include "support/IssuedCheques.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace kdtest {

// From person 41 to payee 40; a source other than "a" marks it as another module's voucher.
inline int savedPaymentVoucher(const char *amount = "1000", const QString &va = QStringLiteral("a"), int source = 0)
{
    const int n = savePaymentVoucher({.payee = 40, .cash = amount, .source = 1, .from = QStringLiteral("41"), .va = va, .sourceNumber = source});
    EXPECT_GT(n, 0);
    return n;
}

// Issued cheques of payment voucher `code` (500 each on `bank` to `payee`), saved with the
// voucher's receipt as its save does; their ids.
inline QList<qint64> issuedOnVoucher(int code, int bank, int payee, const QList<const char *> &numbers)
{
    TCheckque_PardakhtiList list;
    for (const char *number : numbers)
        list.push_back(issuedCheque({.bank = bank, .number = number, .amount = 500, .payee = payee}));
    const IssuedChequeDocument doc{.number = code, .date = "1403/05/01", .description = "سند پرداخت", .payeePerson = payee};
    QString error;
    EXPECT_TRUE(saveDocumentCheques(doc, list, &error)) << error.toStdString();
    QList<qint64> ids;
    for (const auto &c : list)
        ids << c->id;
    return ids;
}

// Voucher `code` deleted as the list's F5 deletes it: its questions and messages go through the
// message box.
inline pardelete::Outcome deletedFromTheList(int code, const QString &va = QStringLiteral("a"), int source = 0)
{
    pardelete::Row r{.code = code, .va = va, .n_sanad = source};
    const pardelete::Dialogs d{.ask = [](const QString &t) { return FarsiMessageDlg(t, 0, 2, 2) == 1; },
                               .tell = [](const QString &t, int kind) { FarsiShowMessage(t, kind); }};
    return pardelete::deleteVoucher(r, d, mainConnection());
}

}
