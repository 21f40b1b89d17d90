/*
 * Gives forms their account balances, account names and codes, detail-2 choices and credit check
 * over the main connection. The balance and lookup calls hand their arguments to Balances and
 * AccountLookups and pass the answer back. The detail-2 and coffer calls weigh the current user's
 * permissions, then translate between a record's id and the code shown to users, either directly
 * or after a choice in a picker. A picker needs its source registered first, which the two
 * form-showing calls see to themselves.
 */
#include "core/FmainAccounts.h"
#include "core/FmainCalendar.h"
#include "core/db/Balances.h"
#include "core/db/CreditCheck.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "core/values/Clock.h"

namespace {
// QSqlDatabase is a shared handle, so the local copy each method takes refers to the same
// connection and opens nothing new.
QSqlDatabase db() { return mainConnection(); }
}

bool TFmainAccounts::hesab_kol(int personCode)
{
    QSqlDatabase c = db();
    return Balances::person(c, personCode);
}

bool TFmainAccounts::hag_aman(int consignmentCode)
{
    QSqlDatabase c = db();
    return AccountLookups::consignmentCommission(c, consignmentCode);
}

bool TFmainAccounts::hesab_kol_dar(int incomeCode)
{
    QSqlDatabase c = db();
    return Balances::income(c, incomeCode);
}

// The argument is ignored: Balances::expenses receives only the connection, so the call does the
// same work whatever code is passed.
bool TFmainAccounts::hesab_kol_haz(int)
{
    QSqlDatabase c = db();
    return Balances::expenses(c);
}

bool TFmainAccounts::hesab_sandog()
{
    QSqlDatabase c = db();
    return Balances::singleCashBox(c);
}

// As with the expenses, the bank code passed in plays no part; the work is not narrowed to one
// bank.
bool TFmainAccounts::hesab_kol_bank(int)
{
    QSqlDatabase c = db();
    return Balances::banks(c);
}

bool TFmainAccounts::hesab_tala(int personCode)
{
    QSqlDatabase c = db();
    return Balances::gold(c, personCode);
}

Money TFmainAccounts::Sand_Mog(int detail2Id)
{
    QSqlDatabase c = db();
    return Balances::cashRemainder(c, detail2Id);
}

TTHesabBazargani TFmainAccounts::GetCodeHesabdariWithTypeCode(int role)
{
    QSqlDatabase c = db();
    return AccountLookups::codingByType(c, role);
}

TTMoein TFmainAccounts::GetCodeMoein(const QString &personCode, int idMoein, int generalId)
{
    QSqlDatabase c = db();
    return AccountLookups::moeinOfPerson(c, personCode, idMoein, generalId);
}

TTMoein TFmainAccounts::GetNameMoein(const QString &generalNumber, const QString &subsidiaryNumber)
{
    QSqlDatabase c = db();
    return AccountLookups::moeinByNumbers(c, generalNumber, subsidiaryNumber);
}

bool TFmainAccounts::checkMoein(const QString &idMoein, const QString &personCode)
{
    QSqlDatabase c = db();
    return AccountLookups::checkMoein(c, idMoein, personCode);
}

void TFmainAccounts::FindKolMeinTafTaf2(int generalId, int subsidiaryId, int detailId, int detail2Id, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::accountNames(c, generalId, subsidiaryId, detailId, detail2Id);
}

int TFmainAccounts::GetTaf2CodeForShow(int detail2Id)
{
    QSqlDatabase c = db();
    return AccountLookups::taf2CodeForShow(c, detail2Id);
}

void TFmainAccounts::find_nametaf2(int detail2Id, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::taf2Name(c, detail2Id);
}

// The one refusal text for both permissions, Taf2coffer and Taf2Person, so the typed-code and
// picker routes answer alike.
QString TFmainAccounts::detail2Refusal()
{
    return QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد");
}

// Given an id or a display code, returns the other of the two and fills in the name. The
// permission is consulted only when showMessage is set; a silent call goes straight to the lookup.
// A return of 0 with an empty name is also what a refused user gets.
int TFmainAccounts::CofferExchenge(int detail2Id, int displayCode, QString &name, bool showMessage)
{
    name.clear();
    if (!CurrentUser.Taf2coffer && showMessage) {
        FarsiShowMessage(detail2Refusal(), mtWarning);
        return 0;
    }
    QSqlDatabase c = db();
    const Detail2Match m = AccountLookups::coffer(c, detail2Id, displayCode);
    name = m.name;
    return m.other;
}

// Here checkPermission alone decides whether the permission counts, and showMessage only whether a
// refusal is announced. A refused call returns 0 with an empty name either way.
int TFmainAccounts::Taf2Exchenge(int detail2Id, int displayCode, const QString &personCode, QString &name,
                                 const QString &prefix, bool showMessage, bool checkPermission)
{
    name.clear();
    if (checkPermission && !CurrentUser.Taf2Person) {
        if (showMessage)
            FarsiShowMessage(detail2Refusal(), mtWarning);
        return 0;
    }
    QSqlDatabase c = db();
    const Detail2Match m = AccountLookups::detail2(c, detail2Id, displayCode, personCode, CurrentUser.Taf2float);
    // The prefix is added only to a match, so a failed lookup leaves the name empty instead of
    // holding a bare prefix.
    if (m.other != 0)
        name = prefix + m.name;
    return m.other;
}

void TFmainAccounts::registerDetail2Sources()
{
    using Pickers::Source;
    // Only numbers of the program and the user's record enter the conditions.
    Pickers::registerSource(
        PickKind::Detail2,
        Source{.table = "taf2", .codeColumn = "cotaf2", .nameExpression = "coalesce(sharh, '')", .caption = "تفصيلي 2",
               .filter = [](const PickRequest &r) {
                   // The IS NULL branch keeps rows without a codtaf, for which a negated
                   // comparison on that column would give null and drop the row. cofferCondition
                   // stands after NOT here and before AND in the coffer source, so its text must
                   // hold together as a single term.
                   QString where = QStringLiteral("(codtaf IS NULL OR NOT ") + AccountLookups::cofferCondition() + QLatin1Char(')');
                   // Without the float option the list narrows to one person: person 12 adds
                   // codtaf = (SELECT codetaf FROM name_mo WHERE code = 12 LIMIT 1). The toInt
                   // call means that only a number can reach the SQL text.
                   if (!r.options.value(QStringLiteral("float")).toBool())
                       where += QStringLiteral(" AND codtaf = (SELECT codetaf FROM name_mo WHERE code = %1 LIMIT 1)")
                                    .arg(r.options.value(QStringLiteral("person")).toInt());
                   return where;
               }});
    Pickers::registerSource(PickKind::CofferDetail2,
                            Source{.table = "taf2", .codeColumn = "cotaf2", .nameExpression = "coalesce(sharh, '')",
                                   .caption = "صندوقها", .filter = [](const PickRequest &r) {
                                       QString where = AccountLookups::cofferCondition();
                                       // 0 means no restriction; 7, for example, adds AND codetaf2
                                       // = 7 and leaves just that coffer in the list.
                                       if (const int only = r.options.value(QStringLiteral("only")).toInt(); only != 0)
                                           where += QStringLiteral(" AND codetaf2 = %1").arg(only);
                                       return where;
                                   }});
}

namespace {

// Makes sure the two detail-2 kinds have something to list.
void ensureDetail2Sources()
{
    // Detail2 is tested on behalf of both kinds because they are registered in one call. Code that
    // installs its own picker or source for Detail2 beforehand must therefore supply CofferDetail2
    // as well.
    if (!Pickers::hasPicker(PickKind::Detail2) && !Pickers::source(PickKind::Detail2))
        TFmainAccounts::registerDetail2Sources();
}

}

// There are three outcomes. A refusal leaves code empty and does not touch name or detail2Id; a
// choice fills all three; closing the picker without a choice returns oldCode and again leaves
// name and detail2Id as the caller had them.
void TFmainAccounts::Taf2FormShow(const QString &personCode, const QString &oldCode, QString &name, int &detail2Id,
                                  const QString &prefix, bool checkPermission, const QString &searchText, QString &code)
{
    code.clear();
    if (checkPermission && !CurrentUser.Taf2Person) {
        FarsiShowMessage(detail2Refusal(), mtWarning);
        return;
    }
    ensureDetail2Sources();
    // Person text that is not a number becomes 0 instead of stopping the picker.
    const int person = numtext::parseInt32(personCode.trimmed()).value_or(0);
    // byName tells the picker how to read the search text: "12" is taken as a code, "abc" as a
    // name, and blank text sets it to false.
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::Detail2, .search = searchText.trimmed(),
         .options = {{QStringLiteral("person"), person}, {QStringLiteral("float"), CurrentUser.Taf2float},
                     {QStringLiteral("byName"), !searchText.trimmed().isEmpty() && !numtext::parseInteger(searchText)}}});
    if (row.chosen) {
        QSqlDatabase c = db();
        // The id is passed as 0 and the picked code as the display code, so m.other comes back as
        // the record's id. The float flag is the one the list was filtered with, keeping the
        // lookup in step with what was offered.
        const Detail2Match m = AccountLookups::detail2(c, 0, row.code.toInt(), personCode, CurrentUser.Taf2float);
        code = row.code;
        name = prefix + m.name;
        detail2Id = m.other;
    }
    // Catches both a picker closed without a choice and a chosen row whose code is blank.
    if (code.trimmed().isEmpty())
        code = oldCode;
}

void TFmainAccounts::CofferFormShow(const QString &oldCode, QString &name, int &detail2Id, QString &code)
{
    code.clear();
    if (!CurrentUser.Taf2coffer) {
        FarsiShowMessage(detail2Refusal(), mtWarning);
        return;
    }
    ensureDetail2Sources();
    // A user with DefCofferAccess is offered only the coffer in DefCoffer; for others the 0 lifts
    // that limit.
    const PickedRow row = Pickers::choose(
        {.kind = PickKind::CofferDetail2,
         .options = {{QStringLiteral("only"), CurrentUser.DefCofferAccess ? CurrentUser.DefCoffer : 0}}});
    if (row.chosen) {
        QSqlDatabase c = db();
        const Detail2Match m = AccountLookups::coffer(c, 0, row.code.toInt());
        code = row.code;
        name = m.name;
        detail2Id = m.other;
    }
    if (code.trimmed().isEmpty())
        code = oldCode;
}

void TFmainAccounts::FindName(const QString &personCode, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::personName(c, personCode);
}

bool TFmainAccounts::InsertKOL(const QString &codkol, const QString &mah, const QString &noa, const QString &va,
                               const QString &nSanad, const QString &codN, const QString &date1, const QString &sharh,
                               const QString &bed, const QString &bes, const QString &tafCode)
{
    QSqlDatabase c = db();
    return AccountLookups::insertKol(c, codkol, mah, noa, va, nSanad, codN, date1, sharh, bed, bes, tafCode);
}

// Returns the decision and shows its message only on refusal, so callers need not report it again
// and should simply stop saving.
bool TFmainAccounts::chekEtebar(const QString &personCode, const QString &documentCode, Money chequeAmount,
                                Money cashAmount, const QString &detail2Id, Money totalAmount, quint8 nature)
{
    QSqlDatabase c = db();
    CreditCheck::Request r;
    r.person = personCode;
    r.document = documentCode;
    r.cheque = chequeAmount;
    r.cash = cashAmount;
    r.detail2 = detail2Id;
    r.total = totalAmount;
    r.nature = nature;
    // The solar date is taken from the program's clock, so the check follows that clock and not a
    // separate reading of the system date.
    r.today = TFmainCalendar::datetoshams(true, Clock::today());
    const CreditCheck::Decision d = CreditCheck::check(c, r);
    if (!d.allowed)
        FarsiShowMessage(d.message, mtError);
    return d.allowed;
}
