// The view of the templates form: tabs, the template list with its active column, the editor with
// its placeholder list, the toolbar and the support desk's send panel.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/sms/SendSms_FRM.h"

class QListWidget;
class QPlainTextEdit;
class QTabBar;
class QTableWidget;

class TSendSms_FRMForm : public TBoundForm<TSendSms_FRM> {
    Q_OBJECT
public:
    explicit TSendSms_FRMForm(TSendSms_FRM &c, QWidget *parent = nullptr);

    QTabBar *tabBar = nullptr;
    QTableWidget *grid = nullptr;
    QListWidget *fieldList = nullptr;
    QPlainTextEdit *textBox = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    bool filling_ = false;
};
