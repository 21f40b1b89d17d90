#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_Get_frm.h"

#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/dataAudit.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "treasury/paid/PaidSql.h"
#include "treasury/paid/checkbooks/ChequeBook.h"

#include <QDate>
#include <limits>
#include <QRegularExpression>
#include <QSqlQuery>

namespace paid_checkbook_editor_detail {

const QString kNoBank = QStringLiteral("بانكي با اين كد وجود ندارد");
const QString kTooLarge = QStringLiteral("عدد وارد شده بیش از حد مجاز است.");

// A typed whole number in 64 bits; 0 when empty or no number.
qint64 read64(const QString &text)
{
    return numtext::parseInteger(text).value_or(0);
}

// Digits typed past the 64-bit range read as no number; they are still too large.
bool looksLikeDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*[+]?\\d+\\s*$"), QRegularExpression::UseUnicodePropertiesOption);
    return digits.match(text).hasMatch();
}

}


TCheckque_Pardakhti_Checkbook_Get_frm::TCheckque_Pardakhti_Checkbook_Get_frm(QObject *parent) : TDocumentController(parent)
{
    Caption = QStringLiteral("ثبت دسته چک");
    enabled_[QStringLiteral("btn_save")] = false;
}

bool TCheckque_Pardakhti_Checkbook_Get_frm::refuse(const QString &message, const QString &control)
{
    tell(message, 1);
    focused = control;
    emit changed();
    return false;
}

bool TCheckque_Pardakhti_Checkbook_Get_frm::readInt32(const QString &text, const QString &control, int *value)
{
    *value = 0;
    if (const auto n = numtext::parseInt32(text)) {
        *value = *n;
        return true;
    }
    if (numtext::parseInteger(text) || paid_checkbook_editor_detail::looksLikeDigits(text))
        return refuse(paid_checkbook_editor_detail::kTooLarge, control);
    return true;
}

void TCheckque_Pardakhti_Checkbook_Get_frm::FormShow()
{
    edt_Get_Date = solar::today();
    if (idCheckBook <= 0) {
        Caption = QStringLiteral("ثبت دسته چک");
        if (!edt_CodeBank.trimmed().isEmpty())
            edt_CodeBankExit();
    } else {
        Caption = QStringLiteral(" ویرایش دسته چک");
        TCheckque_Pardakhti_Checkbook book(idCheckBook, connection());
        if (book.IsError) {
            tell(book.ErrorMessage, 1);
            emit changed();
            return;
        }
        edt_CodeBank = QString::number(book.idBank);
        edt_CodeBankExit();
        edt_Get_Date = book.getDate;
        edt_CheckNumberStart = book.checkNumberStart;
        edt_CheckNumberEnd = book.checkNumberEnd;
        edt_CountCheck = QString::number(book.countNumberCheck);
        edt_description = book.description;
        edt_seriNumber = book.seriesNumber;
        if (!book.isChecksStatusOfCheckBookInNotIssued())
            for (const char *c : {"btn_select_bank", "edt_CodeBank", "edt_seriNumber", "edt_CheckNumberStart", "edt_CountCheck"})
                enabled_[QString::fromLatin1(c)] = false;
    }
    enabled_[QStringLiteral("btn_save")] = !isForView;
    emit changed();
}

void TCheckque_Pardakhti_Checkbook_Get_frm::edt_CodeBankExit()
{
    lbl_Bank.clear();
    const qint64 code = paid_checkbook_editor_detail::read64(edt_CodeBank);
    QSqlQuery q(connection());
    const bool found = code != 0 && code <= std::numeric_limits<int>::max()
                       && PaidSql::exec(q, QStringLiteral("SELECT code, name, shobe, num_h FROM bank WHERE code = ? LIMIT 1"), {code})
                       && q.next();
    const QString text = found ? q.value(1).toString() + QStringLiteral(" ") + q.value(2).toString() + QStringLiteral(" ش حساب ")
                                     + q.value(3).toString()
                               : QString();
    q.finish();
    if (found && BankCodeValid(int(code))) {
        lbl_Bank = text;
        emit changed();
        return;
    }
    if (code > 0)
        refuse(paid_checkbook_editor_detail::kNoBank, QStringLiteral("edt_CodeBank"));
    edt_CodeBank.clear();
    emit changed();
}

void TCheckque_Pardakhti_Checkbook_Get_frm::btn_select_bankClick()
{
    if (!enabled(QStringLiteral("btn_select_bank")))
        return;
    const PickedRow picked = Pickers::choose({.kind = PickKind::Bank, .callerCode = 11111});
    if (picked.chosen) {
        edt_CodeBank = picked.code;
        edt_CodeBankExit();
    }
    if (focused.isEmpty())
        focused = QStringLiteral("edt_CodeBank");
    emit changed();
}

void TCheckque_Pardakhti_Checkbook_Get_frm::showLastNumber()
{
    const qint64 first = paid_checkbook_editor_detail::read64(edt_CheckNumberStart);
    const qint64 count = paid_checkbook_editor_detail::read64(edt_CountCheck);
    if (first == 0 || count == 0)
        return;
    if ((count > 0 && first > std::numeric_limits<qint64>::max() - count + 1)
        || (count < 0 && first < std::numeric_limits<qint64>::min() - count + 1))
        return;
    edt_CheckNumberEnd = QString::number(first + count - 1);
    emit changed();
}

void TCheckque_Pardakhti_Checkbook_Get_frm::edt_CheckNumberStartExit() { showLastNumber(); }

void TCheckque_Pardakhti_Checkbook_Get_frm::edt_CountCheckExit() { showLastNumber(); }

bool TCheckque_Pardakhti_Checkbook_Get_frm::edt_Get_DateExit()
{
    if (TDateChecks::test_date(edt_Get_Date, 0, true))
        return true;
    focused = QStringLiteral("edt_Get_Date");
    emit changed();
    return false;
}

void TCheckque_Pardakhti_Checkbook_Get_frm::btn_saveClick()
{
    if (!enabled(QStringLiteral("btn_save")))
        return;
    if (!edt_Get_DateExit())
        return;
    const qint64 bank = paid_checkbook_editor_detail::read64(edt_CodeBank);
    if (bank == 0) {
        refuse(QStringLiteral("بانک انتخاب نشده است."), QStringLiteral("edt_CodeBank"));
        return;
    }
    // A closed or barred bank typed and saved at once, without leaving the field.
    if (bank > std::numeric_limits<int>::max() || bank < 0 || !BankCodeValid(int(bank))) {
        refuse(paid_checkbook_editor_detail::kNoBank, QStringLiteral("edt_CodeBank"));
        edt_CodeBank.clear();
        lbl_Bank.clear();
        emit changed();
        return;
    }
    int series = 0, first = 0, count = 0;
    if (!readInt32(edt_seriNumber, QStringLiteral("edt_seriNumber"), &series))
        return;
    if (series == 0) {
        refuse(QStringLiteral("شماره سری وارد نشده است."), QStringLiteral("edt_seriNumber"));
        return;
    }
    if (!readInt32(edt_CheckNumberStart, QStringLiteral("edt_CheckNumberStart"), &first))
        return;
    if (first == 0) {
        refuse(QStringLiteral("شماره چک شروع وارد نشده است."), QStringLiteral("edt_CheckNumberStart"));
        return;
    }
    if (!readInt32(edt_CountCheck, QStringLiteral("edt_CountCheck"), &count))
        return;
    if (count == 0) {
        refuse(QStringLiteral("تعداد برک چک مشخص نشده است."), QStringLiteral("edt_CountCheck"));
        return;
    }
    showLastNumber();
    std::unique_ptr<TCheckque_Pardakhti_Checkbook> book =
        idCheckBook <= 0 ? std::make_unique<TCheckque_Pardakhti_Checkbook>()
                         : std::make_unique<TCheckque_Pardakhti_Checkbook>(idCheckBook, connection());
    if (book->IsError) {
        tell(book->ErrorMessage, 1);
        emit changed();
        return;
    }
    book->setDatabase(connection());
    book->id = idCheckBook > 0 ? idCheckBook : 0;
    book->idBank = int(bank);
    book->getDate = edt_Get_Date;
    book->checkNumberStart = numtext::normalize(edt_CheckNumberStart).trimmed();
    book->checkNumberEnd = edt_CheckNumberEnd;
    book->countNumberCheck = count;
    book->description = edt_description;
    book->seriesNumber = numtext::normalize(edt_seriNumber).trimmed();
    if (!book->SaveCheckBook()) {
        tell(book->ErrorMessage, 1);
        emit changed();
        return;
    }
    const bool existing = idCheckBook > 0;
    TdataAudit::DaysEventOn(connection(), existing ? 448 : 447, book->id, {});
    idCheckBook = book->id;
    edt_CheckNumberEnd = book->checkNumberEnd;
    ModalResult = 1;
    emit changed();
}
