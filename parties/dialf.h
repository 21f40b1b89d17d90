// The phone window ("تلفن") the persons list opens with F9: the current person's numbers in a
// list. Dialing, hanging up and the dial settings wait for a modem dialer, which the program does
// not have: their buttons are disabled with the waiting hint.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class Tdial : public TFirstForm {
    Q_OBJECT
public:
    explicit Tdial(QWidget *parent = nullptr);

    // The numbers listed, the first selected.
    void setNumbers(const QStringList &numbers);

    QComboBox *EditTelephoneNumber = nullptr;
    QPushButton *dialButton = nullptr, *hangUpButton = nullptr, *settingsButton = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
};

extern QPointer<Tdial> dial;
