// The due-date reminders "يادآوري" (controller working unseen; view TyadForm): what falls due up to
// the reminder date, by tab: cheques of both models and on trust, instalments, follow-ups,
// birthdays and weddings, goods below their minimum, policies, cars' dates, failed backups; and
// the timed text messages of today. Rows are for reading, sorting and printing.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace report { class Report; }

class Tyad : public TDocumentController {
    Q_OBJECT
public:
    explicit Tyad(QObject *parent = nullptr);
    ~Tyad() override;

    // The reminder date, solar "yyyy/mm/dd".
    QString edit_date3{};
    // The tabs' captions as FormShow builds them, and the selected one.
    QStringList tabs{};
    int tab = -1;
    QString tabCaption() const { return tabs.value(tab); }

    // The reminder rows: nusanad, dates, sh, sharh, mab, nosanad, mogod.
    QSqlQueryModel qryunion;
    int row = -1;
    // The timed messages due today: Id, name, Date, TelNo, Text (and PersonTitle).
    QSqlQueryModel qry_SendSmsZ;
    // The list's sort: a column of the reminder row and its direction ("", " DESC", " ASC").
    QString sortField{}, sortOrder{};
    // The sort by several titles as (reminder row column, descending), the first deciding; the
    // first is sortField and sortOrder.
    QList<std::pair<QString, bool>> sortKeys;

    // Rebuilds the union for the reminder date; false (the focus on the date) when it is not valid.
    bool chek();
    void FormShow();
    void TabControl1Change();
    // Selects tab `index` (the keys F2 to F11 take 0 to 9); nothing when it is selected already.
    void selectTab(int index);
    // A title click: none, descending, ascending, none.
    void titleClick(int column);
    // The list sorted by several of the statement's columns (by number), the first deciding.
    void sortByColumns(const QList<std::pair<int, bool>> &columns);
    void dateExit();
    void deleteBackupLogsClick();
    void printClick();

    // After a login: today (or RememberDays ahead), the union, the tabs; true when anything is
    // due, so that the form is to be shown.
    bool prepareAfterLogin();

    bool shown(const QString &control) const;
    bool enabled(const QString &) const { return true; }
    QString focused{};
    bool closed = false;
    void closeClick() { closed = true; }
    std::function<void()> refreshView{};

    // The kinds, as the rows name them.
    static const QString kReceived, kReceivedTrust, kPaid, kPaidTrust, kInstalmentsIn, kInstalmentsOut, kFollowUp, kBirthday,
        kWedding, kShortage, kPolicy, kCarBody, kCarThird, kCarWarranty, kBackup;
    // The statement chek built and its values (D and the user's code among them).
    QString unionSql{};
    QVariantList unionBinds{};
    report::Report *lastReport() const { return report_.get(); }
    bool prepareReport();
    bool hasFailedBackups() const { return failedBackups_; }

private:
    QStringList tabKinds() const;
    void readTimedMessages();
    bool failedBackups_ = false;
    std::unique_ptr<report::Report> report_;
};

// The global instance: empty while no such form exists.
extern QPointer<Tyad> yad;
