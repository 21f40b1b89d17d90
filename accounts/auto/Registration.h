// The automatic voucher's registration.
#pragma once

void registerAutoVouchers();
