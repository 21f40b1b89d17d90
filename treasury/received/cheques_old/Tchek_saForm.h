// The old-model cheque registration's view: a thin window over Tchek_sa.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <functional>

class QComboBox;
class Tchek_sa;

class Tchek_saForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tchek_saForm(Tchek_sa &controller, QWidget *parent = nullptr);
    ~Tchek_saForm() override;
    Tchek_sa &controller;

    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    // Writes the boxes into the controller's fields.
    void takeInput();
    // Takes the input, runs `step` on the controller, shows the result.
    void act(const std::function<void()> &step);
    QHash<QString, QWidget *> named_;
    QComboBox *bank = nullptr, *SHOBE = nullptr;
    bool busy_ = false;
};
