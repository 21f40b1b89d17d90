/*
 * Gives a document controller its tables, settings, messages and sub-documents. Tables live in one
 * map that both creating calls reach through tableSlot, so asking again for a name reuses the same
 * WorkingTable object. Settings come from the snapshot where there is one. openSub lets an
 * installed answer stand in for the registered view.
 */
#include "core/ui/DocumentController.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/values/SettingHooks.h"

TDocumentController::TDocumentController(QObject *parent) : QObject(parent) {}

TDocumentController::~TDocumentController() = default;

bool TDocumentController::openSub(const QString &className, QObject &sub)
{
    if (subAnswer_) {
        const bool answered = subAnswer_(className, sub);
        subResult_ = answered ? 1 : 0;
        return answered;
    }
    // A negative result means no view was shown; 0 and 1 both return true, and only 1 sets
    // subResult_ to accepted.
    const int result = FormRegistry::runView(className, sub);
    subResult_ = result == 1 ? 1 : 0;
    return result >= 0;
}

QSqlDatabase TDocumentController::connection() const { return mainConnection(); }

WorkingTable &TDocumentController::tableSlot(const QString &name)
{
    // The key is lower-cased, so "Lines" and "LINES" share one table, which keeps the spelling of
    // the first request.
    auto &slot = tables_[name.toLower()];
    if (!slot)
        slot = std::make_unique<WorkingTable>(name);
    return *slot;
}

WorkingTable *TDocumentController::workingTable(const QString &name, const QString &columns)
{
    WorkingTable &t = tableSlot(name);
    return t.create(columns) && (!watchTables_ || t.watch()) ? &t : nullptr;
}

WorkingTable *TDocumentController::keptTable(const QString &name, const QString &columns)
{
    WorkingTable &t = tableSlot(name);
    return t.createOrEmpty(columns) && (!watchTables_ || t.watch()) ? &t : nullptr;
}

WorkingTable *TDocumentController::existingTable(const QString &name) const
{
    auto it = tables_.find(name.toLower());
    return it == tables_.end() ? nullptr : it->second.get();
}

void TDocumentController::takeSettings(const QList<int> &codes)
{
    for (int code : codes)
        settings_.insert(code, SettingHooks::text(code));
}

QString TDocumentController::setting(int code) const
{
    auto it = settings_.constFind(code);
    // A code that takeSettings did not cover is read live.
    return it == settings_.constEnd() ? SettingHooks::text(code) : it.value();
}

bool TDocumentController::settingOn(int code) const
{
    const QString v = setting(code).trimmed();
    // Blank text and "0" are off, also with spaces around them; other text, even "00", is on.
    return !v.isEmpty() && v != QLatin1String("0");
}

quint8 TDocumentController::ask(const QString &text, int kind, int buttonSet, int defButton) const
{
    return FarsiMessageDlg(text, kind, buttonSet, defButton);
}

bool TDocumentController::confirm(const QString &text) const { return ask(text) == 1; }

void TDocumentController::tell(const QString &text, int kind) const { FarsiShowMessage(text, kind); }

std::optional<QString> TDocumentController::askText(const QString &prompt, const QString &title) const
{
    return FarsiAskText(prompt, title);
}
