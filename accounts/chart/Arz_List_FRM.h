// The currency list (caption "تعريف ارز"): the company's currencies with their rate pair, sign,
// sales default level and tax-system code, the cash boxes' holdings of each, and the currency
// turnover of the cash boxes. TArz_List_FRM is the controller (list, edit panel, save, delete,
// choice); TArz_List_FRMForm is its view. As a picker (ReturnAfterEnter) Enter chooses.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class Tkol;

struct CurrencyRow {
    int id = 0;
    QString namearz;
    QString gheymat;
    QString relativePrice;
    QString sign;
    int levelPrice = -1;
    QString cutMoadian;
    QString holdings;    // sum of bedarz − besarz of the cash boxes' ledger rows, as text
};

class TArz_List_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TArz_List_FRM(QObject *parent = nullptr);

    bool ReturnAfterEnter = false;
    QString r, g;    // the rate and inverse-rate texts as they were when the edit was entered

    enum class Panel { Closed, New, Edit, Review };
    enum Field { NameField, RateField, InverseField, LevelField };

    // Opening: list, titles, permissions, last row.
    void FormShow();
    void load();
    const QList<CurrencyRow> &rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    const CurrencyRow *current() const;
    QString localUnit() const { return localUnit_; }
    QString rateTitle() const;
    QString inverseTitle() const;

    // Flags 823 to 826, 1442.
    bool newEnabled = true, editEnabled = true, deleteEnabled = true, turnoverEnabled = true;
    bool taxGroupShown = false;
    int panelHeight() const { return taxGroupShown ? 259 : 209; }

    // The edit panel.
    Panel panel() const { return panel_; }
    bool saveEnabled() const { return panel_ == Panel::New || panel_ == Panel::Edit; }
    QString name, rate, inverse, sign, taxCode;
    bool levelTicked = false;
    int level = -1;   // 0 "سطح 3", 1 "سطح 4", 2 "سطح 5"; -1 none

    void New();
    void review();
    void edit();
    void closePanel();
    // Rate pairing: entering keeps the text; leaving pairs the other edit.
    void enterRate() { r = rate; }
    void leaveRate();
    void enterInverse() { g = inverse; }
    void leaveInverse();
    // Emptying either edit empties the other.
    void setRate(const QString &text);
    void setInverse(const QString &text);

    bool save();
    bool deleteCurrency();
    // The cash boxes' turnover of the current currency in the statement window.
    bool turnover();
    // "انتخاب", a double click, or Enter with ReturnAfterEnter: 1 with rows, 2 without.
    int choose();

    // How the statement window is shown; unset: modally.
    std::function<void(Tkol &)> showStatement;

signals:
    void rowsChanged();
    void panelChanged();
    void focusField(int field);
    void finished(int result);

private:
    void openPanel(Panel mode);
    int rowOfId(int id) const;
    QList<CurrencyRow> rows_;
    int current_ = -1;
    Panel panel_ = Panel::Closed;
    QString localUnit_ = QStringLiteral("ريال");
};

extern QPointer<TArz_List_FRM> Arz_List_FRM;

class TArz_List_FRMForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TArz_List_FRMForm(TArz_List_FRM &controller, QWidget *parent = nullptr);
    TArz_List_FRM &controller;

    QTableWidget *grid = nullptr;
    QLabel *count = nullptr;
    QWidget *toolbar = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnTurnover = nullptr, *btnChoose = nullptr, *btnExit = nullptr;
    QWidget *panel = nullptr;
    QLineEdit *edName = nullptr, *edSign = nullptr, *edRate = nullptr, *edInverse = nullptr, *edTax = nullptr;
    QLabel *lbLocal1 = nullptr, *lbLocal2 = nullptr, *lbArz1 = nullptr, *lbArz2 = nullptr;
    QCheckBox *cbLevel = nullptr;
    QComboBox *cmbLevel = nullptr;
    QGroupBox *taxGroup = nullptr;
    QPushButton *btnSave = nullptr;

    void FormShow() override;

private:
    void showRows();
    void showPanel();
    void gather();
};
