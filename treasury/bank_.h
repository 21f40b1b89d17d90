// The bank accounts list and bank picker, kept for the whole run.
#pragma once

#include <QDialog>

class Tbank_ : public QDialog {
    Q_OBJECT
public:
    explicit Tbank_(QWidget *parent = nullptr);
};

extern Tbank_ *bank_;
