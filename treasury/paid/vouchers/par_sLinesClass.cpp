#include "treasury/paid/vouchers/par_s.h"

// Class-model issued cheques of the voucher's receipt (kind 7).
void Tpar_s::LoadIssuedChequesClass(int) {}

// Class-model received cheques of the voucher's spending receipt (kind 15).
void Tpar_s::LoadSpentChequesClass(int) {}

void Tpar_s::EditIssuedChequeClass(int) { tell(QStringLiteral("ثبت چک پرداختی در این نسخه ممکن نیست"), 1); }

void Tpar_s::PickSpentChequesClass() { tell(QStringLiteral("خرج چک دریافتی در این نسخه ممکن نیست"), 1); }

bool Tpar_s::RemoveIssuedChequeClassLine(int) { return false; }

bool Tpar_s::RemoveSpentChequeClassLine(int) { return false; }
