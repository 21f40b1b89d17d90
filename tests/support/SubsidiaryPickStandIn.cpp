/*
 * Takes over the account picker for the object's lifetime, so code that asks for a subsidiary gets
 * an answer without a window.
 */
#include "support/SubsidiaryPickStandIn.h"
#include "core/ui/Pickers.h"

namespace kdtest {

SubsidiaryPickStandIn::SubsidiaryPickStandIn(int first) : next(first)
{
    // Captures this: next may change between picks, and the destructor must unregister it.
    Pickers::registerPicker(PickKind::Account, [this](const PickRequest &r) {
        requests << r.options;
        if (next == 0)
            return PickedRow{};
        return PickedRow{.chosen = true, .code = QString::number(next), .row = {{QStringLiteral("idmoein"), next}}};
    });
}

SubsidiaryPickStandIn::~SubsidiaryPickStandIn()
{
    Pickers::removePicker(PickKind::Account);
}

}
