/*
 * Tests a person's official numbers and phone texts without keeping any state: the two number
 * checks stop at the first broken rule and return its message, empty when none is broken, while
 * the phone check only answers true or false.
 */
#include "parties/PersonIds.h"
#include "core/values/NumberText.h"

namespace PersonIds {

QString nationalIdProblem(const QString &typed)
{
    const QString id = numtext::persianDigitsToLatin(typed);
    if (id.size() != 10 && id.size() != 11)
        return QStringLiteral("کاربر گرامي کد ملي را 10و يا 11 رقمي وارد کنيد");
    for (QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("کاربر گرامي کد ملي شما نامعتبر است");
    // The ten digits the checksum reads must not all be the same, whatever the length.
    bool allEqual = true;
    for (int i = 1; i < 10; ++i)
        allEqual = allEqual && id.at(i) == id.at(0);
    if (allEqual)
        return QStringLiteral("کاربر گرامي ارقام کد ملي نبايد يکسان باشد");
    // The weights run from 10 down to 2. For 1234567891 the sum is 210 and 210 % 11 is 1, so the
    // tenth digit must be 1 and the number passes.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (id.at(i).unicode() - '0') * (10 - i);
    const int r = sum % 11;
    const int expected = r < 2 ? r : 11 - r;
    if (id.at(9).unicode() - '0' != expected)
        return QStringLiteral("کاربر گرامي کد ملي شما نامعتبر است");
    return {};
}

QString economicNumberProblem(const QString &number)
{
    if (number.size() != 12)
        return QStringLiteral("کاربر گرامي کد اقتصادي بايد 12 رقمي باشد");
    if (!number.startsWith(QLatin1String("411")))
        return QStringLiteral("کاربر گرامي کد اقتصادي نامعتبر ميباشد");
    // Only the seven characters after 411 are searched; the last two may be 0 or 2.
    const QString middle = number.mid(3, 7);
    if (middle.contains(QLatin1Char('0')) || middle.contains(QLatin1Char('2')))
        return QStringLiteral(" کاربر گرامي کد اقتصادي نبايد داراي ارقام 0 و 2 باشد");
    return {};
}

bool IsPhoneNumberText(const QString &text)
{
    // Empty text passes, because the loop never runs.
    for (int i = 0; i < text.size(); ++i) {
        if (i == 0 && text.at(0) == QLatin1Char('+'))
            continue;
        if (!text.at(i).isDigit())
            return false;
    }
    return true;
}

}
