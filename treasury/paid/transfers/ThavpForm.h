// The paid-transfer editor's view: a thin window over Thavp. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box, and shows its state.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class QGridLayout;
class Thavp;

class ThavpForm : public TFirstForm {
    Q_OBJECT
public:
    explicit ThavpForm(Thavp &controller, QWidget *parent = nullptr);
    ~ThavpForm() override;
    Thavp &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    void takeInput();
    // Takes the input, runs `step` on the controller, shows the result.
    void act(const std::function<void()> &step);
    QHash<QString, QWidget *> named_;
    QHash<QWidget *, QWidget *> captions_;
    bool busy_ = false;
};
