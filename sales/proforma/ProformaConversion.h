// The pro-formas a conversion turns into invoices, read once per person: each person's own
// pro-formas (still unconverted), its lines in line order, its discounts summed over them, its
// description, date and visitor from its first, and its per-line additions numbered by the rank
// of their line among its own lines. The sales and the purchase invoice are filled from it.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

namespace ProformaConversion {

struct Line {
    bool ser = false;            // serial-tracked goods
    int code = 0;                // goods code; below 0 the negated income or expense code
    double meg = 0;
    Money gey{};
    double takh = 0;             // discount percent
    QString name{};              // the invoice's line name
    QString sharh{};             // the line's own text
    Money amount{};              // price times quantity
    double tedad = 0, tol = 0, arz = 0, ghotr = 0, mogod = 0, joz = 0;
    int anbar = 1;
    int codearz = 0;
    double arzy = 0;
    int num = 0;
};

struct Addition {
    int rank = 0;                // the line's rank among the person's lines, 1 first
    QString comment{};
    Money cost{}, percent{};
    int hesabCode = 0, tafCode = 0, taf2 = 0;
    QString type{};
};

struct Person {
    int code = 0;
    QList<int> proformas{};      // in list order
    int first = 0;               // the first of them
    QString tavasot{}, sharh{}, date{};
    Money storedDiscount{};      // the sum of takhfif
    Money percentDiscount{};     // the sum of the lines' meg × gey × takh / 100
    Money amountDiscount() const { return storedDiscount - percentDiscount; }
    int visitor = 0, vtaf2 = 0;
    Money mabvisit{};            // the first's visitor amount
    QList<Line> lines{};
    QList<Addition> additions{};
    // "(5,6)": the invoice's list of its pro-formas.
    QString codelist() const;
};

// The persons of pro-formas `codes` of kind `va` (0 sale, 1 purchase) whose FactID is still 0, in
// the order of their first pro-forma. A sale's goods quantity is the dispatched, not yet invoiced
// one when `dispatched`. False with the server's text.
bool read(QSqlDatabase db, const QList<int> &codes, int va, bool dispatched, QList<Person> &persons, QString *error);

// The sizes an invoice line of the trade carries: count and part (trades 1 and 2), count, length
// and width (3, 4 and 8); null where the trade keeps none.
struct Sizes {
    QVariant tedad{}, joz{}, height{}, width{};
};
Sizes sizesFor(const Line &line, int trade);
bool sizedTrade(int trade);
// The rate of the currency whose id is bound, as a number (definearz keeps it as text).
extern const QString kCurrencyRateSql;

// An invoice made to be driven unseen: it stands in the form's global while it lives, and the
// global holds what it held before afterwards.
template <class Document>
class Driven {
public:
    explicit Driven(QPointer<Document> &global) : global_(global), before_(global), doc_(std::make_unique<Document>())
    {
        global_ = doc_.get();
    }
    ~Driven()
    {
        doc_.reset();
        global_ = before_;
    }
    Driven(const Driven &) = delete;
    Driven &operator=(const Driven &) = delete;
    Document *operator->() const { return doc_.get(); }
    Document &operator*() const { return *doc_; }

private:
    QPointer<Document> &global_;
    QPointer<Document> before_;
    std::unique_ptr<Document> doc_;
};

// A goods or expense code met twice among all lines (a purchase under setting 87).
bool repeatedCode(const QList<Person> &persons);
// A goods line whose goods' stock is below 0.
bool negativeStock(const QList<Person> &persons);

}
