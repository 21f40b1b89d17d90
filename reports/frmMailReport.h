// The e-mail export dialog: server, port (25 unless changed), sender, receivers and subject.
#pragma once

#include "reports/ReportMail.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace report {

class TfrmMailReport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailReport(QWidget *parent = nullptr);
    void setSubject(const QString &subject);
    MailSettings settings() const;

    QLineEdit *Server_EDT = nullptr;
    QSpinBox *Port_EDT = nullptr;
    QLineEdit *From_EDT = nullptr;
    QLineEdit *To_EDT = nullptr;       // addresses separated by "," or ";"
    QLineEdit *Subject_EDT = nullptr;
    QLineEdit *Body_EDT = nullptr;

    void accept() override;
};

}
