// The account-group editor (caption "ثبت گروه حسابها"): a group's number, name, statement class
// and statement line, tested and saved in one unit of work. TFrm_AddGrohHesabha is the
// controller, TFrm_AddGrohHesabhaForm its view.
#pragma once

#include "accounts/chart/ChartEditor.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QLabel;
class TExEdit;

class TFrm_AddGrohHesabha : public TChartEditor {
    Q_OBJECT
public:
    explicit TFrm_AddGrohHesabha(QObject *parent = nullptr);

    int KodVa = 1;          // opened from the account tree
    int Label_ID = 0;       // the group's key (edit)
    QString Ecode_Ghesab, ENam_Ghesab;

    // The statement class radios `taraz_rd`, `sud_rd`, `crt_rd` (the stored `Va_Ghesab`).
    enum StatementClass { BalanceSheet = 0, ProfitAndLoss = 1, Control = 2 };
    int statementClass() const { return class_; }
    // A radio ticked: the line box holds that class's lines, none of them chosen.
    void setStatementClass(int statementClass);
    // `type_cmb`: the chosen line's index in lines(statementClass()), -1 for none.
    int type_cmb = 0;
    // The chosen line number (`typeN`): 1 to 5 on the balance sheet, 6 to 11 in profit and
    // loss, 0 for a control group or no choice.
    int typeN() const;
    // The captions of a class's lines; none for a control group.
    static QStringList lines(int statementClass);

    enum Field { NumberField, NameField, ClassField, LineField };

    void FormShow();
    // Save; true when the editor closed.
    bool taeedClick();
    // Close.
    void BitBtn1Click() { close(QDialog::Rejected); }

signals:
    void saved(int key);

private:
    int class_ = BalanceSheet;
};

class TFrm_AddGrohHesabhaForm : public TChartEditorForm {
    Q_OBJECT
public:
    explicit TFrm_AddGrohHesabhaForm(TFrm_AddGrohHesabha &controller, QWidget *parent = nullptr);
    TFrm_AddGrohHesabha &controller;

    TExEdit *Ecode_Ghesab = nullptr, *ENam_Ghesab = nullptr;
    QButtonGroup *classes = nullptr;   // taraz_rd, sud_rd, crt_rd
    QLabel *typeLabel = nullptr;
    QComboBox *type_cmb = nullptr;
    QPushButton *taeed = nullptr, *BitBtn1 = nullptr;

    void FormShow() override;

protected:
    void focusField(int field) override;

private:
    void load();
    void gather();
    bool loading_ = false;
};
