// The received transfer editor's view: a thin window over Thav.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class QFormLayout;
class Thav;

class ThavForm : public TFirstForm {
    Q_OBJECT
public:
    explicit ThavForm(Thav &controller, QWidget *parent = nullptr);
    ~ThavForm() override;
    Thav &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    void takeInput();
    // Takes the input, runs `step` on the controller, shows the result.
    void act(const std::function<void()> &step);
    QHash<QString, QWidget *> named_;
    QFormLayout *form_ = nullptr;
    bool busy_ = false;
};
