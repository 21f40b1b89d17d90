// The profit and loss prompt Tsoood: the whole fiscal year or a date range (typed, or a month of
// the current solar year), then F2 opens the statement over it with the chosen mode and dates.
// The controller works with no window; TsooodForm is its view.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class Tsoood : public TDocumentController {
    Q_OBJECT
public:
    explicit Tsoood(QObject *parent = nullptr);

    bool ch1 = true;
    QString edit_date1, edit_date2;
    int CB_Month = 0;
    bool iskhodro = false;   // set by the main window

    QString focused;
    bool closed = false;
    bool enabled(const QString &control) const;
    std::function<void()> refreshView;

    static QStringList months();

    void FormShow();
    void ch1Click();
    void CB_MonthChange();
    void edit_date1Exit();
    void edit_date2Exit();
    // F2: the statement over the prompt; false when the range is refused.
    bool BitBtn1Click();
    void BitBtn2Click() { closed = true; }
    // Backspace or Delete in a date box or the check box: on to the next control.
    void nextControl(const QString &from);
};

extern QPointer<Tsoood> soood;
