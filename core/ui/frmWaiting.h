// The waiting window "لطفا چند لحظه صبر کنيد..." shown over the main window during long work.
#pragma once

#include <QWidget>
#include <QPointer>

class TfrmWaiting : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWaiting(QWidget *parent = nullptr);
    // Shown centred over `over` (the main window), or where it stands when that is null.
    void showCentred(const QWidget *over);

protected:
    void changeEvent(QEvent *event) override;
};

// The global instance: empty while no such form exists.
extern QPointer<TfrmWaiting> frmWaiting;
