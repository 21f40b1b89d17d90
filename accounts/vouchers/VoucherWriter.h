// Writes one accounting voucher: stages its lines in tmp_tempsanad on the main connection and
// calls sabt_sanad_hesabdari in one unit of work; afterwards the stored balances of every owner
// whose ledger rows the voucher changed are recomputed once. No messages: callers tell.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class WorkingTable;

namespace vouchers {

// One staged line: the accounts' user codes (only tested for presence; 0 stages none) and the
// internal ids written to mo.
struct VoucherLine {
    int codekol = 0;
    int codemoe = 0;
    int generalId = 0;
    int subsidiaryId = 0;
    int detailId = 0;
    int detail2Id = 0;
    Money bed{};
    Money bes{};
    QString sharh{};
    QString number{};
    int numberAtf = 0;
    int excepted = 0;
};

struct VoucherHeader {
    int code = -1;       // below 0 a new voucher, else the voucher rewritten
    QString date1{};
    QString barg{};
    QString sharh{};
    Money mab{};
    int temp = 0;        // 1 temporary, 2 closing
    int stepSabt = 0;
};

struct WriteOutcome {
    enum Result { Written, Refused, ReadOnly, Failed } result = Failed;
    int code = 0;        // Written: the voucher number; Refused: the refused line (0: the header)
    QString error{};     // Refused: the Persian reason; Failed: the server's text
    bool ok() const { return result == Written; }
};

class VoucherWriter {
public:
    explicit VoucherWriter(QSqlDatabase db = mainConnection());
    ~VoucherWriter();

    // Makes tmp_tempsanad anew with these lines, in their order.
    bool stage(const QList<VoucherLine> &lines);
    // Writes the voucher over what tmp_tempsanad holds (staged here or filled by an editor).
    WriteOutcome write(const VoucherHeader &header);
    const QString &lastError() const { return error_; }

private:
    QSqlDatabase db_;
    QString error_;
};

}
