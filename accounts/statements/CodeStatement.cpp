/*
 * Prepares a Tkol for the movement statement of one code or a whole kind: the request must be
 * complete before load() runs, and the closing figures are read from the loaded rows afterwards.
 */
#include "accounts/statements/CodeStatement.h"

#include "accounts/statements/kol.h"
#include "core/values/Tell.h"

namespace codestatement {

bool open(Tkol &k, const Options &o)
{
    k.GardeshCaller = o.kind == QLatin1String("e") ? Tkol::kIncome : Tkol::kExpense;
    // No notes, ticks, drill-down or detailed view for a code.
    k.plainAccount = true;
    k.ShowGoTo = 10;
    // "123" is no settlement date.
    k.request = {};
    k.request.summary = {statement::Function::Karkard, {o.kind, o.code, 0, -1, QStringLiteral("123")}};
    k.request.from = o.from;
    k.request.to = o.to;
    k.NAME1 = o.title;
    k.Edit2 = QString::number(o.code);
    k.mah_f = o.nature;
    if (!k.load())
        return false;
    // last() needs at least one row, so the empty case leaves first, successfully when emptyText
    // is empty.
    if (k.sql1.isEmpty()) {
        if (!o.emptyText.isEmpty()) {
            k.tell(o.emptyText, mtError);
            return false;
        }
        return true;
    }
    k.Edit1 = k.sql1.last().mandeh.toString();
    k.mah_f = k.sql1.last().tashkhis;
    return true;
}

}
