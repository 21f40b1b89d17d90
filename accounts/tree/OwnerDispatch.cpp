// The account tree's detail accounts that other records own: the command goes to the editor of
// the owning record (a bank, an expense or income item, a goods group, a person), and what that
// editor reports comes back into the tree as a new or relabelled node.
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/OwnerEditors.h"
#include "core/db/SqlRun.h"
#include "core/values/Tell.h"
#include "goods/GoodsGroupStore.h"
#include "parties/Form2.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonGroups.h"
#include "treasury/expenses/ExpenseEntry.h"
#include "treasury/expenses/ExpenseStore.h"
#include "treasury/expenses/IncomeStore.h"

#include <QSqlQuery>

namespace {

constexpr int kGoodsGroups = 2, kBanks = 3, kExpenses = 4, kIncomes = 5;
constexpr int kPersonsKind = 1;

// The node text of a detail account as the tree shows it after a load; `fallback` when none.
QString accountText(QSqlDatabase db, int account, const QString &fallback)
{
    // The result is number, underscore and text, so number 12 with text "Rent" gives "12_Rent",
    // the form whose head GetTreeieewTextForCodHesabHa reads back. A zero account, a failed query
    // and a missing row all end in the fallback.
    QSqlQuery q(db);
    if (account && SqlRun::exec(q, QStringLiteral("SELECT cota, coalesce(sharh, '') FROM taf WHERE code = ?"), {account}) && q.next())
        return QString::number(q.value(0).toInt()) + QLatin1Char('_') + q.value(1).toString();
    return fallback;
}

// The person groups as the person form lists them.
void fillPersonGroups(TForm2 &person, const QSqlDatabase &db)
{
    person.groupItems.clear();
    person.groupCodes.clear();
    for (const PersonGroupRow &g : PersonGroups::byCode(db, {})) {
        person.groupItems << QString::number(g.code) + QStringLiteral(" - ") + g.name;
        person.groupCodes << g.code;
    }
}

}

// Relies on selectedOwner_ describing the node in selectedTaf, since the editors read selectedTaf
// themselves. True means the command was dealt with here, even when it ended in a message or
// without a save; false leaves the account to the plain editor.
bool TFrm_GrohHesabha::openOwnerEditor(bool isNew)
{
    const Owner &o = selectedOwner_;
    if (isNew) {
        switch (o.group) {
        case kBanks: AddBank(); return true;
        case kExpenses: AddHazeneh(); return true;
        case kIncomes: AddDaramadha(); return true;
        default: break;
        }
        // A new account has no row yet, so the kind of its group decides. Goods groups are missing
        // from the switch above, so adding under one returns false unless the group's kind is the
        // persons' one.
        if (o.groupVa == kPersonsKind) {
            AddFromShakhsForm();
            return true;
        }
        return false;
    }
    switch (o.group) {
    case kGoodsGroups: EditGKala(); return true;
    case kBanks: EditBank(); return true;
    case kExpenses: EditHazeneh(); return true;
    case kIncomes: EditDaramadHa(); return true;
    default: break;
    }
    // For a change the row's own kind counts: in a group the switch does not name, an account with
    // va 1 opens the person form whatever the group's kind.
    if (o.va == kPersonsKind) {
        EditForMshakhs();
        return true;
    }
    return false;
}

// The call object takes the request out and brings the answer back. Its fields are read right
// after openSub, so the editor must be done when openSub returns; the other editors here depend on
// the same order.
void TFrm_GrohHesabha::AddBank()
{
    TBankEditorCall call;
    openSub(QStringLiteral("Tn_bank"), call);
    applyReturn(TreeViewGTaf, selectedTaf, call.KodEdit, call.StrEdit, call.account);
}

void TFrm_GrohHesabha::EditBank()
{
    QSqlQuery q(connection());
    const int key = TreeViewGTaf.key(selectedTaf);
    // The lowest bank code wins when several banks point at the account. A failed query, no bank
    // or an empty bank name ends the command without a message and leaves the tree as it is.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, coalesce(name, '') FROM bank WHERE codtaf = ? ORDER BY code LIMIT 1"), {key}) ||
        !q.next() || q.value(1).toString().isEmpty())
        return;
    if (q.value(0).toInt() == 0) {
        tell(QStringLiteral("صندوق جزء بانكها محسوب نمي شود "), mtWarning);
        return;
    }
    TBankEditorCall call;
    call.code = q.value(0).toInt();
    openSub(QStringLiteral("Tn_bank"), call);
    applyReturn(TreeViewGTaf, selectedTaf, call.KodEdit, call.StrEdit, call.account);
}

void TFrm_GrohHesabha::AddHazeneh()
{
    TFrm_SabtHazieneh editor;
    editor.CodVa = 1;
    editor.code_edt = QString::number(ExpenseStore::nextCode(connection()));
    openSub(QStringLiteral("TFrm_SabtHazieneh"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.account);
}

void TFrm_GrohHesabha::EditHazeneh()
{
    QSqlQuery q(connection());
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, coalesce(moe, 0), coalesce(sharh, '') FROM hazen WHERE codtaf = ? ORDER BY code LIMIT 1"),
                      {TreeViewGTaf.key(selectedTaf)}) ||
        !q.next()) {
        tell(ExpenseEntry::kNone, mtError);
        return;
    }
    // The editor's FormShow does not read the item's text or subsidiary key, so they are handed
    // over here. A null moe arrives as 0, and the editor then refuses to save until a subsidiary
    // account is picked.
    TFrm_SabtHazieneh editor;
    editor.CodVa = 2;
    editor.editedCode = q.value(0).toInt();
    editor.CodeMoin00 = q.value(1).toInt();
    editor.Edit1 = q.value(2).toString();
    openSub(QStringLiteral("TFrm_SabtHazieneh"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.account);
}

void TFrm_GrohHesabha::AddDaramadha()
{
    TFrm_SabtDaramadHa editor;
    editor.CodVa = 1;
    openSub(QStringLiteral("TFrm_SabtDaramadHa"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.account);
}

void TFrm_GrohHesabha::EditDaramadHa()
{
    QSqlQuery q(connection());
    // The casts to bigint keep a decimal part out of the price texts: a stored 1500.00 arrives as
    // "1500", which the editor can parse as an integer and group.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code, coalesce(sharh, ''), coalesce(time, 0), coalesce(ektesar, ''), "
                                        "coalesce(gey1, 0)::bigint, coalesce(gey2, 0)::bigint, coalesce(moe, 0) "
                                        "FROM l_dar WHERE codtaf = ? ORDER BY code LIMIT 1"),
                      {TreeViewGTaf.key(selectedTaf)}) ||
        !q.next()) {
        tell(IncomeStore::kNone, mtError);
        return;
    }
    const int code = q.value(0).toInt();
    if (code == -3 || code == -1 || code == 0) {
        tell(IncomeStore::kSystemEdit, mtError);
        return;
    }
    TFrm_SabtDaramadHa editor;
    editor.CodVa = 2;
    editor.editedCode = code;
    editor.Edit1 = q.value(1).toString();
    editor.Edit2 = QString::number(q.value(2).toInt());
    editor.Edit3 = q.value(3).toString();
    editor.Edit4 = q.value(4).toString();
    editor.Edit5 = q.value(5).toString();
    editor.CodeMoin00 = q.value(6).toInt();
    openSub(QStringLiteral("TFrm_SabtDaramadHa"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.account);
}

void TFrm_GrohHesabha::EditGKala()
{
    // A goods group's account is numbered by the group's code.
    QSqlQuery q(connection());
    // Account number 7 leads to goods group 7. The va condition keeps an account of another owner
    // kind that bears the same number from opening that group.
    if (!SqlRun::exec(q, QStringLiteral("SELECT g.code, coalesce(g.moe, 0), coalesce(g.name, ''), coalesce(g.sharh, '') "
                                        "FROM taf t JOIN gkala g ON g.code = t.cota WHERE t.code = ? AND t.va = 5"),
                      {TreeViewGTaf.key(selectedTaf)}) ||
        !q.next()) {
        tell(GoodsGroupStore::kNoGroup, mtError);
        return;
    }
    TFrm_sabtGKala editor;
    editor.CodVa = 0;
    editor.CodeKala = q.value(0).toInt();
    editor.Edit4 = QString::number(q.value(1).toInt());
    editor.ngkala = q.value(2).toString();
    editor.sharh = q.value(3).toString();
    openSub(QStringLiteral("TFrm_sabtGKala"), editor);
    applyReturn(TreeViewGTaf, selectedTaf, editor.KodEdit, editor.StrEdit, editor.account);
}

void TFrm_GrohHesabha::AddFromShakhsForm()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The selected node is a detail group here, and its key leads to the person group linked to
    // it. Group code 0 takes no new person; a failed query or a missing link gets the same
    // message.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM gsh WHERE codegtaf = ? ORDER BY code LIMIT 1"), {TreeViewGTaf.key(selectedTaf)}) ||
        !q.next() || q.value(0).toInt() == 0) {
        tell(QStringLiteral("در گروه كليه اشخاص نمي توانيد شخصي ايجاد كنيد"), mtError);
        return;
    }
    const int group = q.value(0).toInt();
    // After the last person's code: taken codes are passed over.
    int proposed = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(max(code), 0) FROM name_mo WHERE code > 0")).toInt();
    // The highest code is itself taken, so the loop steps past it: with 14 as the highest, 15 is
    // proposed. With no positive code in the table, 0 is raised to 1, which is free.
    if (proposed < 1)
        proposed = 1;
    while (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM name_mo WHERE code = ?)"), {proposed}).toBool())
        ++proposed;
    TForm2 person;
    fillPersonGroups(person, db);
    person.CLS(proposed);
    person.selectGroup(group);
    person.mah_tafsili = PersonDetailRows::kSettled;
    person.mab_tafsili = QStringLiteral("0");
    // -100 is neither the 1 nor the 2 of the return protocol, so a form that closes without
    // setting KodEdit asks for no new or relabelled node.
    person.KodEdit = -100;
    person.oldcode = QString::number(proposed);
    openSub(QStringLiteral("TForm2"), person);
    // The lookup uses the code the form holds at closing, which can differ from the proposed one.
    // Without a match the account is 0, and accountText falls back to the form's own text.
    const int account = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(codetaf, 0) FROM name_mo WHERE code = ?"),
                                       {person.edtcode.trimmed().toInt()})
                            .toInt();
    // The person record names the account "first name last name"; the node takes the account's own text.
    applyReturn(TreeViewGTaf, selectedTaf, person.KodEdit, accountText(db, account, person.StrEdit), account);
}

void TFrm_GrohHesabha::EditForMshakhs()
{
    QSqlDatabase db = connection();
    const int key = TreeViewGTaf.key(selectedTaf);
    const QVariant code = SqlRun::scalar(db, QStringLiteral("SELECT code FROM name_mo WHERE codetaf = ? ORDER BY code LIMIT 1"), {key});
    if (!code.isValid() || code.isNull()) {
        tell(QStringLiteral("شخصي ثبت نشده است"), mtError);
        return;
    }
    TForm2 person;
    fillPersonGroups(person, db);
    person.loadPerson(code.toInt());
    person.KodEdit = -100;
    person.oldcode = QString::number(code.toInt());
    openSub(QStringLiteral("TForm2"), person);
    // The account is the same before and after the change, so its earlier key still names it. Its
    // text is read only after openSub, to pick up a changed name.
    applyReturn(TreeViewGTaf, selectedTaf, person.KodEdit, accountText(db, key, person.StrEdit), key);
}
