// The general-account editor (caption "ثبت حسابهاي كل"): a general account's group, number,
// name, status and nature, tested and saved in one unit of work. TFrm_SabtHesabhayKol is the
// controller, TFrm_SabtHesabhayKolForm its view.
#pragma once

#include "accounts/chart/ChartEditor.h"

#include <QList>
#include <QString>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class TExEdit;

class TFrm_SabtHesabhayKol : public TChartEditor {
    Q_OBJECT
public:
    explicit TFrm_SabtHesabhayKol(QObject *parent = nullptr);

    // Opener: 1 the account tree, 2 the chart window's "new", 0 its "change" (which refreshes
    // the chart only after a save).
    int KodVa = 0;
    int KodEdit = 0;        // the number at opening (edit)
    int CodeFromKo = 0;     // the key (edit)
    int GKol_lcb = 0;       // the chosen group's key
    QString ComboBoxHesabhaSabt;   // the opener's group text (hidden)
    QString Edit1, Edit2;   // number, name
    int Noa = 0;            // 0 "دائم", 1 "موقت"
    int Mah = 0;            // 0 "بدهكار", 1 "بستانكار", 2 "بدون ماهيت"
    // The status choice (`Label8`, `Panel9`): offered only when the group's line is 0.
    bool Panel9Visible = true;
    static bool statusChoiceFor(const QVariant &groupType);

    const QList<Choice> &groups() const { return groups_; }
    // `Ghesabha_qry`: the groups to choose from, by key.
    void reopenGroups();

    enum Field { GroupField, NumberField, NameField };

    void FormShow();
    // Save: the tests, then the account through its routine. True when the editor closed.
    bool BitBtn6Click();
    // Cancel.
    void BitBtn7Click() { close(QDialog::Rejected); }

signals:
    // After each save attempt that reached the routine: the chart window repositions on these.
    void saved(int groupKey, int number);

private:
    QList<Choice> groups_;
};

class TFrm_SabtHesabhayKolForm : public TChartEditorForm {
    Q_OBJECT
public:
    explicit TFrm_SabtHesabhayKolForm(TFrm_SabtHesabhayKol &controller, QWidget *parent = nullptr);
    TFrm_SabtHesabhayKol &controller;

    QComboBox *GKol_lcb = nullptr;
    TExEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QFrame *Panel9 = nullptr;
    QLabel *Label8 = nullptr;
    QButtonGroup *status = nullptr, *nature = nullptr;
    QPushButton *BitBtn6 = nullptr, *BitBtn7 = nullptr;

    void FormShow() override;

protected:
    void focusField(int field) override;

private:
    void load();
    void gather();
};
