#include "core/ui/Lookups.h"
#include "core/ui/EditKeys.h"

bool KeyOpensPicker(int kind, const QString &key)
{
    if (key.isEmpty())
        return false;
    if (kind == PickKind::Goods)
        return true;
    const QChar c = key.at(0);
    return !(editkeys::isDigit(c) || c == QLatin1Char('\b'));
}

namespace {

int callerOf(int kind)
{
    return kind == PickKind::Person || kind == PickKind::PersonWithAddress ? PickCaller::Persons : PickCaller::Lists;
}

bool pick(int kind, QLineEdit *code, QWidget *label, const QString &key, int operationType)
{
    static const QList<int> known{PickKind::Person, PickKind::Goods, PickKind::Income, PickKind::Warehouse,
                                  PickKind::Expense, PickKind::GoodsOrder, PickKind::Bank, PickKind::PersonWithAddress};
    if (!known.contains(kind) || !KeyOpensPicker(kind, key))
        return false;
    PickRequest request{.kind = kind, .search = key, .callerCode = callerOf(kind),
                        .operationType = kind == PickKind::Warehouse && operationType == -1 ? 200 : operationType,
                        .parent = code ? code->window() : nullptr};
    const PickedRow row = Pickers::choose(request);
    if (!row.chosen)
        return false;
    // Persons are confirmed only with a real code.
    if ((kind == PickKind::Person || kind == PickKind::PersonWithAddress) && row.code.toInt() < 1)
        return false;
    Pickers::write(row, code, kind == PickKind::GoodsOrder ? nullptr : label);
    if (kind == PickKind::GoodsOrder && label)
        label->setProperty("text", QString());
    if (kind == PickKind::GoodsOrder)
        Pickers::deliver(PickCaller::GoodsLineOrder, row);
    return true;
}

}

bool PickCodeWithLabel(int kind, QLineEdit *code, QWidget *label, const QString &key, int operationType)
{
    return pick(kind, code, label, key, operationType);
}

bool PickCode(int kind, QLineEdit *code, const QString &key)
{
    if (kind == PickKind::PersonWithAddress)
        return false;
    return pick(kind, code, nullptr, key, -1);
}
