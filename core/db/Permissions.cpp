#include "core/db/Permissions.h"

#include <QList>
#include <algorithm>

QByteArray CurrentUserFlags;

namespace Permissions {

// The catalogue's rows of polarity 1 (table details, d_status 1). Flag 119 is left out: it has a
// row of each polarity and its own check box in the users form decides it (set = may open users).
const QList<int> &invertedFlags()
{
    static const QList<int> codes = [] {
        QList<int> c{1336, 1337, 1369, 1473};
        for (int n = 1475; n <= 1535; ++n)
            c << n;
        c << 1537 << 1547;
        for (int n = 1549; n <= 1555; ++n)
            c << n;
        for (int n = 1558; n <= 1564; ++n)
            c << n;
        return c;
    }();
    return codes;
}

bool flag(int n) { return n >= 1 && n <= CurrentUserFlags.size() && CurrentUserFlags.at(n - 1) == '1'; }

bool inverted(int n) { return std::binary_search(invertedFlags().begin(), invertedFlags().end(), n); }

bool allowed(int n)
{
    if (n < 1 || n > kFlagCount)
        return false;
    return flag(n) != inverted(n);
}

QByteArray normalised(const QString &vauser)
{
    QByteArray out(kFlagCount, '0');
    const int n = std::min(int(vauser.size()), kFlagCount);
    for (int i = 0; i < n; ++i)
        if (vauser.at(i) == QLatin1Char('1'))
            out[i] = '1';
    return out;
}

}
