// The receipt voucher editor's view: a thin window over Tdar_s. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box, and shows its state.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Tdar_s;

class Tdar_sForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tdar_sForm(Tdar_s &controller, QWidget *parent = nullptr);
    ~Tdar_sForm() override;
    Tdar_s &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    QLineEdit *edit(const QString &name);
    QLabel *label(const QString &name);
    void onLeave(QLineEdit *e, QString Tdar_s::*field, void (Tdar_s::*handler)());
    QHash<QString, QWidget *> named_;
    QTableWidget *edit_p = nullptr;
    QComboBox *babat = nullptr;
};
