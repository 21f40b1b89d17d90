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
    Tlist_kala &controller;

    QLineEdit *cod_k = nullptr, *meg = nullptr, *edtcodanbar = nullptr, *Edttakhfifforosh = nullptr,
              *Edttakhfifforosh_ = nullptr, *edtvizitor = nullptr, *edtmodat = nullptr, *Dolar_Gey_EDT = nullptr,
              *ArzToRial = nullptr;
    QComboBox *gey_ = nullptr, *Edit6 = nullptr, *Arz_CMB = nullptr;
    QCheckBox *chgarante = nullptr, *chmoshtare = nullptr;
    QLabel *n_k = nullptr, *Label1 = nullptr, *nameanbar = nullptr, *LBLMOGODI = nullptr, *avarez = nullptr,
           *lbl_takhfifKolToRow = nullptr, *Label4 = nullptr, *Label3 = nullptr, *Label31 = nullptr;
    QPushButton *taeed = nullptr, *BitBtn1 = nullptr;

    void FormShow() override;
    // Writes the controller's state into the controls, and the typed texts back.
    void refresh();
    void gather();

protected:
    void reject() override;

private:
    QHash<QString, QWidget *> named_;
    bool prepared_ = false;
};
