// Tges: the receivable instalments form, as far as the receipt voucher uses it while a receipt
// for its instalments is entered. It is a stand-in until the instalments form is built: the amount
// panel (amount ExEdit2, date MaskEdit1), the date panel (date edit_date2) and the list that the
// receipt voucher re-reads after marking the instalments.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Tges : public QObject {
    Q_OBJECT
public:
    explicit Tges(QObject *parent = nullptr);
    ~Tges() override;

    // The amount panel (Panel17) or the date panel (Panel8) is the one shown.
    bool Panel17 = false;
    bool Panel8 = true;
    QString ExEdit2{}, MaskEdit1{}, edit_date2{};

    // The list query SQL1 read again; the form follows through `requeried`.
    void SQL1Requery();
    int SQL1Reads = 0;

signals:
    void requeried();
};

extern QPointer<Tges> ges;
