// A payment voucher saved through the editor, as the list and delete tests need one.
#pragma once

#include "treasury/paid/vouchers/par_s.h"

#include <QString>
#include <gtest/gtest.h>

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

}
