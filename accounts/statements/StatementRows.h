// The rows of an account statement and the request that reads them: which movement function
// (summary, detail or currency), its bound arguments, an optional balance brought forward, a date
// range kept and a start date handed over in the connection's tmp_mandehtemptable. Callers describe
// a statement; only this unit writes its SQL.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace statement {

// One summary row (fnkarkard's twelve leading columns). The brought-forward row has code 0, no
// date, no kind and no line key.
struct SummaryRow {
    int code = 0;
    QString sharh{}, date1{};
    Money bed{}, bes{}, mandeh{};
    QString tashkhis{};
    QString va{};
    int cod_n = 0, n_sanad = 0;
    int num_kol = 0;
    bool tik = false;
    bool opening = false;
    // Debit minus credit of the row.
    Money net() const { return bed - bes; }
};

// One detailed row (fnkarkardtarafhesab's columns).
struct DetailRow {
    QString va{};
    int num_kol = 0, radif = 0;
    QString tarikh{}, sharh{};
    std::optional<double> meghdar{};
    std::optional<Money> gheymat{};
    Money bed{}, bes{}, mandeh{};
    QString tashkhis{}, vahed{};
    double tol = 0, arz = 0, ghotr = 0, tedad = 0;
    QString carid{}, barnameid{}, statusCheckDaryafti{}, statusCheckPardakhti{};
    bool opening = false;
};

// The functions a statement reads, with their argument lists in order.
enum class Function {
    Karkard,             // fnkarkard(noa, codkol, vazeyat, tafcode, datetasvieh)
    KarkardTarafHesab,   // fnkarkardtarafhesab(noa, codkol, date_start, tafcode, datetasvieh)
    Currency,            // dollarfunction_new(codkol, codearz, noa, va, tafcode, date)
};

struct Call {
    Function function = Function::Karkard;
    QVariantList args{};
};

// The balance brought forward: one row for the account's postings before `before`.
struct Opening {
    QString noa = QStringLiteral("m");
    int account = 0;
    // -1 every detail code; otherwise only the postings of this second-detail account.
    int detail2 = -1;
    QString before{};
    // The second-detail statement shows the signed balance and no nature.
    bool signedBalance = false;
};

struct Request {
    Call summary{};
    std::optional<Call> detail{};
    std::optional<Opening> opening{};
    // Rows dated from `from` to `to` are kept (text comparison); empty: no limit on that side.
    QString from{}, to{};
    // Handed to the functions as the connection's tmp_mandehtemptable around each call: the
    // statement starts there from a balance of 0. Empty: no start date.
    QString startDate{};
    bool hasDetail() const { return detail.has_value(); }
};

// The texts of the brought-forward row.
QString openingDescription();   // "                مـانـده از قـبـل"

// Reads the rows; false with the server's text in *error. The marker tables of the connection
// (merging, voucher kinds) are the caller's.
bool loadSummary(QSqlDatabase db, const Request &request, QList<SummaryRow> &rows, QString *error = nullptr);
bool loadDetail(QSqlDatabase db, const Request &request, QList<DetailRow> &rows, QString *error = nullptr);

// The brought-forward sums: debit and credit of the account's postings before the date (null
// sums when there are none).
struct OpeningSums {
    std::optional<Money> bed{}, bes{};
};
bool openingSums(QSqlDatabase db, const Opening &opening, OpeningSums &sums, QString *error = nullptr);

// The summary's nature texts of a debit-minus-credit balance.
QString natureOf(Money balance);   // "بدهکار", "بستانکار", "بي حساب"

}
