#include "core/ui/Pickers.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PickerStandIn.h"

#include <QHash>
#include <QVariant>

// The settings form's own kinds must not take a kind another picker registers under.
static_assert(int(PickKind::Unit) != int(PickKind::ProductionFormula) && int(PickKind::BarcodeSet) != int(PickKind::ProductionFormula)
              && int(PickKind::Unit) != int(PickKind::BarcodeSet));

namespace Pickers {

namespace {

// A static inside a function is built on first use, so a registration made during static
// initialisation finds a ready table.
QHash<int, Picker> &pickers()
{
    static QHash<int, Picker> map;
    return map;
}

QHash<int, Source> &sources()
{
    static QHash<int, Source> map;
    return map;
}

// A null owner alone cannot tell a target registered without an owner from one whose owner has
// gone; the owned flag does.
struct HeldTarget {
    Target target;
    QPointer<QObject> owner;
    bool owned = false;
};

// Keyed by kind and caller code; the targets of a caller code alone have kind 0.
QHash<qint64, HeldTarget> &targets()
{
    static QHash<qint64, HeldTarget> map;
    return map;
}

// The kind fills the upper 32 bits and the caller code the lower: kind 3 with 11111 gives
// 12884912999. The quint32 cast keeps a negative caller code from spreading its sign over the
// kind.
qint64 targetKey(int kind, int callerCode) { return (qint64(kind) << 32) | quint32(callerCode); }

}

void registerPicker(int kind, Picker picker) { pickers().insert(kind, std::move(picker)); }
void removePicker(int kind) { pickers().remove(kind); }
bool hasPicker(int kind) { return pickers().contains(kind); }

void registerSource(int kind, Source source) { sources().insert(kind, std::move(source)); }

// The pointer leads into the table, so it must not be kept across a later registerSource().
const Source *source(int kind)
{
    auto it = sources().constFind(kind);
    return it == sources().constEnd() ? nullptr : &it.value();
}

PickedRow choose(const PickRequest &request)
{
    if (auto it = pickers().constFind(request.kind); it != pickers().constEnd())
        return it.value()(request);
    const Source *s = source(request.kind);
    if (!s)
        return {};
    TPickerStandIn dialog(*s, request, request.parent);
    if (runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.current();
}

namespace {
QHash<int, Opener> &openers()
{
    static QHash<int, Opener> map;
    return map;
}
}

void registerOpener(int kind, Opener opener) { openers().insert(kind, std::move(opener)); }
void removeOpener(int kind) { openers().remove(kind); }
bool hasOpener(int kind) { return openers().contains(kind); }

bool open(const PickRequest &request)
{
    if (auto it = openers().constFind(request.kind); it != openers().constEnd())
        return it.value()(request);
    const Source *s = source(request.kind);
    if (!s)
        return false;
    // The stand-in beside the caller: it goes when it closes; a chosen row goes to the target.
    auto *list = new TPickerStandIn(*s, request, request.parent);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setModal(false);
    // The kind and caller code are copied because the request is only borrowed and may be gone
    // when the user chooses. With the list as context, the connection ends with it.
    QObject::connect(list, &QDialog::accepted, list, [list, kind = request.kind, caller = request.callerCode] {
        deliver(kind, caller, list->current());
    });
    list->show();
    return true;
}

void registerTarget(int kind, int callerCode, Target target, QObject *owner)
{
    const qint64 key = targetKey(kind, callerCode);
    targets().insert(key, {std::move(target), owner, owner != nullptr});
    if (owner)
        QObject::connect(owner, &QObject::destroyed, [key, owner] {
            auto it = targets().find(key);
            // If another owner has since registered under this key, its pointer is not null and
            // its entry stays.
            if (it != targets().end() && it->owner.isNull())
                targets().erase(it);
        });
}

void removeTarget(int kind, int callerCode) { targets().remove(targetKey(kind, callerCode)); }

bool hasTarget(int kind, int callerCode)
{
    auto it = targets().constFind(targetKey(kind, callerCode));
    return it != targets().constEnd() && !(it->owned && it->owner.isNull());
}

void registerTarget(int callerCode, Target target, QObject *owner) { registerTarget(0, callerCode, std::move(target), owner); }
void removeTarget(int callerCode) { removeTarget(0, callerCode); }
bool hasTarget(int callerCode) { return hasTarget(0, callerCode); }

void write(const PickedRow &row, QLineEdit *code, QWidget *name)
{
    if (code)
        code->setText(row.code);
    if (name)
        name->setProperty("text", row.name);
}

bool deliver(int callerCode, const PickedRow &row) { return deliver(0, callerCode, row); }

bool deliver(int kind, int callerCode, const PickedRow &row)
{
    if (!row.chosen || !hasTarget(kind, callerCode))
        return false;
    // A copy: the exit handler may register or remove targets.
    const Target target = targets().value(targetKey(kind, callerCode)).target;
    // The edits are filled first, so both handlers already see the new code and name.
    write(row, target.code, target.name);
    if (target.onRow)
        target.onRow(row);
    if (target.onExit)
        target.onExit();
    return true;
}

}
