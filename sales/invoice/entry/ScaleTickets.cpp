#include "sales/invoice/entry/ScaleTickets.h"
#include "sales/invoice/factor.h"
#include "goods/SelectScale_unt.h"

#include <QHash>

namespace ScaleTickets {

namespace {
// The system's own readers: the networked scale.
QHash<int, Reader> &readers()
{
    static QHash<int, Reader> r{
        {3, [](Tfactor &invoice, const QString &text, const TTSelectedSavle &) { invoice.readNetworkTicket(text); }}};
    return r;
}
}

void registerReader(int scaleType, Reader reader) { readers().insert(scaleType, std::move(reader)); }
void unregisterReader(int scaleType) { readers().remove(scaleType); }

QString noReaderText() { return QStringLiteral("خواندن برگه اين ترازو ممکن نيست"); }

void read(Tfactor &invoice, int scaleType, const QString &text, const TTSelectedSavle &scale)
{
    const auto it = readers().constFind(scaleType);
    if (it == readers().constEnd()) {
        invoice.tell(noReaderText() + QStringLiteral(" : ") + TSelectScale_frm::GetNameScale(scaleType), 1);
        return;
    }
    it.value()(invoice, text, scale);
}

}
