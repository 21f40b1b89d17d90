/*
 * Puts a static front on Balances, AccountLookups and CreditCheck: each call takes the main
 * connection, hands its arguments on and returns the result. What is added here is what those
 * units leave to their callers: the user's detail-2 permissions, the messages, and the choice of
 * the unit of work. The two ledger postings both pass through posted, which either joins the
 * caller's Postings::Scope or opens and commits one. The stored balances and lookups run directly
 * on the connection, outside any scope.
 */
#include "core/db/AccountServices.h"
#include "core/values/Dates.h"
#include "core/db/Balances.h"
#include "core/db/CreditCheck.h"
#include "core/db/Connections.h"
#include "core/db/Postings.h"
#include "core/db/CurrentUser.h"
#include "core/values/Tell.h"
#include "core/values/NumberText.h"
#include "core/values/Clock.h"

#include <functional>

namespace {
// The callers copy the handle into a named local because the functions behind take QSqlDatabase by
// non-const reference, which a temporary cannot bind to. Copies of a QSqlDatabase share one
// connection, so a transaction open on it covers these calls too.
QSqlDatabase db() { return mainConnection(); }
}

bool TAccountServices::hesab_kol(int personCode)
{
    QSqlDatabase c = db();
    return Balances::person(c, personCode);
}

namespace {
// Runs a posting in the caller's unit of work, or in one of its own committed at once.
bool posted(Postings::Scope *work, const std::function<bool(Postings::Scope &)> &post)
{
    // In a caller's scope true means only that the posting was accepted: nothing is committed
    // here, and the caller still has to commit.
    if (work)
        return post(*work);
    // The && keeps a failed posting from reaching commit, and a failed commit gives false as well,
    // so true means here that the rows are stored.
    Postings::Scope own;
    return post(own) && own.commit();
}
}

bool TAccountServices::hag_aman(int consignmentCode, Postings::Scope *work)
{
    // The error argument stays null, so the server's text is not passed on; callers learn only
    // that it failed.
    return posted(work, [&](Postings::Scope &w) { return AccountLookups::consignmentCommission(w, consignmentCode); });
}

bool TAccountServices::hesab_kol_dar(int incomeCode)
{
    QSqlDatabase c = db();
    return Balances::income(c, incomeCode);
}

bool TAccountServices::hesab_kol_haz(int)
{
    QSqlDatabase c = db();
    return Balances::expenses(c);
}

bool TAccountServices::hesab_sandog()
{
    QSqlDatabase c = db();
    return Balances::singleCashBox(c);
}

bool TAccountServices::hesab_kol_bank(int)
{
    QSqlDatabase c = db();
    return Balances::banks(c);
}

bool TAccountServices::hesab_tala(int personCode)
{
    QSqlDatabase c = db();
    return Balances::gold(c, personCode);
}

Money TAccountServices::Sand_Mog(int detail2Id)
{
    QSqlDatabase c = db();
    return Balances::cashRemainder(c, detail2Id);
}

TTHesabBazargani TAccountServices::GetCodeHesabdariWithTypeCode(int role)
{
    QSqlDatabase c = db();
    return AccountLookups::codingByType(c, role);
}

TTMoein TAccountServices::GetCodeMoein(const QString &personCode, int idMoein, int generalId)
{
    QSqlDatabase c = db();
    return AccountLookups::moeinOfPerson(c, personCode, idMoein, generalId);
}

TTMoein TAccountServices::GetNameMoein(const QString &generalNumber, const QString &subsidiaryNumber)
{
    QSqlDatabase c = db();
    return AccountLookups::moeinByNumbers(c, generalNumber, subsidiaryNumber);
}

bool TAccountServices::checkMoein(const QString &idMoein, const QString &personCode)
{
    QSqlDatabase c = db();
    return AccountLookups::checkMoein(c, idMoein, personCode);
}

void TAccountServices::FindKolMeinTafTaf2(int generalId, int subsidiaryId, int detailId, int detail2Id, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::accountNames(c, generalId, subsidiaryId, detailId, detail2Id);
}

int TAccountServices::GetTaf2CodeForShow(int detail2Id)
{
    QSqlDatabase c = db();
    return AccountLookups::taf2CodeForShow(c, detail2Id);
}

void TAccountServices::find_nametaf2(int detail2Id, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::taf2Name(c, detail2Id);
}

QString TAccountServices::detail2Refusal()
{
    return QStringLiteral("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد");
}

int TAccountServices::CofferExchenge(int detail2Id, int displayCode, QString &name, bool showMessage)
{
    // Cleared before any return, so that a refusal cannot leave the name of an earlier lookup in
    // the caller's variable.
    name.clear();
    // The permission counts only together with showMessage; with false the lookup runs for every
    // user. Taf2Exchenge differs: there checkPermission decides on the refusal and showMessage
    // only on telling it.
    if (!CurrentUser.Taf2coffer && showMessage) {
        Tell::show(detail2Refusal(), mtWarning);
        return 0;
    }
    QSqlDatabase c = db();
    const Detail2Match m = AccountLookups::coffer(c, detail2Id, displayCode);
    name = m.name;
    return m.other;
}

int TAccountServices::Taf2Exchenge(int detail2Id, int displayCode, const QString &personCode, QString &name,
                                 const QString &prefix, bool showMessage, bool checkPermission)
{
    name.clear();
    if (checkPermission && !CurrentUser.Taf2Person) {
        if (showMessage)
            Tell::show(detail2Refusal(), mtWarning);
        return 0;
    }
    QSqlDatabase c = db();
    // Taf2float lifts the limit to accounts under the person's detail account; without it
    // personCode narrows the search.
    const Detail2Match m = AccountLookups::detail2(c, detail2Id, displayCode, personCode, CurrentUser.Taf2float);
    // The prefix is added only to a found account, so a miss leaves the name empty instead of a
    // lone prefix.
    if (m.other != 0)
        name = prefix + m.name;
    return m.other;
}

void TAccountServices::FindName(const QString &personCode, QString &text)
{
    QSqlDatabase c = db();
    text = AccountLookups::personName(c, personCode);
}

bool TAccountServices::InsertKOL(const QString &codkol, const QString &mah, const QString &noa, const QString &va,
                               const QString &nSanad, const QString &codN, const QString &date1, const QString &sharh,
                               const QString &bed, const QString &bes, const QString &tafCode, Postings::Scope *work)
{
    return posted(work, [&](Postings::Scope &w) {
        return AccountLookups::insertKol(w, codkol, mah, noa, va, nSanad, codN, date1, sharh, bed, bes, tafCode);
    });
}

bool TAccountServices::chekEtebar(const QString &personCode, const QString &documentCode, Money chequeAmount,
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
    r.today = TDates::datetoshams(true, Clock::today());
    const CreditCheck::Decision d = CreditCheck::check(c, r);
    // The check itself only returns its decision and text; the message is shown here, before false
    // goes back, so a caller that tells again would show it twice.
    if (!d.allowed)
        Tell::show(d.message, mtError);
    return d.allowed;
}
