/*
 * Checks and fills the payer fields of an entry form: cash box, person and the second-level
 * detail. The checking functions take the typed text, look it up and set the id or name, returning
 * a message only when something typed was not accepted. The picking functions open a chooser and
 * hand its result back to the same fields.
 */
#include "treasury/expenses/PayerFields.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/DocumentController.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "treasury/received/ReceivedLookups.h"

namespace PayerFields {

// A blank or "0" is accepted as no cash box: id 0, empty name and no message. Other text that
// finds nothing is cleared and answered with the message.
std::optional<QString> cashBox(QString &edit, int &id, QString &name)
{
    if (edit.trimmed() == QLatin1String("0"))
        edit.clear();
    const QString text = edit.trimmed();
    name.clear();
    id = text.isEmpty() ? 0 : TAccountServices::CofferExchenge(0, numtext::parseInt32(text).value_or(0), name, false);
    // A user bound to one cash box gets id 0 for any other, so it is reported like a code that
    // doesn't exist. The name is cleared afterwards because the lookup may already have filled it.
    if (CurrentUser.DefCofferAccess && id != CurrentUser.DefCoffer)
        id = 0;
    if (id == 0)
        name.clear();
    if (id == 0 && !text.isEmpty()) {
        edit.clear();
        return QStringLiteral("کد صندوق وارد شده وجود ندارد");
    }
    return std::nullopt;
}

// A blank code is allowed. A person this user isn't permitted to see is refused with the same
// message as an unknown code.
std::optional<QString> person(QSqlDatabase db, QString &code, QString &name)
{
    name.clear();
    if (code.trimmed().isEmpty()) {
        code.clear();
        return std::nullopt;
    }
    if (const auto found = ReceivedLookups::permittedPerson(db, numtext::parseInteger(code).value_or(0))) {
        name = *found;
        return std::nullopt;
    }
    code.clear();
    return QStringLiteral("شخصي با اين كد وجود ندارد");
}

// The detail is looked up for the given person, so it should be checked again when the person
// changes.
std::optional<QString> personDetail2(QString &edit, const QString &person, int &id, QString &name)
{
    if (edit.trimmed() == QLatin1String("0"))
        edit.clear();
    const QString text = edit.trimmed();
    name.clear();
    id = text.isEmpty() ? 0
                        : TAccountServices::Taf2Exchenge(0, numtext::parseInt32(text).value_or(0), person.trimmed(), name, QStringLiteral(" - "),
                                                         false, true);
    if (id == 0 && !text.isEmpty()) {
        edit.clear();
        name.clear();
        return QStringLiteral("کد تفصيلي وارد شده وجود ندارد");
    }
    return std::nullopt;
}

// Returns true only when the text changed. The id is a copy, so the caller's own id stays as it
// was and has to be resolved again from the new text.
bool pickCashBox(QString &edit, int id)
{
    QString name, shownCode;
    TDetail2Pickers::CofferFormShow(edit, name, id, shownCode);
    if (shownCode == edit)
        return false;
    edit = shownCode;
    return true;
}

// Starting from the current text keeps the field unchanged if the form sets no new code.
void pickPersonDetail2(const QString &person, QString &edit, int &id, QString &name)
{
    QString shownCode = edit;
    TDetail2Pickers::Taf2FormShow(person, edit, name, id, QStringLiteral(" - "), true, QString(), shownCode);
    edit = shownCode;
}

// Nothing is returned for a refusal, for a blank code without floating details, or for a cancelled
// choice. Only the first fills in the refusal text, so it must point to a string.
std::optional<QString> pickCodeDetail2(const QString &code, QString *refusal, const QString &owner)
{
    if (!CurrentUser.Taf2Person) {
        *refusal = TAccountServices::detail2Refusal();
        return std::nullopt;
    }
    if (code.trimmed().isEmpty() && !CurrentUser.Taf2float)
        return std::nullopt;
    const PickedRow picked =
        Pickers::choose({.kind = PickKind::Detail2, .search = {},
                         .options = {{owner, code.trimmed().toInt()}, {QStringLiteral("float"), CurrentUser.Taf2float}}});
    if (!picked.chosen)
        return std::nullopt;
    return picked.code;
}

void pickCode(TDocumentController &caller, const QString &className, QObject &list, QString &code, QString &name,
              const std::function<void()> &picked)
{
    // The callback holds references to the caller's variables, so the target is registered just
    // for this call and removed as soon as the list returns.
    Pickers::registerTarget(2, {.onRow = [&](const PickedRow &r) {
                                    code = r.code;
                                    name = r.name;
                                    picked();
                                }},
                            &caller);
    caller.openSub(className, list);
    Pickers::removeTarget(2);
}

}
