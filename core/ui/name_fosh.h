// The company details form "مشخصات شرکت" (name, phone, address, window colour, modem dialling).
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

class Tname_fosh : public QDialog {
    Q_OBJECT
public:
    explicit Tname_fosh(QWidget *parent = nullptr);
    ~Tname_fosh() override;

    QLineEdit *Edit1 = nullptr;  // company name
    QLineEdit *Edit2 = nullptr;  // phone
    QLineEdit *Edit3 = nullptr;  // address
    QLineEdit *Edit4 = nullptr;  // main window colour
    QLineEdit *Edit5 = nullptr;  // modem port

private:
    void readDetailsFile();
};

// The global instance: empty while no such form exists.
extern QPointer<Tname_fosh> name_fosh;
