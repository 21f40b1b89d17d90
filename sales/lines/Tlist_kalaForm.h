// The goods line editor's window "كالاي فروش": a thin view over Tlist_kala. It writes what is
// typed into the controller's fields, calls its handlers and closes with the controller's result.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tlist_kala;

class Tlist_kalaForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tlist_kalaForm(Tlist_kala &controller, QWidget *parent = nullptr);
    ~Tlist_kalaForm() override;
    Tlist_kala &controller;

    QLineEdit *cod_k = nullptr, *meg = nullptr, *edtcodanbar = nullptr, *Edttakhfifforosh = nullptr,
              *Edttakhfifforosh_ = nullptr, *edtvizitor = nullptr, *edtmodat = nullptr, *Dolar_Gey_EDT = nullptr,
              *ArzToRial = nullptr;
    QComboBox *gey_ = nullptr, *Edit6 = nullptr, *Arz_CMB = nullptr;
    QCheckBox *chgarante = nullptr, *chmoshtare = nullptr;
    // Concrete: the carrier, its detail account, vehicle and the line's freight.
    QLineEdit *edtpompaz = nullptr, *Taf2_edt = nullptr, *edtHazRanande = nullptr, *CarID_EDT = nullptr;
    QLabel *lblpompaz = nullptr, *vasileN_lbl = nullptr;
    QPushButton *sppompaz = nullptr;
    // Glass: priced by perimeter and area, with the perimeter kind.
    QCheckBox *Mohit_chb = nullptr;
    QComboBox *Mohit_cmb = nullptr;
    QPushButton *Mohit_btn = nullptr;
    QLineEdit *Mohit_edt = nullptr, *feemohit = nullptr, *feemasahat = nullptr;
    QLabel *PriceMohit = nullptr, *masahat = nullptr, *priceMasahat = nullptr;
    QLabel *n_k = nullptr, *Label1 = nullptr, *nameanbar = nullptr, *LBLMOGODI = nullptr, *avarez = nullptr,
           *lbl_takhfifKolToRow = nullptr, *Label4 = nullptr, *Label3 = nullptr, *Label31 = nullptr;
    QPushButton *taeed = nullptr, *BitBtn1 = nullptr;

    void FormShow() override;
    // Writes the controller's state into the controls, and the typed texts back.
    void refresh();
    void gather();

protected:
    void reject() override;
    // A letter or "+" typed into the carrier code opens the persons lookup with it; "+" (or
    // Ctrl with "=") in the goods code opens the goods list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTradeMeasures(class QGridLayout *grid);
    QHash<QString, QWidget *> named_;
    bool prepared_ = false;
};
