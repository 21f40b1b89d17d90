// Accounting codes of the sales invoice: the commercial coding strip (a sales-invoice row of
// coding_bazagani naming the accounts the automatic voucher posts to) and the account strip (the
// invoice's own general and subsidiary account, checked against the buyer). Both only collect
// ids into the form's fields; the save stores them in the header.
#include "core/db/Permissions.h"
#include "core/ui/AccountStrips.h"
#include "sales/invoice/factor.h"

namespace {

CodingStrip codingOf(Tfactor &f)
{
    return {f.cmdCodingItems, f.cmdCodingIds, f.cmdCodingIndex, f.codeKolBazargani, f.CodemoinBazargani,
            f.codeTaf1Bazargani, f.CodeTaf2Bazargani, f.lbl_des_coding};
}

AccountStrip accountsOf(Tfactor &f) { return {f.edtKol, f.edtMoein, f.lbMoeinName, f.idkol, f.idmoein}; }

}

void Tfactor::FillCodeing()
{
    if (!Permissions::allowed(1317)) {
        setShown(QStringLiteral("pnlCoding"), false);
        return;
    }
    setShown(QStringLiteral("pnlCoding"), true);
    CodingStrips::fill(codingOf(*this), connection(), 1);
}

void Tfactor::cmdCodingChange() { CodingStrips::choose(codingOf(*this), connection()); }

void Tfactor::BitBtn7Click()
{
    if (focused == QLatin1String("BitBtn7"))
        focus(QStringLiteral("edtKol"));
    AccountStrips::pick(accountsOf(*this), connection());
    edtMoeinExit();
    emit changed();
}

void Tfactor::edtKolExit()
{
    const QString refusal = AccountStrips::generalExit(accountsOf(*this), connection());
    if (refusal.isEmpty())
        return;
    tell(refusal, 1);
    focus(QStringLiteral("edtKol"));
}

void Tfactor::edtMoeinExit()
{
    switch (AccountStrips::subsidiaryExit(accountsOf(*this), cod_n)) {
    case AccountStrips::SubsidiaryExit::Accepted:
        return;
    case AccountStrips::SubsidiaryExit::Wrong:
        tell(AccountStrips::wrongSubsidiaryText(), 1);
        focus(QStringLiteral("edtMoein"));
        return;
    case AccountStrips::SubsidiaryExit::NotThePersons:
        tell(AccountStrips::notThePersonsText(), 1);
        cod_n.clear();
        focus(QStringLiteral("cod_n"));
        return;
    }
}

bool Tfactor::edtMoeinKeyPress(QChar key, const QString &general) { return AccountStrips::subsidiaryKeyAllowed(key, general); }

void Tfactor::BuyerSubsidiary(int buyerCode)
{
    if (AccountStrips::takePerson(accountsOf(*this), buyerCode) && shown(QStringLiteral("pnl_hesabdari")))
        tell(AccountStrips::replacedText(), 0);
}
