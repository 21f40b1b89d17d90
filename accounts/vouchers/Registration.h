// The voucher window's registration.
#pragma once

void registerVouchers();
