// The persons list and the program-wide persons picker, kept for the whole run.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

class Tlist_name : public QDialog {
    Q_OBJECT
public:
    explicit Tlist_name(QWidget *parent = nullptr);
    // Fits the form to the main window; run again after a reconnection.
    void FormCreate();

    QLineEdit *listbox = nullptr;  // the search text
    int test_show = 0;
    QString codeX;
};

// The global instance: empty while no such form exists.
extern QPointer<Tlist_name> list_name;
