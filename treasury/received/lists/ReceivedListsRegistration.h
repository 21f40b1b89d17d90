// The received cheques of the period, the cheque receipt form and the due-date averaging in the
// form registry, and the averaging's print design.
#pragma once

void registerReceivedChequeLists();
