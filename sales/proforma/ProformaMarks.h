// What an invoice made from pro-formas writes back on them in its own save's transaction: the
// listed pro-formas of its person take its number, but only those still unconverted, so two
// workstations converting one pro-forma save one invoice. Sales and purchase invoices share it.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace ProformaMarks {

// The refusal when another workstation converted a listed pro-forma meanwhile.
extern const QString kTaken;

// The codes of a conversion's list, "(5,6)" or "5, 6", each once, in order.
QList<int> codes(const QString &codelist);
// The same codes as a bound integer array's text, "{5,6}".
QString arrayText(const QList<int> &codes);

enum class Outcome { Marked, Taken, Failed };
// Sets FactID := `number` on the pro-formas `codes` of `person` and kind `va` (0 sale, 1
// purchase) still at 0. Taken when fewer were marked than listed: the caller rolls back.
Outcome markConverted(QSqlDatabase db, const QList<int> &codes, int person, int va, qint64 number, QString *error);

}
