// The detail groups usable under one subsidiary account (caption "ثبت ارتباطات بين جداول"): a
// ticked list of every detail group, saved as that account's links in one unit of work.
// TFrm_Rtion_Gtaf_Moe is the controller, TFrm_Rtion_Gtaf_MoeForm its view.
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QListWidget;

class TFrm_Rtion_Gtaf_Moe : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_Rtion_Gtaf_Moe(QObject *parent = nullptr);

    int CodeFromMoin = 0;   // the subsidiary account's key

    // `CheckListBox1`: a row per detail group by key, ticked when linked to the account.
    struct Item {
        int key = 0;
        QString name;
        bool ticked = false;
    };
    QList<Item> CheckListBox1;
    void setTicked(int row, bool on);

    void FormShow();
    // Save ("ثبت  F2"): the account's links become the ticked groups; the window closes.
    void SabtClick();
    // Close ("خروج    Esc") without saving.
    void BitBtn1Click();

    bool closed = false, accepted = false;
    std::function<void()> refreshView;

private:
    void close(bool saved);
};

extern QPointer<TFrm_Rtion_Gtaf_Moe> Frm_Rtion_Gtaf_Moe;

class TFrm_Rtion_Gtaf_MoeForm : public TBoundForm<TFrm_Rtion_Gtaf_Moe> {
    Q_OBJECT
public:
    explicit TFrm_Rtion_Gtaf_MoeForm(TFrm_Rtion_Gtaf_Moe &controller, QWidget *parent = nullptr);
    QListWidget *CheckListBox1 = nullptr;

private:
    void showItems();
    bool filling_ = false;
};
