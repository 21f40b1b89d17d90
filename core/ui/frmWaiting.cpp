/*
 * Shows a small frameless notice that stays on top during long work. showCentred places and paints
 * it at once, and changeEvent closes it when it loses activation.
 */
#include "core/ui/frmWaiting.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

QPointer<TfrmWaiting> frmWaiting;

TfrmWaiting::TfrmWaiting(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The newest instance takes over the global pointer, which clears itself on destruction.
    frmWaiting = this;
    setObjectName(QStringLiteral("frmWaiting"));
    setFixedSize(212, 45);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    auto *label = new QLabel(QStringLiteral("لطفا چند لحظه صبر کنيد..."), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label);
}

void TfrmWaiting::showCentred(const QWidget *over)
{
    if (over) {
        const QRect g = over->frameGeometry();
        // Half of 212 by 45 is 106 by 22 in whole pixels.
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // Paints the window before the caller's work blocks the event loop; user input stays queued
    // meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmWaiting::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}
