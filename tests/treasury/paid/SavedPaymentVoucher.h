// A payment voucher saved through the editor, and issued class-model cheques, as the list, delete
// and print tests need them.
#pragma once

#include "core/ui/FarsiMessageDialog.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace kdtest {

// From person 41 to payee 40; a source other than "a" marks it as another module's voucher.
inline int savedPaymentVoucher(const char *amount = "1000", const QString &va = QStringLiteral("a"), int source = 0)
{
    Tpar_s e;
    e.cls();
    e.cod_n = QStringLiteral("40");
    e.cod_nExit();
    e.babat = QStringLiteral("اجاره");
    e.ParTYP_cmb = 1;
    e.ParTYP_cmbChange();
    e.Edit1 = QStringLiteral("41");
    e.Edit1Exit();
    e.mab = QString::fromUtf8(amount);
    if (va != QStringLiteral("a")) {
        e.ParCallerKind = -100;
        e.ParSourceKind = va;
        e.ParSourceNumber = source;
    }
    e.BitBtn2Click();
    EXPECT_FALSE(e.Error);
    return e.voucherNumber();
}

struct IssuedChequeSpec {
    int bank = 0;
    const char *number = "100";
    qint64 amount = 0;
    int payee = 0;
    const char *due = "1403/03/01";
    const char *series = "12";
    const char *issued = "1403/02/01";
};

// An issued cheque of the class model, in the issued state, not saved.
inline std::unique_ptr<TCheckque_Pardakhti> issuedCheque(const IssuedChequeSpec &s)
{
    auto c = std::make_unique<TCheckque_Pardakhti>();
    c->idBank = s.bank;
    c->seriesNumber = QString::fromUtf8(s.series);
    c->checkNumber = QString::fromUtf8(s.number);
    c->MabCheck = Money::fromWhole(s.amount);
    c->codeRecipientPerson = s.payee;
    c->issueDate = QString::fromUtf8(s.issued);
    c->dueDate = QString::fromUtf8(s.due);
    c->StatusInitailCheckque = FTCheckPar_Issued_Initail;
    c->statusCurrentCheckque = FTCheckPar_Issued;
    c->statusCurrentCheckqueString = currentStatusText(FTCheckPar_Issued);
    return c;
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
