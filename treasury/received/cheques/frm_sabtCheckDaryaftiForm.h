// The received cheque dialog's view: a thin modal window over Tfrm_sabtCheckDaryafti.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Tfrm_sabtCheckDaryafti;

class Tfrm_sabtCheckDaryaftiForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tfrm_sabtCheckDaryaftiForm(Tfrm_sabtCheckDaryafti &controller, QWidget *parent = nullptr);
    ~Tfrm_sabtCheckDaryaftiForm() override;
    Tfrm_sabtCheckDaryafti &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Writes the boxes into the controller's fields.
    void takeInput();
    // Takes the boxes, runs the step and shows the outcome; one step at a time.
    void act(const std::function<void()> &step);
    QHash<QString, QWidget *> named_;
    QComboBox *cmb_status_check = nullptr, *edt_bank = nullptr, *edt_SHOBE = nullptr;
    QCheckBox *Ch_isInformal = nullptr;
    bool busy_ = false;
    QHash<QWidget *, std::function<void()>> pickKeys_;
};
