/*
 * Enters or edits one card payment and hands it back as a record, without storing it. fill() loads
 * the controls, cart_edtExit() resolves the account code into the record's bank fields, and
 * btnSaveClick() checks the rest and copies it in. The record is thus complete only after both
 * steps, and Execute returns it only when accepted is set.
 */
#include "treasury/settlement/frm_InsertToBankKartKhan.h"

#include "core/db/DateChecks.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "treasury/settlement/SettlementAmounts.h"
#include "core/values/Clock.h"
#include "treasury/settlement/CardReaderAccounts.h"

#include <QRegularExpression>
#include <QTime>

namespace {



// "h:mm" or "hh:mm" of a time of day; a blank or partly typed field is no time.
bool timeOfDay(const QString &text)
{
    // By default \d matches ASCII digits only, so the digits are converted before the match.
    // "7:05" and "23:59" pass; "24:00" and "7:5" do not.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(TAmounts::ChangeNumberFarsiToEnglishStore(text.trimmed()));
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59;
}

}

Tfrm_InsertToBankKartKhan::Tfrm_InsertToBankKartKhan(QObject *parent) : TDocumentController(parent) {}

std::optional<TRecordSabt> Tfrm_InsertToBankKartKhan::Execute(TDocumentController &asker, const TRecordSabt *inputParam,
                                                              const QString &factorDate)
{
    Tfrm_InsertToBankKartKhan dialog;
    dialog.fill(inputParam, factorDate);
    asker.openSub(QStringLiteral("Tfrm_InsertToBankKartKhan"), dialog);
    if (!dialog.accepted)
        return std::nullopt;
    return dialog.ValueItem;
}

// The record starts empty even for an edit, so fields that the dialog does not fill are not
// carried over from inputParam.
void Tfrm_InsertToBankKartKhan::fill(const TRecordSabt *inputParam, const QString &factorDate)
{
    ValueItem = TRecordSabt{};
    if (!inputParam) {
        edit_date = factorDate;
        edt_enterTime = Clock::time().toString(QStringLiteral("hh:mm"));
        focused = QStringLiteral("cart_edt");
        return;
    }
    cart_edt = inputParam->codeBank > 0 ? QString::number(inputParam->codeBank) : QString();
    // The bank and branch names come from the account as it is now, not from the record. If the
    // code is no longer found it is emptied and reported, and the save is refused until another is
    // chosen.
    cart_edtExit();
    edit_date = inputParam->date;
    edt_enterTime = inputParam->time;
    edt_num = inputParam->num;
    edt_mab = settlement::grouped(inputParam->mab);
    // The stored fee, not the bands' fee of today: an edit keeps it until the amount changes.
    edt_karmozd = settlement::grouped(inputParam->karmozd);
    focused = QStringLiteral("edt_mab");
}

// Keeps the text, the label and the record's three account fields in step: either all are set from
// the found account or all are emptied.
void Tfrm_InsertToBankKartKhan::cart_edtExit()
{
    const int code = cart_edt.trimmed().toInt();
    if (const std::optional<CardReaderAccounts::Account> a = CardReaderAccounts::byCode(connection(), code)) {
        ValueItem.codeBank = a->code;
        ValueItem.bank = a->name;
        ValueItem.shobe = a->shobe;
        cart_lbl = a->name + QStringLiteral("-") + a->shobe;
        return;
    }
    ValueItem.codeBank = 0;
    ValueItem.bank.clear();
    ValueItem.shobe.clear();
    cart_edt.clear();
    cart_lbl.clear();
    if (code > 0) {
        tell(QStringLiteral("بانک کارت خواني با اين كد وجود ندارد"), 1);
        focused = QStringLiteral("cart_edt");
    }
}

void Tfrm_InsertToBankKartKhan::cart_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::CardReaderAccount, .search = cart_edt});
    if (!r.chosen)
        return;
    cart_edt = r.code;
    cart_edtExit();
}

// Whatever fee was shown, including the stored fee of an edited payment, is replaced by one worked
// out from the whole new amount.
void Tfrm_InsertToBankKartKhan::edt_mabChange()
{
    edt_karmozd = QStringLiteral("0");
    edt_karmozd = settlement::grouped(CardFees::fee(connection(), settlement::amountOf(edt_mab)));
}

// The checks run from account to amount and stop at the first failure, which moves the focus to
// its control. ValueItem is written only after the last one, so a refused save leaves it as it
// was.
void Tfrm_InsertToBankKartKhan::btnSaveClick()
{
    const auto refuse = [this](const QString &text, const char *control) {
        if (!text.isEmpty())
            tell(text, 1);
        focused = QString::fromLatin1(control);
    };
    // A code that was not found has been emptied on leaving.
    if (cart_edt.trimmed().isEmpty())
        return refuse(QStringLiteral("بانک کارت خوان را انتخاب کنید."), "cart_edt");
    // The text is empty here, so refuse() moves the focus and shows no message of its own.
    if (!TDateChecks::test_date(edit_date, 1, true))
        return refuse(QString(), "edit_date");
    if (!timeOfDay(edt_enterTime))
        return refuse(QStringLiteral("ساعت را به درستی وارد کنید"), "edt_enterTime");
    if (edt_num.trimmed().isEmpty())
        return refuse(QStringLiteral("شماره رسید را وارد کنید"), "edt_num");
    const Money amount = settlement::amountOf(edt_mab);
    if (amount <= Money())
        return refuse(QStringLiteral("مبلغ را وارد کنید"), "edt_mab");
    // The account's fields are not copied here, since cart_edtExit() has already put them in the
    // record.
    ValueItem.date = edit_date.trimmed();
    ValueItem.time = TAmounts::ChangeNumberFarsiToEnglishStore(edt_enterTime.trimmed());
    ValueItem.mab = amount;
    // The fee is taken as shown and not worked out again, which is how an unchanged edit keeps its
    // stored fee.
    ValueItem.karmozd = settlement::amountOf(edt_karmozd);
    ValueItem.num = edt_num.trimmed();
    accepted = closed = true;
}

void Tfrm_InsertToBankKartKhan::btnCancelClick()
{
    accepted = false;
    closed = true;
}
