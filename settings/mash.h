// The desk calculator, kept for the whole run.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

class Tmash : public QDialog {
    Q_OBJECT
public:
    explicit Tmash(QWidget *parent = nullptr);
    // Kind 1 puts the amount, grouped in thousands, into the display; other kinds do nothing.
    void OpenKind(int kind, const QString &amountText);
    // "راس گيري   F3": a due-date averaging of its own, shown without waiting.
    void openAveraging();

    QLineEdit *display = nullptr;
};

// The global instance: empty while no such form exists.
extern QPointer<Tmash> mash;
