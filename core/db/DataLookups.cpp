/*
 * Fetches names and default codes over the main connection and tells the user when a person, cash
 * box or detail-2 code is not found. It also serves the income table with a test for value bands,
 * a scroll hook and a rebuilt list filter. The person lookups differ in how they apply the user's
 * permitted groups.
 */
#include "core/db/DataLookups.h"
#include "core/db/PermissionFilters.h"
#include "core/db/AccountLookups.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/values/Tell.h"

namespace {

QString noPerson() { return QStringLiteral("شخصي با اين کد وجود ندارد"); }

QString permittedGroups()
{
    QString groups;
    TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, groups);
    return groups;
}

}

void TdataLookups::SearchTafzili2(const QString &detailCode, const QString &detail2Code, QString &text)
{
    // Cleared first, so a blank code leaves an empty text without a message.
    text.clear();
    if (detail2Code.trimmed().isEmpty())
        return;
    QSqlDatabase db = mainConnection();
    text = AccountLookups::detail2UnderDetail(db, detailCode, detail2Code);
    if (text.isEmpty())
        Tell::show(QStringLiteral("کد تفصيلي 2 را اشتباه وارد کرد"), mtError);
}

void TdataLookups::SERACH_NAME(const QString &personCode, bool withDescription, QString &text)
{
    QSqlDatabase db = mainConnection();
    // The groups are part of the search, so a person outside them gets the same message as one who
    // does not exist.
    const PersonNames p = AccountLookups::personNames(db, personCode, permittedGroups());
    text = withDescription ? p.fullName : p.name;
    if (!p.found)
        Tell::show(noPerson(), mtError);
}

// Searches without the groups first, then with them, to tell a missing person from one out of
// reach. False covers both a missing and a permitted person.
bool TdataLookups::SERACH_NAME2(const QString &personCode, QString &text, bool withDescription)
{
    QSqlDatabase db = mainConnection();
    const PersonNames p = AccountLookups::personNames(db, personCode, QString());
    text = withDescription ? p.fullName : p.name;
    if (!p.found) {
        Tell::show(noPerson(), mtError);
        return false;
    }
    const QString groups = permittedGroups();
    return !groups.isEmpty() && !AccountLookups::personNames(db, personCode, groups).found;
}

void TdataLookups::Search_Sandogh(const QString &code, QString &text)
{
    QSqlDatabase db = mainConnection();
    if (!AccountLookups::cashBoxName(db, code, &text))
        Tell::show(QStringLiteral(" صندوقي با اين کد وجود ندارد "), mtError);
}

int TdataLookups::Search_SandoghPishfars()
{
    QSqlDatabase db = mainConnection();
    Sandogh_PishFars = AccountLookups::defaultCashBox(db);
    return Sandogh_PishFars;
}

bool TdataLookups::l_darCalcFields(int incomeCode)
{
    if (incomeCode < 1)
        return false;
    QSqlDatabase db = mainConnection();
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM level_daramad_define WHERE codedaramad = ?)"),
                          {incomeCode})
        .toBool();
}

void TdataLookups::l_darAfterScroll(const QVariant &incomeCode)
{
    // Calling an empty std::function would throw, so nothing happens until a form has set the
    // hook.
    if (incomeCode.isNull() || !otherIncomesScrolled)
        return;
    otherIncomesScrolled(incomeCode.toInt());
}

QString TdataLookups::otherIncomesFilter(const QString &filter, int incomeCode)
{
    QString rest = filter;
    // The longer text goes first: cutting only at "hasel" would leave an open "and (" behind. For
    // code 7, "a=1 and (hasel=5)" becomes "a=1" and then "a=1 and (hasel=7)", so repeated calls
    // replace the condition instead of piling it up.
    for (const QString &cut : {QStringLiteral("and (hasel"), QStringLiteral("hasel")}) {
        const int at = rest.indexOf(cut, 0, Qt::CaseInsensitive);
        if (at >= 0)
            rest.truncate(at);
    }
    rest = rest.trimmed();
    // Needed for filters without the bracket: "a=1 and hasel=5" is cut to "a=1 and".
    if (rest.endsWith(QLatin1String("and"), Qt::CaseInsensitive))
        rest = rest.left(rest.size() - 3).trimmed();
    if (incomeCode == 0)
        return rest;
    const QString own = QStringLiteral("hasel=") + QString::number(incomeCode);
    return rest.isEmpty() ? own : rest + QStringLiteral(" and (") + own + QLatin1Char(')');
}
