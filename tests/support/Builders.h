// Ledger, stock and master rows for tests, a line each: small structs through one builder.
//   add(Person{.code = 5, .name = "رضايي"});
//   document("f", 101, "1402/01/05", {Kol{.noa = "m", .codkol = 5, .bed = "1500"},
//                                      Kol{.noa = "s", .codkol = 1, .bes = "1500"},
//                                      Stock{.codekala = 7, .megs = 2}});
// Rows go to the main connection unless another is given; its search path names the company.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <variant>

namespace kdtest {

// An amount written as text ("1500", "12.5"), a whole number or a Money.
struct Amount {
    Amount() = default;
    Amount(const char *text);
    Amount(int whole) : value(Money::fromWhole(whole)) {}
    Amount(Money m) : value(m) {}
    Money value;
};

// Columns a struct does not name, by column name (checked identifiers).
using More = QMap<QString, QVariant>;

// One kol row. va, n_sanad and date1 come from the document when left empty.
struct Kol {
    QString noa{};
    int codkol = 0;
    Amount bed{};
    Amount bes{};
    QString sharh{};
    int cod_n = 0;
    int tafcode = 0;
    QString va{};
    int n_sanad = 0;
    QString date1{};
    More more{};
};

// One kardex_an row (megv in, megs out). va, numfk and date1 come from the document when empty.
struct Stock {
    QString va{};
    int codekala = 0;
    int codanbar = 1;
    double megv = 0;
    double megs = 0;
    Amount geyv{};
    Amount mabv{};
    Amount geys{};
    Amount mabs{};
    int codename = 0;
    int numfk = 0;
    QString date1{};
    QString sharh{};
    More more{};
};

using Line = std::variant<Kol, Stock>;

enum class Balance { Checked, Unchecked };

// Writes a document's kol and kardex_an rows in one transaction. With Balance::Checked (the
// default) a document whose kol debits and credits differ is refused: nothing is written and the
// result is false. True when written; an SQL error also fails the test.
[[nodiscard]] bool document(const QString &va, int number, const QString &date, std::initializer_list<Line> lines,
              Balance balance = Balance::Checked, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Kol &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Stock &row, QSqlDatabase db = mainConnection());

// One accounting voucher line (mo): the account ids and one amount. A voucher in three lines:
//   const int n = voucher("1402/01/05", {VoucherLine{.codk = 3, .cod = personTaf, .bed = "1500"},
//                                        VoucherLine{.codk = 4, .bes = "1500"}});
struct VoucherLine {
    int codk = 0;
    int codm = 0;
    int cod = 0;
    int taf2 = 0;
    Amount bed{};
    Amount bes{};
    QString sharh{};
    int excepted = 0;
};
// Writes a voucher header (sa, state `va`) and its lines in one transaction; its number, or 0 when
// refused (with Balance::Checked, debits that differ from credits) or on an error.
[[nodiscard]] int voucher(const QString &date, std::initializer_list<VoucherLine> lines, const QString &va = QStringLiteral("a"),
                          Balance balance = Balance::Checked, QSqlDatabase db = mainConnection());

// Masters.
struct Person {
    int code = 0;
    QString name{};
    QString fname{};
    int gcod = 0;
    QString cherk{};
    More more{};
};
struct Goods {
    int code = 0;
    QString name{};
    int gcod = 0;
    More more{};
};
struct Warehouse {
    int code = 0;
    QString name{};
    More more{};
};
struct Bank {
    int code = 0;
    QString name{};
    QString sharh{};
    int closeaccount = 0;
    More more{};
};
struct CashBox {
    int code = 0;
    int cod = 0;
    QString sharh{};
    int tafcode = 0;
    More more{};
};
[[nodiscard]] bool add(const Person &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Goods &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Warehouse &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Bank &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const CashBox &row, QSqlDatabase db = mainConnection());

// One row of any table, its columns by name: the builder under every struct above.
[[nodiscard]] bool insertRow(QSqlDatabase db, const QString &table, const More &columns);

}
