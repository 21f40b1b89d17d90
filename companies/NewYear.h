// A new fiscal year carried from an existing company: the carry choices of the advanced panel with
// their dependency rules, the table copy and the list of tables it copies, and the run that fills
// the new company's schema from the old one. The run works inside the caller's transaction (the
// new company is made in the same one), so a failure anywhere leaves nothing.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

namespace NewYear {

// The boxes of the advanced panel, in its order.
enum class Box : int {
    PersonGroups, Persons, GoodsGroups, Goods, Consignment, Units, Warehouses, Banks, CashBoxes, ExpenseCodes, IncomeCodes,
    AutoVoucherCodes, Coding, AccountGroups, GeneralAccounts, SubsidiaryAccounts, DetailGroups, Detail1, Detail2, Links,
    ReceivedCheques, IssuedCheques, ChequeBooks, Trust, TrustReceived, TrustPaid, InstalmentsReceived, InstalmentsPaid, Users,
    Settings, Formulas, FollowUpGroups, FollowUps, Classification, PhoneBook, PrintLists, InvoiceSeries,
    Count
};
constexpr int kBoxCount = int(Box::Count);

struct BoxInfo {
    Box box;
    const char *name;   // the widget's object name
    const char *caption;
    bool hasBalanceList; // "مانده" / "بدون مانده" beside it
};
const std::array<BoxInfo, kBoxCount> &boxes();

// The carry choices. Everything (the default, and after "خروج Esc") counts every box as ticked
// and every list as "مانده"; chosen ("ثبت F2") counts the ticked boxes and their lists.
class Choices {
public:
    Choices() { clear(); }
    // Every box clear and free (the dependents of "کدينگ حسابداري" locked), every list "مانده",
    // the carry mode everything.
    void clear();
    // The user clicked a box (its new tick given): the box set, then its rules applied in order.
    void click(Box box, bool ticked);
    bool ticked(Box b) const { return ticked_[int(b)]; }
    bool locked(Box b) const { return locked_[int(b)]; }
    bool withBalance(Box b) const { return everything || balance_[int(b)]; }
    void setBalance(Box b, bool withBalance) { balance_[int(b)] = withBalance; }
    bool balanceListEnabled(Box b) const { return ticked_[int(b)]; }
    // Whether the run carries what the box names.
    bool carries(Box b) const;

    bool everything = true;

private:
    friend struct RuleRunner;
    std::array<bool, kBoxCount> ticked_{};
    std::array<bool, kBoxCount> locked_{};
    std::array<bool, kBoxCount> balance_{};
};

// The run's context: the two schemas, the start date of the new year and its year, how cheques
// are carried, and the persons that trade-in goods are opened on (0: not asked).
struct Context {
    QString source;   // "hesab" + the old year's code
    QString target;   // "hesab" + the new year's code
    QString start;    // the new year's start date, "yyyy/mm/dd"
    bool oldChequeMethod = false;
    int tradeInPerson = 0;
    int projectPerson = 0;
    // The trade of the installation: 15 carries the dealership's cars.
    int softwareType = 0;
    // The motorcycle trade of the older layout (software code "1484"), and its price option: the
    // motorcycle goods open at the purchase price of their last unit.
    bool motorcycles = false;
    bool motorcyclePrice = false;
};

// Whether both names are company schemas; else false with the names in `error`.
bool twoSchemas(const QString &h1, const QString &h2, QString *error);
// The connection's search path (null after a failure, with the server's text in `error`), and
// the path put back. In a failed transaction the old path comes back with its rollback.
QString searchPath(QSqlDatabase db, QString *error);
void setSearchPath(QSqlDatabase db, const QString &path);

// InsertTBL: one table of the old schema copied into the new one (see year_copy_table): nothing
// when the new schema lacks it; the target rows of `filter` deleted, then the source rows of the
// filter inserted by their shared columns, keys kept or numbered anew. `values` replaces columns
// by expressions over the old row "o" (a JSON object), `columns` narrows the copy (a Postgres
// array text, empty for all). False with the server's text in `error`.
bool InsertTBL(QSqlDatabase db, const Context &c, const QString &table, const QString &filter = {}, bool keepIdentity = true,
               const QString &values = QStringLiteral("{}"), const QString &columns = {}, bool append = false,
               QString *error = nullptr);

// A table the run copies: its step, the box it belongs to (Box::Count: always), its keys and filter.
struct CopiedTable {
    const char *table;
    int step;
    Box box;
    bool keep;
    const char *filter = "";
    const char *values = "{}";
    const char *columns = "";
    bool append = false;
};
const std::vector<CopiedTable> &tableList();

// The run, in its order; `progress` is told at each of its marks (0 to 1,000,000). False with the
// step and the server's text in `error`; the caller rolls back. The caller's search path is put
// back at the end.
bool run(QSqlDatabase db, const Context &c, const Choices &choices, const std::function<void(int)> &progress, QString *error);

}
