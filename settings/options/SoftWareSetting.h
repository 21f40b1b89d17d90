// TSoftWareSetting_FRM: the settings form ("تنظيمات نرم افزار") as a controller that runs unseen.
// Each option's control is state kept under the control's name (`ch409`, `point_edt`, ...); the
// catalogue (SettingsCatalogue) says how each moves between `setting` and its control. A save is
// one transaction: a refusal or a failure leaves every table as it was and the form open.
#pragma once

#include "core/db/Settings.h"
#include "core/ui/DocumentController.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TSoftWareSettingDefaultSets;
namespace SettingsCatalogue { struct Option; }
namespace SettingLists { class SaveStatement; }

class TSoftWareSetting_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TSoftWareSetting_FRM(QObject *parent = nullptr);
    ~TSoftWareSetting_FRM() override;

    // The main window's set-up (3: the settings action).
    void CallForm(int caller);
    void FormCreate();
    void FormShow();
    void LoadSettingsToForm();
    void SaveFormToSettings();
    void save_BTNClick();
    void close_BTNClick();
    // Esc and F2; true when the key was the form's.
    bool FormKeyDown(int key);
    void PageControl1Change(const QString &page);
    void FormClose();

    // Controls, by name: a box's text (edits, a combo's text), a box's tick (checks, radios) and a
    // list's chosen item (combos).
    QString text(const QString &control) const { return texts_.value(control); }
    bool ticked(const QString &control) const { return ticks_.value(control); }
    int index(const QString &control) const { return indexes_.value(control); }
    void setText(const QString &control, const QString &value) { texts_.insert(control, value); }
    // A changed tick or item runs the option rules that follow the control (SettingRules).
    void setTicked(const QString &control, bool on);
    void setIndex(const QString &control, int i);
    // Ticks one radio of a pair and clears the other.
    void choose(const QString &on, const QString &off);
    // The items of a list the form fills (printers, styles, print layouts) and of fixed lists.
    QStringList items(const QString &control) const;
    // The system's default printer, asked of the printing system once per form (each asking
    // reaches the print server).
    QString systemPrinter() const;

    // What the view shows.
    bool shown(const QString &control) const { return !hidden_.contains(control); }
    bool enabled(const QString &control) const { return !disabled_.contains(control); }
    QString note(const QString &label) const { return notes_.value(label); }
    void show(const QString &control, bool on) { on ? void(hidden_.remove(control)) : void(hidden_.insert(control)); }
    void enable(const QString &control, bool on) { on ? void(disabled_.remove(control)) : void(disabled_.insert(control)); }

    // Fields of the form.
    bool Error = false;
    bool beforeLoading = false;
    int C446Taf2p = 0;
    // The last price-change row failed its checks.
    bool sw = false;
    int caller = 0;
    QString activePage;
    QString focused;
    // How the form ended: 1 saved, 2 closed without saving.
    int modalResult = 0;
    bool closed = false;
    bool accepted = false;
    std::function<void()> refreshView;

    // The print layouts of the six print lists: `reportslist` rows of status 17 by id.
    struct Layout { int id; QString reptype; };
    QList<Layout> layouts;

    // The default-additions section of the form (S6), made at FormShow.
    TSoftWareSettingDefaultSets *defaultSets() const { return defaultSets_.get(); }

    // Stand-ins of the steps their own pieces finish: each does nothing (or passes).
    // The checks before the save (SettingChecks); false when nothing is to be saved.
    bool CheckBeforeSave();
    // Step 1 of the checks agreed to remove the blank cheques; the save removes them.
    bool dropBlankCheques = false;
    void ShowPagesByInstallation();
    // The detail-field lists (SettingLists).
    bool LoadDetailFields();
    bool LoadOrderDetailFields();
    bool LoadKalaOrderDetailInfo();
    bool SaveDetailFields();
    bool SaveOrderDetailFields();
    bool LoadSiteWarehouses();
    bool SaveSiteWarehouses();
    bool LoadTouchGroups();
    bool SaveTouchGroups();
    bool SaveFontSettings();

    // The catalogue's value forms, one option at a time (the rules beside them in
    // SoftWareSettingRules.cpp); public so that a test can walk the catalogue.
    void loadOption(const SettingsCatalogue::Option &o);
    void saveOption(const SettingsCatalogue::Option &o);
    // A row written whole (value, description and status), appended when missing: with the
    // save's other writes while it saves, else at once.
    void writeRow(int code, const QString &value, const QString &share, int status);
    // While a save runs: its statement of the side tables, already run (SettingLists::SaveStatement).
    const SettingLists::SaveStatement *saveStatement() const { return saveStatement_; }

private:
    friend struct SettingRules;
    // One write: batched or immediate as the option says; `last` runs the batch.
    void write(const SettingsCatalogue::Option &o, const QString &value, const QString &share = QString());
    void write(int code, const QString &value, const QString &share, bool immediate, bool last = false);
    QString stored(int code, bool *on = nullptr) const;
    QString saveShare(const SettingsCatalogue::Option &o) const;
    int layoutId(const QString &reptype) const;
    QString layoutText(int id) const;
    // Steps of the save, each returning a refusal (empty when it passes).
    void addPricingPart(SettingLists::SaveStatement &s) const;
    QString saveProformaPricing(const SettingLists::SaveStatement &side);
    void saveConnections();
    void saveCatalogue();
    QStringList tickedDefaultSets() const;
    QString saveDefaultSets();
    void refreshProgramState();
    void loadChequeModel();

    // The immediate writes of this save, run with the batch in one statement.
    QList<TSettings::Row> immediate_;

    // Secrets as loaded: the clear text and the protected text stored for it, by control.
    QHash<QString, std::pair<QString, QString>> sealed_;
    QString resealed(const QString &control, const QString &clear, const std::function<QString(const QString &)> &seal) const;

    QHash<QString, QString> texts_;
    QHash<QString, bool> ticks_;
    QHash<QString, int> indexes_;
    QHash<QString, QStringList> lists_;
    QSet<QString> hidden_, disabled_;
    QHash<QString, QString> notes_;
    std::unique_ptr<TSoftWareSettingDefaultSets> defaultSets_;
    bool saving_ = false;
    const SettingLists::SaveStatement *saveStatement_ = nullptr;
    mutable std::optional<QString> systemPrinter_;
};

extern QPointer<TSoftWareSetting_FRM> SoftWareSetting_FRM;
