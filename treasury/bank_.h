// The bank accounts list and bank picker, kept for the whole run.
#pragma once

#include <QDialog>
#include <QPointer>

class Tbank_ : public QDialog {
    Q_OBJECT
public:
    explicit Tbank_(QWidget *parent = nullptr);
};

// The global instance: empty while no such form exists.
extern QPointer<Tbank_> bank_;
