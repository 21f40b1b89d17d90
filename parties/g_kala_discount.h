// "تخفيف گروهي کالا": the cash-sale and term-sale discount percents of one person per goods group,
// edited in a grid over the working table and stored with F2 (GroupDiscounts holds the rules).
#pragma once

#include "core/db/WorkingTable.h"
#include "core/ui/FirstForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tf_g_kala_discount : public TFirstForm {
    Q_OBJECT
public:
    // The person is the one the list stood on when the form was made.
    explicit Tf_g_kala_discount(int person, QWidget *parent = nullptr);

    void FormShow() override;
    void sabt_btnClick();
    // The name filter over the listed groups.
    void applyFilter();

    QPushButton *sabt_btn = nullptr, *exit_btn = nullptr;
    QLineEdit *nameFilter = nullptr;
    QTableWidget *g_dbg = nullptr;
    QLabel *countLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void cellEdited(int row, int column);
    void removeCurrentRow();
    int person_;
    WorkingTable table_{QStringLiteral("g_kala_discount")};
    bool filling_ = false;
};
