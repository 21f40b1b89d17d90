#include "sales/invoice/entry/ScaleTickets.h"
#include "sales/invoice/factor.h"
#include "goods/SelectScale_unt.h"

#include <QHash>

namespace ScaleTickets {

namespace {
// The system's own readers: the networked scale and the scale databases.
const QHash<int, Reader> &ownReaders()
{
    // The scales read through their own databases: type 5 always by setting 57, the others by
    // the chosen scale's connection.
    const auto database = [](int type) {
        return [type](Tfactor &invoice, const QString &text, const TTSelectedSavle &scale) {
            invoice.readScaleDatabaseTicket(type, text, type == 5 ? invoice.setting(57) : scale.ConnectionStrScale);
        };
    };
    static const QHash<int, Reader> r{
        {3, [](Tfactor &invoice, const QString &text, const TTSelectedSavle &) { invoice.readNetworkTicket(text); }},
        {5, database(5)},
        {8, database(8)},
        {9, database(9)},
        {10, database(10)}};
    return r;
}

// Readers registered in front of the system's own.
QHash<int, Reader> &registered()
{
    static QHash<int, Reader> r;
    return r;
}
}

void registerReader(int scaleType, Reader reader) { registered().insert(scaleType, std::move(reader)); }
void unregisterReader(int scaleType) { registered().remove(scaleType); }

QString noReaderText() { return QStringLiteral("خواندن برگه اين ترازو ممکن نيست"); }

void read(Tfactor &invoice, int scaleType, const QString &text, const TTSelectedSavle &scale)
{
    const Reader reader = registered().value(scaleType, ownReaders().value(scaleType));
    if (!reader) {
        invoice.tell(noReaderText() + QStringLiteral(" : ") + TSelectScale_frm::GetNameScale(scaleType), 1);
        return;
    }
    reader(invoice, text, scale);
}

}
