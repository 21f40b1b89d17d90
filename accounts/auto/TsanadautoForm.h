// The automatic voucher's view: the kind boxes in their groups, the limits, the collector button
// and the grid over the pending list. It follows its controller's box states after every click.
#pragma once

#include "Tsanadauto.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

class TsanadautoForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TsanadautoForm(Tsanadauto &controller, QWidget *parent = nullptr);

    // Refused (and not shown) while another user has the company's automatic voucher.
    int exec() override;
    void done(int result) override;

    Tsanadauto &controller() { return c_; }
    QCheckBox *box(const QString &name) const { return boxes_.value(name); }
    QTableView *grid() { return grid_; }
    // The grid's footer: the row count and the sum of the amounts.
    QLabel *footer() const { return footer_; }
    // Runs the collector as the button does.
    void collect();
    // Shows the controller's state.
    void sync();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *limitsPanel();
    void takeFields();
    void save(bool (Tsanadauto::*run)());
    void removeRows();
    Tsanadauto &c_;
    QMap<QString, QCheckBox *> boxes_;
    QMap<QString, QWidget *> groups_;   // by header box
    QCheckBox *radio1_ = nullptr, *radio2_ = nullptr, *selectAll_ = nullptr, *rowSelect_ = nullptr;
    QLineEdit *from_ = nullptr, *to_ = nullptr, *fromNumber_ = nullptr, *toNumber_ = nullptr;
    QLineEdit *voucherDate_ = nullptr, *description_ = nullptr;
    QLabel *count_ = nullptr, *footer_ = nullptr;
    QTableView *grid_ = nullptr;
    QSqlQueryModel *model_ = nullptr;
    QSortFilterProxyModel *sorted_ = nullptr;   // a click on a column title sorts by it
    QList<QPushButton *> saveButtons_;
    bool closing_ = false;
};
