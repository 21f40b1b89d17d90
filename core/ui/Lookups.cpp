/*
 * Checks the codes typed into forms and fills in what belongs to them: a key press may open a
 * picker, a typed code is looked up on the main connection, and its name goes to a label or an
 * output argument. The checks return true for an acceptable code, and most show a message before
 * returning false. Warehouses pass through up to three shared helpers, for existence, the user's
 * default warehouse and the user's permission. The rest are thin calls to balance and account
 * lookups, level names, and one dialog opened through the form registry.
 */
#include "core/ui/Lookups.h"
#include "core/db/AccountLookups.h"
#include "core/db/Balances.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"

#include <QDialog>
#include <QComboBox>
#include <QRegularExpression>
#include <QSqlQuery>

bool KeyOpensPicker(int kind, const QString &key)
{
    if (key.isEmpty())
        return false;
    // Only the first character decides, even when the key text is longer.
    const QChar c = key.at(0);
    const bool backspace = c == QLatin1Char('\b');
    // Enter, Tab and Esc type control characters: they keep their own meaning.
    if (!c.isPrint() && !backspace)
        return false;
    if (kind == PickKind::Goods)
        return true;
    // For kinds other than goods, digits and backspace edit the code in place: "5" stays in the
    // field, while a letter opens the picker with that letter as its search text.
    return !(editkeys::isDigit(c) || backspace);
}

namespace {

int callerOf(int kind)
{
    return kind == PickKind::Person || kind == PickKind::PersonWithAddress ? PickCaller::Persons : PickCaller::Lists;
}

// Shared by PickCodeWithLabel and PickCode. False means that the key opens nothing, that no row
// was chosen, or that a person's code was below 1; in each case the field and label are left as
// they were.
bool pick(int kind, QLineEdit *code, QWidget *label, const QString &key, int operationType)
{
    static const QList<int> known{PickKind::Person, PickKind::Goods, PickKind::Income, PickKind::Warehouse,
                                  PickKind::Expense, PickKind::GoodsOrder, PickKind::Bank, PickKind::PersonWithAddress};
    if (!known.contains(kind) || !KeyOpensPicker(kind, key))
        return false;
    // For a warehouse an operation type of -1 is sent as 200; another value, or another kind,
    // passes unchanged.
    PickRequest request{.kind = kind, .search = key, .callerCode = callerOf(kind),
                        .operationType = kind == PickKind::Warehouse && operationType == -1 ? 200 : operationType,
                        .parent = code ? code->window() : nullptr};
    const PickedRow row = Pickers::choose(request);
    if (!row.chosen)
        return false;
    // Persons are confirmed only with a real code.
    if ((kind == PickKind::Person || kind == PickKind::PersonWithAddress) && row.code.toInt() < 1)
        return false;
    // A goods order shows no name: the label is withheld from write and emptied here, and the
    // chosen row is then also delivered to the GoodsLineOrder caller.
    Pickers::write(row, code, kind == PickKind::GoodsOrder ? nullptr : label);
    if (kind == PickKind::GoodsOrder && label)
        label->setProperty("text", QString());
    if (kind == PickKind::GoodsOrder)
        Pickers::deliver(PickCaller::GoodsLineOrder, row);
    return true;
}

}

bool PickCodeWithLabel(int kind, QLineEdit *code, QWidget *label, const QString &key, int operationType)
{
    return pick(kind, code, label, key, operationType);
}

bool PickCode(int kind, QLineEdit *code, const QString &key)
{
    // PersonWithAddress is picked only through PickCodeWithLabel; here its key is left untaken.
    if (kind == PickKind::PersonWithAddress)
        return false;
    return pick(kind, code, nullptr, key, -1);
}

namespace {

// The literals are UTF-8 bytes, so callers must convert them with QString::fromUtf8. A kind
// outside 1 to 4 gets the expense text.
const char *missingMessage(int kind)
{
    switch (kind) {
    case 1: return "شخصي با اين کد وجود ندارد";
    case 2: return "كالايي با اين كد وجود ندارد";
    case 3: return "درآمدي با اين كد وجود ندارد";
    case 4: return "انباري با اين كد وجود ندارد";
    default: return "هزينه اي با اين كد وجود ندارد";
    }
}

const QString kNoWarehouseRight = QStringLiteral("شما مجوز استفاده از این انبار را ندارید");

int warehouseType(int operationType) { return operationType == -1 ? CodeLookups::kWarehouseOperation : operationType; }

bool warehousePermitted(int code, int operationType)
{
    // The lookup by user and operation type runs only while the restriction flag is set; without
    // it every warehouse passes.
    return !Permissions::flag(CodeLookups::kRestrictedWarehouses)
        || CodeLookups::permitted(mainConnection(), CurrentUserCode, warehouseType(operationType), code);
}

std::optional<QString> warehouseName(int code)
{
    // An empty optional means no such warehouse, which keeps it apart from a warehouse whose name
    // is an empty string.
    const auto n = CodeLookups::nameOf(mainConnection(), PickKind::Warehouse, code, false, CurrentUserCode);
    return n ? std::optional<QString>(n->name) : std::nullopt;
}

// The default-warehouse rule: with the fixed default warehouse another one is refused.
bool defaultWarehouseAllows(int code, bool needsRestriction)
{
    // The rule applies when the fixed flag is set and, with needsRestriction, only if the second
    // flag is set too. CheckWarehouseCode passes true and CheckWarehouseCodeName false, so the
    // latter can refuse a code that the former lets through.
    if (!Permissions::flag(CodeLookups::kDefaultWarehouseFixed)
        || (needsRestriction && !Permissions::flag(CodeLookups::kDefaultWarehouseOnly)))
        return true;
    const int fixed = CodeLookups::defaultWarehouse(mainConnection(), CurrentUserCode);
    // Without a default warehouse (0 or less) there is nothing to hold the user to. With default
    // 3, code 3 passes and code 5 gets the message.
    if (fixed <= 0 || fixed == code)
        return true;
    FarsiShowMessage(QStringLiteral("شما مجوز استفاده از این انبار را ندارید انبار پیش فرض تعریف شده برای شما")
                         + QLatin1Char('"') + warehouseName(fixed).value_or(QString()) + QLatin1Char('"')
                         + QStringLiteral(" می باشد"),
                     mtError);
    return false;
}

}

bool CheckCodeShowName(int kind, QLineEdit *code, QWidget *label, bool fullName, bool personGroupsOnly,
                       bool showMessage, int operationType)
{
    // Cleared before any check, so that no way out leaves the name of an earlier code on the
    // label.
    if (label)
        label->setProperty("text", QString());
    const QString text = code ? code->text().trimmed() : QString();
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    // Empty text and 0 count as no code and are accepted. toInt also gives 0 for "abc" or a number
    // too large for an int, so isNumber is needed to send those on to be refused as missing.
    if (text.isEmpty() || (isNumber && value == 0))
        return true;
    // The field is cleared on every refusal, even when showMessage is false.
    const auto refuse = [&](const QString &message) {
        if (showMessage)
            FarsiShowMessage(message, mtError);
        if (code)
            code->clear();
        return false;
    };
    const auto name = isNumber ? CodeLookups::nameOf(mainConnection(), kind, value, personGroupsOnly, CurrentUserCode)
                               : std::nullopt;
    if (!name)
        return refuse(QString::fromUtf8(missingMessage(kind)));
    if (kind == PickKind::Warehouse && !warehousePermitted(value, operationType))
        return refuse(kNoWarehouseRight);
    if (label)
        label->setProperty("text", fullName && kind == PickKind::Person ? name->fullName : name->name);
    return true;
}

bool CheckDetail2Code(QLineEdit *code, QLineEdit *text, int &detail2Id, QString &name)
{
    QString typed = code->text();
    // The call works on a copy of the text, so the field itself has to be cleared below on
    // failure. A null `text` stands for an empty person code.
    const bool found = CheckDetail2Code(typed, text ? text->text() : QString(), detail2Id, name);
    if (!found)
        code->clear();
    return found;
}

bool CheckDetail2Code(QString &code, const QString &personCode, int &detail2Id, QString &name, const Detail2Check &check)
{
    // Reset first, so an accepted blank code returns true with id 0 and no name.
    detail2Id = 0;
    name.clear();
    const QString text = code.trimmed();
    const int typed = text.toInt();
    // Text that is not a number reads as 0. With "0", Empty goes on to the lookup while the other
    // two modes accept it as blank; "-3" is blank only in the last mode.
    const bool blank = check.blank == Detail2Blank::Empty ? text.isEmpty()
                       : check.blank == Detail2Blank::Zero ? typed == 0
                                                           : typed < 1;
    if (blank)
        return true;
    QSqlDatabase db = mainConnection();
    // A number below 1 finds nothing.
    const Detail2Match m = check.needsRight && !CurrentUser.Taf2Person
                               ? Detail2Match{}
                           : check.owner == AccountLookups::Detail2Owner::Person
                               ? AccountLookups::detail2(db, 0, typed, personCode, CurrentUser.Taf2float)
                               : AccountLookups::detail2Of(db, typed, check.owner, personCode.trimmed().toInt(),
                                                           CurrentUser.Taf2float);
    if (m.other != 0) {
        detail2Id = m.other;
        name = check.prefix + m.name;
        return true;
    }
    // In a grid cell with an owner code below 1, an unmatched code is let through, with detail2Id
    // still 0.
    if (check.gridCell && personCode.trimmed().toInt() < 1)
        return true;
    FarsiShowMessage(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), mtError);
    // A grid cell keeps the refused text; elsewhere it is emptied.
    if (!check.gridCell)
        code.clear();
    return false;
}

namespace {
// A lookup of core/db run on the main connection.
template <auto Lookup>
auto onMain(int code)
{
    // The lookup is a template argument, so each wrapper below names its function at compile time
    // and auto takes over its return type.
    QSqlDatabase db = mainConnection();
    return Lookup(db, code);
}
}

Money CashBoxRemainder(int cashBoxCode) { return onMain<Balances::cashBoxRemainder>(cashBoxCode); }
Money BankRemainder(int bankCode) { return onMain<Balances::bankRemainder>(bankCode); }
Money PersonOpeningRemainder(int personCode) { return onMain<Balances::personOpeningRemainder>(personCode); }
QString GeneralCodeOfMoein(int moeinId) { return onMain<AccountLookups::generalCodeOfMoein>(moeinId); }
QString MoeinCodeOf(int moeinId) { return onMain<AccountLookups::moeinCodeOf>(moeinId); }

bool BankCodeValid(int code) { return CodeLookups::bankCodeValid(mainConnection(), code, CurrentUserCode); }

bool GoodsGroupCodeValid(int code) { return CodeLookups::goodsGroupCodeValid(mainConnection(), code, CurrentUserCode); }

QString PermittedWarehouseCode(const QString &code, int operationType)
{
    if (code.trimmed().isEmpty())
        return {};
    // Shows no message: a refused code comes back as an empty string, a permitted one exactly as
    // typed, spaces included.
    return warehousePermitted(code.trimmed().toInt(), operationType) ? code : QString();
}

bool CheckWarehouseCode(int code, int operationType)
{
    // The order decides which message the user sees: a missing warehouse first, then the
    // default-warehouse rule, then the permission.
    if (!warehouseName(code)) {
        FarsiShowMessage(QString::fromUtf8(missingMessage(4)), mtError);
        return false;
    }
    // The helper has already shown its own message, so none is added here.
    if (!defaultWarehouseAllows(code, true))
        return false;
    if (!warehousePermitted(code, operationType)) {
        FarsiShowMessage(kNoWarehouseRight, mtError);
        return false;
    }
    return true;
}

bool CheckWarehouseCodeName(int code, QString &name, int operationType)
{
    const auto found = warehouseName(code);
    if (!found) {
        FarsiShowMessage(QString::fromUtf8(missingMessage(4)), mtError);
        return false;
    }
    if (!defaultWarehouseAllows(code, false))
        return false;
    if (!warehousePermitted(code, operationType)) {
        FarsiShowMessage(kNoWarehouseRight, mtError);
        return false;
    }
    // Written only after all checks have passed; on a refusal the caller's name stays unchanged.
    name = *found;
    return true;
}

QStringList ExtractNumbers(const QString &text)
{
    // With Unicode properties on, \d also matches Persian and Arabic digits, which are returned as
    // typed. "a12/b7" gives "12" and "7".
    static const QRegularExpression digits(QStringLiteral("\\d+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

QString LevelName(int level)
{
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT selected_name FROM hesab1.levelsname WHERE id = ?"));
    // A level outside 1 to 5 is read as level 1, so 0 and 9 both give the first level's name.
    q.addBindValue(level >= 1 && level <= 5 ? level : 1);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

void FillLevelNames(QComboBox *box)
{
    // Clearing and refilling the box changes its current index, so the index is saved here and put
    // back at the end; -1 restores having no choice.
    const int index = box->currentIndex();
    box->clear();
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT selected_name FROM hesab1.levelsname ORDER BY id")))
        while (q.next())
            box->addItem(q.value(0).toString());
    box->setCurrentIndex(index);
}

void ShowFormDateCheck(QObject *, int bankId, bool fromBank)
{
    const FormRegistry::Entry *entry = FormRegistry::byInstance(QStringLiteral("Checkque_Pardakhti_Checkbook_list_Frm"));
    if (!entry)
        return;
    QWidget *view = FormRegistry::createView(*entry, true);
    FormRegistry::Setup setup{{QStringLiteral("ShowFromBank"), fromBank ? QStringLiteral("1") : QStringLiteral("0")}};
    // An id of 0 or less leaves the filter out of the setup altogether.
    if (bankId > 0)
        setup.insert(QStringLiteral("idBankForFilter"), QString::number(bankId));
    FormRegistry::prepare(*entry, *view, setup);
    if (auto *dialog = qobject_cast<QDialog *>(view))
        runModal(*dialog);
    // Reached whether or not the view was a dialog, so each created view goes back to the
    // registry.
    FormRegistry::release(*entry, view);
}
