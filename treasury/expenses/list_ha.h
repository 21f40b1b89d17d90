// The expense codes list, its editor panel and the program-wide expense picker. The controller
// works with no window; Tlist_haForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/expenses/CodeDetailAccount.h"
#include "treasury/expenses/ExpenseStore.h"

#include <QPointer>

class Tlist_ha : public TDocumentController {
    Q_OBJECT
public:
    explicit Tlist_ha(QObject *parent = nullptr);

    // The caller code, set before the list is shown.
    int ExpensePickerMode = 0;

    enum FilterField { CodeAndSharh = 0, ByCode = 1, BySharh = 2 };

    QString codeh{}, nameh{};      // the choice of caller mode 5

    // Set on show.
    bool canNew = false, canEdit = false, canDelete = false, showTotal = true;
    bool BitBtn4Enabled = false;    // the select button
    QList<CodeDetailAccount::Group> groups{};

    QList<ExpenseRow> rows{};
    QList<int> shown{};
    int current = -1;
    int cb_filter = CodeAndSharh;
    QString edt_filter{};

    // The editor panel.
    bool panelShown = false;
    QString edtMoein = QStringLiteral("0"), lbMoeinName{}, code_edt{}, Edit1{};
    int ComboBox1 = -1;             // index into groups
    bool maliat_ch = false;
    bool accountLocked = false;     // btnMoein and ComboBox1 disabled: voucher lines use the account
    int CodeMoin01 = 0;

    int modalResult = 0;

    const ExpenseRow *currentRow() const;
    int hazeCode() const;
    QString hazeSharh() const;
    void selectCode(int code);

    void FormShow();
    void setFilterField(int field);
    // False (the text unchanged) when the code search gets anything but digits.
    bool setFilterText(const QString &text);

    void new_1Click();
    void BitBtn1Click();            // edit
    void btnMoeinClick();
    void BitBtn3Click();            // save
    void BitBtn2Click();            // cancel
    void del_1Click();
    // Select: true when the list closes.
    bool BitBtn4Click();
    void FormClose();

signals:
    void changed();
    void finished(int result);

private:
    void reload();
    void applyFilter();
    void openPanel();
    bool pickerFilter_ = false;     // "Code>0" of the picking callers
    int va = 0;
    int editedCode = 0;
};

extern QPointer<Tlist_ha> list_ha;
