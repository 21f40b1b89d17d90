#include "settings/mash.h"

#include <QLineEdit>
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
}

void Tmash::OpenKind(int kind, const QString &amountText)
{
    if (kind != 1)
        return;
    QString digits = amountText;
    digits.remove(QLatin1Char(','));
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const QString whole = digits.section(QLatin1Char('.'), 0, 0);
    const QString fraction = digits.contains(QLatin1Char('.')) ? QLatin1Char('.') + digits.section(QLatin1Char('.'), 1) : QString();
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole[i];
    }
    display->setText((negative ? QStringLiteral("-") : QString()) + grouped + fraction);
}
