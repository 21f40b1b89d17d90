// The receipt voucher editor's view: a thin window over Tdar_s. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box or pressing a button or a
// key, and shows the controller's state: texts, which controls are shown and enabled, the focus.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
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
    // The card-reader button's menu ("دستگاه کارت خوان", "بانک کارت خوان").
    QMenu *cardMenu() const { return cardMenu_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The width the lines grid gains or loses is shared over its columns.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes the boxes, runs the step and shows the outcome; one step at a time.
    void act(const std::function<void()> &step);
    void takeInput();
    void leave();
    QString focusedName() const;
    void refreshLines();
    void refreshInvoices();
    QHash<QString, QWidget *> named_;
    QTableWidget *edit_p = nullptr, *DBGridEh1 = nullptr;
    QComboBox *babat = nullptr, *bank = nullptr, *SHOBE = nullptr, *sharhd = nullptr, *DarTYP_cmb = nullptr, *Arz_CMB = nullptr;
    QLabel *invoiceFooter = nullptr;
    QMenu *cardMenu_ = nullptr;
    QHash<QWidget *, std::function<void()>> pickKeys_;
    bool busy_ = false;
    bool layoutRestored_ = false;
    int linesWidth_ = 0;
};
