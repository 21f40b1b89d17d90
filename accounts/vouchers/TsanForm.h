// The voucher window's view: the list of vouchers with its buttons, and the editor panel (header
// and the lines over tmp_tempsanad) that covers it while a voucher is open.
#pragma once

#include "Tsan.h"
#include "VoucherLinesGrid.h"
#include "VoucherList.h"
#include "core/ui/FirstForm.h"

// The header holds just pointers to these Qt classes, so their names suffice; a file that calls
// through the accessors must include the Qt headers itself.
class QCheckBox;
class QComboBox;
class QTabBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStackedWidget;
class QTableView;

// The widget pointers start null and the accessors return them as they are, with no check, so a
// caller gets a usable pointer once the form has assigned it. Callers reach the same widgets the
// private methods use, so whatever they change in the list or the search fields is shared state,
// not a copy.
class TsanForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TsanForm(vouchers::Tsan &controller, QWidget *parent = nullptr);

    void FormShow() override;
    vouchers::Tsan &controller() { return c_; }
    QTableView *list() { return list_; }
    vouchers::VoucherListModel *listModel() { return listModel_; }
    QTabBar *tabs() { return tabs_; }
    QComboBox *searchKind() { return searchKind_; }
    QLineEdit *search() { return search_; }
    QCheckBox *range() { return range_; }
    QCheckBox *selectAll() { return selectAll_; }
    vouchers::VoucherLinesGrid *lines() { return lines_; }

protected:
    // Qt sends a show event each time the window appears, not just the first time, so FormShow has
    // to bear being run again on the same form. The base class handles the event before it.
    void showEvent(QShowEvent *event) override
    {
        TFirstForm::showEvent(event);
        FormShow();
    }
    // The width the window gains or loses is spread evenly over each grid's shown columns.
    void resizeEvent(QResizeEvent *event) override;

private:
    int currentNumber() const;
    void refreshList();
    void showEditor();
    void showList();
    void takeHeader();
    void save();
    void refreshLineInfo();
    // A reference, not an owner: the controller must outlive the form.
    vouchers::Tsan &c_;
    QStackedWidget *pages_ = nullptr;
    QTableView *list_ = nullptr;
    vouchers::VoucherLinesGrid *lines_ = nullptr;
    vouchers::VoucherListModel *listModel_ = nullptr;
    vouchers::VoucherListFilter filter() const;
    QTabBar *tabs_ = nullptr;
    QComboBox *searchKind_ = nullptr, *rangeKind_ = nullptr;
    QLineEdit *search_ = nullptr, *from_ = nullptr, *to_ = nullptr;
    QCheckBox *range_ = nullptr, *selectAll_ = nullptr;
    QLabel *listFooter_ = nullptr;
    QPushButton *printList_ = nullptr, *printOne_ = nullptr;
    bool layoutApplied_ = false;
    QLabel *lineInfo_ = nullptr;
    QLabel *totals_ = nullptr;
    QLabel *number_ = nullptr;
    QLabel *difference_ = nullptr;
    QLineEdit *date_ = nullptr;
    QLineEdit *sharh_ = nullptr;
    QLineEdit *barg_ = nullptr;
    QCheckBox *temporary_ = nullptr;
    void showFinalCaption();
    QPushButton *final_ = nullptr, *delete_ = nullptr, *toOpening_ = nullptr, *fromOpening_ = nullptr, *renumber_ = nullptr;
    QPushButton *new_ = nullptr, *review_ = nullptr, *edit_ = nullptr, *copy_ = nullptr, *save_ = nullptr;
};
