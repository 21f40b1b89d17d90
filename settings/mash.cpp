/*
 * Shows a one-line calculator window that displays an amount grouped in thousands and opens the
 * averaging form from its button or F3. The constructor publishes the window through a global
 * QPointer, which empties itself when the window is destroyed, so callers test it before use.
 */
#include "settings/mash.h"

#include "core/ui/FormRegistry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

QPointer<Tmash> mash;

Tmash::Tmash(QWidget *parent) : QDialog(parent)
{
    mash = this;
    setObjectName(QStringLiteral("mash"));
    setWindowTitle(QStringLiteral("ماشين حساب"));
    setLayoutDirection(Qt::RightToLeft);
    display = new QLineEdit(this);
    display->setAlignment(Qt::AlignLeft);
    display->setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(display);
    auto *averaging = new QPushButton(QStringLiteral("راس گيري   F3"), this);
    averaging->setObjectName(QStringLiteral("btnRas"));
    layout->addWidget(averaging);
    connect(averaging, &QPushButton::clicked, this, &Tmash::openAveraging);
    auto *f3 = new QShortcut(Qt::Key_F3, this);
    connect(f3, &QShortcut::activated, this, &Tmash::openAveraging);
}

void Tmash::openAveraging()
{
    // The due-date averaging, shown without waiting; it goes when it closes.
    const FormRegistry::Entry *entry = FormRegistry::byClass(QStringLiteral("Tfrmras"));
    if (!entry)
        return;
    QWidget *view = FormRegistry::createView(*entry, true);
    if (!view)
        return;
    // The release waits for the next turn of the event loop, so the dialog is not let go inside
    // its own finished signal. The QPointer covers a view deleted in the meantime.
    if (auto *dialog = qobject_cast<QDialog *>(view))
        connect(dialog, &QDialog::finished, dialog, [entry, view] {
            QTimer::singleShot(0, [entry, guarded = QPointer<QWidget>(view)] {
                if (guarded)
                    FormRegistry::release(*entry, guarded);
            });
        });
    view->show();
}

void Tmash::OpenKind(int kind, const QString &amountText)
{
    if (kind != 1)
        return;
    // Old commas go first, so an amount already grouped is not grouped twice.
    QString digits = amountText;
    digits.remove(QLatin1Char(','));
    // The sign is set aside because it would count as a digit: "-123" would become "-,123".
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const QString whole = digits.section(QLatin1Char('.'), 0, 0);
    const QString fraction = digits.contains(QLatin1Char('.')) ? QLatin1Char('.') + digits.section(QLatin1Char('.'), 1) : QString();
    QString grouped;
    // A comma goes in where the digits left are a multiple of three: "1234567" gets one with 6
    // left and one with 3 left, giving "1,234,567".
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole[i];
    }
    display->setText((negative ? QStringLiteral("-") : QString()) + grouped + fraction);
}
