/*
 * Takes one card-reader payment by hand and works out its fee. Execute fills an Entry, opens the
 * dialog on it through the asking document and, once confirmed, converts the texts to a
 * TRecordSabt, looks up the bank's names and adds the fee. The Entry is the one channel between
 * dialog and caller: the boxes write each change into it, and Execute reads it and not the
 * widgets.
 */
#include "treasury/received/vouchers/CardReader.h"

#include "core/values/Amounts.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/ui/DocumentController.h"
#include "core/values/Clock.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTime>

namespace CardFees {

Money fee(QSqlDatabase db, Money amount)
{
    // Without this, a negative amount could reach the percentage below, whose rounding is a floor
    // for positive amounts only.
    if (amount.isNegative() || amount.isZero())
        return {};
    QSqlQuery q(db);
    // Only the lower bound filters; the upper one decides by order. With bands 0 to 1000 and 1001
    // to 5000, an amount of 3000 passes both lower bounds and takes the second for its larger
    // max_price, while 500 passes just the first. A band without max_price comes last, and the
    // code settles ties.
    if (!SqlRun::exec(q, QStringLiteral("SELECT typekarmozd, fee_amount::text FROM levelpricecartkhan WHERE min_price <= ?::numeric "
                                        "ORDER BY max_price DESC NULLS LAST, code LIMIT 1"),
                      {amount.toString()}) ||
        !q.next())
        return {};
    // Read once for both kinds: a percentage for kind 1, an amount of money for kind 0.
    const Money band = Money::parse(q.value(1).toString()).value_or(Money{});
    switch (q.value(0).toInt()) {
    // For 150750 at 1.5 percent the exact fee is 2261.25 and 2261 is returned.
    case 1:
        // floor(amount × percent / 100) in whole units; the amount is positive here.
        return amount.percent(band, Money::Rounding::Truncate, 0).value_or(Money{});
    case 0:
        return band;
    default:
        return {};
    }
}

}

// The entry must outlive the dialog, because the boxes' handlers keep references to its texts.
Tfrm_InsertToBankKartKhan::Tfrm_InsertToBankKartKhan(Entry &entry, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_InsertToBankKartKhan"));
    setWindowTitle(QStringLiteral("ثبت کارت خوان"));
    setLayoutDirection(Qt::RightToLeft);
    auto *form = new QFormLayout(this);
    // Each box shows its text of the entry and writes back what is typed.
    const auto edit = [this, form](const QString &name, const QString &caption, QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(name);
        form->addRow(caption, e);
        // Captures the entry's own string by reference, so it stays valid after this helper
        // returns.
        connect(e, &QLineEdit::textChanged, this, [&text](const QString &now) { text = now; });
        return e;
    };
    edt_code = edit(QStringLiteral("edt_code"), QStringLiteral("کد بانک کارت خوان"), entry.edt_code);
    edt_date = edit(QStringLiteral("edt_date"), QStringLiteral("تاریخ"), entry.edt_date);
    edt_time = edit(QStringLiteral("edt_time"), QStringLiteral("ساعت"), entry.edt_time);
    edt_num = edit(QStringLiteral("edt_num"), QStringLiteral("شماره رسید"), entry.edt_num);
    edt_mab = edit(QStringLiteral("edt_mab"), QStringLiteral("مبلغ"), entry.edt_mab);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ثبت"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
    form->addRow(buttons);
    // Confirming closes the dialog without checking the texts; they are converted afterwards in
    // Execute.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<TRecordSabt> Tfrm_InsertToBankKartKhan::Execute(TDocumentController &asker, const TRecordSabt *input,
                                                              const QString &date)
{
    // A local object, so it must stay in scope until openSub has returned and the texts have been
    // read.
    Entry entry;
    if (input) {
        entry.edt_code = QString::number(input->codeBank);
        entry.edt_date = input->date;
        entry.edt_time = input->time;
        entry.edt_num = input->num;
        entry.edt_mab = input->mab.toString();
    } else {
        entry.edt_date = date;
        // The time is prefilled for a new payment only; an existing record keeps its own.
        entry.edt_time = Clock::time().toString(QStringLiteral("hh:mm"));
    }
    asker.openSub(QStringLiteral("Tfrm_InsertToBankKartKhan"), entry);
    if (asker.subResult() != QDialog::Accepted)
        return std::nullopt;
    TRecordSabt r;
    // An unreadable code becomes 0 and an unreadable amount below becomes zero; neither stops the
    // record from being returned.
    r.codeBank = entry.edt_code.trimmed().toInt();
    r.date = entry.edt_date.trimmed();
    r.time = entry.edt_time.trimmed();
    r.num = entry.edt_num.trimmed();
    r.mab = Money::parse(TAmounts::ada2(entry.edt_mab)).value_or(Money{});
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // Without a matching row the names stay empty and the record is still returned.
    if (SqlRun::exec(q, QStringLiteral("SELECT coalesce(name, ''), coalesce(shobe, '') FROM bank_kardkhan WHERE code = ? ORDER BY id LIMIT 1"),
                     {r.codeBank}) &&
        q.next()) {
        r.bank = q.value(0).toString();
        r.shobe = q.value(1).toString();
    }
    // Worked out afresh from the confirmed amount, so a fee held by the input record is not
    // carried over.
    r.karmozd = CardFees::fee(db, r.mab);
    return r;
}
