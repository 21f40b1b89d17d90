// The due-date reminders form, created at start-up; it frees itself when closed.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

class Tyad : public QDialog {
    Q_OBJECT
public:
    explicit Tyad(QWidget *parent = nullptr);
    ~Tyad() override;

    QLineEdit *edit_date3 = nullptr;  // solar date "yyyy/mm/dd"
};

// The global instance: empty while no such form exists.
extern QPointer<Tyad> yad;
