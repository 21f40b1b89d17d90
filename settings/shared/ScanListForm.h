// The views of the attachments: the list (TScan_List_FRMForm), one attachment
// (TScan_Get_FRMForm), the large picture (Tshow_pic_big_frm) and the scanner's source list.
#pragma once

#include "core/ui/BoundForm.h"
#include "settings/shared/ScanGet.h"
#include "settings/shared/ScanList.h"

class QLabel;
class QListWidget;
class QScrollArea;
class QTableView;

class TScan_List_FRMForm : public TBoundForm<TScan_List_FRM> {
    Q_OBJECT
public:
    explicit TScan_List_FRMForm(TScan_List_FRM &controller, QWidget *parent = nullptr);
    QTableView *grid = nullptr;
};

class TScan_Get_FRMForm : public TBoundForm<TScan_Get_FRM> {
    Q_OBJECT
public:
    explicit TScan_Get_FRMForm(TScan_Get_FRM &controller, QWidget *parent = nullptr);
    QScrollArea *area = nullptr;
    QLabel *Image1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();
    // The open and save dialogs (shown through the modal hook); empty when cancelled.
    QString choose(const QString &filter, bool save);
};

class Tshow_pic_big_frm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tshow_pic_big_frm(ScanPicture &picture, QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage image_;
};

class TScanSourceChoiceForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TScanSourceChoiceForm(ScanSourceChoice &choice, QWidget *parent = nullptr);
    QListWidget *list = nullptr;
};

// The views the list opens, registered for their classes.
void registerScanViews();
