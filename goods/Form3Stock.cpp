// The goods list's stock recount: the stock columns of kala from the stock card, the consignment
// movements and the documents' second-unit quantities, in one transaction.
#include "goods/Form3.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"

namespace {

// Runs the statements in one transaction; false (after the server's text) when one fails.
bool recountStatements(const QStringList &statements)
{
    QSqlDatabase db = mainConnection();
    Transaction t(db);
    QString error;
    bool ok = t.began();
    for (const QString &s : statements)
        ok = ok && SqlRun::exec(db, s, {}, &error);
    if (ok && t.commit())
        return true;
    t.rollback();
    FarsiShowMessage(error.isEmpty() ? QStringLiteral("بروزرسانی موجودی انجام نشد") : error, mtInformation);
    return false;
}

// The stock of each goods item from its stock-card rows, rounded to `decimals`; 0 without rows.
QString recountStockColumn(int decimals)
{
    return QStringLiteral("UPDATE kala k SET mogod = coalesce((SELECT round((sum(coalesce(a.megv, 0)) - sum(coalesce(a.megs, 0)))"
                          "::numeric, %1) FROM kardex_an a WHERE a.codekala = k.code), 0)")
        .arg(decimals);
}

}

bool TForm3::stockRecountF10()
{
    if (!recountStatements({recountStockColumn(3)}))
        return false;
    return requery();
}

bool TForm3::BtnUpdateClick()
{
    QStringList statements;
    // 1. Consignment stock from the consignment movements (in when va is 1), except in the book trade.
    if (softwareType() != 6)
        statements << QStringLiteral(
            "UPDATE kala k SET mojudi_amani = m.total FROM (SELECT codk, round(sum(CASE WHEN va = 1 THEN round(meg::numeric, 4) "
            "ELSE -round(meg::numeric, 4) END), 4) AS total FROM am WHERE codk IS NOT NULL GROUP BY codk) m WHERE k.code = m.codk");
    // 2. Stock costs of every goods item.
    statements << QStringLiteral("SELECT count(*) FROM updatekardex(-1111, '-1111', '2')");
    // 3. Stock, whole for a counted base unit, and the second unit from it.
    statements << recountStockColumn(4)
               << QStringLiteral("UPDATE kala k SET mogod = round(k.mogod::numeric) FROM vahed v WHERE v.code = k.v1 AND v.type = 1")
               << QStringLiteral("UPDATE kala SET mogod1 = 0 WHERE mogod = 0 AND mogod1 < 0")
               << QStringLiteral("UPDATE kala SET mogod1 = round((mogod / joz)::numeric, 4) WHERE joz > 0");
    // 4. Two-unit trade keeping the second unit by document quantities (setting 630).
    QString byDocuments;
    TSettings::LoadSettings(630, byDocuments);
    if (softwareType() == 1 && byDocuments == QLatin1String("1"))
        statements << QStringLiteral(
            "UPDATE kala k SET mogod1 = CASE WHEN k.joz > 0 THEN round((coalesce(k.mogod_f, 0) / k.joz)::numeric, 3) "
            "ELSE coalesce(k.mogod_f, 0) END "
            "- coalesce((SELECT sum(tedad) FROM facto WHERE codekala = k.code), 0) "
            "- coalesce((SELECT sum(tedad) FROM bargkh WHERE codekala = k.code), 0) "
            "+ coalesce((SELECT sum(tedad) FROM kharid_f WHERE codekala = k.code), 0) "
            "+ coalesce((SELECT sum(tedad) FROM bargf WHERE codekala = k.code), 0) WHERE k.code > 0");
    TFmain::ShowWaiting();
    const bool ok = recountStatements(statements);
    TFmain::CloseWaiting();
    return ok && requery();
}
