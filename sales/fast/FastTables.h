// The fast sales invoice's working tables (tmp_ tables of the main connection, named apart from
// the classic invoice's so that both may be open on one connection) and its one line writer,
// insert_fast_fact. Amounts are numeric(19,4) like Money; quantities and percents double precision.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

namespace FastTables {

QString factDtl();        // tmp_fast_fact_dtl, the 20 line columns
QString tmpChek();        // tmp_tmpchek, received cheques to post
QString tmpHavD();        // tmp_tmphav_d, bank transfers to post
QString tmpKolNaghdi();   // tmp_tmpkol_naghdi, cash paid out, as ready ledger lines
QString delKey();         // tmp_fast_delkey
// The grid's rows in line order: goods as stored, income lines named after their income kind,
// with the quantity, price and amount texts and the line's discount and net.
QString gridQuery();

// One call of insert_fast_fact, its 14 inputs in order. A caller changes the inputs it sets and
// passes the record on: the others keep the values of the previous call (sharh starts as "0").
struct LineCall {
    int kind = 1;            // 1 write (idkey 0: a new line), 2 remove, 3 quantity
    int idkey = 0;
    double meg = 0;
    int codekala = 0;        // negative: an income line of that income code
    Money gey{};
    int codanbar = 0;
    double darvizitor = 0;
    QString sharh = QStringLiteral("0");
    double tolidsanad = 0;
    int arz = 0;
    int num_fish = 0;
    int num_scale = 0;
    double dartakh = 0;
    double mabtakh = 0;
};
// Runs the call on `db`; the line's idkey (0 for a removal), -1 with the server's text on failure.
int write(QSqlDatabase db, const LineCall &call, QString *error = nullptr);

}
