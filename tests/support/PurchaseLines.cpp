#include "support/PurchaseLines.h"
#include "core/db/SqlRun.h"

namespace kdtest {

bool purchaseLine(QSqlDatabase db, const PurchaseLineSpec &l)
{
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

}
