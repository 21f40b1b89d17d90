// The goods-identifier definitions (shenasekala_define) as the warehouse documents' work tables
// and kardex_an_shenasekala name their columns: a text identifier "string<id>_sh_" in both, an
// expiry date "dateexpire<id>_sh_" stored and "dateexpire<id>_sh_miladi" or "..._shamsi" (the
// calendar it is stored in) in a work table, with "...show" beside it in the other calendar when
// the definition shows both. Names are made from the definitions' ids only.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace identifier_columns {

struct Definition {
    int id = 0;
    QString name{};
    bool date = false;            // "DateExpire"; otherwise "String"
    bool gregorian = false;       // formatDateExpire not 0: stored in the Gregorian calendar
    bool exchange = false;        // allowShowDateExchangeDateExpire 1: the other calendar shown too
    bool expiredMayLeave = true;  // allowHavaleEntghaliExitDateExpire other than "0"
    int minLength = 0, maxLength = 500;
    bool digitsOnly = false, unique = false;

    QString stored() const;       // the column of kardex_an_shenasekala
    QString work() const;         // the work table's column
    QString shown() const;        // the other calendar's column (dates with `exchange`)
    QString title() const;        // the grid's title of work()
    QString shownTitle() const;
};

// Every "DateExpire" and "String" definition in id order, with its settings.
QList<Definition> load(QSqlDatabase db);
// The stored columns kardex_an_shenasekala has of the definitions (a definition added by the
// settings but not yet given its column is left out).
QList<Definition> storedOnly(QSqlDatabase db, const QList<Definition> &all);
// The work columns' declarations: dates varchar(10) (nullable, or not null with an empty default),
// texts varchar(500) not null with an empty default; with `shownToo` the dates' other-calendar
// columns after each.
QString declarations(const QList<Definition> &defs, bool datesNullable, bool shownToo);

}
