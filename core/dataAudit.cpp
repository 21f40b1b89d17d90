/*
 * Both audit writers have empty bodies, so calls record nothing.
 */
#include "core/dataAudit.h"

void TdataAudit::DaysEvent(int, int, const QString &) {}
void TdataAudit::FactorEvent(int, int, const QString &) {}
