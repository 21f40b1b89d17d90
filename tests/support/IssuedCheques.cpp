/*
 * Builds cheques from short specs: issuedCheque() only fills an object and hands it to the caller,
 * while storeIssuedCheque() writes its own through SaveCheck and gives back the id.
 */
#include "support/IssuedCheques.h"

#include <gtest/gtest.h>

namespace kdtest {

std::unique_ptr<TCheckque_Pardakhti> issuedCheque(const IssuedChequeSpec &s)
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

qint64 storeIssuedCheque(int bank, const ChequeSpec &s)
{
    TCheckque_Pardakhti c;
    c.idBank = bank;
    c.idCheckBook = s.book;
    c.checkNumber = s.number;
    c.seriesNumber = s.series;
    c.saiadNumber = s.sayad;
    // A blank leaf keeps the class's own defaults for payee, amount, dates and status.
    if (!s.blank) {
        // An expense takes the place of the person: person 40 with expense 7 sets payee 0 and
        // expense 7.
        c.codeRecipientPerson = s.expense ? 0 : s.person;
        c.CodeRecipientHazen = s.expense;
        c.MabCheck = Money::fromWhole(1000);
        c.issueDate = QStringLiteral("1403/02/01");
        c.dueDate = QStringLiteral("1403/03/01");
        c.StatusInitailCheckque = FTCheckPar_Issued_Initail;
        c.statusCurrentCheckque = FTCheckPar_Issued;
    }
    EXPECT_TRUE(c.SaveCheck()) << c.ErrorMessage.toStdString();
    return c.id;
}

}
