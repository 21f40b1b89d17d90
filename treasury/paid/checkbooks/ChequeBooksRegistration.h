// The class-model cheque-book forms in the registry and the issued-cheque fixes as an upgrade step.
#pragma once

void registerChequeBooks();
