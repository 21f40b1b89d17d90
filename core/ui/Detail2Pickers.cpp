/*
 * Lets the user pick a detail-2 account or a cash box and hands back its code, name and id. Both
 * FormShow methods run the same way: check the user's right, make sure the lists are registered,
 * let Pickers::choose() show them, then look the chosen code up again in the main database. The
 * options packed into the request are what the filters registered here read to build their SQL
 * condition, so the option names must agree on both sides.
 */
#include "core/ui/Detail2Pickers.h"
#include "core/db/AccountLookups.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"

void TDetail2Pickers::registerDetail2Sources()
{
    using Pickers::Source;
    // Only numbers of the program and the user's record enter the conditions.
    Pickers::registerSource(
        PickKind::Detail2,
        Source{.table = "taf2", .codeColumn = "cotaf2", .nameExpression = "coalesce(sharh, '')", .caption = "تفصيلي 2",
               .filter = [](const PickRequest &r) {
                   // NOT of an unknown condition stays unknown in SQL, so rows with a null codtaf
                   // are let in explicitly. The outer parentheses keep the OR apart from the AND
                   // parts appended below.
                   QString where = QStringLiteral("(codtaf IS NULL OR NOT ") + AccountLookups::cofferCondition() + QLatin1Char(')');
                   // Under an income's or an expense's detail account, or else the person's.
                   if (r.options.value(QStringLiteral("float")).toBool())
                       return where;
                   // Income wins over expense, and the person is used when neither is given.
                   // Income 7 appends "AND codtaf = (SELECT codtaf FROM l_dar WHERE code = 7 LIMIT
                   // 1)"; if no such row exists the subquery is null and nothing is listed.
                   if (r.options.contains(QStringLiteral("income")))
                       where += QStringLiteral(" AND codtaf = (SELECT codtaf FROM l_dar WHERE code = %1 LIMIT 1)")
                                    .arg(r.options.value(QStringLiteral("income")).toInt());
                   else if (r.options.contains(QStringLiteral("expense")))
                       where += QStringLiteral(" AND codtaf = (SELECT codtaf FROM hazen WHERE code = %1 LIMIT 1)")
                                    .arg(r.options.value(QStringLiteral("expense")).toInt());
                   else
                       where += QStringLiteral(" AND codtaf = (SELECT codetaf FROM name_mo WHERE code = %1 LIMIT 1)")
                                    .arg(r.options.value(QStringLiteral("person")).toInt());
                   return where;
               }});
    Pickers::registerSource(PickKind::CofferDetail2,
                            Source{.table = "taf2", .codeColumn = "cotaf2", .nameExpression = "coalesce(sharh, '')",
                                   .caption = "صندوقها", .filter = [](const PickRequest &r) {
                                       QString where = AccountLookups::cofferCondition();
                                       // Zero, or a missing option, means no restriction to a
                                       // single cash box.
                                       if (const int only = r.options.value(QStringLiteral("only")).toInt(); only != 0)
                                           where += QStringLiteral(" AND codetaf2 = %1").arg(only);
                                       return where;
                                   }});
}

namespace {

// Makes sure the two detail-2 kinds have something to list.
void ensureDetail2Sources()
{
    // Only Detail2 is tested, as registerDetail2Sources() registers both kinds together.
    if (!Pickers::hasPicker(PickKind::Detail2) && !Pickers::source(PickKind::Detail2))
        TDetail2Pickers::registerDetail2Sources();
}

}

void TDetail2Pickers::Taf2FormShow(const QString &personCode, const QString &oldCode, QString &name, int &detail2Id,
                                 const QString &prefix, bool checkPermission, const QString &searchText, QString &code)
{
    // Cleared before oldCode is read, so the two must not refer to the same string. A refusal
    // below returns with code empty and with name and detail2Id unchanged.
    code.clear();
    if (checkPermission && !CurrentUser.Taf2Person) {
        FarsiShowMessage(TAccountServices::detail2Refusal(), mtWarning);
        return;
    }
    ensureDetail2Sources();
    // A person code that is not a number becomes 0.
    const int person = numtext::parseInt32(personCode.trimmed()).value_or(0);
    // byName is true only for a search text that is neither blank nor a number.
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::Detail2, .search = searchText.trimmed(),
         .options = {{QStringLiteral("person"), person}, {QStringLiteral("float"), CurrentUser.Taf2float},
                     {QStringLiteral("byName"), !searchText.trimmed().isEmpty() && !numtext::parseInteger(searchText)}}});
    if (row.chosen) {
        QSqlDatabase c = mainConnection();
        // The picked row supplies just the code; the name and id come from this lookup.
        const Detail2Match m = AccountLookups::detail2(c, 0, row.code.toInt(), personCode, CurrentUser.Taf2float);
        code = row.code;
        name = prefix + m.name;
        detail2Id = m.other;
    }
    // Covers a cancelled picker as well as a chosen row with a blank code.
    if (code.trimmed().isEmpty())
        code = oldCode;
}

void TDetail2Pickers::CofferFormShow(const QString &oldCode, QString &name, int &detail2Id, QString &code)
{
    code.clear();
    if (!CurrentUser.Taf2coffer) {
        FarsiShowMessage(TAccountServices::detail2Refusal(), mtWarning);
        return;
    }
    ensureDetail2Sources();
    // A user with DefCofferAccess set passes DefCoffer as "only"; others pass 0, which the filter
    // reads as all cash boxes.
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::CofferDetail2,
         .options = {{QStringLiteral("only"), CurrentUser.DefCofferAccess ? CurrentUser.DefCoffer : 0}}});
    if (row.chosen) {
        QSqlDatabase c = mainConnection();
        const Detail2Match m = AccountLookups::coffer(c, 0, row.code.toInt());
        code = row.code;
        name = m.name;
        detail2Id = m.other;
    }
    if (code.trimmed().isEmpty())
        code = oldCode;
}
