// The profit of one saved sales invoice (Tsoodfactor): a grid over tmp_FactorSood, one row per
// line, and the band that reads as one formula: the invoice's profit = the items' profit less the
// discount, the technicians', the marketers' and the hall contract's costs. Its values are texts
// the caller writes; it computes only its quantity footer. Its window is TsoodfactorForm.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Tsoodfactor : public QObject {
    Q_OBJECT
public:
    explicit Tsoodfactor(QObject *parent = nullptr);

    // The band, right to left.
    QString Panel7, gamsood, Panel6, hav_contract_haz_cap_lbl, tek_pnl, takhff, aqlamsoodcap_pnl;
    bool hallShown = false;
    bool fastInvoice = false;   // Panel4's grid instead of Sood_dbg
    // Rows of the grid as read from tmp_FactorSood, by field; the quantity footer.
    static QStringList fields();
    static QString title(const QString &field);
    QList<QStringList> rows;
    QString quantityFooter;

    // Reads tmp_FactorSood and writes the footers; the hall term only on the banquet-hall trade.
    void FormShow();
};

extern QPointer<Tsoodfactor> soodfactor;
