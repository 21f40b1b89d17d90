/*
 * Publishes a Tges through `ges` when none is set; announces re-reads.
 */
#include "treasury/instalments/ges.h"

QPointer<Tges> ges;

Tges::Tges(QObject *parent) : QObject(parent)
{
    if (!ges)
        ges = this;
}

Tges::~Tges() = default;

void Tges::SQL1Requery()
{
    ++SQL1Reads;
    emit requeried();
}
