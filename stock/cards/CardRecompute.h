// The stock card's recomputation of its running columns in place (Tkard_anf.refre), per goods
// item in code order, each item in a transaction of its own with its rows locked.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace cards {

struct RecomputeOutcome {
    bool ok = true;
    int goods = 0;          // the item that failed; 0 when the walk could not start
    int done = 0;           // items written before it
    QString error;          // the server's text
};

RecomputeOutcome recompute(QSqlDatabase &db);

}
