// The old-model cheque issue form's view: a thin window over Tcheks_s.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class Tcheks_s;

class Tcheks_sForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tcheks_sForm(Tcheks_s &controller, QWidget *parent = nullptr);
    ~Tcheks_sForm() override;
    Tcheks_s &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    // Writes the boxes into the controller's fields.
    void takeInput();
    // Takes the input, runs `step` on the controller, shows the result.
    void act(const std::function<void()> &step);
    QHash<QString, QWidget *> named_;
    bool busy_ = false;
};
