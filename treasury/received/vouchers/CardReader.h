// Card-reader payments of the receipt voucher: the record of one payment, the fee bands, and the
// manual entry dialog (Execute) until the card-reader subsystem brings its own.
#pragma once

#include "core/values/Money.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QLineEdit;
class TDocumentController;

struct TRecordSabt {
    int codeBank = 0;   // code of the card reader's bank account (bank_kardKhan.code)
    QString date{}, time{}, num{}, bank{}, shobe{};
    Money mab{};
    Money karmozd{};
};

namespace CardFees {
// The band with min_price <= amount and the largest max_price: percent (kind 1, floored to whole
// units) or a fixed fee (kind 0); 0 without a band, for another kind, or an amount of 0 or less.
Money fee(QSqlDatabase db, Money amount);
}

class Tfrm_InsertToBankKartKhan : public QDialog {
    Q_OBJECT
public:
    // The boxes' texts, what the dialog is given and what it answers.
    class Entry : public QObject {
    public:
        QString edt_code{}, edt_date{}, edt_time{}, edt_num{}, edt_mab{};
    };
    explicit Tfrm_InsertToBankKartKhan(Entry &entry, QWidget *parent = nullptr);
    // Opened as `asker`'s sub-document, filled from `input` or with `date` and the current time;
    // the filled record when confirmed (bank and branch from bank_kardKhan, the fee from its
    // bands), none otherwise.
    static std::optional<TRecordSabt> Execute(TDocumentController &asker, const TRecordSabt *input, const QString &date);
    QLineEdit *edt_code = nullptr, *edt_date = nullptr, *edt_time = nullptr, *edt_num = nullptr, *edt_mab = nullptr;
};
