/*
 * Builds the fixed-size, right-to-left splash window and moves its gauge. Code elsewhere reports
 * progress through advanceLoading, which reaches the form by the global pointer; being a QPointer,
 * it turns null once the form is destroyed, and later calls do nothing.
 */
#include "core/ui/Loading.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

QPointer<TLoading> Loading;

TLoading::TLoading(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Loading"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(420, 160);
    setStyleSheet(QStringLiteral("TLoading { background: #1f4e79; } QLabel { color: white; }"));
    auto *title = new QLabel(QStringLiteral("کاور دوسم"), this);
    QFont big = title->font();
    big.setPointSize(20);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    statusConnect = new QLabel(this);
    statusConnect->setObjectName(QStringLiteral("statusConnect"));
    statusConnect->setAlignment(Qt::AlignCenter);
    ProgressRun = new QProgressBar(this);
    ProgressRun->setObjectName(QStringLiteral("ProgressRun"));
    ProgressRun->setRange(0, 100);
    ProgressRun->setValue(10);
    ProgressRun->setTextVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(statusConnect);
    layout->addWidget(ProgressRun);
}

void TLoading::advance(int amount)
{
    total_ += amount;
    // Only the gauge is clamped: 90 plus 20 leaves total_ at 110 and the gauge at 100.
    ProgressRun->setValue(qMin(total_, 100));
    repaint();
}

void advanceLoading(int amount)
{
    if (!Loading)
        return;
    Loading->advance(amount);
    // Lets the window system's pending events through while the caller is busy; clicks and keys
    // stay queued for later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
