// The fast sales invoice's registration: the document Tfactor_fast with its window.
#pragma once

void registerFastInvoice();
