#include "treasury/received/vouchers/CardReader.h"

#include "core/values/Amounts.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/ui/ModalHook.h"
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
    if (amount.isNegative() || amount.isZero())
        return {};
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT typekarmozd, fee_amount::text FROM levelpricecartkhan WHERE min_price <= ?::numeric "
                                        "ORDER BY max_price DESC NULLS LAST, code LIMIT 1"),
                      {amount.toString()}) ||
        !q.next())
        return {};
    const Money band = Money::parse(q.value(1).toString()).value_or(Money{});
    switch (q.value(0).toInt()) {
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

Tfrm_InsertToBankKartKhan::Tfrm_InsertToBankKartKhan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_InsertToBankKartKhan"));
    setWindowTitle(QStringLiteral("ثبت کارت خوان"));
    setLayoutDirection(Qt::RightToLeft);
    auto *form = new QFormLayout(this);
    const auto edit = [this, form](const QString &name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        form->addRow(caption, e);
        return e;
    };
    edt_code = edit(QStringLiteral("edt_code"), QStringLiteral("کد بانک کارت خوان"));
    edt_date = edit(QStringLiteral("edt_date"), QStringLiteral("تاریخ"));
    edt_time = edit(QStringLiteral("edt_time"), QStringLiteral("ساعت"));
    edt_num = edit(QStringLiteral("edt_num"), QStringLiteral("شماره رسید"));
    edt_mab = edit(QStringLiteral("edt_mab"), QStringLiteral("مبلغ"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ثبت"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<TRecordSabt> Tfrm_InsertToBankKartKhan::Execute(const TRecordSabt *input, const QString &date)
{
    Tfrm_InsertToBankKartKhan dialog;
    if (input) {
        dialog.edt_code->setText(QString::number(input->codeBank));
        dialog.edt_date->setText(input->date);
        dialog.edt_time->setText(input->time);
        dialog.edt_num->setText(input->num);
        dialog.edt_mab->setText(input->mab.toString());
    } else {
        dialog.edt_date->setText(date);
        dialog.edt_time->setText(Clock::time().toString(QStringLiteral("hh:mm")));
    }
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    TRecordSabt r;
    r.codeBank = dialog.edt_code->text().trimmed().toInt();
    r.date = dialog.edt_date->text().trimmed();
    r.time = dialog.edt_time->text().trimmed();
    r.num = dialog.edt_num->text().trimmed();
    r.mab = Money::parse(TAmounts::ada2(dialog.edt_mab->text())).value_or(Money{});
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT coalesce(name, ''), coalesce(shobe, '') FROM bank_kardkhan WHERE code = ? ORDER BY id LIMIT 1"),
                     {r.codeBank}) &&
        q.next()) {
        r.bank = q.value(0).toString();
        r.shobe = q.value(1).toString();
    }
    r.karmozd = CardFees::fee(db, r.mab);
    return r;
}
