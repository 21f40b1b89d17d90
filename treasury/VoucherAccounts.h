#pragma once
// The account strip of the receipt and payment vouchers (general and subsidiary boxes, their
// ids and the subsidiary's name), shared by both editors.

#include "core/db/AccountServices.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace VoucherAccounts {

inline bool isZero(const QString &t) { return t.trimmed().isEmpty() || t.trimmed() == QStringLiteral("0"); }

// After the party changed: the party's own account replaces an empty strip or one the party does
// not hold, with a word to the user when the strip was shown and filled.
template <class Voucher>
void fromParty(Voucher &v, const QString &partyCode)
{
    const bool noAccount = isZero(v.edtMoein);
    const TTMoein m = TAccountServices::GetCodeMoein(partyCode, noAccount ? 0 : v.idmoein, noAccount ? 0 : v.idkol);
    if (!noAccount && (m.exist || m.idMoein == v.idmoein))
        return;
    if (!noAccount && v.shown(QStringLiteral("pnl_hesabdari")))
        v.tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
    v.lbMoeinName = m.name;
    v.edtKol = m.codekol;
    v.edtMoein = m.CodeMoein;
    v.idmoein = m.idMoein;
    v.idkol = m.idkol;
}

// Leaving the general box: its name looked up, a wrong general account refused. Gives the box to
// move the focus to, empty when none.
template <class Voucher>
QString generalExit(Voucher &v)
{
    const QString moein = isZero(v.edtMoein) ? QStringLiteral("0") : v.edtMoein.trimmed();
    const TTMoein m = TAccountServices::GetNameMoein(v.edtKol.trimmed(), moein);
    v.lbMoeinName = m.name;
    if (!isZero(v.edtKol) && m.idkol == 0) {
        v.tell(QStringLiteral("کد کل اشتباه است"), 1);
        return QStringLiteral("edtKol");
    }
    v.idkol = m.idkol;
    return {};
}

// The accounts list over the general box: a chosen subsidiary fills the strip. True when one was chosen.
template <class Voucher>
bool pickAccount(Voucher &v)
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Account,
                                              .callerCode = 10,
                                              .options = {{QStringLiteral("show_test1"), 10},
                                                          {QStringLiteral("LocateCodeKol"), v.edtKol},
                                                          {QStringLiteral("details"), false}}});
    if (!picked.chosen || picked.row.value(QStringLiteral("codemoein")).toString().isEmpty())
        return false;
    v.edtKol = picked.row.value(QStringLiteral("codekol")).toString();
    v.edtMoein = picked.row.value(QStringLiteral("codemoein")).toString();
    v.lbMoeinName = picked.row.value(QStringLiteral("namemoein")).toString();
    v.idmoein = picked.row.value(QStringLiteral("idmoein")).toInt();
    v.idkol = picked.row.value(QStringLiteral("idkol")).toInt();
    return true;
}

// The stored descriptions of a voucher kind (tabaghehbandi.va: "6" receipts, "5" payments).
inline QStringList descriptions(QSqlDatabase db, const QString &kind)
{
    QStringList items;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = ? ORDER BY code"), {kind}))
        while (q.next())
            items << q.value(0).toString();
    return items;
}

// Leaving the subsidiary box: the pair looked up, a wrong subsidiary refused, then the party
// tested against the account. Gives the box to move the focus to, empty when none.
template <class Voucher>
QString subsidiaryExit(Voucher &v)
{
    const QString moein = isZero(v.edtMoein) ? QStringLiteral("0") : v.edtMoein.trimmed();
    const TTMoein m = TAccountServices::GetNameMoein(v.edtKol.trimmed(), moein);
    v.lbMoeinName = m.name;
    if (moein != QStringLiteral("0") && m.idMoein == 0) {
        v.tell(QStringLiteral("کد معين اشتباه است"), 1);
        v.idmoein = v.idkol = 0;
        return QStringLiteral("edtMoein");
    }
    v.idmoein = m.idMoein;
    v.idkol = m.idkol;
    if (!v.cod_n.trimmed().isEmpty() && !TAccountServices::checkMoein(QString::number(v.idmoein), v.cod_n.trimmed())) {
        v.tell(QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست"), 1);
        v.cod_n.clear();
        return QStringLiteral("cod_n");
    }
    return {};
}

// Leaving the subsidiary box of a cheque dialog (edtKol_pardakht, edtMoeinPardakht, lbMoeinName,
// edt_Code_pardakht): the pair looked up into the cheque's ids, a wrong subsidiary refused, then
// the party tested against the account (only with a general account when `needsGeneral`). Gives
// the box to move the focus to, empty when none.
template <class Dialog>
QString chequeSubsidiaryExit(Dialog &d, int &idKol, int &idMoein, bool needsGeneral)
{
    const QString moein = d.edtMoeinPardakht.trimmed();
    const TTMoein m = TAccountServices::GetNameMoein(d.edtKol_pardakht.trimmed(), moein.isEmpty() ? QStringLiteral("0") : moein);
    d.lbMoeinName = m.name;
    if (moein.isEmpty() || moein == QStringLiteral("0"))
        return {};
    if (m.idMoein == 0) {
        idKol = idMoein = 0;
        d.tell(QStringLiteral("کد معين اشتباه است"), 1);
        return QStringLiteral("edtMoeinPardakht");
    }
    idKol = m.idkol;
    idMoein = m.idMoein;
    if (!d.edt_Code_pardakht.trimmed().isEmpty() && (!needsGeneral || m.idkol > 0)
        && !TAccountServices::checkMoein(QString::number(m.idMoein), d.edt_Code_pardakht.trimmed())) {
        d.edt_Code_pardakht.clear();
        d.tell(QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست"), 1);
        return QStringLiteral("edt_Code_pardakht");
    }
    return {};
}

}
