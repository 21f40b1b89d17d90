// The goods search of the invoices by parts of a name ("شير/پاستوريزه": both words), as the
// search panels list it: code, name, first unit, level-1 price and stock.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QString>

class QSqlDatabase;

namespace GoodsSearch {

struct Found {
    int code = 0;
    QString name, unit;
    Money gey;
    double stock = 0;
};

// The goods whose names hold every "/"-separated part of `text`, by name; every goods for an
// empty text. At most `limit` rows.
QList<Found> find(QSqlDatabase &db, const QString &text, int limit = 500);

}
