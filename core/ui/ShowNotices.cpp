/*
 * Shows the notices in stored order; an empty list shows nothing.
 */
#include "core/ui/ShowNotices.h"
#include "core/ui/FarsiMessageDialog.h"

void showNotices(const ServiceOutcome &outcome)
{
    for (const Notice &n : outcome.notices)
        FarsiShowMessage(n.text, int(n.kind));
}
