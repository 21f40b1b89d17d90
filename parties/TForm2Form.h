// The person record's view: a thin window over TForm2, its two pages, detail grids and picture.
#pragma once

#include "core/ui/BoundForm.h"
#include "parties/Form2.h"

class DetailGrid;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

class TForm2Form : public TBoundForm<TForm2> {
    Q_OBJECT
public:
    explicit TForm2Form(TForm2 &controller, QWidget *parent = nullptr);

    QTabWidget *tabs = nullptr;
    QLabel *Image1 = nullptr;
    // The payroll tab's signature and fingerprint pages.
    QTabWidget *payrollPictureTabs = nullptr;
    QLabel *ImageEmza = nullptr, *ImageFinger = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    DetailGrid *Tel_DBG = nullptr, *Saier_DBG = nullptr, *Relation_DBG = nullptr, *MaxCredit_dbg = nullptr;
    DetailGrid *tafsili_DBG = nullptr, *dbg_mandeh_arzi = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    int gridsRead_ = -1;
    QString picture_, emza_, finger_;
};
