/*
 * Turns the follow-up codes set by the caller into cards, one query fetching group, person and
 * picture for the whole list at once.
 */
#include "messaging/followup/UListPeygiri.h"

#include "core/db/SqlRun.h"

#include <QSqlQuery>
#include <QStringList>

QPointer<TfrmListPeygiri> frmListPeygiri;

TfrmListPeygiri::TfrmListPeygiri(QObject *parent) : TDocumentController(parent) {}

void TfrmListPeygiri::FormShow()
{
    // Cleared before the early returns, so an empty code list or a failed query leaves no cards
    // from an earlier run.
    cards.clear();
    if (codes.isEmpty())
        return;
    // The codes travel as one bound array text, 7 and 3 as {7,3}; the ordinality column then keeps
    // 7 before 3 whatever order the joins yield.
    QStringList list;
    for (int c : codes)
        list << QString::number(c);
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT p.code, COALESCE(g.groupname, ''), COALESCE(m.fname, ''), COALESCE(m.name, ''), "
                                     "(SELECT image FROM pictuers WHERE codep = p.codesh ORDER BY id LIMIT 1) "
                                     "FROM unnest(?::integer[]) WITH ORDINALITY AS listed (code, place) "
                                     "JOIN paygere p ON p.code = listed.code JOIN grouppeygiri g ON g.id = p.gcode "
                                     "LEFT JOIN name_mo m ON m.code = p.codesh ORDER BY listed.place"),
                      {QLatin1Char('{') + list.join(QLatin1Char(',')) + QLatin1Char('}')}))
        return;
    while (q.next())
        cards.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toByteArray()});
}
