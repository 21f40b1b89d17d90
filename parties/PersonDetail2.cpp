/*
 * Turns a typed detail-2 number into an account key and caption, clearing both results first so
 * that no earlier value survives a failed lookup.
 */
#include "parties/PersonDetail2.h"
#include "core/FmainAccounts.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QLineEdit>

namespace PersonDetail2 {

bool CheckDetail2Code(QLineEdit *number, const QString &personCode, int &key, QString &caption)
{
    key = 0;
    caption.clear();
    const int code = number->text().trimmed().toInt();
    // An empty text converts to 0, so it passes here with key 0 and no message.
    if (code < 1)
        return true;
    key = TFmainAccounts::Taf2Exchenge(0, code, personCode, caption, QStringLiteral(" - "), true, true);
    if (key > 0)
        return true;
    caption.clear();
    FarsiShowMessage(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), 1);
    number->clear();
    return false;
}

}
