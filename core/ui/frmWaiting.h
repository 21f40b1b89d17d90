// The waiting window "لطفا چند لحظه صبر کنيد..." shown over the main window during long work.
#pragma once

#include <QWidget>

class TfrmWaiting : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWaiting(QWidget *parent = nullptr);
    // Shown centred over `over` (the main window), or where it stands when that is null.
    void showCentred(const QWidget *over);

protected:
    void changeEvent(QEvent *event) override;
};

extern TfrmWaiting *frmWaiting;
