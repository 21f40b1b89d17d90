// The persons' statements list: every person (code above 0) with the stored balance columns and
// the computed ones, read once; the filter of tabs, search fields, ranges, groups and picked rows
// applied to the loaded rows in memory; the period view that takes the balances of a period from
// fnkarkard_all_name_mo instead.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace personslist {

// One person: every column of name_mo and the computed ones, by lower-case name.
class Row {
public:
    Row() = default;
    Row(QSharedPointer<const QStringList> columns, QVector<QVariant> values);
    QVariant value(const QString &name) const;
    QString text(const QString &name) const { return value(name).toString(); }
    Money money(const QString &name) const;
    int code() const { return value(QStringLiteral("code")).toInt(); }
    void set(const QString &name, const QVariant &v);
    const QStringList &columns() const;
    const QVector<QVariant> &values() const { return values_; }

private:
    QSharedPointer<const QStringList> columns_;
    QVector<QVariant> values_;
};

// The balances of a period instead of the stored ones (the list's period view).
struct Period {
    QString from = QStringLiteral("0000/00/00"), to = QStringLiteral("9999/99/99");
    bool withoutBefore = false;   // only the postings from `from` on
    int voucherKinds = 0;         // 0 every posting, 1 only accounting vouchers, 2 all but them
};

// Reads every person; with a period its sums and remainders replace the stored balance columns
// (mandehbed and mandehbes are added). False with the server's text in *error.
bool load(QSqlDatabase db, QList<Row> &rows, const std::optional<Period> &period = std::nullopt, QString *error = nullptr);

// The search fields of the list, in its order.
enum Search : int {
    ByName = 0,          // "نام خانوادگي"
    ByFirstName,         // "نام"
    ByCode,              // "كد"
    ByAmount,            // "مبلغ"
    ByAddress,           // "آدرس"
    ByHomeAddress,       // "آدرس منزل"
    ByCompany,           // "شركت"
    ByDescription,       // "شرح"
    ByCodeNameCompany,   // "کد+نام+شرکت"
    ByPriceLevel,        // "سطح قيمت فروش"
    ByVisitor,           // "ويزيتور"
    ByPhones,            // "تلفن ها"
    ByReferrer,          // "معرف"
    BySecondCode,        // "کد دوم شخص"
};
const QStringList &searchCaptions();

// The nature tabs.
enum Tab : int { Debtors = 0, Creditors, Settled, Everyone };

struct Filter {
    // The search of a field (only while wordSearch: "جستجو كلمه خاص"); the visitor's code for ByVisitor.
    int search = ByName;
    QString text{};
    bool wordSearch = true;
    int tab = Everyone;
    // Ranges, each while its restriction box is cleared; bounds inclusive, as typed.
    std::optional<std::pair<QString, QString>> amounts{}, debtDates{}, codes{};
    // The permitted groups of the chosen group (and its sub-groups); none: every group.
    std::optional<QSet<int>> groups{};
    bool matches(const Row &row) const;
};

// The first row (index into rows, -1 none) whose field begins with the text (ByCodeNameCompany
// and ByPhones move nowhere; BySecondCode needs the whole text).
int locate(const QList<Row> &rows, const QList<int> &among, int search, const QString &text);

// The codes of the persons with a phone row equal to or holding the text (the phone search).
QSet<int> phoneCodes(const QString &phone);

}
