// The classic invoice as its settlement dialog's host, and the button that shows the dialog.
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "treasury/settlement/ParHost.h"

namespace {

// Lets the settlement dialog read the invoice and hand back its total without depending on Tfactor
// itself. It keeps a plain reference, which holds because the Tfactor it refers to owns it.
class FactorSettlementHost final : public TparHost {
public:
    explicit FactorSettlementHost(Tfactor &f) : f_(f) {}
    QString invoiceDate() const override { return f_.edit_date; }
    QString invoiceNumber() const override { return f_.numfactor; }
    QString buyerName() const override { return f_.n_dar; }
    QString buyerCode() const override { return f_.cod_n; }
    QString remainder() const override { return f_.This_edt; }
    void takeSettlementTotal(const QString &total) override
    {
        f_.m_chek = total;
        // Called explicitly because assigning m_chek does not by itself update g_d.
        f_.m_chekChange();
    }
    void recomputeTotals() override { f_.man_man(); }
    TCheckque_daryafti_List *chequeObjects() override { return &f_.Checkque_daryaftiObjectList; }
    bool fastTotals() const override { return false; }

private:
    Tfactor &f_;
};

}

TparHost *Tfactor::settlementHost()
{
    // Built on first use and kept; callers get a pointer they must not delete.
    if (!settlementHost_)
        settlementHost_ = std::make_unique<FactorSettlementHost>(*this);
    return settlementHost_.get();
}

void Tfactor::s_chekClick()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("s_chek")) || !shown(QStringLiteral("s_chek")))
        return;
    // An empty or non-numeric buyer code also reads as 0 and is refused.
    if (cod_n.trimmed().toInt() == 0) {
        tell(QStringLiteral("براي ثبت چك بايد نام خريدار را مشخص كنيد"), 1);
        return;
    }
    Tpar *p = settlement();
    if (!p)
        return;
    // A saved invoice shows its stored documents the first time only; later openings keep the rows.
    open_chek();
    // Passes buyer and net amount to the dialog before it opens; with no net amount, the dialog
    // keeps the values it had.
    if (!cod_n.trimmed().isEmpty() && !gabelpardakht.trimmed().isEmpty()) {
        p->personf = cod_n.trimmed();
        p->mabf = gabelpardakht.trimmed();
    }
    p->showModal(*this);
    firstopenhavale = true;
    emit changed();
}
