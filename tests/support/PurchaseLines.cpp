/*
 * Writes purchase test data: a line straight into tmp_khariddtl, and a payment through ParDetail.
 */
#include "support/PurchaseLines.h"
#include "core/db/SqlRun.h"
#include "treasury/paid/purchasepay/ParDetail.h"

namespace kdtest {

bool purchaseLine(QSqlDatabase db, const PurchaseLineSpec &l)
{
    // The totals are worked out by the database, only once the insert succeeded: meg 3 at gey 1000
    // less takhmab 200 gives mabkol 3000 and khales 2800. khales repeats the product because an
    // UPDATE reads the old column values.
    return insertRow(db, QStringLiteral("tmp_khariddtl"),
                     {{"id", l.id}, {"iskala", l.goods ? 1 : 0}, {"kalacode", l.kalacode}, {"kalacomment", l.comment},
                      {"meg", l.meg}, {"gey", l.gey.value.toString()}, {"takhdar", l.takhdar},
                      {"takhmab", l.takhmab.value.toString()}, {"anbarcode", l.goods ? QVariant(l.anbar) : QVariant()},
                      {"ser", l.ser ? 1 : 0}, {"hamltyp", 0}})
           && SqlRun::exec(db,
                           QStringLiteral("UPDATE tmp_khariddtl SET mabkol = round(meg::numeric * gey, 4), "
                                          "khales = round(meg::numeric * gey, 4) - takhmab WHERE id = ?"),
                           {l.id});
}

bool purchasePayment(const PurchasePaymentSpec &p)
{
    ParDetailRow r;
    r.va = p.va;
    r.Code_ = p.code;
    r.Date_ = p.date;
    r.Nchek = p.nchek;
    r.Mab = p.mab.value;
    r.Description = p.bank ? QString::number(p.bank) : QString();
    // The coffer counts only for va 2 without a bank; otherwise -1 goes in.
    r.CofferTaf2 = p.va == 2 && p.bank == 0 ? p.coffer : -1;
    r.Karmozd = p.fee.value;
    return ParDetail::write(r);
}

}
