// The sales databases that shop scales keep on the network (scale types 5, 8, 9 and 10): the
// tickets' items read from them and the items of type 5 marked with the invoice that took them.
// Only the tables and columns the readers name are relied on; every value is bound.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace ScaleDatabase {

inline const QString kConnectionName = QStringLiteral("DibalConnection");

// The shared connection, opened from a connection text when it is not open; closed (isOpen()
// false) when it cannot be opened.
QSqlDatabase open(const QString &connectionText);

// One item of a ticket as the scale stored it.
struct Item {
    QVariant goods;          // the goods code the scale gives
    QString quantity;        // a plain number ("1.25")
    Money price;             // unit price
    std::optional<Money> total;   // the scale's own amount, when it stores one
    bool taxed = false;      // type 9: the item carries a tax rate
};

// A ticket of types 8, 9 and 10: its number and scale number, and its items; nullopt for a
// ticket the scale database does not hold.
struct Ticket {
    qint64 number = 0;
    int scale = 0;
    QList<Item> items;
};

// Type 5: the ticket's items not yet invoiced (vat 0 or null), from `sales` or, with `archive`
// and none there, from `salescopy`; `today` (a solar date, empty for any day) keeps those of
// that day. nullopt with *error on a database error.
std::optional<QList<Item>> freeItems(QSqlDatabase db, int receipt, int scale, const QString &today, bool archive,
                                     QString *error);
// Type 5: how many of the ticket's items in `sales` an invoice took already.
std::optional<int> invoicedCount(QSqlDatabase db, int receipt, int scale, const QString &today, QString *error);

// Types 8 (`serial`: characters 1 to 8 of the barcode, `number`: 9 to 12), 9 (the ticket's
// barcode) and 10 (the ticket number and the invoice's date).
std::optional<std::optional<Ticket>> ticket8(QSqlDatabase db, const QString &serial, const QString &number, QString *error);
std::optional<std::optional<Ticket>> ticket9(QSqlDatabase db, const QString &barcode, QString *error);
std::optional<std::optional<Ticket>> ticket10(QSqlDatabase db, qint64 number, const QString &date, QString *error);

// A type-5 item an invoice line took: its ticket, goods and quantity.
struct Taken {
    int receipt = 0, scale = 0;
    QVariant goods;
    QString quantity;
};
// The type-5 items the stored invoice's lines took (lines with a ticket number), read from the
// company's database.
QList<Taken> takenBy(QSqlDatabase company, qint64 invoice);
// Type 5 after an invoice is stored, in one transaction of the scale database: the items the
// invoice held are free again, then one free item is marked with the invoice for each line it
// took (the item of the line's quantity first). The lines whose item another invoice took
// meanwhile are returned; nullopt with *error when the scale database refused.
std::optional<QList<Taken>> markTaken(QSqlDatabase db, qint64 invoice, const QList<Taken> &taken, const QString &today,
                                      QString *error);
// Type 5 after an invoice is deleted: its items are free again.
bool release(QSqlDatabase db, qint64 invoice, QString *error);

}
