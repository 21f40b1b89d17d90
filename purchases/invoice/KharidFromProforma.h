// The purchase invoice of one supplier made from its purchase pro-formas; the pro-forma's F8
// calls it through Tpishfa::purchaseInvoice, which the purchases register.
#pragma once

#include "sales/proforma/ProformaConversion.h"

class Tpishfa;

namespace KharidFromProforma {
// The saved invoice's number; 0 when none was saved (told).
qint64 convert(Tpishfa &asker, const ProformaConversion::Person &person);
}
