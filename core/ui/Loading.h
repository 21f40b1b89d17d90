// The splash form shown while the program starts, with its progress gauge.
#pragma once

#include <QWidget>
#include <QPointer>

class QLabel;
class QProgressBar;

class TLoading : public QWidget {
    Q_OBJECT
public:
    explicit TLoading(QWidget *parent = nullptr);
    // Adds to the running total; the gauge shows it clamped to 100.
    void advance(int amount);
    int total() const { return total_; }

    QLabel *statusConnect = nullptr;
    QProgressBar *ProgressRun = nullptr;

private:
    int total_ = 0;
};

// The global instance: empty while no such form exists.
extern QPointer<TLoading> Loading;

// Adds to the splash gauge when the splash exists, and repaints it.
void advanceLoading(int amount);
