// The chart window's subsidiary-account pick stood in for while the object lives: each pick
// hands back the account in `next` (moe.code; 0 cancels) and records the options it was asked with.
#pragma once

#include <QList>
#include <QVariantMap>

namespace kdtest {

class SubsidiaryPickStandIn {
public:
    explicit SubsidiaryPickStandIn(int first = 0);
    ~SubsidiaryPickStandIn();
    SubsidiaryPickStandIn(const SubsidiaryPickStandIn &) = delete;
    SubsidiaryPickStandIn &operator=(const SubsidiaryPickStandIn &) = delete;

    int next = 0;
    QList<QVariantMap> requests;
};

}
