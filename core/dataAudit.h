// The audit writers of the data module: the activity log and the invoice trail.
#pragma once

#include <QString>

class TdataAudit {
public:
    // One activity row in `event`.
    void DaysEvent(int eventCode, int number = 0, const QString &description = QString());
    // One invoice-trail row when the trail is on.
    void FactorEvent(int eventCode, int invoiceNumber, const QString &description = QString());
};
