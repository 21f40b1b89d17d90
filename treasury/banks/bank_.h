// The bank accounts list and bank picker, kept for the whole run. A caller sets BankCallerCode,
// then shows bank_: selecting delivers the bank into the target that caller registered under its
// code (core/ui/Pickers.h), ends a lookup (11111) with result 10, or, for the received-cheque
// form (2), deposits its cheque into the bank.
#pragma once

#include "core/ui/FirstForm.h"
#include "core/ui/Pickers.h"

#include <QList>
#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class Tbank_ : public TFirstForm {
    Q_OBJECT
public:
    explicit Tbank_(QWidget *parent = nullptr);

    // Kept beside the form for the whole run; the caller sets it before showing the list.
    int BankCallerCode = 0;

    void FormShow() override;
    // The bound list of codes the restriction of flag 1298 leaves (empty: unrestricted).
    static std::optional<QList<int>> permittedBanks();
    // Whether the caller codes choose (every code of the table but 3).
    static bool picksFor(int callerCode);
    // Whether the cheque-book button and the editor's offer apply: setting 480 and the user's flag.
    static bool chequeBooksAllowed();

    void select();
    void newBank();
    void reviewBank();
    void editBank();
    void deleteBank();
    void chequeBooks();
    // The deposit of a received cheque into a bank (caller code 2): asks, then deposits; true when deposited.
    bool chek_b(int num_ch, const QString &shownPas, int bankCode);

    // The current row's code; 0 on an empty list.
    int currentCode() const;
    bool moveTo(int code);
    int rowCount() const;
    PickedRow currentRow() const;

    // For caller code 2: the cheque to deposit, its state as shown and its bank (codebank).
    int depositCheque = 0;
    QString depositChequePas{};
    int codebank = 0;

    QTableView *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnCheque = nullptr, *btnSelect = nullptr, *btnExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload(int keepCode);
    void showDetails();
    bool refuseCashRow();
    void openEditor(int code, bool review);
    QSqlQueryModel *model_ = nullptr;
    QLabel *shaba_ = nullptr, *address_ = nullptr, *card_ = nullptr, *branchCode_ = nullptr;
    QLabel *count_ = nullptr, *sum_ = nullptr;
};

// The global instance: empty while no such form exists.
extern QPointer<Tbank_> bank_;
