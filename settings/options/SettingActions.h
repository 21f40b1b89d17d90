// Buttons of the settings form that act at once instead of on saving: the two re-codings of the
// persons' accounts, the goods identifiers, the scale adapters' own tools, the shop's connection
// test, the outside databases' connections, the backup and price-level forms, the schema reset,
// the backup folder and the message templates. Each database change runs in one transaction; a
// refusal or a failure changes nothing.
#pragma once

#include <QString>
#include <functional>
#include <span>

class TSoftWareSetting_FRM;
class TSoftWareSettingIdentifiers;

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

// "تست ارتباط": the chosen platform's one request with the boxes' address, user and password;
// the link settings (658, 650, 649, 648 protected) stored when it answered well (Shetabit: always
// after an answer), 695 after every WooCommerce answer.
bool testShopConnection(TSoftWareSetting_FRM &form);

// The page "شناسه کالا": its list (made with the form, read again when the page is shown) and
// its three buttons; the deletion is deleteIdentifier of the current row.
TSoftWareSettingIdentifiers &identifiers(TSoftWareSetting_FRM &form);
bool newIdentifier(TSoftWareSetting_FRM &form);
bool editIdentifier(TSoftWareSetting_FRM &form);
bool deleteCurrentIdentifier(TSoftWareSetting_FRM &form);

// The connection dialog (TOutsideConnection_FRM) over the form's connection text `control`;
// true when it was accepted with the connection open (the form then holds the new text, which
// its save stores).
bool editConnection(TSoftWareSetting_FRM &form, const QString &control, const QString &database = QString());
// "ساخت دیتابیس لاگ": the log connection, then its invoice-event table made when missing.
bool makeLogDatabase(TSoftWareSetting_FRM &form);
// The scale database (57) and the second scale's (687).
bool scaleDatabase(TSoftWareSetting_FRM &form);
bool secondScaleDatabase(TSoftWareSetting_FRM &form);

// The backup and log-database buttons are shown only on the database server's own computer.
void showServerButtons(TSoftWareSetting_FRM &form);
// "تنظیمات پشتیبان گیری آنلاین و اتوماتیک": the backup settings form; after its OK the settings
// form closes unsaved with result 6 (the main window then connects again and logs in anew).
bool onlineBackup(TSoftWareSetting_FRM &form);
// "تغییر نام سطوح نرم افزار".
bool levelNames(TSoftWareSetting_FRM &form);
// The hidden corner button: setting 54 becomes "1" and the program starts again, so the next
// start runs the whole schema upgrade.
bool resetSchemaVersion(TSoftWareSetting_FRM &form);
extern std::function<void()> restartProgram;

// The backup folder panel beside masir_edt (shown while "FolderPanel" is ticked): opened with
// the focus on its folder list; a choice fills the path and closes it; closing it focuses the path.
bool openFolderPanel(TSoftWareSetting_FRM &form);
void chooseFolder(TSoftWareSetting_FRM &form, const QString &folder);
bool closeFolderPanel(TSoftWareSetting_FRM &form);

// A message-template button of an event (1 repairs, 3 sales invoice, 4 order, 5 and 6 relief,
// 7 consignment book, 8 purchase invoice): the templates form on the event's tab while the
// event's box is ticked, else with no event (tab 0); opened through `openTemplates` (set at
// start-up by its subsystem).
bool smsTemplates(TSoftWareSetting_FRM &form, int event);
extern std::function<bool(TSoftWareSetting_FRM &form, int tab)> openTemplates;

// The buttons the form's pages carry for these actions, by page title. A button with `waitsFor`
// stays disabled with the waiting hint until a form of that class is registered; one with
// `whileTicked` is enabled while that option is ticked.
struct Button {
    const char *page, *name, *caption;
    bool (*run)(TSoftWareSetting_FRM &form);
    const char *waitsFor = nullptr;
    const char *whileTicked = nullptr;
    const char *beside = nullptr;   // placed in the cell of this control
};
std::span<const Button> buttons();

// Runs inside each action's transaction after its first statements (tests make it fail).
extern void (*beforeCommit)();

}
