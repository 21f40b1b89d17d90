#include "core/Registration.h"
#include "core/FmainCalendar.h"
#include "core/FmainPermissionFilters.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SoftLocks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/ui/name_fosh.h"

namespace {

// What the stand-in picker lists until a subsystem registers its own picker for a kind.
void registerPickerSources()
{
    using Pickers::Source;
    // Persons of the groups the user may see (no condition while person groups are not restricted).
    const auto permitted = [](int operationType, const QString &column) {
        return [operationType, column](const PickRequest &) {
            QString codes;
            TFmainPermissionFilters::GshFilter(1, operationType, codes);
            return codes.isEmpty() ? QString() : column + QStringLiteral(" IN ") + codes;
        };
    };
    const QString personName = QStringLiteral("trim(coalesce(fname, '') || ' ' || coalesce(name, ''))");
    Pickers::registerSource(PickKind::Person, Source{.table = "name_mo", .nameExpression = personName,
                                                     .caption = "اشخاص",
                                                     .filter = permitted(TFmainPermissionFilters::kPersonGroup, "gcod")});
    Pickers::registerSource(PickKind::PersonWithAddress,
                            Source{.table = "name_mo", .nameExpression = personName, .caption = "اشخاص",
                                   .filter = permitted(TFmainPermissionFilters::kPersonGroup, "gcod")});
    Pickers::registerSource(PickKind::Goods, Source{.table = "kala", .caption = "کالاها"});
    Pickers::registerSource(PickKind::Income, Source{.table = "l_dar", .nameExpression = "sharh", .caption = "درآمدها"});
    Pickers::registerSource(PickKind::Warehouse, Source{.table = "anbar", .caption = "انبارها"});
    Pickers::registerSource(PickKind::Expense, Source{.table = "hazen", .nameExpression = "sharh", .caption = "هزينه ها"});
    Pickers::registerSource(PickKind::GoodsOrder, Source{.table = "kalaorder", .codeColumn = "codlp",
                                                         .nameExpression = "coalesce(sharhlp, '')", .caption = "سفارشات"});
    Pickers::registerSource(PickKind::Bank, Source{.table = "bank", .caption = "بانکها"});
    Pickers::registerSource(PickKind::CashBox, Source{.table = "sandogh", .nameExpression = "sharh", .caption = "صندوقها"});
    Pickers::registerSource(PickKind::GoodsGroup, Source{.table = "gkala", .caption = "گروه کالا"});
}

}

void registerCore()
{
    FormRegistry::registerForm<Tname_fosh>(QStringLiteral("Tname_fosh"), QStringLiteral("name_fosh"), name_fosh);
    registerPickerSources();
    // After a login: the user's soft locks left behind by a run that ended without releasing them.
    TFmainCalendar::fiscalEndHooks.deleteSoftLocks = [] { SoftLocks::releaseLeftBehind(mainConnection(), CurrentUserCode); };
}
