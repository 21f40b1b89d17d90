// The shared part of every document controller (the class with the document's own name): the
// main connection, the document's working tables, a snapshot of the settings it reads, and its
// questions and notices, which go through the message box (and so through its test hook). A
// controller works with no window and never runs a nested event loop of its own.
#pragma once

#include "core/db/WorkingTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class TDocumentController : public QObject {
    Q_OBJECT
public:
    explicit TDocumentController(QObject *parent = nullptr);
    ~TDocumentController() override;

    // The data module's main connection: working tables and the procedures that read them.
    QSqlDatabase connection() const;

    // The document's working table tmp_<name>, made empty in `columns` (dropped and made again);
    // null when it cannot be made. The controller owns it: it goes with the controller.
    WorkingTable *workingTable(const QString &name, const QString &columns);
    // The same for a table the save's server routines read: one the connection already holds in
    // that shape is emptied, not made again, so their plans stay (WorkingTable::createOrEmpty).
    WorkingTable *keptTable(const QString &name, const QString &columns);
    // From now on this controller's working tables are watched (WorkingTable::watch).
    void watchWorkingTables() { watchTables_ = true; }
    // An existing working table of this controller, or null.
    WorkingTable *existingTable(const QString &name) const;

    // Reads the numbered settings once; later reads see the snapshot, not the settings form's
    // changes made meanwhile.
    void takeSettings(const QList<int> &codes);
    QString setting(int code) const;
    bool settingOn(int code) const;

    // Questions and notices through the message box. ask() returns the box's result (1 for the first button, "بله").
    quint8 ask(const QString &text, int kind = 3, int buttonSet = 2, int defButton = 1) const;
    bool confirm(const QString &text) const;
    void tell(const QString &text, int kind) const;
    // A line of text (a reason, a number): what was typed, or nothing when cancelled.
    std::optional<QString> askText(const QString &prompt, const QString &title) const;

    // A sub-document (a voucher's cheque, a line's editor): `sub` is its controller, set up by
    // this one; its view, registered under `className`, is shown modally over it and freed when
    // it closes. The outcome is read from `sub` afterwards. False when no view is registered.
    // A driver or a test answers instead (working `sub` itself) through answerSubs().
    bool openSub(const QString &className, QObject &sub);
    // How the last sub-document's view closed: QDialog::Accepted (1) or Rejected (0); an answer
    // that returns true counts as accepted. For a choice whose outcome is the view's own result.
    int subResult() const { return subResult_; }
    using SubAnswer = std::function<bool(const QString &className, QObject &sub)>;
    void answerSubs(SubAnswer answer) { subAnswer_ = std::move(answer); }

private:
    WorkingTable &tableSlot(const QString &name);
    SubAnswer subAnswer_{};
    int subResult_ = 0;
    std::map<QString, std::unique_ptr<WorkingTable>> tables_;
    bool watchTables_ = false;
    QHash<int, QString> settings_;
};
