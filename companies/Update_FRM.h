// "بروز رساني": the openings of a new fiscal year rewritten from its source year in its present
// state, for the categories ticked. The opener sets the four fields; the controller works with no
// window (Update_FRMForm.h is its view). Each category is one transaction: a category refused
// (its opening document posted in the new year) or failing ends the run, and the categories before
// it stay refreshed.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QString>

class TUpdate_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TUpdate_FRM(QObject *parent = nullptr);

    QString h1;            // the source year's schema
    QString h2;            // the new year's schema
    QString h1_code;       // the source company code
    QString StartDate_EDT; // the new year's start date

    // The categories, in the order they run.
    enum Category { Persons, Goods, Consignment, Banks, CashBoxes, CategoryCount };
    bool chshakhs = false, chkala = false, chAmani = false, chbank = false, chsandoq = false;

    enum class Result { Nothing, Done, Refused, Failed, Stopped };
    // F2: the ticked categories refreshed in order; the stock check asked before the goods. The
    // window closes after a run.
    Result OK_btnClick();
    void Close_btnClick() { closed = true; }
    bool closed = false;
    bool accepted = false;

private:
    bool &ticked(Category c);
};

extern QPointer<TUpdate_FRM> Update_FRM;
