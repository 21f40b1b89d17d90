// The income codes list, its editor panel, its value-band button and the program-wide income
// picker. The controller works with no window; Tlist_daForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/expenses/CodeDetailAccount.h"
#include "treasury/expenses/IncomeStore.h"

#include <QPointer>

// The class of the value-band form that the button opens when it is registered.
inline const QString kValueBandForm = QStringLiteral("Tlevel_daramad_list_define_frm");

class Tlist_da : public TDocumentController {
    Q_OBJECT
public:
    explicit Tlist_da(QObject *parent = nullptr);

    enum SearchField { ByCode = 0, ByAbbreviation = 1, BySharh = 2 };

    int show_test = 0;              // caller code
    QString codex{};                // initial search text

    // Set on show.
    bool canNew = false, canEdit = false, canDelete = false;
    bool levelButtonShown = false;  // setting 693 and flag 1536, with the value-band form registered
    bool showTax = false;           // flag 1442
    bool BitBtn4Enabled = false;
    QList<CodeDetailAccount::Group> groups{};

    QList<IncomeRow> rows{};
    QList<int> shown{};
    int current = -1;
    int ComboBox1 = BySharh;
    QString Edit6{};

    // The editor panel.
    bool panelShown = false;
    QString edtMoein = QStringLiteral("0"), lbMoeinName{};
    int ComboBox2 = -1;             // index into groups
    QString Edit1{}, Edit2{}, Edit3{}, Edit4{}, Edit5{};   // description, time, abbreviation, prices
    bool maliat_ch = false;
    QString sstid_moadain{}, sstt_moadain{}, mu_moadain{};
    bool accountLocked = false;
    int CodeMoin01 = 0;

    int modalResult = 0;

    const IncomeRow *currentRow() const;
    int l_darCode() const;
    QString l_darSharh() const;
    void selectCode(int code);

    void FormShow();
    void setSearchField(int field);
    bool setSearchText(const QString &text);

    void NEW_1Click();
    void BitBtn1Click();            // edit
    void btnMoeinClick();
    void BitBtn3Click();            // save
    void BitBtn2Click();            // cancel
    void del_1Click();
    bool BitBtn4Click();            // select
    void btn_level_daramadClick();
    void FormClose();

signals:
    void changed();
    void finished(int result);

private:
    void reload();
    void applySearch();
    void clearPanel();
    int va = 0;
    int editedCode = 0;
};

extern QPointer<Tlist_da> list_da;
