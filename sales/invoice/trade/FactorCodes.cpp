// Accounting codes of the sales invoice: the commercial coding strip (a sales-invoice row of
// coding_bazagani naming the accounts the automatic voucher posts to) and the account strip (the
// invoice's own general and subsidiary account, checked against the buyer). Both only collect
// ids into the form's fields; the save stores them in the header.
#include "core/db/AccountServices.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/SubsidiaryPick.h"
#include "sales/invoice/factor.h"

#include <QSqlQuery>

namespace {

// The chart window's mode that picks a subsidiary account.
constexpr int kChartPicksSubsidiary = 10;

bool emptyOrZero(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QLatin1String("0"); }

}

void Tfactor::FillCodeing()
{
    if (!Permissions::allowed(1317)) {
        setShown(QStringLiteral("pnlCoding"), false);
        return;
    }
    setShown(QStringLiteral("pnlCoding"), true);
    cmdCodingItems.clear();
    cmdCodingIds.clear();
    cmdCodingIndex = -1;
    lbl_des_coding.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT c.id, COALESCE(c.description, ''), COALESCE(c.isdefault, 0), COALESCE(m.coko, 0), "
                                   "c.moien, COALESCE(c.taf1, 0), COALESCE(c.taf2, 0) FROM coding_bazagani c "
                                   "LEFT JOIN moe m ON m.code = c.moien WHERE c.type = 1 ORDER BY c.id"));
    while (q.next()) {
        cmdCodingIds << q.value(0).toInt();
        cmdCodingItems << q.value(1).toString();
        // The last default row wins.
        if (q.value(2).toInt() != 0) {
            codeKolBazargani = q.value(3).toInt();
            CodemoinBazargani = q.value(4).toInt();
            codeTaf1Bazargani = q.value(5).toInt();
            CodeTaf2Bazargani = q.value(6).toInt();
            cmdCodingIndex = int(cmdCodingIds.size()) - 1;
        }
    }
    TAccountServices::FindKolMeinTafTaf2(codeKolBazargani, CodemoinBazargani, codeTaf1Bazargani, CodeTaf2Bazargani,
                                       lbl_des_coding);
}

void Tfactor::cmdCodingChange()
{
    if (cmdCodingIndex < 0 || cmdCodingIndex >= cmdCodingIds.size())
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(m.coko, 0), c.moien, COALESCE(c.taf1, 0), COALESCE(c.taf2, 0) "
                                   "FROM coding_bazagani c LEFT JOIN moe m ON m.code = c.moien WHERE c.id = ?"),
                 {cmdCodingIds.at(cmdCodingIndex)});
    if (!q.next())
        return;
    codeKolBazargani = q.value(0).toInt();
    CodemoinBazargani = q.value(1).toInt();
    codeTaf1Bazargani = q.value(2).toInt();
    CodeTaf2Bazargani = q.value(3).toInt();
    TAccountServices::FindKolMeinTafTaf2(codeKolBazargani, CodemoinBazargani, codeTaf1Bazargani, CodeTaf2Bazargani,
                                       lbl_des_coding);
}

void Tfactor::BitBtn7Click()
{
    if (focused == QLatin1String("BitBtn7"))
        focus(QStringLiteral("edtKol"));
    bool number = false;
    const int general = edtKol.trimmed().toInt(&number);
    if (const std::optional<SubsidiaryAccount> chosen = pickSubsidiary(kChartPicksSubsidiary, number ? general : 0)) {
        edtKol = QString::number(chosen->generalNumber);
        edtMoein = QString::number(chosen->number);
        lbMoeinName = chosen->display();
        idmoein = chosen->id;
        QSqlDatabase db = connection();
        idkol = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(coko, 0) FROM moe WHERE code = ?"), {chosen->id}).toInt();
    }
    edtMoeinExit();
    emit changed();
}

void Tfactor::edtKolExit()
{
    const TTMoein m = TAccountServices::GetNameMoein(edtKol, edtMoein);
    lbMoeinName = m.name;
    if (emptyOrZero(edtKol))
        return;
    if (m.idkol != 0) {
        idkol = m.idkol;
        return;
    }
    // The pair lookup finds nothing while the subsidiary is still empty (a new general account
    // empties it): then the general account alone decides.
    if (emptyOrZero(edtMoein)) {
        bool number = false;
        const int general = edtKol.trimmed().toInt(&number);
        QSqlDatabase db = connection();
        const QVariant id = number ? SqlRun::scalar(db, QStringLiteral("SELECT code FROM ko WHERE cod = ? ORDER BY code LIMIT 1"),
                                                    {general})
                                   : QVariant();
        if (id.isValid() && !id.isNull()) {
            idkol = id.toInt();
            return;
        }
    }
    tell(QStringLiteral("کد کل اشتباه است"), 1);
    focus(QStringLiteral("edtKol"));
}

void Tfactor::edtMoeinExit()
{
    const TTMoein m = TAccountServices::GetNameMoein(edtKol, edtMoein);
    lbMoeinName = m.name;
    if (emptyOrZero(edtMoein))
        return;
    if (m.idMoein == 0) {
        tell(QStringLiteral("کد معين اشتباه است"), 1);
        focus(QStringLiteral("edtMoein"));
        idmoein = 0;
        idkol = 0;
        return;
    }
    idmoein = m.idMoein;
    idkol = m.idkol;
    if (!cod_n.trimmed().isEmpty() && idmoein > 0 && !TAccountServices::checkMoein(QString::number(idmoein), cod_n.trimmed())) {
        tell(QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست "), 1);
        cod_n.clear();
        focus(QStringLiteral("cod_n"));
    }
}

bool Tfactor::edtMoeinKeyPress(QChar key, const QString &general)
{
    // No subsidiary number before a general one.
    return !(key.isDigit() && emptyOrZero(general));
}

void Tfactor::BuyerSubsidiary(int buyerCode)
{
    const bool noAccount = emptyOrZero(edtMoein);
    const TTMoein m = TAccountServices::GetCodeMoein(QString::number(buyerCode), noAccount ? 0 : idmoein, noAccount ? 0 : idkol);
    if (!noAccount && (m.exist || m.idMoein == idmoein))
        return;
    // A buyer without an account of its own leaves an empty strip as it is (and an account a
    // driver set directly, without the boxes, stays).
    if (noAccount && m.idMoein == 0)
        return;
    if (!noAccount && shown(QStringLiteral("pnl_hesabdari")))
        tell(QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد"), 0);
    lbMoeinName = m.name;
    edtKol = m.codekol;
    edtMoein = m.CodeMoein;
    idmoein = m.idMoein;
    idkol = m.idkol;
}
