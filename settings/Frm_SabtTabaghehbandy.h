// The entry dialog of the classification lists: one entry's description and parent. The
// controller TFrm_SabtTabaghehbandy saves through update_tabaghehbandi and tells the outcome;
// TFrm_SabtTabaghehbandyForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrm_SabtTabaghehbandy : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_SabtTabaghehbandy(QObject *parent = nullptr);

    QString Noe_TabaghehBandy;   // kind letter
    bool IsEdit = false;
    int EditCode = 0;
    int parentCode = -1;         // the parent shown when the dialog opens
    int Tag = 0;                 // 0 a new entry, else the entry's code
    bool saveEnabled = true;     // false while reviewing

    QString description;
    int selectedParent = -1;

    struct ParentOption {
        int code = -1;
        QString text;
    };
    // "بدون سرگروه" (-1), then the kind's entries but the edited one and its children.
    QList<ParentOption> parentOptions() const;
    // The kind's label; "نوع طبقه بندي" for the kinds without one.
    QString kindLabel() const;

    // F2: false when refused or not saved (the dialog stays open). The procedure's result is kept.
    bool Save();
    int lastResult = 1;          // the procedure's result; 1 while nothing was saved

signals:
    void finished(int result);
    // Asks the view to put the focus on the description.
    void focusDescription();
};

extern QPointer<TFrm_SabtTabaghehbandy> Frm_SabtTabaghehbandy;

class TFrm_SabtTabaghehbandyForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_SabtTabaghehbandyForm(TFrm_SabtTabaghehbandy &controller, QWidget *parent = nullptr);
    TFrm_SabtTabaghehbandy &controller;

    QLabel *kind = nullptr;
    QLineEdit *Edit1 = nullptr;     // description
    QComboBox *parentBox = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

    void FormShow() override;

private:
    void fill();
    void gather();
};
