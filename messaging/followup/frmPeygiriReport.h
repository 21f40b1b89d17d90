// "دفتر پيگيري" (the history): the steps of follow-ups, one row per step, narrowed by tabs and
// filters; read-only. The rows are loaded a second after the report is shown
// (PaygiriSThread's openquery): the form waits meanwhile. A controller that works unseen; its
// view is TfrmPeygiriReportForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "messaging/followup/TitleSort.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ClockTimer;

struct HistoryRow {
    int codePeygiri = 0, gcode = 0, codesh = 0, va = 1, usercode = 0;
    QString GroupName, NameKamel, namesh, nameuser1, erja_date, erja_time, sharh, nameuser2, sabt_date, sabt_time, calcva;
    QString Addres, Addres2, Tel1, Tel2, Tel3, mobile;
};

class TfrmPeygiriReport : public TDocumentController {
    Q_OBJECT
public:
    explicit TfrmPeygiriReport(QObject *parent = nullptr);

    int tab = 3;   // "موعد انجام"
    bool chname = false, CheckBox1 = false, Person_CHX = false, User_CHX = false;
    QString cod_n, n_dar, d1, d2, Person_EDT, edtSearch;
    QStringList userNames;
    QList<int> userCodes;
    int User_CMB = -1;
    QList<std::pair<int, QString>> groups;
    int group = 0;
    // Every step loaded, and those the filter lets through.
    QList<HistoryRow> loaded, rows;
    int row = -1;
    bool waiting = false;
    int size = 620;
    int objColCountResize = 0;

    void FormShow();
    void FillUserFilter();
    static int CountWideColumns();
    // PaygiriSThread.openquery: the thread only handed this back, so it runs here directly.
    void openquery();
    void FilterStr();
    // A click on a column title (TitleSort); the filter keeps the sort.
    void titleClick(int column);
    // The rows sorted by several titles, the first deciding.
    void sortByKeys(const QList<TitleSort::Key> &keys);
    TitleSort sort;
    void cod_nExit();
    void personPick();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString focused;
    bool closed = false;
    // The view's refresh, for the load that comes a second after showing.
    std::function<void()> refreshView{};

private:
    ClockTimer *timer_ = nullptr;
};

extern QPointer<TfrmPeygiriReport> frmPeygiriReport;
