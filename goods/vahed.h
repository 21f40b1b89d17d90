// The units of measure form: browse, new, review, edit, save, cancel, delete and choose. The
// controller works with no window; VahedForm is its view.
#pragma once

#include "goods/UnitStore.h"

#include <QObject>
#include <QPointer>
#include <functional>

class Tvahed : public QObject {
    Q_OBJECT
public:
    explicit Tvahed(QObject *parent = nullptr);

    // The caller code of the units form, set before it is shown (1 main window ... 7 CodeSelect).
    int vahed_show_test = 0;

    // Permission flags 562 to 566 and 1442, read at show.
    bool canNew = false, canEdit = false, canReview = false, canDelete = false, showMoadian = false;
    bool chooseEnabled = false;      // BitBtn4
    bool panelShown = false;         // Panel3
    bool saveEnabled = false;        // BitBtn6
    bool kindEnabled = false;        // typ0_rdb, typ1_rdb (flag 566)

    // The entry panel.
    QString ngkala;                  // name
    bool typ1 = false;               // "مقدار صحيح" selected (else "مقدار اعشاري")
    QString mu_moadain;

    qint64 CodeSelect = -1;
    QList<UnitRow> rows;
    int current = -1;                // row index in `rows`
    // The goods record's (or another caller's) write-back for modes 2 to 6.
    std::function<void(int code, const QString &name)> onChosen;

    void FormShow();
    void BitBtn1Click();             // new
    void BitBtn2Click();             // edit
    void Review_btnClick();
    void BitBtn6Click();             // save
    void BitBtn7Click();             // cancel
    void BitBtn3Click();             // delete
    // Choose; true when the form should close.
    bool BitBtn4Click();
    void FormClose();

    const UnitRow *currentRow() const;
    void selectCode(int code);
    void reload();

signals:
    void changed();
    void closeRequested();

private:
    void openPanel(bool review);
    bool va = false;                 // a new unit is being entered
    int editedCode = 0;
};

extern QPointer<Tvahed> vahed;
