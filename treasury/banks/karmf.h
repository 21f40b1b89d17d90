// The bank fees window Tkarmf ("عمليات كارمزد بانك"): the fee list of all banks or of the bank
// chosen in the bank list, narrowed by a date and a number range; the entry panel for a new,
// edited or reviewed fee; the delete. Fees other documents wrote show in the list and are refused
// with their document's wording. The controller works with no window; TkarmfForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/banks/BankFees.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <QStringList>
#include <memory>

namespace report { class Report; }

class Tkarmf : public TDocumentController {
    Q_OBJECT
public:
    explicit Tkarmf(QObject *parent = nullptr);
    ~Tkarmf() override;

    // ---- the lists
    QSqlQueryModel rows;    // code, bank name, branch, date, amount, numsanad, sharh, va, n_sanad, codbank
    int row = -1;
    QSqlQueryModel banks;   // name, branch, code
    int bankRow = 0;
    QString footerCount{}, footerSum{}, footerBanks{}, Label4{};   // Label4: the current row's description
    int currentCode() const;
    QString cell(int column) const;
    void setRow(int r);
    void setBankRow(int r);

    // ---- the filter bar
    bool CheckBox1 = true;    // "بدون محدوديت بانكها"
    bool CheckBox2 = false;   // "محدوديت تاريخ"
    bool CheckBox3 = false;   // "محدوديت شماره سند "
    QString edit_date2{}, edit_date3{}, Edit1 = QStringLiteral("0"), Edit2 = QStringLiteral("0");
    void find();
    void edit_date2Exit();
    void edit_date3Exit();
    void Edit1Exit();
    void Edit2Exit();

    // ---- the entry panel
    bool panelShown = false;
    bool va = false;          // a new fee
    QString cod_b{}, bankName{}, edit_date1{}, mab{}, sharh{};
    bool saveEnabled = false;
    int editedNumber = 0;
    bool wholeAmounts() const { return setting(308) != QLatin1String("1"); }
    void cod_bExit();
    void cod_bPick();

    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    void FormShow();
    void BitBtn1Click();      // F2 new
    void BitBtn5Click();      // F2 save
    void BitBtn6Click();      // Esc cancel
    void SpeedButton1Click(); // F3 review
    void BitBtn2Click();      // F4 edit
    void BitBtn3Click();      // F5 delete
    void closeClick() { closed = true; }
    void BitBtn4Click();      // F6 preview of the list as filtered
    void BitBtn8Click();      // F8 the print choice of the list
    std::unique_ptr<report::Report> karmozd_frx;

private:
    bool rangeFails();
    bool preparePrint();
    void reload(int keep = 0);
    bool load(bool review);
    void closePanel();
    bool canNew_ = false, canEdit_ = false, canDelete_ = false, canReview_ = false;
};

extern QPointer<Tkarmf> karmf;
