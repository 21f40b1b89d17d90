// The payment vouchers list, until it is built: the vouchers newest first, F2 a new voucher, F3
// one to review, F4 one to edit, Esc closes. The editor is made for one use and freed after.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>

class QSqlQueryModel;
class QTableView;

class Tpard : public TFirstForm {
    Q_OBJECT
public:
    explicit Tpard(QWidget *parent = nullptr);
    ~Tpard() override;

    void FormShow() override;
    void requery();
    // The voucher of the current row; 0 for none.
    int current() const;
    // Opens the editor: number 0 for a new voucher; forEdit false shows it with saving disabled.
    void openEditor(int number, bool forEdit);

private:
    QTableView *grid = nullptr;
    QSqlQueryModel *rows = nullptr;
};

extern QPointer<Tpard> pard;
