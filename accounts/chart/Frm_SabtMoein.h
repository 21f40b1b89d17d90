// The subsidiary-account editor (caption "ثبت حسابهاي معين"): a subsidiary account's general
// account, number and name, tested and saved in one unit of work. TFrm_SabtMoein is the
// controller, TFrm_SabtMoeinForm its view.
#pragma once

#include "accounts/chart/ChartEditor.h"

#include <QList>
#include <QString>

class QComboBox;
class TExEdit;

class TFrm_SabtMoein : public TChartEditor {
    Q_OBJECT
public:
    explicit TFrm_SabtMoein(QObject *parent = nullptr);

    // Opener: 1 the account tree, 2 the chart window.
    int Kodva = 0;
    int Label_moeCode = 0;   // the key (edit)
    int CodeFromMoen = 0;    // the number at opening (edit)
    int Kol_lcb = 0;         // the chosen general account's key
    QString Edit4, Edit5;    // number, name
    // Shown modally (a failed save then closes it with OK) or not (it stays open).
    bool shownModally = true;

    const QList<Choice> &generals() const { return generals_; }
    // `Kol_qry`: the general accounts to choose from, by key.
    void reopenGenerals();

    enum Field { GeneralField, NumberField, NameField };

    void FormShow();
    // Save; true when the editor closed.
    bool BitBtn1Click();
    // Close.
    void BitBtn2Click() { close(QDialog::Rejected); }

    // The general account the editor was given when shown.
    int rememberedKo() const { return rememberedKo_; }

signals:
    void saved(int key);

private:
    QList<Choice> generals_;
    int rememberedKo_ = 0;
};

class TFrm_SabtMoeinForm : public TChartEditorForm {
    Q_OBJECT
public:
    explicit TFrm_SabtMoeinForm(TFrm_SabtMoein &controller, QWidget *parent = nullptr);
    TFrm_SabtMoein &controller;

    QComboBox *Kol_lcb = nullptr;
    TExEdit *Edit4 = nullptr, *Edit5 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    void FormShow() override;

protected:
    void focusField(int field) override;

private:
    void load();
    void gather();
};
