// The company details form "مشخصات شرکت" (name, phone, address, window colour, modem dialling).
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

class Tname_fosh : public TFirstForm {
    Q_OBJECT
public:
    explicit Tname_fosh(QWidget *parent = nullptr);
    ~Tname_fosh() override;

    QLineEdit *Edit1 = nullptr;  // company name
    QLineEdit *Edit2 = nullptr;  // phone
    QLineEdit *Edit3 = nullptr;  // address
    QLineEdit *Edit4 = nullptr;  // main window colour
    QLineEdit *Edit5 = nullptr;  // modem port
    QRadioButton *rb1 = nullptr; // "تون Tone"
    QRadioButton *rb2 = nullptr; // "پالس Palse"
    QPushButton *BitBtn1 = nullptr;  // apply
    QPushButton *BitBtn2 = nullptr;  // save
    QPushButton *BitBtn3 = nullptr;  // close

    // The company name as it stands in the form (typed, not yet saved perhaps).
    QString companyName() const;

    // BitBtn1: the name and colour on the main window, then close.
    void Apply();
    // BitBtn2, F2: the file, the main window and the dialling rows; nothing in a read-only year.
    // False, with nothing written, for a port or colour that is not a number.
    bool Save();

    // Set by the main window: its company label, and TFmain.name_frosh.
    static inline std::function<QString()> mainCompanyLabel;
    static inline std::function<void()> applyToMainWindow;

private:
    void readDetails();
    bool numbersValid();
};

// The global instance: empty while no such form exists.
extern QPointer<Tname_fosh> name_fosh;
