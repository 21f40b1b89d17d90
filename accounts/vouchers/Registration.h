// The voucher window's registration.
#pragma once

void registerVouchers();
// The main window's voucher actions: the refusal while closing vouchers exist, and renumbering
// only on the server with one user connected.
void registerVoucherActions();
