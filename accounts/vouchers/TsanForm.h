// The voucher window's view: the list of vouchers with its buttons, and the editor panel (header
// and the lines over tmp_tempsanad) that covers it while a voucher is open.
#pragma once

#include "Tsan.h"
#include "VoucherLinesGrid.h"
#include "core/ui/FirstForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStackedWidget;
class QTableView;

class TsanForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TsanForm(vouchers::Tsan &controller, QWidget *parent = nullptr);

    void FormShow() override;
    vouchers::Tsan &controller() { return c_; }
    QTableView *list() { return list_; }
    vouchers::VoucherLinesGrid *lines() { return lines_; }

protected:
    void showEvent(QShowEvent *event) override
    {
        TFirstForm::showEvent(event);
        FormShow();
    }

private:
    int currentNumber() const;
    void refreshList();
    void showEditor();
    void showList();
    void takeHeader();
    void save();
    void refreshLineInfo();
    vouchers::Tsan &c_;
    QStackedWidget *pages_ = nullptr;
    QTableView *list_ = nullptr;
    vouchers::VoucherLinesGrid *lines_ = nullptr;
    QSqlQueryModel *listModel_ = nullptr;
    QLabel *lineInfo_ = nullptr;
    QLabel *totals_ = nullptr;
    QLabel *number_ = nullptr;
    QLabel *difference_ = nullptr;
    QLineEdit *date_ = nullptr;
    QLineEdit *sharh_ = nullptr;
    QLineEdit *barg_ = nullptr;
    QCheckBox *temporary_ = nullptr;
    QPushButton *new_ = nullptr, *review_ = nullptr, *edit_ = nullptr, *copy_ = nullptr, *save_ = nullptr;
};
