// Tchek_d: the old-model received cheques list in its payment-voucher mode (3): the cheques in
// hand, handed to the voucher that opened it as its spent-cheque lines. Controller working unseen;
// view Tchek_dForm. The list's other modes and operations are not here.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QString>

class Tpar_s;

class Tchek_d : public TDocumentController {
    Q_OBJECT
public:
    explicit Tchek_d(QObject *parent = nullptr);
    ~Tchek_d() override;

    // Who opened the list: 3 a payment voucher.
    quint8 ChekListMode = 0;
    // The opening voucher (par_s when not given).
    QPointer<Tpar_s> voucher{};

    // A listed cheque.
    struct Row {
        int num_ch = 0;
        QString datch{}, num_chek{}, num_he{}, bank_n{}, shobe{}, pas{}, payer{};
        Money mab{};
    };
    QList<Row> rows{};
    // The grid: its current row and the rows selected (indexes into rows).
    int current = -1;
    QList<int> selected{};

    void FormShow();
    // The cheques in hand, read again.
    void cheksql();
    // The row's cheque still has the state it was listed with; otherwise told, the list re-read.
    bool Can_do_before_change(int row);
    // The row's cheque handed to the voucher; false when refused (told).
    bool savepar_s(int row);
    // "انتخاب Enter": the selected cheques (or the current one) handed over; the list closes
    // when all went.
    void BitBtn5Click();
    void FormClose();
    bool FormKeyDown(int key);
    bool closed = false;

signals:
    void rowsChanged();

private:
    Tpar_s *payingVoucher() const;
};

extern QPointer<Tchek_d> chek_d;
