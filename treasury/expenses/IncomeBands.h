// Value bands of an income code (table level_daramad_define): a range of the quantity sold on an
// income line, a title, a price per unit or one fixed amount for the line, and the technician's
// percent. The band form keeps them; the income-line editor reads them through bandFor().
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"
#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct IncomeBand {
    int code = 0;
    int codeDaramad = 0;
    double minValue = 0, maxValue = 0, percent = 0;
    QString sharh{};
    Money price{};
    bool isPriceConst = false;
    // The list's two price columns: the price per unit, and the fixed amount (0 for the other kind).
    Money mab() const { return isPriceConst ? Money() : price; }
    Money priceConst() const { return isPriceConst ? price : Money(); }
};

namespace IncomeBands {

inline const QString kNoTitle = QStringLiteral("لطفا عنوان را وارد کنید !");
inline const QString kNoQuantity = QStringLiteral("لطفا مقدار را وارد کنید ! ");
inline const QString kNoPercent = QStringLiteral("لطفا درصد تکنسین را وارد کنید ! ");
inline const QString kPercentRange = QStringLiteral("درصد تکنسین بین 0 تا 100 می باشد. ");
inline const QString kReversed = QStringLiteral("مقدار ابتدایی از مبلغ نهایی نمی تواند کوچک تر باشد ! ");
inline const QString kOverlap = QStringLiteral("این بازه مبلغی قبلا تعریف شده است !");
// The column takes no empty price: asked for before anything is written.
inline const QString kNoPrice = QStringLiteral("لطفا قیمت را وارد کنید !");
inline const QString kSaved = QStringLiteral("اطلاعات با موفقیت ذخیره شد ");
inline const QString kDeleteQuestion = QStringLiteral("آیا سطر مورد نظر حذف شود ؟");
inline const QString kDeleted = QStringLiteral("سطر مورد نظر حذف شد !");
inline const QString kNotHeld = QStringLiteral("مقدار مورد نظر در سطوح مورد نظر وجود ندارد.");

enum class SearchBy { Code = 0, Sharh = 1 };

// LoadIncomeBands: the code's bands ordered by their number; with a search text, those whose
// number matches the trimmed text as a pattern ("کد") or whose title contains it ("شرح").
QList<IncomeBand> load(QSqlDatabase db, int codeDaramad, SearchBy by, const QString &text, QString *error = nullptr);

// A band as its edit panel holds it: texts as typed (digit groups allowed).
struct Entry {
    int code = 0;           // 0: a new band
    QString sharh{}, minValue{}, maxValue{}, percent{}, price{};
    bool isPriceConst = false;
};
// A refused entry: the message and the box that takes the focus.
struct Refusal {
    QString message;
    QString field;
};

// Checks 1 to 6 and the empty price, on the entry alone.
std::optional<Refusal> checkEntry(const Entry &entry);
// Check 7: another band of the code holds either end of the new range.
bool overlaps(QSqlDatabase db, int codeDaramad, const Entry &entry);

// Every check, then the insert or update, in one transaction that holds the income code's row, so
// that two workstations cannot add overlapping bands of one code at once.
struct SaveResult {
    std::optional<Refusal> refused{};
    QString error{};        // the server's text
    int code = 0;           // the band written
    bool ok() const { return !refused && error.isEmpty(); }
};
SaveResult save(QSqlDatabase db, int codeDaramad, const Entry &entry);

// Deletes the band, then moves the numbering back to the largest remaining band.
ServiceOutcome remove(QSqlDatabase db, int code);

// The band that prices an income line of `incomeCode` with quantity q: none when q is not above 0
// or the code has no bands; with bands but none holding q, no band and kNotHeld. Of two bands
// that both hold q (enclosing ranges) the one with the lowest number, so that one quantity always
// gets one price.
struct Pick {
    std::optional<IncomeBand> band{};
    QString message{};
};
Pick bandFor(int incomeCode, double q, QSqlDatabase db = mainConnection());

// The line the income-line editor shows for a band: "سطح 2: نصب- از مقدار(1) تا مقدار (10)-5 درصد -
// قیمت هر مقدار 12,000".
QString describe(const IncomeBand &band);

// A decimal as the panel shows it: plain, without an exponent or trailing zeros.
QString plain(double value);

}
