// The year-end closing window ("بستن حساب ها"): seven steps, each writing one closing voucher
// (kind "s", stamped with its step) through the voucher writer from the balances of mo that the
// earlier steps left; step 7 writes the two closing vouchers the next year's opening voucher
// copies. The candidate lists of steps 1, 2, 3 and 7 are working tables of the connection. The
// controller works with no window; Tfrm_Bastan_HesabhaForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QString>

class Tfrm_Bastan_Hesabha : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_Bastan_Hesabha(QObject *parent = nullptr);

    // An account of a role: general, subsidiary, detail and detail-2 ids (0 none), with the
    // numbers and the description the window shows.
    struct Account {
        int codeKol = 0, Codemoin = 0, codeTaf1 = 0, CodeTaf2 = 0;
        QString kolNumber{}, moinNumber{}, tafNumber{}, taf2Number{}, description{};
        bool chosen() const { return codeKol > 0 && Codemoin > 0; }
    };
    enum Role {
        StepOne_Mogodi, StepOne_Taraf2, StepTwo_BahayeTamamshode, StepTwo_Taraf2, StepThree_Taraf2, StepFour_Base,
        StepFour_Taraf1, StepFour_Taraf2, StepFive_Taraf1, StepFive_Taraf2, StepSix_Taraf1, StepSix_Taraf2,
        StepSeven_Taraf2, RoleCount
    };
    Account accounts[RoleCount];

    // One row of a step's list.
    struct ListRow {
        int id = 0;
        int codekol = 0, codemoeen = 0, codetaf = 0, codetaf2 = 0;
        QString namekol, namemoeen, nametaf, nametaf2;
        Money mab{};
        QString state_mab;
    };

    // The tab in front (1 to 7), and each tab's date and description boxes.
    int step = 1;
    QString edt_Date1, edt_Date2, edt_Date3, edt_Date4, edt_Date5, edt_Date6, edt_Date7;
    QString edt_Sharh1, edt_Sharh2, edt_Sharh3, edt_Sharh4, edt_Sharh5, edt_Sharh6, edt_Sharh7;
    static QString Tfrm_Bastan_Hesabha::*dateBox(int step);
    static QString Tfrm_Bastan_Hesabha::*descriptionBox(int step);
    QString &date(int n) { return this->*dateBox(n); }
    QString &description(int n) { return this->*descriptionBox(n); }
    // The current row of each list's grid (by step), for its delete button.
    int listRow[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    void deleteListRow(int step);
    // A tab shown: steps 3 and 7 fill their list when it is empty.
    void tabShown();
    // Step 1: the closing stock box and its label.
    bool chk_Mogodi = false;
    QString lbl_Mogodi{};
    // Step 4: percentage, exempt amount, and the shown base balance, net and tax.
    QString edt_Darsad = QStringLiteral("25");
    QString edt_Moafiat = QStringLiteral("0");
    QString lbl_BaseBalance{}, lbl_Khales{}, lbl_Maliat = QStringLiteral("0");
    // Step 5: the first side's shown balance. Step 6: the amount.
    QString lbl_StepFiveBalance{};
    QString edt_Mablagh{};

    // The vouchers of kind "p" and "s", read on show; the list shows those of the tab in front.
    struct Voucher {
        int code = 0;
        QString date1, sharh;
        int stepSabt = 0;
    };
    QList<Voucher> vouchers;
    QList<Voucher> vouchersOfStep() const;

    void FormShow();
    // Leaving a date box: checked within the fiscal year; a wrong date keeps the focus there.
    bool dateExit(int step);
    // An account button: the chart picker in caller mode 6; steps 1 and 2 add the chosen
    // account to their list.
    bool pickAccount(Role role);
    // Adds the role's account to the list of step 1 or 2 once (a repeat only clears the role).
    bool addToList(int step, Role role);
    QList<ListRow> list(int step) const;
    void removeListRow(int step, int id);
    // Steps 3 and 7: every general and subsidiary pair of temporary (3) or permanent (7) groups
    // with a balance.
    bool fillList(int step);
    // Step 4's tax from the base account, the percentage and the exemption.
    void recomputeTax();
    // Step 1's label: the closing stock value.
    void chk_MogodiClick();

    // F2 " ثبت سند F2": the voucher of the tab in front.
    bool btnSaveClick();
    bool saveStep(int n);

    bool shown(const QString &name) const;
    QString focused{};
    bool closed = false;
    // The vouchers the last save wrote.
    QList<int> written;

private:
    QString listTable(int step) const;
    Money balance(int general, int subsidiary, int detail = 0, int detail2 = 0) const;
    std::optional<Money> closingStock() const;
    bool refuse(const QString &text, const QString &focus = {});
    bool stage();
    bool line(int g, int s, int d, int d2, const Money &bed, const Money &bes, const QString &sharh, int excepted = 0);
    bool balancingLine(const Account &a, const QString &sharh);
    // The tail of every step: the staged lines copied in their order, the zero check, the write.
    enum class Order { Sides, DebitDescending, AsStaged };
    enum class Written { Yes, Zero, Failed };
    Written write(int n, Order order, bool creditsSum = false);
    std::optional<Money> taxBase() const;
    bool stepOne();
    bool stepTwo();
    bool stepThree();
    bool stepFour();
    bool stepFive();
    bool stepSix();
    bool stepSeven();
    bool stepSevenPass(bool assets, bool last);
    bool stepSevenBalances(int voucher);
    bool twoLines(int n, const Account &debit, bool debitDetails, const Account &credit, bool creditDetails, const Money &amount,
                  const QString &text);
    void readVouchers();
    void showBalance(const Account &a, QString &label) const;
};

extern QPointer<Tfrm_Bastan_Hesabha> frm_Bastan_Hesabha;
