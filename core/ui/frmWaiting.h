// The waiting window "لطفا چند لحظه صبر کنيد..." shown over the main window during long work.
#pragma once

#include <QWidget>

class TfrmWaiting : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWaiting(QWidget *parent = nullptr);
    void showCentred();

protected:
    void changeEvent(QEvent *event) override;
};

extern TfrmWaiting *frmWaiting;
