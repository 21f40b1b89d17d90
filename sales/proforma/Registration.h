// The pro-forma invoice's forms: the document the ribbon opens and the line editor it opens.
#pragma once

void registerProforma();
// The line editor's view, which the pro-forma opens as a sub-document.
void registerProformaSubViews();
