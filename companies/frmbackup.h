// Manual backup of the current company schema into a file of the program's own backup format.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmbackup : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbackup(QWidget *parent = nullptr);
    ~Tfrmbackup() override;

    // Writes the backup of the current schema; true on success.
    bool backupNow();

    bool objHasMsg = false;  // announce success with a message
    QLineEdit *folder_edt = nullptr;
    QPushButton *backup_btn = nullptr;
    QPushButton *close_btn = nullptr;
};

// The global instance: empty while no such form exists.
extern QPointer<Tfrmbackup> frmbackup;
