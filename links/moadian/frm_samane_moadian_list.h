// The e-invoice queue "سامانه مودیان" (controller working unseen; view
// Tfrm_samane_moadian_listForm): the queue entries by tab and filter with their goods rows, and
// the way into everything else: collection and sending, cancellations, the check of processing
// entries, the removal of problem entries and the settings.
#pragma once

#include "core/ui/DocumentController.h"

#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

class Tfrm_samane_moadian_list : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_samane_moadian_list(QObject *parent = nullptr);

    // Tabs, right to left.
    QStringList Tabs{QStringLiteral("درحال پردازش"), QStringLiteral("برگشتی"), QStringLiteral("ابطالی"), QStringLiteral("اصلاحی"),
                     QStringLiteral("اصلی"), QStringLiteral("همه فاکتورها")};
    int tab = 5;
    QStringList SearchKinds{QStringLiteral("شماره فاکتور"), QStringLiteral("شناسه یکتا"), QStringLiteral("خریدار")};
    QString SearchKind = QStringLiteral("شماره فاکتور");
    QString SearchText;
    bool DateFilter = false;
    QStringList DateKinds{QStringLiteral("تاریخ فاکتور"), QStringLiteral("تاریخ ارسال")};
    QString DateKind = QStringLiteral("تاریخ فاکتور");
    QString FromDate, ToDate;
    bool SelectOld = false;
    bool mayCancelWithReference = false;   // permission flag 1447

    // Entries (id, invoice, buyer, date, sent, state text, subject, serial, tax id, type,
    // pattern, uid, receipt, status) and the current entry's goods rows.
    QSqlQueryModel rows, goods;
    int row = -1;
    QList<int> selected;
    void setCurrentRow(int r);
    int idAt(int r) const;

    QString focused;
    bool closed = false;
    std::function<void()> refreshView;

    void FormShow();
    void readList();
    void tabChanged(int t);
    void dateExit();
    void collectClick();
    void settingsClick();
    void cancelClick();
    void cancelWithReferenceClick();
    void pendingClick();
    void removeProblemsClick();
    void selectOldClick();
    void closeClick();
    // Whether the export has rows to write (the view writes the workbook).
    bool excelClick();

    bool shown(const QString &name) const;

private:
    bool settingsComplete();
    // Rows are chosen and the year takes changes; says when nothing is chosen.
    bool selectionUsable() const;
    void openCollection(const QList<int> &ids, bool cancel, bool typed, bool pending);
    int statusAt(int r) const;
    QString column(int r, int c) const;
};
