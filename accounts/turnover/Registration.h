// The account turnover and trial balance window (TGOZHESAB), opened by the ribbon's "گردش کدهای
// حسابداری" and, with isTarazAmayeshi set, "تراز آزمايشی".
#pragma once

void registerTurnover();
