/*
 * Builds the phone window and publishes it through the global pointer dial. The caller hands over
 * the numbers with setNumbers(), and Escape closes the window.
 */
#include "parties/dialf.h"
#include "core/ui/WaitingForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, so callers must test it before
// use.
QPointer<Tdial> dial;

Tdial::Tdial(QWidget *parent) : TFirstForm(parent)
{
    // The newest window takes over the pointer; creating a second one makes the first unreachable
    // through dial.
    dial = this;
    setObjectName(QStringLiteral("dial"));
    setWindowTitle(QStringLiteral("تلفن"));
    setLayoutDirection(Qt::RightToLeft);
    // Closing only hides the window, so dial stays valid and the same window can be shown again
    // with other numbers.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(420, 260);
    auto *rows = new QVBoxLayout(this);
    auto *number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("شماره تلفن"), this));
    EditTelephoneNumber = new QComboBox(this);
    EditTelephoneNumber->setObjectName(QStringLiteral("EditTelephoneNumber"));
    number->addWidget(EditTelephoneNumber, 1);
    rows->addLayout(number);
    auto *buttons = new QHBoxLayout;
    dialButton = new QPushButton(QStringLiteral("شماره گيري"), this);
    hangUpButton = new QPushButton(QStringLiteral("قطع  F12"), this);
    settingsButton = new QPushButton(QStringLiteral("تنظيمات"), this);
    settingsButton->setStatusTip(QStringLiteral("ذخيره تنظيمات"));
    // No modem dialer is built: the three buttons wait with the hint.
    for (QPushButton *b : {dialButton, hangUpButton, settingsButton}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        b->setToolTip(WaitingForms::hint());
        buttons->addWidget(b);
    }
    rows->addLayout(buttons);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    rows->addWidget(MemoLog, 1);
    bindKey(Qt::Key_Escape, [this] { close(); });
}

// Replaces the previous list rather than adding to it. An empty list leaves the combo empty with
// nothing selected.
void Tdial::setNumbers(const QStringList &numbers)
{
    EditTelephoneNumber->clear();
    EditTelephoneNumber->addItems(numbers);
    if (!numbers.isEmpty())
        EditTelephoneNumber->setCurrentIndex(0);
}
