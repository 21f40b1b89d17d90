// The payment voucher editor's view: a thin window over Tpar_s. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box, and shows its state.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;
class Tpar_s;

class Tpar_sForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tpar_sForm(Tpar_s &controller, QWidget *parent = nullptr);
    ~Tpar_sForm() override;
    Tpar_s &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit(const QString &name, QString Tpar_s::*field, void (Tpar_s::*onExit)() = nullptr);
    void reloadLines();
    // A line action's key or button (F8, F9, F10, F4, F5).
    void lineKey(int key);
    QHash<QString, QWidget *> named_;
    QHash<QString, QString Tpar_s::*> fields_;
    QHash<QWidget *, QString> captions_;
    QComboBox *babat = nullptr, *cbdaryaft = nullptr, *ParTYP_cmb = nullptr, *arz = nullptr;
    QTableView *grid = nullptr;
    QSqlQueryModel *lines = nullptr;
    QSortFilterProxyModel *linesSorted = nullptr;
    QLabel *linesFooter = nullptr;
    bool reloading_ = false;
    bool layoutRestored_ = false;
};
