// The goods list's bulk panel: the price change, the details and the edit of all shown goods,
// each over the codes the list shows (its search, filters, group tree and stock box).
#include "goods/Form3.h"
#include "core/db/Connections.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Amounts.h"

#include <QMessageBox>

namespace {

const QString kApply = QStringLiteral("آيا تغييرات اعمال شود  ؟");

// A refusal or a failure told; true when the work went through.
template <typename Outcome>
bool told(const Outcome &o, bool plainBox)
{
    if (o.ok)
        return true;
    const QString text = o.refusal ? *o.refusal : o.error;
    if (!o.refusal)
        writeTextLog(QStringLiteral("Form3"), o.error);
    if (plainBox && o.refusal)
        PersianMessageDlg(text, QString(), QMessageBox::Information, QMessageBox::Ok, 0);
    else
        FarsiShowMessage(text, mtError);
    return false;
}

}

QList<int> TForm3::shownCodes() const
{
    QList<int> codes;
    const int column = rows.column(QStringLiteral("code"));
    codes.reserve(sql1.rowCount());
    for (int r = 0; r < sql1.rowCount(); ++r)
        codes << sql1.data(sql1.index(r, column)).toInt();
    return codes;
}

bool TForm3::Edit1Exit()
{
    if (priceTab.percent.isEmpty())
        return true;
    const std::optional<Money> p = Money::parse(TAmounts::ada2(priceTab.percent));
    if (p && *p <= Money::fromWhole(100))
        return true;
    FarsiShowMessage(PriceChange::kPercentWrong, mtError);
    priceTab.percent.clear();
    emit changed();
    return false;
}

void TForm3::BitBtn8Click()
{
    if (FarsiMessageDlg(kApply, mtConfirmation, 2, 2) == 1) {
        const PriceChange::Outcome o = PriceChange::apply(mainConnection(), priceTab, shownCodes());
        // The missing choices are told in the plain box, the others in the Persian one.
        const bool plain = o.refusal && (*o.refusal == PriceChange::kNoBase || *o.refusal == PriceChange::kNoTarget);
        if (!told(o, plain))
            return;
    }
    if (data)
        data->DaysEvent(313, 0);
    requery();
    setserachqry();
    BitBtn9Click();
}

bool TForm3::vizitor_edtExit()
{
    if (BulkEdit::visitorPercentAccepted(details.vizitor_edt))
        return true;
    FarsiShowMessage(BulkEdit::kVisitorPercentWrong, mtError);
    details.vizitor_edt.clear();
    emit changed();
    return false;
}

void TForm3::change_btnClick()
{
    if (FarsiMessageDlg(kApply, mtConfirmation, 2, 2) != 1)
        return;
    if (!told(BulkEdit::writeDetails(mainConnection(), details, shownCodes()), false))
        return;
    requery();
    setserachqry();
    BitBtn9Click();
}

void TForm3::btn_udpate_allClick()
{
    if (!told(BulkEdit::writeEditAll(mainConnection(), editAll, shownCodes()), false))
        return;
    requery();
    setserachqry();
    BitBtn9Click();
}
