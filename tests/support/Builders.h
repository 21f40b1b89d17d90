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
// Chart rows (ko, moe, g_taf, taf, taf2, gsh), their fields the columns' names; a field left null is not written (the column
// keeps its default). Each gives back the row's code: the one given, or the identity's next when
// left 0 (a given code leaves the identity where it is); 0 when the insert fails.
//   const int general = add(Ko{.cod = 9101, .name = "کل", .gko = 1, .noa = "0", .mah = 0});
//   const int subsidiary = add(Moe{.coko = general, .como = 1, .sharh = "معين"});
//   add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1});
//   add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60});
//   add(PersonGroup{.code = 3, .name = "مشتريان", .moe = 21});
struct Ko {                 // general account
    int code = 0;
    QVariant cod{};
    QString name{};
    QVariant gko{};
    QVariant noa{};
    QVariant mah{};
    More more{};
};
struct Moe {                // subsidiary account
    int code = 0;
    QVariant coko{};
    QVariant como{};
    QString sharh{};
    More more{};
};
struct DetailGroup {        // g_taf
    int id_gtaf = 0;
    QString nam_gtaf{};
    QVariant va{};
    More more{};
};
struct Taf {                // detail account
    int code = 0;
    QVariant cota{};
    QString sharh{};
    QVariant como{};
    QVariant codgtaf{};
    QVariant va{};
    More more{};
};
struct Taf2 {               // second-level detail account
    int codetaf2 = 0;
    QVariant cotaf2{};
    QString sharh{};
    QVariant codtaf{};
    QVariant va{};
    More more{};
};
struct PersonGroup {        // gsh; code 0 is the root group, so a null code is the one left to the identity
    QVariant code{};
    QString name{};
    QVariant moe{};
    QVariant codegtaf{};
    QVariant parent{};
    More more{};
};
[[nodiscard]] int add(const Ko &row, QSqlDatabase db = mainConnection());
[[nodiscard]] int add(const Moe &row, QSqlDatabase db = mainConnection());
[[nodiscard]] int add(const DetailGroup &row, QSqlDatabase db = mainConnection());
[[nodiscard]] int add(const Taf &row, QSqlDatabase db = mainConnection());
[[nodiscard]] int add(const Taf2 &row, QSqlDatabase db = mainConnection());
[[nodiscard]] int add(const PersonGroup &row, QSqlDatabase db = mainConnection());
// A detail group allowed under a subsidiary account (rtion_gtaf_moe).
[[nodiscard]] bool allowDetailGroup(int subsidiary, int group, QSqlDatabase db = mainConnection());

// A role's account in the commercial coding (coding_bazagani): role `type`, the default one or not.
struct AccountRole {
    int type = 0;
    int isdefault = 0;
    QString description{};
    QVariant moien{};
    QVariant taf1{};
    QVariant taf2{};
    More more{};
};
[[nodiscard]] bool add(const AccountRole &row, QSqlDatabase db = mainConnection());

// An entry of a classification list (tabaghehbandi: cities, jobs, banks, kinds...), `va` naming
// the list; its code, from the identity unless given (0 on an error).
//   add(ListEntry{.va = "b", .sharh = "ملت"});
struct ListEntry {
    QString va{};
    QString sharh{};
    int code = 0;
    QVariant parent{};
};
[[nodiscard]] int add(const ListEntry &row, QSqlDatabase db = mainConnection());

// One detail row of a person (detailtbl): a phone, an address, a credit limit..., `va` its kind.
struct PersonDetail {
    int idmaster = 0;
    int va = 0;
    QVariant tabaghehbandiid{};
    QString comment{};
    QVariant darfn{};
    QVariant darfm{};
};
[[nodiscard]] bool add(const PersonDetail &row, QSqlDatabase db = mainConnection());

// A user's right over a list entry (permission: a person group, a warehouse, a company...).
struct UserRight {
    int usercode = 0;
    int operationtype = 0;
    int operationcode = 0;
    int status = 1;
};
[[nodiscard]] bool add(const UserRight &row, QSqlDatabase db = mainConnection());

// Goods groups (gkala, g_kala the parent; null for the root) and units of measure (vahed).
struct GoodsGroup {
    int code = 0;
    QString name{};
    QVariant g_kala{};
    QVariant moe{};
    More more{};
};
struct Unit {
    int code = 0;
    QString name{};
    QVariant type{};
    More more{};
};
[[nodiscard]] bool add(const GoodsGroup &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Unit &row, QSqlDatabase db = mainConnection());
// Goods identifier kinds (shenasekala_define) and their settings (shenasekala_setting).
//   add(IdentifierKind{.id = 2, .name = "انقضا", .typeshenase = "DateExpire"});
//   add(IdentifierSetting{.idshenase = 2, .namsesetting = "formatDateExpire", .valuesetting = "1"});
struct IdentifierKind {
    int id = 0;
    QString name{};
    QString typeshenase{};
};
struct IdentifierSetting {
    int idshenase = 0;
    QString namsesetting{};
    QString valuesetting{};
};
[[nodiscard]] bool add(const IdentifierKind &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const IdentifierSetting &row, QSqlDatabase db = mainConnection());

[[nodiscard]] bool add(const Person &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Goods &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Warehouse &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const Bank &row, QSqlDatabase db = mainConnection());
[[nodiscard]] bool add(const CashBox &row, QSqlDatabase db = mainConnection());

// One row of any table, its columns by name: the builder under every struct above.
[[nodiscard]] bool insertRow(QSqlDatabase db, const QString &table, const More &columns);
// The same, giving back the row's `key` column (0 on an error).
[[nodiscard]] int insertRowReturning(QSqlDatabase db, const QString &table, const More &columns, const QString &key);

}
