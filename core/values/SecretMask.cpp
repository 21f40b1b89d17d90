/*
 * Hides secrets by listing the spellings each may take in a text, then replacing those without
 * regard to case.
 */
#include "core/values/SecretMask.h"

#include <QUrl>
#include <algorithm>

namespace SecretMask {

QString masked(const QString &text, const QStringList &secrets)
{
    QStringList forms;
    for (const QString &s : secrets) {
        // An empty search text would match between characters and scatter masks through the
        // output.
        if (s.isEmpty())
            continue;
        forms << s;
        const QString percent = QString::fromLatin1(QUrl::toPercentEncoding(s));
        forms << percent;
        forms << QString(percent).replace(QStringLiteral("%20"), QStringLiteral("+"));
        // Covers addresses that keep these characters: a/b stays a/b here but becomes a%2Fb above.
        forms << QString::fromLatin1(QUrl::toPercentEncoding(s, "/:@"));
        forms << s.toHtmlEscaped();
    }
    // Longer forms first, so a short form never leaves part of a longer one behind.
    std::sort(forms.begin(), forms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Keeps the first of equal entries, so the length order survives.
    forms.removeDuplicates();
    QString out = text;
    for (const QString &f : forms)
        out.replace(f, kMask, Qt::CaseInsensitive);
    return out;
}

}
