// Buttons of the settings form that act at once instead of on saving: the two re-codings of the
// persons' accounts, the deletion of a goods identifier, and the scale adapters' own tools. Each
// database change runs in one transaction; a refusal or a failure changes nothing.
#pragma once

#include <QString>
#include <span>

class TSoftWareSetting_FRM;

namespace SettingActions {

// "چیدمان مجدد ارتباطات اشخاص": every person gets a new detail account after the largest one
// left; refused while a voucher line uses a person's detail account.
bool recodePersonsAccounts(TSoftWareSetting_FRM &form);
// "چیدمان مجدد ارتباطات زیر سیستم های اشخاص": the documents' subsidiary accounts follow their
// person's group; refused while an automatic voucher exists.
bool recodePersonsInDocuments(TSoftWareSetting_FRM &form);
// "حذف شناسه": an identifier of type "String" or "DateExpire" and its two stock columns; refused
// while a stock row holds a value for it.
bool deleteIdentifier(TSoftWareSetting_FRM &form, int id);
// "اتصال به دستگاه" (Serial2Net_CONFIG) and "نمايش آي پي" (Serial2Net_Discover): started from
// the program's folder, not awaited. False when the program could not start.
bool startScaleTool(TSoftWareSetting_FRM &form, const QString &program);

// The buttons the form's pages carry for these actions, by page title.
struct Button {
    const char *page, *name, *caption;
    bool (*run)(TSoftWareSetting_FRM &form);
};
std::span<const Button> buttons();

// Runs inside each action's transaction after its first statements (tests make it fail).
extern void (*beforeCommit)();

}
