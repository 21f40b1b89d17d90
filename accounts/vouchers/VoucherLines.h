// The lines of the open voucher in tmp_tempsanad: account lookups by user code, writing an account
// into a line, inserting a line above another and re-sorting, and the line target the chart
// window writes into (caller code 2) through the picker protocol. No messages: callers tell.
#pragma once

#include "core/db/Connections.h"
#include "core/values/ServiceOutcome.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QTableView;

namespace vouchers {

enum class Level { General, Subsidiary, Detail, Detail2 };

struct FoundAccount {
    bool found = false;
    int id = 0;
    QString name{};
    int ownerKind = 0;   // detail accounts: taf.va
};

// ko by its code.
FoundAccount LookupGeneralAccount(QSqlDatabase db, int code);
// moe by its code under the general account id.
FoundAccount LookupSubsidiaryAccount(QSqlDatabase db, int generalId, int code);
// taf by its code among the detail groups linked to the subsidiary account id.
FoundAccount LookupDetailAccount(QSqlDatabase db, int subsidiaryId, int code);
// taf2 by its code under the detail account id, or by the code alone when second-level accounts
// stand free (setting 333).
FoundAccount LookupDetail2Account(QSqlDatabase db, int detailId, int code, bool freeStanding);

// Writes an account (id, user code, name; the owner kind for a detail account) into a line.
bool setLineAccount(QSqlDatabase db, int line, Level level, int code, const FoundAccount &account);
// A new line above `line`, sorting just before it (its key minus 0.01); its code, 0 on failure.
int insertAbove(QSqlDatabase db, int line);
// Numbers the lines 1, 2, 3, ... in order of their sort key, then code.
bool resort(QSqlDatabase db);

// The lines grid as an Excel workbook. The workbook is xlsx, so the chosen name takes ".xlsx" in
// place of any other extension; a failure is "خطا در نوع انتخاب ! لطفا انتخاب خود را اصلاح كنيد".
QString exportName(const QString &chosen);
ServiceOutcome exportLines(const QTableView &grid, const QString &chosen);

// The current line's account target: the chart window writes the picked code and name of the
// level in focus, and the exit handler resolves that code under the line's parent accounts and
// writes it into the line. Registered under caller code 2 while its owner lives.
class VoucherLineTarget : public QObject {
public:
    static constexpr int kCallerCode = 2;
    // `line` and `level` are read when a pick arrives: the editor's current line and column.
    VoucherLineTarget(std::function<int()> line, std::function<Level()> level, QObject *owner,
                      QSqlDatabase db = mainConnection());
    ~VoucherLineTarget() override;
    // The last picked code and name.
    const QString &code() const { return code_; }
    const QString &name() const { return name_; }

    // Told after each pick: the line, and whether the code named an account written into it.
    std::function<void(int line, bool found)> lineFilled{};

private:
    void picked();
    std::function<int()> line_;
    std::function<Level()> level_;
    QSqlDatabase db_;
    QString code_{}, name_{};
};

}
