// Companions of the sales invoice that later work finishes: the settlement dialog par (its
// document rows edit_p and their total m_chek), and the invoice browser. They hold what the invoice reads of them and show nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Tpar : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Rows of received documents (the grid's rows 1 onward), columns 0 to 11.
    QList<QStringList> edit_p;
    QString m_chek = QStringLiteral("0");
    QString mande_lbl = QStringLiteral("0");
    // The add-transfer boxes: date, bank code, amount, transfer number; test: add a new row.
    QString edit_date3, cod_b, mab1, num;
    bool test = true;
    QString personf, mabf, CofferTaf2Text;
    // Told after every change of the rows (the invoice recomputes its totals).
    std::function<void()> onTotalChanged;
    // How the dialog tells its refusals (the invoice's message box).
    std::function<void(const QString &, int)> tell;
    void cls()
    {
        edit_p.clear();
        m_chek = QStringLiteral("0");
        mande_lbl = QStringLiteral("0");
    }
    // m_chek: column 5 over every row but cash paid out.
    void gam_mab();
    // The fast invoice's totals: the same settlement total in m_chek (the fast host shows no
    // interest and no remainder of its own).
    void gam_mab1() { gam_mab(); }
    // Adds the transfer in the boxes as a row; false with the refusal told.
    bool BitBtn10Click();
    // The follow-up of the unpaid remainder; finished with the settlement dialog.
    void BitBtn13Click() {}
};

// The invoice browser: chooses a saved invoice number (0 when closed without a choice).
class Tser_fac : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static inline std::function<qint64()> choose;
    qint64 run() const { return choose ? choose() : 0; }
};
